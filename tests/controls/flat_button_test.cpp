// The flat button on the headless display: its setters' results, clicks through the message loop,
// hover and leave by pixels, check-box mode, icons, focus, its menu, cursor and URL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/flat_button.h"
#include "platform/afx/afx.h"
#include "platform/display/headless.h"
#include "platform/sound/audio_sink.h"
#include "platform/sound/sound.h"
#include "platform/user/menu.h"

namespace {

// Puts buttons on a recording parent window, feeds input through the headless display, lets the
// message loop deliver it, and reads the result from pixels and from the parent's lists. The face
// is red when hovered and blue at rest, and the icons are green, so one sampled pixel names the
// state. The tests that read pixels keep one order: make the button, act, pump, look; a pixel read
// without the pump could show the picture from before the action. The setter and grey-icon tests
// create no window.
constexpr COLORREF kIn = RGB(255, 0, 0);
constexpr COLORREF kOut = RGB(0, 0, 255);
constexpr COLORREF kIcon = RGB(0, 200, 0);

// A 16 x 16 icon: a coloured square with a black dot, transparent around it.
HICON MakeIcon(COLORREF colour) {
    HDC screen = GetDC(nullptr);
    HBITMAP colourBits = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(nullptr, screen);
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, colourBits);
    RECT all{0, 0, 16, 16}, square{2, 2, 14, 14}, dot{7, 7, 9, 9};
    // Black in the colour bitmap and white in the mask leaves the background as it is, so the
    // border is transparent. The dot is black in both, which makes it opaque black.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &square, brush);
    DeleteObject(brush);
    FillRect(dc, &dot, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SelectObject(dc, mask);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FillRect(dc, &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The bitmaps must be out of the DC before the icon is built from them and before they are
    // deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    ICONINFO info{TRUE, 8, 8, mask, colourBits};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(colourBits);
    return icon;
}

// Records the buttons' clicks and the commands it is sent.
class Parent : public CWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // Menu commands come without a control.
        if (lParam == 0)
            commands.push_back(LOWORD(wParam));
        else if (HIWORD(wParam) == BN_CLICKED)
            clicks.push_back(LOWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
    std::vector<int> clicks;
    std::vector<int> commands;
};

class FlatButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW),
                                                           GetSysColorBrush(COLOR_3DFACE)),
                                    "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    }
    void TearDown() override { parent.DestroyWindow(); }
    // Every button is 60 x 30 with its top at y = 10 in parent coordinates. The focus background
    // is set to the resting colour, so a button that has gained the focus by a click still shows
    // blue once the pointer has left.
    void Make(CFlatButton& button, DWORD type, int id, int x, LPCSTR caption = "") {
        ASSERT_TRUE(button.Create(caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | type, RECT{x, 10, x + 60, 40}, &parent,
                                  static_cast<UINT>(id)));
        button.SetStateColour(BTNCOLOR_BK_IN, kIn, FALSE);
        button.SetStateColour(BTNCOLOR_BK_OUT, kOut, FALSE);
        button.SetStateColour(BTNCOLOR_BK_FOCUS, kOut, FALSE);
    }
    // Peeks without removing, so that AfxPumpMessage fetches the message itself and runs it
    // through PreTranslateMessage as an application's loop does. It stops when the queue is empty
    // or the pump reports the end, then has the parent paint at once.
    void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!AfxPumpMessage()) break;
        }
        UpdateWindow(parent.m_hWnd);
    }
    COLORREF At(int x, int y) { return display->Pixel(parent.m_hWnd, x, y); }

    ScopedHeadlessDisplay display;
    Parent parent;
};

