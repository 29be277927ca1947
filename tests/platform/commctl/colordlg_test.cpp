// ChooseColor through the handler a headless program installs: what the dialog is asked, what comes
// back, and the owner disabled while it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/user/colordlg.h"
#include "tests/platform/user/screen_support.h"

namespace {

// Installs a handler for the length of a scope and gives the previous one back at its end, also
// when an assertion leaves the test early.
class ScopedColorHandler {
public:
    explicit ScopedColorHandler(ColorDialogHandler handler) : m_previous(SetColorDialogHandler(std::move(handler))) {}
    ~ScopedColorHandler() { SetColorDialogHandler(std::move(m_previous)); }

private:
    ColorDialogHandler m_previous;
};

// The last two fields are the caller's data after the call: the chosen colour, and entry 3 of the
// custom table, which the handler overwrites.
struct Case {
    const char* what;
    DWORD flags;
    bool answerOk;
    COLORREF expectInitial;
    bool expectFullOpen;
    BOOL expectResult;
    COLORREF expectColour;  // rgbResult afterwards
    COLORREF expectCustom3;
};

TEST(ChooseColor, AsksTheHandlerAndTakesItsAnswerOnlyOnOk) {
    const COLORREF start = RGB(10, 20, 30);
    const COLORREF picked = RGB(200, 100, 50);
    // CC_PREVENTFULLOPEN beats CC_FULLOPEN when both are set. Without CC_RGBINIT the request
    // starts at black although rgbResult holds another colour.
    const std::vector<Case> cases{
        {"full open from the current colour, OK", CC_FULLOPEN | CC_RGBINIT, true, start, true, TRUE, picked, picked},
        {"cancel changes nothing", CC_FULLOPEN | CC_RGBINIT, false, start, true, FALSE, start, RGB(3, 3, 3)},
        {"without CC_RGBINIT it starts at black", 0, true, RGB(0, 0, 0), false, TRUE, picked, picked},
        {"prevent full open wins", CC_FULLOPEN | CC_PREVENTFULLOPEN | CC_RGBINIT, true, start, false, TRUE, picked,
         picked},
    };
    HWND owner = ScreenWindows::Create(nullptr, nullptr, WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
    for (const Case& c : cases) {
        ColorDialogRequest seen;
        bool ownerEnabledInside = true;
        int calls = 0;
        ScopedColorHandler handler([&](const ColorDialogRequest& request, COLORREF* result, COLORREF* custom) {
            ++calls;
            seen = request;
            ownerEnabledInside = IsWindowEnabled(owner) != FALSE;
            *result = picked;
            // Result and custom entry are written even when the answer is cancel. In that row the
            // caller must still find its old values, so the handler's changes may be taken over
            // only after OK.
            custom[3] = picked;
            return c.answerOk ? TRUE : FALSE;
        });
        COLORREF custom[16];
        // Sixteen different greys, so that seen.custom[5] proves the table was passed in order and
        // custom[4] that the other entries were left alone.
        for (int i = 0; i < 16; ++i) custom[i] = RGB(i, i, i);
        CHOOSECOLOR cc{};
        cc.lStructSize = sizeof cc;
        cc.hwndOwner = owner;
        cc.rgbResult = start;
        cc.lpCustColors = custom;
        cc.Flags = c.flags;
        EXPECT_EQ(ChooseColor(&cc), c.expectResult) << c.what;
        EXPECT_EQ(calls, 1) << c.what;
        EXPECT_EQ(seen.owner, owner) << c.what;
        EXPECT_EQ(seen.initial, c.expectInitial) << c.what;
        EXPECT_EQ(seen.fullOpen, c.expectFullOpen) << c.what;
        EXPECT_EQ(seen.custom[5], RGB(5, 5, 5)) << c.what;
        EXPECT_FALSE(ownerEnabledInside) << c.what;
        // The owner must be usable again after OK and after cancel alike.
        EXPECT_TRUE(IsWindowEnabled(owner)) << c.what;
        EXPECT_EQ(cc.rgbResult, c.expectColour) << c.what;
        EXPECT_EQ(custom[3], c.expectCustom3) << c.what;
        EXPECT_EQ(custom[4], RGB(4, 4, 4)) << c.what;
    }
    DestroyWindow(owner);
}

// The first three calls each have one thing wrong, and the count of 0 shows that they are turned
// down before the handler is asked.
TEST(ChooseColor, FailsWithoutCustomColoursOrWithoutAHandler) {
    int calls = 0;
    COLORREF custom[16] = {};
    CHOOSECOLOR cc{};
    cc.lStructSize = sizeof cc;
    cc.rgbResult = RGB(1, 2, 3);
    {
        ScopedColorHandler handler([&](const ColorDialogRequest&, COLORREF*, COLORREF*) {
            ++calls;
            return TRUE;
        });
        EXPECT_FALSE(ChooseColor(&cc));  // no custom colour table
        cc.lpCustColors = custom;
        cc.lStructSize = 8;
        EXPECT_FALSE(ChooseColor(&cc));  // a wrong structure size
        EXPECT_FALSE(ChooseColor(nullptr));
        EXPECT_EQ(calls, 0);
    }
    // The structure now has its table and gets its right size back, so the empty handler is the
    // one reason left to fail. The colour passed in must stay as it was.
    ScopedColorHandler none{ColorDialogHandler{}};
    cc.lStructSize = sizeof cc;
    EXPECT_FALSE(ChooseColor(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3));
}

}  // namespace
