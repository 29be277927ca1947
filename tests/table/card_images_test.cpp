// The card-image module (zqcardres.dll) as the card board loads it, the program's card bitmaps, the
// table's PNG pictures and skin files, the generator's determinism and the lengths of the board's
// sounds.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/lobby_paths.h"
#include "app/sounds.h"
#include "platform/base/path.h"
#include "platform/gdi/image.h"
#include "platform/res/module.h"
#include "platform/user/bitmap_resource.h"
#include "platform/user/user.h"
#include "res/card_ids.h"
#include "tests/platform/ipc/child_process.h"

namespace {

namespace fs = std::filesystem;

// Loads bitmaps, PNG pictures and sounds by resource id or path and checks their pixels, bytes and
// samples against what drawing and playing need. Bitmaps are examined as Pixels: Load fetches one
// by id and passes it to Read, while DrawOn first renders a picture on a plain ground. The
// CardModule fixture loads the pictures and masks afresh for each of its tests; the lifetime,
// lobby and generator tests manage the library or a child process themselves. The environment
// registered here, before main runs, belongs to gtest, which deletes it.
const auto* const g_runtime = ::testing::AddGlobalTestEnvironment(new PrivateRuntimeDir);

// Width 0 with no pixels is the result for a bitmap that could not be loaded or read, and some
// tests expect exactly that.
struct Pixels {
    int width = 0, height = 0, bits = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB, top row first
    // Does no range check. At width 71, x 5 and y 2 give index 2 * 71 + 5 = 147.
    uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

// The bitmap's pixels, through GetDIBits as a drawing program reads them back.
Pixels Read(HBITMAP bitmap) {
    Pixels out;
    BITMAP info{};
    // For a bitmap, GetObject returns the number of bytes it stored; any other count means the
    // handle is no plain bitmap, and the empty result goes back.
    if (!bitmap || GetObject(bitmap, sizeof info, &info) != static_cast<int>(sizeof info)) return out;
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = info.bmWidth;
    // A negative height asks for the top row first; a positive one would turn the picture upside
    // down.
    header.bmiHeader.biHeight = -info.bmHeight;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    // Rows of 32-bit pixels need no padding, so width times height is the exact buffer size.
    std::vector<uint32_t> bits(static_cast<size_t>(info.bmWidth) * info.bmHeight);
    HDC dc = CreateCompatibleDC(nullptr);
    int rows = GetDIBits(dc, bitmap, 0, info.bmHeight, bits.data(), &header, DIB_RGB_COLORS);
    DeleteDC(dc);
    // A partial read counts as a failure, so callers never see a half-filled picture.
    if (rows != info.bmHeight) return out;
    out.width = info.bmWidth;
    out.height = info.bmHeight;
    // This is the bitmap's own depth, not the 32 bits requested above, so a mask still reports 1.
    out.bits = info.bmBitsPixel;
    // The top byte is not part of the colour and may hold anything; dropping it lets pixels be
    // compared directly with 0xRRGGBB values.
    for (uint32_t p : bits) out.rgb.push_back(p & 0xFFFFFF);
    return out;
}

// A null module means the program's own resources. The pixels are copied out, so the bitmap can be
// deleted at once.
Pixels Load(HINSTANCE module, UINT id) {
    HBITMAP bitmap = LoadBitmap(module, MAKEINTRESOURCE(id));
    Pixels pixels = Read(bitmap);
    if (bitmap) DeleteObject(bitmap);
    return pixels;
}

int Red(uint32_t p) { return static_cast<int>(p >> 16 & 0xFF); }
int Green(uint32_t p) { return static_cast<int>(p >> 8 & 0xFF); }
int Blue(uint32_t p) { return static_cast<int>(p & 0xFF); }
// The weights add up to 1000, so a grey keeps its value. The cloth colour 0x004000 gives 587 * 64
// / 1000 = 37.
int Luma(uint32_t p) { return (299 * Red(p) + 587 * Green(p) + 114 * Blue(p)) / 1000; }

// Every picture of the module with its size and the program mask it is drawn through.
struct ModulePicture {
    UINT id;
    int width, height;
    UINT mask;
};

// The faces plus eight further pictures make 62 entries. Each mask has the size of its picture,
// which the pixel-by-pixel comparison of the two depends on.
std::vector<ModulePicture> ModulePictures() {
    std::vector<ModulePicture> all;
    for (int i = 0; i < kCardFaceCount; ++i) all.push_back({IDB_CARD_FACE_FIRST + i, 71, 96, IDB_FACE_MASK});
    for (UINT id : {28785u, 28786u, 28787u, IDB_BACK_UPRIGHT}) all.push_back({id, 71, 96, IDB_FACE_MASK});
    all.push_back({IDB_BACK_LEFT, 68, 50, IDB_BACK_MASK_WIDE});
    all.push_back({IDB_BACK_TOP, 50, 68, IDB_BACK_MASK});
    all.push_back({IDB_BACK_RIGHT, 68, 50, IDB_BACK_MASK_WIDE});
    all.push_back({IDB_BACK_SMALL, 50, 68, IDB_BACK_MASK});
    return all;
}

const std::string kModulePath = CARD_MODULE_PATH;

class CardModule : public ::testing::Test {
protected:
    void SetUp() override {
        m_module = LoadLibrary(kModulePath.c_str());
        // A fatal failure here skips the test body, but TearDown still runs and therefore checks
        // the handle for null.
        ASSERT_NE(m_module, nullptr) << kModulePath;
        for (const ModulePicture& p : ModulePictures()) m_pictures[p.id] = Load(m_module, p.id);
        // The masks come from the program, not from the module, hence the null handle.
        for (UINT id : {IDB_FACE_MASK_WIDE, IDB_FACE_MASK, IDB_BACK_MASK_WIDE, IDB_BACK_MASK})
            m_masks[id] = Load(nullptr, id);
    }
    void TearDown() override {
        if (m_module) FreeLibrary(m_module);
    }
    HMODULE m_module = nullptr;
    std::map<UINT, Pixels> m_pictures, m_masks;
};

// ---- The module in the lobby folder

TEST(CardModuleLobbyTest, TheLocalLobbyPutsTheModuleWhereTheClientLoadsIt) {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/mavo-cards-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string base = pattern;
    const char* oldConfig = getenv("XDG_CONFIG_HOME");
    // The value is copied because the setenv below may invalidate the pointer from getenv.
    // Afterwards oldConfig only tells whether the variable was set.
    std::string savedConfig = oldConfig ? oldConfig : "";
    // Points this process at the same configuration directory that the lobby receives through
    // --config-home.
    setenv("XDG_CONFIG_HOME", (base + "/cfg").c_str(), 1);
    {
        // The inner block ends the child object's life before the environment is restored and the
        // folder is removed.
        ChildProcess lobby({MAVO_LOBBY_PATH, "--folder", base + "/lobby", "--config-home", base + "/cfg"});
        // Waits for the lobby's own line before looking for its folder and module; asking earlier
        // would race with its start.
        ASSERT_TRUE(lobby.WaitLine("lobby "));
        // The client's way: the lobby folder from qnvt.ini, the module's name after it.
        std::string folder = GetLobbyFolder();
        // The trailing slash matters, because the module's name is appended without a separator.
        EXPECT_EQ(folder, base + "/lobby/");
        std::string path = folder + kCardModuleName;
        HMODULE module = LoadLibrary(path.c_str());
        ASSERT_NE(module, nullptr) << path;
        for (const ModulePicture& p : ModulePictures()) {
            Pixels picture = Load(module, p.id);
            EXPECT_EQ(picture.width, p.width) << p.id;
            EXPECT_EQ(picture.height, p.height) << p.id;
        }
        EXPECT_TRUE(FreeLibrary(module));
        lobby.Write("quit");
        EXPECT_TRUE(lobby.Wait());
    }
    // A variable that was unset is removed again rather than set to an empty string.
    if (oldConfig)
        setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    // With an error code, a failed clean-up is ignored instead of throwing out of the test.
    std::error_code ignored;
    fs::remove_all(base, ignored);
}

// ---- The pictures

TEST_F(CardModule, EveryPictureIsThereAtItsSize) {
    // The map is keyed by id, so two pictures sharing an id would also make this count fall short:
    // 54 faces and 8 others.
    ASSERT_EQ(m_pictures.size(), 62u);
    for (const ModulePicture& p : ModulePictures()) {
        const Pixels& picture = m_pictures[p.id];
        EXPECT_EQ(picture.width, p.width) << p.id;
        EXPECT_EQ(picture.height, p.height) << p.id;
        EXPECT_EQ(picture.bits, 32) << p.id << " is a colour bitmap";
    }
    const struct {
        UINT id;
        int width, height, bits;
    } program[] = {{IDB_FACE_MASK_WIDE, 96, 71, 1},
                   {IDB_FACE_MASK, 71, 96, 1},
                   {IDB_BACK_MASK_WIDE, 68, 50, 1},
                   {IDB_BACK_MASK, 50, 68, 1},
                   {IDB_BOTTOM_MARKER, 10, 10, 32}};
    for (const auto& p : program) {
        Pixels picture = Load(nullptr, p.id);
        EXPECT_EQ(picture.width, p.width) << p.id;
        EXPECT_EQ(picture.height, p.height) << p.id;
        EXPECT_EQ(picture.bits, p.bits) << p.id;
        // The same id must find nothing in the module; Load reports that as width 0.
        EXPECT_EQ(Load(m_module, p.id).width, 0) << p.id << " is the program's, not the module's";
    }
    // The marker: key colour round a mark in its middle.
    Pixels marker = Load(nullptr, IDB_BOTTOM_MARKER);
    ASSERT_EQ(marker.width, 10);
    EXPECT_EQ(marker.At(0, 0), 0xFF00FFu);
    EXPECT_EQ(marker.At(9, 9), 0xFF00FFu);
    EXPECT_NE(marker.At(5, 5), 0xFF00FFu);
}

TEST_F(CardModule, MasksAreTransparentExactlyOutsideTheRoundedCorners) {
    for (const ModulePicture& p : ModulePictures()) {
        const Pixels& picture = m_pictures[p.id];
        const Pixels& mask = m_masks[p.mask];
        ASSERT_EQ(picture.width, mask.width) << p.id;
        ASSERT_EQ(picture.height, mask.height) << p.id;
        int transparent = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                // The key colour in the picture and white in the mask must mark the same pixels,
                // or a drawn card would show magenta specks or lose part of its edge.
                bool outside = picture.At(x, y) == 0xFF00FF;
                bool clear = mask.At(x, y) == 0xFFFFFF;
                ASSERT_EQ(clear, outside) << p.id << " at " << x << "," << y;
                transparent += clear;
            }
        // Four rounded corners, each a few pixels, and nothing else.
        EXPECT_GE(transparent, 4 * 3) << p.id;
        // Together the bounds allow 12 to 48 clear pixels, or 3 to 12 for each of four equal
        // corners.
        EXPECT_LE(transparent, 4 * 12) << p.id;
        for (auto [x, y] : {std::pair<int, int>{0, 0}, {picture.width - 1, 0}, {0, picture.height - 1},
                            {picture.width - 1, picture.height - 1}})
            EXPECT_EQ(mask.At(x, y), 0xFFFFFFu) << p.id << " corner " << x << "," << y;
        EXPECT_EQ(mask.At(picture.width / 2, 0), 0u) << p.id << " the edge between the corners is drawn";
        EXPECT_EQ(mask.At(0, picture.height / 2), 0u) << p.id;
    }
    // The lying face mask is the upright one turned a quarter.
    const Pixels& wide = m_masks[IDB_FACE_MASK_WIDE];
    const Pixels& upright = m_masks[IDB_FACE_MASK];
    // The turn is clockwise: with a wide width of 96, wide (0, 0) is compared with upright (0,
    // 95), so the lower left corner moves to the upper left.
    for (int y = 0; y < wide.height; ++y)
        for (int x = 0; x < wide.width; ++x)
            ASSERT_EQ(wide.At(x, y), upright.At(y, wide.width - 1 - x)) << x << "," << y;
}

// What an overlapping card leaves visible: the left 13 columns, drawn through the mask.
std::vector<uint32_t> Strip(const Pixels& face, const Pixels& mask) {
    // Masked pixels all become the same cloth colour, so the corners can never count as a
    // difference between two faces. A face 96 rows high gives 13 * 96 = 1248 entries.
    std::vector<uint32_t> strip;
    for (int y = 0; y < face.height; ++y)
        for (int x = 0; x < 13; ++x) strip.push_back(mask.At(x, y) ? 0x004000 : face.At(x, y));
    return strip;
}

// Red and dark ink can overlap: a pure red of 200 has luma 59 and passes both tests, while 255 has
// luma 76 and is red only. Red faces must have no dark pixels, so their ink has to be the brighter
// kind.
bool IsRedInk(uint32_t p) { return Red(p) > 150 && Green(p) < 90 && Blue(p) < 90; }
bool IsDarkInk(uint32_t p) { return Luma(p) < 60; }

TEST_F(CardModule, FacesDifferInTheVisibleStripAndShowTheirSuitsColour) {
    const Pixels& mask = m_masks[IDB_FACE_MASK];
    std::vector<std::vector<uint32_t>> strips;
    for (int i = 0; i < kCardFaceCount; ++i) strips.push_back(Strip(m_pictures[IDB_CARD_FACE_FIRST + i], mask));
    // Compares each pair of faces once, 54 * 53 / 2 = 1431 pairs, by counting the strip pixels
    // that differ.
    for (int i = 0; i < kCardFaceCount; ++i)
        for (int j = i + 1; j < kCardFaceCount; ++j) {
            int differing = 0;
            for (size_t k = 0; k < strips[i].size(); ++k) differing += strips[i][k] != strips[j][k];
            EXPECT_GE(differing, 8) << "faces " << i << " and " << j << " look alike in the strip";
        }
    // Hearts, diamonds and the big joker in red ink, the others in black, in the strip's index.
    for (int i = 0; i < kCardFaceCount; ++i) {
        // Faces run in blocks of 13: diamonds, clubs, hearts, spades. Face 30 is in block 2 and
        // red, face 45 in block 3 and black; 52 is the small joker and 53 the big one.
        bool red = i < 52 ? (i / 13) % 2 == 0 : i == 53;
        int redInk = 0, darkInk = 0;
        // The window of 30 rows by 11 columns leaves out the card's outer edge, whose line would
        // otherwise count as dark ink on the red faces.
        for (int y = 2; y < 32; ++y)
            for (int x = 1; x < 12; ++x) {
                uint32_t p = m_pictures[IDB_CARD_FACE_FIRST + i].At(x, y);
                redInk += IsRedInk(p);
                darkInk += IsDarkInk(p);
            }
        if (red) {
            EXPECT_GE(redInk, 30) << "face " << i;
            EXPECT_EQ(darkInk, 0) << "face " << i;
        } else {
            EXPECT_GE(darkInk, 30) << "face " << i;
            EXPECT_EQ(redInk, 0) << "face " << i;
        }
        // The index stays inside the strip: the next card, 14 or 15 pixels on, cuts none of it.
        const Pixels& face = m_pictures[IDB_CARD_FACE_FIRST + i];
        // Three blank columns right of the strip prove that no index sign runs on beneath the next
        // card.
        for (int y = 1; y < 34; ++y)
            for (int x = 13; x < 16; ++x)
                EXPECT_EQ(face.At(x, y), 0xFFFFFFu) << "face " << i << " at " << x << "," << y;
    }
}

// Backs stacked two pixels apart show their first two columns (or rows): both must stand out from the
// cloth and from each other.
TEST_F(CardModule, BacksShowTheirEdgeAtTwoPixelSteps) {
    // Their lumas are 37, 67 and 7. An inner line at least 100 away from all three must have luma
    // 167 or more, and the outer line, 120 away from that, can only be darker.
    const uint32_t cloth[] = {0x004000, 0x126420, 0x000040};
    for (UINT id : {IDB_BACK_UPRIGHT, IDB_BACK_LEFT, IDB_BACK_TOP, IDB_BACK_RIGHT, IDB_BACK_SMALL}) {
        const Pixels& back = m_pictures[id];
        ASSERT_GT(back.width, 0) << id;
        struct Edge {
            uint32_t outer, inner;
        };
        // Samples the middle of the left and top sides, where the rounded corners cannot
        // interfere.
        const Edge edges[] = {{back.At(0, back.height / 2), back.At(1, back.height / 2)},
                              {back.At(back.width / 2, 0), back.At(back.width / 2, 1)}};
        for (const Edge& edge : edges) {
            EXPECT_GE(std::abs(Luma(edge.outer) - Luma(edge.inner)), 120) << id;
            for (uint32_t c : cloth) {
                EXPECT_GE(std::abs(Luma(edge.inner) - Luma(c)), 100) << id;
                // The outer line is dark like the cloths, so it is judged by the sum of its
                // channel differences instead of luma. Black would score 64, 150 and 64 against
                // the three.
                int distance = std::abs(Red(edge.outer) - Red(c)) + std::abs(Green(edge.outer) - Green(c)) +
                               std::abs(Blue(edge.outer) - Blue(c));
                EXPECT_GE(distance, 40) << id << " against cloth " << std::hex << c;
            }
        }
    }
}

TEST(CardModuleLifetimeTest, BitmapsOutliveTheModule) {
    HMODULE module = LoadLibrary(kModulePath.c_str());
    ASSERT_NE(module, nullptr);
    HBITMAP face = LoadBitmap(module, MAKEINTRESOURCE(IDB_CARD_FACE_FIRST + 11));
    HBITMAP back = LoadBitmap(module, MAKEINTRESOURCE(IDB_BACK_LEFT));
    // The reference copy is taken while the module is still loaded, for comparison with a second
    // read after it is freed.
    Pixels before = Read(face);
    ASSERT_TRUE(FreeLibrary(module));
    // Library loads are counted, so this holds only when no other load of the module is still
    // outstanding.
    EXPECT_EQ(LoadBitmap(module, MAKEINTRESOURCE(IDB_CARD_FACE_FIRST)), nullptr) << "the module is gone";
    Pixels after = Read(face);
    EXPECT_EQ(after.width, 71);
    EXPECT_EQ(after.rgb, before.rgb);
    EXPECT_EQ(Read(back).width, 68);
    // Still drawable.
    HDC dc = CreateCompatibleDC(nullptr);
    // Created without initial bits, so the target's pixels are meaningful only after the BitBlt.
    HBITMAP target = CreateBitmap(71, 96, 1, 32, nullptr);
    HGDIOBJ oldTarget = SelectObject(dc, target);
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ oldSource = SelectObject(source, face);
    EXPECT_TRUE(BitBlt(dc, 0, 0, 71, 96, source, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(dc, 35, 48) & 0xFFFFFF, GetPixel(source, 35, 48) & 0xFFFFFF);
    // The old bitmaps go back first, because a bitmap still selected into a device context cannot
    // be deleted properly.
    SelectObject(source, oldSource);
    SelectObject(dc, oldTarget);
    DeleteDC(source);
    DeleteDC(dc);
    DeleteObject(target);
    DeleteObject(face);
    DeleteObject(back);
}

TEST(CardModuleLifetimeTest, AMissingModuleOrIdGivesNoBitmap) {
    EXPECT_EQ(LoadLibrary("/nonexistent/folder/zqcardres.dll"), nullptr);
    EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_CARD_FACE_FIRST)), nullptr) << "not the program's";
    HMODULE module = LoadLibrary(kModulePath.c_str());
    ASSERT_NE(module, nullptr);
    // Probes the ids directly below and above both ranges. A picture added at either end moves the
    // limit only if the matching count or first id is changed too.
    for (UINT id : {IDB_CARD_FACE_FIRST - 1, IDB_CARD_FACE_FIRST + kCardFaceCount, IDB_CARD_EXTRA_FIRST - 1,
                    IDB_CARD_EXTRA_FIRST + kCardExtraCount})
        EXPECT_EQ(LoadBitmap(module, MAKEINTRESOURCE(id)), nullptr) << id;
    EXPECT_TRUE(FreeLibrary(module));
}

