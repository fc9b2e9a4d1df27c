// afx_gdi.h: device contexts.
//   CDC       - wraps an HDC; drawing and mapping calls
//   CPaintDC  - BeginPaint/EndPaint for the lifetime of the object
//   CClientDC - GetDC/ReleaseDC of a window's client area
//   CWindowDC - GetWindowDC/ReleaseDC of a whole window
#ifndef ZORV_FRAMEWORK_AFX_GDI_H
#define ZORV_FRAMEWORK_AFX_GDI_H

#include "afx_platform.h"

#include "afx_object.h"
#include "afx_geometry.h"
#include "afx_string.h"

// Puts an object around a device context handle and forwards drawing, mapping and state calls to
// GDI with it. The base object starts without a handle and gets one by creating a memory DC or by
// Attach; the three derived classes take a window at construction and hold its DC until they are
// destroyed. Selected objects, colours and origins live in the DC, not here, so two wrappers of
// one handle share them.
class CWnd;

class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)

public:
    // Construction
    CDC() = default;
    ~CDC() override;  // deletes a DC created with CreateCompatibleDC
    BOOL CreateCompatibleDC(CDC* pDC);

    // Attributes
    HDC m_hDC = NULL;
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    // A temporary wrapper of `hDC`, valid until the next idle time.
    static CDC* FromHandle(HDC hDC);
    // Overwrites the handle without releasing the one held before, so Detach that first. A null
    // hDC leaves the wrapper empty and returns FALSE.
    BOOL Attach(HDC hDC) {
        m_hDC = hDC;
        return hDC != NULL;
    }
    HDC Detach() {
        HDC h = m_hDC;
        m_hDC = NULL;
        return h;
    }
    int GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }

    // Mapping
    int SetMapMode(int nMapMode) { return ::SetMapMode(m_hDC, nMapMode); }
    int GetMapMode() const { return ::GetMapMode(m_hDC); }
    CPoint SetViewportOrg(int x, int y) {
        // The system stores the previous origin in p. Zeroing it first means a failed call returns
        // (0, 0) and not stray stack values.
        POINT p = {0, 0};
        ::SetViewportOrgEx(m_hDC, x, y, &p);
        return p;
    }
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    CPoint GetViewportOrg() const {
        POINT p = {0, 0};
        ::GetViewportOrgEx(m_hDC, &p);
        return p;
    }
    // Sets the logical point that maps to the viewport origin. In MM_TEXT, with window origin 100
    // and viewport origin 10, logical x 150 lands on device x 150 - 100 + 10 = 60.
    CPoint SetWindowOrg(int x, int y) {
        POINT p = {0, 0};
        ::SetWindowOrgEx(m_hDC, x, y, &p);
        return p;
    }
    CPoint GetWindowOrg() const {
        POINT p = {0, 0};
        ::GetWindowOrgEx(m_hDC, &p);
        return p;
    }

    // Drawing
    BOOL DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
    BOOL DrawIcon(POINT point, HICON hIcon) { return ::DrawIcon(m_hDC, point.x, point.y, hIcon); }
    void FillRect(LPCRECT lpRect, HBRUSH hBrush) { ::FillRect(m_hDC, lpRect, hBrush); }
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    BOOL Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
    CPoint MoveTo(int x, int y) {
        POINT p = {0, 0};
        ::MoveToEx(m_hDC, x, y, &p);
        return p;
    }
    // The end point itself is not drawn: from (0, 0), LineTo(10, 0) sets pixels 0 to 9 and moves
    // the current position to 10.
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) {
        return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
    }
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
        // A null source is allowed for raster operations that read none, such as BLACKNESS.
        return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : NULL, xSrc, ySrc, dwRop);
    }
    BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount) {
        return ::TextOut(m_hDC, x, y, lpszString, nCount);
    }
    BOOL TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }
    int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
        return ::DrawText(m_hDC, lpszString, nCount, lpRect, nFormat);
    }
    CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }
    COLORREF SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
    COLORREF SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
    int SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
    // Returns the object replaced. Select it back before deleting the new one, because a GDI
    // object must not be deleted while selected in a DC.
    HGDIOBJ SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }
    HGDIOBJ SelectStockObject(int nIndex) { return ::SelectObject(m_hDC, ::GetStockObject(nIndex)); }
    int SaveDC() { return ::SaveDC(m_hDC); }
    // Takes the number SaveDC returned, or -1 for the latest save; states saved after the restored
    // one are discarded.
    BOOL RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }

protected:
    // Attach does not set this, so attaching a handle does not by itself make the object its
    // owner.
    bool m_bOwnsDC = false;
};

class CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)

public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps;

protected:
    HWND m_hWnd;
};

class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)

public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    // ReleaseDC needs the window's handle as well as the DC, so it is kept beside m_hDC.
    HWND m_hWnd;
};

class CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)

public:
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};

#endif  // ZORV_FRAMEWORK_AFX_GDI_H
