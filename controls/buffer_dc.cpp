/*
 * Redirects drawing to a bitmap between constructor and destructor. m_oldBitmap tells the two
 * cases apart: set, the DC is its own and is copied back; null, the handles are borrowed from the
 * target.
 */
#include "controls/buffer_dc.h"

CBufferDC::CBufferDC(CDC* target, const RECT& rect) : m_target(target), m_rect(rect) {
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    if (CreateCompatibleDC(target) && m_bitmap.CreateCompatibleBitmap(target, width, height)) {
        m_oldBitmap = ::SelectObject(m_hDC, m_bitmap.m_hObject);
        // With rect.left = 50, drawing at x = 50 lands in bitmap column 0.
        SetWindowOrg(rect.left, rect.top);
        return;
    }
    // Nothing off-screen: draw on the target itself.
    if (m_hDC) DeleteDC();
    m_hDC = target->m_hDC;
    m_hAttribDC = target->m_hAttribDC;
    m_oldBitmap = nullptr;
}

CBufferDC::~CBufferDC() {
    if (m_oldBitmap) {
        SetWindowOrg(0, 0);
        ::BitBlt(m_target->m_hDC, m_rect.left, m_rect.top, m_rect.right - m_rect.left,
                 m_rect.bottom - m_rect.top, m_hDC, 0, 0, SRCCOPY);
        ::SelectObject(m_hDC, m_oldBitmap);
        DeleteDC();
    } else {
        // Borrowed handles are let go here, so the base destructor cannot delete the target's DC.
        m_hDC = nullptr;
        m_hAttribDC = nullptr;
    }
}
