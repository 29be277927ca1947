// The window manager's painting internals that geometry, showing, update regions, window DCs and the
// display seam share; only those files of platform/user include this.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/region.h"
#include "platform/user/backend.h"
#include "platform/user/window_state.h"

namespace platform_detail {

using gdi::Region;

// The handle GetDesktopWindow gives: no window of the table has it.
inline const HWND kDesktop = reinterpret_cast<HWND>(uintptr_t{1} << 32);

inline LONG Width(const RECT& r) {
    return r.right - r.left;
}
inline LONG Height(const RECT& r) {
    return r.bottom - r.top;
}
inline Region RectRegion(const RECT& r) {
    return Region::FromRect(r.left, r.top, r.right, r.bottom);
}
// The window's own scroll bars take a strip along its right (WS_VSCROLL) and bottom (WS_HSCROLL)
// edge: its non-client area. The client origin stays the window's origin.
inline constexpr LONG kScrollBarSize = 16;
inline RECT ClientRectOf(const Window& w) {
    LONG width = Width(w.rect), height = Height(w.rect);
    if (w.style & WS_VSCROLL) width = std::max<LONG>(0, width - kScrollBarSize);
    if (w.style & WS_HSCROLL) height = std::max<LONG>(0, height - kScrollBarSize);
    return RECT{0, 0, width, height};
}
inline RECT WindowAreaOf(const Window& w) {
    return RECT{0, 0, Width(w.rect), Height(w.rect)};
}
inline bool HasNonClient(const Window& w) {
    return (w.style & (WS_VSCROLL | WS_HSCROLL)) != 0;
}
inline bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

Region FromHrgn(HRGN hrgn);
// Replaces the contents of `hrgn` with `region`.
void ToHrgn(const Region& region, HRGN hrgn);

// ---- Under the lock

inline Window* W(HWND hwnd) {
    return FindWindowLocked(hwnd).get();
}

bool VisibleLocked(const Window* w);
// The window's client origin inside its top-level window's surface.
POINT OffsetInTopLocked(const Window* w);
POINT ScreenOriginLocked(const Window* w);
std::vector<HWND>& SiblingsLocked(const Window* w);
// What of the window can be drawn on, in its client coordinates.
// `wholeWindow`: the window's whole area, its non-client part included (children are inside the client).
Region VisibleRegionLocked(const Window* w, bool clipChildren, bool clipSiblings, bool wholeWindow = false);

// The area the window covers in its parent's coordinates (screen ones for a top-level window): its
// rectangle, or its region there.
Region CoverLocked(const Window* w);
// Is `local` (window coordinates) inside the window's region? Always for an unshaped window.
bool InShapeLocked(const Window* w, POINT local);

void AddToPaintListLocked(Window* w);
void DropFromPaintListLocked(Window* w);

enum class Children { Default, All, None };
void InvalidateLocked(Window* w, const Region& area, bool erase, Children children);
void ValidateLocked(Window* w, const Region* area, Children children);
// The area a child covers (parent coordinates) must be drawn again by the parent and the siblings
// under it: after it was hidden, moved or destroyed.
void ExposeInParentLocked(Window* w, const RECT& rect);

void EnsureSurfaceLocked(Window* top);
DisplayWindowInfo InfoLocked(const Window* w);

// ---- Outside the lock

void NotifyChanged(HWND hwnd);
// Only the listed rectangles are copied.
void Present(HWND top, cairo_surface_t* surface, const std::vector<RECT>& rects);
// A DC on the window's part of its top-level surface, limited to `limit` (client coordinates) when
// given. Null for a bad handle.
HDC MakeWindowDc(HWND hwnd, const Region* limit, bool clipChildren, bool clipSiblings, bool wholeWindow = false);
bool ClipChildrenOf(HWND hwnd);
bool ClipSiblingsOf(HWND hwnd);
// Sends WM_ERASEBKGND now if an erase is pending; the DC is clipped to the update region.
void EraseNow(HWND hwnd);
void PaintTree(HWND hwnd, bool children);

// Top-level windows with a sizing frame keep to the size limits that WM_GETMINMAXINFO gives; the
// others (dialogs, message boxes, popups) take the size they are given.
bool KeepsSizeLimits(DWORD style);
MINMAXINFO MinMaxOf(HWND hwnd);
bool SetWindowPosImpl(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags, bool fromDisplay);
// A class brush given as a colour index plus one becomes that system colour's brush.
HBRUSH ClassBrush(HBRUSH brush);

// `notify`: WM_SHOWWINDOW is sent (not when the window is hidden on its way out).
BOOL HideWindow(HWND hwnd, bool notify, bool top);

// ---- The window's own scroll bars (scrollbar.cpp, scrollbar_track.cpp), outside the lock

// Draws the bars the window's style gives it.
void PaintWindowScrollBars(HWND hwnd);
// HTVSCROLL, HTHSCROLL, HTNOWHERE for the corner between both, or HTCLIENT (window coordinates).
LRESULT ScrollBarHitTest(HWND hwnd, POINT windowPoint);
// A press on a bar (hit HTVSCROLL or HTHSCROLL): runs the tracking loop until the button is up.
void TrackWindowScrollBar(HWND hwnd, LRESULT hit, POINT screen);

}  // namespace platform_detail
