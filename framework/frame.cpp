// CFrameWnd: the main frame of the document/view program.
#include "afx_impl.h"

// Runs a frame window that holds one view and its control bars, from creation to self-deletion.
// LoadFrame creates the window from one resource ID; during that call OnCreate builds the view
// from the creation context and lays out the children. InitialUpdateFrame later sends the first
// update, shows the frame and sets the title. Commands go through the active view, then the frame,
// then the application, and m_pViewActive also decides focus, erasing and the active document. The
// frame must live on the heap, since PostNcDestroy deletes it.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_ERASEBKGND()
ON_WM_MENUSELECT()
ON_WM_EXITMENULOOP()
ON_WM_INITMENUPOPUP()
ON_MESSAGE(WM_SETMESSAGESTRING, &CFrameWnd::OnSetMessageString)
ON_MESSAGE(WM_IDLEUPDATECMDUI, &CFrameWnd::OnIdleUpdateCmdUI)
ON_COMMAND(ID_VIEW_STATUS_BAR, &CFrameWnd::OnViewStatusBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateControlBarMenu)
ON_UPDATE_COMMAND_UI_RANGE(ID_INDICATOR_CAPS, ID_INDICATOR_SCRL, &CFrameWnd::OnUpdateKeyIndicator)
END_MESSAGE_MAP()

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext) {
    HINSTANCE hInstance = AfxGetResourceHandle();
    m_nIDHelp = nIDResource;
    // The FWS_ bits are kept here because they are removed from the style given to Create;
    // OnUpdateFrameTitle needs them later.
    m_dwFrameStyle = dwDefaultStyle & (FWS_ADDTOTITLE | FWS_PREFIXTITLE | FWS_SNAPTOBARS);
    m_strTitle = AfxLoadPrompt(nIDResource, TRUE);  // the window-title field
    m_hAccelTable = ::LoadAccelerators(hInstance, MAKEINTRESOURCE(nIDResource));
    HICON hIcon = ::LoadIcon(hInstance, MAKEINTRESOURCE(nIDResource));
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                            reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), hIcon);
    bool withView = pContext != nullptr;
    // On failure the frame has deleted itself (PostNcDestroy): touch nothing.
    if (!Create(lpszClass, m_strTitle, dwDefaultStyle & ~(FWS_ADDTOTITLE | FWS_PREFIXTITLE | FWS_SNAPTOBARS),
                rectDefault, pParentWnd, MAKEINTRESOURCE(nIDResource), 0, pContext))
        return FALSE;
    // Without a context nobody is expected to call InitialUpdateFrame, so the children get their
    // first update here.
    if (!withView) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
    HMENU hMenu = lpszMenuName ? ::LoadMenu(AfxGetResourceHandle(), lpszMenuName) : nullptr;
    // CW_USEDEFAULT in left stands for the whole rectangle. Computing right - left from it would
    // give a meaningless size.
    bool useDefault = rect.left == CW_USEDEFAULT;
    int x = useDefault ? CW_USEDEFAULT : rect.left;
    int y = useDefault ? CW_USEDEFAULT : rect.top;
    int cx = useDefault ? CW_USEDEFAULT : rect.right - rect.left;
    int cy = useDefault ? CW_USEDEFAULT : rect.bottom - rect.top;
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy,
                    pParentWnd ? pParentWnd->m_hWnd : nullptr, hMenu, pContext);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    // A frame that adds the document title puts it in front, even if the caller passed only
    // FWS_ADDTOTITLE as CDocTemplate does.
    if (m_dwFrameStyle & FWS_ADDTOTITLE) m_dwFrameStyle |= FWS_PREFIXTITLE;
    cs.style &= ~(FWS_ADDTOTITLE | FWS_PREFIXTITLE | FWS_SNAPTOBARS);
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    auto* pContext = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    // Returning -1 makes Windows destroy the window, which ends in PostNcDestroy and makes
    // LoadFrame return FALSE.
    if (!OnCreateClient(lpCreateStruct, pContext)) return -1;
    RecalcLayout();
    // Posted rather than sent, so the idle text is set only after creation has finished and
    // messages are being handled.
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    // No view class is not an error: the frame is then created without a view.
    if (pContext && pContext->m_pNewViewClass) return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    // CWnd is enough here, so the pane need not be a CView; InitialUpdateFrame tests for that
    // before it activates the pane.
    if (!pContext || !pContext->m_pNewViewClass ||
        !pContext->m_pNewViewClass->IsDerivedFrom(RUNTIME_CLASS(CWnd)))
        return nullptr;
    CWnd* pView = static_cast<CWnd*>(pContext->m_pNewViewClass->CreateObject());
    if (!pView) return nullptr;
    // A failed Create has deleted the view (PostNcDestroy).
    if (!pView->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext))
        return nullptr;
    return pView;
}

void CFrameWnd::OnDestroy() {
    // Cleared before any child goes, so that no child's destruction reaches
    // the view or the frame through them.
    m_pViewActive = nullptr;
    CWinApp* app = AfxGetApp();
    // Only the main frame ends the message loop. Clearing m_pMainWnd also tells OnClose that this
    // frame is gone.
    if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    CWnd::OnDestroy();
}

