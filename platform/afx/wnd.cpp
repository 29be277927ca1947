/*
 * Ties window handles to CWnd objects and carries messages between them. AfxWndProc finds the
 * object for a handle, AfxCallWndProc records the message for Default(), and WindowProc tries the
 * message map before the previous window procedure. A window gets its object either from its first
 * message during CreateEx or through SubclassWindow. The tie ends at WM_NCDESTROY, where the
 * object is detached and PostNcDestroy may delete it. The pending object and the current message
 * are kept per thread, so creation and handling belong on the window's own thread.
 */
#include "platform/afx/wnd.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

#include "platform/afx/handle_map.h"
#include "platform/afx/menu.h"
#include "platform/afx/thread.h"

namespace {

// The first callback wraps a handle that has no object. The second clears m_hWnd, and since ~CWnd
// returns early on a null handle, a wrapper cleared this way can be deleted without destroying the
// real window.
afx_detail::HandleMap<HWND, CWnd>& WndMap() {
    // Never destroyed: windows may go after static destructors began.
    static auto* map = new afx_detail::HandleMap<HWND, CWnd>(
        [](HWND window) {
            auto* wnd = new CWnd;
            wnd->m_hWnd = window;
            return wnd;
        },
        [](CWnd* wnd) { wnd->m_hWnd = nullptr; });
    return *map;
}

// The CWnd whose window is being created on this thread: the first message of a window of a framework
// class attaches it.
thread_local CWnd* t_pWndInit = nullptr;
// The message being handled on this thread (for Default()).
thread_local MSG t_current{};

const char kDefaultClass[] = "AfxWnd";

// Tells whether windows of this class call AfxWndProc from their first message. CreateEx uses the
// answer to choose between attaching during creation and subclassing afterwards. An unknown class
// counts as not ours.
bool IsFrameworkClass(LPCSTR className) {
    WNDCLASS wc{};
    return ::GetClassInfo(nullptr, className, &wc) && wc.lpfnWndProc == AfxWndProc;
}

LPCSTR DefaultClass() {
    static std::once_flag once;
    // Registers the fallback class once per process, even when several threads create their first
    // window together.
    std::call_once(once, [] {
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = AfxWndProc;
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kDefaultClass;
        ::RegisterClass(&wc);
    });
    return kDefaultClass;
}

HWND FindChildById(HWND parent, int id) {
    return parent ? ::GetDlgItem(parent, id) : nullptr;
}

// The thread's main window going away ends the thread's loop.
void ForgetThreadWindow(CWnd* wnd) {
    CWinThread* thread = AfxGetThread();
    if (!thread) return;
    if (thread->m_pMainWnd == wnd) {
        // Cleared before the quit is posted, so a later call for the same object posts no second
        // one.
        thread->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    if (thread->m_pActiveWnd == wnd) thread->m_pActiveWnd = nullptr;
}

bool IsCtlColorMessage(UINT message) {
    // Relies on the seven WM_CTLCOLOR* messages having consecutive numbers.
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

}  // namespace

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

// ---- Window procedure

LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(window);
    if (!wnd) {
        // No object is attached yet, so this may be the first message of a window that CreateEx is
        // making. A pending object that already has a handle is not taken over, and the message
        // gets default handling.
        wnd = t_pWndInit;
        if (!wnd || wnd->m_hWnd) return ::DefWindowProc(window, message, wParam, lParam);
        // Cleared before any handler runs, so a window created from within one cannot claim the
        // same object. CreateEx also reads the cleared pointer as proof that the attachment took
        // place.
        t_pWndInit = nullptr;
        if (!wnd->Attach(window)) return ::DefWindowProc(window, message, wParam, lParam);
        // The class's own procedure is AfxWndProc, so unhandled messages must go to the system
        // default rather than back here.
        wnd->m_pfnSuper = ::DefWindowProc;
        wnd->PreSubclassWindow();
    }
    return AfxCallWndProc(wnd, window, message, wParam, lParam);
}

LRESULT AfxCallWndProc(CWnd* wnd, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Handlers often send further messages, which overwrite t_current. Restoring the saved copy
    // lets a Default() call made after such a nested send still see the outer message.
    MSG saved = t_current;
    t_current = MSG{window, message, wParam, lParam, 0, {0, 0}};
    LRESULT result = wnd->WindowProc(message, wParam, lParam);
    // A class that took WM_NCDESTROY without passing it on still lets go of the window.
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(window) == wnd) {
        // Usually OnNcDestroy has already detached the object, which may be deleted by now. The
        // test above therefore compares the pointer without dereferencing it.
        ForgetThreadWindow(wnd);
        // Detaching comes first because PostNcDestroy may delete the object.
        wnd->Detach();
        wnd->PostNcDestroy();
    }
    t_current = saved;
    return result;
}

