// The controls demo on a private X server: mavo_demo runs as its own process, shows every standard
// control with a tooltip and an open popup menu, and writes its screenshot. The picture is then read
// by pixels: the tip, the menu's bar on its first item, the progress bar's fill, the list's selected row, and a
// Chinese label drawn as glyphs rather than missing-glyph boxes.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "platform/user/user.h"
#include "tests/platform/gtk/fixture.h"

namespace {

uint32_t Rgb(COLORREF c) {
    return static_cast<uint32_t>(GetRValue(c)) << 16 | static_cast<uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
}

struct DemoRun {
    int status = -1;
    std::string output;
    std::map<std::string, RECT> at;  // "at NAME L T R B" lines
    std::string screenshot;
    int progress = -1;  // the progress bar's position, of 100
};

DemoRun RunDemo(const std::string& png) {
    DemoRun run;
    std::string command = std::string("'") + MAVO_DEMO_PATH + "' controls --screenshot '" + png + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char line[512];
    while (fgets(line, sizeof line, pipe)) {
        run.output += line;
        std::istringstream in(line);
        std::string word, name;
        in >> word;
        if (word == "at") {
            RECT r{};
            in >> name >> r.left >> r.top >> r.right >> r.bottom;
            run.at[name] = r;
        } else if (word == "progress-fill") {
            in >> run.progress;
        } else if (word == "screenshot") {
            in >> run.screenshot;
        }
    }
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

int CountColour(cairo_surface_t* shot, const RECT& r, uint32_t colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += PixelAt(shot, x, y) == colour;
    return n;
}

// ---- Glyphs or boxes

bool Inked(cairo_surface_t* image, int x, int y, uint32_t background) {
    uint32_t p = PixelAt(image, x, y);
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((background >> shift) & 0xFF)) > 64)
            return true;
    return false;
}

struct Region {
    cairo_surface_t* image;
    RECT rect;
    uint32_t background;
};

// The two ink masks laid on each other by their ink's top-left corners: shared ink over all ink.
double InkOverlap(const Region& a, const Region& b) {
    InkStats ia = MeasureInk(a.image, a.rect.left, a.rect.top, a.rect.right, a.rect.bottom, a.background);
    InkStats ib = MeasureInk(b.image, b.rect.left, b.rect.top, b.rect.right, b.rect.bottom, b.background);
    if (!ia.count || !ib.count) return 0;
    int w = std::max(ia.right - ia.left, ib.right - ib.left), h = std::max(ia.bottom - ia.top, ib.bottom - ib.top);
    auto at = [](const Region& r, const InkStats& st, int x, int y) {
        x += st.left;
        y += st.top;
        return x < st.right && y < st.bottom && Inked(r.image, x, y, r.background);
    };
    int both = 0, either = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool pa = at(a, ia, x, y), pb = at(b, ib, x, y);
            both += pa && pb;
            either += pa || pb;
        }
    return either ? static_cast<double>(both) / either : 0;
}

// A font file with Chinese glyphs or without.
std::string FontFile(bool chinese) {
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_LANG, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    std::string found;
    for (int i = 0; fonts && i < fonts->nfont && found.empty(); ++i) {
        FcLangSet* langs = nullptr;
        FcChar8* file = nullptr;
        if (FcPatternGetLangSet(fonts->fonts[i], FC_LANG, 0, &langs) != FcResultMatch ||
            FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
            continue;
        bool zh = FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) == FcLangEqual;
        if (zh == chinese) found = reinterpret_cast<char*>(file);
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

// `utf8` black on white at `pixels` with the only font of a private font map.
cairo_surface_t* RenderWithOnly(const std::string& fontFile, const char* utf8, int pixels) {
    FcConfig* config = FcConfigCreate();
    FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(fontFile.c_str()));
    PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
    FcConfigDestroy(config);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 40);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    PangoContext* context = pango_font_map_create_context(map);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* description = pango_font_description_from_string("Sans");
    pango_font_description_set_absolute_size(description, pixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, utf8, -1);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, 4, 4);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(description);
    g_object_unref(layout);
    g_object_unref(context);
    g_object_unref(map);
    cairo_destroy(cr);
    return surface;
}

