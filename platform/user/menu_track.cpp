// Popup menus: their windows and the modal loop that tracks the mouse and the keyboard over them.
#include <algorithm>
#include <cctype>
#include <mutex>
#include <unordered_map>

#include "platform/base/gbk.h"
#include "platform/user/menu_internal.h"

using namespace platform_detail;

namespace {

constexpr UINT_PTR kShowTimer = 1;
// How far a submenu overlaps the item that opened it.
constexpr int kSubmenuOverlap = 3;

// One open popup. The items are a snapshot taken when it opened, so changes made to the menu
// afterwards do not show here. `selected` is -1 when nothing is selected; `selectChanged` has one
// flag per item, set by Invalidate and cleared by Paint.
struct Level {
    HMENU menu = nullptr;
    HWND window = nullptr;
    int parentItem = -1;  // the item of the level above that opened it
    std::vector<MenuItemView> items;
    MenuPopupLayout layout;
    int selected = -1;
    std::vector<bool> selectChanged;
};

// Where open popups are, for GetMenuItemRect from any thread.
struct OpenPopups {
    // Guards byMenu. It is held only around the map work, not while windows are created or
    // destroyed or messages are sent.
    std::mutex lock;
    struct Entry {
        HWND window;
        std::vector<RECT> rects;  // screen coordinates
    };
    // One entry per menu: opening the same menu again replaces the entry, which is why CloseFrom
    // compares the window before it erases.
    std::unordered_map<HMENU, Entry> byMenu;
};

// The object is never freed, so the lock and the map stay valid for threads that still run while
// the process exits.
OpenPopups& Open() {
    static OpenPopups* open = new OpenPopups;
    return *open;
}

class Tracker;
// The innermost running tracker of this thread, null when no menu is up. MenuWindowProc and
// EndMenu reach the tracker through it; TrackPopupMenuEx sets and restores it.
thread_local Tracker* t_tracker = nullptr;

LRESULT MenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Called before each popup is created; call_once makes the registration happen once, whichever
// thread comes first.
void RegisterMenuClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASS wc{};
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = &MenuWindowProc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = WC_MENU;
        RegisterClass(&wc);
    });
}

// What matches goes to Tracker::Mouse and is not dispatched, so the windows under the pointer get
// no posted mouse input while a menu is up, not even the messages Mouse has no case for.
bool IsMouseMessage(UINT m) {
    return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}

bool IsKeyMessage(UINT m) {
    return m >= WM_KEYFIRST && m <= WM_KEYLAST;
}

// The letter an item's '&' marks (upper case), or 0.
char Mnemonic(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // The second byte of a GBK character is skipped with the first, so it is not examined as a
        // character of its own.
        if (IsGbkLeadByte(c)) {
            ++i;
            continue;
        }
        if (c != '&' || i + 1 >= text.size()) continue;
        auto next = static_cast<unsigned char>(text[i + 1]);
        // "&&" is a literal ampersand: "A && B &c" skips the pair and gives 'C'.
        if (next == '&') {
            ++i;
            continue;
        }
        if (IsGbkLeadByte(next)) return 0;
        return static_cast<char>(std::toupper(next));
    }
    return 0;
}

// The state of one TrackPopupMenuEx call. m_levels is the chain of open popups, the first at index
// 0 and the deepest last, each opened by an item of the one before. The loop feeds Mouse and Key,
// popup windows call Paint and ShowTimer, and selection changes go through Select so that the
// menu's hilite state, the repaint and the owner's WM_MENUSELECT stay in step. Ending only sets
// m_ended; the windows are closed by Finish once the loop has stopped.
class Tracker {
public:
    Tracker(HWND owner, UINT flags, const RECT* exclude)
        : m_owner(owner), m_flags(flags), m_notify(!(flags & TPM_NONOTIFY)), m_hasExclude(exclude != nullptr) {
        if (exclude) m_exclude = *exclude;
    }

    // Does nothing after Finish; it matters only if the tracker goes out of scope without it.
    ~Tracker() { CloseFrom(0); }

