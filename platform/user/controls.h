// The standard controls the system uses, as window classes of the platform: "Static", "Button" and
// "Edit" (names without ASCII case), with their styles, messages and notifications; stock icons; and
// the classic drawing helpers they are drawn with.
//
// Every control draws with the font set by WM_SETFONT, or the default GUI font (a CJK font) without
// one. Before drawing it asks its parent for colours with WM_CTLCOLORSTATIC (statics, and read-only
// or disabled edits), WM_CTLCOLORBTN (buttons) or WM_CTLCOLOREDIT (edits): the returned brush fills
// its background (the hollow brush leaves the parent's pixels), and the text colour, background
// colour and mode the parent set on the DC are used for the text. A zero answer gives the classic
// colours. Notifications go to the parent as WM_COMMAND (MAKEWPARAM(id, code), control).
#pragma once

#include <string>

#include "platform/user/user.h"

inline constexpr LPCSTR WC_STATIC = "Static";
inline constexpr LPCSTR WC_BUTTON = "Button";
inline constexpr LPCSTR WC_EDIT = "Edit";

// Registers the control classes; done before main runs, safe to call again.
void RegisterControlClasses();

// ---- Buttons

inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_CHECKBOX = 0x0002;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
inline constexpr DWORD BS_RADIOBUTTON = 0x0004;
inline constexpr DWORD BS_3STATE = 0x0005;
inline constexpr DWORD BS_AUTO3STATE = 0x0006;
inline constexpr DWORD BS_GROUPBOX = 0x0007;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
inline constexpr DWORD BS_OWNERDRAW = 0x000B;
inline constexpr DWORD BS_TYPEMASK = 0x000F;
inline constexpr DWORD BS_LEFTTEXT = 0x0020;
inline constexpr DWORD BS_RIGHTBUTTON = BS_LEFTTEXT;
inline constexpr DWORD BS_TEXT = 0x0000;
inline constexpr DWORD BS_ICON = 0x0040;
inline constexpr DWORD BS_BITMAP = 0x0080;
inline constexpr DWORD BS_LEFT = 0x0100;
inline constexpr DWORD BS_RIGHT = 0x0200;
inline constexpr DWORD BS_CENTER = 0x0300;
inline constexpr DWORD BS_TOP = 0x0400;
inline constexpr DWORD BS_BOTTOM = 0x0800;
inline constexpr DWORD BS_VCENTER = 0x0C00;
inline constexpr DWORD BS_PUSHLIKE = 0x1000;
inline constexpr DWORD BS_MULTILINE = 0x2000;
inline constexpr DWORD BS_NOTIFY = 0x4000;
inline constexpr DWORD BS_FLAT = 0x8000;

inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
// wParam: the new style (the type bits and BS_* flags); lParam: redraw.
inline constexpr UINT BM_SETSTYLE = 0x00F4;
// Presses and releases an enabled button as a click would (focus aside): BN_CLICKED follows.
inline constexpr UINT BM_CLICK = 0x00F5;
inline constexpr UINT BM_GETIMAGE = 0x00F6;
inline constexpr UINT BM_SETIMAGE = 0x00F7;

inline constexpr UINT BST_UNCHECKED = 0x0000;
inline constexpr UINT BST_CHECKED = 0x0001;
inline constexpr UINT BST_INDETERMINATE = 0x0002;
inline constexpr UINT BST_PUSHED = 0x0004;
inline constexpr UINT BST_FOCUS = 0x0008;

inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD BN_PAINT = 1;
inline constexpr WORD BN_HILITE = 2;
inline constexpr WORD BN_UNHILITE = 3;
inline constexpr WORD BN_DISABLE = 4;
inline constexpr WORD BN_DOUBLECLICKED = 5;
inline constexpr WORD BN_SETFOCUS = 6;
inline constexpr WORD BN_KILLFOCUS = 7;

// A button is pressed by the left mouse button (it captures the mouse and shows pressed while the
// pointer is over it; releasing over it clicks) or by Space while it has the focus (down presses,
// up clicks). A click of an auto check box toggles it, of an auto 3-state box cycles it, of an auto
// radio button checks it and unchecks the other auto radio buttons of its group; then BN_CLICKED
// goes to the parent. Group boxes and disabled buttons take no clicks.

// ---- Owner drawing (BS_OWNERDRAW buttons, SS_OWNERDRAW statics)

inline constexpr UINT ODT_MENU = 1;
inline constexpr UINT ODT_LISTBOX = 2;
inline constexpr UINT ODT_COMBOBOX = 3;
inline constexpr UINT ODT_BUTTON = 4;
inline constexpr UINT ODT_STATIC = 5;
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODA_FOCUS = 0x0004;
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_GRAYED = 0x0002;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_CHECKED = 0x0008;
inline constexpr UINT ODS_FOCUS = 0x0010;
inline constexpr UINT ODS_DEFAULT = 0x0020;

// Sent to the parent with WM_DRAWITEM (wParam: the control id). hDC draws on the control.
struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// ---- Statics

inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_CENTER = 0x0001;
inline constexpr DWORD SS_RIGHT = 0x0002;
inline constexpr DWORD SS_ICON = 0x0003;
inline constexpr DWORD SS_BLACKRECT = 0x0004;
inline constexpr DWORD SS_GRAYRECT = 0x0005;
inline constexpr DWORD SS_WHITERECT = 0x0006;
inline constexpr DWORD SS_BLACKFRAME = 0x0007;
inline constexpr DWORD SS_GRAYFRAME = 0x0008;
inline constexpr DWORD SS_WHITEFRAME = 0x0009;
inline constexpr DWORD SS_SIMPLE = 0x000B;
inline constexpr DWORD SS_LEFTNOWORDWRAP = 0x000C;
inline constexpr DWORD SS_OWNERDRAW = 0x000D;
inline constexpr DWORD SS_BITMAP = 0x000E;
inline constexpr DWORD SS_ETCHEDHORZ = 0x0010;
inline constexpr DWORD SS_ETCHEDVERT = 0x0011;
inline constexpr DWORD SS_ETCHEDFRAME = 0x0012;
inline constexpr DWORD SS_TYPEMASK = 0x001F;
inline constexpr DWORD SS_NOPREFIX = 0x0080;
// Without it a static is transparent to the mouse (WM_NCHITTEST answers HTTRANSPARENT).
inline constexpr DWORD SS_NOTIFY = 0x0100;
// Icons and bitmaps: centred in the control, which keeps its size. Text: one line, centred vertically.
inline constexpr DWORD SS_CENTERIMAGE = 0x0200;
inline constexpr DWORD SS_SUNKEN = 0x1000;
inline constexpr DWORD SS_ENDELLIPSIS = 0x4000;

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
// wParam: the icon; returns the previous one. An SS_ICON static takes the icon's size unless
// SS_CENTERIMAGE is set. Icons are not owned by the control.
inline constexpr UINT STM_SETICON = 0x0170;
inline constexpr UINT STM_GETICON = 0x0171;
// wParam: IMAGE_BITMAP or IMAGE_ICON, lParam: the handle (not owned); returns the previous one.
inline constexpr UINT STM_SETIMAGE = 0x0172;
inline constexpr UINT STM_GETIMAGE = 0x0173;
inline constexpr WORD STN_CLICKED = 0;
inline constexpr WORD STN_DBLCLK = 1;

// ---- Edits
//
// The text is GBK; a double-byte character is one unit for the caret, the selection and deletion,
// and typed characters arrive as WM_CHAR bytes (a lead byte waits for its trail byte) or as one
// WM_IME_CHAR. Positions (EM_GETSEL, EM_SETSEL) are byte offsets; a position inside a double-byte
// character is moved to its start. Lines of a multi-line edit end at "\r\n" (there is no word wrap).
// EN_UPDATE then EN_CHANGE follow every change of the text, by the user or by WM_SETTEXT and
// EM_REPLACESEL; EN_MAXTEXT when an insertion was cut at the limit (or, without ES_AUTOHSCROLL, at
// the control's width).

inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_UPPERCASE = 0x0008;
inline constexpr DWORD ES_LOWERCASE = 0x0010;
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_NOHIDESEL = 0x0100;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_WANTRETURN = 0x1000;
inline constexpr DWORD ES_NUMBER = 0x2000;

// wParam, lParam: DWORD* receiving start and end (may be null); returns MAKELONG(start, end) with
// each cut to 16 bits.
inline constexpr UINT EM_GETSEL = 0x00B0;
// wParam start, lParam end; start -1 removes the selection; end -1 (or past the text) is the end.
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_GETRECT = 0x00B2;
inline constexpr UINT EM_SCROLLCARET = 0x00B7;
inline constexpr UINT EM_GETMODIFY = 0x00B8;
inline constexpr UINT EM_SETMODIFY = 0x00B9;
inline constexpr UINT EM_GETLINECOUNT = 0x00BA;
inline constexpr UINT EM_LINEINDEX = 0x00BB;
inline constexpr UINT EM_LINELENGTH = 0x00C1;
// lParam: the text (GBK) that replaces the selection, cut at the limit without splitting a character.
inline constexpr UINT EM_REPLACESEL = 0x00C2;
// wParam: the most bytes the user may enter (0: no practical limit). WM_SETTEXT is not limited.
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
inline constexpr UINT EM_CANUNDO = 0x00C6;
inline constexpr UINT EM_UNDO = 0x00C7;
inline constexpr UINT EM_LINEFROMCHAR = 0x00C9;
inline constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
inline constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
inline constexpr UINT EM_SETREADONLY = 0x00CF;
inline constexpr UINT EM_GETPASSWORDCHAR = 0x00D2;
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;

inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr WORD EN_CHANGE = 0x0300;
inline constexpr WORD EN_UPDATE = 0x0400;
inline constexpr WORD EN_ERRSPACE = 0x0500;
inline constexpr WORD EN_MAXTEXT = 0x0501;

