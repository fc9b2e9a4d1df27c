// CWnd: the HWND map, window creation with subclassing, and dispatch.
#include "afx_impl.h"

#include <cstdio>
#include <set>
#include <string>
#include <unordered_map>

// Binds CWnd objects to window handles and routes messages to their message maps. CreateEx arms a
// CBT hook that subclasses the new window before its first message; from then on AfxWndProc finds
// the object in the permanent map, records the message and calls WindowProc, which falls back to
// the replaced window procedure when no handler takes it. WM_NCDESTROY ends the binding: the
// object is detached, then PostNcDestroy runs and may delete it. Handles without an object of
// their own get temporary wrappers.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {

// Maps each attached handle to its object. The entries are plain pointers that own nothing, so an
// object has to leave the map before it dies; Detach and the destructor see to that.
std::unordered_map<HWND, CWnd*>& PermanentMap() {
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}

AfxTempMap<CWnd, HWND>& TempMap() {
    static AfxTempMap<CWnd, HWND> map;
    return map;
}

// The message being dispatched on this thread, which Default() replays. One copy per thread keeps
// dispatch on one thread from disturbing another.
thread_local AfxCurrentMessage g_currentMessage = {};

// Window creation: the CBT hook attaches the first window created after
// CreateEx armed it, before the window's first message.
thread_local CWnd* g_pWndInit = nullptr;
// Set by the hook once subclassing has worked. It lets CreateEx tell a window that failed during
// creation from one that never existed.
thread_local bool g_bInitAttached = false;

}  // namespace

// Saves the outer message so that nested sends unwind correctly: if a WM_CREATE handler causes a
// WM_SIZE, Default() sees WM_SIZE inside it and WM_CREATE again afterwards.
AfxMessageScope::AfxMessageScope(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    : m_saved(g_currentMessage) {
    g_currentMessage = {hWnd, message, wParam, lParam};
}

AfxMessageScope::~AfxMessageScope() { g_currentMessage = m_saved; }

const AfxCurrentMessage& AfxGetCurrentMessage() { return g_currentMessage; }

// Pointers that FromHandle returned for unattached handles must not be kept across this call.
void AfxDeleteTempMaps() {
    TempMap().Clear();
    AfxDeleteTempMenuMap();
    AfxDeleteTempDCMap();
}

void AfxWndDestroyed(CWnd* pWnd) {
    CWinApp* app = AfxGetApp();
    // Losing the main window ends the message loop. The pointer is cleared first because
    // PostNcDestroy may delete the object.
    if (app && app->m_pMainWnd == pWnd) {
        app->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    // Detach must come before PostNcDestroy: a class that deletes itself there then reaches ~CWnd
    // with a null handle, and the window is not destroyed a second time.
    pWnd->Detach();
    pWnd->PostNcDestroy();
}

LRESULT CALLBACK CWnd::AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* pWnd = FromHandlePermanent(hWnd);
    if (!pWnd) return ::DefWindowProc(hWnd, message, wParam, lParam);
    AfxMessageScope scope(hWnd, message, wParam, lParam);
    LRESULT result = 0;
    try {
        result = pWnd->WindowProc(message, wParam, lParam);
    } catch (CException* e) {
        // No exception may unwind through the system's code: report it as the
        // message's failure.
        e->ReportError();
        e->Delete();
        // A result of -1 from WM_CREATE makes the system destroy the window and CreateWindowEx
        // return null, so the exception turns into a failed creation.
        if (message == WM_CREATE) result = -1;
    }
    // The old procedure is put back only while AfxWndProc is still the installed one. If other
    // code subclassed the window later, overwriting its procedure would cut it out of the chain.
    if (message == WM_NCDESTROY) {
        // The window procedure must not run again for this object.
        if (reinterpret_cast<WNDPROC>(::GetWindowLongPtr(hWnd, GWLP_WNDPROC)) == AfxWndProc &&
            pWnd->m_pfnSuper)
            ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pWnd->m_pfnSuper));
        pWnd->m_pfnSuper = nullptr;
        // The object may be gone after this call, so only the local result is used from here on.
        AfxWndDestroyed(pWnd);
    }
    return result;
}

static LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && g_pWndInit) {
        CWnd* pWnd = g_pWndInit;
        // Disarmed before subclassing, so that windows created later in the same CreateEx call,
        // such as children made in a WM_CREATE handler, are not bound to this object.
        g_pWndInit = nullptr;
        g_bInitAttached = pWnd->SubclassWindow(reinterpret_cast<HWND>(wParam)) != FALSE;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Only the object registered for the handle destroys the window; temporary wrappers leave it
// alone. The derived parts are already gone at this point, so messages sent during destruction
// reach CWnd's own virtual methods, and its empty PostNcDestroy cannot delete the object again.
CWnd::~CWnd() {
    if (m_hWnd && !m_bTemporary && FromHandlePermanent(m_hWnd) == this) {
        // The window outlives no object: destroy it now (it detaches itself).
        ::DestroyWindow(m_hWnd);
        // Still set if DestroyWindow failed, for example because another thread owns the window.
        // The map must not keep a pointer to a dead object.
        if (m_hWnd) Detach();
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    auto& map = PermanentMap();
    auto it = map.find(hWnd);
    return it == map.end() ? nullptr : it->second;
}

// Prefers the attached object, so callers get the real derived class where there is one. Otherwise
// the wrapper is marked temporary, which keeps its destructor from destroying a window it does not
// own.
CWnd* CWnd::FromHandle(HWND hWnd) {
    if (!hWnd) return nullptr;
    if (CWnd* permanent = FromHandlePermanent(hWnd)) return permanent;
    CWnd* temp = TempMap().Lookup(hWnd);
    if (temp) {
        temp->m_hWnd = hWnd;
        temp->m_bTemporary = true;
    }
    return temp;
}

BOOL CWnd::Attach(HWND hWndNew) {
    // Keeps the pairing one to one: an object that already has a window, or a window that already
    // has an object, is refused.
    if (!hWndNew || m_hWnd || FromHandlePermanent(hWndNew)) return FALSE;
    PermanentMap()[hWndNew] = this;
    m_hWnd = hWndNew;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hWnd = m_hWnd;
    if (hWnd) {
        auto& map = PermanentMap();
        auto it = map.find(hWnd);
        // The entry is erased only if it names this object, so detaching a temporary wrapper
        // cannot unbind the permanent object of the same window.
        if (it != map.end() && it->second == this) map.erase(it);
    }
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    // Attach comes first because AfxWndProc looks the object up in the map as soon as it is
    // installed. PreSubclassWindow runs in between, with m_hWnd valid but messages still going to
    // the old procedure.
    if (!::IsWindow(hWnd) || !Attach(hWnd)) return FALSE;
    PreSubclassWindow();
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    if (!pParent || !pParent->m_hWnd) return FALSE;
    HWND hWndControl = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
    return hWndControl ? SubclassWindow(hWndControl) : FALSE;
}

// Releases the window without destroying it: the old procedure returns, the map entry goes, and
// the caller gets the handle.
HWND CWnd::UnsubclassWindow() {
    if (m_hWnd && m_pfnSuper)
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    // CreateEx wants a size, not a corner: a rect of (10, 20, 110, 70) becomes position 10, 20
    // with width 100 and height 50. For a child window the system reads the menu argument as the
    // control ID, hence the cast of nID.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x,
                    int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
    // CREATESTRUCT lists its fields in the reverse order of CreateWindowEx's parameters.
    // PreCreateWindow may change them, so the call below reads everything from cs and not from the
    // arguments.
    CREATESTRUCT cs = {
        lpParam, AfxGetInstanceHandle(),     nIDorHMenu,     hWndParent,    nHeight,  nWidth, y,
        x,       static_cast<LONG>(dwStyle), lpszWindowName, lpszClassName, dwExStyle};
    if (!PreCreateWindow(cs)) {
        // No window means no WM_NCDESTROY, so the cleanup is called by hand. A class that deletes
        // itself there is gone when FALSE returns.
        PostNcDestroy();
        return FALSE;
    }
    // CreateEx can nest, as when a WM_CREATE handler creates a child. Without the restore below,
    // the outer call would read the inner call's attached flag.
    CWnd* savedInit = g_pWndInit;
    bool savedAttached = g_bInitAttached;
    g_pWndInit = this;
    g_bInitAttached = false;
    HHOOK hook = ::SetWindowsHookEx(WH_CBT, AfxCbtFilterHook, nullptr, ::GetCurrentThreadId());
    HWND hWnd =
        ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                         cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    if (hook) ::UnhookWindowsHookEx(hook);
    bool attached = g_bInitAttached;
    g_pWndInit = savedInit;
    g_bInitAttached = savedAttached;
    if (!hWnd) {
        // A window that existed has had WM_NCDESTROY (and PostNcDestroy); one
        // that never existed has not.
        if (!attached) PostNcDestroy();
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    DWORD style = GetStyle();
    // Removal comes before addition, so a bit present in both arguments ends up set.
    DWORD newStyle = (style & ~dwRemove) | dwAdd;
    if (style == newStyle) return FALSE;
    ::SetWindowLong(m_hWnd, GWL_STYLE, static_cast<LONG>(newStyle));
    // Some style changes, such as borders, show only after SetWindowPos with SWP_FRAMECHANGED; the
    // caller passes that in nFlags. Size, position and Z order stay as they are.
    if (nFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

// Starts above this window, so a frame does not find itself. GetParent gives the owner for an
// owned popup, so the walk passes from a dialog to the frame that owns it.
CFrameWnd* CWnd::GetParentFrame() const {
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
        CWnd* p = FromHandlePermanent(h);
        if (p && p->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(p);
    }
    return nullptr;
}

CWnd* CWnd::GetTopLevelParent() const {
    HWND top = m_hWnd;
    for (HWND h = top; h; h = ::GetParent(h)) top = h;
    return FromHandle(top);
}

void CWnd::GetWindowText(CString& rString) const {
    // The reported length leaves out the terminator, hence the + 1. It may also exceed the real
    // length; ReleaseBuffer then cuts the string at the terminator.
    int length = ::GetWindowTextLength(m_hWnd);
    ::GetWindowText(m_hWnd, rString.GetBuffer(length + 1), length + 1);
    rString.ReleaseBuffer();
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
    HWND hItem = ::GetDlgItem(m_hWnd, nID);
    if (!hItem) {
        rString.Empty();
        return 0;
    }
    CWnd::FromHandle(hItem)->GetWindowText(rString);
    return rString.GetLength();
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (bOnlyPerm) {
            if (CWnd* p = FromHandlePermanent(child)) {
                // This direct call bypasses AfxWndProc, so the message is recorded here; without
                // it Default() in the handler would see another window's message and do nothing.
                AfxMessageScope scope(child, message, wParam, lParam);
                p->WindowProc(message, wParam, lParam);
            }
        } else {
            ::SendMessage(child, message, wParam, lParam);
        }
        if (bDeep) {
            // Carries the recursion into children that may have no object. The handle is set
            // without Attach, leaving the map untouched, and cleared again before the wrapper is
            // destroyed.
            CWnd wrapper;
            wrapper.m_hWnd = child;
            wrapper.m_bTemporary = true;
            wrapper.SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
            wrapper.m_hWnd = nullptr;
        }
    }
}

// A child is centred in its parent's client area.  A top-level window is
// centred over its owner (or pAlternateOwner) when that window is visible
// and not minimised, otherwise over the work area of its monitor, and kept
// inside that work area.
void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    const bool child = (GetStyle() & WS_CHILD) != 0;
    HWND hCenter = pAlternateOwner ? pAlternateOwner->m_hWnd
                   : child         ? ::GetParent(m_hWnd)
                                   : ::GetWindow(m_hWnd, GW_OWNER);
    CRect area, around;
    // A child is positioned in its parent's client coordinates, so the client rectangle serves as
    // it is, and pAlternateOwner has no effect on this branch.
    if (child) {
        ::GetClientRect(::GetParent(m_hWnd), &area);
        around = area;
    } else {
        if (hCenter && (!::IsWindowVisible(hCenter) || ::IsIconic(hCenter))) hCenter = nullptr;
        MONITORINFO monitor = {};
        monitor.cbSize = sizeof(monitor);
        ::GetMonitorInfo(::MonitorFromWindow(hCenter ? hCenter : m_hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
        area = monitor.rcWork;
        if (hCenter)
            ::GetWindowRect(hCenter, &around);
        else
            around = area;
    }
    CRect rc;
    GetWindowRect(&rc);
    int x = around.left + (around.Width() - rc.Width()) / 2;
    int y = around.top + (around.Height() - rc.Height()) / 2;
    if (!child) {
        // An 800 wide window on a work area from 0 to 1920 gets x = 560. One 2000 wide gives -40,
        // which min lowers to -80 and max raises to 0: if the window cannot fit, its left and top
        // edges stay visible.
        x = std::max(static_cast<int>(area.left), std::min(x, static_cast<int>(area.right) - rc.Width()));
        y = std::max(static_cast<int>(area.top), std::min(y, static_cast<int>(area.bottom) - rc.Height()));
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }

BOOL CWnd::SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr); }

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
    return ::MessageBox(m_hWnd, lpszText, lpszCaption ? lpszCaption : AfxGetAppTitle(), nType);
}

// DoDataExchange does the transfer in a derived class and reports a failure through m_bFailed.
// CWnd's own version moves nothing.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
    // The system takes a colour index plus one as a background brush, hence COLOR_WINDOW + 1.
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return TRUE;
}

void CWnd::PreSubclassWindow() {}
BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }
void CWnd::DoDataExchange(CDataExchange*) {}
void CWnd::PostNcDestroy() {}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND) {
        // WM_COMMAND is routed by command ID through OnCmdMsg rather than looked up as a message.
        // FALSE makes WindowProc pass it on to DefWindowProc.
        if (!OnCommand(wParam, lParam)) return FALSE;
        *pResult = 0;
        return TRUE;
    }
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, 0, 0);
    if (!entry) return FALSE;
    AFX_MSGCALL call = {message, wParam, lParam, 0, nullptr, 0};
    entry->pfn(this, call);
    *pResult = call.lResult;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // With a control handle in lParam, a wParam of 0x03000065 gives ID 101 and notification code
    // 0x300.
    UINT nID = LOWORD(wParam);
    // Menus (0) and accelerators (1) both issue plain commands; a control
    // sends its notification code.
    int nCode = lParam ? HIWORD(wParam) : CN_COMMAND;
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // CallWindowProc is required here: the stored value may be a special handle, not a callable
    // address, when the replaced procedure is of the other character set.
    if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Replays the recorded message with its original parameters, so values a handler changed have no