    // False when the first level could not be opened; Finish must still run then, as the owner may
    // already have been told that the menu loop began.
    bool Start(HMENU menu, int x, int y) {
        if (m_notify) {
            SendMessage(m_owner, WM_ENTERMENULOOP, TRUE, 0);
            m_entered = true;
            // Sent before the items are read, so what the owner changes in the menu here is shown.
            SendMessage(m_owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
        }
        if (!OpenLevel(menu, -1, POINT{x, y})) return false;
        // With the capture on the first popup, clicks elsewhere still reach this loop and can end
        // the menu. OwnsCapture checks the same window after every message.
        SetCapture(m_levels[0].window);
        return true;
    }

    void Finish() {
        // The popups go first, so the owner hears of the end when none is left on screen.
        CloseFrom(0);
        if (m_notify && m_entered) {
            // Flags of 0xFFFF with a null menu are how WM_MENUSELECT says that the menu has
            // closed.
            SendMessage(m_owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
            SendMessage(m_owner, WM_EXITMENULOOP, TRUE, 0);
        }
    }

    bool Ended() const { return m_ended; }
    void End() { m_ended = true; }
    bool Chosen() const { return m_chosen; }
    UINT Command() const { return m_command; }

    bool OwnsCapture() const {
        HWND capture = GetCapture();
        return !m_levels.empty() && capture == m_levels[0].window;
    }

    // Null for a window that is not an open level, such as one still being created or already
    // removed by CloseFrom. The pointer holds only until m_levels changes.
    Level* LevelOf(HWND window) {
        for (Level& level : m_levels)
            if (level.window == window) return &level;
        return nullptr;
    }

    HWND Owner() const { return m_owner; }

    void Paint(HWND window) {
        PAINTSTRUCT paint;
        // BeginPaint runs even when no level matches: it validates the window, and without it
        // WM_PAINT would keep coming back.
        HDC dc = BeginPaint(window, &paint);
        if (Level* level = LevelOf(window)) {
            DrawMenuPopup(dc, m_owner, level->menu, level->items, level->layout, level->selected, paint.rcPaint,
                          level->selectChanged);
            // The changes are drawn now; a later repaint of the same items counts as a full draw
            // again.
            std::fill(level->selectChanged.begin(), level->selectChanged.end(), false);
        }
        EndPaint(window, &paint);
    }

    // The pointer rested on a popup item.
    void ShowTimer(HWND window) {
        // SetTimer repeats until killed, and one shot is wanted.
        KillTimer(window, kShowTimer);
        for (size_t i = 0; i < m_levels.size(); ++i)
            if (m_levels[i].window == window) {
                // Opens for whatever is selected in that level now. No item in the new popup is
                // selected, as the mouse is in use.
                OpenSubmenu(i, false);
                return;
            }
    }

    void Mouse(const MSG& msg) {
        size_t level = 0;
        int item = -1;
        // The screen point is used, not lParam: with the capture, lParam is relative to the first
        // popup whichever level the pointer is over.
        bool inside = HitTest(msg.pt, &level, &item);
        switch (msg.message) {
            case WM_MOUSEMOVE:
            case WM_NCMOUSEMOVE:
                if (!inside) break;
                // Over a separator or the border the selection is dropped only in the deepest
                // level. In a level above, that would close the submenu the pointer may be on its
                // way to.
                if (item >= 0 || level + 1 == m_levels.size()) Select(level, item, true);
                break;
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_MBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
            case WM_RBUTTONDBLCLK:
            case WM_MBUTTONDBLCLK:
            case WM_NCLBUTTONDOWN:
            case WM_NCRBUTTONDOWN:
            case WM_NCMBUTTONDOWN:
                if (!inside) {
                    // A press outside closes the whole chain, and the press itself is not passed
                    // on to the window below.
                    End();
                    break;
                }
                if (item < 0) break;
                Select(level, item, true);
                // A click opens the submenu at once instead of waiting for the timer.
                if (m_levels[level].items[static_cast<size_t>(item)].submenu) OpenSubmenu(level, false);
                break;
            case WM_LBUTTONUP:
            case WM_RBUTTONUP:
            case WM_NCLBUTTONUP:
            case WM_NCRBUTTONUP: {
                bool right = msg.message == WM_RBUTTONUP || msg.message == WM_NCRBUTTONUP;
                if (right && !(m_flags & TPM_RIGHTBUTTON)) break;
                // The release counts only on the item already selected. A button released over the
                // popup right after it appeared, with nothing selected yet, chooses nothing.
                if (!inside || item < 0 || m_levels[level].selected != item) break;
                const MenuItemView& entry = m_levels[level].items[static_cast<size_t>(item)];
                // Releasing over an item with a submenu leaves the menu open.
                if (!entry.submenu) Choose(level, item);
                break;
            }
            default:
                break;
        }
    }

    void Key(const MSG& msg) {
        switch (msg.message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                KeyDown(msg);
                break;
            case WM_CHAR:
            case WM_SYSCHAR:
                // These come from the TranslateMessage call in KeyDown, which posts the character
                // back into the same loop.
                Letter(static_cast<char>(msg.wParam & 0xFF));
                break;
            default:
                break;
        }
    }

private:
    // Greyed items count as selectable: the mouse can highlight them, while Step, Letter and
    // Choose turn them away.
    bool Selectable(const MenuItemView& item) const { return !item.Separator(); }

    // True when the point is in any open popup; `item` is -1 there for the border and for
    // separators. On false, neither output is written.
    bool HitTest(POINT screen, size_t* level, int* item) const {
        // Deepest first, because a submenu overlaps its parent by a few pixels and lies on top.
        for (size_t i = m_levels.size(); i-- > 0;) {
            RECT r{};
            GetWindowRect(m_levels[i].window, &r);
            if (screen.x < r.left || screen.x >= r.right || screen.y < r.top || screen.y >= r.bottom) continue;
            *level = i;
            *item = -1;
            // The popups are created without a frame, so offsets from the window corner match the
            // layout's client coordinates.
            POINT p{screen.x - r.left, screen.y - r.top};
            const Level& l = m_levels[i];
            for (size_t k = 0; k < l.layout.rects.size(); ++k) {
                const RECT& ir = l.layout.rects[k];
                if (p.x >= ir.left && p.x < ir.right && p.y >= ir.top && p.y < ir.bottom) {
                    if (Selectable(l.items[k])) *item = static_cast<int>(k);
                    break;
                }
            }
            return true;
        }
        return false;
    }

    void Invalidate(Level& level, int item) {
        if (item < 0 || static_cast<size_t>(item) >= level.layout.rects.size()) return;
        // Lets the next Paint draw an owner-drawn item with ODA_SELECT instead of as a whole.
        level.selectChanged[static_cast<size_t>(item)] = true;
        InvalidateRect(level.window, &level.layout.rects[static_cast<size_t>(item)], FALSE);
    }

    // Moves the selection of one level; -1 clears it. A level whose selection is already `item`
    // gets no second WM_MENUSELECT, though deeper levels that belong to another item are closed
    // even then.
    void Select(size_t index, int item, bool byMouse) {
        // Deeper levels stay only when they belong to the item now selected.
        if (index + 1 < m_levels.size() && m_levels[index + 1].parentItem != item) CloseFrom(index + 1);
        Level& level = m_levels[index];
        if (level.selected == item) return;
        // A timer still pending was started for the old item and would open the submenu of the new
        // one too early.
        KillTimer(level.window, kShowTimer);
        if (level.selected >= 0) {
            SetMenuItemHilite(level.menu, level.selected, false);
            Invalidate(level, level.selected);
        }
        level.selected = item;
        if (item < 0) return;
        SetMenuItemHilite(level.menu, item, true);
        Invalidate(level, item);
        const MenuItemView& entry = level.items[static_cast<size_t>(item)];
        // The keyboard starts no timer: there a submenu opens only on request.
        if (byMouse && entry.submenu && !entry.Greyed()) SetTimer(level.window, kShowTimer, kMenuShowDelayMs, nullptr);
        if (m_notify) {
            // The flags travel in the high word of wParam, so they are cut to 16 bits.
            UINT flags = (entry.type | entry.state | MF_HILITE) & 0xFFFF & ~MFT_RADIOCHECK;
            if (entry.submenu) flags |= MF_POPUP;
            if (byMouse) flags |= MF_MOUSESELECT;
            // WM_MENUSELECT names an item with a submenu by its position, any other by its id.
            UINT id = entry.submenu ? static_cast<UINT>(item) : entry.id;
            SendMessage(m_owner, WM_MENUSELECT, MAKEWPARAM(static_cast<int>(id), static_cast<int>(flags)),
                        reinterpret_cast<LPARAM>(level.menu));
        }
    }

    // The next item the keyboard can go to from `from` (wrapping), or -1.
    int Step(const Level& level, int from, int direction) const {
        int count = static_cast<int>(level.items.size());
        if (count == 0) return -1;
        int at = from;
        // At most one full round. With five items, 4 going down gives (4 + 1 + 5) % 5 = 0, and 0
        // going up gives (0 - 1 + 5) % 5 = 4. From -1 the search starts at the first or last item.
        // The last one tried is `from` itself, so a single usable item is found again.
        for (int n = 0; n < count; ++n) {
            if (at < 0)
                at = direction > 0 ? 0 : count - 1;
            else
                at = (at + direction + count) % count;
            const MenuItemView& item = level.items[static_cast<size_t>(at)];
            if (Selectable(item) && !item.Greyed()) return at;
        }
        return -1;
    }

    void KeyDown(const MSG& msg) {
        // The keyboard works on the deepest level only. There is at least one while the loop runs,
        // since closing the first level also sets m_ended.
        size_t last = m_levels.size() - 1;
        Level& level = m_levels[last];
        switch (msg.wParam) {
            case VK_DOWN:
            case VK_UP: {
                int next = Step(level, level.selected, msg.wParam == VK_DOWN ? 1 : -1);
                if (next >= 0) Select(last, next, false);
                break;
            }
            case VK_RIGHT:
                if (level.selected >= 0) OpenSubmenu(last, true);
                break;
            case VK_LEFT:
                // In the first level the key does nothing; closing it is left to Escape.
                if (last > 0) CloseFrom(last);
                break;
            case VK_ESCAPE:
                // Escape goes back one level at a time, and the parent keeps its selection.
                if (last > 0)
                    CloseFrom(last);
                else
                    End();
                break;
            case VK_RETURN:
                if (level.selected >= 0) Choose(last, level.selected);
                break;
            case VK_MENU:
            case VK_F10:
                End();
                break;
            default:
                // Turns the key into the character message that Letter handles; the keys above are
                // not translated.
                TranslateMessage(&msg);
                break;
        }
    }

    void Letter(char typed) {
        char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(typed)));
        // Mnemonic returns 0 for an item without a letter, so a typed 0 would match all of those.
        if (!wanted) return;
        size_t last = m_levels.size() - 1;
        Level& level = m_levels[last];
        std::vector<int> matches;
        for (size_t i = 0; i < level.items.size(); ++i) {
            const MenuItemView& item = level.items[i];
            if (Selectable(item) && !item.Greyed() && !(item.type & (MFT_OWNERDRAW | MFT_BITMAP)) &&
                Mnemonic(item.text) == wanted)
                matches.push_back(static_cast<int>(i));
        }
        if (matches.empty()) return;
        if (matches.size() == 1) {
            Select(last, matches[0], false);
            // A lone match is carried out at once: Choose ends the menu, or opens the item's
            // submenu with its first usable item selected.
            Choose(last, matches[0]);
            return;
        }
        // Several items share the letter: each press goes to the next of them.
        auto after = std::upper_bound(matches.begin(), matches.end(), level.selected);
        Select(last, after == matches.end() ? matches[0] : *after, false);
    }

