// CCommandLineInfo and CWinApp::ParseCommandLine.
#include "afx_impl.h"

#include <cstdlib>

void CCommandLineInfo::ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL) {
  if (bFlag) {
    if (lstrcmpiA(pszParam, "p") == 0) m_nShellCommand = FilePrint;
    else if (lstrcmpiA(pszParam, "pt") == 0) m_nShellCommand = FilePrintTo;
    else if (lstrcmpiA(pszParam, "dde") == 0) m_nShellCommand = FileDDE;
    else if (lstrcmpiA(pszParam, "Embedding") == 0) { m_bRunEmbedded = TRUE; m_bShowSplash = FALSE; }
    else if (lstrcmpiA(pszParam, "Automation") == 0) { m_bRunAutomated = TRUE; m_bShowSplash = FALSE; }
    else if (lstrcmpiA(pszParam, "Register") == 0 || lstrcmpiA(pszParam, "Regserver") == 0) m_nShellCommand = AppRegister;
    else if (lstrcmpiA(pszParam, "Unregister") == 0 || lstrcmpiA(pszParam, "Unregserver") == 0) m_nShellCommand = AppUnregister;
    return;
  }
  if (m_strFileName.IsEmpty()) {
    m_strFileName = pszParam;
    if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
  }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
  for (int i = 1; i < __argc; ++i) {
    LPCSTR param = __argv[i];
    BOOL flag = (param[0] == '/' || param[0] == '-');
    rCmdInfo.ParseParam(flag ? param + 1 : param, flag, i == __argc - 1);
  }
}
