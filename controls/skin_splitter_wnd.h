// A static splitter with the skinned look: 5-pixel bars, 1-pixel pane borders, and bars drawn in one of
// five styles (0 the framework's look, 1 a flat colour, 2 skin bitmaps tiled from the window's origin,
// 3 as 2 with a cap picture, 4 a coloured frame). Styles 5 and above draw nothing at all. The bitmaps
// belong to whoever sets them; the splitter never deletes them.
#pragma once

#include "platform/afx/splitter_wnd.h"

class CSkinSplitterWnd : public CSplitterWnd {
    DECLARE_DYNAMIC(CSkinSplitterWnd)
public:
    CSkinSplitterWnd();
    ~CSkinSplitterWnd() override;

    // Vertical: bars at least as high as wide; horizontal: bars wider than high. No redraw.
    void SetBarBitmaps(HBITMAP vertical, HBITMAP horizontal);
    // Drawn once at a bar's top-left corner in style 3; not owned.
    void SetCapBitmap(HBITMAP cap) { m_capBitmap = cap; }
    void SetStyle(int style) { m_style = style; }
    void SetBarColor(COLORREF color) { m_barColor = color; }
    int GetStyle() const { return m_style; }
    HBITMAP GetVerticalBitmap() const { return m_verBitmap; }
    HBITMAP GetHorizontalBitmap() const { return m_horBitmap; }

    void RecalcLayout() override;
    void OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect) override;

    // Covers `rect` with `bitmap`, the pattern anchored at the DC's origin so that neighbouring
    // rectangles continue one another. Nothing for an empty rectangle or an unreadable bitmap.
    static void TileBitmap(CDC* dc, HBITMAP bitmap, const CRect& rect);
    // The whole bitmap at the rectangle's top-left corner, unclipped.
    static void BlitBitmap(CDC* dc, HBITMAP bitmap, const CRect& rect);

    static void LayoutRowCol(CRowColInfo* info, int count, int size, int gap);
    static void DeferClientPos(HDWP* list, CWnd* window, int x, int y, int cx, int cy, BOOL scrollBar);

protected:
    DECLARE_MESSAGE_MAP()

    int m_style = 0;
    COLORREF m_barColor;
    HBITMAP m_verBitmap = nullptr;
    HBITMAP m_horBitmap = nullptr;
    HBITMAP m_capBitmap = nullptr;
};
