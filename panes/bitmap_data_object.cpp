/*
 * Inserts a bitmap into a rich edit through a short-lived carrier that starts with one reference
 * and deletes itself when that is released.
 */
#include "panes/bitmap_data_object.h"

ULONG CBitmapDataObject::AddRef() {
    return ++m_refs;
}

ULONG CBitmapDataObject::Release() {
    ULONG left = --m_refs;
    if (left == 0) delete this;
    // The local copy is returned because m_refs may be gone by now.
    return left;
}

BOOL CBitmapDataObject::CreateOleObject(CRichEditCtrl& edit) const {
    return m_bitmap && edit.GetSafeHwnd() ? edit.InsertBitmap(m_bitmap) : FALSE;
}

BOOL InsertBitmapObject(CRichEditCtrl& edit, HBITMAP bitmap) {
    auto* data = new CBitmapDataObject;
    data->SetBitmap(bitmap);
    BOOL inserted = data->CreateOleObject(edit);
    data->Release();
    return inserted;
}
