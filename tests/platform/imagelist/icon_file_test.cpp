// Icon files through LoadImage: which image of the directory is taken, how each depth and its mask
// decode, and that a broken or hostile file loads nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/user/controls.h"
#include "platform/user/imagelist.h"
#include "tests/support/pixel_canvas.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Appends the low n bytes of v, lowest first, as icon files store numbers: Put(b, 0x1234, 2) adds
// 34 12. n is at most 4.
void Put(Bytes& b, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// An icon DIB of w x h: `colour(x, y)` gives 0xAARRGGBB (alpha used at 32 bits only), `masked(x, y)`
// the AND mask. Palette depths take their colours from `palette` and indices from `index`.
struct DibSpec {
    int w = 4, h = 4, bits = 32;
    std::vector<uint32_t> palette;
    std::function<uint32_t(int, int)> colour = [](int, int) { return 0xFF00FF00u; };
    std::function<int(int, int)> index = [](int, int) { return 0; };
    std::function<bool(int, int)> masked = [](int, int) { return false; };
};

// Lays out header, palette, colour rows and mask rows. The stored height covers both bitmaps, so h
// = 4 is written as 8.
Bytes MakeDib(const DibSpec& s) {
    Bytes b;
    Put(b, 40, 4);
    Put(b, static_cast<uint32_t>(s.w), 4);
    Put(b, static_cast<uint32_t>(s.h * 2), 4);
    Put(b, 1, 2);
    Put(b, static_cast<uint32_t>(s.bits), 2);
    // Zeros fill the header to 40 bytes. A zero colour count means a full palette of 2^bits
    // entries, so callers supply that many.
    for (int i = 0; i < 6; ++i) Put(b, 0, 4);
    for (uint32_t c : s.palette) Put(b, c & 0xFFFFFF, 4);
    // Rows are padded to 4 bytes: 8 pixels at 24 bits take 24 bytes, at 1 bit 4 instead of 1.
    size_t stride = ((static_cast<size_t>(s.w) * s.bits + 31) / 32) * 4;
    for (int row = 0; row < s.h; ++row) {
        int y = s.h - 1 - row;
        Bytes line(stride, 0);
        for (int x = 0; x < s.w; ++x) {
            uint32_t c = s.colour(x, y);
            if (s.bits == 32) {
                line[x * 4] = c & 0xFF, line[x * 4 + 1] = (c >> 8) & 0xFF, line[x * 4 + 2] = (c >> 16) & 0xFF;
                line[x * 4 + 3] = c >> 24;
            } else if (s.bits == 24) {
                line[x * 3] = c & 0xFF, line[x * 3 + 1] = (c >> 8) & 0xFF, line[x * 3 + 2] = (c >> 16) & 0xFF;
            } else if (s.bits == 8) {
                line[x] = static_cast<unsigned char>(s.index(x, y));
            } else if (s.bits == 4) {
                // The left pixel of a pair sits in the high half: index 1 at x = 0 gives 0x10.
                line[x / 2] |= static_cast<unsigned char>(s.index(x, y) << (x % 2 ? 0 : 4));
            } else {
                line[x / 8] |= static_cast<unsigned char>((s.index(x, y) & 1) << (7 - x % 8));
            }
        }
        b.insert(b.end(), line.begin(), line.end());
    }
    size_t maskStride = ((static_cast<size_t>(s.w) + 31) / 32) * 4;
    for (int row = 0; row < s.h; ++row) {
        int y = s.h - 1 - row;
        Bytes line(maskStride, 0);
        for (int x = 0; x < s.w; ++x)
            if (s.masked(x, y)) line[x / 8] |= static_cast<unsigned char>(1 << (7 - x % 8));
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

// w, h and bits go only into the directory and may contradict the image, which the fallback test
// relies on.
struct Entry {
    int w, h, bits;
    Bytes image;
};

Bytes MakeIco(const std::vector<Entry>& entries) {
    Bytes b;
    Put(b, 0, 2);
    Put(b, 1, 2);
    Put(b, static_cast<uint32_t>(entries.size()), 2);
    // Image data starts behind the 6-byte header and all 16-byte entries: at 22 for one entry, at
    // 54 for three.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * entries.size());
    for (const Entry& e : entries) {
        // One byte a side: 256 is stored as 0, which the format reads as 256.
        b.push_back(static_cast<unsigned char>(e.w & 0xFF));
        b.push_back(static_cast<unsigned char>(e.h & 0xFF));
        b.push_back(0);
        b.push_back(0);
        Put(b, 1, 2);
        Put(b, static_cast<uint32_t>(e.bits), 2);
        Put(b, static_cast<uint32_t>(e.image.size()), 4);
        Put(b, offset, 4);
        offset += static_cast<uint32_t>(e.image.size());
    }
    for (const Entry& e : entries) b.insert(b.end(), e.image.begin(), e.image.end());
    return b;
}

// Gives each test its own folder, filled by Write and deleted in TearDown. An icon that Load
// returns belongs to the test, which destroys it.
class IconFile : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/mavo_ico_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
    }
    void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }

    // The counter keeps names apart within a test. Empty input still creates a file, so a
    // zero-length icon can be tried.
    std::string Write(const Bytes& bytes) {
        std::string path = m_folder + "/icon" + std::to_string(m_count++) + ".ico";
        FILE* f = fopen(path.c_str(), "wb");
        if (f) {
            if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        return path;
    }
    static HICON Load(const std::string& path) {
        return static_cast<HICON>(LoadImage(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    }

    std::string m_folder;
    int m_count = 0;
};

// Differs from the icon colours used here, so a pixel that still shows it was not painted.
constexpr DWORD kCloth = 0x102030;

// Each image has its own colour, because the size alone cannot tell the 24-bit image from the
// 32-bit one. The deeper one stands last, so taking the first 32 x 32 entry would fail.
TEST_F(IconFile, TakesTheLargestImageAndTheDeeperOfTwoOfOneSize) {
    DibSpec small;
    small.w = small.h = 16;
    small.colour = [](int, int) { return 0xFFFF0000u; };
    DibSpec shallow;
    shallow.w = shallow.h = 32, shallow.bits = 24;
    shallow.colour = [](int, int) { return 0x000000FFu; };
    DibSpec deep;
    deep.w = deep.h = 32;
    deep.colour = [](int, int) { return 0xFF00FF00u; };
    HICON icon = Load(Write(MakeIco({{16, 16, 32, MakeDib(small)}, {32, 32, 24, MakeDib(shallow)},
                                     {32, 32, 32, MakeDib(deep)}})));
    ASSERT_NE(icon, nullptr);
    SIZE size{};
    ASSERT_TRUE(GetIconSize(icon, &size));
    EXPECT_EQ(size.cx, 32);
    EXPECT_EQ(size.cy, 32);
    Canvas canvas(32, 32, kCloth);
    ASSERT_TRUE(DrawIcon(canvas.dc, 0, 0, icon));
    EXPECT_EQ(canvas.At(5, 5), 0x00FF00u);
    EXPECT_TRUE(DestroyIcon(icon));
}

TEST_F(IconFile, EachDepthDecodesItsColoursRowsAndMask) {
    // Left half one colour, right half another, the top row masked; rows are stored bottom-up.
    const uint32_t left = 0xFFC00000u, right = 0xFF0000C0u;
    for (int bits : {1, 4, 8, 24, 32}) {
        SCOPED_TRACE(bits);
        DibSpec s;
        s.w = 8, s.h = 4, s.bits = bits;
        s.colour = [&](int x, int) { return x < 4 ? left : right; };
        if (bits <= 8) {
            s.palette = {left, right};
            // The added entries are black: 16 in total at 4 bits, 256 at 8.
            if (bits > 1) s.palette.resize(size_t{1} << bits, 0);
        }
        s.index = [](int x, int) { return x < 4 ? 0 : 1; };
        s.masked = [](int, int y) { return y == 0; };
        // At 32 bits the alpha holds the shape: transparent along the top row.
        if (bits == 32) s.colour = [&](int x, int y) { return y == 0 ? 0u : (x < 4 ? left : right); };
        HICON icon = Load(Write(MakeIco({{8, 4, bits, MakeDib(s)}})));
        ASSERT_NE(icon, nullptr);
        Canvas canvas(8, 4, kCloth);
        DrawIcon(canvas.dc, 0, 0, icon);
        // Row 0 shows the cloth through the mask and row 3 the colours; a decoder that forgot to
        // flip the rows would swap them. x = 1 and x = 6 lie on either side of the colour change
        // at 4.
        EXPECT_EQ(canvas.At(1, 0), kCloth);
        EXPECT_EQ(canvas.At(6, 0), kCloth);
        EXPECT_EQ(canvas.At(1, 3), left & 0xFFFFFF);
        EXPECT_EQ(canvas.At(6, 3), right & 0xFFFFFF);
        DestroyIcon(icon);
    }
}

TEST_F(IconFile, AnEntryThatDoesNotDecodeGivesWayToTheNext) {
    DibSpec good;
    good.w = good.h = 16;
    Bytes broken = MakeDib(good);
    // Offset 14 is the low byte of the depth, after 4 + 4 + 4 + 2 header bytes.
    broken[14] = 7;  // no such depth
    // The directory claims 48 x 48 for the broken image, more than the other's 16 x 16, so a
    // choice by size meets it first.
    HICON icon = Load(Write(MakeIco({{48, 48, 32, broken}, {16, 16, 32, MakeDib(good)}})));
    ASSERT_NE(icon, nullptr);
    SIZE size{};
    GetIconSize(icon, &size);
    EXPECT_EQ(size.cx, 16);
    DestroyIcon(icon);
}

TEST_F(IconFile, BrokenFilesLoadNothing) {
    // A 4 x 4 image at 32 bits: 40 header, 64 colour and 16 mask bytes behind 22 of directory make
    // 142.
    DibSpec s;
    Bytes ok = MakeIco({{4, 4, 32, MakeDib(s)}});
    auto with = [&](size_t at, unsigned char v) {
        Bytes b = ok;
        b[at] = v;
        return b;
    };
    // Leaves 122 bytes: the mask and the last 4 colour bytes are gone, while the directory still
    // promises 120 from offset 22.
    Bytes truncated(ok.begin(), ok.begin() + static_cast<long>(ok.size() - 20));
    Bytes huge = ok;
    huge[4] = 0xFF, huge[5] = 0xFF;  // 65535 entries in a file that holds one
    Bytes farOffset = ok;
    // The entry's offset field becomes 0x7FFFFFF0.
    farOffset[6 + 12] = 0xF0, farOffset[6 + 13] = 0xFF, farOffset[6 + 14] = 0xFF, farOffset[6 + 15] = 0x7F;
    Bytes oddHeight = ok;
    // The DIB starts at 22 and its height is at 8; 7 cannot be split into picture and mask of
    // equal height.
    oddHeight[22 + 8] = 7;
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"cursor type", with(2, 2)},
        {"no entries", with(4, 0)},
        {"truncated image", truncated},
        {"more entries than the file holds", huge},
        {"offset past the end", farOffset},
        {"odd DIB height", oddHeight},
        {"not an icon", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Load(Write(bytes)), nullptr);
    }
    EXPECT_EQ(Load(m_folder + "/missing.ico"), nullptr);
}

}  // namespace
