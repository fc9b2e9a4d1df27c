/*
 * Drives modal windows from a thread timer, so a test can block in a dialog while its script
 * answers it. Start publishes the script in g_running, and each timer message that a message loop
 * dispatches leads to Tick, which tries the current step and moves on once it returns true. The
 * step factories look for their window anew at every try and return false while it is missing.
 * Buttons are pressed by posted messages, so a tick can return before the dialog acts on them.
 */
#include "modal_script.h"

namespace zorvtest {
namespace {

// The timer callback gets no pointer of its own, so it finds the script here; only the script
// started last is ticked.
ModalScript* g_running = nullptr;

struct ThreadSearch {
    const std::string* caption;
    const char* className;
    HWND found;
};

bool HasClass(HWND window, const char* className) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return lstrcmpiA(name, className) == 0;
}

BOOL CALLBACK MatchWindow(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<ThreadSearch*>(lParam);
    if (WindowText(window) != *search->caption) return TRUE;
    if (search->className && !HasClass(window, search->className)) return TRUE;
    search->found = window;
    return FALSE;
}

bool IsVisibleDialog(HWND window) { return HasClass(window, "#32770") && IsWindowVisible(window); }

BOOL CALLBACK MatchVisibleDialog(HWND window, LPARAM lParam) {
    if (!IsVisibleDialog(window)) return TRUE;
    *reinterpret_cast<HWND*>(lParam) = window;
    return FALSE;
}

// The first visible dialog (#32770) of this thread, or null.
HWND VisibleDialog() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), MatchVisibleDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

BOOL CALLBACK MatchVisibleEdit(HWND window, LPARAM lParam) {
    if (!HasClass(window, "Edit") || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(lParam) = window;
    return FALSE;
}

void Press(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// lParam: optional std::vector<std::string>* that collects the captions.
BOOL CALLBACK CancelDialog(HWND window, LPARAM lParam) {
    if (!IsVisibleDialog(window)) return TRUE;
    if (lParam) reinterpret_cast<std::vector<std::string>*>(lParam)->push_back(WindowText(window));
    PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}

}  // namespace

ModalScript::ModalScript(DWORD timeLimitMs) : m_timeLimit(timeLimitMs) {}

// A timer or pointer left behind would let OnTimer call into a destroyed script. A script that
// another has replaced leaves the newer pointer alone.
ModalScript::~ModalScript() {
    if (m_timer) KillTimer(nullptr, m_timer);
    if (g_running == this) g_running = nullptr;
}

ModalScript& ModalScript::Then(std::string what, Step step) {
    m_steps.emplace_back(std::move(what), std::move(step));
    return *this;
}

void ModalScript::Start() {
    g_running = this;
    m_started = GetTickCount();
    // With no window given, the timer message goes to this thread's queue and DispatchMessage
    // calls OnTimer, so Start must run on the thread that shows the dialogs.
    m_timer = SetTimer(nullptr, 0, 30, OnTimer);
}

VOID CALLBACK ModalScript::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (g_running) g_running->Tick();
}

void ModalScript::Tick() {
    // A step's action may start a nested modal loop that dispatches this
    // timer again; the nested tick must not run the same step twice.
    if (m_inTick) return;
    m_inTick = true;
    // The timer keeps running after the last step, so later dialogs are still caught until the
    // script is destroyed.
    if (Finished()) {
        EnumThreadWindows(GetCurrentThreadId(), CancelDialog, reinterpret_cast<LPARAM>(&m_unexpected));
        m_inTick = false;
        return;
    }
    // The limit covers the whole script, not one step. The unsigned difference survives the wrap
    // of the tick count: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if (GetTickCount() - m_started > m_timeLimit) {
        Abort();
    } else if (m_steps[m_next].second()) {
        ++m_next;
    }
    m_inTick = false;
}

std::string ModalScript::Problems() const {
    std::string problems = m_failure;
    for (const std::string& caption : m_unexpected)
        problems += (problems.empty() ? "" : "; ") + std::string("unexpected window \"") + caption + "\"";
    return problems;
}

void ModalScript::Abort() {
    // Later ticks come here again, since m_next stays put, so only the first message is kept. The
    // index is valid because Tick has already ruled out a finished script.
    if (m_failure.empty()) m_failure = "timed out waiting for: " + m_steps[m_next].first;
    EnumThreadWindows(GetCurrentThreadId(), CancelDialog, 0);
}

