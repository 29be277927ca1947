// The header control.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/user/controls_internal.h"
#include "platform/user/header.h"

using namespace platform_detail;
using namespace platform_detail::ctl;

namespace {

// How far from an item's right edge a press grabs the divider.
constexpr int kDividerGrip = 4;

// One column. A width of 0 hides it while it keeps its index; Apply keeps widths from going
// negative.
struct HeaderItem {
    std::string text;
    int cxy = 0;
    int fmt = HDF_LEFT | HDF_STRING;
    LPARAM lParam = 0;
    int image = 0;
};

// Items stand in display order, left to right. In pressed and tracking -1 means none, otherwise
// they index items and must be reset when indexes shift. A notification can destroy this state or
// change the items, so code that goes on after one fetches it again.
struct HeaderState {
    std::vector<HeaderItem> items;
    HFONT font = nullptr;
    int pressed = -1;      // pressed item (mouse down on it)
    bool pressedIn = false;  // the pointer is still over it
    int tracking = -1;     // item whose divider is dragged
    int trackLeft = 0;     // that item's left edge
    int trackWidth = 0;    // its width while tracking (without HDS_FULLDRAG)
};

HeaderState* StateOfHeader(HWND hwnd) {
    return StateOf<HeaderState>(hwnd);
}

// Sums the widths before index: with 50, 30 and 20, item 2 starts at 80. An index equal to the
// item count gives the right end of the last item.
int ItemLeft(const HeaderState& s, int index) {
    int x = 0;
    for (int i = 0; i < index; ++i) x += s.items[static_cast<size_t>(i)].cxy;
    return x;
}

// The index must be valid, as it is not checked here.
RECT ItemRect(HWND hwnd, const HeaderState& s, int index) {
    RECT client{};
    GetClientRect(hwnd, &client);
    int left = ItemLeft(s, index);
    return RECT{left, 0, left + s.items[static_cast<size_t>(index)].cxy, client.bottom};
}

// Which item a point is on, and whether on its divider (preferring the divider of the item to the left).
UINT HitTest(HWND hwnd, const HeaderState& s, POINT p, int* item) {
    *item = -1;
    RECT client{};
    GetClientRect(hwnd, &client);
    if (p.y < 0) return HHT_ABOVE;
    if (p.y >= client.bottom) return HHT_BELOW;
    if (p.x < 0) return HHT_TOLEFT;
    int x = 0;
    for (size_t i = 0; i < s.items.size(); ++i) {
        int right = x + s.items[i].cxy;
        // The divider test precedes the body test and reaches to both sides: for a first item 100
        // wide it covers 96 to 103. An item after another one therefore needs more than 8 pixels
        // to have a part that counts as its body. With widths 100, 0 and 50, a press near 100
        // picks item 1.
        if (p.x >= right - kDividerGrip && p.x < right + kDividerGrip) {
            // The last item whose divider is here: a zero-width item is grabbed rather than hidden.
            size_t j = i;
            while (j + 1 < s.items.size() && s.items[j + 1].cxy == 0) ++j;
            *item = static_cast<int>(j);
            return HHT_ONDIVIDER;
        }
        if (p.x >= x && p.x < right) {
            *item = static_cast<int>(i);
            return HHT_ONHEADER;
        }
        x = right;
    }
    // Right of the last item but still inside the client area is HHT_NOWHERE; beyond that area is
    // HHT_TORIGHT.
    return client.right > p.x ? HHT_NOWHERE : HHT_TORIGHT;
}

// Writes just the fields named in the mask. Text also needs a buffer and a positive size, and is
// cut to fit.
void FillItem(HDITEM* out, const HeaderItem& item) {
    if (out->mask & HDI_WIDTH) out->cxy = item.cxy;
    if (out->mask & HDI_FORMAT) out->fmt = item.fmt;
    if (out->mask & HDI_LPARAM) out->lParam = item.lParam;
    if (out->mask & HDI_IMAGE) out->iImage = item.image;
    if ((out->mask & HDI_TEXT) && out->pszText && out->cchTextMax > 0)
        GbkCopyTruncated(out->pszText, static_cast<size_t>(out->cchTextMax), item.text.c_str());
}

// Fields outside the mask keep their value, which lets an insertion start from the defaults of a
// new item. A null text becomes an empty one.
void Apply(HeaderItem& item, const HDITEM& in) {
    if (in.mask & HDI_WIDTH) item.cxy = std::max(0, in.cxy);
    if (in.mask & HDI_FORMAT) item.fmt = in.fmt;
    if (in.mask & HDI_LPARAM) item.lParam = in.lParam;
    if (in.mask & HDI_IMAGE) item.image = in.iImage;
    if (in.mask & HDI_TEXT) item.text = in.pszText ? in.pszText : "";
}

// The receiver gets the address of hdr and reaches the rest of the NMHEADER through it. The
// structure lives on this stack, so it is valid for the duration of the call. The returned value
// is the answer to the notification.
LRESULT NotifyHeader(HWND hwnd, UINT code, int item, int button, HDITEM* values) {
    NMHEADER nm{};
    nm.iItem = item;
    nm.iButton = button;
    nm.pitem = values;
    return SendNotify(hwnd, code, &nm.hdr);
}

// HDM_SETITEM and the width changes of tracking: HDN_ITEMCHANGING (TRUE refuses), the change,
// HDN_ITEMCHANGED.
bool SetItem(HWND hwnd, HeaderState& s, int index, const HDITEM& in) {
    if (index < 0 || index >= static_cast<int>(s.items.size())) return false;
    // The parent gets a copy, so what it writes there does not reach the item; the original
    // request is applied.
    HDITEM copy = in;
    if (NotifyHeader(hwnd, HDN_ITEMCHANGING, index, 0, &copy)) return false;
    HeaderState* again = StateOfHeader(hwnd);  // the parent may have changed the items
    // From here on s may point to freed state, and the index may have fallen off the end of a
    // shortened list.
    if (!again || index >= static_cast<int>(again->items.size())) return false;
    Apply(again->items[static_cast<size_t>(index)], in);
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifyHeader(hwnd, HDN_ITEMCHANGED, index, 0, &copy);
    return true;
}

// A triangle 8 wide and 4 high, centred 12 from the right edge: for a right edge of 100 it spans
// 84 to 92. DrawHeader then ends the text at 78, which leaves a gap of 6.
void DrawSortArrow(HDC dc, const RECT& r, bool up) {
    int cx = r.right - 12, cy = (r.top + r.bottom) / 2;
    POINT pts[3];
    if (up) {
        pts[0] = POINT{cx - 4, cy + 2};
        pts[1] = POINT{cx + 4, cy + 2};
        pts[2] = POINT{cx, cy - 2};
    } else {
        pts[0] = POINT{cx - 4, cy - 2};
        pts[1] = POINT{cx + 4, cy - 2};
        pts[2] = POINT{cx, cy + 2};
    }
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
    Polygon(dc, pts, 3);
    // The old objects go back into the device context first, so that the brush and pen are no
    // longer selected when they are deleted.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void DrawHeader(HWND hwnd, HeaderState& s, HDC dc) {
    RECT client{};
    GetClientRect(hwnd, &client);
    HGDIOBJ oldFont = SelectObject(dc, FontOr(s.font));
    int right = 0;
    for (size_t i = 0; i < s.items.size(); ++i) {
        const HeaderItem& item = s.items[i];
        RECT r = ItemRect(hwnd, s, static_cast<int>(i));
        // Updated before hidden items are skipped, so that the filler below starts at the true end
        // of the columns.
        right = r.right;
        if (r.right <= r.left) continue;
        bool pressed = s.pressed == static_cast<int>(i) && s.pressedIn;
        if (item.fmt & HDF_OWNERDRAW) {
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_HEADER;
            dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
            dis.itemID = static_cast<UINT>(i);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = pressed ? ODS_SELECTED : 0;
            dis.hwndItem = hwnd;
            dis.hDC = dc;
            dis.rcItem = r;
            dis.itemData = static_cast<ULONG_PTR>(item.lParam);
            // The parent may change fonts, colours or clipping while drawing its item; restoring
            // the saved state keeps that from leaking into the next items.
            int saved = SaveDC(dc);
            if (HWND parent = GetParent(hwnd))
                SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
            RestoreDC(dc, saved);
            if (StateOfHeader(hwnd) != &s) return;  // the parent destroyed the header
            continue;
        }
        RECT edge = r;
        FillColor(dc, r.left, r.top, r.right, r.bottom, GetSysColor(COLOR_BTNFACE));
        DrawEdge(dc, &edge, pressed ? BDR_SUNKENOUTER : EDGE_RAISED, BF_RECT);
        RECT text{r.left + 6, r.top, r.right - 6, r.bottom};
        if (item.fmt & (HDF_SORTUP | HDF_SORTDOWN)) {
            DrawSortArrow(dc, r, (item.fmt & HDF_SORTUP) != 0);
            text.right -= 16;
        }
        // The shift by one pixel makes the text look pushed in together with the sunken edge.
        if (pressed) Offset(&text, 1, 1);
        UINT align = (item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER  ? DT_CENTER
                     : (item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT ? DT_RIGHT
                                                                 : DT_LEFT;
        // With margins of 6 on both sides, an item up to 12 wide shows no text; with a sort arrow
        // the bound is 28.
        if (text.right > text.left) {
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            DrawText(dc, item.text.c_str(), -1, &text,
                     align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
    }
    // The space after the last column is drawn as an empty raised item. With no items this is the
    // whole client area.
    if (right < client.right) {
        RECT rest{right, 0, client.right, client.bottom};
        FillColor(dc, rest.left, rest.top, rest.right, rest.bottom, GetSysColor(COLOR_BTNFACE));
        DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT);
    }
    SelectObject(dc, oldFont);
}

// Ends a drag on button release or on loss of capture. The parent hears HDN_ENDTRACK first; then,
// without HDS_FULLDRAG, the final width is applied through SetItem, where the parent can still
// refuse it. With that style the width was set during the drag.
void EndTracking(HWND hwnd, HeaderState& s) {
    int item = s.tracking;
    int width = s.trackWidth;
    // Cleared before the capture is released, because the release sends WM_CAPTURECHANGED back to
    // this window. A value still set would end the same drag twice.
    s.tracking = -1;
    if (GetCapture() == hwnd) ReleaseCapture();
    HDITEM values{};
    values.mask = HDI_WIDTH;
    values.cxy = width;
    NotifyHeader(hwnd, HDN_ENDTRACK, item, 0, &values);
    HeaderState* again = StateOfHeader(hwnd);
    if (again && !(StyleOf(hwnd) & HDS_FULLDRAG) && item < static_cast<int>(again->items.size()))
        SetItem(hwnd, *again, item, values);
}

}  // namespace

LRESULT platform_detail::CALLBACK_Header(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HeaderState* s = StateOfHeader(hwnd);
    LRESULT life = 0;
    // Handles the creation and end of the state. The cases below use s unchecked, so they rely on
    // this call to have answered when there is none.
    if (HandleStateLife(hwnd, message, wParam, lParam, s, [] { return new HeaderState; }, &life)) return life;
    switch (message) {
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_ERASEBKGND:
        // Drawing covers the whole client area, so erasing it first would just add flicker.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintWith(hwnd, message, wParam, [&](HDC dc) { DrawHeader(hwnd, *s, dc); });
    case HDM_GETITEMCOUNT:
        return static_cast<LRESULT>(s->items.size());
    case HDM_INSERTITEM: {
        auto* in = reinterpret_cast<const HDITEM*>(lParam);
        if (!in) return -1;
        HeaderItem item;
        Apply(item, *in);
        // A negative or too large index appends.
        auto index = static_cast<LONG_PTR>(wParam);
        // With three items, -1 and 7 both give 3, while 1 inserts before the second item. The
        // position used is the return value.
        size_t at = index < 0 ? s->items.size() : std::min(static_cast<size_t>(index), s->items.size());
        s->items.insert(s->items.begin() + static_cast<std::ptrdiff_t>(at), item);
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(at);
    }
    case HDM_DELETEITEM: {
        auto index = static_cast<LONG_PTR>(wParam);
        if (index < 0 || index >= static_cast<LONG_PTR>(s->items.size())) return FALSE;
        // Erasing shifts the indexes, so a press or drag in progress is dropped, without
        // HDN_ENDTRACK or a click. The fields are cleared first so that WM_CAPTURECHANGED finds
        // nothing to finish.
        if (s->tracking >= 0 || s->pressed >= 0) {
            s->tracking = s->pressed = -1;
            if (GetCapture() == hwnd) ReleaseCapture();
        }
        s->items.erase(s->items.begin() + index);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case HDM_GETITEM: {
        auto index = static_cast<LONG_PTR>(wParam);
        auto* out = reinterpret_cast<HDITEM*>(lParam);
        if (!out || index < 0 || index >= static_cast<LONG_PTR>(s->items.size())) return FALSE;
        FillItem(out, s->items[static_cast<size_t>(index)]);
        return TRUE;
    }
    case HDM_SETITEM: {
        auto* in = reinterpret_cast<const HDITEM*>(lParam);
        return in && SetItem(hwnd, *s, static_cast<int>(static_cast<LONG_PTR>(wParam)), *in) ? TRUE : FALSE;
    }
    case HDM_LAYOUT: {
        auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
        if (!layout || !layout->prc || !layout->pwpos) return FALSE;
        // The header asks for a strip along the top of the rectangle and leaves the rest to the
        // caller: with a font height of 14 it takes 20, and a top of 0 becomes 20. It does not
        // move itself; the caller applies the WINDOWPOS. A hidden header takes no height.
        int height = (StyleOf(hwnd) & HDS_HIDDEN) ? 0 : FontHeightOf(s->font) + 6;
        RECT* r = layout->prc;
        *layout->pwpos = WINDOWPOS{hwnd, nullptr, r->left, r->top, r->right - r->left, height, SWP_NOZORDER};
        r->top += height;
        return TRUE;
    }
    case HDM_HITTEST: {
        auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
        if (!info) return -1;
        // HitTest sets iItem to -1 off the items, and that is then the result as well.
        info->flags = HitTest(hwnd, *s, info->pt, &info->iItem);
        return info->iItem;
    }
    case HDM_GETITEMRECT: {
        auto index = static_cast<LONG_PTR>(wParam);
        auto* out = reinterpret_cast<RECT*>(lParam);
        if (!out || index < 0 || index >= static_cast<LONG_PTR>(s->items.size())) return FALSE;
        *out = ItemRect(hwnd, *s, static_cast<int>(index));
        return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        int item = -1;
        UINT hit = HitTest(hwnd, *s, p, &item);
        if (hit == HHT_ONDIVIDER) {
            // A double click on a divider is reported and starts no drag.
            if (message == WM_LBUTTONDBLCLK) {
                NotifyHeader(hwnd, HDN_DIVIDERDBLCLICK, item, 0, nullptr);
                return 0;
            }
            HDITEM values{};
            values.mask = HDI_WIDTH;
            values.cxy = s->items[static_cast<size_t>(item)].cxy;
            if (NotifyHeader(hwnd, HDN_BEGINTRACK, item, 0, &values)) return 0;  // refused
            // The parent ran during HDN_BEGINTRACK, so the state and the item are checked again,
            // and the position and width are read after its answer.
            s = StateOfHeader(hwnd);
            if (!s || item >= static_cast<int>(s->items.size())) return 0;
            s->tracking = item;
            s->trackLeft = ItemLeft(*s, item);
            s->trackWidth = s->items[static_cast<size_t>(item)].cxy;
            // The capture keeps the moves and the release coming when the pointer leaves the
            // header.
            SetCapture(hwnd);
            return 0;
        }
        // Without HDS_BUTTONS a press on an item does nothing, so no click is reported either.
        if (hit == HHT_ONHEADER && (StyleOf(hwnd) & HDS_BUTTONS)) {
            if (message == WM_LBUTTONDBLCLK) {
                NotifyHeader(hwnd, HDN_ITEMDBLCLICK, item, 0, nullptr);
                return 0;
            }
            s->pressed = item;
            s->pressedIn = true;
            SetCapture(hwnd);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    }
    case WM_MOUSEMOVE: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (s->tracking >= 0) {
            // The width follows the pointer from the item's left edge: with an edge at 80, a
            // pointer at 130 gives 50 and one at 60 gives 0.
            int width = std::max(0, p.x - s->trackLeft);
            if (width == s->trackWidth) return 0;
            s->trackWidth = width;
            HDITEM values{};
            values.mask = HDI_WIDTH;
            values.cxy = width;
            // With HDS_FULLDRAG each step changes the item at once, with its changing and changed
            // notifications. Otherwise the parent just hears HDN_TRACK and the item keeps its
            // width until the drag ends.
            if (StyleOf(hwnd) & HDS_FULLDRAG)
                SetItem(hwnd, *s, s->tracking, values);
            else
                NotifyHeader(hwnd, HDN_TRACK, s->tracking, 0, &values);
            return 0;
        }
        if (s->pressed >= 0) {
            int item = -1;
            // The divider zone counts as outside, so the button pops up there and a release gives
            // no click.
            bool in = HitTest(hwnd, *s, p, &item) == HHT_ONHEADER && item == s->pressed;
            if (in != s->pressedIn) {
                s->pressedIn = in;
                InvalidateRect(hwnd, nullptr, FALSE);
            }
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        if (s->tracking >= 0) {
            EndTracking(hwnd, *s);
            return 0;
        }
        if (s->pressed >= 0) {
            int item = s->pressed;
            bool in = s->pressedIn;
            // The press is cleared before the release of the capture, whose message would
            // otherwise see it as still active. The click is sent last because the parent may
            // destroy the header in response, and s is not used after it.
            s->pressed = -1;
            s->pressedIn = false;
            if (GetCapture() == hwnd) ReleaseCapture();
            InvalidateRect(hwnd, nullptr, FALSE);
            if (in) NotifyHeader(hwnd, HDN_ITEMCLICK, item, 0, nullptr);
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
        // lParam names the window gaining the capture; if that is the header itself, nothing was
        // lost. Otherwise a drag ends with the width reached so far, and a press is dropped
        // without a click.
        if (reinterpret_cast<HWND>(lParam) != hwnd) {
            if (s->tracking >= 0) EndTracking(hwnd, *s);
            if (s->pressed >= 0) {
                s->pressed = -1;
                InvalidateRect(hwnd, nullptr, FALSE);
            }
        }
        return 0;
    case WM_SETCURSOR: {
        // This message carries no position, so the pointer is queried on the screen and converted.
        // TRUE keeps the sizing cursor from being replaced; elsewhere the default handling picks
        // the cursor.
        POINT p{};
        GetCursorPos(&p);
        ScreenToClient(hwnd, &p);
        int item = -1;
        if (HitTest(hwnd, *s, p, &item) == HHT_ONDIVIDER) {
            SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
            return TRUE;
        }
        break;
    }
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
