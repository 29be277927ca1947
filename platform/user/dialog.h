// Dialogs from templates, their modal loop and keyboard interface, and message boxes.
//
// Templates are C++ tables (res/ holds the program's), found by module and id as other resources are
// (type RT_DIALOG). Positions and sizes are dialog units of the template's font: x units are a quarter
// and y units an eighth of the font's average character width and height (MapDialogRect). Top-level
// windows leave their frame to the display, so a dialog's size in the template is its whole size.
//
// A dialog is a window of the class "#32770" whose procedure is DefDlgProc: every message goes first
// to the dialog procedure (DLGPROC), which returns TRUE when it handled it (the message's result is
// then DWLP_MSGRESULT, except for WM_INITDIALOG and WM_CTLCOLOR*, whose result is the return value
// itself); otherwise DefDlgProc does the dialog's default. The dialog procedure sees WM_SETFONT (with
// the template's font) and then WM_INITDIALOG, after every control exists.
#pragma once

#include <cstddef>

#include "platform/res/resource.h"
#include "platform/user/controls.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"

// ---- Templates

inline constexpr DWORD DS_ABSALIGN = 0x0001;
// The dialog stays above other windows (WS_EX_TOPMOST).
inline constexpr DWORD DS_SYSMODAL = 0x0002;
inline constexpr DWORD DS_3DLOOK = 0x0004;
inline constexpr DWORD DS_FIXEDSYS = 0x0008;
inline constexpr DWORD DS_NOFAILCREATE = 0x0010;
inline constexpr DWORD DS_LOCALEDIT = 0x0020;
// The template names a font (faceName, pointSize); without it the system font is used.
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_NOIDLEMSG = 0x0100;
inline constexpr DWORD DS_SETFOREGROUND = 0x0200;
inline constexpr DWORD DS_CONTROL = 0x0400;
// Centred on the screen's work area (else x, y are relative to the owner's client area, or to the
// screen with DS_ABSALIGN or without an owner).
inline constexpr DWORD DS_CENTER = 0x0800;
inline constexpr DWORD DS_CENTERMOUSE = 0x1000;

// One control: class name ("Button", "Static", "Edit" or any registered class), id, style (WS_CHILD
// is added), extended style, rectangle in dialog units, text (GBK; for SS_ICON statics the name of an
// icon of the dialog's module, "#123" for an integer id).
struct DialogItemTemplate {
    LPCSTR className;
    int id;
    DWORD style;
    DWORD exStyle;
    short x;
    short y;
    short cx;
    short cy;
    LPCSTR text;
};

struct DialogTemplate {
    WORD id;
    DWORD style;
    DWORD exStyle;
    short x;
    short y;
    short cx;
    short cy;
    LPCSTR caption;
    LPCSTR faceName;  // with DS_SETFONT
    WORD pointSize;   // with DS_SETFONT
    const DialogItemTemplate* items;
    size_t itemCount;
    LPCSTR className;  // null: the dialog class
};

inline const LPCSTR RT_DIALOG = MAKEINTRESOURCE(5);
// The window extra bytes a dialog needs (DWLP_*): a template's own class must have at least these, and
// its procedure must pass what it does not handle to DefDlgProc.
inline constexpr int DLGWINDOWEXTRA = 32;
inline constexpr LPCSTR WC_DIALOG = "#32770";

// Adds templates to a module's resources under RT_DIALOG and their ids (nullptr: the program). The
// templates must live as long as the process (static tables).
void RegisterDialogTemplates(LPCSTR moduleName, const DialogTemplate* const* templates, size_t count);
// The template registered under that name or id (MAKEINTRESOURCE) in the module (nullptr: the
// program); nullptr when there is none.
const DialogTemplate* FindDialogTemplate(HINSTANCE module, LPCSTR name);

// ---- Creating and running dialogs

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDCLOSE = 8;
inline constexpr int IDHELP = 9;
inline constexpr int IDTRYAGAIN = 10;
inline constexpr int IDCONTINUE = 11;

// Offsets of the dialog window's extra values (GetWindowLongPtr / SetWindowLongPtr).
inline constexpr int DWLP_MSGRESULT = 0;
inline constexpr int DWLP_DLGPROC = 8;
inline constexpr int DWLP_USER = 16;

// wParam: the control id of the new default button. The old default push button becomes a plain one,
// the new one a default one.
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
// DM_GETDEFID answers MAKELONG(id, DC_HASDEFID), or 0 when the dialog has no default button.
inline constexpr WORD DC_HASDEFID = 0x534B;

// A modeless dialog: created (hidden unless the template has WS_VISIBLE), its controls created, given
// the font, WM_INITDIALOG sent with `initParam`; when the procedure returns TRUE the focus goes to the
// first control with WS_TABSTOP (an edit's text is then selected). A parent that is a child window
// gives its top-level window as owner. Null when the template is not found or the window cannot be
// made (a control that cannot be made fails the dialog unless DS_NOFAILCREATE).
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM initParam);
HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND parent,
                               DLGPROC proc, LPARAM initParam);
