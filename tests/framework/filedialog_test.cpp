// The file dialog: filter parsing, and the real dialog driven by a timer
// (cancelled, or given a name without extension).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxwin.h"
#include "afxdlgs.h"

namespace {

struct FilterCase {
  const char* id;
  const char* filter;
  std::vector<std::pair<std::string, std::string>> expected;
  std::string ofn;  // the OPENFILENAME form, '\0's spelt '|'
};

TEST(FileDialogFilter, ParsesPairsUpToTheDoubleBar) {
  const FilterCase cases[] = {
      {"one entry", "JPEG File (*.jpg)|*.jpg||", {{"JPEG File (*.jpg)", "*.jpg"}}, "JPEG File (*.jpg)|*.jpg||"},
      {"all files", "All Files (*.*)|*.*||", {{"All Files (*.*)", "*.*"}}, "All Files (*.*)|*.*||"},
      {"two entries", "Bitmaps|*.bmp;*.dib|All|*.*||", {{"Bitmaps", "*.bmp;*.dib"}, {"All", "*.*"}},
       "Bitmaps|*.bmp;*.dib|All|*.*||"},
      {"no final bars", "Text|*.txt", {{"Text", "*.txt"}}, "Text|*.txt||"},
      {"single final bar", "Text|*.txt|", {{"Text", "*.txt"}}, "Text|*.txt||"},
      {"text after the double bar", "A|*.a||B|*.b||", {{"A", "*.a"}}, "A|*.a||"},
      {"name without pattern", "A|*.a|B", {{"A", "*.a"}}, "A|*.a||"},
      {"empty", "", {}, "|"},
      {"null", nullptr, {}, "|"},
  };
  for (const FilterCase& c : cases) {
    std::vector<AFX_FILTER_ENTRY> parsed = AfxParseFileFilter(c.filter);
    std::vector<std::pair<std::string, std::string>> actual;
    for (const AFX_FILTER_ENTRY& e : parsed) actual.emplace_back(CStringA(e.name).GetString(), CStringA(e.pattern).GetString());
    EXPECT_EQ(c.expected, actual) << c.id;
    std::string ofn = AfxMakeOfnFilter(parsed);
    for (char& ch : ofn)
      if (ch == '\0') ch = '|';
    EXPECT_EQ(c.ofn, ofn) << c.id;
  }
}

TEST(FileDialogFilter, ClassicRecordCarriesTheArguments) {
  CFileDialog dlg(FALSE, "jpg", nullptr, OFN_OVERWRITEPROMPT, "JPEG File (*.jpg)|*.jpg||");
  EXPECT_STREQ("jpg", dlg.m_ofn.lpstrDefExt);
  EXPECT_TRUE(dlg.m_ofn.Flags & OFN_OVERWRITEPROMPT);
  EXPECT_EQ(1u, dlg.m_ofn.nFilterIndex);
  EXPECT_EQ(0, memcmp("JPEG File (*.jpg)\0*.jpg\0\0", dlg.m_ofn.lpstrFilter, 26));
  EXPECT_TRUE(dlg.GetPathName().IsEmpty());
  CFileDialog named(TRUE, nullptr, "C:\\dir\\shot.jpeg");
  EXPECT_EQ(nullptr, named.m_ofn.lpstrDefExt);
  EXPECT_EQ(CString("C:\\dir\\shot.jpeg"), named.GetPathName());
  EXPECT_EQ(CString("shot.jpeg"), named.GetFileName());
  EXPECT_EQ(CString("jpeg"), named.GetFileExt());
  EXPECT_EQ(CString("shot"), named.GetFileTitle());
}

// ---- the real dialog, worked from a timer on this thread ---------------

std::string g_typedName;  // empty: cancel
bool g_found = false;

BOOL CALLBACK FindEdit(HWND hWnd, LPARAM lParam) {
  char cls[32] = {};
  ::GetClassNameA(hWnd, cls, sizeof(cls));
  if (lstrcmpiA(cls, "Edit") == 0 && ::IsWindowVisible(hWnd)) {
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK WorkDialog(HWND hWnd, LPARAM) {
  char cls[32] = {};
  ::GetClassNameA(hWnd, cls, sizeof(cls));
  if (lstrcmpA(cls, "#32770") != 0 || !::IsWindowVisible(hWnd)) return TRUE;
  g_found = true;
  if (g_typedName.empty()) {
    ::PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hWnd, IDCANCEL)));
    return FALSE;
  }
  HWND edit = nullptr;
  ::EnumChildWindows(hWnd, FindEdit, reinterpret_cast<LPARAM>(&edit));
  if (!edit) return FALSE;
  ::SetWindowTextA(edit, g_typedName.c_str());
  ::PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hWnd, IDOK)));
  return FALSE;
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
  g_found = false;
  ::EnumThreadWindows(::GetCurrentThreadId(), WorkDialog, 0);
  if (g_found) ::KillTimer(nullptr, id);
}

struct DriveCase {
  const char* id;
  BOOL vista;
  const char* typed;     // "" cancels
  INT_PTR expected;
  const char* pathEnd;   // expected end of GetPathName
};

TEST(FileDialog, DrivenByTimer) {
  char folder[MAX_PATH];
  ::GetTempPathA(MAX_PATH, folder);
  std::string base = std::string(folder) + "zorv_fwdlg";
  const DriveCase cases[] = {
      {"vista cancelled", TRUE, "", IDCANCEL, ""},
      {"classic cancelled", FALSE, "", IDCANCEL, ""},
      {"vista adds the default extension", TRUE, "snap_vista", IDOK, "snap_vista.jpg"},
      {"classic adds the default extension", FALSE, "snap_classic", IDOK, "snap_classic.jpg"},
      {"vista keeps a typed extension", TRUE, "kept.jpg", IDOK, "kept.jpg"},
  };
  for (const DriveCase& c : cases) {
    g_typedName = *c.typed ? base + "_" + c.typed : "";
    UINT_PTR timer = ::SetTimer(nullptr, 0, 300, OnTimer);
    CFileDialog dlg(FALSE, "jpg", nullptr, OFN_OVERWRITEPROMPT, "JPEG File (*.jpg)|*.jpg||", nullptr, 0, c.vista);
    INT_PTR result = dlg.DoModal();
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(c.expected, result) << c.id;
    EXPECT_EQ(c.vista, dlg.UsedVistaStyle()) << c.id;
    std::string path = CStringA(dlg.GetPathName()).GetString();
    std::string end = c.pathEnd;
    if (c.expected == IDOK) {
      ASSERT_GE(path.size(), end.size()) << c.id << " path " << path;
      EXPECT_EQ(end, path.substr(path.size() - end.size())) << c.id << " path " << path;
      EXPECT_EQ(0u, path.find(base)) << c.id << " path " << path;
    }
  }
}

}  // namespace
