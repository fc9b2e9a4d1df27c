// Device contexts.
#include "afx_impl.h"

// Wraps device contexts so that each kind is given back in the way it was obtained. CDC deletes
// only a context it created, while the paint, client and window classes acquire theirs in the
// constructor and release it in the destructor. FromHandle wraps foreign handles in temporary
// objects that AfxDeleteTempDCMap clears, so callers must not keep them.
IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

static AfxTempMap<CDC, HDC>& TempDCMap() {
    static AfxTempMap<CDC, HDC> map;
    return map;
}

void AfxDeleteTempDCMap() { TempDCMap().Clear(); }

CDC* CDC::FromHandle(HDC hDC) {
    if (!hDC) return nullptr;
    CDC* dc = TempDCMap().Lookup(hDC);
    if (dc) dc->m_hDC = hDC;
    return dc;
}

CDC::~CDC() {
    if (m_bOwnsDC && m_hDC) ::DeleteDC(m_hDC);
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
    m_hDC = ::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr);
    m_bOwnsDC = m_hDC != nullptr;
    return m_bOwnsDC;
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
    COLORREF old = ::SetBkColor(m_hDC, clr);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
    // Right and bottom are exclusive: 10, 20, 30, 40 becomes {10, 20, 40, 60}.
    RECT rc = {x, y, x + cx, y + cy};
    FillSolidRect(&rc, clr);
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const {
    // Stays zero if the measuring call fails.
    SIZE size = {0, 0};
    ::GetTextExtentPoint32(m_hDC, lpszString, nCount, &size);
    return size;
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) { m_hDC = ::BeginPaint(m_hWnd, &m_ps); }
CPaintDC::~CPaintDC() {
    ::EndPaint(m_hWnd, &m_ps);
    // Cleared so that the CDC destructor, which runs next, finds no handle.
    m_hDC = nullptr;
}

// A null window gives the context of the whole screen.
CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { m_hDC = ::GetDC(m_hWnd); }
CClientDC::~CClientDC() {
    if (m_hDC) ::ReleaseDC(m_hWnd, m_hDC);
    m_hDC = nullptr;
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { m_hDC = ::GetWindowDC(m_hWnd); }
CWindowDC::~CWindowDC() {
    if (m_hDC) ::ReleaseDC(m_hWnd, m_hDC);
    m_hDC = nullptr;
}
