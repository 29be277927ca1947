/*
 * Checks the pixels that the bitmap, blit and brush calls of the GDI layer write, mostly on tiny
 * canvases whose rows are compared as strings with one letter per colour. The raster operations
 * come first, since the later mask and stretch tests build on SRCCOPY, SRCAND and SRCPAINT. Next
 * come copies, colour conversion, masks, stretching, brushes, clipping and transforms, followed by
 * the memory layout of bitmaps and the limits of pixel access. MaskBlt closes the file with two
 * operations chosen per pixel by a monochrome mask. State set on a DC, such as its text and
 * background colours, brush and clip region, steers many of these results, so the tests set it
 * before they draw.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "tests/platform/gdi/canvas.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);

// Selects a solid brush into a DC for the life of the object.
class BrushIn {
public:
    BrushIn(HDC dc, COLORREF color) : m_dc(dc), m_brush(CreateSolidBrush(color)) {
        // The previous brush is kept so that the destructor can put it back.
        m_old = SelectObject(dc, m_brush);
    }
    ~BrushIn() {
        // The order matters: the brush must be out of the DC before it is deleted.
        SelectObject(m_dc, m_old);
        DeleteObject(m_brush);
    }

private:
    HDC m_dc;
    HBRUSH m_brush;
    HGDIOBJ m_old;
};

// With pattern 0xF0, source 0xCC and destination 0xAA in a channel, every raster operation gives its
// own index in that channel: a check of all 256 that does not depend on how they are computed.
TEST(RasterOps, EveryOperationGivesItsIndexOnTheClassicOperands) {
    // Only the red channel carries the operands; it is also the only one read back.
    Canvas source(1, 1, RGB(0xCC, 0, 0));
    Canvas dest(1, 1);
    // Declared after dest, so it is destroyed first and restores the old brush while dest still
    // exists.
    BrushIn brush(dest.Dc(), RGB(0xF0, 0, 0));
    // Bit n of the three operands spells n in binary, pattern first. At bit 5 pattern, source and
    // destination are 1, 0 and 1, which reads 101 = 5, so the result there is bit 5 of the index.
    for (int index = 0; index < 256; ++index) {
        // The previous operation overwrote the pixel, so the destination operand has to be set
        // again for each round.
        dest.Fill(RGB(0xAA, 0, 0));
        // The index of a raster operation is the third byte of its code. The low word stays zero,
        // so the result has to come from the index alone.
        DWORD rop = static_cast<DWORD>(index) << 16;
        ASSERT_TRUE(BitBlt(dest.Dc(), 0, 0, 1, 1, source.Dc(), 0, 0, rop));
        EXPECT_EQ(GetRValue(dest.At(0, 0)), index) << "rop index " << index;
    }
}

struct NamedRop {
    const char* name;
    DWORD rop;
    // Works on whole pixel values. The operations are purely bitwise, so the channels cannot
    // affect one another.
    std::function<uint32_t(uint32_t p, uint32_t s, uint32_t d)> expected;
};

TEST(RasterOps, NamedOperationsCombineBrushSourceAndDestination) {
    const COLORREF p = RGB(0x3C, 0xF0, 0x0F), s = RGB(0x55, 0x33, 0xCC), d = RGB(0x96, 0x0F, 0xA5);
    const std::vector<NamedRop> rops = {
        {"SRCCOPY", SRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return s; }},
        {"SRCAND", SRCAND, [](uint32_t, uint32_t s, uint32_t d) { return s & d; }},
        {"SRCPAINT", SRCPAINT, [](uint32_t, uint32_t s, uint32_t d) { return s | d; }},
        {"SRCINVERT", SRCINVERT, [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }},
        {"SRCERASE", SRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return s & ~d; }},
        {"NOTSRCCOPY", NOTSRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return ~s; }},
        {"NOTSRCERASE", NOTSRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return ~(s | d); }},
        {"MERGECOPY", MERGECOPY, [](uint32_t p, uint32_t s, uint32_t) { return p & s; }},
        {"MERGEPAINT", MERGEPAINT, [](uint32_t, uint32_t s, uint32_t d) { return ~s | d; }},
        {"PATCOPY", PATCOPY, [](uint32_t p, uint32_t, uint32_t) { return p; }},
        {"PATPAINT", PATPAINT, [](uint32_t p, uint32_t s, uint32_t d) { return p | ~s | d; }},
        {"PATINVERT", PATINVERT, [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }},
        {"DSTINVERT", DSTINVERT, [](uint32_t, uint32_t, uint32_t d) { return ~d; }},
        {"BLACKNESS", BLACKNESS, [](uint32_t, uint32_t, uint32_t) { return 0u; }},
        {"WHITENESS", WHITENESS, [](uint32_t, uint32_t, uint32_t) { return ~0u; }},
        // Paints the brush where the (monochrome) source is black and keeps the destination elsewhere.
        {"PSDPxax", 0x00B8074A, [](uint32_t p, uint32_t s, uint32_t d) { return ((d ^ p) & s) ^ p; }},
    };
    Canvas source(1, 1, s);
    Canvas dest(1, 1);
    BrushIn brush(dest.Dc(), p);
    for (const NamedRop& op : rops) {
        dest.Fill(d);
        ASSERT_TRUE(BitBlt(dest.Dc(), 0, 0, 1, 1, source.Dc(), 0, 0, op.rop)) << op.name;
        // Formulas with a complement also set the top byte, which is no part of the colour, hence
        // the mask.
        EXPECT_EQ(dest.At(0, 0), op.expected(p, s, d) & 0xFFFFFF) << op.name;
    }
}

// A null source DC is accepted only when the operation does not read a source. PatBlt, which has
// no source to offer, refuses SRCCOPY for the same reason.
TEST(RasterOps, OperationsWithoutSourceNeedNone) {
    Canvas dest(3, 1, RGB(0x12, 0x34, 0x56));
    EXPECT_TRUE(BitBlt(dest.Dc(), 0, 0, 1, 1, nullptr, 0, 0, DSTINVERT));
    EXPECT_TRUE(PatBlt(dest.Dc(), 1, 0, 1, 1, BLACKNESS));
    EXPECT_FALSE(BitBlt(dest.Dc(), 2, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
    EXPECT_FALSE(PatBlt(dest.Dc(), 2, 0, 1, 1, SRCCOPY));
    // Each channel is inverted: 0x12 to 0xED, 0x34 to 0xCB and 0x56 to 0xA9.
    EXPECT_EQ(dest.At(0, 0), RGB(0xED, 0xCB, 0xA9));
    EXPECT_EQ(dest.At(1, 0), kBlack);
    // Both refused calls aimed at this pixel, so it must still have its first colour.
    EXPECT_EQ(dest.At(2, 0), RGB(0x12, 0x34, 0x56));
}

TEST(Blit, CopiesTheSourceRectangleToItsPlace) {
    Canvas source(4, 4, kBlue);
    source.Set(1, 1, kRed);
    source.Set(2, 1, kGreen);
    Canvas dest(5, 3, kWhite);
    // Copies from source (1, 1), so the first row read is red, green, blue and the second is blue
    // throughout. An offset ignored on either side would shift the letters.
    ASSERT_TRUE(BitBlt(dest.Dc(), 2, 1, 3, 2, source.Dc(), 1, 1, SRCCOPY));
    std::vector<std::pair<COLORREF, char>> legend = {{kWhite, '.'}, {kRed, 'R'}, {kGreen, 'G'}, {kBlue, 'B'}};
    EXPECT_EQ(dest.Row(0, legend), ".....");
    EXPECT_EQ(dest.Row(1, legend), "..RGB");
    EXPECT_EQ(dest.Row(2, legend), "..BBB");
}

TEST(Blit, SourcePixelsOutsideTheSourceLeaveTheDestination) {
    Canvas source(2, 2, kRed);
    Canvas dest(4, 1, kWhite);
    // Destination x maps to source x - 1. Columns 1 and 2 read the two red pixels, while 0 and 3
    // map to -1 and 2, outside the source, and stay white. The call still succeeds.
    ASSERT_TRUE(BitBlt(dest.Dc(), 0, 0, 4, 1, source.Dc(), -1, 0, SRCCOPY));
    EXPECT_EQ(dest.Row(0, {{kWhite, '.'}, {kRed, 'R'}}), ".RR.");
}

TEST(Blit, OverlappingCopyWithinOneBitmapReadsTheOldPixels) {
    Canvas canvas(5, 1, kWhite);
    canvas.Set(0, 0, kRed);
    canvas.Set(1, 0, kGreen);
    canvas.Set(2, 0, kBlue);
    // Source and destination overlap by two pixels. A plain left-to-right copy would read pixels
    // it had just written and smear red into "RRRR.".
    ASSERT_TRUE(BitBlt(canvas.Dc(), 1, 0, 3, 1, canvas.Dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(canvas.Row(0, {{kWhite, '.'}, {kRed, 'R'}, {kGreen, 'G'}, {kBlue, 'B'}}), "RRGB.");
}

TEST(Blit, ColourBecomesMonochromeByTheSourceBackground) {
    Canvas source(3, 1, kRed);
    source.Set(1, 0, kMagenta);
    MonoCanvas mask(3, 1);
    // In a colour-to-monochrome blit the source DC's background colour decides: pixels equal to it
    // become white, all others black. This is the basis of the key-colour masks below.
    SetBkColor(source.Dc(), kMagenta);
    ASSERT_TRUE(BitBlt(mask.Dc(), 0, 0, 3, 1, source.Dc(), 0, 0, SRCCOPY));
    EXPECT_FALSE(mask.White(0, 0));
    EXPECT_TRUE(mask.White(1, 0));
    EXPECT_FALSE(mask.White(2, 0));
}

// The reverse conversion uses the colours of the destination DC: 0 bits take its text colour and 1
// bits its background colour.
TEST(Blit, MonochromeBecomesTheDestinationTextAndBackgroundColours) {
    // The leftmost pixel is the highest bit, and CreateBitmap rows are padded to 16 bits, so three
    // pixels still take two bytes.
    const unsigned char bits[2] = {0x40, 0x00};  // 0 1 0: white in the middle
    MonoCanvas mask(3, 1, bits);
    Canvas dest(3, 1);
    SetTextColor(dest.Dc(), kBlue);
    SetBkColor(dest.Dc(), kYellow);
    ASSERT_TRUE(BitBlt(dest.Dc(), 0, 0, 3, 1, mask.Dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(dest.Row(0, {{kBlue, 'b'}, {kYellow, 'y'}}), "byb");
}

// A monochrome bitmap cannot hold grey, so 200 turns white and 60 turns black.
TEST(Blit, MonochromeBrushesOnMonochromeBitmapsTakeTheNearestOfBlackAndWhite) {
    MonoCanvas mask(2, 1);
    HBRUSH light = CreateSolidBrush(RGB(200, 200, 200));
    RECT left{0, 0, 1, 1};
    FillRect(mask.Dc(), &left, light);
    HBRUSH dark = CreateSolidBrush(RGB(60, 60, 60));
    RECT right{1, 0, 2, 1};
    FillRect(mask.Dc(), &right, dark);
    EXPECT_TRUE(mask.White(0, 0));
    EXPECT_FALSE(mask.White(1, 0));
    DeleteObject(light);
    DeleteObject(dark);
}

// The key-colour copy of the system's drawing helpers, built from the primitives the way they use
// them: a mask of the key colour from a copy of the source, the key pixels of the copy blackened, the
// destination ANDed with the mask and ORed with the copy.
void DrawTransparentByMask(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy, COLORREF key) {
    HDC copyDc = CreateCompatibleDC(dest);
    // Made compatible with dest, not with copyDc: a new memory DC holds a monochrome bitmap, and a
    // copy compatible with that would lose the colours.
    HBITMAP copy = CreateCompatibleBitmap(dest, w, h);
    HGDIOBJ oldCopy = SelectObject(copyDc, copy);
    BitBlt(copyDc, 0, 0, w, h, source, sx, sy, SRCCOPY);
    HDC maskDc = CreateCompatibleDC(dest);
    HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
    HGDIOBJ oldMask = SelectObject(maskDc, mask);
    // The key must be the background colour before the next blit, which turns key pixels into 1
    // bits and all others into 0 bits.
    SetBkColor(copyDc, key);
    BitBlt(maskDc, 0, 0, w, h, copyDc, 0, 0, SRCCOPY);
    // For the way back the colours are swapped from the usual: 1 bits expand to black and 0 bits
    // to white. The AND then blackens the key pixels of the copy and keeps the rest.
    SetBkColor(copyDc, RGB(0, 0, 0));
    SetTextColor(copyDc, RGB(255, 255, 255));
    BitBlt(copyDc, 0, 0, w, h, maskDc, 0, 0, SRCAND);
    // On the destination 1 bits expand to white and 0 bits to black. The AND keeps the destination
    // under key pixels and clears it where the picture will go.
    COLORREF oldBk = SetBkColor(dest, RGB(255, 255, 255));
    COLORREF oldText = SetTextColor(dest, RGB(0, 0, 0));
    BitBlt(dest, x, y, w, h, maskDc, 0, 0, SRCAND);
    // At any pixel either the destination or the copy is black by now, so the OR simply picks the
    // other one. Without both ANDs the colours would mix.
    BitBlt(dest, x, y, w, h, copyDc, 0, 0, SRCPAINT);
    // The caller's DC gets its colours back, since they affect later monochrome blits and text.
    SetBkColor(dest, oldBk);
    SetTextColor(dest, oldText);
    // Both bitmaps leave their DCs before they are deleted.
    SelectObject(maskDc, oldMask);
    SelectObject(copyDc, oldCopy);
    DeleteObject(mask);
    DeleteObject(copy);
    DeleteDC(maskDc);
    DeleteDC(copyDc);
}

TEST(Blit, MasksGiveKeyColourTransparency) {
    Canvas source(3, 2, kMagenta);
    source.Set(0, 0, kRed);
    source.Set(2, 0, kBlue);
    // A colour close to black shows that the masks pass a pixel through unchanged instead of
    // merely black or white.
    source.Set(1, 1, RGB(1, 2, 3));
    Canvas dest(4, 2, kGreen);
    // Drawn one column to the right, so column 0 stays green, as do the places of the three
    // magenta pixels.
    DrawTransparentByMask(dest.Dc(), 1, 0, 3, 2, source.Dc(), 0, 0, kMagenta);
    std::vector<std::pair<COLORREF, char>> legend = {
        {kGreen, '.'}, {kRed, 'R'}, {kBlue, 'B'}, {RGB(1, 2, 3), 'x'}};
    EXPECT_EQ(dest.Row(0, legend), ".R.B");
    EXPECT_EQ(dest.Row(1, legend), "..x.");
}

TEST(Blit, ReadyMasksMarkTransparentPixelsWithOnes) {
    // A mask with 1 = transparent beside a picture whose transparent pixels are already black, as the
    // card images come.
    const unsigned char bits[4] = {0x80, 0x00, 0x40, 0x00};  // row 0: 1 0, row 1: 0 1
    MonoCanvas mask(2, 2, bits);
    Canvas picture(2, 2, kBlack);
    picture.Set(1, 0, kRed);
    picture.Set(0, 1, kBlue);
    Canvas dest(2, 2, kYellow);
    // These colours expand the mask to white where it is 1 and black where it is 0, so the AND
    // keeps yellow only at the transparent pixels.
    SetBkColor(dest.Dc(), kWhite);
    SetTextColor(dest.Dc(), kBlack);
    BitBlt(dest.Dc(), 0, 0, 2, 2, mask.Dc(), 0, 0, SRCAND);
    BitBlt(dest.Dc(), 0, 0, 2, 2, picture.Dc(), 0, 0, SRCPAINT);
    std::vector<std::pair<COLORREF, char>> legend = {{kYellow, '.'}, {kRed, 'R'}, {kBlue, 'B'}};
    EXPECT_EQ(dest.Row(0, legend), ".R");
    EXPECT_EQ(dest.Row(1, legend), "B.");
}

TEST(Blit, TransparentBltSkipsTheKeyColourWhileStretching) {
    Canvas source(2, 1, kMagenta);
    source.Set(1, 0, kRed);
    Canvas dest(4, 2, kGreen);
    // Each source pixel covers two columns and two rows. The magenta half is skipped and leaves
    // green, and no blended edge colour appears between the halves.
    ASSERT_TRUE(TransparentBlt(dest.Dc(), 0, 0, 4, 2, source.Dc(), 0, 0, 2, 1, kMagenta));
    std::vector<std::pair<COLORREF, char>> legend = {{kGreen, '.'}, {kRed, 'R'}};
    EXPECT_EQ(dest.Row(0, legend), "..RR");
    EXPECT_EQ(dest.Row(1, legend), "..RR");
}

struct StretchCase {
    const char* name;
    // A negative width means mirroring: the range then runs left from its start, so x = 4 with
    // width -4 covers columns 3 down to 0.
    int x, width, sourceX, sourceWidth;
    const char* expected;
};

TEST(Blit, StretchSamplesTheNearestSourcePixel) {
    // Source row: R G B Y.
    Canvas source(4, 1);
    source.Set(0, 0, kRed);
    source.Set(1, 0, kGreen);
    source.Set(2, 0, kBlue);
    source.Set(3, 0, kYellow);
    // Sampling goes by pixel centres. In "half" the destination pixel 0 spans source 0..2 with its
    // centre at 1, giving G, and pixel 1 has its centre at 3, giving Y. Mirroring either side
    // gives the same reversed row.
    const StretchCase cases[] = {
        {"double", 0, 8, 0, 4, "RRGGBBYY"},
        {"half", 0, 2, 0, 4, "GY......"},
        {"mirrored destination", 4, -4, 0, 4, "YBGR...."},
        {"mirrored source", 0, 4, 4, -4, "YBGR...."},
        {"part doubled", 2, 4, 1, 2, "..GGBB.."},
    };
    std::vector<std::pair<COLORREF, char>> legend = {
        {kWhite, '.'}, {kRed, 'R'}, {kGreen, 'G'}, {kBlue, 'B'}, {kYellow, 'Y'}};
    for (const StretchCase& c : cases) {
        Canvas dest(8, 1, kWhite);
        ASSERT_TRUE(
            StretchBlt(dest.Dc(), c.x, 0, c.width, 1, source.Dc(), c.sourceX, 0, c.sourceWidth, 1, SRCCOPY));
        EXPECT_EQ(dest.Row(0, legend), c.expected) << c.name;
    }
}

// The raster operation applies after the stretch: white source blocks leave the red as it is, and
// black ones clear it.
TEST(Blit, StretchedMasksCombineLikeCopies) {
    Canvas source(2, 2, kWhite);
    source.Set(0, 0, kBlack);
    source.Set(1, 1, kBlack);
    Canvas dest(4, 4, kRed);
    ASSERT_TRUE(StretchBlt(dest.Dc(), 0, 0, 4, 4, source.Dc(), 0, 0, 2, 2, SRCAND));
    std::vector<std::pair<COLORREF, char>> legend = {{kBlack, '#'}, {kRed, 'r'}};
    EXPECT_EQ(dest.Row(0, legend), "##rr");
    EXPECT_EQ(dest.Row(1, legend), "##rr");
    EXPECT_EQ(dest.Row(2, legend), "rr##");
    EXPECT_EQ(dest.Row(3, legend), "rr##");
}

TEST(Blit, PatternBrushesRepeatFromTheBrushOrigin) {
    Canvas tile(2, 2, kBlack);
    tile.Set(0, 0, kRed);
    tile.Set(1, 1, kRed);
    HBRUSH brush = CreatePatternBrush(tile.Bitmap());
    ASSERT_NE(brush, nullptr);
    Canvas dest(5, 2, kWhite);
    // Moves the tile so that its column 0 falls on x = 1. Pixel (0, 0) therefore shows tile column
    // 1, which is black, and row 0 begins with '#' instead of 'r'.
    SetBrushOrgEx(dest.Dc(), 1, 0, nullptr);
    RECT all{0, 0, 5, 2};
    ASSERT_EQ(FillRect(dest.Dc(), &all, brush), 1);
    std::vector<std::pair<COLORREF, char>> legend = {{kBlack, '#'}, {kRed, 'r'}};
    EXPECT_EQ(dest.Row(0, legend), "#r#r#");
    EXPECT_EQ(dest.Row(1, legend), "r#r#r");
    DeleteObject(brush);
}

// As in a monochrome blit, 1 bits of the pattern take the background colour and 0 bits the text
// colour. They are resolved from the DC being filled, so both are set before FillRect.
TEST(Blit, MonochromePatternsTakeTheTextAndBackgroundColours) {
    const unsigned char bits[2] = {0x80, 0x00};  // white, black
    HBITMAP pattern = CreateBitmap(2, 1, 1, 1, bits);
    HBRUSH brush = CreatePatternBrush(pattern);
    DeleteObject(pattern);  // the brush keeps its own copy
    Canvas dest(4, 1);
    SetTextColor(dest.Dc(), kBlue);
    SetBkColor(dest.Dc(), kYellow);
    RECT all{0, 0, 4, 1};
    FillRect(dest.Dc(), &all, brush);
    EXPECT_EQ(dest.Row(0, {{kBlue, 'b'}, {kYellow, 'y'}}), "ybyb");
    DeleteObject(brush);
}

TEST(Blit, ClipRegionsLimitEveryPixelWritten) {
    Canvas dest(6, 3, kBlack);
    HRGN a = CreateRectRgn(0, 0, 2, 2);
    HRGN b = CreateRectRgn(4, 1, 6, 3);
    // The first region serves as both operand and result. The two 2 x 2 squares do not touch,
    // which makes the region complex.
    CombineRgn(a, a, b, RGN_OR);
    EXPECT_EQ(SelectClipRgn(dest.Dc(), a), COMPLEXREGION);
    PatBlt(dest.Dc(), 0, 0, 6, 3, WHITENESS);
    std::vector<std::pair<COLORREF, char>> legend = {{kBlack, '.'}, {kWhite, '#'}};
    EXPECT_EQ(dest.Row(0, legend), "##....");
    EXPECT_EQ(dest.Row(1, legend), "##..##");
    EXPECT_EQ(dest.Row(2, legend), "....##");
    // The DC holds a copy: changing the region afterwards changes nothing.
    SetRectRgn(a, 0, 0, 6, 3);
    // Back to black, so that the count below sees only what the next fill writes.
    dest.Fill(kBlack);
    PatBlt(dest.Dc(), 0, 0, 6, 3, WHITENESS);
    // Still the two squares of four pixels each, not the enlarged region.
    EXPECT_EQ(dest.Count(kWhite), 8);
    // A null region removes the clipping, and the fill then reaches all 6 * 3 = 18 pixels.
    SelectClipRgn(dest.Dc(), nullptr);
    PatBlt(dest.Dc(), 0, 0, 6, 3, WHITENESS);
    EXPECT_EQ(dest.Count(kWhite), 18);
    DeleteObject(a);
    DeleteObject(b);
}

TEST(Blit, ClipRectanglesAreLogicalAndOriginsMoveDrawing) {
    Canvas dest(6, 1, kBlack);
    SetWindowOrgEx(dest.Dc(), 10, 0, nullptr);  // logical 10 is device 0
    // The clip rectangle is given in logical units: 11..16 is device 1..6, which leaves out the
    // first pixel.
    EXPECT_EQ(IntersectClipRect(dest.Dc(), 11, 0, 16, 1), SIMPLEREGION);
    // Cuts out logical 13, device pixel 3, and leaves two separate pieces.
    EXPECT_EQ(ExcludeClipRect(dest.Dc(), 13, 0, 14, 1), COMPLEXREGION);
    PatBlt(dest.Dc(), 10, 0, 6, 1, WHITENESS);
    EXPECT_EQ(dest.Row(0, {{kBlack, '.'}, {kWhite, '#'}}), ".##.##");
    RECT box;
    // The box is the bounding rectangle of the clip in logical units, so the hole at 13 does not
    // show in it.
    EXPECT_EQ(GetClipBox(dest.Dc(), &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 11);
    EXPECT_EQ(box.right, 16);
}

TEST(Blit, WorldTransformsTurnBlits) {
    Canvas source(3, 1);
    source.Set(0, 0, kRed);
    source.Set(1, 0, kGreen);
    source.Set(2, 0, kBlue);
    Canvas dest(3, 3, kWhite);
    // World transforms are accepted only in advanced mode, so this has to come before
    // SetWorldTransform.
    ASSERT_EQ(SetGraphicsMode(dest.Dc(), GM_ADVANCED), GM_COMPATIBLE);
    // A quarter turn clockwise on screen, then into view: (x, y) -> (3 - y, x), so the pixel square at
    // (k, 0) lands on (2, k).
    XFORM turn{0, 1, -1, 0, 3, 0};
    ASSERT_TRUE(SetWorldTransform(dest.Dc(), &turn));
    ASSERT_TRUE(BitBlt(dest.Dc(), 0, 0, 3, 1, source.Dc(), 0, 0, SRCCOPY));
    std::vector<std::pair<COLORREF, char>> legend = {{kWhite, '.'}, {kRed, 'R'}, {kGreen, 'G'}, {kBlue, 'B'}};
    EXPECT_EQ(dest.Row(0, legend), "..R");
    EXPECT_EQ(dest.Row(1, legend), "..G");
    EXPECT_EQ(dest.Row(2, legend), "..B");
    // Back to compatible mode only with the identity.
    EXPECT_EQ(SetGraphicsMode(dest.Dc(), GM_COMPATIBLE), 0);
    // The transform must be reset first; the refused call above left the DC in advanced mode, as
    // the next return value shows.
    ModifyWorldTransform(dest.Dc(), nullptr, MWT_IDENTITY);
    EXPECT_EQ(SetGraphicsMode(dest.Dc(), GM_COMPATIBLE), GM_ADVANCED);
}

TEST(Bitmaps, CompatibleBitmapsFollowTheSelectedBitmap) {
    HDC fresh = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateCompatibleBitmap(fresh, 4, 4);  // a fresh memory DC holds a monochrome bitmap
    BITMAP info{};
    // GetObject returns the number of bytes it filled in, so the full size means the whole
    // structure is valid.
    ASSERT_EQ(GetObject(mono, sizeof(info), &info), static_cast<int>(sizeof(info)));
    EXPECT_EQ(info.bmBitsPixel, 1);
    Canvas colour(2, 2);
    HBITMAP colourBitmap = CreateCompatibleBitmap(colour.Dc(), 4, 3);
    ASSERT_EQ(GetObject(colourBitmap, sizeof(info), &info), static_cast<int>(sizeof(info)));
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_EQ(info.bmWidth, 4);
    EXPECT_EQ(info.bmHeight, 3);
    // A compatible bitmap gives no pointer to its pixels, unlike a DIB section.
    EXPECT_EQ(info.bmBits, nullptr);
    DeleteObject(mono);
    DeleteObject(colourBitmap);
    DeleteDC(fresh);
}

TEST(Bitmaps, BottomUpSectionsKeepTheirLastRowFirst) {
    BITMAPINFO info{};
    // The positive height makes the section bottom-up: memory starts with the lowest row of the
    // picture.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    uint32_t* pixels = static_cast<uint32_t*>(bits);
    pixels[0] = ToPixel(kRed);  // bottom-left in memory order
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, section);
    EXPECT_EQ(GetPixel(dc, 0, 1), kRed);
    // The section's memory starts out zeroed, so a pixel nobody wrote reads as black.
    EXPECT_EQ(GetPixel(dc, 0, 0), kBlack);
    SetPixel(dc, 1, 0, kBlue);
    // Pixel (1, 0) is in the second row in memory, at index 1 * 2 + 1 = 3. The top byte is masked
    // off because it holds no colour.
    EXPECT_EQ(pixels[3] & 0xFFFFFF, ToPixel(kBlue));  // top-right is the last pixel
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(section);
}

TEST(Bitmaps, GetDIBitsGivesPaddedRowsInEitherOrder) {
    Canvas canvas(3, 2, kWhite);
    canvas.Set(0, 0, RGB(1, 2, 3));
    canvas.Set(2, 1, RGB(4, 5, 6));
    BITMAPINFO info{};
    // At 24 bits a pixel takes three bytes, and rows are padded to a multiple of four.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    unsigned char rows[2][12] = {};  // 9 bytes padded to 12
    ASSERT_EQ(GetDIBits(canvas.Dc(), canvas.Bitmap(), 0, 2, rows, &info, DIB_RGB_COLORS), 2);
    // Bottom-up: the first row is the picture's last; bytes blue, green, red.
    EXPECT_EQ(rows[0][6], 6);
    // Column 2 starts at byte 6 of its row, so RGB(4, 5, 6) is stored as 6, 5, 4.
    EXPECT_EQ(rows[0][7], 5);
    EXPECT_EQ(rows[0][8], 4);
    EXPECT_EQ(rows[1][0], 3);
    EXPECT_EQ(rows[1][2], 1);
    // A negative height asks for the rows from the top down. At 32 bits there is no padding, so
    // pixel (2, 1) is at index 1 * 3 + 2 = 5.
    info.bmiHeader.biHeight = -2;
    info.bmiHeader.biBitCount = 32;
    uint32_t top[6] = {};
    ASSERT_EQ(GetDIBits(canvas.Dc(), canvas.Bitmap(), 0, 2, top, &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(top[0], ToPixel(RGB(1, 2, 3)));
    EXPECT_EQ(top[5], ToPixel(RGB(4, 5, 6)));
}

TEST(Pixels, ReadsOutsideTheBitmapOrClipAreInvalid) {
    Canvas canvas(2, 2, kRed);
    EXPECT_EQ(GetPixel(canvas.Dc(), 1, 1), kRed);
    EXPECT_EQ(GetPixel(canvas.Dc(), 2, 0), CLR_INVALID);
    // Only pixel (0, 0) remains inside the clip. Pixel (1, 1), readable a moment ago, can now be
    // neither read nor written.
    IntersectClipRect(canvas.Dc(), 0, 0, 1, 1);
    EXPECT_EQ(GetPixel(canvas.Dc(), 1, 1), CLR_INVALID);
    EXPECT_EQ(SetPixel(canvas.Dc(), 1, 1, kBlue), CLR_INVALID);
    EXPECT_EQ(canvas.At(1, 1), kRed);
}

}  // namespace

namespace {

// A monochrome bitmap from rows of '1' (white) and '0' (black).
HBITMAP MonoMask(const std::vector<std::string>& rows) {
    HDC dc = CreateCompatibleDC(nullptr);
    // The new memory DC holds a monochrome bitmap, so the compatible one is monochrome too. The
    // first row sets the width, so there must be at least one row and the others should be no
    // longer.
    HBITMAP mask = CreateCompatibleBitmap(dc, static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    HGDIOBJ old = SelectObject(dc, mask);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            SetPixel(dc, static_cast<int>(x), static_cast<int>(y), rows[y][x] == '1' ? kWhite : kBlack);
    // The mask is taken out of the DC so that it outlives it; the caller has to delete it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return mask;
}

TEST(MaskBlt, TheMaskChoosesTheForegroundOrTheBackgroundOperation) {
    Canvas source(2, 1, RGB(0xCC, 0, 0));
    Canvas dest(2, 1);
    BrushIn brush(dest.Dc(), RGB(0xF0, 0, 0));
    // Pixel 0 is white and takes the foreground operation, pixel 1 is black and takes the
    // background one, so one call tests both.
    HBITMAP mask = MonoMask({"10"});
    // Steps of 15 and 17 both run from 0 to 255 and give 18 * 16 = 288 pairs, a spread of
    // combinations without trying all 65536.
    for (int fore = 0; fore < 256; fore += 15)
        for (int back = 0; back < 256; back += 17) {
            dest.Fill(RGB(0xAA, 0, 0));
            // MAKEROP4 packs both operations into one code. As with BitBlt above, the operands
            // make either result equal its own index, so swapped or mixed operations would show at
            // once.
            DWORD rop = MAKEROP4(static_cast<DWORD>(fore) << 16, static_cast<DWORD>(back) << 16);
            ASSERT_TRUE(MaskBlt(dest.Dc(), 0, 0, 2, 1, source.Dc(), 0, 0, mask, 0, 0, rop));
            EXPECT_EQ(GetRValue(dest.At(0, 0)), fore) << fore << "/" << back;
            EXPECT_EQ(GetRValue(dest.At(1, 0)), back) << fore << "/" << back;
        }
    DeleteObject(mask);
}

TEST(MaskBlt, TheTransparentCopyTakesTheSourceWhereTheMaskIsBlackWithOffsetsAndClipping) {
    Canvas source(4, 3, kRed);
    source.Set(1, 1, kBlue);
    HBITMAP mask = MonoMask({"1001", "0000", "1111"});
    Canvas dest(5, 4, kGreen);
    // Drawn at (2, 1) from source and mask (0, 0): the parts past the destination's edge are cut.
    ASSERT_TRUE(MaskBlt(dest.Dc(), 2, 1, 4, 3, source.Dc(), 0, 0, mask, 0, 0, MAKEROP4(DSTCOPY, SRCCOPY)));
    std::vector<std::pair<COLORREF, char>> legend = {{kGreen, '.'}, {kRed, 'R'}, {kBlue, 'B'}};
    EXPECT_EQ(dest.Row(0, legend), ".....");
    EXPECT_EQ(dest.Row(1, legend), "...RR");
    EXPECT_EQ(dest.Row(2, legend), "..RBR");
    EXPECT_EQ(dest.Row(3, legend), ".....");
    // From inside the source and the mask; the mask's end leaves the rest alone.
    Canvas other(3, 2, kGreen);
    // The mask has its own offset. From (2, 1) it offers two black pixels, which copy blue and
    // red, and the third column lies past its right end. The second row reads "11" and keeps the
    // green.
    ASSERT_TRUE(MaskBlt(other.Dc(), 0, 0, 3, 2, source.Dc(), 1, 1, mask, 2, 1, MAKEROP4(DSTCOPY, SRCCOPY)));
    EXPECT_EQ(other.Row(0, legend), "BR.");
    EXPECT_EQ(other.Row(1, legend), "...");
    // Without a mask: the foreground operation alone.
    ASSERT_TRUE(MaskBlt(other.Dc(), 0, 1, 1, 1, source.Dc(), 1, 1, nullptr, 0, 0, MAKEROP4(SRCCOPY, DSTCOPY)));
    EXPECT_EQ(other.Row(1, legend), "B..");
    DeleteObject(mask);
}

}  // namespace
