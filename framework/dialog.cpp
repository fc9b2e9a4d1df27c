// CDialog: modal and modeless dialogs on a template; data exchange.
#include "afx_impl.h"

#include <vector>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
    if (m_hWnd && !m_bModal) ::DestroyWindow(m_hWnd);
}

// The owner of a dialog without an explicit parent: the main window, unless
// that is the dialog itself or has no window.
static HWND DialogOwner(CDialog* pDialog, CWnd* pParentWnd) {
    if (pParentWnd) return pParentWnd->m_hWnd;
    CWnd* pMain = AfxGetMainWnd();
    if (!pMain || pMain == pDialog || !::IsWindow(pMain->m_hWnd)) return nullptr;
    return pMain->m_hWnd;
}

INT_PTR CDialog::DoModal() {
    HINSTANCE hInstance = AfxGetResourceHandle();
    HRSRC hResource = ::FindResource(hInstance, m_lpszTemplateName, RT_DIALOG);
    HGLOBAL hTemplate = hResource ? ::LoadResource(hInstance, hResource) : nullptr;
    const BYTE* pTemplate = hTemplate ? static_cast<const BYTE*>(::LockResource(hTemplate)) : nullptr;
    DWORD size = hResource ? ::SizeofResource(hInstance, hResource) : 0;
    if (!pTemplate || size < sizeof(DLGTEMPLATE)) return -1;

    // A copy without WS_VISIBLE: the modal loop shows the dialog when its
    // queue first goes empty, which never happens once EndDialog ran in
    // OnInitDialog.  Extended templates keep the style at byte 12.
    std::vector<DWORD> copy(size / sizeof(DWORD) + 1);
    memcpy(copy.data(), pTemplate, size);
    BYTE* bytes = reinterpret_cast<BYTE*>(copy.data());
    bool extended = reinterpret_cast<const WORD*>(bytes)[1] == 0xFFFF;
    DWORD* style = reinterpret_cast<DWORD*>(bytes + (extended ? 12 : 0));
    *style &= ~static_cast<DWORD>(WS_VISIBLE);

    m_bModal = true;
    m_nModalResult = -1;
    INT_PTR result =
        ::DialogBoxIndirectParam(hInstance, reinterpret_cast<LPCDLGTEMPLATE>(bytes),
                                 DialogOwner(this, m_pParentWnd), AfxDlgProc, reinterpret_cast<LPARAM>(this));
    m_bModal = false;
    if (m_hWnd) Detach();
    return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    m_nIDHelp = nIDTemplate;
    return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
    m_lpszTemplateName = lpszTemplateName;
    m_pParentWnd = pParentWnd;
    m_bModal = false;
    HWND hWnd = ::CreateDialogParam(AfxGetResourceHandle(), m_lpszTemplateName, DialogOwner(this, pParentWnd),
                                    AfxDlgProc, reinterpret_cast<LPARAM>(this));
    return hWnd != nullptr;
}

// A dialog that was hidden before and after its WM_INITDIALOG and that
// OnInitDialog did not move is centred, so it opens over its owner (or the
// work area) rather than at its template's position.
static void CenterIfUnplaced(CDialog* pDialog, const CRect& before, bool wasVisible) {
    if (wasVisible || (pDialog->GetStyle() & (WS_VISIBLE | WS_CHILD))) return;
    CRect after;
    pDialog->GetWindowRect(&after);
    if (after == before) pDialog->CenterWindow();
}

INT_PTR CALLBACK CDialog::AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Every message but WM_INITDIALOG reaches the object through the
    // subclassed window procedure first; here the dialog manager only asks
    // for its default processing.
    if (message != WM_INITDIALOG) return FALSE;
    CDialog* pDialog = reinterpret_cast<CDialog*>(lParam);
    if (!pDialog || !pDialog->SubclassWindow(hWnd)) return FALSE;
    AfxMessageScope scope(hWnd, message, wParam, lParam);
    CRect before;
    ::GetWindowRect(hWnd, &before);
    const bool wasVisible = ::IsWindowVisible(hWnd) != FALSE;
    BOOL result = FALSE;
    try {
        result = pDialog->OnInitDialog();
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
    }
    if (::IsWindow(hWnd)) CenterIfUnplaced(pDialog, before, wasVisible);
    return result;
}

void CDialog::EndDialog(int nResult) {
    m_nModalResult = nResult;
    if (m_hWnd) ::EndDialog(m_hWnd, nResult);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    if (pWndCtrl) ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), TRUE);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // Commands (not control notifications) go on to the application.
    if (nCode != CN_COMMAND && nCode != static_cast<int>(CN_UPDATE_COMMAND_UI)) return FALSE;
    CWinApp* app = AfxGetApp();
    return app ? app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    // Modal dialogs get this from the system's loop; modeless ones here.
    return !m_bModal && m_hWnd && ::IsDialogMessage(m_hWnd, pMsg);
}

HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND hWnd = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
    if (!hWnd) Fail();
    return hWnd;
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (rControl.m_hWnd) return;
    if (!pDX->PrepareCtrl(nIDC)) return;
    if (!rControl.SubclassDlgItem(static_cast<UINT>(nIDC), pDX->m_pDlgWnd)) pDX->Fail();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (!hWnd) return;
    if (pDX->m_bSaveAndValidate) {
        int length = ::GetWindowTextLength(hWnd);
        ::GetWindowText(hWnd, value.GetBuffer(length + 1), length + 1);
        value.ReleaseBuffer();
    } else {
        ::SetWindowText(hWnd, value);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    if (!pDX->PrepareCtrl(nIDC)) return;
    HWND hDlg = pDX->m_pDlgWnd->m_hWnd;
    if (pDX->m_bSaveAndValidate) {
        BOOL translated = FALSE;
        int v = static_cast<int>(::GetDlgItemInt(hDlg, nIDC, &translated, TRUE));
        if (translated)
            value = v;
        else
            pDX->Fail();
    } else {
        ::SetDlgItemInt(hDlg, nIDC, static_cast<UINT>(value), TRUE);
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (!hWnd) return;
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(hWnd, CB_GETCURSEL, 0, 0));
    else
        ::SendMessage(hWnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (!hWnd) return;
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(hWnd, BM_GETCHECK, 0, 0));
    else
        ::SendMessage(hWnd, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}
