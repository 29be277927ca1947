// CHeaderCtrl: the header control (platform/user/header.h) as a window object.
#pragma once

#include "platform/afx/wnd.h"
#include "platform/user/header.h"

class CHeaderCtrl : public CWnd {
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    CHeaderCtrl() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetItemCount() const;
    int InsertItem(int index, HDITEM* item);
    BOOL DeleteItem(int index);
    BOOL GetItem(int index, HDITEM* item) const;
    BOOL SetItem(int index, HDITEM* item);
    BOOL Layout(HDLAYOUT* layout);
    BOOL GetItemRect(int index, RECT* rect) const;
    int HitTest(HDHITTESTINFO* info) const;
    // Items with HDF_OWNERDRAW draw here; the parent's WM_DRAWITEM reaches it by reflection.
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
