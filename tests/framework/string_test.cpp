// CString: formatting, string resources and slices, in either character
// set.
#include <gtest/gtest.h>

#include "afxwin.h"
#include "test_text.h"

namespace {

TEST(StringHelpers, FormatLoadAndSlices) {
    CString s;
    s.Format(_T("Board %i: %s"), 3, _T("Varnek Alpha"));
    EXPECT_EQ(CString(_T("Board 3: Varnek Alpha")), s);
    EXPECT_EQ(21, s.GetLength());
    CString longText;
    longText.Format(_T("%0300d"), 7);
    EXPECT_EQ(300, longText.GetLength());
    EXPECT_TRUE(s.LoadString(AFX_IDS_IDLEMESSAGE));
    EXPECT_STREQ(_T("Ready"), static_cast<LPCTSTR>(s));
    EXPECT_FALSE(s.LoadString(12345));
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(CString(_T("Quit the application; prompts to save documents")),
              AfxLoadPrompt(ID_APP_EXIT, TRUE));
    EXPECT_EQ(CString(_T("")), AfxLoadPrompt(32805, TRUE));
    CString path(_T("C:\\dir\\name.ext"));
    EXPECT_EQ(CString(_T("name.ext")), path.Mid(path.ReverseFind(_T('\\')) + 1));
    EXPECT_EQ(CString(_T("C:")), path.Left(2));
    EXPECT_EQ(CString(_T("ext")), path.Right(3));
    EXPECT_EQ(-1, path.Find(_T('?')));
}

}  // namespace
