// afx_dialog.h: dialog boxes and data exchange.
//   CDataExchange - direction and target of one UpdateData pass
//   CDialog       - a modal (or modeless) dialog on a dialog template
// Functions: DDX_Control, DDX_Text, DDX_CBIndex, DDX_Check.
//
// DoModal runs the system's modal dialog loop on a copy of the template
// whose WS_VISIBLE style is removed: the system then shows the dialog only
// once its queue first goes empty after WM_INITDIALOG, so a dialog ended
// inside OnInitDialog is never shown, and DoModal returns the result given
// to EndDialog.  The owner is the parent given, else the application's main
// window if it has one.
#ifndef ZORV_FRAMEWORK_AFX_DIALOG_H
#define ZORV_FRAMEWORK_AFX_DIALOG_H

#include "afx_platform.h"

#include "afx_wnd.h"

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    BOOL m_bSaveAndValidate;  // TRUE: controls -> members
    CWnd* m_pDlgWnd;          // the dialog (or window) whose controls are exchanged
    BOOL m_bFailed = FALSE;   // set by Fail

    // Marks the pass as failed (UpdateData then returns FALSE); never throws.
    void Fail() { m_bFailed = TRUE; }
    // The handle of control nIDC of the dialog (null, and Fail, when missing).
    HWND PrepareCtrl(int nIDC);
};

// Binds `rControl` to control `nIDC` of the dialog: subclasses it the
// first time; later passes (either direction) only check the binding.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// The control's window text <-> the string (or a decimal integer).
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
// A combo box's current selection index <-> the integer.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
// A button's check state <-> the integer.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)

public:
    // Construction
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    ~CDialog() override;
    // A modeless dialog on the template (a name or MAKEINTRESOURCE(id));
    // FALSE when it could not be created.  Hides CWnd::Create, as in MFC.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL);
#pragma GCC diagnostic pop

    // Attributes
    UINT m_nIDHelp = 0;
    LPCTSTR m_lpszTemplateName = NULL;  // template name or MAKEINTRESOURCE(id)
    CWnd* m_pParentWnd = NULL;

    // Operations
    // Runs the dialog modally; returns the result given to EndDialog, or -1
    // when the template is missing or the dialog could not be created.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    void SetDefID(UINT nID) { ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0); }
    DWORD GetDefID() const { return (DWORD)::SendMessage(m_hWnd, DM_GETDEFID, 0, 0); }
    void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

    // Overridables
    // Exchanges data into the controls (UpdateData(FALSE)); TRUE lets the
    // system give the focus to the first tab-stop control.
    virtual BOOL OnInitDialog();
    // UpdateData(TRUE); when it succeeds, EndDialog(IDOK).
    virtual void OnOK();
    // EndDialog(IDCANCEL).
    virtual void OnCancel();

    // Implementation
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    static INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    INT_PTR m_nModalResult = -1;
    bool m_bModal = false;

    DECLARE_MESSAGE_MAP()
};

#endif  // ZORV_FRAMEWORK_AFX_DIALOG_H
