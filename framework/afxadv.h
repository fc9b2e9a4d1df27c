// afxadv.h: the framework's less common classes: CRecentFileList.  Brings
// afxwin.h as well.
#ifndef ZORV_FRAMEWORK_AFXADV_H
#define ZORV_FRAMEWORK_AFXADV_H

#include "afxwin.h"
#include "afx_recentfiles.h"

#endif  // ZORV_FRAMEWORK_AFXADV_H
