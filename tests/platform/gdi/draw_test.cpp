/*
 * Exercises a GDI-style drawing layer by issuing the calls a program would make and comparing the
 * resulting pixels, regions and handles with exact expectations. Most drawing goes to a small
 * Canvas, whose DC takes the calls and whose rows are read back as strings through kLegend; the
 * surface tests read cairo's memory directly instead. Region tests draw nothing and ask PtInRegion
 * and the region's rectangles. Tests that select an object generally put the previous one back
 * before deleting their own, except where the lifetime of a deleted but selected object is the
 * subject. Screen metrics and the object count are shared by the process, so those tests save and
 * restore the former and compare the latter with a baseline.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "tests/platform/gdi/canvas.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Row uses these pairs to turn pixels into characters, so a white pixel between two black ones
// reads "#.#".
const std::vector<std::pair<COLORREF, char>> kLegend = {
    {kWhite, '.'}, {kBlack, '#'}, {kRed, 'r'}, {kBlue, 'b'}};

TEST(Lines, OnePixelLinesStopBeforeTheirEndPoint) {
    Canvas canvas(6, 3);
    MoveToEx(canvas.Dc(), 1, 0, nullptr);
    LineTo(canvas.Dc(), 5, 0);
    MoveToEx(canvas.Dc(), 4, 2, nullptr);
    // Drawn from right to left: pixels 4, 3, 2 and 1 are set and 0 is left out, so the missing
    // pixel is at the end point whichever way the line runs.
    LineTo(canvas.Dc(), 0, 2);
    POINT at;
    // MoveToEx hands back the position it replaces. That is (0, 2), the end of the last line, even
    // though the pixel there was not drawn.
    MoveToEx(canvas.Dc(), 0, 0, &at);
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(at.y, 2);
    EXPECT_EQ(canvas.Row(0, kLegend), ".####.");
    EXPECT_EQ(canvas.Row(1, kLegend), "......");
    EXPECT_EQ(canvas.Row(2, kLegend), ".####.");
}

TEST(Lines, DiagonalsAndPolylinesUseTheSelectedPen) {
    Canvas canvas(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HGDIOBJ old = SelectObject(canvas.Dc(), pen);
    MoveToEx(canvas.Dc(), 0, 0, nullptr);
    LineTo(canvas.Dc(), 3, 3);
    EXPECT_EQ(canvas.Row(0, kLegend), "r...");
    EXPECT_EQ(canvas.Row(1, kLegend), ".r..");
    EXPECT_EQ(canvas.Row(2, kLegend), "..r.");
    // The line ends at (3, 3), so the last row stays white.
    EXPECT_EQ(canvas.Row(3, kLegend), "....");
    canvas.Fill(kWhite);
    // The path runs up the left side and then along the top. The corner (0, 0) ends one segment
    // but starts the next, so it is drawn; only the final point (3, 0) is missing.
    POINT corner[3] = {{0, 3}, {0, 0}, {3, 0}};
    Polyline(canvas.Dc(), corner, 3);
    EXPECT_EQ(canvas.Row(0, kLegend), "rrr.");
    EXPECT_EQ(canvas.Row(2, kLegend), "r...");
    EXPECT_EQ(canvas.Row(3, kLegend), "r...");  // the first point is drawn, the last is not
    SelectObject(canvas.Dc(), old);
    DeleteObject(pen);
}

TEST(Shapes, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    Canvas canvas(6, 5);
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ oldBrush = SelectObject(canvas.Dc(), brush);
    // Right and bottom are exclusive: 1 to 5 covers pixels 1 to 4, with the pen on 1 and 4 and the
    // brush on 2 and 3.
    Rectangle(canvas.Dc(), 1, 1, 5, 5);
    EXPECT_EQ(canvas.Row(0, kLegend), "......");
    EXPECT_EQ(canvas.Row(1, kLegend), ".####.");
    EXPECT_EQ(canvas.Row(2, kLegend), ".#rr#.");
    EXPECT_EQ(canvas.Row(4, kLegend), ".####.");
    // With the null pen the fill stops one pixel short on the right and at the bottom.
    canvas.Fill(kWhite);
    HGDIOBJ oldPen = SelectObject(canvas.Dc(), GetStockObject(NULL_PEN));
    // The same coordinates now paint only pixels 1 to 3 both ways, so column 4 and row 4 stay
    // white.
    Rectangle(canvas.Dc(), 1, 1, 5, 5);
    EXPECT_EQ(canvas.Row(1, kLegend), ".rrr..");
    EXPECT_EQ(canvas.Row(3, kLegend), ".rrr..");
    EXPECT_EQ(canvas.Row(4, kLegend), "......");
    SelectObject(canvas.Dc(), oldPen);
    SelectObject(canvas.Dc(), oldBrush);
    DeleteObject(brush);
}

// Both calls take their brush as an argument; the canvas's selected brush is never changed here
// and must not show up in the result.
TEST(Shapes, FillAndFrameRectUseTheirBrushWhateverIsSelected) {
    Canvas canvas(5, 4);
    HBRUSH blue = CreateSolidBrush(kBlue);
    RECT all{0, 0, 5, 4};
    FrameRect(canvas.Dc(), &all, blue);
    // Covers columns 1 and 2 only, which leaves column 3 white between the black block and the
    // blue frame.
    RECT inner{1, 1, 3, 3};
    FillRect(canvas.Dc(), &inner, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.Row(0, kLegend), "bbbbb");
    EXPECT_EQ(canvas.Row(1, kLegend), "b##.b");
    EXPECT_EQ(canvas.Row(2, kLegend), "b##.b");
    EXPECT_EQ(canvas.Row(3, kLegend), "bbbbb");
    // The null brush draws nothing; an empty rectangle neither.
    RECT none{3, 1, 1, 3};
    // Left is 3 and right is 1. FillRect treats such a rectangle as empty and does not swap its
    // sides, unlike CreateRectRgn, which accepts corners in any order.
    FillRect(canvas.Dc(), &none, blue);
    FillRect(canvas.Dc(), &all, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(canvas.Row(1, kLegend), "b##.b");
    DeleteObject(blue);
}

TEST(Shapes, PolygonsAndEllipsesStayInsideTheirBounds) {
    Canvas canvas(20, 20);
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ oldBrush = SelectObject(canvas.Dc(), brush);
    HGDIOBJ oldPen = SelectObject(canvas.Dc(), GetStockObject(NULL_PEN));
    // The left side runs from (2, 10) up to (6, 2). At y = 3 it has reached x = 5.5, so pixel (3,
    // 3) lies outside although it is within the bounding box.
    POINT trapezoid[4] = {{2, 10}, {6, 2}, {14, 2}, {18, 10}};
    Polygon(canvas.Dc(), trapezoid, 4);
    RECT ink = canvas.Ink(kWhite);
    // Left and right are only bounded, since the slanted sides need not fill a whole pixel at
    // their tips. Top and bottom are flat edges and must match exactly.
    EXPECT_GE(ink.left, 2);
    EXPECT_LE(ink.right, 18);
    EXPECT_EQ(ink.top, 2);
    EXPECT_EQ(ink.bottom, 10);
    EXPECT_EQ(canvas.At(10, 6), kRed);
    EXPECT_EQ(canvas.At(3, 3), kWhite);  // outside the slanted side
    canvas.Fill(kWhite);
    // The box's centre is (10, 8), which must be filled, while the curve leaves the box's corners
    // white.
    Ellipse(canvas.Dc(), 4, 4, 16, 12);
    ink = canvas.Ink(kWhite);
    EXPECT_GE(ink.left, 4);
    EXPECT_LE(ink.right, 16);
    EXPECT_GE(ink.top, 4);
    EXPECT_LE(ink.bottom, 12);
    EXPECT_EQ(canvas.At(10, 8), kRed);
    EXPECT_EQ(canvas.At(4, 4), kWhite);  // corners of the box stay clear
    SelectObject(canvas.Dc(), oldPen);
    SelectObject(canvas.Dc(), oldBrush);
    DeleteObject(brush);
}

TEST(Objects, SelectedObjectsOutliveTheirDeletion) {
    Canvas canvas(2, 1);
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(canvas.Dc(), brush);
    // SelectObject returns the object it replaces, which shows that the canvas's DC starts with
    // the stock white brush.
    EXPECT_EQ(old, GetStockObject(WHITE_BRUSH));
    // Deletion succeeds although the brush is selected. The handle stops being valid, so a second
    // deletion fails, but the DC keeps the brush itself alive.
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(GetObjectType(brush), 0u);  // the handle is gone at once
    EXPECT_FALSE(DeleteObject(brush));
    PatBlt(canvas.Dc(), 0, 0, 1, 1, PATCOPY);  // the brush still paints while selected
    EXPECT_EQ(canvas.At(0, 0), kRed);
    SelectObject(canvas.Dc(), old);
}

TEST(Objects, StockObjectsAndTypes) {
    // Deleting a stock object reports success and does nothing: the next line finds the pen still
    // there.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
    EXPECT_EQ(GetObjectType(GetStockObject(NULL_BRUSH)), OBJ_BRUSH);
    EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_GUI_FONT)), OBJ_FONT);
    LOGFONT lf{};
    // GetObject returns the number of bytes it wrote. The assertion stops the test before a partly
    // filled structure is read.
    ASSERT_EQ(GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
    EXPECT_STREQ(lf.lfFaceName, "宋体");
    EXPECT_EQ(lf.lfHeight, -12);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetObjectType(dc), OBJ_MEMDC);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    BITMAP info{};
    // A new memory DC comes with a bitmap of one pixel at one bit per pixel already selected, so
    // drawing has somewhere to go before a real bitmap is chosen.
    ASSERT_GT(GetObject(GetCurrentObject(dc, OBJ_BITMAP), sizeof(info), &info), 0);
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_FALSE(DeleteObject(dc));  // DCs go with DeleteDC
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
}

TEST(Objects, ABitmapIsSelectedIntoOneDcAtATime) {
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(first, bitmap);
    EXPECT_NE(old, nullptr);
    // A null result means the selection was refused and the second DC keeps its own bitmap. Once
    // the first DC lets go of it, the same call succeeds.
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    SelectObject(first, old);
    EXPECT_NE(SelectObject(second, bitmap), nullptr);
    // The bitmap is still selected into the second DC, so the DCs are deleted before it.
    DeleteDC(second);
    DeleteDC(first);
    DeleteObject(bitmap);
}

TEST(Objects, SaveAndRestoreBringBackObjectsColoursAndClip) {
    Canvas canvas(3, 1, kWhite);
    HDC dc = canvas.Dc();
    SetTextColor(dc, kRed);
    // SaveDC returns the level it saved, counted from 1. This level holds the red text colour, the
    // stock brush and no added clip.
    int depth = SaveDC(dc);
    EXPECT_EQ(depth, 1);
    HBRUSH brush = CreateSolidBrush(kBlue);
    SelectObject(dc, brush);
    // Only the DC, and soon its saved state, refers to the brush from here on; it must still paint
    // after the restore below.
    DeleteObject(brush);
    SetTextColor(dc, kBlue);
    IntersectClipRect(dc, 0, 0, 1, 1);
    // Level 2 holds the blue brush, the blue text colour and the one-pixel clip.
    EXPECT_EQ(SaveDC(dc), 2);
    SetWindowOrgEx(dc, 5, 5, nullptr);
    // A negative level counts back from the newest, so -1 undoes level 2 only. The window origin
    // returns to 0, while the blue brush and the clip remain.
    ASSERT_TRUE(RestoreDC(dc, -1));
    POINT origin;
    GetWindowOrgEx(dc, &origin);
    EXPECT_EQ(origin.x, 0);
    // Asks for three pixels, but the restored clip lets only the first through, hence "b..".
    PatBlt(dc, 0, 0, 3, 1, PATCOPY);
    EXPECT_EQ(canvas.Row(0, kLegend), "b..");
    // A positive level names the saved state itself, here the first one.
    ASSERT_TRUE(RestoreDC(dc, depth));
    EXPECT_EQ(GetTextColor(dc), kRed);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), canvas.Bitmap());
    canvas.Fill(kBlack);
    // The white brush must now cover all three black pixels, which proves that the clip is gone
    // and not just the blue brush.
    PatBlt(dc, 0, 0, 3, 1, PATCOPY);
    EXPECT_EQ(canvas.Row(0, kLegend), "...");
    // Restoring level 1 used it up, so there is nothing left to return to.
    EXPECT_FALSE(RestoreDC(dc, 1));
}

TEST(SurfaceDc, DrawsIntoItsAreaOfTheSurfaceAndReportsWhatChanged) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 10);
    // The DC's origin is at (5, 2) on the surface and its area is 10 by 6, so it covers x 5 to 14
    // and y 2 to 7.
    HDC dc = CreateSurfaceDC(surface, 5, 2, 10, 6);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(dc), OBJ_DC);
    HBITMAP bitmap = CreateBitmap(1, 1, 1, 32, nullptr);
    // A surface DC draws only to its surface, so selecting a bitmap into it is refused.
    EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
    DeleteObject(bitmap);
    // Nothing has been drawn yet, so the changed area is empty.
    RECT changed = TakeDCChangedRect(dc);
    EXPECT_EQ(changed.right - changed.left, 0);
    RECT everything{-100, -100, 100, 100};
    // Reaches far beyond the area on every side, so only the DC's own limits keep the surrounding
    // pixels untouched.
    FillRect(dc, &everything, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Reported in surface coordinates: left 5 + 10 = right 15 and top 2 + 6 = bottom 8, with right
    // and bottom exclusive.
    changed = TakeDCChangedRect(dc);
    EXPECT_EQ(changed.left, 5);
    EXPECT_EQ(changed.top, 2);
    EXPECT_EQ(changed.right, 15);
    EXPECT_EQ(changed.bottom, 8);
    // Cairo requires a flush before an image surface's memory is read directly.
    cairo_surface_flush(surface);
    // Reads one pixel as a 32-bit ARGB word. Rows lie one stride apart, which cairo may make
    // larger than four bytes times the width.
    auto pixel = [&](int x, int y) {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        return *reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface) + 4 * x);
    };
    EXPECT_EQ(pixel(5, 2), 0xFFFFFFFFu);  // opaque white
    EXPECT_EQ(pixel(14, 7), 0xFFFFFFFFu);
    // This pixel and the next two lie just left of, right of and below the area. A new image
    // surface starts out zeroed, so they must still be 0.
    EXPECT_EQ(pixel(4, 2), 0u);
    EXPECT_EQ(pixel(15, 7), 0u);
    EXPECT_EQ(pixel(5, 8), 0u);

    // A visible region in the DC's coordinates narrows drawing further; the DC's own clip works inside it.
    HRGN visible = CreateRectRgn(0, 0, 3, 6);
    // Three columns from the DC's origin are surface columns 5 to 7, so (7, 4) turns black and (8,
    // 4) keeps the earlier white.
    SetSurfaceDCVisibleRegion(dc, visible);
    // A null region removes the DC's own clip. The visible region must hold all the same, as it is
    // a separate limit.
    SelectClipRgn(dc, nullptr);
    FillRect(dc, &everything, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(pixel(7, 4), 0xFF000000u);
    EXPECT_EQ(pixel(8, 4), 0xFFFFFFFFu);
    // The previous call cleared what it reported. Otherwise the right edge would still be 15 from
    // the white fill, not 8.
    changed = TakeDCChangedRect(dc);
    EXPECT_EQ(changed.left, 5);
    EXPECT_EQ(changed.right, 8);
    DeleteObject(visible);
    DeleteDC(dc);
    cairo_surface_destroy(surface);
}

TEST(SurfaceDc, RefusesAreasOutsideTheSurface) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 10, 10);
    // 5 + 6 is 11, one column past the surface's width of 10, and the area is refused rather than
    // trimmed.
    EXPECT_EQ(CreateSurfaceDC(surface, 5, 0, 6, 10), nullptr);
    EXPECT_EQ(CreateSurfaceDC(surface, -1, 0, 5, 5), nullptr);
    cairo_surface_t* a8 = cairo_image_surface_create(CAIRO_FORMAT_A8, 10, 10);
    // The area fits here; the refusal is for the surface's format, which has alpha but no colour.
    EXPECT_EQ(CreateSurfaceDC(a8, 0, 0, 10, 10), nullptr);
    cairo_surface_destroy(a8);
    cairo_surface_destroy(surface);
}

TEST(Screen, DeviceCapsAnswerTheScreensMetrics) {
    // The metrics are global to the process, so they are put back at the end for the tests that
    // follow.
    ScreenMetrics saved = GetScreenMetrics();
    ScreenMetrics metrics;
    metrics.width = 800;
    metrics.height = 600;
    // The two resolutions differ so that a mix-up of the axes would show.
    metrics.dpiX = 120;
    metrics.dpiY = 144;
    SetScreenMetrics(metrics);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 800);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 600);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 120);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 144);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
    DeleteDC(dc);
    SetScreenMetrics(saved);
}

// ---- Regions

struct RegionOp {
    const char* name;
    int mode;
    // The complexity CombineRgn must report, not only the pixels it must produce.
    int type;
    // Decides whether a pixel belongs to the result, given whether it is in A and whether it is in
    // B.
    std::function<bool(bool, bool)> keep;
};

TEST(Regions, CombinationsHoldExactlyThePixelsOfTheirOperation) {
    // Only "and" gives a single rectangle. B meets A's large part in x 4 to 6 and y 3 to 4, but
    // A's small part ends at y = 3, exactly where B begins.
    const RegionOp ops[] = {
        {"and", RGN_AND, SIMPLEREGION, [](bool a, bool b) { return a && b; }},
        {"or", RGN_OR, COMPLEXREGION, [](bool a, bool b) { return a || b; }},
        {"xor", RGN_XOR, COMPLEXREGION, [](bool a, bool b) { return a != b; }},
        {"diff", RGN_DIFF, COMPLEXREGION, [](bool a, bool b) { return a && !b; }},
    };
    // Must describe the same two rectangles as the regions a and extra below, with right and
    // bottom exclusive; inB does the same for b.
    auto inA = [](int x, int y) {
        return (x >= 1 && x < 7 && y >= 1 && y < 5) || (x >= 9 && x < 11 && y >= 0 && y < 3);
    };
    auto inB = [](int x, int y) { return x >= 4 && x < 10 && y >= 3 && y < 8; };
    for (const RegionOp& op : ops) {
        HRGN a = CreateRectRgn(1, 1, 7, 5);
        HRGN extra = CreateRectRgn(9, 0, 11, 3);
        // The destination is also a source, which CombineRgn has to cope with.
        CombineRgn(a, a, extra, RGN_OR);
        HRGN b = CreateRectRgn(4, 3, 10, 8);
        // CombineRgn writes into an existing region, so an empty one is made first.
        HRGN result = CreateRectRgn(0, 0, 0, 0);
        int type = CombineRgn(result, a, b, op.mode);
        EXPECT_EQ(type, op.type) << op.name;
        // Starts at -1 and runs past both shapes, so pixels wrongly added outside them are caught
        // too.
        for (int y = -1; y < 10; ++y)
            for (int x = -1; x < 13; ++x)
                ASSERT_EQ(PtInRegion(result, x, y) != 0, op.keep(inA(x, y), inB(x, y)))
                    << op.name << " " << x << "," << y;
        // The rectangles never overlap.
        std::vector<RECT> rects = GetRegionRects(result);
        // The pixel test cannot see overlaps, but the area can: a pixel held by two rectangles
        // would count twice. For "or", A and B have 30 pixels each and share 6, so the sum must be
        // 54.
        int area = 0;
        for (const RECT& r : rects) area += (r.right - r.left) * (r.bottom - r.top);
        int count = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) count += op.keep(inA(x, y), inB(x, y));
        EXPECT_EQ(area, count) << op.name;
        for (HRGN r : {a, extra, b, result}) DeleteObject(r);
    }
}

TEST(Regions, TypesBoxesOffsetsAndEquality) {
    HRGN a = CreateRectRgn(5, 5, 1, 1);  // corners in any order
    RECT box;
    EXPECT_EQ(GetRgnBox(a, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.bottom, 5);
    HRGN b = CreateRectRgn(2, 2, 3, 3);
    // b lies wholly inside a, so nothing is left of it.
    EXPECT_EQ(CombineRgn(b, b, a, RGN_DIFF), NULLREGION);
    // Moves the region in place, from columns 1 to 4 to columns 11 to 14.
    EXPECT_EQ(OffsetRgn(a, 10, 0), SIMPLEREGION);
    EXPECT_TRUE(PtInRegion(a, 11, 1));
    EXPECT_FALSE(PtInRegion(a, 1, 1));
    HRGN c = CreateRectRgn(11, 1, 15, 5);
    EXPECT_TRUE(EqualRgn(a, c));
    // Two halves make the same region as the whole.
    HRGN left = CreateRectRgn(11, 1, 13, 5);
    HRGN right = CreateRectRgn(13, 1, 15, 5);
    CombineRgn(left, left, right, RGN_OR);
    EXPECT_TRUE(EqualRgn(left, c));
    // The halves meet at x = 13 and must be merged into one rectangle, not merely cover the same
    // pixels.
    EXPECT_EQ(GetRegionRects(left).size(), 1u);
    for (HRGN r : {a, b, c, left, right}) DeleteObject(r);
}

TEST(Regions, PolygonsHoldThePixelsWhoseCentresAreInside) {
    // The outline of the round-result panel: cut corners and a notch in each side.
    const POINT outline[] = {{0, 8},     {8, 0},     {209, 0}, {217, 8}, {217, 43}, {215, 44}, {217, 45},
                             {217, 328}, {211, 334}, {6, 334}, {0, 328}, {0, 45},   {2, 44},   {0, 43}};
    HRGN panel = CreatePolygonRgn(outline, 14, ALTERNATE);
    ASSERT_NE(panel, nullptr);
    RECT box;
    EXPECT_EQ(GetRgnBox(panel, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 217);
    EXPECT_EQ(box.bottom, 334);
    // The corner is cut from (0, 8) to (8, 0). The pixel's centre, (0.5, 0.5), is on the outer
    // side of that line.
    EXPECT_FALSE(PtInRegion(panel, 0, 0));
    EXPECT_FALSE(PtInRegion(panel, 216, 0));
    EXPECT_TRUE(PtInRegion(panel, 108, 0));
    EXPECT_TRUE(PtInRegion(panel, 0, 20));
    // In this row the centres are at y = 44.5, where the notch reaches x = 1. Pixel 0 has its
    // centre at 0.5 and is out; pixel 3, at 3.5, is in.
    EXPECT_FALSE(PtInRegion(panel, 0, 44));  // the notch
    EXPECT_TRUE(PtInRegion(panel, 3, 44));
    EXPECT_TRUE(PtInRegion(panel, 216, 100));
    EXPECT_FALSE(PtInRegion(panel, 217, 100));
    EXPECT_FALSE(PtInRegion(panel, 1, 333));
    DeleteObject(panel);

    // A triangle against the centre rule, pixel by pixel.
    const POINT triangle[] = {{0, 0}, {12, 0}, {0, 9}};
    HRGN region = CreatePolygonRgn(triangle, 3, WINDING);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 13; ++x) {
            double cx = x + 0.5, cy = y + 0.5;
            // The long side is y = 9 - 0.75x. For pixel (4, 5) the limit is 5.625 and the centre
            // 5.5, so it is inside; for (5, 5) the limit is 4.875, so it is not. No centre falls
            // exactly on the line, so the strict comparison leaves no doubtful case.
            bool inside = cy < 9 - 0.75 * cx;
            EXPECT_EQ(PtInRegion(region, x, y) != 0, inside) << x << "," << y;
        }
    DeleteObject(region);
}

}  // namespace

namespace {

TEST(GuiResources, CountsTheDrawingObjectsTheProcessHolds) {
    // Other objects may already exist in the process, so only differences from this count are
    // checked.
    DWORD before = GetGuiResources(nullptr, GR_GDIOBJECTS);
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
    HBRUSH brush = CreateSolidBrush(kRed);
    HDC dc = CreateCompatibleDC(nullptr);
    // Bitmap, brush and DC make three; the default objects in the new DC add nothing.
    EXPECT_EQ(GetGuiResources(nullptr, GR_GDIOBJECTS), before + 3);
    GetStockObject(WHITE_BRUSH);  // stock objects do not count
    SelectObject(dc, bitmap);
    DeleteObject(bitmap);  // still selected: its handle is gone at once
    EXPECT_EQ(GetGuiResources(nullptr, GR_GDIOBJECTS), before + 2);
    DeleteDC(dc);
    DeleteObject(brush);
    EXPECT_EQ(GetGuiResources(nullptr, GR_GDIOBJECTS), before);
    // Any kind other than drawing objects is answered with 0 here.
    EXPECT_EQ(GetGuiResources(nullptr, 1), 0u);
}

}  // namespace
