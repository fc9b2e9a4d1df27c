// afx_geometry.h: point, size and rectangle helpers over the Win32 records.
//   CPoint - a POINT with arithmetic
//   CSize  - a SIZE with arithmetic
//   CRect  - a RECT with width, height and the usual operations
#ifndef ZORV_FRAMEWORK_AFX_GEOMETRY_H
#define ZORV_FRAMEWORK_AFX_GEOMETRY_H

#include "afx_platform.h"

// Adds constructors, arithmetic and comparison to the Win32 SIZE, POINT and RECT records. The
// classes add no data members or virtual functions, so their objects can go straight to system
// calls that take the plain records, and plain records convert back implicitly. Operators return
// new values; the named operations on points and rectangles change the object itself.
class CSize : public SIZE {
public:
    CSize() {
        cx = 0;
        cy = 0;
    }
    CSize(int x, int y) {
        cx = x;
        cy = y;
    }
    CSize(SIZE s) {
        cx = s.cx;
        cy = s.cy;
    }
    bool operator==(SIZE s) const { return cx == s.cx && cy == s.cy; }
    bool operator!=(SIZE s) const { return !(*this == s); }
    CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
    CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
};

class CPoint : public POINT {
public:
    CPoint() {
        x = 0;
        y = 0;
    }
    CPoint(int initX, int initY) {
        x = initX;
        y = initY;
    }
    CPoint(POINT p) {
        x = p.x;
        y = p.y;
    }
    CPoint(SIZE s) {
        x = s.cx;
        y = s.cy;
    }
    // Unpacks mouse coordinates from a message's LPARAM. The casts to short keep the sign, needed
    // on monitors left of or above the primary one: 0xFFF60014 gives x = 20, y = -10, where plain
    // words would give y = 65526.
    explicit CPoint(LPARAM packed) {
        x = (short)LOWORD(packed);
        y = (short)HIWORD(packed);
    }
    void Offset(int dx, int dy) {
        x += dx;
        y += dy;
    }
    bool operator==(POINT p) const { return x == p.x && y == p.y; }
    bool operator!=(POINT p) const { return !(*this == p); }
    CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
    CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
    // The difference of two points is a distance, hence a CSize: (5, 5) - (2, 1) gives (3, 4).
    CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
    CPoint operator-() const { return CPoint(-x, -y); }
};

class CRect : public RECT {
public:
    // Construction
    CRect() { left = top = right = bottom = 0; }
    CRect(int l, int t, int r, int b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    CRect(const RECT& r) {
        left = r.left;
        top = r.top;
        right = r.right;
        bottom = r.bottom;
    }
    CRect(POINT topLeft, SIZE size) {
        left = topLeft.x;
        top = topLeft.y;
        right = left + size.cx;
        bottom = top + size.cy;
    }

    // Attributes
    int Width() const { return right - left; }
    // Negative when bottom lies above top; nothing here reorders the edges.
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division drops the half toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    // Stricter than IsRectEmpty, which accepts zero or negative width or height: (5, 5, 5, 9) is
    // empty but not null.
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // The left and top edges count as inside, the right and bottom ones do not.
    BOOL PtInRect(POINT p) const { return ::PtInRect(this, p); }
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    // Operations
    void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
    void SetRectEmpty() { ::SetRectEmpty(this); }
    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    // Both sides move, so the width shrinks by 2 * dx. Too large a value crosses the edges: width
    // 4 deflated by 3 becomes -2.
    void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
    // Without overlap this rectangle becomes empty and the result is FALSE; rectangles that merely
    // share an edge do not overlap.
    BOOL IntersectRect(LPCRECT a, LPCRECT b) { return ::IntersectRect(this, a, b); }
    // An empty source rectangle is ignored, so its position does not stretch the result.
    BOOL UnionRect(LPCRECT a, LPCRECT b) { return ::UnionRect(this, a, b); }
    bool operator==(const RECT& r) const { return ::EqualRect(this, &r) != FALSE; }
    bool operator!=(const RECT& r) const { return !(*this == r); }
};

#endif  // ZORV_FRAMEWORK_AFX_GEOMETRY_H
