// Timer-driven answers to this thread's modal windows (see window_driver.h).
#include "window_driver.h"

namespace window_driver {
namespace {

enum class Mode { kNone, kFile, kMessage };
Mode g_mode = Mode::kNone;
std::string g_typedName;
std::string g_lastText;
std::string g_lastCaption;
HICON g_lastIcon = nullptr;
int g_messageBoxes = 0;
UINT_PTR g_timer = 0;
bool g_done = false;
int g_answers = 0;

BOOL CALLBACK FindChild(HWND hWnd, LPARAM lParam) {
  auto* wanted = reinterpret_cast<std::pair<const char*, HWND>*>(lParam);
  char cls[32] = {};
  ::GetClassNameA(hWnd, cls, sizeof(cls));
  if (lstrcmpiA(cls, wanted->first) == 0 && ::IsWindowVisible(hWnd)) {
    wanted->second = hWnd;
    return FALSE;
  }
  return TRUE;
}

HWND FirstChildOfClass(HWND parent, const char* cls) {
  std::pair<const char*, HWND> wanted(cls, nullptr);
  ::EnumChildWindows(parent, FindChild, reinterpret_cast<LPARAM>(&wanted));
  return wanted.second;
}

// The icon a message box shows: its static control with SS_ICON, if any.
HICON IconOf(HWND box) {
  for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char cls[32] = {};
    ::GetClassNameA(child, cls, sizeof(cls));
    if (lstrcmpiA(cls, "Static") == 0 && (::GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
        ::IsWindowVisible(child))
      return reinterpret_cast<HICON>(::SendMessageA(child, STM_GETICON, 0, 0));
  }
  return nullptr;
}

// The button that answers a message box: OK, else Cancel, else No.
int AnswerButton(HWND box) {
  if (::GetDlgItem(box, IDOK)) return IDOK;
  if (::GetDlgItem(box, IDCANCEL)) return IDCANCEL;
  return IDNO;
}

void Press(HWND hWnd, int id) {
  ::PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hWnd, id)));
}

BOOL CALLBACK Work(HWND hWnd, LPARAM) {
  char cls[32] = {};
  ::GetClassNameA(hWnd, cls, sizeof(cls));
  if (lstrcmpA(cls, "#32770") != 0 || !::IsWindowVisible(hWnd)) return TRUE;
  if (g_mode == Mode::kMessage) {
    char text[1024] = {};
    // The message text is the static control that is not the icon.
    for (HWND child = ::GetWindow(hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      char childCls[32] = {};
      ::GetClassNameA(child, childCls, sizeof(childCls));
      if (lstrcmpiA(childCls, "Static") == 0 && ::GetWindowTextLengthA(child) > 0) {
        ::GetWindowTextA(child, text, sizeof(text));
        break;
      }
    }
    g_lastText = text;
    char caption[256] = {};
    ::GetWindowTextA(hWnd, caption, sizeof(caption));
    g_lastCaption = caption;
    g_lastIcon = IconOf(hWnd);
    ++g_messageBoxes;
    Press(hWnd, AnswerButton(hWnd));
    g_done = true;
    return FALSE;
  }
  if (g_typedName.empty()) {
    Press(hWnd, IDCANCEL);
    g_done = true;
    return FALSE;
  }
  HWND edit = FirstChildOfClass(hWnd, "Edit");
  if (!edit) return TRUE;
  ::SetWindowTextA(edit, g_typedName.c_str());
  Press(hWnd, IDOK);
  g_done = true;
  return FALSE;
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (g_mode == Mode::kNone) return;
  g_done = false;
  ::EnumThreadWindows(::GetCurrentThreadId(), Work, 0);
  if (g_done) {
    g_mode = Mode::kNone;
    ++g_answers;
  }
}

void Arm(Mode mode) {
  g_mode = mode;
  if (!g_timer) g_timer = ::SetTimer(nullptr, 0, 200, OnTimer);
}

}  // namespace

void AnswerFileDialog(const std::string& typedName) {
  g_typedName = typedName;
  Arm(Mode::kFile);
}

void AnswerMessageBox() { Arm(Mode::kMessage); }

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
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

}  // namespace window_driver
