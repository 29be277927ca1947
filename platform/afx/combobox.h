// CComboBox: the combo box (platform/user/combobox.h) as a window object.
#pragma once

#include "platform/afx/wnd.h"
#include "platform/user/combobox.h"

// Presents the combo box as a CWnd with typed calls, and gives the parent window message-map
// macros for its notifications. An object needs a window, through Create or by binding to an
// existing one, before the other calls have a control to work on. Each macro ties a CBN_* code and
// a control id to a handler through ON_CONTROL, so the entries belong in the map of the window
// that receives the notifications.
class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    CComboBox() = default;
    // The rectangle's height includes the drop-down list's.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int AddString(LPCSTR text);
    int InsertString(int index, LPCSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    // The buffer needs GetLBTextLen(index) + 1 bytes, because that length leaves out the
    // terminating null: a 5-byte entry takes 6.
    int GetLBText(int index, LPSTR text) const;
    void GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const;
    // The search begins after start and wraps round, so -1 searches from the first entry.
    int FindString(int start, LPCSTR text) const;
    int FindStringExact(int start, LPCSTR text) const;
    int SelectString(int start, LPCSTR text);
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    void ShowDropDown(BOOL show = TRUE);
    BOOL GetDroppedState() const;
    void GetDroppedControlRect(RECT* rect) const;
    int GetItemHeight(int index) const;
    int SetItemHeight(int index, UINT height);
    BOOL LimitText(int maxBytes);
    DWORD GetEditSel() const;
    BOOL SetEditSel(int start, int end);
    int GetTopIndex() const;
    int SetTopIndex(int index);
    int GetDroppedWidth() const;
    int SetDroppedWidth(UINT width);
};

// Message-map entries for the combo box notifications: void memberFxn().
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
// Comes before the changed text is displayed, while CBN_EDITCHANGE comes after.
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
