// The tooltip control. Its state hangs off the window's extra bytes; the delays are window timers, so
// they run on the platform clock and a manual clock drives them in tests.
#include "platform/user/tooltip.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/user/controls.h"
#include "platform/user/window_state.h"

extern "C" {
// Referenced by the link options of platform_user, so that the class is registered in every program.
int mavo_tooltip_anchor = 0;
}

namespace {

// Ids of the timers on the tooltip window. SetTimer with an id already in use restarts that timer,
// so each kind runs at most once per tooltip.
constexpr UINT_PTR kInitialTimer = 1;
constexpr UINT_PTR kAutoPopTimer = 2;
constexpr UINT_PTR kWatchTimer = 3;
// The watch tick bounds how long a tip can outlive a pointer that left without a further mouse
// message: about 100 ms.
constexpr UINT kWatchMs = 100;
// Below the pointer's hot spot, where the arrow ends.
constexpr int kBelowPointer = 20;

// The control's own record of a tool, filled from the caller's TOOLINFO. The pair (hwnd, id) is
// its key, as FindTool compares it; the text is a copy, so the caller's buffer may go once the
// message returns.
struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    HINSTANCE instance = nullptr;
    std::string text;
    LPARAM lParam = 0;

    // The window whose mouse messages matter: with TTF_IDISHWND the id is itself the window handle
    // and hwnd is only part of the key. Hit testing, subclassing and the owner check go through
    // here, so a change of flags can change the answer.
    HWND Window() const { return (flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(id) : hwnd; }
};

// One per tooltip window, allocated in WM_NCCREATE and deleted in WM_NCDESTROY. `current` is an
// index into `tools`, so whatever removes a tool has to adjust it. It may stay set while no tip
// shows, during the delay or while suppressed.
struct TipState {
    std::vector<Tool> tools;
    bool active = true;
    UINT initial = 0;
    UINT autoPop = 0;
    UINT reshow = 0;
    // A width above 0 wraps the text at that width; 0 or less keeps it on a single line.
    int maxWidth = -1;
    RECT margin{0, 0, 0, 0};
    COLORREF back = 0;
    COLORREF fore = 0;
    // Belongs to whoever sent WM_SETFONT; it is not deleted here. Null stands for the stock GUI
    // font, see FontOf.
    HFONT font = nullptr;
    int current = -1;        // the tool under the pointer, as the mouse messages tell
    bool showing = false;
    bool suppressed = false;  // after a click or the auto-pop, until the pointer leaves the tool
    bool pending = false;     // the initial (or reshow) delay runs
    // Where the last relayed move was. PointerAt compares against it so that a repeated
    // WM_MOUSEMOVE at the same place does not restart the delay.
    POINT lastPoint{-1, -1};  // screen
};

// Null before WM_NCCREATE has stored the state and again after WM_NCDESTROY has cleared it.
TipState* StateOf(HWND hwnd) {
    return reinterpret_cast<TipState*>(GetWindowLongPtr(hwnd, 0));
}

// A negative `initial` takes the double-click time as the base. With a base of 500 ms the tip
// appears after 500, stays 5000, and moving on from a shown tip to another tool takes 100.
void SetDefaultDelays(TipState& s, int initial) {
    UINT base = initial < 0 ? GetDoubleClickTime() : static_cast<UINT>(initial);
    s.initial = base;
    s.autoPop = base * 10;
    s.reshow = base / 5;
}

// ---- Subclassed tool windows

LRESULT CALLBACK_ToolSubclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// What one tool window had before it was subclassed, and the tooltips that want its mouse
// messages. Several tooltips share one entry, so the window procedure is swapped only once.
struct Subclass {
    WNDPROC previous = nullptr;
    std::vector<HWND> tips;
};

// Guards the map below. Both are allocated once and never deleted, so a window destroyed during
// static destruction can still reach them.
std::mutex& SubclassLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}
std::unordered_map<HWND, Subclass>& Subclasses() {
    static auto* map = new std::unordered_map<HWND, Subclass>;
    return *map;
}