// ---- The PNG pictures and the skin files

// The picture drawn over a white and over a black ground: where both agree it is opaque there.
struct Drawn {
    Pixels onWhite, onBlack;
    bool Opaque(int x, int y) const { return onWhite.At(x, y) == onBlack.At(x, y); }
    // A fully transparent pixel keeps both grounds, white on white and black on black.
    // Half-transparent black leaves a grey on white, so it is not clear.
    bool Clear(int x, int y) const { return onWhite.At(x, y) == 0xFFFFFF && onBlack.At(x, y) == 0; }
};

Pixels DrawOn(CxImage& image, uint32_t ground) {
    int w = static_cast<int>(image.GetWidth()), h = static_cast<int>(image.GetHeight());
    // Every pixel starts as the ground colour, so whatever the picture leaves uncovered can be
    // recognised afterwards.
    std::vector<uint32_t> fill(static_cast<size_t>(w) * h, ground);
    HBITMAP bitmap = CreateBitmap(w, h, 1, 32, fill.data());
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    image.Draw(dc, 0, 0);
    // The bitmap leaves the device context before Read, since GetDIBits requires that it is not
    // selected into one.
    SelectObject(dc, old);
    DeleteDC(dc);
    Pixels pixels = Read(bitmap);
    DeleteObject(bitmap);
    return pixels;
}

