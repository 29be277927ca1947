// DrawState's normal, disabled and single-colour looks as pixel tables, and GetIconInfo's bitmaps for
// made icons and icons from image lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/afx.h"
#include "platform/user/drawstate.h"
#include "platform/user/imagelist.h"
#include "tests/platform/gdi/canvas.h"

namespace {

// Read from the system colours instead of written as numbers, so the expected pixels follow
// whatever shades the platform layer uses.
const COLORREF kHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
const COLORREF kShadow = GetSysColor(COLOR_BTNSHADOW);

// A 4x4 icon: a red 2x2 square at (1, 1), transparent elsewhere.
HICON MakeSquareIcon() {
    // Colour is black where the mask is white, the usual form for transparent pixels. The square
    // is set in both bitmaps: red in the colour, black in the mask. COLORREF keeps red in the low
    // byte, so 0x0000FF is red.
    Canvas colour(4, 4, 0x000000);
    MonoCanvas mask(4, 4);
    RECT all{0, 0, 4, 4};
    FillRect(mask.Dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 3; ++x) {
            colour.Set(x, y, 0x0000FF);
            SetPixel(mask.Dc(), x, y, 0x000000);
        }
    // CreateIconIndirect copies the two bitmaps, so the canvases may go at the end of this
    // function. The caller owns the icon and must destroy it.
    ICONINFO info{TRUE, 2, 2, mask.Bitmap(), colour.Bitmap()};
    return CreateIconIndirect(&info);
}

// Turns pixels into letters for Row; '.' is the background that the DrawState canvases start with.
const std::vector<std::pair<COLORREF, char>> kLegend() {
    return {{0x808000, '.'}, {0x0000FF, 'r'}, {0x00FF00, 'g'}, {kHighlight, 'h'}, {kShadow, 's'}};
}

TEST(DrawState, NormalIconDrawsTheIconAtItsOwnSize) {
    HICON icon = MakeSquareIcon();
    ASSERT_NE(icon, nullptr);
    Canvas canvas(6, 6, 0x808000);
    // Width and height of 0 ask for the icon's own size. Drawn at (1, 1), the square at (1, 1)
    // inside the icon lands on columns and rows 2 and 3.
    ASSERT_TRUE(DrawState(canvas.Dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 1, 1, 0, 0,
                          DST_ICON | DSS_NORMAL));
    auto legend = kLegend();
    EXPECT_EQ(canvas.Row(1, legend), "......");
    EXPECT_EQ(canvas.Row(2, legend), "..rr..");
    EXPECT_EQ(canvas.Row(3, legend), "..rr..");
    EXPECT_EQ(canvas.Row(4, legend), "......");
    DestroyIcon(icon);
}

// The shadow covers columns and rows 2 to 3, the highlight 3 to 4. They share the pixel (3, 3),
// where the shadow wins, so row 3 reads "..ssh." and row 4 "...hh.".
TEST(DrawState, DisabledIconIsEmbossedInHighlightAndShadow) {
    HICON icon = MakeSquareIcon();
    Canvas canvas(6, 6, 0x808000);
    ASSERT_TRUE(DrawState(canvas.Dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 1, 1, 0, 0,
                          DST_ICON | DSS_DISABLED));
    auto legend = kLegend();
    // The highlight one pixel right and down, the shadow over it in place.
    EXPECT_EQ(canvas.Row(0, legend), "......");
    EXPECT_EQ(canvas.Row(1, legend), "......");
    EXPECT_EQ(canvas.Row(2, legend), "..ss..");
    EXPECT_EQ(canvas.Row(3, legend), "..ssh.");
    EXPECT_EQ(canvas.Row(4, legend), "...hh.");
    EXPECT_EQ(canvas.Row(5, legend), "......");
    DestroyIcon(icon);
}

TEST(DrawState, MonoBitmapTakesTheForegroundBrushWhereTheBitmapIsNotWhite) {
    // Red, white, dark grey (a bitmap selected into no DC, as DrawState selects it itself).
    const uint32_t pixels[3] = {0xFF0000, 0xFFFFFF, 0x404040};
    // These pixels have red in the high byte, the reverse of COLORREF, so the first one is red.
    HBITMAP image = CreateBitmap(3, 1, 1, 32, pixels);
    Canvas canvas(5, 3, 0x808000);
    HBRUSH green = CreateSolidBrush(0x00FF00);
    ASSERT_TRUE(DrawState(canvas.Dc(), green, nullptr, reinterpret_cast<LPARAM>(image), 0, 1, 1, 0, 0,
                          DST_BITMAP | DSS_MONO));
    DeleteObject(image);
    auto legend = kLegend();
    EXPECT_EQ(canvas.Row(0, legend), ".....");
    // The white pixel leaves the background as it was, and the dark grey one gets the full brush
    // colour, not a shade of it.
    EXPECT_EQ(canvas.Row(1, legend), ".g.g.");
    EXPECT_EQ(canvas.Row(2, legend), ".....");
    DeleteObject(green);
}

TEST(DrawState, TextDisabledDrawsNoTextColourAndNormalTextDoes) {
    Canvas normal(60, 20, 0x808000);
    Canvas disabled(60, 20, 0x808000);
    for (Canvas* c : {&normal, &disabled}) {
        SelectObject(c->Dc(), GetStockObject(DEFAULT_GUI_FONT));
        // Red text on a green background colour: red shows the text colour in use, and green would
        // appear only if the background were filled in.
        SetTextColor(c->Dc(), 0x0000FF);
        SetBkColor(c->Dc(), 0x00FF00);
    }
    ASSERT_TRUE(DrawState(normal.Dc(), nullptr, nullptr, reinterpret_cast<LPARAM>("Abc"), 0, 2, 2, 0, 0, DST_TEXT));
    ASSERT_TRUE(
        DrawState(disabled.Dc(), nullptr, nullptr, reinterpret_cast<LPARAM>("Abc"), 0, 2, 2, 0, 0, DST_TEXT | DSS_DISABLED));
    int reddish = 0;
    // Looks for much red instead of pure red, because smoothed text may have blended edges. The
    // canvas background has no red at all, so it cannot be counted.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) reddish += GetRValue(normal.At(x, y)) > 0x80;
    EXPECT_GT(reddish, 0);
    EXPECT_EQ(normal.Count(0x00FF00), 0);  // transparent background
    // Disabled: only the two emboss colours, no text colour and no blending.
    EXPECT_GT(disabled.Count(kShadow), 0);
    EXPECT_GT(disabled.Count(kHighlight), 0);
    // The three counts must add up to all 1200 pixels, which leaves no room for a blended shade or
    // the text colour.
    EXPECT_EQ(disabled.Count(0x808000) + disabled.Count(kShadow) + disabled.Count(kHighlight), 60 * 20);
    // The embossed text starts where the normal text starts and reaches one pixel further.
    RECT a = normal.Ink(0x808000), b = disabled.Ink(0x808000);
    EXPECT_EQ(b.left, a.left);
    EXPECT_EQ(b.top, a.top);
    EXPECT_EQ(b.right, a.right + 1);
    EXPECT_EQ(b.bottom, a.bottom + 1);
}

TEST(DrawState, FrameworkOverloadsPassTheirImageType) {
    HICON icon = MakeSquareIcon();
    Canvas canvas(6, 6, 0x808000);
    CDC* dc = CDC::FromHandle(canvas.Dc());
    // The call gives no image type; the overload has to add it itself. The cast on the null brush
    // selects that overload. At position (0, 0) the shadow covers 1 to 2 and the highlight 2 to 3,
    // so (3, 3) is highlight alone.
    ASSERT_TRUE(dc->DrawState(CPoint(0, 0), CSize(0, 0), icon, DSS_DISABLED, static_cast<HBRUSH>(nullptr)));
    EXPECT_EQ(canvas.At(1, 1), kShadow);
    EXPECT_EQ(canvas.At(3, 3), kHighlight);
    DestroyIcon(icon);
}

// ---- GetIconInfo

struct IconPixels {
    std::vector<std::string> colour;  // 'r' red, '.' black
    std::vector<std::string> mask;    // '#' white (transparent), '.' black
};

// Reads both bitmaps through one memory DC, one after the other. Neither may be selected into
// another DC at the time, and a colour other than red or black shows as '?', so it cannot pass for
// either.
IconPixels Read(const ICONINFO& info, int width, int height) {
    IconPixels out;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, info.hbmColor);
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            row += c == 0x0000FF ? 'r' : c == 0 ? '.' : '?';
        }
        out.colour.push_back(row);
    }
    SelectObject(dc, info.hbmMask);
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) row += GetPixel(dc, x, y) == 0xFFFFFF ? '#' : '.';
        out.mask.push_back(row);
    }
    // Puts the original bitmap back, which releases the mask, so that the caller can delete both
    // bitmaps afterwards.
    SelectObject(dc, old);
    DeleteDC(dc);
    return out;
}

