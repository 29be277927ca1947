// CWnd: a window of the window manager seen as a C++ object, with its message map.
//
// Every window a CWnd creates or subclasses runs through AfxWndProc, which finds the window's CWnd in
// the calling thread's handle map and calls its WindowProc: the message map first (most derived class
// first), then DefWindowProc, which calls the procedure the window had before (or ::DefWindowProc).
// Default() inside a handler passes the message being handled on that way.
//
// Windows of classes registered through the framework (AfxRegisterWndClass, AfxRegisterClass and the
// default class of Create) belong to their CWnd from their very first message, so the message map sees
// WM_NCCREATE and WM_CREATE. A window of another class (a control class) is subclassed as soon as
// CreateWindowEx returns: its CWnd sees everything from then on.
//
// Notifications of child windows are offered to the child's own CWnd first (reflection): WM_COMMAND
// and WM_NOTIFY before the parent's map sees them; WM_CTLCOLOR*, WM_DRAWITEM and WM_MEASUREITEM when
// the parent's handler passes them on to CWnd's default handler (which every class without its own
// handler has). A child takes them with ON_CONTROL_REFLECT, ON_NOTIFY_REFLECT, ON_WM_CTLCOLOR_REFLECT
// or by overriding OnChildNotify.
//
// When the window is destroyed, WM_NCDESTROY detaches it from its CWnd and calls PostNcDestroy, where
// a heap object may delete itself. A CWnd destroyed while it still has its window destroys the window.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/afx/dc.h"
#include "platform/afx/geometry.h"
#include "platform/afx/object.h"
#include "platform/base/cstring.h"
#include "platform/user/commctrl.h"
#include "platform/user/controls.h"
#include "platform/user/defer_window_pos.h"
#include "platform/user/dialog.h"
#include "platform/user/scrollbar.h"
#include "platform/user/user.h"

// Declared by the controls that measure their items; handlers only pass the pointer on.
struct MEASUREITEMSTRUCT;
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;
using LPCREATESTRUCT = CREATESTRUCT*;

// The kinds that WM_CTLCOLOR handlers get, one per WM_CTLCOLORxxx message.
inline constexpr UINT CTLCOLOR_MSGBOX = 0;
inline constexpr UINT CTLCOLOR_EDIT = 1;
inline constexpr UINT CTLCOLOR_LISTBOX = 2;
inline constexpr UINT CTLCOLOR_BTN = 3;
inline constexpr UINT CTLCOLOR_DLG = 4;
inline constexpr UINT CTLCOLOR_SCROLLBAR = 5;
inline constexpr UINT CTLCOLOR_STATIC = 6;

// m_nFlags.
inline constexpr UINT WF_MODALLOOP = 0x0010;
inline constexpr UINT WF_CONTINUEMODAL = 0x0020;

// RunModalLoop flags.
inline constexpr DWORD MLF_NOIDLEMSG = 0x0001;
inline constexpr DWORD MLF_NOKICKIDLE = 0x0002;
inline constexpr DWORD MLF_SHOWONIDLE = 0x0004;

LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class CFrameWnd;
class CMenu;
class CScrollBar;
class CWnd;

// Data exchange between a window's controls and its members (DoDataExchange overrides).
struct CDataExchange {
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    HWND m_hWnd = nullptr;