bool LoadPng(UINT id, CxImage* image) {
    // PNG is a custom resource type, so it is looked up by that name; an unknown id stops before
    // the decoder is called.
    HRSRC resource = FindResource(nullptr, MAKEINTRESOURCE(id), "PNG");
    return resource && image->LoadResource(resource, CXIMAGE_FORMAT_PNG);
}

TEST(TablePicturesTest, BubblesAreDarkWithTheirTailTowardsTheSeat) {
    // Lines three pixels inside each side: the frame's body runs along three of them; the fourth, on
    // the seat's side, crosses only the tail.
    enum Side { kLeft, kTop, kRight, kBottom };
    const struct {
        UINT id;
        Side tail;
        int textY;  // where the view starts the text lines
    } bubbles[] = {{IDR_PNG_BUBBLE_LEFT, kLeft, 20},
                   {IDR_PNG_BUBBLE_TOP, kTop, 44},
                   {IDR_PNG_BUBBLE_RIGHT, kRight, 20},
                   {IDR_PNG_BUBBLE_OWN, kBottom, 20}};
    for (const auto& b : bubbles) {
        CxImage image;
        ASSERT_TRUE(LoadPng(b.id, &image)) << b.id;
        ASSERT_EQ(image.GetWidth(), 187u) << b.id;
        ASSERT_EQ(image.GetHeight(), 140u) << b.id;
        Drawn drawn{DrawOn(image, 0xFFFFFF), DrawOn(image, 0)};
        for (Side side : {kLeft, kTop, kRight, kBottom}) {
            bool vertical = side == kLeft || side == kRight;
            // Three pixels in from the far sides of a 187 by 140 picture is 187 - 1 - 3 = 183 and
            // 140 - 1 - 3 = 136.
            int at = side == kLeft || side == kTop ? 3 : side == kRight ? 183 : 136;
            int length = vertical ? 140 : 187, covered = 0;
            // Counts everything that is not fully clear, so soft, half-transparent edge pixels
            // belong to the frame as well.
            for (int i = 0; i < length; ++i) covered += !(vertical ? drawn.Clear(at, i) : drawn.Clear(i, at));
            if (side == b.tail) {
                EXPECT_GT(covered, 0) << b.id << " has its tail on side " << side;
                EXPECT_LT(covered, 30) << b.id << " side " << side;
            } else {
                // The limits are 105 of 140 pixels on a vertical line and 140 of 187 on a
                // horizontal one, which leaves room for the rounded corners.
                EXPECT_GT(covered, length * 3 / 4) << b.id << " has its body along side " << side;
            }
        }
        EXPECT_TRUE(drawn.Clear(0, 0)) << b.id << " has rounded corners";
        // Dark under all six possible lines of text, so the light text (0xF4FFFF) reads on any cloth.
        for (int y = b.textY; y < b.textY + 6 * 16; y += 4)
            for (int x = 30; x < 30 + 8 * 14; x += 4) {
                // White is the hardest ground here, as any transparency in the body lets it
                // through and raises the luma. With textY 44 the last sampled row is 136, still
                // inside the 140.
                ASSERT_LT(Luma(drawn.onWhite.At(x, y)), 90) << b.id << " at " << x << "," << y;
            }
    }
}

