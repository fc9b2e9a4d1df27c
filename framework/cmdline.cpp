// CCommandLineInfo and CWinApp::ParseCommandLine.
#include "afx_impl.h"

#include <cstdlib>

// Turns the command line into a shell command, a file name and a few switches, which
// ProcessShellCommand can then act on. ParseCommandLine hands over the arguments in order, and
// ParseParam stores what each one means in the CCommandLineInfo. Flags are compared without regard
// to case, and unknown ones are ignored.
void CCommandLineInfo::ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL) {
    if (bFlag) {
        if (lstrcmpi(pszParam, _T("p")) == 0)
            m_nShellCommand = FilePrint;
        else if (lstrcmpi(pszParam, _T("pt")) == 0)
            m_nShellCommand = FilePrintTo;
        else if (lstrcmpi(pszParam, _T("dde")) == 0)
            m_nShellCommand = FileDDE;
        else if (lstrcmpi(pszParam, _T("Embedding")) == 0) {
            m_bRunEmbedded = TRUE;
            m_bShowSplash = FALSE;
        } else if (lstrcmpi(pszParam, _T("Automation")) == 0) {
            m_bRunAutomated = TRUE;
            m_bShowSplash = FALSE;
        } else if (lstrcmpi(pszParam, _T("Register")) == 0 || lstrcmpi(pszParam, _T("Regserver")) == 0)
            m_nShellCommand = AppRegister;
        else if (lstrcmpi(pszParam, _T("Unregister")) == 0 || lstrcmpi(pszParam, _T("Unregserver")) == 0)
            m_nShellCommand = AppUnregister;
        return;
    }
    // Only the first file name is kept; further ones are dropped.
    if (m_strFileName.IsEmpty()) {
        m_strFileName = pszParam;
        // A name alone turns the default FileNew into FileOpen. After "/p a.txt" the command is
        // already FilePrint and stays so, with the name merely recorded.
        if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
    }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    // Argument 0 is the program itself.
    for (int i = 1; i < __argc; ++i) {
        LPCTSTR param = __targv[i];
        // Either prefix marks a flag and is stripped: "/dde" and "-dde" both arrive as "dde".
        BOOL flag = (param[0] == _T('/') || param[0] == _T('-'));
        rCmdInfo.ParseParam(flag ? param + 1 : param, flag, i == __argc - 1);
    }
}