    // Greyed items and separators are ignored and the menu stays up. For a command only the result
    // is recorded here; TrackPopupMenuEx delivers it after the popups are gone.
    void Choose(size_t index, int item) {
        const MenuItemView& entry = m_levels[index].items[static_cast<size_t>(item)];
        if (!Selectable(entry) || entry.Greyed()) return;
        if (entry.submenu) {
            OpenSubmenu(index, true);
            return;
        }
        m_chosen = true;
        m_command = entry.id;
        End();
    }

    // Opens the submenu of the selected item in the level at `index`, if it has one and is not
    // greyed. The keyboard passes `selectFirst` to move straight into it.
    void OpenSubmenu(size_t index, bool selectFirst) {
        Level& level = m_levels[index];
        if (level.selected < 0) return;
        const MenuItemView& entry = level.items[static_cast<size_t>(level.selected)];
        if (!entry.submenu || entry.Greyed()) return;
        KillTimer(level.window, kShowTimer);
        // Already open, perhaps by the timer: keep it, and at most move the selection into it.
        if (index + 1 < m_levels.size() && m_levels[index + 1].menu == entry.submenu) {
            if (selectFirst && m_levels[index + 1].selected < 0) {
                int first = Step(m_levels[index + 1], -1, 1);
                if (first >= 0) Select(index + 1, first, false);
            }
            return;
        }
        CloseFrom(index + 1);
        RECT parent{};
        GetWindowRect(level.window, &parent);
        const RECT& itemRect = level.layout.rects[static_cast<size_t>(level.selected)];
        // The anchor is a copy in screen coordinates, as the item's rectangle lies inside a Level
        // that OpenLevelAt may move when m_levels grows.
        RECT anchor{parent.left + itemRect.left, parent.top + itemRect.top, parent.left + itemRect.right,
                    parent.top + itemRect.bottom};
        if (!OpenLevel(entry.submenu, level.selected, anchor)) return;
        if (selectFirst) {
            // m_levels may have been reallocated by now, so `level`, `entry` and `itemRect` must
            // not be used after OpenLevel; the new level is taken from the back.
            int first = Step(m_levels.back(), -1, 1);
            if (first >= 0) Select(m_levels.size() - 1, first, false);
        }
    }

