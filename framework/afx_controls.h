// afx_controls.h: the standard controls.
//   CStatic    - static text, icon or frame ("STATIC")
//   CButton    - push button, check box, radio button ("BUTTON")
//   CComboBox  - combo box ("COMBOBOX"); 8-bit texts
//   CScrollBar - scroll-bar control ("SCROLLBAR")
// Each wraps the control's messages one to one.
#ifndef ZORV_FRAMEWORK_AFX_CONTROLS_H
#define ZORV_FRAMEWORK_AFX_CONTROLS_H

#include "afx_platform.h"

#include "afx_wnd.h"

// Turns calls on four kinds of control into window messages: a method casts its arguments to
// WPARAM and LPARAM, sends them to the wrapped window and casts the result back. The objects keep
// no copy of the selection, check state or items; the window holds them, so it must exist before a
// call, and a getter sees what the user has just changed. The scroll bar's position goes through
// system functions instead of messages.
class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)

public:
    CStatic() = default;
    // Hides CWnd::Create, as in MFC.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    virtual BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                        UINT nID = 0xffff);
#pragma GCC diagnostic pop

    HICON SetIcon(HICON hIcon) {
        return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon)));
    }
    HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
    // Returns the bitmap shown before, or null. The control does not destroy that one, so the
    // caller decides who frees it.
    HBITMAP SetBitmap(HBITMAP hBitmap) {
        return reinterpret_cast<HBITMAP>(
            SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
    }
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }
};

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)

public:
    CButton() = default;
    // Hides CWnd::Create, as in MFC.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    virtual BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
#pragma GCC diagnostic pop

    int GetCheck() const { return (int)SendMessage(BM_GETCHECK); }
    void SetCheck(int nCheck) { SendMessage(BM_SETCHECK, nCheck); }
    // The result is a set of bits, so test it with a mask: a checked box that has the focus gives
    // BST_CHECKED | BST_FOCUS, 1 + 8 = 9.
    UINT GetState() const { return (UINT)SendMessage(BM_GETSTATE); }
    void SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, bHighlight); }
    // The low 16 bits hold the button's own styles, the high ones the WS_* styles: a visible child
    // check box with style 0x50000003 gives 3, BS_AUTOCHECKBOX.
    UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }
    void Click() { SendMessage(BM_CLICK); }
};

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)

public:
    CComboBox() = default;
    // Hides CWnd::Create, as in MFC.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
#pragma GCC diagnostic pop

    // Attributes (CB_ERR, -1, for a failure or no selection)
    int GetCount() const { return (int)SendMessage(CB_GETCOUNT); }
    int GetCurSel() const { return (int)SendMessage(CB_GETCURSEL); }
    // Passing -1 clears the selection and returns CB_ERR though nothing failed. The parent gets no
    // CBN_SELCHANGE.
    int SetCurSel(int nSelect) { return (int)SendMessage(CB_SETCURSEL, nSelect); }
    DWORD_PTR GetItemData(int nIndex) const { return (DWORD_PTR)SendMessage(CB_GETITEMDATA, nIndex); }
    int SetItemData(int nIndex, DWORD_PTR dwItemData) {
        return (int)SendMessage(CB_SETITEMDATA, nIndex, (LPARAM)dwItemData);
    }
    // The control is told no buffer size and also writes the final zero, so the buffer needs
    // GetLBTextLen + 1 characters: 6 for a text of 5.
    int GetLBText(int nIndex, LPTSTR lpszText) const {
        return (int)SendMessage(CB_GETLBTEXT, nIndex, reinterpret_cast<LPARAM>(lpszText));
    }
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const { return (int)SendMessage(CB_GETLBTEXTLEN, nIndex); }
    BOOL GetDroppedState() const { return (BOOL)SendMessage(CB_GETDROPPEDSTATE); }

    // Operations
    int AddString(LPCTSTR lpszString) {
        // With CBS_SORT the item lands at its sorted place, so pass the returned index to
        // SetItemData rather than assume the last one.
        return (int)SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString));
    }
    int InsertString(int nIndex, LPCTSTR lpszString) {
        return (int)SendMessage(CB_INSERTSTRING, nIndex, reinterpret_cast<LPARAM>(lpszString));
    }
    int DeleteString(UINT nIndex) { return (int)SendMessage(CB_DELETESTRING, nIndex); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    // The search starts after nIndexStart and wraps round; -1 starts at the top. The whole text
    // must match, while SelectString accepts a prefix.
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
        return (int)SendMessage(CB_FINDSTRINGEXACT, nIndexStart, reinterpret_cast<LPARAM>(lpszFind));
    }
    int SelectString(int nStartAfter, LPCTSTR lpszString) {
        return (int)SendMessage(CB_SELECTSTRING, nStartAfter, reinterpret_cast<LPARAM>(lpszString));
    }
    void ShowDropDown(BOOL bShowIt = TRUE) { SendMessage(CB_SHOWDROPDOWN, bShowIt); }
};

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)

public:
    CScrollBar() = default;
    // Hides CWnd::Create, as in MFC.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
#pragma GCC diagnostic pop

    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    // SB_CTL says that m_hWnd is itself the scroll bar, not a window with bars at its edges.
    // Returns the previous position.
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw); }
};

#endif  // ZORV_FRAMEWORK_AFX_CONTROLS_H
