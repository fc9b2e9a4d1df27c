// zorvDocumentView.h - the application object and the About box.
//
//   CzorvDocumentViewApp  start-up: common controls, OLE, profile, the
//                         single-document template 128, New or Open
//   CAboutDlg             dialog 100
#pragma once

class CzorvDocumentViewApp : public CWinApp {
public:
    CzorvDocumentViewApp() noexcept;

    BOOL InitInstance() override;

    afx_msg void OnAppAbout();
    DECLARE_MESSAGE_MAP()
};

extern CzorvDocumentViewApp theApp;

class CAboutDlg : public CDialog {
public:
    CAboutDlg() noexcept;

    DECLARE_MESSAGE_MAP()
};
