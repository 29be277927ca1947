/*
 * Draws a push button or check box entirely by itself and tracks hover, press, focus and check
 * state to choose its look. PreSubclassWindow notes the original button type and then makes the
 * control owner-drawn, so later painting arrives in DrawItem. Message handlers mostly change a
 * flag and call Repaint; DrawItem reads the flags and paints background, border, image, caption
 * and focus rectangle in that order. A click goes to one of three actions: check toggle, drop-down
 * menu or link. Images, cursor and menu handed to the setters belong to the button, which destroys
 * them on replacement or at its end.
 */
#include "controls/flat_button.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/afx/thread.h"
#include "platform/base/url.h"
#include "platform/sound/sound.h"
#include "platform/user/cursor.h"
#include "platform/user/drawstate.h"
#include "platform/user/menu.h"

namespace {

// The style bits that hold the button type; they are cleared wherever BS_OWNERDRAW is put in their
// place.
constexpr DWORD kTypeBits = 0x1F;

// LineTo leaves out the end point, so callers pass an end one pixel beyond the last one they want
// drawn.
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void Offset(RECT* r, int dx, int dy) {
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
}

void Shrink(RECT* r, int by) {
    r->left += by;
    r->top += by;
    r->right -= by;
    r->bottom -= by;
}

void FrameIn(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

// Width and height of an icon: twice its hot spot. False when the icon cannot be read.
bool IconSize(HICON icon, int* width, int* height) {
    // The system puts an icon's hot spot at its centre, so a hot spot of 16 means a size of 32.
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return false;
    *width = static_cast<int>(info.xHotspot) * 2;
    *height = static_cast<int>(info.yHotspot) * 2;
    // GetIconInfo makes new bitmaps on each call, and the caller has to delete them.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return true;
}

// A sound named by a resource of type "sound" ("#2000" for an id) plays from memory; other names go to
// PlaySound as they are.
void PlayNamedSound(const std::string& name, HMODULE module, DWORD flags) {
    if (name.empty()) return;
    LPCSTR resourceName = name.c_str();
    // "#2000" becomes the integer id 2000; any other name is looked up as text.
    if (name[0] == '#') resourceName = MAKEINTRESOURCE(static_cast<WORD>(std::atoi(name.c_str() + 1)));
    if (HRSRC found = FindResource(module, resourceName, "sound")) {
        // Resource memory stays valid while its module is loaded, so there is nothing to free,
        // even when the flags ask for asynchronous play.
        LPCSTR wave = static_cast<LPCSTR>(LockResource(LoadResource(module, found)));
        PlaySound(wave, nullptr, flags | SND_MEMORY);
        return;
    }
    PlaySound(name.c_str(), module, flags);
}

}  // namespace

BEGIN_MESSAGE_MAP(CFlatButton, CButton)
    ON_WM_SETCURSOR()
    ON_WM_KILLFOCUS()
    ON_WM_MOUSEMOVE()
    ON_WM_SYSCOLORCHANGE()
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
    ON_WM_ACTIVATE()
    ON_WM_ENABLE()
    ON_WM_CANCELMODE()
    ON_WM_GETDLGCODE()
    ON_WM_CTLCOLOR_REFLECT()
    ON_MESSAGE(BM_SETSTYLE, OnBmSetStyle)
    ON_WM_MOUSELEAVE()
    ON_MESSAGE(BM_SETCHECK, OnBmSetCheck)
    ON_MESSAGE(BM_GETCHECK, OnBmGetCheck)
END_MESSAGE_MAP()

CFlatButton::CFlatButton() {
    // No repaint, as there is no window yet.
    ResetColours(FALSE);
}

CFlatButton::~CFlatButton() {
    DropCache();
    ReleaseImages(TRUE);
    if (m_cursor) DestroyCursor(m_cursor);
    if (m_menu) ::DestroyMenu(m_menu);
}

// ---- Setters

int CFlatButton::LoadIcons(UINT inId, UINT outId) {
    // An id of 0 means no icon, and an outId of -2 asks SetIcons to derive a grey one. Without an
    // `in` icon the `out` icon is not used.
    HINSTANCE module = AfxGetResourceHandle();
    HICON in = inId ? LoadIcon(module, MAKEINTRESOURCE(static_cast<WORD>(inId))) : nullptr;
    HICON out = nullptr;
    if (outId == static_cast<UINT>(-2))
        out = FB_GREY_ICON;
    else if (outId)
        out = LoadIcon(module, MAKEINTRESOURCE(static_cast<WORD>(outId)));
    return SetIcons(in, out);
}

int CFlatButton::SetIcons(HICON in, HICON out) {
    // The old images, bitmaps included, go first, so icons and bitmaps set earlier never mix with
    // the new ones. A null `in` therefore just clears the button's images.
    ReleaseImages(TRUE);
    if (in) {
        if (!IconSize(in, &m_inIcon.width, &m_inIcon.height)) {
            ReleaseImages(TRUE);
            return FBR_BAD_ICON;
        }
        m_inIcon.icon = in;
        if (out == FB_GREY_ICON) out = MakeGreyIcon(in);
        if (out) {
            if (!IconSize(out, &m_outIcon.width, &m_outIcon.height)) {
                // `out` is not stored yet, so ReleaseImages would miss it. If it is the same
                // handle as `in`, ReleaseImages destroys it through m_inIcon, and doing so here as
                // well would destroy it twice.
                if (out != in) DestroyIcon(out);
                ReleaseImages(TRUE);
                return FBR_BAD_ICON;
            }
            m_outIcon.icon = out;
        }
    }
    Repaint(TRUE);
    return FBR_OK;
}

// With `destroy` FALSE the handles are only forgotten and stay alive for whoever else holds them.
void CFlatButton::ReleaseImages(BOOL destroy) {
    if (destroy) {
        if (m_inIcon.icon) DestroyIcon(m_inIcon.icon);
        // Both states may share one icon, which must be destroyed once.
        if (m_outIcon.icon && m_outIcon.icon != m_inIcon.icon) DestroyIcon(m_outIcon.icon);
        for (BitmapImage* b : {&m_inBitmap, &m_outBitmap}) {
            if (b->bitmap) DeleteObject(b->bitmap);
            if (b->mask) DeleteObject(b->mask);
        }
    }
    m_inIcon = IconImage{};
    m_outIcon = IconImage{};
    m_inBitmap = BitmapImage{};
    m_outBitmap = BitmapImage{};
}

// Builds a new icon from the grey values of the old one and the old one's mask, so the transparent
// area keeps its shape. The caller owns the result; null comes back when the icon cannot be read.
HICON CFlatButton::MakeGreyIcon(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return nullptr;
    int width = static_cast<int>(info.xHotspot) * 2, height = static_cast<int>(info.yHotspot) * 2;
    BITMAP bm{};
    GetObject(info.hbmColor, sizeof bm, &bm);
    // The grey bitmap takes the colour format of the source; 1 plane and 32 bits stand in when
    // that cannot be read.
    HBITMAP grey = CreateBitmap(width, height, bm.bmPlanes ? bm.bmPlanes : 1, bm.bmBitsPixel ? bm.bmBitsPixel : 32,
                                nullptr);
    HDC from = CreateCompatibleDC(nullptr);
    HDC to = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = SelectObject(from, info.hbmColor);
    HGDIOBJ oldTo = SelectObject(to, grey);
    // Black first: the black pixels are not written below.
    PatBlt(to, 0, 0, width, height, BLACKNESS);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            COLORREF c = GetPixel(from, x, y);
            if (c == RGB(0, 0, 0) || c == CLR_INVALID) continue;
            // The weights add up to 1, so the result stays within a byte. RGB(200, 100, 50) gives
            // 59.8 + 58.7 + 5.7 = 124.2, stored as 124.
            BYTE g = static_cast<BYTE>(0.299 * GetRValue(c) + 0.587 * GetGValue(c) + 0.114 * GetBValue(c));
            SetPixel(to, x, y, RGB(g, g, g));
        }
    }
    // Both bitmaps must be out of their DCs before CreateIconIndirect uses them and before they
    // are deleted.
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    ICONINFO made{TRUE, info.xHotspot, info.yHotspot, info.hbmMask, grey};
    HICON result = CreateIconIndirect(&made);
    // CreateIconIndirect copies its bitmaps, so all three are deleted here whether or not it
    // succeeded.
    DeleteObject(grey);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return result;
}