TEST(TablePicturesTest, TheWaitBannerHasItsDotsInTheLastThirtyPixels) {
    CxImage image;
    ASSERT_TRUE(LoadPng(IDR_PNG_WAIT_BANNER, &image));
    ASSERT_EQ(image.GetWidth(), 295u);
    ASSERT_EQ(image.GetHeight(), 28u);
    // The ground has luma 37, so it can never pass the brightness limit of 160; only the light
    // text and dots are counted.
    Pixels banner = DrawOn(image, 0x004000);
    // The range excludes its end, so neighbouring calls share no column and 285 to 295 stops
    // exactly at the picture's width.
    auto bright = [&](int from, int to) {
        int count = 0;
        for (int y = 0; y < 28; ++y)
            for (int x = from; x < to; ++x) count += Luma(banner.At(x, y)) > 160;
        return count;
    };
    // One dot in each ten-pixel step the blinking uncovers, and the text before them.
    EXPECT_GT(bright(265, 275), 3);
    EXPECT_GT(bright(275, 285), 3);
    EXPECT_GT(bright(285, 295), 3);
    EXPECT_GT(bright(10, 265), 300);
}

TEST(TablePicturesTest, TheSkinsHaveTheTablesFiles) {
    const struct {
        const char* name;
        int width, height;  // 0: any size
    } files[] = {{"TableCloth.bmp", 0, 0},    {"tuoguanzhong.png", 150, 34}, {"wait.png", 190, 34},
                 {"koudiwait.png", 190, 34},  {"wait2.png", 190, 34},        {"koudiwait2.png", 190, 34}};
    for (const char* skin : {"skin1", "skin2"})
        for (const auto& f : files) {
            std::string path = GetModuleFolder() + "/skins/" + skin + "/" + f.name;
            // The format is left open, so the loader decides by content and one call handles both
            // the BMP and the PNG files.
            CxImage image(path.c_str(), CXIMAGE_FORMAT_UNKNOWN);
            ASSERT_TRUE(image.IsValid()) << path;
            if (f.width) {
                EXPECT_EQ(image.GetWidth(), static_cast<DWORD>(f.width)) << path;
                EXPECT_EQ(image.GetHeight(), static_cast<DWORD>(f.height)) << path;
            } else {
                EXPECT_GE(image.GetWidth(), 256u) << path << " is stretched over whole views";
            }
        }
    // The stretched cloth is a BMP file, as its name says.
    std::ifstream cloth(GetModuleFolder() + "/skins/skin1/TableCloth.bmp", std::ios::binary);
    // Zeroed so that an absent or too short file compares unequal to "BM" instead of reading
    // leftover bytes.
    char magic[2] = {};
    cloth.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "BM");
}

