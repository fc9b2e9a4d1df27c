// CRecentFileList: the most recently used files.
#include "afx_impl.h"

#include <algorithm>

// Keeps file paths newest first, trimmed to m_nSize on each Add, and moves them to and from the
// application's profile. The list is empty until ReadList or Add fills it, and changes reach the
// profile only through WriteList. Negative sizes become zero, which turns Add into a no-op.
CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize)
    : m_strSectionName(lpszSection),
      m_strEntryFormat(lpszEntryFormat),
      m_nStart(nStart),
      m_nSize(std::max(0, nSize)) {}

CString CRecentFileList::operator[](int nIndex) const {
    return (nIndex >= 0 && nIndex < GetCount()) ? m_names[nIndex] : CString();
}

void CRecentFileList::Add(LPCTSTR lpszPathName) {
    if (!lpszPathName || !*lpszPathName || m_nSize == 0) return;
    TCHAR full[MAX_PATH * 2] = {};
    TCHAR* filePart = nullptr;
    DWORD length = ::GetFullPathName(lpszPathName, _countof(full), full, &filePart);
    // On failure GetFullPathName gives 0, and for a short buffer the size needed; either way the
    // path is kept as given.
    CString path = (length > 0 && length < _countof(full)) ? CString(full) : CString(lpszPathName);
    for (int i = 0; i < GetCount(); ++i)
        if (m_names[i].CompareNoCase(path) == 0) {
            m_names.RemoveAt(i);
            break;
        }
    // With a size of 3 and A, B, C held, adding B gives B, A, C; adding D then gives D, B, A.
    m_names.InsertAt(0, path);
    if (GetCount() > m_nSize) m_names.SetSize(m_nSize);
}

void CRecentFileList::Remove(int nIndex) {
    if (nIndex >= 0 && nIndex < GetCount()) m_names.RemoveAt(nIndex);
}

void CRecentFileList::ReadList() {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    m_names.RemoveAll();
    for (int i = 0; i < m_nSize; ++i) {
        CString entry;
        // With m_nStart 0 and the format File%d, the first entry is File1.
        entry.Format(m_strEntryFormat, static_cast<int>(i + 1 + m_nStart));
        CString name = app->GetProfileString(m_strSectionName, entry, _T(""));
        // Empty entries are skipped, so gaps close up.
        if (!name.IsEmpty()) m_names.Add(name);
    }
}

void CRecentFileList::WriteList() {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    // The section is rewritten whole, so entries dropped from the list go too.
    app->WriteProfileString(m_strSectionName, nullptr, nullptr);
    for (int i = 0; i < GetCount(); ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, static_cast<int>(i + 1 + m_nStart));
        app->WriteProfileString(m_strSectionName, entry, m_names[i]);
    }
}
