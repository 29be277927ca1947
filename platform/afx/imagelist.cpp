/*
 * Creates, fills, draws and frees an image list through one handle, which stays null until Create
 * succeeds and must be released by DeleteImageList before Create can make another.
 */
#include "platform/afx/imagelist.h"

CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    if (m_hImageList) return FALSE;
    m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
    return m_hImageList ? TRUE : FALSE;
}

BOOL CImageList::DeleteImageList() {
    if (!m_hImageList) return FALSE;
    ImageList_Destroy(m_hImageList);
    // Clearing the handle keeps the destructor from destroying the list again and lets Create
    // succeed later.
    m_hImageList = nullptr;
    return TRUE;
}

int CImageList::Add(CBitmap* bitmap, CBitmap* mask) {
    if (!bitmap) return -1;
    return ImageList_Add(m_hImageList, *bitmap, mask ? static_cast<HBITMAP>(*mask) : nullptr);
}

int CImageList::Add(CBitmap* bitmap, COLORREF maskColor) {
    if (!bitmap) return -1;
    return ImageList_AddMasked(m_hImageList, *bitmap, maskColor);
}

BOOL CImageList::Draw(CDC* dc, int index, POINT at, UINT style) {
    if (!dc) return FALSE;
    return ImageList_Draw(m_hImageList, index, dc->m_hDC, at.x, at.y, style);
}
