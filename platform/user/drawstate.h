// Drawing an image in a state (DrawState: normal, the embossed disabled look, a single colour) and
// reading an icon's bitmaps back (GetIconInfo).
#pragma once

#include "platform/user/controls.h"

using DRAWSTATEPROC = BOOL (*)(HDC dc, LPARAM data, WPARAM extra, int width, int height);

// What lData holds.
inline constexpr UINT DST_COMPLEX = 0x0000;     // the callback draws; lData and wData are passed to it
inline constexpr UINT DST_TEXT = 0x0001;        // text; wData its length (0: up to the NUL)
inline constexpr UINT DST_PREFIXTEXT = 0x0002;  // text where "&x" underlines x
inline constexpr UINT DST_ICON = 0x0003;        // HICON
inline constexpr UINT DST_BITMAP = 0x0004;      // HBITMAP
// How it is drawn.
inline constexpr UINT DSS_NORMAL = 0x0000;
inline constexpr UINT DSS_UNION = 0x0010;  // drawn as DSS_NORMAL here
inline constexpr UINT DSS_DISABLED = 0x0020;
inline constexpr UINT DSS_MONO = 0x0080;
inline constexpr UINT DSS_HIDEPREFIX = 0x0200;
inline constexpr UINT DSS_PREFIXONLY = 0x0400;
inline constexpr UINT DSS_RIGHT = 0x8000;

// Draws the image at (x, y) in width x height (0, 0: the image's own size; the text's extent in the
// DC's font). DSS_DISABLED: the image's shape (its pixels that are not white when drawn on white) in
// COLOR_BTNHIGHLIGHT one pixel right and down, then in COLOR_BTNSHADOW in place. DSS_MONO: the shape
// in `foreground` (the DC's brush when null). Text draws in the DC's font and, in the normal state, its
// text colour over a transparent background.
BOOL DrawState(HDC dc, HBRUSH foreground, DRAWSTATEPROC callback, LPARAM data, WPARAM extra, int x, int y,
               int width, int height, UINT flags);

// Fresh copies the caller deletes: the colour bitmap (black where the icon is transparent) and the
// monochrome mask (white where it is transparent), both the icon's size; the hot spot is the centre
// (half the size), as for Windows icons. Icons from image lists answer too. FALSE for a bad handle.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
