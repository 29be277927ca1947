/*
 * Draws a splitter's bars and borders in a chosen style and lays out its panes. RecalcLayout
 * shares the inner size out among columns and rows through LayoutRowCol, moves the panes through
 * DeferClientPos, in one batch where possible, and then has the bars redrawn. Painting arrives in
 * OnDrawSplitter, which lets the base class draw a bar first and puts colour or bitmaps on top.
 * The gap set in the constructor feeds both the size sharing and the pane positions, so the two
 * must use the same value.
 */
#include "controls/skin_splitter_wnd.h"

#include <algorithm>
#include <climits>

#include "platform/afx/dc.h"

IMPLEMENT_DYNAMIC(CSkinSplitterWnd, CSplitterWnd)

BEGIN_MESSAGE_MAP(CSkinSplitterWnd, CSplitterWnd)
END_MESSAGE_MAP()

namespace {

// Floored: a pattern anchored at 0 continues to the left of it.
int FloorMod(int value, int modulus) {
    // The remainder takes the sign of value: -3 % 8 is -3, which becomes 5. The modulus must be
    // positive.
    int r = value % modulus;
    return r < 0 ? r + modulus : r;
}

// Succeeds only with both sides above zero, because TileBitmap divides by them and uses them as
// loop steps.
bool BitmapSize(HBITMAP bitmap, int& width, int& height) {
    BITMAP info{};
    if (!bitmap || ::GetObject(bitmap, sizeof(info), &info) == 0) return false;
    width = info.bmWidth;
    height = info.bmHeight;
    return width > 0 && height > 0;
}

}  // namespace

CSkinSplitterWnd::CSkinSplitterWnd() : m_barColor(::GetSysColor(COLOR_BTNSHADOW)) {
    // Gap equals bar thickness and the border share is 0, so a bar exactly fills the room between
    // two panes.
    m_cxSplitter = m_cySplitter = 5;
    m_cxSplitterGap = m_cySplitterGap = 5;
    m_cxBorderShare = m_cyBorderShare = 0;
    m_cxBorder = m_cyBorder = 1;
}

CSkinSplitterWnd::~CSkinSplitterWnd() = default;

void CSkinSplitterWnd::SetBarBitmaps(HBITMAP vertical, HBITMAP horizontal) {
    m_verBitmap = vertical;
    m_horBitmap = horizontal;
}

// ---- Drawing

void CSkinSplitterWnd::TileBitmap(CDC* dc, HBITMAP bitmap, const CRect& rect) {
    int w = 0, h = 0;
    if (!dc || !BitmapSize(bitmap, w, h)) return;
    const int width = rect.Width(), height = rect.Height();
    if (width <= 0 || height <= 0) return;
    CDC memory;
    if (!memory.CreateCompatibleDC(dc)) return;
    HGDIOBJ old = memory.SelectObject(static_cast<HGDIOBJ>(bitmap));
    // For rect.left 13, rect.right 43 and a bitmap 10 wide, the offset is 3 and the first strip 7
    // wide; whole tiles follow at 20 and 30, and the last, at 40, is cut to 3.
    const int xOffset = FloorMod(rect.left, w), yOffset = FloorMod(rect.top, h);
    const int firstWidth = std::min(w - xOffset, width), firstHeight = std::min(h - yOffset, height);
    dc->BitBlt(rect.left, rect.top, firstWidth, firstHeight, &memory, xOffset, yOffset, SRCCOPY);
    // Down the first column, then along the first row.
    for (int y = rect.top + firstHeight; y < rect.bottom; y += h)
        dc->BitBlt(rect.left, y, firstWidth, std::min(h, rect.bottom - y), &memory, xOffset, 0, SRCCOPY);
    for (int x = rect.left + firstWidth; x < rect.right; x += w)
        dc->BitBlt(x, rect.top, std::min(w, rect.right - x), firstHeight, &memory, 0, yOffset, SRCCOPY);
    // Whole tiles over the rest, row by row.
    for (int y = rect.top + firstHeight; y < rect.bottom; y += h)
        for (int x = rect.left + firstWidth; x < rect.right; x += w)
            dc->BitBlt(x, y, std::min(w, rect.right - x), std::min(h, rect.bottom - y), &memory, 0, 0, SRCCOPY);
    // The bitmap must leave the memory DC before that DC is destroyed.
    memory.SelectObject(old);
}

void CSkinSplitterWnd::BlitBitmap(CDC* dc, HBITMAP bitmap, const CRect& rect) {
    int w = 0, h = 0;
    if (!dc || !BitmapSize(bitmap, w, h)) return;
    CDC memory;
    if (!memory.CreateCompatibleDC(dc)) return;
    HGDIOBJ old = memory.SelectObject(static_cast<HGDIOBJ>(bitmap));
    dc->BitBlt(rect.left, rect.top, w, h, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}

void CSkinSplitterWnd::OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect) {
    if (m_style < 0 || m_style > 4) return;
    if (type == splitBorder && dc) {
        switch (m_style) {
            case 0:
                dc->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
                break;
            case 1:
                dc->Draw3dRect(&rect, ::GetSysColor(COLOR_GRAYTEXT), ::GetSysColor(COLOR_BTNHIGHLIGHT));
                break;
            case 4:
                dc->Draw3dRect(&rect, m_barColor, m_barColor);
                break;
            default:
                break;
        }
        return;
    }
    // The base goes first, so a bar whose bitmap is missing still shows the framework's look.
    // Without a DC, borders come here too and the base does the whole job.
    CSplitterWnd::OnDrawSplitter(dc, type, rect);
    if (!dc || type != splitBar) return;
    switch (m_style) {
        case 1:
        case 4:
            dc->FillSolidRect(&rect, m_barColor);
            break;
        case 2:
        case 3:
            TileBitmap(dc, rect.Width() > rect.Height() ? m_horBitmap : m_verBitmap, rect);
            if (m_style == 3) BlitBitmap(dc, m_capBitmap, rect);
            break;
        default:
            break;
    }
}

