// The window's own scroll bars: their state, the calls that set it, their layout and their classic
// drawing. The tracking of a press is in scrollbar_track.cpp.
#include "platform/user/scrollbar.h"

#include <algorithm>
#include <cstdint>

#include "platform/user/controls.h"
#include "platform/user/scrollbar_internal.h"
#include "platform/user/window_paint.h"

using namespace platform_detail;

namespace platform_detail {

// Works on the passed copy alone, so it takes no lock. The early returns give three grades of
// result: no bar when the style bit or the room is missing, a bar without a thumb when there is
// nothing to scroll, and the full layout. `data` is copied in so that drawing and hit testing need
// only the result.
ScrollBarLayout LayoutScrollBar(DWORD style, LONG width, LONG height, int bar, const WindowScrollBar& data,
                                bool useTrack) {
    ScrollBarLayout out;
    out.data = data;
    out.vertical = bar == SB_VERT;
    DWORD flag = out.vertical ? WS_VSCROLL : WS_HSCROLL;
    if (!(style & flag)) return out;
    // The vertical bar takes from the width and the horizontal one from the height, so with both
    // shown each bar ends before the corner where they would cross.
    LONG clientW = (style & WS_VSCROLL) ? std::max<LONG>(0, width - kScrollBarSize) : width;
    LONG clientH = (style & WS_HSCROLL) ? std::max<LONG>(0, height - kScrollBarSize) : height;
    out.rect = out.vertical ? RECT{clientW, 0, std::min(width, clientW + kScrollBarSize), clientH}
                            : RECT{0, clientH, clientW, std::min(height, clientH + kScrollBarSize)};
    out.length = out.vertical ? clientH : clientW;
    if (out.length <= 0 || out.rect.right <= out.rect.left || out.rect.bottom <= out.rect.top) return out;
    out.present = true;
    // A bar too short for two full arrows is split between them: a length of 15 gives arrows of 7
    // and a track of 1, which is too short for a thumb.
    out.arrow = out.length < 2 * kScrollBarSize ? out.length / 2 : kScrollBarSize;
    int track = out.length - 2 * out.arrow;
    out.maxPos = MaxScrollPos(data);
    bool disabled = (data.disabled & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH;
    // A page as large as the range (0..9 with page 10) gives maxPos 0, which is nothing to scroll.
    // Returning here also keeps the later clamp's bounds in order and its divisor, maxPos - min,
    // above zero.
    if (disabled || data.max <= data.min || out.maxPos <= data.min) return out;
    // Held in 64 bits, since a range over the whole of int would overflow max - min + 1.
    int64_t range = int64_t{data.max} - data.min + 1;
    int thumb = data.page > 0 ? static_cast<int>(int64_t{track} * data.page / range) : kScrollBarSize;
    // A huge range would shrink the thumb to nothing, so it has a least length; where even that
    // does not fit in the track, the bar has no thumb.
    thumb = std::max(thumb, 8);
    if (thumb > track) return out;
    // The range can change during a drag, so the dragged position is clamped as well.
    int pos = std::clamp(useTrack && data.tracking ? data.trackPos : data.pos, data.min, out.maxPos);
    out.hasThumb = true;
    out.thumbLength = thumb;
    // The thumb's free way is mapped onto the positions. With track 200, range 0..99 and page 20,
    // the thumb is 200 * 20 / 100 = 40 long and maxPos is 80; position 20 puts it 160 * 20 / 80 =
    // 40 past the arrow.
    out.thumbStart = out.arrow + static_cast<int>(int64_t{track - thumb} * (pos - data.min) / (out.maxPos - data.min));
    return out;
}

// Takes the state lock itself, so the caller must not hold it. The result is a snapshot: a
// tracking loop has to ask again after each message, because the window may have moved its
// position in answer.
ScrollBarLayout CurrentScrollBarLayout(HWND hwnd, int bar) {
    std::lock_guard<std::mutex> guard(U().lock);
    Window* w = W(hwnd);
    if (!w || bar < SB_HORZ || bar > SB_VERT) return {};
    return LayoutScrollBar(w->style, Width(w->rect), Height(w->rect), bar, w->scrollBars[bar], true);
}

// Tests the parts from the bar's start, each running up to but not including its end: a thumb at
// 56 of length 40 covers 56 to 95, and 96 is already the page part. Between the arrows of a bar
// without a thumb there is no part.
ScrollPart PartAt(const ScrollBarLayout& l, POINT p) {
    if (!l.present || !Contains(l.rect, p)) return kPartNone;
    int along = l.vertical ? p.y - l.rect.top : p.x - l.rect.left;
    if (along < l.arrow) return kPartArrowStart;
    if (along >= l.length - l.arrow) return kPartArrowEnd;
    if (!l.hasThumb) return kPartNone;
    if (along < l.thumbStart) return kPartPageStart;
    if (along < l.thumbStart + l.thumbLength) return kPartThumb;
    return kPartPageEnd;
}

// The track and the thumb work only while there is a thumb, even if one arrow is disabled. An
// arrow that is not disabled counts as enabled even when there is nothing to scroll.
bool PartEnabled(const ScrollBarLayout& l, ScrollPart part) {
    if (part == kPartNone) return false;
    if ((l.data.disabled & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH) return false;
    if (part == kPartArrowStart) return !(l.data.disabled & ESB_DISABLE_LTUP);
    if (part == kPartArrowEnd) return !(l.data.disabled & ESB_DISABLE_RTDN);
    return l.hasThumb;
}

// `bar` indexes the array unchecked, so it must be SB_HORZ or SB_VERT. Nothing is painted here;
// the caller does that afterwards. When tracking ends, the dragged position falls back to the real
// one.
void SetScrollTracking(HWND hwnd, int bar, int pressed, bool tracking, int trackPos) {
    std::lock_guard<std::mutex> guard(U().lock);
    Window* w = W(hwnd);
    if (!w) return;
    WindowScrollBar& b = w->scrollBars[bar];
    b.pressed = pressed;
    b.tracking = tracking;
    b.trackPos = tracking ? trackPos : b.pos;
}

}  // namespace platform_detail

namespace {

// ---- Drawing

void Shift(RECT* r, int dx, int dy) {
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
}

COLORREF Sys(int index) {
    return GetSysColor(index);
}

void Fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// A small triangle pointing along `direction` (0 up, 1 down, 2 left, 3 right), centred in `r`.
void Glyph(HDC dc, const RECT& r, int direction, COLORREF colour) {
    int size = std::min(r.right - r.left, r.bottom - r.top);
    // A button 16 pixels wide gets (16 - 4) / 3 = 4 rows, of widths 1, 3, 5 and 7; a tiny one
    // still gets a single pixel.
    int rows = std::max(1, (size - 4) / 3);
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    HBRUSH brush = CreateSolidBrush(colour);
    for (int i = 0; i < rows; ++i) {
        // Row i counted from the tip is 2i + 1 pixels wide.
        RECT line;
        // The tip lies half the rows from the centre towards the direction, and each further row
        // steps back from it. Left and right do the same with columns.
        if (direction == 0) line = {cx - i, cy - rows / 2 + i, cx + i + 1, cy - rows / 2 + i + 1};
        else if (direction == 1) line = {cx - i, cy + rows / 2 - i, cx + i + 1, cy + rows / 2 - i + 1};
        else if (direction == 2) line = {cx - rows / 2 + i, cy - i, cx - rows / 2 + i + 1, cy + i + 1};
        else line = {cx + rows / 2 - i, cy - i, cx + rows / 2 - i + 1, cy + i + 1};
        FillRect(dc, &line, brush);
    }
    DeleteObject(brush);
}

void ArrowButton(HDC dc, RECT r, int direction, bool pressed, bool enabled) {
    Fill(dc, r, Sys(COLOR_3DFACE));
    RECT glyph = r;
    if (pressed) {
        HBRUSH shadow = CreateSolidBrush(Sys(COLOR_3DSHADOW));
        FrameRect(dc, &r, shadow);
        DeleteObject(shadow);
        // The arrow moves with the pressed face, one pixel right and down.
        Shift(&glyph, 1, 1);
    } else {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
    }
    if (enabled) {
        Glyph(dc, glyph, direction, Sys(COLOR_BTNTEXT));
    } else {
        // The highlight copy goes first, one pixel off, and the shadow copy over it, which gives
        // the engraved look of a disabled arrow. The other order would cover the shadow.
        RECT lit = glyph;
        Shift(&lit, 1, 1);
        Glyph(dc, lit, direction, Sys(COLOR_3DHILIGHT));
        Glyph(dc, glyph, direction, Sys(COLOR_3DSHADOW));
    }
}

// The classic track: a fine checker of the highlight and face colours.
void Track(HDC dc, const RECT& r, bool pressed) {
    // A thumb resting against an arrow leaves an empty page part, for which no brush or bitmap
    // need be made.
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (pressed) {
        Fill(dc, r, Sys(COLOR_3DDKSHADOW));
        return;
    }
    uint32_t pixels[4];
    // COLORREF keeps red in its low byte while a 32-bit bitmap pixel keeps blue there, so the
    // channels are swapped: 0x00112233 becomes 0x00332211.
    auto pixel = [](COLORREF c) { return static_cast<uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c); };
    pixels[0] = pixels[3] = pixel(Sys(COLOR_3DHILIGHT));
    pixels[1] = pixels[2] = pixel(Sys(COLOR_3DFACE));
    HBITMAP tile = CreateBitmap(2, 2, 1, 32, pixels);
    HBRUSH brush = CreatePatternBrush(tile);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    DeleteObject(tile);
}

// `from` and `to` are offsets from the bar's start, as in the layout; the result spans the bar's
// full thickness.
RECT Along(const ScrollBarLayout& l, int from, int to) {
    return l.vertical ? RECT{l.rect.left, l.rect.top + from, l.rect.right, l.rect.top + to}
                      : RECT{l.rect.left + from, l.rect.top, l.rect.left + to, l.rect.bottom};
}

// Draws from the layout alone, as pieces that lie side by side without overlapping. The arrows and
// page parts have a pressed look; the thumb looks the same while dragged.
void DrawBar(HDC dc, const ScrollBarLayout& l) {
    int pressed = l.data.pressed;
    ArrowButton(dc, Along(l, 0, l.arrow), l.vertical ? 0 : 2, pressed == kPartArrowStart,
                PartEnabled(l, kPartArrowStart));
    ArrowButton(dc, Along(l, l.length - l.arrow, l.length), l.vertical ? 1 : 3, pressed == kPartArrowEnd,
                PartEnabled(l, kPartArrowEnd));
    if (!l.hasThumb) {
        Track(dc, Along(l, l.arrow, l.length - l.arrow), false);
        return;
    }
    Track(dc, Along(l, l.arrow, l.thumbStart), pressed == kPartPageStart);
    Track(dc, Along(l, l.thumbStart + l.thumbLength, l.length - l.arrow), pressed == kPartPageEnd);
    RECT thumb = Along(l, l.thumbStart, l.thumbStart + l.thumbLength);
    Fill(dc, thumb, Sys(COLOR_3DFACE));
    DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
}

bool ValidBar(int bar) {
    return bar == SB_HORZ || bar == SB_VERT;
}

DWORD FlagOf(int bar) {
    return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
}

// The client area grew or shrank with a bar: the window hears of its new size and is drawn again.
void FrameChanged(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    // Runs the window procedure, whose WM_SIZE handler may well call SetScrollInfo, so the state
    // lock must be free here.
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    InvalidateRect(hwnd, nullptr, TRUE);
    // The bars lie outside the client area, which is all that InvalidateRect covers, so they are
    // painted directly.
    PaintWindowScrollBars(hwnd);
}

// The order matters, as each step relies on the one before: range, then page, then position. For
// 0..99 with page 200 and position 50, the page becomes 100, the largest position 0 and so the
// position 0. A reversed range shrinks to its minimum.
void Clamp(WindowScrollBar& b) {
    if (b.max < b.min) b.max = b.min;
    int64_t range = int64_t{b.max} - b.min + 1;
    b.page = static_cast<int>(std::clamp<int64_t>(b.page, 0, range));
    b.pos = std::clamp(b.pos, b.min, std::max(b.min, MaxScrollPos(b)));
}

}  // namespace

// Copies both layouts under the lock and draws once it is released, so the drawing shows one
// consistent state. It takes the lock itself and must be called without it.
void platform_detail::PaintWindowScrollBars(HWND hwnd) {
    ScrollBarLayout bars[2];
    RECT corner{};
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w || !HasNonClient(*w) || !VisibleLocked(w)) return;
        for (int bar = SB_HORZ; bar <= SB_VERT; ++bar)
            bars[bar] = LayoutScrollBar(w->style, Width(w->rect), Height(w->rect), bar, w->scrollBars[bar], true);
        // With both bars shown, the square between their ends belongs to neither and is filled
        // with the face colour.
        if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL)) {
            RECT client = ClientRectOf(*w);
            corner = {client.right, client.bottom, Width(w->rect), Height(w->rect)};
        }
    }
    HDC dc = MakeWindowDc(hwnd, nullptr, false, ClipSiblingsOf(hwnd), true);
    if (!dc) return;
    for (const ScrollBarLayout& l : bars)
        if (l.present) DrawBar(dc, l);
    if (corner.right > corner.left && corner.bottom > corner.top) Fill(dc, corner, Sys(COLOR_3DFACE));
    ReleaseDC(hwnd, dc);
}

