// afx_string.h: the framework's strings.
//   CStringT<XCHAR> - an owned, growable string of XCHAR (char or wchar_t)
//   CStringA        - 8-bit characters in the system's ANSI code page
//   CStringW        - UTF-16 characters
//   CString         - TCHAR characters: CStringA in a multi-byte build,
//                     CStringW with UNICODE/_UNICODE
//
// A string of one width may be made from text of the other width; the text
// is converted through the ANSI code page (CStringA(wide) is the usual way
// to hand a CString to a `const char*` interface).  Only the string's own
// width converts implicitly to a pointer (PCXSTR), so a narrow literal
// passed where an LPCTSTR is expected fails to compile in a Unicode build,
// as it does with the real framework.
#ifndef ZORV_FRAMEWORK_AFX_STRING_H
#define ZORV_FRAMEWORK_AFX_STRING_H

#include "afx_platform.h"

#include "afx_array.h"

HINSTANCE AfxGetResourceHandle();

template <typename BaseType>
class CStringT;

// Width-specific primitives of CStringT (string.cpp); one overload per width.
namespace afx_string {
// The other width, and the unsigned form that orders characters.
template <typename XCHAR>
struct Traits;
template <>
struct Traits<char> {
    typedef wchar_t YCHAR;
    typedef unsigned char Unsigned;
};
template <>
struct Traits<wchar_t> {
    typedef char YCHAR;
    typedef wchar_t Unsigned;
};

int Length(const char* text);
int Length(const wchar_t* text);
int CompareNoCase(const char* a, const char* b);
int CompareNoCase(const wchar_t* a, const wchar_t* b);
void MakeUpper(char* text, int length);
void MakeUpper(wchar_t* text, int length);
void MakeLower(char* text, int length);
void MakeLower(wchar_t* text, int length);
bool IsSpace(char ch);
bool IsSpace(wchar_t ch);
// Text of the other width into `out`, through the ANSI code page.
void Convert(const wchar_t* text, int length, CStringT<char>& out);
void Convert(const char* text, int length, CStringT<wchar_t>& out);
// printf with the Microsoft C runtime's rules, any length of output.
void FormatV(CStringT<char>& out, const char* format, va_list args);
void FormatV(CStringT<wchar_t>& out, const wchar_t* format, va_list args);
// String resource `id` of `instance`; false (and empty) when there is none.
bool Load(HINSTANCE instance, UINT id, CStringT<char>& out);
bool Load(HINSTANCE instance, UINT id, CStringT<wchar_t>& out);
}  // namespace afx_string

template <typename BaseType>
class CStringT {
public:
    typedef BaseType XCHAR;
    typedef XCHAR* PXSTR;
    typedef const XCHAR* PCXSTR;
    typedef typename afx_string::Traits<XCHAR>::YCHAR YCHAR;
    typedef const YCHAR* PCYSTR;

    // Construction
    CStringT() = default;
    CStringT(const CStringT&) = default;
    CStringT(CStringT&&) = default;
    CStringT(PCXSTR text) { Assign(text); }
    CStringT(PCYSTR text) { Assign(text); }
    CStringT(PCXSTR text, int length) {
        if (text) Assign(text, length);
    }
    CStringT(const CStringT<YCHAR>& text) { Assign(text.GetString(), text.GetLength()); }
    CStringT(XCHAR ch, int repeat = 1) {
        SetLength(repeat);
        for (int i = 0; i < repeat; ++i) m_chars[i] = ch;
    }
    CStringT& operator=(const CStringT&) = default;
    CStringT& operator=(CStringT&&) = default;
    CStringT& operator=(PCXSTR text) {
        Assign(text);
        return *this;
    }
    CStringT& operator=(PCYSTR text) {
        Assign(text);
        return *this;
    }
    CStringT& operator=(const CStringT<YCHAR>& text) {
        Assign(text.GetString(), text.GetLength());
        return *this;
    }
    CStringT& operator=(XCHAR ch) {
        Assign(&ch, 1);
        return *this;
    }

