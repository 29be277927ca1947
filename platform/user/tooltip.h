// The tooltip control (TOOLTIPS_CLASS): tools are windows or rectangles of windows, each with a text.
// Mouse messages reach it relayed (TTM_RELAYEVENT) or, for tools added with TTF_SUBCLASS, from the
// tool window itself. A tip shows after the pointer rested on a tool for the initial delay and goes
// after the auto-pop delay, on a click, when the pointer leaves the tool or when the control is
// deactivated; both delays run on the platform clock. The tip is a topmost popup shown without
// activation, transparent to the mouse.
#pragma once

#include <string>

#include "platform/user/user.h"

inline const LPCSTR TOOLTIPS_CLASS = "tooltips_class32";

inline constexpr DWORD TTS_ALWAYSTIP = 0x01;  // also while the owner window is inactive
inline constexpr DWORD TTS_NOPREFIX = 0x02;
inline constexpr DWORD TTS_NOANIMATE = 0x10;
inline constexpr DWORD TTS_NOFADE = 0x20;

inline constexpr UINT TTF_IDISHWND = 0x0001;  // uId is the tool window; the whole window is the tool
inline constexpr UINT TTF_CENTERTIP = 0x0002;  // centred below the tool instead of below the pointer
inline constexpr UINT TTF_SUBCLASS = 0x0010;   // the control watches the tool window's mouse messages
inline constexpr UINT TTF_TRANSPARENT = 0x0100;

inline constexpr WPARAM TTDT_AUTOMATIC = 0;
inline constexpr WPARAM TTDT_RESHOW = 1;
inline constexpr WPARAM TTDT_AUTOPOP = 2;
inline constexpr WPARAM TTDT_INITIAL = 3;

inline constexpr UINT TTM_ACTIVATE = WM_USER + 1;
inline constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
inline constexpr UINT TTM_ADDTOOL = WM_USER + 4;
inline constexpr UINT TTM_DELTOOL = WM_USER + 5;
inline constexpr UINT TTM_NEWTOOLRECT = WM_USER + 6;
inline constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
inline constexpr UINT TTM_GETTOOLINFO = WM_USER + 8;
inline constexpr UINT TTM_SETTOOLINFO = WM_USER + 9;
inline constexpr UINT TTM_GETTEXT = WM_USER + 11;
inline constexpr UINT TTM_UPDATETIPTEXT = WM_USER + 12;
inline constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
inline constexpr UINT TTM_GETCURRENTTOOL = WM_USER + 15;
inline constexpr UINT TTM_SETTIPBKCOLOR = WM_USER + 19;
inline constexpr UINT TTM_SETTIPTEXTCOLOR = WM_USER + 20;
inline constexpr UINT TTM_GETDELAYTIME = WM_USER + 21;
inline constexpr UINT TTM_GETTIPBKCOLOR = WM_USER + 22;
inline constexpr UINT TTM_GETTIPTEXTCOLOR = WM_USER + 23;
inline constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;
inline constexpr UINT TTM_GETMAXTIPWIDTH = WM_USER + 25;
inline constexpr UINT TTM_SETMARGIN = WM_USER + 26;
inline constexpr UINT TTM_GETMARGIN = WM_USER + 27;
inline constexpr UINT TTM_POP = WM_USER + 28;
inline constexpr UINT TTM_UPDATE = WM_USER + 29;

struct TOOLINFO {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;      // the window whose client coordinates `rect` is in
    UINT_PTR uId;   // the tool's id, or with TTF_IDISHWND the tool window
    RECT rect;
    HINSTANCE hinst;
    LPSTR lpszText;  // GBK; copied
    LPARAM lParam;
};
using LPTOOLINFO = TOOLINFO*;
// As a tool's text: the text is asked for when needed; not offered here, such a tool shows nothing.
inline const LPSTR LPSTR_TEXTCALLBACK = reinterpret_cast<LPSTR>(-1);
