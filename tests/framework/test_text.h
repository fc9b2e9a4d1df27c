// The framework's text in the tests' expectations, in either character
// set: a CString as a std::string (through the ANSI code page, as
// CStringA converts), and CString values printed as their text in
// GoogleTest's failure messages instead of as a pointer or raw bytes.
#ifndef ZORV_TESTS_FRAMEWORK_TEST_TEXT_H
#define ZORV_TESTS_FRAMEWORK_TEST_TEXT_H

#include "afxwin.h"

#include <ostream>
#include <string>

inline std::string Ansi(const CString& text) { return CStringA(text).GetString(); }

// Found by GoogleTest through argument-dependent lookup.
template <typename XCHAR>
void PrintTo(const CStringT<XCHAR>& text, std::ostream* os) {
    *os << '"' << CStringA(text).GetString() << '"';
}

#endif