    RECT WorkArea() const {
        RECT work{};
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        return work;
    }

    // The first level at a point placed by the alignment flags.
    bool OpenLevel(HMENU menu, int parentItem, POINT at) {
        return OpenLevelAt(menu, parentItem, &at, nullptr);
    }
    // A submenu beside the item that opens it.
    bool OpenLevel(HMENU menu, int parentItem, const RECT& anchor) {
        return OpenLevelAt(menu, parentItem, nullptr, &anchor);
    }

    // Opens one popup and appends it to m_levels. Exactly one of `at` and `anchor` is given. False
    // when the menu cannot be read or is empty, or the window cannot be created; m_levels is then
    // unchanged.
    bool OpenLevelAt(HMENU menu, int parentItem, const POINT* at, const RECT* anchor) {
        if (m_notify)
            SendMessage(m_owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                        MAKELPARAM(parentItem < 0 ? 0 : parentItem, FALSE));
        Level level;
        level.menu = menu;
        level.parentItem = parentItem;
        // An empty submenu simply does not open.
        if (!SnapshotMenu(menu, &level.items) || level.items.empty()) return false;
        level.layout = LayoutMenuPopup(m_owner, menu, level.items);
        level.selectChanged.assign(level.items.size(), false);
        int w = level.layout.size.cx, h = level.layout.size.cy;
        RECT work = WorkArea();
        int x, y;
        if (at) {
            x = at->x;
            y = at->y;
            if (m_flags & TPM_RIGHTALIGN)
                x -= w;
            else if (m_flags & TPM_CENTERALIGN)
                x -= w / 2;
            if (m_flags & TPM_BOTTOMALIGN)
                y -= h;
            else if (m_flags & TPM_VCENTERALIGN)
                y -= h / 2;
            // Below the point when it fits, else above it.
            if (y + h > work.bottom && !(m_flags & (TPM_BOTTOMALIGN | TPM_VCENTERALIGN)) && at->y - h >= work.top)
                y = at->y - h;
        } else {
            // With the work area ending at 1920, an item from 1700 to 1850 and a width of 200, the
            // right side gives 1847 + 200 = 2047, too far, so the popup goes left to 1700 - 200 +
            // 3 = 1503.
            x = anchor->right - kSubmenuOverlap;
            // Moved up by the border, so that the items rather than the frame begin level with the
            // opening item.
            y = anchor->top - kMenuBorder;
            if (x + w > work.right) x = anchor->left - w + kSubmenuOverlap;
        }
        // The outer max wins: a popup larger than the work area keeps its left and top edges in
        // view.
        x = std::max(static_cast<int>(work.left), std::min(x, static_cast<int>(work.right) - w));
        y = std::max(static_cast<int>(work.top), std::min(y, static_cast<int>(work.bottom) - h));
        // The first level keeps off the area it was asked to leave free: beside it, or above or below
        // it with TPM_VERTICAL, where there is room.
        const RECT& ex = m_exclude;
        // Edges that only touch do not count as overlap. If neither side has room the popup stays
        // over the area. With TPM_VERTICAL, an area from 960 to 1000, a work area of 0 to 1000 and
        // a height of 200, below would end at 1200, so y becomes 960 - 200 = 760.
        if (at && m_hasExclude && x < ex.right && ex.left < x + w && y < ex.bottom && ex.top < y + h) {
            if (m_flags & TPM_VERTICAL) {
                if (ex.bottom + h <= work.bottom)
                    y = ex.bottom;
                else if (ex.top - h >= work.top)
                    y = ex.top - h;
            } else {
                if (ex.right + w <= work.right)
                    x = ex.right;
                else if (ex.left - w >= work.left)
                    x = ex.left - w;
            }
        }
        RegisterMenuClass();
        // WS_EX_NOACTIVATE here, and SW_SHOWNA below, leave the activation where it was.
        HWND window = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, WC_MENU, "", WS_POPUP, x,
                                     y, w, h, m_owner, nullptr, nullptr, nullptr);
        if (!window) return false;
        level.window = window;
        {
            OpenPopups& open = Open();
            std::lock_guard<std::mutex> guard(open.lock);
            auto& entry = open.byMenu[menu];
            entry.window = window;
            entry.rects.clear();
            for (const RECT& r : level.layout.rects)
                entry.rects.push_back(RECT{r.left + x, r.top + y, r.right + x, r.bottom + y});
        }
        // Added before the window is shown, so that its first WM_PAINT finds the level.
        m_levels.push_back(std::move(level));
        ShowWindow(window, SW_SHOWNA);
        return true;
    }

    // Closes the levels from `index` on, deepest first. References to those levels are dead
    // afterwards; the ones above stay valid.
    void CloseFrom(size_t index) {
        while (m_levels.size() > index) {
            Level& level = m_levels.back();
            if (level.selected >= 0) SetMenuItemHilite(level.menu, level.selected, false);
            {
                OpenPopups& open = Open();
                std::lock_guard<std::mutex> guard(open.lock);
                auto it = open.byMenu.find(level.menu);
                // The entry may by now belong to a later popup of the same menu, which must keep
                // it.
                if (it != open.byMenu.end() && it->second.window == level.window) open.byMenu.erase(it);
            }
            // Copied out because pop_back destroys the Level. The level is removed before its
            // window, so messages sent during DestroyWindow no longer find it.
            HWND window = level.window;
            // The first level holds the capture: the loop must see that as its own end, not another's.
            if (index == 0 && m_levels.size() == 1) m_ended = true;
            m_levels.pop_back();
            // The window may be gone already: destroying the owner also destroys the popups it
            // owns.
            if (IsWindow(window)) DestroyWindow(window);
        }
    }

    HWND m_owner;
    UINT m_flags;
    bool m_notify;
    bool m_hasExclude;
    RECT m_exclude{};
    // Set once WM_ENTERMENULOOP was sent, so that Finish sends WM_EXITMENULOOP only as its
    // counterpart.
    bool m_entered = false;
    std::vector<Level> m_levels;
    bool m_ended = false;
    bool m_chosen = false;
    UINT m_command = 0;
};

