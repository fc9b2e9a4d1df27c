// CMenu over a window's system menu: items appended, counted, checked and
// unchecked, and one wrapper per menu handle.
#include <gtest/gtest.h>

#include "afxwin.h"

namespace {

TEST(Menus, SystemMenuItemAppendedAndChecked) {
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, _T("menus"), WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    CMenu* pSysMenu = wnd.GetSystemMenu(FALSE);
    ASSERT_NE(nullptr, pSysMenu);
    int before = pSysMenu->GetMenuItemCount();
    EXPECT_TRUE(pSysMenu->AppendMenu(MF_SEPARATOR));
    EXPECT_TRUE(pSysMenu->AppendMenu(MF_STRING, 0x10, _T("&About...")));
    EXPECT_EQ(before + 2, pSysMenu->GetMenuItemCount());
    EXPECT_EQ(0x10u, pSysMenu->GetMenuItemID(before + 1));
    EXPECT_EQ(static_cast<UINT>(MF_UNCHECKED), pSysMenu->CheckMenuItem(0x10, MF_CHECKED));
    EXPECT_EQ(static_cast<UINT>(MF_CHECKED), pSysMenu->CheckMenuItem(0x10, MF_UNCHECKED));
    EXPECT_EQ(pSysMenu, CMenu::FromHandle(pSysMenu->GetSafeHmenu()));
    wnd.DestroyWindow();
}

}  // namespace
