// CWinApp's profile: the registry under HKCU\Software\<key>\<app>, or an
// INI file before SetRegistryKey.
#include "afx_impl.h"

#include <vector>

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
  free(const_cast<char*>(m_pszRegistryKey));
  m_pszRegistryKey = _strdup(lpszRegistryKey ? lpszRegistryKey : "");
  free(const_cast<char*>(m_pszProfileName));
  m_pszProfileName = _strdup(AfxGetAppTitle());
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
  CString key;
  key.LoadString(nIDRegistryKey);
  SetRegistryKey(key);
}

HKEY CWinApp::GetAppRegistryKey() {
  if (!m_pszRegistryKey || !m_pszProfileName) return nullptr;
  CString path;
  path.Format("Software\\%s\\%s", m_pszRegistryKey, m_pszProfileName);
  HKEY hKey = nullptr;
  DWORD disposition = 0;
  if (::RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_WRITE, nullptr, &hKey, &disposition) != ERROR_SUCCESS)
    return nullptr;
  return hKey;
}

HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection) {
  HKEY hAppKey = GetAppRegistryKey();
  if (!hAppKey) return nullptr;
  HKEY hSection = nullptr;
  DWORD disposition = 0;
  LONG status = ::RegCreateKeyExA(hAppKey, lpszSection, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_READ | KEY_WRITE, nullptr, &hSection, &disposition);
  ::RegCloseKey(hAppKey);
  return status == ERROR_SUCCESS ? hSection : nullptr;
}

static CString IniPath() {
  CString name(AfxGetAppTitle());
  return name + ".INI";
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
  if (!m_pszRegistryKey)
    return ::GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, IniPath());
  HKEY hKey = GetSectionKey(lpszSection);
  if (!hKey) return static_cast<UINT>(nDefault);
  DWORD value = 0, type = 0, size = sizeof(value);
  LONG status = ::RegQueryValueExA(hKey, lpszEntry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  ::RegCloseKey(hKey);
  if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(value)) return static_cast<UINT>(nDefault);
  return value;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
  if (!m_pszRegistryKey) {
    CString text;
    text.Format("%d", nValue);
    return ::WritePrivateProfileStringA(lpszSection, lpszEntry, text, IniPath());
  }
  HKEY hKey = GetSectionKey(lpszSection);
  if (!hKey) return FALSE;
  DWORD value = static_cast<DWORD>(nValue);
  LONG status = ::RegSetValueExA(hKey, lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
  ::RegCloseKey(hKey);
  return status == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
  CString fallback(lpszDefault);
  if (!m_pszRegistryKey) {
    std::vector<char> buffer(4096);
    ::GetPrivateProfileStringA(lpszSection, lpszEntry, fallback, buffer.data(),
                               static_cast<DWORD>(buffer.size()), IniPath());
    return CString(buffer.data());
  }
  HKEY hKey = GetSectionKey(lpszSection);
  if (!hKey) return fallback;
  DWORD type = 0, size = 0;
  CString result = fallback;
  if (::RegQueryValueExA(hKey, lpszEntry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      type == REG_SZ) {
    std::vector<char> buffer(size + 1, '\0');
    if (::RegQueryValueExA(hKey, lpszEntry, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) ==
        ERROR_SUCCESS)
      result = buffer.data();
  }
  ::RegCloseKey(hKey);
  return result;
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
  if (!m_pszRegistryKey) return ::WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, IniPath());
  if (!lpszEntry) {
    HKEY hAppKey = GetAppRegistryKey();
    if (!hAppKey) return FALSE;
    LONG status = ::RegDeleteKeyA(hAppKey, lpszSection);
    ::RegCloseKey(hAppKey);
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
  }
  HKEY hKey = GetSectionKey(lpszSection);
  if (!hKey) return FALSE;
  LONG status;
  if (!lpszValue) {
    status = ::RegDeleteValueA(hKey, lpszEntry);
    if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
  } else {
    status = ::RegSetValueExA(hKey, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                              static_cast<DWORD>(lstrlenA(lpszValue) + 1));
  }
  ::RegCloseKey(hKey);
  return status == ERROR_SUCCESS;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
  if (nMaxMRU > 16) nMaxMRU = 16;
  if (nMaxMRU != 0 && !m_pRecentFileList) {
    m_pRecentFileList = new (std::nothrow) CRecentFileList(0, "Recent File List", "File%d", static_cast<int>(nMaxMRU));
    if (m_pRecentFileList) m_pRecentFileList->ReadList();
  }
  m_nNumPreviewPages = GetProfileInt("Settings", "PreviewPages", 0);
}

void CWinApp::SaveStdProfileSettings() {
  if (m_pRecentFileList) m_pRecentFileList->WriteList();
  if (m_nNumPreviewPages != 0) WriteProfileInt("Settings", "PreviewPages", static_cast<int>(m_nNumPreviewPages));
}
