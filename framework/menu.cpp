// Menus.
#include "afx_impl.h"

// Wraps menu handles and destroys a menu only if the object owns it. Objects from FromHandle are
// temporary and do not own theirs, and AfxDeleteTempMenuMap clears them.
IMPLEMENT_DYNCREATE(CMenu, CObject)

static AfxTempMap<CMenu, HMENU>& TempMenuMap() {
    static AfxTempMap<CMenu, HMENU> map;
    return map;
}

void AfxDeleteTempMenuMap() { TempMenuMap().Clear(); }

CMenu* CMenu::FromHandle(HMENU hMenu) {
    if (!hMenu) return nullptr;
    CMenu* menu = TempMenuMap().Lookup(hMenu);
    if (menu) {
        menu->m_hMenu = hMenu;
        // The handle belongs to someone else, so clearing the temporary object must not destroy
        // the menu.
        menu->m_bOwns = false;
    }
    return menu;
}

CMenu::~CMenu() {
    if (m_bOwns && m_hMenu) ::DestroyMenu(m_hMenu);
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

BOOL CMenu::LoadMenu(UINT nIDResource) {
    return Attach(::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource)));
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    BOOL ok = ::DestroyMenu(m_hMenu);
    // Cleared so that the destructor does not destroy the menu a second time.
    m_hMenu = nullptr;
    m_bOwns = false;
    return ok;
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    // The first call only measures, without the terminating null; "Open" gives 4, so the buffer
    // holds 5.
    int length = ::GetMenuString(m_hMenu, nIDItem, nullptr, 0, nFlags);
    if (length <= 0) {
        rString.Empty();
        return 0;
    }
    ::GetMenuString(m_hMenu, nIDItem, rString.GetBuffer(length + 1), length + 1, nFlags);
    rString.ReleaseBuffer();
    return rString.GetLength();
}