const MSG* AfxGetCurrentMessage() {
    // The record changes with each message handled on this thread, so a caller that needs it
    // across other calls should copy it.
    return &t_current;
}

// ---- Handle map

CWnd::~CWnd() {
    if (!m_hWnd) return;
    DWORD owner = ::GetWindowThreadProcessId(m_hWnd, nullptr);
    // A window can be destroyed only by the thread that owns it. Derived destructors have already
    // run here, so virtual calls made during the destruction reach CWnd's versions; its empty
    // PostNcDestroy prevents a second delete.
    if (owner == ::GetCurrentThreadId() && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    // After a normal destruction OnNcDestroy has already cleared m_hWnd.
    if (m_hWnd) {
        // The window outlives this object (another thread owns it): give it its own procedure back.
        if (m_pfnSuper && ::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(AfxWndProc))
            ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        Detach();
    }
}

CWnd* CWnd::FromHandle(HWND window) {
    // Can return a temporary wrapper, which AfxDeleteTempMaps later frees. Callers must not store
    // the pointer; FromHandlePermanent gives null instead of making a wrapper.
    return WndMap().FromHandle(window);
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
    return WndMap().FromHandlePermanent(window);
}

BOOL CWnd::Attach(HWND window) {
    // An object holds at most one window, so a second Attach fails until Detach is called.
    if (!window || m_hWnd) return FALSE;
    // The map entry is made first, so a refusal leaves m_hWnd null and the object unchanged.
    if (!WndMap().SetPermanent(window, this)) return FALSE;
    m_hWnd = window;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND window = m_hWnd;
    // Removes only the tie between handle and object. The window lives on and its procedure is not
    // changed; UnsubclassWindow restores that as well.
    if (window) WndMap().RemovePermanent(window, this);
    m_hWnd = nullptr;
    return window;
}

void AfxDeleteTempMaps() {
    // Pointers obtained from FromHandle, GetDlgItem and similar calls are invalid after this, so
    // it must run when no caller still uses one.
    WndMap().DeleteTemporaries();
    AfxDeleteTempDrawingMaps();
    AfxDeleteTempMenuMap();
}

size_t AfxTempWindowCount() {
    return WndMap().TemporaryCount();
}

size_t AfxPermanentWindowCount() {
    return WndMap().PermanentCount();
}

// ---- Classes

LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
    static std::mutex lock;
    // Set elements do not move when others are inserted, so the c_str() pointers handed to callers
    // stay valid. The set is never freed for the same reason.
    static auto* names = new std::set<std::string>;
    char name[96];
    // The name is made from the four arguments, so equal arguments give the same class and a
    // repeated call registers nothing new.
    std::snprintf(name, sizeof name, "Afx:%x:%llx:%llx:%llx", classStyle,
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(cursor)),
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(background)),
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(icon)));
    std::lock_guard<std::mutex> guard(lock);
    auto [it, added] = names->insert(name);
    if (added) {
        WNDCLASS wc{};
        wc.style = classStyle;
        wc.lpfnWndProc = AfxWndProc;
        wc.hCursor = cursor;
        wc.hbrBackground = background;
        wc.hIcon = icon;
        wc.lpszClassName = it->c_str();
        if (!::RegisterClass(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            // Forgetting the name lets a later call with the same arguments try to register again.
            names->erase(it);
            return nullptr;
        }
    }
    return it->c_str();
}

BOOL AfxRegisterClass(WNDCLASS* wndClass) {
    if (!wndClass || !wndClass->lpszClassName) return FALSE;
    WNDCLASS existing{};
    // A class that is already registered counts as success and is left as it is. In that case the
    // caller's structure is not changed either.
    if (::GetClassInfo(nullptr, wndClass->lpszClassName, &existing)) return TRUE;
    wndClass->lpfnWndProc = AfxWndProc;
    return ::RegisterClass(wndClass) ? TRUE : FALSE;
}

// ---- Creation and destruction

