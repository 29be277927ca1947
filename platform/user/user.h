// The window manager, headless: window classes and handles, per-thread message queues, sent and posted
// messages, timers and the update state that painting builds on. Display backends, painting, input
// devices and dialogs build on this file.
//
// Each thread gets a queue the first time it calls a message function (GetMessage, PeekMessage,
// CreateWindowEx, SetTimer, SendMessage, PostQuitMessage); until then posts to it fail. GetMessage and
// PeekMessage first call the window procedures of messages sent from other threads, then return, in
// this order: posted messages, input messages, WM_QUIT after PostQuitMessage, WM_PAINT for windows with
// an update area, WM_TIMER for due timers. A window's messages are handled on the thread that created
// it.
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/geometry.h"
#include "platform/res/resource.h"
#include "platform/user/kernel.h"
#include "platform/user/syscolors.h"
#include "platform/user/bitmap_resource.h"
#include "platform/user/file_find.h"
#include "platform/user/window_region.h"

struct HWND__;
using HWND = HWND__*;
struct HMENU__;
using HMENU = HMENU__*;
struct HICON__;
using HICON = HICON__*;
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
using ATOM = WORD;
using DWORD_PTR = UINT_PTR;
using SHORT = int16_t;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// Frees what a posted message carries (its wParam and lParam) when the message is never handed to a
// receiver: the target window or thread is gone, the post fails, or the queue dies with the message
// still in it. A receiver that gets the message owns the payload.
using MSG_PAYLOAD_DELETER = void (*)(UINT message, WPARAM wParam, LPARAM lParam);

// ---- Messages

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_MOUSEACTIVATE = 0x0021;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_NEXTDLGCTL = 0x0028;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_MEASUREITEM = 0x002C;
inline constexpr UINT WM_DELETEITEM = 0x002D;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_CONTEXTMENU = 0x007B;
inline constexpr UINT WM_STYLECHANGING = 0x007C;
inline constexpr UINT WM_STYLECHANGED = 0x007D;
inline constexpr UINT WM_GETICON = 0x007F;
inline constexpr UINT WM_SETICON = 0x0080;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_NCCALCSIZE = 0x0083;
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCPAINT = 0x0085;
inline constexpr UINT WM_NCACTIVATE = 0x0086;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
inline constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_NCLBUTTONUP = 0x00A2;
inline constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
inline constexpr UINT WM_NCRBUTTONUP = 0x00A5;
inline constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
inline constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
inline constexpr UINT WM_NCMBUTTONUP = 0x00A8;
inline constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9;
inline constexpr UINT WM_KEYFIRST = 0x0100;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_DEADCHAR = 0x0103;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_KEYLAST = 0x0109;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_INITMENU = 0x0116;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_MENUSELECT = 0x011F;
inline constexpr UINT WM_ENTERIDLE = 0x0121;
inline constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
inline constexpr UINT WM_CTLCOLOREDIT = 0x0133;
inline constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
inline constexpr UINT WM_CTLCOLORBTN = 0x0135;
inline constexpr UINT WM_CTLCOLORDLG = 0x0136;
inline constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
inline constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
inline constexpr UINT WM_MOUSEFIRST = 0x0200;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_MOUSELAST = 0x020E;
inline constexpr UINT WM_PARENTNOTIFY = 0x0210;
inline constexpr UINT WM_ENTERMENULOOP = 0x0211;
inline constexpr UINT WM_EXITMENULOOP = 0x0212;
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
inline constexpr UINT WM_MOVING = 0x0216;
inline constexpr UINT WM_IME_CHAR = 0x0286;
inline constexpr UINT WM_MOUSEHOVER = 0x02A1;
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;
inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
inline constexpr UINT WM_CLEAR = 0x0303;
inline constexpr UINT WM_UNDO = 0x0304;
inline constexpr UINT WM_PRINT = 0x0317;
inline constexpr UINT WM_PRINTCLIENT = 0x0318;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

// ---- Styles

inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_CHILDWINDOW = WS_CHILD;
inline constexpr DWORD WS_ICONIC = WS_MINIMIZE;
inline constexpr DWORD WS_SIZEBOX = WS_THICKFRAME;
inline constexpr DWORD WS_TILED = WS_OVERLAPPED;
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
inline constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
inline constexpr DWORD WS_EX_MDICHILD = 0x00000040;
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
inline constexpr DWORD WS_EX_LEFT = 0x00000000;
inline constexpr DWORD WS_EX_RIGHT = 0x00001000;
inline constexpr DWORD WS_EX_LTRREADING = 0x00000000;
inline constexpr DWORD WS_EX_RTLREADING = 0x00002000;
inline constexpr DWORD WS_EX_LEFTSCROLLBAR = 0x00004000;
inline constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
inline constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
inline constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
inline constexpr DWORD WS_EX_LAYERED = 0x00080000;
inline constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;
inline constexpr DWORD WS_EX_OVERLAPPEDWINDOW = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;

inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_OWNDC = 0x0020;
inline constexpr UINT CS_CLASSDC = 0x0040;
inline constexpr UINT CS_PARENTDC = 0x0080;
inline constexpr UINT CS_NOCLOSE = 0x0200;
inline constexpr UINT CS_SAVEBITS = 0x0800;
inline constexpr UINT CS_GLOBALCLASS = 0x4000;

inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// ---- System colours (GetSysColor; a class brush may be (HBRUSH)(COLOR_* + 1))

inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_DESKTOP = COLOR_BACKGROUND;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_3DFACE = COLOR_BTNFACE;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT;
inline constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

inline constexpr UINT SMTO_NORMAL = 0x0000;
// The waiting thread does not handle sends aimed at it while it waits.
inline constexpr UINT SMTO_BLOCK = 0x0001;
inline constexpr UINT SMTO_ABORTIFHUNG = 0x0002;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_NORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_SHOWDEFAULT = 10;

inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWLP_WNDPROC = -4;
inline constexpr int GWLP_HINSTANCE = -6;
inline constexpr int GWLP_HWNDPARENT = -8;
inline constexpr int GWLP_ID = -12;
inline constexpr int GWLP_USERDATA = -21;

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

// Class names compare without ASCII case. The instance is not part of a class's identity here: there
// is one module. Unregistering fails while windows of the class exist.
ATOM RegisterClass(const WNDCLASS* wndClass);
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wndClass);

// The system cursors by id (IDC_ARROW ...); the instance must be null. The handle stands for the
// cursor until a display backend shows it.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR cursorName);

// Handles are pointer-sized, never in 0..0xFFFF and never reused. WM_NCCREATE and WM_CREATE are sent
// with the CREATESTRUCT; FALSE from the first or -1 from the second destroys the window and gives null.
// A window without WS_VISIBLE is hidden; with it, the window is shown after WM_CREATE. With WS_CHILD,
// `parent` is the parent and `menu` the control id (GWLP_ID); else `parent` is the owner (its top-level
// window when a child is given) and the window is top-level. A new child goes to the bottom of its
// siblings' z-order (the first-made is on top, as a dialog's tab order expects), a new top-level window
// to the top. CW_USEDEFAULT places top-level windows at (0, 0) and gives them half the screen.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
inline HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                         int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance,
                          param);
}
// Only on the window's own thread. Owned windows of the same thread are destroyed first; then the window
// gets WM_DESTROY, its children are destroyed, and it gets WM_NCDESTROY. Each loses its timers and its
// queued messages (their payloads go to their deleters), and sends still waiting for it return 0. It
// gives up the capture, the focus and the activation, and its area in the parent is repainted.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// TRUE when the window and all its ancestors have WS_VISIBLE.
BOOL IsWindowVisible(HWND window);
// SW_* (see "Showing" below). Returns whether the window had WS_VISIBLE before. A window being
// destroyed is hidden without WM_SHOWWINDOW.
BOOL ShowWindow(HWND window, int command);
// The parent of a child window, the owner of a WS_POPUP window, else null.
HWND GetParent(HWND window);
// The id of the thread that created the window (0 for a bad handle); the process id goes to `processId`.
DWORD GetWindowThreadProcessId(HWND window, DWORD* processId);
// GWL_STYLE, GWL_EXSTYLE, GWLP_WNDPROC, GWLP_USERDATA, GWLP_ID, GWLP_HINSTANCE, GWLP_HWNDPARENT, and
// the class's cbWndExtra bytes at offsets 0, 8, ... (a LONG_PTR each; out of range fails).
LONG_PTR GetWindowLongPtr(HWND window, int index);
LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value);
LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// WM_NCCREATE keeps the window's text, WM_CLOSE destroys the window, WM_PAINT paints nothing (and so
// validates), WM_ERASEBKGND fills with the class brush, WM_SETTEXT/WM_GETTEXT/WM_GETTEXTLENGTH keep the
// text, WM_WINDOWPOSCHANGED sends WM_MOVE and WM_SIZE, WM_SETCURSOR asks the parent and then sets the
// class cursor, WM_MOUSEACTIVATE asks the parent, WM_MOUSEWHEEL goes to the parent, WM_ACTIVATE sets the
// focus, WM_NCHITTEST gives HTCLIENT inside the window (HTVSCROLL and HTHSCROLL over its scroll bars,
// where WM_NCLBUTTONDOWN runs the bar's press), WM_SYSKEYDOWN Alt+F4 and WM_SYSCOMMAND act as described
// below, WM_CTLCOLOR* give the classic colours; anything else 0.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A null window posts to the calling thread's queue (which must exist), as PostThreadMessage would.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// The same posts with a payload that changes owner: the payload belongs to the call, which gives it
// to the receiver or to `deleter` (also when the post fails).
BOOL PostMessageOwned(HWND window, UINT message, WPARAM wParam, LPARAM lParam, MSG_PAYLOAD_DELETER deleter);
BOOL PostThreadMessageOwned(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam,
                            MSG_PAYLOAD_DELETER deleter);
