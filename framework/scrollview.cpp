// CScrollView: scroll bars, scrolling and the viewport origin.
#include "afx_impl.h"

#include <algorithm>
#include <climits>

// Scrolls a view by keeping the position in the window's scroll bars and shifting the viewport
// origin to match when drawing. Scroll-bar messages and the wheel become distances that OnScrollBy
// clamps, stores and applies to the window. UpdateBars works out which bars are needed, their
// ranges and the position whenever the total size or the window size changes. SetScrollSizes has
// to supply the sizes first, as the bars and step distances derive from them.
IMPLEMENT_DYNAMIC(CScrollView, CView)

const SIZE CScrollView::sizeDefault = {0, 0};

BEGIN_MESSAGE_MAP(CScrollView, CView)
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
    // Only MM_TEXT: logical units are device pixels.
    m_nMapMode = nMapMode == MM_TEXT ? nMapMode : MM_TEXT;
    m_totalLog = sizeTotal;
    m_totalDev = sizeTotal;
    m_pageDev = sizePage;
    // A zero page or line size gets a tenth of the next larger one: a total of 1000 gives a page
    // of 100 and a line of 10.
    if (m_pageDev.cx == 0) m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0) m_pageDev.cy = m_totalDev.cy / 10;
    m_lineDev = sizeLine;
    if (m_lineDev.cx == 0) m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0) m_lineDev.cy = m_pageDev.cy / 10;
    // Before the window exists the sizes are only stored; UpdateBars picks them up on a later
    // WM_SIZE.
    if (m_hWnd) {
        UpdateBars();
        Invalidate(TRUE);
    }
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const {
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

CPoint CScrollView::GetScrollPosition() const {
    // An axis without its bar is at position 0, whatever the hidden bar still holds.
    DWORD style = GetStyle();
    return CPoint((style & WS_HSCROLL) ? GetScrollPos(SB_HORZ) : 0,
                  (style & WS_VSCROLL) ? GetScrollPos(SB_VERT) : 0);
}

void CScrollView::UpdateBars() {
    // Showing or hiding a bar resizes the client area, which sends WM_SIZE and re-enters here
    // through OnSize; the flag stops that recursion.
    if (m_bInsideUpdate || !m_hWnd || m_nMapMode == 0) return;
    m_bInsideUpdate = true;
    const int cxBar = ::GetSystemMetrics(SM_CXVSCROLL);
    const int cyBar = ::GetSystemMetrics(SM_CYHSCROLL);
    // The client size the view would have without any bar.
    CRect rc;
    GetClientRect(&rc);
    CSize avail = rc.Size();
    DWORD style = GetStyle();
    if (style & WS_VSCROLL) avail.cx += cxBar;
    if (style & WS_HSCROLL) avail.cy += cyBar;
    bool needH = m_totalDev.cx > avail.cx;
    bool needV = m_totalDev.cy > avail.cy;
    // One bar takes room from the other axis. With a total of 500 by 400, room for 510 by 300 and
    // 17-pixel bars, the vertical bar leaves 493, so the horizontal one is needed too.
    if (needH && !needV) needV = m_totalDev.cy > avail.cy - cyBar;
    if (needV && !needH) needH = m_totalDev.cx > avail.cx - cxBar;
    CSize view(avail.cx - (needV ? cxBar : 0), avail.cy - (needH ? cyBar : 0));

    CPoint old = GetScrollPosition();
    // A grown view lowers the largest position: with a total of 1000, position 700 falls to 600
    // when the view goes from 300 to 400.
    CPoint pos(needH ? std::min<int>(old.x, m_totalDev.cx - view.cx) : 0,
               needV ? std::min<int>(old.y, m_totalDev.cy - view.cy) : 0);
    pos.x = std::max<int>(pos.x, 0);
    pos.y = std::max<int>(pos.y, 0);

    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_PAGE | SIF_RANGE | SIF_POS;
    si.nMin = 0;
    // nMax is the last pixel, so total 1000 and page 300 let the bar reach 999 - 300 + 1 = 700,
    // the value MaxScrollPos computes.
    si.nMax = needH ? m_totalDev.cx - 1 : 0;
    si.nPage = needH ? static_cast<UINT>(view.cx) : 0;
    si.nPos = pos.x;
    ::SetScrollInfo(m_hWnd, SB_HORZ, &si, TRUE);
    si.nMax = needV ? m_totalDev.cy - 1 : 0;
    si.nPage = needV ? static_cast<UINT>(view.cy) : 0;
    si.nPos = pos.y;
    ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
    ::ShowScrollBar(m_hWnd, SB_HORZ, needH);
    ::ShowScrollBar(m_hWnd, SB_VERT, needV);
    if (pos != old) Invalidate(TRUE);
    m_bInsideUpdate = false;
}

void CScrollView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    UpdateBars();
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    pDC->SetMapMode(MM_TEXT);
    CPoint pos = GetDeviceScrollPosition();
    // The negative origin puts the logical point pos at the client area's top left corner.
    pDC->SetViewportOrg(-pos.x, -pos.y);
    CView::OnPrepareDC(pDC, pInfo);
}

