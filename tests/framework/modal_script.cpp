/*
 * Works a thread's modal dialogs from a timer that ticks about every 30 ms. Start makes one script
 * the running one, and the timer callback, which is handed no object, reaches it through
 * g_running. Each tick that is not nested either tries the current step, aborts once the time
 * limit has passed, or, with all steps done, records and cancels the visible dialogs. WhenVisible
 * builds steps out of the window search, and the other helpers read or work controls by window
 * messages.
 */
#include "modal_script.h"

namespace zorvtest {
namespace {

// One script at a time: a later Start replaces the pointer, and the timer of the earlier script
// then ticks the new one.
ModalScript* g_running = nullptr;

struct ThreadSearch {
    const std::string* caption;
    const char* className;
    HWND found;
};

// Returning FALSE ends the enumeration at the first match; without a match `found` keeps its null.
BOOL CALLBACK MatchWindow(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<ThreadSearch*>(lParam);
    if (WindowText(window) != *search->caption) return TRUE;
    if (search->className) {
        char name[64] = {};
        GetClassNameA(window, name, sizeof name);
        if (std::string(name) != search->className) return TRUE;
    }
    search->found = window;
    return FALSE;
}

bool IsVisibleDialog(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    // "#32770" is the system's window class for dialogs, message boxes included.
    return std::string(name) == "#32770" && IsWindowVisible(window);
}

// lParam: optional std::vector<std::string>* that collects the captions.
BOOL CALLBACK CancelDialog(HWND window, LPARAM lParam) {
    if (!IsVisibleDialog(window)) return TRUE;
    if (lParam) reinterpret_cast<std::vector<std::string>*>(lParam)->push_back(WindowText(window));
    // Posted, not sent, so the dialog's handler runs from its own loop and not inside this
    // enumeration.
    PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}

}  // namespace

ModalScript::ModalScript(DWORD timeLimitMs) : m_timeLimit(timeLimitMs) {}

ModalScript::~ModalScript() {
    if (m_timer) KillTimer(nullptr, m_timer);
    // A newer script may have taken over, and its pointer must stay.
    if (g_running == this) g_running = nullptr;
}

ModalScript& ModalScript::Then(std::string what, Step step) {
    m_steps.emplace_back(std::move(what), std::move(step));
    return *this;
}

void ModalScript::Start() {
    g_running = this;
    m_started = GetTickCount();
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
    if (Finished()) {
        EnumThreadWindows(GetCurrentThreadId(), CancelDialog, reinterpret_cast<LPARAM>(&m_unexpected));
        m_inTick = false;
        return;
    }
    // The unsigned difference survives the wrap of the tick count: from 0xFFFFFF00 to 0x100 gives
    // 0x200, 512 ms.
    if (GetTickCount() - m_started > m_timeLimit) {
        Abort();
    } else if (m_steps[m_next].second()) {
        ++m_next;
    }
    m_inTick = false;
}

void ModalScript::Abort() {
    // Later ticks abort again while dialogs remain, so only the first failure is kept.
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
        // One character more than the length, for the terminating null that CB_GETLBTEXT writes;
        // the resize below cuts it off again.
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
    // CB_SETCURSEL does not notify the owner by itself.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

void PostClick(HWND dialog, int buttonId) { PostMessageA(GetDlgItem(dialog, buttonId), BM_CLICK, 0, 0); }

std::string MessageBoxText(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[64] = {};
        GetClassNameA(child, name, sizeof name);
        if (std::string(name) == "Static" && !WindowText(child).empty()) return WindowText(child);
    }
    return {};
}

}  // namespace zorvtest