TEST(FlatButtonSetters, ResultTable) {
    CFlatButton b;
    EXPECT_EQ(b.SetStateColour(6, RGB(1, 2, 3)), FBR_BAD_INDEX);
    EXPECT_EQ(b.GetStateColour(BTNCOLOR_BK_IN), GetSysColor(COLOR_BTNFACE)) << "nothing changed";
    // A shift is cut to what the first channel to reach 0 or 255 allows, and all three channels
    // move by that amount. For (10, 200, 30) a shift of 100 is cut to 55 by green and gives (65,
    // 255, 85); -100 is cut to -10 by red. Beyond 255 either way the call fails and the colour
    // stays.
    struct Shift {
        COLORREF from;
        short by;
        int result;
        COLORREF to;
    } shifts[] = {
        {RGB(255, 255, 255), -255, FBR_OK, RGB(0, 0, 0)},
        {RGB(10, 200, 30), 100, FBR_OK, RGB(65, 255, 85)},
        {RGB(10, 200, 30), -100, FBR_OK, RGB(0, 190, 20)},
        {RGB(10, 200, 30), 256, FBR_BAD_SHIFT, RGB(10, 200, 30)},
        {RGB(10, 200, 30), -256, FBR_BAD_SHIFT, RGB(10, 200, 30)},
        {RGB(10, 200, 30), 0, FBR_OK, RGB(10, 200, 30)},
    };
    for (const Shift& s : shifts) {
        ASSERT_EQ(b.SetStateColour(BTNCOLOR_BK_IN, s.from), FBR_OK);
        EXPECT_EQ(b.ShiftStateColour(BTNCOLOR_BK_IN, s.by), s.result) << s.by;
        EXPECT_EQ(b.GetStateColour(BTNCOLOR_BK_IN), s.to) << s.by;
    }
    EXPECT_EQ(b.ShiftStateColour(6, 10), FBR_BAD_INDEX);
    EXPECT_EQ(b.SetPushOffsetStyle(2), FBR_BAD_STYLE);
    EXPECT_EQ(b.GetPushOffset().x, 1);
    EXPECT_EQ(b.SetPushOffsetStyle(1), FBR_OK);
    EXPECT_EQ(b.GetPushOffset().x, 0);
    EXPECT_EQ(b.GetPushOffset().y, 2);
    EXPECT_EQ(b.ResetColours(), FBR_OK);
    EXPECT_EQ(b.GetStateColour(BTNCOLOR_FG_OUT), GetSysColor(COLOR_BTNTEXT));
}

TEST(FlatButtonSetters, TheUrlKeeps259BytesAndItsNul) {
    CFlatButton b;
    std::string longUrl = "http://example.com/" + std::string(300, 'a');
    EXPECT_EQ(b.SetLinkUrl(longUrl.c_str()), FBR_OK);
    // The text is 19 + 300 = 319 bytes; the tail is dropped and the call still reports FBR_OK.
    EXPECT_EQ(std::string(b.GetLinkUrl()), longUrl.substr(0, 259));
    b.SetLinkUrl(nullptr);
    EXPECT_STREQ(b.GetLinkUrl(), "");
}

TEST(FlatButtonIcons, TheGreyCopyIsLuminanceWithBlackKept) {
    HICON icon = MakeIcon(RGB(200, 100, 50));
    HICON grey = CFlatButton::MakeGreyIcon(icon);
    ASSERT_NE(grey, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(grey, &info));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, info.hbmColor);
    // 59.8 + 58.7 + 5.7 = 124.2, cut to 124. Pixel (4, 4) lies in the coloured square and (7, 7)
    // in the dot.
    BYTE g = static_cast<BYTE>(0.299 * 200 + 0.587 * 100 + 0.114 * 50);
    EXPECT_EQ(GetPixel(dc, 4, 4), RGB(g, g, g));
    EXPECT_EQ(GetPixel(dc, 7, 7), RGB(0, 0, 0)) << "black stays black, not left undefined";
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(grey);
    DestroyIcon(icon);
}

TEST_F(FlatButtonTest, TwoQuickClicksThroughTheLoopAreTwoClicks) {
    CFlatButton button;
    Make(button, BS_PUSHBUTTON, 11, 10);
    Pump();
    // Both presses come at one point before the loop runs, so the second can arrive as a
    // double-click, which the button must count as a click of its own.
    for (int i = 0; i < 2; ++i) {
        display->MouseButton(parent.m_hWnd, WM_LBUTTONDOWN, 30, 20);
        display->MouseButton(parent.m_hWnd, WM_LBUTTONUP, 30, 20);
    }
    Pump();
    EXPECT_EQ(parent.clicks, (std::vector<int>{11, 11}));
}

