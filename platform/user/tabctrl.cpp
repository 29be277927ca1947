// The tab control.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/gbk.h"
#include "platform/user/controls_internal.h"
#include "platform/user/tabctrl.h"

using namespace platform_detail;
using namespace platform_detail::ctl;

namespace {

// One tab as the caller described it. An image of -1 means no picture and takes up no width. The
// parameter and state are stored and handed back but play no part in drawing.
struct TabItem {
    std::string text;
    int image = -1;
    LPARAM param = 0;
    DWORD state = 0;
};

// sel is an index into items or -1 for none, and inserting or deleting a tab adjusts it. The font
// and image list are the caller's handles. A fixed width or height of zero means the size is
// measured from the content.
struct TabState {
    std::vector<TabItem> items;
    HFONT font = nullptr;
    HIMAGELIST images = nullptr;
    int sel = -1;
    int focusItem = -1;
    bool focused = false;
    int fixedWidth = 0, fixedHeight = 0;  // TCM_SETITEMSIZE
};

constexpr int kPadX = 6;   // caption padding on each side
constexpr int kRaise = 2;  // how far the selected tab stands out

int Count(const TabState& s) {
    return static_cast<int>(s.items.size());
}

bool Valid(const TabState& s, int index) {
    return index >= 0 && index < Count(s);
}

int TextWidth(const TabState& s, const std::string& text) {
    return TextWidthOf(s.font, text);
}

// Measured from the taller of font and image plus 6: a 13 pixel font with 16 pixel images gives
// 22. The tabs, the frame and TCM_ADJUSTRECT all build on this value, so they stay aligned.
int RowHeight(const TabState& s) {
    if (s.fixedHeight > 0) return s.fixedHeight;
    int image = 0, cx = 0;
    if (s.images) ImageList_GetIconSize(s.images, &cx, &image);
    return std::max<int>(FontHeightOf(s.font), image) + 6;
}

// A fixed width needs both the style and a positive size. Otherwise 60 pixels of text with a 16
// pixel image come to 60 + 12 + 19 = 91, the last part being the image and its gap of 3.
int ItemWidth(HWND hwnd, const TabState& s, const TabItem& item) {
    if ((StyleOf(hwnd) & TCS_FIXEDWIDTH) && s.fixedWidth > 0) return s.fixedWidth;
    int image = 0, cy = 0;
    if (s.images && item.image >= 0) ImageList_GetIconSize(s.images, &image, &cy);
    return TextWidth(s, item.text) + 2 * kPadX + (image ? image + 3 : 0);
}

// The unselected tab's rectangle; the selected one stands out by kRaise on three sides.
RECT ItemRect(HWND hwnd, const TabState& s, int index) {
    // Starting at kRaise leaves room for the first tab to grow leftwards to 0 when selected. With
    // widths 50 and 60, tab 1 runs from 52 to 112. The index must be valid, as it is not checked
    // here.
    int x = kRaise;
    for (int i = 0; i < index; ++i) x += ItemWidth(hwnd, s, s.items[static_cast<size_t>(i)]);
    int w = ItemWidth(hwnd, s, s.items[static_cast<size_t>(index)]);
    return RECT{x, kRaise, x + w, kRaise + RowHeight(s)};
}

int HitTest(HWND hwnd, const TabState& s, POINT p) {
    // Tests the unraised rectangles, so where the selected tab overlaps its neighbour by 2 pixels,
    // a click there selects the neighbour.
    for (int i = 0; i < Count(s); ++i)
        if (Contains(ItemRect(hwnd, s, i), p)) return i;
    return -1;
}

// Changes the selection as the user does: TCN_SELCHANGING (refusable), then TCN_SELCHANGE.
void UserSelect(HWND hwnd, TabState& s, int index) {
    // Also stops the arrow keys at both ends, since they pass sel - 1 or sel + 1 unchecked.
    // Choosing the current tab again sends nothing.
    if (!Valid(s, index) || index == s.sel) return;
    NMHDR nm{};
    if (SendNotify(hwnd, TCN_SELCHANGING, &nm)) return;
    // The parent's handler may have destroyed the control or removed tabs, so the state is fetched
    // again and the index checked again. From here on s must not be used, as it may be gone.
    auto* live = StateOf<TabState>(hwnd);
    if (!live || !Valid(*live, index)) return;
    // Stored before TCN_SELCHANGE goes out, so a parent that asks for the current tab in its
    // handler gets the new one.
    live->sel = live->focusItem = index;
    InvalidateRect(hwnd, nullptr, TRUE);
    NMHDR changed{};
    SendNotify(hwnd, TCN_SELCHANGE, &changed);
}

void DrawTab(HWND hwnd, TabState& s, HDC dc, int index) {
    const TabItem& item = s.items[static_cast<size_t>(index)];
    bool selected = index == s.sel;
    RECT r = ItemRect(hwnd, s, index);
    // With a row height of 22, tab 1 from above grows from 52,2,112,24 to 50,0,114,26. The extra 2
    // at the bottom cover the frame's edge, which makes the tab look joined to the page.
    if (selected) r = RECT{r.left - kRaise, r.top - kRaise, r.right + kRaise, r.bottom + 2};  // over the frame's top edge
    FillColor(dc, r.left, r.top, r.right, r.bottom, GetSysColor(COLOR_BTNFACE));
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
    // The side lines begin 2 pixels down and the top line stops 2 pixels short of each side;
    // single pixels between them round off the corners.
    FillColor(dc, r.left, r.top + 2, r.left + 1, r.bottom, light);
    FillColor(dc, r.left + 2, r.top, r.right - 2, r.top + 1, light);
    FillColor(dc, r.left + 1, r.top + 1, r.left + 2, r.top + 2, light);
    FillColor(dc, r.right - 1, r.top + 2, r.right, r.bottom, dark);
    FillColor(dc, r.right - 2, r.top + 1, r.right - 1, r.top + 2, dark);
    int x = r.left + kPadX;
    if (s.images && item.image >= 0) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(s.images, &cx, &cy);
        ImageList_Draw(s.images, item.image, dc, x, (r.top + r.bottom - cy) / 2, ILD_TRANSPARENT);
        // The gap of 3 must match the one ItemWidth allows for, or the caption would no longer fit
        // its tab.
        x += cx + 3;
    }
    RECT text{x, r.top, r.right - kPadX, r.bottom};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawText(dc, item.text.c_str(), -1, &text, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (selected && s.focused) {
        RECT focus{r.left + 3, r.top + 3, r.right - 3, r.bottom - 2};
        DrawFocusRect(dc, &focus);
    }
}

// Paints from back to front: the strip in the parent's dialog colour, the page body, its raised
// frame, then the tabs over the frame.
void DrawTabs(HWND hwnd, TabState& s, HDC dc) {
    RECT client{};
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, ControlColor(hwnd, WM_CTLCOLORDLG, dc));
    HGDIOBJ old = SelectObject(dc, FontOr(s.font));
    RECT body{0, kRaise + RowHeight(s), client.right, client.bottom};
    FillColor(dc, body.left, body.top, body.right, body.bottom, GetSysColor(COLOR_BTNFACE));
    RECT frame = body;
    DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);
    // The selected tab is left for last because it overlaps its neighbours and the frame, and
    // would otherwise be painted over by them.
    for (int i = 0; i < Count(s); ++i)
        if (i != s.sel) DrawTab(hwnd, s, dc, i);
    if (Valid(s, s.sel)) DrawTab(hwnd, s, dc, s.sel);
    SelectObject(dc, old);
}