// ---- Layout

void CSkinSplitterWnd::LayoutRowCol(CRowColInfo* info, int count, int size, int gap) {
    // With size 100, gap 5 and a first ideal of 40, the first of two entries gets 40 and the last
    // takes the 55 left after the gap.
    if (!info || count <= 0) return;
    if (size < 0) size = 0;
    for (int i = 0; i < count - 1; ++i) {
        // The ideal itself is overwritten, so the entry stays hidden in later layouts too, until a
        // new ideal is set.
        if (info[i].nIdealSize < info[i].nMinSize) info[i].nIdealSize = 0;
        info[i].nCurSize = info[i].nIdealSize;
    }
    // The last entry takes the rest.
    info[count - 1].nCurSize = INT_MAX;
    for (int i = 0; i < count; ++i) {
        if (size == 0) {
            info[i].nCurSize = 0;
            continue;
        }
        if (i > 0 && size < info[i].nMinSize) {
            // Too small to show: its room goes to the entry before, with the bar's share.
            info[i].nCurSize = 0;
            // With size 100, gap 5, a first ideal of 90 and a second minimum of 10, only 5 pixels
            // are left after the gap; the first entry grows to 90 + 5 + 2 = 97, which leaves 3 for
            // the bar.
            info[i - 1].nCurSize += size + 2;
            size = 0;
        } else if (info[i].nCurSize == 0) {
            // hidden
        } else if (size < info[i].nCurSize) {
            info[i].nCurSize = size;
            size = 0;
        } else {
            size -= info[i].nCurSize;
        }
        if (i != count - 1) {
            if (size > gap) {
                size -= gap;
            } else {
                info[i].nCurSize += size;
                // Keeps gap - 2 pixels of the bar in view: with gap 5, an entry filling all 100
                // pixels shrinks to 97.
                if (info[i].nCurSize > gap - 2) info[i].nCurSize -= gap - 2;
                size = 0;
            }
        }
    }
}

void CSkinSplitterWnd::DeferClientPos(HDWP* list, CWnd* window, int x, int y, int cx, int cy, BOOL) {
    if (!window || !window->GetSafeHwnd()) return;
    CRect rect(x, y, x + cx, y + cy);
    // These windows get one more pixel on each side, so they overlap the border or bar around them
    // by that much.
    if ((window->GetExStyle() & WS_EX_CLIENTEDGE) || window->IsKindOf(RUNTIME_CLASS(CSplitterWnd)))
        rect.InflateRect(1, 1);
    CRect now;
    window->GetWindowRect(&now);
    if (CWnd* parent = window->GetParent()) parent->ScreenToClient(&now);
    // A pane already in place is not moved again.
    if (now.EqualRect(&rect)) return;
    if (list && *list)
        *list = ::DeferWindowPos(*list, window->GetSafeHwnd(), nullptr, rect.left, rect.top, rect.Width(),
                                 rect.Height(), SWP_NOACTIVATE | SWP_NOZORDER);
    else
        window->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                             SWP_NOACTIVATE | SWP_NOZORDER);
}

void CSkinSplitterWnd::RecalcLayout() {
    if (!GetSafeHwnd() || !m_pColInfo || !m_pRowInfo) return;
    CRect client;
    GetClientRect(&client);
    client.InflateRect(-m_cxBorder, -m_cyBorder);
    CRect inside;
    GetInsideRect(inside);
    LayoutRowCol(m_pColInfo, m_nCols, inside.Width(), m_cxSplitterGap);
    LayoutRowCol(m_pRowInfo, m_nRows, inside.Height(), m_cySplitterGap);
    // The game's splitters have no scroll bars, so there is no size box or bar to place.
    HDWP list = ::BeginDeferWindowPos((m_nCols + 1) * (m_nRows + 1) + 1);
    int x = client.left;
    for (int col = 0; col < m_nCols; ++col) {
        const int cx = m_pColInfo[col].nCurSize;
        int y = client.top;
        for (int row = 0; row < m_nRows; ++row) {
            const int cy = m_pRowInfo[row].nCurSize;
            DeferClientPos(&list, GetPane(row, col), x, y, cx, cy, FALSE);
            y += cy + m_cySplitterGap;
        }
        x += cx + m_cxSplitterGap;
    }
    if (list) ::EndDeferWindowPos(list);
    // With a null DC, OnDrawSplitter does no painting of its own and passes the call to the base
    // for styles 0 to 4.
    DrawAllSplitBars(nullptr, inside.right, inside.bottom);
}