TEST_F(FlatButtonTest, HoverAndLeaveShowInTheFaceCorner) {
    CFlatButton button;
    Make(button, BS_PUSHBUTTON, 12, 10);
    Pump();
    EXPECT_EQ(At(11, 11), kOut);
    display->MouseMove(parent.m_hWnd, 30, 20);
    Pump();
    EXPECT_TRUE(button.IsHovered());
    EXPECT_EQ(At(11, 11), kIn);
    display->MouseMove(parent.m_hWnd, 200, 150);
    Pump();
    EXPECT_FALSE(button.IsHovered());
    EXPECT_EQ(At(11, 11), kOut);
}

TEST_F(FlatButtonTest, CheckBoxModeTogglesDrawsPressedAndKeepsTheImageInPlace) {
    CFlatButton check, push, group;
    Make(check, BS_AUTOCHECKBOX, 13, 10);
    Make(push, BS_PUSHBUTTON, 14, 80);
    Make(group, BS_GROUPBOX, 15, 150);
    EXPECT_TRUE(check.IsCheckBoxMode());
    EXPECT_FALSE(push.IsCheckBoxMode());
    // BS_GROUPBOX is 7 and contains the bits of BS_AUTOCHECKBOX, 3, so a plain bit test would take
    // it for a check box.
    EXPECT_FALSE(group.IsCheckBoxMode()) << "a group box is no check box";
    // The type bits now say owner-draw, so the button has to remember check-box mode apart from
    // its window style.
    EXPECT_EQ(check.GetStyle() & 0x1F, static_cast<DWORD>(BS_OWNERDRAW));
    ASSERT_EQ(check.SetIcons(MakeIcon(kIcon), nullptr), FBR_OK);
    Pump();
    // The icon's dot is at the button's centre: 10 + 30 - 8 + 7.
    EXPECT_EQ(At(39, 24), RGB(0, 0, 0));
    display->MouseButton(parent.m_hWnd, WM_LBUTTONDOWN, 30, 20);
    display->MouseButton(parent.m_hWnd, WM_LBUTTONUP, 30, 20);
    // Takes the pointer off the button, so that red in the corner can come only from the checked
    // state.
    display->MouseMove(parent.m_hWnd, 200, 150);
    Pump();
    EXPECT_TRUE(check.GetCheckState());
    EXPECT_EQ(SendMessage(check.m_hWnd, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(At(11, 11), kIn) << "checked draws pressed";
    EXPECT_EQ(At(39, 24), RGB(0, 0, 0)) << "the image did not move";
    // The dot covers 39 to 40 by 24 to 25. A shift of one pixel down and right would put it on
    // (41, 26) and uncover (39, 24).
    EXPECT_EQ(At(41, 26), kIcon);
    EXPECT_EQ(At(38, 23), kIcon);
    SendMessage(check.m_hWnd, BM_SETCHECK, BST_UNCHECKED, 0);
    Pump();
    EXPECT_EQ(At(11, 11), kOut);
    EXPECT_EQ(parent.clicks, std::vector<int>{13}) << "the parent hears the click too";
}

TEST_F(FlatButtonTest, WithoutAnOutIconTheInIconShowsInEveryState) {
    CFlatButton button;
    Make(button, BS_PUSHBUTTON, 16, 10);
    ASSERT_EQ(button.SetIcons(MakeIcon(kIcon), nullptr), FBR_OK);
    EXPECT_EQ(button.GetOutIcon(), nullptr);
    EXPECT_EQ(button.GetInIconSize().cx, 16);
    Pump();
    // The icon starts at (32, 17), so this is its pixel (4, 4), inside the square.
    EXPECT_EQ(At(36, 21), kIcon) << "resting";
    display->MouseMove(parent.m_hWnd, 30, 20);
    Pump();
    EXPECT_EQ(At(36, 21), kIcon) << "hovered";
    display->MouseButton(parent.m_hWnd, WM_LBUTTONDOWN, 30, 20);
    Pump();
    EXPECT_EQ(At(37, 22), kIcon) << "pressed, moved by the push offset";
    display->MouseButton(parent.m_hWnd, WM_LBUTTONUP, 30, 20);
    // The grey copy as the out icon: grey while resting, the colour while hovered.
    ASSERT_EQ(button.SetIcons(MakeIcon(kIcon), FB_GREY_ICON), FBR_OK);
    display->MouseMove(parent.m_hWnd, 200, 150);
    Pump();
    BYTE g = static_cast<BYTE>(0.587 * 200);
    EXPECT_EQ(At(36, 21), RGB(g, g, g));
    EXPECT_EQ(button.SetIcons(reinterpret_cast<HICON>(static_cast<INT_PTR>(0x12345678)), nullptr), FBR_BAD_ICON);
    // A refused handle also clears the icon held before; the old one does not stay.
    EXPECT_EQ(button.GetInIcon(), nullptr);
}

TEST_F(FlatButtonTest, LoadIconsTakesTheResourceAndMakesTheGreyCopy) {
    CFlatButton button;
    Make(button, BS_PUSHBUTTON, 24, 10);
    // The value -2 in place of a second resource asks for a grey copy as the out icon, and 0 below
    // means no out icon, which also drops the copy made here.
    EXPECT_EQ(button.LoadIcons(151, static_cast<UINT>(-2)), FBR_OK);
    ASSERT_NE(button.GetInIcon(), nullptr);
    EXPECT_NE(button.GetOutIcon(), nullptr);
    EXPECT_NE(button.GetOutIcon(), button.GetInIcon());
    EXPECT_GT(button.GetInIconSize().cx, 0);
    EXPECT_EQ(button.LoadIcons(151, 0), FBR_OK);
    EXPECT_EQ(button.GetOutIcon(), nullptr);
}

TEST_F(FlatButtonTest, DisablingMovesOnlyTheFocusTheButtonHolds) {
    CFlatButton a, b;
    Make(a, BS_PUSHBUTTON, 17, 10);
    Make(b, BS_PUSHBUTTON, 18, 80);
    b.SetFocus();
    a.EnableWindow(FALSE);
    EXPECT_EQ(GetFocus(), b.m_hWnd) << "a disabled unfocused button leaves the focus alone";
    a.EnableWindow(TRUE);
    a.SetFocus();
    // A disabled window must not keep the focus, or keystrokes would be lost. The second button is
    // the next tab stop because it was created later.
    a.EnableWindow(FALSE);
    EXPECT_EQ(GetFocus(), b.m_hWnd) << "the holder passes it to the next tab item";
}

TEST_F(FlatButtonTest, DialogCodesFollowTheDefaultStyle) {
    CFlatButton plain, def;
    Make(plain, BS_PUSHBUTTON, 19, 10);
    Make(def, BS_DEFPUSHBUTTON, 20, 80);
    EXPECT_TRUE(SendMessage(plain.m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON);
    EXPECT_TRUE(SendMessage(def.m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
    // The new type would overwrite the owner-draw bits. The button has to take only the default
    // state from it and keep drawing itself.
    SendMessage(def.m_hWnd, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_FALSE(def.IsDefaultButton());
    EXPECT_EQ(def.GetStyle() & 0x1F, static_cast<DWORD>(BS_OWNERDRAW));
    EXPECT_TRUE(SendMessage(def.m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON);
}

TEST_F(FlatButtonTest, TheTipIsMadeOnceWithItsWidth) {
    CFlatButton button;
    Make(button, BS_PUSHBUTTON, 21, 10);
    button.SetTipText(nullptr);
    EXPECT_EQ(button.GetToolTip().m_hWnd, nullptr) << "no text: nothing";
    button.SetTipText("微笑");
    HWND tip = button.GetToolTip().m_hWnd;
    ASSERT_NE(tip, nullptr);
    button.SetTipText("大笑");
    MSG msg{};
    msg.hwnd = button.m_hWnd;
    msg.message = WM_MOUSEMOVE;
    msg.lParam = MAKELPARAM(5, 5);
    // Passes the mouse message to the button by hand, on the path the message loop would take;
    // this must not register a second tool.
    button.PreTranslateMessage(&msg);
    EXPECT_EQ(button.GetToolTip().m_hWnd, tip) << "one tooltip";
    EXPECT_EQ(button.GetToolTip().GetToolCount(), 1);
    EXPECT_EQ(button.GetToolTip().GetMaxTipWidth(), 400);
    CString text;
    button.GetToolTip().GetText(text, &button, 1);
    EXPECT_STREQ(text.GetString(), "大笑");
}

TEST_F(FlatButtonTest, TheOwnCursorShowsOverTheButton) {
    CFlatButton button;
    Make(button, BS_PUSHBUTTON, 22, 10);
    // A copy, so the button does not hold the shared system cursor itself. Its handle is not kept,
    // hence the check below is only that the arrow is gone.
    button.SetButtonCursor(CopyCursor(LoadCursor(nullptr, IDC_HAND)));
    SendMessage(button.m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(button.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_NE(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
    button.SetButtonCursor(nullptr);
    SendMessage(button.m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(button.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
}

class CountingSink : public AudioSink {
public:
    bool Start(const PcmClip&) override {
        ++starts;
        return true;
    }
    void Stop() override {}
    bool IsPlaying() override { return false; }
    int starts = 0;
};

TEST_F(FlatButtonTest, HoverAndClickPlayTheirSounds) {
    auto sink = std::make_shared<CountingSink>();
    SetAudioSink(sink);
    CFlatButton button;
    Make(button, BS_PUSHBUTTON, 25, 10);
    button.SetSounds("#29000", "#29001", nullptr, SND_ASYNC);
    Pump();
    display->MouseMove(parent.m_hWnd, 30, 20);
    // A second move inside the button, which must not play the entry sound again.
    display->MouseMove(parent.m_hWnd, 31, 21);
    Pump();
    EXPECT_EQ(sink->starts, 1) << "once on entering";
    display->MouseButton(parent.m_hWnd, WM_LBUTTONDOWN, 31, 21);
    display->MouseButton(parent.m_hWnd, WM_LBUTTONUP, 31, 21);
    Pump();
    EXPECT_EQ(sink->starts, 2) << "and on the click";
    SetAudioSink(std::make_shared<CountingSink>());
}

// Ends the menu from inside its loop, after an optional key press.
class MenuCallback : public CWnd {
public:
    static constexpr UINT kOpened = WM_APP + 7;
    static constexpr UINT kChoose = WM_APP + 8;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kOpened) {
            menu = reinterpret_cast<HMENU>(wParam);
            // The menu is not in its loop yet when the button reports it, so the choice is posted
            // and handled from inside the loop. Acting here would find no open menu.
            PostMessage(kChoose, 0, 0);
            return 0;
        }
        if (message == kChoose) {
            if (choose) {
                DisplayKeyEvent(top, WM_KEYDOWN, VK_DOWN, 1);
                DisplayKeyEvent(top, WM_KEYDOWN, VK_RETURN, 1);
            } else {
                EndMenu();
            }
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    HMENU menu = nullptr;
    HWND top = nullptr;
    bool choose = false;
};

TEST_F(FlatButtonTest, TheDropDownPostsOnlyAChosenCommand) {
    CFlatButton button;
    Make(button, BS_PUSHBUTTON, 23, 10);
    MenuCallback callback;
    ASSERT_TRUE(callback.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
    callback.top = parent.m_hWnd;
    // The popup is the first entry of a plain menu; the button opens the popup, as the handle in
    // the callback shows.
    HMENU menu = CreateMenu(), sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 501, "一");
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "x");
    button.SetDropDownMenu(menu, parent.m_hWnd);
    button.SetMenuCallback(callback.m_hWnd, MenuCallback::kOpened, 0);
    // Does not return until the callback has ended the menu. A chosen command is posted, so it
    // reaches the parent only in the Pump that follows.
    SendMessage(button.m_hWnd, BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(callback.menu, sub);
    EXPECT_TRUE(parent.commands.empty()) << "nothing chosen, no command";
    EXPECT_EQ(parent.clicks, std::vector<int>{23});
    callback.choose = true;
    SendMessage(button.m_hWnd, BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(parent.commands, std::vector<int>{501});
    callback.DestroyWindow();
}

}  // namespace