void CFrameWnd::PostNcDestroy() { delete this; }

void CFrameWnd::OnClose() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // The user can still cancel here; after this line documents are closed without asking.
        if (!app->SaveAllModified()) return;
        app->CloseAllDocuments(FALSE);
        // Closing the documents destroyed this frame (and deleted it).
        if (!app->m_pMainWnd) return;
    } else if (CDocument* pDocument = GetActiveDocument()) {
        // A frame that is not the main window closes through its document, and returns at once
        // because that may have destroyed the frame.
        if (!pDocument->SaveModified()) return;
        pDocument->OnCloseDocument();
        return;
    }
    DestroyWindow();
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // A minimized frame has no useful client area, so the children keep their places until it is
    // restored.
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
    // The frame passes the focus on, so that keystrokes reach the view.
    if (m_pViewActive && m_pViewActive->m_hWnd)
        ::SetFocus(m_pViewActive->m_hWnd);
    else
        CWnd::OnSetFocus(pOldWnd);
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC) {
    // The view covers the client area; erasing under it only flickers.
    if (m_pViewActive) return TRUE;
    return CWnd::OnEraseBkgnd(pDC);
}

CDocument* CFrameWnd::GetActiveDocument() {
    CView* pView = GetActiveView();
    return pView ? pView->GetDocument() : nullptr;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld) return;
    // Set before the notifications, so a handler that asks for the active view already gets the
    // new one.
    m_pViewActive = pViewNew;
    if (bNotify && pViewOld) pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    if (bNotify && pViewNew) pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
    // The permanent map yields only objects that really belong to the window, which the IsKindOf
    // test and the cast depend on.
    CWnd* pWnd = CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, static_cast<int>(nID)));
    return (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CControlBar))) ? static_cast<CControlBar*>(pWnd) : nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL) {
    if (!pBar) return;
    pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    // Showing or hiding a bar changes the room left for the view.
    RecalcLayout();
}

CWnd* CFrameWnd::GetMessageBar() { return GetControlBar(AFX_IDW_STATUS_BAR); }

void CFrameWnd::SetMessageText(LPCTSTR lpszText) {
    CWnd* pBar = GetMessageBar();
    if (!pBar) return;
    // A status bar shows the message in its first pane; another kind of control bar takes it as
    // window text.
    if (pBar->IsKindOf(RUNTIME_CLASS(CStatusBar)))
        static_cast<CStatusBar*>(pBar)->SetPaneText(0, lpszText);
    else
        pBar->SetWindowText(lpszText);
}

void CFrameWnd::SetMessageText(UINT nID) {
    CString message;
    GetMessageString(nID, message);
    SetMessageText(message);
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
    rMessage = AfxLoadPrompt(nID, TRUE);
    if (nID == AFX_IDS_IDLEMESSAGE && rMessage.IsEmpty()) rMessage = _T("Ready");
}