    CWnd() = default;
    ~CWnd() override;

    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }
    bool operator==(const CWnd& other) const { return m_hWnd == other.m_hWnd; }

    // The CWnd of a window on this thread: its permanent object, else a temporary one that lives until
    // the thread's next idle time. Null for a null handle.
    static CWnd* FromHandle(HWND window);
    // Only a permanent object (Attach, Create, SubclassWindow) of this thread.
    static CWnd* FromHandlePermanent(HWND window);
    // Makes this the window's permanent object; FALSE when the window already has one.
    BOOL Attach(HWND window);
    HWND Detach();

    // `className` null: the framework's default class. `id` is the child id (a child window) .
    virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                        void* context = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id, LPVOID param = nullptr);
    virtual BOOL DestroyWindow();

    // Routes the window's messages through this object; PreSubclassWindow runs first. Only for windows
    // of the calling thread.
    BOOL SubclassWindow(HWND window);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    // ---- Messages
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The message map: TRUE and the result when an entry took the message.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // The window's previous procedure, or ::DefWindowProc.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The message being handled, passed on to DefWindowProc.
    LRESULT Default();
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A notification the parent reflects back to this child; the reflected entries of the map.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Offers a child's notification to the child's CWnd.
    static BOOL ReflectMessage(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // PreTranslateMessage of each window from msg->hwnd up its parents, up to and including `stop`.
    static BOOL WalkPreTranslateTree(HWND stop, MSG* msg);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // ---- Modal loops (dialogs)
    int RunModalLoop(DWORD flags = 0);
    virtual BOOL ContinueModal();
    virtual void EndModalLoop(int result);

    // ---- State and geometry
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags = 0);
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    BOOL IsWindowEnabled() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT* rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags);
    void GetWindowRect(RECT* rect) const;
    void GetClientRect(RECT* rect) const;
    void ClientToScreen(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    void ScreenToClient(POINT* point) const;
    void ScreenToClient(RECT* rect) const;
    void MapWindowPoints(CWnd* to, POINT* points, UINT count) const;
    void MapWindowPoints(CWnd* to, RECT* rect) const;
    // Centres on `alternate`, else the owner or parent, else the screen.
    void CenterWindow(CWnd* alternate = nullptr);
    BOOL IsChild(const CWnd* window) const;

    // ---- Family
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* newParent);
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetWindow(UINT command) const;
    // The nearest ancestor that is a frame window (CFrameWnd), or null.
    CFrameWnd* GetParentFrame() const;
    // Sends to every child (and, with `deep`, their children), skipping windows without a permanent
    // object when `onlyPermanent`.
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE,
                                  BOOL onlyPermanent = FALSE) const;
    // The descendant with that id: the direct children first, then theirs.
    CWnd* GetDescendantWindow(int id, BOOL onlyPermanent = FALSE) const;
    // Lays out the control bars with ids in first..last along the client area's edges (WM_SIZEPARENT)
    // and gives the rest to the child `idLeftOver`. reposQuery only measures: `rectParam` gets the rest.
    // reposExtra keeps the borders of `rectParam` (left, top, right, bottom) free around the rest.
    enum RepositionFlags { reposDefault = 0, reposQuery = 1, reposExtra = 2 };
    void RepositionBars(UINT idFirst, UINT idLast, UINT idLeftOver, UINT flags = reposDefault,
                        RECT* rectParam = nullptr, const RECT* rectClient = nullptr, BOOL stretch = TRUE);
    static CWnd* WindowFromPoint(POINT point);
    CWnd* ChildWindowFromPoint(POINT point) const;

    // ---- Text and children
    void SetWindowText(LPCSTR text);
    int GetWindowText(LPSTR text, int maxCount) const;
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int id);
    void SetDlgItemText(int id, LPCSTR text);
    int GetDlgItemText(int id, LPSTR text, int maxCount) const;
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;
    HICON SetIcon(HICON icon, BOOL big);
    // The window's system menu; `revert` TRUE restores it and gives null.
    CMenu* GetSystemMenu(BOOL revert) const;
    // The window's menu (a temporary object unless one is attached); SetMenu(nullptr) takes it off.
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* menu);
    void DrawMenuBar();
    // DoDataExchange: `save` TRUE reads the controls into the members.
    BOOL UpdateData(BOOL save = TRUE);
    virtual void DoDataExchange(CDataExchange* dx);

    // ---- Painting
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void InvalidateRgn(CRgn* region, BOOL erase = TRUE);
    void ValidateRect(const RECT* rect);
    void UpdateWindow();
    BOOL RedrawWindow(const RECT* rect = nullptr, CRgn* region = nullptr, UINT flags = 0x0001 | 0x0004 | 0x0100);
    BOOL GetUpdateRect(RECT* rect, BOOL erase = FALSE);
    void SetRedraw(BOOL redraw = TRUE);
    void ScrollWindow(int dx, int dy, const RECT* rect = nullptr, const RECT* clip = nullptr);
    // The window's own scroll bars (platform/user/scrollbar.h).
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
    int GetScrollPos(int bar) const;
    void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE);
    void GetScrollRange(int bar, int* minPos, int* maxPos) const;
    BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL);
    // The largest position the bar reaches (its maximum less the page plus one).
    int GetScrollLimit(int bar);
    void ShowScrollBar(UINT bar, BOOL show = TRUE);
    BOOL EnableScrollBar(int bar, UINT arrows = ESB_ENABLE_BOTH);
    // A temporary CDC on the window (ReleaseDC gives it back).
    CDC* GetDC();
    CDC* GetWindowDC();
    int ReleaseDC(CDC* dc);
    CDC* BeginPaint(PAINTSTRUCT* paint);
    void EndPaint(const PAINTSTRUCT* paint);

    // A message box owned by this window; a null caption gives the application's name.
    int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);

    // ---- Timers, focus, capture, activation
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc = nullptr);
    BOOL KillTimer(UINT_PTR id);
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    CWnd* SetActiveWindow();
    static CWnd* GetActiveWindow();
    BOOL SetForegroundWindow();
    static CWnd* GetForegroundWindow();
    void BringWindowToTop();

    UINT m_nFlags = 0;

