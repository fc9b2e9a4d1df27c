// afxres.h: the framework's standard resource ids, usable from .rc files and
// from C++ (only #defines).  The numbers are the ones every MFC-shaped
// program expects, so menus and accelerators written for that framework work
// unchanged.
#ifndef ZORV_FRAMEWORK_AFXRES_H
#define ZORV_FRAMEWORK_AFXRES_H

// A resource script gets the system's resource definitions with it, as
// from the real afxres.h, so a program's .rc needs no <windows.h>.
#ifdef RC_INVOKED
#include <winresrc.h>
#endif

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define ID_SEPARATOR 0  // a separator in menus and the status bar's message pane

// Strings of the application.
#define AFX_IDS_APP_TITLE 0xE000    // 57344: application title
#define AFX_IDS_IDLEMESSAGE 0xE001  // 57345: "Ready"
#define AFX_IDS_HELPMODEMESSAGE 0xE002

// The framework's own strings, defined by afxres.rc.
#define AFX_IDS_ALLFILTER 0xF000             // "All Files (*.*)"
#define AFX_IDS_UNTITLED 0xF001              // "Untitled"
#define AFX_IDS_PREVIEW_CLOSE 0xF005         // the program's own prompt
#define AFX_IDS_MEMORY_EXCEPTION 0xF01B      // "Out of memory."
#define AFX_IDP_NO_ERROR_AVAILABLE 0xF020    // "No error message is available."
#define AFX_IDP_FAILED_TO_OPEN_DOC 0xF101    // "Failed to open document."
#define AFX_IDP_FAILED_TO_SAVE_DOC 0xF102    // "Failed to save document."
#define AFX_IDP_ASK_TO_SAVE 0xF103           // "Save changes to %1?"
#define AFX_IDP_FAILED_TO_CREATE_DOC 0xF104  // "Failed to create empty document."
#define AFX_IDP_CANNOT_OPEN_FILE 0xF1F0      // "Cannot open the file %1."
#define AFX_IDP_CANNOT_SAVE_FILE 0xF1F1      // "Cannot save the file %1."

// Standard command and control-bar ids.
#define ID_FILE_NEW 0xE100            // 57600
#define ID_FILE_OPEN 0xE101           // 57601
#define ID_FILE_CLOSE 0xE102          // 57602
#define ID_FILE_SAVE 0xE103           // 57603
#define ID_FILE_SAVE_AS 0xE104        // 57604
#define ID_FILE_PAGE_SETUP 0xE105     // 57605
#define ID_FILE_PRINT_SETUP 0xE106    // 57606
#define ID_FILE_PRINT 0xE107          // 57607
#define ID_FILE_PRINT_DIRECT 0xE108   // 57608
#define ID_FILE_PRINT_PREVIEW 0xE109  // 57609
#define ID_FILE_UPDATE 0xE10A
#define ID_FILE_SAVE_COPY_AS 0xE10B
#define ID_FILE_SEND_MAIL 0xE10C
#define ID_FILE_MRU_FIRST 0xE110  // 57616
#define ID_FILE_MRU_FILE1 0xE110
#define ID_FILE_MRU_FILE2 0xE111
#define ID_FILE_MRU_FILE3 0xE112
#define ID_FILE_MRU_FILE4 0xE113
#define ID_FILE_MRU_FILE5 0xE114
#define ID_FILE_MRU_FILE6 0xE115
#define ID_FILE_MRU_FILE7 0xE116
#define ID_FILE_MRU_FILE8 0xE117
#define ID_FILE_MRU_FILE9 0xE118
#define ID_FILE_MRU_FILE10 0xE119
#define ID_FILE_MRU_FILE11 0xE11A
#define ID_FILE_MRU_FILE12 0xE11B
#define ID_FILE_MRU_FILE13 0xE11C
#define ID_FILE_MRU_FILE14 0xE11D
#define ID_FILE_MRU_FILE15 0xE11E
#define ID_FILE_MRU_FILE16 0xE11F
#define ID_FILE_MRU_LAST 0xE11F  // 57631

#define ID_EDIT_CLEAR 0xE120  // 57632
#define ID_EDIT_CLEAR_ALL 0xE121
#define ID_EDIT_COPY 0xE122  // 57634
#define ID_EDIT_CUT 0xE123   // 57635
#define ID_EDIT_FIND 0xE124
#define ID_EDIT_PASTE 0xE125  // 57637
#define ID_EDIT_PASTE_LINK 0xE126
#define ID_EDIT_PASTE_SPECIAL 0xE127
#define ID_EDIT_REPEAT 0xE128  // 57640
#define ID_EDIT_REPLACE 0xE129
#define ID_EDIT_SELECT_ALL 0xE12A
#define ID_EDIT_UNDO 0xE12B  // 57643
#define ID_EDIT_REDO 0xE12C  // 57644

#define ID_WINDOW_NEW 0xE130
#define ID_WINDOW_SPLIT 0xE135  // 57653

#define ID_APP_ABOUT 0xE140  // 57664
#define ID_APP_EXIT 0xE141   // 57665
#define ID_HELP_INDEX 0xE142
#define ID_HELP_FINDER 0xE143
#define ID_HELP_USING 0xE144
#define ID_CONTEXT_HELP 0xE145
#define ID_HELP 0xE146  // 57670
#define ID_DEFAULT_HELP 0xE147

#define ID_NEXT_PANE 0xE150  // 57680
#define ID_PREV_PANE 0xE151  // 57681

#define ID_INDICATOR_EXT 0xE700   // 59136
#define ID_INDICATOR_CAPS 0xE701  // 59137
#define ID_INDICATOR_NUM 0xE702   // 59138
#define ID_INDICATOR_SCRL 0xE703  // 59139
#define ID_INDICATOR_OVR 0xE704   // 59140
#define ID_INDICATOR_REC 0xE705   // 59141

#define ID_VIEW_TOOLBAR 0xE800     // 59392
#define ID_VIEW_STATUS_BAR 0xE801  // 59393

// Child window ids inside a frame.
#define AFX_IDW_PANE_FIRST 0xE900  // the view of a frame
#define AFX_IDW_TOOLBAR 0xE800
#define AFX_IDW_STATUS_BAR 0xE801  // 59393, same number as ID_VIEW_STATUS_BAR

// System-command prompts (string ids = SC_* values).
#define AFX_IDS_SCSIZE 0xEF00  // 61184
#define AFX_IDS_SCMOVE 0xEF01
#define AFX_IDS_SCMINIMIZE 0xEF02
#define AFX_IDS_SCMAXIMIZE 0xEF03
#define AFX_IDS_SCNEXTWINDOW 0xEF04
#define AFX_IDS_SCPREVWINDOW 0xEF05
#define AFX_IDS_SCCLOSE 0xEF06    // 61190
#define AFX_IDS_SCRESTORE 0xEF12  // 61202
#define AFX_IDS_SCTASKLIST 0xEF13

#endif  // ZORV_FRAMEWORK_AFXRES_H
