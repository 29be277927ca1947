// The progress bar.
#include <algorithm>

#include "platform/user/controls_internal.h"
#include "platform/user/imagelist.h"
#include "platform/user/progress.h"

using namespace platform_detail;
using namespace platform_detail::ctl;

namespace {

// The low end may be larger than the high end. Messages that change the range or position pass
// through Clamp, which keeps pos between the two. CLR_DEFAULT is kept as it is and looked up when
// drawing, so a later change of the system colours is picked up.
struct ProgressState {
    int low = 0, high = 100, pos = 0, step = 10;
    COLORREF bar = CLR_DEFAULT, bk = CLR_DEFAULT;
};

// Orders the ends first, because std::clamp needs its lower bound not to exceed the upper one; a
// range of 100 to 0 clamps to 0 to 100.
int Clamp(const ProgressState& s, int pos) {
    return std::clamp(pos, std::min(s.low, s.high), std::max(s.low, s.high));
}

LRESULT SetPos(HWND hwnd, ProgressState& s, int pos) {
    int old = s.pos;
    s.pos = Clamp(s, pos);
    if (s.pos != old) InvalidateRect(hwnd, nullptr, TRUE);
    return old;
}

// The old range comes back as two 16-bit words, so ends set through PBM_SETRANGE32 are cut: 100000
// reads back as 34464. The position is clamped again, as it may lie outside the new range.
LRESULT SetRange(HWND hwnd, ProgressState& s, int low, int high) {
    LRESULT old = MAKELONG(static_cast<WORD>(s.low), static_cast<WORD>(s.high));
    s.low = low;
    s.high = high;
    s.pos = Clamp(s, s.pos);
    InvalidateRect(hwnd, nullptr, TRUE);
    return old;
}

void DrawProgress(HWND hwnd, ProgressState& s, HDC dc) {
    RECT client{};
    GetClientRect(hwnd, &client);
    RECT edge = client;
    DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    COLORREF bk = s.bk == CLR_DEFAULT ? GetSysColor(COLOR_BTNFACE) : s.bk;
    COLORREF bar = s.bar == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : s.bar;
    FillColor(dc, edge.left, edge.top, edge.right, edge.bottom, bk);
    RECT inner{edge.left + 1, edge.top + 1, edge.right - 1, edge.bottom - 1};
    bool vertical = (StyleOf(hwnd) & PBS_VERTICAL) != 0;
    int length = vertical ? inner.bottom - inner.top : inner.right - inner.left;
    int thick = vertical ? inner.right - inner.left : inner.bottom - inner.top;
    if (length <= 0 || thick <= 0) return;
    long long span = static_cast<long long>(s.high) - s.low;
    // Worked out in 64 bits so a wide range cannot overflow. For 0 to 100, position 25 and length
    // 198 this gives 49. An empty or reversed range shows no bar.
    int filled = span > 0 ? static_cast<int>((static_cast<long long>(s.pos) - s.low) * length / span) : 0;
    filled = std::clamp(filled, 0, length);
    // Takes distances along the bar from its low end, which is the left side, or the bottom when
    // vertical.
    auto paint = [&](int from, int to) {
        if (vertical)
            FillColor(dc, inner.left, inner.bottom - to, inner.right, inner.bottom - from, bar);
        else
            FillColor(dc, inner.left + from, inner.top, inner.left + to, inner.bottom, bar);
    };
    if (StyleOf(hwnd) & PBS_SMOOTH) {
        paint(0, filled);
        return;
    }
    // Blocks two thirds as long as the bar is thick, two pixels apart; a started block is drawn whole.
    int block = std::max(2, thick * 2 / 3), gap = 2;
    // With a thickness of 18, blocks are 12 long and start at 0, 14, 28 and 42. For 49 filled
    // pixels the last one still runs to 54; only the end of the bar cuts a block short.
    for (int at = 0; at < filled; at += block + gap) paint(at, std::min(at + block, length));
}

}  // namespace

LRESULT platform_detail::CALLBACK_Progress(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = StateOf<ProgressState>(hwnd);
    LRESULT life = 0;
    // Creation and destruction of the state are dealt with here. The cases below use s without a
    // check, so no message may reach them without a state.
    if (HandleStateLife(hwnd, message, wParam, lParam, s, [] { return new ProgressState; }, &life)) return life;
    switch (message) {
    // Claims the erase as done, since DrawProgress fills the background itself; erasing first
    // would only add flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintWith(hwnd, message, wParam, [&](HDC dc) { DrawProgress(hwnd, *s, dc); });
    case PBM_SETRANGE:
        // The words are read as signed, so a low end of -50 stays negative.
        return SetRange(hwnd, *s, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    case PBM_SETRANGE32:
        return SetRange(hwnd, *s, static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_GETRANGE: {
        if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) *range = PBRANGE{s->low, s->high};
        return wParam ? s->low : s->high;
    }
    case PBM_SETPOS:
        return SetPos(hwnd, *s, static_cast<int>(wParam));
    case PBM_DELTAPOS:
        return SetPos(hwnd, *s, s->pos + static_cast<int>(wParam));
    case PBM_GETPOS:
        return s->pos;
    case PBM_SETSTEP: {
        int old = s->step;
        s->step = static_cast<int>(wParam);
        return old;
    }
    case PBM_STEPIT: {
        int old = s->pos;
        long long next = static_cast<long long>(s->pos) + s->step;
        long long span = static_cast<long long>(s->high) - s->low;
        // Wraps around the range: from 95 with step 10 in 0 to 100, 105 becomes 5, while exactly
        // 100 stays. A negative step wraps the other way on the next line, -7 becoming 93. Without
        // a positive span just the clamp applies.
        if (span > 0 && next > s->high) next = s->low + (next - s->low) % span;
        if (span > 0 && next < s->low) next = s->high - (s->low - next) % span;
        s->pos = Clamp(*s, static_cast<int>(next));
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case PBM_SETBARCOLOR: {
        COLORREF old = s->bar;
        s->bar = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case PBM_SETBKCOLOR: {
        COLORREF old = s->bk;
        s->bk = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