// Without a tracker, painting falls to DefWindowProc and the timer is ignored.
LRESULT MenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Tracker* tracker = t_tracker;
    switch (message) {
        case WM_PAINT:
            if (tracker) {
                tracker->Paint(hwnd);
                return 0;
            }
            break;
        case WM_ERASEBKGND:
            // Says the background is done, which avoids a flash before WM_PAINT draws the popup.
            return 1;
        case WM_MOUSEACTIVATE:
            // A click on the popup must not take the activation from the owner's window.
            return MA_NOACTIVATE;
        case WM_TIMER:
            if (wParam == kShowTimer && tracker) tracker->ShowTimer(hwnd);
            return 0;
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

// Runs until an item is chosen or the menu is dismissed. With TPM_RETURNCMD the result is the
// chosen id, or 0 for none; otherwise it is TRUE once the menu was shown, even if nothing was
// chosen, and the command is posted to the owner.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params) {
    if (!IsMenu(menu) || GetMenuItemCount(menu) <= 0 || !IsWindow(owner)) return FALSE;
    // A second menu on the same thread needs TPM_RECURSE; `outer` then keeps the first tracker
    // until this one is done.
    if (t_tracker && !(flags & TPM_RECURSE)) return FALSE;
    // GetMessage serves only the calling thread's windows, so the owner has to be one of them.
    if (GetWindowThreadProcessId(owner, nullptr) != GetCurrentThreadId()) return FALSE;
    Tracker tracker(owner, flags, params ? &params->rcExclude : nullptr);
    Tracker* outer = t_tracker;
    // Set before Start, since the popup's window procedure can already run while Start creates and
    // shows it.
    t_tracker = &tracker;
    bool shown = tracker.Start(menu, x, y);
    MSG msg;
    while (shown && !tracker.Ended()) {
        // A handler dispatched in the last round may have destroyed the owner.
        if (!IsWindow(owner)) break;
        BOOL got = GetMessage(&msg, nullptr, 0, 0);
        if (got == -1) break;
        if (got == 0) {
            // GetMessage has consumed WM_QUIT; posting it again lets the caller's own loop end
            // too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (IsMouseMessage(msg.message)) {
            tracker.Mouse(msg);
        } else if (IsKeyMessage(msg.message)) {
            tracker.Key(msg);
        } else {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        // Another window took the capture (a box, a drag): the menu gives way.
        if (!tracker.Ended() && !tracker.OwnsCapture()) break;
    }
    // Runs on every way out of the loop, and while t_tracker still points here, because closing
    // the popups can call their window procedure.
    tracker.Finish();
    t_tracker = outer;
    if (!shown) return FALSE;
    if (!tracker.Chosen()) return (flags & TPM_RETURNCMD) ? 0 : TRUE;
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(tracker.Command());
    // Posted, not sent, so the owner handles the command after this function has returned. The
    // owner is checked again because the closing messages in Finish may have led to its
    // destruction.
    if (IsWindow(owner)) PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<int>(tracker.Command()), 0), 0);
    return TRUE;
}

// The reserved number and the rectangle are ignored; an area to leave free can be given only
// through TrackPopupMenuEx.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

// Ends the innermost menu of the calling thread only; false when it has none.
BOOL EndMenu() {
    Tracker* tracker = t_tracker;
    if (!tracker) return FALSE;
    tracker->End();
    // The loop may be waiting in GetMessage; this empty message wakes it so that it sees the end.
    PostMessage(nullptr, WM_NULL, 0, 0);
    return TRUE;
}

// Answers in screen coordinates, and only for a menu whose popup is open now; on failure `rect` is
// left as it was. The window argument is not used.
BOOL GetMenuItemRect(HWND, HMENU menu, UINT item, RECT* rect) {
    if (!rect) return FALSE;
    OpenPopups& open = Open();
    std::lock_guard<std::mutex> guard(open.lock);
    auto it = open.byMenu.find(menu);
    if (it == open.byMenu.end() || item >= it->second.rects.size()) return FALSE;
    *rect = it->second.rects[item];
    return TRUE;
}
