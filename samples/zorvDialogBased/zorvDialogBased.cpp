#include "stdafx.h"

#include "zorvDialogBased.h"

#include <commctrl.h>

#include "zorvDialogBasedDlg.h"

BEGIN_MESSAGE_MAP(CZorvDialogBasedApp, CWinApp)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CZorvDialogBasedApp::CZorvDialogBasedApp() {}

CZorvDialogBasedApp theApp;

BOOL CZorvDialogBasedApp::InitInstance() {
    INITCOMMONCONTROLSEX controls;
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    CWinApp::InitInstance();
    AfxEnableControlContainer();
    SetRegistryKey(_T("Local AppWizard-Generated Applications"));

    CZorvDialogBasedDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();

    // The dialog is gone when this returns; FALSE ends the program instead
    // of entering a message loop.
    m_pMainWnd = nullptr;
    return FALSE;
}