// ---- The generator

std::map<std::string, std::string> ReadTree(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Only regular files are recorded, so a difference in empty folders goes unnoticed.
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // Paths are kept relative to the root, which makes trees in different folders comparable;
        // the map also sorts them, whatever order the directory is listed in.
        files[fs::relative(entry.path(), root).string()] = bytes.str();
    }
    return files;
}

TEST(CardGeneratorTest, TwoRunsWriteTheSameBytes) {
    char pattern[] = "/tmp/mavo-res-gen-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string base = pattern;
    // Each run writes to its own folder, so the second cannot reuse or overwrite what the first
    // produced.
    for (const char* run : {"/a", "/b"}) {
        ChildProcess gen({RES_GEN_PATH, base + run});
        ASSERT_TRUE(gen.Wait(30000));
        ASSERT_EQ(gen.Status(), 0);
    }
    auto a = ReadTree(base + "/a"), b = ReadTree(base + "/b");
    EXPECT_GT(a.size(), 62u);
    for (int i = 0; i < kCardFaceCount; ++i)
        EXPECT_EQ(a.count("card/" + std::to_string(IDB_CARD_FACE_FIRST + i) + ".bmp"), 1u) << i;
    EXPECT_EQ(a.count("cards.txt"), 1u);
    // Equal sizes, together with every name of the first tree being present in the second, show
    // that both hold the same files.
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        // Checked before the lookup below, because operator[] would insert an empty entry for an
        // unknown name.
        ASSERT_EQ(b.count(name), 1u) << name;
        // Comparing inside EXPECT_TRUE keeps whole binary files out of the failure message, which
        // EXPECT_EQ would print.
        EXPECT_TRUE(bytes == b[name]) << name << " differs between runs";
    }
    std::error_code ignored;
    fs::remove_all(base, ignored);
}

