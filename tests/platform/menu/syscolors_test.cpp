// SetSysColors: the table, the brushes made again, WM_SYSCOLORCHANGE for every top-level window, and
// the menus drawing in the new colours.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/user/syscolors.h"
#include "tests/platform/menu/menu_support.h"

namespace {

// If GetObject fails, the failure is recorded and the zeroed structure gives black.
COLORREF BrushColor(HBRUSH brush) {
    LOGBRUSH lb{};
    EXPECT_TRUE(GetObject(brush, sizeof lb, &lb));
    return lb.lbColor;
}

// Puts the colours a test changes back afterwards: the table is the process's.
class SysColors : public MenuTest {
protected:
    // The base is set up first and torn down last, so saving and restoring both happen inside its
    // lifetime.
    void SetUp() override {
        MenuTest::SetUp();
        for (int i = 0; i <= COLOR_INFOBK; ++i) m_saved[i] = GetSysColor(i);
    }
    void TearDown() override {
        // SetSysColors takes a list of indices beside the colours, so restoring the table needs
        // the list 0, 1, 2 and so on up to COLOR_INFOBK.
        int all[COLOR_INFOBK + 1];
        for (int i = 0; i <= COLOR_INFOBK; ++i) all[i] = i;
        SetSysColors(COLOR_INFOBK + 1, all, m_saved);
        MenuTest::TearDown();
    }

private:
    COLORREF m_saved[COLOR_INFOBK + 1] = {};
};

TEST_F(SysColors, TheTableAndItsBrushesChange) {
    // Taken before the change: the old handle is compared and read again further down.
    HBRUSH before = GetSysColorBrush(COLOR_MENU);
    COLORREF old = GetSysColor(COLOR_MENU);
    EXPECT_EQ(old, GetSysColor(COLOR_3DFACE)) << "the classic table: the menu has the face colour";
    const int elements[] = {COLOR_MENU, COLOR_HIGHLIGHT};
    const COLORREF colors[] = {RGB(250, 250, 240), 0xFF000000 | RGB(0, 100, 0)};
    ASSERT_TRUE(SetSysColors(2, elements, colors));
    EXPECT_EQ(GetSysColor(COLOR_MENU), RGB(250, 250, 240));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 100, 0)) << "the high byte is not a colour";
    EXPECT_NE(GetSysColor(COLOR_MENU), GetSysColor(COLOR_3DFACE));
    HBRUSH after = GetSysColorBrush(COLOR_MENU);
    EXPECT_NE(after, before);
    EXPECT_EQ(BrushColor(after), RGB(250, 250, 240));
    EXPECT_EQ(BrushColor(before), old) << "a brush handed out before stays valid";

    struct Case {
        int count;
        std::vector<int> elements;
    };
    // The rows are an index one past the last, a good index followed by a bad one, and a count of
    // 0. In the second, COLOR_MENU must keep its colour although it comes first, so the list has
    // to be checked in full before a change is made. Black differs from the present colour, so a
    // partial change would show.
    for (const Case& c : {Case{1, {COLOR_INFOBK + 1}}, Case{2, {COLOR_MENU, -1}}, Case{0, {COLOR_MENU}}}) {
        std::vector<COLORREF> black(c.elements.size(), RGB(0, 0, 0));
        EXPECT_FALSE(SetSysColors(c.count, c.elements.data(), black.data()));
        EXPECT_EQ(GetSysColor(COLOR_MENU), RGB(250, 250, 240)) << "nothing changed";
    }
    EXPECT_FALSE(SetSysColors(1, nullptr, colors));
}

TEST_F(SysColors, EveryTopLevelWindowIsTold) {
    std::atomic<int> here{0}, child{0}, there{0};
    auto counter = [](std::atomic<int>& n) {
        // The handler holds a reference to its counter, so the counters are declared before the
        // windows and outlive them.
        return [&n](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_SYSCOLORCHANGE) ++n;
            return DefWindowProc(h, m, w, l);
        };
    };
    HWND top = TestWindows::Get().Create(counter(here));
    HWND inner = TestWindows::Get().Create(counter(child), top, WS_CHILD);
    std::atomic<bool> ready{false}, stop{false};
    // Windows belong to the thread that creates them, so this one needs its own thread and a loop
    // there to receive the posted message.
    TestThread other([&] {
        HWND window = TestWindows::Get().Create(counter(there));
        ready = true;
        DispatchUntil([&] { return stop.load(); }, 10000);
        DestroyWindow(window);
    });
    // The other window must exist before the colours change, or it would miss the message.
    ASSERT_TRUE(WaitUntil([&] { return ready.load(); }));
    const int element = COLOR_WINDOW;
    const COLORREF color = RGB(240, 240, 255);
    ASSERT_TRUE(SetSysColors(1, &element, &color));
    // Read without dispatching: a sent message has been handled by the time SetSysColors returns,
    // while the posted one further down has to be waited for.
    EXPECT_EQ(here.load(), 1) << "sent to this thread's windows";
    EXPECT_EQ(child.load(), 0) << "top-level windows only";
    EXPECT_TRUE(WaitUntil([&] { return there.load() == 1; })) << "posted to another thread's";
    // Must come before Join, which would otherwise wait until the other thread's dispatching times
    // out.
    stop = true;
    other.Join();
    DestroyWindow(inner);
    DestroyWindow(top);
}

TEST_F(SysColors, MenusDrawInTheNewColours) {
    const int elements[] = {COLOR_MENU, COLOR_HIGHLIGHT};
    const COLORREF colors[] = {RGB(255, 255, 250), RGB(30, 120, 60)};
    ASSERT_TRUE(SetSysColors(2, elements, colors));
    MenuRecorder recorder;
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 1, "一");
    AppendMenu(menu, MF_STRING, 2, "二");
    MenuSession session(menu, TPM_RETURNCMD, POINT{200, 200}, recorder);
    ASSERT_TRUE(session.WaitOpen(menu));
    HWND popup = session.Window(menu);
    RECT window{}, first{}, second{};
    GetWindowRect(popup, &window);
    GetMenuItemRect(nullptr, menu, 0, &first);
    GetMenuItemRect(nullptr, menu, 1, &second);
    session.Key(VK_DOWN);
    ASSERT_TRUE(recorder.WaitFor("select:1"));
    // Samples near the item's left edge, clear of the text, after turning screen coordinates into
    // the popup's own.
    auto at = [&](const RECT& r) { return display->Pixel(popup, r.left - window.left + 2, (r.top + r.bottom) / 2 - window.top); };
    EXPECT_TRUE(WaitUntil([&] { return at(first) == RGB(30, 120, 60); }));
    // Read once, since the highlight has been seen and the popup is therefore painted.
    EXPECT_EQ(at(second), RGB(255, 255, 250));
    session.Key(VK_ESCAPE);
    ASSERT_TRUE(session.WaitDone());
    DestroyMenu(menu);
}

}  // namespace
