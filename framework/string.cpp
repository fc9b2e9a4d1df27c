// CString: the framework's 8-bit string.
#include "afx_string.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "afx_app.h"

CString CString::Left(int count) const {
  count = std::max(0, std::min(count, GetLength()));
  return CString(m_str.substr(0, count));
}

CString CString::Right(int count) const {
  count = std::max(0, std::min(count, GetLength()));
  return CString(m_str.substr(m_str.size() - count));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  first = std::max(0, std::min(first, GetLength()));
  count = std::max(0, std::min(count, GetLength() - first));
  return CString(m_str.substr(first, count));
}

int CString::Find(char ch, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  size_t at = m_str.find(ch, start);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCSTR sub, int start) const {
  if (!sub || start < 0 || start > GetLength()) return -1;
  size_t at = m_str.find(sub, start);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const {
  size_t at = m_str.rfind(ch);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

void CString::MakeUpper() { ::CharUpperBuffA(&m_str[0], static_cast<DWORD>(m_str.size())); }
void CString::MakeLower() { ::CharLowerBuffA(&m_str[0], static_cast<DWORD>(m_str.size())); }

void CString::TrimLeft() {
  size_t n = 0;
  while (n < m_str.size() && std::isspace(static_cast<unsigned char>(m_str[n]))) ++n;
  m_str.erase(0, n);
}

void CString::TrimRight() {
  while (!m_str.empty() && std::isspace(static_cast<unsigned char>(m_str.back()))) m_str.pop_back();
}

int CString::Replace(char oldCh, char newCh) {
  int count = 0;
  for (char& c : m_str)
    if (c == oldCh) { c = newCh; ++count; }
  return count;
}

void CString::Format(LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::FormatV(LPCSTR format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length < 0) { m_str.clear(); return; }
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  m_str.assign(buffer.data(), static_cast<size_t>(length));
}

BOOL CString::LoadString(UINT id) {
  // LoadStringA copies into a buffer; grow until the text fits.
  for (int size = 256; size <= 65536; size *= 4) {
    std::vector<char> buffer(size);
    int length = ::LoadStringA(AfxGetResourceHandle(), id, buffer.data(), size);
    if (length <= 0) { m_str.clear(); return FALSE; }
    if (length < size - 1) { m_str.assign(buffer.data(), length); return TRUE; }
  }
  m_str.clear();
  return FALSE;
}

LPSTR CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) m_str.resize(minLength);
  return &m_str[0];
}

LPSTR CString::GetBufferSetLength(int length) {
  m_str.resize(std::max(0, length));
  return &m_str[0];
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) newLength = static_cast<int>(std::strlen(m_str.c_str()));
  m_str.resize(std::min<size_t>(newLength, m_str.size()));
}
