// Timer-driven answers to this thread's modal windows (see window_driver.h).
#include "window_driver.h"

#include <utility>

namespace window_driver {
namespace {

// Answers a modal window from inside its own message loop, where the calling test is blocked. Arm
// sets the mode and starts a thread timer; each tick of OnTimer lets Work look through the
// thread's top-level windows, and the first suitable dialog is read, answered and reported through
// g_done. One arming gives one answer, after which the mode returns to kNone while the timer keeps
// ticking until Disarm. The state is plain globals, so arming, the modal call and Disarm belong on
// one thread, in that order.
enum class Mode { kNone, kFile, kMessage };
Mode g_mode = Mode::kNone;
CString g_typedName;
std::string g_lastText;
std::string g_lastCaption;
HICON g_lastIcon = nullptr;
int g_messageBoxes = 0;
UINT_PTR g_timer = 0;
bool g_done = false;
int g_answers = 0;

// Ignores case. A class name longer than 31 characters is cut and so does not match.
bool HasClass(HWND hWnd, LPCTSTR cls) {
    TCHAR actual[32] = {};
    ::GetClassName(hWnd, actual, _countof(actual));
    return lstrcmpi(actual, cls) == 0;
}

// Read straight from the window, not through the framework under test.
CString TextOf(HWND hWnd) {
    TCHAR text[1024] = {};
    ::GetWindowText(hWnd, text, _countof(text));
    return text;
}

// lParam points to a pair that carries the class name in and the window found out. FALSE ends the
// enumeration at the first match; without one the handle stays null.
BOOL CALLBACK FindChild(HWND hWnd, LPARAM lParam) {
    auto* wanted = reinterpret_cast<std::pair<LPCTSTR, HWND>*>(lParam);
    if (HasClass(hWnd, wanted->first) && ::IsWindowVisible(hWnd)) {
        wanted->second = hWnd;
        return FALSE;
    }
    return TRUE;
}

// EnumChildWindows also visits nested children, so an edit field inside a combo box is found.
HWND FirstChildOfClass(HWND parent, LPCTSTR cls) {
    std::pair<LPCTSTR, HWND> wanted(cls, nullptr);
    ::EnumChildWindows(parent, FindChild, reinterpret_cast<LPARAM>(&wanted));
    return wanted.second;
}

// The icon a message box shows: its static control with SS_ICON, if any.
HICON IconOf(HWND box) {
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        // The kind of a static control is a number in the low style bits, so it is masked out and
        // compared as a whole.
        if (HasClass(child, _T("Static")) && (::GetWindowLong(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
            ::IsWindowVisible(child))
            return reinterpret_cast<HICON>(::SendMessage(child, STM_GETICON, 0, 0));
    }
    return nullptr;
}

// The message text is the static control that is not the icon.
CString MessageTextOf(HWND box) {
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (HasClass(child, _T("Static")) && ::GetWindowTextLength(child) > 0) return TextOf(child);
    }
    return CString();
}

// The button that answers a message box: OK, else Cancel, else No.
int AnswerButton(HWND box) {
    // A Yes/No/Cancel box is thus answered with Cancel, and only a box with neither OK nor Cancel,
    // such as MB_YESNO, with No.
    if (::GetDlgItem(box, IDOK)) return IDOK;
    if (::GetDlgItem(box, IDCANCEL)) return IDCANCEL;
    return IDNO;
}

// Posted, not sent, so the dialog closes later from its own loop and not in the middle of the
// window enumeration.
void Press(HWND hWnd, int id) {
    ::PostMessage(hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(hWnd, id)));
}

BOOL CALLBACK Work(HWND hWnd, LPARAM) {
    // "#32770" is the system's class for dialogs, message boxes included. TRUE passes on to the
    // next window.
    if (!HasClass(hWnd, _T("#32770")) || !::IsWindowVisible(hWnd)) return TRUE;
    if (g_mode == Mode::kMessage) {
        // Everything is read before the button is pressed, while the window still exists.
        g_lastText = CStringA(MessageTextOf(hWnd)).GetString();
        g_lastCaption = CStringA(TextOf(hWnd)).GetString();
        g_lastIcon = IconOf(hWnd);
        ++g_messageBoxes;
        Press(hWnd, AnswerButton(hWnd));
        g_done = true;
        return FALSE;
    }
    if (g_typedName.IsEmpty()) {
        Press(hWnd, IDCANCEL);
        g_done = true;
        return FALSE;
    }
    HWND edit = FirstChildOfClass(hWnd, _T("Edit"));
    // With no visible edit field yet, g_done stays false and the mode stays armed, so a later tick
    // tries again.
    if (!edit) return TRUE;
    ::SetWindowText(edit, g_typedName);
    Press(hWnd, IDOK);
    g_done = true;
    return FALSE;
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (g_mode == Mode::kNone) return;
    g_done = false;
    ::EnumThreadWindows(::GetCurrentThreadId(), Work, 0);
    if (g_done) {
        // Cleared only after an answer, so a second dialog is left alone until the next arming.
        g_mode = Mode::kNone;
        ++g_answers;
    }
}

void Arm(Mode mode) {
    g_mode = mode;
    // A timer that still runs is reused. It belongs to no window, so its id must be kept for
    // KillTimer.
    if (!g_timer) g_timer = ::SetTimer(nullptr, 0, 200, OnTimer);
}

}  // namespace

void AnswerFileDialog(const CString& typedName) {
    g_typedName = typedName;
    Arm(Mode::kFile);
}

void AnswerMessageBox() { Arm(Mode::kMessage); }

// Resets the box count but neither the last text, caption and icon nor g_answers, which counts on
// across armings.
void Disarm() {
    if (g_timer) ::KillTimer(nullptr, g_timer);
    g_timer = 0;
    g_mode = Mode::kNone;
    g_messageBoxes = 0;
}

const std::string& LastMessageText() { return g_lastText; }
const std::string& LastMessageCaption() { return g_lastCaption; }
HICON LastMessageIcon() { return g_lastIcon; }
int MessageBoxCount() { return g_messageBoxes; }
int AnswerCount() { return g_answers; }

void PumpMessages() {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A leftover WM_QUIT is dropped, or it would end the next message loop at once.
        if (msg.message == WM_QUIT) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

}  // namespace window_driver