// ---- The board's sounds

std::vector<int16_t> SoundSamples(UINT id, int* rate) {
    // Stays empty when the resource is absent or is not a RIFF WAVE file. The rate is written only
    // when a format chunk is found, so callers set it to 0 first.
    std::vector<int16_t> samples;
    HRSRC resource = FindResource(nullptr, MAKEINTRESOURCE(id), kSoundResourceType);
    if (!resource) return samples;
    const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, resource)));
    size_t size = SizeofResource(nullptr, resource);
    if (size < 12 || memcmp(data, "RIFF", 4) != 0 || memcmp(data + 8, "WAVE", 4) != 0) return samples;
    // The chunks start after the 12-byte file header, and each needs 8 bytes for its name and
    // length before it can be examined.
    for (size_t at = 12; at + 8 <= size;) {
        // The length is little-endian. The top byte is widened to unsigned before the shift, as
        // 128 or more shifted by 24 does not fit a signed int.
        uint32_t length = data[at + 4] | data[at + 5] << 8 | data[at + 6] << 16 | uint32_t(data[at + 7]) << 24;
        if (memcmp(data + at, "fmt ", 4) == 0 && length >= 16) {
            *rate = static_cast<int>(data[at + 12] | data[at + 13] << 8 | data[at + 14] << 16);
            // The chunk's body starts at offset 8, with the channel count 2 bytes into it and the
            // sample size 14 bytes in, hence 10 and 22.
            EXPECT_EQ(data[at + 10], 1) << id << " is mono";
            EXPECT_EQ(data[at + 22], 16) << id << " has 16-bit samples";
        }
        if (memcmp(data + at, "data", 4) == 0)
            for (size_t i = at + 8; i + 1 < at + 8 + length && i + 1 < size; i += 2)
                samples.push_back(static_cast<int16_t>(data[i] | data[i + 1] << 8));
        // RIFF pads odd chunks to an even length: a body of 5 bytes advances by 8 + 5 + 1 = 14.
        at += 8 + length + (length & 1);
    }
    return samples;
}