// Ends the calling thread's loop: GetMessage returns WM_QUIT (and FALSE) once no posted or input
// message is left.
void PostQuitMessage(int exitCode);

// On the window's thread the procedure is called at once. From another thread the call waits until
// the owner handles the message, and meanwhile handles the sends aimed at the calling thread, so two
// threads sending to each other do not deadlock. 0 when the window or its thread goes away first.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// As SendMessage with a time-out on the platform clock. 0 (and ERROR_TIMEOUT) when it runs out; the
// owner still handles the message later, and the result is dropped.
LRESULT SendMessageTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                           UINT timeoutMs, DWORD_PTR* result);

// filterWindow null: every message of the thread; (HWND)-1: thread messages only; else that window and
// its children. A range of 0, 0 takes every message. GetMessage returns FALSE for WM_QUIT, -1 for a
// bad filter window.
BOOL GetMessage(MSG* msg, HWND filterWindow, UINT filterMin, UINT filterMax);
BOOL PeekMessage(MSG* msg, HWND filterWindow, UINT filterMin, UINT filterMax, UINT removeFlags);
// Calls the window procedure of msg->hwnd (on the window's thread only), or the timer procedure that
// a WM_TIMER carries in lParam. 0 when there is nothing to call.
LRESULT DispatchMessage(const MSG* msg);
// Posts the character of a key message (see "Keyboard" below).
BOOL TranslateMessage(const MSG* msg);

// Timers fire through the platform clock. With a window, the window must belong to the calling thread
// and the id is the caller's (setting it again restarts the timer); without, a new id is returned and
// WM_TIMER goes to the thread with a null window. WM_TIMER is generated when the queue holds nothing
// else, at most once per due time; a late thread gets one WM_TIMER, not one per missed interval.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND window, UINT_PTR id);

inline constexpr UINT QS_KEY = 0x0001;
inline constexpr UINT QS_MOUSEMOVE = 0x0002;
inline constexpr UINT QS_MOUSEBUTTON = 0x0004;
inline constexpr UINT QS_POSTMESSAGE = 0x0008;
inline constexpr UINT QS_TIMER = 0x0010;
inline constexpr UINT QS_PAINT = 0x0020;
inline constexpr UINT QS_SENDMESSAGE = 0x0040;
inline constexpr UINT QS_QUIT = 0x0080;
inline constexpr UINT QS_INPUT = QS_KEY | QS_MOUSEMOVE | QS_MOUSEBUTTON;
inline constexpr UINT QS_ALLINPUT = QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_SENDMESSAGE;

// What the calling thread's queue holds, among `flags`, in both words (this platform does not track
// what arrived since the last call separately). Input counts as QS_INPUT as a whole; a timer counts
// once it is due.
DWORD GetQueueStatus(UINT flags);

