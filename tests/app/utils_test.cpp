/*
 * Checks the small helpers for text, colours, screen scaling and background tiling, mostly through
 * tables of inputs and expected results. The text, title and tile functions depend on their
 * arguments alone. Scaling also depends on a global source of screen resolution whose reading is
 * kept, so those tests install their own source and remove it at the end. Tiling is checked twice:
 * once against an exact list of pieces, and once pixel by pixel against a separate calculation.
 */
#include "app/utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(TrimSpacesTest, Table) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", ""},
        {" ", ""},
        {"     ", ""},
        {"a", "a"},
        {"  a", "a"},
        {"a  ", "a"},
        {"  a b  c  ", "a b  c"},
        {"\ta\t", "\ta\t"},  // blanks only, not tabs
        {" \r\n", "\r\n"},
        {"  中文 名字  ", "中文 名字"},
    };
    for (const auto& c : cases) {
        // Both overloads trim in place and return their own argument, so identity is checked as
        // well as content. The copy has no bound, so a new row must fit in 64 bytes with its
        // terminator.
        char buffer[64];
        std::strcpy(buffer, c.text);
        EXPECT_EQ(TrimSpaces(buffer), buffer);
        EXPECT_STREQ(buffer, c.expected) << '[' << c.text << ']';

        std::string text = c.text;
        EXPECT_EQ(&TrimSpaces(text), &text);
        EXPECT_EQ(text, c.expected) << '[' << c.text << ']';
    }
    EXPECT_EQ(TrimSpaces(static_cast<char*>(nullptr)), nullptr);
}

TEST(IntToStringTest, Table) {
    const struct {
        int value;
        const char* expected;
    } cases[] = {{0, "0"}, {7, "7"}, {-42, "-42"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const auto& c : cases) EXPECT_EQ(IntToString(c.value), c.expected);
}

TEST(EnsureHttpPrefixTest, Table) {
    // An address is left alone only if it begins with the complete scheme, slashes included, in
    // either letter case. Otherwise the prefix goes in front and nothing else changes, so a
    // leading blank or a single slash still gets one.
    const struct {
        const char* address;
        const char* expected;
    } cases[] = {
        {"http://host/a", "http://host/a"},
        {"HTTP://HOST/A", "HTTP://HOST/A"},
        {"Http://host", "Http://host"},
        {"https://host/a", "https://host/a"},  // a secure address keeps its scheme
        {"HTTPS://host", "HTTPS://host"},
        {"http://", "http://"},
        {"https://", "https://"},
        {"host/a", "http://host/a"},
        {"www.example.com", "http://www.example.com"},
        {"", "http://"},
        {"http:/host", "http://http:/host"},
        {"https:/host", "http://https:/host"},
        {"http", "http://http"},
        {"httpx://host", "http://httpx://host"},
        {"ftp://host", "http://ftp://host"},
        {" http://host", "http:// http://host"},
    };
    for (const auto& c : cases) {
        std::string address = c.address;
        EnsureHttpPrefix(address);
        EXPECT_EQ(address, c.expected) << c.address;
    }
}

TEST(GetSilverTitleTest, EveryThresholdAndItsNeighbours) {
    // Each title from its threshold up to the next one.
    const struct {
        int64_t threshold;
        const char* title;
    } titles[] = {
        {26214400, "世界首富"}, {13107200, "超级大富豪"}, {6553600, "超级富豪"}, {3276800, "大富豪"},
        {1638400, "富豪"},      {819200, "董事长"},       {409600, "副董事长"},  {204800, "董事"},
        {102400, "总裁"},       {51200, "副总裁"},        {25600, "总经理"},     {12800, "副总经理"},
        {6400, "经理"},         {3200, "副经理"},         {1600, "主管"},        {800, "副主管"},
        {400, "正式工"},        {200, "合同工"},          {100, "临时工"},       {0, "待业"},
    };
    for (size_t i = 0; i < std::size(titles); ++i) {
        const auto& t = titles[i];
        EXPECT_STREQ(GetSilverTitle(t.threshold), t.title) << t.threshold;
        EXPECT_STREQ(GetSilverTitle(t.threshold + 1), t.title) << t.threshold + 1;
        // The row before holds the next higher threshold, and one less than it must still give
        // this title: 199 belongs with 100, not with 200. The first row has no upper limit, so
        // INT64_MAX is checked separately below.
        if (i > 0) {
            EXPECT_STREQ(GetSilverTitle(titles[i - 1].threshold - 1), t.title) << t.threshold;
        }
    }
    EXPECT_STREQ(GetSilverTitle(99), "待业");
    EXPECT_STREQ(GetSilverTitle(INT64_MAX), "世界首富");
    // Anything below zero falls outside the table and has a title of its own.
    EXPECT_STREQ(GetSilverTitle(-1), "负债");
    EXPECT_STREQ(GetSilverTitle(INT64_MIN), "负债");
}

TEST(ParseRgbTest, Table) {
    // A COLORREF keeps red in the low byte, so this is red 115, green 148, blue 66. No row with
    // numbers expects this value, so a wrong fallback shows up.
    const COLORREF kDefault = 0x429473;
    // The expected values read blue, green, red from left to right: 12, 34, 56 are 0x0C, 0x22,
    // 0x38 and give 0x38220C. In the tab row the first field yields 12 and stops at the tab, 56
    // becomes green, and blue repeats it. 4294967551 is 2^32 + 255, so its low 8 bits are 255.
    const struct {
        const char* text;
        COLORREF expected;
    } cases[] = {
        {"255 0 0", 0x0000FF},
        {"0 255 0", 0x00FF00},
        {"0 0 255", 0xFF0000},
        {"12 34 56", 0x38220C},
        {"  12   34     56  ", 0x38220C},  // extra blanks before, between and after
        {"7", 0x070707},                   // one number for all three
        {"12 34", 0x22220C},               // the last number repeats
        {"1 2 3 4", 0x030201},
        {"256 257 -1", 0xFF0100},  // low 8 bits
        {"+5 -0 007", 0x070005},
        {"10 x 20", 0x14000A},  // not a number reads as 0
        {"abc", 0x000000},
        {"12\t34 56", 0x38380C},  // only blanks separate
        {"4294967296 511 4294967551", 0xFFFF00},
        {"", kDefault},
        {"    ", kDefault},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseRgb(c.text, kDefault), c.expected) << '[' << c.text << ']';
    EXPECT_EQ(ParseRgb(nullptr, kDefault), kDefault);
}

class ScaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda counts each read and returns the current m_dpi. It captures the fixture, so
        // TearDown must remove it before the fixture is destroyed.
        SetScreenDpiSource([this] { return (++m_reads, m_dpi); });
    }
    void TearDown() override { SetScreenDpiSource(nullptr); }

    ScreenDpi m_dpi{120, 144};
    int m_reads = 0;
};

