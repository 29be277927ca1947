/*
 * Exercises the child controls of a dialog: how they paint, take input and notify their parent. A
 * fixture test opens a modeless dialog from a constant template, may feed it mouse, key or text
 * events from the display side, and pumps messages before it looks at the outcome. Outcomes come
 * from three places: the pixels kept by the capture display, the strings logged by the dialog
 * procedure, and the controls' answers to messages. The dialog procedure is a static function, so
 * it reaches the running test through a static pointer that must be set before the dialog is
 * created. The last test builds its own parent window and needs no fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/platform/dialog/dialog_test_support.h"

namespace {

// Solid brushes paint these values unblended, so backgrounds are counted by exact match. Text is
// looked for by channel ranges instead.
constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The expected log strings spell these numbers out: "206:0" is kPush with notification code 0,
// BN_CLICKED. Changing an id here means changing those literals too.
constexpr int kLabel = 200, kEdit = 201, kCheck = 202, kRadioA = 203, kRadioB = 204, kPush = 206, kIcon = 207,
              kOwner = 208;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// The order matters. kEdit is the first tab stop and so has the focus when the dialog opens, and
// WS_GROUP on kRadioA and again on kPush encloses the two radio buttons in a group of their own.
constexpr DialogItemTemplate kItems[] = {
    {WC_STATIC, kLabel, kChild | SS_LEFT, 0, 6, 6, 80, 12, "标签文字"},
    {WC_EDIT, kEdit, kChild | WS_TABSTOP | ES_AUTOHSCROLL, 0, 6, 22, 80, 12, ""},
    {WC_BUTTON, kCheck, kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 6, 38, 60, 10, "选择"},
    {WC_BUTTON, kRadioA, kChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 6, 50, 40, 10, "A"},
    {WC_BUTTON, kRadioB, kChild | BS_AUTORADIOBUTTON, 0, 50, 50, 40, 10, "B"},
    {WC_BUTTON, kPush, kChild | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 0, 100, 6, 50, 14, "按钮"},
    {WC_STATIC, kIcon, kChild | SS_ICON, 0, 100, 26, 20, 20, nullptr},
    {WC_BUTTON, kOwner, kChild | BS_OWNERDRAW, 0, 100, 60, 30, 12, ""},
};
// Positions and sizes are dialog units of the 9-point font, not pixels, so the tests ask RectInTop
// where a control really is. WS_VISIBLE shows the dialog without a ShowWindow call.
const DialogTemplate kTemplate{950, WS_POPUP | WS_VISIBLE | DS_SETFONT, 0, 0, 0, 180, 80, "", "宋体", 9, kItems,
                               std::size(kItems), nullptr};

// gtest builds a new fixture for each test, so the logs start empty and the flags start false. A
// test that wants colours sets the flags before Open, because Open already pumps the first
// painting.
struct ControlsFixture : ::testing::Test {
    CaptureBackend display;
    CommandLog commands;
    // One string per WM_DRAWITEM, as control type, action and masked state: "4:1:0" is a button
    // (4) drawn whole (1) with neither watched state bit set.
    std::vector<std::string> drawItems;
    HWND dialog = nullptr;
    // While false, the WM_CTLCOLOR* messages are answered with FALSE and the controls keep their
    // default colours.
    bool colour = false;
    // Has an effect only together with colour, since the label's handler returns before it looks
    // at this flag otherwise.
    bool hollow = false;
    // The procedure hands these brushes out again at every paint and keeps ownership, so they have
    // to live as long as the dialog does.
    HBRUSH green = CreateSolidBrush(kGreen);
    HBRUSH red = CreateSolidBrush(kRed);
    HBRUSH yellow = CreateSolidBrush(kYellow);
    HBRUSH black = CreateSolidBrush(kBlack);

    // Returns a reference to the pointer itself, which lets Open and TearDown assign through the
    // call.
    static ControlsFixture*& Current() {
        static ControlsFixture* current = nullptr;
        return current;
    }
    // Runs for messages sent during creation as well as for pumped ones. With no current test it
    // answers FALSE, which leaves the message to the dialog's default handling.
    static INT_PTR Proc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
        ControlsFixture* self = Current();
        if (!self) return FALSE;
        auto dc = reinterpret_cast<HDC>(wParam);
        int id = lParam ? GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) : 0;
        switch (message) {
        case WM_COMMAND:
            // wParam holds the control id in its low word and the notification code in its high
            // word; the log shows them as "id:code".
            self->commands.Add(wParam);
            return TRUE;
        case WM_DRAWITEM: {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            // Only the selected and focus bits are kept, so other state bits cannot change the
            // expected strings.
            self->drawItems.push_back(std::to_string(dis->CtlType) + ":" + std::to_string(dis->itemAction) + ":" +
                                      std::to_string(dis->itemState & (ODS_SELECTED | ODS_FOCUS)));
            FillRect(dis->hDC, &dis->rcItem, self->red);
            return TRUE;
        }
        // For the colour messages a dialog procedure returns the brush itself as its result, not
        // TRUE with a separate message result.
        case WM_CTLCOLORDLG:
            return self->colour ? reinterpret_cast<INT_PTR>(self->green) : FALSE;
        case WM_CTLCOLORSTATIC:
            // The icon control is a static too and sends the same message. Answering for the label
            // alone leaves the icon on the default background that its pixel comparison relies on.
            if (!self->colour || id != kLabel) return FALSE;
            SetTextColor(dc, RGB(0, 0, 255));
            // Without this the character cells would be filled with the DC's background colour,
            // hiding the brush or the dialog's pixels behind the text.
            SetBkMode(dc, TRANSPARENT);
            // A hollow brush paints nothing, so what the dialog painted earlier stays visible
            // around the text.
            return reinterpret_cast<INT_PTR>(self->hollow ? GetStockObject(HOLLOW_BRUSH) : self->red);
        case WM_CTLCOLOREDIT:
            if (!self->colour) return FALSE;
            SetTextColor(dc, RGB(255, 255, 255));
            // The background mode is left alone here, so the cells behind the characters get the
            // same black as the brush.
            SetBkColor(dc, kBlack);
            return reinterpret_cast<INT_PTR>(self->black);
        case WM_CTLCOLORBTN:
            // Limited to the push button; the check box and the radio buttons keep their own
            // colours.
            if (!self->colour || id != kPush) return FALSE;
            SetTextColor(dc, RGB(255, 0, 255));
            return reinterpret_cast<INT_PTR>(self->yellow);
        default:
            return FALSE;
        }
    }
    // The pointer is set first because creation already sends messages to Proc. Pumping afterwards
    // lets the first painting reach the display before the test reads pixels.
    void Open() {
        Current() = this;
        dialog = CreateDialogIndirectParam(nullptr, &kTemplate, nullptr, Proc, 0);
        ASSERT_NE(dialog, nullptr);
        PumpDialog(dialog);
    }
    // The order counts: the dialog goes first, then what is left in the queue is pumped while Proc
    // can still find this object, and the brushes are deleted last, when no control can ask for
    // them any more.
    void TearDown() override {
        if (dialog) DestroyWindow(dialog);
        PumpDialog(nullptr);
        Current() = nullptr;
        for (HBRUSH b : {green, red, yellow, black}) DeleteObject(b);
    }
    HWND Item(int id) { return GetDlgItem(dialog, id); }
    // Typed text arrives from the display as UTF-8.
    void Type(const char8_t* utf8) {
        // The text is sent to the dialog's window and ends up in whichever control has the focus,
        // so a test sets the focus before it types.
        DisplayTextInput(dialog, reinterpret_cast<const char*>(utf8));
        PumpDialog(dialog);
    }
    // Reads at most 255 bytes plus the terminator. The result is in the program's double-byte
    // encoding, where a Chinese character counts as two bytes, and it is compared with plain
    // literals rather than u8 ones.
    std::string Text(int id) {
        char buffer[256] = {};
        GetDlgItemText(dialog, id, buffer, sizeof buffer);
        return buffer;
    }
};

// Counts pixels of a rectangle that satisfy a test.
int CountWhere(CaptureBackend& display, HWND top, const RECT& r, const std::function<bool(COLORREF)>& test) {
    // Right and bottom are excluded, as in any RECT, so a test that holds for every pixel counts
    // exactly Area(r).
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (test(display.Pixel(top, x, y))) ++n;
    return n;
}

// Takes the same half-open view as the pixel loops: a corner 8 wide and 4 high gives 32.
int Area(const RECT& r) {
    return (r.right - r.left) * (r.bottom - r.top);
}

// Sets colour before opening, then looks for each colour the procedure handed out. Flat background
// is matched in full, while a control that also carries text or a border only has to show its
// brush on a good part of its area.
TEST_F(ControlsFixture, ControlColoursFromTheParentShowInThePixels) {
    colour = true;
    Open();
    RECT whole{};
    GetClientRect(dialog, &whole);
    // The dialog's own background, away from the controls: the bottom-right corner.
    RECT corner{whole.right - 8, whole.bottom - 4, whole.right, whole.bottom};
    EXPECT_EQ(display.Count(dialog, corner, kGreen), Area(corner));

    RECT label = RectInTop(Item(kLabel));
    int redCount = display.Count(dialog, label, kRed);
    // Glyph edges can be blended with the red behind them, so the text is recognised by strong
    // blue with weak red and green instead of by exactly RGB(0, 0, 255).
    int blueText = CountWhere(display, dialog, label, [](COLORREF c) {
        return c != CLR_INVALID && GetBValue(c) > 160 && GetRValue(c) < 120 && GetGValue(c) < 120;
    });
    EXPECT_GT(redCount, Area(label) / 2);
    EXPECT_GT(blueText, 0) << "the label's text is drawn in the parent's text colour";

    RECT edit = RectInTop(Item(kEdit));
    EXPECT_GT(display.Count(dialog, edit, kBlack), Area(edit) / 2);

    RECT push = RectInTop(Item(kPush));
    EXPECT_GT(display.Count(dialog, push, kYellow), Area(push) / 3);
    // Same idea for magenta on yellow: a half-and-half blend is about (255, 128, 128), which fails
    // both the blue and the green limit, so only pixels mostly covered by a glyph count.
    int magenta = CountWhere(display, dialog, push, [](COLORREF c) {
        return c != CLR_INVALID && GetRValue(c) > 160 && GetBValue(c) > 160 && GetGValue(c) < 120;
    });
    EXPECT_GT(magenta, 0);
}

// The label's brush is hollow here, so the green must come from the dialog's own background,
// painted before the label.
TEST_F(ControlsFixture, AHollowBrushLeavesTheParentsPixelsUnderTheText) {
    colour = true;
    hollow = true;
    Open();
    RECT label = RectInTop(Item(kLabel));
    int green = display.Count(dialog, label, kGreen);
    int blueText = CountWhere(display, dialog, label, [](COLORREF c) {
        return c != CLR_INVALID && GetBValue(c) > 160 && GetRValue(c) < 120 && GetGValue(c) < 100;
    });
    EXPECT_GT(green, Area(label) / 2);
    // No red at all shows that the label did not fall back on the solid brush of the other test.
    EXPECT_EQ(display.Count(dialog, label, kRed), 0);
    EXPECT_GT(blueText, 0);
    // A new text shows over the parent's background again once the parent repaints.
    SetDlgItemText(dialog, kLabel, "");
    // A hollow brush cannot wipe out the old glyphs. They go when the dialog erases its
    // background, which TRUE asks for, and only then can green fill the label's whole area.
    InvalidateRect(dialog, nullptr, TRUE);
    UpdateWindow(dialog);
    PumpDialog(dialog);
    EXPECT_EQ(display.Count(dialog, label, kGreen), Area(label));
}

// With colour false the procedure answers FALSE to the colour messages, so the system colours must
// appear: button face behind the controls and window colour inside the edit.
TEST_F(ControlsFixture, WithoutAnswersTheClassicColoursAreUsed) {
    Open();
    RECT whole{};
    GetClientRect(dialog, &whole);
    RECT corner{whole.right - 8, whole.bottom - 4, whole.right, whole.bottom};
    EXPECT_EQ(display.Count(dialog, corner, GetSysColor(COLOR_BTNFACE)), Area(corner));
    RECT edit = RectInTop(Item(kEdit));
    EXPECT_GT(display.Count(dialog, edit, GetSysColor(COLOR_WINDOW)), Area(edit) / 2);
}

// Sets a stock icon on the static, then draws the same icon into a memory bitmap and compares the
// two pictures pixel by pixel.
TEST_F(ControlsFixture, AnIconStaticShowsTheStockIconAtItsSize) {
    Open();
    HICON icon = LoadIcon(nullptr, IDI_HAND);
    ASSERT_NE(icon, nullptr);
    // Loading a stock icon twice gives the same shared handle, which is why the test never
    // destroys it. An id that is not a stock icon gives null.
    EXPECT_EQ(LoadIcon(nullptr, IDI_HAND), icon);
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(1)), nullptr);
    // STM_SETICON returns the previous icon; the template gave this control no text to name one,
    // so that is 0.
    EXPECT_EQ(SendDlgItemMessage(dialog, kIcon, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0), 0);
    EXPECT_EQ(SendDlgItemMessage(dialog, kIcon, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(icon));
    PumpDialog(dialog);
    RECT r = RectInTop(Item(kIcon));
    // The template asks for 20 by 20 dialog units, but an SS_ICON static takes on the size of its
    // icon.
    ASSERT_EQ(r.right - r.left, 32);
    ASSERT_EQ(r.bottom - r.top, 32);

    // The same icon drawn on the same background, pixel for pixel.
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 32, 32);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all{0, 0, 32, 32};
    // The reference needs the dialog's background colour, because that shows through the
    // transparent parts of the icon.
    FillRect(memory, &all, GetSysColorBrush(COLOR_BTNFACE));
    ASSERT_TRUE(DrawIcon(memory, 0, 0, icon));
    // Zero differences alone would also be reached by two blank squares. The second counter rules
    // that out by asking for more than 100 of the 1024 pixels to be icon.
    int differing = 0, notBackground = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            COLORREF expected = GetPixel(memory, x, y);
            if (display.Pixel(dialog, r.left + x, r.top + y) != expected) ++differing;
            if (expected != GetSysColor(COLOR_BTNFACE)) ++notBackground;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(notBackground, 100);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

// The window text of an SS_ICON static is read as a resource name. "#32515" is the decimal form of
// IDI_EXCLAMATION, and the 5 by 5 window grows to the icon's 32.
TEST_F(ControlsFixture, AnIconStaticNamesItsIconInItsText) {
    Open();
    HWND byName = CreateWindowEx(0, WC_STATIC, "#32515", WS_CHILD | WS_VISIBLE | SS_ICON, 0, 0, 5, 5, dialog, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(SendMessage(byName, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(LoadIcon(nullptr, IDI_EXCLAMATION)));
    RECT r{};
    GetClientRect(byName, &r);
    EXPECT_EQ(r.right, 32);
    // A name that matches no icon still gives a window, only without an icon.
    HWND missing = CreateWindowEx(0, WC_STATIC, "nothing", WS_CHILD | WS_VISIBLE | SS_ICON, 0, 0, 5, 5, dialog,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(SendMessage(missing, STM_GETICON, 0, 0), 0);
    // DrawIcon has to refuse a null DC and a made-up icon handle by returning FALSE.
    EXPECT_FALSE(DrawIcon(nullptr, 0, 0, LoadIcon(nullptr, IDI_HAND)));
    HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_FALSE(DrawIcon(memory, 0, 0, reinterpret_cast<HICON>(0x12345678)));
    DeleteDC(memory);
}

TEST_F(ControlsFixture, TypingGbkAndDeletingADoubleByteCharacterWhole) {
    Open();
    SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(kEdit)), TRUE);
    // Moving the focus may log notifications of its own, so the log is emptied just before typing.
    commands.entries.clear();
    Type(u8"中文a");
    EXPECT_EQ(Text(kEdit), "中文a");
    // One EN_UPDATE and EN_CHANGE per character, none for a lead byte on its own.
    EXPECT_EQ(commands.entries, (std::vector<std::string>{"201:1024", "201:768", "201:1024", "201:768", "201:1024",
                                                          "201:768"}));
    // The text is 5 bytes with the caret at 5. Left moves to 4, in front of "a"; Backspace then
    // takes both bytes of the second character, leaving "中a" with the caret at 2.
    PressKey(dialog, VK_LEFT, dialog);
    PressKey(dialog, VK_BACK, dialog);
    EXPECT_EQ(Text(kEdit), "中a");
    DWORD start = 0, end = 0;
    SendDlgItemMessage(dialog, kEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 2u);
    PressKey(dialog, VK_HOME, dialog);
    PressKey(dialog, VK_DELETE, dialog);
    EXPECT_EQ(Text(kEdit), "a");
    // A selection that starts inside a character starts at the character.
    SetDlgItemText(dialog, kEdit, "文字");
    // The text is 4 bytes. Offset 1 lies inside the first character and moves back to 0, offset 3
    // inside the second and moves back to 2, so the replacement swaps exactly one whole character
    // for "x".
    SendDlgItemMessage(dialog, kEdit, EM_SETSEL, 1, 3);
    SendDlgItemMessage(dialog, kEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 2u);
    SendDlgItemMessage(dialog, kEdit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("x"));
    EXPECT_EQ(Text(kEdit), "x字");
}

TEST_F(ControlsFixture, EditStylesAndLimits) {
    Open();
    HWND edit = Item(kEdit);
    SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);

    // The limit counts bytes. The first character uses 2 of the 3; the second would need 4 in all,
    // so it is refused whole and EN_MAXTEXT is sent.
    SendMessage(edit, EM_LIMITTEXT, 3, 0);
    commands.entries.clear();
    Type(u8"中文");
    EXPECT_EQ(Text(kEdit), "中");
    EXPECT_EQ(commands.entries.back(), "201:1281");  // EN_MAXTEXT
    EXPECT_EQ(SendMessage(edit, EM_GETLIMITTEXT, 0, 0), 3);
    // A limit of 0 lifts the small limit again, so the next steps start from an empty,
    // unrestricted edit.
    SendMessage(edit, EM_LIMITTEXT, 0, 0);
    SetWindowText(edit, "");

    // The style is changed on the living control, so the edit has to consult it as characters
    // arrive. Of the four typed characters only the two digits get in.
    SetWindowLongPtr(edit, GWL_STYLE, GetWindowLongPtr(edit, GWL_STYLE) | ES_NUMBER);
    Type(u8"1a中2");
    EXPECT_EQ(Text(kEdit), "12");
    SetWindowLongPtr(edit, GWL_STYLE, GetWindowLongPtr(edit, GWL_STYLE) & ~ES_NUMBER);

    // Read-only stops the user's input and also its notifications, hence the empty log after both
    // typing and Backspace.
    SendMessage(edit, EM_SETREADONLY, TRUE, 0);
    commands.entries.clear();
    Type(u8"zz");
    PressKey(dialog, VK_BACK, dialog);
    EXPECT_EQ(Text(kEdit), "12");
    EXPECT_TRUE(commands.entries.empty());
    SendMessage(edit, EM_SETREADONLY, FALSE, 0);

    // The password character changes what is drawn, not what is stored: the real text can still be
    // read back, with the new character after "12".
    SendMessage(edit, EM_SETPASSWORDCHAR, '*', 0);
    EXPECT_EQ(SendMessage(edit, EM_GETPASSWORDCHAR, 0, 0), '*');
    Type(u8"密");
    EXPECT_EQ(Text(kEdit), "12密");
}

// Without ES_AUTOHSCROLL the edit accepts text only up to its visible width. How many letters fit
// depends on the font, so the test asks just for more than none, fewer than the 20 typed, and an
// EN_MAXTEXT (1281) in the log.
TEST_F(ControlsFixture, ANarrowEditWithoutAutoScrollTakesOnlyWhatFits) {
    Open();
    HWND parent = dialog;
    HWND narrow = CreateWindowEx(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE, 2, 2, 30, 16, parent,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(300)), nullptr, nullptr);
    ASSERT_NE(narrow, nullptr);
    SetFocus(narrow);
    commands.entries.clear();
    Type(u8"mmmmmmmmmmmmmmmmmmmm");
    char text[64] = {};
    GetWindowText(narrow, text, sizeof text);
    size_t kept = strlen(text);
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, 20u);
    EXPECT_NE(std::find(commands.entries.begin(), commands.entries.end(), "300:1281"), commands.entries.end());
}

TEST_F(ControlsFixture, ButtonsClickOnReleaseOverThemOnly) {
    Open();
    HWND push = Item(kPush);
    RECT r = RectInTop(push);
    POINT inside{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    POINT outside{r.right + 20, r.bottom + 20};
    // The edit has the focus: it is not part of this.
    SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(kCheck)), TRUE);
    commands.entries.clear();
    DisplayMouseEvent(dialog, WM_MOUSEMOVE, inside, 0);
    DisplayMouseEvent(dialog, WM_LBUTTONDOWN, inside, MK_LBUTTON);
    PumpDialog(dialog);
    // Capture is what lets the button see the later move and release outside its rectangle.
    EXPECT_EQ(GetCapture(), push);
    EXPECT_TRUE(SendMessage(push, BM_GETSTATE, 0, 0) & BST_PUSHED);
    EXPECT_TRUE(commands.entries.empty());
    // Leaving the rectangle with the button held takes away the pushed look; a release out there
    // ends the capture without a click.
    DisplayMouseEvent(dialog, WM_MOUSEMOVE, outside, MK_LBUTTON);
    PumpDialog(dialog);
    EXPECT_FALSE(SendMessage(push, BM_GETSTATE, 0, 0) & BST_PUSHED);
    DisplayMouseEvent(dialog, WM_LBUTTONUP, outside, 0);
    PumpDialog(dialog);
    EXPECT_TRUE(commands.entries.empty()) << "released away from the button";
    EXPECT_EQ(GetCapture(), nullptr);

    ClickControl(push, dialog);
    EXPECT_EQ(commands.entries, (std::vector<std::string>{"206:0"}));

    // A disabled button ignores both the mouse and BM_CLICK, so the log keeps the single entry of
    // the click before.
    EnableWindow(push, FALSE);
    ClickControl(push, dialog);
    SendMessage(push, BM_CLICK, 0, 0);
    EXPECT_EQ(commands.entries, (std::vector<std::string>{"206:0"}));
}

// The automatic styles change their own state on a click, whether it comes from the mouse or from
// BM_CLICK. CheckDlgButton sets the state directly; the box is left checked so that the radio
// clicks below can be seen not to touch it.
TEST_F(ControlsFixture, CheckBoxesAndRadioGroups) {
    Open();
    ClickControl(Item(kCheck), dialog);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), BST_CHECKED);
    SendDlgItemMessage(dialog, kCheck, BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), BST_UNCHECKED);
    CheckDlgButton(dialog, kCheck, BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), BST_CHECKED);

    ClickControl(Item(kRadioA), dialog);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioA), BST_CHECKED);
    ClickControl(Item(kRadioB), dialog);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioB), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioA), BST_UNCHECKED);
    // The check box is not in the radio group.
    EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), BST_CHECKED);
    // A push button has no check state.
    SendDlgItemMessage(dialog, kPush, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kPush), BST_UNCHECKED);
    CheckRadioButton(dialog, kRadioA, kRadioB, kRadioA);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioA), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioB), BST_UNCHECKED);
}

// Codes for the edit, 201: 512 is EN_KILLFOCUS, 256 EN_SETFOCUS, 1024 EN_UPDATE and 768 EN_CHANGE.
// The buttons report only their click, code 0, which follows the edit's loss of focus.
TEST_F(ControlsFixture, NotificationsComeInTheOrderOfTheUsersActions) {
    Open();
    commands.entries.clear();
    ClickControl(Item(kCheck), dialog);  // the edit (focused at the start) loses the focus
    ClickControl(Item(kEdit), dialog);   // and takes it back
    Type(u8"x");
    ClickControl(Item(kPush), dialog);   // the edit loses the focus, then the click
    EXPECT_EQ(commands.entries, (std::vector<std::string>{"201:512", "202:0", "201:256", "201:1024", "201:768",
                                                          "201:512", "206:0"}));
}

TEST_F(ControlsFixture, OwnerDrawnButtonsAskTheParentToDraw) {
    Open();
    ASSERT_FALSE(drawItems.empty());
    EXPECT_EQ(drawItems.front(), "4:1:0");
    RECT r = RectInTop(Item(kOwner));
    // The handler's fill covers the whole rectangle, so the button may add no border or face of
    // its own.
    EXPECT_EQ(display.Count(dialog, r, kRed), Area(r));
    drawItems.clear();
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    DisplayMouseEvent(dialog, WM_MOUSEMOVE, p, 0);
    DisplayMouseEvent(dialog, WM_LBUTTONDOWN, p, MK_LBUTTON);
    PumpDialog(dialog);
    ASSERT_FALSE(drawItems.empty());
    // A press redraws the whole item (action 1) with both bits set: ODS_SELECTED is 1 and
    // ODS_FOCUS 16, giving "4:1:17".
    EXPECT_EQ(drawItems.back(), "4:1:" + std::to_string(ODS_SELECTED | ODS_FOCUS));
    DisplayMouseEvent(dialog, WM_LBUTTONUP, p, 0);
    PumpDialog(dialog);
    EXPECT_EQ(commands.entries.back(), "208:0");
}

TEST_F(ControlsFixture, APasswordEditShowsTheSameForAnyTextOfTheSameLength) {
    Open();
    HWND edit = Item(kEdit);
    SendMessage(edit, EM_SETPASSWORDCHAR, '*', 0);
    RECT r = RectInTop(edit);
    // Repaints first, then copies the edit's pixels row by row, so two snapshots can be compared
    // as plain vectors.
    auto snapshot = [&] {
        UpdateWindow(dialog);
        PumpDialog(dialog);
        std::vector<COLORREF> pixels;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) pixels.push_back(display.Pixel(dialog, x, y));
        return pixels;
    };
    SetWindowText(edit, "ab");
    std::vector<COLORREF> ab = snapshot();
    SetWindowText(edit, "xy");
    std::vector<COLORREF> xy = snapshot();
    SetWindowText(edit, "");
    std::vector<COLORREF> empty = snapshot();
    EXPECT_EQ(ab, xy);
    // Guards the comparison above: if the edit drew nothing at all, "ab" and "xy" would match as
    // well.
    EXPECT_NE(ab, empty);
    char text[8] = {};
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "");
}

TEST_F(ControlsFixture, AMultiLineEditBreaksLinesAndMovesBetweenThem) {
    Open();
    // ES_WANTRETURN makes Return start a new line in the edit instead of pressing the dialog's
    // default button.
    HWND memo = CreateWindowEx(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, 2, 2, 150, 60,
                               dialog, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(301)), nullptr, nullptr);
    ASSERT_NE(memo, nullptr);
    SetFocus(memo);
    Type(u8"一二");
    PressKey(dialog, VK_RETURN, dialog);
    Type(u8"x");
    char text[32] = {};
    GetWindowText(memo, text, sizeof text);
    EXPECT_STREQ(text, "一二\r\nx");
    EXPECT_EQ(SendMessage(memo, EM_GETLINECOUNT, 0, 0), 2);
    // Offsets are bytes: the first line is 4 long and "\r\n" adds 2, so the second line starts at
    // 6.
    EXPECT_EQ(SendMessage(memo, EM_LINEINDEX, 1, 0), 6);
    EXPECT_EQ(SendMessage(memo, EM_LINELENGTH, 0, 0), 4);
    PressKey(dialog, VK_UP, dialog);  // from after "x" to about the same place on the first line
    DWORD start = 0, end = 0;
    SendMessage(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_LE(start, 2u);
    EXPECT_EQ(start % 2, 0u);  // never inside a character
    // End puts the caret at 4, just before the line break, and Delete removes both of its bytes,
    // leaving the 5 bytes of "一二x".
    PressKey(dialog, VK_END, dialog);
    PressKey(dialog, VK_DELETE, dialog);  // joins the lines: "\r\n" goes as one
    GetWindowText(memo, text, sizeof text);
    EXPECT_STREQ(text, "一二x");
}

// lParam of WM_COMMAND is the control's handle, so the parent can destroy the sender while it is
// still handling the input. After its notification returns, a control must check that it still
// exists before it goes on; EN_UPDATE comes first, with EN_CHANGE still to follow.
TEST(Controls, AParentMayDestroyAControlFromItsNotification) {
    HWND parent = TestWindows::Get().Create([](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_COMMAND && (HIWORD(w) == EN_UPDATE || HIWORD(w) == BN_CLICKED))
            DestroyWindow(reinterpret_cast<HWND>(l));
        return DefWindowProc(h, m, w, l);
    }, nullptr, WS_POPUP | WS_VISIBLE);
    HWND edit = CreateWindowEx(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, parent, nullptr, nullptr, nullptr);
    HWND button = CreateWindowEx(0, WC_BUTTON, "x", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 30, 80, 20, parent,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(button, nullptr);
    SetFocus(edit);
    SendMessage(edit, WM_CHAR, 'a', 0);
    EXPECT_FALSE(IsWindow(edit));
    SendMessage(button, BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindow(button));
    DestroyWindow(parent);
}

}  // namespace
