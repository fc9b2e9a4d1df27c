// Window creation as MFC declares it: CWnd::CreateEx from a rectangle and a
// parent object, CDialog::Create by template name or id, and the virtual
// Create of a frame that LoadFrame calls.
#include <gtest/gtest.h>

#include <vector>

#include "afxwin.h"
#include "test_resources.h"

namespace {

// Records what its WM_CREATE carried.
class CCreatedWnd : public CWnd {
public:
    LPVOID m_lpCreateParams = nullptr;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
        m_lpCreateParams = lpcs->lpCreateParams;
        return CWnd::OnCreate(lpcs);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCreatedWnd, CWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

TEST(Creation, CreateExFromARectangleMakesAChildOfTheParentObject) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), _T("Creation parent"), WS_POPUP, 100, 100, 300,
                                200, nullptr, nullptr));
    CCreatedWnd child;
    int marker = 0;
    ASSERT_TRUE(child.CreateEx(WS_EX_CLIENTEDGE, AfxRegisterWndClass(0), _T("child"), WS_CHILD,
                               CRect(10, 20, 110, 70), &parent, 1234, &marker));
    EXPECT_EQ(&marker, child.m_lpCreateParams);
    EXPECT_EQ(parent.m_hWnd, ::GetParent(child.m_hWnd));
    EXPECT_EQ(1234, child.GetDlgCtrlID());
    EXPECT_EQ(&child, CWnd::FromHandlePermanent(::GetDlgItem(parent.m_hWnd, 1234)));
    EXPECT_TRUE(child.GetExStyle() & WS_EX_CLIENTEDGE);
    CRect placed;
    child.GetWindowRect(&placed);
    parent.ScreenToClient(&placed);
    EXPECT_EQ(CRect(10, 20, 110, 70), placed);
    parent.DestroyWindow();
    EXPECT_EQ(nullptr, child.m_hWnd);  // went with its parent
}

// A modeless dialog whose creation by id goes through its own override of
// the creation by name, as MFC's CDialog::Create(UINT) does.
class CModeless : public CDialog {
public:
    std::vector<ULONG_PTR> m_names;  // what the override was given (ids, not text)
    BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL) override {
        m_names.push_back(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
        return CDialog::Create(lpszTemplateName, pParentWnd);
    }
    using CDialog::Create;
};

TEST(Creation, ModelessDialogByNameOrId) {
    struct Case {
        const char* id;
        bool byName;
        UINT nTemplate;
        BOOL created;
    };
    const Case cases[] = {
        {"by id", false, IDD_BIND, TRUE},
        {"by name", true, IDD_BIND, TRUE},
        {"missing template by id", false, 999, FALSE},
        {"missing template by name", true, 999, FALSE},
    };
    for (const Case& c : cases) {
        CModeless dlg;
        const BOOL created =
            c.byName ? dlg.Create(MAKEINTRESOURCE(c.nTemplate)) : dlg.Create(c.nTemplate, nullptr);
        EXPECT_EQ(c.created, created) << c.id;
        EXPECT_EQ(std::vector<ULONG_PTR>{c.nTemplate}, dlg.m_names) << c.id;
        EXPECT_EQ(c.byName ? 0u : c.nTemplate, dlg.m_nIDHelp) << c.id;
        if (!created) {
            EXPECT_EQ(nullptr, dlg.m_hWnd) << c.id;
            continue;
        }
        ASSERT_NE(nullptr, dlg.m_hWnd) << c.id;
        EXPECT_EQ(&dlg, CWnd::FromHandlePermanent(dlg.m_hWnd)) << c.id;
        EXPECT_NE(nullptr, ::GetDlgItem(dlg.m_hWnd, IDC_COMBO)) << c.id;  // the template's controls
        EXPECT_TRUE(dlg.DestroyWindow()) << c.id;
    }
}

// A frame that counts the calls of its Create; it deletes itself when its
// window goes.
class CCountingFrame : public CFrameWnd {
public:
    static int s_creates;
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) override {
        ++s_creates;
        return CFrameWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, lpszMenuName,
                                 dwExStyle, pContext);
    }
};
int CCountingFrame::s_creates;

TEST(Creation, LoadFrameCreatesThroughTheVirtualCreate) {
    CCountingFrame::s_creates = 0;
    CCountingFrame* frame = new CCountingFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_TESTFRAME, WS_OVERLAPPEDWINDOW));
    EXPECT_EQ(1, CCountingFrame::s_creates);
    EXPECT_NE(nullptr, ::GetMenu(frame->m_hWnd));  // the menu of the resource id
    frame->DestroyWindow();
}

}  // namespace
