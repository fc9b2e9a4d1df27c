// The application's start-up and message loop: AfxWinMain with an
// InitInstance that fails or succeeds, idle processing, the exit code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxwin.h"

namespace {

class CLoopApp : public CWinApp {
public:
    BOOL m_initResult = TRUE;
    std::vector<std::string> m_calls;
    std::vector<LONG> m_idleCounts;
    int m_exitCode = 0;

    BOOL InitInstance() override {
        m_calls.push_back("InitInstance");
        if (m_initResult) ::PostQuitMessage(m_exitCode);
        return m_initResult;
    }
    BOOL OnIdle(LONG lCount) override {
        m_idleCounts.push_back(lCount);
        return CWinApp::OnIdle(lCount);
    }
    int ExitInstance() override {
        m_calls.push_back("ExitInstance");
        return CWinApp::ExitInstance();
    }
};

TEST(Application, FailedInitInstanceSkipsTheMessageLoop) {
    CLoopApp app;
    app.m_initResult = FALSE;
    EXPECT_EQ(0, AfxWinMain(::GetModuleHandle(nullptr), nullptr, const_cast<LPTSTR>(_T("")), SW_SHOW));
    EXPECT_EQ((std::vector<std::string>{"InitInstance", "ExitInstance"}), app.m_calls);
    EXPECT_TRUE(app.m_idleCounts.empty());
    EXPECT_STREQ(_T("FrameworkTests"), app.m_pszAppName);  // from string 57344
    EXPECT_EQ(&app, AfxGetApp());
}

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
        BOOL InitInstance() override { return FALSE; }
    } app;
    AfxWinMain(::GetModuleHandle(nullptr), nullptr, const_cast<LPTSTR>(_T("")), SW_SHOW);
    EXPECT_STREQ(_T("Named"), app.m_pszAppName);
}

TEST(Application, IdleCountsRestartAfterEachMessage) {
    CLoopApp app;
    ASSERT_TRUE(AfxWinInit(::GetModuleHandle(nullptr), nullptr, const_cast<LPTSTR>(_T("")), SW_SHOW));
    // Two messages arrive one after the other, then the quit.
    ::PostThreadMessage(::GetCurrentThreadId(), WM_USER, 0, 0);
    struct Poster {
        static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
            ::KillTimer(nullptr, id);
            ::PostQuitMessage(3);
        }
    };
    ::SetTimer(nullptr, 0, 50, Poster::Tick);
    EXPECT_EQ(3, app.Run());
    // Idle calls count 0, 1, 2 (the last one says "enough"), once per lull.
    ASSERT_GE(app.m_idleCounts.size(), 3u);
    EXPECT_EQ(0, app.m_idleCounts[0]);
    EXPECT_EQ(1, app.m_idleCounts[1]);
    EXPECT_EQ(2, app.m_idleCounts[2]);
    for (size_t i = 1; i < app.m_idleCounts.size(); ++i)
        EXPECT_TRUE(app.m_idleCounts[i] == 0 || app.m_idleCounts[i] == app.m_idleCounts[i - 1] + 1) << i;
}

}  // namespace
