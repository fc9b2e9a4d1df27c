// afx_cmdui.h: command user-interface state.
//   CCmdUI - one menu item or status-bar pane being updated; handed to
//            ON_UPDATE_COMMAND_UI handlers, which call Enable/SetCheck/SetText
#ifndef ZORV_FRAMEWORK_AFX_CMDUI_H
#define ZORV_FRAMEWORK_AFX_CMDUI_H

#include "afx_platform.h"

class CCmdTarget;
class CMenu;
class CWnd;

class CCmdUI {
public:
    // Construction
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    // Attributes
    UINT m_nID = 0;                 // command id of the item
    UINT m_nIndex = 0;              // menu position or pane index
    UINT m_nIndexMax = 0;           // number of items
    CMenu* m_pMenu = NULL;          // set when the item is a menu item
    CWnd* m_pOther = NULL;          // set when the item is a control bar's pane
    BOOL m_bEnableChanged = FALSE;  // an update handler called Enable

    // Operations
    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);  // 0 clear, 1 checked
    virtual void SetText(LPCTSTR lpszText);

    // Implementation
    // Routes CN_UPDATE_COMMAND_UI for m_nID to `pTarget`; with no update
    // handler, and bDisableIfNoHndler, disables the item unless a command
    // handler exists.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

#endif  // ZORV_FRAMEWORK_AFX_CMDUI_H
