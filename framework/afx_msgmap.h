// afx_msgmap.h: message maps and the command target.
//   AFX_MSGMAP_ENTRY, AFX_MSGMAP - one class's table and the link to its base's
//   AFX_MSGCALL                  - the message being dispatched
//   CCmdTarget                   - an object that handles commands (OnCmdMsg)
// Macros: DECLARE_MESSAGE_MAP, BEGIN_MESSAGE_MAP, END_MESSAGE_MAP and the
// ON_... entries.  Each entry holds a small thunk that casts the target to
// the class whose map it is and calls the handler with unpacked arguments,
// so the handler's signature is checked by the compiler.
//
// Entries that name a handler take it as a pointer to member, the way
// current MFC code writes it: ON_COMMAND(ID_APP_ABOUT, &CMyApp::OnAppAbout),
// ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew).  The ON_WM_... entries call
// the handler of the standard name (OnPaint, OnSize, ...) of the class that
// declares the map, or of its nearest base, so such handlers need not be
// virtual.
//
// Lookup: the most derived class's entries first, then its base's map, and
// so on up to CCmdTarget.  Window messages are looked up in the window's
// map chain; WM_COMMAND goes through OnCmdMsg, which a class may override to
// route the command to other targets (view -> document -> frame -> app).
#ifndef ZORV_FRAMEWORK_AFX_MSGMAP_H
#define ZORV_FRAMEWORK_AFX_MSGMAP_H

#include "afx_platform.h"

#include "afx_object.h"
#include "afx_geometry.h"

#ifndef afx_msg
#define afx_msg  // marks message handlers
#endif

class CCmdTarget;
class CCmdUI;
class CWnd;
class CDC;
class CMenu;
class CScrollBar;

// Notification codes of OnCmdMsg besides the control notifications.
#define CN_COMMAND 0                       // a command (menu, accelerator, button)
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))  // pExtra is a CCmdUI*

// Framework-private messages.
#define WM_SETMESSAGESTRING 0x0362  // wParam: string id for the status bar's pane 0
#define WM_IDLEUPDATECMDUI 0x0363   // wParam: disable commands without a handler
#define WM_INITIALUPDATE 0x0364     // views: OnInitialUpdate

struct AFX_MSGCALL {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT nID;         // command id (WM_COMMAND entries)
    void* pExtra;     // CCmdUI* for CN_UPDATE_COMMAND_UI
    LRESULT lResult;  // what the window procedure returns
};

typedef void (*AFX_PMSGCALL)(CCmdTarget* pTarget, AFX_MSGCALL& call);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // window message; WM_COMMAND for commands and notifications
    UINT nCode;     // notification code (CN_COMMAND, BN_CLICKED, CN_UPDATE_COMMAND_UI ...)
    UINT nID;       // first command or control id
    UINT nLastID;   // last id of a range (= nID otherwise)
    AFX_PMSGCALL pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;  // ends with an entry whose pfn is null
};

// Filled by OnCmdMsg when the caller only asks whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
};

#define DECLARE_MESSAGE_MAP()                     \
protected:                                        \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

// The two macros open and close one table; kept as laid out.
// clang-format off
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                 \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                            \
    using ThisClass [[maybe_unused]] = theClass;                              \
    using TheBaseClass = baseClass;                                           \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                      \
      {0, 0, 0, 0, nullptr}};                                                  \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap,    \
                                          &_messageEntries[0]};                \
    return &messageMap;                                                        \
  }
// clang-format on

#define AFX_THUNK(body)                                  \
    [](CCmdTarget* pTarget, AFX_MSGCALL& m) {            \
        (void)m;                                         \
        ThisClass* p = static_cast<ThisClass*>(pTarget); \
        body;                                            \
    }

// ---- commands and control notifications --------------------------------
// void memberFxn()
#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), AFX_THUNK((p->*(memberFxn))())},
// void memberFxn(UINT nID)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), AFX_THUNK((p->*(memberFxn))(m.nID))},
// void memberFxn(CCmdUI* pCmdUI)
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                    \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(id), \
     AFX_THUNK((p->*(memberFxn))(static_cast<CCmdUI*>(m.pExtra)))},
// void memberFxn(CCmdUI* pCmdUI)
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)          \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(idLast), \
     AFX_THUNK((p->*(memberFxn))(static_cast<CCmdUI*>(m.pExtra)))},
// void memberFxn()  (any notification code of a control)
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
    {WM_COMMAND, (UINT)(wNotifyCode), (UINT)(id), (UINT)(id), AFX_THUNK((p->*(memberFxn))())},
// void memberFxn()
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)

// ---- window messages ----------------------------------------------------
// LRESULT memberFxn(WPARAM wParam, LPARAM lParam)
#define ON_MESSAGE(message, memberFxn) \
    {(UINT)(message), 0, 0, 0, AFX_THUNK(m.lResult = (p->*(memberFxn))(m.wParam, m.lParam))},
// int OnCreate(LPCREATESTRUCT lpCreateStruct)   (-1 stops the creation)
#define ON_WM_CREATE() \
    {WM_CREATE, 0, 0, 0, AFX_THUNK(m.lResult = p->OnCreate(reinterpret_cast<LPCREATESTRUCT>(m.lParam)))},
// void OnDestroy()
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, AFX_THUNK(p->OnDestroy())},
// void OnNcDestroy()
#define ON_WM_NCDESTROY() {WM_NCDESTROY, 0, 0, 0, AFX_THUNK(p->OnNcDestroy())},
// void OnClose()
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, AFX_THUNK(p->OnClose())},
// void OnPaint()
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, AFX_THUNK(p->OnPaint())},
// BOOL OnEraseBkgnd(CDC* pDC)
#define ON_WM_ERASEBKGND()   \
    {WM_ERASEBKGND, 0, 0, 0, \
     AFX_THUNK(m.lResult = p->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(m.wParam))))},
