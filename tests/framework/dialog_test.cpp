// Modal dialogs on resource templates: control binding, a dialog ended in
// its OnInitDialog, OK/Cancel processing, command routing to the app, the
// focus once shown, and where a dialog opens.
//
// A modal dialog that OnInitDialog did not move opens centred: over its
// owner while the owner is visible and not minimised, otherwise over the
// work area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxwin.h"
#include "test_resources.h"

namespace {

// Records whether the dialog window was ever shown.
class CTestDialog : public CDialog {
public:
    explicit CTestDialog(UINT nIDTemplate) : CDialog(nIDTemplate) {}

    // What OnInitDialog does after the base initialisation.
    enum Action { kNothing, kEndInInit, kPostOk, kPostClose, kPostCancelKey, kClickStart };
    // Set before DoModal, which blocks until the chosen action has ended the dialog. With kNothing
    // no timer starts and the dialog stays open.
    Action m_action = kNothing;
    int m_endResult = 0;
    CComboBox m_combo;
    CStatic m_label;
    bool m_shown = false;
    // Starts as true, the opposite of what the tests expect, so a run in which OnInitDialog was
    // not reached fails.
    bool m_visibleAfterInit = true;
    int m_okClicks = 0;
    int m_startClicks = 0;
    int m_exchanges = 0;
    bool m_comboBoundInInit = false;
    bool m_mapFindsCombo = false;
    int m_rowsAdded = 0;
    // This and m_okButton are saved while the dialog is open, because its windows are gone once
    // DoModal returns.
    HWND m_focusWhenShown = nullptr;
    int m_waits = 0;
    HWND m_okButton = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        ++m_exchanges;
        DDX_Control(pDX, IDC_COMBO, m_combo);
        DDX_Control(pDX, IDC_LABEL, m_label);
    }

    BOOL OnInitDialog() override {
        // The base call comes first because it runs the data exchange that binds m_combo; the
        // combo calls below need that window.
        CDialog::OnInitDialog();
        m_comboBoundInInit = m_combo.m_hWnd == ::GetDlgItem(m_hWnd, IDC_COMBO);
        m_mapFindsCombo = CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, IDC_COMBO)) == &m_combo;
        m_combo.AddString(_T("zero"));
        m_combo.AddString(_T("one"));
        // Row 1 carries 0x10, which is 16, and is selected below. OnStartClicked reads it back and
        // ends the dialog with 100 + 16 = 116.
        m_combo.SetItemData(1, 0x10);
        m_rowsAdded = m_combo.GetCount();
        m_okButton = ::GetDlgItem(m_hWnd, IDOK);
        m_combo.SetCurSel(1);
        // The other actions run from a timer, after the dialog has been shown.
        if (m_action == kEndInInit)
            EndDialog(m_endResult);
        else if (m_action != kNothing)
            SetTimer(1, 50);
        // Read after EndDialog as well, so it covers both the ended dialog and a template with
        // WS_VISIBLE: neither may be on screen at this point.
        m_visibleAfterInit = ::IsWindowVisible(m_hWnd) != FALSE;
        // TRUE leaves the focus to the dialog manager, which gives it to the first tab stop.
        return TRUE;
    }

    afx_msg void OnTimer(UINT_PTR) {
        // Under Wine the activation of a new window follows the X server's
        // focus events; wait for it as a user would, then look at the focus.
        if (::GetActiveWindow() != m_hWnd && ++m_waits < 200) return;
        // Stopped before acting, so the action is posted once. The wait above gives up at the
        // 200th tick, about 10 seconds at 50 ms each, and goes on without the activation.
        KillTimer(1);
        // Read before the action below, which ends the dialog.
        m_focusWhenShown = ::GetFocus();
        // The actions are posted, not sent, so they pass through the modal loop after this handler
        // has returned, as real input does. The first and last cases start no timer and only
        // complete the switch.
        switch (m_action) {
            case kEndInInit:
                break;
            case kPostOk:
                PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                            reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, IDOK)));
                break;
            case kPostClose:
                PostMessage(WM_CLOSE);
                break;
            case kPostCancelKey:
                // Escape reaches a dialog as this command, with the id IDCANCEL and no control
                // handle.
                PostMessage(WM_COMMAND, IDCANCEL, 0);
                break;
            case kClickStart:
                ::PostMessage(::GetDlgItem(m_hWnd, IDC_START), BM_CLICK, 0, 0);
                break;
            case kNothing:
                break;
        }
    }

    // A window can be shown with WM_SHOWWINDOW or through a position change carrying
    // SWP_SHOWWINDOW, so both are watched. The flag is not cleared again: even a brief flash
    // before the dialog ends counts as shown.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SHOWWINDOW && wParam) m_shown = true;
        if (message == WM_WINDOWPOSCHANGED && (reinterpret_cast<WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW))
            m_shown = true;
        return CDialog::WindowProc(message, wParam, lParam);
    }

    afx_msg void OnStartClicked() {
        ++m_startClicks;
        // Reads the bound combo through its object, then ends with a result
        // of its own.
        EndDialog(static_cast<int>(100 + m_combo.GetItemData(m_combo.GetCurSel())));
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestDialog, CDialog)
ON_WM_TIMER()
ON_BN_CLICKED(IDC_START, &CTestDialog::OnStartClicked)
END_MESSAGE_MAP()

