// AboutDlg.h - the About box, reached from the system menu.
#pragma once

#include "resource.h"

class CAboutDlg : public CDialog {
public:
    enum { IDD = IDD_ABOUTBOX };
    CAboutDlg();

protected:
    DECLARE_MESSAGE_MAP()
};
