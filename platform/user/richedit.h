// The rich edit control: window classes "RichEdit20A" and "RICHEDIT" (names without ASCII case) with
// the messages, formats and notifications of Rich Edit 2.0 that the system uses.
//
// The text is GBK at the interface; character positions count characters (a double-byte character,
// a picture and a paragraph end are one each). A paragraph ends with one '\r' inside the control:
// "\r\n", '\r' and '\n' given to it each make one paragraph end. WM_GETTEXT and WM_GETTEXTLENGTH give
// the text with "\r\n" paragraph ends, in bytes; EM_GETTEXTRANGE and EM_GETSELTEXT give '\r' ends.
// A picture reads as one blank; a byte that is no GBK character reads as '?'. Text is drawn through
// pango, one kept layout per paragraph, so adding a paragraph lays out that paragraph only.
//
// Selection: EM_EXSETSEL and EM_SETSEL with a start of -1 put the caret at the end; an end of -1 (or
// past the text) is the end. EM_REPLACESEL also works on a read-only control; it is cut at the text
// limit (32,767 characters until EM_EXLIMITTEXT or EM_LIMITTEXT, whose 0 means 65,536), and EN_MAXTEXT
// goes to the parent when it was. While the view shows the end, an insertion at the end keeps it
// there; scrolled up, the view stays, also when text above it goes. EN_CHANGE and EN_UPDATE need
// ENM_CHANGE and ENM_UPDATE in the event mask. With WS_VSCROLL the window's scroll bar follows.
//
// Mouse: a press places the caret and a drag selects (the control takes the capture); over link text
// (CFE_LINK, or a web address while EM_AUTOURLDETECT is on) the mouse messages are first offered to
// the parent as EN_LINK through WM_NOTIFY when ENM_LINK is in the event mask, and a non-zero answer
// keeps the control from acting on them. The wheel scrolls three lines a notch; WM_VSCROLL scrolls
// the control itself.
#pragma once

#include "platform/user/commctrl.h"
#include "platform/user/controls.h"
#include "platform/user/user.h"

inline constexpr LPCSTR RICHEDIT_CLASS = "RichEdit20A";
inline constexpr LPCSTR RICHEDIT_CLASS10A = "RICHEDIT";

// Registers both classes; done before main runs, safe to call again.
void RegisterRichEditClass();

struct CHARRANGE {
    LONG cpMin;
    LONG cpMax;  // -1: the end
};

struct TEXTRANGE {
    CHARRANGE chrg;
    LPSTR lpstrText;  // GBK, large enough for the range's bytes and a terminator
};

inline constexpr int LF_FACESIZE_RICH = 32;

struct CHARFORMAT {
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    LONG yHeight;  // twips
    LONG yOffset;
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    char szFaceName[LF_FACESIZE_RICH];
};

// cbSize tells which of the two a message got.
struct CHARFORMAT2 : CHARFORMAT {
    WORD wWeight;
    SHORT sSpacing;
    COLORREF crBackColor;
    DWORD lcid;
    DWORD dwReserved;
    SHORT sStyle;
    WORD wKerning;
    BYTE bUnderlineType;
    BYTE bAnimation;
    BYTE bRevAuthor;
    BYTE bReserved1;
};

inline constexpr DWORD CFM_BOLD = 0x00000001;
inline constexpr DWORD CFM_ITALIC = 0x00000002;
inline constexpr DWORD CFM_UNDERLINE = 0x00000004;
inline constexpr DWORD CFM_STRIKEOUT = 0x00000008;
inline constexpr DWORD CFM_PROTECTED = 0x00000010;
inline constexpr DWORD CFM_LINK = 0x00000020;
inline constexpr DWORD CFM_WEIGHT = 0x00400000;
inline constexpr DWORD CFM_BACKCOLOR = 0x04000000;
inline constexpr DWORD CFM_CHARSET = 0x08000000;
inline constexpr DWORD CFM_OFFSET = 0x10000000;
inline constexpr DWORD CFM_FACE = 0x20000000;
inline constexpr DWORD CFM_COLOR = 0x40000000;
inline constexpr DWORD CFM_SIZE = 0x80000000;
inline constexpr DWORD CFM_EFFECTS = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_COLOR | CFM_STRIKEOUT | CFM_PROTECTED | CFM_LINK;
inline constexpr DWORD CFM_ALL = CFM_EFFECTS | CFM_SIZE | CFM_FACE | CFM_OFFSET | CFM_CHARSET;

