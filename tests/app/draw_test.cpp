/*
 * Checks drawing helpers by comparing canvases with pictures written as rows of letters. One
 * legend links letters and colours in both directions: it paints the sources and turns the results
 * back into text. The tests cover transparent blits by key colour and by mask, bitmap tiling,
 * horizontal lines and text measurement. Beyond the pixels, several of them verify that the device
 * context gets back its colours, pen, position or font, since callers go on using the same
 * context.
 */
#include "app/draw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/dc.h"
#include "tests/platform/gdi/canvas.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// Serves as the transparent colour in the key-colour tests and appears as M in the pictures.
constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kGrey = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kCyan = RGB(0, 255, 255);

// Each colour needs its own letter, because the same table is used for painting and for reading
// back. Black is K since B is taken by blue, and the dot for grey makes untouched background easy
// to see.
const std::vector<std::pair<COLORREF, char>> kLegend = {
    {kRed, 'R'}, {kGreen, 'G'}, {kBlue, 'B'}, {kWhite, 'W'}, {kBlack, 'K'}, {kKey, 'M'}, {kGrey, '.'},
    {kCyan, 'C'}};

// Paints rows of legend characters into a canvas, starting at its top-left corner.
void Paint(Canvas& canvas, const std::vector<std::string>& rows) {
    // A character outside the legend matches no entry and leaves its pixel as it was.
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            for (const auto& [color, ch] : kLegend)
                if (rows[y][x] == ch) canvas.Set(static_cast<int>(x), static_cast<int>(y), color);
}

std::vector<std::string> Rows(const Canvas& canvas) {
    std::vector<std::string> rows;
    for (int y = 0; y < canvas.Height(); ++y) rows.push_back(canvas.Row(y, kLegend));
    return rows;
}

using Picture = std::vector<std::string>;

// A free 32-bit bitmap (not selected anywhere) of legend rows.
class RowsBitmap {
public:
    // Needs at least one row, and rows of equal length, because the width comes from the first. A
    // character missing from the legend adds no pixel, which would shift all later ones and leave
    // the buffer short.
    explicit RowsBitmap(const Picture& rows) {
        std::vector<uint32_t> pixels;
        for (const std::string& row : rows)
            for (char ch : row)
                for (const auto& [color, c] : kLegend)
                    if (c == ch) pixels.push_back(ToPixel(color));
        m_bitmap = CreateBitmap(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), 1, 32,
                                pixels.data());
        EXPECT_NE(m_bitmap, nullptr);
    }
    ~RowsBitmap() { DeleteObject(m_bitmap); }
    // The object owns its handle; a copy would delete the same bitmap a second time.
    RowsBitmap(const RowsBitmap&) = delete;
    RowsBitmap& operator=(const RowsBitmap&) = delete;
    // Lends the handle without giving it up, so it is valid only while this object lives.
    HBITMAP Get() const { return m_bitmap; }

private:
    HBITMAP m_bitmap = nullptr;
};

TEST(DrawTransparent, KeyPixelsLetTheDestinationThrough) {
    Canvas source(5, 3);
    Paint(source, {"KMRGM",
                   "MBMWR",
                   "GGMMK"});
    // Black and white source pixels must survive: the AND/OR pair is where a mask that is the wrong
    // way round would show.
    Canvas dest(7, 5, kGrey);
    // Copies a 4 by 3 area from source (1, 0) to destination (2, 1). The first source row there is
    // MRGM, so only R and G land, at x = 3 and 4, and the grey at x = 2 and 5 stays.
    ASSERT_TRUE(DrawTransparent(dest.Dc(), 2, 1, 4, 3, source.Dc(), 1, 0, kKey));
    EXPECT_EQ(Rows(dest), (Picture{".......",
                                   "...RG..",
                                   "..B.WR.",
                                   "..G..K.",
                                   "......."}));
}

