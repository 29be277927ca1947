/*
 * Checks how a header control answers clicks, divider drags, owner drawing and layout requests.
 * The host window's hooks turn WM_NOTIFY into strings such as "endtrack:0=75" and WM_DRAWITEM into
 * item numbers, which the tests compare with expected lists. A test calls Make first, which
 * inserts three items and then empties both logs, and destroys the header before making another.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/user/header.h"
#include "tests/platform/controls/control_test_support.h"

namespace {

constexpr int kHeaderId = 61;

// Unlisted codes give an empty string, which the hook takes as a sign to record nothing.
std::string HeaderCode(UINT code) {
    static const std::map<UINT, std::string> names = {
        {HDN_ITEMCHANGING, "changing"}, {HDN_ITEMCHANGED, "changed"}, {HDN_ITEMCLICK, "click"},
        {HDN_BEGINTRACK, "begintrack"}, {HDN_ENDTRACK, "endtrack"},  {HDN_TRACK, "track"},
        {HDN_DIVIDERDBLCLICK, "dividerdblclick"},
    };
    auto it = names.find(code);
    return it == names.end() ? std::string() : it->second;
}

struct HeaderTest : ::testing::Test {
    CaptureBackend display;
    HostWindow host;
    HWND header = nullptr;
    std::vector<std::string> notes;
    std::vector<std::string> drawn;

    void SetUp() override {
        host.onNotify = [this](NMHDR* h) -> LRESULT {
            std::string name = HeaderCode(h->code);
            if (name.empty()) return 0;
            auto* nm = reinterpret_cast<NMHEADER*>(h);
            std::string entry = name + ":" + std::to_string(nm->iItem);
            // The width is added only if the notification carries one, so a click reads "click:1"
            // and a drag "track:0=40".
            if (nm->pitem && (nm->pitem->mask & HDI_WIDTH)) entry += "=" + std::to_string(nm->pitem->cxy);
            notes.push_back(entry);
            return 0;
        };
        host.onDrawItem = [this](DRAWITEMSTRUCT* dis) {
            // Returning false leaves the message to DefWindowProc.
            if (dis->CtlType != ODT_HEADER) return false;
            drawn.push_back(std::to_string(dis->itemID) + ((dis->itemState & ODS_SELECTED) ? "s" : ""));
            return true;
        };
    }
    void TearDown() override {
        // The hooks write into the fixture's vectors, which are destroyed before the host window,
        // so they are removed first.
        host.onNotify = nullptr;
        host.onDrawItem = nullptr;
        if (header) DestroyWindow(header);
    }
    // Three items 60 wide put the dividers at x = 60, 120 and 180, the positions the mouse tests
    // aim at. Only item 1 is owner-drawn.
    void Make(DWORD style) {
        header = CreateWindowEx(0, WC_HEADER, "", WS_CHILD | WS_VISIBLE | style, 10, 10, 250, 20, host.hwnd,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kHeaderId)), nullptr, nullptr);
        ASSERT_NE(header, nullptr);
        for (int i = 0; i < 3; ++i) {
            HDITEM hi{};
            hi.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
            hi.pszText = const_cast<char*>("列");
            hi.cxy = 60;
            hi.fmt = HDF_STRING | (i == 1 ? HDF_OWNERDRAW : 0);
            ASSERT_EQ(SendMessage(header, HDM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&hi)), i);
        }
        PumpDialog(nullptr);
        notes.clear();
        drawn.clear();
    }
    int Width(int i) {
        HDITEM hi{};
        hi.mask = HDI_WIDTH;
        SendMessage(header, HDM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&hi));
        return hi.cxy;
    }
};

TEST_F(HeaderTest, ClicksTrackingAndOwnerDrawing) {
    struct Case {
        const char* name;
        DWORD style;
        std::function<void(HeaderTest&)> act;
        int width0;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"a click on an item", HDS_BUTTONS, [](HeaderTest& t) { ClickAt(t.header, POINT{90, 8}); }, 60, {"click:1"}},
        {"no click without HDS_BUTTONS", 0, [](HeaderTest& t) { ClickAt(t.header, POINT{90, 8}); }, 60, {}},
        {"a press that leaves the item", HDS_BUTTONS,
         [](HeaderTest& t) {
             // x = 90 is in item 1, from 60 to 120, and 200 is past the last item. Releasing there
             // cancels the click.
             MouseAt(t.header, WM_LBUTTONDOWN, POINT{90, 8}, MK_LBUTTON);
             MouseAt(t.header, WM_MOUSEMOVE, POINT{200, 8}, MK_LBUTTON);
             MouseAt(t.header, WM_LBUTTONUP, POINT{200, 8}, 0);
         },
         60, {}},
        {"tracking with full drag", HDS_FULLDRAG,
         [](HeaderTest& t) {
             // The press grabs the divider at 60. Moving by 15 makes item 0 75 wide, and with
             // HDS_FULLDRAG the change comes during the move, before endtrack.
             MouseAt(t.header, WM_LBUTTONDOWN, POINT{60, 8}, MK_LBUTTON);
             MouseAt(t.header, WM_MOUSEMOVE, POINT{75, 8}, MK_LBUTTON);
             MouseAt(t.header, WM_LBUTTONUP, POINT{75, 8}, 0);
         },
         75, {"begintrack:0=60", "changing:0=75", "changed:0=75", "endtrack:0=75"}},
        {"tracking without full drag sets the width at the end", 0,
         [](HeaderTest& t) {
             MouseAt(t.header, WM_LBUTTONDOWN, POINT{60, 8}, MK_LBUTTON);
             MouseAt(t.header, WM_MOUSEMOVE, POINT{40, 8}, MK_LBUTTON);
             // Without full drag a move sends only track; the width stays 60 until the release
             // sets it to 40.
             EXPECT_EQ(t.Width(0), 60);
             MouseAt(t.header, WM_LBUTTONUP, POINT{40, 8}, 0);
         },
         40, {"begintrack:0=60", "track:0=40", "endtrack:0=40", "changing:0=40", "changed:0=40"}},
        {"a divider double click", 0,
         [](HeaderTest& t) { SendMessage(t.header, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(61, 8)); }, 60,
         {"dividerdblclick:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.style);
        c.act(*this);
        EXPECT_EQ(Width(0), c.width0);
        EXPECT_EQ(notes, c.notes);
        DestroyWindow(header);
        // TearDown destroys any header that isn't null without checking IsWindow, so the stale
        // handle has to be cleared.
        header = nullptr;
        PumpDialog(nullptr);
    }
}

TEST_F(HeaderTest, OwnerDrawnItemsAreTheParentsAndShowThePress) {
    Make(HDS_BUTTONS);
    InvalidateRect(header, nullptr, TRUE);
    Paint(host.hwnd);
    // Items 0 and 2 are drawn by the control itself, so the parent is asked for item 1 alone.
    EXPECT_EQ(drawn, std::vector<std::string>{"1"});
    drawn.clear();
    MouseAt(header, WM_LBUTTONDOWN, POINT{90, 8}, MK_LBUTTON);
    Paint(host.hwnd);
    EXPECT_EQ(drawn, std::vector<std::string>{"1s"});
    // Ends the press, so the header isn't left with a button held down.
    MouseAt(header, WM_LBUTTONUP, POINT{90, 8}, 0);
}

TEST_F(HeaderTest, LayoutTakesTheHeightOffTheTop) {
    for (DWORD style : {DWORD{0}, HDS_HIDDEN}) {
        Make(style);
        RECT area{0, 0, 200, 100};
        WINDOWPOS wp{};
        // The layout points at both structures: the header writes its position to `wp` and moves
        // the top of `area` down by its height.
        HDLAYOUT layout{&area, &wp};
        ASSERT_TRUE(SendMessage(header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout)));
        if (style & HDS_HIDDEN) {
            // A hidden header takes no height, so the area keeps its top at 0.
            EXPECT_EQ(wp.cy, 0);
        } else {
            EXPECT_GT(wp.cy, 10);
            EXPECT_LT(wp.cy, 40);
        }
        EXPECT_EQ(area.top, wp.cy);
        EXPECT_EQ(wp.cx, 200);
        DestroyWindow(header);
        header = nullptr;
    }
}

}  // namespace
