// CWnd: its message box, which adds no icon, and the character set of the
// windows the framework makes, which is the one the tests were built for.
#include <gtest/gtest.h>

#include <string>

#include "afxwin.h"
#include "modal_script.h"
#include "test_resources.h"

using zorvtest::AnswerMessageBox;
using zorvtest::MessageBoxSeen;
using zorvtest::ModalScript;

namespace {

TEST(WindowMessageBox, AddsNoIcon) {
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), _T("Message box owner"), WS_OVERLAPPEDWINDOW, 0, 0,
                                300, 200, nullptr, nullptr));
    MessageBoxSeen box;
    ModalScript script;
    script.Then("the message box", AnswerMessageBox(&box));
    script.Start();
    window.MessageBox(_T("Window message"), _T("Caption"), MB_OK);
    EXPECT_EQ("", script.Problems());
    EXPECT_EQ("Window message", box.text);
    EXPECT_EQ("Caption", box.caption);
    EXPECT_EQ(window.m_hWnd, box.owner);
    EXPECT_EQ(nullptr, box.icon);
    window.DestroyWindow();
}

// Keeps whether its window is a Unicode one, and ends at once.
class CCharsetDialog : public CDialog {
public:
    CCharsetDialog() : CDialog(IDD_BIND) {}
    bool m_unicode = false;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        m_unicode = ::IsWindowUnicode(m_hWnd) != FALSE;
        EndDialog(IDOK);
        return TRUE;
    }
};

// The run says which set the build is for: ctest gives every case of the
// Unicode build ZORV_EXPECT_CHARSET=unicode, of the multi-byte build
// multi-byte, so a build that came out in the other set fails here.
TEST(CharacterSet, WindowsAreOfTheSetTheRunExpects) {
    char expected[32] = {};
    ASSERT_NE(0u, ::GetEnvironmentVariableA("ZORV_EXPECT_CHARSET", expected, sizeof expected))
        << "ZORV_EXPECT_CHARSET (unicode or multi-byte) is not set";
    const bool unicode = std::string(expected) == "unicode";
    ASSERT_TRUE(unicode || std::string(expected) == "multi-byte") << expected;
    EXPECT_EQ(unicode ? sizeof(wchar_t) : sizeof(char), sizeof(TCHAR));

    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), _T("Character set"), WS_OVERLAPPEDWINDOW, 0, 0,
                                100, 100, nullptr, nullptr));
    EXPECT_EQ(unicode, ::IsWindowUnicode(window.m_hWnd) != FALSE) << "a window of CreateEx";
    window.DestroyWindow();

    CCharsetDialog dialog;
    ASSERT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(unicode, dialog.m_unicode) << "a dialog of DoModal";
}

}  // namespace