// The new position on one axis for a scroll-bar code (0xFF: none).
static int ScrollTarget(int pos, UINT code, int line, int page, int track) {
    switch (code) {
        case SB_TOP:
            return 0;
        case SB_BOTTOM:
            // Stands for the far end; OnScroll turns it into a huge distance and OnScrollBy clamps
            // it.
            return INT_MAX;
        case SB_LINEUP:
            return pos - line;
        case SB_LINEDOWN:
            return pos + line;
        case SB_PAGEUP:
            return pos - page;
        case SB_PAGEDOWN:
            return pos + page;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            return track;
        default:
            return pos;
    }
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
    CPoint pos = GetScrollPosition();
    UINT hCode = LOBYTE(nScrollCode), vCode = HIBYTE(nScrollCode);
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_TRACKPOS;
    // While dragging, the bar's 32-bit track position; else the message's.
    int hTrack = static_cast<int>(nPos), vTrack = static_cast<int>(nPos);
    if (hCode == SB_THUMBTRACK && ::GetScrollInfo(m_hWnd, SB_HORZ, &si)) hTrack = si.nTrackPos;
    if (vCode == SB_THUMBTRACK && ::GetScrollInfo(m_hWnd, SB_VERT, &si)) vTrack = si.nTrackPos;
    int x = hCode == 0xFF ? pos.x : ScrollTarget(pos.x, hCode, m_lineDev.cx, m_pageDev.cx, hTrack);
    int y = vCode == 0xFF ? pos.y : ScrollTarget(pos.y, vCode, m_lineDev.cy, m_pageDev.cy, vTrack);
    return OnScrollBy(CSize(x == INT_MAX ? INT_MAX / 2 : x - pos.x, y == INT_MAX ? INT_MAX / 2 : y - pos.y),
                      bDoScroll);
}

// Largest position of a bar, 0 when the bar is hidden.
static int MaxScrollPos(HWND hWnd, int bar, DWORD styleBit) {
    if (!(::GetWindowLong(hWnd, GWL_STYLE) & styleBit)) return 0;
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE;
    if (!::GetScrollInfo(hWnd, bar, &si)) return 0;
    return std::max(0, si.nMax - static_cast<int>(si.nPage) + 1);
}

// Returns TRUE if the position changes, or would change when bDoScroll is FALSE.
BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
    CPoint pos = GetScrollPosition();
    // 64 bits keep a large distance plus the position from overflowing before the clamp.
    long long x = static_cast<long long>(pos.x) + sizeScroll.cx;
    long long y = static_cast<long long>(pos.y) + sizeScroll.cy;
    int newX =
        static_cast<int>(std::max(0LL, std::min<long long>(x, MaxScrollPos(m_hWnd, SB_HORZ, WS_HSCROLL))));
    int newY =
        static_cast<int>(std::max(0LL, std::min<long long>(y, MaxScrollPos(m_hWnd, SB_VERT, WS_VSCROLL))));
    if (newX == pos.x && newY == pos.y) return FALSE;
    if (bDoScroll) {
        if (newX != pos.x) SetScrollPos(SB_HORZ, newX);
        if (newY != pos.y) SetScrollPos(SB_VERT, newY);
        // Moving from 0 to 30 shifts the contents by -30, that is, upwards on the vertical axis.
        ScrollWindow(pos.x - newX, pos.y - newY);
    }
    return TRUE;
}

void CScrollView::ScrollToPosition(POINT pt) {
    CPoint pos = GetScrollPosition();
    OnScrollBy(CSize(pt.x - pos.x, pt.y - pos.y), TRUE);
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (pScrollBar) {
        CView::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    // 0xFF in the other byte leaves that axis where it is.
    OnScroll(MAKEWORD(nSBCode, 0xFF), nPos);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (pScrollBar) {
        CView::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    OnScroll(MAKEWORD(0xFF, nSBCode), nPos);
}

BOOL CScrollView::OnMouseWheel(UINT, short zDelta, CPoint) {
    UINT lines = 3;
    ::SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    bool vertical = (GetStyle() & WS_VSCROLL) != 0;
    bool horizontal = (GetStyle() & WS_HSCROLL) != 0;
    if (!vertical && !horizontal) return FALSE;
    // The wheel drives the vertical axis when it has a bar, else the horizontal one.
    int step = vertical ? m_lineDev.cy : m_lineDev.cx;
    int page = vertical ? m_pageDev.cy : m_pageDev.cx;
    // Wheel up is positive but reduces the position: zDelta 120, 3 lines and a step of 10 give
    // -30.
    int amount = lines == WHEEL_PAGESCROLL ? -zDelta * page / WHEEL_DELTA
                                           : -zDelta * static_cast<int>(lines) * step / WHEEL_DELTA;
    return vertical ? OnScrollBy(CSize(0, amount)) : OnScrollBy(CSize(amount, 0));
}