TEST(CardSoundsTest, TheBoardsSoundsAreShort) {
    // One deal sound plays every 400 ms; a play's type sound holds the user-interface thread.
    const struct {
        UINT id;
        int maxMs;
    } sounds[] = {{2000, 80}, {2003, 200}, {2001, 400}, {2004, 400}, {2007, 400}, {2014, 400}, {2015, 400}, {2017, 400}};
    for (const auto& s : sounds) {
        int rate = 0;
        std::vector<int16_t> samples = SoundSamples(s.id, &rate);
        // Must hold before the duration is computed, since the rate is the divisor there.
        ASSERT_GT(rate, 0) << s.id;
        ASSERT_FALSE(samples.empty()) << s.id;
        // The sound is mono, so samples divided by rate gives seconds; 2205 samples at 22050 per
        // second are 100 ms.
        double ms = 1000.0 * static_cast<double>(samples.size()) / rate;
        EXPECT_LE(ms, s.maxMs) << s.id;
        EXPECT_GE(ms, 20) << s.id;
        int peak = 0;
        // Widened to int first, as the magnitude of -32768 does not fit in 16 bits.
        for (int16_t v : samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_GT(peak, 8000) << s.id << " is audible";
    }
}

// The own card's deal sound and the others' must be told apart by ear: a noise burst against a tone.
TEST(CardSoundsTest, TheOwnDealSoundDiffersFromTheOthers) {
    int rateA = 0, rateB = 0;
    std::vector<int16_t> others = SoundSamples(2000, &rateA), own = SoundSamples(2003, &rateB);
    ASSERT_FALSE(others.empty());
    ASSERT_FALSE(own.empty());
    // With equal rates, equal indexes mean equal moments in both sounds; the comparisons below
    // rely on that.
    ASSERT_EQ(rateA, rateB);
    auto crossings = [](const std::vector<int16_t>& s, size_t n) {
        int count = 0;
        // Zero counts as positive, so going from -1 to 0 is a crossing and from 0 to 5 is not.
        for (size_t i = 1; i < n; ++i) count += (s[i - 1] < 0) != (s[i] < 0);
        return count;
    };
    size_t n = std::min(others.size(), own.size());
    int a = crossings(others, n), b = crossings(own, n);
    // The gap must exceed a third of the larger count: 300 against 190 passes with 110 over 100,
    // 300 against 200 does not.
    EXPECT_GT(std::abs(a - b), std::max(a, b) / 3) << "zero crossings " << a << " and " << b;
    double dot = 0, na = 0, nb = 0;
    for (size_t i = 0; i < n; ++i) {
        // Converted to double before multiplying, so the sums over thousands of samples cannot
        // overflow an int.
        dot += double(others[i]) * own[i];
        na += double(others[i]) * others[i];
        nb += double(own[i]) * own[i];
    }
    // The normalised product is 1 for identical or inverted waveforms and near 0 for unrelated
    // ones. A silent sound would give 0 / 0, which is not below 0.3 and fails as well.
    EXPECT_LT(std::fabs(dot) / std::sqrt(na * nb), 0.3);
}

}  // namespace
