// A press on a window's scroll bar: a modal loop with the mouse captured, as Windows runs one. Arrows
// and the track repeat their scroll while held (first after kFirstRepeatMs, then every kRepeatMs, on
// the platform clock); the thumb follows the pointer with SB_THUMBTRACK and ends with
// SB_THUMBPOSITION; SB_ENDSCROLL closes every press.
#include <algorithm>
#include <cstdint>

#include "platform/user/scrollbar_internal.h"
#include "platform/user/window_paint.h"

using namespace platform_detail;

namespace {

constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 50;

WORD CodeOf(ScrollPart part) {
    switch (part) {
        case kPartArrowStart:
            return SB_LINEUP;
        case kPartArrowEnd:
            return SB_LINEDOWN;
        case kPartPageStart:
            return SB_PAGEUP;
        case kPartPageEnd:
            return SB_PAGEDOWN;
        default:
            return SB_ENDSCROLL;
    }
}

void Send(HWND hwnd, int bar, WORD code, int pos) {
    SendMessage(hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos & 0xFFFF), 0);
}

// The window point of a captured mouse message (client coordinates: the client origin is the window's).
POINT PointOf(const MSG& msg) {
    return POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
}

int Along(const ScrollBarLayout& l, POINT p) {
    return l.vertical ? p.y - l.rect.top : p.x - l.rect.left;
}

// The position the thumb takes when its start is at `start` along the bar.
int PositionForThumb(const ScrollBarLayout& l, int start) {
    int movable = l.length - 2 * l.arrow - l.thumbLength;
    if (movable <= 0) return l.data.min;
    int64_t span = int64_t{l.maxPos} - l.data.min;
    int64_t offset = std::clamp(start - l.arrow, 0, movable);
    return static_cast<int>(l.data.min + (offset * span + movable / 2) / movable);
}

}  // namespace

void platform_detail::TrackWindowScrollBar(HWND hwnd, LRESULT hit, POINT screen) {
    int bar = hit == HTVSCROLL ? SB_VERT : SB_HORZ;
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    POINT at{screen.x - origin.x, screen.y - origin.y};
    ScrollBarLayout layout = CurrentScrollBarLayout(hwnd, bar);
    ScrollPart part = PartAt(layout, at);
    if (!PartEnabled(layout, part)) return;

    SetCapture(hwnd);
    int grab = Along(layout, at) - layout.thumbStart;  // where in the thumb it was taken
    int trackPos = layout.data.pos;
    bool thumb = part == kPartThumb;
    SetScrollTracking(hwnd, bar, part, thumb, trackPos);
    PaintWindowScrollBars(hwnd);
    UINT_PTR repeat = 0;
    if (!thumb) {
        Send(hwnd, bar, CodeOf(part), 0);
        repeat = SetTimer(nullptr, 0, kFirstRepeatMs, nullptr);
    }
    POINT pointer = at;
    bool quit = false;
    int quitCode = 0;
    MSG msg;
    while (GetCapture() == hwnd && IsWindow(hwnd)) {
        // Input that came before the capture went to where the pointer was: a release outside the
        // window may never arrive, so the button's own state ends the press once the queue is empty.
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && !(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) break;
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            quit = true;
            quitCode = static_cast<int>(msg.wParam);
            break;
        }
        if (msg.message == WM_TIMER && !msg.hwnd && msg.wParam == repeat) {
            // Held: again while the pointer stays on the part (a page stops when the thumb reaches it).
            KillTimer(nullptr, repeat);
            repeat = SetTimer(nullptr, 0, kRepeatMs, nullptr);
            if (PartAt(CurrentScrollBarLayout(hwnd, bar), pointer) == part) Send(hwnd, bar, CodeOf(part), 0);
            continue;
        }
        if (msg.hwnd == hwnd && (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE)) {
            pointer = PointOf(msg);
            if (msg.message == WM_NCMOUSEMOVE) pointer = POINT{pointer.x - origin.x, pointer.y - origin.y};
            if (thumb) {
                ScrollBarLayout now = CurrentScrollBarLayout(hwnd, bar);
                int pos = PositionForThumb(now, Along(now, pointer) - grab);
                if (pos != trackPos) {
                    trackPos = pos;
                    SetScrollTracking(hwnd, bar, part, true, trackPos);
                    PaintWindowScrollBars(hwnd);
                    Send(hwnd, bar, SB_THUMBTRACK, trackPos);
                }
            } else {
                bool over = PartAt(CurrentScrollBarLayout(hwnd, bar), pointer) == part;
                SetScrollTracking(hwnd, bar, over ? part : kPartNone, false, 0);
                PaintWindowScrollBars(hwnd);
            }
            continue;
        }
        if (msg.hwnd == hwnd && (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP)) break;
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    if (repeat) KillTimer(nullptr, repeat);
    if (GetCapture() == hwnd) ReleaseCapture();
    SetScrollTracking(hwnd, bar, kPartNone, false, 0);
    if (IsWindow(hwnd)) {
        if (thumb) Send(hwnd, bar, SB_THUMBPOSITION, trackPos);
        Send(hwnd, bar, SB_ENDSCROLL, 0);
        PaintWindowScrollBars(hwnd);
    }
    if (quit) PostQuitMessage(quitCode);
}