// For the display backends: an input message (mouse, keyboard) for the window's thread.
BOOL PostInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Windows of other processes ----
// platform/ipc makes top-level windows reachable from other processes under 31-bit registry handles
// (0x10000..0x7FFFFFFF), which never collide with local handles (1 << 32 and above). The calls below
// hand such handles to the hooks it installs; without hooks they are bad handles.
inline constexpr UINT WM_COPYDATA = 0x004A;

struct COPYDATASTRUCT {
    UINT_PTR dwData;
    DWORD cbData;
    LPVOID lpData;
};
using PCOPYDATASTRUCT = COPYDATASTRUCT*;

inline bool IsRemoteWindowHandle(HWND window) {
    uintptr_t value = reinterpret_cast<uintptr_t>(window);
    return value >= 0x10000 && value <= 0x7FFFFFFF;
}

struct RemoteWindowHooks {
    BOOL (*isWindow)(HWND window);
    // The payload never leaves this process: the hook runs `deleter` unless it hands the message to a
    // local window.
    BOOL (*postMessage)(HWND window, UINT message, WPARAM wParam, LPARAM lParam, MSG_PAYLOAD_DELETER deleter);
    LRESULT (*sendMessageTimeout)(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                                  UINT timeoutMs, DWORD_PTR* result);
    DWORD (*getWindowThreadProcessId)(HWND window, DWORD* processId);
    // Asked when no local top-level window matches.
    HWND (*findWindow)(LPCSTR className, LPCSTR windowName);
    // A local window is being destroyed.
    void (*windowDestroyed)(HWND window);
};
// The hooks must stay valid while installed; null removes them.
void SetRemoteWindowHooks(const RemoteWindowHooks* hooks);

// The class name of a window; the length copied (without the NUL), 0 for a bad handle.
int GetClassName(HWND window, LPSTR className, int maxCount);
// The first top-level window, local windows first, whose class (without ASCII case) and title match;
// a null name matches any.
HWND FindWindow(LPCSTR className, LPCSTR windowName);

// ---- Geometry
//
// Child windows have no frame: their window and client rectangles are the same, in the parent's client
// coordinates. Top-level windows leave their frame to the display, so their client area is the whole
// window too, placed in screen coordinates. The one exception is the window's own scroll bars
// (WS_VSCROLL, WS_HSCROLL; platform/user/scrollbar.h): they take a strip off the client area's right
// and bottom, and the client origin stays the window's.

inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_DRAWFRAME = SWP_FRAMECHANGED;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT SWP_NOCOPYBITS = 0x0100;
inline constexpr UINT SWP_NOOWNERZORDER = 0x0200;
inline constexpr UINT SWP_NOREPOSITION = SWP_NOOWNERZORDER;
inline constexpr UINT SWP_NOSENDCHANGING = 0x0400;

inline const HWND HWND_TOP = reinterpret_cast<HWND>(0);
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

// WM_WINDOWPOSCHANGING (unless SWP_NOSENDCHANGING; the handler may change the WINDOWPOS) and
// WM_WINDOWPOSCHANGED are sent; DefWindowProc turns the second into WM_MOVE and WM_SIZE. A moved or
// resized child is repainted with what it uncovered in its parent (unless SWP_NOREDRAW). insertAfter:
// HWND_TOP, HWND_BOTTOM, a sibling to go below, or for top-level windows HWND_TOPMOST/HWND_NOTOPMOST.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// Screen coordinates.
BOOL GetWindowRect(HWND window, RECT* rect);
// (0, 0, width, height).
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
// From one window's client coordinates to another's; a null window stands for the screen. Returns the
// offset added, x in the low word and y in the high word.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// The deepest visible, enabled window under a screen point: top-level windows in z-order, then their
// children. Windows of the calling thread that answer WM_NCHITTEST with HTTRANSPARENT are looked through.
HWND WindowFromPoint(POINT point);
inline constexpr UINT CWP_ALL = 0x0000;
inline constexpr UINT CWP_SKIPINVISIBLE = 0x0001;
inline constexpr UINT CWP_SKIPDISABLED = 0x0002;
inline constexpr UINT CWP_SKIPTRANSPARENT = 0x0004;
// The direct child of `parent` under the point (parent client coordinates), hidden and disabled ones
// included unless the flags skip them; `parent` itself when no child is there; null outside it.
HWND ChildWindowFromPoint(HWND parent, POINT point);
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);
// A pseudo window standing for the screen: GetWindowRect and GetClientRect give the screen's size.
// Top-level windows have it as their parent in GetAncestor(GA_PARENT) only.
HWND GetDesktopWindow();

inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;
inline constexpr UINT GW_ENABLEDPOPUP = 6;
// Siblings in z-order (the top first); top-level windows are siblings of each other.
HWND GetWindow(HWND window, UINT command);
// The topmost child of `window`; with null, the topmost top-level window.
HWND GetTopWindow(HWND window);
HWND GetNextWindow(HWND window, UINT command);
inline constexpr UINT GA_PARENT = 1;
inline constexpr UINT GA_ROOT = 2;
inline constexpr UINT GA_ROOTOWNER = 3;
HWND GetAncestor(HWND window, UINT flags);
BOOL IsChild(HWND parent, HWND window);
// A null or desktop parent makes the window top-level (it keeps its styles). Returns the old parent.
HWND SetParent(HWND window, HWND parent);

using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
// Every descendant, parents before their children, in z-order; stops when the procedure returns FALSE.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
// The calling process's top-level windows in z-order.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);

inline constexpr int GCL_STYLE = -26;
inline constexpr int GCLP_HBRBACKGROUND = -10;
inline constexpr int GCLP_HCURSOR = -12;
inline constexpr int GCLP_HICON = -14;
inline constexpr int GCLP_WNDPROC = -24;
ULONG_PTR GetClassLongPtr(HWND window, int index);
// Changes the class for all its windows.
ULONG_PTR SetClassLongPtr(HWND window, int index, LONG_PTR value);

// ---- Showing, enabling, text

// WM_SHOWWINDOW is sent when the visibility changes. Showing a top-level window (other than with the
// NA/NOACTIVATE/MINIMIZE forms) activates it; SW_SHOWMAXIMIZED makes it cover the screen's work area
// (WM_GETMINMAXINFO's ptMaxPosition and ptMaxSize) and SW_RESTORE brings back its normal place. Hiding
// the active window activates its owner. A window counts as visible when it and all its ancestors have
// WS_VISIBLE. Windows with WS_THICKFRAME keep to WM_GETMINMAXINFO's track sizes when moved or resized.
// DefWindowProc(WM_SETREDRAW, FALSE) makes a window count as hidden until WM_SETREDRAW TRUE.
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
// Sends WM_ENABLE when the state changes; disabling the focus window takes the focus away. Disabled
// windows get no mouse or keyboard input (mouse input over a disabled child goes to its parent).
// Returns whether the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
// Through WM_SETTEXT / WM_GETTEXT / WM_GETTEXTLENGTH (DefWindowProc keeps the text, from
// CreateWindowEx's name on). GBK; GetWindowText cuts without splitting a double-byte character.
BOOL SetWindowText(HWND window, LPCSTR text);
int GetWindowText(HWND window, LPSTR text, int maxCount);
int GetWindowTextLength(HWND window);

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CXFIXEDFRAME = SM_CXDLGFRAME;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CYFIXEDFRAME = SM_CYDLGFRAME;
inline constexpr int SM_CYVTHUMB = 9;
inline constexpr int SM_CXHTHUMB = 10;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXCURSOR = 13;
inline constexpr int SM_CYCURSOR = 14;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CXFULLSCREEN = 16;
inline constexpr int SM_CYFULLSCREEN = 17;
inline constexpr int SM_CYVSCROLL = 20;
inline constexpr int SM_CXHSCROLL = 21;
inline constexpr int SM_SWAPBUTTON = 23;
inline constexpr int SM_CXMIN = 28;
inline constexpr int SM_CYMIN = 29;
inline constexpr int SM_CXSIZE = 30;
inline constexpr int SM_CYSIZE = 31;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CXSIZEFRAME = SM_CXFRAME;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CYSIZEFRAME = SM_CYFRAME;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYEDGE = 46;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
inline constexpr int SM_CXMAXIMIZED = 61;
inline constexpr int SM_CYMAXIMIZED = 62;
inline constexpr int SM_CXVIRTUALSCREEN = 78;
inline constexpr int SM_CYVIRTUALSCREEN = 79;
inline constexpr int SM_CMONITORS = 80;
// The screen's size comes from the display (platform/gdi/surface.h ScreenMetrics); frames are the
// classic ones. 0 for what is not known.
int GetSystemMetrics(int index);
inline constexpr UINT SPI_GETWORKAREA = 0x0030;
// SPI_GETWORKAREA only: the whole screen.
BOOL SystemParametersInfo(UINT action, UINT uiParam, LPVOID pvParam, UINT winIni);

