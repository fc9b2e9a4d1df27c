// afx_archive.h: files and archives for Serialize.
//   CFile    - a Win32 file handle: Open, Read, Write, Close
//   CArchive - the direction (store or load) and file of one Serialize pass
#ifndef ZORV_FRAMEWORK_AFX_ARCHIVE_H
#define ZORV_FRAMEWORK_AFX_ARCHIVE_H

#include "afx_platform.h"

#include "afx_object.h"
#include "afx_string.h"

class CFile : public CObject {
public:
    enum OpenFlags {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareDenyWrite = 0x0020,
        modeCreate = 0x1000
    };

    // Construction
    CFile() = default;
    ~CFile() override { Close(); }
    // FALSE when the file cannot be opened (GetLastError tells why).
    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags);
    void Close();

    // Attributes
    HANDLE m_hFile = INVALID_HANDLE_VALUE;
    CString GetFilePath() const { return m_strFileName; }

    // Operations: return the bytes moved, or FALSE on failure.
    UINT Read(void* lpBuf, UINT nCount);
    BOOL Write(const void* lpBuf, UINT nCount);

protected:
    CString m_strFileName;
};

class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    // Construction
    CArchive(CFile* pFile, UINT nMode) : m_pFile(pFile), m_nMode(nMode) {}
    void Close() {}

    // Attributes
    BOOL IsStoring() const { return m_nMode == store; }
    BOOL IsLoading() const { return m_nMode == load; }
    CFile* GetFile() const { return m_pFile; }
    BOOL m_bFailed = FALSE;  // a Read or Write failed or came short

    // Operations (raw bytes; a short read sets m_bFailed)
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);

protected:
    CFile* m_pFile;
    UINT m_nMode;
};

#endif  // ZORV_FRAMEWORK_AFX_ARCHIVE_H
