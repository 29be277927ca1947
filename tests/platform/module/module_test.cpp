// Modules loaded at run time: a resource module built by the tests, its resources found by its handle
// while it is loaded, and bitmaps taken from it that outlive it.
#include <gtest/gtest.h>

#include <string>

#include "platform/res/module.h"
#include "platform/user/user.h"

namespace {

const std::string kPath = MODULE_TEST_PATH;

// The same file as the system would name it: '\\' separators and another case for the file name.
std::string SystemSpelling() {
    // The path must hold a '/', as the split is at the last one. The folder keeps its case and the
    // file name alone is lowered: "/out/TestCards.dll" becomes "\out\testcards.dll".
    std::string path = kPath;
    size_t slash = path.rfind('/');
    std::string folder = path.substr(0, slash), name = path.substr(slash + 1);
    for (char& c : folder)
        if (c == '/') c = '\\';
    // Through unsigned char because tolower is undefined for a negative char.
    for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return folder + "\\" + name;
}

// The bitmap is selected into a throwaway memory DC to be read and deselected before that DC is
// deleted, so it can be selected again for the next pixel or deleted by the caller, who still owns
// it.
COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

TEST(ModuleTest, ResourcesAreFoundByTheHandleOnlyWhileTheModuleIsLoaded) {
    HMODULE module = LoadLibrary(SystemSpelling().c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetModuleHandle("testcards.DLL"), module) << "a loaded module answers to its file name";
    // The type is asked for here as "text" and below as "TEXT": both must find the resource, as
    // names compare without case.
    HRSRC note = FindResource(module, "note", "text");
    ASSERT_NE(note, nullptr);
    // The resource's size bounds the string, so the data need not end in a null.
    EXPECT_EQ(std::string(static_cast<const char*>(LockResource(LoadResource(module, note))),
                          SizeofResource(module, note)),
              "in the module\n");
    EXPECT_EQ(FindResource(nullptr, "note", "TEXT"), nullptr) << "not the program's";
    // A second load is the same module, counted.
    EXPECT_EQ(LoadLibrary(kPath.c_str()), module);
    // Two loads are open here, one by each spelling. This free takes the count from 2 to 1, and
    // the one further down takes it to 0.
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_NE(FindResource(module, "note", "TEXT"), nullptr) << "still loaded once";
    EXPECT_NE(GetProcAddress(module, kModuleResourcesSymbol), nullptr);
    EXPECT_EQ(GetProcAddress(module, "NoSuchFunction"), nullptr);
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCE(1)), nullptr) << "no ordinals";
    EXPECT_TRUE(FreeLibrary(module));
    // `module` is a stale handle from here on, and lookups by it have to answer null.
    EXPECT_EQ(FindResource(module, "note", "TEXT"), nullptr) << "gone with the module";
    EXPECT_EQ(LoadBitmap(module, MAKEINTRESOURCE(28600)), nullptr);
    EXPECT_EQ(GetModuleHandle("TestCards.dll"), nullptr);
    EXPECT_FALSE(FreeLibrary(module)) << "no uses left";
    // Loaded again, its resources come back.
    HMODULE again = LoadLibrary(kPath.c_str());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(FindResource(again, "note", "TEXT"), nullptr);
    EXPECT_TRUE(FreeLibrary(again));
}

TEST(ModuleTest, AMissingOrForeignFileLoadsNothing) {
    EXPECT_EQ(LoadLibrary((kPath + ".missing").c_str()), nullptr);
    EXPECT_EQ(LoadLibrary(nullptr), nullptr);
    EXPECT_EQ(LoadLibrary(""), nullptr);
    EXPECT_EQ(LoadLibrary("/etc/hostname"), nullptr);
    EXPECT_FALSE(FreeLibrary(nullptr));
    EXPECT_FALSE(FreeLibrary(GetModuleHandle(nullptr))) << "the program is not a loaded module";
}

TEST(ModuleTest, BitmapsInColourAndOneBitOutliveTheModule) {
    HMODULE module = LoadLibrary(kPath.c_str());
    ASSERT_NE(module, nullptr);
    HBITMAP colour = LoadBitmap(module, MAKEINTRESOURCE(28600));  // a BMP file as RT_BITMAP
    HBITMAP mask = LoadBitmap(module, MAKEINTRESOURCE(28601));    // a packed DIB as "BITMAP"
    EXPECT_EQ(LoadBitmap(module, MAKEINTRESOURCE(28602)), nullptr);
    EXPECT_EQ(LoadBitmap(module, "note"), nullptr) << "not a bitmap resource";
    // The module goes before any pixel is read, so what follows sees the bitmaps' own storage. The
    // null checks wait for it too: an ASSERT that failed above would leave the module loaded for
    // later tests.
    ASSERT_TRUE(FreeLibrary(module));
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(mask, nullptr);

    BITMAP info{};
    ASSERT_EQ(GetObject(colour, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 4);
    EXPECT_EQ(info.bmHeight, 2);
    EXPECT_EQ(info.bmBitsPixel, 32);
    // No two pixels share a colour, so swapped channels or a flipped image would show: red at
    // (0,0) would read as blue, or as the black of (0,1).
    const struct {
        int x, y;
        COLORREF expected;
    } colours[] = {{0, 0, RGB(255, 0, 0)},     {1, 0, RGB(0, 255, 0)},     {2, 0, RGB(0, 0, 255)},
                   {3, 0, RGB(255, 255, 255)}, {0, 1, RGB(0, 0, 0)},       {1, 1, RGB(128, 128, 128)},
                   {2, 1, RGB(255, 255, 0)},   {3, 1, RGB(0, 255, 255)}};
    for (const auto& c : colours) EXPECT_EQ(PixelOf(colour, c.x, c.y), c.expected) << c.x << "," << c.y;

    ASSERT_EQ(GetObject(mask, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 10);
    EXPECT_EQ(info.bmHeight, 2);
    EXPECT_EQ(info.bmBitsPixel, 1);
    // Ten one-bit pixels need two bytes a row; columns 8 and 9 come from the second.
    const char* rows[] = {"1010000011", "0000011111"};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(PixelOf(mask, x, y), rows[y][x] == '1' ? RGB(255, 255, 255) : RGB(0, 0, 0)) << x << "," << y;
    DeleteObject(colour);
    DeleteObject(mask);
}

}  // namespace