// void OnSize(UINT nType, int cx, int cy)
#define ON_WM_SIZE()   \
    {WM_SIZE, 0, 0, 0, \
     AFX_THUNK(p->OnSize((UINT)m.wParam, (short)LOWORD(m.lParam), (short)HIWORD(m.lParam)))},
// void OnSysCommand(UINT nID, LPARAM lParam)
#define ON_WM_SYSCOMMAND() {WM_SYSCOMMAND, 0, 0, 0, AFX_THUNK(p->OnSysCommand((UINT)m.wParam, m.lParam))},
// HCURSOR OnQueryDragIcon()
#define ON_WM_QUERYDRAGICON() \
    {WM_QUERYDRAGICON, 0, 0, 0, AFX_THUNK(m.lResult = reinterpret_cast<LRESULT>(p->OnQueryDragIcon()))},
// void OnTimer(UINT_PTR nIDEvent)
#define ON_WM_TIMER() {WM_TIMER, 0, 0, 0, AFX_THUNK(p->OnTimer((UINT_PTR)m.wParam))},
// void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
#define ON_WM_HSCROLL()                                   \
    {WM_HSCROLL, 0, 0, 0,                                 \
     AFX_THUNK(                                           \
         p->OnHScroll(LOWORD(m.wParam), HIWORD(m.wParam), \
                      reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(m.lParam)))))},
// void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
#define ON_WM_VSCROLL()                                   \
    {WM_VSCROLL, 0, 0, 0,                                 \
     AFX_THUNK(                                           \
         p->OnVScroll(LOWORD(m.wParam), HIWORD(m.wParam), \
                      reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(m.lParam)))))},
// BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
#define ON_WM_MOUSEWHEEL()   \
    {WM_MOUSEWHEEL, 0, 0, 0, \
     AFX_THUNK(m.lResult = p->OnMouseWheel(LOWORD(m.wParam), (short)HIWORD(m.wParam), CPoint(m.lParam)))},
// void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
#define ON_WM_MENUSELECT()   \
    {WM_MENUSELECT, 0, 0, 0, \
     AFX_THUNK(p->OnMenuSelect(LOWORD(m.wParam), HIWORD(m.wParam), reinterpret_cast<HMENU>(m.lParam)))},
// void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
#define ON_WM_INITMENUPOPUP()                                                                             \
    {WM_INITMENUPOPUP, 0, 0, 0,                                                                           \
     AFX_THUNK(p->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(m.wParam)), LOWORD(m.lParam), \
                                  (BOOL)HIWORD(m.lParam)))},
// void OnExitMenuLoop(BOOL bIsTrackPopupMenu)
#define ON_WM_EXITMENULOOP() {WM_EXITMENULOOP, 0, 0, 0, AFX_THUNK(p->OnExitMenuLoop((BOOL)m.wParam))},
// void OnSetFocus(CWnd* pOldWnd)
#define ON_WM_SETFOCUS() \
    {WM_SETFOCUS, 0, 0, 0, AFX_THUNK(p->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(m.wParam))))},
// void OnKillFocus(CWnd* pNewWnd)
#define ON_WM_KILLFOCUS() \
    {WM_KILLFOCUS, 0, 0, 0, AFX_THUNK(p->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(m.wParam))))},
// void OnShowWindow(BOOL bShow, UINT nStatus)
#define ON_WM_SHOWWINDOW() \
    {WM_SHOWWINDOW, 0, 0, 0, AFX_THUNK(p->OnShowWindow((BOOL)m.wParam, (UINT)m.lParam))},
// void OnGetMinMaxInfo(MINMAXINFO* lpMMI)
#define ON_WM_GETMINMAXINFO() \
    {WM_GETMINMAXINFO, 0, 0, 0, AFX_THUNK(p->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(m.lParam)))},
// void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
#define ON_WM_KEYDOWN() \
    {WM_KEYDOWN, 0, 0, 0, AFX_THUNK(p->OnKeyDown((UINT)m.wParam, LOWORD(m.lParam), HIWORD(m.lParam)))},
// void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
#define ON_WM_CHAR() \
    {WM_CHAR, 0, 0, 0, AFX_THUNK(p->OnChar((UINT)m.wParam, LOWORD(m.lParam), HIWORD(m.lParam)))},
// void OnLButtonDown(UINT nFlags, CPoint point)
#define ON_WM_LBUTTONDOWN() \
    {WM_LBUTTONDOWN, 0, 0, 0, AFX_THUNK(p->OnLButtonDown((UINT)m.wParam, CPoint(m.lParam)))},
// void OnLButtonUp(UINT nFlags, CPoint point)
#define ON_WM_LBUTTONUP() \
    {WM_LBUTTONUP, 0, 0, 0, AFX_THUNK(p->OnLButtonUp((UINT)m.wParam, CPoint(m.lParam)))},
// void OnMouseMove(UINT nFlags, CPoint point)
#define ON_WM_MOUSEMOVE() \
    {WM_MOUSEMOVE, 0, 0, 0, AFX_THUNK(p->OnMouseMove((UINT)m.wParam, CPoint(m.lParam)))},

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)

public:
    // Construction
    CCmdTarget() = default;

    // Overridables
    // Looks the command `nID` with notification `nCode` up in this object's
    // map chain and calls the handler.  With pHandlerInfo set, only reports
    // (TRUE and the target) whether a handler exists, without calling it.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // Implementation
    // The first entry of the map chain for the message/code/id, or null.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

#endif  // ZORV_FRAMEWORK_AFX_MSGMAP_H
