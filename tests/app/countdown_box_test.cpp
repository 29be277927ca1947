/*
 * Exercises the countdown message boxes on a manual clock, so seconds pass only when a test
 * advances them. The modal box blocks the test thread in DoModal while a second thread waits for
 * its handle, then reads its controls, moves the clock or posts keys. The modeless link box lives
 * on the test thread, which pumps its own messages, counts the closes its main window receives and
 * records the addresses opened. The last group adds a headless display and counts pixels by
 * colour. The box handle and the close count are globals, so they have to be reset before each box
 * whose wait depends on them.
 */
#include "app/countdown_box.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/afx/thread.h"
#include "platform/base/clock.h"
#include "platform/display/headless.h"
#include "platform/user/dialog.h"

namespace {

// Real-time bound for waiting on the box's thread; the countdown itself runs on the manual clock.
bool WaitUntil(const std::function<bool()>& done) {
    // Sleeps add up to at least five seconds before giving up.
    for (int i = 0; i < 5000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last check, so a condition that came true during the final sleep still counts.
    return done();
}

std::string ItemText(HWND box, int id) {
    // Zeroed, so a box that is already gone reads as an empty string, which differs from any
    // number a caller compares it with.
    char text[256] = {};
    GetDlgItemText(box, id, text, sizeof(text));
    return text;
}

// Screen coordinates: callers subtract the box's own left and top before comparing positions
// between two boxes.
RECT WindowRectOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// Written by the thread that runs the box and polled by the driving thread, hence atomic. Null
// means not open yet. A test that opens several boxes clears it before each one, or the driver
// would pick up the handle of the box before.
std::atomic<HWND> g_opened{nullptr};

// The modal box, telling the test when it is open.
class TestBox : public CCountdownMsgBox {
public:
    using CCountdownMsgBox::CCountdownMsgBox;

protected:
    // The base class runs first, so the controls are set up before the handle is published and the
    // other thread starts reading them.
    BOOL OnInitDialog() override {
        BOOL result = CCountdownMsgBox::OnInitDialog();
        g_opened.store(GetSafeHwnd());
        return result;
    }
};

class CountdownBoxTest : public ::testing::Test {
protected:
    // The manual clock goes in before any box exists, so the box's timer never runs on real time.
    void SetUp() override {
        m_previousClock = SetClock(&m_clock);
        g_opened.store(nullptr);
    }
    void TearDown() override {
        // The driver uses m_clock, and destroying a joinable std::thread ends the process, so it
        // is joined before the clock is put back.
        if (m_driver.joinable()) m_driver.join();
        SetClock(m_previousClock);
    }

    // Runs `drive` on a second thread against the open box while the test thread sits in DoModal.
    INT_PTR RunModal(CCountdownMsgBox& box, std::function<void(HWND)> drive) {
        // If the box never opens, drive is skipped. Otherwise drive has to bring the box to a
        // close, because DoModal below returns only then.
        m_driver = std::thread([this, drive] {
            if (!WaitUntil([] { return g_opened.load() != nullptr; })) return;
            drive(g_opened.load());
        });
        INT_PTR result = box.DoModal();
        // Joining before returning keeps the locals that drive captured by reference alive, and
        // lets the test read what it stored there without a lock.
        m_driver.join();
        return result;
    }

    // One second on the manual clock, then wait until the box has handled its tick.
    void Second(HWND box, const std::string& before) {
        // The text passed as before must be the one on show now: a stale one would end the wait at
        // once. Without the wait, the next read could see the same number twice. The last tick
        // closes the box instead of changing the text, so a vanished window also ends it.
        m_clock.Advance(kCountdownTickMs);
        WaitUntil([&] { return !IsWindow(box) || ItemText(box, IDC_COUNTDOWN_SECONDS) != before; });
    }

    ManualClock m_clock{1000};
    IClock* m_previousClock = nullptr;
    std::thread m_driver;
};

TEST_F(CountdownBoxTest, TenSecondsShowTenDownToOneAndPressOkOnTheTenthTick) {
    TestBox box;
    box.SetText("对方已离开游戏。");
    std::vector<std::string> shown;
    // Both start as true, so the test fails if the driver never got to read them.
    bool cancelEnabled = true, closeEnabled = true;
    INT_PTR result = RunModal(box, [&](HWND hwnd) {
        cancelEnabled = IsWindowEnabled(GetDlgItem(hwnd, IDCANCEL));
        closeEnabled = IsSystemCloseEnabled(hwnd);
        // The text is recorded before the clock moves: \"10\" is stored before the first tick and
        // \"1\" before the tenth, which closes the box.
        for (int tick = 1; tick <= 10 && IsWindow(hwnd); ++tick) {
            std::string text = ItemText(hwnd, IDC_COUNTDOWN_SECONDS);
            shown.push_back(text);
            Second(hwnd, text);
        }
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}));
    // Style 0: Cancel and the Close item are disabled, so the countdown pressed OK.
    EXPECT_FALSE(cancelEnabled);
    EXPECT_FALSE(closeEnabled);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(box.GetCountdown(), 0);
}

TEST_F(CountdownBoxTest, TheStyleDecidesWhatTheCountdownPresses) {
    const struct {
        int style;
        INT_PTR expected;
    } cases[] = {{0, IDOK}, {16, IDOK}, {48, IDOK}, {33, IDCANCEL}, {65, IDCANCEL}, {7, IDCANCEL}};
    // In this table the styles whose low four bits are 0 (0, 16 and 48) end in OK; 33 and 65, with
    // 1 there, and 7 end in Cancel. Starting at 2 takes two ticks: the first shows 1, the second
    // presses the button.
    for (const auto& c : cases) {
        g_opened.store(nullptr);
        TestBox box;
        box.SetIconType(c.style);
        box.SetCountdown(2);
        INT_PTR result = RunModal(box, [&](HWND hwnd) {
            Second(hwnd, "2");
            Second(hwnd, "1");
        });
        EXPECT_EQ(result, c.expected) << c.style;
        EXPECT_EQ(box.GetCountdown(), 0) << c.style;
    }
}

TEST_F(CountdownBoxTest, ACountdownStartedAtZeroActsOnTheFirstTick) {
    for (int start : {0, -3}) {
        g_opened.store(nullptr);
        TestBox box;
        box.SetIconType(65);
        box.SetCountdown(start);
        // The starting text is read from the box, so the test does not depend on how 0 or -3 is
        // displayed. Either start leaves the countdown at 0.
        INT_PTR result = RunModal(box, [&](HWND hwnd) { Second(hwnd, ItemText(hwnd, IDC_COUNTDOWN_SECONDS)); });
        EXPECT_EQ(result, IDCANCEL) << start;
        EXPECT_EQ(box.GetCountdown(), 0) << start;
    }
}

TEST_F(CountdownBoxTest, EnterAndSpacePressOkWhereverTheFocusIs) {
    const struct {
        UINT key;
        int target;  // the control the key goes to; 0: the box
    } cases[] = {{VK_SPACE, IDCANCEL}, {VK_RETURN, IDCANCEL}, {VK_RETURN, 0}, {VK_SPACE, IDC_COUNTDOWN_TEXT}};
    for (const auto& c : cases) {
        g_opened.store(nullptr);
        TestBox box;
        box.SetIconType(65);  // Cancel enabled, so a key on it would otherwise press Cancel
        INT_PTR result = RunModal(box, [&](HWND hwnd) {
            HWND target = c.target ? GetDlgItem(hwnd, c.target) : hwnd;
            // Posted, not sent, so the key passes through the modal loop as a real one would; a
            // sent message would go straight to the control's window procedure.
            PostMessage(target, WM_KEYDOWN, c.key, 0);
        });
        EXPECT_EQ(result, IDOK) << c.key << " to " << c.target;
        // The clock never moved, so the count is still 10 and the key alone closed the box. The
        // result agrees: with style 65 the countdown would have pressed Cancel.
        EXPECT_EQ(box.GetCountdown(), 10);
    }
}

// Screen rectangles copied while the box is open, because they are compared after it has closed.
struct Geometry {
    RECT box, text, ok, cancel, seconds;
};

Geometry Measure(HWND hwnd) {
    Geometry g;
    g.box = WindowRectOf(hwnd);
    g.text = WindowRectOf(GetDlgItem(hwnd, IDC_COUNTDOWN_TEXT));
    g.ok = WindowRectOf(GetDlgItem(hwnd, IDOK));
    g.cancel = WindowRectOf(GetDlgItem(hwnd, IDCANCEL));
    g.seconds = WindowRectOf(GetDlgItem(hwnd, IDC_COUNTDOWN_SECONDS));
    return g;
}

TEST_F(CountdownBoxTest, ATallTextGrowsTheBoxAndMovesItsButtons) {
    // Opens one box, measures it once it is visible and closes it with OK. Each call builds a new
    // box, so no setting carries over to the next.
    auto open = [&](const char* text, int extraHeight, int extraWidth, bool single) {
        g_opened.store(nullptr);
        TestBox box;
        box.SetText(text);
        box.SetExtraHeight(extraHeight);
        box.SetExtraWidth(extraWidth);
        box.SetSingleButton(single);
        Geometry g{};
        bool cancelVisible = true;
        RunModal(box, [&](HWND hwnd) {
            // The box is announced from its initialisation; it shows itself just after.
            EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(hwnd) != FALSE; }));
            g = Measure(hwnd);
            cancelVisible = IsWindowVisible(GetDlgItem(hwnd, IDCANCEL));
            PostMessage(hwnd, WM_COMMAND, IDOK, 0);
        });
        return std::make_pair(g, cancelVisible);
    };
    const char* tall = "第一行\n第二行\n第三行\n第四行\n第五行\n第六行\n第七行\n第八行";
    // The one-line box is the baseline for each comparison below.
    Geometry shortBox = open("一行", 0, 0, false).first;
    auto [tallBox, tallCancelVisible] = open(tall, 0, 0, false);
    EXPECT_TRUE(tallCancelVisible);
    // The text control takes the whole growth, and the buttons and counter move down by the same
    // amount, while the width stays as it was.
    int grown = (tallBox.box.bottom - tallBox.box.top) - (shortBox.box.bottom - shortBox.box.top);
    EXPECT_GT(grown, 0);
    EXPECT_EQ(tallBox.text.bottom - tallBox.text.top, shortBox.text.bottom - shortBox.text.top + grown);
    EXPECT_EQ(tallBox.ok.top - tallBox.box.top, shortBox.ok.top - shortBox.box.top + grown);
    EXPECT_EQ(tallBox.cancel.top - tallBox.box.top, shortBox.cancel.top - shortBox.box.top + grown);
    EXPECT_EQ(tallBox.seconds.top - tallBox.box.top, shortBox.seconds.top - shortBox.box.top + grown);
    EXPECT_EQ(tallBox.box.right - tallBox.box.left, shortBox.box.right - shortBox.box.left);

    // With an explicit extra height or width the text is not measured: exactly what was asked.
    Geometry given = open(tall, 30, 0, false).first;
    EXPECT_EQ(given.box.bottom - given.box.top, shortBox.box.bottom - shortBox.box.top + 30);
    auto [wide, wideCancelVisible] = open(tall, 0, 40, false);
    EXPECT_TRUE(wideCancelVisible);
    // The same eight lines no longer add height once a width is given. The 40 extra pixels go to
    // the text's width, and OK moves right by as much.
    EXPECT_EQ(wide.box.bottom - wide.box.top, shortBox.box.bottom - shortBox.box.top);
    EXPECT_EQ(wide.box.right - wide.box.left, shortBox.box.right - shortBox.box.left + 40);
    EXPECT_EQ(wide.ok.left - wide.box.left, shortBox.ok.left - shortBox.box.left + 40);
    EXPECT_EQ(wide.text.right - wide.text.left, shortBox.text.right - shortBox.text.left + 40);

    // One button: Cancel hidden, OK centred in the client area, same top and size.
    auto [single, cancelVisible] = open("一行", 0, 0, true);
    EXPECT_FALSE(cancelVisible);
    EXPECT_EQ(single.ok.right - single.ok.left, shortBox.ok.right - shortBox.ok.left);
    EXPECT_EQ(single.ok.top - single.box.top, shortBox.ok.top - shortBox.box.top);
    int leftGap = single.ok.left - single.box.left, rightGap = single.box.right - single.ok.right;
    // The gaps are measured from the window's outer edges while OK is centred in the client area,
    // so the frame and rounding are allowed for: a frame 3 wide would permit a difference of 8.
    EXPECT_LE(std::abs(leftGap - rightGap), 2 * GetSystemMetrics(SM_CXDLGFRAME) + 2);
}

