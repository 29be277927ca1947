// The classic look of popup menus: a raised frame, items in the menu colours, the highlight bar, check
// marks, radio dots, submenu arrows, embossed grey text, and owner-drawn items through their owner.
#include <algorithm>

#include "platform/user/menu_internal.h"

namespace platform_detail {

namespace {

// The check mark column left of the text, and the arrow column right of it.
constexpr int kTextLeft = 20;
// Layout adds this width and drawing keeps text out of it, so the submenu arrow never lands on a
// label or accelerator.
constexpr int kRightColumn = 20;
// Least space between a label and its accelerator; only layout adds it, since drawing just aligns
// the two parts to opposite edges.
constexpr int kAccelGap = 16;
// Win32 adds the check mark's width to what an owner-drawn item asks for.
constexpr int kOwnerDrawExtra = 12;

// A stock object: callers select it but must not delete it.
HFONT MenuFont() {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The bold face of the default item; made once for the process, like the stock font.
HFONT BoldMenuFont() {
    // The initialiser runs once even if several threads get here together, as C++ guarantees for
    // local statics. Every caller shares the handle, so none may delete it.
    static HFONT bold = [] {
        LOGFONT lf{};
        GetObject(MenuFont(), sizeof lf, &lf);
        lf.lfWeight = FW_BOLD;
        return CreateFontIndirect(&lf);
    }();
    return bold;
}

// The label part: "Open\tCtrl+O" gives "Open", and a text without a tab comes back whole.
std::string BeforeTab(const std::string& text) {
    size_t tab = text.find('\t');
    return tab == std::string::npos ? text : text.substr(0, tab);
}

// Splits at the same first tab as BeforeTab, so later tabs stay in this part: "a\tb\tc" gives
// "b\tc". Empty means no accelerator.
std::string AfterTab(const std::string& text) {
    size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// DT_CALCRECT makes DrawText grow the empty rectangle to the text instead of drawing. The font
// must already be selected into dc. '&' prefixes are handled as in the real drawing, so the marks
// add no width.
SIZE TextSize(HDC dc, const std::string& text) {
    RECT r{0, 0, 0, 0};
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// A null or unreadable bitmap counts as 0 by 0, which DrawBitmapAt takes as nothing to draw.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP bm{};
    if (!bitmap || !GetObject(bitmap, sizeof bm, &bm)) return SIZE{0, 0};
    return SIZE{bm.bmWidth, bm.bmHeight};
}

void DrawBitmapAt(HDC dc, HBITMAP bitmap, int x, int y) {
    SIZE size = BitmapSize(bitmap);
    if (!size.cx) return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(dc, x, y, size.cx, size.cy, memory, 0, 0, SRCCOPY);
    // The bitmap is selected out again because a bitmap can be in only one DC at a time.
    SelectObject(memory, old);
    DeleteDC(memory);
}

// LineTo leaves out the end point: a line from x 1 to x 9 paints pixels 1 to 8. The pen is
// selected out before it is deleted.
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// A tick of seven 3-pixel strokes, its top-left at (x, y).
void DrawTick(HDC dc, int x, int y, COLORREF color) {
    // Top of each column's stroke: it falls for three columns and rises for four. With 3-pixel
    // strokes the tick fills 7 by 7 pixels.
    static const int kTops[] = {2, 3, 4, 3, 2, 1, 0};
    for (int i = 0; i < 7; ++i) Line(dc, x + i, y + kTops[i], x + i, y + kTops[i] + 3, color);
}

void DrawDot(HDC dc, int x, int y, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Ellipse(dc, x, y, x + 6, y + 6);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

// x is the flat left side and the tip is at x + 4; the shape reaches 4 pixels above and below
// centreY.
void DrawArrow(HDC dc, int x, int centreY, COLORREF color) {
    POINT points[] = {{x, centreY - 4}, {x + 4, centreY}, {x, centreY + 4}};
    HBRUSH brush = CreateSolidBrush(color);
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Polygon(dc, points, 3);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void DrawTextParts(HDC dc, const MenuItemView& item, const RECT& rect, COLORREF color) {
    SetTextColor(dc, color);
    // Both parts share this rectangle, one aligned left and one right. They stay apart because
    // LayoutMenuPopup made the popup wide enough for both plus kAccelGap.
    RECT text{rect.left + kTextLeft, rect.top, rect.right - kRightColumn, rect.bottom};
    std::string left = BeforeTab(item.text), right = AfterTab(item.text);
    DrawText(dc, left.c_str(), static_cast<int>(left.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (!right.empty())
        DrawText(dc, right.c_str(), static_cast<int>(right.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
}

void DrawPlainItem(HDC dc, const MenuItemView& item, const RECT& rect, bool selected) {
    // Fills the whole row first, which also wipes a highlight left from an earlier selection.
    FillRect(dc, &rect, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    if (item.Separator()) {
        // Two rows around the middle, dark above light, look like a groove: in a 10-pixel item at
        // top 0 they are rows 4 and 5.
        int y = rect.top + (rect.bottom - rect.top) / 2 - 1;
        Line(dc, rect.left + 1, y, rect.right - 1, y, GetSysColor(COLOR_BTNSHADOW));
        Line(dc, rect.left + 1, y + 1, rect.right - 1, y + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        return;
    }
    COLORREF color = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    // Grey wins over the highlight text colour, so a greyed item under the pointer has the bar but
    // still reads as greyed.
    if (item.Greyed()) color = GetSysColor(COLOR_GRAYTEXT);
    int centreY = (rect.top + rect.bottom) / 2;
    // An item's own bitmap takes the place of the tick or dot, and an unchecked item can show one
    // too.
    HBITMAP mark = (item.state & MFS_CHECKED) ? item.checkedBitmap : item.uncheckedBitmap;
    if (mark) {
        SIZE size = BitmapSize(mark);
        // Centred in the check mark column: a bitmap 12 pixels wide starts at (20 - 12) / 2 = 4.
        DrawBitmapAt(dc, mark, rect.left + (kTextLeft - size.cx) / 2, centreY - size.cy / 2);
    } else if (item.state & MFS_CHECKED) {
        if (item.type & MFT_RADIOCHECK)
            DrawDot(dc, rect.left + 7, centreY - 3, color);
        else
            DrawTick(dc, rect.left + 6, centreY - 3, color);
    }
    if (item.type & MFT_BITMAP) {
        SIZE size = BitmapSize(item.bitmap);
        DrawBitmapAt(dc, item.bitmap, rect.left + kTextLeft, centreY - size.cy / 2);
    } else {
        HGDIOBJ oldFont = SelectObject(dc, (item.state & MFS_DEFAULT) ? BoldMenuFont() : MenuFont());
        SetBkMode(dc, TRANSPARENT);
        // The light copy must come first so the grey text covers it. On the highlight bar it is
        // left out.
        if (item.Greyed() && !selected) {
            // Embossed: a light copy one pixel down and right under the grey text.
            RECT offset{rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
            DrawTextParts(dc, item, offset, GetSysColor(COLOR_BTNHIGHLIGHT));
        }
        DrawTextParts(dc, item, rect, color);
        SelectObject(dc, oldFont);
    }
    // Puts the arrow's tip at rect.right - 8, in the middle of the 20-pixel right column.
    if (item.submenu) DrawArrow(dc, rect.right - 12, centreY, color);
}

}  // namespace

// Measures every item, then stacks them at one common width. Rectangles are relative to the
// popup's top-left corner and in the order of items, which DrawMenuPopup relies on to match them
// by index.
MenuPopupLayout LayoutMenuPopup(HWND owner, HMENU menu, std::vector<MenuItemView>& items) {
    MenuPopupLayout layout;
    HDC dc = GetDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, MenuFont());
    int rowHeight = std::max(GetSystemMetrics(SM_CYMENU), static_cast<int>(TextSize(dc, "Ag").cy) + 6);
    int width = 0;
    std::vector<SIZE> sizes;
    for (size_t i = 0; i < items.size(); ++i) {
        MenuItemView& item = items[i];
        SIZE size{0, rowHeight};
        // Owner-draw is tested before separator and bitmap, here and in DrawMenuPopup, so an item
        // with several of these types is left to its owner in both.
        if (item.type & MFT_OWNERDRAW) {
            if (!item.measured) {
                // The height starts as a normal row, so an owner that sets only the width gets a
                // usual item. With no owner the width stays 0.
                MEASUREITEMSTRUCT measure{ODT_MENU, 0, item.id, 0, static_cast<UINT>(rowHeight), item.data};
                if (owner) SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
                // Limits the answer to 16384 by 4096. Clamping while still unsigned keeps a huge
                // value such as 0xFFFFFFFF from turning negative in the cast to LONG.
                item.ownerSize = SIZE{static_cast<LONG>(std::min<UINT>(measure.itemWidth, 1 << 14)),
                                      static_cast<LONG>(std::min<UINT>(measure.itemHeight, 1 << 12))};
                item.measured = true;
                // items is the caller's list, so the size is also handed on under the menu's
                // handle and the item's index.
                StoreMeasuredSize(menu, static_cast<int>(i), item.ownerSize);
            }
            size = SIZE{item.ownerSize.cx + kOwnerDrawExtra, item.ownerSize.cy};
        } else if (item.Separator()) {
            // Width 0: a separator never widens the popup, it takes the width of the others.
            size = SIZE{0, GetSystemMetrics(SM_CYMENU) / 2};
        } else if (item.type & MFT_BITMAP) {
            SIZE b = BitmapSize(item.bitmap);
            size = SIZE{kTextLeft + b.cx + kRightColumn, std::max(rowHeight, static_cast<int>(b.cy) + 2)};
        } else {
            // Chosen anew for each text item, because a bold default item before it would leave
            // its font selected.
            SelectObject(dc, (item.state & MFS_DEFAULT) ? BoldMenuFont() : MenuFont());
            int left = TextSize(dc, BeforeTab(item.text)).cx;
            std::string accel = AfterTab(item.text);
            int right = accel.empty() ? 0 : kAccelGap + TextSize(dc, accel).cx;
            // For example, a label of 50 and an accelerator of 30 need 20 + 50 + 16 + 30 + 20 =
            // 136; without the accelerator, 90.
            size.cx = kTextLeft + left + right + kRightColumn;
        }
        width = std::max(width, static_cast<int>(size.cx));
        sizes.push_back(size);
    }
    SelectObject(dc, oldFont);
    ReleaseDC(nullptr, dc);
    int y = kMenuBorder;
    for (const SIZE& size : sizes) {
        // Each bottom is the next item's top, so there are no gaps between items.
        layout.rects.push_back(RECT{kMenuBorder, y, kMenuBorder + width, y + size.cy});
        y += size.cy;
    }
    layout.size = SIZE{width + 2 * kMenuBorder, y + kMenuBorder};
    return layout;
}

// Only what lies in area is complete afterwards: the background is filled for the whole popup, but
// items outside area are not drawn again. A selected index of -1 highlights nothing.
void DrawMenuPopup(HDC dc, HWND owner, HMENU menu, const std::vector<MenuItemView>& items,
                   const MenuPopupLayout& layout, int selected, const RECT& area,
                   const std::vector<bool>& selectChanged) {
    RECT frame{0, 0, layout.size.cx, layout.size.cy};
    FillRect(dc, &frame, GetSysColorBrush(COLOR_MENU));
    DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);
    for (size_t i = 0; i < items.size() && i < layout.rects.size(); ++i) {
        const RECT& rect = layout.rects[i];
        // Edges that only touch do not count: an item from 20 to 40 does not meet an area starting
        // at 40.
        bool meets = rect.left < area.right && area.left < rect.right && rect.top < area.bottom &&
                     area.top < rect.bottom;
        if (!meets) continue;
        const MenuItemView& item = items[i];
        bool hot = static_cast<int>(i) == selected;
        if (!(item.type & MFT_OWNERDRAW)) {
            DrawPlainItem(dc, item, rect, hot);
            continue;
        }
        // The owner draws on the menu's colours, with the menu font, as Win32 prepares the DC.
        int saved = SaveDC(dc);
        SelectObject(dc, MenuFont());
        SetBkColor(dc, GetSysColor(hot ? COLOR_HIGHLIGHT : COLOR_MENU));
        SetTextColor(dc, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        UINT state = 0;
        if (hot) state |= ODS_SELECTED;
        // The two bits are passed on separately, so an item that is disabled but not greyed
        // reaches the owner as ODS_DISABLED alone.
        if (item.state & MF_GRAYED) state |= ODS_GRAYED;
        if (item.state & MF_DISABLED) state |= ODS_DISABLED;
        if (item.state & MFS_CHECKED) state |= ODS_CHECKED;
        if (item.state & MFS_DEFAULT) state |= ODS_DEFAULT;
        // Items beyond the end of selectChanged, or all of them when it is empty, are drawn as
        // ODA_DRAWENTIRE.
        bool select = i < selectChanged.size() && selectChanged[i];
        DRAWITEMSTRUCT draw{ODT_MENU, 0, item.id, select ? ODA_SELECT : ODA_DRAWENTIRE, state,
                            reinterpret_cast<HWND>(menu), dc, rect, item.data};
        if (owner) SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
        // Undoes whatever font, colours or clipping the owner left in the DC, so the next item
        // starts from the same state.
        RestoreDC(dc, saved);
    }
}

}  // namespace platform_detail
