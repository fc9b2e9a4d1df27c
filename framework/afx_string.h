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

#include <algorithm>
#include <cstdarg>
#include <string>
#include <type_traits>
#include <vector>

HINSTANCE AfxGetResourceHandle();

// Width-specific primitives of CStringT (string.cpp); one overload per width.
namespace afx_string {
std::string Narrow(const wchar_t* text, int length);  // ANSI code page
std::wstring Widen(const char* text, int length);     // ANSI code page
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
// printf with the Microsoft C runtime's rules, any length of output.
std::string FormatV(const char* format, va_list args);
std::wstring FormatV(const wchar_t* format, va_list args);
// String resource `id` of `instance`; false when there is none.
bool Load(HINSTANCE instance, UINT id, std::string& out);
bool Load(HINSTANCE instance, UINT id, std::wstring& out);

// Text of either width in the width XCHAR.
inline std::string Convert(const char* text, int length, char*) { return std::string(text, length); }
inline std::string Convert(const wchar_t* text, int length, char*) { return Narrow(text, length); }
inline std::wstring Convert(const wchar_t* text, int length, wchar_t*) { return std::wstring(text, length); }
inline std::wstring Convert(const char* text, int length, wchar_t*) { return Widen(text, length); }
}  // namespace afx_string

template <typename BaseType>
class CStringT {
public:
    typedef BaseType XCHAR;
    typedef XCHAR* PXSTR;
    typedef const XCHAR* PCXSTR;
    typedef typename std::conditional<sizeof(XCHAR) == 1, wchar_t, char>::type YCHAR;
    typedef const YCHAR* PCYSTR;

    // Construction
    CStringT() = default;
    CStringT(const CStringT&) = default;
    CStringT(CStringT&&) = default;
    CStringT(PCXSTR text) { Assign(text); }
    CStringT(PCYSTR text) { Assign(text); }
    CStringT(PCXSTR text, int length) : m_str(text ? text : EmptyText(), text ? length : 0) {}
    CStringT(const CStringT<YCHAR>& text) { Assign(text.GetString(), text.GetLength()); }
    CStringT(XCHAR ch, int repeat = 1) : m_str(repeat > 0 ? repeat : 0, ch) {}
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
        m_str.assign(1, ch);
        return *this;
    }

    // Attributes
    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    XCHAR GetAt(int index) const { return m_str[index]; }
    void SetAt(int index, XCHAR ch) { m_str[index] = ch; }
    XCHAR operator[](int index) const { return m_str[index]; }
    operator PCXSTR() const { return m_str.c_str(); }
    PCXSTR GetString() const { return m_str.c_str(); }

    // Operations
    CStringT& operator+=(const CStringT& text) {
        m_str += text.m_str;
        return *this;
    }
    CStringT& operator+=(PCXSTR text) {
        if (text) m_str += text;
        return *this;
    }
    CStringT& operator+=(XCHAR ch) {
        m_str += ch;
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
    friend bool operator==(const CStringT& a, const CStringT& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CStringT& a, PCXSTR b) { return a.m_str == (b ? b : EmptyText()); }
    friend bool operator==(PCXSTR a, const CStringT& b) { return b == a; }
    friend bool operator!=(const CStringT& a, const CStringT& b) { return !(a == b); }
    friend bool operator!=(const CStringT& a, PCXSTR b) { return !(a == b); }
    friend bool operator<(const CStringT& a, const CStringT& b) { return a.m_str < b.m_str; }
    int Compare(PCXSTR text) const { return m_str.compare(text ? text : EmptyText()); }
    int CompareNoCase(PCXSTR text) const {
        return afx_string::CompareNoCase(m_str.c_str(), text ? text : EmptyText());
    }

    CStringT Left(int count) const { return Mid(0, count); }
    CStringT Right(int count) const {
        count = std::max(0, std::min(count, GetLength()));
        return Mid(GetLength() - count, count);
    }
    CStringT Mid(int first) const { return Mid(first, GetLength()); }
    CStringT Mid(int first, int count) const {
        first = std::max(0, std::min(first, GetLength()));
        count = std::max(0, std::min(count, GetLength() - first));
        return CStringT(m_str.c_str() + first, count);
    }
    int Find(XCHAR ch, int start = 0) const {
        if (start < 0 || start >= GetLength()) return -1;
        return Position(m_str.find(ch, start));
    }
    int Find(PCXSTR sub, int start = 0) const {
        if (!sub || start < 0 || start > GetLength()) return -1;
        return Position(m_str.find(sub, start));
    }
    int ReverseFind(XCHAR ch) const { return Position(m_str.rfind(ch)); }
    CStringT& MakeUpper() {
        afx_string::MakeUpper(&m_str[0], GetLength());
        return *this;
    }
    CStringT& MakeLower() {
        afx_string::MakeLower(&m_str[0], GetLength());
        return *this;
    }
    CStringT& TrimLeft() {
        size_t n = 0;
        while (n < m_str.size() && afx_string::IsSpace(m_str[n])) ++n;
        m_str.erase(0, n);
        return *this;
    }
    CStringT& TrimRight() {
        while (!m_str.empty() && afx_string::IsSpace(m_str.back())) m_str.pop_back();
        return *this;
    }
    int Replace(XCHAR oldCh, XCHAR newCh) {
        int count = 0;
        for (XCHAR& c : m_str)
            if (c == oldCh) {
                c = newCh;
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
    void FormatV(PCXSTR format, va_list args) { m_str = afx_string::FormatV(format, args); }
    // Loads string resource `id` of the program; FALSE (and an empty string)
    // when there is no such string.
    BOOL LoadString(UINT id) { return afx_string::Load(AfxGetResourceHandle(), id, m_str) ? TRUE : FALSE; }

    // A writable buffer of at least `minLength` characters plus the zero;
    // ReleaseBuffer(-1) takes the length from the terminating zero.
    PXSTR GetBuffer(int minLength) {
        if (minLength > GetLength()) m_str.resize(minLength);
        return &m_str[0];
    }
    PXSTR GetBufferSetLength(int length) {
        m_str.resize(std::max(0, length));
        return &m_str[0];
    }
    void ReleaseBuffer(int newLength = -1) {
        if (newLength < 0) newLength = afx_string::Length(m_str.c_str());
        m_str.resize(std::min<size_t>(newLength, m_str.size()));
    }

private:
    static PCXSTR EmptyText() {
        static const XCHAR empty[1] = {0};
        return empty;
    }
    static int Position(size_t at) {
        return at == std::basic_string<XCHAR>::npos ? -1 : static_cast<int>(at);
    }
    template <typename Char>
    void Assign(const Char* text) {
        Assign(text, text ? afx_string::Length(text) : 0);
    }
    template <typename Char>
    void Assign(const Char* text, int length) {
        if (!text) {
            m_str.clear();
            return;
        }
        m_str = afx_string::Convert(text, length, static_cast<XCHAR*>(nullptr));
    }

    std::basic_string<XCHAR> m_str;
};

typedef CStringT<char> CStringA;
typedef CStringT<wchar_t> CStringW;
typedef CStringT<TCHAR> CString;

// A standard string of TCHAR, for the framework's own parsing.
typedef std::basic_string<TCHAR> AfxTString;

#endif  // ZORV_FRAMEWORK_AFX_STRING_H
