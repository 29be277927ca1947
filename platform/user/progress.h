// The progress bar ("msctls_progress32"): a range, a position and a step, drawn as blocks (or a
// smooth bar with PBS_SMOOTH) in the bar colour on the background colour, CLR_DEFAULT being the
// highlight and button-face colours.
#pragma once

#include "platform/user/commctrl.h"

inline constexpr LPCSTR PROGRESS_CLASS = "msctls_progress32";

inline constexpr DWORD PBS_SMOOTH = 0x01;
inline constexpr DWORD PBS_VERTICAL = 0x04;

inline constexpr UINT PBM_SETRANGE = WM_USER + 1;    // lParam MAKELPARAM(low, high); the old range so
inline constexpr UINT PBM_SETPOS = WM_USER + 2;      // the old position
inline constexpr UINT PBM_DELTAPOS = WM_USER + 3;
inline constexpr UINT PBM_SETSTEP = WM_USER + 4;     // the old step
inline constexpr UINT PBM_STEPIT = WM_USER + 5;      // past the end it starts again from the low end
inline constexpr UINT PBM_SETRANGE32 = WM_USER + 6;  // wParam low, lParam high
inline constexpr UINT PBM_GETRANGE = WM_USER + 7;    // wParam TRUE: the low end; lParam PBRANGE* or null
inline constexpr UINT PBM_GETPOS = WM_USER + 8;
inline constexpr UINT PBM_SETBARCOLOR = WM_USER + 9;  // the old colour
inline constexpr UINT PBM_SETBKCOLOR = CCM_SETBKCOLOR;

struct PBRANGE {
    int iLow;
    int iHigh;
};
