// afx_recentfiles.h: the recent-file list.
//   CRecentFileList - most recent first; kept in the application profile in
//                     section `lpszSection` as values "File1", "File2", ...
#ifndef ZORV_FRAMEWORK_AFX_RECENTFILES_H
#define ZORV_FRAMEWORK_AFX_RECENTFILES_H

#include "afx_platform.h"

#include "afx_array.h"
#include "afx_string.h"

class CRecentFileList {
public:
    // Construction: nStart is the number of the first value (0 writes
    // "File1" as MFC does: the format gets index + 1); lpszEntryFormat holds
    // one %d.
    CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize);
    virtual ~CRecentFileList() = default;

    // Attributes
    int GetSize() const { return m_nSize; }
    int GetCount() const { return m_names.GetSize(); }
    // Entry `nIndex` (empty past the end).
    CString operator[](int nIndex) const;

    // Operations
    // Puts `lpszPathName` (made a full path) first; an equal entry (case
    // ignored) moves up; the oldest falls off when the list is full.
    virtual void Add(LPCTSTR lpszPathName);
    virtual void Remove(int nIndex);
    // Profile I/O through the application's GetProfileString/WriteProfileString.
    virtual void ReadList();
    virtual void WriteList();

protected:
    CString m_strSectionName;
    CString m_strEntryFormat;
    UINT m_nStart;
    int m_nSize;
    afx_detail::Array<CString> m_names;
};

#endif  // ZORV_FRAMEWORK_AFX_RECENTFILES_H