inline HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc) {
    return CreateDialogParam(instance, templateName, parent, proc, 0);
}

// A modal dialog: the owner (the parent's top-level window) is disabled, the dialog created and shown,
// and a loop runs on the calling thread until EndDialog: it dispatches every message of the thread
// (posted messages and timers of other windows too) and hands those of the dialog to
// IsDialogMessage. Then the dialog is destroyed, the owner enabled again (if it was enabled) and
// EndDialog's value returned. -1 when the dialog cannot be made; when WM_QUIT arrives the loop posts it
// again, destroys the dialog and returns -1.
INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM initParam);
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND parent,
                               DLGPROC proc, LPARAM initParam);
inline INT_PTR DialogBox(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc) {
    return DialogBoxParam(instance, templateName, parent, proc, 0);
}

// Sees each message of a modal loop before the dialog does; TRUE consumes it (a framework's
// PreTranslateMessage).
using MODAL_MESSAGE_FILTER = BOOL (*)(MSG* msg, void* context);
// The modal loop of DialogBoxParam for a dialog made with CreateDialog*: disables the dialog's owner,
// shows the dialog, runs until EndDialog (or until the dialog is destroyed otherwise: -1), destroys
// the dialog, enables the owner again and returns EndDialog's value. `filter` may be null.
INT_PTR RunModalDialog(HWND dialog, MODAL_MESSAGE_FILTER filter, void* context);

// Ends a modal dialog's loop with `result` (the dialog is destroyed when the loop ends). A modeless
// dialog is only hidden. The owner is enabled again at once, so it can take the activation back.
BOOL EndDialog(HWND dialog, INT_PTR result);

// The default handling of dialog messages (see the top of this file). Without a DLGPROC answer:
// WM_ERASEBKGND fills with the brush of WM_CTLCOLORDLG (sent to the dialog itself); WM_CLOSE sends
// WM_COMMAND IDCANCEL unless the dialog's IDCANCEL button is disabled; WM_SYSCOMMAND SC_CLOSE is
// ignored while the system menu's Close item is greyed or disabled; WM_NEXTDLGCTL moves the focus;
// DM_GETDEFID / DM_SETDEFID; WM_SETFOCUS and activation give the focus back to the control that had
// it; WM_GETFONT answers the dialog's font. Anything else goes to DefWindowProc.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// For messages aimed at the dialog or its controls: Tab / Shift+Tab move the focus among WS_TABSTOP
// controls, the arrow keys within a group, Enter sends WM_COMMAND with the focused push button, else
// the default button (DM_GETDEFID), else IDOK (nothing when that button is disabled); Esc sends
// WM_COMMAND IDCANCEL. A typed letter or digit (with Alt, or while the focus is not on a control
// that takes characters) that a button marks with '&' presses it; one a label marks moves the focus
// to the control after the label. A control that asks for the key (WM_GETDLGCODE) gets it instead.
// Other messages are translated and dispatched. Returns TRUE when the message was the dialog's (it has then
// been handled), FALSE for messages of other windows.
BOOL IsDialogMessage(HWND dialog, MSG* msg);

// Dialog units to pixels with the dialog's font. FALSE for a window that is not a dialog.
BOOL MapDialogRect(HWND dialog, RECT* rect);
// The base units of the system font: average character width in the low word, height in the high.
LONG GetDialogBaseUnits();

// ---- Controls of a dialog (any parent window works)

// The direct child with that id.
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemText(HWND dialog, int id, LPSTR text, int maxCount);
// Decimal, signed or not.
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// Leading blanks are skipped; `translated` is FALSE (and the result 0) for a text that is not a
// number or does not fit.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and unchecks the other buttons of first..last.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
// The next (or previous) visible, enabled WS_TABSTOP control after `control`, wrapping around;
// `control` null starts at the beginning. Null when there is none.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next (or previous) visible, enabled control of `control`'s group (WS_GROUP starts a group).
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// ---- Message boxes

inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;
inline constexpr UINT MB_CANCELTRYCONTINUE = 0x0006;
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONASTERISK = 0x0040;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_DEFBUTTON1 = 0x0000;
inline constexpr UINT MB_DEFBUTTON2 = 0x0100;
inline constexpr UINT MB_DEFBUTTON3 = 0x0200;
inline constexpr UINT MB_APPLMODAL = 0x0000;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT MB_TOPMOST = 0x00040000;
inline constexpr UINT MB_TYPEMASK = 0x000F;
inline constexpr UINT MB_ICONMASK = 0x00F0;
inline constexpr UINT MB_DEFMASK = 0x0F00;

// A modal box (see DialogBoxParam) owned by `owner` (MB_TASKMODAL without an owner disables the
// thread's top-level windows): the icon, the text wrapped to at most about half the screen's width
// with the box sized to it, and the buttons of the type, centred at the bottom; the MB_DEFBUTTONn
// button has the focus. Returns the id of the button pressed. Esc and the Close item answer IDCANCEL
// when the box has a Cancel button, IDOK for a lone OK button, and do nothing otherwise. A null
// caption gives "错误". 0 when the box cannot be made.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
