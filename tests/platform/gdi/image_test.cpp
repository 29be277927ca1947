// clang-format off
#include <cstdio>  // jpeglib.h needs FILE first
#include <jpeglib.h>
// clang-format on
#include "platform/gdi/image.h"

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/platform/gdi/canvas.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

using Bytes = std::vector<uint8_t>;

// libpng calls this for each piece of output. The io pointer is the vector handed to
// png_set_write_fn, so appending in call order builds the whole file in memory.
void AppendPng(png_structp png, png_bytep data, png_size_t length) {
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A PNG written by libpng itself: `rows` in the colour type's own sample layout.
Bytes WritePng(int width, int height, int colorType, const std::vector<Bytes>& rows,
               const std::vector<png_color>& palette = {}, const Bytes& paletteAlpha = {}) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where setjmp then returns non-zero.
    // The structs are released and the empty result tells the caller that nothing usable was
    // written.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendPng, nullptr);
    // The depth is 8 bits for every colour type, so a row must hold width times the channel count
    // in bytes: two RGB pixels take 6, two RGBA pixels 8, two palette indices 2.
    png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Palette and transparency have to be set before png_write_info, which writes these chunks
    // ahead of the image data.
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    // One alpha for each palette entry, in palette order: {0, 255} makes index 0 fully transparent
    // and leaves index 1 opaque.
    if (!paletteAlpha.empty())
        png_set_tRNS(png, info, paletteAlpha.data(), static_cast<int>(paletteAlpha.size()), nullptr);
    png_write_info(png, info);
    for (const Bytes& row : rows) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A JPEG written by libjpeg itself from RGB rows.
Bytes WriteJpeg(int width, int height, const Bytes& rgb, int quality) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // The standard handler ends the process on a fatal libjpeg error, so this function has no
    // failure result to check.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, libjpeg allocates the memory itself and enlarges it as needed.
    // Pointer and size are final only after jpeg_finish_compress, and the memory is then the
    // caller's to free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that must be set first. They also install standard
    // quantisation tables, so the quality call has to follow or it would be overwritten.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which both ends the loop and picks the row: row
    // 2 of a 16-pixel-wide picture starts at byte 2 * 16 * 3 = 96.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[static_cast<size_t>(info.next_scanline) * width * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The bytes are copied out before the buffer they came from is freed.
    Bytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

// Appends the low byte first, as BMP stores its numbers: 0x1234 becomes 34 12.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
// Two Put16 calls, low half first, so 0x00FF8000 is stored as 00 80 FF 00.
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A BMP file: the header, an optional palette, and the pixel rows exactly as given (already padded, in
// the order the height's sign says).
Bytes WriteBmp(int width, int height, int bpp, const std::vector<uint32_t>& palette, const Bytes& pixels,
               uint32_t compression = 0, const std::vector<uint32_t>& masks = {}) {
    Bytes b = {'B', 'M'};
    // The pixels start after the two headers and every 4-byte mask and palette entry. Three masks
    // give 54 + 12 = 66, a palette of six gives 54 + 24 = 78. The entries appended below must
    // match this count.
    uint32_t offset = 14 + 40 + 4 * static_cast<uint32_t>(masks.size() + palette.size());
    Put32(b, offset + static_cast<uint32_t>(pixels.size()));
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(width));
    // A negative height keeps its bit pattern through the cast, -2 becoming 0xFFFFFFFE, and tells
    // the reader that the top row comes first.
    Put32(b, static_cast<uint32_t>(height));
    Put16(b, 1);
    Put16(b, bpp);
    Put32(b, compression);
    Put32(b, static_cast<uint32_t>(pixels.size()));
    Put32(b, 2835);
    Put32(b, 2835);
    // The count is written out, so an 8-bit file can carry six colours in place of the full 256.
    Put32(b, static_cast<uint32_t>(palette.size()));
    Put32(b, 0);
    for (uint32_t m : masks) Put32(b, m);
    for (uint32_t c : palette) Put32(b, c);  // 0x00RRGGBB: bytes blue, green, red, 0
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// Compares channel by channel, so a failure shows which channel is off; the text names the case,
// which matters inside the loops over tables.
void ExpectNear(COLORREF actual, COLORREF expected, int tolerance, const std::string& what) {
    EXPECT_NEAR(GetRValue(actual), GetRValue(expected), tolerance) << what;
    EXPECT_NEAR(GetGValue(actual), GetGValue(expected), tolerance) << what;
    EXPECT_NEAR(GetBValue(actual), GetBValue(expected), tolerance) << what;
}

// One table entry: rows in the layout WritePng expects for colorType. The two palette fields stay
// empty except for the palette picture.
struct PngCase {
    const char* name;
    int colorType;
    std::vector<Bytes> rows;
    std::vector<png_color> palette;
    Bytes paletteAlpha;
    // What 2x1 pixels look like drawn over white.
    COLORREF first, second;
};

TEST(Image, PngsOfEveryColourTypeDrawOverWhatIsThere) {
    // In the rgba case the first pixel has alpha 0 and leaves white, and the second is blue at
    // alpha 128: red and green become 255 * (255 - 128) / 255 = 127. In the palette case index 1
    // is opaque and index 0 transparent, so the white pixel comes second.
    const PngCase cases[] = {
        {"rgb", PNG_COLOR_TYPE_RGB, {{10, 20, 30, 200, 100, 50}}, {}, {}, RGB(10, 20, 30), RGB(200, 100, 50)},
        {"gray", PNG_COLOR_TYPE_GRAY, {{0, 77}}, {}, {}, RGB(0, 0, 0), RGB(77, 77, 77)},
        {"rgba",
         PNG_COLOR_TYPE_RGB_ALPHA,
         {{255, 0, 0, 0, 0, 0, 255, 128}},
         {},
         {},
         kWhite,
         RGB(127, 127, 255)},
        {"palette with transparency",
         PNG_COLOR_TYPE_PALETTE,
         {{1, 0}},
         {{0, 128, 0}, {9, 8, 7}},
         {0, 255},
         RGB(9, 8, 7),
         kWhite},
    };
    for (const PngCase& c : cases) {
        Bytes png = WritePng(2, 1, c.colorType, c.rows, c.palette, c.paletteAlpha);
        ASSERT_FALSE(png.empty()) << c.name;
        CxImage image;
        ASSERT_TRUE(image.Decode(png.data(), static_cast<DWORD>(png.size()), CXIMAGE_FORMAT_PNG)) << c.name;
        EXPECT_EQ(image.GetWidth(), 2u);
        EXPECT_EQ(image.GetHeight(), 1u);
        // The canvas is larger than the picture on all sides. Drawn at (1, 1), the two pixels land
        // on (1, 1) and (2, 1), and the pixels around them can show any spill.
        Canvas canvas(4, 3, kWhite);
        EXPECT_EQ(image.Draw(canvas.Dc(), 1, 1), 1);
        // A tolerance of one leaves room for rounding in the blend.
        ExpectNear(canvas.At(1, 1), c.first, 1, c.name);
        ExpectNear(canvas.At(2, 1), c.second, 1, c.name);
        // The neighbours must be exactly white, since nothing may be blended there.
        EXPECT_EQ(canvas.At(0, 1), kWhite) << c.name;
        EXPECT_EQ(canvas.At(3, 1), kWhite) << c.name;
        EXPECT_EQ(canvas.At(1, 0), kWhite) << c.name;
    }
}

TEST(Image, JpegsDecodeToTheirColours) {
    const int w = 16, h = 8;
    Bytes rgb;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The colour changes at x = 8, the middle of the picture. The checks below read x = 2
            // and x = 13, well away from this edge, where lossy compression blurs the two colours
            // together.
            bool left = x < 8;
            rgb.insert(rgb.end(),
                       {uint8_t(left ? 200 : 20), uint8_t(left ? 40 : 180), uint8_t(left ? 40 : 60)});
        }
    Bytes jpeg = WriteJpeg(w, h, rgb, 95);
    CxImage image;
    // A wrong hint does not matter: the bytes say what they are.
    ASSERT_TRUE(image.Decode(jpeg.data(), static_cast<DWORD>(jpeg.size()), CXIMAGE_FORMAT_BMP));
    EXPECT_EQ(image.GetWidth(), 16u);
    Canvas canvas(w, h);
    image.Draw(canvas.Dc());
    // Even inside a flat area JPEG does not return exact values, hence the tolerance of 10.
    ExpectNear(canvas.At(2, 4), RGB(200, 40, 40), 10, "left");
    ExpectNear(canvas.At(13, 4), RGB(20, 180, 60), 10, "right");
}

struct BmpCase {
    const char* name;
    Bytes file;
};

TEST(Image, BmpsOfEveryDepthAndRowOrder) {
    // Each picture is 3 x 2: top row red green blue, bottom row white black grey.
    const COLORREF expected[2][3] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
                                     {RGB(255, 255, 255), RGB(0, 0, 0), RGB(128, 128, 128)}};
    // 24 bits, bottom-up, rows of 9 bytes padded to 12.
    Bytes rows24 = {255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0};
    // 32 bits, top-down.
    Bytes rows32 = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 128, 128, 128, 0};
    // 8 bits through a palette, bottom-up, rows padded to 4 bytes.
    std::vector<uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080};
    // Palette indices, bottom row first: 3 4 5 is white, black, grey. The 4-bit rows below pack
    // the same indices two to a byte, high half first, so 3 4 5 becomes 0x34 0x50 before padding.
    Bytes rows8 = {3, 4, 5, 0, 0, 1, 2, 0};
    // 4 bits through the same palette.
    Bytes rows4 = {0x34, 0x50, 0, 0, 0x01, 0x20, 0, 0};
    // 16 bits 5-5-5, top-down; grey is 16 of 31.
    auto p555 = [](int r, int g, int b) { return static_cast<uint32_t>((r << 10) | (g << 5) | b); };
    // Three 16-bit pixels take 6 bytes, so each row gets one more zero word to reach a multiple of
    // 4. Grey 16 of 31 expands to about 132, just within the tolerance of 4 around 128.
    Bytes rows16;
    for (uint32_t v : {p555(31, 0, 0), p555(0, 31, 0), p555(0, 0, 31)}) Put16(rows16, v);
    Put16(rows16, 0);
    for (uint32_t v : {p555(31, 31, 31), p555(0, 0, 0), p555(16, 16, 16)}) Put16(rows16, v);
    Put16(rows16, 0);
    // 16 bits 5-6-5 by bit fields, bottom-up.
    auto p565 = [](int r, int g, int b) { return static_cast<uint32_t>((r << 11) | (g << 5) | b); };
    // Green has six bits here, so full green is 63 and the middle grey is 32, while red and blue
    // still end at 31.
    Bytes rows565;
    for (uint32_t v : {p565(31, 63, 31), p565(0, 0, 0), p565(16, 32, 16)}) Put16(rows565, v);
    Put16(rows565, 0);
    for (uint32_t v : {p565(31, 0, 0), p565(0, 63, 0), p565(0, 0, 31)}) Put16(rows565, v);
    Put16(rows565, 0);

    // The sign of the height must agree with the row order of the bytes: the two cases with -2
    // list the top row first. The last case alone passes masks, which match the shifts in p565: 31
    // << 11 is 0xF800 and 63 << 5 is 0x07E0.
    const BmpCase cases[] = {
        {"24 bits", WriteBmp(3, 2, 24, {}, rows24)},
        {"32 bits top-down", WriteBmp(3, -2, 32, {}, rows32)},
        {"8 bits", WriteBmp(3, 2, 8, palette, rows8)},
        {"4 bits", WriteBmp(3, 2, 4, palette, rows4)},
        {"16 bits", WriteBmp(3, -2, 16, {}, rows16)},
        {"16 bits 565", WriteBmp(3, 2, 16, {}, rows565, 3, {0xF800, 0x07E0, 0x001F})},
    };
    for (const BmpCase& c : cases) {
        CxImage image;
        // With no format hint, the type has to be found from the bytes themselves.
        ASSERT_TRUE(image.Decode(c.file.data(), static_cast<DWORD>(c.file.size()), CXIMAGE_FORMAT_UNKNOWN))
            << c.name;
        ASSERT_EQ(image.GetWidth(), 3u) << c.name;
        ASSERT_EQ(image.GetHeight(), 2u) << c.name;
        // The unusual background shows through if pixels are not drawn. It also proves that the
        // zero fourth byte of the 32-bit pixels is not taken as an alpha of 0.
        Canvas canvas(3, 2, RGB(1, 2, 3));
        image.Draw(canvas.Dc());
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                ExpectNear(canvas.At(x, y), expected[y][x], 4,
                           std::string(c.name) + " " + std::to_string(x) + "," + std::to_string(y));
    }
}

