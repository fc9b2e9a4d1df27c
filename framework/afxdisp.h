// afxdisp.h: OLE start-up for the programs.  Brings afxwin.h as well.
//   AfxOleInit                 - OleInitialize on this thread, undone when
//                                the application exits; FALSE on failure
//   AfxEnableControlContainer  - this framework hosts no OLE controls: does
//                                nothing, kept so programs read as usual
#ifndef ZORV_FRAMEWORK_AFXDISP_H
#define ZORV_FRAMEWORK_AFXDISP_H

#include "afxwin.h"

BOOL AfxOleInit();
void AfxEnableControlContainer();

#endif  // ZORV_FRAMEWORK_AFXDISP_H
