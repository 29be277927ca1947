// The default window procedure.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_map>

#include "platform/base/gbk.h"
#include "platform/gdi/surface.h"
#include "platform/user/backend.h"
#include "platform/user/internal.h"
#include "platform/user/menu.h"
#include "platform/user/window_paint.h"
#include "platform/user/window_state.h"

using namespace platform_detail;
using gdi::Region;

// ---- The default window procedure

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE: {
            auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
            if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
                std::lock_guard<std::mutex> guard(U().lock);
                if (Window* w = W(hwnd)) w->text = cs->lpszName;
            }
            return TRUE;
        }
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND: {
            HBRUSH brush = reinterpret_cast<HBRUSH>(GetClassLongPtr(hwnd, GCLP_HBRBACKGROUND));
            brush = ClassBrush(brush);
            if (!brush) return 0;
            RECT box;
            HDC dc = reinterpret_cast<HDC>(wParam);
            GetClipBox(dc, &box);
            FillRect(dc, &box, brush);
            return 1;
        }
        case WM_SETTEXT: {
            bool top = false;
            {
                std::lock_guard<std::mutex> guard(U().lock);
                Window* w = W(hwnd);
                if (!w) return FALSE;
                w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
                top = !w->parent;
            }
            if (top) NotifyChanged(hwnd);
            return TRUE;
        }
        case WM_GETTEXT: {
            char* out = reinterpret_cast<char*>(lParam);
            if (!out || wParam == 0) return 0;
            std::lock_guard<std::mutex> guard(U().lock);
            Window* w = W(hwnd);
            GbkCopyTruncated(out, wParam, w ? w->text.c_str() : "");
            return static_cast<LRESULT>(strlen(out));
        }
        case WM_GETTEXTLENGTH: {
            std::lock_guard<std::mutex> guard(U().lock);
            Window* w = W(hwnd);
            return w ? static_cast<LRESULT>(w->text.size()) : 0;
        }
        case WM_WINDOWPOSCHANGING: {
            auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
            DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
            if (!wp || (wp->flags & SWP_NOSIZE) || !KeepsSizeLimits(style) || (style & (WS_MAXIMIZE | WS_MINIMIZE)))
                return 0;
            MINMAXINFO mm = MinMaxOf(hwnd);
            wp->cx = std::clamp<int>(wp->cx, mm.ptMinTrackSize.x, std::max(mm.ptMinTrackSize.x, mm.ptMaxTrackSize.x));
            wp->cy = std::clamp<int>(wp->cy, mm.ptMinTrackSize.y, std::max(mm.ptMinTrackSize.y, mm.ptMaxTrackSize.y));
            return 0;
        }
        case WM_SETREDRAW: {
            // Redrawing off: the window counts as hidden (nothing is invalidated or drawn) until it is
            // turned on again; the caller repaints then.
            std::lock_guard<std::mutex> guard(U().lock);
            if (Window* w = W(hwnd)) {
                if (wParam)
                    w->style |= WS_VISIBLE;
                else
                    w->style &= ~WS_VISIBLE;
            }
            return 0;
        }
        case WM_WINDOWPOSCHANGED: {
            auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
            if (!wp) return 0;
            if (!(wp->flags & SWP_NOMOVE)) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(wp->x, wp->y));
            if (!(wp->flags & SWP_NOSIZE)) {
                WPARAM kind = IsZoomed(hwnd) ? SIZE_MAXIMIZED : IsIconic(hwnd) ? SIZE_MINIMIZED : SIZE_RESTORED;
                // The client area's size: the scroll bars are not part of it.
                RECT client{0, 0, wp->cx, wp->cy};
                GetClientRect(hwnd, &client);
                SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(client.right, client.bottom));
            }
            return 0;
        }
        case WM_SETCURSOR: {
            HWND parent = GetParent(hwnd);
            if ((GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) && parent &&
                SendMessage(parent, WM_SETCURSOR, wParam, lParam))
                return TRUE;
            short hit = static_cast<short>(LOWORD(static_cast<UINT_PTR>(lParam)));
            // A parent asked about a child's cursor leaves it to the child.
            if (reinterpret_cast<HWND>(wParam) != hwnd) return FALSE;
            if (hit == HTCLIENT) {
                if (HCURSOR cursor = reinterpret_cast<HCURSOR>(GetClassLongPtr(hwnd, GCLP_HCURSOR))) {
                    SetCursor(cursor);
                    return TRUE;
                }
                return FALSE;
            }
            if (hit != HTERROR) SetCursor(LoadCursor(nullptr, IDC_ARROW));
            return FALSE;
        }
        case WM_MOUSEACTIVATE: {
            HWND parent = GetParent(hwnd);
            if ((GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) && parent)
                if (LRESULT r = SendMessage(parent, WM_MOUSEACTIVATE, wParam, lParam)) return r;
            return MA_ACTIVATE;
        }
        case WM_MOUSEWHEEL:
        case WM_CONTEXTMENU: {
            HWND parent = GetParent(hwnd);
            if ((GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) && parent) return SendMessage(parent, message, wParam, lParam);
            return 0;
        }
        case WM_CANCELMODE:
            // Whatever tracks the mouse for this thread stops: a menu loop, the window's capture.
            EndMenu();
            if (GetCapture() == hwnd) ReleaseCapture();
            return 0;
        case WM_RBUTTONUP: {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(hwnd, &p);
            SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(p.x, p.y));
            return 0;
        }
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd)) SetFocus(hwnd);
            return 0;
        case WM_NCHITTEST: {
            RECT r;
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (!GetWindowRect(hwnd, &r)) return HTNOWHERE;
            if (!Contains(r, p)) return HTNOWHERE;
            return ScrollBarHitTest(hwnd, POINT{p.x - r.left, p.y - r.top});
        }
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
            if (wParam == static_cast<WPARAM>(HTVSCROLL) || wParam == static_cast<WPARAM>(HTHSCROLL))
                TrackWindowScrollBar(hwnd, static_cast<LRESULT>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            // A press on the caption (or one a window says is there) moves the window.
            if (message == WM_NCLBUTTONDOWN && wParam == static_cast<WPARAM>(HTCAPTION))
                SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
            return 0;
        case WM_SYSKEYDOWN:
            if (wParam == VK_F4 && (lParam & KF_ALTDOWN_BIT))
                SendMessage(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
            // Shift+F10 asks for the context menu from the keyboard, at (-1, -1).
            if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0)
                SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(-1, -1));
            return 0;
        case WM_KEYUP:
            if (wParam == VK_APPS)
                SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(-1, -1));
            return 0;
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    SendMessage(hwnd, WM_CLOSE, 0, 0);
                    break;
                case SC_MINIMIZE:
                    ShowWindow(hwnd, SW_MINIMIZE);
                    break;
                case SC_MAXIMIZE:
                    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
                    break;
                case SC_RESTORE:
                    ShowWindow(hwnd, SW_RESTORE);
                    break;
                case SC_MOVE:
                    RunWindowMoveLoop(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                    break;
            }
            return 0;
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
            int back = field ? COLOR_WINDOW : message == WM_CTLCOLORSCROLLBAR ? COLOR_SCROLLBAR : COLOR_3DFACE;
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(dc, GetSysColor(back));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
        }
    }
    return 0;
}