BOOL CWnd::PreCreateWindow(CREATESTRUCT& /*cs*/) {
    return TRUE;
}

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void* /*context*/) {
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, nullptr);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param) {
    // Turns edges into a size: (10, 20, 110, 70) becomes position 10, 20 and size 100 by 50. The
    // id travels in the menu argument, which a child window treats as its control id.
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, AfxSafeHwnd(parent),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param) {
    if (m_hWnd) return FALSE;
    // The arguments are gathered so that PreCreateWindow can change them before use. The
    // initializer follows the field order of CREATESTRUCT, which puts height before width and y
    // before x.
    CREATESTRUCT cs{param, ::GetModuleHandle(nullptr), idOrMenu, parent, height, width, y, x,
                    static_cast<LONG>(style), windowName, className, exStyle};
    if (!PreCreateWindow(cs)) {
        // Lets self-deleting classes free themselves when no window was made. After a FALSE result
        // the caller must not assume that such an object still exists.
        PostNcDestroy();
        return FALSE;
    }
    LPCSTR cls = cs.lpszClass ? cs.lpszClass : DefaultClass();
    const bool framework = IsFrameworkClass(cls);
    // This creation may itself run inside another one, so the outer pending object is put back
    // afterwards.
    CWnd* savedInit = t_pWndInit;
    if (framework) t_pWndInit = this;
    HWND window = ::CreateWindowEx(cs.dwExStyle, cls, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx,
                                   cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // AfxWndProc clears the pointer when it attaches the object. If it still equals this, no
    // message arrived to do so.
    const bool attachedEarly = framework && t_pWndInit != this;
    // From here to the failure return only locals are read unless the object was never attached,
    // because a failed creation may already have deleted it.
    t_pWndInit = savedInit;
    if (!window) {
        // A window that was attached has been through WM_NCDESTROY, and so through PostNcDestroy.
        if (!attachedEarly) PostNcDestroy();
        return FALSE;
    }
    // A system class has its own procedure, so the object is tied to the window only now and its
    // handlers do not see the messages sent during creation.
    if (!framework && !SubclassWindow(window)) {
        ::DestroyWindow(window);
        // The object is not attached at this point, so destroying the window did not reach
        // PostNcDestroy and it is called by hand.
        PostNcDestroy();
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    HWND window = m_hWnd;
    // Worked out before the call, since the object may be deleted during it. Below, this local is
    // tested first so that m_hWnd is not read from a deleted object.
    const bool permanent = FromHandlePermanent(window) == this;
    BOOL result = ::DestroyWindow(window);
    // A permanent object may be gone by now (PostNcDestroy); a temporary one only forgets the handle.
    if (!permanent && m_hWnd == window) m_hWnd = nullptr;
    return result;
}

BOOL CWnd::SubclassWindow(HWND window) {
    // The window's messages run on its own thread, which only finds objects attached there.
    if (!window || ::GetWindowThreadProcessId(window, nullptr) != ::GetCurrentThreadId()) return FALSE;
    // Attached before the procedure is switched, so AfxWndProc can find the object from the first
    // message it receives.
    if (!Attach(window)) return FALSE;
    PreSubclassWindow();
    auto old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
    if (!old) {
        Detach();
        return FALSE;
    }
    // Keeping AfxWndProc as the previous procedure would make DefWindowProc call back into this
    // object without end.
    m_pfnSuper = old == AfxWndProc ? ::DefWindowProc : old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!parent) return FALSE;
    HWND child = FindChildById(parent->m_hWnd, static_cast<int>(id));
    return child ? SubclassWindow(child) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    if (!m_hWnd) return nullptr;
    // Messages return to the earlier procedure before the tie is cut. The window stays alive, and
    // the returned handle can be attached to another object.
    if (m_pfnSuper) ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

// ---- Messages

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // The previous procedure is called only when no handler took the message. A handler that also
    // wants the default behaviour calls Default() itself.
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND) {
        // FALSE here sends the command on to DefWindowProc; a handled one reports 1 as its result.
        if (!OnCommand(wParam, lParam)) return FALSE;
        *result = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        if (!lParam) return FALSE;
        LRESULT r = 0;
        if (!OnNotify(wParam, lParam, &r)) return FALSE;
        *result = r;
        return TRUE;
    }
    AFX_MSGCALL call;
    call.message = message;
    call.wParam = wParam;
    call.lParam = lParam;
    UINT lookup = message;
    if (IsCtlColorMessage(message)) {
        // All colour messages share one map entry. The offset in call.code tells the kinds apart:
        // 0 for WM_CTLCOLORMSGBOX up to 6 for WM_CTLCOLORSTATIC.
        lookup = WM_CTLCOLOR;
        call.code = message - WM_CTLCOLORMSGBOX;
    }
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), lookup, 0, 0);
    if (!entry) return FALSE;
    // The handler may delete this object (PostNcDestroy); only the call record is used afterwards.
    if (!entry->pfn(this, call)) return FALSE;
    *result = call.result;
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // m_pfnSuper is the procedure the window had before it was subclassed, which gives system
    // controls their normal behaviour.
    if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    // Repeats the message as it arrived, so changes a handler made to its own parameters have no
    // effect. It is meaningful only while a message is being handled on this thread.
    const MSG m = t_current;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG* /*msg*/) {
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg) {
    // Goes from the target window up through its parents, and the first TRUE ends the walk.
    // Windows without a permanent object are passed over.
    for (HWND window = msg->hwnd; window; window = ::GetParent(window)) {
        CWnd* wnd = FromHandlePermanent(window);
        if (wnd && wnd->PreTranslateMessage(msg)) return TRUE;
        // Tested after the offer, so the stop window itself still gets its turn.
        if (window == stop) break;
    }
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    int code = HIWORD(wParam);
    if (!control) {
        // Menus and accelerators.
        code = CN_COMMAND;
    } else {
        // The control may handle its own notification first, and the parent's handlers run only if
        // it does not.
        if (ReflectMessage(control, WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
        // A control without an id cannot be matched by an id in the message map, so its
        // notification is left to the default.
        if (id == 0) return FALSE;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM /*wParam*/, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->hwndFrom && ReflectMessage(header->hwndFrom, WM_NOTIFY, 0, lParam, result)) return TRUE;
    AFX_NOTIFY notify{result, header};
    // The low word holds the notification code and the high word WM_NOTIFY, which keeps these
    // entries apart from plain commands. NM_CLICK, which is -2, becomes 0x004EFFFE.
    return OnCmdMsg(static_cast<UINT>(header->idFrom), static_cast<int>(MAKELONG(header->code, WM_NOTIFY)),
                    &notify, nullptr);
}

BOOL CWnd::ReflectMessage(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Only windows with a permanent object can answer. A temporary wrapper has no handlers of its
    // own, so none is made here.
    CWnd* wnd = FromHandlePermanent(child);
    return wnd ? wnd->OnChildNotify(message, wParam, lParam, result) : FALSE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND) {
        int code = HIWORD(wParam);
        // Calls CCmdTarget's version by name, which bypasses overrides such as CView's. A
        // reflected message thus stays in the control's own map and is not routed on to a
        // document.
        if (!CCmdTarget::OnCmdMsg(0, static_cast<int>(MAKELONG(code, WM_REFLECT_BASE + WM_COMMAND)), nullptr,
                                  nullptr))
            return FALSE;
        if (result) *result = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        LRESULT ignored = 0;
        // Handlers need somewhere to write a result even when the caller passed null.
        AFX_NOTIFY notify{result ? result : &ignored, header};
        return CCmdTarget::OnCmdMsg(0, static_cast<int>(MAKELONG(header->code, WM_REFLECT_BASE + WM_NOTIFY)),
                                    &notify, nullptr);
    }
    AFX_MSGCALL call;
    call.message = WM_REFLECT_BASE + message;
    call.wParam = wParam;
    call.lParam = lParam;
    UINT lookup = WM_REFLECT_BASE + message;
    if (IsCtlColorMessage(message)) {
        lookup = WM_REFLECT_BASE + WM_CTLCOLOR;
        call.code = message - WM_CTLCOLORMSGBOX;
    } else if (message != WM_DRAWITEM && message != WM_MEASUREITEM && message != WM_DELETEITEM &&
               message != WM_HSCROLL && message != WM_VSCROLL && message != WM_PARENTNOTIFY) {
        // Messages outside this list are not reflected, and FALSE lets the parent handle them as
        // usual.
        return FALSE;
    }
    // The added WM_REFLECT_BASE separates a control's handler for its own reflected message from
    // its handler for the same message coming from its children.
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), lookup, 0, 0);
    if (!entry || !entry->pfn(this, call)) return FALSE;
    if (result) *result = call.result;
    return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
    HWND child = FindChildById(m_hWnd, id);
    return child ? ::SendMessage(child, message, wParam, lParam) : 0;
}

