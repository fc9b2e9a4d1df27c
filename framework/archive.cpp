// CFile and CArchive.
#include "afx_impl.h"

// Wraps a Win32 file handle and, on top of it, an archive that turns read and write errors into
// one lasting flag. Open closes a file that is still open before taking the new one, and
// INVALID_HANDLE_VALUE means that none is open. Nothing here throws: code that serialises may run
// to its end and test m_bFailed once afterwards.
BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags) {
    Close();
    DWORD access = (nOpenFlags & modeReadWrite) ? (GENERIC_READ | GENERIC_WRITE)
                   : (nOpenFlags & modeWrite)   ? GENERIC_WRITE
                                                : GENERIC_READ;
    DWORD share = (nOpenFlags & shareDenyWrite) ? FILE_SHARE_READ : (FILE_SHARE_READ | FILE_SHARE_WRITE);
    // modeCreate empties an existing file at once; without it the file must already exist.
    DWORD creation = (nOpenFlags & modeCreate) ? CREATE_ALWAYS : OPEN_EXISTING;
    m_hFile = ::CreateFile(lpszFileName, access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_hFile == INVALID_HANDLE_VALUE) return FALSE;
    m_strFileName = lpszFileName;
    return TRUE;
}

void CFile::Close() {
    if (m_hFile != INVALID_HANDLE_VALUE) ::CloseHandle(m_hFile);
    // Resetting the handle makes a second Close harmless.
    m_hFile = INVALID_HANDLE_VALUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    DWORD read = 0;
    // An error gives 0, the same as the end of the file; CArchive::Read notices either by
    // comparing the counts.
    if (!::ReadFile(m_hFile, lpBuf, nCount, &read, nullptr)) return 0;
    return read;
}

BOOL CFile::Write(const void* lpBuf, UINT nCount) {
    DWORD written = 0;
    return ::WriteFile(m_hFile, lpBuf, nCount, &written, nullptr) && written == nCount;
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
    UINT read = m_pFile ? m_pFile->Read(lpBuf, nMax) : 0;
    // Fewer bytes than asked for count as failure: 3 of 4 sets the flag, and later successful
    // reads do not clear it.
    if (read != nMax) m_bFailed = TRUE;
    return read;
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
    if (!m_pFile || !m_pFile->Write(lpBuf, nMax)) m_bFailed = TRUE;
}
