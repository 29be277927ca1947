// The list view: items, columns, selection and focus, notifications, input and scrolling.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/base/gbk.h"
#include "platform/user/listview_internal.h"

using namespace platform_detail;
using namespace platform_detail::ctl;
using namespace platform_detail::lv;

namespace {

// Runs the list view control: one window procedure turns window messages and LVM_ requests into
// calls on a per-window State holding items, columns, scroll position and the header child. Item
// changes funnel through ChangeItem, which asks the parent, applies the change and then reports
// it; selection, keyboard and mouse code build on that through SetState. Each notification can run
// parent code that destroys the list, so the State must be checked with Alive or StateOfList
// before it is touched again. Vertical scrolling counts rows, horizontal scrolling counts pixels.
constexpr UINT kHeaderId = 0;

// WM_VSCROLL requests.
constexpr WORD kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumbPosition = 4, kThumbTrack = 5, kTop = 6,
               kBottom = 7;

// The count as a signed int, so index arithmetic that dips below zero, such as focus - page,
// compares correctly.
int Count(const State& s) {
    return static_cast<int>(s.items.size());
}

// Accepts 0 to Count - 1. Callers also use it to screen out -1, which stands for no item or no
// mark.
bool Valid(const State& s, int item) {
    return item >= 0 && item < Count(s);
}

// Keeps the last page full: with 100 items and 20 rows per page the greatest top is 80. With fewer
// items than rows, top is forced to 0. A page counts as at least one row, so a very low window can
// still scroll to the last item.
void ClampTop(HWND hwnd, State& s) {
    int maxTop = std::max(0, Count(s) - std::max(RowsPerPage(hwnd, s), 1));
    s.top = std::clamp(s.top, 0, maxTop);
}

// Invalidates the whole client area; no code here tracks single dirty rows.
void Redraw(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Call this after anything that alters column widths, scrollX, the window's size, the font or the
// header style, because the header child does not follow the list by itself.
void LayoutHeader(HWND hwnd, State& s) {
    if (!s.header) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    WINDOWPOS wp{};
    // HDLAYOUT only carries pointers: HDM_LAYOUT reads the client rectangle and writes the
    // header's place into wp, so both must outlive the send.
    HDLAYOUT layout{&client, &wp};
    // A list without a column header still scrolls sideways, so scrollX is clamped before the
    // header is hidden.
    if (StyleOf(hwnd) & LVS_NOCOLUMNHEADER) {
        ClampScrollX(hwnd, s);
        ShowWindow(s.header, SW_HIDE);
        return;
    }
    // The clamp comes first because the position and width below are computed from scrollX. With a
    // laid-out width of 300, scrollX 50 and columns totalling 400, the header goes to x = -50 with
    // width max(350, 400) = 400, so it still reaches the right edge.
    ClampScrollX(hwnd, s);
    SendMessage(s.header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
    // The header scrolls with the columns.
    SetWindowPos(s.header, nullptr, wp.x - s.scrollX, wp.y, std::max(wp.cx + s.scrollX, TotalWidth(s)), wp.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// Builds an NMLISTVIEW and returns the parent's answer, which ChangeItem and DeleteAll treat as a
// veto or a request for silence. The address of hdr is passed; as the first member it lets the
// receiver cast back to the whole structure.
LRESULT NotifyList(HWND hwnd, UINT code, int item, int subItem, UINT newState, UINT oldState, UINT changed,
                   LPARAM param) {
    NMLISTVIEW nm{};
    nm.iItem = item;
    nm.iSubItem = subItem;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = changed;
    nm.lParam = param;
    return SendNotify(hwnd, code, &nm.hdr);
}

// A change of one item (sub-item 0): LVN_ITEMCHANGING, which the parent may refuse, the change,
// LVN_ITEMCHANGED. False when refused or when the item is gone.
struct Change {
    // Selects which of the fields below count; a field whose bit is clear is ignored.
    UINT mask = 0;  // LVIF_*
    std::string text;
    int image = 0;
    LPARAM param = 0;
    // Only the bits in stateMask are taken from state; the item keeps its other bits.
    UINT state = 0, stateMask = 0;
    int indent = 0;
};

// False once the window is gone: a parent may destroy the list from any notification, and its state
// goes with it.
bool Alive(HWND hwnd, const State& s) {
    // Compares addresses only and reads nothing through s, so it also works when the State behind
    // the reference has been freed.
    return StateOfList(hwnd) == &s;
}

// The single path by which an existing item's label, image, param, state or indent changes with
// notifications. True also means that nothing differed; in that case no notification is sent.
bool ChangeItem(HWND hwnd, State& s, int index, const Change& c) {
    if (!Alive(hwnd, s) || !Valid(s, index)) return false;
    Item& it = s.items[static_cast<size_t>(index)];
    // Merges the masked bits: an item with state 0x3, given state 0 and stateMask 0x1, ends with
    // 0x2.
    UINT newState = (it.state & ~c.stateMask) | (c.state & c.stateMask);
    UINT changed = 0;
    // Only real differences enter `changed`, so setting the same value again neither notifies nor
    // repaints.
    if ((c.mask & LVIF_TEXT) && (it.texts.empty() || it.texts[0] != c.text)) changed |= LVIF_TEXT;
    if ((c.mask & LVIF_IMAGE) && it.image != c.image) changed |= LVIF_IMAGE;
    if ((c.mask & LVIF_PARAM) && it.param != c.param) changed |= LVIF_PARAM;
    if ((c.mask & LVIF_STATE) && newState != it.state) changed |= LVIF_STATE;
    if ((c.mask & LVIF_INDENT) && it.indent != c.indent) changed |= LVIF_INDENT;
    if (!changed) return true;
    UINT oldState = it.state;
    LPARAM param = it.param;
    // The parent sees the old param here and, after the change, the current one in
    // LVN_ITEMCHANGED.
    if (NotifyList(hwnd, LVN_ITEMCHANGING, index, 0, newState, oldState, changed, param)) return false;
    // The parent's handler may have destroyed the list or deleted items, so the checks are
    // repeated and the item is fetched anew; the reference `it` may no longer point at an item.
    if (!Alive(hwnd, s) || !Valid(s, index)) return false;
    Item& live = s.items[static_cast<size_t>(index)];
    if (changed & LVIF_TEXT) {
        if (live.texts.empty()) live.texts.resize(1);
        live.texts[0] = c.text;
    }
    if (changed & LVIF_IMAGE) live.image = c.image;
    if (changed & LVIF_PARAM) live.param = c.param;
    if (changed & LVIF_STATE) live.state = newState;
    if (changed & LVIF_INDENT) live.indent = c.indent;
    if (changed & LVIF_STATE) {
        // The first selection sets the mark, the anchor of later Shift ranges. An existing mark
        // stays, so growing a range does not move its anchor.
        if (newState & LVIS_SELECTED & ~oldState) s.mark = s.mark < 0 ? index : s.mark;
    }
    Redraw(hwnd);
    // The last step on purpose: its arguments are read before the send, and nothing touches s
    // afterwards, when the list may be gone.
    NotifyList(hwnd, LVN_ITEMCHANGED, index, 0, newState, oldState, changed, live.param);
    return true;
}

// Changes one item's state without regard to other items. Code that may set focus, or selection in
// a single-selection list, goes through SetState, which first clears the other holders.
bool SetStateOne(HWND hwnd, State& s, int index, UINT state, UINT mask) {
    Change c;
    c.mask = LVIF_STATE;
    c.state = state;
    c.stateMask = mask;
    return ChangeItem(hwnd, s, index, c);
}

// Another item's focus goes when an item takes it, and with LVS_SINGLESEL another's selection.
void ClearOthers(HWND hwnd, State& s, int index, UINT taken) {
    // Count is read again on each pass because a notification can add or remove items. Only bits
    // that the other item really holds are dropped, so unaffected items cause no notifications.
    for (int j = 0; Alive(hwnd, s) && j < Count(s); ++j) {
        if (j == index) continue;
        UINT drop = s.items[static_cast<size_t>(j)].state & taken;
        if (drop) SetStateOne(hwnd, s, j, 0, drop);
    }
}

// The entry point for state changes that must keep the focus on one item and, with LVS_SINGLESEL,
// the selection too. Index -1 addresses all items.
bool SetState(HWND hwnd, State& s, int index, UINT state, UINT mask) {
    if (index == -1) {
        // Focus is masked out because it belongs to one item at most. The call below stands left
        // of `&& all`, so one refusal does not stop the remaining items from being tried.
        bool all = true;
        for (int j = 0; Alive(hwnd, s) && j < Count(s); ++j)
            all = SetStateOne(hwnd, s, j, state, mask & ~LVIS_FOCUSED) && all;
        return all;
    }
    if (!Valid(s, index)) return false;
    UINT old = s.items[static_cast<size_t>(index)].state;
    // Only bits that turn from off to on count. If the item already has the focus and is asked for
    // focus and selection, taken holds LVIS_SELECTED alone, and the focus of the others is not
    // searched for.
    UINT taken = (state & mask) & ~old;
    UINT exclusive = LVIS_FOCUSED | ((StyleOf(hwnd) & LVS_SINGLESEL) ? LVIS_SELECTED : 0);
    // The others let go first, so the parent hears of the old item losing the state before the new
    // one gains it.
    if (taken & exclusive) ClearOthers(hwnd, s, index, taken & exclusive);
    return Alive(hwnd, s) && SetStateOne(hwnd, s, index, state, mask);
}

// Scrolls no further than needed. With top 10 and a page of 5, index 17 gives top 13, showing rows
// 13 to 17, while index 4 gives top 4. An invalid index is ignored.
void EnsureVisible(HWND hwnd, State& s, int index) {
    if (!Valid(s, index)) return;
    int page = std::max(RowsPerPage(hwnd, s), 1);
    int old = s.top;
    if (index < s.top) s.top = index;
    if (index >= s.top + page) s.top = index - page + 1;
    ClampTop(hwnd, s);
    if (s.top != old) Redraw(hwnd);
}

// Selects `index` alone and gives it the focus.
void SelectOnly(HWND hwnd, State& s, int index) {
    // Only the selection is cleared here; the old focus goes through SetState below, which clears
    // it from any other item.
    for (int j = 0; Alive(hwnd, s) && j < Count(s); ++j)
        if (j != index && (s.items[static_cast<size_t>(j)].state & LVIS_SELECTED)) SetStateOne(hwnd, s, j, 0, LVIS_SELECTED);
    if (!Alive(hwnd, s)) return;
    SetState(hwnd, s, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Set explicitly, since ChangeItem fills the mark only when there is none; the next Shift
    // range must start from this item.
    if (Alive(hwnd, s)) s.mark = index;
}

// Makes the selection exactly the range from..to, in either order, and deselects items outside it.
// Items already in the right state are skipped and send nothing. Neither focus nor an existing
// mark is moved.
void SelectRange(HWND hwnd, State& s, int from, int to) {
    if (from > to) std::swap(from, to);
    for (int j = 0; Alive(hwnd, s) && j < Count(s); ++j) {
        bool in = j >= from && j <= to;
        if (in != ((s.items[static_cast<size_t>(j)].state & LVIS_SELECTED) != 0))
            SetStateOne(hwnd, s, j, in ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
}

// Scans for the first focused item and returns -1 when there is none, so callers must handle a
// list without focus.
int Focused(const State& s) {
    for (int j = 0; j < Count(s); ++j)
        if (s.items[static_cast<size_t>(j)].state & LVIS_FOCUSED) return j;
    return -1;
}

UINT KeyFlags() {
    // GetKeyState reports a held key in the high bit of a SHORT, which makes the value negative.
    return (GetKeyState(VK_CONTROL) < 0 ? LVKF_CONTROL : 0) | (GetKeyState(VK_SHIFT) < 0 ? LVKF_SHIFT : 0) |
           (GetKeyState(VK_MENU) < 0 ? LVKF_ALT : 0);
}

// Sends a click or activation notice with the point and the modifier keys held at the moment of
// sending, not those of the original press.
LRESULT NotifyActivate(HWND hwnd, UINT code, int item, int subItem, POINT p) {
    NMITEMACTIVATE nm{};
    nm.iItem = item;
    nm.iSubItem = subItem;
    nm.ptAction = p;
    nm.uKeyFlags = KeyFlags();
    return SendNotify(hwnd, code, &nm.hdr);
}

// The selection a press (left or right) makes.
void PressSelect(HWND hwnd, State& s, const LVHITTESTINFO& hit, bool right) {
    bool single = (StyleOf(hwnd) & LVS_SINGLESEL) != 0;
    UINT keys = KeyFlags();
    if (hit.iItem < 0) {
        // A press on empty space clears the whole selection, unless Ctrl is held to keep it.
        if (!(keys & LVKF_CONTROL)) SetState(hwnd, s, -1, 0, LVIS_SELECTED);
        return;
    }
    const Item& it = s.items[static_cast<size_t>(hit.iItem)];
    if (right) {
        // A right press inside the selection only moves the focus, so a context menu can act on
        // all the selected items; on an unselected item it selects that item alone.
        if (it.state & LVIS_SELECTED)
            SetState(hwnd, s, hit.iItem, LVIS_FOCUSED, LVIS_FOCUSED);
        else
            SelectOnly(hwnd, s, hit.iItem);
        return;
    }
    if (!single && (keys & LVKF_CONTROL)) {
        // Ctrl toggles: both bits are in the mask, so passing LVIS_FOCUSED alone deselects a
        // selected item while still giving it the focus.
        SetState(hwnd, s, hit.iItem, (it.state & LVIS_SELECTED) ? LVIS_FOCUSED : LVIS_SELECTED | LVIS_FOCUSED,
                 LVIS_SELECTED | LVIS_FOCUSED);
        if (Alive(hwnd, s)) s.mark = hit.iItem;
    } else if (!single && (keys & LVKF_SHIFT) && Valid(s, s.mark)) {
        // The range runs from the mark, which stays put. With the mark at 3, Shift-clicks on 6 and
        // then on 2 select 3 to 6 and then 2 to 3.
        SelectRange(hwnd, s, s.mark, hit.iItem);
        SetState(hwnd, s, hit.iItem, LVIS_FOCUSED, LVIS_FOCUSED);
    } else {
        SelectOnly(hwnd, s, hit.iItem);
    }
}

// The hit test for mouse presses. It adds the full-row rule to HitTest; the LVM_HITTEST messages
// call HitTest directly and do not apply it.
LVHITTESTINFO HitAt(HWND hwnd, const State& s, LPARAM lParam) {
    LVHITTESTINFO hit{};
    hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    HitTest(hwnd, s, &hit, true);
    if (!(s.exStyle & LVS_EX_FULLROWSELECT) && hit.iItem >= 0 && hit.iSubItem != 0 &&
        !(hit.flags & (LVHT_ONITEMICON))) {
        // Without full-row selection only the first column's icon and label hold the item.
        LVHITTESTINFO plain = hit;
        HitTest(hwnd, s, &plain, false);
        if (plain.iItem < 0) {
            hit.iItem = -1;
            hit.iSubItem = 0;
            hit.flags = LVHT_NOWHERE;
        }
    }
    return hit;
}

// Moves the focus by keyboard: Shift extends from the mark, Ctrl moves the focus alone, and a
// plain key selects the target alone. The target is clamped, so callers may pass focus - 1 or
// focus + page without checks.
void MoveFocus(HWND hwnd, State& s, int to) {
    if (Count(s) == 0) return;
    to = std::clamp(to, 0, Count(s) - 1);
    UINT keys = KeyFlags();
    bool single = (StyleOf(hwnd) & LVS_SINGLESEL) != 0;
    if (!single && (keys & LVKF_SHIFT) && Valid(s, s.mark)) {
        SelectRange(hwnd, s, s.mark, to);
        SetState(hwnd, s, to, LVIS_FOCUSED, LVIS_FOCUSED);
    } else if (!single && (keys & LVKF_CONTROL)) {
        SetState(hwnd, s, to, LVIS_FOCUSED, LVIS_FOCUSED);
    } else {
        SelectOnly(hwnd, s, to);
    }
    if (Alive(hwnd, s)) EnsureVisible(hwnd, s, to);
}

// Declared early because OnKey uses it for the left and right arrows.
void ScrollX(HWND hwnd, State& s, int dx);
constexpr int kKeyLineX = 10;

// Returns true when the key belongs to the list; false lets the window procedure pass it on to
// DefWindowProc. Without a focused item the up, down and page keys start at item 0.
bool OnKey(HWND hwnd, State& s, WPARAM key) {
    int focus = Focused(s);
    int page = std::max(RowsPerPage(hwnd, s), 1);
    switch (key) {
    case VK_UP:
        MoveFocus(hwnd, s, focus < 0 ? 0 : focus - 1);
        return true;
    case VK_DOWN:
        MoveFocus(hwnd, s, focus < 0 ? 0 : focus + 1);
        return true;
    case VK_HOME:
        MoveFocus(hwnd, s, 0);
        return true;
    case VK_END:
        MoveFocus(hwnd, s, Count(s) - 1);
        return true;
    case VK_PRIOR:
        MoveFocus(hwnd, s, focus < 0 ? 0 : focus - page);
        return true;
    case VK_NEXT:
        // With 30 items, a page of 20 and the focus on 5, the first press goes to 25; the next
        // asks for 45 and is clamped to 29.
        MoveFocus(hwnd, s, focus < 0 ? 0 : focus + page);
        return true;
    case VK_LEFT:
    case VK_RIGHT:
        ScrollX(hwnd, s, key == VK_LEFT ? -kKeyLineX : kKeyLineX);
        return true;
    case VK_SPACE:
        if (focus >= 0) {
            // Ctrl+Space deselects a selected item, but not in a single-selection list. Plain
            // Space only adds the selection; in a multi-selection list the other items keep
            // theirs.
            bool toggle = (KeyFlags() & LVKF_CONTROL) && !(StyleOf(hwnd) & LVS_SINGLESEL);
            UINT selected = s.items[static_cast<size_t>(focus)].state & LVIS_SELECTED;
            SetState(hwnd, s, focus, toggle && selected ? 0 : LVIS_SELECTED, LVIS_SELECTED);
        }
        return true;
    case VK_RETURN: {
        NMHDR nm{};
        SendNotify(hwnd, NM_RETURN, &nm);
        if (focus >= 0) NotifyActivate(hwnd, LVN_ITEMACTIVATE, focus, 0, POINT{0, 0});
        return true;
    }
    default:
        return false;
    }
}

// Negative rows scroll up. The clamp precedes the comparison, so scrolling past either end
// repaints nothing, and callers can pass Count as a delta to reach an end.
void Scroll(HWND hwnd, State& s, int rows) {
    int old = s.top;
    s.top += rows;
    ClampTop(hwnd, s);
    if (s.top != old) Redraw(hwnd);
}

void ScrollX(HWND hwnd, State& s, int dx) {
    int old = s.scrollX;
    s.scrollX += dx;
    // LayoutHeader clamps scrollX besides moving the header, so the comparison with the old value
    // has to come after it.
    LayoutHeader(hwnd, s);
    if (s.scrollX != old) Redraw(hwnd);
}

// Pixels a line of horizontal scrolling moves.
constexpr int kLineX = kKeyLineX;

// A null buffer or a size of zero or less leaves the output untouched.
void CopyText(LPSTR out, int size, const std::string& text) {
    if (out && size > 0) GbkCopyTruncated(out, static_cast<size_t>(size), text.c_str());
}

// An item's texts may be shorter than the column list, since they grow only when a sub-item is
// set; a missing entry reads as an empty string.
std::string TextOf(const Item& it, int sub) {
    return sub >= 0 && sub < static_cast<int>(it.texts.size()) ? it.texts[static_cast<size_t>(sub)] : std::string();
}

// Sub-item 0 is the item itself and exists even without columns; any other needs a column that
// shows it.
bool SubItemExists(const State& s, int sub) {
    return sub == 0 || ColumnOfSubItem(s, sub) >= 0;
}

int InsertItem(HWND hwnd, State& s, const LVITEM& in) {
    if (in.iSubItem != 0) return -1;
    // Positions out of range are clamped rather than refused: any index past the end appends, and
    // a negative one inserts at the front.
    int at = std::clamp(in.iItem, 0, Count(s));
    Item it;
    it.texts.resize(1);
    if ((in.mask & LVIF_TEXT) && in.pszText) it.texts[0] = in.pszText;
    if (in.mask & LVIF_IMAGE) it.image = in.iImage;
    if (in.mask & LVIF_PARAM) it.param = in.lParam;
    if (in.mask & LVIF_STATE) it.state = in.state & in.stateMask;
    if (in.mask & LVIF_INDENT) it.indent = in.iIndent;
    s.items.insert(s.items.begin() + at, it);
    // Keeps the mark on the same item: with the mark at 4, an insertion at 2 moves it to 5. A mark
    // of -1 stays.
    if (s.mark >= at) ++s.mark;
    Redraw(hwnd);
    // Uses the local copy's param, and `at` is returned without reading s again, since the handler
    // may remove the item or the list.
    NotifyList(hwnd, LVN_INSERTITEM, at, 0, 0, 0, 0, it.param);
    return at;
}

bool SetItem(HWND hwnd, State& s, const LVITEM& in) {
    if (!Valid(s, in.iItem) || !SubItemExists(s, in.iSubItem)) return false;
    // Sub-items hold text only, so other mask bits are ignored with success. These changes send
    // neither LVN_ITEMCHANGING nor LVN_ITEMCHANGED.
    if (in.iSubItem > 0) {
        if (!(in.mask & LVIF_TEXT)) return true;
        Item& it = s.items[static_cast<size_t>(in.iItem)];
        auto sub = static_cast<size_t>(in.iSubItem);
        if (it.texts.size() <= sub) it.texts.resize(sub + 1);
        it.texts[sub] = in.pszText ? in.pszText : "";
        Redraw(hwnd);
        return true;
    }
    Change c;
    c.mask = in.mask;
    if (in.mask & LVIF_TEXT) c.text = in.pszText ? in.pszText : "";
    c.image = in.iImage;
    c.param = in.lParam;
    c.state = in.state;
    c.stateMask = in.stateMask;
    c.indent = in.iIndent;
    if (in.mask & LVIF_STATE) {
        // The exclusive bits go through SetState, the rest through one change.
        Change rest = c;
        rest.mask &= ~LVIF_STATE;
        // A refusal of the text, image, param or indent change leaves the state untouched as well.
        // SetState checks the index again, but it has to be reached with a living list.
        if (rest.mask && !ChangeItem(hwnd, s, in.iItem, rest)) return false;
        return SetState(hwnd, s, in.iItem, in.state, in.stateMask);
    }
    return ChangeItem(hwnd, s, in.iItem, c);
}

bool GetItem(const State& s, LVITEM* out) {
    if (!out || !Valid(s, out->iItem)) return false;
    const Item& it = s.items[static_cast<size_t>(out->iItem)];
    if (out->mask & LVIF_TEXT) CopyText(out->pszText, out->cchTextMax, TextOf(it, out->iSubItem));
    if (out->mask & LVIF_IMAGE) out->iImage = it.image;
    if (out->mask & LVIF_PARAM) out->lParam = it.param;
    // Bits outside the caller's stateMask are returned as 0.
    if (out->mask & LVIF_STATE) out->state = it.state & out->stateMask;
    if (out->mask & LVIF_INDENT) out->iIndent = it.indent;
    return true;
}

bool DeleteItem(HWND hwnd, State& s, int index) {
    if (!Valid(s, index)) return false;
    // Sent while the item still exists, so the parent can query it or release what its param
    // refers to.
    NotifyList(hwnd, LVN_DELETEITEM, index, 0, 0, 0, 0, s.items[static_cast<size_t>(index)].param);
    // The handler may have deleted items or the list itself, so the index is checked again before
    // the erase.
    if (!Alive(hwnd, s) || !Valid(s, index)) return false;
    s.items.erase(s.items.begin() + index);
    // The mark is a position: deleting item 2 moves a mark of 5 to 4, and deleting the marked item
    // clears the mark.
    if (s.mark == index) s.mark = -1;
    else if (s.mark > index) --s.mark;
    ClampTop(hwnd, s);
    Redraw(hwnd);
    return true;
}

bool DeleteAll(HWND hwnd, State& s) {
    if (s.items.empty()) return true;
    // A non-zero answer spares the parent one LVN_DELETEITEM per item. Otherwise each item is
    // announced while all of them are still in place, and only then is the list emptied.
    bool quiet = NotifyList(hwnd, LVN_DELETEALLITEMS, -1, 0, 0, 0, 0, 0) != 0;
    if (!quiet)
        for (int i = 0; Alive(hwnd, s) && i < Count(s); ++i)
            NotifyList(hwnd, LVN_DELETEITEM, i, 0, 0, 0, 0, s.items[static_cast<size_t>(i)].param);
    if (!Alive(hwnd, s)) return false;
    s.items.clear();
    s.top = 0;
    s.mark = -1;
    Redraw(hwnd);
    return true;
}

// Searches after start, or before it with LVNI_ABOVE; start itself is never returned. All the
// requested state bits must be set, and with none requested any item matches. A start of -1 begins
// at item 0.
int GetNextItem(const State& s, int start, UINT flags) {
    UINT want = flags & (LVNI_SELECTED | LVNI_FOCUSED);
    auto matches = [&](int i) { return (s.items[static_cast<size_t>(i)].state & want) == want; };
    if (flags & LVNI_ABOVE) {
        for (int i = start - 1; i >= 0; --i)
            if (matches(i)) return i;
        return -1;
    }
    for (int i = start < 0 ? 0 : start + 1; i < Count(s); ++i)
        if (matches(i)) return i;
    return -1;
}

int FindItem(const State& s, int start, const LVFINDINFO* info) {
    if (!info || s.items.empty()) return -1;
    int n = Count(s);
    int first = start < 0 ? 0 : start + 1;
    // With 5 items and start 3, wrapping visits 4, 0, 1, 2, 3, so start comes last. Without
    // wrapping the span is 1 and only item 4 is visited; a start at or past the last item leaves
    // nothing to visit.
    int span = (info->flags & LVFI_WRAP) ? n : n - first;
    for (int k = 0; k < span; ++k) {
        int i = (first + k) % n;
        const Item& it = s.items[static_cast<size_t>(i)];
        // A search by param takes precedence: the string flags are then not looked at.
        if (info->flags & LVFI_PARAM) {
            if (it.param == info->lParam) return i;
            continue;
        }
        if ((info->flags & (LVFI_STRING | LVFI_PARTIAL)) && info->psz) {
            const std::string text = TextOf(it, 0);
            size_t len = strlen(info->psz);
            // Both comparisons ignore case. LVFI_PARTIAL needs only a matching beginning, so "ab"
            // finds "Abc".
            bool hit = (info->flags & LVFI_PARTIAL) ? strncasecmp(text.c_str(), info->psz, len) == 0
                                                    : strcasecmp(text.c_str(), info->psz) == 0;
            if (hit) return i;
        }
    }
    return -1;
}

int TextWidth(HWND hwnd, const State& s, const std::string& text) {
    HDC dc = GetDC(hwnd);
    // Text is measured with the font selected into the DC, so the list's own font goes in first,
    // and the old one is put back before the DC is released.
    HGDIOBJ old = SelectObject(dc, FontOr(s.font));
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return size.cx;
}

// Copies a column to the header item of the same index. All fields are filled, but mask tells the
// header which to take. The text pointer refers to the column's own string and is needed only
// during the send. The caller must have checked the index.
void SyncHeaderItem(State& s, int column, UINT mask) {
    if (!s.header) return;
    const Column& c = s.columns[static_cast<size_t>(column)];
    HDITEM hi{};
    hi.mask = mask;
    hi.cxy = c.cx;
    hi.pszText = const_cast<LPSTR>(c.text.c_str());
    hi.fmt = HDF_STRING | (c.fmt & LVCFMT_JUSTIFYMASK);
    SendMessage(s.header, HDM_SETITEM, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&hi));
}

int InsertColumn(HWND hwnd, State& s, int index, const LVCOLUMN* in) {
    if (!in || index < 0) return -1;
    // An index past the end appends the column.
    int at = std::min(index, static_cast<int>(s.columns.size()));
    Column c;
    if (in->mask & LVCF_TEXT) c.text = in->pszText ? in->pszText : "";
    if (in->mask & LVCF_FMT) c.fmt = in->fmt;
    if (in->mask & LVCF_WIDTH) c.cx = std::max(0, in->cx);
    // Without an explicit sub-item the column shows the one numbered like its position. The items'
    // existing texts are not moved.
    c.subItem = (in->mask & LVCF_SUBITEM) ? in->iSubItem : at;
    s.columns.insert(s.columns.begin() + at, c);
    if (s.header) {
        HDITEM hi{};
        hi.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        hi.cxy = c.cx;
        hi.pszText = const_cast<LPSTR>(s.columns[static_cast<size_t>(at)].text.c_str());
        hi.fmt = HDF_STRING | (c.fmt & LVCFMT_JUSTIFYMASK);
        SendMessage(s.header, HDM_INSERTITEM, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&hi));
    }
    LayoutHeader(hwnd, s);
    Redraw(hwnd);
    return at;
}

bool DeleteColumn(HWND hwnd, State& s, int index) {
    if (index < 0 || index >= static_cast<int>(s.columns.size())) return false;
    // Read before the erase, because the column is needed afterwards only for its sub-item number.
    int sub = s.columns[static_cast<size_t>(index)].subItem;
    s.columns.erase(s.columns.begin() + index);
    // Sub-item 0 holds the items' labels and survives the deletion of its column. For sub-item 2,
    // texts a, b, c, d become a, b, d, and a column that showed sub-item 3 now shows 2.
    if (sub > 0) {
        // The column's sub-item goes with it; the later sub-items move down one.
        for (Item& it : s.items)
            if (static_cast<int>(it.texts.size()) > sub) it.texts.erase(it.texts.begin() + sub);
        for (Column& c : s.columns)
            if (c.subItem > sub) --c.subItem;
    }
    if (s.header) SendMessage(s.header, HDM_DELETEITEM, static_cast<WPARAM>(index), 0);
    LayoutHeader(hwnd, s);
    Redraw(hwnd);
    return true;
}

bool SetColumnWidth(HWND hwnd, State& s, int column, int cx) {
    if (column < 0 || column >= static_cast<int>(s.columns.size())) return false;
    Column& c = s.columns[static_cast<size_t>(column)];
    if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
        // The caption sets the starting width only in the header mode; the loop below then widens
        // it to the longest text.
        int widest = cx == LVSCW_AUTOSIZE_USEHEADER ? TextWidth(hwnd, s, c.text) + 12 : 0;
        int pad = column == 0 ? 2 * 2 + 2 : 2 * 6;
        for (const Item& it : s.items) widest = std::max(widest, TextWidth(hwnd, s, TextOf(it, c.subItem)) + pad);
        // The first column also has to hold whatever stands left of the label. Adding scrollX
        // keeps the result the same however far the list is scrolled.
        if (column == 0 && !s.items.empty()) widest += ItemRect(hwnd, s, 0, LVIR_LABEL).left + s.scrollX;
        // The last column, sized by its header, takes the rest of the list's width as well.
        if (cx == LVSCW_AUTOSIZE_USEHEADER && column + 1 == static_cast<int>(s.columns.size())) {
            RECT client{};
            GetClientRect(hwnd, &client);
            widest = std::max(widest, static_cast<int>(client.right) - ColumnLeft(s, column));
        }
        cx = widest;
    }
    s.columns[static_cast<size_t>(column)].cx = std::max(0, cx);
    // The header receives the new width before LayoutHeader runs, so its items and the list's
    // columns agree when the header is placed.
    SyncHeaderItem(s, column, HDI_WIDTH);
    LayoutHeader(hwnd, s);
    Redraw(hwnd);
    return true;
}

// Header notifications: widths follow the header, a caption click becomes LVN_COLUMNCLICK, and the
// parent sees each of them (its answer is the header's).
LRESULT OnHeaderNotify(HWND hwnd, State& s, NMHDR* hdr) {
    auto* nm = reinterpret_cast<NMHEADER*>(hdr);
    if ((hdr->code == HDN_ITEMCHANGED || hdr->code == HDN_ITEMCHANGEDW) && nm->pitem && (nm->pitem->mask & HDI_WIDTH) &&
        nm->iItem >= 0 && nm->iItem < static_cast<int>(s.columns.size())) {
        // The header already has this width, so it is only stored and not sent back with
        // HDM_SETITEM.
        s.columns[static_cast<size_t>(nm->iItem)].cx = nm->pitem->cxy;
        LayoutHeader(hwnd, s);
        Redraw(hwnd);
    }
    HWND parent = GetParent(hwnd);
    // Passing on the parent's answer lets the parent decide on the header's own requests.
    LRESULT answer = parent ? SendMessage(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
    if (hdr->code == HDN_ITEMCLICK || hdr->code == HDN_ITEMCLICKW) {
        // The parent has just run code and may have destroyed the list, so the state is looked up
        // before the columns are read. The column index travels as the sub-item, with -1 as the
        // item.
        if (StateOfList(hwnd) && nm->iItem >= 0 && nm->iItem < static_cast<int>(s.columns.size()))
            NotifyList(hwnd, LVN_COLUMNCLICK, -1, nm->iItem, 0, 0, 0, 0);
    }
    return answer;
}

}  // namespace

LRESULT platform_detail::CALLBACK_ListView(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    State* s = StateOfList(hwnd);
    // Builds the initial State with system colours and a measured row height; HandleStateLife
    // receives it as the way to make one.
    auto make = [&] {
        auto* state = new State;
        state->bk = state->textBk = GetSysColor(COLOR_WINDOW);
        state->text = GetSysColor(COLOR_WINDOWTEXT);
        UpdateRowHeight(*state);
        return state;
    };
    LRESULT life = 0;
    // This must stay ahead of the switch: the cases below use s without a null check and rely on
    // this call having dealt with messages that have no state.
    if (HandleStateLife(hwnd, message, wParam, lParam, s, make, &life)) return life;
    switch (message) {
    case WM_CREATE: {
        DWORD style = StyleOf(hwnd);
        DWORD headerStyle = WS_CHILD | HDS_HORZ | HDS_FULLDRAG | ((style & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS);
        // Created with no size and without WS_VISIBLE; LayoutHeader then places it and shows or
        // hides it according to the style.
        s->header = CreateWindowEx(0, WC_HEADER, "", headerStyle, 0, 0, 0, 0, hwnd,
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kHeaderId)), nullptr, nullptr);
        LayoutHeader(hwnd, *s);
        return 0;
    }
    case WM_DESTROY:
        // Emptying the list here gives the parent its delete notifications while the window and
        // its state still exist.
        DeleteAll(hwnd, *s);
        break;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        // The new row height has to be known before ClampTop, which depends on how many rows fit.
        UpdateRowHeight(*s);
        if (s->header) SendMessage(s->header, WM_SETFONT, wParam, lParam);
        LayoutHeader(hwnd, *s);
        ClampTop(hwnd, *s);
        if (LOWORD(lParam)) Redraw(hwnd);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_SIZE:
        LayoutHeader(hwnd, *s);
        ClampTop(hwnd, *s);
        Redraw(hwnd);
        return 0;
    case WM_STYLECHANGED:
        // LVS_NOCOLUMNHEADER may have been switched, and LayoutHeader is what shows or hides the
        // header.
        LayoutHeader(hwnd, *s);
        Redraw(hwnd);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased, which leaves all drawing to the paint messages and
        // avoids a flash between the two.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintWith(hwnd, message, wParam, [&](HDC dc) { Draw(hwnd, *s, dc); });
    case WM_GETDLGCODE:
        // Tells a dialog to leave the arrow keys and characters to the list instead of using them
        // for navigation.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS: {
        s->focused = true;
        Redraw(hwnd);
        NMHDR nm{};
        SendNotify(hwnd, NM_SETFOCUS, &nm);
        return 0;
    }
    case WM_KILLFOCUS: {
        s->focused = false;
        Redraw(hwnd);
        NMHDR nm{};
        SendNotify(hwnd, NM_KILLFOCUS, &nm);
        return 0;
    }
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        // Only the header's notifications are handled and forwarded; those of any other child are
        // answered with 0.
        if (hdr && hdr->hwndFrom == s->header && s->header) return OnHeaderNotify(hwnd, *s, hdr);
        return 0;
    }
    case WM_DRAWITEM:
        return FALSE;  // the header's owner-drawn items are the framework's (reflected to the header)
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != hwnd) SetFocus(hwnd);
        LVHITTESTINFO hit = HitAt(hwnd, *s, lParam);
        PressSelect(hwnd, *s, hit, false);
        // The selection change may have led the parent to destroy the list, so s must not be used
        // until this check has passed.
        if (!StateOfList(hwnd)) return 0;
        // A double-click returns before leftDown is set, so the button release that follows it
        // sends no NM_CLICK.
        if (message == WM_LBUTTONDBLCLK) {
            NotifyActivate(hwnd, NM_DBLCLK, hit.iItem, hit.iSubItem, hit.pt);
            if (hit.iItem >= 0 && StateOfList(hwnd)) NotifyActivate(hwnd, LVN_ITEMACTIVATE, hit.iItem, hit.iSubItem, hit.pt);
            return 0;
        }
        s->leftDown = true;
        // NM_CLICK is sent on release but reports the item and point of the press, so both are
        // kept until then.
        s->pressItem = hit.iItem;
        s->pressSubItem = hit.iSubItem;
        s->pressPoint = hit.pt;
        SetCapture(hwnd);
        return 0;
    }
    case WM_LBUTTONUP:
        if (s->leftDown) {
            // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back into this
            // procedure, and before the notification, after which s is not touched.
            s->leftDown = false;
            if (GetCapture() == hwnd) ReleaseCapture();
            NotifyActivate(hwnd, NM_CLICK, s->pressItem, s->pressSubItem, s->pressPoint);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the mouse to another window abandons a press, so the later release produces no
        // click.
        if (reinterpret_cast<HWND>(lParam) != hwnd) s->leftDown = s->rightDown = false;
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: {
        if (GetFocus() != hwnd) SetFocus(hwnd);
        LVHITTESTINFO hit = HitAt(hwnd, *s, lParam);
        PressSelect(hwnd, *s, hit, true);
        if (!StateOfList(hwnd)) return 0;
        if (message == WM_RBUTTONDBLCLK) {
            NotifyActivate(hwnd, NM_RDBLCLK, hit.iItem, hit.iSubItem, hit.pt);
            return 0;
        }
        s->rightDown = true;
        s->pressItem = hit.iItem;
        s->pressSubItem = hit.iSubItem;
        s->pressPoint = hit.pt;
        return 0;
    }
    case WM_RBUTTONUP: {
        if (!s->rightDown) return 0;
        s->rightDown = false;
        // Copied, because the State may be gone once the notification returns.
        POINT p = s->pressPoint;
        // A non-zero answer means that the parent has dealt with the click, and no WM_CONTEXTMENU
        // follows. The menu message takes the release point in screen coordinates, while NM_RCLICK
        // takes the press point.
        if (NotifyActivate(hwnd, NM_RCLICK, s->pressItem, s->pressSubItem, p) == 0 && IsWindow(hwnd)) {
            POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(hwnd, &screen);
            SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(screen.x, screen.y));
        }
        return 0;
    }
    case WM_MOUSEWHEEL: {
        int notches = static_cast<short>(HIWORD(static_cast<DWORD>(wParam))) / 120;
        // Three rows per notch of 120. Turning the wheel away from the user is positive and
        // scrolls up: a delta of 240 gives -6 rows.
        Scroll(hwnd, *s, -3 * notches);
        return 0;
    }
    case WM_VSCROLL: {
        int page = std::max(RowsPerPage(hwnd, *s), 1);
        switch (LOWORD(static_cast<DWORD>(wParam))) {
        case kLineUp: Scroll(hwnd, *s, -1); break;
        case kLineDown: Scroll(hwnd, *s, 1); break;
        case kPageUp: Scroll(hwnd, *s, -page); break;
        case kPageDown: Scroll(hwnd, *s, page); break;
        case kTop: Scroll(hwnd, *s, -Count(*s)); break;
        case kBottom: Scroll(hwnd, *s, Count(*s)); break;
        // The thumb position is an absolute row, while Scroll takes a difference, hence the
        // subtraction of top.
        case kThumbPosition:
        case kThumbTrack: Scroll(hwnd, *s, static_cast<short>(HIWORD(static_cast<DWORD>(wParam))) - s->top); break;
        default: break;
        }
        return 0;
    }
    case WM_HSCROLL: {
        RECT client{};
        GetClientRect(hwnd, &client);
        // The horizontal request codes have the same values as the vertical ones, so the constants
        // are shared. A page is the client width, and the first and last requests overshoot and
        // rely on the clamp.
        switch (LOWORD(static_cast<DWORD>(wParam))) {
        case kLineUp: ScrollX(hwnd, *s, -kLineX); break;
        case kLineDown: ScrollX(hwnd, *s, kLineX); break;
        case kPageUp: ScrollX(hwnd, *s, -client.right); break;
        case kPageDown: ScrollX(hwnd, *s, client.right); break;
        case kTop: ScrollX(hwnd, *s, -TotalWidth(*s)); break;
        case kBottom: ScrollX(hwnd, *s, TotalWidth(*s)); break;
        case kThumbPosition:
        case kThumbTrack: ScrollX(hwnd, *s, static_cast<short>(HIWORD(static_cast<DWORD>(wParam))) - s->scrollX); break;
        default: break;
        }
        return 0;
    }
    case WM_KEYDOWN: {
        NMLVKEYDOWN nm{};
        nm.wVKey = static_cast<WORD>(wParam);
        // The parent hears of the key before the list acts on it, and may destroy the list in
        // response.
        SendNotify(hwnd, LVN_KEYDOWN, &nm.hdr);
        if (StateOfList(hwnd) && OnKey(hwnd, *s, wParam)) return 0;
        break;
    }
    case LVM_GETITEMCOUNT:
        return Count(*s);
    case LVM_SETITEMCOUNT:
        // Accepted without effect: items come into being only through LVM_INSERTITEM.
        return TRUE;
    case LVM_INSERTITEM: {
        auto* in = reinterpret_cast<const LVITEM*>(lParam);
        return in ? InsertItem(hwnd, *s, *in) : -1;
    }
    case LVM_SETITEM: {
        auto* in = reinterpret_cast<const LVITEM*>(lParam);
        return in && SetItem(hwnd, *s, *in) ? TRUE : FALSE;
    }
    case LVM_GETITEM:
        return GetItem(*s, reinterpret_cast<LVITEM*>(lParam)) ? TRUE : FALSE;
    case LVM_GETITEMTEXT: {
        auto* out = reinterpret_cast<LVITEM*>(lParam);
        int item = static_cast<int>(static_cast<LONG_PTR>(wParam));
        if (!out || !Valid(*s, item)) return 0;
        CopyText(out->pszText, out->cchTextMax, TextOf(s->items[static_cast<size_t>(item)], out->iSubItem));
        return out->pszText ? static_cast<LRESULT>(strlen(out->pszText)) : 0;
    }
    case LVM_SETITEMTEXT: {
        auto* in = reinterpret_cast<const LVITEM*>(lParam);
        if (!in) return FALSE;
        // The item index comes from wParam and only text is set, so a copy overrides iItem and
        // mask and leaves the caller's structure alone.
        LVITEM copy = *in;
        copy.mask = LVIF_TEXT;
        copy.iItem = static_cast<int>(static_cast<LONG_PTR>(wParam));
        return SetItem(hwnd, *s, copy) ? TRUE : FALSE;
    }
    case LVM_SETITEMSTATE: {
        auto* in = reinterpret_cast<const LVITEM*>(lParam);
        // Going through LONG_PTR keeps a wParam of -1 negative, which SetState takes as all items.
        return in && SetState(hwnd, *s, static_cast<int>(static_cast<LONG_PTR>(wParam)), in->state, in->stateMask)
                   ? TRUE
                   : FALSE;
    }
    case LVM_GETITEMSTATE: {
        int item = static_cast<int>(static_cast<LONG_PTR>(wParam));
        return Valid(*s, item) ? static_cast<LRESULT>(s->items[static_cast<size_t>(item)].state & static_cast<UINT>(lParam)) : 0;
    }
    case LVM_DELETEITEM:
        return DeleteItem(hwnd, *s, static_cast<int>(static_cast<LONG_PTR>(wParam))) ? TRUE : FALSE;
    case LVM_DELETEALLITEMS:
        return DeleteAll(hwnd, *s) ? TRUE : FALSE;
    case LVM_GETNEXTITEM:
        return GetNextItem(*s, static_cast<int>(static_cast<LONG_PTR>(wParam)), static_cast<UINT>(lParam));
    case LVM_FINDITEM:
        return FindItem(*s, static_cast<int>(static_cast<LONG_PTR>(wParam)), reinterpret_cast<const LVFINDINFO*>(lParam));
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(s->items.begin(), s->items.end(), [](const Item& it) { return (it.state & LVIS_SELECTED) != 0; });
    case LVM_GETSELECTIONMARK:
        return s->mark;
    case LVM_SETSELECTIONMARK: {
        int old = s->mark;
        // Stored unchecked; the Shift range code tests the mark with Valid before using it.
        s->mark = static_cast<int>(lParam);
        return old;
    }
    case LVM_SORTITEMS: {
        auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
        if (!compare) return FALSE;
        // The comparison is the caller's code, so a copy is sorted, and it replaces the items only
        // if the list still exists with the same number of them. The callback receives the items'
        // params, not their indexes; equal items keep their order.
        std::vector<Item> sorted = s->items;
        LPARAM argument = static_cast<LPARAM>(wParam);
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](const Item& a, const Item& b) { return compare(a.param, b.param, argument) < 0; });
        if (StateOfList(hwnd) != s || sorted.size() != s->items.size()) return FALSE;
        s->items = std::move(sorted);
        // The mark is a position and would point at a different item after the sort. Selection and
        // focus are part of each item and move with it.
        s->mark = -1;
        Redraw(hwnd);
        return TRUE;
    }
    case LVM_INSERTCOLUMN:
        return InsertColumn(hwnd, *s, static_cast<int>(static_cast<LONG_PTR>(wParam)), reinterpret_cast<const LVCOLUMN*>(lParam));
    case LVM_DELETECOLUMN:
        return DeleteColumn(hwnd, *s, static_cast<int>(static_cast<LONG_PTR>(wParam))) ? TRUE : FALSE;
    case LVM_GETCOLUMN: {
        auto* out = reinterpret_cast<LVCOLUMN*>(lParam);
        auto index = static_cast<LONG_PTR>(wParam);
        if (!out || index < 0 || index >= static_cast<LONG_PTR>(s->columns.size())) return FALSE;
        const Column& c = s->columns[static_cast<size_t>(index)];
        if (out->mask & LVCF_FMT) out->fmt = c.fmt;
        if (out->mask & LVCF_WIDTH) out->cx = c.cx;
        if (out->mask & LVCF_SUBITEM) out->iSubItem = c.subItem;
        if (out->mask & LVCF_TEXT) CopyText(out->pszText, out->cchTextMax, c.text);
        return TRUE;
    }
    case LVM_SETCOLUMN: {
        auto* in = reinterpret_cast<const LVCOLUMN*>(lParam);
        auto index = static_cast<LONG_PTR>(wParam);
        if (!in || index < 0 || index >= static_cast<LONG_PTR>(s->columns.size())) return FALSE;
        Column& c = s->columns[static_cast<size_t>(index)];
        if (in->mask & LVCF_FMT) c.fmt = in->fmt;
        if (in->mask & LVCF_SUBITEM) c.subItem = in->iSubItem;
        if (in->mask & LVCF_TEXT) c.text = in->pszText ? in->pszText : "";
        if (in->mask & LVCF_WIDTH) c.cx = std::max(0, in->cx);
        SyncHeaderItem(*s, static_cast<int>(index), HDI_WIDTH | HDI_TEXT | HDI_FORMAT);
        Redraw(hwnd);
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
        auto index = static_cast<LONG_PTR>(wParam);
        if (index < 0 || index >= static_cast<LONG_PTR>(s->columns.size())) return 0;
        return s->columns[static_cast<size_t>(index)].cx;
    }
    case LVM_SETCOLUMNWIDTH:
        // Only the low word is used, read as signed, so the negative LVSCW_ values survive being
        // packed into a word.
        return SetColumnWidth(hwnd, *s, static_cast<int>(static_cast<LONG_PTR>(wParam)), static_cast<short>(LOWORD(lParam)))
                   ? TRUE
                   : FALSE;
    case LVM_GETHEADER:
        return reinterpret_cast<LRESULT>(s->header);
    case LVM_GETBKCOLOR:
        return s->bk;
    case LVM_SETBKCOLOR:
        s->bk = static_cast<COLORREF>(lParam);
        Redraw(hwnd);
        return TRUE;
    case LVM_GETTEXTCOLOR:
        return s->text;
    case LVM_SETTEXTCOLOR:
        s->text = static_cast<COLORREF>(lParam);
        Redraw(hwnd);
        return TRUE;
    case LVM_GETTEXTBKCOLOR:
        return s->textBk;
    case LVM_SETTEXTBKCOLOR:
        s->textBk = static_cast<COLORREF>(lParam);
        Redraw(hwnd);
        return TRUE;
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return s->exStyle;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD old = s->exStyle;
        auto mask = static_cast<DWORD>(wParam);
        // A mask of 0 replaces all the styles. Otherwise only masked bits change: old 0x21, mask
        // 0x20 and value 0 leave 0x01.
        s->exStyle = mask ? (old & ~mask) | (static_cast<DWORD>(lParam) & mask) : static_cast<DWORD>(lParam);
        Redraw(hwnd);
        return old;
    }
    case LVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wParam == LVSIL_SMALL ? s->smallImages
                                         : wParam == LVSIL_STATE ? s->stateImages
                                                                 : s->normalImages);
    case LVM_SETIMAGELIST: {
        auto list = reinterpret_cast<HIMAGELIST>(lParam);
        // Any selector other than the small and state lists means the normal one. The previous
        // list is returned, not destroyed.
        HIMAGELIST* slot = wParam == LVSIL_SMALL ? &s->smallImages : wParam == LVSIL_STATE ? &s->stateImages : &s->normalImages;
        HIMAGELIST old = *slot;
        *slot = list;
        UpdateRowHeight(*s);
        ClampTop(hwnd, *s);
        Redraw(hwnd);
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETITEMRECT: {
        // The rectangle is input as well: its left member names the wanted part on entry and is
        // read before the result overwrites it.
        auto* r = reinterpret_cast<RECT*>(lParam);
        int item = static_cast<int>(static_cast<LONG_PTR>(wParam));
        if (!r || !Valid(*s, item)) return FALSE;
        *r = ItemRect(hwnd, *s, item, r->left);
        return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
        // On entry top holds the sub-item and left the wanted part; both are read before the
        // rectangle is overwritten.
        auto* r = reinterpret_cast<RECT*>(lParam);
        int item = static_cast<int>(static_cast<LONG_PTR>(wParam));
        if (!r || !Valid(*s, item) || !SubItemExists(*s, r->top)) return FALSE;
        *r = SubItemRect(hwnd, *s, item, r->top, r->left);
        return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!info) return -1;
        HitTest(hwnd, *s, info, message == LVM_SUBITEMHITTEST);
        return info->iItem;
    }
    case LVM_ENSUREVISIBLE:
        EnsureVisible(hwnd, *s, static_cast<int>(static_cast<LONG_PTR>(wParam)));
        return Valid(*s, static_cast<int>(static_cast<LONG_PTR>(wParam))) ? TRUE : FALSE;
    case LVM_SCROLL: {
        int dy = static_cast<int>(lParam), rowH = RowHeight(*s);
        if (wParam) ScrollX(hwnd, *s, static_cast<int>(static_cast<LONG_PTR>(wParam)));
        // Pixels are rounded away from zero to whole rows: at 18 pixels a row, 20 becomes 2 rows
        // and -20 becomes -2. Zero stays zero.
        Scroll(hwnd, *s, dy >= 0 ? (dy + rowH - 1) / rowH : -((-dy + rowH - 1) / rowH));
        return TRUE;
    }
    case LVM_GETTOPINDEX:
        return s->top;
    case LVM_GETCOUNTPERPAGE:
        return RowsPerPage(hwnd, *s);
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
        Redraw(hwnd);
        return TRUE;
    case LVM_GETSTRINGWIDTH: {
        auto text = reinterpret_cast<LPCSTR>(lParam);
        return text ? TextWidth(hwnd, *s, text) : 0;
    }
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