// ---- Modal loops

namespace {

bool IsIdleMessage(const MSG& msg) {
    static thread_local POINT lastMouse{-1, -1};
    static thread_local UINT lastMouseMessage = 0;
    if (msg.message == WM_MOUSEMOVE) {
        // A repeated mouse move at the same point does not count as activity. Two moves at (5, 5)
        // in a row give true, then false, so idle work is not restarted by a mouse at rest.
        bool same = msg.message == lastMouseMessage && msg.pt.x == lastMouse.x && msg.pt.y == lastMouse.y;
        lastMouse = msg.pt;
        lastMouseMessage = msg.message;
        return !same;
    }
    return msg.message != WM_PAINT && msg.message != 0x0118;
}

}  // namespace

int CWnd::RunModalLoop(DWORD flags) {
    // Showing waits until the queue is first empty, so pending setup messages are handled before
    // the window appears. A window that is already visible is left alone.
    bool showOnIdle = (flags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    // Destruction clears m_hWnd, so the handle is kept here for the IsWindow test below.
    HWND self = m_hWnd;
    m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
    MSG msg{};
    bool idle = true;
    for (;;) {
        // The peek leaves the message in the queue for AfxPumpMessage to fetch.
        while (idle && !::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (showOnIdle) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                showOnIdle = false;
            }
            if (!ContinueModal()) goto done;
            // Ends the idle phase, so the pump below can wait for a message instead of the loop
            // spinning on an empty queue.
            idle = false;
        }
        do {
            MSG pumped{};
            if (!AfxPumpMessage(&pumped)) {
                // WM_QUIT ends the modal loop and is posted again, with its code, for the outer loop.
                ::PostQuitMessage(static_cast<int>(pumped.wParam));
                m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
                return -1;
            }
            if (!::IsWindow(self)) {
                m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
                return -1;
            }
            // Checked after each message, so EndModalLoop takes effect before further queued
            // messages are handled.
            if (!ContinueModal()) goto done;
            if (IsIdleMessage(pumped)) idle = true;
        } while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
done:
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    // The value given to EndModalLoop. A loop ended by WM_QUIT or by the window's destruction
    // returns -1 instead.
    return m_nModalResult;
}

BOOL CWnd::ContinueModal() {
    return (m_nFlags & WF_CONTINUEMODAL) ? TRUE : FALSE;
}

void CWnd::EndModalLoop(int result) {
    // Stored before the flag is cleared, so the result is ready when the loop stops. The loop
    // leaves only after the current handler has returned.
    m_nModalResult = result;
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        // Wakes the loop if it is waiting for a message.
        ::PostMessage(m_hWnd, WM_NULL, 0, 0);
    }
}

