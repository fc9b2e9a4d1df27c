// afx_frame.h: the frame window.
//   CCreateContext - what a frame needs to create its view
//   CFrameWnd      - top-level window with menu, accelerators, icon and title
//                    from one resource id; hosts the view and control bars;
//                    routes commands to the active view first
// Frame styles (besides WS_*): FWS_ADDTOTITLE puts "document - title" in
// the caption.
#ifndef ZORV_FRAMEWORK_AFX_FRAME_H
#define ZORV_FRAMEWORK_AFX_FRAME_H

#include "afx_platform.h"

#include "afx_wnd.h"

class CDocument;
class CDocTemplate;
class CView;
class CControlBar;
class CCmdUI;

#define FWS_ADDTOTITLE 0x00008000L  // caption: document title - window title
#define FWS_PREFIXTITLE 0x00004000L
#define FWS_SNAPTOBARS 0x00002000L

struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = NULL;  // view to create in the frame
    CDocument* m_pCurrentDoc = NULL;        // document of the new view
    CDocTemplate* m_pNewDocTemplate = NULL;
    CView* m_pLastView = NULL;
    CFrameWnd* m_pCurrentFrame = NULL;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)

public:
    // Construction
    CFrameWnd() = default;
    // Creates the frame from resource nIDResource: menu, accelerator table,
    // icon, and the title from the first field of string nIDResource.  With a
    // context the frame creates its view (OnCreateClient).  Not shown yet.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL);
    // Hides CWnd::Create, as in MFC.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                        const RECT& rect = rectDefault, CWnd* pParentWnd = NULL, LPCTSTR lpszMenuName = NULL,
                        DWORD dwExStyle = 0, CCreateContext* pContext = NULL);
#pragma GCC diagnostic pop
    static const CRect rectDefault;  // CW_USEDEFAULT placement

    // Attributes
    virtual CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    CString m_strTitle;  // the window title part of the caption
    HACCEL m_hAccelTable = NULL;
    UINT m_nIDHelp = 0;
    DWORD m_dwFrameStyle = 0;  // FWS_* of the creation

    // Control bars
    // The child control bar with id nID (e.g. AFX_IDW_STATUS_BAR), or null.
    CControlBar* GetControlBar(UINT nID);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    // Status bar pane 0: the text, or the prompt of string nID.
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);
    CWnd* GetMessageBar();

    // Operations
    // Puts the control bars at their edges and the view in the rest of the
    // client area.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    virtual void ActivateFrame(int nCmdShow = -1);
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);

    // Overridables
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    // The view of pContext's class as child AFX_IDW_PANE_FIRST, or null.
    CWnd* CreateView(CCreateContext* pContext, UINT nID = 0xE900 /*AFX_IDW_PANE_FIRST*/);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    // The text before '\n' of string nID ("" when there is none).
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    // Routes to the active view (which routes to its document), then this
    // frame, then the application.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void PostNcDestroy() override;  // deletes the frame object

    // Implementation
protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    afx_msg void OnExitMenuLoop(BOOL bIsTrackPopupMenu);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnBarCheck(UINT nID);
    afx_msg void OnViewStatusBar();
    afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    afx_msg void OnUpdateKeyIndicator(CCmdUI* pCmdUI);

    CView* m_pViewActive = NULL;
    UINT m_nIDTracking = 0;  // string shown in pane 0
    BOOL m_bAutoMenuEnable = TRUE;

    DECLARE_MESSAGE_MAP()
};

#endif  // ZORV_FRAMEWORK_AFX_FRAME_H