inline constexpr DWORD CFE_BOLD = 0x00000001;
inline constexpr DWORD CFE_ITALIC = 0x00000002;
inline constexpr DWORD CFE_UNDERLINE = 0x00000004;
inline constexpr DWORD CFE_STRIKEOUT = 0x00000008;
inline constexpr DWORD CFE_PROTECTED = 0x00000010;
inline constexpr DWORD CFE_LINK = 0x00000020;
inline constexpr DWORD CFE_AUTOBACKCOLOR = CFM_BACKCOLOR;
inline constexpr DWORD CFE_AUTOCOLOR = 0x40000000;

// EM_SETCHARFORMAT wParam; EM_GETCHARFORMAT takes SCF_DEFAULT or SCF_SELECTION.
inline constexpr WPARAM SCF_DEFAULT = 0x0000;
inline constexpr WPARAM SCF_SELECTION = 0x0001;
inline constexpr WPARAM SCF_ALL = 0x0004;

inline constexpr UINT EM_SCROLL = 0x00B5;
inline constexpr UINT EM_LINESCROLL = 0x00B6;  // lParam: lines to scroll (wParam, sideways, is ignored)
inline constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
// wParam: POINT* receiving the client position of the character at lParam (its top-left corner).
inline constexpr UINT EM_POSFROMCHAR = 0x00D6;
// lParam: const POINT* in client coordinates; returns the nearest character position.
inline constexpr UINT EM_CHARFROMPOS = 0x00D7;

inline constexpr UINT EM_CANPASTE = WM_USER + 50;
inline constexpr UINT EM_EXGETSEL = WM_USER + 52;      // lParam: CHARRANGE*
inline constexpr UINT EM_EXLIMITTEXT = WM_USER + 53;   // lParam: the limit in characters (0: 64K)
inline constexpr UINT EM_EXLINEFROMCHAR = WM_USER + 54;
inline constexpr UINT EM_EXSETSEL = WM_USER + 55;      // lParam: CHARRANGE*; returns the selection's end
inline constexpr UINT EM_GETCHARFORMAT = WM_USER + 58;  // wParam SCF_*, lParam CHARFORMAT(2)*; returns the mask
inline constexpr UINT EM_GETEVENTMASK = WM_USER + 59;
inline constexpr UINT EM_GETSELTEXT = WM_USER + 62;    // lParam: buffer; returns the bytes copied
inline constexpr UINT EM_HIDESELECTION = WM_USER + 63;  // wParam: TRUE hides, FALSE shows
inline constexpr UINT EM_SETBKGNDCOLOR = WM_USER + 67;  // wParam: non-zero for the system colour; returns the old
inline constexpr UINT EM_SETCHARFORMAT = WM_USER + 68;
inline constexpr UINT EM_SETEVENTMASK = WM_USER + 69;   // lParam: ENM_*; returns the old mask
inline constexpr UINT EM_GETTEXTRANGE = WM_USER + 75;   // lParam: TEXTRANGE*; returns the bytes copied
inline constexpr UINT EM_AUTOURLDETECT = WM_USER + 91;  // wParam: AURL_* flags, 0 for off
inline constexpr WPARAM AURL_ENABLEURL = 0x1;
// This platform's own: only text added from now on is looked at; what the control holds stays as it is.
inline constexpr WPARAM AURL_NEWTEXTONLY = 0x100;
inline constexpr UINT EM_GETAUTOURLDETECT = WM_USER + 92;

// This platform's own: inserts a copy of the bitmap (wParam) at the selection, replacing it, as one
// character drawn at the bitmap's size on the baseline; returns TRUE, FALSE for a bad bitmap. It
// stands in for inserting a static picture object through the OLE interface.
inline constexpr UINT EM_INSERTBITMAP = WM_USER + 0x7E0;

inline constexpr DWORD ENM_NONE = 0x00000000;
inline constexpr DWORD ENM_CHANGE = 0x00000001;
inline constexpr DWORD ENM_UPDATE = 0x00000002;
inline constexpr DWORD ENM_SCROLL = 0x00000004;
inline constexpr DWORD ENM_SELCHANGE = 0x00080000;
inline constexpr DWORD ENM_LINK = 0x04000000;

inline constexpr UINT EN_LINK = 0x070B;

// WM_NOTIFY EN_LINK: the mouse message over the link and the link's character range.
struct ENLINK {
    NMHDR nmhdr;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    CHARRANGE chrg;
};

// Sends EM_INSERTBITMAP.
BOOL RichEditInsertBitmap(HWND richEdit, HBITMAP bitmap);
