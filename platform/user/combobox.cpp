// The combo box and its drop-down list.
#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "platform/user/combobox.h"
#include "platform/user/controls_internal.h"

using namespace platform_detail;
using namespace platform_detail::ctl;

namespace {

struct ComboItem {
    std::string text;
    ULONG_PTR data = 0;
};

// Everything one combo box knows, reached through the window's slot 0. Indexes into items use -1
// for none. A notification to the parent can destroy the window and this state with it, so code
// that goes on after one looks the state up again.
struct ComboState {
    std::vector<ComboItem> items;
    int sel = -1;
    HFONT font = nullptr;
    HWND edit = nullptr;
    // Null until the subclass is installed; EditSubclass passes messages to DefWindowProc while it
    // is.
    WNDPROC editProc = nullptr;  // the edit's own procedure, under our subclass
    HWND popup = nullptr;
    bool dropped = false;
    // Kept apart from sel: moving the mouse over the list changes this one, and Close with Commit
    // turns it into the selection.
    int hot = -1;        // the item highlighted in the open list
    int listTop = 0;     // the first item the list shows
    // Worked out by Drop and kept after closing, so it also serves as the Page Up and Page Down
    // step.
    int listRows = 0;    // how many rows the open list shows
    int dropHeight = 0;  // the list's height, as given with the window's
    // A minimum for the list's width; at 0 the list is as wide as the combo box.
    int droppedWidth = 0;
    int itemHeight = 0;  // of the list's items
    int faceHeight = 0;  // of the selection face / edit
    bool focused = false;
    bool buttonDown = false;
    bool extendedUI = false;
};

// How the list closes: Commit takes over the highlighted item and reports CBN_SELENDOK, Cancel
// reports CBN_SELENDCANCEL, Quiet reports neither. CBN_CLOSEUP follows in each case while the
// window still exists.
enum class CloseKind { Commit, Cancel, Quiet };

// Also the test for survival: callers ask again after a notification, and null tells them that the
// combo box is gone.
ComboState* StateOfCombo(HWND hwnd) {
    return StateOf<ComboState>(hwnd);
}

// CBS_SIMPLE is handled as CBS_DROPDOWN, so such a combo box gets an edit and a list that opens,
// not a permanent list.
DWORD ComboType(HWND hwnd) {
    DWORD type = StyleOf(hwnd) & 3;
    return type == CBS_SIMPLE ? CBS_DROPDOWN : type;
}

int Count(const ComboState& s) {
    return static_cast<int>(s.items.size());
}

bool Valid(const ComboState& s, int index) {
    return index >= 0 && index < Count(s);
}

// The face, and so the window, is the item height plus the border.
int WindowHeight(const ComboState& s) {
    // With a face of 17 pixels the window is 23 high: a two-pixel edge and one pixel of space
    // above and below. LayoutEdit subtracts the same 6.
    return s.faceHeight + 6;
}

int ButtonWidth() {
    return GetSystemMetrics(SM_CXVSCROLL);
}

RECT ButtonRect(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    // Two pixels in from the client area on the top, right and bottom, which leaves the sunken
    // edge visible around the button.
    return RECT{client.right - 2 - ButtonWidth(), 2, client.right - 2, client.bottom - 2};
}

void Command(HWND hwnd, WORD code) {
    Notify(hwnd, code);
}

void LayoutEdit(HWND hwnd, ComboState& s) {
    if (!s.edit) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    RECT button = ButtonRect(hwnd);
    // The edit starts at 3 and is button.left - 4 wide, so it ends one pixel before the button.
    // The clamps keep a very narrow or low window from giving negative sizes.
    SetWindowPos(s.edit, nullptr, 3, 3, std::max<LONG>(0, button.left - 4), std::max<LONG>(0, client.bottom - 6),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The edit's change notifications reach the parent, which may destroy the combo box: false then.
bool SetSel(HWND hwnd, ComboState& s, int index) {
    // An index out of range clears the selection and empties the edit. CBN_SELCHANGE is left to
    // the caller, so programmatic changes can stay silent.
    s.sel = Valid(s, index) ? index : -1;
    if (HWND edit = s.edit) {
        SetWindowText(edit, Valid(s, s.sel) ? s.items[static_cast<size_t>(s.sel)].text.c_str() : "");
        // Compares addresses, not just null, so that a different state under the same window
        // handle is not mistaken for s.
        if (StateOfCombo(hwnd) != &s) return false;
        SendMessage(edit, EM_SETSEL, 0, -1);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    return true;
}

// Searches circularly from the item after start, ignoring case, and looks at start itself last.
// With 5 items and start 3 the order is 4, 0, 1, 2, 3; a start out of range begins at 0. Without
// exact, text has to match as a prefix.
int Find(const ComboState& s, int start, LPCSTR text, bool exact) {
    if (!text || s.items.empty()) return CB_ERR;
    int n = Count(s);
    int first = start < 0 || start >= n ? 0 : start + 1;
    size_t len = strlen(text);
    for (int k = 0; k < n; ++k) {
        int i = (first + k) % n;
        const std::string& t = s.items[static_cast<size_t>(i)].text;
        bool hit = exact ? strcasecmp(t.c_str(), text) == 0 : strncasecmp(t.c_str(), text, len) == 0;
        if (hit) return i;
    }
    return CB_ERR;
}

int Insert(ComboState& s, int index, LPCSTR text, bool sorted) {
    ComboItem item;
    item.text = text ? text : "";
    // An index out of range appends. With sorted set, this position is replaced by one found from
    // the texts.
    int at = index < 0 || index > Count(s) ? Count(s) : index;
    if (sorted) {
        at = 0;
        while (at < Count(s) && strcasecmp(s.items[static_cast<size_t>(at)].text.c_str(), item.text.c_str()) <= 0) ++at;
    }
    s.items.insert(s.items.begin() + at, item);
    // Keeps the same item selected: with sel 2, inserting at 1 or at 2 makes it 3, while inserting
    // at 3 leaves it.
    if (s.sel >= at) ++s.sel;
    if (s.dropped && s.popup) InvalidateRect(s.popup, nullptr, TRUE);
    return at;
}

// ---- The list

void EnsureHotVisible(ComboState& s) {
    // Scrolls as little as needed. With 8 rows from listTop 0, a highlight at 10 gives listTop 3,
    // so rows 3 to 10 show. The final clamp keeps the list from scrolling past its last full page.
    if (s.hot < 0 || s.listRows <= 0) return;
    if (s.hot < s.listTop) s.listTop = s.hot;
    if (s.hot >= s.listTop + s.listRows) s.listTop = s.hot - s.listRows + 1;
    s.listTop = std::clamp(s.listTop, 0, std::max(0, Count(s) - s.listRows));
}

void RedrawList(ComboState& s) {
    if (s.popup) InvalidateRect(s.popup, nullptr, TRUE);
}

// The item under a point of the combo box's client area in the open list, -1 outside the list.
int ItemAt(HWND hwnd, const ComboState& s, POINT client, bool* inList) {
    *inList = false;
    // The mouse is captured by the combo box, so points over the list arrive in the combo box's
    // coordinates and are compared on the screen.
    if (!s.popup || !s.dropped) return -1;
    POINT p = client;
    ClientToScreen(hwnd, &p);
    RECT r{};
    GetWindowRect(s.popup, &r);
    if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) return -1;
    *inList = true;
    // The 1 is the list's top border, as in DrawList. With the list's top at 100 and rows of 15, y
    // 135 gives 34 / 15 = 2, so listTop 3 makes it item 5.
    int row = (p.y - r.top - 1) / std::max(s.itemHeight, 1);
    int index = s.listTop + row;
    return Valid(s, index) && row < s.listRows ? index : -1;
}

void Drop(HWND hwnd, ComboState& s) {
    if (s.dropped) return;
    // Sent before the list is measured, so a parent that fills the items in its handler gets a
    // list of the right size. The handler may also destroy the combo box or open the list itself,
    // hence the check after it.
    Command(hwnd, CBN_DROPDOWN);
    ComboState* live = StateOfCombo(hwnd);
    if (!live || live->dropped) return;
    RECT r{};
    GetWindowRect(hwnd, &r);
    int rows = std::max(1, Count(s));
    // Whole rows that fit between the two border lines. With dropHeight 100 and rows of 15, 98 /
    // 15 gives 6; ten items then show 6 rows in a window 6 * 15 + 2 = 92 high. An empty list still
    // gets one row.
    int fit = std::max(1, (s.dropHeight - 2) / std::max(s.itemHeight, 1));
    s.listRows = std::min(rows, fit);
    int height = s.listRows * s.itemHeight + 2;
    // Without whole-row sizing, a list with more items than rows keeps the full height asked for:
    // 100 instead of 92 in that case.
    if ((StyleOf(hwnd) & CBS_NOINTEGRALHEIGHT) && Count(s) > s.listRows) height = std::max(height, s.dropHeight);
    int width = std::max<int>(s.droppedWidth, r.right - r.left);
    if (!s.popup) {
        // The popup is created on first use and then kept hidden between openings. The last
        // argument is the combo box's handle, which CALLBACK_ComboLBox stores at WM_NCCREATE to
        // find the state.
        s.popup = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, WC_COMBOLBOX, "", WS_POPUP, r.left,
                                 r.bottom, width, height, GetAncestor(hwnd, GA_ROOT), nullptr, nullptr, hwnd);
        if (!s.popup) return;
    }
    // Opens with the selected item highlighted and scrolled into view.
    s.hot = s.sel;
    s.listTop = 0;
    EnsureHotVisible(s);
    s.dropped = true;
    SetWindowPos(s.popup, HWND_TOPMOST, r.left, r.bottom, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    RedrawList(s);
    InvalidateRect(hwnd, nullptr, FALSE);
    // With the capture, clicks outside the list reach the combo box too and can close it. dropped
    // is already true here, since the mouse handlers act on the list only then.
    SetCapture(hwnd);
}

void Close(HWND hwnd, ComboState& s, CloseKind kind) {
    if (!s.dropped) return;
    // Cleared before the capture is released: WM_CAPTURECHANGED would otherwise find the list open
    // and close it a second time as a cancel.
    s.dropped = false;
    s.buttonDown = false;
    if (s.popup) ShowWindow(s.popup, SW_HIDE);
    if (GetCapture() == hwnd) ReleaseCapture();
    InvalidateRect(hwnd, nullptr, FALSE);
    if (kind == CloseKind::Commit) {
        // An unchanged or missing highlight sends no CBN_SELCHANGE, but CBN_SELENDOK still
        // follows. The order is CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP.
        bool changed = Valid(s, s.hot) && s.hot != s.sel;
        if (changed) {
            if (!SetSel(hwnd, s, s.hot)) return;
            Command(hwnd, CBN_SELCHANGE);
            if (!StateOfCombo(hwnd)) return;
        }
        Command(hwnd, CBN_SELENDOK);
    } else if (kind == CloseKind::Cancel) {
        Command(hwnd, CBN_SELENDCANCEL);
    }
    if (StateOfCombo(hwnd)) Command(hwnd, CBN_CLOSEUP);
}

// Selection moves from the keyboard or wheel: at once, with CBN_SELCHANGE.
void MoveSelection(HWND hwnd, ComboState& s, int to) {
    if (s.items.empty()) return;
    // Callers may pass positions beyond either end; Up on the first item comes in as -1 and
    // becomes 0.
    to = std::clamp(to, 0, Count(s) - 1);
    if (s.dropped) {
        s.hot = to;
        EnsureHotVisible(s);
        RedrawList(s);
    }
    // At the ends of the list nothing changes, so no notification is sent. With the list open, the
    // highlight above has moved already.
    if (to == s.sel) return;
    // SetSel gives false when the combo box did not survive the edit's notifications, and there is
    // nobody left to notify for.
    if (SetSel(hwnd, s, to)) Command(hwnd, CBN_SELCHANGE);
}

// Keys for the combo box, from itself or its edit. True when used.
bool OnKey(HWND hwnd, ComboState& s, WPARAM key) {
    bool alt = GetKeyState(VK_MENU) < 0;
    // Movement starts from the highlight while the list is open, since the mouse may have moved it
    // away from the selection.
    int at = s.dropped && s.hot >= 0 ? s.hot : s.sel;
    int page = std::max(s.listRows, 1);
    if (key == VK_F4 || (alt && (key == VK_DOWN || key == VK_UP))) {
        // The same keys open and close the list, and closing this way accepts the highlighted
        // item. The caller must not use s after a true result, because a notification may have
        // destroyed it.
        if (s.dropped)
            Close(hwnd, s, CloseKind::Commit);
        else
            Drop(hwnd, s);
        return true;
    }
    switch (key) {
    case VK_UP:
        // With nothing selected, Up and Down both choose the first item.
        MoveSelection(hwnd, s, at < 0 ? 0 : at - 1);
        return true;
    case VK_DOWN:
        MoveSelection(hwnd, s, at < 0 ? 0 : at + 1);
        return true;
    case VK_PRIOR:
        MoveSelection(hwnd, s, at - page);
        return true;
    case VK_NEXT:
        MoveSelection(hwnd, s, at + page);
        return true;
    case VK_HOME:
        if (s.edit) return false;  // the edit's caret key
        MoveSelection(hwnd, s, 0);
        return true;
    case VK_END:
        if (s.edit) return false;
        MoveSelection(hwnd, s, Count(s) - 1);
        return true;
    case VK_RETURN:
        // With the list closed, Enter and Escape are not used here and go on to default handling.
        if (!s.dropped) return false;
        Close(hwnd, s, CloseKind::Commit);
        return true;
    case VK_ESCAPE:
        if (!s.dropped) return false;
        Close(hwnd, s, CloseKind::Cancel);
        return true;
    default:
        return false;
    }
}

// Shared by the combo box and its edit. Enter and Escape are claimed just while the list is open,
// so that a dialog does not take them for its default and cancel buttons. lParam may be null when
// no particular message is asked about.
LRESULT DlgCodeFor(const ComboState& s, LPARAM lParam) {
    auto* msg = reinterpret_cast<const MSG*>(lParam);
    LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (msg && msg->message == WM_KEYDOWN && s.dropped && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        code |= DLGC_WANTMESSAGE;
    return code;
}

void DrawDownArrow(HDC dc, const RECT& r, COLORREF colour) {
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // Four rows, each two pixels narrower than the one above: 7, 5, 3 and 1 wide, centred on cx.
    for (int i = 0; i < 4; ++i) FillColor(dc, cx - 3 + i, cy - 1 + i, cx + 4 - i, cy + i, colour);
}

void DrawCombo(HWND hwnd, ComboState& s, HDC dc) {
    RECT client{};
    GetClientRect(hwnd, &client);
    bool enabled = IsWindowEnabled(hwnd) != FALSE;
    // Selects which colours the parent is asked for: a box with an edit or a disabled one uses the
    // edit message, an enabled plain list the list message.
    UINT colourMessage = s.edit || !enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX;
    HBRUSH brush = ControlColor(hwnd, colourMessage, dc);
    RECT inside{client.left + 2, client.top + 2, client.right - 2, client.bottom - 2};
    FillRect(dc, &inside, brush);
    RECT edge = client;
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    RECT button = ButtonRect(hwnd);
    FillColor(dc, button.left, button.top, button.right, button.bottom, GetSysColor(COLOR_BTNFACE));
    RECT buttonEdge = button;
    // Looks pressed only while the button is held and the list is open.
    DrawEdge(dc, &buttonEdge, s.buttonDown && s.dropped ? BDR_SUNKENOUTER : EDGE_RAISED, BF_RECT);
    DrawDownArrow(dc, button, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    // The edit child paints the face itself.
    if (s.edit) return;
    RECT face{inside.left + 1, inside.top + 1, button.left - 1, inside.bottom - 1};
    // While the list is open the highlight is shown there, on the hot item, and not on the face.
    bool highlight = s.focused && !s.dropped;
    if (highlight) FillColor(dc, face.left, face.top, face.right, face.bottom, GetSysColor(COLOR_HIGHLIGHT));
    if (Valid(s, s.sel)) {
        HGDIOBJ old = SelectObject(dc, FontOr(s.font));
        SetBkMode(dc, TRANSPARENT);
        // Otherwise the text keeps the colour that ControlColor, or the parent in answer to it,
        // left in the dc.
        if (highlight) SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        else if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        RECT text{face.left + 2, face.top, face.right - 2, face.bottom};
        DrawText(dc, s.items[static_cast<size_t>(s.sel)].text.c_str(), -1, &text,
                 DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(dc, old);
    }
    if (highlight) DrawFocusRect(dc, &face);
}

void DrawList(HWND popup, HWND combo, ComboState& s, HDC dc) {
    RECT client{};
    GetClientRect(popup, &client);
    HBRUSH brush = ControlColor(combo, WM_CTLCOLORLISTBOX, dc);
    // Read before the loop, which changes the dc's text colour for the highlighted row; the other
    // rows need the original again.
    COLORREF text = GetTextColor(dc);
    FillRect(dc, &client, brush);
    FillColor(dc, client.left, client.top, client.right, client.top + 1, GetSysColor(COLOR_WINDOWFRAME));
    FillColor(dc, client.left, client.bottom - 1, client.right, client.bottom, GetSysColor(COLOR_WINDOWFRAME));
    FillColor(dc, client.left, client.top, client.left + 1, client.bottom, GetSysColor(COLOR_WINDOWFRAME));
    FillColor(dc, client.right - 1, client.top, client.right, client.bottom, GetSysColor(COLOR_WINDOWFRAME));
    HGDIOBJ old = SelectObject(dc, FontOr(s.font));
    SetBkMode(dc, TRANSPARENT);
    for (int row = 0; row < s.listRows; ++row) {
        int index = s.listTop + row;
        if (!Valid(s, index)) break;
        // Rows start below the one-pixel border: with rows of 15, row 2 covers 31 to 46. ItemAt
        // relies on the same layout.
        RECT r{1, 1 + row * s.itemHeight, client.right - 1, 1 + (row + 1) * s.itemHeight};
        bool hot = index == s.hot;
        if (hot) FillColor(dc, r.left, r.top, r.right, r.bottom, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(dc, hot ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
        RECT t{r.left + 2, r.top, r.right - 2, r.bottom};
        DrawText(dc, s.items[static_cast<size_t>(index)].text.c_str(), -1, &t,
                 DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    SelectObject(dc, old);
}

void UpdateMetrics(HWND hwnd, ComboState& s) {
    // Derives the heights from the font: a font height of 13 gives rows of 15, a face of 17 and a
    // window of 23. Heights set earlier with CB_SETITEMHEIGHT are overwritten.
    s.itemHeight = FontHeightOf(s.font) + 2;
    s.faceHeight = s.itemHeight + 2;
    RECT r{};
    GetWindowRect(hwnd, &r);
    // faceHeight has to be set by now, because WM_WINDOWPOSCHANGING forces the window to
    // WindowHeight; as the heights agree, dropHeight is left as it is.
    if (r.bottom - r.top != WindowHeight(s))
        SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, WindowHeight(s), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Needed here as well as on WM_SIZE, which a window that already has the right height would
    // not get.
    LayoutEdit(hwnd, s);
}

// The edit child of a CBS_DROPDOWN combo box: the combo box's keys, its focus notifications and the
// dialog code that keeps Enter and Escape while the list is open.
LRESULT EditSubclass(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND combo = GetParent(edit);
    ComboState* s = combo ? StateOfCombo(combo) : nullptr;
    if (!s || !s->editProc) return DefWindowProc(edit, message, wParam, lParam);
    // Copied before OnKey runs, so the final call does not have to go through s.
    WNDPROC proc = s->editProc;
    switch (message) {
    case WM_GETDLGCODE:
        // Adds to the edit's own answer rather than replacing it.
        return CallWindowProc(proc, edit, message, wParam, lParam) | DlgCodeFor(*s, lParam);
    case WM_KEYDOWN:
        if (OnKey(combo, *s, wParam)) return 0;
        break;
    case WM_SYSKEYDOWN:
        // Passes on just the arrows for Alt+Up and Alt+Down; other system keys go to the edit's
        // procedure.
        if ((wParam == VK_DOWN || wParam == VK_UP) && OnKey(combo, *s, wParam)) return 0;
        break;
    case WM_CHAR:
        if (s->dropped && (wParam == '\r' || wParam == 27)) return 0;
        break;
    case WM_MOUSEWHEEL:
        // The wheel over the edit scrolls the open list or moves the selection, as it does over
        // the combo box.
        return SendMessage(combo, message, wParam, lParam);
    default:
        break;
    }
    return CallWindowProc(proc, edit, message, wParam, lParam);
}

}  // namespace

LRESULT platform_detail::CALLBACK_ComboLBox(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        // Slot 0 holds the combo box's handle, not a state pointer. The state is looked up for
        // each message, so painting after the combo box is gone draws nothing.
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    auto combo = reinterpret_cast<HWND>(GetWindowLongPtr(hwnd, 0));
    ComboState* s = combo && IsWindow(combo) ? StateOfCombo(combo) : nullptr;
    switch (message) {
    case WM_MOUSEACTIVATE:
        // A click in the list must not take the activation from the window the combo box is in.
        return MA_NOACTIVATE;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintWith(hwnd, message, wParam, [&](HDC dc) {
            if (s) DrawList(hwnd, combo, *s, dc);
        });
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT platform_detail::CALLBACK_ComboBox(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ComboState* s = StateOfCombo(hwnd);
    auto make = [&] {
        auto* state = new ComboState;
        // In place before the style changes below reach the procedure.
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(state));
        // Scroll-bar styles are the list's, not the combo box's own.
        DWORD style = StyleOf(hwnd);
        if (style & (WS_VSCROLL | WS_HSCROLL)) SetWindowLongPtr(hwnd, GWL_STYLE, style & ~(WS_VSCROLL | WS_HSCROLL));
        return state;
    };
    LRESULT life = 0;
    // Messages handled here end the call with life as the result. The cases below use s without a
    // check, so they depend on this step for messages that arrive without a state.
    if (HandleStateLife(hwnd, message, wParam, lParam, s, make, &life)) return life;
    switch (message) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        s->itemHeight = FontHeightOf(nullptr) + 2;
        s->faceHeight = s->itemHeight + 2;
        // The height given at creation covers box and list: 120 with a box of 23 leaves 97 for the
        // list. If less than one row and the borders remains, eight rows are used, 15 * 8 + 2 =
        // 122.
        s->dropHeight = std::max(cs->cy - WindowHeight(*s), 0);
        if (s->dropHeight < s->itemHeight + 2) s->dropHeight = s->itemHeight * 8 + 2;
        if (ComboType(hwnd) == CBS_DROPDOWN) {
            DWORD style = WS_CHILD | WS_VISIBLE | ((StyleOf(hwnd) & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
            // Created with no size; UpdateMetrics below places it. Other types have no edit, and
            // s->edit being null is how the rest of the code tells them apart.
            s->edit = CreateWindowEx(0, WC_EDIT, "", style, 0, 0, 0, 0, hwnd,
                                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kComboEditId)), nullptr, nullptr);
            if (!s->edit) return -1;
            // The edit's old procedure is kept so that EditSubclass can pass on what it does not
            // use.
            s->editProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtr(s->edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditSubclass)));
        }
        UpdateMetrics(hwnd, *s);
        return 0;
    }
    case WM_DESTROY:
        // Quiet, because destroying the window neither accepts nor cancels a choice.
        if (s->dropped) Close(hwnd, *s, CloseKind::Quiet);
        if (s->popup) DestroyWindow(s->popup);
        s->popup = nullptr;
        break;
    case WM_WINDOWPOSCHANGING: {
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        // With a box of 23, a request for 150 sets the list's height to 127 and becomes 23. A
        // request for 10 also becomes 23 but leaves the list's height alone.
        if (wp && !(wp->flags & SWP_NOSIZE) && wp->cy != WindowHeight(*s)) {
            // A taller size gives the list its height; the window keeps the face's.
            if (wp->cy > WindowHeight(*s)) s->dropHeight = wp->cy - WindowHeight(*s);
            wp->cy = WindowHeight(*s);
        }
        break;
    }
    case WM_SIZE:
        LayoutEdit(hwnd, *s);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (s->edit) SendMessage(s->edit, WM_SETFONT, wParam, lParam);
        UpdateMetrics(hwnd, *s);
        if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_ENABLE:
        if (s->edit) EnableWindow(s->edit, static_cast<BOOL>(wParam));
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintWith(hwnd, message, wParam, [&](HDC dc) { DrawCombo(hwnd, *s, dc); });
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
        // The edit's colours are the parent's, as if it were the parent's own child.
        if (HWND parent = GetParent(hwnd))
            if (LRESULT brush = SendMessage(parent, message, wParam, lParam)) return brush;
        return reinterpret_cast<LRESULT>(ClassicControlColor(message, reinterpret_cast<HDC>(wParam)));
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lParam) == s->edit && s->edit) {
            switch (HIWORD(static_cast<DWORD>(wParam))) {
            case EN_CHANGE: Command(hwnd, CBN_EDITCHANGE); break;
            case EN_UPDATE: Command(hwnd, CBN_EDITUPDATE); break;
            case EN_SETFOCUS:
                s->focused = true;
                Command(hwnd, CBN_SETFOCUS);
                break;
            case EN_KILLFOCUS: {
                // Focus that moves from the edit to the combo box itself is not lost: WM_SETFOCUS
                // hands it straight back to the edit, so the parent is told nothing.
                HWND to = GetFocus();
                if (to != hwnd) {
                    s->focused = false;
                    if (s->dropped) Close(hwnd, *s, CloseKind::Cancel);
                    // Closing the list sends notifications, and the parent may have destroyed the
                    // combo box in one of them.
                    if (StateOfCombo(hwnd)) Command(hwnd, CBN_KILLFOCUS);
                }
                break;
            }
            default: break;
            }
        }
        return 0;
    case WM_GETDLGCODE:
        return DlgCodeFor(*s, lParam);
    case WM_SETFOCUS:
        if (s->edit) {
            // The edit's EN_SETFOCUS then marks the box as focused and notifies the parent, so
            // neither is done here.
            SetFocus(s->edit);
            SendMessage(s->edit, EM_SETSEL, 0, -1);
            return 0;
        }
        s->focused = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        Command(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS: {
        // wParam is the window that receives the focus; moving on to the own edit does not count
        // as leaving.
        if (s->edit && reinterpret_cast<HWND>(wParam) == s->edit) return 0;
        s->focused = false;
        if (s->dropped) Close(hwnd, *s, CloseKind::Cancel);
        InvalidateRect(hwnd, nullptr, FALSE);
        if (StateOfCombo(hwnd)) Command(hwnd, CBN_KILLFOCUS);
        return 0;
    }
    case WM_KEYDOWN:
        if (OnKey(hwnd, *s, wParam)) return 0;
        break;
    case WM_SYSKEYDOWN:
        if ((wParam == VK_DOWN || wParam == VK_UP) && OnKey(hwnd, *s, wParam)) return 0;
        break;
    case WM_CHAR: {
        if (s->edit) return SendMessage(s->edit, message, wParam, lParam);
        auto c = static_cast<unsigned char>(wParam);
        // Control characters and bytes from 0x80 up, which GBK uses for its two-byte characters,
        // do not select anything.
        if (c < 0x20 || c >= 0x80) return 0;
        char prefix[2] = {static_cast<char>(c), 0};
        // Searching from after the selection lets a repeated key step through the matches. With
        // Apple, Bear and Apricot and item 0 selected, "a" goes to item 2, and the next "a" wraps
        // round to item 0.
        int found = Find(*s, s->sel, prefix, false);
        if (found >= 0) MoveSelection(hwnd, *s, found);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (s->dropped) {
            bool inList = false;
            int item = ItemAt(hwnd, *s, p, &inList);
            if (inList) {
                // A press on the list where no item lies keeps the highlight and leaves the list
                // open.
                s->hot = item >= 0 ? item : s->hot;
                RedrawList(*s);
                return 0;  // chosen on release
            }
            // On the box itself or elsewhere: the list closes and the selection stays.
            Close(hwnd, *s, CloseKind::Cancel);
            return 0;
        }
        RECT button = ButtonRect(hwnd);
        // In a box with an edit just the button opens the list; without one the whole face does.
        if (s->edit && !Contains(button, p)) return 0;
        if (GetFocus() != hwnd && GetFocus() != s->edit) SetFocus(hwnd);
        // Moving the focus runs the parent's handlers, which may destroy the combo box, so the
        // state is fetched again.
        s = StateOfCombo(hwnd);
        if (!s) return 0;
        s->buttonDown = true;
        Drop(hwnd, *s);
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (!s->dropped) return 0;
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        bool inList = false;
        int item = ItemAt(hwnd, *s, p, &inList);
        // Leaving the list keeps the last highlight, so a repaint happens just when another item
        // is reached.
        if (inList && item >= 0 && item != s->hot) {
            s->hot = item;
            RedrawList(*s);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        bool wasDown = s->buttonDown;
        s->buttonDown = false;
        InvalidateRect(hwnd, nullptr, FALSE);
        if (!s->dropped) return 0;
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        bool inList = false;
        int item = ItemAt(hwnd, *s, p, &inList);
        // Releasing away from an item leaves the list open, so the click on the button that opened
        // it does not close it again. Pressing there, dragging to an item and releasing chooses
        // that item.
        if (inList && item >= 0) {
            s->hot = item;
            Close(hwnd, *s, CloseKind::Commit);
        }
        (void)wasDown;
        return 0;
    }
    case WM_CAPTURECHANGED:
        // lParam is the window that takes the capture. If it is another one, the list could no
        // longer see clicks outside itself, so it closes.
        if (s->dropped && reinterpret_cast<HWND>(lParam) != hwnd) Close(hwnd, *s, CloseKind::Cancel);
        return 0;
    case WM_MOUSEWHEEL: {
        // The high word is signed, 120 to a notch. A turn of -240 gives -2 and scrolls an open
        // list two items down; less than a full notch gives 0.
        int notches = static_cast<short>(HIWORD(static_cast<DWORD>(wParam))) / 120;
        if (s->dropped) {
            s->listTop = std::clamp(s->listTop - notches, 0, std::max(0, Count(*s) - s->listRows));
            RedrawList(*s);
        } else if (notches) {
            // With the list closed the wheel changes the selection itself, through MoveSelection
            // and so with CBN_SELCHANGE.
            MoveSelection(hwnd, *s, (s->sel < 0 ? 0 : s->sel) - notches);
        }
        return 0;
    }
    case WM_SETTEXT:
        if (s->edit) return SendMessage(s->edit, message, wParam, lParam);
        {
            // Without an edit, setting the text means selecting the item that equals it apart from
            // case. The selection stays as it was if there is none, and CBN_SELCHANGE is not sent.
            int found = Find(*s, -1, reinterpret_cast<LPCSTR>(lParam), true);
            if (found < 0) return CB_ERR;
            SetSel(hwnd, *s, found);
            return TRUE;
        }
    case WM_GETTEXT:
        if (s->edit) return SendMessage(s->edit, message, wParam, lParam);
        if (!lParam || wParam == 0) return 0;
        GbkCopyTruncated(reinterpret_cast<char*>(lParam), wParam,
                         Valid(*s, s->sel) ? s->items[static_cast<size_t>(s->sel)].text.c_str() : "");
        // Measured after copying, since the text may have been cut to fit the caller's buffer.
        return static_cast<LRESULT>(strlen(reinterpret_cast<char*>(lParam)));
    case WM_GETTEXTLENGTH:
        if (s->edit) return SendMessage(s->edit, message, wParam, lParam);
        return Valid(*s, s->sel) ? static_cast<LRESULT>(s->items[static_cast<size_t>(s->sel)].text.size()) : 0;
    case CB_ADDSTRING:
        return Insert(*s, -1, reinterpret_cast<LPCSTR>(lParam), (StyleOf(hwnd) & CBS_SORT) != 0);
    case CB_INSERTSTRING: {
        auto index = static_cast<LONG_PTR>(wParam);
        // An index equal to the count appends, and so does a negative one. CBS_SORT is not applied
        // to this message.
        if (index > Count(*s)) return CB_ERR;
        return Insert(*s, static_cast<int>(index), reinterpret_cast<LPCSTR>(lParam), false);
    }
    case CB_DELETESTRING: {
        int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
        if (!Valid(*s, index)) return CB_ERR;
        s->items.erase(s->items.begin() + index);
        // Removing the selected item leaves nothing selected, and an edit keeps its text. Removing
        // an earlier one shifts the index: with sel 4, deleting 2 gives 3.
        if (s->sel == index) {
            s->sel = -1;
            InvalidateRect(hwnd, nullptr, FALSE);
        } else if (s->sel > index) {
            --s->sel;
        }
        // Gives -1 when the last remaining item was removed.
        if (s->hot >= Count(*s)) s->hot = Count(*s) - 1;
        RedrawList(*s);
        return Count(*s);
    }
    case CB_RESETCONTENT:
        s->items.clear();
        s->sel = s->hot = -1;
        s->listTop = 0;
        if (s->edit) SetWindowText(s->edit, "");
        InvalidateRect(hwnd, nullptr, FALSE);
        RedrawList(*s);
        return CB_OKAY;
    case CB_GETCOUNT:
        return Count(*s);
    case CB_GETCURSEL:
        return s->sel;
    case CB_SETCURSEL: {
        int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
        // Sends the parent no CBN_SELCHANGE. An index of -1 clears the selection and is answered
        // with CB_ERR, like other invalid indexes.
        if (!SetSel(hwnd, *s, index)) return CB_ERR;
        if (s->dropped) {
            s->hot = s->sel;
            EnsureHotVisible(*s);
            RedrawList(*s);
        }
        return Valid(*s, index) ? index : CB_ERR;
    }
    case CB_GETLBTEXT: {
        int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
        if (!Valid(*s, index) || !lParam) return CB_ERR;
        const std::string& text = s->items[static_cast<size_t>(index)].text;
        // The terminator is copied too, so the caller's buffer needs one byte more than
        // CB_GETLBTEXTLEN reports. Lengths are in bytes, not characters.
        memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
    }
    case CB_GETLBTEXTLEN: {
        int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
        return Valid(*s, index) ? static_cast<LRESULT>(s->items[static_cast<size_t>(index)].text.size()) : CB_ERR;
    }
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        return Find(*s, static_cast<int>(static_cast<LONG_PTR>(wParam)), reinterpret_cast<LPCSTR>(lParam),
                    message == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
        // wParam is the item to search after, -1 for the start. The prefix match is the one
        // CB_FINDSTRING uses, and a miss leaves the selection as it is.
        int found = Find(*s, static_cast<int>(static_cast<LONG_PTR>(wParam)), reinterpret_cast<LPCSTR>(lParam), false);
        if (found >= 0) SetSel(hwnd, *s, found);
        return found;
    }
    case CB_GETITEMDATA: {
        int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
        // CB_ERR is -1, so stored data of -1 looks the same as a bad index.
        return Valid(*s, index) ? static_cast<LRESULT>(s->items[static_cast<size_t>(index)].data) : CB_ERR;
    }
    case CB_SETITEMDATA: {
        int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
        if (!Valid(*s, index)) return CB_ERR;
        s->items[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(lParam);
        return TRUE;
    }
    case CB_SHOWDROPDOWN:
        if (wParam)
            Drop(hwnd, *s);
        else
            Close(hwnd, *s, CloseKind::Quiet);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return s->dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r) return CB_ERR;
        GetWindowRect(hwnd, r);
        // Uses the height reserved for the list, not the height of the rows it shows, so the
        // answer does not depend on whether the list is open.
        r->bottom += s->dropHeight;
        return TRUE;
    }
    case CB_SETITEMHEIGHT: {
        int height = static_cast<int>(lParam);
        if (height <= 0 || height > 255) return CB_ERR;
        // An index of -1 means the face and resizes the window at once. Other indexes set the one
        // height that the list's rows share.
        if (static_cast<LONG_PTR>(wParam) == -1) {
            s->faceHeight = height;
            RECT r{};
            GetWindowRect(hwnd, &r);
            SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, WindowHeight(*s), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            LayoutEdit(hwnd, *s);
        } else {
            s->itemHeight = height;
        }
        return CB_OKAY;
    }
    case CB_GETITEMHEIGHT:
        return static_cast<LONG_PTR>(wParam) == -1 ? s->faceHeight : s->itemHeight;
    case CB_SETEXTENDEDUI:
        s->extendedUI = wParam != 0;
        return CB_OKAY;
    case CB_GETEXTENDEDUI:
        return s->extendedUI ? TRUE : FALSE;
    case CB_GETTOPINDEX:
        return s->listTop;
    case CB_SETTOPINDEX: {
        int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
        if (!Valid(*s, index)) return CB_ERR;
        s->listTop = index;
        RedrawList(*s);
        return CB_OKAY;
    }
    case CB_GETDROPPEDWIDTH: {
        RECT r{};
        GetWindowRect(hwnd, &r);
        // The width Drop would use: the one set, but not less than the window's own.
        return std::max<LONG>(s->droppedWidth, r.right - r.left);
    }
    case CB_SETDROPPEDWIDTH:
        s->droppedWidth = static_cast<int>(wParam);
        return s->droppedWidth;
    case CB_LIMITTEXT:
        if (s->edit) SendMessage(s->edit, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    case CB_GETEDITSEL:
        if (!s->edit) return CB_ERR;
        return SendMessage(s->edit, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL:
        if (!s->edit) return CB_ERR;
        // The signed conversion keeps -1 intact: a low word of 0 with a high word of 0xFFFF
        // becomes 0 and -1, which selects the whole text.
        SendMessage(s->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lParam))),
                    static_cast<short>(HIWORD(lParam)));
        return TRUE;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