// ---- State and geometry

DWORD CWnd::GetStyle() const {
    return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const {
    return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE));
}

namespace {

BOOL ModifyLong(HWND window, int index, DWORD remove, DWORD add, UINT swpFlags) {
    DWORD style = static_cast<DWORD>(::GetWindowLongPtr(window, index));
    // Removal comes first, so a bit named in both masks ends up set. Style 6 with remove 2 and add
    // 1 becomes 5.
    DWORD updated = (style & ~remove) | add;
    // FALSE means that nothing changed, which need not be an error.
    if (style == updated) return FALSE;
    ::SetWindowLongPtr(window, index, static_cast<LONG_PTR>(updated));
    // Extra flags such as SWP_FRAMECHANGED make the window apply the new style, while its size,
    // position and order stay the same.
    if (swpFlags)
        ::SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    return TRUE;
}

}  // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
    return ModifyLong(m_hWnd, GWL_STYLE, remove, add, swpFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags) {
    return ModifyLong(m_hWnd, GWL_EXSTYLE, remove, add, swpFlags);
}

BOOL CWnd::ShowWindow(int command) {
    return ::ShowWindow(m_hWnd, command);
}

BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}

BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}

BOOL CWnd::EnableWindow(BOOL enable) {
    // The result tells whether the window was disabled before the call, not whether the call
    // succeeded.
    return ::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::IsIconic() const {
    return ::IsIconic(m_hWnd);
}

BOOL CWnd::IsZoomed() const {
    return ::IsZoomed(m_hWnd);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(const RECT* rect, BOOL repaint) {
    if (rect) MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags) {
    return ::SetWindowPos(m_hWnd, AfxSafeHwnd(insertAfter), x, y, width, height, flags);
}

void CWnd::GetWindowRect(RECT* rect) const {
    ::GetWindowRect(m_hWnd, rect);
}

void CWnd::GetClientRect(RECT* rect) const {
    ::GetClientRect(m_hWnd, rect);
}

void CWnd::ClientToScreen(POINT* point) const {
    ::ClientToScreen(m_hWnd, point);
}

// A RECT is laid out as two POINTs, left/top then right/bottom, so each corner is converted in
// turn.
void CWnd::ClientToScreen(RECT* rect) const {
    ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(rect));
    ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(rect) + 1);
}