// The classic colours; the brushes are stock objects (never freed).
COLORREF GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);

// ---- Painting
//
// Each top-level window has a retained 24-bit surface; its children draw into it at their offsets,
// clipped to their ancestors, without their visible children when WS_CLIPCHILDREN is set, and without
// the siblings above them when WS_CLIPSIBLINGS is set. The update area is a region in client
// coordinates. Invalidating a window without WS_CLIPCHILDREN invalidates its children under the area
// too; hidden windows are not invalidated (showing one invalidates it whole). WM_PAINT goes to parents
// before their children. When a paint ends or a window DC is released, the part of the surface that
// changed goes to the display backend.

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;  // TRUE when WM_ERASEBKGND was not handled (returned 0)
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_INTERNALPAINT = 0x0002;
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_VALIDATE = 0x0008;
inline constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
inline constexpr UINT RDW_NOERASE = 0x0020;
inline constexpr UINT RDW_NOCHILDREN = 0x0040;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
inline constexpr UINT RDW_UPDATENOW = 0x0100;
inline constexpr UINT RDW_ERASENOW = 0x0200;
inline constexpr UINT RDW_FRAME = 0x0400;
inline constexpr UINT RDW_NOFRAME = 0x0800;

// Rectangles and regions in the window's client coordinates; null means the whole client area.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL ValidateRgn(HWND window, HRGN region);
// The bounds of the update region; with `erase`, WM_ERASEBKGND is sent first if an erase is pending.
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
// Copies the update region into `region`; returns its type (NULLREGION when there is none).
int GetUpdateRgn(HWND window, HRGN region, BOOL erase);
// RDW_INVALIDATE/RDW_VALIDATE with RDW_ERASE/RDW_NOERASE, RDW_INTERNALPAINT, RDW_ALLCHILDREN/
// RDW_NOCHILDREN, RDW_UPDATENOW (paints at once) and RDW_ERASENOW (erases at once).
BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);
// Sends WM_PAINT at once to the window and then its descendants that have an update area.
BOOL UpdateWindow(HWND window);
// Sends WM_ERASEBKGND when an erase is pending; the DC is clipped to the update region, which is then
// emptied.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// A DC on the window's part of its top-level surface, clipped like a paint's but to the whole visible
// area. ReleaseDC hands what was drawn to the display. GetWindowDC also covers the window's scroll
// bars (platform/user/scrollbar.h), its only non-client part.
// GetDC(null) gives a DC on a screen-sized scratch surface.
HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);
inline constexpr DWORD DCX_WINDOW = 0x00000001;
inline constexpr DWORD DCX_CACHE = 0x00000002;
inline constexpr DWORD DCX_CLIPCHILDREN = 0x00000008;
inline constexpr DWORD DCX_CLIPSIBLINGS = 0x00000010;
inline constexpr DWORD DCX_PARENTCLIP = 0x00000020;
inline constexpr DWORD DCX_EXCLUDERGN = 0x00000040;
inline constexpr DWORD DCX_INTERSECTRGN = 0x00000080;
// DCX_CLIPCHILDREN/DCX_CLIPSIBLINGS add those clips; DCX_INTERSECTRGN/DCX_EXCLUDERGN apply the region
// (client coordinates; the call takes it over).
HDC GetDCEx(HWND window, HRGN clip, DWORD flags);
int ReleaseDC(HWND window, HDC dc);
// Shifts the client area's pixels (or those of `rect`), clipped to `clip`, and invalidates what was
// uncovered. With no rectangle the children move along.
BOOL ScrollWindow(HWND window, int dx, int dy, const RECT* rect, const RECT* clip);
// DefWindowProc(WM_ERASEBKGND) fills the update area with the class brush and returns 1 (0 without a
// brush). WM_CTLCOLOR* give the classic colours and GetSysColorBrush's brushes.

