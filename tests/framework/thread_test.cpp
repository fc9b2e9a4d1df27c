// CWinThread::Run: idle processing whenever the queue is empty, counted
// from 0 again after every batch of messages that has one other than a
// caret blink (WM_SYSTIMER) or a mouse move to the same point; WM_QUIT ends
// the loop with its code.
#include <gtest/gtest.h>

#include <vector>

#include "afxwin.h"
#include "modal_script.h"

namespace {

constexpr UINT kSysTimer = 0x0118;  // the caret's blink
constexpr int kQuitCode = 3, kStalledCode = 99;

// Each time an idle round ends (OnIdle says enough), posts the next batch
// of thread messages; after the last batch the next round's end quits.
class CIdleApp : public CWinApp {
public:
    std::vector<std::vector<UINT>> m_batches;
    std::vector<LONG> m_idleCounts;

    BOOL OnIdle(LONG lCount) override {
        m_idleCounts.push_back(lCount);
        const BOOL more = CWinApp::OnIdle(lCount);
        if (!more) {
            if (m_round < m_batches.size()) {
                for (UINT message : m_batches[m_round])
                    ::PostThreadMessage(::GetCurrentThreadId(), message, 0, 0);
            } else {
                ::PostQuitMessage(kQuitCode);
            }
            ++m_round;
        }
        return more;
    }

private:
    size_t m_round = 0;
};

// Ends a loop that waits for a message that never comes.
void CALLBACK QuitStalledLoop(HWND, UINT, UINT_PTR, DWORD) { ::PostQuitMessage(kStalledCode); }

struct IdleCase {
    const char* id;
    std::vector<std::vector<UINT>> batches;
    std::vector<LONG> expected;
};

TEST(MessageLoop, IdleCountsRestartAfterEachMessage) {
    // CWinApp's idle calls: 0 (command UI) and 1 (temporary maps) ask for
    // more, 2 says enough.
    const IdleCase cases[] = {
        {"no message", {}, {0, 1, 2}},
        {"one message", {{WM_USER}}, {0, 1, 2, 0, 1, 2}},
        {"a batch of three: one restart", {{WM_USER, WM_USER + 1, WM_USER + 2}}, {0, 1, 2, 0, 1, 2}},
        {"two batches", {{WM_USER}, {WM_USER + 1}}, {0, 1, 2, 0, 1, 2, 0, 1, 2}},
        {"a blink among messages", {{kSysTimer, WM_USER}}, {0, 1, 2, 0, 1, 2}},
    };
    for (const IdleCase& c : cases) {
        CIdleApp app;
        ASSERT_TRUE(AfxWinInit(::GetModuleHandle(nullptr), nullptr, const_cast<LPTSTR>(_T("")), SW_SHOW));
        app.m_batches = c.batches;
        zorvtest::PumpMessages();  // nothing of an earlier case left in the queue
        const UINT_PTR stalled = ::SetTimer(nullptr, 0, 3000, QuitStalledLoop);
        EXPECT_EQ(kQuitCode, app.Run()) << c.id;
        ::KillTimer(nullptr, stalled);
        EXPECT_EQ(c.expected, app.m_idleCounts) << c.id;
    }
}

// A caret blink alone restarts nothing: the loop waits for the next
// message (here the timer's, which quits) without idling again.
TEST(MessageLoop, CaretBlinkAloneRestartsNoIdle) {
    CIdleApp app;
    ASSERT_TRUE(AfxWinInit(::GetModuleHandle(nullptr), nullptr, const_cast<LPTSTR>(_T("")), SW_SHOW));
    app.m_batches = {{kSysTimer}};
    zorvtest::PumpMessages();
    struct Quit {
        static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
            ::KillTimer(nullptr, id);
            ::PostQuitMessage(kQuitCode);
        }
    };
    ::SetTimer(nullptr, 0, 100, Quit::Tick);
    EXPECT_EQ(kQuitCode, app.Run());
    EXPECT_EQ((std::vector<LONG>{0, 1, 2}), app.m_idleCounts);
}

}  // namespace