protected:
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PreSubclassWindow();
    // After the window is gone and detached; heap windows that own themselves delete themselves here.
    virtual void PostNcDestroy();

    // ---- The default handlers (each passes the message on with Default())
    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    // Detaches the window and calls PostNcDestroy: a class that handles WM_NCDESTROY calls this last.
    void OnNcDestroy();
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnTimer(UINT_PTR id);
    void OnSize(UINT type, int cx, int cy);
    void OnMove(int x, int y);
    void OnClose();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnRButtonDblClk(UINT flags, CPoint point);
    void OnMButtonDown(UINT flags, CPoint point);
    void OnMButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    // `scrollBar` is null: the window's own bars send these.
    void OnVScroll(UINT code, UINT pos, CScrollBar* scrollBar);
    void OnHScroll(UINT code, UINT pos, CScrollBar* scrollBar);
    void OnMouseLeave();
    void OnMouseHover(UINT flags, CPoint point);
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);
    // Reflects to the control first (ON_WM_CTLCOLOR_REFLECT), else the default colours.
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnKeyUp(UINT ch, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnSysKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnSysChar(UINT ch, UINT repeat, UINT flags);
    void OnShowWindow(BOOL show, UINT status);
    BOOL OnCopyData(CWnd* window, COPYDATASTRUCT* data);
    // Reflect to the control with the id first.
    void OnDrawItem(int idCtl, LPDRAWITEMSTRUCT drawItem);
    void OnMeasureItem(int idCtl, LPMEASUREITEMSTRUCT measureItem);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    LRESULT OnNcHitTest(CPoint point);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnActivateApp(BOOL active, DWORD threadId);
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnSetFocus(CWnd* oldWindow);
    void OnKillFocus(CWnd* newWindow);
    void OnEnable(BOOL enable);
    void OnCancelMode();
    UINT OnGetDlgCode();
    void OnSysColorChange();
    void OnWindowPosChanging(WINDOWPOS* pos);
    void OnWindowPosChanged(WINDOWPOS* pos);
    void OnCaptureChanged(CWnd* window);
    void OnContextMenu(CWnd* window, CPoint point);

    friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT AfxCallWndProc(CWnd*, HWND, UINT, WPARAM, LPARAM);

    WNDPROC m_pfnSuper = nullptr;
    int m_nModalResult = 0;

    DECLARE_MESSAGE_MAP()
};

