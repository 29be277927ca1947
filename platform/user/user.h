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
#include "platform/gdi/geometry.h"
#include "platform/res/resource.h"
#include "platform/user/kernel.h"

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

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_MOUSEFIRST = 0x0200;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_MOUSELAST = 0x020E;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;

inline constexpr int COLOR_WINDOW = 5;

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

inline constexpr UINT SMTO_NORMAL = 0x0000;
// The waiting thread does not handle sends aimed at it while it waits.
inline constexpr UINT SMTO_BLOCK = 0x0001;
inline constexpr UINT SMTO_ABORTIFHUNG = 0x0002;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;

inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWLP_WNDPROC = -4;
inline constexpr int GWLP_USERDATA = -21;

inline const LPCSTR IDC_ARROW = MAKEINTRESOURCE(32512);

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
// A window without WS_VISIBLE is hidden.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
inline HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                         int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance,
                          param);
}
// Only on the window's own thread. Children go first; each window gets WM_DESTROY then WM_NCDESTROY,
// loses its timers and its queued messages (their payloads go to their deleters), and sends still
// waiting for it return 0.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
// Returns whether the window was visible before.
BOOL ShowWindow(HWND window, int command);
HWND GetParent(HWND window);
// The id of the thread that created the window (0 for a bad handle); the process id goes to `processId`.
DWORD GetWindowThreadProcessId(HWND window, DWORD* processId);
LONG_PTR GetWindowLongPtr(HWND window, int index);
LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value);
LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// WM_NCCREATE → TRUE, WM_CLOSE destroys the window, WM_PAINT validates it; anything else 0.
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
// Keyboard translation comes with the input backends; until then nothing is translated (FALSE).
BOOL TranslateMessage(const MSG* msg);

// Timers fire through the platform clock. With a window, the window must belong to the calling thread
// and the id is the caller's (setting it again restarts the timer); without, a new id is returned and
// WM_TIMER goes to the thread with a null window. WM_TIMER is generated when the queue holds nothing
// else, at most once per due time; a late thread gets one WM_TIMER, not one per missed interval.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND window, UINT_PTR id);

// The update area, as a bounding rectangle (null: the whole window). A window with an update area gets
// WM_PAINT until it is validated.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);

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
