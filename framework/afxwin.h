// afxwin.h: the framework's core, for the programs: application, windows,
// GDI, dialogs, controls, document/view and strings.  The rest comes as it
// does with the real framework: afxext.h (control bars, CStatusBar; it
// brings afxdlgs.h), afxdlgs.h (CCommonDialog, CFileDialog), afxdisp.h
// (AfxOleInit, AfxEnableControlContainer), afxadv.h (CRecentFileList).
// Include it before anything that includes <windows.h>.
//
// Choices that users of this framework should know:
// - Both character sets: TCHAR, LPCTSTR and CString follow UNICODE/_UNICODE
//   (define both or neither); the library must be built with the same
//   setting as the program.
// - Exceptions: CObject's `new` throws CMemoryException* when memory runs
//   out; other failures are BOOL/NULL results (UpdateData returns FALSE
//   when a DDX routine failed).  A CException* that escapes a handler is
//   reported in a message box by the window procedure and deleted.
// - The program defines one CWinApp-derived global (theApp); WinMain is in
//   the library (link `zorv_framework`, which pulls it in).  When
//   InitInstance returns FALSE the program ends with ExitInstance's code.
// - CDialog::DoModal uses the system's modal loop on a copy of the template
//   without WS_VISIBLE, so a dialog ended inside OnInitDialog is never
//   shown; its owner is the given parent, else the main window if any.  A
//   dialog that OnInitDialog did not move is centred (CenterWindow).
// - Map entries that name a handler take a pointer to member, as current
//   MFC code writes them: ON_COMMAND(ID_APP_ABOUT, &CMyApp::OnAppAbout),
//   ON_BN_CLICKED(IDOK, &CMyDlg::OnOkClicked), ON_COMMAND(ID_HELP,
//   &CWinApp::OnHelp).  The bare name (ON_COMMAND(id, OnAppAbout)) does not
//   compile with GCC.
// - Handlers are plain (non-virtual) members found through the message map;
//   the map entry calls the member of the class that declares the map, so a
//   class's own OnPaint etc. is found without `virtual`.
// - Temporary CWnd/CMenu/CDC objects from FromHandle live until the next
//   idle time of CWinApp::Run (in a dialog-only program: until exit);
//   keep no pointer to them.
// - Everything is for the user-interface thread; no member is meant to be
//   read from another thread.  A program hands another thread what that
//   thread needs itself.
// - The framework's own texts ("Failed to create empty document.", "All
//   Files (*.*)", "Untitled", ...) are string resources in afxres.rc:
//   programs include afxres.h at the top of their .rc and afxres.rc near
//   its end.
// - Common controls are initialised by the programs (InitCommonControlsEx).
// - Menu items without any handler are greyed when their popup opens
//   (items with a command handler and no update handler stay enabled).
// - CWinApp::OnHelp does nothing: the programs have no help file.
// - CFrameWnd clears CWinApp::m_pMainWnd and its active view in WM_DESTROY
//   (before its children go) and posts WM_QUIT when it was the main window.
#ifndef ZORV_FRAMEWORK_AFXWIN_H
#define ZORV_FRAMEWORK_AFXWIN_H

#include "afx_platform.h"

#include "afxres.h"
#include "afx_object.h"
#include "afx_string.h"
#include "afx_geometry.h"
#include "afx_msgmap.h"
#include "afx_cmdui.h"
#include "afx_gdi.h"
#include "afx_menu.h"
#include "afx_wnd.h"
#include "afx_controls.h"
#include "afx_dialog.h"
#include "afx_cmdline.h"
#include "afx_app.h"
#include "afx_archive.h"
#include "afx_doc.h"
#include "afx_frame.h"
#include "afx_view.h"
#include "afx_scrollview.h"
#include "afx_doctemplate.h"

#endif  // ZORV_FRAMEWORK_AFXWIN_H