// The centre of a 4x4 icon is (2, 2), the same hot spot MakeSquareIcon stored.
TEST(GetIconInfo, GivesCopiesOfColourAndMaskWithTheHotSpotInTheCentre) {
    HICON icon = MakeSquareIcon();
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_TRUE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 2u);
    EXPECT_EQ(info.yHotspot, 2u);
    BITMAP colour{}, mask{};
    ASSERT_EQ(GetObject(info.hbmColor, sizeof colour, &colour), static_cast<int>(sizeof colour));
    ASSERT_EQ(GetObject(info.hbmMask, sizeof mask, &mask), static_cast<int>(sizeof mask));
    // The colour bitmap has 32 bits a pixel and the mask a single one, whatever the screen uses.
    EXPECT_EQ(colour.bmBitsPixel, 32);
    EXPECT_EQ(mask.bmBitsPixel, 1);
    IconPixels pixels = Read(info, 4, 4);
    EXPECT_EQ(pixels.colour, (std::vector<std::string>{"....", ".rr.", ".rr.", "...."}));
    EXPECT_EQ(pixels.mask, (std::vector<std::string>{"####", "#..#", "#..#", "####"}));

    // A round trip through CreateIconIndirect draws the same; the copies outlive the icon.
    HICON again = CreateIconIndirect(&info);
    DestroyIcon(icon);
    ASSERT_NE(again, nullptr);
    Canvas canvas(4, 4, 0x00FF00);
    // Drawn after the first icon is gone, so the new one must hold pixels of its own. The green
    // canvas shows through the transparent border, giving "gggg" and "grrg".
    DrawIcon(canvas.Dc(), 0, 0, again);
    auto legend = kLegend();
    EXPECT_EQ(canvas.Row(0, legend), "gggg");
    EXPECT_EQ(canvas.Row(1, legend), "grrg");
    DestroyIcon(again);
    // GetIconInfo hands over new bitmaps, which belong to the caller and are not freed with either
    // icon.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
}