HWND FindThreadWindow(const std::string& caption, const char* className) {
    ThreadSearch search{&caption, className, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

ModalScript::Step WhenVisible(const std::string& caption, std::function<void(HWND)> action,
                              const char* className) {
    // The caption is copied but className is kept as a bare pointer, so it must outlive the step;
    // a string literal does.
    return [caption, action, className] {
        HWND window = FindThreadWindow(caption, className);
        if (!window || !IsWindowVisible(window)) return false;
        action(window);
        return true;
    };
}

std::string WindowText(HWND window) {
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::vector<std::pair<std::string, long>> ComboRows(HWND combo) {
    std::vector<std::pair<std::string, long>> rows;
    int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // One extra character holds the terminator, and the cut at the first zero removes it along
        // with any unused tail.
        std::string text(static_cast<size_t>(SendMessageA(combo, CB_GETLBTEXTLEN, i, 0)) + 1, '\0');
        SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(&text[0]));
        text.resize(text.find('\0'));
        rows.emplace_back(text, static_cast<long>(SendMessageA(combo, CB_GETITEMDATA, i, 0)));
    }
    return rows;
}

void ChooseRow(HWND dialog, int comboId, int row) {
    HWND combo = GetDlgItem(dialog, comboId);
    SendMessageA(combo, CB_SETCURSEL, row, 0);
    // CB_SETCURSEL sends no notification, so the owner would miss the change without this message.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// Posting lets the calling step return first. If the click were sent, a modal loop in its handler
// would run inside the step, and m_inTick would hold back the script that should answer it.
void PostClick(HWND dialog, int buttonId) { PostMessageA(GetDlgItem(dialog, buttonId), BM_CLICK, 0, 0); }

std::string MessageBoxText(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (HasClass(child, "Static") && !WindowText(child).empty()) return WindowText(child);
    }
    return {};
}

HICON MessageBoxIcon(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (HasClass(child, "Static") && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
            IsWindowVisible(child))
            return reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
    }
    return nullptr;
}

ModalScript::Step AnswerMessageBox(MessageBoxSeen* seen, const std::string& caption) {
    // seen is written when the step runs, so it must live until then.
    return [seen, caption] {
        HWND box = caption.empty() ? VisibleDialog() : FindThreadWindow(caption, "#32770");
        if (!box || !IsWindowVisible(box)) return false;
        seen->caption = WindowText(box);
        seen->text = MessageBoxText(box);
        seen->icon = MessageBoxIcon(box);
        seen->owner = GetWindow(box, GW_OWNER);
        seen->ownerCaption = seen->owner ? WindowText(seen->owner) : std::string();
        seen->ownerVisible = seen->owner && IsWindowVisible(seen->owner);
        seen->okOnly = GetDlgItem(box, IDOK) && !GetDlgItem(box, IDCANCEL);
        // A Yes/No box has neither OK nor Cancel, so it gets No.
        Press(box, GetDlgItem(box, IDOK) ? IDOK : GetDlgItem(box, IDCANCEL) ? IDCANCEL : IDNO);
        return true;
    };
}

// Types the name with setText into the visible file dialog and presses OK;
// an empty name cancels it.
template <typename Name, typename SetText>
ModalScript::Step AnswerFileDialogWith(const Name& name, SetText setText) {
    return [name, setText] {
        HWND dialog = VisibleDialog();
        if (!dialog) return false;
        if (name.empty()) {
            Press(dialog, IDCANCEL);
            return true;
        }
        // The newer dialog's edit field is some levels down.
        HWND edit = nullptr;
        EnumChildWindows(dialog, MatchVisibleEdit, reinterpret_cast<LPARAM>(&edit));
        // The dialog can be visible before its edit field is, so try again at the next tick.
        if (!edit) return false;
        setText(edit, name.c_str());
        Press(dialog, IDOK);
        return true;
    };
}

ModalScript::Step AnswerFileDialog(const std::string& name) {
    return AnswerFileDialogWith(name, SetWindowTextA);
}

ModalScript::Step AnswerFileDialogW(const std::wstring& name) {
    return AnswerFileDialogWith(name, SetWindowTextW);
}

void PumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT is dropped so that the queue is drained to its end.
        if (msg.message == WM_QUIT) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace zorvtest