// `p` is in window coordinates, which share their origin with the client area. The corner between
// two bars counts as neither of them.
LRESULT platform_detail::ScrollBarHitTest(HWND hwnd, POINT p) {
    std::lock_guard<std::mutex> guard(U().lock);
    Window* w = W(hwnd);
    if (!w) return HTNOWHERE;
    RECT client = ClientRectOf(*w);
    if (Contains(client, p)) return HTCLIENT;
    if (!HasNonClient(*w)) return HTCLIENT;
    bool right = p.x >= client.right, below = p.y >= client.bottom;
    if (right && below) return HTNOWHERE;
    if (right && (w->style & WS_VSCROLL)) return HTVSCROLL;
    if (below && (w->style & WS_HSCROLL)) return HTHSCROLL;
    return HTNOWHERE;
}

// Changes the state under the lock, then notifies and paints after releasing it. The returned
// position is the clamped one, which may differ from the one asked for.
int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
    if (!ValidBar(bar) || !info) return 0;
    bool styleChanged = false, shown = false;
    int pos = 0;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        WindowScrollBar& b = w->scrollBars[bar];
        if (info->fMask & SIF_RANGE) {
            b.min = info->nMin;
            b.max = info->nMax;
        }
        // nPage is unsigned; without the cap a value above the largest int would turn negative.
        if (info->fMask & SIF_PAGE) b.page = static_cast<int>(std::min<UINT>(info->nPage, 0x7FFFFFFF));
        if (info->fMask & SIF_POS) b.pos = info->nPos;
        Clamp(b);
        // During a drag the thumb stays with the pointer, whatever position the window sets
        // meanwhile.
        if (!b.tracking) b.trackPos = b.pos;
        if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
            // A page must be smaller than the range to leave anything to scroll: for 0..99, page
            // 99 does and page 100 does not. A page of 0 needs only a range of more than one
            // value.
            bool scrollable = b.max > b.min && (b.page == 0 || int64_t{b.page} < int64_t{b.max} - b.min + 1);
            DWORD before = w->style;
            if (info->fMask & SIF_DISABLENOSCROLL) {
                // Nothing to scroll: shown, but disabled.
                w->style |= FlagOf(bar);
                b.disabled = scrollable ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH;
            } else if (scrollable) {
                w->style |= FlagOf(bar);
            } else {
                w->style &= ~FlagOf(bar);
            }
            styleChanged = before != w->style;
        }
        pos = b.pos;
        shown = (w->style & FlagOf(bar)) != 0;
    }
    // A bar that appeared or vanished changes the client area, so this repaints even when `redraw`
    // is FALSE.
    if (styleChanged)
        FrameChanged(hwnd);
    else if (redraw && shown)
        PaintWindowScrollBars(hwnd);
    return pos;
}