// Each visible bar takes a strip off the client rectangle, and the view gets the rest. With a
// client height of 600, a top bar of 28 and a bottom bar of 20, the bottom bar sits at 580 and the
// view runs from 28 to 580, a height of 552. Bars on the same edge stack inwards in the order of
// the child windows.
void CFrameWnd::RecalcLayout(BOOL) {
    if (!m_hWnd) return;
    CRect rc;
    GetClientRect(&rc);
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(child);
        // IsWindowVisible is also false while the frame itself is hidden, so bars are skipped then
        // too.
        if (!pWnd || !pWnd->IsKindOf(RUNTIME_CLASS(CControlBar)) || !::IsWindowVisible(child)) continue;
        auto* pBar = static_cast<CControlBar*>(pWnd);
        int height = pBar->CalcHeight(rc.Width());
        if (pBar->m_dwStyle & CBRS_ALIGN_TOP) {
            ::SetWindowPos(child, nullptr, rc.left, rc.top, rc.Width(), height,
                           SWP_NOZORDER | SWP_NOACTIVATE);
            rc.top += height;
        } else {
            ::SetWindowPos(child, nullptr, rc.left, rc.bottom - height, rc.Width(), height,
                           SWP_NOZORDER | SWP_NOACTIVATE);
            rc.bottom -= height;
        }
    }
    // Bars taller than the client area would otherwise give the view a negative height.
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    if (HWND view = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))
        ::SetWindowPos(view, nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    // With -1 a hidden frame is shown and a minimized one restored; a frame already on screen
    // keeps the -1 and is neither shown again nor raised.
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    RecalcLayout();
    if (nCmdShow != -1) {
        ShowWindow(nCmdShow);
        BringWindowToTop();
    }
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
    CView* pView = GetActiveView();
    // On the first call no view is active yet, so the one in the first pane is taken, if it is a
    // CView.
    if (!pView) {
        CWnd* pWnd = CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST));
        if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CView))) pView = static_cast<CView*>(pWnd);
    }
    if (bMakeVisible) {
        // Sent before the frame is shown, so the views are set up by the time they first paint.
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        // Activated without notice, because the frame may still be hidden; the notice follows
        // after ActivateFrame. It has to be a direct call there, as SetActiveView returns early
        // for a view that is already active.
        if (pView) SetActiveView(pView, FALSE);
        int nCmdShow = -1;
        CWinApp* app = AfxGetApp();
        if (app && app->m_pMainWnd == this) {
            nCmdShow = app->m_nCmdShow;
            app->m_nCmdShow = -1;  // only the first time
        }
        ActivateFrame(nCmdShow);
        if (pView) pView->OnActivateView(TRUE, pView, pView);
    } else if (pView) {
        SetActiveView(pView, FALSE);
    }
    // Runs before the title is built, so that the title is made from the document's current state.
    if (pDoc) pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if (!(m_dwFrameStyle & FWS_ADDTOTITLE)) return;
    CDocument* pDocument = GetActiveDocument();
    CString title = m_strTitle;
    if (bAddToTitle && pDocument && !pDocument->GetTitle().IsEmpty()) {
        // With the document "Report" and the frame title "App" this gives "Report - App", and
        // without the prefix bit "App - Report".
        if (m_dwFrameStyle & FWS_PREFIXTITLE)
            title = pDocument->GetTitle() + _T(" - ") + m_strTitle;
        else
            title = m_strTitle + _T(" - ") + pDocument->GetTitle();
    }
    CString current;
    GetWindowText(current);
    // Setting an unchanged title would only repaint the caption.
    if (current != title) SetWindowText(title);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    CView* pView = GetActiveView();
    // The order sets the priority: the first handler found ends the search, so a view can override
    // the frame and the frame the application.
    if (pView && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app ? app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
    // Only keyboard messages can be accelerators. TRUE means the key became a command and must not
    // be dispatched as well.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable)
        return ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg) != 0;
    return FALSE;
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) {
    if (nFlags == 0xFFFF && !hSysMenu) {
        m_nIDTracking = AFX_IDS_IDLEMESSAGE;  // the menu closed
    } else if (nItemID == 0 || (nFlags & (MF_SEPARATOR | MF_POPUP))) {
        m_nIDTracking = 0;  // separators and popups: no prompt
    } else if (nItemID >= 0xF000 && nItemID < 0xF1F0) {
        m_nIDTracking = ((nItemID - 0xF000) >> 4) + AFX_IDS_SCSIZE;  // SC_* -> its prompt string
    } else {
        m_nIDTracking = nItemID;
    }
    SetMessageText(m_nIDTracking);
}

void CFrameWnd::OnExitMenuLoop(BOOL) {
    m_nIDTracking = AFX_IDS_IDLEMESSAGE;
    SetMessageText(AFX_IDS_IDLEMESSAGE);
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
    // The system menu is left to Windows, which sets the state of its items itself.
    if (bSysMenu || !pPopupMenu) {
        Default();
        return;
    }
    CCmdUI state;
    state.m_pMenu = pPopupMenu;
    state.m_nIndexMax = static_cast<UINT>(pPopupMenu->GetMenuItemCount());
    for (UINT i = 0; i < state.m_nIndexMax; ++i) {
        UINT nID = pPopupMenu->GetMenuItemID(static_cast<int>(i));
        if (nID == 0 || nID == static_cast<UINT>(-1)) continue;  // separator or sub-menu
        state.m_nIndex = i;
        state.m_nID = nID;
        // Items without a handler are disabled only if m_bAutoMenuEnable is set, and system
        // commands from 0xF000 up are left out of that.
        state.DoUpdate(this, m_bAutoMenuEnable && nID < 0xF000);
    }
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
    // A non-zero wParam is a string ID and wins over lParam, which is otherwise a text pointer.
    // That pointer must still be valid when the message is handled, so posted messages should
    // carry an ID.
    if (wParam)
        SetMessageText(static_cast<UINT>(wParam));
    else
        SetMessageText(lParam ? reinterpret_cast<LPCTSTR>(lParam) : _T(""));
    return 0;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) { return 0; }

BOOL CFrameWnd::OnBarCheck(UINT nID) {
    // The command ID doubles as the child window ID of the bar, so a new bar command must use its
    // bar's ID.
    CControlBar* pBar = GetControlBar(nID);
    if (!pBar) return FALSE;
    ShowControlBar(pBar, !pBar->IsVisible(), FALSE);
    return TRUE;
}

void CFrameWnd::OnViewStatusBar() { OnBarCheck(ID_VIEW_STATUS_BAR); }

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
    CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
    pCmdUI->Enable(pBar != nullptr);
    pCmdUI->SetCheck(pBar && pBar->IsVisible());
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI) {
    // The message map lets in only the range from CAPS to SCRL, so what is neither CAPS nor NUM is
    // treated as scroll lock.
    int key = pCmdUI->m_nID == ID_INDICATOR_CAPS  ? VK_CAPITAL
              : pCmdUI->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK
                                                  : VK_SCROLL;
    // The low bit of GetKeyState is the toggle state, not whether the key is held down.
    pCmdUI->Enable((::GetKeyState(key) & 1) != 0);
}
