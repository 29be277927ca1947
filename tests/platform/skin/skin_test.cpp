/*
 * Tests the skin library through its free functions: loading and changing skins, looking up
 * pictures and colours, and marking windows. The loaded skin is shared by the process, so the
 * fixture unloads before and after each test and gives each one a fresh temporary folder. Most
 * tests write a small skin there, load its skin.ini and then query the library; one loads the
 * default skin instead. Helpers make BMP files of a known colour and read sizes and pixels back
 * through GDI, so a picture taken from the wrong file shows up as a wrong colour or width.
 */
#include "platform/skin/skin.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Appends the low `bytes` bytes of value, lowest first, whatever the byte order of the host. 54
// written as 4 bytes gives 0x36, 0, 0, 0.
void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 24-bit BMP file of one colour.
std::string SolidBmp(int width, int height, COLORREF color) {
    // BMP rows are padded to a multiple of 4 bytes. Width 4 needs 12 bytes and no padding; width 5
    // needs 15, and (15 + 3) & ~3 makes 16, so one zero byte ends the row.
    int rowBytes = (width * 3 + 3) & ~3;
    std::string out = "BM";
    // File size: 54 bytes of headers plus the padded rows. The 4 by 3 picture of MakeSkin takes 54
    // + 12 * 3 = 90 bytes.
    PutLe(out, 54 + rowBytes * height, 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);
    PutLe(out, width, 4);
    PutLe(out, height, 4);
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    PutLe(out, 0, 4);
    PutLe(out, rowBytes * height, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // A 24-bit pixel is stored blue, green, red, the reverse of the argument order of
            // RGB().
            out += static_cast<char>(GetBValue(color));
            out += static_cast<char>(GetGValue(color));
            out += static_cast<char>(GetRValue(color));
        }
        out.append(rowBytes - width * 3, '\0');
    }
    return out;
}

// Gives 0 by 0 for a null handle or one GetObject rejects, so a bad bitmap fails the size
// comparison instead of leaving garbage in it.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || GetObject(bitmap, sizeof(info), &info) == 0) return {0, 0};
    return {info.bmWidth, info.bmHeight};
}

// Reads one pixel through a temporary memory DC. A bitmap that cannot be selected gives
// CLR_INVALID, which equals no colour the tests expect.
COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF color = old ? GetPixel(dc, x, y) : CLR_INVALID;
    // The bitmap has to be selected out again before the DC goes: it belongs to the library, and a
    // bitmap can be selected into one DC at a time.
    if (old) SelectObject(dc, old);
    DeleteDC(dc);
    return color;
}

LRESULT TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

