// Menus: menu objects and their items, the window's menu and system menu, popup menus with their
// modal loop, owner-drawn items, and menus from binary menu templates.
//
// A menu is a process-wide object (any thread may change it) holding an ordered list of items. An item
// is a string, a bitmap, an owner-drawn item (its text argument is the item data) or a separator; any
// of them may open a submenu (MF_POPUP: its id argument is the submenu's handle). Item texts are GBK;
// '&' marks the mnemonic letter ("&&" is a plain '&'), a tab starts the right-aligned accelerator part.
//
// By command (MF_BYCOMMAND), an item is found depth first: within each item list, a submenu is searched
// before its popup item's own id is compared, so the first item in the tree with the id is the one used.
// By position (MF_BYPOSITION), the index counts from 0 in the given menu only.
#pragma once

#include <cstddef>

#include "platform/res/resource.h"
#include "platform/user/controls.h"
#include "platform/user/user.h"

// ---- Item flags (AppendMenu, InsertMenu, ModifyMenu, GetMenuState)

inline constexpr UINT MF_INSERT = 0x0000;
inline constexpr UINT MF_CHANGE = 0x0080;
inline constexpr UINT MF_APPEND = 0x0100;
inline constexpr UINT MF_DELETE = 0x0200;
inline constexpr UINT MF_REMOVE = 0x1000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_USECHECKBITMAPS = 0x0200;
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_BITMAP = 0x0004;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_MENUBARBREAK = 0x0020;
inline constexpr UINT MF_MENUBREAK = 0x0040;
inline constexpr UINT MF_UNHILITE = 0x0000;
inline constexpr UINT MF_HILITE = 0x0080;
inline constexpr UINT MF_DEFAULT = 0x1000;
inline constexpr UINT MF_SYSMENU = 0x2000;
inline constexpr UINT MF_HELP = 0x4000;
inline constexpr UINT MF_RIGHTJUSTIFY = 0x4000;
inline constexpr UINT MF_MOUSESELECT = 0x8000;
// The last item of a level in a menu template.
inline constexpr UINT MF_END = 0x0080;

// ---- MENUITEMINFO

inline constexpr UINT MFT_STRING = MF_STRING;
inline constexpr UINT MFT_BITMAP = MF_BITMAP;
inline constexpr UINT MFT_MENUBARBREAK = MF_MENUBARBREAK;
inline constexpr UINT MFT_MENUBREAK = MF_MENUBREAK;
inline constexpr UINT MFT_OWNERDRAW = MF_OWNERDRAW;
// A checked item shows a dot instead of a tick (CheckMenuRadioItem sets it).
inline constexpr UINT MFT_RADIOCHECK = 0x0200;
inline constexpr UINT MFT_SEPARATOR = MF_SEPARATOR;
inline constexpr UINT MFT_RIGHTORDER = 0x2000;
inline constexpr UINT MFT_RIGHTJUSTIFY = MF_RIGHTJUSTIFY;

inline constexpr UINT MFS_GRAYED = 0x0003;
inline constexpr UINT MFS_DISABLED = MFS_GRAYED;
inline constexpr UINT MFS_CHECKED = MF_CHECKED;
inline constexpr UINT MFS_HILITE = MF_HILITE;
inline constexpr UINT MFS_ENABLED = MF_ENABLED;
inline constexpr UINT MFS_UNCHECKED = MF_UNCHECKED;
inline constexpr UINT MFS_UNHILITE = MF_UNHILITE;
inline constexpr UINT MFS_DEFAULT = MF_DEFAULT;

inline constexpr UINT MIIM_STATE = 0x0001;
inline constexpr UINT MIIM_ID = 0x0002;
inline constexpr UINT MIIM_SUBMENU = 0x0004;
inline constexpr UINT MIIM_CHECKMARKS = 0x0008;
// The type bits and, for string items, the text (the old form of MIIM_FTYPE | MIIM_STRING).
inline constexpr UINT MIIM_TYPE = 0x0010;
inline constexpr UINT MIIM_DATA = 0x0020;
inline constexpr UINT MIIM_STRING = 0x0040;
inline constexpr UINT MIIM_BITMAP = 0x0080;
inline constexpr UINT MIIM_FTYPE = 0x0100;