// The editing rules of the edit control on a GBK text, without a window: what the control does with
// keys and characters. Tests and other text fields use it directly.
class GbkEditText {
public:
    const std::string& Text() const { return m_text; }
    // Replaces the whole text; the selection goes to the start.
    void SetText(const std::string& text);
    size_t SelStart() const { return m_anchor < m_caret ? m_anchor : m_caret; }
    size_t SelEnd() const { return m_anchor < m_caret ? m_caret : m_anchor; }
    size_t Caret() const { return m_caret; }
    // Both ends are moved onto character starts and into the text.
    void SetSel(size_t anchor, size_t caret);
    void SetLimit(size_t limit) { m_limit = limit; }
    size_t Limit() const { return m_limit; }

    // Replaces the selection with `text`, cut (without splitting a character) to what the limit
    // leaves; returns false when something had to be cut. "\r\n", '\r' and '\n' stay as given.
    bool ReplaceSel(const std::string& text);
    // Deletes the selection, else the character before the caret (Backspace) or after it (Delete).
    // Returns whether the text changed.
    bool Backspace();
    bool Delete();
    // The caret one character left or right (over "\r\n" as one), to the line's start or end; with
    // `extend` the anchor stays. Without `extend` a selection collapses to its side first.
    void Left(bool extend);
    void Right(bool extend);
    void WordLeft(bool extend);
    void WordRight(bool extend);
    void Home(bool extend);
    void End(bool extend);
    // The start of the character holding byte `pos` (pos itself when it starts one).
    size_t CharStart(size_t pos) const;
    // The start and end of the line that holds `pos`.
    size_t LineStart(size_t pos) const;
    size_t LineEnd(size_t pos) const;

private:
    size_t NextPos(size_t pos) const;
    size_t PrevPos(size_t pos) const;
    void MoveTo(size_t pos, bool extend);

    std::string m_text;
    size_t m_anchor = 0;
    size_t m_caret = 0;
    size_t m_limit = 30000;
};

// ---- Icons

inline const LPCSTR IDI_APPLICATION = MAKEINTRESOURCE(32512);
inline const LPCSTR IDI_HAND = MAKEINTRESOURCE(32513);
inline const LPCSTR IDI_QUESTION = MAKEINTRESOURCE(32514);
inline const LPCSTR IDI_EXCLAMATION = MAKEINTRESOURCE(32515);
inline const LPCSTR IDI_ASTERISK = MAKEINTRESOURCE(32516);
inline const LPCSTR IDI_WARNING = IDI_EXCLAMATION;
inline const LPCSTR IDI_ERROR = IDI_HAND;
inline const LPCSTR IDI_INFORMATION = IDI_ASTERISK;

// With a null instance: the stock icons (IDI_*), from the platform's "system" resources. With an
// instance: a PNG resource (type "PNG") of that module. Icons are shared: one handle per resource,
// valid until the process ends (DestroyIcon on them does nothing). Null when there is no such icon.
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
// Shared icons are left alone; icons made by CreateIconIndirect are freed.
BOOL DestroyIcon(HICON icon);
struct ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;   // monochrome, white where the icon is transparent; may be null (all opaque)
    HBITMAP hbmColor;  // the colours, in the mask's size
};
// A new icon owned by the caller (DestroyIcon frees it); the bitmaps stay the caller's. Null when the
// colour bitmap is missing or the mask's size differs.
HICON CreateIconIndirect(const ICONINFO* info);
// Its width and height; FALSE for a bad handle.
BOOL GetIconSize(HICON icon, SIZE* size);
inline constexpr UINT DI_MASK = 0x0001;
inline constexpr UINT DI_IMAGE = 0x0002;
inline constexpr UINT DI_NORMAL = 0x0003;
// Blended over what is there, at its own size (DrawIcon, or DrawIconEx with 0 sizes) or stretched.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flickerFree,
                UINT flags);

// ---- Classic drawing

inline constexpr UINT BDR_RAISEDOUTER = 0x0001;
inline constexpr UINT BDR_SUNKENOUTER = 0x0002;
inline constexpr UINT BDR_RAISEDINNER = 0x0004;
inline constexpr UINT BDR_SUNKENINNER = 0x0008;
inline constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
inline constexpr UINT BF_LEFT = 0x0001;
inline constexpr UINT BF_TOP = 0x0002;
inline constexpr UINT BF_RIGHT = 0x0004;
inline constexpr UINT BF_BOTTOM = 0x0008;
inline constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
inline constexpr UINT BF_MIDDLE = 0x0800;
inline constexpr UINT BF_ADJUST = 0x2000;
// The classic two-pixel 3D borders in the system colours; BF_MIDDLE fills inside with the button face;
// BF_ADJUST shrinks the rectangle by what was drawn.
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);
// A dotted frame that inverts the pixels it covers: drawing it twice restores them.
BOOL DrawFocusRect(HDC dc, const RECT* rect);
