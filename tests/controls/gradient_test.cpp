// The gradient's bands: pure bands of a stop table, blends with their step counts and widths, the
// offset's rotation, and drawing top to bottom.
#include <gtest/gtest.h>

#include <climits>
#include <numeric>
#include <vector>

#include "controls/gradient.h"
#include "platform/user/user.h"

namespace {

constexpr COLORREF kA = RGB(0, 128, 128);
constexpr COLORREF kB = RGB(255, 255, 255);

int Sum(const std::vector<GRADIENT_BAND>& bands) {
    int total = 0;
    for (const auto& b : bands) total += b.width;
    return total;
}

// The colour at every pixel of the bands.
std::vector<COLORREF> Pixels(const std::vector<GRADIENT_BAND>& bands) {
    std::vector<COLORREF> out;
    // A negative width would turn into a huge count in this cast, so the bands need widths of zero
    // or more.
    for (const auto& b : bands) out.insert(out.end(), static_cast<size_t>(b.width), b.colour);
    return out;
}

TEST(Gradient, TwoEqualStopsAreASolidHalf) {
    CGradient g;
    // Three stops over 100 pixels lie 50 apart: A to A fills pixels 0 to 49, and the blend from A
    // to B takes 50 to 99.
    g.SetColours(3, kA, kA, kB);
    auto bands = g.GetBands(0, 100, 0, -1, INT_MAX);
    ASSERT_EQ(Sum(bands), 100);
    std::vector<COLORREF> pixels = Pixels(bands);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(pixels[static_cast<size_t>(i)], kA) << i;
    EXPECT_EQ(bands[0].width, 50) << "one band for the solid half";
    EXPECT_EQ(pixels[50], kA) << "the blend starts at A";
    EXPECT_NE(pixels[99], kA);
    // Red runs from 0 in A to 255 in B, so it may stay level from one pixel to the next but must
    // not fall.
    for (int i = 51; i < 100; ++i)
        EXPECT_GE(GetRValue(pixels[static_cast<size_t>(i)]), GetRValue(pixels[static_cast<size_t>(i) - 1])) << i;
}

TEST(Gradient, BlendTable) {
    // The blend has at most 255 bands here and no more than one for each pixel: 1000 pixels give
    // 1000 / 255 = 3.9, hence widths of 3 and 4, while 10 pixels give 10 bands of 1.
    struct Case {
        int length;
        size_t bands;
        int minWidth, maxWidth;
    } cases[] = {
        {10, 10, 1, 1},
        {1000, 255, 3, 4},
        {255, 255, 1, 1},
        {3, 3, 1, 1},
    };
    for (const Case& c : cases) {
        CGradient g;
        g.SetColours(2, RGB(0, 0, 0), RGB(0, 0, 255));
        auto bands = g.GetBands(0, c.length, 0, -1, INT_MAX);
        EXPECT_EQ(bands.size(), c.bands) << c.length;
        EXPECT_EQ(Sum(bands), c.length) << c.length;
        for (const auto& b : bands) {
            EXPECT_GE(b.width, c.minWidth) << c.length;
            EXPECT_LE(b.width, c.maxWidth) << c.length;
        }
        EXPECT_EQ(bands.front().colour, RGB(0, 0, 0));
        // The last band stops one step short of the end colour: with 10 bands its blue is 255 * 9
        // / 10 = 229, with 3 it is 170, with 255 it is 254.
        EXPECT_EQ(GetBValue(bands.back().colour), c.bands == 255 ? 254 : 255 * (c.bands - 1) / c.bands);
    }
}

TEST(Gradient, AnOffsetOfTheTotalEitherWayIsNoOffset) {
    CGradient g;
    g.SetColours(3, RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255));
    auto plain = Pixels(g.GetBands(0, 120, 0, -1, INT_MAX));
    EXPECT_EQ(Pixels(g.GetBands(120, 120, 0, -1, INT_MAX)), plain);
    EXPECT_EQ(Pixels(g.GetBands(-120, 120, 0, -1, INT_MAX)), plain);
    // A real offset rotates: pixel i shows what pixel i - offset showed.
    auto rotated = Pixels(g.GetBands(30, 120, 0, -1, INT_MAX));
    ASSERT_EQ(rotated.size(), plain.size());
    // Pixel 0 shows plain[90] and pixel 30 shows plain[0]. Adding 120 before taking 30 off keeps
    // the unsigned index from wrapping below zero.
    for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(rotated[i], plain[(i + 120 - 30) % 120]) << i;
    auto back = Pixels(g.GetBands(-30, 120, 0, -1, INT_MAX));
    for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(back[i], plain[(i + 30) % 120]) << i;
}

TEST(Gradient, OneColourAndNone) {
    CGradient one;
    one.SetColours(1, kA);
    auto bands = one.GetBands(0, 80, 0, -1, INT_MAX);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].colour, kA);
    EXPECT_EQ(bands[0].width, 80) << "the end of -1 is the total, not a negative width";
    // Rotating a single colour must not split its band in two at the wrap.
    EXPECT_EQ(one.GetBands(15, 80, 0, -1, INT_MAX)[0].width, 80);
    CGradient none;
    EXPECT_TRUE(none.GetBands(0, 80, 0, -1, INT_MAX).empty());
}

TEST(Gradient, APartOfTheRange) {
    CGradient g;
    g.SetColours(2, RGB(0, 0, 0), RGB(0, 0, 200));
    auto whole = Pixels(g.GetBands(0, 200, 0, -1, INT_MAX));
    auto part = Pixels(g.GetBands(0, 200, 50, 150, INT_MAX));
    ASSERT_EQ(part.size(), 100u);
    // The range 50 to 150 leaves out its end, so it has 100 pixels and the first is whole[50]; the
    // blend is still laid out over the full 200.
    for (size_t i = 0; i < part.size(); ++i) EXPECT_EQ(part[i], whole[i + 50]) << i;
    // At most the maximum steps.
    EXPECT_LE(g.GetBands(0, 200, 0, -1, 16).size(), 16u);
}

TEST(Gradient, DrawsTopToBottomInto240By120) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's DC: a new memory DC holds a monochrome bitmap, and one compatible
    // with it would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 240, 120);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    CGradient g;
    g.SetDirection(CGradient::kTopToBottom);
    g.SetColours(3, kA, kA, kB);
    g.Draw(CDC::FromHandle(dc), 0, 0, 240, 120, 0, -1, 0);
    // With 120 rows the stops lie at 0, 60 and 120, so row 59 is the last solid one.
    for (int x : {0, 120, 239}) {
        EXPECT_EQ(GetPixel(dc, x, 0), kA) << x;
        EXPECT_EQ(GetPixel(dc, x, 59), kA) << x;
        EXPECT_EQ(GetPixel(dc, x, 119), GetPixel(dc, 0, 119)) << "rows are one colour";
    }
    COLORREF last = GetPixel(dc, 10, 119);
    // One step for each of the 60 blended rows puts red at 255 * 59 / 60 = 250 in the last one.
    EXPECT_GT(GetRValue(last), 240) << "near the bottom colour";
    EXPECT_GT(GetRValue(GetPixel(dc, 10, 90)), GetRValue(GetPixel(dc, 10, 70)));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

}  // namespace
