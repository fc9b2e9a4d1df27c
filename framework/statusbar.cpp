// CControlBar and CStatusBar over the common status-bar control.
#include "afx_impl.h"

#include <algorithm>
#include <vector>

// Runs a status bar as a row of panes, keeping each pane's ID, style, width and text in m_panes
// beside the common control that draws them. SetIndicators builds the panes, UpdateParts turns
// their widths into part edges for the control, and resizing repeats that step. During idle time
// the panes are offered by ID to the frame's update handlers, as commands are. The window must
// exist before SetIndicators, which otherwise refuses.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, &CControlBar::OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
ON_WM_SIZE()
END_MESSAGE_MAP()

// Room around a pane's text, in pixels: the control's own border and a
// little air on each side.
static const int kPaneMargin = 4;

int CControlBar::CalcHeight(int) {
    CRect rc;
    GetWindowRect(&rc);
    return rc.Height();
}

// CWinThread::OnIdle sends this message to the main window's descendants; a hidden bar or one
// without a parent frame does nothing.
LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
    if (!IsVisible()) return 0;
    CFrameWnd* pTarget = GetParentFrame();
    if (pTarget) OnUpdateCmdUI(pTarget, static_cast<BOOL>(wParam));
    return 0;
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    // The CBRS bits are the bar's own and are kept apart; only the remaining bits go to the
    // window.
    m_dwStyle = dwStyle & CBRS_ALL;
    // The frame places the bar (RecalcLayout); the control keeps its height.
    DWORD windowStyle =
        (dwStyle & ~CBRS_ALL) | WS_CHILD | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    CRect rect(0, 0, 0, 0);
    if (!CWnd::Create(STATUSCLASSNAME, nullptr, windowStyle, rect, pParentWnd, nID)) return FALSE;
    // Height of one line of the bar's font plus the control's borders.
    HFONT font = GetFont();
    if (!font) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    CClientDC dc(this);
    HGDIOBJ old = dc.SelectObject(font);
    TEXTMETRIC tm = {};
    ::GetTextMetrics(dc, &tm);
    dc.SelectObject(old);
    int borders[3] = {0, 0, 0};
    SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    // borders[1] is the border above and below the text. A 13-pixel font, border 2 and system
    // border 1 give 13 + 4 + 2 + 2 = 21.
    int height = tm.tmHeight + 2 * borders[1] + 2 * ::GetSystemMetrics(SM_CYBORDER) + 2;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    // Invalid arguments leave the present panes untouched.
    if (!m_hWnd || nIDCount < 1 || nIDCount > 255 || !lpIDArray) return FALSE;
    HFONT font = GetFont();
    if (!font) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    CClientDC dc(this);
    HGDIOBJ old = dc.SelectObject(font);
    m_panes.RemoveAll();
    BOOL ok = TRUE;
    for (int i = 0; i < nIDCount; ++i) {
        // A separator in first place becomes the stretching message pane; any later pane starts
        // with a fixed width.
        Pane pane = {
            lpIDArray[i],
            i == 0 && lpIDArray[i] == ID_SEPARATOR ? UINT(SBPS_STRETCH | SBPS_NOBORDERS) : UINT(SBPS_NORMAL),
            0, CString(), CString()};
        if (pane.nID != ID_SEPARATOR) {
            // A missing string makes the result FALSE, but the pane is still added so that indexes
            // match lpIDArray.
            if (!pane.strFull.LoadString(pane.nID)) ok = FALSE;
            pane.cxText = dc.GetTextExtent(pane.strFull).cx;
            pane.strText = pane.strFull;
        }
        m_panes.Add(pane);
    }
    dc.SelectObject(old);
    CRect client;
    if (CWnd* parent = GetParent()) parent->GetClientRect(&client);
    // The parts have to exist before text can be put into them.
    UpdateParts(client.Width());
    for (int i = 0; i < GetCount(); ++i)
        SendMessage(SB_SETTEXT, static_cast<WPARAM>(i),
                    reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(m_panes[i].strText)));
    return ok;
}