// ---- The modeless link box

std::atomic<int> g_mainCloses{0};

// Counts the close requests and swallows them. DefWindowProc would destroy the window, which later
// boxes in the same test still need and TearDown destroys itself.
LRESULT MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        ++g_mainCloses;
        return 0;  // the test's main window stays
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Reports its own deletion, since the link box deletes itself and its pointer cannot be asked
// afterwards. The flag must outlive the box, so tests pump until it is set before leaving its
// scope.
class TrackedLinkBox : public CCountdownLinkMsgBox {
public:
    explicit TrackedLinkBox(bool* deleted) : m_deleted(deleted) {}
    ~TrackedLinkBox() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

class LinkBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousClock = SetClock(&m_clock);
        WNDCLASS wc{};
        // The registration result is not checked; the assertion on the created window is what
        // stops a test that has no main window.
        wc.lpfnWndProc = MainProc;
        wc.lpszClassName = "CountdownTestMain";
        RegisterClass(&wc);
        m_main.Attach(CreateWindowEx(0, "CountdownTestMain", "main", WS_OVERLAPPED | WS_VISIBLE, 100, 80, 500, 400, nullptr,
                                     nullptr, nullptr, nullptr));
        ASSERT_NE(m_main.GetSafeHwnd(), nullptr);
        m_app.m_pMainWnd = &m_main;
        g_mainCloses = 0;
        // Adds a fixed suffix only when signing is asked for, so the opened address shows whether
        // the box passed the flag on.
        SetCountdownUrlBuilder([](const std::string& link, bool sign) {
            return sign ? link + "&uid=7&sign=0123abcd" : link;
        });
        // Records the address instead of launching anything. It captures the fixture, so TearDown
        // has to remove it.
        SetCountdownUrlOpener([this](const std::string& address) {
            m_opened.push_back(address);
            return true;
        });
    }
    void TearDown() override {
        SetCountdownUrlOpener(nullptr);
        SetCountdownUrlBuilder(nullptr);
        m_app.m_pMainWnd = nullptr;
        // Detached first, so that the CWnd member no longer owns a handle when it is destroyed and
        // the window is destroyed once, here.
        HWND main = m_main.Detach();
        DestroyWindow(main);
        SetClock(m_previousClock);
    }

    // Pumps this thread's messages until `done`, or until nothing is left to do.
    void Pump(const std::function<bool()>& done) {
        // At most 1000 passes, so a condition that never comes true cannot hang the test. An empty
        // queue does not end the loop; it just uses up a pass.
        for (int i = 0; i < 1000 && !done(); ++i) {
            MSG msg;
            // Peeks without removing, because AfxPumpMessage fetches the message itself and would
            // block on an empty queue. Peeking can also deliver sent messages, so done is asked
            // again before going on.
            if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
                if (done()) break;
                continue;
            }
            // Unlike a plain DispatchMessage, this gives the windows' PreTranslateMessage a chance
            // at the key messages.
            AfxPumpMessage();
        }
    }

    CWinApp m_app{"countdown_test"};
    CWnd m_main;
    ManualClock m_clock{1000};
    IClock* m_previousClock = nullptr;
    std::vector<std::string> m_opened;
};

