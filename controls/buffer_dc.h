// An off-screen DC for one rectangle of a target DC: drawing uses the target's coordinates and lands on
// the target in one copy when the object goes. (There is no printing here, so no shared-handle path.)
#pragma once

#include "platform/afx/dc.h"

class CBufferDC : public CDC {
public:
    CBufferDC(CDC* target, const RECT& rect);
    ~CBufferDC() override;
    CBufferDC(const CBufferDC&) = delete;
    CBufferDC& operator=(const CBufferDC&) = delete;

private:
    CDC* m_target;
    RECT m_rect;
    CBitmap m_bitmap;
    HGDIOBJ m_oldBitmap = nullptr;
};