// Fixed panes take their text width plus margins, the stretching pane the rest. In 400 pixels with
// texts of 30 and 20, fixed is 38 + 28 = 66, so the edges are 334, 372 and 400, the last replaced
// by -1.
void CStatusBar::UpdateParts(int cxClient) {
    if (!m_hWnd || m_panes.IsEmpty()) return;
    int fixed = 0;
    for (const Pane& pane : m_panes)
        if (!(pane.nStyle & SBPS_STRETCH)) fixed += pane.cxText + 2 * kPaneMargin;
    std::vector<int> edges;
    int x = 0;
    for (const Pane& pane : m_panes) {
        int width =
            (pane.nStyle & SBPS_STRETCH) ? std::max(0, cxClient - fixed) : pane.cxText + 2 * kPaneMargin;
        x += width;
        edges.push_back(x);
    }
    edges.back() = -1;  // the last pane runs to the right edge
    SendMessage(SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

void CStatusBar::OnSize(UINT nType, int cx, int cy) {
    CControlBar::OnSize(nType, cx, cy);
    UpdateParts(cx);
}

int CStatusBar::CalcHeight(int) {
    CRect rc;
    GetWindowRect(&rc);
    return rc.Height();
}

UINT CStatusBar::GetItemID(int nIndex) const {
    return (nIndex >= 0 && nIndex < GetCount()) ? m_panes[nIndex].nID : 0;
}

// The first match wins when an ID occurs twice.
int CStatusBar::CommandToIndex(UINT nIDFind) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_panes[i].nID == nIDFind) return i;
    return -1;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    ::SetRectEmpty(lpRect);
    SendMessage(SB_GETRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect));
}

CString CStatusBar::GetPaneText(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount()) return CString();
    // The high word of the reply holds the drawing type, so only the low word is the length.
    int length = LOWORD(SendMessage(SB_GETTEXTLENGTH, static_cast<WPARAM>(nIndex)));
    CString text;
    SendMessage(SB_GETTEXT, static_cast<WPARAM>(nIndex),
                reinterpret_cast<LPARAM>(text.GetBuffer(length + 1)));
    // Must follow GetBuffer, so that the string takes its length from the copied text.
    text.ReleaseBuffer();
    return text;
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL) {
    if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
    Pane& pane = m_panes[nIndex];
    CString text(lpszNewText);
    // A disabled pane stays blank, whatever text is passed.
    if (pane.nStyle & SBPS_DISABLED) text.Empty();
    // Both the stored text and the control's have to match before the send is skipped, which
    // spares repainting on repeated updates.
    if (text == pane.strText && GetPaneText(nIndex) == text) return TRUE;
    pane.strText = text;
    return static_cast<BOOL>(SendMessage(SB_SETTEXT, static_cast<WPARAM>(nIndex),
                                         reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(text))));
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
    if (nIndex < 0 || nIndex >= GetCount()) {
        nID = 0;
        nStyle = 0;
        cxWidth = 0;
        return;
    }
    nID = m_panes[nIndex].nID;
    nStyle = m_panes[nIndex].nStyle;
    cxWidth = m_panes[nIndex].cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
    if (nIndex < 0 || nIndex >= GetCount()) return;
    m_panes[nIndex].nID = nID;
    m_panes[nIndex].nStyle = nStyle;
    // This width excludes the margins, which UpdateParts adds.
    m_panes[nIndex].cxText = cxWidth;
    CRect client;
    if (CWnd* parent = GetParent()) parent->GetClientRect(&client);
    UpdateParts(client.Width());
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
    return (nIndex >= 0 && nIndex < GetCount()) ? m_panes[nIndex].nStyle : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
    if (nIndex < 0 || nIndex >= GetCount()) return;
    Pane& pane = m_panes[nIndex];
    bool wasDisabled = (pane.nStyle & SBPS_DISABLED) != 0;
    // The style has to be stored before SetPaneText is called: that method blanks the text while
    // the pane still counts as disabled, so re-enabling would show nothing.
    pane.nStyle = nStyle;
    bool disabled = (nStyle & SBPS_DISABLED) != 0;
    // A disabled indicator shows no text; enabling brings its text back.
    if (wasDisabled != disabled && pane.nID != ID_SEPARATOR)
        SetPaneText(nIndex, disabled ? _T("") : static_cast<LPCTSTR>(pane.strFull));
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) {
    CCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = m_panes[i].nID;
        // Pane 0 belongs to the frame's messages; the others follow their
        // update handlers (and stay as they are without one).
        if (state.m_nID != ID_SEPARATOR) state.DoUpdate(pTarget, FALSE);
    }
}
