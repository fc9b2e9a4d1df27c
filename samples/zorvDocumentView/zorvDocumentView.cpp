// zorvDocumentView.cpp - the application object and the About box.
#include "stdafx.h"

#include <commctrl.h>

#include "zorvDocumentView.h"

#include "MainFrm.h"
#include "resource.h"
#include "zorvDocumentViewDoc.h"
#include "zorvDocumentViewView.h"

BEGIN_MESSAGE_MAP(CzorvDocumentViewApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, &CzorvDocumentViewApp::OnAppAbout)
ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
ON_COMMAND(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

// No application name: the framework takes it from AFX_IDS_APP_TITLE.
CzorvDocumentViewApp::CzorvDocumentViewApp() noexcept {}

CzorvDocumentViewApp theApp;

BOOL CzorvDocumentViewApp::InitInstance() {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    CWinApp::InitInstance();

    if (!AfxOleInit()) {
        AfxMessageBox(IDP_OLE_INIT_FAILED, MB_OK);
        return FALSE;
    }
    AfxEnableControlContainer();

    SetRegistryKey(_T("Local AppWizard-Generated Applications"));
    LoadStdProfileSettings(4);

    CSingleDocTemplate* pDocTemplate = nullptr;
    try {
        pDocTemplate =
            new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CzorvDocumentViewDoc),
                                   RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CzorvDocumentViewView));
    } catch (CMemoryException* e) {
        e->Delete();
        return FALSE;
    }
    AddDocTemplate(pDocTemplate);

    // With no file named on the command line this is New, which runs the
    // document's new-document step: the source selection and the channel.
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo)) return FALSE;

    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

void CzorvDocumentViewApp::OnAppAbout() {
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}

CAboutDlg::CAboutDlg() noexcept : CDialog(IDD_ABOUTBOX) {}

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
END_MESSAGE_MAP()
