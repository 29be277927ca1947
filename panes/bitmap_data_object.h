// Putting a bitmap into a rich edit as a picture: a data object that carries one bitmap, and the
// insertion that hands it to the control, which keeps its own duplicate of the picture.
#pragma once

#include "platform/afx/richedit_ctrl.h"

class CBitmapDataObject {
public:
    CBitmapDataObject() = default;
    CBitmapDataObject(const CBitmapDataObject&) = delete;
    CBitmapDataObject& operator=(const CBitmapDataObject&) = delete;

    ULONG AddRef();
    // The last release deletes the object; it never owns the bitmap.
    ULONG Release();
    void SetBitmap(HBITMAP bitmap) { m_bitmap = bitmap; }
    HBITMAP GetBitmap() const { return m_bitmap; }
    // Inserts the picture at the control's selection, replacing it; FALSE when the control refuses
    // the bitmap (nothing is inserted then).
    BOOL CreateOleObject(CRichEditCtrl& edit) const;

private:
    ~CBitmapDataObject() = default;
    ULONG m_refs = 1;
    HBITMAP m_bitmap = nullptr;
};

// Inserts the bitmap at the selection of the control as a picture; FALSE when it cannot, and then the
// control is unchanged.
BOOL InsertBitmapObject(CRichEditCtrl& edit, HBITMAP bitmap);
