// afx_statusbar.h: control bars.
//   CControlBar - a child bar docked at an edge of its frame
//   CStatusBar  - the status bar: pane 0 (ID_SEPARATOR) takes the free
//                 width, every other pane is as wide as its text (string
//                 resource of the pane's id); panes are updated at idle
//                 time through ON_UPDATE_COMMAND_UI of the frame (the frame
//                 shows CAP, NUM, SCRL while the lock key is on)
// Bar styles (low bits are control-bar placement, not window styles):
// CBRS_BOTTOM = docked at the bottom with a top border.
#ifndef ZORV_FRAMEWORK_AFX_STATUSBAR_H
#define ZORV_FRAMEWORK_AFX_STATUSBAR_H

#include "afx_platform.h"

#include "afx_array.h"
#include "afx_wnd.h"
#include "afx_cmdui.h"

class CFrameWnd;

#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#define CBRS_ALL 0x0040FFFFL

// Pane styles of SetPaneInfo.
#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS 0x0100
#define SBPS_POPOUT 0x0200
#define SBPS_DISABLED 0x04000000
#define SBPS_STRETCH 0x08000000

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)

public:
    // Attributes
    DWORD m_dwStyle = 0;  // CBRS_* placement
    DWORD GetBarStyle() const { return m_dwStyle; }
    BOOL IsVisible() const { return (GetStyle() & WS_VISIBLE) != 0; }
    // The height this bar takes at its edge for a frame client width cx.
    virtual int CalcHeight(int cx);

    // Overridables
    // Updates the bar's panes from pTarget's ON_UPDATE_COMMAND_UI handlers.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;

protected:
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)

public:
    // Construction
    CStatusBar() = default;
    // A status-bar control (msctls_statusbar32) as child nID of pParentWnd;
    // dwStyle: WS_CHILD | WS_VISIBLE | CBRS_BOTTOM as usual.  Hides
    // CWnd::Create, as in MFC.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                        UINT nID = 0xE801 /*AFX_IDW_STATUS_BAR*/);
#pragma GCC diagnostic pop
    // One pane per id: ID_SEPARATOR (0) a stretching pane with no text, any
    // other id a pane showing string `id`, as wide as that text.  FALSE when
    // a pane string is missing or the bar has no window.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

    // Attributes
    int GetCount() const { return m_panes.GetSize(); }
    UINT GetItemID(int nIndex) const;
    int CommandToIndex(UINT nIDFind) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    CString GetPaneText(int nIndex) const;
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);

    // Implementation
    int CalcHeight(int cx) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    // Gives the control its part edges: fixed panes at the right, pane 0
    // (stretch) the rest of `cxClient`.
    void UpdateParts(int cxClient);

    struct Pane {
        UINT nID;
        UINT nStyle;      // SBPS_*
        int cxText;       // width of the text in pixels
        CString strText;  // what the pane shows (empty while disabled)
        CString strFull;  // the pane's own text (string `nID`)
    };

protected:
    afx_detail::Array<Pane> m_panes;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};

#endif  // ZORV_FRAMEWORK_AFX_STATUSBAR_H