TEST_F(ScaleTest, TruncatesTowardZero) {
    // The scale is dpi / 96. 3 gives 3.75 and 4.5, cut to 3 and 4, and -1 gives -1.25 and -1.5,
    // both cut to -1. INT_MAX scales past the range of an int, so the results have to be 64-bit.
    const struct {
        int value;
        int64_t x, y;  // at 120 and 144 dpi
    } cases[] = {
        {10, 12, 15},    {12, 15, 18}, {96, 120, 144},
        {1, 1, 1},       {0, 0, 0},    {-1, -1, -1},
        {-10, -12, -15}, {3, 3, 4},    {INT_MAX, 2684354558, 3221225470},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScaleX(c.value), c.x) << c.value;
        EXPECT_EQ(ScaleY(c.value), c.y) << c.value;
    }
}

TEST_F(ScaleTest, ScreenIsReadOnceAndKept) {
    EXPECT_EQ(ScaleX(10), 12);
    EXPECT_EQ(ScaleY(10), 15);
    int reads = m_reads;
    // The source now answers differently, yet the scaling must keep the old values, and the read
    // count must not move.
    m_dpi = {192, 192};
    EXPECT_EQ(ScaleX(10), 12);
    EXPECT_EQ(ScaleY(10), 15);
    EXPECT_EQ(m_reads, reads);
    // ReadScreenDpi asks again, for the helpers that follow the screen at every call.
    EXPECT_EQ(ReadScreenDpi().x, 192);
    // Installing a source drops the kept reading: 10 becomes 10 * 144 / 96 = 15 across and stays
    // 10 down.
    SetScreenDpiSource([] { return ScreenDpi{144, 96}; });
    EXPECT_EQ(ScaleX(10), 15);
    EXPECT_EQ(ScaleY(10), 10);
}

TEST(ScaleDefaultTest, WithoutSourceOrWithNonsenseIsIdentity) {
    SetScreenDpiSource(nullptr);
    EXPECT_EQ(ScaleX(123), 123);
    EXPECT_EQ(ScaleY(-7), -7);
    // A resolution of zero or less is not used for scaling; values pass unchanged, as at 96 dpi.
    SetScreenDpiSource([] { return ScreenDpi{0, -5}; });
    EXPECT_EQ(ScaleX(123), 123);
    EXPECT_EQ(ScaleY(-7), -7);
    SetScreenDpiSource(nullptr);
}