int CFlatButton::SetStateColour(BYTE index, COLORREF colour, BOOL repaint) {
    if (index > BTNCOLOR_FG_FOCUS) return FBR_BAD_INDEX;
    m_colours[index] = colour;
    Repaint(repaint);
    return FBR_OK;
}

int CFlatButton::ShiftStateColour(BYTE index, short shift, BOOL repaint) {
    if (index > BTNCOLOR_FG_FOCUS) return FBR_BAD_INDEX;
    // Beyond 255 either way a shift has no further effect on a channel, so it is refused rather
    // than limited.
    if (shift < -255 || shift > 255) return FBR_BAD_SHIFT;
    COLORREF c = m_colours[index];
    int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    // One shift for all three channels, so the hue stays: none may leave 0..255.
    int d = shift;
    // RGB(250, 100, 20) shifted by 10 moves by 5 only, as red reaches 255: RGB(255, 105, 25).
    // Shifted by -30 it moves by -20, as blue reaches 0: RGB(230, 80, 0).
    if (d < 0)
        d = std::max({d, -r, -g, -b});
    else if (d > 0)
        d = std::min({d, 255 - r, 255 - g, 255 - b});
    m_colours[index] = RGB(r + d, g + d, b + d);
    Repaint(repaint);
    return FBR_OK;
}

