// CCmdUI: updating menu items and status-bar panes.
#include "afx_impl.h"

// Applies an update handler's wishes to whatever the object stands for: a menu item if m_pMenu is
// set, else a status-bar pane or another window in m_pOther. DoUpdate routes the update through
// the command target, whose handler calls back into Enable, SetCheck or SetText. If no handler
// took it, DoUpdate can set the enabled state itself.
void CCmdUI::Enable(BOOL bOn) {
    m_bEnableChanged = TRUE;
    if (m_pMenu)
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    else if (CStatusBar* bar = dynamic_cast<CStatusBar*>(m_pOther))
        bar->SetPaneStyle(m_nIndex,
                          (bar->GetPaneStyle(m_nIndex) & ~SBPS_DISABLED) | (bOn ? 0 : SBPS_DISABLED));
    else if (m_pOther)
        m_pOther->EnableWindow(bOn);
}

void CCmdUI::SetCheck(int nCheck) {
    if (m_pMenu) m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
}

void CCmdUI::SetText(LPCTSTR lpszText) {
    if (m_pMenu) {
        // ModifyMenu replaces the item's flags along with its text, so the check and grey state is
        // read first and passed back in.
        UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & (MF_CHECKED | MF_GRAYED | MF_DISABLED);
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
    } else if (CStatusBar* bar = dynamic_cast<CStatusBar*>(m_pOther)) {
        bar->SetPaneText(m_nIndex, lpszText);
    } else if (m_pOther) {
        m_pOther->SetWindowText(lpszText);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    // Separators have ID 0 and need no update.
    if (m_nID == 0 || !pTarget) return TRUE;
    m_bEnableChanged = FALSE;
    BOOL handled = pTarget->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
    if (!handled && bDisableIfNoHndler && !m_bEnableChanged) {
        // With a handler info passed, OnCmdMsg only looks for a command handler and does not run
        // it. Its answer becomes the enabled state: an item with a handler is usable, one without
        // is greyed.
        AFX_CMDHANDLERINFO info = {nullptr};
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return handled;
}
