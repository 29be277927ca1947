// The operate pane and its dialogs on a private X server with the default skin: each scene's screenshot
// is read back and checked by a few pixels.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <string>

#include "panes/operate_view.h"
#include "platform/user/user.h"
#include "tests/platform/gtk/fixture.h"
#include "tools/demo/operate_scenes.h"

namespace {

// COLORREF keeps red in its lowest byte, the reverse of the 0xRRGGBB values Shot::At returns, so
// the channels are swapped before comparing. For example, 16512 is 0x004080, with red 0x80 and
// green 0x40, and becomes 0x804000.
uint32_t Rgb(COLORREF c) {
    return static_cast<uint32_t>(GetRValue(c)) << 16 | static_cast<uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
}

// All three channels must be below 0x60, so near-black text and shadows count while a pure blue
// such as 0x0000FF does not.
bool Dark(uint32_t p) {
    return ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
}

// Owns the cairo surface of one screenshot and releases it at the end of the test. A failed load
// gives cairo's error surface, not null, so construction never reports it: check Ok() before
// reading sizes or pixels.
class Shot {
public:
    explicit Shot(const std::string& path) : m_surface(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Shot() { cairo_surface_destroy(m_surface); }
    bool Ok() const { return cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS; }
    int Width() const { return cairo_image_surface_get_width(m_surface); }
    int Height() const { return cairo_image_surface_get_height(m_surface); }
    uint32_t At(int x, int y) const { return PixelAt(m_surface, x, y) & 0xFFFFFF; }
    // How many pixels of [left, right) x [top, bottom) match.
    template <typename Match>
    int Count(int left, int top, int right, int bottom, Match match) const {
        int n = 0;
        // Right and bottom are exclusive. An empty or inverted rectangle counts 0, which fails a
        // "greater than" check but satisfies an "equals 0" one.
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += match(At(x, y)) ? 1 : 0;
        return n;
    }

private:
    cairo_surface_t* m_surface;
};

class OperateShots : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no scene runs without a display. The
    // folder is made here because ShotPath only joins strings.
    void SetUp() override {
        ASSERT_FALSE(TestXServer().DisplayName().empty());
        std::filesystem::create_directories(MAVO_SHOTS_DIR);
    }
    static std::string ShotPath(const char* name) { return std::string(MAVO_SHOTS_DIR) + "/" + name; }
};

TEST_F(OperateShots, TheOperatePaneShowsFourButtonsOnTheSkinsBackground) {
    const std::string path = ShotPath("panes-operate.png");
    // The scene must succeed before its file is read, as a picture from an earlier run could still
    // be lying at the same path.
    ASSERT_EQ(RunOperateScene(path), 0);
    Shot shot(path);
    ASSERT_TRUE(shot.Ok());
    ASSERT_EQ(shot.Width(), kOperateSceneWidth);
    ASSERT_EQ(shot.Height(), kOperateSceneHeight);
    RECT places[COperateView::kButtons];
    // The places come from the view's own layout for the picture's size, so the checks below
    // follow a change in that layout.
    COperateView::LayoutButtons(shot.Width(), shot.Height(), 56, 24, places);
    const uint32_t face = Rgb(GetSysColor(COLOR_BTNFACE));
    for (int k = 0; k < COperateView::kButtons; ++k) {
        SCOPED_TRACE(k);
        const RECT& r = places[k];
        EXPECT_GT(shot.Count(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2, [&](uint32_t p) { return p == face; }),
                  200);
        // The inset keeps the button's dark edges out of the count, which matters most for the
        // third button, where exactly 0 is expected.
        const int ink = shot.Count(r.left + 3, r.top + 3, r.right - 3, r.bottom - 3, Dark);
        if (k == 2)
            EXPECT_EQ(ink, 0) << "no caption";
        else
            EXPECT_GT(ink, 20) << "a caption";
    }
    // Between the buttons the background's two colours; the corner at the top right.
    const int middle = (places[0].right + places[1].left) / 2;
    EXPECT_TRUE(shot.At(middle, 25) == 0xD8E2CC || shot.At(middle, 25) == 0xCCD8BE) << std::hex << shot.At(middle, 25);
    EXPECT_EQ(shot.At(shot.Width() - 1, 1), 0x6E8A58u);
    EXPECT_NE(shot.At(shot.Width() - 6, 1), 0x6E8A58u) << "the corner begins 5 pixels from the edge";
}

TEST_F(OperateShots, TheQuitRequestShowsItsThreeButtonsWithOneRequestLeft) {
    const std::string path = ShotPath("panes-quit.png");
    ASSERT_EQ(RunQuitScene(path), 0);
    Shot shot(path);
    ASSERT_TRUE(shot.Ok());
    // 309 and 150 are the right and bottom edges of the last button below, so a larger picture
    // contains all three rectangles.
    EXPECT_GT(shot.Width(), 309);
    EXPECT_GT(shot.Height(), 150);
    // The buttons at their pixel places (96 dpi), each with a caption.
    const RECT buttons[] = {{24, 125, 106, 150}, {129, 125, 209, 150}, {229, 125, 309, 150}};
    for (const RECT& r : buttons) {
        SCOPED_TRACE(r.left);
        EXPECT_GT(shot.Count(r.left + 3, r.top + 4, r.right - 3, r.bottom - 4, Dark), 20);
        // The edges are exclusive, so the first button's lower corners are the pixels (24, 149)
        // and (105, 149); one dark corner is enough.
        EXPECT_TRUE(Dark(shot.At(r.left, r.bottom - 1)) || Dark(shot.At(r.right - 1, r.bottom - 1)))
            << "a button's shadow";
    }
    // The explanation above the reason.
    EXPECT_GT(shot.Count(10, 5, shot.Width() - 10, 50, Dark), 300);
}

TEST_F(OperateShots, TheSettingsShowTheBankerColourSwatch) {
    const std::string path = ShotPath("panes-settings.png");
    ASSERT_EQ(RunSettingsScene(path), 0);
    Shot shot(path);
    ASSERT_TRUE(shot.Ok());
    // 16512 is red 0x80, green 0x40, blue 0.
    const int swatch = shot.Count(0, 0, shot.Width(), shot.Height(), [](uint32_t p) { return p == 0x804000; });
    // More than a 20 by 20 area of the exact colour, so a few stray pixels cannot pass for the
    // swatch.
    EXPECT_GT(swatch, 400);
    // Four check boxes' texts on the left.
    EXPECT_GT(shot.Count(30, 5, shot.Width() / 2, 110, Dark), 400);
}

TEST_F(OperateShots, TheDetailsShowThePortraitFieldsAndLinksOnWhite) {
    const std::string path = ShotPath("panes-details.png");
    ASSERT_EQ(RunDetailsScene(path), 0);
    Shot shot(path);
    ASSERT_TRUE(shot.Ok());
    EXPECT_EQ(shot.At(shot.Width() - 5, 5), 0xFFFFFFu);
    // The area is 32 by 32, so over 300 of 1024 pixels must differ from the white background.
    EXPECT_GT(shot.Count(10, 4, 42, 36, [](uint32_t p) { return p != 0xFFFFFF; }), 300) << "the portrait";
    EXPECT_GT(shot.Count(0, 50, shot.Width(), shot.Height() - 40, Dark), 1500) << "the fields";
    // Strong blue with little red: white fails on its red, black text on its blue. The field count
    // above stops where this 40-pixel strip begins.
    EXPECT_GT(shot.Count(shot.Width() / 2, shot.Height() - 40, shot.Width(), shot.Height(),
                         [](uint32_t p) { return (p & 0xFF) > 0xB0 && ((p >> 16) & 0xFF) < 0x40; }),
              20)
        << "the two blue links";
}

}  // namespace
