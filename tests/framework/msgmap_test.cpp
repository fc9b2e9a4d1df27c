// Message-map lookup along the base chain, and window messages dispatched
// to the handlers of a real window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxwin.h"
#include "test_text.h"

namespace {

// The handlers' shared record of what ran. Each test that reads it clears it first, since entries
// would otherwise carry over from the test before.
std::vector<std::string> g_log;

// Id 100 is handled here alone and 101 in the derived class as well, which lets the cases tell a
// fallback from an override.
class CBaseTarget : public CCmdTarget {
public:
    afx_msg void OnBaseOnly() { g_log.push_back("base:only"); }
    afx_msg void OnShared() { g_log.push_back("base:shared"); }
    afx_msg void OnBaseUpdate(CCmdUI*) { g_log.push_back("base:update"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBaseTarget, CCmdTarget)
ON_COMMAND(100, &CBaseTarget::OnBaseOnly)
ON_COMMAND(101, &CBaseTarget::OnShared)
ON_UPDATE_COMMAND_UI(100, &CBaseTarget::OnBaseUpdate)
END_MESSAGE_MAP()

class CDerivedTarget : public CBaseTarget {
public:
    // Not virtual: it wins over the base handler because the derived map is searched first.
    afx_msg void OnShared() { g_log.push_back("derived:shared"); }
    afx_msg void OnRange(UINT nID) { g_log.push_back("derived:range " + std::to_string(nID)); }
    afx_msg void OnNotify() { g_log.push_back("derived:selchange"); }
    DECLARE_MESSAGE_MAP()
};
// The range includes both ends, so 200 and 202 match and 203 does not. The combo box entry matches
// on id and notification code together, so 300 with CBN_DROPDOWN finds nothing.
BEGIN_MESSAGE_MAP(CDerivedTarget, CBaseTarget)
ON_COMMAND(101, &CDerivedTarget::OnShared)
ON_COMMAND_RANGE(200, 202, &CDerivedTarget::OnRange)
ON_CBN_SELCHANGE(300, &CDerivedTarget::OnNotify)
END_MESSAGE_MAP()

struct CommandCase {
    const char* id;
    UINT nID;
    int nCode;
    BOOL handled;
    const char* logged;  // "" when nothing runs
};

TEST(MessageMap, DerivedMapFallsBackToBaseMap) {
    const CommandCase cases[] = {
        {"base-only command", 100, CN_COMMAND, TRUE, "base:only"},
        {"derived overrides base", 101, CN_COMMAND, TRUE, "derived:shared"},
        {"range first", 200, CN_COMMAND, TRUE, "derived:range 200"},
        {"range last", 202, CN_COMMAND, TRUE, "derived:range 202"},
        {"past the range", 203, CN_COMMAND, FALSE, ""},
        {"control notification", 300, CBN_SELCHANGE, TRUE, "derived:selchange"},
        {"same id, other code", 300, CBN_DROPDOWN, FALSE, ""},
        {"update handler in base", 100, static_cast<int>(CN_UPDATE_COMMAND_UI), TRUE, "base:update"},
        {"no update handler", 101, static_cast<int>(CN_UPDATE_COMMAND_UI), FALSE, ""},
        {"unknown id", 999, CN_COMMAND, FALSE, ""},
    };
    CDerivedTarget target;
    for (const CommandCase& c : cases) {
        g_log.clear();
        CCmdUI ui;
        // The update handler takes a CCmdUI, passed as the extra argument; the command handlers
        // have no parameter for it.
        ui.m_nID = c.nID;
        BOOL handled = target.OnCmdMsg(c.nID, c.nCode, &ui, nullptr);
        EXPECT_EQ(c.handled, handled) << c.id;
        std::string logged = g_log.empty() ? "" : g_log[0];
        EXPECT_EQ(c.logged, logged) << c.id;
        // The comparison above looks at the first entry only. This limit catches a base handler
        // that runs after the derived one, as could happen with 101.
        EXPECT_LE(g_log.size(), 1u) << c.id;
    }
}

TEST(MessageMap, HandlerQueryDoesNotCallTheHandler) {
    CDerivedTarget target;
    g_log.clear();
    AFX_CMDHANDLERINFO info = {nullptr};
    // Given a non-null info, OnCmdMsg reports the target instead of calling the handler. The entry
    // for 100 sits in the base map, yet the target is the derived object the search began with.
    EXPECT_TRUE(target.OnCmdMsg(100, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(&target, info.pTarget);
    EXPECT_TRUE(g_log.empty());
}

// A window whose handlers log what they receive.
class CLoggingWnd : public CWnd {
public:
    int m_createResult = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
        g_log.push_back("create " + (lpcs->lpszName ? Ansi(lpcs->lpszName) : std::string()));
        return m_createResult;
    }
    afx_msg void OnSize(UINT nType, int cx, int cy) {
        g_log.push_back("size " + std::to_string(nType) + " " + std::to_string(cx) + "x" +
                        std::to_string(cy));
    }
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam) {
        g_log.push_back("syscommand " + std::to_string(nID) + " " + std::to_string(lParam));
    }
    // An arbitrary value, not a real cursor: the test only checks that it comes back through
    // SendMessage.
    afx_msg HCURSOR OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(static_cast<INT_PTR>(0x1234)); }
    afx_msg void OnClose() { g_log.push_back("close"); }
    afx_msg void OnDestroy() {
        g_log.push_back("destroy");
        CWnd::OnDestroy();
    }
    afx_msg LRESULT OnUser(WPARAM wParam, LPARAM lParam) { return static_cast<LRESULT>(wParam + lParam); }
    afx_msg void OnMenuCommand() { g_log.push_back("command 40001"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CLoggingWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_SYSCOMMAND()
ON_WM_QUERYDRAGICON()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_MESSAGE(WM_USER + 5, &CLoggingWnd::OnUser)
ON_COMMAND(40001, &CLoggingWnd::OnMenuCommand)
END_MESSAGE_MAP()

TEST(WindowMessages, ReachTheirHandlersWithUnpackedArguments) {
    g_log.clear();
    CLoggingWnd wnd;
    ASSERT_TRUE(
        wnd.CreateEx(0, nullptr, _T("logged"), WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
    ASSERT_FALSE(g_log.empty());
    EXPECT_EQ("create logged", g_log[0]);  // WM_CREATE reached the object
    EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(wnd.m_hWnd));
    EXPECT_EQ(&wnd, CWnd::FromHandle(wnd.m_hWnd));

    // Creation may log more than its first entry, so the log is emptied before the exact
    // comparison below.
    g_log.clear();
    // The low word is the width and the high word the height, and SIZE_RESTORED is 0, so this logs
    // "size 0 321x123". SendMessage returns after the handler has run, so the log is complete when
    // compared.
    wnd.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(321, 123));
    wnd.SendMessage(WM_SYSCOMMAND, 0x10, 7);
    wnd.SendMessage(WM_CLOSE);  // handled: the window stays
    // A zero high word and a zero lParam mark the command as coming from a menu, not from a
    // control.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(40001, 0), 0);
    const std::vector<std::string> expected = {"size 0 321x123", "syscommand 16 7", "close", "command 40001"};
    EXPECT_EQ(expected, g_log);
    EXPECT_EQ(0x1234, wnd.SendMessage(WM_QUERYDRAGICON));
    EXPECT_EQ(12, wnd.SendMessage(WM_USER + 5, 5, 7));
    EXPECT_TRUE(::IsWindow(wnd.m_hWnd));

    // DestroyWindow clears m_hWnd, so the handle is saved for the last lookup.
    HWND hWnd = wnd.m_hWnd;
    g_log.clear();
    EXPECT_TRUE(wnd.DestroyWindow());
    // Exactly one entry is expected: DestroyWindow does not send WM_CLOSE, so OnClose logs
    // nothing.
    EXPECT_EQ(std::vector<std::string>{"destroy"}, g_log);
    EXPECT_EQ(nullptr, wnd.m_hWnd);  // detached at WM_NCDESTROY
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWnd));
}

TEST(WindowMessages, CreationStoppedByOnCreate) {
    g_log.clear();
    CLoggingWnd wnd;
    // Returning -1 from WM_CREATE makes the system destroy the window and CreateWindowEx return
    // null. The destruction may add entries of its own, so only the first one is checked.
    wnd.m_createResult = -1;
    EXPECT_FALSE(
        wnd.CreateEx(0, nullptr, _T("refused"), WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    ASSERT_FALSE(g_log.empty());
    EXPECT_EQ("create refused", g_log[0]);
}

TEST(WindowMessages, TemporaryWrapperForForeignWindow) {
    HWND hWnd = ::CreateWindowEx(0, _T("STATIC"), _T("foreign"), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(nullptr, hWnd);
    CWnd* temp = CWnd::FromHandle(hWnd);
    ASSERT_NE(nullptr, temp);
    EXPECT_EQ(hWnd, temp->m_hWnd);
    // The wrapper FromHandle returned does not count as permanent, because this window was created
    // without a CWnd.
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWnd));
    EXPECT_EQ(temp, CWnd::FromHandle(hWnd));  // one wrapper per handle
    CString text;
    temp->GetWindowText(text);
    EXPECT_EQ(CString(_T("foreign")), text);
    ::DestroyWindow(hWnd);
}

}  // namespace
