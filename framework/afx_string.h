// afx_string.h: the framework's 8-bit string.
//   CString  - an owned, growable 8-bit character string (code page of the
//              system, like every "A" Win32 call)
#ifndef ZORV_FRAMEWORK_AFX_STRING_H
#define ZORV_FRAMEWORK_AFX_STRING_H

#include <windows.h>

#include <string>

class CString {
 public:
  // Construction
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) = default;
  CString(LPCSTR text) : m_str(text ? text : "") {}
  CString(LPCSTR text, int length) : m_str(text ? text : "", text ? length : 0) {}
  CString(char ch, int repeat = 1) : m_str(repeat > 0 ? repeat : 0, ch) {}
  explicit CString(const std::string& text) : m_str(text) {}
  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) = default;
  CString& operator=(LPCSTR text) { m_str = text ? text : ""; return *this; }
  CString& operator=(char ch) { m_str.assign(1, ch); return *this; }

  // Attributes
  int GetLength() const { return static_cast<int>(m_str.size()); }
  BOOL IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }
  char GetAt(int index) const { return m_str[index]; }
  void SetAt(int index, char ch) { m_str[index] = ch; }
  char operator[](int index) const { return m_str[index]; }
  operator LPCSTR() const { return m_str.c_str(); }
  LPCSTR GetString() const { return m_str.c_str(); }
  const std::string& str() const { return m_str; }

  // Operations
  CString& operator+=(const CString& text) { m_str += text.m_str; return *this; }
  CString& operator+=(LPCSTR text) { if (text) m_str += text; return *this; }
  CString& operator+=(char ch) { m_str += ch; return *this; }
  friend CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
  friend CString operator+(const CString& a, LPCSTR b) { CString r(a); r += b; return r; }
  friend CString operator+(LPCSTR a, const CString& b) { CString r(a); r += b; return r; }
  friend CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }
  friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
  friend bool operator==(const CString& a, LPCSTR b) { return a.m_str == (b ? b : ""); }
  friend bool operator==(LPCSTR a, const CString& b) { return b == a; }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, LPCSTR b) { return !(a == b); }
  friend bool operator<(const CString& a, const CString& b) { return a.m_str < b.m_str; }
  int Compare(LPCSTR text) const { return lstrcmpA(m_str.c_str(), text ? text : ""); }
  int CompareNoCase(LPCSTR text) const { return lstrcmpiA(m_str.c_str(), text ? text : ""); }

  CString Left(int count) const;
  CString Right(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  int Find(char ch, int start = 0) const;
  int Find(LPCSTR sub, int start = 0) const;
  int ReverseFind(char ch) const;
  void MakeUpper();
  void MakeLower();
  void TrimLeft();
  void TrimRight();
  int Replace(char oldCh, char newCh);

  // Formats with printf rules; the text may be of any length.
  void Format(LPCSTR format, ...);
  void FormatV(LPCSTR format, va_list args);
  // Loads string resource `id` of the program; FALSE (and an empty string)
  // when there is no such string.
  BOOL LoadString(UINT id);

  // A writable buffer of at least `minLength` characters plus the zero;
  // ReleaseBuffer(-1) takes the length from the terminating zero.
  LPSTR GetBuffer(int minLength);
  LPSTR GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

 private:
  std::string m_str;
};

#endif  // ZORV_FRAMEWORK_AFX_STRING_H