// Runs a message through a CWnd as AfxWndProc does (current message kept for Default(), detach after
// WM_NCDESTROY).
LRESULT AfxCallWndProc(CWnd* wnd, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A window class of the framework with these attributes, registered on first use; the name stays valid
// for the whole process.
LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                           HICON icon = nullptr);
// Registers `wndClass` with AfxWndProc as its procedure (lpfnWndProc is replaced), so its windows
// belong to their CWnd from their first message. TRUE also when the class exists already.
BOOL AfxRegisterClass(WNDCLASS* wndClass);
// The message the calling thread is handling (inside a handler).
const MSG* AfxGetCurrentMessage();
// Deletes this thread's temporary window, DC, drawing and menu objects.
void AfxDeleteTempMaps();
void AfxDeleteTempMenuMap();
// For tests: the temporary and permanent window objects of this thread.
size_t AfxTempWindowCount();
size_t AfxPermanentWindowCount();

// A message box owned by the thread's main window, with the application's name as caption.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK);

inline HWND AfxSafeHwnd(const CWnd* window) {
    return window ? window->m_hWnd : nullptr;
}

namespace afx_detail {

inline CPoint PointOf(LPARAM lParam) {
    return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}
inline CWnd* WndOf(UINT_PTR handle) {
    return CWnd::FromHandle(reinterpret_cast<HWND>(handle));
}
inline CDC* DcOf(UINT_PTR handle) {
    return CDC::FromHandle(reinterpret_cast<HDC>(handle));
}
template <class T>
inline LRESULT ResultOf(T value) {
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<LRESULT>(value);
    else if constexpr (sizeof(T) <= 4 && std::is_unsigned_v<T>)
        // UINT answers such as HTTRANSPARENT (-1) keep their sign.
        return static_cast<LRESULT>(static_cast<int32_t>(value));
    else
        return static_cast<LRESULT>(value);
}

}  // namespace afx_detail

// ---- Window message entries, with the framework's handler signatures

#define AFX_WM_ENTRY(msg, body) {msg, 0, 0, 0, AFX_THUNK { (void)afx_call; body; return TRUE; }, nullptr},
#define AFX_WM_MOUSE(msg, fn) AFX_WM_ENTRY(msg, AFX_THIS->fn(static_cast<UINT>(afx_call.wParam), afx_detail::PointOf(afx_call.lParam)))
#define AFX_WM_KEY(msg, fn) AFX_WM_ENTRY(msg, AFX_THIS->fn(static_cast<UINT>(afx_call.wParam), LOWORD(static_cast<UINT_PTR>(afx_call.lParam)), HIWORD(static_cast<UINT_PTR>(afx_call.lParam))))

