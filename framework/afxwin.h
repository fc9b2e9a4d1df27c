// afxwin.h: the framework in one include, for the programs.
//
// Choices that users of this framework should know:
// - 8-bit strings only: build without UNICODE/_UNICODE; LPCTSTR is const char*.
// - No exceptions: failures are BOOL/NULL results; UpdateData returns FALSE
//   when a DDX routine failed; object factories return null.
// - The program defines one CWinApp-derived global (theApp); WinMain is in
//   the library (link `zorv_framework`, which pulls it in).  When
//   InitInstance returns FALSE the program ends with ExitInstance's code.
// - CDialog::DoModal uses the system's modal loop on a copy of the template
//   without WS_VISIBLE, so a dialog ended inside OnInitDialog is never
//   shown; its owner is the given parent, else the main window if any.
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
// - Everything is for the user-interface thread.  The only members meant
//   to be read from another thread are CWinApp::m_pMainWnd,
//   CFrameWnd::GetActiveView and CWnd::m_hWnd; each is cleared on the
//   user-interface thread before the object it names goes away.
// - The framework has no resources of its own: its few texts ("Failed to
//   create empty document.", "All Files (*.*)", "Untitled", "Ready" when
//   string 57345 is missing) are in the code.  Programs include afxres.h in
//   their .rc for the standard ids.
// - Common controls are initialised by the programs (InitCommonControlsEx).
// - Menu items without any handler are greyed when their popup opens
//   (items with a command handler and no update handler stay enabled).
// - CWinApp::OnHelp does nothing: the programs have no help file.
// - CFrameWnd clears CWinApp::m_pMainWnd and its active view in WM_DESTROY
//   (before its children go) and posts WM_QUIT when it was the main window.
#ifndef ZORV_FRAMEWORK_AFXWIN_H
#define ZORV_FRAMEWORK_AFXWIN_H

#include <windows.h>
#include <commctrl.h>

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
#include "afx_filedialog.h"
#include "afx_cmdline.h"
#include "afx_recentfiles.h"
#include "afx_app.h"
#include "afx_archive.h"
#include "afx_doc.h"
#include "afx_frame.h"
#include "afx_statusbar.h"
#include "afx_view.h"
#include "afx_scrollview.h"
#include "afx_doctemplate.h"

#endif  // ZORV_FRAMEWORK_AFXWIN_H
