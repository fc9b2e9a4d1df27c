// afx_app.h: the thread and application objects and the framework's
// global functions.
//   CWinThread - a user-interface thread: main window, message loop with
//                idle processing (Run/PumpMessage/OnIdle)
//   CWinApp    - the application: start-up (InitInstance), profile
//                (registry), document templates, standard File and Help
//                commands
// Functions: AfxGetApp, AfxGetMainWnd, AfxGetInstanceHandle,
//   AfxGetResourceHandle, AfxMessageBox, AfxWinInit, AfxWinMain,
//   AfxLoadPrompt, AfxFormatString1.
//
// The program defines one global object of a class derived from CWinApp
// (`theApp`); the framework's WinMain (in the library) calls AfxWinMain,
// which runs InitInstance and then Run, or ExitInstance when InitInstance
// returned FALSE.  Link the program with the `zorv_framework` target; it
// pulls WinMain in.
#ifndef ZORV_FRAMEWORK_AFX_APP_H
#define ZORV_FRAMEWORK_AFX_APP_H

#include "afx_platform.h"

#include "afx_array.h"
#include "afx_msgmap.h"
#include "afx_string.h"
#include "afx_cmdline.h"

class CWnd;
class CDocument;
class CDocTemplate;
class CRecentFileList;

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)

public:
    // Construction
    CWinThread() = default;

    // Attributes
    // Main window: Run ends when it is destroyed.
    CWnd* m_pMainWnd = NULL;
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }

    // Overridables
    virtual BOOL InitInstance() { return FALSE; }
    // The message loop: idle processing whenever the queue is empty; returns
    // ExitInstance's code after WM_QUIT.
    virtual int Run();
    // Offers the message to the permanent windows from its target up to the
    // top-level window.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // lCount counts the idle calls since the last message; TRUE asks for
    // another call.  Call 0 updates the main window's command UI (status bar
    // panes), call 1 frees the temporary CWnd/CMenu/CDC wrappers.
    virtual BOOL OnIdle(LONG lCount);
    virtual int ExitInstance() { return m_nExitCode; }

    // Implementation
    BOOL PumpMessage();
    MSG m_msgCur = {};
    int m_nExitCode = 0;
};

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)

public:
    // Construction: the one application object of the process; null name:
    // the name comes from string AFX_IDS_APP_TITLE (57344) at start-up, else
    // from the executable's file name.
    explicit CWinApp(LPCTSTR lpszAppName = NULL);
    ~CWinApp() override;

    // Attributes
    LPCTSTR m_pszAppName = NULL;      // application title; message box caption
    LPCTSTR m_pszRegistryKey = NULL;  // set by SetRegistryKey: profile in the registry
    LPCTSTR m_pszProfileName = NULL;  // sub-key under the registry key (the app name)
    LPCTSTR m_pszExeName = NULL;      // executable file name without extension
    HINSTANCE m_hInstance = NULL;
    LPTSTR m_lpCmdLine = NULL;
    int m_nCmdShow = SW_SHOWNORMAL;
    CRecentFileList* m_pRecentFileList = NULL;        // set by LoadStdProfileSettings
    UINT m_nNumPreviewPages = 0;                      // "Settings"/"PreviewPages"
    afx_detail::Array<CDocTemplate*> m_templateList;  // owned; deleted at destruction

    // Operations
    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadIcon(LPCTSTR lpszResourceName) const;
    HICON LoadStandardIcon(LPCTSTR lpszIconName) const { return ::LoadIcon(NULL, lpszIconName); }
    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursor(NULL, lpszCursorName); }

    // Profile: HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section>
    // once SetRegistryKey ran, else the file <app name>.INI.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    HKEY GetAppRegistryKey();                 // caller closes; null on failure
    HKEY GetSectionKey(LPCTSTR lpszSection);  // caller closes; null on failure
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = NULL);
    // Null lpszEntry deletes the section; null lpszValue deletes the value.
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    // Reads the recent-file list (nMaxMRU entries, 0: none) and the preview
    // page count; ExitInstance writes them back.
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();

    // Document templates
    void AddDocTemplate(CDocTemplate* pTemplate);  // the application owns it
    // The templates in the order they were added: GetNextDocTemplate until
    // the position is null.
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& rPosition) const;
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    virtual void AddToRecentFileList(LPCTSTR lpszPathName);
    // Fills rCmdInfo from the process's arguments.
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    // New (ID_FILE_NEW through the message map) or Open of the named file;
    // FALSE when it failed or left no main window.
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    // Closes every document (frames and views with them).
    void CloseAllDocuments(BOOL bEndSession);
    BOOL SaveAllModified();
    // The file dialog of Open and Save As; TRUE with a name chosen.
    BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                          CDocTemplate* pTemplate);

    // Message box with the application's title as caption, owned by the
    // main window's last active popup when the main window is visible.  A
    // type that names no icon gets one: the exclamation mark for MB_OK and
    // MB_OKCANCEL, the question mark for MB_YESNO and MB_YESNOCANCEL.
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);

    // Overridables
    BOOL InitInstance() override;
    int Run() override;
    // Writes the profile settings back and undoes AfxOleInit.
    int ExitInstance() override;

    // Command handlers (route them with ON_COMMAND in the program's map)
    afx_msg void OnAppExit();         // ID_APP_EXIT: closes the main window
    afx_msg void OnFileNew();         // ID_FILE_NEW
    afx_msg void OnFileOpen();        // ID_FILE_OPEN: "All Files (*.*)" dialog
    afx_msg void OnFilePrintSetup();  // ID_FILE_PRINT_SETUP: printer setup dialog
    afx_msg void OnHelp();            // ID_HELP: there is no help file; does nothing

protected:
    DECLARE_MESSAGE_MAP()
};

// The application object (null before its construction or after its destruction).
CWinApp* AfxGetApp();
// The application's main window, or null.
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// A message box with the application title as caption.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);
// Sets the instance, command line and show state of the application and
// its name when none was given.  AfxWinMain calls it; tests may too.
BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
// Loads string `nID` and keeps the part before the first '\n' when
// bPromptOnly; empty when there is no such string.
CString AfxLoadPrompt(UINT nID, BOOL bPromptOnly);
// String `nIDS` with every "%1" replaced by lpsz1.
void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1);

#endif  // ZORV_FRAMEWORK_AFX_APP_H