// Drops any colours set by the caller. OnSysColorChange calls this too, so custom colours have to
// be set again after a system colour change.
int CFlatButton::ResetColours(BOOL repaint) {
    COLORREF face = GetSysColor(COLOR_BTNFACE), text = GetSysColor(COLOR_BTNTEXT);
    m_colours[BTNCOLOR_BK_IN] = m_colours[BTNCOLOR_BK_OUT] = m_colours[BTNCOLOR_BK_FOCUS] = face;
    m_colours[BTNCOLOR_FG_IN] = m_colours[BTNCOLOR_FG_OUT] = m_colours[BTNCOLOR_FG_FOCUS] = text;
    Repaint(repaint);
    return FBR_OK;
}

void CFlatButton::EnsureToolTip() {
    if (m_tooltip.m_hWnd || !m_hWnd) return;
    // One tooltip per button, made in one place: inactive until a text is set, tips up to 400 wide.
    if (!m_tooltip.Create(this)) return;
    m_tooltip.Activate(FALSE);
    m_tooltip.SetMaxTipWidth(kTipWidth);
}

// A null text changes nothing. `activate` decides whether the tip shows, so a text can be stored
// while tips stay off.
void CFlatButton::SetTipText(LPCSTR text, BOOL activate) {
    if (!text) return;
    EnsureToolTip();
    if (!m_tooltip.m_hWnd) return;
    // The tool is registered once, under id 1 and with the client area of that moment; later calls
    // replace its text only.
    if (m_tooltip.GetToolCount() == 0) {
        RECT client{};
        GetClientRect(&client);
        m_tooltip.AddTool(this, text, &client, 1);
    }
    m_tooltip.UpdateTipText(text, this, 1);
    m_tooltip.Activate(activate);
}

int CFlatButton::SetCheckState(int state, BOOL repaint) {
    // The mode is known only after PreSubclassWindow has run. For a push button the call is
    // ignored but still returns FBR_OK.
    if (m_checkBoxMode) {
        m_check = state != 0;
        Repaint(repaint);
    }
    return FBR_OK;
}