struct EndCase {
    const char* id;
    UINT nTemplate;
    CTestDialog::Action action;
    int endResult;
    INT_PTR expected;
    bool expectShown;
};

// Each row runs a full modal dialog. The odd results 4321 and 77 show that EndDialog's value comes
// back unchanged and is not limited to button ids.
TEST(Dialog, DoModalResultAndVisibility) {
    const EndCase cases[] = {
        {"ended in init, hidden template", IDD_BIND, CTestDialog::kEndInInit, IDCANCEL, IDCANCEL, false},
        {"ended in init, WS_VISIBLE template", IDD_VISIBLE, CTestDialog::kEndInInit, IDOK, IDOK, false},
        {"ended in init, own result", IDD_VISIBLE, CTestDialog::kEndInInit, 4321, 4321, false},
        {"ended in init, classic template", IDD_CLASSIC, CTestDialog::kEndInInit, 77, 77, false},
        {"OK button", IDD_BIND, CTestDialog::kPostOk, 0, IDOK, true},
        {"close box", IDD_VISIBLE, CTestDialog::kPostClose, 0, IDCANCEL, true},
        {"Escape (IDCANCEL)", IDD_BIND, CTestDialog::kPostCancelKey, 0, IDCANCEL, true},
        {"own button handler", IDD_BIND, CTestDialog::kClickStart, 0, 116, true},
    };
    for (const EndCase& c : cases) {
        CTestDialog dlg(c.nTemplate);
        dlg.m_action = c.action;
        dlg.m_endResult = c.endResult;
        EXPECT_EQ(c.expected, dlg.DoModal()) << c.id;
        EXPECT_EQ(c.expectShown, dlg.m_shown) << c.id;
        EXPECT_FALSE(dlg.m_visibleAfterInit) << c.id;
        // The object outlives its window, so both it and the bound combo have to have dropped
        // their handles by now.
        EXPECT_EQ(nullptr, dlg.m_hWnd) << c.id;
        EXPECT_EQ(nullptr, dlg.m_combo.m_hWnd) << c.id;  // the control went with the dialog
        // OnInitDialog returned TRUE: the first tab stop (OK) has the focus.
        if (c.expectShown) {
            EXPECT_EQ(dlg.m_okButton, dlg.m_focusWhenShown) << c.id;
        }
    }
}

TEST(Dialog, ControlBindingSubclassesAndMapsTheControl) {
    CTestDialog dlg(IDD_BIND);
    dlg.m_action = CTestDialog::kPostOk;
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(dlg.m_comboBoundInInit);
    EXPECT_TRUE(dlg.m_mapFindsCombo);
    EXPECT_EQ(2, dlg.m_rowsAdded);
    // OnInitDialog's UpdateData(FALSE) and OnOK's UpdateData(TRUE).
    EXPECT_EQ(2, dlg.m_exchanges);
}

TEST(Dialog, MissingTemplateFails) {
    CTestDialog dlg(999);
    // DoModal gives -1 when no dialog could be created, a value that no button id uses.
    EXPECT_EQ(-1, dlg.DoModal());
}

