// SetROP2 on lines and rectangles, and AlphaBlend with constant and per-pixel alpha, as pixel tables.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/platform/gdi/canvas.h"

namespace {

// Colours here are COLORREF values, 0x00BBGGRR, so 0x0000FF is red and 0x00FF00 is green.
struct Rop2Case {
    int mode;
    COLORREF pen;
    COLORREF below;
    COLORREF expected;
};

class Rop2Lines : public testing::TestWithParam<Rop2Case> {};

// The pen is one pixel wide and the line runs from x = 1 to 5 on the middle row. The pixels next
// to it therefore show whether anything was drawn beyond x = 1..4.
TEST_P(Rop2Lines, LineMixesItsPenWithThePixelsBelow) {
    const Rop2Case& c = GetParam();
    Canvas canvas(6, 3, c.below);
    HPEN pen = CreatePen(PS_SOLID, 1, c.pen);
    HGDIOBJ old = SelectObject(canvas.Dc(), pen);
    // SetROP2 returns the mode it replaces, so this also checks that a new DC starts in
    // R2_COPYPEN.
    EXPECT_EQ(SetROP2(canvas.Dc(), c.mode), R2_COPYPEN);
    EXPECT_EQ(GetROP2(canvas.Dc()), c.mode);
    MoveToEx(canvas.Dc(), 1, 1, nullptr);
    LineTo(canvas.Dc(), 5, 1);
    for (int x = 1; x < 5; ++x) EXPECT_EQ(canvas.At(x, 1), c.expected) << "x " << x;
    EXPECT_EQ(canvas.At(5, 1), c.below);  // the end point is not drawn
    EXPECT_EQ(canvas.At(1, 0), c.below);
    // The pen has to leave the DC before DeleteObject, because GDI does not delete an object that
    // is still selected.
    SelectObject(canvas.Dc(), old);
    DeleteObject(pen);
}

// The modes work bit by bit. R2_MASKPEN ANDs pen and pixel, 0x0F & 0x3C = 0x0C in each channel,
// and R2_XORPEN of equal colours gives black. R2_NOT ignores the pen and inverts what is below, so
// 0x102030 becomes 0xEFDFCF.
INSTANTIATE_TEST_SUITE_P(Modes, Rop2Lines,
                         testing::Values(Rop2Case{R2_COPYPEN, 0x0000FF, 0x00FF00, 0x0000FF},
                                         Rop2Case{R2_XORPEN, 0x0000FF, 0x00FF00, 0x00FFFF},
                                         Rop2Case{R2_XORPEN, 0x123456, 0x123456, 0x000000},
                                         Rop2Case{R2_NOT, 0x0000FF, 0x102030, 0xEFDFCF},
                                         Rop2Case{R2_NOP, 0x0000FF, 0x102030, 0x102030},
                                         Rop2Case{R2_MERGEPEN, 0x0000FF, 0x00FF00, 0x00FFFF},
                                         Rop2Case{R2_MASKPEN, 0x0F0F0F, 0x3C3C3C, 0x0C0C0C},
                                         Rop2Case{R2_BLACK, 0xFFFFFF, 0x808080, 0x000000},
                                         Rop2Case{R2_WHITE, 0x000000, 0x808080, 0xFFFFFF}));

TEST(Rop2, InvertedRectangleOutlineWithAHollowBrushComesBackWhenDrawnTwice) {
    Canvas canvas(8, 6, 0x204060);
    // A marker inside the outline: had the rectangle filled its inside, this green would have been
    // inverted as well.
    canvas.Set(3, 3, 0x00FF00);
    HDC dc = canvas.Dc();
    SetROP2(dc, R2_NOT);
    // R2_NOT applies to the fill as much as to the outline, so only a hollow brush keeps the
    // inside out of it.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // The right and bottom edges are exclusive: the outline runs over x = 1..6 and y = 1..4.
    Rectangle(dc, 1, 1, 7, 5);
    std::vector<std::pair<COLORREF, char>> legend{{0x204060, '.'}, {0xDFBF9F, '#'}, {0x00FF00, 'g'}};
    EXPECT_EQ(canvas.Row(0, legend), "........");
    EXPECT_EQ(canvas.Row(1, legend), ".######.");
    EXPECT_EQ(canvas.Row(2, legend), ".#....#.");
    EXPECT_EQ(canvas.Row(3, legend), ".#.g..#.");  // the inside is left alone
    EXPECT_EQ(canvas.Row(4, legend), ".######.");
    EXPECT_EQ(canvas.Row(5, legend), "........");
    // Inverting twice restores the pixel. That is what lets a drag outline be removed by drawing
    // it again, without saving what was below.
    Rectangle(dc, 1, 1, 7, 5);
    // All 48 pixels except the green marker have the background colour again.
    EXPECT_EQ(canvas.Count(0x204060), 8 * 6 - 1);
    SelectObject(dc, oldBrush);
}

TEST(Rop2, XorRectangleMixesOutlineAndInsideAndCopyPenIsTheDefault) {
    Canvas canvas(5, 5, 0x00FF00);
    HDC dc = canvas.Dc();
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    HPEN pen = CreatePen(PS_SOLID, 1, 0x0000FF);
    HBRUSH brush = CreateSolidBrush(0xFF0000);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    SetROP2(dc, R2_XORPEN);
    Rectangle(dc, 0, 0, 5, 5);
    // The outline is pen over background, 0x0000FF ^ 0x00FF00 = 0x00FFFF. The inside is brush over
    // background, 0xFF0000 ^ 0x00FF00 = 0xFFFF00.
    EXPECT_EQ(canvas.At(0, 0), 0x00FFFFu);
    EXPECT_EQ(canvas.At(4, 2), 0x00FFFFu);
    EXPECT_EQ(canvas.At(2, 2), 0xFFFF00u);
    // A saved DC keeps the mode; a bad mode changes nothing.
    EXPECT_EQ(SetROP2(dc, 0), 0);
    // Valid modes run from 1 to 16, so 0 and 17 lie just outside on either side. The return value
    // 0 reports the failure.
    EXPECT_EQ(SetROP2(dc, 17), 0);
    int saved = SaveDC(dc);
    SetROP2(dc, R2_NOT);
    RestoreDC(dc, saved);
    EXPECT_EQ(GetROP2(dc), R2_XORPEN);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

// ---- AlphaBlend

struct BlendCase {
    const char* name;
    // The byte order differs from COLORREF: a raw pixel is 0xAARRGGBB, so red is 0x00FF0000 here
    // but 0x0000FF in the expected column.
    uint32_t source;  // raw 32-bit source pixel (alpha in the fourth byte)
    COLORREF below;
    BYTE constant;
    // With 0 the alpha byte of the source is ignored, which is why "half constant" shows up
    // although its alpha byte is 0. AC_SRC_ALPHA makes that byte count and expects premultiplied
    // colours.
    BYTE format;
    COLORREF expected;
};

class AlphaBlendPixels : public testing::TestWithParam<BlendCase> {};

TEST_P(AlphaBlendPixels, MixesSourceOverDestination) {
    const BlendCase& c = GetParam();
    Canvas src(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            // Write the raw pixel, alpha byte included.
            BITMAP info{};
            // bmBits points at the bitmap's own memory, so the alpha byte can be written directly.
            // The index y * 2 + x relies on rows of two 32-bit pixels without padding.
            GetObject(src.Bitmap(), sizeof info, &info);
            static_cast<uint32_t*>(info.bmBits)[y * 2 + x] = c.source;
        }
    Canvas dst(4, 4, c.below);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, c.constant, c.format};
    // The 2 x 2 blend sits in the middle of the 4 x 4 canvas, leaving a border that must keep its
    // colour.
    ASSERT_TRUE(AlphaBlend(dst.Dc(), 1, 1, 2, 2, src.Dc(), 0, 0, 2, 2, blend));
    EXPECT_EQ(dst.At(1, 1), c.expected) << c.name;
    EXPECT_EQ(dst.At(2, 2), c.expected) << c.name;
    EXPECT_EQ(dst.At(0, 0), c.below) << c.name;
    EXPECT_EQ(dst.At(3, 3), c.below) << c.name;
}

// The result per channel is source * a / 255 plus destination * (255 - a) / 255. For "quarter over
// colour", black at 64 over white leaves 255 * 191 / 255 = 191, which is 0xBF.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlphaBlendPixels,
    testing::Values(BlendCase{"opaque constant", 0x00FF0000, 0x000000, 255, 0, 0x0000FF},
                    BlendCase{"half constant", 0x00FFFFFF, 0x000000, 128, 0, 0x808080},
                    BlendCase{"transparent constant", 0x00FFFFFF, 0x204060, 0, 0, 0x204060},
                    BlendCase{"quarter over colour", 0x00000000, 0xFFFFFF, 64, 0, 0xBFBFBF},
                    BlendCase{"per-pixel opaque", 0xFF00FF00, 0xFF0000, 255, AC_SRC_ALPHA, 0x00FF00},
                    BlendCase{"per-pixel clear", 0x00000000, 0x123456, 255, AC_SRC_ALPHA, 0x123456},
                    // Premultiplied half red over white: red 128 + 127, green and blue 0 + 127.
                    BlendCase{"per-pixel half", 0x80800000, 0xFFFFFF, 255, AC_SRC_ALPHA, 0x7F7FFF},
                    // Both: alpha 255 scaled by 128, over black.
                    BlendCase{"per-pixel and constant", 0xFFFFFFFF, 0x000000, 128, AC_SRC_ALPHA, 0x808080}),
    [](const testing::TestParamInfo<BlendCase>& info) {
        // Test names may hold only letters, digits and underscores, so "half constant" becomes
        // "half_constant". The case names must stay different after this replacement.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(AlphaBlend, StretchesByNearestPixelAndHonoursTheOrigin) {
    Canvas src(2, 1);
    src.Set(0, 0, 0x0000FF);
    src.Set(1, 0, 0x00FF00);
    Canvas dst(6, 2, 0x000000);
    // Logical x = 0 is now device x = 1, so the four columns drawn land on 1..4 and the outer two
    // stay black.
    SetViewportOrgEx(dst.Dc(), 1, 0, nullptr);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, 0};
    ASSERT_TRUE(AlphaBlend(dst.Dc(), 0, 0, 4, 2, src.Dc(), 0, 0, 2, 1, blend));
    std::vector<std::pair<COLORREF, char>> legend{{0x000000, '.'}, {0x0000FF, 'r'}, {0x00FF00, 'g'}};
    EXPECT_EQ(dst.Row(0, legend), ".rrgg.");
    EXPECT_EQ(dst.Row(1, legend), ".rrgg.");
}

TEST(AlphaBlend, RejectsNegativeSizesAndSourcesOutsideTheBitmap) {
    Canvas src(2, 2, 0xFFFFFF);
    Canvas dst(4, 4, 0x000000);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, 0};
    // One fault at a time: a negative width, a source reaching one column past the right edge, a
    // source starting left of the bitmap, and an operation other than AC_SRC_OVER.
    EXPECT_FALSE(AlphaBlend(dst.Dc(), 0, 0, -2, 2, src.Dc(), 0, 0, 2, 2, blend));
    EXPECT_FALSE(AlphaBlend(dst.Dc(), 0, 0, 2, 2, src.Dc(), 1, 0, 2, 2, blend));
    EXPECT_FALSE(AlphaBlend(dst.Dc(), 0, 0, 2, 2, src.Dc(), -1, 0, 2, 2, blend));
    BLENDFUNCTION badOp{1, 0, 255, 0};
    EXPECT_FALSE(AlphaBlend(dst.Dc(), 0, 0, 2, 2, src.Dc(), 0, 0, 2, 2, badOp));
    // All 16 pixels are still black, so a rejected call draws nothing at all, not even the part
    // that would have fitted.
    EXPECT_EQ(dst.Count(0x000000), 16);
}

}  // namespace
