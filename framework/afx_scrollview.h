// afx_scrollview.h: the scrolling view.
//   CScrollView - a view over a logical area larger than the window: scroll
//                 bars that appear when the client area is smaller than the
//                 total size and disappear when it is not, line/page/thumb
//                 scrolling and the mouse wheel; OnPrepareDC moves the
//                 viewport origin by minus the scroll position
// Only MM_TEXT (one unit one pixel) is supported.
#ifndef ZORV_FRAMEWORK_AFX_SCROLLVIEW_H
#define ZORV_FRAMEWORK_AFX_SCROLLVIEW_H

#include "afx_platform.h"

#include "afx_view.h"

class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)

public:
    // Construction
    CScrollView() = default;

    // "Use the default" for SetScrollSizes: a page is a tenth of the total
    // size, a line a tenth of the page (integer division on each axis).
    static const SIZE sizeDefault;

    // Attributes
    CPoint GetScrollPosition() const;  // pixels, (0,0) without scroll bars
    CPoint GetDeviceScrollPosition() const { return GetScrollPosition(); }
    CSize GetTotalSize() const { return m_totalLog; }
    void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
    int m_nMapMode = 0;  // 0 until SetScrollSizes

    // Operations
    // nMapMode must be MM_TEXT.  A zero page or line size (sizeDefault) takes
    // the default of that axis.
    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);
    void ScrollToPosition(POINT pt);

    // Overridables
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL) override;
    // Scrolls by one step; FALSE when already at the end.  nScrollCode:
    // MAKEWORD(horizontal SB_* code, vertical SB_* code), 0xFF for none.
    virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);

    // Implementation
    // Shows or hides the bars for the current client size and sets their ranges.
    void UpdateBars();
    CSize m_totalLog;
    CSize m_totalDev;
    CSize m_pageDev;
    CSize m_lineDev;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);

    bool m_bInsideUpdate = false;
    DECLARE_MESSAGE_MAP()
};

#endif  // ZORV_FRAMEWORK_AFX_SCROLLVIEW_H
