/*
 * Keeps the two pictures of an owner-drawn button and paints the one that fits its state.
 * LoadPictures fills both handles, DrawItem picks by the disabled flag of the draw request and
 * copies without scaling, and the destructor releases them.
 */
#include "table/call_card_button.h"

#include "app/resource_bitmap.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

IMPLEMENT_DYNAMIC(CCallCardButton, CButton)

CCallCardButton::~CCallCardButton() {
    FreePictures();
}

void CCallCardButton::FreePictures() {
    if (m_normal) DeleteObject(m_normal);
    if (m_disabled) DeleteObject(m_disabled);
    m_normal = m_disabled = nullptr;
}

BOOL CCallCardButton::LoadPictures(UINT normal, UINT disabled) {
    // The earlier pair goes first, so loading again leaks nothing.
    FreePictures();
    m_normal = LoadResourceBitmap(normal);
    m_disabled = LoadResourceBitmap(disabled);
    return m_normal && m_disabled ? TRUE : FALSE;
}

void CCallCardButton::DrawItem(LPDRAWITEMSTRUCT drawItem) {
    if (!drawItem || !drawItem->hDC) return;
    HDC dc = drawItem->hDC;
    const RECT r = drawItem->rcItem;
    const BOOL enabled = (drawItem->itemState & ODS_DISABLED) ? FALSE : TRUE;
    HBITMAP picture = GetPicture(enabled);
    if (!picture) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        RECT edge = r;
        DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
        return;
    }
    // Pressed: the picture one pixel down and right, its free edge in the rim's colour.
    const int shift = (drawItem->itemState & ODS_SELECTED) ? 1 : 0;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, picture);
    if (shift) {
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    // The copied size shrinks by the shift, so a pressed picture loses its last row and column
    // instead of spilling outside the item.
    BitBlt(dc, r.left + shift, r.top + shift, r.right - r.left - shift, r.bottom - r.top - shift, source, 0, 0,
           SRCCOPY);
    // The picture must leave the context, since GDI does not delete a bitmap that is still
    // selected.
    SelectObject(source, old);
    DeleteDC(source);
}
