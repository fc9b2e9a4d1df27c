// afx_filefilter.h: the file dialog's filter syntax, inside the framework
// (not reachable from the public headers).
//   AFX_FILTER_ENTRY    - one name and its pattern
//   AfxParseFileFilter  - "Name|pattern|Name|pattern||" into its pairs
//   AfxMakeOfnFilter    - the pairs in OPENFILENAME form
#ifndef ZORV_FRAMEWORK_AFX_FILEFILTER_H
#define ZORV_FRAMEWORK_AFX_FILEFILTER_H

#include "afxwin.h"

#include <vector>

struct AFX_FILTER_ENTRY {
    CString name;     // "JPEG File (*.jpg)"
    CString pattern;  // "*.jpg" (may hold several, "*.a;*.b")
};

// The pairs of `lpszFilter` in order (separated by '|', ended by "||" or
// the end of the string); a trailing name without a pattern is dropped;
// null or empty gives none.
std::vector<AFX_FILTER_ENTRY> AfxParseFileFilter(LPCTSTR lpszFilter);
// The same pairs in OPENFILENAME form: "name\0pattern\0...\0\0" (the
// length counts every character up to the last zero but one).
CString AfxMakeOfnFilter(const std::vector<AFX_FILTER_ENTRY>& filters);

#endif  // ZORV_FRAMEWORK_AFX_FILEFILTER_H
