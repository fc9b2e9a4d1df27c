#include "source_selection_dialog.h"

#include <cstdio>

#include "source_lists.h"

IMPLEMENT_DYNAMIC(CSourceSelectionDlg, CDialog)

BEGIN_MESSAGE_MAP(CSourceSelectionDlg, CDialog)
ON_BN_CLICKED(IDOK, &CSourceSelectionDlg::OnOkClicked)
ON_CBN_SELCHANGE(IDC_INPUT_COMBO, &CSourceSelectionDlg::OnInputChanged)
END_MESSAGE_MAP()

CSourceSelectionDlg::CSourceSelectionDlg(CWnd* pParent)
    : CDialog(IDD_SOURCE_SELECTION, pParent), m_boardIndex(0), m_input(0), m_standard(0) {
    ZorvInitialize();
}

CSourceSelectionDlg::~CSourceSelectionDlg() {
    // Before the members go: the library pair of this object ends first.
    ZorvTerminate();
}

void CSourceSelectionDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BOARD_COMBO, m_boardCombo);
    DDX_Control(pDX, IDC_INPUT_COMBO, m_inputCombo);
    DDX_Control(pDX, IDC_STANDARD_COMBO, m_standardCombo);
}

BOOL CSourceSelectionDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    if (EnumerateBoards() == 0) {
        MessageBox(_T("No Varnek Board detected in the system"), _T("Error"), MB_OK);
        m_boardIndex = -1;
        // Ends the dialog before it is ever shown; the lists below are still
        // filled, which is harmless.
        OnCancel();
    }
    m_boardCombo.SetCurSel(0);

    FillList(m_inputCombo, kInputRows, static_cast<int>(sizeof kInputRows / sizeof kInputRows[0]));
    m_inputCombo.SetCurSel(0);
    FillList(m_standardCombo, kStandardRows,
             static_cast<int>(sizeof kStandardRows / sizeof kStandardRows[0]));
    m_standardCombo.SetCurSel(0);
    m_standardCombo.EnableWindow(FALSE);
    return TRUE;
}

int CSourceSelectionDlg::EnumerateBoards() {
    int index = 0;
    ZORV_BOARD board = nullptr;
    // Boards sit at consecutive indices from 0: the first index that does
    // not open ends the list.  At most one board is open at a time.
    while (ZorvCreateBoard(index, &board) == ZORV_STATUS_SUCCESS) {
        int32_t type = 0;
        if (ZorvGetBoardType(board, &type) != ZORV_STATUS_SUCCESS) {
            ZorvDeleteBoard(board);
            break;
        }
        char text[255];
        std::snprintf(text, sizeof text, BoardRowFormat(type), index);
        m_boardCombo.AddString(CString(text));
        m_boardCombo.SetItemData(index, static_cast<DWORD_PTR>(index));
        ZorvDeleteBoard(board);
        board = nullptr;
        ++index;
    }
    return index;
}

void CSourceSelectionDlg::FillList(CComboBox& list, const SourceRow* rows, int count) {
    // The lists are unsorted: row i is the i-th string added.
    for (int i = 0; i < count; ++i) {
        list.AddString(CString(rows[i].text));
        list.SetItemData(i, static_cast<DWORD_PTR>(static_cast<uint32_t>(rows[i].code)));
    }
}

void CSourceSelectionDlg::OnInputChanged() {
    // For the input list the row position equals the input code.
    if (InputTakesStandard(m_inputCombo.GetCurSel())) {
        m_standardCombo.EnableWindow(TRUE);
    } else {
        m_standardCombo.SetCurSel(0);
        m_standardCombo.EnableWindow(FALSE);
    }
}

void CSourceSelectionDlg::OnOkClicked() {
    m_boardIndex = static_cast<int32_t>(m_boardCombo.GetItemData(m_boardCombo.GetCurSel()));
    m_input = static_cast<int32_t>(m_inputCombo.GetItemData(m_inputCombo.GetCurSel()));
    m_standard = static_cast<int32_t>(m_standardCombo.GetItemData(m_standardCombo.GetCurSel()));
    CDialog::OnOK();
}