void CWnd::ScreenToClient(POINT* point) const {
    ::ScreenToClient(m_hWnd, point);
}

void CWnd::ScreenToClient(RECT* rect) const {
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(rect));
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(rect) + 1);
}

void CWnd::MapWindowPoints(CWnd* to, POINT* points, UINT count) const {
    ::MapWindowPoints(m_hWnd, AfxSafeHwnd(to), points, count);
}

void CWnd::MapWindowPoints(CWnd* to, RECT* rect) const {
    ::MapWindowPoints(m_hWnd, AfxSafeHwnd(to), reinterpret_cast<POINT*>(rect), 2);
}

void CWnd::CenterWindow(CWnd* alternate) {
    DWORD style = GetStyle();
    // Without an alternate, a child is centred on its parent and another window on its owner.
    HWND center = alternate ? alternate->m_hWnd
                            : ((style & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER));
    CRect self;
    GetWindowRect(&self);
    CRect area;
    CRect target;
    // A child is positioned in its parent's client coordinates, so the rectangles used here are
    // converted from screen coordinates to those.
    if (style & WS_CHILD) {
        HWND parent = ::GetParent(m_hWnd);
        ::GetClientRect(parent, &area);
        target = area;
        if (center && center != parent) {
            ::GetWindowRect(center, &target);
            ::ScreenToClient(parent, reinterpret_cast<POINT*>(&target.left));
            ::ScreenToClient(parent, reinterpret_cast<POINT*>(&target.right));
        }
        ::ScreenToClient(parent, reinterpret_cast<POINT*>(&self.left));
        ::ScreenToClient(parent, reinterpret_cast<POINT*>(&self.right));
    } else {
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
        target = area;
        // A hidden or minimized window gives no useful place to centre on, so the work area
        // remains the target.
        if (center && ::IsWindowVisible(center) && !::IsIconic(center)) ::GetWindowRect(center, &target);
    }
    // With a target from 100 to 500 and a window 200 wide, x is 100 + (400 - 200) / 2 = 200.
    int x = target.left + (target.Width() - self.Width()) / 2;
    int y = target.top + (target.Height() - self.Height()) / 2;
    // Keep it inside the area.
    if (x + self.Width() > area.right) x = area.right - self.Width();
    // Left and top are tested last, so they win when the window is larger than the area. A window
    // 1000 wide in an area from 0 to 800 first gets x = -200, then 0.
    if (x < area.left) x = area.left;
    if (y + self.Height() > area.bottom) y = area.bottom - self.Height();
    if (y < area.top) y = area.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::IsChild(const CWnd* window) const {
    return window ? ::IsChild(m_hWnd, window->m_hWnd) : FALSE;
}

// ---- Text and children

void CWnd::SetWindowText(LPCSTR text) {
    ::SetWindowText(m_hWnd, text);
}

int CWnd::GetWindowText(LPSTR text, int maxCount) const {
    return ::GetWindowText(m_hWnd, text, maxCount);
}

void CWnd::GetWindowText(CString& text) const {
    int length = ::GetWindowTextLength(m_hWnd);
    // Also covers a failed length query.
    if (length <= 0) {
        text.Empty();
        return;
    }
    char* buffer = text.GetBuffer(length);
    ::GetWindowText(m_hWnd, buffer, length + 1);
    // Sets the string's length from the terminator, since the text copied may be shorter than the
    // length asked for earlier.
    text.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const {
    return ::GetWindowTextLength(m_hWnd);
}

CWnd* CWnd::GetDlgItem(int id) const {
    // The result may be a temporary wrapper, so it is for immediate use only.
    return FromHandle(FindChildById(m_hWnd, id));
}

int CWnd::GetDlgCtrlID() const {
    return static_cast<int>(::GetWindowLongPtr(m_hWnd, GWLP_ID));
}

int CWnd::SetDlgCtrlID(int id) {
    return static_cast<int>(::SetWindowLongPtr(m_hWnd, GWLP_ID, id));
}

void CWnd::SetDlgItemText(int id, LPCSTR text) {
    if (HWND child = FindChildById(m_hWnd, id)) ::SetWindowText(child, text);
}

int CWnd::GetDlgItemText(int id, LPSTR text, int maxCount) const {
    HWND child = FindChildById(m_hWnd, id);
    if (!child) {
        // A missing control still leaves the caller with a terminated, empty string.
        if (text && maxCount > 0) text[0] = '\0';
        return 0;
    }
    return ::GetWindowText(child, text, maxCount);
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    text.Empty();
    if (CWnd* child = GetDlgItem(id)) child->GetWindowText(text);
    return text.GetLength();
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
    ::SetDlgItemInt(m_hWnd, id, value, isSigned);
}

UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
    return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}

// The window uses the font without owning it, so the font must live as long as the window uses it.
// Null selects the system font.
void CWnd::SetFont(CFont* font, BOOL redraw) {
    ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

CFont* CWnd::GetFont() const {
    return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)));
}

