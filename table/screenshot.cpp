/*
 * Copies the screen into a bitmap, turns its pixels into packed RGB and compresses them to a JPEG
 * file. SaveScreenAsJpeg runs the chain: GetDIBits, ConvertScreenBits, then SaveRgbAsJpeg, which
 * opens the file and hands it to Compress. Rows stay bottom first all the way, and only Compress
 * reverses them, through its row pointers. Failure at a stage ends the chain with FALSE.
 */
#include "table/screenshot.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/base/path.h"
#include "platform/gdi/gdi.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

// libjpeg reports fatal errors through error_exit; returning from it is not allowed, so it jumps
// back into SaveRgbAsJpeg.
struct JpegError {
    // Must stay the first member: libjpeg knows only the address of manager, and JumpBack casts it
    // back to the whole JpegError.
    jpeg_error_mgr manager;
    jmp_buf back;
};

[[noreturn]] void JumpBack(j_common_ptr info) {
    longjmp(reinterpret_cast<JpegError*>(info->err)->back, 1);
}

// Replaces libjpeg's default, which prints its messages to stderr.
void Quiet(j_common_ptr) {}

// Widens 5 bits to 8: 1 gives 16, 15 gives 128, 30 gives 248. The ends are separate cases, as 0
// must stay black and 8 x 31 + 8 = 256 would wrap to 0 in a BYTE.
BYTE Expand5(unsigned value) {
    if (value == 0) return 0;
    if (value >= 31) return 255;
    return static_cast<BYTE>(8 * value + 8);
}

// One compression into an open file; the compressor is always destroyed. Kept apart from the caller
// so that nothing the jump skips over needs a destructor.
bool Compress(FILE* file, const BYTE* rgb, int width, int height, int quality, JSAMPROW* rows) {
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JumpBack;
    error.manager.output_message = Quiet;
    // setjmp gives 0 on the direct call and 1 when JumpBack returns here, from whichever libjpeg
    // call below failed.
    if (setjmp(error.back)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs in_color_space set beforehand, and must precede jpeg_set_quality, whose tables it
    // would overwrite.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // The buffer's first row is the bottom of the picture: it becomes the last scanline.
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    // With height 3, rows[0] points at buffer row 2 and rows[2] at row 0; no pixels are moved.
    for (size_t i = 0; i < static_cast<size_t>(height); ++i)
        rows[i] = const_cast<JSAMPLE*>(rgb + (static_cast<size_t>(height) - 1 - i) * rowBytes);
    // libjpeg may accept fewer rows than offered; next_scanline says where to resume.
    while (info.next_scanline < info.image_height)
        jpeg_write_scanlines(&info, rows + info.next_scanline, info.image_height - info.next_scanline);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

CString ScreenshotFileName(const char* gameName, int userId, const struct tm& local) {
    char name[128];
    // Numbers are not padded: 5 March gives 305 and 09:05:07 gives 90507. tm_mon counts from 0,
    // tm_year from 1900.
    snprintf(name, sizeof name, "%s_%d_%d%d_%d", gameName ? gameName : "", userId, local.tm_year + 1900,
             (local.tm_mon + 1) * 100 + local.tm_mday, local.tm_hour * 10000 + local.tm_min * 100 + local.tm_sec);
    return CString(name);
}

BOOL ConvertScreenBits(const BYTE* bits, int depth, int width, int height, size_t stride, BYTE* rgb) {
    if (!bits || !rgb || width <= 0 || height <= 0) return FALSE;
    if (depth != 32 && depth != 16) return FALSE;
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    // A stride may exceed the pixel bytes because of padding, but never fall short, or a row would
    // read into the next.
    if (stride < w * static_cast<size_t>(depth / 8)) return FALSE;
    for (size_t y = 0; y < h; ++y) {
        const BYTE* in = bits + y * stride;
        BYTE* out = rgb + y * w * 3;
        for (size_t x = 0; x < w; ++x, out += 3) {
            if (depth == 32) {
                // The bitmap stores blue, green, red; the output wants red first.
                out[0] = in[x * 4 + 2];
                out[1] = in[x * 4 + 1];
                out[2] = in[x * 4];
            } else {
                // Low byte first, red in bits 10..14: 0x7C00 becomes 255, 0, 0.
                unsigned pixel = in[x * 2] | (static_cast<unsigned>(in[x * 2 + 1]) << 8);
                out[0] = Expand5((pixel >> 10) & 0x1F);
                out[1] = Expand5((pixel >> 5) & 0x1F);
                out[2] = Expand5(pixel & 0x1F);
            }
        }
    }
    return TRUE;
}

BOOL SaveRgbAsJpeg(const char* path, const BYTE* rgb, int width, int height, int quality) {
    if (!path || !rgb || width <= 0 || height <= 0) return FALSE;
    std::string native = NativePath(path);
    FILE* file = fopen(native.c_str(), "wb");
    if (!file) {
        char text[1024];
        snprintf(text, sizeof text, "JpegFile :\nCan't open %s\n", path);
        MessageBox(nullptr, text, nullptr, MB_OK);
        return FALSE;
    }
    std::vector<JSAMPROW> rows(static_cast<size_t>(height));
    bool ok = Compress(file, rgb, width, height, quality, rows.data());
    // The stream's error flag must be read before fclose ends the stream; fclose can itself fail
    // while flushing the last bytes.
    ok = !ferror(file) && ok;
    if (fclose(file) != 0) ok = false;
    if (!ok) remove(native.c_str());
    return ok ? TRUE : FALSE;
}

BOOL SaveScreenAsJpeg(const char* path, int quality) {
    HDC screen = GetDC(GetDesktopWindow());
    if (!screen) return FALSE;
    const int depth = GetDeviceCaps(screen, BITSPIXEL);
    const int width = GetDeviceCaps(screen, HORZRES);
    const int height = GetDeviceCaps(screen, VERTRES);
    if (width <= 0 || height <= 0) {
        ReleaseDC(GetDesktopWindow(), screen);
        return FALSE;
    }
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    ReleaseDC(GetDesktopWindow(), screen);
    // GetDIBits requires a bitmap that is not selected into a DC.
    SelectObject(memory, old);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // the bottom row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(depth);
    info.bmiHeader.biCompression = BI_RGB;
    // Rows are padded to 4 bytes: 5 pixels at 16 bits are 80 bits, (80 + 31) / 32 = 3 words, 12
    // bytes.
    const size_t stride = ((static_cast<size_t>(width) * static_cast<size_t>(depth > 0 ? depth : 0) + 31) / 32) * 4;
    std::vector<BYTE> bits(stride * static_cast<size_t>(height));
    std::vector<BYTE> rgb;
    BOOL saved = FALSE;
    // A short count from GetDIBits means missing rows, so only the full height is accepted.
    if ((depth == 32 || depth == 16) &&
        GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), bits.data(), &info, DIB_RGB_COLORS) == height) {
        rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
        if (ConvertScreenBits(bits.data(), depth, width, height, stride, rgb.data()))
            saved = SaveRgbAsJpeg(path, rgb.data(), width, height, quality);
    }
    DeleteObject(bitmap);
    DeleteDC(memory);
    return saved;
}
