// afx_cmdline.h: the program's command line as the framework reads it.
//   CCommandLineInfo - what ParseCommandLine found: New, or Open of a file
#ifndef ZORV_FRAMEWORK_AFX_CMDLINE_H
#define ZORV_FRAMEWORK_AFX_CMDLINE_H

#include "afx_platform.h"

#include "afx_object.h"
#include "afx_string.h"

class CCommandLineInfo : public CObject {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };

    // Construction
    CCommandLineInfo() = default;

    // Attributes
    int m_nShellCommand = FileNew;
    CString m_strFileName;  // the first file name on the command line
    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;

    // Overridables
    // One argument: a flag (after '/' or '-', without it) or a file name.
    // The first file name makes the command FileOpen; "/p" FilePrint, "/dde"
    // FileDDE, "/Embedding" and "/Automation" suppress New.
    virtual void ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast);
};

#endif  // ZORV_FRAMEWORK_AFX_CMDLINE_H
