// The window manager's painting internals that geometry, showing, update regions, window DCs and the
// display seam share; only those files of platform/user include this.
#pragma once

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
inline RECT ClientRectOf(const Window& w) {
    return RECT{0, 0, Width(w.rect), Height(w.rect)};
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
Region VisibleRegionLocked(const Window* w, bool clipChildren, bool clipSiblings);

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
void Present(HWND top, cairo_surface_t* surface, const RECT& rect);
// A DC on the window's part of its top-level surface, limited to `limit` (client coordinates) when
// given. Null for a bad handle.
HDC MakeWindowDc(HWND hwnd, const Region* limit, bool clipChildren, bool clipSiblings);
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

}  // namespace platform_detail
