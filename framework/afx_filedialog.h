// afx_filedialog.h: the Open and Save As dialogs.
//   CFileDialog - the system's file dialog: the newer (Vista-style)
//                 IFileOpenDialog/IFileSaveDialog when bVistaStyle and the
//                 system offers it, else GetOpenFileName/GetSaveFileName
//
// As MFC's afxdlgs.h does, this brings in <shobjidl.h>: the newer dialog's
// interfaces are part of CFileDialog's own.
//
// Filters use the "Name|pattern|Name|pattern||" syntax: pairs separated by
// '|', ended by "||" (or the end of the string).
#ifndef ZORV_FRAMEWORK_AFX_FILEDIALOG_H
#define ZORV_FRAMEWORK_AFX_FILEDIALOG_H

#include "afx_platform.h"

#include <shobjidl.h>

#include "afx_dialog.h"

// The base of the system's common dialogs.
class CCommonDialog : public CDialog {
    DECLARE_DYNAMIC(CCommonDialog)

public:
    explicit CCommonDialog(CWnd* pParentWnd) : CDialog() { m_pParentWnd = pParentWnd; }
};

class CFileDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFileDialog)

public:
    // Construction
    // bOpenFileDialog: TRUE Open, FALSE Save As.  lpszDefExt (without the
    // dot) is added to a name typed without extension.  dwFlags are OFN_*
    // flags (OFN_OVERWRITEPROMPT, OFN_FILEMUSTEXIST, ...).  dwSize is
    // accepted for the usual signature and ignored.
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = NULL, LPCTSTR lpszFileName = NULL,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = NULL,
                         CWnd* pParentWnd = NULL, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);
    ~CFileDialog() override;

    // Attributes
    // The classic dialog's record; flags, title, the filter etc. may be set.
    // The newer dialog takes its file types from m_ofn.lpstrFilter too.
    OPENFILENAME m_ofn;
    BOOL m_bOpenFileDialog;
    // TRUE while the newer dialog is in use: asked for, and the system
    // offers it (the constructor clears it otherwise).
    BOOL m_bVistaStyle;
    CString m_strDefExt;
    CString m_strFilter;  // the filter in OPENFILENAME form: "name\0pattern\0...\0\0"

    // Operations
    // IDOK with a name chosen, IDCANCEL otherwise (also when the dialog
    // could not be shown).
    INT_PTR DoModal() override;
    CString GetPathName() const { return CString(m_szFileName); }
    CString GetFileName() const;   // name with extension, no folder
    CString GetFileExt() const;    // extension without the dot
    CString GetFileTitle() const;  // name without folder and extension
    // TRUE when the last DoModal used the newer dialog.
    BOOL UsedVistaStyle() const { return m_bUsedVista; }
    // The newer dialog's object, with a reference the caller releases; NULL
    // for the other kind of dialog or without the newer dialog.  After
    // DoModal returned IDOK, its GetResult is the chosen file's item, whose
    // SIGDN_FILESYSPATH name is the path in UTF-16 in either character set.
    IFileOpenDialog* GetIFileOpenDialog();
    IFileSaveDialog* GetIFileSaveDialog();

protected:
    INT_PTR DoModalVista(HWND hWndOwner, BOOL* pbShown);
    INT_PTR DoModalClassic(HWND hWndOwner);
    BOOL ConfigureVistaDialog();
    void ReleaseVistaDialog();

    TCHAR m_szFileName[MAX_PATH * 4] = {};
    BOOL m_bUsedVista = FALSE;
    IFileDialog* m_pIFileDialog = NULL;  // the newer dialog, while m_bVistaStyle
    BOOL m_bComInitialized = FALSE;      // this object's own CoInitializeEx succeeded
    BOOL m_bFileTypesSet = FALSE;        // the newer dialog has its file types
};

#endif  // ZORV_FRAMEWORK_AFX_FILEDIALOG_H