TEST(DrawTransparent, LeavesTheContextsColoursAndAKeylessSourceIsACopy) {
    Canvas source(3, 2);
    Paint(source, {"RGB",
                   "WKC"});
    Canvas dest(3, 2, kKey);
    // Blits between monochrome and colour contexts use the text and background colours. Setting
    // four distinct values beforehand exposes a helper that relies on the current ones or fails to
    // restore them.
    SetTextColor(dest.Dc(), kRed);
    SetBkColor(dest.Dc(), kBlue);
    SetTextColor(source.Dc(), kGreen);
    SetBkColor(source.Dc(), kCyan);
    // Grey does not occur in the source, so no pixel counts as transparent and the magenta
    // destination is fully replaced.
    ASSERT_TRUE(DrawTransparent(dest.Dc(), 0, 0, 3, 2, source.Dc(), 0, 0, kGrey));
    EXPECT_EQ(Rows(dest), (Picture{"RGB", "WKC"}));
    EXPECT_EQ(GetTextColor(dest.Dc()), kRed);
    EXPECT_EQ(GetBkColor(dest.Dc()), kBlue);
    EXPECT_EQ(GetTextColor(source.Dc()), kGreen);
    EXPECT_EQ(GetBkColor(source.Dc()), kCyan);
    // The source is only read.
    EXPECT_EQ(Rows(source), (Picture{"RGB", "WKC"}));
}

TEST(DrawTransparent, RefusesEmptyAreasAndMissingContexts) {
    Canvas source(2, 2, kRed);
    Canvas dest(2, 2, kGrey);
    EXPECT_FALSE(DrawTransparent(dest.Dc(), 0, 0, 0, 2, source.Dc(), 0, 0, kKey));
    EXPECT_FALSE(DrawTransparent(dest.Dc(), 0, 0, 2, -1, source.Dc(), 0, 0, kKey));
    EXPECT_FALSE(DrawTransparent(dest.Dc(), 0, 0, 2, 2, nullptr, 0, 0, kKey));
    EXPECT_FALSE(DrawTransparent(nullptr, 0, 0, 2, 2, source.Dc(), 0, 0, kKey));
    // All four pixels are still grey, so the refused calls drew nothing before returning false.
    EXPECT_EQ(dest.Count(kGrey), 4);
}

// Rows of a 1-bit bitmap, padded to 16 bits: a set bit is white (transparent).
TEST(DrawTransparentMasked, WhiteMaskBitsAreTransparentWhateverTheColourArgument) {
    Canvas source(4, 2);
    Paint(source, {"RGBK",
                   "WKRG"});
    // Row 0: 1010 (x0, x2 transparent); row 1: 0110.
    const unsigned char bits[] = {0xA0, 0x00, 0x60, 0x00};
    // Each row takes two bytes although only its top four bits are used: 0xA0 begins 1010 and 0x60
    // begins 0110.
    MonoCanvas mask(4, 2, bits);
    for (COLORREF color : {kKey, kBlack, kRed}) {
        Canvas dest(6, 3, kGrey);
        // The offset of 1 applies to source and mask alike. Row 0 reads GBK with mask bits 010 and
        // gives G.K; row 1 reads KRG with 110 and gives only the final G. The black K is copied
        // even when the colour argument is black.
        ASSERT_TRUE(DrawTransparentMasked(dest.Dc(), 1, 1, 3, 2, source.Dc(), mask.Dc(), 1, 0, color));
        EXPECT_EQ(Rows(dest), (Picture{"......",
                                       ".G.K..",
                                       "...G.."}))
            << color;
    }
    // The caller's mask is not changed.
    EXPECT_TRUE(mask.White(0, 0));
    EXPECT_FALSE(mask.White(1, 0));
    EXPECT_TRUE(mask.White(2, 1));
    EXPECT_FALSE(mask.White(3, 1));
}

