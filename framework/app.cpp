// CWinApp: start-up, the message loop with idle processing, the standard
// commands, and the framework's global functions.
#include "afx_impl.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
  ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
END_MESSAGE_MAP()

namespace {
CWinApp* g_pApp = nullptr;
bool g_bOleInitialized = false;
char g_emptyTitle[] = "";
}  // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName) {
  if (lpszAppName) m_pszAppName = _strdup(lpszAppName);
  g_pApp = this;
}

CWinApp::~CWinApp() {
  for (CDocTemplate* pTemplate : m_templateList) delete pTemplate;
  m_templateList.clear();
  delete m_pRecentFileList;
  free(const_cast<char*>(m_pszAppName));
  free(const_cast<char*>(m_pszRegistryKey));
  free(const_cast<char*>(m_pszProfileName));
  free(const_cast<char*>(m_pszExeName));
  if (g_pApp == this) g_pApp = nullptr;
}

CWinApp* AfxGetApp() { return g_pApp; }

CWnd* AfxGetMainWnd() { return g_pApp ? g_pApp->m_pMainWnd : nullptr; }

HINSTANCE AfxGetInstanceHandle() {
  return (g_pApp && g_pApp->m_hInstance) ? g_pApp->m_hInstance : ::GetModuleHandleA(nullptr);
}

HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }

LPCTSTR AfxGetAppTitle() {
  return (g_pApp && g_pApp->m_pszAppName) ? g_pApp->m_pszAppName : g_emptyTitle;
}

CString AfxLoadPrompt(UINT nID, BOOL bPromptOnly) {
  CString text;
  text.LoadString(nID);
  if (bPromptOnly) {
    int lineEnd = text.Find('\n');
    if (lineEnd >= 0) text = text.Left(lineEnd);
  }
  return text;
}

BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPTSTR lpCmdLine, int nCmdShow) {
  CWinApp* app = AfxGetApp();
  if (!app) return FALSE;
  app->m_hInstance = hInstance ? hInstance : ::GetModuleHandleA(nullptr);
  app->m_lpCmdLine = lpCmdLine;
  app->m_nCmdShow = nCmdShow;
  if (!app->m_pszExeName) {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(app->m_hInstance, path, MAX_PATH);
    char* name = std::strrchr(path, '\\');
    name = name ? name + 1 : path;
    if (char* dot = std::strrchr(name, '.')) *dot = '\0';
    app->m_pszExeName = _strdup(name);
  }
  if (!app->m_pszAppName) {
    CString title;
    app->m_pszAppName = _strdup(title.LoadString(AFX_IDS_APP_TITLE) ? title : CString(app->m_pszExeName));
  }
  return TRUE;
}

void AfxEnableControlContainer() {
  // No OLE control container in this framework: dialogs hold only standard
  // controls.  Kept so that InitInstance reads as usual.
}

BOOL AfxOleInit() {
  HRESULT hr = ::OleInitialize(nullptr);
  if (FAILED(hr)) return FALSE;
  g_bOleInitialized = true;
  return TRUE;
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
  CWinApp* app = AfxGetApp();
  if (app) return app->DoMessageBox(lpszText, nType, nIDHelp);
  return ::MessageBoxA(nullptr, lpszText, "", nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text;
  text.LoadString(nIDPrompt);
  return AfxMessageBox(text, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT) {
  HWND hOwner = nullptr;
  if (m_pMainWnd && ::IsWindow(m_pMainWnd->m_hWnd) && ::IsWindowVisible(m_pMainWnd->m_hWnd))
    hOwner = ::GetLastActivePopup(m_pMainWnd->m_hWnd);
  return ::MessageBoxA(hOwner, lpszPrompt, AfxGetAppTitle(), nType);
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
  return ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const {
  return ::LoadIconA(AfxGetResourceHandle(), lpszResourceName);
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const {
  return ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() {
  SaveStdProfileSettings();
  if (g_bOleInitialized) {
    ::OleUninitialize();
    g_bOleInitialized = false;
  }
  return m_nExitCode;
}

BOOL CWinApp::PumpMessage() {
  if (!::GetMessageA(&m_msgCur, nullptr, 0, 0)) {
    m_nExitCode = static_cast<int>(m_msgCur.wParam);
    return FALSE;
  }
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessageA(&m_msgCur);
  }
  return TRUE;
}

// Messages after which idle processing runs again: not the mouse moving
// over the same point, not the caret blinking or our own idle timer.
static bool IsIdleMessage(const MSG& msg) {
  static POINT lastPoint = {-1, -1};
  if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
    if (msg.pt.x == lastPoint.x && msg.pt.y == lastPoint.y) return false;
    lastPoint = msg.pt;
    return true;
  }
  return msg.message != WM_PAINT && msg.message != 0x0118 /* WM_SYSTIMER, caret */;
}

int CWinApp::Run() {
  bool idle = true;
  LONG idleCount = 0;
  MSG msg;
  for (;;) {
    while (idle && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) idle = false;
    }
    do {
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(m_msgCur)) {
        idle = true;
        idleCount = 0;
      }
    } while (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  }
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
  // The window the message is for, and its parents up to the top, may
  // translate it (accelerators of a frame, dialog keys of a modeless dialog).
  for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
    CWnd* pWnd = CWnd::FromHandlePermanent(h);
    if (pWnd && pWnd->PreTranslateMessage(pMsg)) return TRUE;
  }
  return FALSE;
}

BOOL CWinApp::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    // Command UI of the main frame's bars (status-bar panes).
    CWnd* pMain = m_pMainWnd;
    if (pMain && pMain->m_hWnd && ::IsWindowVisible(pMain->m_hWnd)) {
      AfxMessageScope scope(pMain->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
      pMain->WindowProc(WM_IDLEUPDATECMDUI, TRUE, 0);
      pMain->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    }
    return TRUE;
  }
  if (lCount == 1) {
    AfxDeleteTempMaps();
    return TRUE;
  }
  return FALSE;
}

void CWinApp::OnAppExit() {
  if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnHelp() {
  // The programs ship no help file, so there is nothing to open.
}

void CWinApp::OnFilePrintSetup() {
  PRINTDLGA pd = {};
  pd.lStructSize = sizeof(pd);
  pd.hwndOwner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  pd.Flags = PD_PRINTSETUP;
  if (::PrintDlgA(&pd)) {
    if (pd.hDevMode) ::GlobalFree(pd.hDevMode);
    if (pd.hDevNames) ::GlobalFree(pd.hDevNames);
  }
}