TEST(Image, BrokenOrHostileFilesDoNotLoad) {
    Bytes png = WritePng(2, 1, PNG_COLOR_TYPE_RGB, {{1, 2, 3, 4, 5, 6}});
    // Half the file keeps the PNG signature but loses the closing chunk, so it is recognised and
    // must then fail while being read.
    Bytes truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    Bytes rows24(12 * 2, 0);
    // The header promises rows of 300,000 bytes, 30,000,000,000 bytes in all, which does not fit
    // in 32 bits, while only 24 bytes follow.
    Bytes huge = WriteBmp(100000, 100000, 24, {}, rows24);
    // Reasonable dimensions, but 64 rows of 192 bytes need 12,288 bytes and the file again has 24.
    Bytes shortPixels = WriteBmp(64, 64, 24, {}, rows24);
    const std::pair<const char*, Bytes> cases[] = {
        {"truncated png", truncated},
        {"huge bmp", huge},
        {"bmp shorter than its rows", shortPixels},
        {"noise", Bytes{0x13, 0x37, 0x42, 0x00, 0x99}},
    };
    for (const auto& [name, bytes] : cases) {
        CxImage image;
        EXPECT_FALSE(image.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), CXIMAGE_FORMAT_UNKNOWN))
            << name;
        // A failed Decode must leave an image that reports itself invalid and draws nothing, not
        // one that is half filled.
        EXPECT_FALSE(image.IsValid()) << name;
        Canvas canvas(2, 2);
        EXPECT_EQ(image.Draw(canvas.Dc()), 0) << name;
    }
}

