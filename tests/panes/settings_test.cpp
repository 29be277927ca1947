// The settings dialog: a copy edited and written back only by OK; the four check boxes; the default
// colour; the colour chooser's answer landing in the copy.
#include "panes/settings_dlg.h"
#include "platform/user/colordlg.h"
#include "res/operate_dialogs.h"
#include "tests/panes/panes_fixture.h"
#include "tests/support/pixel_canvas.h"

namespace {

class SettingsTest : public PanesTest {
protected:
    void TearDown() override {
        // A test's handler may capture its locals by reference, so it must not stay installed once
        // the test has ended.
        SetColorDialogHandler(nullptr);
        PanesTest::TearDown();
    }
    // Runs the dialog on `block`; the player clicks the buttons in order, then `end`.
    INT_PTR Run(GAMESET_BLOCK* block, std::vector<int> clicks, int end, GAMESET_BLOCK* copy = nullptr) {
        INT_PTR result = 0;
        {
            // Built before the dialog because DoModal doesn't return until the player has clicked
            // `end`. The inner scope ends the player before the result is returned.
            ModalPlayer player("设置", [&](HWND dialog) {
                for (int id : clicks) ModalPlayer::Click(dialog, id);
                ModalPlayer::Settle();
                ModalPlayer::Click(dialog, end);
            });
            CSettingsDlg dialog(block, nullptr);
            result = dialog.DoModal();
            // Read while the dialog object still exists, though its window is closed. After Cancel
            // this is the one way to see what was edited.
            if (copy) *copy = dialog.GetCopy();
        }
        return result;
    }
};

TEST_F(SettingsTest, DefaultThenCancelLeavesTheBlockAsItWas) {
    // Silence starts at 1 and the colour at 255, so a write-through from either click would change
    // a value checked below.
    GAMESET_BLOCK block{1, 255, 0, 1, 0};
    GAMESET_BLOCK copy{};
    EXPECT_EQ(Run(&block, {IDC_SET_DEFAULT_COLOR, IDC_SET_SILENCE}, IDCANCEL, &copy), IDCANCEL);
    // 16512 is 0x004080; a COLORREF keeps red in the low byte, so this is red 128, green 64, blue
    // 0.
    EXPECT_EQ(copy.BankerColor, 16512) << "only the dialog's copy";
    EXPECT_EQ(block.BankerColor, 255);
    EXPECT_EQ(block.Silence, 1);
    EXPECT_EQ(block.EnableSelecte, 1);
}

TEST_F(SettingsTest, OkWritesTheFourChecksAndTheColourBack) {
    struct Case {
        const char* name;
        GAMESET_BLOCK start;
        std::vector<int> clicks;
        GAMESET_BLOCK expected;
    };
    // Between them the cases turn each box both alone or in a pair and all together. The last one
    // uses 77, neither the default colour nor the usual start, to show that OK alone rewrites
    // nothing.
    const Case cases[] = {
        {"all off, two turned on", {0, 255, 0, 0, 0}, {IDC_SET_SILENCE, IDC_SET_SLIDE_SELECT}, {1, 255, 0, 1, 0}},
        {"all on, two turned off", {1, 255, 1, 1, 1}, {IDC_SET_REJECT_WATCH, IDC_SET_NO_BUBBLES}, {1, 255, 0, 1, 0}},
        {"every one turned, and the default colour", {0, 255, 1, 0, 1},
         {IDC_SET_SILENCE, IDC_SET_REJECT_WATCH, IDC_SET_SLIDE_SELECT, IDC_SET_NO_BUBBLES, IDC_SET_DEFAULT_COLOR},
         {1, 16512, 0, 1, 0}},
        {"nothing touched keeps the values", {0, 77, 1, 0, 1}, {}, {0, 77, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GAMESET_BLOCK block = c.start;
        // A check box is turned through the box itself.
        INT_PTR result = 0;
        {
            // Doesn't use Run because the boxes are flipped with BM_SETCHECK, which sends the
            // dialog no click notice. The values must therefore be picked up from the boxes
            // themselves when OK is pressed.
            ModalPlayer player("设置", [&](HWND dialog) {
                for (int id : c.clicks) {
                    HWND control = ::GetDlgItem(dialog, id);
                    // A push button has no check state to flip, so this one is really clicked.
                    if (id == IDC_SET_DEFAULT_COLOR) {
                        ModalPlayer::Click(dialog, id);
                        continue;
                    }
                    const LRESULT state = ::SendMessage(control, BM_GETCHECK, 0, 0);
                    ::SendMessage(control, BM_SETCHECK, state == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
                }
                ModalPlayer::Settle();
                ModalPlayer::Click(dialog, IDOK);
            });
            CSettingsDlg dialog(&block, nullptr);
            result = dialog.DoModal();
        }
        EXPECT_EQ(result, IDOK);
        // Compared field by field so a failure names the setting that went wrong.
        EXPECT_EQ(block.Silence, c.expected.Silence);
        EXPECT_EQ(block.BankerColor, c.expected.BankerColor);
        EXPECT_EQ(block.RejectKanPaiAsk, c.expected.RejectKanPaiAsk);
        EXPECT_EQ(block.EnableSelecte, c.expected.EnableSelecte);
        EXPECT_EQ(block.EnableChatPlane, c.expected.EnableChatPlane);
    }
}

TEST_F(SettingsTest, TheChoosersColourLandsInTheCopyAndOkKeepsIt) {
    ColorDialogRequest asked;
    int calls = 0;
    SetColorDialogHandler([&](const ColorDialogRequest& request, COLORREF* result, COLORREF* custom) {
        ++calls;
        // Keeps a copy of the request, which is examined after the dialog has ended.
        asked = request;
        *result = RGB(10, 20, 30);
        // Fills one custom slot, which the second run looks for in its own request.
        custom[0] = RGB(1, 2, 3);
        return TRUE;
    });
    GAMESET_BLOCK block{0, RGB(200, 0, 0), 0, 0, 0};
    GAMESET_BLOCK copy{};
    EXPECT_EQ(Run(&block, {IDC_SET_BANKER_COLOR}, IDCANCEL, &copy), IDCANCEL);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(asked.initial, RGB(200, 0, 0)) << "starts at the current colour";
    EXPECT_TRUE(asked.fullOpen);
    // The cast matches the field's signed type, as COLORREF is unsigned.
    EXPECT_EQ(copy.BankerColor, static_cast<int>(RGB(10, 20, 30)));
    EXPECT_EQ(block.BankerColor, static_cast<int>(RGB(200, 0, 0))) << "Cancel";
    // The custom colours stay for the next time.
    EXPECT_EQ(Run(&block, {IDC_SET_BANKER_COLOR}, IDOK), IDOK);
    // The second run made a new dialog object, so the custom colours must be kept somewhere that
    // outlives a dialog.
    EXPECT_EQ(asked.custom[0], RGB(1, 2, 3));
    EXPECT_EQ(block.BankerColor, static_cast<int>(RGB(10, 20, 30)));
    // A cancelled chooser changes nothing.
    SetColorDialogHandler([](const ColorDialogRequest&, COLORREF* result, COLORREF*) {
        *result = RGB(9, 9, 9);
        // A colour is written but the answer is FALSE, so the dialog has to go by the return value
        // and not by the result it finds.
        return FALSE;
    });
    EXPECT_EQ(Run(&block, {IDC_SET_BANKER_COLOR}, IDOK), IDOK);
    EXPECT_EQ(block.BankerColor, static_cast<int>(RGB(10, 20, 30)));
}

TEST_F(SettingsTest, TheSwatchIsOwnerDrawnInTheCopysColour) {
    // Loaded before the dialog is created, so that the check on the swatch below is made with the
    // skins in place.
    LoadSkins();
    GAMESET_BLOCK block{0, RGB(0, 0, 255), 0, 0, 0};
    CSettingsDlg dialog(&block, nullptr);
    ASSERT_TRUE(dialog.Create(IDD_SETTINGS));
    CWnd* swatch = dialog.GetDlgItem(IDC_SET_BANKER_COLOR);
    // The low four bits of a button's style hold its type; the rest are flags.
    EXPECT_EQ(swatch->GetStyle() & 0x0F, static_cast<DWORD>(BS_OWNERDRAW));
    EXPECT_TRUE(SkinIsControlLeft(swatch->GetSafeHwnd())) << "the skin library leaves it to the dialog";
    CRect r;
    swatch->GetClientRect(&r);
    // The canvas starts green, so blue in the middle can only come from the drawing.
    Canvas canvas(r.Width(), r.Height(), 0x00FF00);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = IDC_SET_BANKER_COLOR;
    item.hwndItem = swatch->GetSafeHwnd();
    item.hDC = canvas.dc;
    item.rcItem = r;
    // Sends the draw request by hand with the canvas as its target, so the result doesn't depend
    // on the dialog being visible.
    dialog.SendMessage(WM_DRAWITEM, IDC_SET_BANKER_COLOR, reinterpret_cast<LPARAM>(&item));
    // The canvas holds red in the high byte and a COLORREF holds it in the low one: RGB(0, 0, 255)
    // is 0xFF0000 there and 0x0000FF here. A draw that forgot to swap would show red.
    EXPECT_EQ(canvas.At(r.Width() / 2, r.Height() / 2), 0x0000FFu);
    dialog.DestroyWindow();
}

}  // namespace