// The offset moves image and caption together while the button is pressed: style 0 by one pixel
// right and down, style 1 by two pixels down. Check boxes do not use it.
int CFlatButton::SetPushOffsetStyle(BYTE style, BOOL repaint) {
    if (style == 0)
        m_pushOffset = POINT{1, 1};
    else if (style == 1)
        m_pushOffset = POINT{0, 2};
    else
        return FBR_BAD_STYLE;
    Repaint(repaint);
    return FBR_OK;
}

int CFlatButton::SetLinkUrl(LPCSTR url) {
    // Clearing the whole buffer first supplies the closing NUL that strncpy leaves out for a long
    // text. A null url leaves it empty, which switches the link off.
    std::memset(m_url, 0, sizeof m_url);
    // At most 259 bytes and the NUL.
    if (url) std::strncpy(m_url, url, sizeof m_url - 1);
    return FBR_OK;
}

// The button takes over `menu` and destroys the one before, unless it is the same handle.
// OnClicked shows the first submenu, so the items belong one level below `menu`.
void CFlatButton::SetDropDownMenu(HMENU menu, HWND owner) {
    if (m_menu && m_menu != menu) ::DestroyMenu(m_menu);
    m_menu = menu;
    m_menuOwner = owner;
}

// The window gets this message just before the menu opens, with the submenu handle as wParam, and
// can still adjust the items.
void CFlatButton::SetMenuCallback(HWND window, UINT message, LPARAM lParam) {
    m_callbackWindow = window;
    m_callbackMessage = message;
    m_callbackParam = lParam;
}

void CFlatButton::SetButtonCursor(HCURSOR cursor) {
    if (m_cursor && m_cursor != cursor) DestroyCursor(m_cursor);
    m_cursor = cursor;
}

void CFlatButton::SetSounds(LPCSTR hover, LPCSTR click, HMODULE module, DWORD flags) {
    // A null name becomes an empty one, which PlayNamedSound skips. Longer names are cut to
    // kUrlBytes - 1 characters.
    m_hoverSound = Sound{hover ? std::string(hover).substr(0, kUrlBytes - 1) : std::string(), module, flags};
    m_clickSound = Sound{click ? std::string(click).substr(0, kUrlBytes - 1) : std::string(), module, flags};
}

// ---- Subclassing and styles

void CFlatButton::PreSubclassWindow() {
    // The type has to be read before BS_OWNERDRAW overwrites it below; afterwards only
    // m_checkBoxMode and m_default still know it.
    DWORD style = GetStyle();
    DWORD type = style & BS_TYPEMASK;
    // Only the check-box types: the bit alone also matched group, push-box and owner-drawn buttons.
    m_checkBoxMode = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE;
    m_default = type == BS_DEFPUSHBUTTON;
    ::SetWindowLongPtr(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>((style & ~kTypeBits) | BS_OWNERDRAW));
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    CButton::PreSubclassWindow();
}

LRESULT CFlatButton::OnBmSetStyle(WPARAM wParam, LPARAM lParam) {
    // The dialog manager sends this message when the default button changes. The wish is kept in
    // m_default, while the real style stays owner-drawn, as otherwise DrawItem would no longer be
    // called.
    m_default = (wParam & kTypeBits) == BS_DEFPUSHBUTTON;
    return DefWindowProc(BM_SETSTYLE, (wParam & ~kTypeBits) | BS_OWNERDRAW, lParam);
}

UINT CFlatButton::OnGetDlgCode() {
    UINT code = CButton::OnGetDlgCode();
    // An owner-drawn style no longer says whether this is the default button, so the dialog
    // manager learns it from here.
    code |= m_default ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON;
    return code;
}

// ---- Drawing

RECT CFlatButton::CalcImageRect(const RECT& item, BOOL hasCaption, int width, int height, RECT* caption,
                                BOOL pressed) const {
    // With a caption the image sits at the left margin and the caption's left edge moves past it;
    // without one it is centred. For a 100 x 30 item, a 16 x 16 image and a margin of 4, the image
    // starts at x = 4, y = 7 and the caption's left edge moves by 20. Without a caption x is 42.
    RECT image{};
    if (hasCaption) {
        image.left = item.left + m_margin.x;
        if (caption) caption->left += width + m_margin.x;
    } else {
        image.left = item.left + (item.right - item.left - width) / 2;
    }
    image.top = item.top + (item.bottom - item.top - height) / 2;
    image.right = image.left + width;
    image.bottom = image.top + height;
    if (pressed && !m_checkBoxMode) Offset(&image, m_pushOffset.x, m_pushOffset.y);
    return image;
}