TEST(GetIconInfo, AnswersForIconsTakenFromAnImageList) {
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 1, 1);
    HICON icon = MakeSquareIcon();
    // The first icon added gets index 0, which is the one fetched next.
    ASSERT_EQ(ImageList_AddIcon(list, icon), 0);
    HICON fromList = ImageList_GetIcon(list, 0, ILD_NORMAL);
    ASSERT_NE(fromList, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(fromList, &info));
    IconPixels pixels = Read(info, 4, 4);
    EXPECT_EQ(pixels.colour, (std::vector<std::string>{"....", ".rr.", ".rr.", "...."}));
    // The same pixels as for the made icon: the trip through the list must lose neither the mask
    // nor the black under the transparent parts.
    EXPECT_EQ(pixels.mask, (std::vector<std::string>{"####", "#..#", "#..#", "####"}));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    // The icon from the list is separate from the one added, so both are destroyed, apart from the
    // list itself.
    DestroyIcon(fromList);
    DestroyIcon(icon);
    ImageList_Destroy(list);
}

TEST(GetIconInfo, FailsForABadHandle) {
    ICONINFO info{};
    EXPECT_FALSE(GetIconInfo(reinterpret_cast<HICON>(0x12345678), &info));
    // info was zeroed before the call, so a null here means that a failed call leaves no bitmap
    // behind for the caller to delete.
    EXPECT_EQ(info.hbmColor, nullptr);
}

}  // namespace