TEST(Image, StretchedDrawingKeepsToItsClip) {
    Bytes png = WritePng(2, 1, PNG_COLOR_TYPE_RGB, {{255, 0, 0, 0, 0, 255}});
    CxImage image;
    ASSERT_TRUE(image.Decode(png.data(), static_cast<DWORD>(png.size()), CXIMAGE_FORMAT_PNG));
    Canvas canvas(10, 4, kWhite);
    // The target is 8 pixels wide for a source of 2, so red covers columns 1 to 4 and blue 5 to 8.
    // The clip ends before column 7, which leaves blue only in 5 and 6.
    RECT target{1, 0, 9, 4};
    RECT clip{0, 0, 7, 4};
    ASSERT_EQ(image.Draw(canvas.Dc(), target, &clip), 1);
    std::vector<std::pair<COLORREF, char>> legend = {
        {kWhite, '.'}, {RGB(255, 0, 0), 'R'}, {RGB(0, 0, 255), 'B'}};
    // Rows 0 and 3 are the first and last of the target, so together they show that the single
    // source row was stretched over the full height.
    EXPECT_EQ(canvas.Row(0, legend), ".RRRRBB...");
    EXPECT_EQ(canvas.Row(3, legend), ".RRRRBB...");
}

// Owns a fresh directory for one test and removes it with its contents when the test ends, also
// when an ASSERT returns early.
class TempDir {
public:
    TempDir() {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/gdi_tests_XXXXXX";
        // mkdtemp replaces the X characters inside the string itself, so it needs the writable
        // buffer. The path is kept only when the directory was really created.
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        // The overload with an error code reports failure there instead of throwing, which a
        // destructor must not do.
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string File(const char* name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

TEST(Image, FilesLoadAndJpegsSave) {
    TempDir dir;
    // Blocks of one colour, so that JPEG's colour subsampling keeps them.
    Bytes png = WritePng(4, 2, PNG_COLOR_TYPE_RGB,
                         {{250, 10, 10, 250, 10, 10, 10, 10, 250, 10, 10, 250},
                          {250, 10, 10, 250, 10, 10, 10, 10, 250, 10, 10, 250}});
    std::string path = dir.File("Picture.png");
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the image opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
    // System paths name files without regard to case.
    CxImage image((dir.File("picture.PNG")).c_str(), CXIMAGE_FORMAT_PNG);
    ASSERT_TRUE(image.IsValid());
    // The quality has to be set before Save, which does the encoding.
    image.SetJpegQuality(95);
    ASSERT_TRUE(image.Save(dir.File("copy.jpg").c_str(), CXIMAGE_FORMAT_JPG));
    // Saving as BMP is expected to be refused, even though the image itself is valid.
    EXPECT_FALSE(image.Save(dir.File("copy.bmp").c_str(), CXIMAGE_FORMAT_BMP));
    CxImage copy;
    ASSERT_TRUE(copy.Load(dir.File("copy.jpg").c_str(), CXIMAGE_FORMAT_JPG));
    EXPECT_EQ(copy.GetWidth(), 4u);
    EXPECT_EQ(copy.GetHeight(), 2u);
    Canvas canvas(4, 2);
    copy.Draw(canvas.Dc());
    ExpectNear(canvas.At(0, 0), RGB(250, 10, 10), 12, "saved red");
    ExpectNear(canvas.At(3, 1), RGB(10, 10, 250), 12, "saved blue");
    // The image still holds the picture loaded above. A failed Load must drop it, so that old
    // pixels are not mistaken for the new file.
    EXPECT_FALSE(copy.Load(dir.File("missing.png").c_str()));
    EXPECT_FALSE(copy.IsValid());
}

TEST(Image, ResourcesDecodeAndBitmapsCanBeMade) {
    // The resource entry points straight at these bytes. Static storage keeps both the bytes and
    // the table in place after the test returns, since the registration is not undone here.
    static const Bytes png = WritePng(1, 1, PNG_COLOR_TYPE_RGB, {{0, 128, 255}});
    static const RESOURCE_ENTRY entries[] = {
        {"PNG", 0, nullptr, 342, png.data(), static_cast<DWORD>(png.size())}};
    RegisterModuleResources("image_test", entries, 1);
    HMODULE module = GetModuleHandle("image_test");
    // Name, type and number must match the registered entry: 342 and "PNG".
    HRSRC resource = FindResource(module, MAKEINTRESOURCE(342), "PNG");
    ASSERT_NE(resource, nullptr);
    CxImage image;
    ASSERT_TRUE(image.LoadResource(resource, CXIMAGE_FORMAT_PNG, module));
    // The bitmap is a separate GDI object that this test has to delete itself.
    HBITMAP bitmap = image.MakeBitmap();
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    // GetPixel reads through a device context, so the bitmap is selected into a memory DC first.
    HGDIOBJ old = SelectObject(dc, bitmap);
    // PNG is lossless and the pixel opaque, so the colour must match exactly; three different
    // channel values would reveal swapped red and blue.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 128, 255));
    // A bitmap should not be deleted while it is selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

}  // namespace
