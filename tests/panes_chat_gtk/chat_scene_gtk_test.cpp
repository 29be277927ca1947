// The chat scene on the private X server: its screenshot is read back and checked by pixels (the
// link's colour and underline, an emoticon at its place, the open picker's first button, the
// coloured and sized lines).
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/platform/gtk/fixture.h"
#include "tools/demo/chat_scene.h"

namespace {

// A 24-bit BMP file's pixels (0xRRGGBB), top row first; empty when it is not one.
std::vector<uint32_t> ReadBmp(const std::string& path, int* width, int* height) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return {};
    auto le = [&](size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24; };
    int w = le(18), h = le(22), offset = le(10);
    bool bottomUp = h > 0;
    if (h < 0) h = -h;
    int stride = (w * 3 + 3) / 4 * 4;
    if (b.size() < static_cast<size_t>(offset + stride * h)) return {};
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        int row = bottomUp ? h - 1 - y : y;
        for (int x = 0; x < w; ++x) {
            size_t at = static_cast<size_t>(offset + row * stride + 3 * x);
            out[static_cast<size_t>(y) * w + x] = b[at + 2] << 16 | b[at + 1] << 8 | b[at];
        }
    }
    *width = w;
    *height = h;
    return out;
}

// How many of the face's non-white pixels the shot shows at (x, y).
double FaceMatch(cairo_surface_t* shot, int x, int y, const std::string& face) {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels = ReadBmp(face, &w, &h);
    if (pixels.empty()) return -1;
    int total = 0, same = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            uint32_t p = pixels[static_cast<size_t>(j) * w + i];
            if (p == 0xFFFFFF) continue;
            ++total;
            same += (PixelAt(shot, x + i, y + j) & 0xFFFFFF) == p;
        }
    return total ? static_cast<double>(same) / total : -1;
}

// Near the colour: text is drawn with anti-aliased edges.
bool Near(uint32_t p, uint32_t colour) {
    for (int shift : {16, 8, 0}) {
        int a = static_cast<int>((p >> shift) & 0xFF), b = static_cast<int>((colour >> shift) & 0xFF);
        if (a - b > 60 || b - a > 60) return false;
    }
    return true;
}

int CountColour(cairo_surface_t* shot, const RECT& r, uint32_t colour, int* bottom = nullptr) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (Near(PixelAt(shot, x, y) & 0xFFFFFF, colour)) {
                ++n;
                if (bottom && y > *bottom) *bottom = y;
            }
    return n;
}

TEST(ChatScene, LinesLinkEmoticonsAndTheOpenPickerShowOnTheScreen) {
    ASSERT_FALSE(TestXServer().DisplayName().empty());
    std::string path = ArtefactPath("chat.png");
    ChatSceneShot at;
    ASSERT_EQ(RunChatScene(path, &at), 0);
    cairo_surface_t* shot = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS);
    const int w = cairo_image_surface_get_width(shot), h = cairo_image_surface_get_height(shot);
    // The link: blue text with its underline below the glyphs.
    RECT link = at.link;
    link.bottom += 4;
    int underline = 0;
    EXPECT_GT(CountColour(shot, link, 0x0000FF, &underline), 20) << "the link's colour";
    EXPECT_GE(underline, at.link.bottom - 3) << "underlined";
    // Emoticon 3 right after "大家好", emoticon 1 on the picker's first button.
    EXPECT_GT(FaceMatch(shot, at.emoticon.left, at.emoticon.top, CHAT_SHARE_FACES "/3.bmp"), 0.9);
    EXPECT_GT(FaceMatch(shot, at.pickerFirst.left + 2, at.pickerFirst.top + 2, CHAT_SHARE_FACES "/1.bmp"), 0.9);
    EXPECT_GE(at.picker.right - at.picker.left, 240) << "ten columns";
    EXPECT_LE(at.picker.right - at.picker.left, 244);
    EXPECT_GE(at.picker.bottom - at.picker.top, 4 * 24) << "four rows of the forty faces";
    EXPECT_LE(at.picker.bottom, h);
    // The red amounts and the large bold green line.
    RECT all{0, 0, w, at.picker.top};
    EXPECT_GT(CountColour(shot, all, 0xFF0000), 30);
    int greenBottom = 0;
    int green = CountColour(shot, all, 0x008000, &greenBottom);
    EXPECT_GT(green, 60);
    int greenTop = h;
    for (int y = 0; y < at.picker.top && greenTop == h; ++y)
        for (int x = 0; x < w; ++x)
            if (Near(PixelAt(shot, x, y) & 0xFFFFFF, 0x008000)) {
                greenTop = y;
                break;
            }
    EXPECT_GE(greenBottom - greenTop, 13) << "the 12-point line is taller than the 9-point ones";
    cairo_surface_destroy(shot);
}

}  // namespace