void CFlatButton::FillFace(CDC* dc, const RECT& item) {
    // Hover or press wins over focus, and focus over the resting colour.
    COLORREF colour = (m_hover || m_pressed) ? m_colours[BTNCOLOR_BK_IN]
                      : m_focused             ? m_colours[BTNCOLOR_BK_FOCUS]
                                              : m_colours[BTNCOLOR_BK_OUT];
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc->m_hDC, &item, brush);
    DeleteObject(brush);
}

void CFlatButton::DrawFrame(CDC*, const RECT&) {}

void CFlatButton::DrawIconImage(CDC* dc, const RECT& item, BOOL hasCaption, RECT* caption, BOOL pressed,
                                BOOL disabled) {
    // The out image shows only if there is one and IsIn() is false; otherwise the in image serves
    // both states.
    const IconImage& image = (m_outIcon.icon && !IsIn()) ? m_outIcon : m_inIcon;
    RECT at = CalcImageRect(item, hasCaption, image.width, image.height, caption, pressed);
    DrawState(dc->m_hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(image.icon), 0, at.left, at.top,
              at.right - at.left, at.bottom - at.top, DST_ICON | (disabled ? DSS_DISABLED : DSS_NORMAL));
}

void CFlatButton::DrawBitmapImage(CDC* dc, const RECT& item, BOOL hasCaption, RECT* caption, BOOL pressed,
                                  BOOL disabled) {
    const BitmapImage& image = (m_outBitmap.bitmap && !IsIn()) ? m_outBitmap : m_inBitmap;
    RECT at = CalcImageRect(item, hasCaption, image.width, image.height, caption, pressed);
    UINT state = disabled && m_greyDisabledBitmaps ? DSS_DISABLED : DSS_NORMAL;
    DrawState(dc->m_hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(image.bitmap), 0, at.left, at.top,
              at.right - at.left, at.bottom - at.top, DST_BITMAP | state);
}

