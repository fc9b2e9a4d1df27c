// callback_window.h - the window that a viewer's capture callback, on the
// library's thread, invalidates after storing a surface.  The
// user-interface thread sets it once the window exists and clears it while
// the window is being destroyed; the callback reads the handle alone,
// never a window object.
//
//   CCallbackWindow  one atomic window handle: Set, Get, Invalidate
#pragma once

#include <afxwin.h>

#include <atomic>

class CCallbackWindow {
public:
    void Set(HWND hWnd) { m_hWnd.store(hWnd); }
    HWND Get() const { return m_hWnd.load(); }
    // The whole client area, without erasing the background; nothing while
    // no window is set.
    void Invalidate() const {
        if (HWND hWnd = Get()) ::InvalidateRect(hWnd, nullptr, FALSE);
    }

private:
    std::atomic<HWND> m_hWnd{nullptr};
};
