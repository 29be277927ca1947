// The list view's geometry, hit testing and drawing with custom draw.
#include <algorithm>

#include "platform/user/listview_internal.h"

using namespace platform_detail;
using namespace platform_detail::ctl;

namespace platform_detail::lv {

namespace {

// Turns the list's state into pixels: row and column rectangles, the row under a point, and the
// painted control. The drawing and the hit test take their rectangles from the same functions, so
// a click lands on what was painted. Vertical positions count from the header's bottom edge and
// the first visible row; horizontal ones are summed from the column widths and then moved left by
// the scroll offset. Draw walks the visible rows and asks the parent through custom draw
// notifications before painting cells. The parent can change or destroy the list in any of them,
// so the state is checked again after each one that is followed by more use of it.
SIZE SmallImageSize(const State& s) {
    SIZE size{0, 0};
    int cx = 0, cy = 0;
    if (s.smallImages && ImageList_GetIconSize(s.smallImages, &cx, &cy)) size = SIZE{cx, cy};
    return size;
}

// Left margin of the first column's icon and label.
constexpr int kIconMargin = 2;
// Text padding inside the label and inside the other columns' cells.
constexpr int kLabelPad = 2;
constexpr int kCellPad = 6;

}  // namespace

State* StateOfList(HWND hwnd) {
    return StateOf<State>(hwnd);
}

// Zero without a header window or with LVS_NOCOLUMNHEADER, so the rows then start at the client's
// top edge.
int HeaderHeight(HWND hwnd, const State& s) {
    if ((StyleOf(hwnd) & LVS_NOCOLUMNHEADER) || !s.header) return 0;
    RECT r{};
    GetWindowRect(s.header, &r);
    return r.bottom - r.top;
}

// The result is cached in the state, so this has to run again after the font or the small image
// list changes. A 14 pixel font with 16 pixel images gives max(18, 16) = 18; with 32 pixel images
// it gives 32.
void UpdateRowHeight(State& s) {
    s.rowHeight = std::max<int>(FontHeightOf(s.font) + 4, SmallImageSize(s).cy);
}

// Never below 1: the height is a divisor in RowsPerPage and HitTest and the loop step in
// DrawGridLines, where 0 would divide by zero or loop forever.
int RowHeight(const State& s) {
    return std::max(s.rowHeight, 1);
}

// Counts whole rows only: a client height of 195 with a 20 pixel header and 18 pixel rows gives
// 175 / 18 = 9. A client shorter than its header gives 0, not a negative count.
int RowsPerPage(HWND hwnd, const State& s) {
    RECT client{};
    GetClientRect(hwnd, &client);
    int rows = (client.bottom - HeaderHeight(hwnd, s)) / RowHeight(s);
    return std::max(rows, 0);
}

// Sums the widths of the columns before this one. With widths 100 and 50, column 1 starts at 100
// and column 2, one past the last, at 150; TotalWidth relies on that last case.
int ColumnLeft(const State& s, int column) {
    int x = 0;
    for (int i = 0; i < column && i < static_cast<int>(s.columns.size()); ++i) x += s.columns[static_cast<size_t>(i)].cx;
    return x;
}

int TotalWidth(const State& s) {
    return ColumnLeft(s, static_cast<int>(s.columns.size()));
}

// If two columns show the same sub-item, the first one wins.
int ColumnOfSubItem(const State& s, int subItem) {
    for (size_t i = 0; i < s.columns.size(); ++i)
        if (s.columns[i].subItem == subItem) return static_cast<int>(i);
    return -1;
}

namespace {
RECT Shifted(RECT r, const State& s) {
    r.left -= s.scrollX;
    r.right -= s.scrollX;
    return r;
}
// Horizontally these are positions before scrolling, while top is already a client coordinate and
// goes negative for rows scrolled far enough above the view. The item index must be valid, as it
// is used unchecked. With 16 pixel images, indent 1 and a first column of 100, the icon spans 18
// to 34 and the label 36 to 100.
RECT LogicalItemRect(HWND hwnd, const State& s, int item, int code) {
    int rowH = RowHeight(s);
    int top = HeaderHeight(hwnd, s) + (item - s.top) * rowH;
    int width = s.columns.empty() ? 0 : s.columns[0].cx;
    int indent = s.items[static_cast<size_t>(item)].indent * SmallImageSize(s).cx;
    // Both icon edges are held inside the first column, so a narrow column cuts the icon and then
    // the label down to nothing instead of letting them run into the next column.
    int iconLeft = std::min(kIconMargin + indent, width);
    int iconRight = std::min(iconLeft + SmallImageSize(s).cx, width);
    RECT icon{iconLeft, top, iconRight, top + rowH};
    // The gap after the icon is added only when the icon has some width; without small images the
    // label starts right at the indent.
    RECT label{std::min(iconRight + (iconRight > iconLeft ? kLabelPad : 0), width), top, width, top + rowH};
    switch (code) {
    case LVIR_ICON:
        return icon;
    case LVIR_LABEL:
        return label;
    case LVIR_SELECTBOUNDS:
        if (s.exStyle & LVS_EX_FULLROWSELECT) return RECT{0, top, TotalWidth(s), top + rowH};
        return RECT{icon.left, top, label.right, top + rowH};
    default:
        return RECT{0, top, TotalWidth(s), top + rowH};
    }
}

}  // namespace

RECT ItemRect(HWND hwnd, const State& s, int item, int code) {
    return Shifted(LogicalItemRect(hwnd, s, item, code), s);
}

// Sub-item 0 goes to ItemRect, so its LVIR_BOUNDS is the whole row and not just the first column.
RECT SubItemRect(HWND hwnd, const State& s, int item, int subItem, int code) {
    if (subItem == 0) return ItemRect(hwnd, s, item, code);
    RECT row = ItemRect(hwnd, s, item, LVIR_BOUNDS);
    int column = ColumnOfSubItem(s, subItem);
    // A sub-item without a column gets an empty rectangle at the row's height.
    if (column < 0) return RECT{0, row.top, 0, row.bottom};
    int left = ColumnLeft(s, column) - s.scrollX;
    int right = left + s.columns[static_cast<size_t>(column)].cx;
    // Only the first column has an image, so the icon area of the others has no width.
    if (code == LVIR_ICON) return RECT{left, row.top, left, row.bottom};
    return RECT{left, row.top, right, row.bottom};
}

// Outside the rows' area the flags tell the direction, two of them at a corner, and the header
// counts as above. Inside it, a point on no item gives LVHT_NOWHERE and item -1.
void HitTest(HWND hwnd, const State& s, LVHITTESTINFO* info, bool subItems) {
    info->iItem = -1;
    info->iSubItem = 0;
    RECT client{};
    GetClientRect(hwnd, &client);
    POINT p = info->pt;
    int y0 = HeaderHeight(hwnd, s);
    UINT outside = 0;
    if (p.y < y0) outside |= LVHT_ABOVE;
    if (p.y >= client.bottom) outside |= LVHT_BELOW;
    if (p.x < 0) outside |= LVHT_TOLEFT;
    if (p.x >= client.right) outside |= LVHT_TORIGHT;
    if (outside) {
        info->flags = outside;
        return;
    }
    info->flags = LVHT_NOWHERE;
    // p.y is at or below y0 here, so the division doesn't see a negative value. With a 20 pixel
    // header, 18 pixel rows and top 5, y = 60 gives 5 + 40 / 18 = row 7.
    int row = s.top + (p.y - y0) / RowHeight(s);
    int lx = p.x + s.scrollX;
    if (row < 0 || row >= static_cast<int>(s.items.size()) || lx >= TotalWidth(s)) return;
    int column = 0;
    while (column + 1 < static_cast<int>(s.columns.size()) && lx >= ColumnLeft(s, column + 1)) ++column;
    RECT icon = ItemRect(hwnd, s, row, LVIR_ICON);
    RECT label = ItemRect(hwnd, s, row, LVIR_LABEL);
    UINT flags = 0;
    // The margin and indent left of the icon, and the columns after the first, count as the item
    // only for a sub-item test or with full row select.
    if (column == 0 && Contains(icon, p))
        flags = LVHT_ONITEMICON;
    else if (column == 0 && Contains(label, p))
        flags = LVHT_ONITEMLABEL;
    else if (subItems || (s.exStyle & LVS_EX_FULLROWSELECT))
        flags = LVHT_ONITEMLABEL;
    if (!flags) return;
    info->flags = flags;
    info->iItem = row;
    // Reports the sub-item the column shows, which can differ from the column's position.
    if (subItems && !s.columns.empty()) info->iSubItem = s.columns[static_cast<size_t>(column)].subItem;
}

// With 500 pixels of columns in a 300 pixel client the offset stays within 0 to 200. The inner max
// keeps the upper bound from falling below 0 when the columns fit, since std::clamp needs ordered
// bounds.
void ClampScrollX(HWND hwnd, State& s) {
    RECT client{};
    GetClientRect(hwnd, &client);
    s.scrollX = std::clamp(s.scrollX, 0, std::max(0, TotalWidth(s) - static_cast<int>(client.right)));
}

bool SelectionShown(HWND hwnd, const State& s) {
    return s.focused || (StyleOf(hwnd) & LVS_SHOWSELALWAYS);
}

namespace {

// Replaces only CLR_DEFAULT; CLR_NONE passes through, and the callers test for it to leave the
// background unpainted.
COLORREF Resolve(COLORREF c, int sysColor) {
    return c == CLR_DEFAULT ? GetSysColor(sysColor) : c;
}

LRESULT SendDraw(HWND hwnd, NMLVCUSTOMDRAW& cd) {
    return SendNotify(hwnd, NM_CUSTOMDRAW, &cd.nmcd.hdr);
}

// One cell: background, the first column's image, the text.
void DrawCell(HWND hwnd, State& s, HDC dc, int item, int column, const NMLVCUSTOMDRAW& cd) {
    const Item& it = s.items[static_cast<size_t>(item)];
    const Column& col = s.columns[static_cast<size_t>(column)];
    RECT cell = SubItemRect(hwnd, s, item, col.subItem, LVIR_BOUNDS);
    // SubItemRect returns the whole row for sub-item 0, so the first cell is cut to its own column
    // here; otherwise its fill would cover the full row.
    if (column == 0) cell = RECT{-s.scrollX, cell.top, col.cx - s.scrollX, cell.bottom};
    bool selected = (cd.nmcd.uItemState & CDIS_SELECTED) != 0;
    bool fullRow = (s.exStyle & LVS_EX_FULLROWSELECT) != 0;
    bool highlight = selected && (fullRow || column == 0);
    COLORREF textColour = Resolve(cd.clrText, COLOR_WINDOWTEXT);
    // Without a text background of its own the cell takes the list's, and CLR_NONE from either
    // leaves what is already painted showing through.
    COLORREF textBk = cd.clrTextBk == CLR_DEFAULT ? Resolve(s.bk, COLOR_WINDOW) : cd.clrTextBk;
    if (textBk != CLR_NONE) FillColor(dc, cell.left, cell.top, cell.right, cell.bottom, textBk);

    RECT textRect{cell.left + kCellPad, cell.top, cell.right - kCellPad, cell.bottom};
    RECT icon{}, label{};
    if (column == 0) {
        icon = ItemRect(hwnd, s, item, LVIR_ICON);
        label = ItemRect(hwnd, s, item, LVIR_LABEL);
        textRect = RECT{label.left + kLabelPad, label.top, label.right - kLabelPad, label.bottom};
        if (highlight && !fullRow) {
            // Only the label is highlighted: as wide as its text.
            SIZE extent{};
            const std::string& text = it.texts.empty() ? std::string() : it.texts[0];
            GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &extent);
            // Text 40 pixels wide in a label from 20 to 100 is highlighted from 20 to 64, and
            // longer text stops at the label's right edge.
            cell = RECT{label.left, label.top, std::min<LONG>(label.right, label.left + extent.cx + 2 * kLabelPad),
                        label.bottom};
        }
    }
    // The highlight replaces the colours the parent chose, for the text as well as the background.
    // A selection shown without the focus uses the button face colour.
    if (highlight) {
        COLORREF hl = s.focused ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNFACE);
        FillColor(dc, cell.left, cell.top, cell.right, cell.bottom, hl);
        textColour = s.focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT);
    }
    // The image goes over the highlight.
    if (column == 0 && s.smallImages && it.image >= 0 && icon.right > icon.left) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(s.smallImages, &cx, &cy);
        // The saved DC state takes the icon's clip away again before the text is drawn. The clip
        // matters when the column is narrower than the image.
        int saved = SaveDC(dc);
        IntersectClipRect(dc, icon.left, icon.top, icon.right, icon.bottom);
        ImageList_Draw(s.smallImages, it.image, dc, icon.left, icon.top + (icon.bottom - icon.top - cy) / 2,
                       ILD_TRANSPARENT);
        RestoreDC(dc, saved);
    }
    size_t sub = static_cast<size_t>(col.subItem);
    if (sub >= it.texts.size() || it.texts[sub].empty() || textRect.right <= textRect.left) return;
    UINT align = DT_LEFT;
    // The first column is left aligned whatever its format says.
    if (column > 0) {
        int just = col.fmt & LVCFMT_JUSTIFYMASK;
        align = just == LVCFMT_RIGHT ? DT_RIGHT : just == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, textColour);
    DrawText(dc, it.texts[sub].c_str(), -1, &textRect, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// The lines continue below the last item down to the client's bottom. Each takes the last pixel of
// its row or column: with y0 = 20 and 18 pixel rows, the first is at y = 37.
void DrawGridLines(HWND hwnd, State& s, HDC dc, const RECT& client) {
    int y0 = HeaderHeight(hwnd, s), rowH = RowHeight(s);
    COLORREF grid = GetSysColor(COLOR_BTNFACE);
    for (int y = y0 + rowH - 1; y < client.bottom; y += rowH) FillColor(dc, 0, y, client.right, y + 1, grid);
    for (size_t c = 0; c < s.columns.size(); ++c) {
        int x = ColumnLeft(s, static_cast<int>(c) + 1) - 1 - s.scrollX;
        FillColor(dc, x, y0, x + 1, client.bottom, grid);
    }
}

}  // namespace