TEST(ControlsDemo, EveryControlIsOnTheScreenshotWithTheMenuOpen) {
    ASSERT_FALSE(TestXServer().DisplayName().empty());
    std::string png = ArtefactPath("shots/platform-controls.png");
    std::filesystem::create_directories(std::filesystem::path(png).parent_path());
    std::filesystem::remove(png);
    DemoRun run = RunDemo(png);
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.screenshot, png) << run.output;
    for (const char* part : {"window", "menu", "menu-item", "tip", "progress", "list-selected", "list-other", "label"})
        ASSERT_TRUE(run.at.count(part)) << part << " missing in:\n" << run.output;
    cairo_surface_t* shot = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS);
    const RECT window = run.at["window"];
    ASSERT_EQ(cairo_image_surface_get_width(shot), window.right - window.left);
    ASSERT_EQ(cairo_image_surface_get_height(shot), window.bottom - window.top);

    // The menu and the tip lie inside the picture, apart from each other.
    RECT menu = run.at["menu"], tip = run.at["tip"];
    for (const RECT& r : {menu, tip}) {
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, window.right);
        EXPECT_LE(r.bottom, window.bottom);
    }
    bool apart = menu.right <= tip.left || tip.right <= menu.left || menu.bottom <= tip.top || tip.bottom <= menu.top;
    EXPECT_TRUE(apart);

    // The tip in the info colours, with its text.
    EXPECT_EQ(PixelAt(shot, tip.left + 1, tip.top + 1), Rgb(GetSysColor(COLOR_INFOBK)));
    EXPECT_GT(MeasureInk(shot, tip.left + 2, tip.top + 2, tip.right - 2, tip.bottom - 2, Rgb(GetSysColor(COLOR_INFOBK)))
                  .count,
              40);

    const uint32_t highlight = Rgb(GetSysColor(COLOR_HIGHLIGHT));
    // The first item carries the bar with its text on it; the item below it
    // is plain menu.
    RECT item = run.at["menu-item"];
    int itemArea = (item.right - item.left) * (item.bottom - item.top);
    EXPECT_GT(CountColour(shot, item, highlight), itemArea / 2);
    EXPECT_GT(MeasureInk(shot, item.left, item.top, item.right, item.bottom, highlight).count, 20)
        << "no text on the bar";
    RECT below{item.left, item.bottom + 2, item.right, item.bottom + 2 + (item.bottom - item.top) - 4};
    EXPECT_EQ(CountColour(shot, below, highlight), 0);
    EXPECT_EQ(PixelAt(shot, item.left + 2, item.bottom + 6), Rgb(GetSysColor(COLOR_MENU)));

    // The progress bar's fill reaches as far along as its position is of the range, and stops there.
    ASSERT_GT(run.progress, 0);
    RECT bar = run.at["progress"];
    int mid = (bar.top + bar.bottom) / 2, lastFill = -1;
    for (int x = bar.left; x < bar.right; ++x)
        if (PixelAt(shot, x, mid) == highlight) lastFill = x;
    ASSERT_GE(lastFill, 0) << "no fill";
    double reached = static_cast<double>(lastFill + 1 - bar.left) / (bar.right - bar.left);
    EXPECT_NEAR(reached, run.progress / 100.0, 0.08);

    // The selected row in the highlight colour across its width; the next row not.
    RECT selected = run.at["list-selected"], other = run.at["list-other"];
    int row = (selected.top + selected.bottom) / 2, across = 0;
    for (int x = selected.left; x < selected.right; ++x) across += PixelAt(shot, x, row) == highlight;
    EXPECT_GT(across, (selected.right - selected.left) * 6 / 10);
    EXPECT_EQ(CountColour(shot, other, highlight), 0);

    // The label "玩家昵称：" has ink, and it looks like glyphs, not boxes; the references, rendered
    // with a font without Chinese and with the Chinese font, must themselves be told apart this way.
    RECT label = run.at["label"];
    const uint32_t face = Rgb(GetSysColor(COLOR_BTNFACE));
    InkStats ink = MeasureInk(shot, label.left, label.top, label.right, label.bottom, face);
    EXPECT_GT(ink.count, 60);
    EXPECT_GT(ink.right - ink.left, 40);
    std::string latinOnly = FontFile(false), chinese = FontFile(true);
    ASSERT_FALSE(latinOnly.empty() || chinese.empty()) << "the fonts to compare with are missing";
    const char* text = "\xE7\x8E\xA9\xE5\xAE\xB6\xE6\x98\xB5\xE7\xA7\xB0";  // 玩家昵称
    // Without the full-width colon, which a font without Chinese would miss as well.
    Region shown{shot, {label.left, label.top, ink.left + (ink.right - ink.left) * 4 / 5, label.bottom}, face};
    // The best likeness over the sizes the label's font may have, for each reference.
    double likeBoxes = 0, likeGlyphs = 0, refsApart = 1;
    for (int pixels = 10; pixels <= 16; ++pixels) {
        cairo_surface_t* boxes = RenderWithOnly(latinOnly, text, pixels);
        cairo_surface_t* glyphs = RenderWithOnly(chinese, text, pixels);
        Region b{boxes, {0, 0, 200, 40}, 0xFFFFFF}, g{glyphs, {0, 0, 200, 40}, 0xFFFFFF};
        likeBoxes = std::max(likeBoxes, InkOverlap(shown, b));
        likeGlyphs = std::max(likeGlyphs, InkOverlap(shown, g));
        refsApart = std::min(refsApart, 1 - InkOverlap(b, g));
        cairo_surface_destroy(boxes);
        cairo_surface_destroy(glyphs);
    }
    RecordProperty("overlap_boxes", std::to_string(likeBoxes));
    RecordProperty("overlap_glyphs", std::to_string(likeGlyphs));
    EXPECT_GT(refsApart, 0.5) << "the references do not tell boxes from glyphs";
    EXPECT_GT(likeGlyphs, likeBoxes + 0.2) << "boxes " << likeBoxes << ", glyphs " << likeGlyphs;
    cairo_surface_destroy(shot);
}

}  // namespace
