// Where modal dialogs open and which icon the framework's message box
// shows, read off real windows.
//
// A modal dialog that OnInitDialog did not move opens centred: over its
// owner while the owner is visible and not minimised, otherwise over the
// work area.  AfxMessageBox adds the exclamation mark to an MB_OK or
// MB_OKCANCEL box that names no icon and the question mark to MB_YESNO and
// MB_YESNOCANCEL; CWnd::MessageBox adds none.
#include <gtest/gtest.h>

#include "afxwin.h"
#include "test_resources.h"
#include "window_driver.h"

namespace {

// Ends itself from a timer once shown, keeping the rectangle it had then.
class CPlacedDialog : public CDialog {
public:
    // A null pParent means the dialog has no owner at all.
    explicit CPlacedDialog(CWnd* pParent) : CDialog(IDD_BIND, pParent) {}
    bool m_moveInInit = false;
    CRect m_shownAt;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // SWP_NOSIZE makes the call ignore the two zero sizes and SWP_NOZORDER the null window, so
        // only the position changes.
        if (m_moveInInit) SetWindowPos(nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        // Centring is decided after OnInitDialog returns, so the rectangle is left to a timer tick
        // that runs inside the modal loop.
        SetTimer(1, 20);
        return TRUE;
    }
    afx_msg void OnTimer(UINT_PTR) {
        // A tick that comes before the dialog is shown leaves the timer running, so the next one
        // tries again.
        if (!IsWindowVisible()) return;
        KillTimer(1);
        // Copied into the object because the window no longer exists once DoModal has returned.
        GetWindowRect(&m_shownAt);
        EndDialog(IDOK);
    }
    DECLARE_MESSAGE_MAP()
};
// Without this map WM_TIMER would never reach OnTimer and DoModal would not return by itself.
BEGIN_MESSAGE_MAP(CPlacedDialog, CDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

CRect WorkArea() {
    CRect area;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

// Top left corner that centres `window` in `around`. A 300 by 200 window in the rectangle (100,
// 80)-(1000, 780) gets 100 + 600 / 2 = 400 and 80 + 500 / 2 = 330. Adding left and top matters for
// a work area that does not start at 0, 0.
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
    for (const PlacementCase& c : cases) {
        CWnd owner;
        const CRect ownerRect(100, 80, 1000, 780);
        if (c.owner != Owner::kNone) {
            ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), _T("Placement owner"), WS_OVERLAPPEDWINDOW,
                                       ownerRect.left, ownerRect.top, ownerRect.Width(), ownerRect.Height(),
                                       nullptr, nullptr))
                << c.id;
            // The owner is created without WS_VISIBLE, so kHidden needs no step of its own.
            if (c.owner == Owner::kVisible) owner.ShowWindow(SW_SHOWNORMAL);
            if (c.owner == Owner::kMinimised) owner.ShowWindow(SW_SHOWMINNOACTIVE);
        }
        // The CWnd object exists in every case, but with kNone it has no window, so null is passed
        // instead of its address.
        CPlacedDialog dlg(c.owner == Owner::kNone ? nullptr : &owner);
        dlg.m_moveInInit = c.moveInInit;
        // IDOK comes from OnTimer, so it also shows that m_shownAt was filled in.
        ASSERT_EQ(IDOK, dlg.DoModal()) << c.id;

        CPoint expected;
        // Tested first, because the moved case has a visible owner too and would otherwise expect
        // the centre.
        if (c.moveInInit) {
            expected = CPoint(20, 30);
        } else if (c.owner == Owner::kVisible) {
            CRect around;
            // Asked of the window again, since the rectangle it really has need not be the one
            // requested.
            owner.GetWindowRect(&around);
            expected = CentredIn(around, dlg.m_shownAt);
        } else {
            expected = CentredIn(WorkArea(), dlg.m_shownAt);
        }
        EXPECT_EQ(expected.x, dlg.m_shownAt.left) << c.id;
        EXPECT_EQ(expected.y, dlg.m_shownAt.top) << c.id;
        if (owner.m_hWnd) owner.DestroyWindow();
    }
}

struct IconCase {
    const char* id;
    UINT type;
    // Comparing handles works because LoadIcon returns the same shared handle each time for a
    // system icon.
    LPCTSTR expectedIcon;  // a system icon, or null for none
};

TEST(Placement, FrameworkMessageBoxNamesAnIconWhenTheTypeHasNone) {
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
    for (const IconCase& c : cases) {
        // Armed before the call, because AfxMessageBox returns only after the box is closed; the
        // timer fires in the box's own message loop.
        window_driver::AnswerMessageBox();
        AfxMessageBox(_T("Placement message"), c.type);
        // Stops the timer and resets the count but keeps the last text and icon, which are read
        // next.
        window_driver::Disarm();
        EXPECT_EQ("Placement message", window_driver::LastMessageText()) << c.id;
        HICON expected = c.expectedIcon ? ::LoadIcon(nullptr, c.expectedIcon) : nullptr;
        EXPECT_EQ(expected, window_driver::LastMessageIcon()) << c.id;
    }
}

TEST(Placement, WindowMessageBoxAddsNoIcon) {
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), _T("Placement box owner"), WS_OVERLAPPEDWINDOW, 0,
                                0, 300, 200, nullptr, nullptr));
    window_driver::AnswerMessageBox();
    // MB_OK without an icon is the type to which AfxMessageBox adds the exclamation mark, so a
    // null icon here shows the difference between the two calls.
    window.MessageBox(_T("Window message"), _T("Caption"), MB_OK);
    window_driver::Disarm();
    EXPECT_EQ("Window message", window_driver::LastMessageText());
    EXPECT_EQ(nullptr, window_driver::LastMessageIcon());
    window.DestroyWindow();
}

}  // namespace
