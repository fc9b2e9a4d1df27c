// The application: AfxWinMain with an InitInstance that fails or succeeds,
// the exit code, the application's name, and the icon its message box
// (AfxMessageBox) adds to a type that names none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxwin.h"
#include "modal_script.h"

using zorvtest::AnswerMessageBox;
using zorvtest::MessageBoxSeen;
using zorvtest::ModalScript;

namespace {

// An application that needs no window: InitInstance posts the quit message itself, so the message
// loop ends without a user. The calls are logged in order for the tests to compare.
class CLoopApp : public CWinApp {
public:
    BOOL m_initResult = TRUE;
    std::vector<std::string> m_calls;
    int m_idleCalls = 0;
    int m_exitCode = 0;

    BOOL InitInstance() override {
        m_calls.push_back("InitInstance");
        // The quit is posted only on success. After a failed InitInstance no loop would take it
        // from the thread's queue, and it would end the loop of a later test.
        if (m_initResult) ::PostQuitMessage(m_exitCode);
        return m_initResult;
    }
    BOOL OnIdle(LONG lCount) override {
        ++m_idleCalls;
        return CWinApp::OnIdle(lCount);
    }
    int ExitInstance() override {
        m_calls.push_back("ExitInstance");
        return CWinApp::ExitInstance();
    }
};

// ExitInstance is expected even though InitInstance failed, and the idle count of 0 shows that the
// loop was not entered.
TEST(Application, FailedInitInstanceSkipsTheMessageLoop) {
    CLoopApp app;
    app.m_initResult = FALSE;
    // The cast is needed because the command line parameter is a pointer to writable text, while
    // the literal is const.
    EXPECT_EQ(0, AfxWinMain(::GetModuleHandle(nullptr), nullptr, const_cast<LPTSTR>(_T("")), SW_SHOW));
    EXPECT_EQ((std::vector<std::string>{"InitInstance", "ExitInstance"}), app.m_calls);
    EXPECT_EQ(0, app.m_idleCalls);
    EXPECT_STREQ(_T("FrameworkTests"), app.m_pszAppName);  // from string 57344
    EXPECT_EQ(&app, AfxGetApp());
}

// The 7 travels from m_exitCode through PostQuitMessage and the loop to the result of AfxWinMain.
TEST(Application, RunIdlesThenEndsWithTheQuitCode) {
    CLoopApp app;
    app.m_exitCode = 7;
    EXPECT_EQ(7, AfxWinMain(::GetModuleHandle(nullptr), nullptr, const_cast<LPTSTR>(_T("")), SW_SHOW));
    EXPECT_EQ((std::vector<std::string>{"InitInstance", "ExitInstance"}), app.m_calls);
}

TEST(Application, GivenNameWinsOverTheStringResource) {
    class CNamedApp : public CWinApp {
    public:
        CNamedApp() : CWinApp(_T("Named")) {}
        // Returning FALSE skips the loop; the name is all this test looks at.
        BOOL InitInstance() override { return FALSE; }
    } app;
    AfxWinMain(::GetModuleHandle(nullptr), nullptr, const_cast<LPTSTR>(_T("")), SW_SHOW);
    EXPECT_STREQ(_T("Named"), app.m_pszAppName);
}

struct IconCase {
    const char* id;
    UINT type;
    LPCTSTR expectedIcon;  // a system icon, or null for none
};

TEST(AfxMessageBox, NamesAnIconWhenTheTypeHasNone) {
    CWinApp app;
    const IconCase cases[] = {
        {"MB_OK", MB_OK, IDI_EXCLAMATION},
        {"MB_OKCANCEL", MB_OKCANCEL, IDI_EXCLAMATION},
        {"MB_YESNO", MB_YESNO, IDI_QUESTION},
        {"MB_YESNOCANCEL", MB_YESNOCANCEL, IDI_QUESTION},
        {"MB_RETRYCANCEL keeps none", MB_RETRYCANCEL, nullptr},
        {"an icon of its own stays", MB_OK | MB_ICONHAND, IDI_HAND},
        {"MB_ICONINFORMATION stays", MB_YESNO | MB_ICONINFORMATION, IDI_ASTERISK},
    };
    // The box is declared before the script that holds its address, so it outlives it. The script
    // has to be started before AfxMessageBox, which blocks until the box is answered.
    for (const IconCase& c : cases) {
        MessageBoxSeen box;
        ModalScript script;
        script.Then("the message box", AnswerMessageBox(&box));
        script.Start();
        AfxMessageBox(_T("Framework message"), c.type);
        EXPECT_EQ("", script.Problems()) << c.id;
        EXPECT_EQ("Framework message", box.text) << c.id;
        // LoadIcon returns the shared handle of a system icon, so comparing handles is enough and
        // nothing has to be destroyed.
        HICON expected = c.expectedIcon ? ::LoadIcon(nullptr, c.expectedIcon) : nullptr;
        EXPECT_EQ(expected, box.icon) << c.id;
    }
}

}  // namespace
