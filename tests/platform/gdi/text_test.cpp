/*
 * Checks fonts and text output by drawing or measuring on small canvases and comparing ink,
 * extents and metrics. Glyph shapes depend on the font that a face name resolves to, so many
 * expectations are bounds, or relations to values measured through the same DC, rather than fixed
 * pixels. MakeFont creates a font, TextCanvas selects and owns it, and the ink box or the count of
 * dark pixels then shows what was drawn. Extent supplies the cell sizes that the layout,
 * background and rotation tests build on.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/fonts.h"
#include "platform/gdi/gdi.h"
#include "tests/platform/gdi/canvas.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

// A negative height asks for a character height, a positive one for the whole cell. The escapement
// also serves as the orientation, so the glyphs turn with their line. The caller owns the font and
// usually hands it to a TextCanvas.
HFONT MakeFont(int height, const char* face, int escapement = 0, int weight = FW_NORMAL) {
    return CreateFont(height, 0, escapement, escapement, weight, FALSE, FALSE, FALSE, GB2312_CHARSET,
                      OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH | FF_SWISS, face);
}

// A canvas with a font selected and black text on a transparent background.
class TextCanvas : public Canvas {
public:
    // Takes over the font: it must not be deleted elsewhere or shared with another canvas.
    TextCanvas(int width, int height, HFONT font) : Canvas(width, height), m_font(font) {
        m_old = SelectObject(Dc(), font);
        SetBkMode(Dc(), TRANSPARENT);
        SetTextColor(Dc(), kBlack);
    }
    // Runs before the base class is destroyed, so the DC still exists. The font is deselected
    // first and then deleted.
    ~TextCanvas() {
        SelectObject(Dc(), m_old);
        DeleteObject(m_font);
    }

    // Counts pixels whose green value is below half, so the faint edges of smoothed glyphs are
    // left out. It suits black on white; pure red has no green and would count as dark.
    int Darkish() const {
        int n = 0;
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x) n += GetGValue(At(x, y)) < 128;
        return n;
    }

private:
    HFONT m_font;
    HGDIOBJ m_old;
};

// The length passed on is in bytes, not characters, which matters for the Chinese strings.
SIZE Extent(HDC dc, const char* text) {
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32(dc, text, static_cast<int>(strlen(text)), &size));
    return size;
}

TEST(Fonts, ChineseFaceNamesResolveToFontsWithChineseGlyphs) {
    for (const char* face : {"宋体", "黑体", "楷体_GB2312", "Tahoma"}) {
        std::string family = ResolveFontFamily(face);
        EXPECT_FALSE(family.empty()) << face;
        TextCanvas canvas(80, 40, MakeFont(-24, face));
        // A length of -1 makes the call read up to the terminating zero.
        EXPECT_EQ(CountMissingGlyphs(canvas.Dc(), "游戏", -1), 0) << face << " -> " << family;
        ASSERT_TRUE(TextOut(canvas.Dc(), 4, 4, "游戏", -1));
        // Two 24-pixel ideographs of many strokes: far more ink than a hairline, inside their cell.
        EXPECT_GT(canvas.Darkish(), 80) << face << " -> " << family;
        RECT ink = canvas.Ink(kWhite);
        EXPECT_GE(ink.left, 4);
        EXPECT_GE(ink.top, 4);
    }
}

TEST(Fonts, DifferentCharactersDrawDifferentGlyphs) {
    TextCanvas a(40, 40, MakeFont(-24, "宋体"));
    TextOut(a.Dc(), 4, 4, "游", -1);
    TextCanvas b(40, 40, MakeFont(-24, "宋体"));
    TextOut(b.Dc(), 4, 4, "戏", -1);
    // Both glyphs are drawn at the same place, so a fallback box used for both would give no
    // differences.
    int differing = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) differing += a.At(x, y) != b.At(x, y);
    EXPECT_GT(differing, 40);
}

TEST(Fonts, HeightsGiveCharacterOrCellSizes) {
    TextCanvas negative(10, 10, MakeFont(-16, "宋体"));
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(negative.Dc(), &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GE(tm.tmHeight, 16);
    EXPECT_LE(tm.tmHeight, 22);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GE(tm.tmMaxCharWidth, 14);  // an ideograph is about as wide as it is high

    TextCanvas positive(10, 10, MakeFont(20, "宋体"));
    ASSERT_TRUE(GetTextMetrics(positive.Dc(), &tm));
    EXPECT_NEAR(tm.tmHeight, 20, 1);

    TextCanvas normal(100, 30, MakeFont(-16, "宋体"));
    TextOut(normal.Dc(), 2, 2, "游戏ABC", -1);
    TextCanvas bold(100, 30, MakeFont(-16, "宋体", 0, FW_BOLD));
    TextOut(bold.Dc(), 2, 2, "游戏ABC", -1);
    // Bold must add more than a tenth: with 200 dark pixels in the normal text, it needs more than
    // 220.
    EXPECT_GT(bold.Darkish(), normal.Darkish() * 11 / 10);
}

TEST(Text, ExtentsGrowWithTheTextAndKeepTheCellHeight) {
    TextCanvas canvas(10, 10, MakeFont(-14, "宋体"));
    TEXTMETRIC tm{};
    GetTextMetrics(canvas.Dc(), &tm);
    SIZE one = Extent(canvas.Dc(), "游");
    SIZE two = Extent(canvas.Dc(), "游戏");
    SIZE empty = Extent(canvas.Dc(), "");
    EXPECT_GT(one.cx, 8);
    EXPECT_NEAR(two.cx, 2 * one.cx, 1);
    EXPECT_EQ(two.cy, tm.tmHeight);
    EXPECT_EQ(empty.cx, 0);
    // Even empty text has a line's height, so a layout does not collapse on it.
    EXPECT_EQ(empty.cy, tm.tmHeight);
}

TEST(DrawText, CalcRectMeasuresLinesWithoutDrawing) {
    TextCanvas canvas(200, 100, MakeFont(-14, "宋体"));
    HDC dc = canvas.Dc();
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);

    // Starts with no width or height. DT_CALCRECT keeps the left and top and moves the right and
    // bottom to fit the text.
    RECT single{10, 20, 10, 20};
    int height = DrawText(dc, "游戏大厅", -1, &single, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(height, tm.tmHeight);
    EXPECT_EQ(single.left, 10);
    EXPECT_EQ(single.right - single.left, Extent(dc, "游戏大厅").cx);
    EXPECT_EQ(single.bottom - single.top, tm.tmHeight);

    // The width of 500 is cut down to the longest line. "\r\n" counts as one break, as "\n" does,
    // so the text has three lines.
    RECT lines{0, 0, 500, 0};
    height = DrawText(dc, "ab\r\nabcdef\nabc", -1, &lines, DT_CALCRECT);
    EXPECT_EQ(height, 3 * tm.tmHeight);
    EXPECT_EQ(lines.right, Extent(dc, "abcdef").cx);
    // Every pixel is still white, so neither measurement painted anything.
    EXPECT_EQ(canvas.Count(kWhite), 200 * 100);

    // Word breaks keep every line inside the width.
    const char* text = "one two three four five six seven";
    RECT wrapped{0, 0, 60, 0};
    height = DrawText(dc, text, -1, &wrapped, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_GT(height, 2 * tm.tmHeight);
    // The height is a whole number of lines.
    EXPECT_EQ(height % tm.tmHeight, 0);
    EXPECT_LE(wrapped.right, 60);
    EXPECT_EQ(wrapped.bottom, height);

    // Chinese text without blanks breaks between characters.
    RECT chinese{0, 0, Extent(dc, "游戏").cx, 0};
    // The rectangle is exactly two characters wide, so six characters need three lines.
    height = DrawText(dc, "游戏游戏游戏", -1, &chinese, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(height, 3 * tm.tmHeight);
}

TEST(DrawText, WrappedTextIsDrawnInsideItsRectangle) {
    TextCanvas canvas(120, 120, MakeFont(-14, "宋体"));
    RECT box{10, 10, 70, 110};
    int height = DrawText(canvas.Dc(), "one two three four five six seven", -1, &box, DT_WORDBREAK);
    RECT ink = canvas.Ink(kWhite);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 70);
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.bottom, 10 + height);
    EXPECT_GT(ink.bottom, 10 + height / 2);  // several lines really were drawn
}

struct AlignCase {
    const char* name;
    UINT format;
    // Where the ink must sit in the 200 x 60 box at (20, 20): -1 start, 0 middle, 1 end.
    int horizontal;
    int vertical;
};

// Expects each line in a cell worked out from the measured text size, then checks that the ink
// lies within that cell and reaches close to both of its ends.
TEST(DrawText, AlignmentFlagsPlaceSingleLines) {
    const AlignCase cases[] = {
        {"top left", DT_SINGLELINE, -1, -1},
        {"centre", DT_SINGLELINE | DT_CENTER | DT_VCENTER, 0, 0},
        {"right bottom", DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 1, 1},
    };
    for (const AlignCase& c : cases) {
        TextCanvas canvas(240, 100, MakeFont(-16, "宋体"));
        HDC dc = canvas.Dc();
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        SIZE size = Extent(dc, "游戏游戏");
        RECT box{20, 20, 220, 80};
        int result = DrawText(dc, "游戏游戏", -1, &box, c.format);
        RECT ink = canvas.Ink(kWhite);
        // Without ink the comparisons below would mean nothing, so the test stops here.
        ASSERT_GT(ink.right, ink.left) << c.name;
        // With text 64 wide, the cell starts at 20, at 20 + (200 - 64) / 2 = 88 when centred, or
        // at 220 - 64 = 156 when right-aligned.
        int cellLeft = c.horizontal < 0 ? 20 : c.horizontal == 0 ? 20 + (200 - size.cx) / 2 : 220 - size.cx;
        int cellTop = c.vertical < 0 ? 20 : c.vertical == 0 ? 20 + (60 - tm.tmHeight) / 2 : 80 - tm.tmHeight;
        // The ink sits in the text's cell.
        EXPECT_GE(ink.left, cellLeft - 1) << c.name;
        EXPECT_LE(ink.right, cellLeft + size.cx + 1) << c.name;
        EXPECT_GE(ink.top, cellTop) << c.name;
        EXPECT_LE(ink.bottom, cellTop + tm.tmHeight) << c.name;
        EXPECT_LT(ink.left, cellLeft + 4) << c.name;
        EXPECT_GT(ink.right, cellLeft + size.cx - 4) << c.name;
        // For centred or bottom text, DrawText returns the distance from the box's top to the
        // text's bottom. With a line height of 18, bottom text starts at 62 and the result is 62 +
        // 18 - 20 = 60; top-aligned text returns just 18.
        int expected = (c.format & (DT_VCENTER | DT_BOTTOM)) ? cellTop + tm.tmHeight - 20 : tm.tmHeight;
        EXPECT_EQ(result, expected) << c.name;
    }
}

TEST(DrawText, ClipsToItsRectangleUnlessTold) {
    TextCanvas canvas(200, 40, MakeFont(-16, "宋体"));
    // Only 20 pixels wide, while the six ideographs need several times that, so the line must be
    // cut.
    RECT box{10, 5, 30, 35};
    DrawText(canvas.Dc(), "游戏游戏游戏", -1, &box, DT_SINGLELINE);
    RECT ink = canvas.Ink(kWhite);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 30);
    canvas.Fill(kWhite);
    DrawText(canvas.Dc(), "游戏游戏游戏", -1, &box, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(canvas.Ink(kWhite).right, 60);
    // An ellipsis shortens the line to the rectangle instead.
    canvas.Fill(kWhite);
    RECT wide{10, 5, 60, 35};
    // DT_NOCLIP stays on, so it is the ellipsis and not the clip that keeps the ink within 60.
    DrawText(canvas.Dc(), "游戏游戏游戏", -1, &wide, DT_SINGLELINE | DT_NOCLIP | DT_END_ELLIPSIS);
    ink = canvas.Ink(kWhite);
    EXPECT_LE(ink.right, 60);
    EXPECT_GT(ink.right, 40);
}

TEST(DrawText, PrefixesUnderlineAndDoubleAmpersandsDrawOne) {
    TextCanvas canvas(200, 40, MakeFont(-16, "宋体"));
    HDC dc = canvas.Dc();
    // Measures one line's width without drawing it. The format argument decides whether "&" is
    // read as a prefix or as a character.
    auto width = [&](const char* text, UINT format) {
        RECT r{0, 0, 0, 0};
        DrawText(dc, text, -1, &r, format | DT_SINGLELINE | DT_CALCRECT);
        return r.right;
    };
    EXPECT_EQ(width("A&&B", 0), width("A&B", DT_NOPREFIX));
    EXPECT_EQ(width("&Save", 0), width("Save", DT_NOPREFIX));
    EXPECT_GT(width("&Save", DT_NOPREFIX), width("Save", DT_NOPREFIX));

    // The prefixed character gains an underline below the letters.
    RECT box{0, 0, 200, 40};
    DrawText(dc, "x", -1, &box, DT_SINGLELINE);
    int plain = canvas.Darkish();
    RECT plainInk = canvas.Ink(kWhite);
    // Clears the first "x" so that the second drawing is measured alone.
    canvas.Fill(kWhite);
    DrawText(dc, "&x", -1, &box, DT_SINGLELINE);
    EXPECT_GT(canvas.Darkish(), plain);
    EXPECT_GT(canvas.Ink(kWhite).bottom, plainInk.bottom);
}

TEST(Text, OpaqueBackgroundsFillTheCell) {
    TextCanvas canvas(100, 40, MakeFont(-16, "宋体"));
    HDC dc = canvas.Dc();
    SetBkColor(dc, kRed);
    SetBkMode(dc, OPAQUE);
    TextOut(dc, 10, 5, "ab", 2);
    SIZE size = Extent(dc, "ab");
    EXPECT_EQ(canvas.At(10, 5), kRed);
    // The last pixel inside the cell; the column after it, 10 + cx, must stay white.
    EXPECT_EQ(canvas.At(10 + size.cx - 1, 5 + size.cy - 1), kRed);
    EXPECT_EQ(canvas.At(10 + size.cx, 5), kWhite);
    EXPECT_EQ(canvas.At(9, 5), kWhite);
    // ExtTextOut's opaque rectangle is filled whatever the mode.
    SetBkMode(dc, TRANSPARENT);
    RECT r{50, 20, 60, 30};
    // No text is given at all, yet the rectangle is filled with the background colour, right and
    // bottom exclusive.
    ExtTextOut(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    EXPECT_EQ(canvas.At(50, 20), kRed);
    EXPECT_EQ(canvas.At(59, 29), kRed);
    EXPECT_EQ(canvas.At(60, 29), kWhite);
}

struct TurnCase {
    // In tenths of a degree, counter-clockwise: 900 is a quarter turn.
    int escapement;
    // The side of the reference point where the ink goes.
    bool right;
    bool above;
};

TEST(Text, EscapementTurnsTextAroundItsReferencePoint) {
    const TurnCase cases[] = {
        {900, true, true},     // runs upwards; the glyphs' feet face right
        {2700, false, false},  // runs downwards; the feet face left
    };
    for (const TurnCase& c : cases) {
        TextCanvas canvas(120, 120, MakeFont(-16, "宋体", c.escapement));
        TextOut(canvas.Dc(), 60, 60, "游戏游戏", -1);
        RECT ink = canvas.Ink(kWhite);
        ASSERT_GT(ink.bottom, ink.top) << c.escapement;
        // Four characters in a column are much taller than wide, so text left unturned would fail
        // here.
        EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left)) << c.escapement;
        if (c.right)
            EXPECT_GE(ink.left, 59) << c.escapement;
        else
            EXPECT_LE(ink.right, 61) << c.escapement;
        if (c.above)
            EXPECT_LE(ink.bottom, 61) << c.escapement;
        else
            EXPECT_GE(ink.top, 59) << c.escapement;
    }
}

// The turned text keeps its cell: escapement 900 puts the unturned cell (cx x cy) right of the reference
// point and above it, 2700 left of it and below, as GDI turns the cell about its top-left corner.
TEST(Text, ATurnedCellLiesWhereGdiPutsIt) {
    for (int escapement : {900, 2700}) {
        TextCanvas canvas(160, 160, MakeFont(-16, "宋体", escapement));
        // An unturned canvas with the same font size measures the cell, so the expected box does
        // not rely on how the turned font reports extents.
        TextCanvas plain(160, 160, MakeFont(-16, "宋体"));
        SIZE cell = Extent(plain.Dc(), "游戏游戏");
        const int x = 80, y = 80;
        TextOut(canvas.Dc(), x, y, "游戏游戏", -1);
        RECT ink = canvas.Ink(kWhite);
        // With a cell of 64 by 18 and the point at (80, 80), 900 gives x 80 to 98 and y 16 to 80,
        // while 2700 gives x 62 to 80 and y 80 to 144.
        RECT box = escapement == 900 ? RECT{x, y - cell.cx, x + cell.cy, y} : RECT{x - cell.cy, y, x, y + cell.cx};
        EXPECT_GE(ink.left, box.left - 1) << escapement;
        EXPECT_LE(ink.right, box.right + 1) << escapement;
        EXPECT_GE(ink.top, box.top - 1) << escapement;
        EXPECT_LE(ink.bottom, box.bottom + 1) << escapement;
        // And it fills the cell's length.
        EXPECT_GE(ink.bottom - ink.top, cell.cx - 3) << escapement;
    }
}

}  // namespace
