// source_selection_dialog.h - the "Select a Video Source" dialog.
//
//   CSourceSelectionDlg  lists the boards present (opening each index in
//                        turn), the video inputs and the analog standards;
//                        hands back board index, input code and standard
//                        code after IDOK.
//
// The object holds one ZorvInitialize / ZorvTerminate pair of its own for
// its whole life, nested inside the viewer's pair.  No board is open while
// the dialog is on screen.
#pragma once

#include <afxwin.h>

#include "source_lists.h"
#include "source_resource.h"
#include "zorv.h"

class CSourceSelectionDlg : public CDialog {
    DECLARE_DYNAMIC(CSourceSelectionDlg)

public:
    enum { IDD = IDD_SOURCE_SELECTION };

    // Construction
    explicit CSourceSelectionDlg(CWnd* pParent = nullptr);
    virtual ~CSourceSelectionDlg();

    // Controls
    CComboBox m_boardCombo;
    CComboBox m_inputCombo;
    CComboBox m_standardCombo;

    // Results, read by the caller after IDOK
    int32_t m_boardIndex;  // -1 when no board was found
    int32_t m_input;
    int32_t m_standard;

protected:
    // Overridables
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    // Message handlers
    afx_msg void OnOkClicked();
    afx_msg void OnInputChanged();
    DECLARE_MESSAGE_MAP()

private:
    // Adds one row per board that opens and answers its type query;
    // returns the number of rows.
    int EnumerateBoards();
    static void FillList(CComboBox& list, const SourceRow* rows, int count);
};
