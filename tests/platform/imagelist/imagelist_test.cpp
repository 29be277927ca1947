/*
 * Checks image lists, icons made from them, bitmap loading from files and the CImageList wrapper
 * by drawing into small canvases and comparing pixels. Pictures are built from 0x00RRGGBB values,
 * with a key colour marking what a masked list must hide. Canvases start in a known colour, so a
 * hidden pixel shows what lies behind it and a drawn one shows the picture. The tests share only
 * constants and helpers; each makes and destroys its own lists, bitmaps and icons.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/afx/imagelist.h"
#include "platform/user/imagelist.h"
#include "tests/support/bmp_file.h"
#include "tests/support/pixel_canvas.h"

namespace {

constexpr DWORD kKey = 0x008080;    // 0x808000 as a pixel: red 0, green 0x80, blue 0x80
constexpr COLORREF kKeyColour = 0x808000;
constexpr DWORD kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kGrey = 0x404040;

// A colour bitmap from 0x00RRGGBB pixels, top row first.
HBITMAP MakeBitmap(int width, int height, const std::vector<DWORD>& pixels) {
    // `pixels` must hold width x height entries; at 32 bits a pixel the rows need no padding.
    return CreateBitmap(width, height, 1, 32, pixels.data());
}

HBITMAP SolidBitmap(int width, int height, DWORD pixel) {
    // The cast comes before the multiplication, so the count is computed in size_t rather than
    // int.
    return MakeBitmap(width, height, std::vector<DWORD>(static_cast<size_t>(width) * height, pixel));
}

// A 4x4 picture: the top-left 2x2 block is the key colour, the rest red, except green at (3, 3).
std::vector<DWORD> KeyedPicture() {
    std::vector<DWORD> p(16, kRed);
    // The index is y * 4 + x: 0 and 1 are in the top row, 4 and 5 in the second, and 15 is (3, 3).
    p[0] = p[1] = p[4] = p[5] = kKey;
    p[15] = kGreen;
    return p;
}

// `hidden` is the colour expected in the top-left 2x2 block: the canvas colour when the image is
// drawn transparently, or the list's background when that is painted in.
void ExpectKeyedDrawn(const Canvas& canvas, int x0, int y0, DWORD hidden) {
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            DWORD want = (x < 2 && y < 2) ? hidden : (x == 3 && y == 3 ? kGreen : kRed);
            EXPECT_EQ(canvas.At(x0 + x, y0 + y), want) << x << "," << y;
        }
}

TEST(ImageList, MaskedAddDrawsTransparentOverTheBackground) {
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLORDDB | ILC_MASK, 4, 1);
    ASSERT_NE(list, nullptr);
    HBITMAP picture = MakeBitmap(4, 4, KeyedPicture());
    // The result is the index of the first image added, so 0 means success here and -1 failure.
    EXPECT_EQ(ImageList_AddMasked(list, picture, kKeyColour), 0);
    EXPECT_EQ(ImageList_GetImageCount(list), 1);

    struct Case {
        UINT style;
        COLORREF listBackground;
        DWORD hidden;
    };
    const Case cases[] = {
        {ILD_TRANSPARENT, CLR_NONE, kBlue},
        {ILD_NORMAL, CLR_NONE, kBlue},           // no background colour: transparent as well
        {ILD_NORMAL, RGB(0x40, 0x40, 0x40), kGrey},  // the list's background fills the hidden pixels
        {ILD_TRANSPARENT, RGB(0x40, 0x40, 0x40), kBlue},
    };
    for (const Case& c : cases) {
        // All cases share one list, so the background is set anew each time, CLR_NONE included;
        // the canvas is fresh for each case as well.
        ImageList_SetBkColor(list, c.listBackground);
        Canvas canvas(8, 8, kBlue);
        ASSERT_TRUE(ImageList_Draw(list, 0, canvas.dc, 2, 3, c.style));
        ExpectKeyedDrawn(canvas, 2, 3, c.hidden);
        // The image covers columns 2 to 5, so columns 1 and 6 are its neighbours and must stay
        // untouched.
        EXPECT_EQ(canvas.At(1, 3), kBlue);
        EXPECT_EQ(canvas.At(6, 3), kBlue);
    }
    DeleteObject(picture);
    EXPECT_TRUE(ImageList_Destroy(list));
}

TEST(ImageList, AddWithMaskBitmapAndWithoutMaskFlag) {
    // Mask: white (set bit) on the left column.
    std::vector<BYTE> maskBits(4 * 2, 0);
    // Rows of a one-bit bitmap are padded to 16 bits, hence two bytes for each of the four rows.
    // The highest bit of the first byte is the leftmost pixel.
    for (int y = 0; y < 4; ++y) maskBits[y * 2] = 0x80;
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, maskBits.data());
    HBITMAP picture = SolidBitmap(4, 4, kRed);

    HIMAGELIST masked = ImageList_Create(4, 4, ILC_COLOR24 | ILC_MASK, 1, 1);
    EXPECT_EQ(ImageList_Add(masked, picture, mask), 0);
    HIMAGELIST plain = ImageList_Create(4, 4, ILC_COLOR24, 1, 1);
    EXPECT_EQ(ImageList_AddMasked(plain, picture, RGB(255, 0, 0)), 0);  // no mask: nothing hidden

    // The masked image takes columns 0 to 3 and the plain one 4 to 7. Only column 0 is masked out,
    // so columns 1 to 7 must all be red, even though red was given to the plain list as its key.
    Canvas canvas(8, 4, kBlue);
    ASSERT_TRUE(ImageList_Draw(masked, 0, canvas.dc, 0, 0, ILD_TRANSPARENT));
    ASSERT_TRUE(ImageList_Draw(plain, 0, canvas.dc, 4, 0, ILD_TRANSPARENT));
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(canvas.At(0, y), kBlue);
        for (int x = 1; x < 8; ++x) EXPECT_EQ(canvas.At(x, y), kRed) << x << "," << y;
    }
    ImageList_Destroy(masked);
    ImageList_Destroy(plain);
    DeleteObject(mask);
    DeleteObject(picture);
}

TEST(ImageList, GrowsPastItsInitialRoomAndKeepsEveryImage) {
    HIMAGELIST list = ImageList_Create(2, 2, ILC_COLORDDB | ILC_MASK, 4, 1);
    std::vector<DWORD> colours;
    for (int i = 0; i < 7; ++i) {
        // Gives seven distinct greys from 0x101010 to 0x707070, none of them the key colour, so a
        // lost or swapped image would show.
        DWORD c = 0x101010u * static_cast<DWORD>(i + 1);
        colours.push_back(c);
        HBITMAP b = SolidBitmap(2, 2, c);
        // The list starts with room for four, so the add at i = 4 is the first that has to grow
        // it. The source bitmap is deleted straight after, so the list must hold its own copy of
        // the pixels.
        EXPECT_EQ(ImageList_AddMasked(list, b, kKeyColour), i);
        DeleteObject(b);
    }
    EXPECT_EQ(ImageList_GetImageCount(list), 7);
    // A strip of three images adds three at once.
    HBITMAP strip = MakeBitmap(6, 2, {kRed, kRed, kGreen, kGreen, kBlue, kBlue, kRed, kRed, kGreen, kGreen, kBlue, kBlue});
    // The strip is 6 pixels wide and an image 2, which makes three images. The result is the index
    // of the first, 7.
    EXPECT_EQ(ImageList_AddMasked(list, strip, kKeyColour), 7);
    DeleteObject(strip);
    colours.insert(colours.end(), {kRed, kGreen, kBlue});
    ASSERT_EQ(ImageList_GetImageCount(list), 10);
    Canvas canvas(20, 2, 0);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(ImageList_Draw(list, i, canvas.dc, 2 * i, 0, ILD_NORMAL));
    for (int i = 0; i < 10; ++i) {
        // Checks two opposite corners of each 2x2 image, at its own place in the canvas.
        EXPECT_EQ(canvas.At(2 * i, 0), colours[i]) << i;
        EXPECT_EQ(canvas.At(2 * i + 1, 1), colours[i]) << i;
    }
    IMAGEINFO info{};
    ASSERT_TRUE(ImageList_GetImageInfo(list, 8, &info));
    // Images lie side by side in one strip: image 8 starts at 8 * 2 = 16 and ends before 18. After
    // ten images the strip is exactly 20 pixels wide.
    EXPECT_EQ(info.rcImage.left, 16);
    EXPECT_EQ(info.rcImage.right, 18);
    BITMAP strips{};
    ASSERT_EQ(GetObject(info.hbmImage, sizeof strips, &strips), static_cast<int>(sizeof strips));
    EXPECT_EQ(strips.bmWidth, 20);
    EXPECT_NE(info.hbmMask, nullptr);
    ImageList_Destroy(list);
}

TEST(ImageList, IconCopyIntoTheSmallListIsScaled) {
    // 32x32: left half red, right half green, the top-left 16x16 quarter the key colour.
    std::vector<DWORD> p(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) p[y * 32 + x] = (x < 16 && y < 16) ? kKey : (x < 16 ? kRed : kGreen);
    HBITMAP picture = MakeBitmap(32, 32, p);
    HIMAGELIST large = ImageList_Create(32, 32, ILC_COLORDDB | ILC_MASK, 4, 1);
    HIMAGELIST small = ImageList_Create(16, 16, ILC_COLORDDB | ILC_MASK, 4, 1);
    ASSERT_EQ(ImageList_AddMasked(large, picture, kKeyColour), 0);

    HICON icon = ImageList_GetIcon(large, 0, ILD_NORMAL);
    ASSERT_NE(icon, nullptr);
    SIZE size{};
    ASSERT_TRUE(GetIconSize(icon, &size));
    EXPECT_EQ(size.cx, 32);
    // The icon is 32x32 and the list holds 16x16 images, so adding it halves the picture and its
    // mask.
    EXPECT_EQ(ImageList_AddIcon(small, icon), 0);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(GetIconSize(icon, &size));  // a made icon is gone after DestroyIcon

    Canvas canvas(16, 16, kBlue);
    ASSERT_TRUE(ImageList_Draw(small, 0, canvas.dc, 0, 0, ILD_TRANSPARENT));
    // Away from the edges where the scaling blends.
    EXPECT_EQ(canvas.At(3, 3), kBlue);
    EXPECT_EQ(canvas.At(3, 12), kRed);
    EXPECT_EQ(canvas.At(12, 3), kGreen);
    EXPECT_EQ(canvas.At(12, 12), kGreen);
    // Replacing puts an icon at an index without adding one.
    HICON again = ImageList_GetIcon(large, 0, ILD_NORMAL);
    EXPECT_EQ(ImageList_ReplaceIcon(small, 0, again), 0);
    EXPECT_EQ(ImageList_GetImageCount(small), 1);
    // The list has one image, so index 5 is out of range and the call must fail rather than
    // append.
    EXPECT_EQ(ImageList_ReplaceIcon(small, 5, again), -1);
    DestroyIcon(again);
    ImageList_Destroy(large);
    ImageList_Destroy(small);
    DeleteObject(picture);
}

TEST(ImageList, RefusesBadInput) {
    HIMAGELIST list = ImageList_Create(4, 4, ILC_MASK, 4, 1);
    HBITMAP narrow = SolidBitmap(3, 4, kRed);
    // Three pixels are less than one image of width 4, so there is nothing to add.
    EXPECT_EQ(ImageList_AddMasked(list, narrow, kKeyColour), -1);
    EXPECT_EQ(ImageList_Add(list, nullptr, nullptr), -1);
    EXPECT_EQ(ImageList_AddIcon(list, nullptr), -1);
    EXPECT_EQ(ImageList_GetIcon(list, 0, 0), nullptr);
    Canvas canvas(4, 4, kBlue);
    // The refused adds above must have left the list empty, so even index 0 cannot be drawn.
    EXPECT_FALSE(ImageList_Draw(list, 0, canvas.dc, 0, 0, ILD_NORMAL));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_EQ(ImageList_Create(0, 4, ILC_MASK, 4, 1), nullptr);
    EXPECT_TRUE(ImageList_Destroy(list));
    // The handle stays recognisable as dead: destroying it again fails, and its count reads as 0.
    EXPECT_FALSE(ImageList_Destroy(list));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_EQ(CreateIconIndirect(nullptr), nullptr);
    DeleteObject(narrow);
}

// A 24-bit bottom-up BMP file of width x height, one colour, with the top row `top`.
std::string BmpBytes(int width, int height, DWORD fill, DWORD top) {
    // The callback counts y from the top of the picture, although the file stores the bottom row
    // first.
    return Bmp24File(width, height, false, [&](int, int y) { return y == 0 ? top : fill; });
}

std::string WriteTemp(const std::string& name, const std::string& bytes) {
    // mkdtemp writes the chosen name over the Xs, so this must be a writable array. Each call
    // makes a new folder, which the caller removes.
    char folder[] = "/tmp/imagelist_testXXXXXX";
    EXPECT_NE(mkdtemp(folder), nullptr);
    std::string path = std::string(folder) + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return path;
}

TEST(LoadImage, BitmapFromFile) {
    // The first row of the file is the bottom one: the top row is green.
    std::string path = WriteTemp("a.bmp", BmpBytes(5, 3, kRed, kGreen));
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObject(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 5);
    EXPECT_EQ(info.bmHeight, 3);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(Pixel(GetPixel(dc, 0, 0)), kGreen);
    EXPECT_EQ(Pixel(GetPixel(dc, 4, 2)), kRed);
    // The bitmap is taken out of the DC before either is deleted, since GDI does not delete a
    // bitmap that is still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);

    // Stretched when a size is asked for.
    HBITMAP sized = static_cast<HBITMAP>(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 10, 6, LR_LOADFROMFILE));
    ASSERT_NE(sized, nullptr);
    ASSERT_EQ(GetObject(sized, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 10);
    EXPECT_EQ(info.bmHeight, 6);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, sized);
    // From 5x3 to 10x6 each source row becomes two, so row 1 still belongs to the green top row
    // and row 5 to the red bottom.
    EXPECT_EQ(Pixel(GetPixel(dc, 9, 1)), kGreen);
    EXPECT_EQ(Pixel(GetPixel(dc, 0, 5)), kRed);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(sized);

    // 40 bytes end inside the headers, which take 14 + 40 = 54 bytes in a plain 24-bit BMP, so no
    // pixel data is left.
    std::string broken = WriteTemp("b.bmp", BmpBytes(5, 3, kRed, kGreen).substr(0, 40));
    EXPECT_EQ(LoadImage(nullptr, broken.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(LoadImage(nullptr, "/nonexistent/c.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    // Without LR_LOADFROMFILE the string is a resource name, not a path, so the existing file must
    // not be opened.
    EXPECT_EQ(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, 0), nullptr);
    for (const std::string& p : {path, broken}) {
        // rmdir removes only empty folders, so the file has to go first. The folder is the path up
        // to its last slash.
        unlink(p.c_str());
        rmdir(p.substr(0, p.rfind('/')).c_str());
    }
}

TEST(CImageListTest, WrapsTheList) {
    CImageList list;
    ASSERT_TRUE(list.Create(4, 4, ILC_COLORDDB | ILC_MASK, 4, 1));
    // An object that already holds a list refuses a second Create, which would otherwise lose the
    // first handle.
    EXPECT_FALSE(list.Create(4, 4, ILC_MASK, 4, 1));
    CBitmap picture;
    ASSERT_TRUE(picture.CreateBitmap(4, 4, 1, 32, KeyedPicture().data()));
    EXPECT_EQ(list.Add(&picture, kKeyColour), 0);
    HICON icon = list.ExtractIcon(0);
    // The extracted icon goes in as a second image, and drawing index 1 below shows that the
    // transparency survived the trip through the icon.
    EXPECT_EQ(list.Add(icon), 1);
    DestroyIcon(icon);
    EXPECT_EQ(list.GetImageCount(), 2);
    Canvas canvas(8, 4, kBlue);
    CDC dc;
    dc.m_hDC = canvas.dc;
    EXPECT_TRUE(list.Draw(&dc, 1, POINT{4, 0}, ILD_TRANSPARENT));
    // The wrapper only borrowed the canvas's DC; clearing the handle keeps `dc` from holding it
    // when it goes out of scope.
    dc.m_hDC = nullptr;
    ExpectKeyedDrawn(canvas, 4, 0, kBlue);
    EXPECT_TRUE(list.DeleteImageList());
    EXPECT_EQ(list.GetSafeHandle(), nullptr);
}

}  // namespace
