// CTabCtrl: the tab control (platform/user/tabctrl.h) as a window object.
#pragma once

#include "platform/afx/wnd.h"
#include "platform/user/tabctrl.h"

class CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)
public:
    CTabCtrl() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetItemCount() const;
    LONG InsertItem(int index, TCITEM* item);
    LONG InsertItem(int index, LPCSTR text);
    LONG InsertItem(int index, LPCSTR text, int image);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    BOOL GetItem(int index, TCITEM* item) const;
    BOOL SetItem(int index, TCITEM* item);
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetCurFocus() const;
    void SetCurFocus(int index);
    BOOL GetItemRect(int index, RECT* rect) const;
    int HitTest(TCHITTESTINFO* info) const;
    // larger TRUE: the window rectangle for a display area; FALSE: the display area of a window.
    void AdjustRect(BOOL larger, RECT* rect);
    CSize SetItemSize(CSize size);
    HIMAGELIST SetImageList(HIMAGELIST list);
};
