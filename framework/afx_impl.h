// afx_impl.h: framework-internal helpers shared by its source files (not
// for programs).
#ifndef ZORV_FRAMEWORK_AFX_IMPL_H
#define ZORV_FRAMEWORK_AFX_IMPL_H

#include "afxwin.h"
#include "afxext.h"
#include "afxdisp.h"
#include "afxadv.h"

#include <new>

#include <map>
#include <memory>
#include <string>

// A standard string of TCHAR, for the framework's own parsing.
typedef std::basic_string<TCHAR> AfxTString;

// Temporary wrappers handed out by FromHandle: one per handle, freed at idle.
template <typename Object, typename Handle>
class AfxTempMap {
public:
    Object* Lookup(Handle h) {
        auto it = m_objects.find(h);
        if (it != m_objects.end()) return it->second.get();
        // Global new: a wrapper that cannot be made is simply not handed out.
        auto* object = ::new (std::nothrow) Object;
        if (!object) return nullptr;
        m_objects[h].reset(object);
        return object;
    }
    void Clear() { m_objects.clear(); }

private:
    std::map<Handle, std::unique_ptr<Object>> m_objects;
};

void AfxDeleteTempMaps();     // wnd.cpp: CWnd, CMenu and CDC wrappers
void AfxDeleteTempMenuMap();  // menu.cpp
void AfxDeleteTempDCMap();    // gdi.cpp
// The message being dispatched on this thread, for CWnd::Default.
struct AfxCurrentMessage {
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Makes `msg` the current message for the scope, restoring the previous.
class AfxMessageScope {
public:
    AfxMessageScope(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    ~AfxMessageScope();

private:
    AfxCurrentMessage m_saved;
};
const AfxCurrentMessage& AfxGetCurrentMessage();
// Called once a window has had its last message: leaves the maps, clears
// the application's main window when it was this one, PostNcDestroy.
void AfxWndDestroyed(CWnd* pWnd);

// Title of the application for message boxes ("" without an application).
LPCTSTR AfxGetAppTitle();

#endif  // ZORV_FRAMEWORK_AFX_IMPL_H