// ---- Mouse

inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;
inline constexpr int WHEEL_DELTA = 120;

inline constexpr LRESULT HTERROR = -2;
inline constexpr LRESULT HTTRANSPARENT = -1;
inline constexpr LRESULT HTNOWHERE = 0;
inline constexpr LRESULT HTCLIENT = 1;
inline constexpr LRESULT HTCAPTION = 2;
inline constexpr LRESULT HTSYSMENU = 3;
inline constexpr LRESULT HTGROWBOX = 4;
inline constexpr LRESULT HTSIZE = HTGROWBOX;
inline constexpr LRESULT HTMENU = 5;
inline constexpr LRESULT HTHSCROLL = 6;
inline constexpr LRESULT HTVSCROLL = 7;
inline constexpr LRESULT HTMINBUTTON = 8;
inline constexpr LRESULT HTMAXBUTTON = 9;
inline constexpr LRESULT HTLEFT = 10;
inline constexpr LRESULT HTRIGHT = 11;
inline constexpr LRESULT HTTOP = 12;
inline constexpr LRESULT HTTOPLEFT = 13;
inline constexpr LRESULT HTTOPRIGHT = 14;
inline constexpr LRESULT HTBOTTOM = 15;
inline constexpr LRESULT HTBOTTOMLEFT = 16;
inline constexpr LRESULT HTBOTTOMRIGHT = 17;
inline constexpr LRESULT HTBORDER = 18;
inline constexpr LRESULT HTCLOSE = 20;

inline constexpr LRESULT MA_ACTIVATE = 1;
inline constexpr LRESULT MA_ACTIVATEANDEAT = 2;
inline constexpr LRESULT MA_NOACTIVATE = 3;
inline constexpr LRESULT MA_NOACTIVATEANDEAT = 4;

// Mouse input from the display reaches, in this order: the capture window if any; else the deepest
// visible, enabled window under the point whose WM_NCHITTEST is not HTTRANSPARENT (those are looked
// through to the windows below). That window first gets WM_SETCURSOR (not while the mouse is captured)
// and, for a button press in an inactive top-level window, WM_MOUSEACTIVATE. HTCLIENT gives the client
// messages (client coordinates in lParam; a second press within the double-click time and distance on
// a CS_DBLCLKS window gives WM_*BUTTONDBLCLK); other hit codes give the WM_NC* forms (screen
// coordinates). WM_MOUSEWHEEL goes to the focus window with screen coordinates; DefWindowProc passes
// it on to the parent.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
// The capture window if it belongs to the calling thread.
HWND GetCapture();

inline constexpr DWORD TME_HOVER = 0x00000001;
inline constexpr DWORD TME_LEAVE = 0x00000002;
inline constexpr DWORD TME_NONCLIENT = 0x00000010;
inline constexpr DWORD TME_QUERY = 0x40000000;
inline constexpr DWORD TME_CANCEL = 0x80000000;
inline constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;
struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};
// TME_LEAVE: WM_MOUSELEAVE is posted once when the pointer leaves the window (or its top-level
// window, or is already outside it); TME_CANCEL ends that. TME_QUERY fills in the current request.
// One window per thread is tracked. TME_HOVER is accepted and not acted on.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* event);
inline BOOL _TrackMouseEvent(TRACKMOUSEEVENT* event) {
    return TrackMouseEvent(event);
}
// The last pointer position seen from the display, in screen coordinates.
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT ms);
BOOL DragDetect(HWND window, POINT point);

