// CWinThread: the user-interface thread's message loop and idle processing.
#include "afx_impl.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

BOOL CWinThread::PumpMessage() {
    if (!::GetMessage(&m_msgCur, nullptr, 0, 0)) {
        m_nExitCode = static_cast<int>(m_msgCur.wParam);
        return FALSE;
    }
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessage(&m_msgCur);
    }
    return TRUE;
}

// Messages after which idle processing runs again: not the mouse moving
// over the same point, not the caret blinking or our own idle timer.
static bool IsIdleMessage(const MSG& msg) {
    static POINT lastPoint = {-1, -1};
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
        if (msg.pt.x == lastPoint.x && msg.pt.y == lastPoint.y) return false;
        lastPoint = msg.pt;
        return true;
    }
    return msg.message != WM_PAINT && msg.message != 0x0118 /* WM_SYSTIMER, caret */;
}

int CWinThread::Run() {
    bool idle = true;
    LONG idleCount = 0;
    MSG msg;
    for (;;) {
        while (idle && !::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++)) idle = false;
        }
        do {
            if (!PumpMessage()) return ExitInstance();
            if (IsIdleMessage(m_msgCur)) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
    // The window the message is for, and its parents up to the top, may
    // translate it (accelerators of a frame, dialog keys of a modeless dialog).
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(h);
        if (pWnd && pWnd->PreTranslateMessage(pMsg)) return TRUE;
    }
    return FALSE;
}

BOOL CWinThread::OnIdle(LONG lCount) {
    if (lCount <= 0) {
        // Command UI of the main frame's bars (status-bar panes).
        CWnd* pMain = m_pMainWnd;
        if (pMain && pMain->m_hWnd && ::IsWindowVisible(pMain->m_hWnd)) {
            AfxMessageScope scope(pMain->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
            pMain->WindowProc(WM_IDLEUPDATECMDUI, TRUE, 0);
            pMain->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
        return TRUE;
    }
    if (lCount == 1) {
        AfxDeleteTempMaps();
        return TRUE;
    }
    return FALSE;
}