TEST(Dialog, MissingControlFailsTheExchange) {
    class CMissing : public CDialog {
    public:
        CMissing() : CDialog(IDD_BIND) {}
        CButton m_absent;
        BOOL m_initExchange = TRUE;

    protected:
        void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, 4242, m_absent); }
        // The base OnInitDialog is left out because it would run the exchange itself; here
        // UpdateData runs once and its result is kept. The dialog then ends itself, since
        // otherwise DoModal would wait for a user.
        BOOL OnInitDialog() override {
            m_initExchange = UpdateData(FALSE);
            EndDialog(IDCANCEL);
            return TRUE;
        }
    } dlg;
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_FALSE(dlg.m_initExchange);
}

// Filled by the application's handler, and cleared by the test before the dialog runs.
std::vector<std::string> g_routed;

class CRoutingApp : public CWinApp {
public:
    afx_msg void OnAppCommand() { g_routed.push_back("app"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRoutingApp, CWinApp)
ON_COMMAND(ID_HELP, &CRoutingApp::OnAppCommand)
END_MESSAGE_MAP()

class CRoutingDialog : public CDialog {
public:
    CRoutingDialog() : CDialog(IDD_BIND) {}
    // Both flags start as the opposite of the expected result, so each has to be set by its own
    // OnCmdMsg call.
    BOOL m_helpHandled = FALSE;
    BOOL m_notificationRouted = TRUE;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // A command the dialog does not handle goes to the application; a
        // control notification does not.
        m_helpHandled = OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, nullptr);
        // The id is the same as in the call above and only the notification code differs, so the
        // code alone decides whether the application is asked.
        m_notificationRouted = OnCmdMsg(ID_HELP, CBN_SELCHANGE, nullptr, nullptr);
        EndDialog(IDOK);
        return TRUE;
    }
};

TEST(Dialog, CommandsRouteToTheApplication) {
    CRoutingApp app;
    // This test does not go through AfxWinMain, so it initialises the framework itself, after the
    // application object exists.
    ASSERT_TRUE(AfxWinInit(::GetModuleHandle(nullptr), nullptr, const_cast<LPTSTR>(_T("")), SW_SHOW));
    EXPECT_STREQ(_T("FrameworkTests"), app.m_pszAppName);  // string 57344
    g_routed.clear();
    CRoutingDialog dlg;
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(dlg.m_helpHandled);
    EXPECT_FALSE(dlg.m_notificationRouted);
    // Exactly one entry: the command arrived once and the notification added nothing.
    EXPECT_EQ(std::vector<std::string>{"app"}, g_routed);
}

}  // namespace