    // Attributes
    int GetLength() const { return m_chars.IsEmpty() ? 0 : m_chars.GetSize() - 1; }
    BOOL IsEmpty() const { return GetLength() == 0; }
    void Empty() { m_chars.RemoveAll(); }
    XCHAR GetAt(int index) const { return m_chars[index]; }
    void SetAt(int index, XCHAR ch) { m_chars[index] = ch; }
    XCHAR operator[](int index) const { return m_chars[index]; }
    operator PCXSTR() const { return GetString(); }
    PCXSTR GetString() const { return m_chars.IsEmpty() ? EmptyText() : m_chars.GetData(); }

    // Operations
    CStringT& operator+=(const CStringT& text) {
        Append(text.GetString(), text.GetLength());
        return *this;
    }
    CStringT& operator+=(PCXSTR text) {
        if (text) Append(text, afx_string::Length(text));
        return *this;
    }
    CStringT& operator+=(XCHAR ch) {
        Append(&ch, 1);
        return *this;
    }
    friend CStringT operator+(const CStringT& a, const CStringT& b) {
        CStringT r(a);
        r += b;
        return r;
    }
    friend CStringT operator+(const CStringT& a, PCXSTR b) {
        CStringT r(a);
        r += b;
        return r;
    }
    friend CStringT operator+(PCXSTR a, const CStringT& b) {
        CStringT r(a);
        r += b;
        return r;
    }
    friend CStringT operator+(const CStringT& a, XCHAR b) {
        CStringT r(a);
        r += b;
        return r;
    }
    friend bool operator==(const CStringT& a, const CStringT& b) {
        return a.CompareWith(b.GetString(), b.GetLength()) == 0;
    }
    friend bool operator==(const CStringT& a, PCXSTR b) { return a.Compare(b) == 0; }
    friend bool operator==(PCXSTR a, const CStringT& b) { return b == a; }
    friend bool operator!=(const CStringT& a, const CStringT& b) { return !(a == b); }
    friend bool operator!=(const CStringT& a, PCXSTR b) { return !(a == b); }
    friend bool operator<(const CStringT& a, const CStringT& b) {
        return a.CompareWith(b.GetString(), b.GetLength()) < 0;
    }
    // Character by character, as unsigned values: <0, 0 or >0.
    int Compare(PCXSTR text) const {
        if (!text) text = EmptyText();
        return CompareWith(text, afx_string::Length(text));
    }
    int CompareNoCase(PCXSTR text) const {
        return afx_string::CompareNoCase(GetString(), text ? text : EmptyText());
    }

    CStringT Left(int count) const { return Mid(0, count); }
    CStringT Right(int count) const {
        count = Clamp(count, 0, GetLength());
        return Mid(GetLength() - count, count);
    }
    CStringT Mid(int first) const { return Mid(first, GetLength()); }
    CStringT Mid(int first, int count) const {
        first = Clamp(first, 0, GetLength());
        count = Clamp(count, 0, GetLength() - first);
        return CStringT(GetString() + first, count);
    }
    int Find(XCHAR ch, int start = 0) const {
        for (int i = start < 0 ? GetLength() : start; i < GetLength(); ++i)
            if (m_chars[i] == ch) return i;
        return -1;
    }
    // The first position at or after `start` where `sub` begins (`start`
    // itself for an empty `sub`), or -1.
    int Find(PCXSTR sub, int start = 0) const {
        if (!sub || start < 0 || start > GetLength()) return -1;
        const int length = afx_string::Length(sub);
        for (int i = start; i + length <= GetLength(); ++i)
            if (CompareChars(GetString() + i, length, sub, length) == 0) return i;
        return -1;
    }
    int ReverseFind(XCHAR ch) const {
        for (int i = GetLength() - 1; i >= 0; --i)
            if (m_chars[i] == ch) return i;
        return -1;
    }
    CStringT& MakeUpper() {
        if (!IsEmpty()) afx_string::MakeUpper(m_chars.GetData(), GetLength());
        return *this;
    }
    CStringT& MakeLower() {
        if (!IsEmpty()) afx_string::MakeLower(m_chars.GetData(), GetLength());
        return *this;
    }
    CStringT& TrimLeft() {
        int n = 0;
        while (n < GetLength() && afx_string::IsSpace(m_chars[n])) ++n;
        if (n > 0) m_chars.RemoveAt(0, n);
        return *this;
    }
    CStringT& TrimRight() {
        int length = GetLength();
        while (length > 0 && afx_string::IsSpace(m_chars[length - 1])) --length;
        SetLength(length);
        return *this;
    }
    int Replace(XCHAR oldCh, XCHAR newCh) {
        int count = 0;
        for (int i = 0; i < GetLength(); ++i)
            if (m_chars[i] == oldCh) {
                m_chars[i] = newCh;
                ++count;
            }
        return count;
    }