void Watch(HWND tool, HWND tip) {
    if (!IsWindow(tool)) return;
    std::lock_guard<std::mutex> guard(SubclassLock());
    auto& map = Subclasses();
    auto it = map.find(tool);
    // Only a window without an entry is subclassed. Swapping the procedure a second time would
    // store our own as `previous`, and a message would then call itself without end.
    if (it == map.end()) {
        Subclass entry;
        entry.previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(tool, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CALLBACK_ToolSubclass)));
        entry.tips.push_back(tip);
        map.emplace(tool, std::move(entry));
        return;
    }
    // A tip with several tools on one window is listed once; twice would relay each mouse message
    // to it twice.
    if (std::find(it->second.tips.begin(), it->second.tips.end(), tip) == it->second.tips.end())
        it->second.tips.push_back(tip);
}

// The tooltip stops watching `tool` (every tool window when null). A window whose procedure is still
// ours gets its own back; one subclassed again since keeps forwarding through us.
void Unwatch(HWND tool, HWND tip) {
    // Removing a tip from a list that does not hold it changes nothing, so callers need not know
    // whether the window was watched.
    std::lock_guard<std::mutex> guard(SubclassLock());
    auto& map = Subclasses();
    for (auto it = map.begin(); it != map.end();) {
        if (tool && it->first != tool) {
            ++it;
            continue;
        }
        auto& tips = it->second.tips;
        tips.erase(std::remove(tips.begin(), tips.end(), tip), tips.end());
        // Both conditions count. With other tips left the window must stay subclassed, and with a
        // later subclass on top, writing `previous` back would cut that one out. In that case the
        // entry stays with an empty list, because its `previous` is still needed for forwarding,
        // and a later Watch reuses it.
        if (tips.empty() && GetWindowLongPtr(it->first, GWLP_WNDPROC) ==
                                reinterpret_cast<LONG_PTR>(&CALLBACK_ToolSubclass)) {
            SetWindowLongPtr(it->first, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.previous));
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}

bool IsMouseMessage(UINT message) {
    return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
           message == WM_RBUTTONDOWN || message == WM_RBUTTONUP || message == WM_MBUTTONDOWN ||
           message == WM_MBUTTONUP || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK ||
           message == WM_MBUTTONDBLCLK;
}

// Window procedure of the subclassed tool windows: relays mouse messages to the watching tips
// first, then passes the message on to the procedure that was there before.
LRESULT CALLBACK_ToolSubclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC previous = nullptr;
    std::vector<HWND> tips;
    {
        // The entry is copied and the lock released before anything is called. The tips and the
        // previous procedure may send further messages to this window, and the mutex is not
        // recursive, so holding it would deadlock.
        std::lock_guard<std::mutex> guard(SubclassLock());
        auto& map = Subclasses();
        auto it = map.find(hwnd);
        if (it != map.end()) {
            previous = it->second.previous;
            tips = it->second.tips;
            // The handle dies with this message and could be given to a new window later, which
            // must not find the old entry.
            if (message == WM_NCDESTROY) map.erase(it);
        }
    }
    if (IsMouseMessage(message)) {
        MSG msg{hwnd, message, wParam, lParam, 0, {}};
        // Only pt is filled in as an extra; Relay works from hwnd, message and lParam, and the
        // time stays 0.
        GetCursorPos(&msg.pt);
        // The list is a copy, so a tip may have been destroyed since it was taken, even by the
        // relay to the one before it.
        for (HWND tip : tips)
            if (IsWindow(tip)) SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    }
    if (!previous) return DefWindowProc(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    return CallWindowProc(previous, hwnd, message, wParam, lParam);
}

// ---- Tools

bool Inside(const RECT& r, POINT p) {
    // Right and bottom edges lie outside: a rectangle 0..10 takes x = 9 but not x = 10, so
    // adjoining tools do not overlap.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Both parts of the key must match. A TTF_IDISHWND tool is therefore found only with the same hwnd
// it was added with, not by its window handle in uId alone.
int FindTool(const TipState& s, HWND hwnd, UINT_PTR id) {
    for (size_t i = 0; i < s.tools.size(); ++i)
        if (s.tools[i].hwnd == hwnd && s.tools[i].id == id) return static_cast<int>(i);
    return -1;
}

int FindTool(const TipState& s, const TOOLINFO* info) {
    return info ? FindTool(s, info->hwnd, info->uId) : -1;
}

// A null pointer, the callback marker and a resource id give an empty text, for which Show puts up
// nothing. The last two are not addresses of strings and must not be read.
std::string TextOf(const TOOLINFO& info) {
    if (!info.lpszText || info.lpszText == LPSTR_TEXTCALLBACK || IS_INTRESOURCE(info.lpszText)) return {};
    return info.lpszText;
}

// The tool's area on the screen.
bool ScreenRectOf(const Tool& tool, RECT* out) {
    // False when the tool's window is gone; `out` is then left untouched.
    HWND window = tool.Window();
    if (!IsWindow(window)) return false;
    RECT r{};
    if (tool.flags & TTF_IDISHWND) {
        GetClientRect(window, &r);
    } else {
        r = tool.rect;
    }
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ClientToScreen(window, &a);
    ClientToScreen(window, &b);
    *out = {a.x, a.y, b.x, b.y};
    return true;
}

// The tool a mouse message of `window` at client point `point` is over, or -1.
int HitTool(const TipState& s, HWND window, POINT point) {
    // The first match in the order of adding wins. A whole-window tool added before a rectangle
    // tool of the same window therefore hides the rectangle. TTF_IDISHWND ignores the point, as
    // the message already came from that window.
    for (size_t i = 0; i < s.tools.size(); ++i) {
        const Tool& t = s.tools[i];
        if (t.flags & TTF_IDISHWND) {
            if (reinterpret_cast<HWND>(t.id) == window) return static_cast<int>(i);
        } else if (t.hwnd == window && Inside(t.rect, point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool PointerInTool(const TipState& s, int index) {
    // The range check also lets callers pass -1 for no tool.
    if (index < 0 || index >= static_cast<int>(s.tools.size())) return false;
    // The pointer position stops at where it left the program's windows: the window the mouse
    // messages last went to tells whether it is still over the tool.
    HWND under;
    {
        std::lock_guard<std::mutex> guard(platform_detail::U().lock);
        under = platform_detail::U().mouseWindow;
    }
    HWND window = s.tools[index].Window();
    // A child inside the tool window counts as the tool, so moving onto a control within it does
    // not end the tip.
    if (!under || (under != window && !IsChild(window, under))) return false;
    RECT r{};
    POINT p{};
    if (!ScreenRectOf(s.tools[index], &r) || !GetCursorPos(&p)) return false;
    return Inside(r, p);
}

// ---- Showing

HFONT FontOf(const TipState& s) {
    return s.font ? s.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Used for measuring in TipSize and for drawing in Paint. The two have to agree, or the text would
// not fit the window sized for it.
UINT TextFormat(HWND hwnd, const TipState& s) {
    UINT format = DT_LEFT | DT_TOP | DT_EXPANDTABS;
    if (GetWindowLongPtr(hwnd, GWL_STYLE) & TTS_NOPREFIX) format |= DT_NOPREFIX;
    format |= s.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE;
    return format;
}

// Border and padding around the text.
constexpr int kPadX = 3;
constexpr int kPadY = 2;

// The window size for a text: the measured text plus the 1 pixel border, the padding and the
// margins on both sides. A text of 60 by 14 without margins gives 60 + 2 * 4 = 68 by 14 + 2 * 3 =
// 20. Paint insets its rectangle by the same amounts, so change both together.
SIZE TipSize(HWND hwnd, const TipState& s, const std::string& text) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, FontOf(s));
    RECT r{0, 0, s.maxWidth > 0 ? s.maxWidth : 0, 0};
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, TextFormat(hwnd, s) | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    int width = r.right - r.left + 2 * (1 + kPadX) + s.margin.left + s.margin.right;
    int height = r.bottom - r.top + 2 * (1 + kPadY) + s.margin.top + s.margin.bottom;
    return {width, height};
}

// Without TTS_ALWAYSTIP, a tip shows only if the tool and the active window have the same root
// owner. A tool in an owned dialog thus still counts while its main window is active.
bool OwnerActive(HWND hwnd, const Tool& tool) {
    if (GetWindowLongPtr(hwnd, GWL_STYLE) & TTS_ALWAYSTIP) return true;
    HWND active = GetActiveWindow();
    if (!active) return false;
    HWND mine = GetAncestor(tool.Window(), GA_ROOTOWNER);
    return mine == GetAncestor(active, GA_ROOTOWNER);
}

// Hides the tip but leaves `current` and `suppressed` alone, so each caller decides what comes
// next. After a bare TTM_POP, the next move on the same tool starts the full initial delay again.
void Pop(HWND hwnd, TipState& s) {
    KillTimer(hwnd, kAutoPopTimer);
    if (!s.showing) return;
    s.showing = false;
    ShowWindow(hwnd, SW_HIDE);
}

void StopWatching(HWND hwnd, TipState& s) {
    KillTimer(hwnd, kInitialTimer);
    KillTimer(hwnd, kWatchTimer);
    s.pending = false;
}

// Needs a valid `current`. Also called while the tip is already up, to measure and place it anew
// after a change; that restarts the auto-pop time too.
void Show(HWND hwnd, TipState& s) {
    const Tool& tool = s.tools[s.current];
    if (tool.text.empty() || !OwnerActive(hwnd, tool)) return;
    SIZE size = TipSize(hwnd, s, tool.text);
    POINT at{};
    GetCursorPos(&at);
    at.y += kBelowPointer;
    RECT toolRect{};
    if ((tool.flags & TTF_CENTERTIP) && ScreenRectOf(tool, &toolRect))
        at = {(toolRect.left + toolRect.right - size.cx) / 2, toolRect.bottom + 2};
    // On the screen, above the pointer when there is no room below.
    int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    if (screenW > 0 && at.x + size.cx > screenW) at.x = std::max(0, static_cast<int>(screenW - size.cx));
    // For a tip placed by the pointer: on a screen 600 high with the pointer at 590 and a tip 20
    // high, the top would be 610, so it becomes 610 - 20 - 20 - 2 = 568 and the tip ends at 588,
    // just above the pointer.
    if (screenH > 0 && at.y + size.cy > screenH) at.y = std::max(0, static_cast<int>(at.y - kBelowPointer - size.cy - 2));
    SetWindowPos(hwnd, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // With the same size and place as before, the move alone need not repaint, yet the text may be
    // another.
    InvalidateRect(hwnd, nullptr, TRUE);
    s.showing = true;
    SetTimer(hwnd, kAutoPopTimer, s.autoPop, nullptr);
}

// The pointer moved onto tool `index` (-1: off every tool).
void PointerAt(HWND hwnd, TipState& s, int index, POINT screen) {
    // Off the tools everything is reset, the suppression included, so coming back to the same tool
    // starts afresh.
    if (index < 0) {
        Pop(hwnd, s);
        StopWatching(hwnd, s);
        s.current = -1;
        s.suppressed = false;
        return;
    }
    bool moved = screen.x != s.lastPoint.x || screen.y != s.lastPoint.y;
    s.lastPoint = screen;
    if (index != s.current) {
        // Read before Pop, which clears `showing`. Going straight from a shown tip to another tool
        // uses the shorter reshow delay; otherwise the initial delay applies.
        bool wasShowing = s.showing;
        Pop(hwnd, s);
        s.current = index;
        s.suppressed = false;
        s.pending = true;
        SetTimer(hwnd, kInitialTimer, wasShowing ? s.reshow : s.initial, nullptr);
        SetTimer(hwnd, kWatchTimer, kWatchMs, nullptr);
        return;
    }
    // On the same tool only a real movement restarts the delay. A tip already up stays, and a
    // suppressed one stays away until the pointer leaves.
    if (s.showing || s.suppressed || !moved) return;
    // The pointer has to rest for the whole delay.
    s.pending = true;
    SetTimer(hwnd, kInitialTimer, s.initial, nullptr);
    SetTimer(hwnd, kWatchTimer, kWatchMs, nullptr);
}

// Entry for mouse messages, whether relayed by the program or sent by the tool subclass. The
// position in lParam is taken as client coordinates of msg->hwnd. While deactivated nothing is
// tracked.
void Relay(HWND hwnd, TipState& s, const MSG* msg) {
    if (!msg || !s.active || !IsMouseMessage(msg->message)) return;
    POINT client{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
    POINT screen = client;
    ClientToScreen(msg->hwnd, &screen);
    int index = HitTool(s, msg->hwnd, client);
    if (msg->message != WM_MOUSEMOVE) {
        // A click puts the tip away until the pointer leaves the tool.
        Pop(hwnd, s);
        KillTimer(hwnd, kInitialTimer);
        s.pending = false;
        // The clicked tool stays current and suppressed, so PointerAt ignores further moves on it.
        // The watch timer then notices the pointer leaving and lifts the suppression.
        s.current = index;
        s.suppressed = index >= 0;
        if (index >= 0) SetTimer(hwnd, kWatchTimer, kWatchMs, nullptr);
        return;
    }
    PointerAt(hwnd, s, index, screen);
}

void OnTimer(HWND hwnd, TipState& s, UINT_PTR id) {
    switch (id) {
        case kInitialTimer:
            // Window timers repeat until killed; this one is to fire once.
            KillTimer(hwnd, kInitialTimer);
            s.pending = false;
            // Checked again because the pointer may have left during the delay without a message
            // reaching this control.
            if (s.active && s.current >= 0 && !s.suppressed && PointerInTool(s, s.current)) Show(hwnd, s);
            return;
        case kAutoPopTimer:
            Pop(hwnd, s);
            // `current` stays set, so moving on within the tool does not bring the tip back; the
            // watch timer runs on to see the pointer leave.
            s.suppressed = true;
            return;
        case kWatchTimer:
            // Stands in for the missing mouse message when the pointer leaves the tool; the point
            // is not used for index -1. Without a current tool there is nothing to watch, and the
            // timer ends itself.
            if (s.current >= 0 && !PointerInTool(s, s.current)) PointerAt(hwnd, s, -1, {});
            else if (s.current < 0) KillTimer(hwnd, kWatchTimer);
            return;
        default:
            return;
    }
}

void Paint(HWND hwnd, TipState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client{};
    GetClientRect(hwnd, &client);
    HBRUSH back = CreateSolidBrush(s.back);
    FillRect(dc, &client, back);
    DeleteObject(back);
    FrameRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The tool may have been deleted since the paint was requested; then only the background and
    // frame are drawn.
    if (s.current >= 0 && s.current < static_cast<int>(s.tools.size())) {
        const std::string& text = s.tools[s.current].text;
        RECT r{client.left + 1 + kPadX + s.margin.left, client.top + 1 + kPadY + s.margin.top,
               client.right - 1 - kPadX - s.margin.right, client.bottom - 1 - kPadY - s.margin.bottom};
        HGDIOBJ old = SelectObject(dc, FontOf(s));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, s.fore);
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, TextFormat(hwnd, s));
        SelectObject(dc, old);
    }
    EndPaint(hwnd, &ps);
}

// Leaves cbSize and lpszText as the caller set them; the text is fetched with TTM_GETTEXT.
void FillInfo(const Tool& t, TOOLINFO* info) {
    info->uFlags = t.flags;
    info->hwnd = t.hwnd;
    info->uId = t.id;
    info->rect = t.rect;
    info->hinst = t.instance;
    info->lParam = t.lParam;
}

LRESULT CALLBACK_ToolTip(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    TipState* state = StateOf(hwnd);
    // Until the state exists, messages take the default path, so the cases below can rely on it.
    if (!state) {
        if (message == WM_NCCREATE) {
            auto* made = new TipState;
            SetDefaultDelays(*made, -1);
            made->back = GetSysColor(COLOR_INFOBK);
            made->fore = GetSysColor(COLOR_INFOTEXT);
            SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(made));
            // Always a topmost popup that never takes the activation.
            SetWindowLongPtr(hwnd, GWL_STYLE,
                             (GetWindowLongPtr(hwnd, GWL_STYLE) & ~(WS_CHILD | WS_VISIBLE | WS_CAPTION)) | WS_POPUP);
            SetWindowLongPtr(hwnd, GWL_EXSTYLE,
                             GetWindowLongPtr(hwnd, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE);
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    TipState& s = *state;
    switch (message) {
        case WM_NCHITTEST:
            // The mouse goes through to the window underneath; otherwise the tip could take the
            // moves meant for its own tool.
            return HTTRANSPARENT;
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_ERASEBKGND:
            // Paint fills the whole client area, so erasing first would only add flicker.
            return 1;
        case WM_PAINT:
            Paint(hwnd, s);
            return 0;
        case WM_TIMER:
            OnTimer(hwnd, s, wParam);
            return 0;
        case WM_SETFONT:
            s.font = reinterpret_cast<HFONT>(wParam);
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(s.font);
        case TTM_ACTIVATE:
            s.active = wParam != 0;
            if (!s.active) {
                Pop(hwnd, s);
                StopWatching(hwnd, s);
                // After reactivation the next move counts as entering a tool and starts a new
                // delay.
                s.current = -1;
            }
            return 0;
        case TTM_SETDELAYTIME: {
            // The low word is read as signed: 0 to 32767 are milliseconds, and larger values come
            // out negative (40000 gives -25536) and select the default.
            int ms = static_cast<short>(LOWORD(static_cast<UINT_PTR>(lParam)));
            switch (wParam) {
                case TTDT_AUTOMATIC:
                    SetDefaultDelays(s, ms);
                    break;
                case TTDT_INITIAL:
                    s.initial = ms < 0 ? GetDoubleClickTime() : static_cast<UINT>(ms);
                    break;
                case TTDT_AUTOPOP:
                    s.autoPop = ms < 0 ? GetDoubleClickTime() * 10 : static_cast<UINT>(ms);
                    break;
                case TTDT_RESHOW:
                    s.reshow = ms < 0 ? GetDoubleClickTime() / 5 : static_cast<UINT>(ms);
                    break;
                default:
                    break;
            }
            return 0;
        }
        case TTM_GETDELAYTIME:
            switch (wParam) {
                case TTDT_INITIAL:
                    return s.initial;
                case TTDT_AUTOPOP:
                    return s.autoPop;
                case TTDT_RESHOW:
                    return s.reshow;
                default:
                    return 0;
            }
        case TTM_ADDTOOL: {
            auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
            if (!info || FindTool(s, info) >= 0) return FALSE;
            Tool t;
            t.flags = info->uFlags;
            t.hwnd = info->hwnd;
            t.id = info->uId;
            t.rect = info->rect;
            t.instance = info->hinst;
            t.text = TextOf(*info);
            t.lParam = info->lParam;
            // Checked on the filled-in copy, as the flags decide which handle is the tool window.
            if (!IsWindow(t.Window())) return FALSE;
            s.tools.push_back(t);
            if (t.flags & TTF_SUBCLASS) Watch(t.Window(), hwnd);
            return TRUE;
        }
        case TTM_DELTOOL: {
            int index = FindTool(s, reinterpret_cast<const TOOLINFO*>(lParam));
            if (index < 0) return 0;
            HWND window = s.tools[index].Window();
            // Deleting shifts the later tools down by one. With current = 3 and tool 1 deleted,
            // current becomes 2 and still names the same tool; deleting the current one takes its
            // tip down first.
            if (index == s.current) {
                Pop(hwnd, s);
                StopWatching(hwnd, s);
                s.current = -1;
            } else if (s.current > index) {
                --s.current;
            }
            s.tools.erase(s.tools.begin() + index);
            // Another tool may share the window and still need its messages, so the subclass goes
            // only with the last one that asked for it.
            bool stillWatched = std::any_of(s.tools.begin(), s.tools.end(), [&](const Tool& t) {
                return (t.flags & TTF_SUBCLASS) && t.Window() == window;
            });
            if (!stillWatched) Unwatch(window, hwnd);
            return 0;
        }
        case TTM_NEWTOOLRECT: {
            auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
            int index = FindTool(s, info);
            // A null `info` gives index -1 and is not read. A tip that is up stays in place, but
            // the next watch tick tests against the new rectangle.
            if (index >= 0) s.tools[index].rect = info->rect;
            return 0;
        }
        case TTM_RELAYEVENT:
            Relay(hwnd, s, reinterpret_cast<const MSG*>(lParam));
            return 0;
        case TTM_GETTOOLINFO: {
            auto* info = reinterpret_cast<TOOLINFO*>(lParam);
            int index = FindTool(s, info);
            if (index < 0) return FALSE;
            FillInfo(s.tools[index], info);
            return TRUE;
        }
        case TTM_SETTOOLINFO: {
            auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
            int index = FindTool(s, info);
            if (index < 0) return 0;
            // hwnd and id are the key by which the tool was found, so they stay as they are.
            Tool& t = s.tools[index];
            t.flags = info->uFlags;
            t.rect = info->rect;
            t.instance = info->hinst;
            t.text = TextOf(*info);
            t.lParam = info->lParam;
            if (s.showing && index == s.current) Show(hwnd, s);
            return 0;
        }
        case TTM_GETTEXT: {
            auto* info = reinterpret_cast<TOOLINFO*>(lParam);
            int index = FindTool(s, info);
            if (!info || !info->lpszText) return 0;
            // The caller's buffer holds at least 80 bytes, as on Windows; wParam may give its size.
            size_t room = wParam ? static_cast<size_t>(wParam) : 80;
            std::string text = index >= 0 ? s.tools[index].text : std::string();
            // One byte is kept for the terminator: with wParam 10, at most 9 bytes of text are
            // copied. An unknown tool gives an empty string and 0.
            size_t n = std::min(text.size(), room - 1);
            memcpy(info->lpszText, text.data(), n);
            info->lpszText[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case TTM_UPDATETIPTEXT: {
            auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
            int index = FindTool(s, info);
            if (index < 0) return 0;
            s.tools[index].text = TextOf(*info);
            if (s.showing && index == s.current) {
                // Show returns early for an empty text and would leave the old tip standing, hence
                // the Pop.
                if (s.tools[index].text.empty())
                    Pop(hwnd, s);
                else
                    Show(hwnd, s);
            }
            return 0;
        }
        case TTM_GETTOOLCOUNT:
            return static_cast<LRESULT>(s.tools.size());
        case TTM_GETCURRENTTOOL: {
            // Reports a tool only while its tip is up, not during the delay. A null lParam just
            // asks whether there is one.
            if (!s.showing || s.current < 0) return FALSE;
            if (auto* info = reinterpret_cast<TOOLINFO*>(lParam)) FillInfo(s.tools[s.current], info);
            return TRUE;
        }
        case TTM_SETTIPBKCOLOR:
            s.back = static_cast<COLORREF>(wParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case TTM_SETTIPTEXTCOLOR:
            s.fore = static_cast<COLORREF>(wParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case TTM_GETTIPBKCOLOR:
            return s.back;
        case TTM_GETTIPTEXTCOLOR:
            return s.fore;
        case TTM_SETMAXTIPWIDTH: {
            int old = s.maxWidth;
            s.maxWidth = static_cast<int>(lParam);
            return old;
        }
        case TTM_GETMAXTIPWIDTH:
            return s.maxWidth;
        case TTM_SETMARGIN:
            if (auto* r = reinterpret_cast<const RECT*>(lParam)) s.margin = *r;
            return 0;
        case TTM_GETMARGIN:
            if (auto* r = reinterpret_cast<RECT*>(lParam)) *r = s.margin;
            return 0;
        case TTM_POP:
            Pop(hwnd, s);
            return 0;
        case TTM_UPDATE:
            if (s.showing) Show(hwnd, s);
            return 0;
        case WM_DESTROY:
            // Takes this tip off the tool windows' lists while its handle is still valid, and
            // gives back the procedures that can be given back.
            Unwatch(nullptr, hwnd);
            break;
        case WM_NCDESTROY:
            // Cleared before the delete, so that a later message finds no state and takes the
            // default path. `s` must not be used after this.
            SetWindowLongPtr(hwnd, 0, 0);
            delete state;
            break;
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Registers the window class from its constructor; the global below runs it during static
// initialisation, so programs need no set-up call before creating a tooltip.
struct Registrar {
    Registrar() {
        WNDCLASS wc{};
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = CALLBACK_ToolTip;
        // Room for the one pointer that StateOf reads at offset 0.
        wc.cbWndExtra = sizeof(LONG_PTR);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = TOOLTIPS_CLASS;
        RegisterClass(&wc);
    }
};
Registrar g_registrar;

}  // namespace