// Fills in only the fields the caller asked for in the mask. Text needs a buffer of positive size
// and is cut to fit it.
void CopyOut(const TabItem& item, TCITEM* out) {
    if ((out->mask & TCIF_TEXT) && out->pszText && out->cchTextMax > 0)
        GbkCopyTruncated(out->pszText, static_cast<size_t>(out->cchTextMax), item.text.c_str());
    if (out->mask & TCIF_IMAGE) out->iImage = item.image;
    if (out->mask & TCIF_PARAM) out->lParam = item.param;
    if (out->mask & TCIF_STATE) out->dwState = item.state & out->dwStateMask;
}

// Fields outside the mask keep their values, which lets TCM_SETITEM change one property alone.
// State bits are merged: state 5 with mask 3 and new value 2 becomes 4 | 2 = 6. A null text
// pointer clears the caption.
void CopyIn(TabItem& item, const TCITEM& in) {
    if (in.mask & TCIF_TEXT) item.text = in.pszText ? in.pszText : "";
    if (in.mask & TCIF_IMAGE) item.image = in.iImage;
    if (in.mask & TCIF_PARAM) item.param = in.lParam;
    if (in.mask & TCIF_STATE) item.state = (item.state & ~in.dwStateMask) | (in.dwState & in.dwStateMask);
}

}  // namespace