HWND MakeWindow() {
    // The static initialiser runs once per process. Registering the same class name a second time
    // would fail, and several tests make windows.
    static bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = TestWindowProc;
        wc.lpszClassName = "SkinTestWindow";
        return RegisterClass(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    return CreateWindowEx(0, "SkinTestWindow", "", WS_OVERLAPPED, 0, 0, 100, 80, nullptr, nullptr, nullptr,
                          nullptr);
}

class SkinTest : public ::testing::Test {
protected:
    void SetUp() override {
        SkinUnload();
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/skin_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
    }
    void TearDown() override {
        SkinUnload();
        // With an error code remove_all reports failure without throwing, so a leftover file
        // cannot turn a finished test into an error.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    // A skin folder with a skin.ini holding `ini` and a TableCloth.bmp of `color`.
    std::string MakeSkin(const std::string& name, const std::string& ini, COLORREF color) {
        fs::path folder = m_root / name;
        fs::create_directories(folder);
        WriteBytes(folder / "skin.ini", ini);
        WriteBytes(folder / "TableCloth.bmp", SolidBmp(4, 3, color));
        return (folder / "skin.ini").string();
    }

    fs::path m_root;
};

TEST_F(SkinTest, WithoutASkinEveryOperationAnswersNothing) {
    HWND window = MakeWindow();
    ASSERT_NE(window, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_FALSE(GetSkinState().loaded);
    for (const char* name : {"TableCloth", "tuoguanzhong", "guanbi", ""}) EXPECT_EQ(skinppGetBitmapRes(name), nullptr);
    EXPECT_EQ(skinppGetBitmapRes(nullptr), nullptr);
    // With no skin loaded, SkinColor answers from its built-in table; the colour test compares
    // against the same values after an unload.
    EXPECT_EQ(SkinColor(2), RGB(128, 128, 128));
    EXPECT_EQ(SkinColor(0), RGB(212, 208, 200));
    EXPECT_FALSE(SkinFrame(window, 128));
    EXPECT_FALSE(SkinIsFrameSkinned(window));
    EXPECT_FALSE(skinppSetBackgroundDC(window, dc));
    EXPECT_FALSE(skinppSetDialogEraseBkgnd(window, TRUE));
    // Leaving or hiding a control needs no skin and changes nothing visible.
    EXPECT_TRUE(SkinControlHidden(window));
    EXPECT_TRUE(SkinLeaveControl(window, 0));
    SkinUnload();  // twice is harmless
    DeleteDC(dc);
    DestroyWindow(window);
}

TEST_F(SkinTest, TheDefaultSkinHasEveryPictureThePanesAskFor) {
    std::string ini = std::string(MAVO_DEFAULT_SKIN_DIR) + "/skin.ini";
    ASSERT_EQ(SkinLoad(ini.c_str(), 1), 1);
    SkinState state = GetSkinState();
    EXPECT_TRUE(state.loaded);
    // The folder is kept with a trailing slash and without the ini file name.
    EXPECT_EQ(state.folder, std::string(MAVO_DEFAULT_SKIN_DIR) + "/");
    const struct {
        const char* name;
        LONG width, height;
    } pictures[] = {
        {"tuoguanzhong", 150, 34}, {"offline", 48, 20},      {"zhuang", 25, 25},     {"SplitterVerBK", 8, 64},
        {"SplitterHorBK", 64, 6}, {"OperateBK", 64, 64},     {"CornerRightTop", 16, 16},
        {"jieguot", 217, 334},    {"guanbi", 248, 28},        {"TableCloth", 256, 256},
        {"CommDlgBK", 320, 80},  // the communication wait box reads it from skin.ini itself
    };
    for (const auto& p : pictures) {
        HBITMAP bitmap = skinppGetBitmapRes(p.name);
        ASSERT_NE(bitmap, nullptr) << p.name;
        SIZE size = BitmapSize(bitmap);
        EXPECT_EQ(size.cx, p.width) << p.name;
        EXPECT_EQ(size.cy, p.height) << p.name;
        // Asked again, the same bitmap: the library keeps it.
        EXPECT_EQ(skinppGetBitmapRes(p.name), bitmap) << p.name;
    }
    // Names are found without case, as Windows file names are.
    EXPECT_EQ(skinppGetBitmapRes("tablecloth"), skinppGetBitmapRes("TableCloth"));
    // The felt is green, the markers keep their magenta key corner.
    COLORREF felt = PixelOf(skinppGetBitmapRes("TableCloth"), 10, 10);
    // Green must lead red by more than 40, which leaves room for texture in the felt while still
    // telling it from a grey or brown picture.
    EXPECT_GT(GetGValue(felt), GetRValue(felt) + 40);
    EXPECT_EQ(PixelOf(skinppGetBitmapRes("zhuang"), 0, 0), RGB(255, 0, 255));
    // A picture name is a plain name: separators, dots that climb and a drive prefix give no
    // bitmap, even where the file behind them might exist.
    for (const char* missing : {"NoSuchPicture", "../skin1/TableCloth", "..", "sub/TableCloth", "C:TableCloth"})
        EXPECT_EQ(skinppGetBitmapRes(missing), nullptr) << missing;
    // Differs from the built-in grey of 128, so the value must have come from the skin that was
    // loaded.
    EXPECT_EQ(SkinColor(2), RGB(110, 138, 88));
}

// A bitmap handed out earlier must outlive the skin it came from, because callers may go on
// drawing with it after the skin changes.
TEST_F(SkinTest, BitmapsStayValidAcrossAChangeAndAnUnload) {
    std::string red = MakeSkin("red", "[SKIN]\nName=red\n", kRed);
    std::string blue = MakeSkin("blue", "[SKIN]\nName=blue\n", kBlue);
    ASSERT_EQ(SkinLoad(red.c_str(), 1), 1);
    HBITMAP first = skinppGetBitmapRes("TableCloth");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(PixelOf(first, 1, 1), kRed);

    ASSERT_EQ(SkinChange(blue.c_str(), 1), 1);
    EXPECT_EQ(GetSkinState().iniPath, blue);
    HBITMAP second = skinppGetBitmapRes("TableCloth");
    ASSERT_NE(second, nullptr);
    // The first bitmap is still alive, so the new picture needs a handle of its own; the pixel
    // checks then show that neither one overwrote the other.
    EXPECT_NE(second, first);
    EXPECT_EQ(PixelOf(second, 1, 1), kBlue);
    EXPECT_EQ(PixelOf(first, 1, 1), kRed);

    // The file on disk going away does not take a handed-out bitmap with it.
    fs::remove(m_root / "red" / "TableCloth.bmp");
    SkinUnload();
    EXPECT_EQ(skinppGetBitmapRes("TableCloth"), nullptr);
    EXPECT_EQ(BitmapSize(first).cx, 4);
    // (3, 2) is the last pixel of the 4 by 3 picture, so the far corner is checked as well as the
    // width.
    EXPECT_EQ(PixelOf(first, 3, 2), kRed);
    EXPECT_EQ(PixelOf(second, 0, 0), kBlue);

    // Back to the first skin: its picture is gone from disk now, so nothing is handed out.
    ASSERT_EQ(SkinLoad(red.c_str(), 1), 1);
    EXPECT_EQ(skinppGetBitmapRes("TableCloth"), nullptr);
}

TEST_F(SkinTest, BrokenSkinFilesAreRefused) {
    std::string good = MakeSkin("good", "[SKIN]\nName=good\n", kRed);
    // Makes a directory that is itself called skin.ini, so the path exists but cannot be read as a
    // file.
    fs::create_directories(m_root / "folder" / "skin.ini");
    const struct {
        const char* what;
        std::string path;
        std::string bytes;  // written to the path when not empty
    } cases[] = {
        {"missing file", (m_root / "none" / "skin.ini").string(), ""},
        {"a folder", (m_root / "folder" / "skin.ini").string(), ""},
        {"no skin section", (m_root / "nosection.ini").string(), "[DLGBAR]\nAdvertLeft=3\n"},
        {"binary garbage", (m_root / "garbage.ini").string(), std::string("\x00\xFF\x7F[\x01\x02]\x00\x00", 10)},
        {"empty file", (m_root / "empty.ini").string(), std::string()},
        {"empty path", std::string(), ""},
    };
    for (const auto& c : cases) {
        // Empty bytes normally mean that nothing is written, which the missing file and the folder
        // rely on. The empty file has to exist, so it is picked out by its label.
        if (!c.bytes.empty() || std::string(c.what) == "empty file") WriteBytes(c.path, c.bytes);
        // Starts the round unskinned, so that the refusal is tested with nothing loaded before the
        // good skin comes in.
        SkinUnload();
        EXPECT_EQ(SkinLoad(c.path.c_str(), 1), 0) << c.what;
        EXPECT_FALSE(GetSkinState().loaded) << c.what;
        EXPECT_EQ(skinppGetBitmapRes("TableCloth"), nullptr) << c.what;

        // A broken skin chosen while another is loaded leaves the loaded one in place.
        ASSERT_EQ(SkinLoad(good.c_str(), 1), 1);
        // SkinChange and SkinLoad differ on failure: a failed change keeps the current skin, while
        // a failed load, tried below, drops it.
        EXPECT_EQ(SkinChange(c.path.c_str(), 1), 0) << c.what;
        EXPECT_EQ(GetSkinState().iniPath, good) << c.what;
        EXPECT_NE(skinppGetBitmapRes("TableCloth"), nullptr) << c.what;

        // Loading a broken one in place of the loaded one leaves the program unskinned.
        EXPECT_EQ(SkinLoad(c.path.c_str(), 1), 0) << c.what;
        EXPECT_FALSE(GetSkinState().loaded) << c.what;
    }
    EXPECT_EQ(SkinLoad(nullptr, 1), 0);
}

TEST_F(SkinTest, BrokenOrEscapingPicturesGiveNone) {
    std::string ini = MakeSkin("pictures",
                               "[SKIN]\nName=p\n[BitmapResource]\nBroken=broken.png\nOutside=../outside.bmp\n"
                               "Absolute=/etc/passwd\nListed = sub\\listed.bmp \nMissing=nothing.bmp\n",
                               kRed);
    WriteBytes(m_root / "pictures" / "broken.png", "\x89PNG\r\n\x1a\n not really a picture");
    // This is a valid picture, so a null for "Outside" comes from its place above the skin folder
    // and not from its content.
    WriteBytes(m_root / "outside.bmp", SolidBmp(2, 2, kBlue));
    fs::create_directories(m_root / "pictures" / "sub");
    // Five pixels wide and blue, unlike the 4 wide red TableCloth, so the checks below can tell
    // that the listed file was the one loaded.
    WriteBytes(m_root / "pictures" / "sub" / "listed.bmp", SolidBmp(5, 2, kBlue));
    ASSERT_EQ(SkinLoad(ini.c_str(), 1), 1);
    for (const char* name : {"Broken", "Outside", "Absolute", "Missing"})
        EXPECT_EQ(skinppGetBitmapRes(name), nullptr) << name;
    // A listed file in a subfolder, with '\\' and blanks around it, is found.
    HBITMAP listed = skinppGetBitmapRes("Listed");
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(BitmapSize(listed).cx, 5);
    EXPECT_EQ(PixelOf(listed, 0, 0), kBlue);
}

TEST_F(SkinTest, ColoursComeFromTheSkinElseTheBuiltInOnes) {
    std::string ini = MakeSkin("colours",
                               "[SKIN]\nName=c\n[SkinColors]\nColor2=1 2 3\nColor5=7\nColor1=\nColor3=  300 256 -1\n",
                               kRed);
    ASSERT_EQ(SkinLoad(ini.c_str(), 1), 1);
    EXPECT_EQ(SkinColor(2), RGB(1, 2, 3));
    // A single number fills all three channels: "7" becomes RGB(7, 7, 7).
    EXPECT_EQ(SkinColor(5), RGB(7, 7, 7));
    EXPECT_EQ(SkinColor(1), RGB(0, 0, 0));              // empty: built in
    EXPECT_EQ(SkinColor(0), RGB(212, 208, 200));        // missing: built in
    // Numbers out of range wrap instead of being refused: 300 becomes 44, 256 becomes 0 and -1
    // becomes 255.
    EXPECT_EQ(SkinColor(3), RGB(300 & 0xFF, 0, 0xFF));  // low 8 bits of each
    SkinUnload();
    EXPECT_EQ(SkinColor(2), RGB(128, 128, 128));
}

TEST_F(SkinTest, WindowsTheLibraryHandles) {
    std::string ini = MakeSkin("windows", "[SKIN]\nName=w\n", kRed);
    ASSERT_EQ(SkinLoad(ini.c_str(), 1), 1);
    HWND frame = MakeWindow();
    HWND view = MakeWindow();
    HWND button = MakeWindow();
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_TRUE(frame && view && button && dc);

    EXPECT_TRUE(SkinFrame(frame, 128));
    EXPECT_TRUE(SkinIsFrameSkinned(frame));
    EXPECT_FALSE(SkinIsFrameSkinned(view));
    EXPECT_FALSE(SkinFrame(nullptr, 128));

    EXPECT_TRUE(skinppSetBackgroundDC(view, dc));
    EXPECT_TRUE(skinppSetBackgroundDC(button, dc));
    // A null DC is refused, and the background set for the view two lines up stays in force.
    EXPECT_FALSE(skinppSetBackgroundDC(view, nullptr));
    EXPECT_TRUE(SkinHasBackground(view));
    // Hiding a control drops its background alone; the view beside it keeps its own.
    EXPECT_TRUE(SkinControlHidden(button));
    EXPECT_FALSE(SkinHasBackground(button));
    EXPECT_TRUE(SkinHasBackground(view));

    EXPECT_TRUE(SkinLeaveControl(button, 0));
    EXPECT_TRUE(SkinIsControlLeft(button));
    EXPECT_FALSE(SkinIsControlLeft(view));

    // The flag switches erasing on or off. The call returns TRUE both ways, so the result reports
    // that the window was accepted and not the new setting.
    EXPECT_TRUE(skinppSetDialogEraseBkgnd(view, TRUE));
    EXPECT_TRUE(SkinErasesDialog(view));
    EXPECT_TRUE(skinppSetDialogEraseBkgnd(view, FALSE));
    EXPECT_FALSE(SkinErasesDialog(view));

    // A change of skin keeps what the library handles; a destroyed window is forgotten.
    std::string other = MakeSkin("other", "[SKIN]\nName=o\n", kBlue);
    ASSERT_EQ(SkinChange(other.c_str(), 1), 1);
    EXPECT_TRUE(SkinIsFrameSkinned(frame));
    EXPECT_TRUE(SkinIsControlLeft(button));
    // The marks must go with the window. SkinControlHidden accepts a live window even with no skin
    // loaded, so its FALSE below is due to the window being gone.
    DestroyWindow(frame);
    EXPECT_FALSE(SkinIsFrameSkinned(frame));
    EXPECT_FALSE(SkinFrame(frame, 128));
    EXPECT_FALSE(SkinControlHidden(frame));

    // Unloading forgets every window.
    SkinUnload();
    // Button and view still exist here, so their marks were cleared by the unload and not by their
    // destruction.
    EXPECT_FALSE(SkinIsControlLeft(button));
    EXPECT_FALSE(SkinHasBackground(view));
    DeleteDC(dc);
    DestroyWindow(view);
    DestroyWindow(button);
}

}  // namespace