void CFlatButton::DrawCaption(CDC* dc, const RECT&, LPCSTR text, RECT* caption, BOOL pressed, BOOL disabled) {
    HDC hdc = dc->m_hDC;
    if (pressed && !m_checkBoxMode) Offset(caption, m_pushOffset.x, m_pushOffset.y);
    // DT_VCENTER works for single lines only, so wrapped text is measured first and centred by
    // hand. In a 100 x 30 area, text measuring 40 x 16 gets the rectangle from (30, 7) to (70,
    // 23).
    RECT measured = *caption;
    DrawText(hdc, text, -1, &measured, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
    int w = measured.right - measured.left, h = measured.bottom - measured.top;
    RECT centred{caption->left + (caption->right - caption->left - w) / 2,
                 caption->top + (caption->bottom - caption->top - h) / 2, 0, 0};
    centred.right = centred.left + w;
    centred.bottom = centred.top + h;
    SetBkMode(hdc, TRANSPARENT);
    if (disabled) {
        // Disabled text looks engraved: a light copy one pixel right and down, then the
        // shadow-coloured text over it. The other order would let the light copy cover the text.
        RECT below = centred;
        Offset(&below, 1, 1);
        SetTextColor(hdc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawText(hdc, text, -1, &below, DT_WORDBREAK | DT_CENTER);
        SetTextColor(hdc, GetSysColor(COLOR_BTNSHADOW));
        DrawText(hdc, text, -1, &centred, DT_WORDBREAK | DT_CENTER);
        return;
    }
    bool in = m_hover || pressed;
    SetTextColor(hdc, m_colours[in ? BTNCOLOR_FG_IN : BTNCOLOR_FG_OUT]);
    SetBkColor(hdc, m_colours[in ? BTNCOLOR_BK_IN : BTNCOLOR_BK_OUT]);
    DrawText(hdc, text, -1, &centred, DT_WORDBREAK | DT_CENTER);
}

void CFlatButton::DrawItem(LPDRAWITEMSTRUCT draw) {
    CDC* dc = CDC::FromHandle(draw->hDC);
    BOOL selected = (draw->itemState & ODS_SELECTED) != 0;
    // A checked box keeps the pressed look after the mouse button is released, and a menu button
    // keeps it while its menu is open.
    m_pressed = m_checkBoxMode ? (selected || m_check) : (selected || m_menuShown);
    m_focused = (draw->itemState & ODS_FOCUS) != 0;
    m_disabled = (draw->itemState & ODS_DISABLED) != 0;
    dc->SetBkMode(TRANSPARENT);
    RECT item = draw->rcItem;
    // The black frame marks focus or the default button. The item shrinks by its width, so
    // everything painted below stays inside it.
    if (!m_flat && (m_focused || m_default)) {
        FrameIn(dc->m_hDC, item, RGB(0, 0, 0));
        Shrink(&item, 1);
    }
    if (m_transparent)
        CopyParentBackground(dc);
    else
        FillFace(dc, item);
    if (m_pressed) {
        if (!m_flat)
            FrameIn(dc->m_hDC, item, GetSysColor(COLOR_BTNSHADOW));
        else if (m_frameWhenFlat)
            DrawFrame(dc, item);
    } else if (!m_flat) {
        HDC h = dc->m_hDC;
        const RECT& r = item;
        // The raised border is two lines deep, light at the top left and dark at the bottom right.
        // In a 100 x 30 item starting at 0, the bottom line runs from x = 99 to the left-out end
        // at -1, so it also fills both lower corners.
        Line(h, r.left, r.bottom - 1, r.left, r.top, GetSysColor(COLOR_BTNHIGHLIGHT));
        Line(h, r.left, r.top, r.right - 1, r.top, GetSysColor(COLOR_BTNHIGHLIGHT));
        Line(h, r.left + 1, r.bottom - 2, r.left + 1, r.top + 1, GetSysColor(COLOR_3DLIGHT));
        Line(h, r.left + 1, r.top + 1, r.right - 2, r.top + 1, GetSysColor(COLOR_3DLIGHT));
        Line(h, r.right - 1, r.top, r.right - 1, r.bottom - 1, GetSysColor(COLOR_3DDKSHADOW));
        Line(h, r.right - 1, r.bottom - 1, r.left - 1, r.bottom - 1, GetSysColor(COLOR_3DDKSHADOW));
        Line(h, r.right - 2, r.top + 1, r.right - 2, r.bottom - 2, GetSysColor(COLOR_BTNSHADOW));
        Line(h, r.right - 2, r.bottom - 2, r.left, r.bottom - 2, GetSysColor(COLOR_BTNSHADOW));
    } else if (m_hover && m_frameWhenFlat) {
        DrawFrame(dc, item);
    }
    // Image drawing moves the left edge of this copy, so the images must be drawn before the
    // caption.
    RECT caption = item;
    CString text;
    GetWindowText(text);
    BOOL hasCaption = !text.IsEmpty();
    if (m_inIcon.icon) DrawIconImage(dc, item, hasCaption, &caption, m_pressed, m_disabled);
    if (m_inBitmap.bitmap) {
        dc->SetBkColor(RGB(255, 255, 255));
        DrawBitmapImage(dc, item, hasCaption, &caption, m_pressed, m_disabled);
    }
    if (hasCaption) DrawCaption(dc, item, text.GetString(), &caption, m_pressed, m_disabled);
    if (m_focused && (!m_flat || m_focusRectWhenFlat)) {
        RECT focus = item;
        // On a 100-pixel-wide button that is not flat, the item is already 1..99 here, so the
        // focus rectangle spans 4..96.
        Shrink(&focus, 3);
        DrawFocusRect(dc->m_hDC, &focus);
    }
}

// Imitates transparency with the parent's pixels behind the button. They are read from the
// parent's DC on the first paint and reused until DropCache, because after that paint the button's
// own drawing is on screen there.
void CFlatButton::CopyParentBackground(CDC* dc) {
    RECT client{};
    GetClientRect(&client);
    if (!m_cacheDC) {
        CWnd* parent = GetParent();
        if (!parent) return;
        RECT window{};
        GetWindowRect(&window);
        // The button's corner, turned from screen into parent coordinates, is where the copy
        // starts in the parent's DC.
        POINT at{window.left, window.top};
        ::ScreenToClient(parent->m_hWnd, &at);
        HDC parentDC = ::GetDC(parent->m_hWnd);
        m_cacheDC = CreateCompatibleDC(parentDC);
        m_cacheBitmap = CreateCompatibleBitmap(parentDC, client.right, client.bottom);
        m_cacheOld = SelectObject(m_cacheDC, m_cacheBitmap);
        BitBlt(m_cacheDC, 0, 0, client.right, client.bottom, parentDC, at.x, at.y, SRCCOPY);
        ::ReleaseDC(parent->m_hWnd, parentDC);
    }
    BitBlt(dc->m_hDC, 0, 0, client.right, client.bottom, m_cacheDC, 0, 0, SRCCOPY);
}

void CFlatButton::DropCache() {
    if (!m_cacheDC) return;
    // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
    SelectObject(m_cacheDC, m_cacheOld);
    DeleteObject(m_cacheBitmap);
    DeleteDC(m_cacheDC);
    m_cacheDC = nullptr;
    m_cacheBitmap = nullptr;
    m_cacheOld = nullptr;
}

// ---- Messages

BOOL CFlatButton::PreTranslateMessage(MSG* msg) {
    // The tooltip is made on the first message if no text has done it yet. It sees the message
    // before a double click is rewritten below.
    EnsureToolTip();
    if (m_tooltip.m_hWnd) m_tooltip.RelayEvent(msg);
    // A double click is a second click.
    if (msg->message == WM_LBUTTONDBLCLK) msg->message = WM_LBUTTONDOWN;
    return CButton::PreTranslateMessage(msg);
}

BOOL CFlatButton::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    if (m_cursor) {
        ::SetCursor(m_cursor);
        // TRUE ends the handling, so the default cursor does not replace this one.
        return TRUE;
    }
    return CButton::OnSetCursor(window, hitTest, message);
}

void CFlatButton::EndHover() {
    // OnMouseMove starts hovering on flat buttons only, so for the others there is nothing to end
    // or repaint.
    if (!m_flat) return;
    m_hover = FALSE;
    Repaint(TRUE);
}

void CFlatButton::OnKillFocus(CWnd* newWindow) {
    // Disabling a focused window takes its focus away with no successor before WM_ENABLE arrives.
    // OnEnable could not tell from GetFocus alone that this button had it, so that is noted here.
    m_focusTakenByDisable = !newWindow && !::IsWindowEnabled(m_hWnd);
    CButton::OnKillFocus(newWindow);
    EndHover();
}

void CFlatButton::OnMouseMove(UINT flags, CPoint point) {
    CButton::OnMouseMove(flags, point);
    // A move with the left button held and no hover yet is a drag that began elsewhere; it must
    // not light up the button.
    if (((flags & MK_LBUTTON) && !m_hover) || !m_flat) return;
    POINT screen = point;
    ::ClientToScreen(m_hWnd, &screen);
    // While the button is pressed it has the mouse capture and gets moves from outside its area
    // too, so the window under the pointer is checked.
    HWND under = ::WindowFromPoint(screen);
    if (under == m_hWnd && (m_trackInactive || ::GetActiveWindow())) {
        if (!m_hover) {
            m_hover = TRUE;
            Repaint(TRUE);
            // SND_NOSTOP lets a sound already playing finish; the hover sound is then skipped.
            PlayNamedSound(m_hoverSound.name, m_hoverSound.module, m_hoverSound.flags | SND_NOSTOP);
            // A leave request serves for one WM_MOUSELEAVE, so it is made again each time hovering
            // starts.
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
            ::TrackMouseEvent(&track);
        }
    } else {
        EndHover();
    }
}

void CFlatButton::OnMouseLeave() {
    EndHover();
    CButton::OnMouseLeave();
}

void CFlatButton::OnSysColorChange() {
    CButton::OnSysColorChange();
    // The saved parent pixels show the old system colours; the repaint that follows takes new
    // ones.
    DropCache();
    ResetColours(TRUE);
}

BOOL CFlatButton::OnClicked() {
    SetFocus();
    PlayNamedSound(m_clickSound.name, m_clickSound.module, m_clickSound.flags);
    if (m_checkBoxMode) {
        // The state flips before the parent gets BN_CLICKED, so its handler already reads the new
        // value.
        m_check = !m_check;
        Repaint(TRUE);
    } else if (m_menu) {
        m_menuShown = TRUE;
        Repaint(TRUE);
        // TrackPopupMenu does not return until the menu closes, so the pressed look is painted
        // now.
        UpdateWindow();
        HMENU sub = ::GetSubMenu(m_menu, 0);
        if (m_callbackWindow)
            ::SendMessage(m_callbackWindow, m_callbackMessage, reinterpret_cast<WPARAM>(sub), m_callbackParam);
        RECT r{};
        GetWindowRect(&r);
        // The menu opens at the button's lower left corner. TPM_RETURNCMD hands back the chosen id
        // instead of sending it, and TPM_NONOTIFY keeps menu messages from the owner, so the
        // command posted below is the one it gets.
        UINT command = static_cast<UINT>(::TrackPopupMenu(sub, TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY |
                                                                   TPM_RIGHTBUTTON,
                                                          r.left, r.bottom, 0, m_menuOwner, nullptr));
        m_menuShown = FALSE;
        Repaint(TRUE);
        // Nothing chosen: no command.
        if (command && m_menuOwner) ::PostMessage(m_menuOwner, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    } else if (m_url[0]) {
        OpenUrlInBrowser(m_url);
    }
    // The parent hears the click too.
    return FALSE;
}

void CFlatButton::OnActivate(UINT state, CWnd* other, BOOL minimized) {
    CButton::OnActivate(state, other, minimized);
    if (state == WA_INACTIVE) EndHover();
}

void CFlatButton::OnEnable(BOOL enable) {
    CButton::OnEnable(enable);
    // True when the focus is still here, or when disabling took it and no other window of this
    // thread has it since. The note is cleared on each call, so it cannot affect a later one.
    bool held = ::GetFocus() == m_hWnd || (m_focusTakenByDisable && !::GetFocus());
    m_focusTakenByDisable = false;
    if (enable) return;
    // Only the focus this button held moves on.
    if (held) {
        CWnd* parent = GetParent();
        // The search comes back to this button when there is no other tab stop; the focus then
        // goes to the parent, so that keyboard input still has a target.
        HWND next = parent ? ::GetNextDlgTabItem(parent->m_hWnd, m_hWnd, FALSE) : nullptr;
        if (next && next != m_hWnd)
            ::SetFocus(next);
        else if (parent)
            ::SetFocus(parent->m_hWnd);
    }
    EndHover();
}

void CFlatButton::OnCancelMode() {
    CButton::OnCancelMode();
    EndHover();
}

HBRUSH CFlatButton::CtlColor(CDC*, UINT) {
    // DrawItem paints the background itself, so the system gets a brush that paints nothing.
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

LRESULT CFlatButton::OnBmSetCheck(WPARAM wParam, LPARAM) {
    // Two states are kept: an indeterminate check counts as checked, and OnBmGetCheck reports both
    // alike.
    m_check = wParam == BST_CHECKED || wParam == BST_INDETERMINATE;
    Repaint(TRUE);
    return 0;
}

LRESULT CFlatButton::OnBmGetCheck(WPARAM, LPARAM) {
    return m_check;
}