// effect. Called outside a message for this window, it returns 0.
LRESULT CWnd::Default() {
    const AfxCurrentMessage& msg = g_currentMessage;
    if (!m_hWnd || msg.hWnd != m_hWnd) return 0;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

// The base handlers below all hand the message to default processing. CWnd's own map is empty, so
// they run when a derived class maps them or its override calls them.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnExitMenuLoop(BOOL) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }

// The name encodes all four attributes, so equal requests share one window class. The returned
// pointer stays valid because elements of a std::set never move and none is erased here.
LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
    static std::set<AfxTString> names;
    CString name;
    name.Format(_T("Zorv:%x:%p:%p:%p"), nClassStyle, static_cast<void*>(hCursor),
                static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
    auto it = names.find(name.GetString());
    if (it != names.end()) return it->c_str();
    WNDCLASS wc = {};
    HINSTANCE hInstance = AfxGetInstanceHandle();
    if (!::GetClassInfo(hInstance, name, &wc)) {
        wc = {};
        wc.style = nClassStyle;
        // Messages reach AfxWndProc through subclassing, not through the class; DefWindowProc then
        // becomes the m_pfnSuper of such a window.
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hInstance = hInstance;
        wc.hIcon = hIcon;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.lpszClassName = name;
        if (!::RegisterClass(&wc)) return nullptr;
    }
    return names.insert(name.GetString()).first->c_str();
}