#define ON_WM_CREATE() AFX_WM_ENTRY(WM_CREATE, afx_call.result = AFX_THIS->OnCreate(reinterpret_cast<LPCREATESTRUCT>(afx_call.lParam)))
#define ON_WM_DESTROY() AFX_WM_ENTRY(WM_DESTROY, AFX_THIS->OnDestroy())
#define ON_WM_NCDESTROY() AFX_WM_ENTRY(WM_NCDESTROY, AFX_THIS->OnNcDestroy())
#define ON_WM_PAINT() AFX_WM_ENTRY(WM_PAINT, AFX_THIS->OnPaint())
#define ON_WM_ERASEBKGND() AFX_WM_ENTRY(WM_ERASEBKGND, afx_call.result = AFX_THIS->OnEraseBkgnd(afx_detail::DcOf(afx_call.wParam)))
#define ON_WM_TIMER() AFX_WM_ENTRY(WM_TIMER, AFX_THIS->OnTimer(static_cast<UINT_PTR>(afx_call.wParam)))
#define ON_WM_SIZE() AFX_WM_ENTRY(WM_SIZE, AFX_THIS->OnSize(static_cast<UINT>(afx_call.wParam), LOWORD(static_cast<UINT_PTR>(afx_call.lParam)), HIWORD(static_cast<UINT_PTR>(afx_call.lParam))))
#define ON_WM_MOVE() AFX_WM_ENTRY(WM_MOVE, AFX_THIS->OnMove(GET_X_LPARAM(afx_call.lParam), GET_Y_LPARAM(afx_call.lParam)))
#define ON_WM_CLOSE() AFX_WM_ENTRY(WM_CLOSE, AFX_THIS->OnClose())
#define ON_WM_LBUTTONDOWN() AFX_WM_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_WM_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_WM_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_WM_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_WM_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_WM_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_WM_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_WM_MOUSE(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MOUSEMOVE() AFX_WM_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_MOUSEHOVER() AFX_WM_MOUSE(WM_MOUSEHOVER, OnMouseHover)
#define ON_WM_MOUSELEAVE() AFX_WM_ENTRY(WM_MOUSELEAVE, AFX_THIS->OnMouseLeave())
#define ON_WM_VSCROLL() AFX_WM_ENTRY(WM_VSCROLL, AFX_THIS->OnVScroll(LOWORD(afx_call.wParam), HIWORD(afx_call.wParam), nullptr))
#define ON_WM_HSCROLL() AFX_WM_ENTRY(WM_HSCROLL, AFX_THIS->OnHScroll(LOWORD(afx_call.wParam), HIWORD(afx_call.wParam), nullptr))
#define ON_WM_MOUSEWHEEL() AFX_WM_ENTRY(WM_MOUSEWHEEL, afx_call.result = AFX_THIS->OnMouseWheel(GET_KEYSTATE_WPARAM(afx_call.wParam), GET_WHEEL_DELTA_WPARAM(afx_call.wParam), afx_detail::PointOf(afx_call.lParam)))
#define ON_WM_SETCURSOR() AFX_WM_ENTRY(WM_SETCURSOR, afx_call.result = AFX_THIS->OnSetCursor(afx_detail::WndOf(afx_call.wParam), static_cast<UINT>(static_cast<short>(LOWORD(static_cast<UINT_PTR>(afx_call.lParam)))), HIWORD(static_cast<UINT_PTR>(afx_call.lParam))))
#define ON_WM_MOUSEACTIVATE() AFX_WM_ENTRY(WM_MOUSEACTIVATE, afx_call.result = AFX_THIS->OnMouseActivate(afx_detail::WndOf(afx_call.wParam), static_cast<UINT>(static_cast<short>(LOWORD(static_cast<UINT_PTR>(afx_call.lParam)))), HIWORD(static_cast<UINT_PTR>(afx_call.lParam))))
// Every WM_CTLCOLORxxx, with its CTLCOLOR_* kind.
#define ON_WM_CTLCOLOR() AFX_WM_ENTRY(WM_CTLCOLOR, afx_call.result = afx_detail::ResultOf(AFX_THIS->OnCtlColor(afx_detail::DcOf(afx_call.wParam), afx_detail::WndOf(static_cast<UINT_PTR>(afx_call.lParam)), afx_call.code)))
#define ON_WM_KEYDOWN() AFX_WM_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_WM_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_WM_KEY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() AFX_WM_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSCHAR() AFX_WM_KEY(WM_SYSCHAR, OnSysChar)
#define ON_WM_SHOWWINDOW() AFX_WM_ENTRY(WM_SHOWWINDOW, AFX_THIS->OnShowWindow(static_cast<BOOL>(afx_call.wParam), static_cast<UINT>(afx_call.lParam)))
#define ON_WM_COPYDATA() AFX_WM_ENTRY(WM_COPYDATA, afx_call.result = AFX_THIS->OnCopyData(afx_detail::WndOf(afx_call.wParam), reinterpret_cast<COPYDATASTRUCT*>(afx_call.lParam)))
#define ON_WM_DRAWITEM() AFX_WM_ENTRY(WM_DRAWITEM, AFX_THIS->OnDrawItem(static_cast<int>(afx_call.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(afx_call.lParam)); afx_call.result = TRUE)
#define ON_WM_MEASUREITEM() AFX_WM_ENTRY(WM_MEASUREITEM, AFX_THIS->OnMeasureItem(static_cast<int>(afx_call.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(afx_call.lParam)); afx_call.result = TRUE)
#define ON_WM_GETMINMAXINFO() AFX_WM_ENTRY(WM_GETMINMAXINFO, AFX_THIS->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(afx_call.lParam)))
#define ON_WM_NCHITTEST() AFX_WM_ENTRY(WM_NCHITTEST, afx_call.result = afx_detail::ResultOf(AFX_THIS->OnNcHitTest(afx_detail::PointOf(afx_call.lParam))))
#define ON_WM_ACTIVATE() AFX_WM_ENTRY(WM_ACTIVATE, AFX_THIS->OnActivate(LOWORD(afx_call.wParam), afx_detail::WndOf(static_cast<UINT_PTR>(afx_call.lParam)), HIWORD(afx_call.wParam)))
#define ON_WM_ACTIVATEAPP() AFX_WM_ENTRY(WM_ACTIVATEAPP, AFX_THIS->OnActivateApp(static_cast<BOOL>(afx_call.wParam), static_cast<DWORD>(afx_call.lParam)))
#define ON_WM_SYSCOMMAND() AFX_WM_ENTRY(WM_SYSCOMMAND, AFX_THIS->OnSysCommand(static_cast<UINT>(afx_call.wParam), afx_call.lParam))
#define ON_WM_SETFOCUS() AFX_WM_ENTRY(WM_SETFOCUS, AFX_THIS->OnSetFocus(afx_detail::WndOf(afx_call.wParam)))
#define ON_WM_KILLFOCUS() AFX_WM_ENTRY(WM_KILLFOCUS, AFX_THIS->OnKillFocus(afx_detail::WndOf(afx_call.wParam)))
#define ON_WM_ENABLE() AFX_WM_ENTRY(WM_ENABLE, AFX_THIS->OnEnable(static_cast<BOOL>(afx_call.wParam)))
#define ON_WM_CANCELMODE() AFX_WM_ENTRY(WM_CANCELMODE, AFX_THIS->OnCancelMode())
#define ON_WM_GETDLGCODE() AFX_WM_ENTRY(WM_GETDLGCODE, afx_call.result = afx_detail::ResultOf(AFX_THIS->OnGetDlgCode()))
#define ON_WM_SYSCOLORCHANGE() AFX_WM_ENTRY(WM_SYSCOLORCHANGE, AFX_THIS->OnSysColorChange())
#define ON_WM_WINDOWPOSCHANGING() AFX_WM_ENTRY(WM_WINDOWPOSCHANGING, AFX_THIS->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(afx_call.lParam)))
#define ON_WM_WINDOWPOSCHANGED() AFX_WM_ENTRY(WM_WINDOWPOSCHANGED, AFX_THIS->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(afx_call.lParam)))
#define ON_WM_CAPTURECHANGED() AFX_WM_ENTRY(WM_CAPTURECHANGED, AFX_THIS->OnCaptureChanged(afx_detail::WndOf(static_cast<UINT_PTR>(afx_call.lParam))))
#define ON_WM_CONTEXTMENU() AFX_WM_ENTRY(WM_CONTEXTMENU, AFX_THIS->OnContextMenu(afx_detail::WndOf(afx_call.wParam), afx_detail::PointOf(afx_call.lParam)))

// Control notifications by id.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// The control's own colours when its parent reflects WM_CTLCOLOR: HBRUSH CtlColor(CDC*, UINT kind). A
// null brush leaves the parent's answer.
#define ON_WM_CTLCOLOR_REFLECT()                                                                                        \
    {WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, AFX_THUNK {                                                              \
         HBRUSH afx_brush = AFX_THIS->CtlColor(afx_detail::DcOf(afx_call.wParam), afx_call.code);                      \
         afx_call.result = reinterpret_cast<LRESULT>(afx_brush);                                                        \
         return afx_brush ? TRUE : FALSE;                                                                               \
     }, nullptr},

// ---- DCs on windows: taken in the constructor, given back (original objects selected back first) in
// the destructor.

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd = nullptr;
};

class CClientDC : public CDC {
public:
    // Null: the screen.
    explicit CClientDC(CWnd* window);
    ~CClientDC() override;

protected:
    HWND m_hWnd = nullptr;
};

class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* window);
    ~CWindowDC() override;

protected:
    HWND m_hWnd = nullptr;
};