inline const LPCSTR IDC_ARROW = MAKEINTRESOURCE(32512);
inline const LPCSTR IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const LPCSTR IDC_WAIT = MAKEINTRESOURCE(32514);
inline const LPCSTR IDC_CROSS = MAKEINTRESOURCE(32515);
inline const LPCSTR IDC_UPARROW = MAKEINTRESOURCE(32516);
inline const LPCSTR IDC_SIZENWSE = MAKEINTRESOURCE(32642);
inline const LPCSTR IDC_SIZENESW = MAKEINTRESOURCE(32643);
inline const LPCSTR IDC_SIZEWE = MAKEINTRESOURCE(32644);
inline const LPCSTR IDC_SIZENS = MAKEINTRESOURCE(32645);
inline const LPCSTR IDC_SIZEALL = MAKEINTRESOURCE(32646);
inline const LPCSTR IDC_NO = MAKEINTRESOURCE(32648);
inline const LPCSTR IDC_HAND = MAKEINTRESOURCE(32649);
inline const LPCSTR IDC_APPSTARTING = MAKEINTRESOURCE(32650);
inline const LPCSTR IDC_HELP = MAKEINTRESOURCE(32651);
// The stock id a LoadCursor handle stands for (IDC_* as a number), 0 for others.
UINT GetStockCursorId(HCURSOR cursor);
// Tells the display which cursor to show; returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The display counter: the cursor shows while it is 0 or more.
int ShowCursor(BOOL show);

#include "platform/user/keyboard.h"

// ---- Caret (state only: nothing is drawn)

// One caret per thread: CreateCaret replaces it (hidden), ShowCaret/HideCaret count like Win32's,
// DestroyCaret removes it. Positions are client coordinates of the caret's window.
BOOL CreateCaret(HWND window, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL ShowCaret(HWND window);
BOOL HideCaret(HWND window);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* point);
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT ms);
struct CaretState {
    HWND window;
    int width;
    int height;
    POINT position;
    bool visible;
};
// The calling thread's caret (for tests and controls that draw it); FALSE when there is none.
BOOL GetCaretState(CaretState* state);

// ---- System commands

inline constexpr WPARAM SC_SIZE = 0xF000;
inline constexpr WPARAM SC_MOVE = 0xF010;
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_MAXIMIZE = 0xF030;
inline constexpr WPARAM SC_NEXTWINDOW = 0xF040;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_KEYMENU = 0xF100;
inline constexpr WPARAM SC_RESTORE = 0xF120;
// DefWindowProc(WM_SYSCOMMAND): SC_CLOSE sends WM_CLOSE; SC_MINIMIZE, SC_MAXIMIZE and SC_RESTORE show
// the window so.

// WM_GETDLGCODE answers.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

// The parts of a message parameter.
constexpr WORD LOWORD(UINT_PTR value) {
    return static_cast<WORD>(value & 0xFFFF);
}
constexpr WORD HIWORD(UINT_PTR value) {
    return static_cast<WORD>((value >> 16) & 0xFFFF);
}
constexpr BYTE LOBYTE(UINT_PTR value) {
    return static_cast<BYTE>(value & 0xFF);
}
constexpr BYTE HIBYTE(UINT_PTR value) {
    return static_cast<BYTE>((value >> 8) & 0xFF);
}
constexpr LPARAM MAKELPARAM(int low, int high) {
    return static_cast<LPARAM>(static_cast<DWORD>((static_cast<DWORD>(high) & 0xFFFF) << 16 |
                                                  (static_cast<DWORD>(low) & 0xFFFF)));
}
constexpr WPARAM MAKEWPARAM(int low, int high) {
    return static_cast<WPARAM>(static_cast<DWORD>((static_cast<DWORD>(high) & 0xFFFF) << 16 |
                                                  (static_cast<DWORD>(low) & 0xFFFF)));
}
constexpr LRESULT MAKELRESULT(int low, int high) {
    return MAKELPARAM(low, high);
}
constexpr DWORD MAKELONG(int low, int high) {
    return (static_cast<DWORD>(high) & 0xFFFF) << 16 | (static_cast<DWORD>(low) & 0xFFFF);
}
// Signed coordinates of a mouse message.
constexpr int GET_X_LPARAM(LPARAM lParam) {
    return static_cast<short>(lParam & 0xFFFF);
}
constexpr int GET_Y_LPARAM(LPARAM lParam) {
    return static_cast<short>((lParam >> 16) & 0xFFFF);
}
constexpr short GET_WHEEL_DELTA_WPARAM(WPARAM wParam) {
    return static_cast<short>((wParam >> 16) & 0xFFFF);
}
constexpr WORD GET_KEYSTATE_WPARAM(WPARAM wParam) {
    return static_cast<WORD>(wParam & 0xFFFF);
}