TEST(DrawTransparentMasked, AllBlackMaskCopiesAllWhiteMaskKeeps) {
    Canvas source(2, 2);
    Paint(source, {"RW", "KB"});
    MonoCanvas black(2, 2);  // starts black
    const unsigned char white[] = {0xC0, 0, 0xC0, 0};
    MonoCanvas clear(2, 2, white);
    Canvas dest(2, 2, kCyan);
    // The all-white mask goes first, while the canvas is still plain cyan; after the black mask's
    // copy, untouched pixels would no longer show as C.
    ASSERT_TRUE(DrawTransparentMasked(dest.Dc(), 0, 0, 2, 2, source.Dc(), clear.Dc(), 0, 0, 0));
    EXPECT_EQ(Rows(dest), (Picture{"CC", "CC"}));
    ASSERT_TRUE(DrawTransparentMasked(dest.Dc(), 0, 0, 2, 2, source.Dc(), black.Dc(), 0, 0, 0));
    EXPECT_EQ(Rows(dest), (Picture{"RW", "KB"}));
    EXPECT_FALSE(DrawTransparentMasked(dest.Dc(), 0, 0, 2, 2, source.Dc(), nullptr, 0, 0, 0));
}

TEST(TileBitmap, TilesAreAnchoredAtTheOrigin) {
    RowsBitmap tile({"RGB",
                     "WKC"});
    struct Case {
        // Right and bottom are exclusive: the first case covers columns 4 to 8 and rows 1 to 3.
        RECT rect;
        Picture expected;
    } cases[] = {
        // Inside the canvas: the first tile starts at source (4 mod 3, 1 mod 2) = (1, 1).
        {{4, 1, 9, 4}, {"..........",
                        "....KCWKC.",
                        "....GBRGB.",
                        "....KCWKC.",
                        ".........."}},
        // Starting left of and above the canvas: floor modulo keeps the grid.
        {{-4, -3, 2, 2}, {"RG........",
                          "WK........",
                          "..........",
                          "..........",
                          ".........."}},
        {{0, 0, 10, 5}, {"RGBRGBRGBR",
                         "WKCWKCWKCW",
                         "RGBRGBRGBR",
                         "WKCWKCWKCW",
                         "RGBRGBRGBR"}},
    };
    for (const Case& c : cases) {
        // A fresh canvas for each case keeps tiles of the previous rectangle from passing as
        // expected output.
        Canvas dest(10, 5, kGrey);
        TileBitmap(dest.Dc(), c.rect, tile.Get(), kBlue);
        EXPECT_EQ(Rows(dest), c.expected) << c.rect.left << "," << c.rect.top;
    }
}

TEST(TileBitmap, UnderAViewportOriginTheGridFollowsTheContext) {
    RowsBitmap tile({"RGB",
                     "WKC"});
    Canvas dest(4, 2, kGrey);
    // Logical (0, 0) sits at device (1, 0): the grid moves with it.
    SetViewportOrgEx(dest.Dc(), 1, 0, nullptr);
    // Logical x = -1 falls on device column 0 and maps to tile column 2, since -1 modulo 3 is 2
    // when floored. The row therefore begins with B, and R follows at the logical origin.
    TileBitmap(dest.Dc(), {-1, 0, 3, 2}, tile.Get(), kBlue);
    EXPECT_EQ(Rows(dest), (Picture{"BRGB", "CWKC"}));
}

TEST(TileBitmap, NoBitmapFillsWithTheColour) {
    Canvas dest(4, 3, kGrey);
    TileBitmap(dest.Dc(), {1, 1, 3, 3}, nullptr, kRed);
    EXPECT_EQ(Rows(dest), (Picture{"....", ".RR.", ".RR."}));
    // An empty rectangle paints nothing.
    TileBitmap(dest.Dc(), {3, 0, 3, 3}, nullptr, kBlue);
    // The bottom edge lies above the top here; such an inverted rectangle counts as empty and is
    // not flipped and filled.
    TileBitmap(dest.Dc(), {0, 2, 4, 1}, nullptr, kBlue);
    EXPECT_EQ(dest.Count(kBlue), 0);
}

