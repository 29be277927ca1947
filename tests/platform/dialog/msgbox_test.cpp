/*
 * Tests MessageBox from inside its own modal loop. The call blocks the test thread, so a BoxDriver
 * is built first; its posted message is dispatched by that loop and runs the test's action on the
 * box. Actions inspect the box and inject input without pumping messages, which leaves the input
 * for the box's loop to read once the handler has returned. That input ends the box, and the test
 * then checks the returned button or the geometry it recorded.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/platform/dialog/dialog_test_support.h"

namespace {

// Runs `act` on the message box once its modal loop runs: a message posted before the box exists is
// dispatched by that loop.
struct BoxDriver {
    std::function<void(HWND box)> act;
    HWND helper = nullptr;
    // Stays false if the box was not found, which tells an action that never ran from a result
    // that merely matched.
    bool ran = false;

    explicit BoxDriver(std::function<void(HWND)> action) : act(std::move(action)) {
        // The callback holds this, so the driver has to stay at one address until its destructor
        // destroys the helper window.
        helper = TestWindows::Get().Create([this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_APP + 7) {
                // The lookup is by class and title, so a MessageBox call driven this way has to
                // use this same title.
                HWND box = FindWindow(WC_DIALOG, "标题");
                EXPECT_NE(box, nullptr);
                if (box) {
                    ran = true;
                    act(box);
                }
                return 0;
            }
            return DefWindowProc(h, m, w, l);
        });
        PostMessage(helper, WM_APP + 7, 0, 0);
    }
    ~BoxDriver() { DestroyWindow(helper); }
};

void InjectClick(HWND box, int id) {
    HWND button = GetDlgItem(box, id);
    // A failed assert returns from this function only; the calling action goes on.
    ASSERT_NE(button, nullptr) << id;
    RECT r = RectInTop(button);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    DisplayMouseEvent(box, WM_MOUSEMOVE, p, 0);
    DisplayMouseEvent(box, WM_LBUTTONDOWN, p, MK_LBUTTON);
    DisplayMouseEvent(box, WM_LBUTTONUP, p, 0);
}

// Sends the same key data as PressKey but runs no messages, since it is called from within the
// box's loop.
void InjectKey(HWND box, UINT vk) {
    DisplayKeyEvent(box, WM_KEYDOWN, vk, 1);
    DisplayKeyEvent(box, WM_KEYUP, vk, 1 | KF_REPEAT_BIT | KF_UP_BIT);
}

TEST(MessageBox, ReturnsTheButtonPressed) {
    struct Case {
        UINT type;
        std::function<void(HWND)> act;
        int expected;
        const char* name;
    };
    // The letter cases show that a letter overrides the default button: with MB_DEFBUTTON3 the
    // default is Ignore, yet R gives IDRETRY.
    const std::vector<Case> cases = {
        {MB_YESNO, [](HWND b) { InjectClick(b, IDNO); }, IDNO, "click No"},
        {MB_ABORTRETRYIGNORE, [](HWND b) { InjectClick(b, IDIGNORE); }, IDIGNORE, "click Ignore"},
        {MB_OKCANCEL | MB_ICONQUESTION, [](HWND b) { InjectKey(b, VK_ESCAPE); }, IDCANCEL, "Esc with Cancel"},
        {MB_OK, [](HWND b) { InjectKey(b, VK_ESCAPE); }, IDOK, "Esc on a lone OK"},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, [](HWND b) { InjectKey(b, VK_RETURN); }, IDNO, "Enter on the second"},
        {MB_RETRYCANCEL, [](HWND b) { InjectKey(b, VK_RETURN); }, IDRETRY, "Enter on the first"},
        {MB_YESNOCANCEL, [](HWND b) { InjectKey(b, 'N'); }, IDNO, "the No button's letter"},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, [](HWND b) { InjectKey(b, 'R'); }, IDRETRY, "Retry's letter"},
        {MB_YESNO,
         [](HWND b) {
             // No Cancel: Esc and the Close command do nothing, so the click decides.
             InjectKey(b, VK_ESCAPE);
             // Posting returns at once, so the click below is injected before the box's loop
             // handles either message.
             PostMessage(b, WM_SYSCOMMAND, SC_CLOSE, 0);
             PostMessage(b, WM_CLOSE, 0, 0);
             InjectClick(b, IDYES);
         },
         IDYES, "Esc ignored without Cancel"},
    };
    for (const Case& c : cases) {
        // Built before the call so that its message is already waiting, and destroyed at the end
        // of each round so that the next case gets its own helper.
        BoxDriver driver(c.act);
        EXPECT_EQ(MessageBox(nullptr, "内容", "标题", c.type), c.expected) << c.name;
        EXPECT_TRUE(driver.ran) << c.name;
    }
}

TEST(MessageBox, DisablesItsOwnerWhileUp) {
    HWND owner = TestWindows::Get().Create(nullptr, nullptr, WS_POPUP | WS_VISIBLE);
    // Starts true so that the check after the call fails if the action never ran.
    bool ownerEnabled = true;
    BoxDriver driver([&](HWND box) {
        ownerEnabled = IsWindowEnabled(owner);
        EXPECT_EQ(GetWindow(box, GW_OWNER), owner);
        InjectClick(box, IDOK);
    });
    EXPECT_EQ(MessageBox(owner, "内容", "标题", MB_OK), IDOK);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

// What Measure reads from an open box. The text and button rectangles are relative to the box's
// outer top left corner, so they compare directly with the box size.
struct Geometry {
    SIZE box{};
    RECT text{};
    // Kept in the order the child windows are walked; the centring check takes the first as
    // leftmost and the last as rightmost.
    std::vector<RECT> buttons;
    bool hasIcon = false;
};

Geometry Measure(const char* text, UINT type) {
    Geometry g;
    BoxDriver driver([&](HWND box) {
        RECT r{};
        GetWindowRect(box, &r);
        g.box = SIZE{r.right - r.left, r.bottom - r.top};
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            char cls[16] = {};
            GetClassName(child, cls, sizeof cls);
            DWORD style = static_cast<DWORD>(GetWindowLongPtr(child, GWL_STYLE));
            // Buttons are told by class and the icon by its static style; a child that is neither
            // is taken for the text.
            if (std::string(cls) == WC_BUTTON)
                g.buttons.push_back(RectInTop(child));
            else if ((style & SS_TYPEMASK) == SS_ICON)
                g.hasIcon = true;
            else
                g.text = RectInTop(child);
        }
        // Enter comes after the measuring and presses the default button; without it MessageBox
        // would not return.
        InjectKey(box, VK_RETURN);
    });
    MessageBox(nullptr, text, "标题", type);
    return g;
}

TEST(MessageBox, TheBoxIsSizedToItsWrappedText) {
    Geometry small = Measure("短", MB_OK);
    std::string longLine;
    // 1200 characters with no space or line break, so the box has to wrap inside the run.
    for (int i = 0; i < 200; ++i) longLine += "很长的一句话";
    Geometry wide = Measure(longLine.c_str(), MB_OKCANCEL | MB_ICONWARNING);
    Geometry lines = Measure("一\n二\n三\n四\n五", MB_OK);

    EXPECT_FALSE(small.hasIcon);
    EXPECT_TRUE(wide.hasIcon);
    ASSERT_EQ(small.buttons.size(), 1u);
    ASSERT_EQ(wide.buttons.size(), 2u);
    // A long text wraps at about half the screen: wider than a short one, never past the screen.
    EXPECT_GT(wide.box.cx, small.box.cx);
    EXPECT_LE(wide.box.cx, GetSystemMetrics(SM_CXSCREEN) * 3 / 4);
    // The short text is a single line, so its height serves as the line height here and in the
    // five-line check.
    EXPECT_GT(wide.text.bottom - wide.text.top, 3 * (small.text.bottom - small.text.top));
    // More lines make it taller.
    EXPECT_GT(lines.box.cy, small.box.cy);
    EXPECT_GE(lines.text.bottom - lines.text.top, 5 * (small.text.bottom - small.text.top));
    for (const Geometry* g : {&small, &wide, &lines}) {
        // The text lies inside the box and above the buttons, which are centred at the bottom.
        EXPECT_GE(g->text.left, 0);
        EXPECT_LE(g->text.right, g->box.cx);
        EXPECT_LE(g->text.bottom, g->buttons.front().top);
        int left = g->buttons.front().left, right = g->buttons.back().right;
        // Both halvings round down, so centred buttons can be one off: 11 to 90 in a box 102 wide
        // gives 50 against 51.
        EXPECT_LE(std::abs((left + right) / 2 - g->box.cx / 2), 1);
        EXPECT_LE(g->buttons.front().bottom, g->box.cy);
    }
}

}  // namespace
