// The controls' demo scenes on a private X server: each writes its screenshot, which is read back
// and checked by pixels.
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>

#include "controls/owner_draw_menu.h"
#include "tests/platform/gtk/fixture.h"
#include "tools/demo/buttons_scene.h"
#include "tools/demo/menu_scene.h"
#include "tools/demo/popup_scene.h"

namespace {

uint32_t Rgb(COLORREF c) {
    return static_cast<uint32_t>(GetRValue(c)) << 16 | static_cast<uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
}

// The PNG as an image surface (the caller destroys it), null when it is not one.
cairo_surface_t* LoadShot(const std::string& path) {
    cairo_surface_t* shot = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(shot) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(shot);
        return nullptr;
    }
    return shot;
}

struct MenuShot {
    int width = 0, height = 0;
    int selectedRows = 0;  // rows whose right side has the selection colour
    int tintedRows = 0;    // rows with the face colour in the icon column and the menu colour at the right
};

MenuShot ReadMenuShot(cairo_surface_t* shot, COLORREF selection, COLORREF face, COLORREF menu) {
    MenuShot m;
    m.width = cairo_image_surface_get_width(shot);
    m.height = cairo_image_surface_get_height(shot);
    for (int y = 0; y < m.height; ++y) {
        uint32_t right = PixelAt(shot, m.width - 10, y);
        if (right == Rgb(selection)) ++m.selectedRows;
        if (face != menu && PixelAt(shot, 6, y) == Rgb(face) && right == Rgb(menu)) ++m.tintedRows;
    }
    return m;
}

class ControlScenes : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(TestXServer().DisplayName().empty()); }
};

TEST_F(ControlScenes, TheClassicMenuHasAHighlightedItemAndNoTintedColumn) {
    std::string path = ArtefactPath("menu-classic.png");
    ASSERT_EQ(RunMenuScene(false, path), 0);
    cairo_surface_t* shot = LoadShot(path);
    ASSERT_NE(shot, nullptr);
    MenuShot m = ReadMenuShot(shot, GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_3DFACE), kFlatMenuColour);
    cairo_surface_destroy(shot);
    EXPECT_GT(m.width, 100);
    EXPECT_GT(m.height, 150) << "eleven items";
    EXPECT_GE(m.selectedRows, 15) << "the details item under the pointer";
    EXPECT_LE(m.selectedRows, 30) << "one item only";
    EXPECT_EQ(m.tintedRows, 0);
}

TEST_F(ControlScenes, TheFlatMenuHasATintedColumnAndALightSelection) {
    std::string path = ArtefactPath("menu-flat.png");
    ASSERT_EQ(RunMenuScene(true, path), 0);
    cairo_surface_t* shot = LoadShot(path);
    ASSERT_NE(shot, nullptr);
    COLORREF selection = COwnerDrawMenu::LightenColour(GetSysColor(COLOR_HIGHLIGHT), 0.7);
    MenuShot m = ReadMenuShot(shot, selection, GetSysColor(COLOR_3DFACE), kFlatMenuColour);
    cairo_surface_destroy(shot);
    EXPECT_GE(m.selectedRows, 15);
    EXPECT_LE(m.selectedRows, 30);
    EXPECT_GT(m.tintedRows, 100) << "every plain item's icon column";
}

}  // namespace

namespace {

TEST_F(ControlScenes, ThePopupIsMidRise250MsAfterItsStart) {
    std::string path = ArtefactPath("popup.png");
    PopupSceneShot geometry;
    ASSERT_EQ(RunPopupScene(250, path, &geometry), 0);
    cairo_surface_t* shot = LoadShot(path);
    ASSERT_NE(shot, nullptr);
    int width = cairo_image_surface_get_width(shot), height = cairo_image_surface_get_height(shot);
    EXPECT_EQ(width, 240);
    // 20 ms steps of 5 pixels on a real clock, about 60 by now; a loaded machine runs the steps late,
    // so only "out, and still rising" is certain.
    EXPECT_GE(height, 5);
    EXPECT_LT(height, 120);
    EXPECT_EQ(geometry.window.bottom, geometry.workArea.bottom) << "rising out of the bottom";
    EXPECT_EQ(geometry.window.right, geometry.workArea.right - 10);
    EXPECT_EQ(geometry.window.bottom - geometry.window.top, height);
    // The teal upper half, and the links' text on it.
    EXPECT_EQ(PixelAt(shot, width - 5, 2), 0x008080u);
    InkStats ink = MeasureInk(shot, 0, 0, width, height / 2 + 5, 0x008080u);
    EXPECT_GT(ink.count, 30) << "the first link's text";
    cairo_surface_destroy(shot);
}

}  // namespace

namespace {

TEST_F(ControlScenes, TheButtonRowShowsEachState) {
    std::string path = ArtefactPath("buttons.png");
    ASSERT_EQ(RunButtonsScene(path), 0);
    cairo_surface_t* shot = LoadShot(path);
    ASSERT_NE(shot, nullptr);
    // A face pixel near each button's top-left corner.
    auto face = [&](int i) {
        int x = kSceneMargin + i * (kSceneButtonWidth + kSceneButtonGap) + 2;
        return PixelAt(shot, x, kSceneButtonTop + 2);
    };
    EXPECT_EQ(face(0), Rgb(kSceneFaceOut)) << "normal";
    EXPECT_EQ(face(1), Rgb(kSceneFaceIn)) << "hovered";
    EXPECT_EQ(face(2), Rgb(kSceneFaceIn)) << "pressed";
    EXPECT_EQ(face(3), Rgb(kSceneFaceIn)) << "checked";
    EXPECT_EQ(face(4), Rgb(kSceneFaceOut)) << "disabled";
    EXPECT_EQ(face(5), Rgb(kSceneFaceFocus)) << "focused";
    for (int i = 0; i < 6; ++i) {
        int x = kSceneMargin + i * (kSceneButtonWidth + kSceneButtonGap);
        InkStats ink = MeasureInk(shot, x + 28, kSceneButtonTop + 4, x + kSceneButtonWidth - 2,
                                  kSceneButtonTop + kSceneButtonHeight - 4, face(i));
        EXPECT_GT(ink.count, 20) << i << ": the caption";
    }
    // The emoticon row: white faces, each with its yellow disc.
    for (int i = 0; i < 8; ++i) {
        int x = kSceneMargin + i * (kSceneEmoticonSide + 2);
        EXPECT_EQ(PixelAt(shot, x + 1, kSceneEmoticonTop + 1), 0xFFFFFFu) << i;
        uint32_t centre = PixelAt(shot, x + kSceneEmoticonSide / 2 - 4, kSceneEmoticonTop + kSceneEmoticonSide / 2);
        EXPECT_GT((centre >> 16) & 0xFF, 200u) << i << ": the disc";
    }
    cairo_surface_destroy(shot);
}

}  // namespace
