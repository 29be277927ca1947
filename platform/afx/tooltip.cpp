/*
 * Turns calls about a tool into TTM_* messages for a tooltip control. The methods that name a tool
 * first build a TOOLINFO through FillInToolInfo, so a tool must be named later by the same window
 * and id it was added with. The control holds the tools, texts and delays, and nothing is cached
 * here.
 */
#include "platform/afx/tooltip.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    return CreateEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | style, 0, 0, 0, 0, parent ? parent->GetSafeHwnd() : nullptr,
                    nullptr);
}

// Builds the identity of a tool. With id 0 the window handle itself is the id and its parent is
// the owner; otherwise the window is the owner and toolId tells its tools apart. The structure is
// cleared first, so rect and text are empty unless the caller sets them afterwards.
void CToolTipCtrl::FillInToolInfo(TOOLINFO& info, CWnd* window, UINT_PTR toolId) const {
    info = TOOLINFO{};
    info.cbSize = sizeof info;
    HWND hwnd = window ? window->GetSafeHwnd() : nullptr;
    if (toolId == 0) {
        info.hwnd = ::GetParent(hwnd);
        info.uFlags = TTF_IDISHWND;
        info.uId = reinterpret_cast<UINT_PTR>(hwnd);
    } else {
        info.hwnd = hwnd;
        info.uId = toolId;
    }
}

BOOL CToolTipCtrl::AddTool(CWnd* window, LPCSTR text, const RECT* rect, UINT_PTR toolId) {
    TOOLINFO info;
    FillInToolInfo(info, window, toolId);
    // With this flag the control watches the window's mouse messages by itself. Tools with a
    // nonzero id do not get it here, so their mouse messages have to be passed on through
    // RelayEvent.
    if (toolId == 0) info.uFlags |= TTF_SUBCLASS;
    if (rect) info.rect = *rect;
    info.lpszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::DelTool(CWnd* window, UINT_PTR toolId) {
    TOOLINFO info;
    FillInToolInfo(info, window, toolId);
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(LPCSTR text, CWnd* window, UINT_PTR toolId) {
    TOOLINFO info;
    FillInToolInfo(info, window, toolId);
    info.lpszText = const_cast<LPSTR>(text);
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::GetText(CString& text, CWnd* window, UINT_PTR toolId) const {
    TOOLINFO info;
    FillInToolInfo(info, window, toolId);
    // Starts zeroed, so an unknown tool that writes nothing leaves a terminated, empty result.
    // Text is limited to 1023 characters and the terminator.
    char buffer[1024] = {};
    info.lpszText = buffer;
    SendMessage(TTM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(&info));
    text = buffer;
}

void CToolTipCtrl::SetToolRect(CWnd* window, UINT_PTR toolId, const RECT* rect) {
    TOOLINFO info;
    FillInToolInfo(info, window, toolId);
    // A null rect sends the empty rectangle left by FillInToolInfo.
    if (rect) info.rect = *rect;
    SendMessage(TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&info));
}

int CToolTipCtrl::GetToolCount() const {
    return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT, 0, 0));
}

void CToolTipCtrl::Activate(BOOL activate) {
    SendMessage(TTM_ACTIVATE, activate, 0);
}

void CToolTipCtrl::RelayEvent(MSG* msg) {
    SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
}

int CToolTipCtrl::SetMaxTipWidth(int width) {
    return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width));
}

int CToolTipCtrl::GetMaxTipWidth() const {
    return static_cast<int>(SendMessage(TTM_GETMAXTIPWIDTH, 0, 0));
}

void CToolTipCtrl::SetDelayTime(UINT initial) {
    // TTDT_AUTOMATIC makes the control derive its three delays from this one value.
    SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(initial));
}

void CToolTipCtrl::SetDelayTime(DWORD which, int ms) {
    SendMessage(TTM_SETDELAYTIME, which, MAKELPARAM(ms, 0));
}

int CToolTipCtrl::GetDelayTime(DWORD which) const {
    return static_cast<int>(SendMessage(TTM_GETDELAYTIME, which, 0));
}

void CToolTipCtrl::SetTipBkColor(COLORREF colour) {
    SendMessage(TTM_SETTIPBKCOLOR, colour, 0);
}

void CToolTipCtrl::SetTipTextColor(COLORREF colour) {
    SendMessage(TTM_SETTIPTEXTCOLOR, colour, 0);
}

void CToolTipCtrl::Pop() {
    SendMessage(TTM_POP, 0, 0);
}

void CToolTipCtrl::Update() {
    SendMessage(TTM_UPDATE, 0, 0);
}
