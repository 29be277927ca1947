// TrackPopupMenu's modal loop driven through the headless display: the keyboard, the mouse, submenus,
// dismissal, owner-drawn items and the classic look.
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/platform/menu/menu_support.h"

namespace {

// Screen coordinates. With the default alignment this is the popup's top left corner, so a point
// such as (20, 20) lies outside the menu.
constexpr POINT kAt{100, 100};

// &Apple 10, separator, &Bravo 11 (greyed), &Cherry 12, &Sub > [S&1 20, S&2 21].
struct FruitMenu {
    HMENU root = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    // The tests mix two ways of naming items: positions 0 to 4 (the separator is 1, Bravo 2,
    // Cherry 3, Sub 4) for rectangles and centres, and ids in the "select:" and "command:" events.
    // Adding an item in the middle shifts the positions.
    explicit FruitMenu(MenuRecorder& recorder) {
        AppendMenu(root, MF_STRING, 10, "&Apple");
        AppendMenu(root, MF_SEPARATOR, 0, nullptr);
        AppendMenu(root, MF_STRING | MF_GRAYED, 11, "&Bravo");
        AppendMenu(root, MF_STRING, 12, "&Cherry\tCtrl+C");
        AppendMenu(sub, MF_STRING, 20, "S&1");
        AppendMenu(sub, MF_STRING, 21, "S&2");
        // From here root owns sub, so destroying root destroys both, and sub must not be destroyed
        // separately.
        AppendMenu(root, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Sub");
        recorder.Name(root, "root");
        recorder.Name(sub, "sub");
    }
    ~FruitMenu() { DestroyMenu(root); }
};

using MenuTracking = MenuTest;

// Each row opens the menu afresh with nothing selected. The first Down therefore lands on Apple,
// and the first Up wraps to Sub at the bottom.
TEST_F(MenuTracking, TheKeyboardMovesOpensAndChooses) {
    struct Case {
        const char* name;
        std::vector<UINT> keys;
        UINT flags;
        // With TPM_RETURNCMD this is the chosen id, or 0 when dismissed. Without it, it is TRUE in
        // both cases, and the command tells them apart.
        BOOL result;
        const char* command;  // the WM_COMMAND the owner got, or null
    };
    // Closing a submenu leaves its parent item selected. In the "left" row Up selects Sub, Right
    // opens it, Left closes it, and the next Up moves from Sub to Cherry, hence 12. In the row
    // with 'B' the last Escape makes sure that the loop ends.
    const Case cases[] = {
        {"down, enter", {VK_DOWN, VK_RETURN}, TPM_RETURNCMD, 10, nullptr},
        {"the separator and the greyed item are skipped", {VK_DOWN, VK_DOWN, VK_RETURN}, TPM_RETURNCMD, 12, nullptr},
        {"up wraps to the popup; enter opens it on its first item",
         {VK_UP, VK_RETURN, VK_RETURN},
         TPM_RETURNCMD,
         20,
         nullptr},
        {"right opens, down moves inside", {VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN}, TPM_RETURNCMD, 21, nullptr},
        {"left closes the submenu", {VK_UP, VK_RIGHT, VK_LEFT, VK_UP, VK_RETURN}, TPM_RETURNCMD, 12, nullptr},
        {"escape in a submenu closes only it", {VK_UP, VK_RIGHT, VK_ESCAPE, VK_UP, VK_RETURN}, TPM_RETURNCMD, 12,
         nullptr},
        {"escape dismisses", {VK_DOWN, VK_ESCAPE}, TPM_RETURNCMD, 0, nullptr},
        {"a letter chooses its item", {'C'}, TPM_RETURNCMD, 12, nullptr},
        {"a letter opens its popup", {'S', '2'}, TPM_RETURNCMD, 21, nullptr},
        {"a greyed item's letter does not choose it", {'B', VK_RETURN, VK_ESCAPE}, TPM_RETURNCMD, 0, nullptr},
        {"without TPM_RETURNCMD the command is posted", {VK_DOWN, VK_RETURN}, 0, TRUE, "command:10"},
        {"nothing is posted when dismissed", {VK_ESCAPE}, 0, TRUE, nullptr},
    };
    for (const Case& c : cases) {
        // The order of these three matters: they are destroyed in reverse, so the session goes
        // before the menu it tracks and the recorder it reports to.
        MenuRecorder recorder;
        FruitMenu menu(recorder);
        MenuSession session(menu.root, c.flags, kAt, recorder);
        ASSERT_TRUE(session.WaitOpen(menu.root)) << c.name;
        for (UINT key : c.keys) session.Key(key);
        ASSERT_TRUE(session.WaitDone()) << c.name;
        EXPECT_EQ(session.Result(), c.result) << c.name;
        // The count takes in commands with any id, so 0 shows that nothing at all was posted; the
        // check after it tells which command came.
        EXPECT_EQ(recorder.CountPrefix("command:"), c.command ? 1 : 0) << c.name;
        if (c.command) {
            EXPECT_TRUE(recorder.Has(c.command)) << c.name;
        }
        std::vector<std::string> events = recorder.Events();
        // Guards the indexing below. Even a menu dismissed at once gives three events: enter, init
        // and exit.
        ASSERT_GE(events.size(), 3u) << c.name;
        EXPECT_EQ(events[0], "enter") << c.name;
        EXPECT_EQ(events[1], "init:root") << c.name;
        EXPECT_TRUE(recorder.Has("exit")) << c.name;
        // This holds for the keyboard; under the mouse a greyed item does get selected, as
        // AClickChoosesButNotOnAGreyedItem expects.
        EXPECT_FALSE(recorder.Has("select:11")) << c.name << ": the greyed item is skipped";
        EXPECT_TRUE(session.WaitClosed(menu.root)) << c.name;
    }
}

TEST_F(MenuTracking, TheSelectionIsReportedAndHighlighted) {
    MenuRecorder recorder;
    FruitMenu menu(recorder);
    MenuSession session(menu.root, TPM_RETURNCMD, kAt, recorder);
    ASSERT_TRUE(session.WaitOpen(menu.root));
    HWND popup = session.Window(menu.root);
    ASSERT_NE(popup, nullptr);
    RECT window{};
    GetWindowRect(popup, &window);
    EXPECT_EQ(window.left, kAt.x);
    EXPECT_EQ(window.top, kAt.y);
    RECT apple{}, cherry{};
    GetMenuItemRect(nullptr, menu.root, 0, &apple);
    GetMenuItemRect(nullptr, menu.root, 3, &cherry);
    // Item rectangles are in screen coordinates and Pixel takes the popup's own, so the window's
    // corner is subtracted. An item with its left edge at 103 in a window at 100 is sampled at x =
    // 5 for dx = 2, close to the edge of the bar and away from the text, halfway down the item.
    auto at = [&](const RECT& r, int dx) { return display->Pixel(popup, r.left - window.left + dx, (r.top + r.bottom) / 2 - window.top); };

    session.Key(VK_DOWN);
    ASSERT_TRUE(recorder.WaitFor("select:10"));
    // The selection is reported apart from the drawing, so the pixel is polled rather than read
    // once.
    EXPECT_TRUE(WaitUntil([&] { return at(apple, 2) == GetSysColor(COLOR_HIGHLIGHT); })) << "the bar is drawn";
    EXPECT_EQ(at(cherry, 2), GetSysColor(COLOR_MENU));
    EXPECT_TRUE(GetMenuState(menu.root, 10, MF_BYCOMMAND) & MF_HILITE);
    // The frame is the classic raised edge.
    EXPECT_EQ(display->Pixel(popup, 0, 0), GetSysColor(COLOR_3DLIGHT));

    std::filesystem::create_directories("artefacts");
    // The caller owns the snapshot and has to release it. The picture is for looking at; no check
    // compares it.
    cairo_surface_t* shot = display->Snapshot(popup);
    ASSERT_NE(shot, nullptr);
    cairo_surface_write_to_png(shot, "artefacts/menu-classic.png");
    cairo_surface_destroy(shot);

    // One Down goes from Apple to Cherry, past the separator and the greyed Bravo.
    session.Key(VK_DOWN);
    ASSERT_TRUE(recorder.WaitFor("select:12"));
    EXPECT_TRUE(WaitUntil([&] { return at(cherry, 2) == GetSysColor(COLOR_HIGHLIGHT); }));
    EXPECT_EQ(at(apple, 2), GetSysColor(COLOR_MENU)) << "the old bar is gone";
    session.Key(VK_ESCAPE);
    ASSERT_TRUE(session.WaitDone());
    // The loop has ended but the menu itself lives on, so a highlight left in its state would show
    // when it is opened again.
    EXPECT_FALSE(GetMenuState(menu.root, 12, MF_BYCOMMAND) & MF_HILITE) << "no item stays hot";
}

TEST_F(MenuTracking, PlacementFollowsTheAlignmentTheScreenAndTheExclusion) {
    struct Case {
        const char* name;
        POINT at;
        UINT flags;
        bool exclude;
        // Which edges of the popup must be where (INT32_MIN: not checked).
        int left, top, right, bottom;
    };
    // A value that no real edge takes. Edges that depend on the popup's measured size are left at
    // this.
    constexpr int kAny = INT32_MIN;
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    // In the corner row the two axes behave differently. Sideways the popup slides until its right
    // edge meets the work area's; vertically it flips, so its bottom sits at the point itself, 8
    // above the work area's bottom. In the last two rows the point (100, 100) lies inside the
    // excluded rectangle (90, 90, 200, 130): the popup moves right to x = 200 and keeps its top,
    // or with TPM_VERTICAL moves down to y = 130 and keeps its left.
    const Case cases[] = {
        {"left top", {100, 100}, 0, false, 100, 100, kAny, kAny},
        {"right bottom", {300, 300}, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, false, kAny, kAny, 300, 300},
        {"at the screen's corner it stays on it, above the point",
         {static_cast<int>(work.right) - 4, static_cast<int>(work.bottom) - 8},
         0,
         false,
         kAny,
         kAny,
         static_cast<int>(work.right),
         static_cast<int>(work.bottom) - 8},
        {"beside the excluded area", {100, 100}, 0, true, 200, 100, kAny, kAny},
        {"below it with TPM_VERTICAL", {100, 100}, TPM_VERTICAL, true, 100, 130, kAny, kAny},
    };
    for (const Case& c : cases) {
        MenuRecorder recorder;
        FruitMenu menu(recorder);
        // Declared before the session, which is handed its address, so that it outlives it.
        TPMPARAMS params{sizeof(TPMPARAMS), RECT{90, 90, 200, 130}};
        MenuSession session(menu.root, TPM_RETURNCMD | c.flags, c.at, recorder, c.exclude ? &params : nullptr);
        ASSERT_TRUE(session.WaitOpen(menu.root)) << c.name;
        RECT r{};
        GetWindowRect(session.Window(menu.root), &r);
        auto edge = [&](const char* which, LONG actual, int wanted) {
            if (wanted != kAny) {
                EXPECT_EQ(actual, wanted) << c.name << ": " << which;
            }
        };
        edge("left", r.left, c.left);
        edge("top", r.top, c.top);
        edge("right", r.right, c.right);
        edge("bottom", r.bottom, c.bottom);
        session.Key(VK_ESCAPE);
        ASSERT_TRUE(session.WaitDone()) << c.name;
    }
}

TEST_F(MenuTracking, AClickChoosesButNotOnAGreyedItem) {
    MenuRecorder recorder;
    FruitMenu menu(recorder);
    MenuSession session(menu.root, TPM_RETURNCMD, kAt, recorder);
    ASSERT_TRUE(session.WaitOpen(menu.root));
    session.Press(session.Centre(menu.root, 2));
    ASSERT_TRUE(recorder.WaitFor("select:11")) << "greyed items are hot-tracked";
    // This move is the proof that the loop still runs: had the press on Bravo ended the menu, no
    // further selection would be reported.
    session.MoveTo(session.Centre(menu.root, 0));
    ASSERT_TRUE(recorder.WaitFor("select:10")) << "the menu stayed open after the click on the greyed item";
    session.Press(session.Centre(menu.root, 3));
    ASSERT_TRUE(session.WaitDone());
    EXPECT_EQ(session.Result(), 12);
    // The menu's loop consumes the presses on its items, so they do not reach the owner as
    // ordinary clicks.
    EXPECT_FALSE(recorder.Has("press")) << "the owner saw no click";
}

TEST_F(MenuTracking, TheRightButtonChoosesOnlyWithTpmRightButton) {
    struct Case {
        UINT flags;
        BOOL result;
    };
    for (Case c : {Case{TPM_RETURNCMD | TPM_RIGHTBUTTON, 10}, Case{TPM_RETURNCMD, 0}}) {
        MenuRecorder recorder;
        FruitMenu menu(recorder);
        MenuSession session(menu.root, c.flags, kAt, recorder);
        ASSERT_TRUE(session.WaitOpen(menu.root));
        session.Press(session.Centre(menu.root, 0), WM_RBUTTONDOWN);
        // Both rows select the item on the press. They differ in whether it is also chosen: with
        // TPM_RIGHTBUTTON the result is already 10 when Escape comes, otherwise the menu is still
        // open and Escape gives 0.
        ASSERT_TRUE(recorder.WaitFor("select:10"));
        session.Key(VK_ESCAPE);
        ASSERT_TRUE(session.WaitDone());
        EXPECT_EQ(session.Result(), c.result) << c.flags;
    }
}

TEST_F(MenuTracking, HoverOpensASubmenuAfterTheDelay) {
    MenuRecorder recorder;
    FruitMenu menu(recorder);
    MenuSession session(menu.root, 0, kAt, recorder);
    ASSERT_TRUE(session.WaitOpen(menu.root));
    // Position 4 is the Sub item. A popup item has no command id, so its position is reported in
    // the place where other items give theirs.
    session.MoveTo(session.Centre(menu.root, 4));
    ASSERT_TRUE(recorder.WaitFor("select:4")) << "a popup item reports its position";
    // The test moves the clock by hand: first to 100 short of the delay, then by the missing 100.
    // Dispatching in between lets a timer that is due too early fire; without it the absence of
    // "init:sub" would prove nothing.
    clock.Advance(kMenuShowDelayMs - 100);
    DispatchFor(30);
    EXPECT_FALSE(recorder.Has("init:sub")) << "not before the delay";
    clock.Advance(100);
    ASSERT_TRUE(recorder.WaitFor("init:sub"));
    ASSERT_TRUE(session.WaitOpen(menu.sub));
    RECT parent{}, child{};
    GetMenuItemRect(nullptr, menu.root, 4, &parent);
    GetMenuItemRect(nullptr, menu.sub, 0, &child);
    // The tolerance of 10 lets the submenu overlap its parent's edge a little, while one opened on
    // top of the parent still fails.
    EXPECT_GT(child.left, parent.right - 10) << "beside the item that opened it";
    session.MoveTo(session.Centre(menu.sub, 1));
    ASSERT_TRUE(recorder.WaitFor("select:21"));
    session.Press(session.Centre(menu.sub, 1));
    ASSERT_TRUE(session.WaitDone());
    EXPECT_EQ(session.Result(), TRUE);
    EXPECT_TRUE(recorder.Has("command:21"));
    EXPECT_TRUE(session.WaitClosed(menu.sub));
}

TEST_F(MenuTracking, MovingToAnotherItemClosesTheSubmenu) {
    MenuRecorder recorder;
    FruitMenu menu(recorder);
    MenuSession session(menu.root, TPM_RETURNCMD, kAt, recorder);
    ASSERT_TRUE(session.WaitOpen(menu.root));
    // The clock is not advanced in this test, so neither the opening nor the closing below can be
    // owed to the hover delay.
    session.Press(session.Centre(menu.root, 4));
    ASSERT_TRUE(session.WaitOpen(menu.sub)) << "a press on a popup item opens it at once";
    session.MoveTo(session.Centre(menu.root, 0));
    ASSERT_TRUE(session.WaitClosed(menu.sub));
    // One Escape is enough because the submenu has gone; with it open, the first would close just
    // the submenu.
    session.Key(VK_ESCAPE);
    ASSERT_TRUE(session.WaitDone());
    EXPECT_EQ(session.Result(), 0);
}

TEST_F(MenuTracking, AClickOutsideDismisses) {
    MenuRecorder recorder;
    FruitMenu menu(recorder);
    MenuSession session(menu.root, 0, kAt, recorder);
    ASSERT_TRUE(session.WaitOpen(menu.root));
    // Apple is selected first, to show that a press outside drops the selection instead of
    // choosing it.
    session.Key(VK_DOWN);
    ASSERT_TRUE(recorder.WaitFor("select:10"));
    session.Press(POINT{20, 20});
    ASSERT_TRUE(session.WaitDone());
    // Without TPM_RETURNCMD a dismissed menu also returns TRUE, so the missing command is what
    // shows that nothing was chosen.
    EXPECT_EQ(session.Result(), TRUE);
    EXPECT_EQ(recorder.CountPrefix("command:"), 0);
    EXPECT_FALSE(recorder.Has("press")) << "the dismissing press is not passed on";
    EXPECT_TRUE(recorder.Has("exit"));
}

TEST_F(MenuTracking, TimersAndPostedMessagesRunUnderTheMenu) {
    MenuRecorder recorder;
    FruitMenu menu(recorder);
    MenuSession session(menu.root, TPM_RETURNCMD, kAt, recorder);
    ASSERT_TRUE(session.WaitOpen(menu.root));
    // The owner sets a timer when it gets the post: both run inside the menu's loop.
    PostMessage(session.Owner(), MenuRecorder::kArmTimer, 0, 0);
    ASSERT_TRUE(recorder.WaitFor("armed"));
    // The clock may move only after "armed": a timer set later would count from the new time and
    // not be due.
    clock.Advance(100);
    ASSERT_TRUE(recorder.WaitFor("timer:5"));
    EXPECT_TRUE(IsWindow(session.Window(menu.root))) << "the menu is still open";
    session.Key(VK_ESCAPE);
    ASSERT_TRUE(session.WaitDone());
    EXPECT_EQ(session.Result(), 0);
}

TEST_F(MenuTracking, OwnerDrawnItemsAreMeasuredAndDrawnWithTheirData) {
    MenuRecorder recorder;
    HMENU menu = CreatePopupMenu();
    recorder.Name(menu, "owner");
    // For an owner-drawn item the text argument is plain data handed back with the measure and
    // draw requests, not a string to read. The events print it in decimal: 0x111 is 273, 0x222 is
    // 546 and 0x333 is 819.
    AppendMenu(menu, MF_OWNERDRAW, 1, reinterpret_cast<LPCSTR>(uintptr_t{0x111}));
    AppendMenu(menu, MF_OWNERDRAW | MF_CHECKED, 2, reinterpret_cast<LPCSTR>(uintptr_t{0x222}));
    AppendMenu(menu, MF_OWNERDRAW | MF_GRAYED, 3, reinterpret_cast<LPCSTR>(uintptr_t{0x333}));
    MenuSession session(menu, TPM_RETURNCMD, kAt, recorder);
    ASSERT_TRUE(session.WaitOpen(menu));
    // No waiting here: the popup's size depends on the measurements, so they are in before it
    // opens. Drawing comes later and is waited for.
    for (const char* measured : {"measure:1:273", "measure:2:546", "measure:3:819"}) EXPECT_TRUE(recorder.Has(measured));
    // A draw event reads id, state, data. State 0 means neither selected, checked nor greyed.
    ASSERT_TRUE(recorder.WaitFor("draw:1:0:273"));
    ASSERT_TRUE(recorder.WaitFor("draw:2:" + std::to_string(ODS_CHECKED) + ":546"));
    ASSERT_TRUE(recorder.WaitFor("draw:3:" + std::to_string(ODS_GRAYED) + ":819"));
    RECT first{};
    GetMenuItemRect(nullptr, menu, 0, &first);
    EXPECT_EQ(first.bottom - first.top, MenuRecorder::kOwnerHeight);
    // The height must be the owner's exactly, but the width is a minimum, since a menu may make
    // its items wider.
    EXPECT_GE(first.right - first.left, MenuRecorder::kOwnerWidth);

    HWND popup = session.Window(menu);
    RECT window{};
    GetWindowRect(popup, &window);
    POINT hot = session.Centre(menu, 1);
    session.MoveTo(hot);
    // The state bits add up: the hot item keeps its check mark, so both flags are expected
    // together.
    ASSERT_TRUE(recorder.WaitFor("draw:2:" + std::to_string(ODS_SELECTED | ODS_CHECKED) + ":546"));
    EXPECT_TRUE(WaitUntil(
        [&] { return display->Pixel(popup, hot.x - window.left, hot.y - window.top) == MenuRecorder::kOwnerHot; }));
    // A greyed item is drawn hot but a click does not choose it.
    session.Press(session.Centre(menu, 2));
    ASSERT_TRUE(recorder.WaitFor("draw:3:" + std::to_string(ODS_SELECTED | ODS_GRAYED) + ":819"));
    // This press comes after the one on the greyed item and still chooses item 1, which shows that
    // the menu had stayed open.
    session.Press(session.Centre(menu, 0));
    ASSERT_TRUE(session.WaitDone());
    EXPECT_EQ(session.Result(), 1);
    // Counted at the end, after several redraws, so measuring again on a repaint or a selection
    // would show.
    EXPECT_EQ(recorder.CountPrefix("measure:"), 3) << "each item is measured once";
    DestroyMenu(menu);
}

TEST_F(MenuTracking, EndMenuCancelModeAndQuitEndTheLoop) {
    {
        MenuRecorder recorder;
        FruitMenu menu(recorder);
        MenuSession session(menu.root, TPM_RETURNCMD, kAt, recorder);
        ASSERT_TRUE(session.WaitOpen(menu.root));
        // Posted, so that the owner calls EndMenu from its own thread while the menu's loop is
        // dispatching.
        PostMessage(session.Owner(), MenuRecorder::kEndMenu, 0, 0);
        ASSERT_TRUE(session.WaitDone());
        EXPECT_TRUE(recorder.Has("ended"));
        EXPECT_EQ(session.Result(), 0);
        EXPECT_TRUE(recorder.Has("exit"));
    }
    {
        MenuRecorder recorder;
        FruitMenu menu(recorder);
        MenuSession session(menu.root, TPM_RETURNCMD, kAt, recorder);
        ASSERT_TRUE(session.WaitOpen(menu.root));
        // The owner's default handling of WM_CANCELMODE.
        PostMessage(session.Owner(), WM_CANCELMODE, 0, 0);
        ASSERT_TRUE(session.WaitDone());
        EXPECT_EQ(session.Result(), 0);
    }
    MenuRecorder recorder;
    FruitMenu menu(recorder);
    MenuSession session(menu.root, TPM_RETURNCMD, kAt, recorder);
    ASSERT_TRUE(session.WaitOpen(menu.root));
    // WM_QUIT goes straight to the queue of the thread that runs the menu. PostQuitMessage would
    // not do, as it acts on the calling thread.
    PostThreadMessage(GetWindowThreadProcessId(session.Owner(), nullptr), WM_QUIT, 3, 0);
    ASSERT_TRUE(session.WaitDone());
    EXPECT_EQ(session.Result(), 0);
    // The menu's loop takes the quit out of the queue. If it were not put back, the loop around it
    // would wait on after the menu had closed.
    EXPECT_TRUE(session.QuitAfter()) << "the quit is posted again for the thread's own loop";
}

TEST_F(MenuTracking, TpmNoNotifyLeavesOnlyTheOwnerDrawRequests) {
    MenuRecorder recorder;
    HMENU menu = CreatePopupMenu();
    recorder.Name(menu, "quiet");
    AppendMenu(menu, MF_OWNERDRAW, 1, reinterpret_cast<LPCSTR>(uintptr_t{5}));
    AppendMenu(menu, MF_STRING, 2, "two");
    MenuSession session(menu, TPM_RETURNCMD | TPM_NONOTIFY, kAt, recorder);
    ASSERT_TRUE(session.WaitOpen(menu));
    ASSERT_TRUE(recorder.WaitFor("draw:1:0:5"));
    // Up wraps to the last item, "two". With TPM_NONOTIFY there is no "select:" event to wait for,
    // so the result is the check that the key arrived.
    session.Key(VK_UP);
    session.Key(VK_RETURN);
    ASSERT_TRUE(session.WaitDone());
    EXPECT_EQ(session.Result(), 2);
    for (const char* prefix : {"enter", "init:", "select:", "exit"}) EXPECT_EQ(recorder.CountPrefix(prefix), 0) << prefix;
    // Measuring and drawing go on in spite of the flag, as the menu could not lay out or paint the
    // item without the owner.
    EXPECT_EQ(recorder.CountPrefix("measure:1:5"), 1);
    DestroyMenu(menu);
}

TEST_F(MenuTracking, BadArgumentsFailAtOnce) {
    HWND owner = TestWindows::Get().Create(nullptr);
    HMENU empty = CreatePopupMenu();
    HMENU full = CreatePopupMenu();
    AppendMenu(full, MF_STRING, 1, "x");
    // These calls are made directly, without a session, because they must return before a loop
    // starts; one that did start would block the test.
    EXPECT_FALSE(TrackPopupMenu(empty, TPM_RETURNCMD, 0, 0, 0, owner, nullptr));
    EXPECT_FALSE(TrackPopupMenu(full, TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr));
    DestroyMenu(empty);
    // The handle is used after its destruction on purpose: a stale menu must be refused like a
    // null owner.
    EXPECT_FALSE(TrackPopupMenu(empty, TPM_RETURNCMD, 0, 0, 0, owner, nullptr));
    EXPECT_FALSE(EndMenu()) << "no menu loop runs";
    DestroyMenu(full);
    DestroyWindow(owner);
}

}  // namespace