TEST(TileOffsetTest, FloorModulo) {
    // The result lies in [0, size) for negative positions too: -1 in tiles of 10 is offset 9, and
    // -25 is 5. A size of zero or less gives 0 instead of a division.
    const struct {
        int position, size, expected;
    } cases[] = {
        {0, 10, 0},   {5, 10, 5},      {10, 10, 0},     {23, 10, 3}, {-1, 10, 9}, {-10, 10, 0}, {-11, 10, 9},
        {-25, 10, 5}, {INT_MIN, 7, 5}, {INT_MAX, 7, 1}, {5, 1, 0},   {-5, 1, 0},  {5, 0, 0},    {5, -3, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TileOffset(c.position, c.size), c.expected) << c.position << " " << c.size;
}

// The remainder of a negative number is negative or zero in C++, so b is added and the remainder
// taken again: -5 with 8 gives -5 + 8 = 3. It needs b > 0.
int FloorMod(int a, int b) {
    return ((a % b) + b) % b;
}

bool operator==(const TilePiece& a, const TilePiece& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height && a.sourceX == b.sourceX &&
           a.sourceY == b.sourceY;
}

TEST(PlanTilesTest, OrderAndClipping) {
    // 8 x 6 tiles over [-5, 12) x [-3, 10): columns [-5,0) [0,8) [8,12), rows [-3,0) [0,6) [6,10).
    std::vector<TilePiece> expected = {
        {-5, -3, 5, 3, 3, 3}, {-5, 0, 5, 6, 3, 0}, {-5, 6, 5, 4, 3, 0},  // the first column
        {0, -3, 8, 3, 0, 3},  {8, -3, 4, 3, 0, 3},                       // the rest of the first row
        {0, 0, 8, 6, 0, 0},   {8, 0, 4, 6, 0, 0},                        // then row by row
        {0, 6, 8, 4, 0, 0},   {8, 6, 4, 4, 0, 0},
    };
    // The left edge -5 lies 3 pixels into a tile, which leaves 5 columns of it; the top edge -3
    // lies 3 rows in, which leaves 3. The right and bottom edges cut the last tiles to 4 each.
    std::vector<TilePiece> pieces = PlanTiles(-5, -3, 12, 10, 8, 6);
    // The loop indexes both lists together, so a different length must end the test here.
    ASSERT_EQ(pieces.size(), expected.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        const TilePiece& p = pieces[i];
        EXPECT_TRUE(p == expected[i]) << i << ": " << p.x << "," << p.y << " " << p.width << "x" << p.height
                                      << " from " << p.sourceX << "," << p.sourceY;
    }
}

// Every pixel of the area is painted exactly once, from the bitmap pixel that a grid anchored at (0, 0)
// puts there.
TEST(PlanTilesTest, CoversTheAreaFromTheAnchoredGrid) {
    // The cases include areas inside one tile, wholly negative areas, edges on tile borders, a
    // single pixel and tiles one pixel wide or high.
    const struct {
        int left, top, right, bottom, width, height;
    } cases[] = {
        {0, 0, 20, 20, 8, 6},  {-5, -3, 12, 10, 8, 6}, {-17, -13, -1, -2, 5, 4},
        {3, 2, 5, 4, 8, 6},    {-9, -9, -8, -8, 4, 4}, {16, 12, 32, 24, 8, 6},
        {-40, 7, 3, 31, 1, 3}, {1, 1, 30, 2, 7, 1},    {-100, -100, -60, -70, 16, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "," << c.right << "," << c.bottom << " "
                                        << c.width << "x" << c.height);
        int areaWidth = c.right - c.left, areaHeight = c.bottom - c.top;
        // One counter per pixel, row by row, with the area's top left corner at index 0.
        std::vector<int> painted(static_cast<size_t>(areaWidth * areaHeight), 0);
        for (const TilePiece& p : PlanTiles(c.left, c.top, c.right, c.bottom, c.width, c.height)) {
            ASSERT_GE(p.sourceX, 0);
            ASSERT_GE(p.sourceY, 0);
            ASSERT_LE(p.sourceX + p.width, c.width);
            ASSERT_LE(p.sourceY + p.height, c.height);
            for (int y = p.y; y < p.y + p.height; ++y)
                for (int x = p.x; x < p.x + p.width; ++x) {
                    // This check must come before the counter is touched, since a pixel outside
                    // the area would index outside the vector.
                    ASSERT_TRUE(x >= c.left && x < c.right && y >= c.top && y < c.bottom) << x << "," << y;
                    ++painted[static_cast<size_t>((y - c.top) * areaWidth + (x - c.left))];
                    ASSERT_EQ(p.sourceX + (x - p.x), FloorMod(x, c.width)) << x;
                    ASSERT_EQ(p.sourceY + (y - p.y), FloorMod(y, c.height)) << y;
                }
        }
        // A 0 here is a gap and a 2 is an overlap.
        for (int n : painted) ASSERT_EQ(n, 1);
    }
}

TEST(PlanTilesTest, NothingToTile) {
    // An area without width or height, one with reversed edges, and a tile without width or height
    // each give an empty plan.
    EXPECT_TRUE(PlanTiles(0, 0, 0, 10, 8, 8).empty());
    EXPECT_TRUE(PlanTiles(0, 0, 10, 0, 8, 8).empty());
    EXPECT_TRUE(PlanTiles(5, 5, 0, 0, 8, 8).empty());
    EXPECT_TRUE(PlanTiles(0, 0, 10, 10, 0, 8).empty());
    EXPECT_TRUE(PlanTiles(0, 0, 10, 10, 8, 0).empty());
}

}  // namespace
