// CScrollView: a view with a logical size. This platform's panes set a size of zero (they never
// scroll), so the view keeps the sizes it is given and draws at origin 0, 0; window scroll bars are
// not attached.
#pragma once

#include "platform/afx/view.h"

// Logical units are pixels.
inline constexpr int MM_TEXT = 1;

class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
public:
    // `mapMode` MM_TEXT; page and line sizes of zero take a tenth and a hundredth of the total.
    void SetScrollSizes(int mapMode, SIZE total, SIZE page = SIZE{0, 0}, SIZE line = SIZE{0, 0});
    CSize GetTotalSize() const { return m_totalLog; }
    int GetMapMode() const { return m_nMapMode; }
    CPoint GetScrollPosition() const { return CPoint(0, 0); }

protected:
    CScrollView() = default;

    int m_nMapMode = 0;
    CSize m_totalLog;
    CSize m_pageDev;
    CSize m_lineDev;
};
