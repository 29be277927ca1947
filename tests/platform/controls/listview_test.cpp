/*
 * Tests the report view of a list view: states, notifications, hit testing, painting, scrolling,
 * sorting and column tracking. The host window's notify hook writes a listed notification to
 * `notes` as text and then lets the test's `answer` decide the result, so a test can refuse a
 * change, steer custom draw or destroy the list in the middle of a call. Make builds two columns,
 * 100 and 80 wide, and a number of rows, then clears the notes; the coordinates used in the tests
 * rest on those widths. Pixel checks paint first and then count colours in the display's capture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/user/listview.h"
#include "tests/platform/controls/control_test_support.h"

namespace {

constexpr int kListId = 77;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 200, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Codes outside the table, such as NM_CUSTOMDRAW, give an empty string. They are left out of the
// notes but still reach `answer`.
std::string CodeName(UINT code) {
    static const std::map<UINT, std::string> names = {
        {LVN_ITEMCHANGING, "changing"}, {LVN_ITEMCHANGED, "changed"},   {LVN_INSERTITEM, "insert"},
        {LVN_DELETEITEM, "delete"},     {LVN_DELETEALLITEMS, "deleteall"}, {LVN_COLUMNCLICK, "columnclick"},
        {NM_CLICK, "click"},            {NM_DBLCLK, "dblclk"},          {NM_RCLICK, "rclick"},
        {NM_RETURN, "return"},          {LVN_ITEMACTIVATE, "activate"}, {HDN_ITEMCLICK, "hdn-itemclick"},
        {HDN_BEGINTRACK, "hdn-begintrack"}, {HDN_ENDTRACK, "hdn-endtrack"}, {HDN_ITEMCHANGED, "hdn-changed"},
    };
    auto it = names.find(code);
    return it == names.end() ? std::string() : it->second;
}

struct ListViewTest : ::testing::Test {
    CaptureBackend display;
    HostWindow host;
    HWND list = nullptr;
    std::vector<std::string> notes;
    // Called for every WM_NOTIFY, listed or not, after the note is taken. While it is empty the
    // host answers 0.
    std::function<LRESULT(NMHDR*)> answer;  // a test's own answers

    void SetUp() override {
        host.onNotify = [this](NMHDR* hdr) -> LRESULT {
            std::string name = CodeName(hdr->code);
            if (!name.empty()) {
                // The structure behind NMHDR depends on the code, so the cast has to be chosen by
                // code; reading a field through the wrong type would give garbage.
                if (hdr->code == HDN_ITEMCLICK || hdr->code == HDN_BEGINTRACK || hdr->code == HDN_ENDTRACK ||
                    hdr->code == HDN_ITEMCHANGED) {
                    auto* nm = reinterpret_cast<NMHEADER*>(hdr);
                    notes.push_back(name + ":" + std::to_string(nm->iItem));
                } else if (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK || hdr->code == NM_RCLICK ||
                           hdr->code == LVN_ITEMACTIVATE) {
                    auto* nm = reinterpret_cast<NMITEMACTIVATE*>(hdr);
                    notes.push_back(name + ":" + std::to_string(nm->iItem) + "." + std::to_string(nm->iSubItem));
                } else if (hdr->code != NM_RETURN) {
                    auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
                    std::string entry = name + ":" + std::to_string(nm->iItem);
                    // A column click carries item -1 and the column in iSubItem, so column 1 reads
                    // "columnclick:-1.1".
                    if (hdr->code == LVN_COLUMNCLICK) entry += "." + std::to_string(nm->iSubItem);
                    // The states are bit masks, with focused as 1 and selected as 2.
                    // "changing:1.0>3" means that item 1 goes from neither to both.
                    if (hdr->code == LVN_ITEMCHANGING || hdr->code == LVN_ITEMCHANGED)
                        entry += "." + std::to_string(nm->uOldState) + ">" + std::to_string(nm->uNewState);
                    notes.push_back(entry);
                } else {
                    notes.push_back(name);
                }
            }
            // The note is already taken here, so a change that `answer` refuses still appears in
            // the list.
            return answer ? answer(hdr) : 0;
        };
        host.onContextMenu = [this](HWND from, POINT p) {
            // Records whether the request names the list itself, and the position in screen
            // coordinates, or -1,-1 for a request from the keyboard.
            notes.push_back("contextmenu:" + std::string(from == list ? "list" : "other") + ":" + std::to_string(p.x) +
                            "," + std::to_string(p.y));
        };
    }

    void TearDown() override {
        // The hooks write into this fixture, which goes before the host window.
        host.onNotify = nullptr;
        host.onContextMenu = nullptr;
        // Some tests destroy the list themselves and leave the handle set, which IsWindow catches.
        if (list && IsWindow(list)) DestroyWindow(list);
    }

    // The list is 240 wide and its columns 180 together, which leaves 60 pixels free on the right
    // for tests that click or paint beyond the columns.
    void Make(DWORD style, DWORD exStyle = 0, int rows = 3) {
        list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | style, 10, 10, 240, 160,
                              host.hwnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kListId)), nullptr, nullptr);
        ASSERT_NE(list, nullptr);
        SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(exStyle));
        AddColumn(0, "名字", 100);
        AddColumn(1, "分数", 80);
        // Row 2 holds "行2", "20" and the data value 102. The temporary strings live until the call
        // returns, long enough for the messages sent inside it.
        for (int i = 0; i < rows; ++i) AddRow(i, ("行" + std::to_string(i)).c_str(), std::to_string(i * 10).c_str(), 100 + i);
        PumpDialog(nullptr);
        notes.clear();
    }
    // The column's sub-item number equals its index, so column 1 shows the text of sub-item 1.
    void AddColumn(int index, const char* text, int cx, int fmt = LVCFMT_LEFT) {
        LVCOLUMN c{};
        c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        c.pszText = const_cast<char*>(text);
        c.cx = cx;
        c.fmt = fmt;
        c.iSubItem = index;
        ASSERT_EQ(SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&c)), index);
    }
    int AddRow(int index, const char* text, const char* second, LPARAM data) {
        LVITEM it{};
        it.mask = LVIF_TEXT | LVIF_PARAM;
        it.iItem = index;
        it.pszText = const_cast<char*>(text);
        it.lParam = data;
        // The message returns the index where the row really went; the second text is set on that
        // row, not on the one asked for.
        int at = static_cast<int>(SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it)));
        LVITEM sub{};
        sub.iSubItem = 1;
        sub.pszText = const_cast<char*>(second);
        SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&sub));
        return at;
    }
    // Only bits in `mask` change: a bit in the mask but not in `state` is cleared. Item -1 applies
    // the change to all rows.
    void SetState(int item, UINT state, UINT mask) {
        LVITEM it{};
        it.state = state;
        it.stateMask = mask;
        SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
    }
    // "sel=..." the selected rows, "focus=" the focused one.
    std::string Selection() {
        std::string sel;
        // Each hit is the starting point of the next search, which begins after it. The first
        // starts at -1, and a result of -1 ends the loop, so with no selection the text is "sel=".
        for (int i = -1; (i = static_cast<int>(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0;)
            sel += (sel.empty() ? "" : ",") + std::to_string(i);
        int focus = static_cast<int>(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
        return "sel=" + sel + " focus=" + std::to_string(focus);
    }
    std::string Text(int item, int sub) {
        char buffer[64] = {};
        LVITEM it{};
        it.iSubItem = sub;
        it.pszText = buffer;
        it.cchTextMax = sizeof buffer;
        SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
        return buffer;
    }
    RECT Rect(int item, int code) {
        RECT r{};
        // LVM_GETITEMRECT reads the wanted part from `left` and then overwrites the whole
        // rectangle with the result.
        r.left = code;
        SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    POINT CentreOf(RECT r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    POINT RowPoint(int item, int column) {
        RECT r = Rect(item, LVIR_BOUNDS);
        // x = 30 lies on the label in the first column, and 140 is the middle of the second, which
        // spans 100 to 180. It holds only while the list isn't scrolled sideways.
        int x = column == 0 ? 30 : 100 + 40;
        return POINT{x, (r.top + r.bottom) / 2};
    }
    HWND Header() { return reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0)); }
};

// One row of the main table: the styles to create the list with, an action, and the selection and
// notes expected afterwards.
struct Case {
    const char* name;
    DWORD style;
    DWORD exStyle;
    std::function<void(ListViewTest&)> act;
    std::string selection;               // after the act
    std::vector<std::string> notes;      // the notifications seen, in order
};

TEST_F(ListViewTest, MessagesChangeStateAndNotifyInWin32Order) {
    const Case cases[] = {
        {"select one item", LVS_SINGLESEL, 0, [](ListViewTest& t) { t.SetState(1, LVIS_SELECTED, LVIS_SELECTED); },
         "sel=1 focus=-1", {"changing:1.0>2", "changed:1.0>2"}},
        {"single selection moves", LVS_SINGLESEL, 0,
         [](ListViewTest& t) {
             t.SetState(0, LVIS_SELECTED, LVIS_SELECTED);
             // Clears the notes of the preparation, so that only the move from row 0 to row 2 is
             // compared: row 0 loses its state first, then row 2 gains both bits.
             t.notes.clear();
             t.SetState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
         },
         "sel=2 focus=2", {"changing:0.2>0", "changed:0.2>0", "changing:2.0>3", "changed:2.0>3"}},
        {"focus is exclusive", 0, 0,
         [](ListViewTest& t) {
             t.SetState(0, LVIS_FOCUSED, LVIS_FOCUSED);
             t.notes.clear();
             // Only one row can have the focus, so giving it to row 1 first takes it from row 0,
             // with a changing and changed pair for either row.
             t.SetState(1, LVIS_FOCUSED, LVIS_FOCUSED);
         },
         "sel= focus=1", {"changing:0.1>0", "changed:0.1>0", "changing:1.0>1", "changed:1.0>1"}},
        {"parent refuses a change", 0, 0,
         [](ListViewTest& t) {
             // TRUE for LVN_ITEMCHANGING refuses the change: no changed follows, and the row stays
             // as it was.
             t.answer = [](NMHDR* h) -> LRESULT { return h->code == LVN_ITEMCHANGING ? TRUE : 0; };
             t.SetState(1, LVIS_SELECTED, LVIS_SELECTED);
             t.answer = nullptr;
         },
         "sel= focus=-1", {"changing:1.0>2"}},
        {"all items at once", 0, 0, [](ListViewTest& t) { t.SetState(-1, LVIS_SELECTED, LVIS_SELECTED); },
         "sel=0,1,2 focus=-1",
         {"changing:0.0>2", "changed:0.0>2", "changing:1.0>2", "changed:1.0>2", "changing:2.0>2", "changed:2.0>2"}},
        {"insert", 0, 0, [](ListViewTest& t) { t.AddRow(1, "新", "5", 9); }, "sel= focus=-1", {"insert:1"}},
        {"delete", 0, 0, [](ListViewTest& t) { SendMessage(t.list, LVM_DELETEITEM, 1, 0); }, "sel= focus=-1", {"delete:1"}},
        {"delete all, one by one", 0, 0, [](ListViewTest& t) { SendMessage(t.list, LVM_DELETEALLITEMS, 0, 0); },
         "sel= focus=-1", {"deleteall:-1", "delete:0", "delete:1", "delete:2"}},
        {"delete all, quietly", 0, 0,
         [](ListViewTest& t) {
             // TRUE for LVN_DELETEALLITEMS turns off the delete notification per row; the rows go
             // all the same.
             t.answer = [](NMHDR* h) -> LRESULT { return h->code == LVN_DELETEALLITEMS ? TRUE : 0; };
             SendMessage(t.list, LVM_DELETEALLITEMS, 0, 0);
             t.answer = nullptr;
         },
         "sel= focus=-1", {"deleteall:-1"}},
        {"click a row's label", 0, 0, [](ListViewTest& t) { ClickAt(t.list, t.RowPoint(1, 0)); }, "sel=1 focus=1",
         {"changing:1.0>3", "changed:1.0>3", "click:1.0"}},
        {"click another column without full-row selection", 0, 0,
         [](ListViewTest& t) {
             t.SetState(0, LVIS_SELECTED, LVIS_SELECTED);
             t.notes.clear();
             // Without LVS_EX_FULLROWSELECT the second column counts as empty space. The click
             // clears the selection and reports item -1.
             ClickAt(t.list, t.RowPoint(1, 1));
         },
         "sel= focus=-1", {"changing:0.2>0", "changed:0.2>0", "click:-1.0"}},
        {"click another column with full-row selection", 0, LVS_EX_FULLROWSELECT,
         [](ListViewTest& t) { ClickAt(t.list, t.RowPoint(2, 1)); }, "sel=2 focus=2",
         {"changing:2.0>3", "changed:2.0>3", "click:2.1"}},
        {"click below the rows clears the selection", 0, 0,
         [](ListViewTest& t) {
             t.SetState(2, LVIS_SELECTED, LVIS_SELECTED);
             t.notes.clear();
             // y = 140 is below the three rows but still inside the list, which is 160 high.
             ClickAt(t.list, POINT{30, 140});
         },
         "sel= focus=-1", {"changing:2.2>0", "changed:2.2>0", "click:-1.0"}},
        {"double click", LVS_SINGLESEL, LVS_EX_FULLROWSELECT,
         [](ListViewTest& t) {
             POINT p = t.RowPoint(0, 1);
             // The double click is sent straight to the list as a message. It selects the row as a
             // first press would, then reports dblclk and activate.
             SendMessage(t.list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
             SendMessage(t.list, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
         },
         "sel=0 focus=0", {"changing:0.0>3", "changed:0.0>3", "dblclk:0.1", "activate:0.1"}},
        {"right click selects, then the context menu", LVS_SINGLESEL, 0,
         [](ListViewTest& t) {
             POINT p = t.RowPoint(1, 0);
             // The press selects the row; the release sends rclick and then the context-menu
             // request.
             MouseAt(t.list, WM_RBUTTONDOWN, p, MK_RBUTTON);
             MouseAt(t.list, WM_RBUTTONUP, p, 0);
         },
         "sel=1 focus=1", {"changing:1.0>3", "changed:1.0>3", "rclick:1.0", "contextmenu:list:at-release"}},
        {"keyboard moves the selection", LVS_SINGLESEL, 0,
         [](ListViewTest& t) {
             SetFocus(t.list);
             t.SetState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
             t.notes.clear();
             // The old row changes in two steps, first losing the selection (3 to 1) and then the
             // focus (1 to 0), before row 1 gains both at once.
             PressKey(t.host.hwnd, VK_DOWN, nullptr);
         },
         "sel=1 focus=1", {"changing:0.3>1", "changed:0.3>1", "changing:0.1>0", "changed:0.1>0", "changing:1.0>3", "changed:1.0>3"}},
        {"the context-menu key asks at (-1, -1)", 0, 0,
         [](ListViewTest& t) {
             SetFocus(t.list);
             PressKey(t.host.hwnd, VK_APPS, nullptr);
         },
         "sel= focus=-1", {"contextmenu:list:-1,-1"}},
        {"Shift+F10 asks at (-1, -1)", 0, 0,
         [](ListViewTest& t) {
             SetFocus(t.list);
             // Shift has to be down before F10 arrives, since F10 alone doesn't ask for a context
             // menu. Both keys are released afterwards so that no key state carries over to later
             // rows.
             DisplayKeyEvent(t.host.hwnd, WM_KEYDOWN, VK_SHIFT, 1);
             DisplayKeyEvent(t.host.hwnd, WM_SYSKEYDOWN, VK_F10, 1);
             DisplayKeyEvent(t.host.hwnd, WM_SYSKEYUP, VK_F10, 1 | KF_REPEAT_BIT | KF_UP_BIT);
             DisplayKeyEvent(t.host.hwnd, WM_KEYUP, VK_SHIFT, 1 | KF_REPEAT_BIT | KF_UP_BIT);
             PumpDialog(nullptr);
         },
         "sel= focus=-1", {"contextmenu:list:-1,-1"}},
        {"a caption click", 0, 0,
         [](ListViewTest& t) {
             HWND header = t.Header();
             RECT r{};
             SendMessage(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
             // The click goes to the header child. Its own notification reaches the parent first,
             // followed by the list's column click.
             ClickAt(header, t.CentreOf(r));
         },
         "sel= focus=-1", {"hdn-itemclick:1", "columnclick:-1.1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.style, c.exStyle);
        c.act(*this);
        PumpDialog(nullptr);
        EXPECT_EQ(Selection(), c.selection);
        // A right click's context menu comes at the release point, in screen coordinates.
        POINT release = RowPoint(1, 0);
        // The release point depends on the row height and the list's position, so it is worked out
        // here and not written into the table.
        ClientToScreen(list, &release);
        std::string atRelease = "contextmenu:list:" + std::to_string(release.x) + "," + std::to_string(release.y);
        // Replaces the computed position with a fixed word in a copy. A context menu at any other
        // point keeps its numbers and fails the comparison.
        std::vector<std::string> seen = notes;
        for (std::string& s : seen)
            if (s == atRelease) s = "contextmenu:list:at-release";
        EXPECT_EQ(seen, c.notes);
        // Notifications sent while the list goes may still be recorded; the next Make clears them.
        DestroyWindow(list);
        list = nullptr;
        PumpDialog(nullptr);
    }
}

TEST_F(ListViewTest, ItemsSubItemsAndDataReadBack) {
    Make(0);
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(Text(1, 0), "行1");
    EXPECT_EQ(Text(1, 1), "10");
    LVITEM it{};
    it.mask = LVIF_PARAM;
    it.iItem = 2;
    ASSERT_TRUE(SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it)));
    // Make gave row 2 the value 100 + 2.
    EXPECT_EQ(it.lParam, 102);
    LVFINDINFO find{};
    find.flags = LVFI_PARAM;
    find.lParam = 101;
    // The search starts before the first row because of the -1 and finds the value 101 in row 1.
    EXPECT_EQ(SendMessage(list, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 1);
    // A sub-item without a column is refused.
    LVITEM bad{};
    // The list has two columns, so sub-items 0 and 1 exist and 5 doesn't.
    bad.iSubItem = 5;
    bad.pszText = const_cast<char*>("x");
    EXPECT_FALSE(SendMessage(list, LVM_SETITEMTEXT, 0, reinterpret_cast<LPARAM>(&bad)));
    // Deleting a column takes its sub-item with it; the later ones move down.
    AddColumn(2, "第三", 50);
    LVITEM third{};
    third.iSubItem = 2;
    third.pszText = const_cast<char*>("三");
    SendMessage(list, LVM_SETITEMTEXT, 0, reinterpret_cast<LPARAM>(&third));
    // With column 1 gone, the text set for sub-item 2 has to be read at sub-item 1, and the header
    // has to drop from three items to two.
    EXPECT_TRUE(SendMessage(list, LVM_DELETECOLUMN, 1, 0));
    EXPECT_EQ(Text(0, 1), "三");
    EXPECT_EQ(SendMessage(Header(), HDM_GETITEMCOUNT, 0, 0), 2);
}

// Returns the sign of the comparison, or its opposite for a descending sort. 30 against 11
// compares 3 with 1 and gives 1, or -1 when descending; 11 against 12 gives 0 either way.
int CALLBACK_ByData(LPARAM a, LPARAM b, LPARAM descending) {
    int order = (a / 10 > b / 10) - (a / 10 < b / 10);  // compares tens only, so ties stay in place
    return descending ? -order : order;
}

TEST_F(ListViewTest, AutomaticColumnWidths) {
    Make(0);
    // The automatic sizes are negative codes, so they travel in the low word of lParam like an
    // ordinary width.
    SendMessage(list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(LVSCW_AUTOSIZE, 0));
    int fit = static_cast<int>(SendMessage(list, LVM_GETCOLUMNWIDTH, 1, 0));
    // The second column holds "0", "10" and "20"; the expected width is measured from "20".
    int widest = static_cast<int>(SendMessage(list, LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>("20")));
    EXPECT_EQ(fit, widest + 12) << "the widest sub-item and its padding";
    // The last column sized by its header reaches the list's right edge.
    SendMessage(list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0));
    // The list is 240 wide and the first column takes 100, so the last one is stretched to 140.
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 1, 0), 240 - 100);
}

TEST_F(ListViewTest, SortItemsOrdersByTheCompareCallbackAndKeepsStates) {
    Make(0, 0, 0);
    // "a1" and "a2" have 11 and 12 as data, which the callback treats as equal; they show whether
    // ties keep their order.
    const std::pair<const char*, LPARAM> rows[] = {{"c", 30}, {"a1", 11}, {"d", 40}, {"a2", 12}, {"b", 20}};
    for (int i = 0; i < 5; ++i) AddRow(i, rows[i].first, "", rows[i].second);
    SetState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);  // "c"
    struct SortCase {
        LPARAM descending;
        std::vector<std::string> order;
        int selected;  // where "c" ends up
    };
    const SortCase cases[] = {
        {0, {"a1", "a2", "b", "c", "d"}, 3},
        {1, {"d", "c", "b", "a1", "a2"}, 1},
    };
    for (const SortCase& c : cases) {
        // wParam is handed to the callback as its third argument, here the descending flag. The
        // second sort starts from the order the first one left.
        ASSERT_TRUE(SendMessage(list, LVM_SORTITEMS, static_cast<WPARAM>(c.descending),
                                reinterpret_cast<LPARAM>(&CALLBACK_ByData)));
        std::vector<std::string> order;
        for (int i = 0; i < 5; ++i) order.push_back(Text(i, 0));
        EXPECT_EQ(order, c.order) << "equal keys keep their order";
        // Selection and focus belong to the row and not to the index, so they follow "c" from 0 to
        // 3 and then to 1.
        EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), c.selected);
        EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), c.selected);
    }
}

TEST_F(ListViewTest, HitTestsAndItemRectanglesAgree) {
    Make(0);
    RECT icon = Rect(1, LVIR_ICON), label = Rect(1, LVIR_LABEL), bounds = Rect(1, LVIR_BOUNDS);
    // The top of row 0 is also the height of the header, because rows are placed below it in the
    // list's client area.
    int header = Rect(0, LVIR_BOUNDS).top;
    EXPECT_GT(header, 0) << "rows start below the header";
    // Row 1 starts exactly one row height below row 0. With a header of 20 and rows of 17 its top
    // would be 37.
    EXPECT_EQ(bounds.top, header + (bounds.bottom - bounds.top));
    // 100 + 80: the bounds stop at the last column and not at the list's right edge.
    EXPECT_EQ(bounds.right, 180) << "the row spans the columns";
    EXPECT_EQ(label.right, 100);
    struct HitCase {
        POINT p;
        // Chooses between the two messages. At x = 140 the plain hit test finds nothing, while the
        // sub-item test finds row 1, sub-item 1.
        bool subItems;
        int item, subItem;
        UINT flags;
    };
    const HitCase cases[] = {
        {CentreOf(label), false, 1, 0, LVHT_ONITEMLABEL},
        {POINT{140, (bounds.top + bounds.bottom) / 2}, false, -1, 0, LVHT_NOWHERE},
        {POINT{140, (bounds.top + bounds.bottom) / 2}, true, 1, 1, LVHT_ONITEMLABEL},
        {POINT{200, (bounds.top + bounds.bottom) / 2}, true, -1, 0, LVHT_NOWHERE},
        {POINT{30, 150}, false, -1, 0, LVHT_NOWHERE},
        {POINT{30, header - 2}, false, -1, 0, LVHT_ABOVE},
    };
    for (const HitCase& c : cases) {
        LVHITTESTINFO info{};
        info.pt = c.p;
        int got = static_cast<int>(SendMessage(list, c.subItems ? LVM_SUBITEMHITTEST : LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
        EXPECT_EQ(got, c.item) << c.p.x << "," << c.p.y;
        EXPECT_EQ(info.iSubItem, c.subItem) << c.p.x << "," << c.p.y;
        EXPECT_EQ(info.flags, c.flags) << c.p.x << "," << c.p.y;
    }
    EXPECT_EQ(icon.right - icon.left, 0) << "no small image list: no icon";
    RECT sub{};
    // LVM_GETSUBITEMRECT takes its input from the rectangle: the sub-item in `top`, the wanted
    // part in `left`. Both are overwritten by the result.
    sub.top = 1;
    sub.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessage(list, LVM_GETSUBITEMRECT, 2, reinterpret_cast<LPARAM>(&sub)));
    EXPECT_EQ(sub.left, 100);
    EXPECT_EQ(sub.right, 180);
    EXPECT_EQ(sub.top, Rect(2, LVIR_BOUNDS).top);
}

TEST_F(ListViewTest, WithoutAColumnHeaderRowsStartAtTheTop) {
    Make(LVS_NOCOLUMNHEADER);
    EXPECT_EQ(Rect(0, LVIR_BOUNDS).top, 0);
    // The header window still exists under this style, but it is hidden and takes no room.
    EXPECT_FALSE(IsWindowVisible(Header()));
}

TEST_F(ListViewTest, TheSmallImageListSetsTheRowHeightAndItsImageIsDrawn) {
    Make(0);
    // The height without images, kept to show that the 30-pixel images are what makes the rows
    // taller.
    int plain = Rect(0, LVIR_BOUNDS).bottom - Rect(0, LVIR_BOUNDS).top;
    HIMAGELIST images = ImageList_Create(16, 30, ILC_COLOR24 | ILC_MASK, 1, 1);
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 30);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bitmap);
    HBRUSH green = CreateSolidBrush(kGreen);
    RECT all{0, 0, 16, 30};
    FillRect(mem, &all, green);
    // A bitmap can be selected into only one device context at a time, so it is taken out before
    // the image list reads it.
    SelectObject(mem, old);
    // Red is the transparent colour and doesn't occur in the green bitmap, so all 16 * 30 = 480
    // pixels are drawn. The result is the index of the new image, 0.
    ASSERT_EQ(ImageList_AddMasked(images, bitmap, kRed), 0);
    EXPECT_EQ(SendMessage(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images)), 0);
    LVITEM none{};
    none.mask = LVIF_IMAGE;
    none.iItem = 1;
    // -1 means no image. The other rows were inserted without an image index and show image 0.
    none.iImage = -1;
    SendMessage(list, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&none));
    Paint(host.hwnd);

    RECT row = Rect(0, LVIR_BOUNDS);
    EXPECT_EQ(row.bottom - row.top, 30);
    EXPECT_LT(plain, 30);
    RECT icon = Rect(0, LVIR_ICON);
    EXPECT_EQ(icon.right - icon.left, 16);
    EXPECT_EQ(display.Count(host.hwnd, ToTop(list, icon), kGreen), 16 * 30) << "item 0 shows image 0";
    EXPECT_EQ(display.Count(host.hwnd, ToTop(list, Rect(1, LVIR_ICON)), kGreen), 0) << "item 1 has no image";
    EXPECT_GT(Rect(0, LVIR_LABEL).left, icon.right - 1);
    // The list goes before the image list it draws from; TearDown then finds no window left to
    // destroy.
    DestroyWindow(list);
    ImageList_Destroy(images);
    DeleteObject(green);
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}

TEST_F(ListViewTest, CustomDrawStagesColoursAndFontsShowInThePixels) {
    Make(LVS_SHOWSELALWAYS, LVS_EX_FULLROWSELECT);
    // The second column gets the same text in all rows, so that bold and normal glyphs can be
    // compared by their pixels.
    for (int i = 0; i < 3; ++i) {
        LVITEM sub{};
        sub.iSubItem = 1;
        sub.pszText = const_cast<char*>("WWWW");
        SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&sub));
    }
    // Both backgrounds are white, so a pixel in a plain cell that isn't white must belong to its
    // text.
    SendMessage(list, LVM_SETBKCOLOR, 0, kWhite);
    SendMessage(list, LVM_SETTEXTBKCOLOR, 0, kWhite);
    SetState(2, LVIS_SELECTED, LVIS_SELECTED);
    LOGFONT lf{};
    GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    // Only the weight differs from the stock GUI font, so extra ink in the cell comes from the
    // bold face.
    lf.lfWeight = FW_BOLD;
    HFONT bold = CreateFontIndirect(&lf);
    std::vector<std::string> stages;
    answer = [&](NMHDR* h) -> LRESULT {
        if (h->code != NM_CUSTOMDRAW) return 0;
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(h);
        DWORD stage = cd->nmcd.dwDrawStage;
        int item = static_cast<int>(cd->nmcd.dwItemSpec);
        if (stage == CDDS_PREPAINT) {
            stages.push_back("pre");
            // The item stages are sent only if the paint stage asks for them; returning 0 here
            // would end the exchange after "pre".
            return CDRF_NOTIFYITEMDRAW;
        }
        if (stage == CDDS_ITEMPREPAINT) {
            stages.push_back("item" + std::to_string(item) + ((cd->nmcd.uItemState & CDIS_SELECTED) ? "s" : ""));
            // A colour set at the item stage carries over to the row's sub-items unless they set
            // their own, so the first cell of row 1 turns red.
            if (item == 1) cd->clrTextBk = kRed;
            return CDRF_NOTIFYSUBITEMDRAW;
        }
        // The sub-item stage is the item stage with one more flag. The comparison is for equality,
        // so the branch above doesn't catch it.
        if (stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
            stages.push_back("sub" + std::to_string(item) + "." + std::to_string(cd->iSubItem));
            if (item == 1 && cd->iSubItem == 1) {
                cd->clrTextBk = kBlue;
                cd->clrText = kWhite;
                SelectObject(cd->nmcd.hdc, bold);
                // Tells the list that another font was selected into the device context, so that
                // it draws this cell with it.
                return CDRF_NEWFONT;
            }
            if (item == 2) cd->clrTextBk = kRed;  // a selected row keeps the highlight
        }
        return CDRF_DODEFAULT;
    };
    // The whole list is marked for painting, so all three rows pass through the stages in one
    // paint.
    InvalidateRect(list, nullptr, TRUE);
    Paint(host.hwnd);

    EXPECT_EQ(stages, (std::vector<std::string>{"pre", "item0", "sub0.0", "sub0.1", "item1", "sub1.0", "sub1.1",
                                                "item2s", "sub2.0", "sub2.1"}));
    RECT cell0 = ToTop(list, Rect(1, LVIR_LABEL));
    RECT row1 = Rect(1, LVIR_BOUNDS);
    RECT cell1 = ToTop(list, RECT{100, row1.top, 180, row1.bottom});
    RECT row0 = Rect(0, LVIR_BOUNDS);
    RECT cellPlain = ToTop(list, RECT{100, row0.top, 180, row0.bottom});
    // Text covers part of the cell, so the test asks for red on more than half of it and not on
    // every pixel.
    EXPECT_GT(display.Count(host.hwnd, cell0, kRed), (cell0.right - cell0.left) * (cell0.bottom - cell0.top) / 2);
    int blue = display.Count(host.hwnd, cell1, kBlue);
    EXPECT_GT(blue, (cell1.right - cell1.left) * (cell1.bottom - cell1.top) / 2) << "the sub-item's clrTextBk";
    // The bold text covers more of its cell than the same text in the list's font.
    int area = (cell1.right - cell1.left) * (cell1.bottom - cell1.top);
    // Ink is whatever isn't background. In a cell of 1360 pixels with 1200 blue ones, the bold
    // text covers 160.
    int boldInk = area - blue;
    int plainInk = area - display.Count(host.hwnd, cellPlain, kWhite);
    EXPECT_GT(boldInk, plainInk);
    EXPECT_GT(plainInk, 0);
    RECT row2 = ToTop(list, Rect(2, LVIR_BOUNDS));
    // Row 2 was given a red background in its sub-item stages, but the selection's colour wins.
    EXPECT_EQ(display.Count(host.hwnd, row2, kRed), 0);
    // The selection may be drawn in the highlight colour or, without the focus, in the button-face
    // colour, so either one counts.
    EXPECT_GT(display.Count(host.hwnd, row2, GetSysColor(COLOR_BTNFACE)) + display.Count(host.hwnd, row2, GetSysColor(COLOR_HIGHLIGHT)),
              (row2.right - row2.left) * (row2.bottom - row2.top) / 2);
    // The list goes while the locals that `answer` refers to still exist, and before the bold font
    // is deleted.
    DestroyWindow(list);
    DeleteObject(bold);
}

TEST_F(ListViewTest, GridLinesAndColours) {
    Make(0, LVS_EX_GRIDLINES);
    SendMessage(list, LVM_SETBKCOLOR, 0, RGB(255, 255, 240));
    SendMessage(list, LVM_SETTEXTBKCOLOR, 0, RGB(255, 255, 240));
    EXPECT_EQ(SendMessage(list, LVM_GETBKCOLOR, 0, 0), RGB(255, 255, 240));
    Paint(host.hwnd);
    RECT row = Rect(0, LVIR_BOUNDS);
    // The line under the row and the line after the first column.
    RECT under = ToTop(list, RECT{0, row.bottom - 1, 180, row.bottom});
    // The vertical line is the last pixel column of the first column, x = 99. The row's bottom
    // pixel is left out because it belongs to the horizontal line.
    RECT after = ToTop(list, RECT{99, row.top, 100, row.bottom - 1});
    EXPECT_EQ(display.Count(host.hwnd, under, GetSysColor(COLOR_BTNFACE)), 180);
    EXPECT_EQ(display.Count(host.hwnd, after, GetSysColor(COLOR_BTNFACE)), row.bottom - 1 - row.top);
    // Beyond the columns the row lines go on; between them is the background.
    int rowH = row.bottom - row.top;
    for (int y = row.top; y < 160; ++y) {
        RECT line = ToTop(list, RECT{200, y, 230, y + 1});
        // The line is the last pixel row of a row. With rows from y = 20 and a height of 17, the
        // lines are at 36, 53 and so on.
        bool onLine = (y - row.top + 1) % rowH == 0;
        // The strip from x = 200 to 230 lies past the columns, so a pixel line there is 30 pixels
        // of a single colour.
        EXPECT_EQ(display.Count(host.hwnd, line, onLine ? GetSysColor(COLOR_BTNFACE) : RGB(255, 255, 240)), 30) << y;
    }
}

TEST_F(ListViewTest, RowsScrollByWheelKeysAndEnsureVisible) {
    Make(LVS_SINGLESEL, 0, 30);
    int perPage = static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
    int header = Rect(0, LVIR_BOUNDS).top;
    ASSERT_GT(perPage, 2);
    ASSERT_LT(perPage, 30);
    // One wheel notch towards the user is -120 and scrolls three rows.
    SendMessage(list, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 3);
    EXPECT_EQ(Rect(3, LVIR_BOUNDS).top, header) << "item 3 is the top row";
    EXPECT_LT(Rect(0, LVIR_BOUNDS).top, header);
    LVHITTESTINFO info{};
    info.pt = POINT{30, Rect(3, LVIR_BOUNDS).top + 2};
    EXPECT_EQ(SendMessage(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), 3) << "the top row is item 3";
    SendMessage(list, LVM_ENSUREVISIBLE, 25, FALSE);
    // Row 25 comes in from below and becomes the last visible row. With 8 rows per page the top
    // row is 25 - 8 + 1 = 18.
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 25 - perPage + 1);
    // Twenty notches ask for 60 rows more, so the position stops at the last full page; with 8
    // rows per page that is row 22.
    SendMessage(list, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120 * 20)), 0);
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 30 - perPage) << "no further than the last page";
    SetFocus(list);
    SetState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    PumpDialog(nullptr);
    // Selecting row 0 by message doesn't scroll to it; the list stays on its last page.
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 30 - perPage);
    // Row 0 already has the focus, so Home changes no state but still has to bring the row into
    // view.
    PressKey(host.hwnd, VK_HOME, nullptr);
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 0);
    PressKey(host.hwnd, VK_END, nullptr);
    EXPECT_EQ(Selection(), "sel=29 focus=29");
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 30 - perPage);
}

TEST_F(ListViewTest, ColumnsWiderThanTheListScrollSidewaysWithTheirHeader) {
    Make(0, LVS_EX_FULLROWSELECT);
    AddColumn(2, "宽列", 150);  // 330 pixels of columns in 240
    RECT label = Rect(0, LVIR_LABEL);
    // Measures the header window's left edge in the list's client coordinates: 0 when unscrolled,
    // negative once the columns have moved left.
    auto headerLeft = [&] {
        RECT r{};
        GetWindowRect(Header(), &r);
        POINT p{r.left, r.top};
        ScreenToClient(list, &p);
        return static_cast<int>(p.x);
    };
    struct Case {
        const char* name;
        std::function<void()> act;
        int scrolled;
    };
    // The steps build on each other and must stay in this order: 0 to 10, then to the limit of 330
    // - 240 = 90, back to 80, to 0, and to the thumb position 40.
    const Case cases[] = {
        {"right arrow", [&] { SendMessage(list, WM_KEYDOWN, VK_RIGHT, 0); }, 10},
        {"LVM_SCROLL stops at the last column", [&] { SendMessage(list, LVM_SCROLL, 500, 0); }, 90},
        {"a line left", [&] { SendMessage(list, WM_HSCROLL, 0, 0); }, 80},
        {"to the left end", [&] { SendMessage(list, WM_HSCROLL, 6, 0); }, 0},
        {"thumb", [&] { SendMessage(list, WM_HSCROLL, MAKEWPARAM(5, 40), 0); }, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_EQ(Rect(0, LVIR_LABEL).left, label.left - c.scrolled);
        EXPECT_EQ(headerLeft(), -c.scrolled);
        // The point over the second column's middle finds it whatever the scrolling.
        LVHITTESTINFO info{};
        // The middle of the second column moves with the scrolling. After 90 pixels it is at x =
        // 50, and the hit test must still report sub-item 1.
        info.pt = POINT{140 - c.scrolled, (label.top + label.bottom) / 2};
        SendMessage(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(info.iItem, 0);
        EXPECT_EQ(info.iSubItem, 1);
    }
}

// The handler destroys the list while the list is still working on a message, so its code must not
// use the window's state once the notification returns.
TEST_F(ListViewTest, AParentMayDestroyTheListFromAnyNotification) {
    struct Case {
        const char* name;
        UINT code;
        std::function<void(ListViewTest&)> act;
    };
    const Case cases[] = {
        {"a selection change of a click", LVN_ITEMCHANGED,
         [](ListViewTest& t) {
             t.SetState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
             ClickAt(t.list, t.RowPoint(2, 0));
         }},
        {"a change being asked", LVN_ITEMCHANGING,
         [](ListViewTest& t) { SendMessage(t.list, WM_KEYDOWN, VK_DOWN, 0); }},
        {"deleting every item", LVN_DELETEITEM, [](ListViewTest& t) { SendMessage(t.list, LVM_DELETEALLITEMS, 0, 0); }},
        {"custom draw", NM_CUSTOMDRAW,
         [](ListViewTest& t) {
             InvalidateRect(t.list, nullptr, TRUE);
             Paint(t.host.hwnd);
         }},
        {"a click", NM_CLICK, [](ListViewTest& t) { ClickAt(t.list, t.RowPoint(1, 0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(LVS_SINGLESEL);
        answer = [this, code = c.code](NMHDR* h) -> LRESULT {
            // The paint stage only asks for item stages, so in the custom-draw row the list is
            // destroyed later, in the middle of drawing an item.
            if (h->code == NM_CUSTOMDRAW && reinterpret_cast<NMCUSTOMDRAW*>(h)->dwDrawStage == CDDS_PREPAINT)
                return CDRF_NOTIFYITEMDRAW;
            // IsWindow keeps a further notification of the same code from destroying the list a
            // second time.
            if (h->code == code && IsWindow(list)) DestroyWindow(list);
            return h->code == NM_CUSTOMDRAW ? CDRF_NOTIFYSUBITEMDRAW : 0;
        };
        c.act(*this);
        PumpDialog(nullptr);
        answer = nullptr;
        EXPECT_FALSE(IsWindow(list)) << "the list went and nothing touched its state afterwards";
        // The handle is stale by now; the next row's Make assigns a new one, and TearDown skips a
        // null one.
        list = nullptr;
    }
}

// Drags the divider at the right of header item 0 from x0 to x1.
void DragDivider(HWND header, int x0, int x1) {
    MouseAt(header, WM_MOUSEMOVE, POINT{x0, 5}, 0);
    MouseAt(header, WM_LBUTTONDOWN, POINT{x0, 5}, MK_LBUTTON);
    // The stop halfway makes two moves out of the drag. From 100 to 130 the divider passes 115,
    // which is why the allowed case expects two hdn-changed notes.
    MouseAt(header, WM_MOUSEMOVE, POINT{(x0 + x1) / 2, 5}, MK_LBUTTON);
    MouseAt(header, WM_MOUSEMOVE, POINT{x1, 5}, MK_LBUTTON);
    MouseAt(header, WM_LBUTTONUP, POINT{x1, 5}, 0);
}

TEST_F(ListViewTest, HeaderTrackingResizesTheColumnUnlessTheParentRefuses) {
    struct TrackCase {
        const char* name;
        UINT refuse;  // the begin-track code the parent refuses, 0 for none
        int width;
        std::vector<std::string> notes;
    };
    const TrackCase cases[] = {
        {"allowed", 0, 130, {"hdn-begintrack:0", "hdn-changed:0", "hdn-changed:0", "hdn-endtrack:0"}},
        {"refused", HDN_BEGINTRACKA, 100, {"hdn-begintrack:0"}},
    };
    for (const TrackCase& c : cases) {
        SCOPED_TRACE(c.name);
        Make(0);
        // TRUE in reply to the begin-track notification refuses the drag, so the later moves and
        // the release leave no notes.
        answer = [&](NMHDR* h) -> LRESULT { return c.refuse && h->code == c.refuse ? TRUE : 0; };
        DragDivider(Header(), 100, 130);
        answer = nullptr;
        EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0), c.width);
        HDITEM hi{};
        hi.mask = HDI_WIDTH;
        SendMessage(Header(), HDM_GETITEM, 0, reinterpret_cast<LPARAM>(&hi));
        // The width is kept by the header and used by the list to place its rows, so the column
        // message, the header item and the label rectangle must agree.
        EXPECT_EQ(hi.cxy, c.width);
        EXPECT_EQ(Rect(0, LVIR_LABEL).right, c.width);
        EXPECT_EQ(notes, c.notes);
        DestroyWindow(list);
        PumpDialog(nullptr);
    }
}

}  // namespace
