// Thin framework classes over the standard controls (platform/user/controls.h).
#pragma once

#include "platform/afx/menu.h"
#include "platform/afx/wnd.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"

// Declares three classes that give the standard static, button and edit controls typed methods on
// top of CWnd. Their calls act on the window that the object is bound to, so Create or a binding
// such as DDX_Control comes first. They add no data members, which leaves the window as the one
// place where text, check state and selection are kept.
class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    CStatic() = default;
    // The default id suits labels that are not looked up by id; pass a distinct one to find the
    // control later.
    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    HICON SetIcon(HICON icon);
    HICON GetIcon() const;
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const;
};

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    CButton() = default;
    BOOL Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCheck() const;
    void SetCheck(int check);
    UINT GetState() const;
    void SetState(BOOL highlight);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
    HICON SetIcon(HICON icon);
    HICON GetIcon() const;
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const;
    // Owner-drawn buttons (BS_OWNERDRAW) draw here; the parent's WM_DRAWITEM reaches it by reflection.
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);

protected:
    // Takes only WM_DRAWITEM and leaves other reflected messages to CWnd.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Byte offsets; -1 as start removes the selection, -1 as end selects to the end.
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    // Takes the packed form that the GetSel without arguments returns, so a selection can be saved
    // and put back.
    void SetSel(DWORD selection, BOOL noScroll = FALSE);
    DWORD GetSel() const;
    void GetSel(int& start, int& end) const;
    void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE);
    // A limit of 0 asks the control for its largest permitted length, not for an empty field. It
    // restricts typing and pasting, not text set by the program.
    void LimitText(int maxBytes = 0);
    void SetLimitText(UINT maxBytes) { LimitText(static_cast<int>(maxBytes)); }
    UINT GetLimitText() const;
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    int GetLineCount() const;
    BOOL GetModify() const;
    void SetModify(BOOL modified = TRUE);
    void SetPasswordChar(char ch);
    BOOL CanUndo() const;
    BOOL Undo();
    void Clear();
    void Copy();
    void Cut();
    void Paste();
};