namespace {

// The value 1 is no real window and means "not looked yet", which a null result of GetFocus could
// not be told from.
HWND g_focusAtFirstSight = reinterpret_cast<HWND>(1);
// Also serves as the sign that the dialog has been seen: while it is null, the timer goes on
// looking.
HWND g_okAtFirstSight = nullptr;

BOOL CALLBACK SeeDialog(HWND hWnd, LPARAM) {
    TCHAR cls[32] = {};
    ::GetClassName(hWnd, cls, _countof(cls));
    // #32770 is the system's window class for dialogs. Returning TRUE moves the enumeration to the
    // next window; FALSE ends it.
    if (lstrcmp(cls, _T("#32770")) != 0 || !::IsWindowVisible(hWnd)) return TRUE;
    // Nothing is recorded here, so the next timer tick looks again.
    if (::GetActiveWindow() != hWnd) return FALSE;  // activation still on its way
    g_focusAtFirstSight = ::GetFocus();
    g_okAtFirstSight = ::GetDlgItem(hWnd, IDOK);
    ::PostMessage(hWnd, WM_COMMAND, IDCANCEL, 0);
    return FALSE;
}

void CALLBACK LookForDialog(HWND, UINT, UINT_PTR id, DWORD) {
    if (g_okAtFirstSight) return;
    ::EnumThreadWindows(::GetCurrentThreadId(), SeeDialog, 0);
    // A found dialog has already been sent its IDCANCEL, so the timer removes itself by the id it
    // was called with.
    if (g_okAtFirstSight) ::KillTimer(nullptr, id);
}

// Seen from a thread timer, as a user's first look: once the dialog is
// visible and active, the first tab stop has the focus.
TEST(Dialog, FocusOnFirstTabStopOnceActive) {
    for (UINT nTemplate : {IDD_BIND, IDD_VISIBLE}) {
        // Both globals are reset for each template; a handle left from the first would stop the
        // search for the second at once.
        g_okAtFirstSight = nullptr;
        g_focusAtFirstSight = reinterpret_cast<HWND>(1);
        // Set before DoModal, which blocks. The timer belongs to the thread, not to a window, and
        // the dialog's own modal loop dispatches it.
        UINT_PTR timer = ::SetTimer(nullptr, 0, 10, LookForDialog);
        CDialog dlg(nTemplate);
        EXPECT_EQ(IDCANCEL, dlg.DoModal()) << nTemplate;
        ::KillTimer(nullptr, timer);
        ASSERT_NE(nullptr, g_okAtFirstSight) << nTemplate;
        EXPECT_EQ(g_okAtFirstSight, g_focusAtFirstSight) << nTemplate;
    }
}

// Ends itself from a timer once shown, keeping the rectangle it had then.
class CPlacedDialog : public CDialog {
public:
    explicit CPlacedDialog(CWnd* pParent) : CDialog(IDD_BIND, pParent) {}
    bool m_moveInInit = false;
    CRect m_shownAt;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // Only the position changes: SWP_NOSIZE makes the two zeros for the size ignored.
        if (m_moveInInit) SetWindowPos(nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        SetTimer(1, 20);
        return TRUE;
    }
    afx_msg void OnTimer(UINT_PTR) {
        // The timer may fire before the dialog is shown; it is left running and tries again after
        // 20 ms.
        if (!IsWindowVisible()) return;
        KillTimer(1);
        // Taken before EndDialog, since the window no longer exists when the test reads it.
        GetWindowRect(&m_shownAt);
        EndDialog(IDOK);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPlacedDialog, CDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

CRect WorkArea() {
    CRect area;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

// Half of the spare room goes on each side. An owner from 100 to 1000 is 900 wide, so a dialog of
// 300 starts at 100 + (900 - 300) / 2 = 400.
CPoint CentredIn(const CRect& around, const CRect& window) {
    return CPoint(around.left + (around.Width() - window.Width()) / 2,
                  around.top + (around.Height() - window.Height()) / 2);
}

enum class Owner { kNone, kVisible, kHidden, kMinimised };

struct PlacementCase {
    const char* id;
    Owner owner;
    bool moveInInit;
};

TEST(Placement, ModalDialogsOpenCentredUnlessPlaced) {
    const PlacementCase cases[] = {
        {"no owner: the work area", Owner::kNone, false},
        {"visible owner: over the owner", Owner::kVisible, false},
        {"hidden owner: the work area", Owner::kHidden, false},
        {"minimised owner: the work area", Owner::kMinimised, false},
        {"moved in OnInitDialog: stays", Owner::kVisible, true},
    };
    // Every case has its own owner object, and the dialog's measured size goes into the expected
    // point, so only the position is tested.
    for (const PlacementCase& c : cases) {
        CWnd owner;
        const CRect ownerRect(100, 80, 1000, 780);
        if (c.owner != Owner::kNone) {
            ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), _T("Placement owner"), WS_OVERLAPPEDWINDOW,
                                       ownerRect.left, ownerRect.top, ownerRect.Width(), ownerRect.Height(),
                                       nullptr, nullptr))
                << c.id;
            // A hidden owner needs no call: the window is created without WS_VISIBLE and stays
            // that way.
            if (c.owner == Owner::kVisible) owner.ShowWindow(SW_SHOWNORMAL);
            if (c.owner == Owner::kMinimised) owner.ShowWindow(SW_SHOWMINNOACTIVE);
        }
        CPlacedDialog dlg(c.owner == Owner::kNone ? nullptr : &owner);
        dlg.m_moveInInit = c.moveInInit;
        ASSERT_EQ(IDOK, dlg.DoModal()) << c.id;

        CPoint expected;
        if (c.moveInInit) {
            expected = CPoint(20, 30);
        } else if (c.owner == Owner::kVisible) {
            CRect around;
            // The owner's rectangle is read from the window itself and not taken from ownerRect,
            // so the expectation follows where the owner really is.
            owner.GetWindowRect(&around);
            expected = CentredIn(around, dlg.m_shownAt);
        } else {
            expected = CentredIn(WorkArea(), dlg.m_shownAt);
        }
        EXPECT_EQ(expected.x, dlg.m_shownAt.left) << c.id;
        EXPECT_EQ(expected.y, dlg.m_shownAt.top) << c.id;
        // The case without an owner created no window, so there is nothing to destroy.
        if (owner.m_hWnd) owner.DestroyWindow();
    }
}

}  // namespace