TEST(DrawHLine, OnePixelUpToTheEndAndThePenIsKept) {
    Canvas dest(6, 3, kGrey);
    HGDIOBJ pen = GetCurrentObject(dest.Dc(), OBJ_PEN);
    // Drawing a line moves the current position, so it is parked at a distinctive point first to
    // show whether the helper puts it back.
    MoveToEx(dest.Dc(), 5, 2, nullptr);
    DrawHLine(dest.Dc(), kRed, 1, 4, 1);
    // The end coordinate 4 is exclusive, which leaves pixels 1, 2 and 3 painted.
    EXPECT_EQ(Rows(dest), (Picture{"......", ".RRR..", "......"}));
    EXPECT_EQ(GetCurrentObject(dest.Dc(), OBJ_PEN), pen);
    POINT at{};
    // Moving the position is simply a way to read it: the call hands back the previous point.
    MoveToEx(dest.Dc(), 0, 0, &at);
    EXPECT_EQ(at.x, 5);
    EXPECT_EQ(at.y, 2);
}

TEST(GetTextExtent, MeasuresInTheGivenFontAndPutsTheOldOneBack) {
    Canvas dest(4, 4);
    HFONT small = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    HFONT large = CreateFont(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    // The small font stays selected during both measurements, so the one made with the large font
    // has something to restore.
    HGDIOBJ before = SelectObject(dest.Dc(), small);
    SIZE a = GetTextExtent(dest.Dc(), small, "确定取消");
    SIZE b = GetTextExtent(dest.Dc(), large, "确定取消");
    EXPECT_EQ(GetCurrentObject(dest.Dc(), OBJ_FONT), small);
    SIZE direct{};
    // The count is in bytes, not characters: four double-byte characters make 8.
    ASSERT_TRUE(GetTextExtentPoint32(dest.Dc(), "确定取消", 8, &direct));
    EXPECT_EQ(a.cx, direct.cx);
    EXPECT_EQ(a.cy, direct.cy);
    EXPECT_GT(a.cx, 0);
    EXPECT_GT(b.cx, a.cx);
    EXPECT_GT(b.cy, a.cy);
    // A count measures that many bytes: one double-byte character is half of two.
    SIZE one = GetTextExtent(dest.Dc(), large, "确定", 2);
    // A count of -1 measures the whole string, here two characters, against the single one that 2
    // bytes cover.
    SIZE two = GetTextExtent(dest.Dc(), large, "确定", -1);
    EXPECT_GT(one.cx, 0);
    EXPECT_NEAR(two.cx, 2 * one.cx, 1);
    // The fonts have to be deselected before they are deleted, because a context must not be left
    // holding a deleted object.
    SelectObject(dest.Dc(), before);
    DeleteObject(small);
    DeleteObject(large);
}

TEST(FrameworkOverloads, TileAndMeasureThroughCdcObjects) {
    RowsBitmap tile({"RG",
                     "BW"});
    CBitmap bitmap;
    // From here both the wrapper and the tile object hold the same handle, and each would delete
    // it on destruction.
    ASSERT_TRUE(bitmap.Attach(tile.Get()));
    Canvas dest(3, 2, kGrey);
    CDC* dc = CDC::FromHandle(dest.Dc());
    TileBitmap(dc, {0, 0, 3, 2}, &bitmap, kCyan);
    EXPECT_EQ(Rows(dest), (Picture{"RGR", "BWB"}));
    // With a null bitmap object the colour fills the rectangle; only column 1 turns cyan and the
    // earlier tiles on either side remain.
    TileBitmap(dc, {1, 0, 2, 2}, static_cast<CBitmap*>(nullptr), kCyan);
    EXPECT_EQ(Rows(dest), (Picture{"RCR", "BCB"}));
    // Hands the bitmap back to the tile object as its single owner, so that it is deleted only
    // once.
    bitmap.Detach();

    CFont font;
    ASSERT_TRUE(font.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体"));
    SIZE viaObjects = GetTextExtent(dc, &font, "游戏");
    SIZE viaHandles = GetTextExtent(dest.Dc(), static_cast<HFONT>(font), "游戏");
    EXPECT_GT(viaObjects.cx, 0);
    EXPECT_EQ(viaObjects.cx, viaHandles.cx);
    EXPECT_EQ(viaObjects.cy, viaHandles.cy);
    // A null context object gives a width of 0 instead of being dereferenced.
    EXPECT_EQ(GetTextExtent(static_cast<CDC*>(nullptr), &font, "游戏").cx, 0);
}

}  // namespace
