// CListCtrl: the list view (platform/user/listview.h) as a window object.
#pragma once

#include "platform/afx/headerctrl.h"
#include "platform/afx/imagelist.h"
#include "platform/afx/wnd.h"
#include "platform/base/collections.h"
#include "platform/user/listview.h"

// The items belong to the control, not to this object, so changes made by direct messages show up
// in the getters at once. Image lists are the exception: the pointers remembered here are only
// borrowed.
class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl() = default;
    ~CListCtrl() override;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetItemCount() const;
    int InsertItem(const LVITEM* item);
    int InsertItem(int index, LPCSTR text);
    int InsertItem(int index, LPCSTR text, int image);
    // mask says which of the other arguments are used; the shorter text overloads call this one.
    int InsertItem(UINT mask, int index, LPCSTR text, UINT state, UINT stateMask, int image, LPARAM param);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    BOOL GetItem(LVITEM* item) const;
    BOOL SetItem(const LVITEM* item);
    BOOL SetItem(int index, int subItem, UINT mask, LPCSTR text, int image, UINT state, UINT stateMask, LPARAM param);
    BOOL SetItemText(int index, int subItem, LPCSTR text);
    // Returns a copy of any length up to about a megabyte; the overload below fills the caller's
    // buffer once and may cut the text.
    CString GetItemText(int index, int subItem) const;
    int GetItemText(int index, int subItem, LPSTR text, int length) const;
    BOOL SetItemData(int index, DWORD_PTR data);
    // 0 when the item cannot be read.
    DWORD_PTR GetItemData(int index) const;
    BOOL SetItemState(int index, UINT state, UINT mask);
    BOOL SetItemState(int index, LVITEM* item);
    UINT GetItemState(int index, UINT mask) const;
    int GetNextItem(int start, int flags) const;
    UINT GetSelectedCount() const;
    // Null when nothing is selected. Positions come from indexes, so inserting, deleting or
    // sorting items during a walk makes the next one point at a different item.
    POSITION GetFirstSelectedItemPosition() const;
    // The index of the selected item at `pos`; pos moves to the next one (null after the last).
    int GetNextSelectedItem(POSITION& pos) const;
    int GetSelectionMark() const;
    int SetSelectionMark(int index);
    int FindItem(LVFINDINFO* info, int start = -1) const;
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data);

    int InsertColumn(int index, const LVCOLUMN* column);
    // A width or subItem of -1 means not given.
    int InsertColumn(int index, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int index);
    BOOL GetColumn(int index, LVCOLUMN* column) const;
    BOOL SetColumn(int index, const LVCOLUMN* column);
    int GetColumnWidth(int index) const;
    BOOL SetColumnWidth(int index, int cx);
    // The list's header (child id 0): its own object when one subclassed it.
    CHeaderCtrl* GetHeaderCtrl() const;

    // kind runs from 0 to 2, and anything else returns null. The list is not owned: its object
    // must live as long as it is remembered here, since later calls read its handle.
    CImageList* SetImageList(CImageList* list, int kind);
    CImageList* GetImageList(int kind) const;
    COLORREF GetBkColor() const;
    BOOL SetBkColor(COLORREF colour);
    COLORREF GetTextColor() const;
    BOOL SetTextColor(COLORREF colour);
    COLORREF GetTextBkColor() const;
    BOOL SetTextBkColor(COLORREF colour);
    DWORD GetExtendedStyle() const;
    DWORD SetExtendedStyle(DWORD exStyle);

    // code chooses the part of the item to measure; a null rect gives FALSE.
    BOOL GetItemRect(int index, RECT* rect, UINT code) const;
    // rect also carries subItem and area to the control, so its old contents are always
    // overwritten.
    BOOL GetSubItemRect(int index, int subItem, int area, CRect& rect) const;
    int HitTest(LVHITTESTINFO* info) const;
    int HitTest(CPoint point, UINT* flags = nullptr) const;
    int SubItemHitTest(LVHITTESTINFO* info);
    BOOL EnsureVisible(int index, BOOL partialOk);
    int GetTopIndex() const;
    int GetCountPerPage() const;
    BOOL Scroll(CSize size);
    BOOL RedrawItems(int first, int last);
    BOOL Update(int index);
    int GetStringWidth(LPCSTR text) const;
    void SetItemCount(int count);

private:
    // Mutable because GetHeaderCtrl is const yet stores the current handle here. Callers share
    // this one object and must not keep it beyond the list.
    mutable CHeaderCtrl m_headerView;      // a view of the header when nothing subclassed it
    // Kept because the control can return only a handle, from which the caller's CImageList could
    // not be found again.
    mutable CImageList* m_lists[3] = {};   // what SetImageList was given, by kind
};
