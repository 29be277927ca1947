/*
 * Draws the header's items itself, with the text aligned as each item's format says and a small
 * triangle on the sorted column. SetSortColumn stores the column and direction and asks for a
 * repaint; DrawItem compares them with the item it is given.
 */
#include "controls/sort_header_ctrl.h"

namespace {

void Line(HDC dc, COLORREF colour, POINT from, POINT to) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
    // A pen must not be deleted while selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(pen);
}

}  // namespace

void CSortHeaderCtrl::SetSortColumn(int column, BOOL ascending) {
    m_sortColumn = column;
    m_ascending = ascending;
    if (m_hWnd) Invalidate();
}

void CSortHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT draw) {
    HDC dc = draw->hDC;
    RECT r = draw->rcItem;
    int saved = SaveDC(dc);
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    SIZE blank{};
    GetTextExtentPoint32(dc, " ", 1, &blank);
    // The width of a blank is the unit for margins and triangle, so both scale with the font.
    const int b = blank.cx;

    // 255 bytes of text and the NUL.
    char text[256] = "";
    HDITEM item{};
    item.mask = HDI_TEXT | HDI_FORMAT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    GetItem(static_cast<int>(draw->itemID), &item);
    text[sizeof text - 1] = '\0';
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    int align = item.fmt & HDF_JUSTIFYMASK;
    format |= align == HDF_CENTER ? DT_CENTER : align == HDF_RIGHT ? DT_RIGHT : DT_LEFT;

    if (draw->itemState == ODS_SELECTED) {
        r.left += 1;
        r.right += 1;
        r.top += 2;
    }
    bool sorted = static_cast<int>(draw->itemID) == m_sortColumn;
    // With a blank of 4 and an item from 0 to 100, the text spans 8 to 92, or 8 to 68 when sorted,
    // clear of the triangle between 78 and 88.
    RECT textRect{r.left + 2 * b, r.top, r.right - 2 * b - (sorted ? 6 * b : 0), r.bottom};
    if (textRect.right > textRect.left) {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        DrawText(dc, text, -1, &textRect, format);
    }
    if (sorted) {
        const int R = r.right, Bt = r.bottom;
        COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
        // Ascending points up, with its apex at R - 4 * b; descending has its flat side on top.
        if (m_ascending) {
            Line(dc, light, {R - 4 * b, 2 * b - 1}, {R - 3 * b, Bt - 2 * b});
            Line(dc, light, {R - 3 * b, Bt - 2 * b}, {R - 5 * b - 2, Bt - 2 * b});
            Line(dc, shadow, {R - 5 * b - 1, Bt - 2 * b - 1}, {R - 4 * b, 2 * b - 2});
        } else {
            Line(dc, light, {R - 3 * b, 2 * b - 1}, {R - 4 * b - 1, Bt - 2 * b + 1});
            Line(dc, shadow, {R - 4 * b - 1, Bt - 2 * b}, {R - 5 * b - 1, 2 * b - 1});
            Line(dc, shadow, {R - 5 * b - 1, 2 * b - 1}, {R - 3 * b, 2 * b - 1});
        }
    }
    RestoreDC(dc, saved);
}
