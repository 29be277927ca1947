// The player list with its row menu open and the two popups mid-rise, on a private X server: the
// scenes write their pictures, which are read back and checked by a few pixels.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <string>

#include "tests/platform/gtk/fixture.h"
#include "tools/demo/players_scene.h"

namespace {

constexpr uint32_t kListBack = 0xF0FFFF;  // the game's list background
constexpr uint32_t kTeal = 0x008080;      // the popups' gradient

std::string ShotPath(const std::string& name) {
    std::filesystem::path shots = MAVO_SHOTS_DIR;
    std::filesystem::create_directories(shots);
    return (shots / name).string();
}

int Count(cairo_surface_t* shot, int x0, int y0, int x1, int y1, uint32_t rgb) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += PixelAt(shot, x, y) == rgb;
    return n;
}

// Light ink: every channel bright.
int Light(cairo_surface_t* shot, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            uint32_t p = PixelAt(shot, x, y);
            n += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200;
        }
    return n;
}

// Text ink: every channel dark.
int Dark(cairo_surface_t* shot, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            uint32_t p = PixelAt(shot, x, y);
            n += ((p >> 16) & 0xFF) < 90 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90;
        }
    return n;
}

class PlayerScenes : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(TestXServer().DisplayName().empty()); }
};

TEST_F(PlayerScenes, TheListWithItsRowMenuOpen) {
    std::string path = ShotPath("panes-players-menu.png");
    PlayersSceneShot where;
    ASSERT_EQ(RunPlayersScene(path, &where), 0);
    cairo_surface_t* shot = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS);
    const int ox = std::min(where.list.left, where.menu.left), oy = std::min(where.list.top, where.menu.top);
    // The menu lies inside the list's picture, below and right of where it was opened.
    EXPECT_GT(where.menu.top, where.list.top);
    EXPECT_LT(where.menu.bottom, where.list.bottom + 200);
    // The list's background shows beside the menu, the menu's face inside it, with dark text on both.
    int listX = where.list.right - ox - 20, listY = where.list.bottom - oy - 20;
    EXPECT_EQ(PixelAt(shot, listX, listY), kListBack);
    int menuX = where.menu.left - ox, menuY = where.menu.top - oy;
    int menuW = where.menu.right - where.menu.left, menuH = where.menu.bottom - where.menu.top;
    EXPECT_GT(menuH, 150) << "eleven items";
    uint32_t face = PixelAt(shot, menuX + menuW - 6, menuY + menuH / 2);
    EXPECT_NE(face, kListBack);
    EXPECT_GT(Dark(shot, menuX, menuY, menuX + menuW, menuY + menuH), 200) << "the items' text";
    // The header row and the bold own row have text.
    EXPECT_GT(Dark(shot, where.list.left - ox, where.list.top - oy, where.list.right - ox, where.list.top - oy + 24),
              50);
    cairo_surface_destroy(shot);
}

TEST_F(PlayerScenes, BothPopupsMidRise) {
    std::string quitPath = ShotPath("panes-popup-quit.png"), watchPath = ShotPath("panes-popup-watch.png");
    RECT quit{}, watch{};
    ASSERT_EQ(RunAskPopupScene(true, quitPath, &quit, true), 0);
    ASSERT_EQ(RunAskPopupScene(false, watchPath, &watch, true), 0);
    EXPECT_EQ(quit.right - quit.left, 200);
    EXPECT_EQ(watch.right - watch.left, 160);
    EXPECT_LT(quit.bottom - quit.top, 105) << "caught while rising";
    EXPECT_LT(watch.bottom - watch.top, 80);
    cairo_surface_t* a = cairo_image_surface_create_from_png(quitPath.c_str());
    cairo_surface_t* b = cairo_image_surface_create_from_png(watchPath.c_str());
    ASSERT_EQ(cairo_surface_status(a), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_surface_status(b), CAIRO_STATUS_SUCCESS);
    // Teal around the picture, the default picture's light tile at its place, white name text.
    for (cairo_surface_t* s : {a, b}) {
        EXPECT_EQ(PixelAt(s, cairo_image_surface_get_width(s) - 4, 3), kTeal);
        EXPECT_EQ(PixelAt(s, 12, 12), 0xE8F0F4u);
        EXPECT_GT(Light(s, 48, 6, cairo_image_surface_get_width(s), 26), 10);
    }
    // Both side by side in one picture.
    int wa = cairo_image_surface_get_width(a), ha = cairo_image_surface_get_height(a);
    int wb = cairo_image_surface_get_width(b), hb = cairo_image_surface_get_height(b);
    cairo_surface_t* both = cairo_image_surface_create(CAIRO_FORMAT_RGB24, wa + wb + 30, std::max(ha, hb) + 20);
    cairo_t* cr = cairo_create(both);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, a, 10, 10);
    cairo_paint(cr);
    cairo_set_source_surface(cr, b, wa + 20, 10);
    cairo_paint(cr);
    cairo_destroy(cr);
    EXPECT_EQ(cairo_surface_write_to_png(both, ShotPath("panes-popups.png").c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(both);
    cairo_surface_destroy(a);
    cairo_surface_destroy(b);
}

}  // namespace
