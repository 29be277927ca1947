/*
 * Shows two rows of flat buttons in one window: six that stand for one state each, and eight small
 * ones with a drawn face as icon. MakeEmoticon draws the faces, and RunButtonsScene creates the
 * buttons, then puts the first row into its states by index once all of them exist. A message loop
 * runs until the window is closed or, when a screenshot path is given, until a one-shot timer has
 * saved the window. The buttons are released before their parent window, and the display is
 * stopped last.
 */
#include "tools/demo/buttons_scene.h"

#include <iterator>
#include <memory>
#include <vector>

#include "controls/flat_button.h"
#include "platform/display/gtk.h"
#include "tools/demo/scene_support.h"

namespace {

// Indexed by button number, as caption and tooltip; the order must match the states set on
// buttons[2] to buttons[5] below.
const char* const kStates[] = {"普通", "悬停", "按下", "选中", "禁用", "焦点"};
// Tooltips of the second row, indexed like MakeEmoticon's kind: 4 is the winking face, 5 the
// orange one.
const char* const kRemarks[] = {"微笑", "大笑", "惊讶", "难过", "眨眼", "生气", "害羞", "再见"};

// A 20 x 20 face: a yellow disc, two eyes and a mouth that differs per face.
HICON MakeEmoticon(int kind) {
    constexpr int kSide = 20;
    HDC screen = GetDC(nullptr);
    // Made from the screen's DC to get a colour bitmap; a fresh memory DC would give a monochrome
    // one.
    HBITMAP colour = CreateCompatibleBitmap(screen, kSide, kSide);
    ReleaseDC(nullptr, screen);
    HBITMAP mask = CreateBitmap(kSide, kSide, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    RECT all{0, 0, kSide, kSide};
    HGDIOBJ old = SelectObject(dc, mask);
    // In an icon mask white is transparent and black opaque, so the disc is cut out in black on
    // white.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    Ellipse(dc, 0, 0, kSide, kSide);
    SelectObject(dc, colour);
    // Outside the disc the colour bitmap has to be black: those pixels are XORed with the
    // background, and any other value would tint it.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HBRUSH yellow = CreateSolidBrush(kind == 5 ? RGB(250, 120, 60) : RGB(255, 210, 40));
    HPEN rim = CreatePen(PS_SOLID, 1, RGB(180, 120, 0));
    SelectObject(dc, yellow);
    SelectObject(dc, rim);
    Ellipse(dc, 0, 0, kSide, kSide);
    HBRUSH ink = CreateSolidBrush(RGB(60, 40, 0));
    RECT left{6, 6, 8, 9}, right{12, 6, 14, 9};
    FillRect(dc, &left, ink);
    if (kind == 4) right = RECT{11, 7, 15, 8};  // a wink
    FillRect(dc, &right, ink);
    HPEN mouth = CreatePen(PS_SOLID, 1, RGB(60, 40, 0));
    SelectObject(dc, mouth);
    // Eight kinds share four mouths: 0 and 4 smile, while 1 and 5 are open. Kind 4 differs by its
    // wink and kind 5 by its colour.
    switch (kind % 4) {
        case 0:  // a smile
            MoveToEx(dc, 5, 12, nullptr);
            LineTo(dc, 8, 15);
            LineTo(dc, 12, 15);
            LineTo(dc, 15, 12);
            break;
        case 1: {  // open
            RECT open{7, 11, 13, 16};
            FillRect(dc, &open, ink);
            break;
        }
        case 2:  // round
            Ellipse(dc, 8, 11, 13, 16);
            break;
        default:  // sad
            MoveToEx(dc, 5, 16, nullptr);
            LineTo(dc, 8, 13);
            LineTo(dc, 12, 13);
            LineTo(dc, 15, 16);
            break;
    }
    // Takes the colour bitmap out of the DC, since a bitmap still selected there can't be deleted
    // or handed on reliably.
    SelectObject(dc, old);
    DeleteObject(mouth);
    DeleteObject(ink);
    DeleteObject(rim);
    DeleteObject(yellow);
    DeleteDC(dc);
    ICONINFO info{TRUE, kSide / 2, kSide / 2, mask, colour};
    // CreateIconIndirect copies both bitmaps, so the two made here are deleted afterwards; the
    // icon goes to the caller.
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(colour);
    return icon;
}

}  // namespace

int RunButtonsScene(const std::string& screenshot) {
    if (!StartSceneDisplay()) return 3;
    CSceneWindow window;
    // Six buttons with five gaps and a margin at both ends: 24 + 384 + 30 = 438 pixels.
    int width = 2 * kSceneMargin + 6 * kSceneButtonWidth + 5 * kSceneButtonGap;
    window.CreateScene("Tarvel - flat buttons", 60, 60, width, 120);
    std::vector<std::unique_ptr<CFlatButton>> buttons;
    for (int i = 0; i < 6; ++i) {
        auto button = std::make_unique<CFlatButton>();
        int x = kSceneMargin + i * (kSceneButtonWidth + kSceneButtonGap);
        // Only button 3 is a check box, so that SetCheck below has a checked state to show.
        DWORD type = i == 3 ? BS_AUTOCHECKBOX : BS_PUSHBUTTON;
        button->Create(kStates[i], WS_CHILD | WS_VISIBLE | WS_TABSTOP | type,
                       RECT{x, kSceneButtonTop, x + kSceneButtonWidth, kSceneButtonTop + kSceneButtonHeight}, &window,
                       static_cast<UINT>(100 + i));
        button->SetStateColour(BTNCOLOR_BK_OUT, kSceneFaceOut, FALSE);
        button->SetStateColour(BTNCOLOR_BK_IN, kSceneFaceIn, FALSE);
        button->SetStateColour(BTNCOLOR_BK_FOCUS, kSceneFaceFocus, FALSE);
        button->SetIcons(MakeEmoticon(i), FB_GREY_ICON);
        button->SetTipText(kStates[i]);
        buttons.push_back(std::move(button));
    }
    for (int i = 0; i < 8; ++i) {
        auto button = std::make_unique<CFlatButton>();
        int x = kSceneMargin + i * (kSceneEmoticonSide + 2);
        button->Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                       RECT{x, kSceneEmoticonTop, x + kSceneEmoticonSide, kSceneEmoticonTop + kSceneEmoticonSide},
                       &window, static_cast<UINT>(200 + i));
        // As the emoticon picker sets them up.
        button->SetIcons(MakeEmoticon(i), nullptr);
        button->SetTipText(kRemarks[i], TRUE);
        button->SetStateColour(BTNCOLOR_BK_IN, RGB(255, 255, 255), FALSE);
        button->SetStateColour(BTNCOLOR_BK_OUT, RGB(255, 255, 255), FALSE);
        button->ShiftStateColour(BTNCOLOR_BK_IN, -255, FALSE);
        buttons.push_back(std::move(button));
    }
    buttons[2]->SetState(TRUE);
    buttons[3]->SetCheck(BST_CHECKED);
    buttons[4]->EnableWindow(FALSE);
    buttons[5]->SetFocus();
    // The pointer over the second button.
    POINT over{kSceneMargin + kSceneButtonWidth + kSceneButtonGap + 10, kSceneButtonTop + 10};
    // The point is (92, 26) in the window's client coordinates; the second button spans x 82 to
    // 146 and y 16 to 46, so it lies inside.
    DisplayMouseEvent(window.m_hWnd, WM_MOUSEMOVE, over, 0);

    int status = 0;
    bool done = false;
    CSceneTimer timer;
    if (!screenshot.empty()) {
        // The delay gives the loop below time to paint the buttons; returning false makes this a
        // single shot.
        timer.Start(400, [&] {
            if (!SaveSceneShot(window.m_hWnd, screenshot)) status = 1;
            done = true;
            return false;
        });
    }
    // The framework's loop step: the buttons' PreTranslateMessage feeds their tooltips.
    while (!done && ::IsWindow(window.m_hWnd))
        if (!AfxPumpMessage()) break;
    timer.Stop();
    // The vector owns the button objects, so they go while their parent window still exists.
    buttons.clear();
    if (::IsWindow(window.m_hWnd)) window.DestroyWindow();
    StopSceneDisplay();
    return status;
}
