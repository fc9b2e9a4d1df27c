// afxdlgs.h: the common dialogs (CCommonDialog, CFileDialog).  Brings
// afxwin.h as well.
#ifndef ZORV_FRAMEWORK_AFXDLGS_H
#define ZORV_FRAMEWORK_AFXDLGS_H

#include "afxwin.h"
#include "afx_filedialog.h"

#endif  // ZORV_FRAMEWORK_AFXDLGS_H