struct MENUITEMINFO {
    UINT cbSize;
    UINT fMask;
    UINT fType;          // MFT_*
    UINT fState;         // MFS_*
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;  // shown for a checked item instead of the tick (MIIM_CHECKMARKS)
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPSTR dwTypeData;  // the text (GBK) for MIIM_STRING; the bitmap of an MFT_BITMAP item for MIIM_TYPE
    UINT cch;          // in: the buffer's size in bytes without the NUL; out: the text's length
    HBITMAP hbmpItem;
};
using LPMENUITEMINFO = MENUITEMINFO*;
using LPCMENUITEMINFO = const MENUITEMINFO*;

// ---- Menu objects

// A menu bar's menu and a popup's; both hold the same items. Handles are pointer-sized, never in
// 0..0xFFFF and never reused.
HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and, depth first, the submenus of its popup items. A menu still set on a window is
// taken off it. FALSE for a bad handle.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// `newItem`: the text for MF_STRING, the bitmap for MF_BITMAP, the item data for MF_OWNERDRAW, nothing
// for MF_SEPARATOR. With MF_POPUP `idNewItem` is the submenu's handle, else the command id (only its low
// 32 bits are kept, as in a WPARAM's low word pair). A submenu can be in one place only.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR newItem);
// Before the item at `position` (MF_BYPOSITION; past the end or -1 appends) or before the item with
// that command (in the submenu holding it). FALSE when no such item.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem);
// Replaces the item's type, state, id, submenu and content. A popup item given a new submenu (or none)
// destroys the one it had, as Win32 does.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem);
// Takes the item out; a popup item's submenu is kept (the caller still owns it).
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// Takes the item out and destroys its submenu.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);

// MF_CHECKED or MF_UNCHECKED before the call, or -1 (as DWORD) when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
// Checks the item at `check` (both positions or both commands in first..last) with a radio dot and
// unchecks the others of the range.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
// MF_ENABLED, MF_GRAYED or MF_DISABLED (its previous state), or -1 when there is no such item.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
// The item's type and state bits (MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_HILITE, MF_SEPARATOR,
// MF_OWNERDRAW, MF_BITMAP, MF_DEFAULT, MF_MENUBREAK ...); for a popup item MF_POPUP with the submenu's
// item count in the high byte. -1 (as UINT) when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// -1 for a bad handle.
int GetMenuItemCount(HMENU menu);
// The command id of the item at the position; -1 (as UINT) for a popup item or a bad position.
UINT GetMenuItemID(HMENU menu, int position);
// The submenu of the popup item at the position, or null.
HMENU GetSubMenu(HMENU menu, int position);
// Copies the item's text (without the NUL, cut to maxCount - 1 bytes without splitting a GBK character)
// and returns its length; with a null buffer only the length. 0 when there is no such item.
int GetMenuString(HMENU menu, UINT item, LPSTR text, int maxCount, UINT flags);
// `byPosition` FALSE: `item` is a command. Fills what fMask asks for; MIIM_STRING (and MIIM_TYPE for
// string items) copies the text into dwTypeData when it is not null (cch: its size) and sets cch to the
// text's length. FALSE when there is no such item.
BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFO info);
BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info);
BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info);
// The bitmaps drawn for the checked and unchecked states instead of the tick.
BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked);
// The default item (drawn bold; MF_DEFAULT in its state); -1 clears it. GetMenuDefaultItem answers -1
// when there is none.
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags);

// ---- A window's menu

// Sets the window's menu (a top-level window's only; null takes it off) without destroying the one it
// had. The menu bar is not drawn: top-level windows leave their frame to the display. A window that is
// destroyed destroys its menu, as Win32 does; CreateWindowEx's menu argument sets it for top-level
// windows.
BOOL SetMenu(HWND window, HMENU menu);
HMENU GetMenu(HWND window);
// Nothing to redraw (see SetMenu); TRUE for a window.
BOOL DrawMenuBar(HWND window);

// A window's system menu (restore, move, size, minimise, maximise, separator, close), made on the
// first call and destroyed with the window. `revert` TRUE destroys the window's copy and returns null.
HMENU GetSystemMenu(HWND window, BOOL revert);
// Whether the window's system menu lets SC_CLOSE through (for the window manager and the display).
bool IsSystemCloseEnabled(HWND window);

// ---- Owner-drawn items

