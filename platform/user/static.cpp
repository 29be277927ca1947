// The static control: text, icons, bitmaps, rectangles, frames and etched lines.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/gbk.h"
#include "platform/gdi/image.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/internal.h"
#include "platform/user/controls_internal.h"

using namespace platform_detail;
using namespace platform_detail::ctl;

namespace {

// Per-window data, allocated in WM_NCCREATE, kept in window long 0 and deleted in WM_NCDESTROY.
// The handles are borrowed: deleting the state destroys none of them, so whoever set them must
// release them.
struct StaticState {
    HFONT font = nullptr;
    HICON icon = nullptr;
    HBITMAP bitmap = nullptr;
};

// Resizes the control to its icon. With SS_CENTERIMAGE the control keeps its size instead and
// ImageOrigin centres the icon in it. The zero position is ignored because of SWP_NOMOVE.
void FitIcon(HWND hwnd, HICON icon) {
    SIZE size{};
    if (!(StyleOf(hwnd) & SS_CENTERIMAGE) && GetIconSize(icon, &size))
        SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The statics that are only a rectangle, a frame (in a system colour) or an etched edge.
enum class PlainKind { Fill, Frame, Etched };
struct PlainShape {
    DWORD type;
    PlainKind kind;
    int value;  // the system colour, or the etched edge's sides
};
// Searched by the whole masked type, because the static types are enumerated values and not flags
// that can be combined.
constexpr PlainShape kPlainShapes[] = {
    {SS_BLACKRECT, PlainKind::Fill, COLOR_WINDOWFRAME},   {SS_GRAYRECT, PlainKind::Fill, COLOR_BTNSHADOW},
    {SS_WHITERECT, PlainKind::Fill, COLOR_WINDOW},        {SS_BLACKFRAME, PlainKind::Frame, COLOR_WINDOWFRAME},
    {SS_GRAYFRAME, PlainKind::Frame, COLOR_BTNSHADOW},    {SS_WHITEFRAME, PlainKind::Frame, COLOR_WINDOW},
    {SS_ETCHEDHORZ, PlainKind::Etched, BF_TOP},           {SS_ETCHEDVERT, PlainKind::Etched, BF_LEFT},
    {SS_ETCHEDFRAME, PlainKind::Etched, BF_RECT},
};

// Where an icon or bitmap of `cx` by `cy` goes: the top left corner, or centred with SS_CENTERIMAGE.
POINT ImageOrigin(const RECT& client, DWORD style, int cx, int cy) {
    POINT at{client.left, client.top};
    if (style & SS_CENTERIMAGE) {
        // A 32 wide icon in a 100 wide client starts at 34. An image larger than the client gets a
        // negative offset and overhangs both sides: 32 in 20 starts at -6.
        at.x += (client.right - client.left - cx) / 2;
        at.y += (client.bottom - client.top - cy) / 2;
    }
    return at;
}

// Picks one of three routes by type: the parent draws an owner-drawn static, a table entry draws a
// plain shape, and the rest get a background from the parent's colours followed by an icon, a
// bitmap or text. An icon or bitmap static with nothing to show ends as bare background.
void DrawStatic(HWND hwnd, StaticState& state, HDC dc) {
    DWORD style = StyleOf(hwnd);
    DWORD type = style & SS_TYPEMASK;
    RECT client{};
    GetClientRect(hwnd, &client);
    if (type == SS_OWNERDRAW) {
        // The structure lives on the stack, which works because SendMessage returns only after the
        // parent has handled it. The control itself draws nothing for this type, not even a
        // background.
        DRAWITEMSTRUCT dis{ODT_STATIC, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, ODA_DRAWENTIRE,
                           IsWindowEnabled(hwnd) ? 0u : ODS_DISABLED, hwnd, dc, client, 0};
        SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    // Plain shapes return from this loop, so the parent is never asked for colours on their
    // behalf.
    for (const PlainShape& shape : kPlainShapes) {
        if (shape.type != type) continue;
        if (shape.kind == PlainKind::Etched)
            DrawEdge(dc, &client, EDGE_ETCHED, static_cast<UINT>(shape.value));
        else if (shape.kind == PlainKind::Frame)
            FrameRect(dc, &client, GetSysColorBrush(shape.value));
        else
            FillRect(dc, &client, GetSysColorBrush(shape.value));
        return;
    }
    // The parent may set text colours on the DC while answering, so this has to come before the
    // text is drawn.
    HBRUSH brush = platform_detail::ControlColor(hwnd, WM_CTLCOLORSTATIC, dc);
    FillRect(dc, &client, brush);
    // BF_ADJUST shrinks client by the edge just drawn, so icons, bitmaps and text are placed
    // inside it. The one pixel edge turns 0,0,100,20 into 1,1,99,19.
    if (style & SS_SUNKEN) DrawEdge(dc, &client, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    if (type == SS_ICON) {
        if (!state.icon) return;
        SIZE size{};
        GetIconSize(state.icon, &size);
        POINT at = ImageOrigin(client, style, size.cx, size.cy);
        DrawIcon(dc, at.x, at.y, state.icon);
        return;
    }
    if (type == SS_BITMAP) {
        BITMAP bm{};
        // GetObject doubles as the validity check for the bitmap, since STM_SETIMAGE stores the
        // handle untested.
        if (!state.bitmap || !GetObject(state.bitmap, sizeof bm, &bm)) return;
        POINT at = ImageOrigin(client, style, bm.bmWidth, bm.bmHeight);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, state.bitmap);
        BitBlt(dc, at.x, at.y, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
        // The bitmap has to be selected out before the memory DC is deleted, so that it is free
        // for use in another DC.
        SelectObject(memory, old);
        DeleteDC(memory);
        return;
    }
    std::string text = WindowTextOf(hwnd);
    if (text.empty()) return;
    UINT format = DT_EXPANDTABS;
    if (type == SS_CENTER) format |= DT_CENTER;
    if (type == SS_RIGHT) format |= DT_RIGHT;
    if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) format |= DT_WORDBREAK;
    if (type == SS_SIMPLE) format |= DT_SINGLELINE;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // DrawText honours DT_VCENTER only together with DT_SINGLELINE, so wrapping is dropped here.
    // SS_CENTER with SS_CENTERIMAGE ends up centred both ways on one line.
    if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    if (style & SS_ENDELLIPSIS) format |= DT_END_ELLIPSIS;
    HGDIOBJ oldFont = SelectObject(dc, FontOr(state.font));
    // Comes after ControlColor so that grey wins over a text colour the parent has chosen.
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &client, format);
    // The DC belongs to the caller and must get its font back.
    SelectObject(dc, oldFont);
}

}  // namespace

// state is null until WM_NCCREATE has stored it and again after WM_NCDESTROY, so each case that
// reads it checks first.
LRESULT platform_detail::CALLBACK_Static(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = StateOf<StaticState>(hwnd);
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(new StaticState));
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        // For an icon static the window name is the name of an icon resource, not text to show.
        if ((static_cast<DWORD>(cs->style) & SS_TYPEMASK) == SS_ICON && cs->lpszName && cs->lpszName[0]) {
            HICON icon = LoadIcon(cs->hInstance, cs->lpszName);
            // An icon missing from the module is looked for among the system's predefined ones,
            // which LoadIcon finds through a null instance.
            if (!icon && cs->hInstance) icon = LoadIcon(nullptr, cs->lpszName);
            if (icon && state) {
                state->icon = icon;
                FitIcon(hwnd, icon);
            }
        }
        return 0;
    }
    case WM_NCDESTROY:
        delete state;
        // Clearing the slot keeps a later message from reaching the deleted state.
        SetWindowLongPtr(hwnd, 0, 0);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT:
    case WM_PRINTCLIENT:
        if (!state) break;
        return PaintWith(hwnd, message, wParam, [&](HDC dc) { DrawStatic(hwnd, *state, dc); });
    case WM_ERASEBKGND:
        // DrawStatic covers the background itself, so reporting it as erased avoids a second fill
        // and the flicker it brings.
        return 1;
    case WM_SETTEXT: {
        // DefWindowProc has to store the text first, because the repaint reads it back from the
        // window.
        LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
    }
    case WM_SETFONT:
        if (state) state->font = reinterpret_cast<HFONT>(wParam);
        if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    case STM_SETICON:
    case STM_SETIMAGE: {
        if (!state) return 0;
        // The two messages carry the handle differently: STM_SETICON in wParam, STM_SETIMAGE in
        // lParam with the image kind in wParam. Any kind other than IMAGE_ICON is treated as a
        // bitmap.
        bool icon = message == STM_SETICON || wParam == IMAGE_ICON;
        LPARAM handle = message == STM_SETICON ? static_cast<LPARAM>(wParam) : lParam;
        LRESULT previous;
        if (icon) {
            previous = reinterpret_cast<LRESULT>(state->icon);
            // An invalid icon is stored as null, which also clears the current one. The previous
            // handle goes back to the caller and is not destroyed here.
            state->icon = ValidIcon(reinterpret_cast<HICON>(handle)) ? reinterpret_cast<HICON>(handle) : nullptr;
            if (state->icon && (StyleOf(hwnd) & SS_TYPEMASK) == SS_ICON) FitIcon(hwnd, state->icon);
        } else {
            previous = reinterpret_cast<LRESULT>(state->bitmap);
            state->bitmap = reinterpret_cast<HBITMAP>(handle);
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return previous;
    }
    case STM_GETICON:
        return state ? reinterpret_cast<LRESULT>(state->icon) : 0;
    case STM_GETIMAGE:
        if (!state) return 0;
        return wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(state->icon) : reinterpret_cast<LRESULT>(state->bitmap);
    case WM_ENABLE:
    case WM_STYLECHANGED:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_NCHITTEST:
        // Without SS_NOTIFY the control is transparent to the mouse, so clicks reach the window
        // beneath it.
        if (!(StyleOf(hwnd) & SS_NOTIFY)) return HTTRANSPARENT;
        break;
    case WM_LBUTTONDOWN:
        if (StyleOf(hwnd) & SS_NOTIFY) Notify(hwnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (StyleOf(hwnd) & SS_NOTIFY) Notify(hwnd, STN_DBLCLK);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