// Writes only the fields whose mask bits are set and leaves the rest of the caller's structure as
// it was.
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
    if (!ValidBar(bar) || !info) return FALSE;
    std::lock_guard<std::mutex> guard(U().lock);
    Window* w = W(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const WindowScrollBar& b = w->scrollBars[bar];
    if (info->fMask & SIF_RANGE) {
        info->nMin = b.min;
        info->nMax = b.max;
    }
    if (info->fMask & SIF_PAGE) info->nPage = static_cast<UINT>(b.page);
    if (info->fMask & SIF_POS) info->nPos = b.pos;
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = b.tracking ? b.trackPos : b.pos;
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    // Read in a separate step before the change, because SetScrollInfo returns the new position.
    int old = GetScrollPos(hwnd, bar);
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(hwnd, bar, &info, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
    // A result of 0 can mean either position 0 or a failed call.
    return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    // Checked up front because SetScrollInfo returns a position, from which a failure cannot be
    // told.
    if (!ValidBar(bar) || !IsWindow(hwnd)) return FALSE;
    SCROLLINFO info{sizeof info, SIF_RANGE, minPos, maxPos, 0, 0, 0};
    // The page is kept and clamped to the new range, so a page of 20 with a new range 0..10
    // becomes 11 and hides the bar.
    SetScrollInfo(hwnd, bar, &info, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
    SCROLLINFO info{sizeof info, SIF_RANGE, 0, 0, 0, 0, 0};
    if (!minPos || !maxPos || !GetScrollInfo(hwnd, bar, &info)) return FALSE;
    *minPos = info.nMin;
    *maxPos = info.nMax;
    return TRUE;
}

// Touches only the style bits, so range, page and position survive hiding. A later SetScrollInfo
// with a range or page decides the visibility anew. SB_BOTH changes both bits at once, so the
// window gets one WM_SIZE.
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    DWORD flags = bar == SB_BOTH ? (WS_VSCROLL | WS_HSCROLL) : ValidBar(bar) ? FlagOf(bar) : 0;
    if (!flags) return FALSE;
    bool changed = false;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        DWORD before = w->style;
        if (show)
            w->style |= flags;
        else
            w->style &= ~flags;
        changed = before != w->style;
    }
    if (changed) FrameChanged(hwnd);
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
    if (bar != SB_BOTH && !ValidBar(static_cast<int>(bar))) return FALSE;
    bool changed = false;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // SB_BOTH is no index into the array, so the loop visits both bars and skips the one not
        // asked for.
        for (int b = SB_HORZ; b <= SB_VERT; ++b) {
            if (bar != SB_BOTH && static_cast<int>(bar) != b) continue;
            UINT now = arrows & ESB_DISABLE_BOTH;
            // Compared before the new value is stored, and kept once true, so a change to either
            // bar counts.
            changed = changed || w->scrollBars[b].disabled != now;
            w->scrollBars[b].disabled = now;
        }
    }
    if (changed) PaintWindowScrollBars(hwnd);
    return changed ? TRUE : FALSE;
}
