// The combo box ("ComboBox"): CBS_DROPDOWNLIST (a face showing the selected string) and CBS_DROPDOWN
// (an edit child, id 1001, for typed text), each with a drop-down list of strings with item data. The
// list is a popup window of class "ComboLBox" below the combo box; while it is open the combo box has
// the mouse captured. CBS_SIMPLE is drawn as CBS_DROPDOWN.
//
// Notifications go to the parent as WM_COMMAND (MAKEWPARAM(id, code), combo box):
// - opening: CBN_DROPDOWN (before the list shows, so the parent may fill it);
// - a click on an item: CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP;
// - closing without choosing (a click on the box or elsewhere, Escape, the focus leaving):
//   CBN_SELENDCANCEL, CBN_CLOSEUP; Enter in an open list: CBN_SELENDOK, CBN_CLOSEUP;
// - arrows (open or closed), Home, End, Page keys, the wheel and typed first letters (drop-down list)
//   change the selection at once: CBN_SELCHANGE;
// - the edit's changes: CBN_EDITUPDATE, CBN_EDITCHANGE; focus: CBN_SETFOCUS, CBN_KILLFOCUS.
// F4 and Alt+Down or Alt+Up open and close the list. Enter in the edit of a closed list is the
// dialog's (IsDialogMessage sends WM_COMMAND IDOK); in an open list it closes the list. The window's
// height is fixed by its font; a larger height given when creating or sizing it is the list's.
#pragma once

#include "platform/user/controls.h"

inline constexpr LPCSTR WC_COMBOBOX = "ComboBox";
inline constexpr LPCSTR WC_COMBOLBOX = "ComboLBox";

inline constexpr DWORD CBS_SIMPLE = 0x0001;
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
inline constexpr DWORD CBS_OEMCONVERT = 0x0080;
inline constexpr DWORD CBS_SORT = 0x0100;
inline constexpr DWORD CBS_HASSTRINGS = 0x0200;
inline constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x0400;
inline constexpr DWORD CBS_DISABLENOSCROLL = 0x0800;

inline constexpr UINT CB_GETEDITSEL = 0x0140;
inline constexpr UINT CB_LIMITTEXT = 0x0141;
inline constexpr UINT CB_SETEDITSEL = 0x0142;       // lParam MAKELPARAM(start, end)
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_DELETESTRING = 0x0144;     // the count left, or CB_ERR
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_GETLBTEXT = 0x0148;
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_INSERTSTRING = 0x014A;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_FINDSTRING = 0x014C;       // a prefix, without ASCII case, after wParam
inline constexpr UINT CB_SELECTSTRING = 0x014D;
inline constexpr UINT CB_SETCURSEL = 0x014E;        // no notification; CB_ERR (and no selection) when bad
inline constexpr UINT CB_SHOWDROPDOWN = 0x014F;
inline constexpr UINT CB_GETITEMDATA = 0x0150;
inline constexpr UINT CB_SETITEMDATA = 0x0151;
inline constexpr UINT CB_GETDROPPEDCONTROLRECT = 0x0152;
inline constexpr UINT CB_SETITEMHEIGHT = 0x0153;    // wParam -1: the face
inline constexpr UINT CB_GETITEMHEIGHT = 0x0154;
inline constexpr UINT CB_SETEXTENDEDUI = 0x0155;
inline constexpr UINT CB_GETEXTENDEDUI = 0x0156;
inline constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
inline constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
inline constexpr UINT CB_GETTOPINDEX = 0x015B;
inline constexpr UINT CB_SETTOPINDEX = 0x015C;
inline constexpr UINT CB_GETDROPPEDWIDTH = 0x015F;
inline constexpr UINT CB_SETDROPPEDWIDTH = 0x0160;

inline constexpr LRESULT CB_OKAY = 0;
inline constexpr LRESULT CB_ERR = -1;
inline constexpr LRESULT CB_ERRSPACE = -2;

inline constexpr WORD CBN_ERRSPACE = static_cast<WORD>(-1);
inline constexpr WORD CBN_SELCHANGE = 1;
inline constexpr WORD CBN_DBLCLK = 2;
inline constexpr WORD CBN_SETFOCUS = 3;
inline constexpr WORD CBN_KILLFOCUS = 4;
inline constexpr WORD CBN_EDITCHANGE = 5;
inline constexpr WORD CBN_EDITUPDATE = 6;
inline constexpr WORD CBN_DROPDOWN = 7;
inline constexpr WORD CBN_CLOSEUP = 8;
inline constexpr WORD CBN_SELENDOK = 9;
inline constexpr WORD CBN_SELENDCANCEL = 10;

// The id of a CBS_DROPDOWN combo box's edit child.
inline constexpr int kComboEditId = 1001;