void Draw(HWND hwnd, State& s, HDC dc) {
    RECT client{};
    GetClientRect(hwnd, &client);
    int y0 = HeaderHeight(hwnd, s);
    int saved = SaveDC(dc);
    IntersectClipRect(dc, 0, y0, client.right, client.bottom);
    HFONT font = FontOr(s.font);
    SelectObject(dc, font);

    NMLVCUSTOMDRAW cd{};
    cd.nmcd.dwDrawStage = CDDS_PREPAINT;
    cd.nmcd.hdc = dc;
    cd.nmcd.rc = client;
    // A parent may destroy the list from a notification; drawing stops with it.
    auto gone = [&] { return StateOfList(hwnd) != &s; };
    LRESULT paint = SendDraw(hwnd, cd);
    // Once the list is gone, s no longer refers to a live state, so only the DC and locals are
    // used on the way out.
    if (gone()) {
        RestoreDC(dc, saved);
        return;
    }
    if (!(paint & CDRF_SKIPDEFAULT)) {
        if (s.bk != CLR_NONE) FillColor(dc, 0, y0, client.right, client.bottom, Resolve(s.bk, COLOR_WINDOW));
        bool shown = SelectionShown(hwnd, s);
        // The item count is read again on each pass because the parent can change it during a
        // notification.
        for (int i = s.top; i < static_cast<int>(s.items.size()); ++i) {
            RECT bounds = ItemRect(hwnd, s, i, LVIR_BOUNDS);
            if (bounds.top >= client.bottom) break;
            const Item& it = s.items[static_cast<size_t>(i)];
            cd = NMLVCUSTOMDRAW{};
            cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
            cd.nmcd.hdc = dc;
            cd.nmcd.rc = bounds;
            cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(i);
            // A selection that isn't shown is not reported as selected, and DrawCell takes its
            // highlight from this same bit.
            cd.nmcd.uItemState = ((it.state & LVIS_SELECTED) && shown ? CDIS_SELECTED : 0) |
                                 ((it.state & LVIS_FOCUSED) && s.focused ? CDIS_FOCUS : 0);
            cd.nmcd.lItemlParam = it.param;
            cd.clrText = s.text;
            cd.clrTextBk = s.textBk;
            LRESULT itemResult = CDRF_DODEFAULT;
            if (paint & CDRF_NOTIFYITEMDRAW) {
                itemResult = SendDraw(hwnd, cd);
                if (gone()) {
                    RestoreDC(dc, saved);
                    return;
                }
                if (i >= static_cast<int>(s.items.size())) break;  // the parent took items away
            }
            if (!(itemResult & CDRF_SKIPDEFAULT)) {
                // Each sub-item starts from a copy of what the item stage left, so colours the
                // parent sets for one cell don't carry over to the next.
                const NMLVCUSTOMDRAW itemDraw = cd;
                // The font the item stage left (the parent's after CDRF_NEWFONT), for each sub-item.
                HGDIOBJ itemFont = SelectObject(dc, font);
                // SelectObject returns the font it replaces: the call above reads the current font
                // that way and this one puts it back.
                SelectObject(dc, itemFont);
                for (size_t c = 0; c < s.columns.size(); ++c) {
                    NMLVCUSTOMDRAW sub = itemDraw;
                    LRESULT subResult = CDRF_DODEFAULT;
                    if (itemResult & CDRF_NOTIFYSUBITEMDRAW) {
                        sub.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
                        sub.iSubItem = s.columns[c].subItem;
                        sub.nmcd.rc = SubItemRect(hwnd, s, i, sub.iSubItem, LVIR_BOUNDS);
                        subResult = SendDraw(hwnd, sub);
                        if (gone()) {
                            RestoreDC(dc, saved);
                            return;
                        }
                        if (i >= static_cast<int>(s.items.size()) || c >= s.columns.size()) break;
                    }
                    if (!(subResult & CDRF_SKIPDEFAULT)) DrawCell(hwnd, s, dc, i, static_cast<int>(c), sub);
                    if (subResult & CDRF_NEWFONT) SelectObject(dc, itemFont);
                }
                // The break above leaves only the column loop, so the row is checked again before
                // its focus rectangle is placed.
                if (i >= static_cast<int>(s.items.size())) break;
                if ((it.state & LVIS_FOCUSED) && s.focused) {
                    RECT focus = ItemRect(hwnd, s, i, LVIR_SELECTBOUNDS);
                    DrawFocusRect(dc, &focus);
                }
            }
            if (itemResult & CDRF_NOTIFYPOSTPAINT) {
                cd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
                SendDraw(hwnd, cd);
                if (gone()) {
                    RestoreDC(dc, saved);
                    return;
                }
                if (i >= static_cast<int>(s.items.size())) break;
            }
            // Drops a font the parent selected for this row before the next row is announced.
            SelectObject(dc, font);
        }
        // Drawn after the rows, whose cell fills would otherwise cover the lines.
        if (s.exStyle & LVS_EX_GRIDLINES) DrawGridLines(hwnd, s, dc, client);
    }
    if (paint & CDRF_NOTIFYPOSTPAINT) {
        cd = NMLVCUSTOMDRAW{};
        cd.nmcd.dwDrawStage = CDDS_POSTPAINT;
        cd.nmcd.hdc = dc;
        cd.nmcd.rc = client;
        // Only the DC and its saved state are used after this call, so there is no check for a
        // destroyed list.
        SendDraw(hwnd, cd);
    }
    RestoreDC(dc, saved);
}

}  // namespace platform_detail::lv