// Sent to the owner window before an MF_OWNERDRAW item is first shown; itemWidth and itemHeight come
// back (the width without the space of the check mark column, as Win32 leaves it).
struct MEASUREITEMSTRUCT {
    UINT CtlType;  // ODT_MENU
    UINT CtlID;    // 0 for menus
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;
// WM_DRAWITEM for menu items: CtlType ODT_MENU, hwndItem the menu's handle (as an HWND), itemState
// ODS_SELECTED (hot), ODS_GRAYED, ODS_DISABLED, ODS_CHECKED and ODS_DEFAULT, itemData the item's data.

// ---- Popup menus

inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_HORIZONTAL = 0x0000;
inline constexpr UINT TPM_VERTICAL = 0x0040;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;
inline constexpr UINT TPM_RECURSE = 0x0001;

struct TPMPARAMS {
    UINT cbSize;
    // Screen area the first level keeps off: it goes beside it (above or below it with TPM_VERTICAL)
    // where there is room.
    RECT rcExclude;
};
using LPTPMPARAMS = TPMPARAMS*;

// The class of the menus' popup windows.
inline constexpr LPCSTR WC_MENU = "#32768";

// WM_MENUSELECT's flags in the high word of wParam: the item's MF_* state, MF_POPUP for a popup item,
// MF_HILITE, MF_MOUSESELECT when the mouse chose it; 0xFFFF with a null menu when the menu closes.
//
// Shows the menu at (x, y) (screen coordinates, placed by the alignment flags and kept on the screen)
// and runs a modal loop on the calling thread until an item is chosen or the menu is dismissed. The
// owner gets WM_ENTERMENULOOP (wParam TRUE: a popup), WM_INITMENUPOPUP for each menu as it opens
// (wParam the menu, low word of lParam its position in its parent, high word 0), WM_MEASUREITEM and
// WM_DRAWITEM for owner-drawn items, WM_MENUSELECT as the selection moves, WM_EXITMENULOOP when it ends
// (TPM_NONOTIFY leaves out all of these but the owner-draw requests). The loop dispatches every other
// message of the thread (posted messages and timers of other windows too).
//
// Mouse: moving over an item selects it (greyed ones too: they are hot-tracked); resting on a popup
// item opens its submenu after the menu show delay; releasing a button over the selected enabled item
// chooses it - the left button, and with TPM_RIGHTBUTTON the right one too. A press on a popup item
// opens its submenu at once. A press outside every open menu dismisses the menu (the press is not
// passed on). Keyboard: Up/Down move among the enabled items that are not separators (wrapping round;
// greyed items are skipped), Right or Enter on a popup item opens its submenu and selects its first
// item, Left or Esc closes the innermost submenu (Esc on the first level, Alt and F10 dismiss the
// menu), Enter chooses the selected item, a letter chooses the one item whose '&' marks it (or goes to
// the next of several). Greyed and disabled items are never chosen.
//
// With TPM_RETURNCMD the chosen command is returned (0 when none) and nothing is posted; without, the
// owner gets WM_COMMAND (the id, 0) posted once the loop has ended, and the result is TRUE. FALSE (0)
// when the menu is bad or has no items, a menu loop already runs on the thread (without TPM_RECURSE),
// or the owner is not a window of the calling thread. EndMenu (DefWindowProc calls it for
// WM_CANCELMODE), a window taking the capture, the owner's destruction and WM_QUIT (posted again) end
// the loop too.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);
// Ends the calling thread's menu loop as if the user had dismissed it.
BOOL EndMenu();
// The screen rectangle of the item at `position` of a menu while it is open as a popup (any thread);
// FALSE when it is not open. The window argument is not used.
BOOL GetMenuItemRect(HWND window, HMENU menu, UINT position, RECT* rect);
// The delay before a submenu opens under a resting pointer (ms).
inline constexpr UINT kMenuShowDelayMs = 400;

// ---- Menu templates

inline const LPCSTR RT_MENU = MAKEINTRESOURCE(4);
// The standard binary menu template: a header of two WORDs (version 0, then the byte offset of the
// items after the header), then items: a WORD of MF_* options, a WORD command id unless the item is
// MF_POPUP, the NUL-terminated UTF-16 (little-endian) text. A popup item's children follow it; MF_END
// marks the last item of a level. LoadMenuIndirectSized reads at most `size` bytes: a template cut short,
// left open at its end or with another version gives null.
HMENU LoadMenuIndirectSized(const void* menuTemplate, size_t size);
// Without a size only the template's own end marks bound the reading.
HMENU LoadMenuIndirect(const void* menuTemplate);
// The RT_MENU resource of that name or id in the module (nullptr: the program), read within its size.
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
