// afx_view.h: the view.
//   CPrintInfo - state of a print job (printing is not offered: the hooks
//                exist so programs can keep their usual overrides)
//   CView      - child window of a frame that shows a document; painting
//                through OnPrepareDC and OnDraw; routes commands to its
//                document after itself
#ifndef ZORV_FRAMEWORK_AFX_VIEW_H
#define ZORV_FRAMEWORK_AFX_VIEW_H

#include "afx_platform.h"

#include "afx_wnd.h"
#include "afx_gdi.h"

class CDocument;
class CFrameWnd;

// Style of the views a frame creates.
#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE)

struct CPrintInfo {
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 0;
};

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)

public:
    // Construction
    CView() = default;
    ~CView() override;  // leaves the document's view list

    // Attributes
    CDocument* GetDocument() const { return m_pDocument; }

    // Overridables
    // Draws the view; pDC is the paint DC after OnPrepareDC.
    virtual void OnDraw(CDC* pDC) = 0;
    // Nothing here; CScrollView moves the viewport origin by the scroll position.
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL);
    // Calls OnUpdate(NULL, 0, NULL).
    virtual void OnInitialUpdate();
    // Invalidates the whole view.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    // The framework's view window: class with CS_DBLCLKS|CS_HREDRAW|CS_VREDRAW,
    // arrow cursor, window-colour background; a WS_BORDER style becomes a
    // client edge (the default view style has none, so the view's client
    // area is its whole window).
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Printing hooks: no printing is offered.  OnPreparePrinting returns
    // DoPreparePrinting, which returns FALSE (the job never starts).
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // The view itself, then its document.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void PostNcDestroy() override;  // deletes the view object

    // Implementation
    CDocument* m_pDocument = NULL;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg LRESULT OnInitialUpdateMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnNextPaneCmd(UINT nID);  // ID_NEXT_PANE/ID_PREV_PANE: nothing outside a splitter
    afx_msg void OnUpdateNextPaneMenu(CCmdUI* pCmdUI);

    DECLARE_MESSAGE_MAP()
    friend class CDocument;
};

#endif  // ZORV_FRAMEWORK_AFX_VIEW_H
