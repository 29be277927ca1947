/*
 * Drives a tab control and a progress bar through window messages and checks return values,
 * notifications and painted pixels. Each fixture creates its control as a child of a host window
 * and destroys it in TearDown. The tab fixture also hooks the host's notifications, so a test can
 * see what the parent was asked and can refuse a change. Table rows run in order on one control:
 * the tab cases reset the selection first, while the progress rows build on the state the row
 * before left.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platform/user/progress.h"
#include "platform/user/tabctrl.h"
#include "tests/platform/controls/control_test_support.h"

namespace {

constexpr int kTabId = 51, kBarId = 52;

struct TabTest : ::testing::Test {
    CaptureBackend display;
    HostWindow host;
    HWND tab = nullptr;
    // Each entry joins the notification with the selection read while it was handled: "changing@0"
    // still shows the old tab, "change@2" already the new one.
    std::vector<std::string> notes;
    // The hook's answer to TCN_SELCHANGING; TRUE keeps the old tab selected, and no TCN_SELCHANGE
    // follows.
    bool refuse = false;

    void SetUp() override {
        host.onNotify = [this](NMHDR* h) -> LRESULT {
            if (h->hwndFrom != tab) return 0;
            int sel = static_cast<int>(SendMessage(tab, TCM_GETCURSEL, 0, 0));
            if (h->code == TCN_SELCHANGING) {
                notes.push_back("changing@" + std::to_string(sel));
                return refuse ? TRUE : FALSE;
            }
            if (h->code == TCN_SELCHANGE) notes.push_back("change@" + std::to_string(sel));
            return 0;
        };
        tab = CreateWindowEx(0, WC_TABCONTROL, "", WS_CHILD | WS_VISIBLE, 10, 10, 260, 150, host.hwnd,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kTabId)), nullptr, nullptr);
        ASSERT_NE(tab, nullptr);
        for (const char* caption : {"Kavori", "闲家分", "战绩榜"}) {
            TCITEM item{};
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<char*>(caption);
            // The current count serves as the insert index, so each caption is appended and the
            // tabs get 0, 1 and 2 in list order.
            SendMessage(tab, TCM_INSERTITEM, static_cast<WPARAM>(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0)),
                        reinterpret_cast<LPARAM>(&item));
        }
        PumpDialog(nullptr);
    }
    void TearDown() override {
        // The hook captures the fixture, so it is removed before the control goes and nothing is
        // recorded during destruction.
        host.onNotify = nullptr;
        DestroyWindow(tab);
    }
    RECT Item(int i) {
        RECT r{};
        SendMessage(tab, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        return r;
    }
};

TEST_F(TabTest, UserSelectionAsksTheParentAndMessagesDoNot) {
    struct Case {
        const char* name;
        bool refuse;
        std::function<void(TabTest&)> act;
        int sel;
        std::vector<std::string> notes;
    };
    // Clicks land at the middle of a tab's width, 8 pixels down, inside the tab row. The expected
    // notes also fix the silence: clicking the current tab or sending TCM_SETCURSEL notifies
    // nobody.
    const Case cases[] = {
        {"a click on another tab", false,
         [](TabTest& t) { ClickAt(t.tab, POINT{(t.Item(2).left + t.Item(2).right) / 2, 8}); }, 2,
         {"changing@0", "change@2"}},
        {"refused", true, [](TabTest& t) { ClickAt(t.tab, POINT{(t.Item(1).left + t.Item(1).right) / 2, 8}); }, 0,
         {"changing@0"}},
        {"a click on the current tab", false,
         [](TabTest& t) { ClickAt(t.tab, POINT{(t.Item(0).left + t.Item(0).right) / 2, 8}); }, 0, {}},
        {"arrow keys", false,
         [](TabTest& t) {
             SetFocus(t.tab);
             PressKey(t.host.hwnd, VK_RIGHT, nullptr);
             PressKey(t.host.hwnd, VK_RIGHT, nullptr);
             // The third press finds the last tab already selected: the selection stays at 2 and
             // no further notes appear, so the end does not wrap to tab 0.
             PressKey(t.host.hwnd, VK_RIGHT, nullptr);
         },
         2, {"changing@0", "change@1", "changing@1", "change@2"}},
        {"TCM_SETCURSEL", false, [](TabTest& t) { EXPECT_EQ(SendMessage(t.tab, TCM_SETCURSEL, 1, 0), 0); }, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The selection is reset before the notes are cleared and the refusal is set, so only the
        // case's own action can show up in the notes.
        SendMessage(tab, TCM_SETCURSEL, 0, 0);
        notes.clear();
        refuse = c.refuse;
        c.act(*this);
        EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), c.sel);
        EXPECT_EQ(notes, c.notes);
    }
}

TEST_F(TabTest, ItemsRectanglesAndTheDisplayArea) {
    RECT a = Item(0), b = Item(1);
    EXPECT_EQ(a.right, b.left) << "tabs follow each other";
    EXPECT_GT(b.right - b.left, 20);
    TCHITTESTINFO hit{};
    hit.pt = POINT{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
    EXPECT_EQ(SendMessage(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.flags, TCHT_ONITEMLABEL);
    // This point is inside the 260 by 150 control but below the tab row, so it hits no tab.
    hit.pt = POINT{250, 100};
    EXPECT_EQ(SendMessage(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
    RECT area{0, 0, 260, 150};
    SendMessage(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    EXPECT_GE(area.top, a.bottom) << "the display area lies under the tabs";
    EXPECT_GT(area.left, 0);
    RECT back = area;
    // TRUE maps a display area back to the window rectangle around it, so the top and right edges
    // must return to 0 and 260.
    SendMessage(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&back));
    EXPECT_EQ(back.top, 0);
    EXPECT_EQ(back.right, 260);
    TCITEM item{};
    char text[16] = {};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ASSERT_TRUE(SendMessage(tab, TCM_GETITEM, 1, reinterpret_cast<LPARAM>(&item)));
    EXPECT_STREQ(text, "闲家分");
    // Nothing here selects a tab, so the first one inserted is current; deleting it leaves no
    // selection instead of passing it to a neighbour.
    EXPECT_TRUE(SendMessage(tab, TCM_DELETEITEM, 0, 0));
    EXPECT_EQ(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), -1) << "the selected tab went";
}

struct ProgressTest : ::testing::Test {
    CaptureBackend display;
    HostWindow host;
    HWND bar = nullptr;
    void SetUp() override {
        bar = CreateWindowEx(0, PROGRESS_CLASS, "", WS_CHILD | WS_VISIBLE | PBS_SMOOTH, 10, 10, 202, 20, host.hwnd,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kBarId)), nullptr, nullptr);
        ASSERT_NE(bar, nullptr);
    }
    void TearDown() override { DestroyWindow(bar); }
    int Pos() { return static_cast<int>(SendMessage(bar, PBM_GETPOS, 0, 0)); }
};

TEST_F(ProgressTest, RangePositionAndStep) {
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
        int pos;
    };
    // Rows depend on their order. Most setters return the old value: the first returns the default
    // range 0 to 100, and the later PBM_SETRANGE returns 0 to 50. The step from 47 by 7 reaches
    // 54, passes 50 and lands on 4. The new range 10 to 20 then lifts that 4 to its lower limit,
    // 10.
    const Case cases[] = {
        {PBM_SETRANGE32, 0, 50, MAKELONG(0, 100), 0},
        {PBM_SETPOS, 20, 0, 0, 20},
        {PBM_SETPOS, 80, 0, 20, 50},  // clamped to the range
        {PBM_DELTAPOS, static_cast<WPARAM>(-10), 0, 50, 40},
        {PBM_SETSTEP, 7, 0, 10, 40},
        {PBM_STEPIT, 0, 0, 40, 47},
        {PBM_STEPIT, 0, 0, 47, 4},  // past the end it starts again
        {PBM_SETRANGE, 0, MAKELPARAM(10, 20), MAKELONG(0, 50), 10},
        {PBM_GETRANGE, TRUE, 0, 10, 10},
        {PBM_GETRANGE, FALSE, 0, 20, 10},
        {PBM_SETBARCOLOR, 0, RGB(255, 0, 0), static_cast<LRESULT>(CLR_DEFAULT), 10},
        {PBM_SETBARCOLOR, 0, RGB(0, 255, 0), RGB(255, 0, 0), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.message) + " " + std::to_string(c.wParam));
        EXPECT_EQ(SendMessage(bar, c.message, c.wParam, c.lParam), c.result);
        EXPECT_EQ(Pos(), c.pos);
    }
}

TEST_F(ProgressTest, AWorkerThreadDrivesTheBarThroughMessages) {
    std::atomic<bool> ranged{false};
    TestThread worker([&] {
        // Sent: the range is set before the worker goes on; posted: the positions queue up.
        ranged = SendMessage(bar, PBM_SETRANGE32, 0, 100) == MAKELONG(0, 100);
        for (int pos = 0; pos <= 100; pos += 10) PostMessage(bar, PBM_SETPOS, static_cast<WPARAM>(pos), 0);
    });
    // The worker's SendMessage completes only when this thread handles messages, so dispatching
    // must come before Join; joining first would leave both threads waiting.
    EXPECT_TRUE(DispatchUntil([&] { return Pos() == 100; }));
    worker.Join();
    EXPECT_TRUE(ranged);
}

TEST_F(ProgressTest, TheBarFillsItsShareInItsColours) {
    SendMessage(bar, PBM_SETRANGE32, 0, 200);
    SendMessage(bar, PBM_SETPOS, 50, 0);
    SendMessage(bar, PBM_SETBARCOLOR, 0, RGB(255, 0, 0));
    SendMessage(bar, PBM_SETBKCOLOR, 0, RGB(0, 0, 255));
    Paint(host.hwnd);
    // The inside is 198 pixels wide (one-pixel edge, one-pixel margin): a quarter is red.
    RECT inside = ToTop(bar, RECT{2, 5, 200, 15});
    // Position 50 of 200 gives 198 * 50 / 200 = 49.5, cut to 49 columns. The sampled strip is 10
    // rows high, so 490 pixels are red and the other 149 columns are blue.
    EXPECT_EQ(display.Count(host.hwnd, inside, RGB(255, 0, 0)), 49 * 10);
    EXPECT_EQ(display.Count(host.hwnd, inside, RGB(0, 0, 255)), (198 - 49) * 10);
}

}  // namespace
