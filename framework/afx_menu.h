// afx_menu.h: menus.
//   CMenu - wraps an HMENU (a menu bar, a popup or the window menu)
#ifndef ZORV_FRAMEWORK_AFX_MENU_H
#define ZORV_FRAMEWORK_AFX_MENU_H

#include "afx_platform.h"

#include "afx_object.h"
#include "afx_string.h"

class CMenu : public CObject {
    DECLARE_DYNCREATE(CMenu)

public:
    // Construction
    CMenu() = default;
    ~CMenu() override;  // destroys a menu created or loaded through this object
    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(UINT nIDResource);
    BOOL DestroyMenu();

    // Attributes
    HMENU m_hMenu = NULL;
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }
    // A temporary wrapper of `hMenu` (null for null), valid until the next idle time.
    static CMenu* FromHandle(HMENU hMenu);
    BOOL Attach(HMENU hMenu) {
        m_hMenu = hMenu;
        m_bOwns = true;
        return hMenu != NULL;
    }
    HMENU Detach() {
        HMENU h = m_hMenu;
        m_hMenu = NULL;
        m_bOwns = false;
        return h;
    }

    // Operations
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = NULL) {
        return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
    }
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = NULL) {
        return ::InsertMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
    }
    BOOL RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
    BOOL DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = NULL) {
        return ::ModifyMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
    }
    // Returns the previous state (MF_CHECKED or MF_UNCHECKED), or (UINT)-1.
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
        return (UINT)::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck);
    }
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
        return (UINT)::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
    }
    UINT GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
    int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
    UINT GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    CMenu* GetSubMenu(int nPos) const { return CMenu::FromHandle(::GetSubMenu(m_hMenu, nPos)); }

protected:
    bool m_bOwns = false;
};

#endif  // ZORV_FRAMEWORK_AFX_MENU_H