LRESULT platform_detail::CALLBACK_TabControl(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = StateOf<TabState>(hwnd);
    LRESULT life = 0;
    // The cases below use s without a null check, so they depend on this call answering whatever
    // arrives while no state exists.
    if (HandleStateLife(hwnd, message, wParam, lParam, s, [] { return new TabState; }, &life)) return life;
    switch (message) {
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintWith(hwnd, message, wParam, [&](HDC dc) { DrawTabs(hwnd, *s, dc); });
    case WM_GETDLGCODE:
        // Without this a dialog would take the arrow keys to move the focus, and WM_KEYDOWN would
        // never see them.
        return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s->focused = message == WM_SETFOCUS;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        int hit = HitTest(hwnd, *s, p);
        if (hit < 0) return 0;
        if (!(StyleOf(hwnd) & TCS_FOCUSNEVER) && GetFocus() != hwnd) SetFocus(hwnd);
        // SetFocus runs other window procedures, which may destroy this control, so the state is
        // looked up again before s is used.
        if (StateOf<TabState>(hwnd)) UserSelect(hwnd, *s, hit);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_LEFT || wParam == VK_RIGHT) {
            UserSelect(hwnd, *s, s->sel + (wParam == VK_LEFT ? -1 : 1));
            return 0;
        }
        break;
    case TCM_GETITEMCOUNT:
        return Count(*s);
    case TCM_INSERTITEM: {
        auto* in = reinterpret_cast<const TCITEM*>(lParam);
        if (!in) return -1;
        // An index past the end appends and a negative one inserts at the front, so insertion
        // never fails for its position.
        int at = std::clamp(static_cast<int>(static_cast<LONG_PTR>(wParam)), 0, Count(*s));
        TabItem item;
        CopyIn(item, *in);
        s->items.insert(s->items.begin() + at, item);
        // Keeps the same tab selected when one is inserted at or before it: with tab 2 selected,
        // inserting at 1 makes the selection 3. The parent is not notified.
        if (s->sel >= at) ++s->sel;
        if (s->sel < 0) s->sel = 0;  // the first tab is selected
        InvalidateRect(hwnd, nullptr, TRUE);
        return at;
    }
    case TCM_DELETEITEM: {
        int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
        if (!Valid(*s, index)) return FALSE;
        s->items.erase(s->items.begin() + index);
        // Deleting the selected tab leaves none selected, and no neighbour takes its place.
        // Deleting an earlier one moves the index down: 3 becomes 2.
        if (s->sel == index) s->sel = -1;
        else if (s->sel > index) --s->sel;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case TCM_DELETEALLITEMS:
        s->items.clear();
        s->sel = s->focusItem = -1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case TCM_GETITEM: {
        auto* out = reinterpret_cast<TCITEM*>(lParam);
        int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
        if (!out || !Valid(*s, index)) return FALSE;
        CopyOut(s->items[static_cast<size_t>(index)], out);
        return TRUE;
    }
    case TCM_SETITEM: {
        auto* in = reinterpret_cast<const TCITEM*>(lParam);
        int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
        if (!in || !Valid(*s, index)) return FALSE;
        CopyIn(s->items[static_cast<size_t>(index)], *in);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case TCM_GETCURSEL:
        return s->sel;
    case TCM_SETCURSEL: {
        // Selects directly, without TCN_SELCHANGING or TCN_SELCHANGE. The result is the former
        // index, so -1 can mean a bad index or that nothing was selected before.
        int old = s->sel;
        int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
        if (!Valid(*s, index)) return -1;
        s->sel = s->focusItem = index;
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case TCM_GETCURFOCUS:
        // A focus index that is out of range falls back on the selection, which may itself be -1.
        return Valid(*s, s->focusItem) ? s->focusItem : s->sel;
    case TCM_SETCURFOCUS: {
        int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
        // Unlike TCM_SETCURSEL this takes the user's path, so the parent is notified and may
        // refuse the change.
        if (Valid(*s, index)) UserSelect(hwnd, *s, index);
        return 0;
    }
    case TCM_GETITEMRECT: {
        auto* out = reinterpret_cast<RECT*>(lParam);
        int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
        if (!out || !Valid(*s, index)) return FALSE;
        *out = ItemRect(hwnd, *s, index);
        return TRUE;
    }
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
        if (!info) return -1;
        int hit = HitTest(hwnd, *s, info->pt);
        info->flags = hit < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
        return hit;
    }
    case TCM_ADJUSTRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r) return 0;
        // The display area lies inside the frame under the tab row.
        int top = kRaise + RowHeight(*s) + 2, side = 2, bottom = 2;
        // A nonzero wParam grows a display area to the control's rectangle, and zero does the
        // exact reverse. With a row height of 22 the top inset is 2 + 22 + 2 = 26, so 0,0,200,100
        // shrinks to 2,26,198,98.
        if (wParam) {
            r->left -= side;
            r->right += side;
            r->top -= top;
            r->bottom += bottom;
        } else {
            r->left += side;
            r->right -= side;
            r->top += top;
            r->bottom -= bottom;
        }
        return 0;
    }
    case TCM_SETITEMSIZE: {
        // Packed before the new sizes are stored, because RowHeight depends on them. The height is
        // the one in effect, measured if none was fixed.
        LRESULT old = MAKELONG(static_cast<WORD>(s->fixedWidth), static_cast<WORD>(RowHeight(*s)));
        // The halves are read as signed. Zero or less switches that dimension back to measuring,
        // as RowHeight and ItemWidth only accept positive sizes.
        s->fixedWidth = static_cast<short>(LOWORD(lParam));
        s->fixedHeight = static_cast<short>(HIWORD(lParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case TCM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(s->images);
    case TCM_SETIMAGELIST: {
        HIMAGELIST old = s->images;
        // The former list is returned, not destroyed, so releasing it is up to the caller.
        s->images = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