    // Formats with the printf rules of the Microsoft C runtime.
    void __cdecl Format(PCXSTR format, ...) {
        va_list args;
        va_start(args, format);
        FormatV(format, args);
        va_end(args);
    }
    void FormatV(PCXSTR format, va_list args) { afx_string::FormatV(*this, format, args); }
    // Loads string resource `id` of the program; FALSE (and an empty string)
    // when there is no such string.
    BOOL LoadString(UINT id) { return afx_string::Load(AfxGetResourceHandle(), id, *this) ? TRUE : FALSE; }

    // A writable buffer of at least `minLength` characters plus the zero;
    // ReleaseBuffer(-1) takes the length from the terminating zero.
    PXSTR GetBuffer(int minLength) {
        if (minLength > GetLength()) SetLength(minLength);
        if (m_chars.IsEmpty()) m_chars.SetSize(1);
        return m_chars.GetData();
    }
    PXSTR GetBufferSetLength(int length) {
        SetLength(length);
        return GetBuffer(0);
    }
    void ReleaseBuffer(int newLength = -1) {
        if (newLength < 0) newLength = afx_string::Length(GetString());
        if (newLength < GetLength()) SetLength(newLength);
    }

private:
    static PCXSTR EmptyText() {
        static const XCHAR empty[1] = {0};
        return empty;
    }
    static int Clamp(int value, int low, int high) {
        return value < low ? low : (value > high ? high : value);
    }
    static int CompareChars(PCXSTR a, int lengthA, PCXSTR b, int lengthB) {
        typedef typename afx_string::Traits<XCHAR>::Unsigned Unsigned;
        for (int i = 0; i < lengthA && i < lengthB; ++i) {
            const Unsigned x = static_cast<Unsigned>(a[i]), y = static_cast<Unsigned>(b[i]);
            if (x != y) return x < y ? -1 : 1;
        }
        return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
    }
    int CompareWith(PCXSTR text, int length) const {
        return CompareChars(GetString(), GetLength(), text, length);
    }
    // The length changes; a longer string gets zeros, the terminating zero follows.
    void SetLength(int length) {
        if (length <= 0) {
            m_chars.RemoveAll();
            return;
        }
        m_chars.SetSize(length + 1);
        m_chars[length] = 0;
    }
    template <typename Char>
    void Assign(const Char* text) {
        Assign(text, text ? afx_string::Length(text) : 0);
    }
    void Assign(PCXSTR text, int length) {
        CStringT copy;  // text may point into this string
        copy.Append(text, length);
        m_chars = static_cast<afx_detail::Array<XCHAR>&&>(copy.m_chars);
    }
    void Assign(PCYSTR text, int length) {
        if (text && length > 0)
            afx_string::Convert(text, length, *this);
        else
            Empty();
    }
    void Append(PCXSTR text, int length) {
        if (!text || length <= 0) return;
        if (!m_chars.IsEmpty() && text >= m_chars.begin() && text < m_chars.end()) {
            const CStringT copy(text, length);
            Append(copy.GetString(), length);
            return;
        }
        const int at = GetLength();
        SetLength(at + length);
        for (int i = 0; i < length; ++i) m_chars[at + i] = text[i];
    }

    // The characters and the terminating zero; empty for an empty string.
    afx_detail::Array<XCHAR> m_chars;
};

typedef CStringT<char> CStringA;
typedef CStringT<wchar_t> CStringW;
typedef CStringT<TCHAR> CString;

#endif  // ZORV_FRAMEWORK_AFX_STRING_H
