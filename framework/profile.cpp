// CWinApp's profile: the registry under HKCU\Software\<key>\<app>, or an
// INI file before SetRegistryKey.
#include "afx_impl.h"

#include <vector>

// Stores settings by section and entry, in the registry once SetRegistryKey has run and in an INI
// file before that. Reads and writes pick the store by testing m_pszRegistryKey, so the key has to
// be set before LoadStdProfileSettings if its values are to come from the registry. Registry
// access opens the application key, then the section key, and closes both within the call. Both
// strings held here are heap copies that this method frees and replaces.
void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
    free(const_cast<LPTSTR>(m_pszRegistryKey));
    m_pszRegistryKey = _tcsdup(lpszRegistryKey ? lpszRegistryKey : _T(""));
    free(const_cast<LPTSTR>(m_pszProfileName));
    m_pszProfileName = _tcsdup(AfxGetAppTitle());
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
    CString key;
    key.LoadString(nIDRegistryKey);
    SetRegistryKey(key);
}

// The caller must close the returned key. Null means that no key was set or that it could not be
// opened.
HKEY CWinApp::GetAppRegistryKey() {
    if (!m_pszRegistryKey || !m_pszProfileName) return nullptr;
    CString path;
    path.Format(_T("Software\\%s\\%s"), m_pszRegistryKey, m_pszProfileName);
    HKEY hKey = nullptr;
    DWORD disposition = 0;
    // Opens the key or creates it with its missing parents, so even a read leaves the application
    // key behind.
    if (::RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                         nullptr, &hKey, &disposition) != ERROR_SUCCESS)
        return nullptr;
    return hKey;
}

// The section handle stays valid after the application key is closed; the caller closes it.
HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection) {
    HKEY hAppKey = GetAppRegistryKey();
    if (!hAppKey) return nullptr;
    HKEY hSection = nullptr;
    DWORD disposition = 0;
    LONG status = ::RegCreateKeyEx(hAppKey, lpszSection, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_READ | KEY_WRITE, nullptr, &hSection, &disposition);
    ::RegCloseKey(hAppKey);
    return status == ERROR_SUCCESS ? hSection : nullptr;
}

// Without a directory in the name, the profile functions look in the Windows directory.
static CString IniPath() {
    CString name(AfxGetAppTitle());
    return name + _T(".INI");
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
    if (!m_pszRegistryKey) return ::GetPrivateProfileInt(lpszSection, lpszEntry, nDefault, IniPath());
    HKEY hKey = GetSectionKey(lpszSection);
    if (!hKey) return static_cast<UINT>(nDefault);
    DWORD value = 0, type = 0, size = sizeof(value);
    LONG status = ::RegQueryValueEx(hKey, lpszEntry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    ::RegCloseKey(hKey);
    // A value of another type or size yields the default rather than a partly filled number.
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(value))
        return static_cast<UINT>(nDefault);
    return value;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
    if (!m_pszRegistryKey) {
        CString text;
        text.Format(_T("%d"), nValue);
        return ::WritePrivateProfileString(lpszSection, lpszEntry, text, IniPath());
    }
    HKEY hKey = GetSectionKey(lpszSection);
    if (!hKey) return FALSE;
    // Negative values survive as bits: -1 is stored as 0xFFFFFFFF, and a cast back to int gives
    // -1.
    DWORD value = static_cast<DWORD>(nValue);
    LONG status =
        ::RegSetValueEx(hKey, lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    ::RegCloseKey(hKey);
    return status == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
    CString fallback(lpszDefault);
    if (!m_pszRegistryKey) {
        std::vector<TCHAR> buffer(4096);
        ::GetPrivateProfileString(lpszSection, lpszEntry, fallback, buffer.data(),
                                  static_cast<DWORD>(buffer.size()), IniPath());
        return CString(buffer.data());
    }
    HKEY hKey = GetSectionKey(lpszSection);
    if (!hKey) return fallback;
    DWORD type = 0, size = 0;
    CString result = fallback;
    if (::RegQueryValueEx(hKey, lpszEntry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_SZ) {
        // Registry strings may lack a terminator, so one extra zeroed element supplies it: with
        // 2-byte characters, 10 bytes need 5 elements and 6 are allocated.
        std::vector<TCHAR> buffer(size / sizeof(TCHAR) + 1, 0);
        if (::RegQueryValueEx(hKey, lpszEntry, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                              &size) == ERROR_SUCCESS)
            result = buffer.data();
    }
    ::RegCloseKey(hKey);
    return result;
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
    if (!m_pszRegistryKey) return ::WritePrivateProfileString(lpszSection, lpszEntry, lpszValue, IniPath());
    // A null entry deletes the whole section. This goes through the application key because
    // GetSectionKey would create the section first.
    if (!lpszEntry) {
        HKEY hAppKey = GetAppRegistryKey();
        if (!hAppKey) return FALSE;
        LONG status = ::RegDeleteKey(hAppKey, lpszSection);
        ::RegCloseKey(hAppKey);
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    }
    HKEY hKey = GetSectionKey(lpszSection);
    if (!hKey) return FALSE;
    LONG status;
    if (!lpszValue) {
        status = ::RegDeleteValue(hKey, lpszEntry);
        // Deleting what is already absent counts as success.
        if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
    } else {
        // The byte count includes the terminator: "abc" takes 4 characters, or 8 bytes when TCHAR
        // is 2 bytes wide.
        status = ::RegSetValueEx(hKey, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                                 static_cast<DWORD>((lstrlen(lpszValue) + 1) * sizeof(TCHAR)));
    }
    ::RegCloseKey(hKey);
    return status == ERROR_SUCCESS;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
    if (nMaxMRU > 16) nMaxMRU = 16;
    // An existing list is kept, so a repeated call does not reread it.
    if (nMaxMRU != 0 && !m_pRecentFileList) {
        m_pRecentFileList = new (std::nothrow)
            CRecentFileList(0, _T("Recent File List"), _T("File%d"), static_cast<int>(nMaxMRU));
        // Without memory for it the program simply has no recent-file list.
        if (m_pRecentFileList) m_pRecentFileList->ReadList();
    }
    m_nNumPreviewPages = GetProfileInt(_T("Settings"), _T("PreviewPages"), 0);
}

void CWinApp::SaveStdProfileSettings() {
    if (m_pRecentFileList) m_pRecentFileList->WriteList();
    if (m_nNumPreviewPages != 0)
        WriteProfileInt(_T("Settings"), _T("PreviewPages"), static_cast<int>(m_nNumPreviewPages));
}
