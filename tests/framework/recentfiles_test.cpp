// The recent-file list: kept in the registry under the application's
// profile, in most-recent-first order without duplicates, and read back
// with the other profile settings at the next start.
#include <gtest/gtest.h>

#include "afxwin.h"
#include "afxadv.h"
#include "temp_files.h"
#include "test_text.h"

namespace {

// Two CWinApp objects, one after the other, stand for two starts of one application and share
// nothing but the registry key named here. The first fills the list and exits, the raw values are
// then checked with the registry functions, and the second reads them back. The same key name is
// spelled out in DeleteTestRegistryKey and in the RegOpenKeyEx path, so all three must change
// together.
const TCHAR kRegistryKey[] = _T("Zorv Framework Tests");

void DeleteTestRegistryKey() { ::RegDeleteTree(HKEY_CURRENT_USER, _T("Software\\Zorv Framework Tests")); }

TEST(RecentFiles, PersistedInTheRegistryAndReadBack) {
    // Removes what an aborted run may have left, or the count of 0 below would not hold.
    DeleteTestRegistryKey();
    auto name = [](int i) {
        CString file;
        file.Format(_T("recent%d.bin"), i);
        return TempPath(file);
    };
    {
        CWinApp first;
        ASSERT_TRUE(AfxWinInit(::GetModuleHandle(nullptr), nullptr, const_cast<LPTSTR>(_T("")), SW_SHOW));
        // The key has to be set before the settings are loaded, since it decides where they are
        // read from.
        first.SetRegistryKey(kRegistryKey);
        first.LoadStdProfileSettings(4);
        ASSERT_NE(nullptr, first.m_pRecentFileList);
        EXPECT_EQ(0, first.m_pRecentFileList->GetCount());
        // With room for four, adding 1 to 5 drops 1 and leaves 5, 4, 3, 2; adding 3 again gives 3,
        // 5, 4, 2.
        for (int i = 1; i <= 5; ++i) first.AddToRecentFileList(name(i));
        first.AddToRecentFileList(name(3));  // moves up, no duplicate
        // Called by hand, as no Run is there to end the application.
        first.ExitInstance();
    }
    // What the second start finds, straight from the registry.
    HKEY hKey = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              ::RegOpenKeyEx(HKEY_CURRENT_USER,
                             _T("Software\\Zorv Framework Tests\\FrameworkTests\\Recent File List"), 0,
                             KEY_READ, &hKey));
    const int expectedOrder[] = {3, 5, 4, 2};
    for (int i = 0; i < 4; ++i) {
        // Zero-filled, so the text is terminated even if the stored value is not.
        TCHAR value[16], data[MAX_PATH] = {};
        // Value names count from 1 while the array counts from 0: File1 holds recent3.bin.
        wsprintf(value, _T("File%d"), i + 1);
        DWORD size = sizeof(data), type = 0;
        ASSERT_EQ(ERROR_SUCCESS,
                  ::RegQueryValueEx(hKey, value, nullptr, &type, reinterpret_cast<BYTE*>(data), &size))
            << Ansi(value);
        EXPECT_EQ(static_cast<DWORD>(REG_SZ), type) << Ansi(value);
        EXPECT_EQ(0, lstrcmpi(name(expectedOrder[i]), data)) << Ansi(value) << " " << Ansi(data);
    }
    DWORD size = 0;
    // A fifth value would mean that the limit of four was not kept in the registry.
    EXPECT_NE(ERROR_SUCCESS, ::RegQueryValueEx(hKey, _T("File5"), nullptr, nullptr, nullptr, &size));
    ::RegCloseKey(hKey);
    {
        CWinApp second;
        ASSERT_TRUE(AfxWinInit(::GetModuleHandle(nullptr), nullptr, const_cast<LPTSTR>(_T("")), SW_SHOW));
        second.SetRegistryKey(kRegistryKey);
        // Written before LoadStdProfileSettings, which has to pick it up as m_nNumPreviewPages.
        second.WriteProfileInt(_T("Settings"), _T("PreviewPages"), 2);
        second.LoadStdProfileSettings(4);
        EXPECT_EQ(2u, second.m_nNumPreviewPages);
        ASSERT_EQ(4, second.m_pRecentFileList->GetCount());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(0, (*second.m_pRecentFileList)[i].CompareNoCase(name(expectedOrder[i]))) << i;
        // An entry that does not exist gives back the caller's default, for text and for numbers.
        EXPECT_EQ(CString(_T("fallback")),
                  second.GetProfileString(_T("Settings"), _T("Missing"), _T("fallback")));
        EXPECT_EQ(7u, second.GetProfileInt(_T("Settings"), _T("Missing"), 7));
    }
    DeleteTestRegistryKey();
}

}  // namespace
