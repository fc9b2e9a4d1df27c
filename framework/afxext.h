// afxext.h: the framework's extensions: control bars and the status bar
// (CControlBar, CStatusBar, the CBRS_* styles).  Brings afxwin.h and
// afxdlgs.h as well.
#ifndef ZORV_FRAMEWORK_AFXEXT_H
#define ZORV_FRAMEWORK_AFXEXT_H

#include "afxwin.h"
#include "afxdlgs.h"
#include "afx_statusbar.h"

#endif  // ZORV_FRAMEWORK_AFXEXT_H
