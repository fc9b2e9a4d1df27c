// MainFrm.h - the main frame: menu, accelerators and icon 128, the view, and
// a status bar with the message pane and the CAP, NUM and SCRL indicators.
#pragma once

class CMainFrame : public CFrameWnd {
protected:
    CMainFrame() noexcept;
    DECLARE_DYNCREATE(CMainFrame)

public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    CStatusBar m_wndStatusBar;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};