TEST_F(LinkBoxTest, EscClosesTheBoxAndTheMainWindowAndTheBoxDeletesItself) {
    bool deleted = false;
    auto* box = new TrackedLinkBox(&deleted);
    box->SetText("连接已断开。");
    box->SetIconType(65);
    box->SetLink("http://example.com/help?x=1", TRUE);
    ASSERT_TRUE(box->CreateAndShow());
    HWND hwnd = box->GetSafeHwnd();
    // Centred on the main window.
    RECT main = WindowRectOf(m_main.GetSafeHwnd()), own = WindowRectOf(hwnd);
    // One pixel of slack for the halves lost in the integer divisions.
    EXPECT_NEAR((own.left + own.right) / 2, (main.left + main.right) / 2, 1);
    EXPECT_NEAR((own.top + own.bottom) / 2, (main.top + main.bottom) / 2, 1);
    PostMessage(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    // Waits for both effects, so the test does not depend on whether the box is deleted before or
    // after the main window is told to close.
    Pump([&] { return deleted && g_mainCloses.load() > 0; });
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(g_mainCloses.load(), 1);
    EXPECT_TRUE(m_opened.empty());  // Cancel opens nothing
}

TEST_F(LinkBoxTest, OkOpensTheSignedLinkOnce) {
    bool deleted = false;
    auto* box = new TrackedLinkBox(&deleted);
    box->SetLink("http://example.com/pay?x=1", TRUE);
    ASSERT_TRUE(box->CreateAndShow());
    // The box may delete itself from here on, so its pointer is not used again; only the flag and
    // the recorded addresses are.
    box->SendMessage(WM_COMMAND, IDOK, 0);
    Pump([&] { return deleted && g_mainCloses.load() > 0; });
    EXPECT_TRUE(deleted);
    EXPECT_EQ(m_opened, (std::vector<std::string>{"http://example.com/pay?x=1&uid=7&sign=0123abcd"}));
    EXPECT_EQ(g_mainCloses.load(), 1);
}

TEST_F(LinkBoxTest, WithoutALinkOrWithANonWebLinkOkOpensNothing) {
    for (const char* link : {"", "file:///etc/passwd", "javascript:x"}) {
        bool deleted = false;
        // Reset on each pass: a count left from the previous link would satisfy half of the wait
        // below and make the final count 2.
        g_mainCloses = 0;
        auto* box = new TrackedLinkBox(&deleted);
        box->SetLink(link, FALSE);
        ASSERT_TRUE(box->CreateAndShow());
        box->SendMessage(WM_COMMAND, IDOK, 0);
        Pump([&] { return deleted && g_mainCloses.load() > 0; });
        EXPECT_TRUE(deleted) << link;
        EXPECT_EQ(g_mainCloses.load(), 1) << link;
    }
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(LinkBoxTest, TheCountdownEndsTheSessionToo) {
    bool deleted = false;
    auto* box = new TrackedLinkBox(&deleted);
    box->SetCountdown(0);  // ignored: the box keeps its 10 seconds
    box->SetCountdown(2);
    ASSERT_TRUE(box->CreateAndShow());
    HWND hwnd = box->GetSafeHwnd();
    EXPECT_EQ(ItemText(hwnd, IDC_COUNTDOWN_SECONDS), "2");
    // Box and test share this thread, so the tick is handled only once Pump runs. From 2, the
    // first tick shows 1 and the second closes the box.
    m_clock.Advance(kCountdownTickMs);
    Pump([&] { return ItemText(hwnd, IDC_COUNTDOWN_SECONDS) == "1"; });
    EXPECT_EQ(ItemText(hwnd, IDC_COUNTDOWN_SECONDS), "1");
    m_clock.Advance(kCountdownTickMs);
    Pump([&] { return deleted && g_mainCloses.load() > 0; });
    EXPECT_TRUE(deleted);
    EXPECT_EQ(g_mainCloses.load(), 1);
}

}  // namespace

// ---- What the box shows, read back from a headless display

class ShownBoxTest : public LinkBoxTest {
protected:
    // Opens a link box with `setup` applied, paints it and hands it to `check`; then closes it.
    void Show(const std::function<void(CCountdownLinkMsgBox&)>& setup,
              const std::function<void(HWND, const RECT&)>& check) {
        // The assertion below leaves only this helper, not the calling test, so callers start
        // their counts at values that fail their checks where pixels are expected.
        bool deleted = false;
        auto* box = new TrackedLinkBox(&deleted);
        setup(*box);
        ASSERT_TRUE(box->CreateAndShow());
        HWND hwnd = box->GetSafeHwnd();
        UpdateWindow(hwnd);
        // Runs until the queue is empty, so pending paint messages are handled before any pixel is
        // read.
        Pump([] {
            MSG msg;
            return !PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
        });
        RECT whole{};
        GetWindowRect(hwnd, &whole);
        check(hwnd, whole);
        // Cancel is used because it opens no link. The command goes to the box directly, without
        // passing through the button.
        box->SendMessage(WM_COMMAND, IDCANCEL, 0);
        Pump([&] { return deleted; });
        EXPECT_TRUE(deleted);
    }

    // The pixels of a control in window coordinates, counted by a predicate.
    int CountIn(HWND box, const RECT& whole, int id, const std::function<bool(COLORREF)>& match) {
        // Control and box are both in screen coordinates, and subtracting the box's corner gives
        // the window coordinates Pixel takes: a control at 130 in a box at 100 starts at x 30.
        RECT r{};
        GetWindowRect(GetDlgItem(box, id), &r);
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += match(m_display->Pixel(box, x - whole.left, y - whole.top));
        return n;
    }

    // Constructed before SetUp runs and destroyed after TearDown, so the main window and the boxes
    // spend their whole life on this display.
    ScopedHeadlessDisplay m_display;
};

// The three colour tests leave gaps between them, so blended edge pixels may count as none. Pure
// red passes only this one, black only Darkish, pure blue only Bluish, and white passes none.
// CLR_INVALID is ruled out explicitly.
bool Reddish(COLORREF c) {
    return c != CLR_INVALID && GetRValue(c) > 160 && GetGValue(c) < 90 && GetBValue(c) < 90;
}
bool Darkish(COLORREF c) {
    return c != CLR_INVALID && GetRValue(c) < 90 && GetGValue(c) < 90 && GetBValue(c) < 90;
}
bool Bluish(COLORREF c) {
    return c != CLR_INVALID && GetBValue(c) > 150 && GetRValue(c) < 100;
}

TEST_F(ShownBoxTest, TheTextTakesTheBoxsTextColour) {
    int red = 0, dark = 0;
    Show([](CCountdownLinkMsgBox& box) {
             box.SetText("对方已离开游戏");
             box.SetTextColor(RGB(255, 0, 0));
         },
         [&](HWND hwnd, const RECT& whole) {
             red = CountIn(hwnd, whole, IDC_COUNTDOWN_TEXT, Reddish);
             dark = CountIn(hwnd, whole, IDC_COUNTDOWN_TEXT, Darkish);
         });
    // Some solid red shows the colour was used, and no dark pixel shows that no part of the text
    // kept the default.
    EXPECT_GT(red, 40);
    EXPECT_EQ(dark, 0);
    // The counter keeps the dialog's own colour.
    int counterDark = 0;
    Show([](CCountdownLinkMsgBox& box) { box.SetText("对方已离开游戏"); },
         [&](HWND hwnd, const RECT& whole) {
             red = CountIn(hwnd, whole, IDC_COUNTDOWN_TEXT, Reddish);
             dark = CountIn(hwnd, whole, IDC_COUNTDOWN_TEXT, Darkish);
             counterDark = CountIn(hwnd, whole, IDC_COUNTDOWN_SECONDS, Darkish);
         });
    EXPECT_EQ(red, 0);
    EXPECT_GT(dark, 40);
    // A lower bound than for the text, since the counter holds only a short number.
    EXPECT_GT(counterDark, 5);
}

TEST_F(ShownBoxTest, TheStyleChoosesTheIcon) {
    // Style 7 appears twice, once for each ink, to show that its icon area holds neither colour.
    const struct {
        int style;
        std::function<bool(COLORREF)> ink;  // what the icon is mostly made of
        bool expectIcon;
    } cases[] = {{16, Reddish, true}, {0, Bluish, true}, {65, Bluish, true}, {7, Bluish, false}, {7, Reddish, false}};
    for (const auto& c : cases) {
        int ink = 0;
        Show([&](CCountdownLinkMsgBox& box) { box.SetIconType(c.style); },
             [&](HWND hwnd, const RECT& whole) { ink = CountIn(hwnd, whole, IDC_COUNTDOWN_ICON, c.ink); });
        if (c.expectIcon)
            EXPECT_GT(ink, 100) << c.style;
        else
            EXPECT_EQ(ink, 0) << c.style;
    }
}
