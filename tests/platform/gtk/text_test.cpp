// Chinese text drawn with the platform's DrawText reaches a real window as glyphs. The screenshot is
// compared with two renders of the same text made straight with pango: one from a font map that holds
// only a font without Chinese glyphs (what boxes look like) and one from a map that holds only the
// installed Chinese font (what glyphs look like).
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "tests/platform/gtk/fixture.h"

namespace {

const char kTextUtf8[] = "\xE5\xAE\x8B\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87\xE6\xB5\x8B\xE8\xAF\x95";  // 宋体中文测试
constexpr int kPixelSize = 24;
constexpr int kWidth = 320, kHeight = 60;

// A font file of the given coverage: with Chinese or without.
std::string FontFile(bool chinese) {
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_LANG, FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    std::string found;
    for (int pass = 0; pass < 2 && found.empty(); ++pass)
        for (int i = 0; fonts && i < fonts->nfont && found.empty(); ++i) {
            FcLangSet* langs = nullptr;
            FcChar8* file = nullptr;
            FcChar8* family = nullptr;
            if (FcPatternGetLangSet(fonts->fonts[i], FC_LANG, 0, &langs) != FcResultMatch ||
                FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
                continue;
            FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family);
            bool zh = FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) == FcLangEqual;
            // Without Chinese: prefer a plain sans face on the first pass.
            if (!chinese && pass == 0 && (!family || std::string(reinterpret_cast<char*>(family)) != "DejaVu Sans"))
                continue;
            if (zh == chinese) found = reinterpret_cast<char*>(file);
        }
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

// `text` rendered black on white with the only font of a private font map.
cairo_surface_t* RenderWithOnly(const std::string& fontFile) {
    FcConfig* config = FcConfigCreate();
    FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(fontFile.c_str()));
    PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
    FcConfigDestroy(config);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    PangoContext* context = pango_font_map_create_context(map);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* description = pango_font_description_from_string("Sans");
    pango_font_description_set_absolute_size(description, kPixelSize * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, kTextUtf8, -1);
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

// Ink masks compared with their ink's top-left corners put together: shared ink over all ink.
double InkOverlap(cairo_surface_t* a, cairo_surface_t* b) {
    InkStats ia = MeasureInk(a, 0, 0, kWidth, kHeight, 0xFFFFFF);
    InkStats ib = MeasureInk(b, 0, 0, kWidth, kHeight, 0xFFFFFF);
    if (!ia.count || !ib.count) return 0;
    int w = std::max(ia.right - ia.left, ib.right - ib.left);
    int h = std::max(ia.bottom - ia.top, ib.bottom - ib.top);
    auto inked = [](cairo_surface_t* s, const InkStats& st, int x, int y) {
        x += st.left;
        y += st.top;
        if (x >= kWidth || y >= kHeight) return false;
        uint32_t p = PixelAt(s, x, y);
        return ((p >> 8) & 0xFF) < 255 - 64;
    };
    int both = 0, either = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool pa = inked(a, ia, x, y), pb = inked(b, ib, x, y);
            both += pa && pb;
            either += pa || pb;
        }
    return either ? static_cast<double>(both) / either : 0;
}

class GtkTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(TestXServer().DisplayName().empty());
        GtkDisplayOptions options;
        options.input = &m_sink;
        options.install = false;
        m_backend = StartGtkDisplay(options);
        ASSERT_NE(m_backend, nullptr);
    }
    void TearDown() override { StopGtkDisplay(); }
    RecordingSink m_sink;
    DisplayBackend* m_backend = nullptr;
};

TEST_F(GtkTextTest, ChineseTextInSongTiShowsAsGlyphsNotBoxes) {
    std::string latinOnly = FontFile(false), chinese = FontFile(true);
    ASSERT_FALSE(latinOnly.empty()) << "no font without Chinese installed";
    ASSERT_FALSE(chinese.empty()) << "no Chinese font installed";

    HWND hwnd = reinterpret_cast<HWND>(uintptr_t{0x7100000000});
    DisplayWindowInfo info;
    info.window = hwnd;
    info.screenRect = RECT{40, 40, 40 + kWidth, 40 + kHeight};
    info.style = WS_POPUP | WS_CAPTION;
    info.visible = true;
    info.titleUtf8 = "text";
    m_backend->TopLevelCreated(info);

    // The window manager's part: DrawText into the window's surface, then present it.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    HDC dc = CreateSurfaceDC(surface, 0, 0, kWidth, kHeight);
    ASSERT_NE(dc, nullptr);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, white);
    DeleteObject(white);
    HFONT font = CreateFont(-kPixelSize, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT box{4, 4, kWidth, kHeight};
    EXPECT_GT(DrawText(dc, "宋体中文测试", -1, &box, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX), 0);
    SelectObject(dc, old);
    DeleteObject(font);
    RECT changed = TakeDCChangedRect(dc);
    DeleteDC(dc);
    m_backend->Present(hwnd, surface, changed);
    m_backend->Flush();
    for (int i = 0; i < 100 && !GetGtkNativeWindowId(hwnd); ++i) usleep(10000);
    m_backend->Flush();

    cairo_surface_t* shot = CaptureGtkWindow(hwnd);
    ASSERT_NE(shot, nullptr);
    ASSERT_TRUE(SaveGtkWindowPng(hwnd, ArtefactPath("gtk_chinese_text.png")));
    cairo_surface_t* boxes = RenderWithOnly(latinOnly);
    cairo_surface_t* glyphs = RenderWithOnly(chinese);
    cairo_surface_write_to_png(boxes, ArtefactPath("reference_boxes.png").c_str());
    cairo_surface_write_to_png(glyphs, ArtefactPath("reference_glyphs.png").c_str());

    InkStats ink = MeasureInk(shot, 0, 0, kWidth, kHeight, 0xFFFFFF);
    // Six ideographs of 24 pixels: a line of text about 6 x 24 wide, with real ink.
    EXPECT_GT(ink.count, 300);
    EXPECT_GT(ink.right - ink.left, 5 * kPixelSize);
    double likeBoxes = InkOverlap(shot, boxes);
    double likeGlyphs = InkOverlap(shot, glyphs);
    RecordProperty("overlap_boxes", std::to_string(likeBoxes));
    RecordProperty("overlap_glyphs", std::to_string(likeGlyphs));
    // The references themselves must tell boxes from glyphs, or the comparison proves nothing.
    EXPECT_LT(InkOverlap(boxes, glyphs), 0.5);
    EXPECT_LT(likeBoxes, 0.5);
    EXPECT_GT(likeGlyphs, likeBoxes + 0.2) << "boxes " << likeBoxes << ", glyphs " << likeGlyphs;

    cairo_surface_destroy(boxes);
    cairo_surface_destroy(glyphs);
    cairo_surface_destroy(shot);
    cairo_surface_destroy(surface);
}

}  // namespace