HICON CWnd::SetIcon(HICON icon, BOOL big) {
    // Returns the icon that was set before, and the caller stays responsible for both icons.
    return reinterpret_cast<HICON>(
        ::SendMessage(m_hWnd, WM_SETICON, big ? 1 : 0, reinterpret_cast<LPARAM>(icon)));
}

BOOL CWnd::UpdateData(BOOL save) {
    // TRUE for save moves data from the controls to the members, FALSE the other way.
    // DoDataExchange does the work in both directions, and CWnd's own version moves nothing.
    CDataExchange dx{save, this};
    DoDataExchange(&dx);
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

// ---- Painting

void CWnd::Invalidate(BOOL erase) {
    ::InvalidateRect(m_hWnd, nullptr, erase);
}

void CWnd::InvalidateRect(const RECT* rect, BOOL erase) {
    ::InvalidateRect(m_hWnd, rect, erase);
}

// A null region marks the whole client area.
void CWnd::InvalidateRgn(CRgn* region, BOOL erase) {
    ::InvalidateRgn(m_hWnd, region ? static_cast<HRGN>(*region) : nullptr, erase);
}

void CWnd::ValidateRect(const RECT* rect) {
    ::ValidateRect(m_hWnd, rect);
}

void CWnd::UpdateWindow() {
    ::UpdateWindow(m_hWnd);
}

BOOL CWnd::RedrawWindow(const RECT* rect, CRgn* region, UINT flags) {
    return ::RedrawWindow(m_hWnd, rect, region ? static_cast<HRGN>(*region) : nullptr, flags);
}

BOOL CWnd::GetUpdateRect(RECT* rect, BOOL erase) {
    return ::GetUpdateRect(m_hWnd, rect, erase);
}

void CWnd::SetRedraw(BOOL redraw) {
    ::SendMessage(m_hWnd, WM_SETREDRAW, redraw, 0);
}

void CWnd::ScrollWindow(int dx, int dy, const RECT* rect, const RECT* clip) {
    ::ScrollWindow(m_hWnd, dx, dy, rect, clip);
}

// Each DC taken here or from GetWindowDC must be given back with ReleaseDC. The CDC may be a
// temporary wrapper, so it should not be stored.
CDC* CWnd::GetDC() {
    return CDC::FromHandle(::GetDC(m_hWnd));
}

CDC* CWnd::GetWindowDC() {
    return CDC::FromHandle(::GetWindowDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* dc) {
    if (!dc || !dc->m_hDC) return 0;
    return ::ReleaseDC(m_hWnd, dc->m_hDC);
}

// Must be paired with EndPaint using the same structure, and called only while handling WM_PAINT.
CDC* CWnd::BeginPaint(PAINTSTRUCT* paint) {
    return CDC::FromHandle(::BeginPaint(m_hWnd, paint));
}

void CWnd::EndPaint(const PAINTSTRUCT* paint) {
    ::EndPaint(m_hWnd, paint);
}

namespace {

LPCSTR AppCaption() {
    CWinApp* app = AfxGetApp();
    return app && app->m_pszAppName ? app->m_pszAppName : "";
}

}  // namespace

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) {
    return ::MessageBox(m_hWnd, text, caption ? caption : AppCaption(), type);
}

int AfxMessageBox(LPCSTR text, UINT type) {
    HWND owner = AfxSafeHwnd(AfxGetMainWnd());
    // The main window may already be destroyed, for instance when a message is shown during
    // shutdown. The box then appears without an owner.
    if (owner && !::IsWindow(owner)) owner = nullptr;
    return ::MessageBox(owner, text, AppCaption(), type);
}

// ---- Default handlers

int CWnd::OnCreate(LPCREATESTRUCT) {
    // Returning -1 from an override makes the creation fail, and 0 lets it go on.
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}

void CWnd::OnNcDestroy() {
    // The previous procedure sees the last message while the handle and m_pfnSuper are still in
    // place.
    Default();
    HWND window = m_hWnd;
    // The old procedure is put back only if AfxWndProc is still the current one, so a procedure
    // installed later by other code is not overwritten.
    if (window && m_pfnSuper &&
        ::GetWindowLongPtr(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(AfxWndProc))
        ::SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    ForgetThreadWindow(this);
    Detach();
    // Must stay the last step, because an override may delete this object.
    PostNcDestroy();
}

void CWnd::OnPaint() {
    // Like the other plain handlers here, this hands the message on with its original parameters.
    // An override that omits the base call also suppresses the default behaviour, which for
    // WM_PAINT includes validating the window.
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnMove(int, int) {
    Default();
}
void CWnd::OnClose() {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnMouseLeave() {
    Default();
}
void CWnd::OnMouseHover(UINT, CPoint) {
    Default();
}
// TRUE tells the system that the cursor has been set and stops further processing.
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
    return static_cast<BOOL>(Default());
}
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) {
    return static_cast<int>(Default());
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* window, UINT) {
    const MSG m = t_current;
    LRESULT result = 0;
    // The control may choose its own brush first. The message number is checked because reflection
    // needs the original colour message, and a direct call to this handler may run under a
    // different one.
    if (window && window->m_hWnd != m_hWnd && IsCtlColorMessage(m.message) &&
        ReflectMessage(window->m_hWnd, m.message, m.wParam, m.lParam, &result))
        return reinterpret_cast<HBRUSH>(result);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) {
    return static_cast<BOOL>(Default());
}

void CWnd::OnDrawItem(int idCtl, LPDRAWITEMSTRUCT drawItem) {
    // Menu items are offered to the menu code first, as they belong to no child control.
    if (drawItem && drawItem->CtlType == ODT_MENU && afx_detail::MenuDrawItem(drawItem)) return;
    const MSG m = t_current;
    if (m.message == WM_DRAWITEM && !(drawItem && drawItem->CtlType == ODT_MENU)) {
        // The item's own window first: a list view's header has the id 0.
        HWND control = drawItem && drawItem->hwndItem ? drawItem->hwndItem
                       : idCtl != 0                  ? FindChildById(m_hWnd, idCtl)
                                                     : nullptr;
        // A control that draws itself takes the message here; otherwise the default handling runs.
        if (control && ReflectMessage(control, m.message, m.wParam, m.lParam, nullptr)) return;
    }
    Default();
}

void CWnd::OnMeasureItem(int idCtl, LPMEASUREITEMSTRUCT measureItem) {
    if (measureItem && measureItem->CtlType == ODT_MENU && afx_detail::MenuMeasureItem(m_hWnd, measureItem))
        return;
    const MSG m = t_current;
    // MEASUREITEMSTRUCT carries no window handle, so the control is found by its id. An id of 0, a
    // missing child or a control that does not answer leads to Default().
    if (idCtl != 0 && m.message == WM_MEASUREITEM) {
        if (HWND control = FindChildById(m_hWnd, idCtl))
            if (ReflectMessage(control, m.message, m.wParam, m.lParam, nullptr)) return;
    }
    Default();
}

void CWnd::OnGetMinMaxInfo(MINMAXINFO*) {
    Default();
}
LRESULT CWnd::OnNcHitTest(CPoint) {
    return Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL) {
    Default();
}
void CWnd::OnActivateApp(BOOL, DWORD) {
    Default();
}
// The default carries out the system commands such as move, size and close, so an override must
// pass on those it does not handle.
void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
void CWnd::OnEnable(BOOL) {
    Default();
}
void CWnd::OnCancelMode() {
    Default();
}
// The answer tells the dialog code which keys the control wants for itself.
UINT CWnd::OnGetDlgCode() {
    return static_cast<UINT>(Default());
}
void CWnd::OnSysColorChange() {
    Default();
}
void CWnd::OnWindowPosChanging(WINDOWPOS*) {
    Default();
}
void CWnd::OnWindowPosChanged(WINDOWPOS*) {
    Default();
}
void CWnd::OnCaptureChanged(CWnd*) {
    Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint) {
    Default();
}
