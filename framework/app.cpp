// CWinApp: start-up, the message loop with idle processing, the standard
// commands, and the framework's global functions.
#include "afx_impl.h"

#include <cstring>

// Keeps the one application object in a file-level pointer that its constructor sets, and the
// global accessors and message boxes find it there. AfxWinInit needs that object to exist already
// and fills in the instance, command line and names the others read. Run leaves the loop to
// CWinThread, and ExitInstance saves settings, balances a successful AfxOleInit and returns the
// exit code. Without an application object the accessors fall back to null, the process's own
// module handle or an empty title.
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
END_MESSAGE_MAP()

namespace {
// Set as soon as a CWinApp is constructed, so global functions can use it before WinMain has
// filled the object in.
CWinApp* g_pApp = nullptr;
// Remembers that AfxOleInit succeeded, so that ExitInstance calls OleUninitialize only when there
// is an initialisation to balance.
bool g_bOleInitialized = false;
TCHAR g_emptyTitle[] = _T("");
}  // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName) {
    if (lpszAppName) m_pszAppName = _tcsdup(lpszAppName);
    g_pApp = this;
}

CWinApp::~CWinApp() {
    // The application owns each template passed to AddDocTemplate, so a program must not delete
    // them itself or add one twice.
    for (CDocTemplate* pTemplate : m_templateList) delete pTemplate;
    m_templateList.RemoveAll();
    delete m_pRecentFileList;
    // These strings are released with free, so whatever is assigned to the members must come from
    // _tcsdup or malloc, never from a literal or new.
    free(const_cast<LPTSTR>(m_pszAppName));
    free(const_cast<LPTSTR>(m_pszRegistryKey));
    free(const_cast<LPTSTR>(m_pszProfileName));
    free(const_cast<LPTSTR>(m_pszExeName));
    // A later CWinApp may have taken over the pointer; only the object still registered clears it.
    if (g_pApp == this) g_pApp = nullptr;
}

CWinApp* AfxGetApp() { return g_pApp; }

CWnd* AfxGetMainWnd() { return g_pApp ? g_pApp->m_pMainWnd : nullptr; }

HINSTANCE AfxGetInstanceHandle() {
    // Before AfxWinInit has run, m_hInstance may still be null; the handle of the running
    // executable stands in for it.
    return (g_pApp && g_pApp->m_hInstance) ? g_pApp->m_hInstance : ::GetModuleHandle(nullptr);
}

HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }

LPCTSTR AfxGetAppTitle() { return (g_pApp && g_pApp->m_pszAppName) ? g_pApp->m_pszAppName : g_emptyTitle; }

CString AfxLoadPrompt(UINT nID, BOOL bPromptOnly) {
    CString text;
    text.LoadString(nID);
    // Prompt strings can hold a second part after a newline: "Open a file\nOpen" is cut to "Open a
    // file". Text without a newline is returned whole, and so is every text when bPromptOnly is
    // FALSE.
    if (bPromptOnly) {
        int lineEnd = text.Find(_T('\n'));
        if (lineEnd >= 0) text = text.Left(lineEnd);
    }
    return text;
}

// Returns FALSE when no CWinApp has been constructed. Names that the program set earlier are kept;
// only null ones are filled in.
BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPTSTR lpCmdLine, int nCmdShow) {
    CWinApp* app = AfxGetApp();
    if (!app) return FALSE;
    app->m_hInstance = hInstance ? hInstance : ::GetModuleHandle(nullptr);
    app->m_lpCmdLine = lpCmdLine;
    app->m_nCmdShow = nCmdShow;
    if (!app->m_pszExeName) {
        TCHAR path[MAX_PATH] = {};
        ::GetModuleFileName(app->m_hInstance, path, MAX_PATH);
        // Takes the part after the last backslash and cuts it at its last dot:
        // "C:\Tools\My.App.exe" gives "My.App".
        TCHAR* name = _tcsrchr(path, _T('\\'));
        name = name ? name + 1 : path;
        if (TCHAR* dot = _tcsrchr(name, _T('.'))) *dot = _T('\0');
        app->m_pszExeName = _tcsdup(name);
    }
    if (!app->m_pszAppName) {
        CString title;
        // The title resource comes first and the executable name is the fallback, which is why
        // m_pszExeName has to be settled before this block.
        app->m_pszAppName = _tcsdup(title.LoadString(AFX_IDS_APP_TITLE) ? title : CString(app->m_pszExeName));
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
    return ::MessageBox(nullptr, lpszText, _T(""), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString text;
    text.LoadString(nIDPrompt);
    // A help ID of -1 means none was given, so the prompt's own ID takes its place.
    return AfxMessageBox(text, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}

void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1) {
    CString format;
    format.LoadString(nIDS);
    // Copied before rString is emptied, so the caller may pass text that lives in rString itself.
    CString insert(lpsz1);
    rString.Empty();
    for (int at = 0; at < format.GetLength(); ++at) {
        // Only "%1" is replaced, at every place it occurs: "Save %1?" with "a.txt" gives "Save
        // a.txt?". The inserted text is not scanned again, so a file name containing "%1" stays
        // intact, and a lone "%" at the end is copied as it is.
        if (format[at] == _T('%') && at + 1 < format.GetLength() && format[at + 1] == _T('1')) {
            rString += insert;
            ++at;
        } else {
            rString += format[at];
        }
    }
}

// The icon a message box gets when its type names none.
static UINT WithDefaultIcon(UINT nType) {
    if (nType & MB_ICONMASK) return nType;
    switch (nType & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL:
            return nType | MB_ICONEXCLAMATION;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            return nType | MB_ICONQUESTION;
        // Other button sets, such as MB_RETRYCANCEL, stay without an icon.
        default:
            return nType;
    }
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT) {
    nType = WithDefaultIcon(nType);
    HWND hOwner = nullptr;
    // A hidden or destroyed main window cannot usefully own the box, so it then has no owner.
    // Otherwise the last active popup owns it, which puts the box above a dialog that is already
    // open.
    if (m_pMainWnd && ::IsWindow(m_pMainWnd->m_hWnd) && ::IsWindowVisible(m_pMainWnd->m_hWnd))
        hOwner = ::GetLastActivePopup(m_pMainWnd->m_hWnd);
    return ::MessageBox(hOwner, lpszPrompt, AfxGetAppTitle(), nType);
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
    return ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource));
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const {
    return ::LoadIcon(AfxGetResourceHandle(), lpszResourceName);
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const {
    return ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource));
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() {
    // An override of ExitInstance has to call this one, or the settings are not saved and OLE is
    // not shut down.
    SaveStdProfileSettings();
    if (g_bOleInitialized) {
        ::OleUninitialize();
        g_bOleInitialized = false;
    }
    return m_nExitCode;
}

int CWinApp::Run() { return CWinThread::Run(); }

void CWinApp::OnAppExit() {
    // Sent as WM_CLOSE rather than destroying the window, so the exit command takes the same path
    // as the user closing the main window.
    if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnHelp() {
    // The programs ship no help file, so there is nothing to open.
}

void CWinApp::OnFilePrintSetup() {
    PRINTDLG pd = {};
    pd.lStructSize = sizeof(pd);
    pd.hwndOwner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    pd.Flags = PD_PRINTSETUP;
    if (::PrintDlg(&pd)) {
        // PrintDlg allocates these two blocks and leaves them to the caller to free.
        if (pd.hDevMode) ::GlobalFree(pd.hDevMode);
        if (pd.hDevNames) ::GlobalFree(pd.hDevNames);
    }
}
