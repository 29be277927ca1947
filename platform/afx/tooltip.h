// CToolTipCtrl: the framework class over the tooltip control (platform/user/tooltip.h).
#pragma once

#include "platform/afx/wnd.h"
#include "platform/base/cstring.h"
#include "platform/user/tooltip.h"

class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    CToolTipCtrl() = default;
    // A popup owned by `parent`.
    BOOL Create(CWnd* parent, DWORD style = 0);
    // Tool id 0: the whole window is the tool (TTF_IDISHWND | TTF_SUBCLASS, with the window's parent as
    // the tool's owner); else `rect` of the window, in its client coordinates.
    BOOL AddTool(CWnd* window, LPCSTR text = LPSTR_TEXTCALLBACK, const RECT* rect = nullptr, UINT_PTR toolId = 0);
    void DelTool(CWnd* window, UINT_PTR toolId = 0);
    void UpdateTipText(LPCSTR text, CWnd* window, UINT_PTR toolId = 0);
    void GetText(CString& text, CWnd* window, UINT_PTR toolId = 0) const;
    void SetToolRect(CWnd* window, UINT_PTR toolId, const RECT* rect);
    int GetToolCount() const;
    void Activate(BOOL activate);
    void RelayEvent(MSG* msg);
    int SetMaxTipWidth(int width);
    int GetMaxTipWidth() const;
    // The three delays from the initial one, or one of them (TTDT_*).
    void SetDelayTime(UINT initial);
    void SetDelayTime(DWORD which, int ms);
    int GetDelayTime(DWORD which) const;
    void SetTipBkColor(COLORREF colour);
    void SetTipTextColor(COLORREF colour);
    void Pop();
    void Update();

private:
    void FillInToolInfo(TOOLINFO& info, CWnd* window, UINT_PTR toolId) const;
};
