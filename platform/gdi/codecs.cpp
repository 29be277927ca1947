/*
 * Turns PNG, JPEG and BMP bytes held in memory into a Picture, and a Picture into JPEG bytes. Each
 * decoder checks the signature, then the dimensions through SizeOk before it allocates pixels, and
 * fills rows from the top. libpng and libjpeg report fatal errors by a long jump back into the
 * calling function, so what they allocate belongs to a heap state object whose destructor frees it
 * on each return. The picture's size is set only on success; a failed PNG or JPEG may leave
 * partial pixels behind, so callers must go by the return value.
 */
#include "platform/gdi/codecs.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE first
#include <jpeglib.h>
// clang-format on
#include <png.h>
#include <setjmp.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace gdi {

namespace {

// Beyond refusing absurd sizes, this bounds the arithmetic that follows: at 16384 a side, a row
// takes at most 65536 bytes and a picture 1 GiB, which fits the size calculations here.
bool SizeOk(long width, long height) {
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

// Adding 127 before the division rounds to nearest. With a = 128, c = 200 becomes (25600 + 127) /
// 255 = 100. Alpha 0 clears the colour too, and 255 needs no arithmetic.
uint32_t Premultiply(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    if (a == 255) return 0xFF000000u | (r << 16) | (g << 8) | b;
    auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

// ---- PNG

struct PngInput {
    const uint8_t* data;
    size_t size;
    // Never passes `size`, so the subtraction in PngRead cannot wrap.
    size_t position;
};

void PngRead(png_structp png, png_bytep out, png_size_t count) {
    PngInput* in = static_cast<PngInput*>(png_get_io_ptr(png));
    // Compares with what is left instead of adding to the position, which could overflow.
    // png_error does not return, so nothing is copied from a short file.
    if (count > in->size - in->position) png_error(png, "truncated");
    memcpy(out, in->data + in->position, count);
    in->position += count;
}

// libpng requires its error handler not to return. This one jumps to the setjmp in DecodePng and
// drops the message.
void PngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// Given so that libpng does not print warnings itself; decoding goes on.
void PngWarning(png_structp, png_const_charp) {}

// Everything the decoder changes after setjmp lives here, behind a pointer that does not change.
struct PngState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngInput input{};
    std::vector<png_bytep> rows;
    // Also runs when creation stopped halfway: libpng accepts a null read struct, and a missing
    // info struct is passed as null.
    ~PngState() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// ---- JPEG

struct JpegError {
    // Has to stay the first member: JpegExit gets a pointer to the manager and casts it to the
    // whole struct to reach `jump`.
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// libjpeg's own handler would end the process. This one must not return either, so it jumps back
// to the decoder or encoder.
void JpegExit(j_common_ptr info) {
    longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void JpegMessage(j_common_ptr) {}

struct JpegDecodeState {
    jpeg_decompress_struct info{};
    JpegError error{};
    // Set once the create call has returned, so the destructor does not destroy a struct that was
    // never initialised.
    bool created = false;
    std::vector<uint8_t> row;
    ~JpegDecodeState() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

struct JpegEncodeState {
    jpeg_compress_struct info{};
    JpegError error{};
    bool created = false;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> row;
    ~JpegEncodeState() {
        if (created) jpeg_destroy_compress(&info);
        // jpeg_mem_dest allocates the output with malloc and leaves it to the caller, hence free
        // and not delete. A null buffer is fine.
        free(buffer);
    }
};

// ---- BMP

uint32_t Le16(const uint8_t* p) {
    return p[0] | (p[1] << 8);
}
uint32_t Le32(const uint8_t* p) {
    // The top byte is widened to unsigned first; shifted as an int, a value of 0x80 or more would
    // run into the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Scales the bits of `mask` in `value` to 0..255.
uint32_t Channel(uint32_t value, uint32_t mask) {
    // Without this, the search for the lowest set bit would never end.
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    uint32_t bits = mask >> shift;
    uint32_t v = (value & mask) >> shift;
    // Rounds to nearest over the field's own maximum. For mask 0x7C00 and value 0x4000 the field
    // is 16 of 31: (4080 + 15) / 31 = 132. A full field of 31 gives 255.
    return bits == 0xFF ? v : (v * 255 + bits / 2) / bits;
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, Picture* out) {
    if (!data || size < 8 || png_sig_cmp(const_cast<png_bytep>(data), 0, 8) != 0) return false;
    std::unique_ptr<PngState> state(new PngState);
    state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!state->png) return false;
    state->info = png_create_info_struct(state->png);
    if (!state->info) return false;
    state->input = {data, size, 0};
    // A libpng error after this point returns here a second time. That path only returns false,
    // and the state's destructor cleans up.
    if (setjmp(png_jmpbuf(state->png))) return false;
    png_set_read_fn(state->png, &state->input, PngRead);
    png_read_info(state->png, state->info);
    png_uint_32 width = png_get_image_width(state->png, state->info);
    png_uint_32 height = png_get_image_height(state->png, state->info);
    if (!SizeOk(width, height)) return false;
    int colorType = png_get_color_type(state->png, state->info);
    // Transparency can come from an alpha channel or from a tRNS chunk. It is noted before the
    // transformations below, which give each picture a fourth byte.
    bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(state->png, state->info, PNG_INFO_tRNS);
    // These steps bring each colour type to 8-bit B, G, R, A: palettes and low depths are
    // expanded, 16-bit samples cut, grey tripled and a missing alpha filled with 255. They must
    // all be set before png_read_update_info, which recalculates the row size.
    png_set_expand(state->png);
    png_set_strip_16(state->png);
    if (!(colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(state->png);
    png_set_bgr(state->png);
    png_set_filler(state->png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(state->png);
    png_read_update_info(state->png, state->info);
    // The rows are written straight into 32-bit pixels, so any other row size would overrun or
    // misplace them.
    if (png_get_rowbytes(state->png, state->info) != width * 4) return false;
    out->pixels.assign(static_cast<size_t>(width) * height, 0);
    // The row pointers lead into out->pixels, which must not be resized until the image is read.
    state->rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        state->rows[y] = reinterpret_cast<png_bytep>(&out->pixels[static_cast<size_t>(y) * width]);
    png_read_image(state->png, state->rows.data());
    png_read_end(state->png, nullptr);
    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    out->hasAlpha = alpha;
    // Bytes B, G, R, A in memory are 0xAARRGGBB: premultiply in place.
    for (uint32_t& p : out->pixels) p = Premultiply(p >> 24, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    return true;
}

bool DecodeJpeg(const uint8_t* data, size_t size, Picture* out) {
    if (!data || size < 3 || data[0] != 0xFF || data[1] != 0xD8) return false;
    std::unique_ptr<JpegDecodeState> state(new JpegDecodeState);
    // The error manager must be in place before the create call, and so must the setjmp, as
    // creation itself can fail.
    state->info.err = jpeg_std_error(&state->error.manager);
    state->error.manager.error_exit = JpegExit;
    state->error.manager.output_message = JpegMessage;
    if (setjmp(state->error.jump)) return false;
    jpeg_create_decompress(&state->info);
    state->created = true;
    jpeg_mem_src(&state->info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    if (jpeg_read_header(&state->info, TRUE) != JPEG_HEADER_OK) return false;
    if (!SizeOk(state->info.image_width, state->info.image_height)) return false;
    // Set after the header is read, since reading it fills in the defaults, and before
    // decompression starts. Files that libjpeg cannot convert to RGB fail by the error jump.
    state->info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&state->info);
    if (state->info.output_components != 3) return false;
    int width = static_cast<int>(state->info.output_width),
        height = static_cast<int>(state->info.output_height);
    out->pixels.assign(static_cast<size_t>(width) * height, 0);
    state->row.resize(static_cast<size_t>(width) * 3);
    while (state->info.output_scanline < state->info.output_height) {
        JSAMPROW row = state->row.data();
        // Taken before the read, which advances output_scanline.
        int y = static_cast<int>(state->info.output_scanline);
        if (jpeg_read_scanlines(&state->info, &row, 1) != 1) return false;
        uint32_t* dst = &out->pixels[static_cast<size_t>(y) * width];
        for (int x = 0; x < width; ++x)
            dst[x] =
                0xFF000000u | (uint32_t(row[3 * x]) << 16) | (uint32_t(row[3 * x + 1]) << 8) | row[3 * x + 2];
    }
    jpeg_finish_decompress(&state->info);
    out->width = width;
    out->height = height;
    out->hasAlpha = false;
    return true;
}

bool EncodeJpeg(const Picture& picture, int quality, std::vector<uint8_t>* out) {
    // Checks the pixel count as well as the size, because the rows are later addressed by width
    // and height alone.
    if (!SizeOk(picture.width, picture.height) ||
        picture.pixels.size() < size_t(picture.width) * picture.height)
        return false;
    std::unique_ptr<JpegEncodeState> state(new JpegEncodeState);
    state->info.err = jpeg_std_error(&state->error.manager);
    state->error.manager.error_exit = JpegExit;
    state->error.manager.output_message = JpegMessage;
    if (setjmp(state->error.jump)) return false;
    jpeg_create_compress(&state->info);
    state->created = true;
    jpeg_mem_dest(&state->info, &state->buffer, &state->size);
    // Size, component count and colour space come before jpeg_set_defaults, which derives its
    // settings from the input colour space.
    state->info.image_width = static_cast<JDIMENSION>(picture.width);
    state->info.image_height = static_cast<JDIMENSION>(picture.height);
    state->info.input_components = 3;
    state->info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&state->info);
    jpeg_set_quality(&state->info, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&state->info, TRUE);
    state->row.resize(static_cast<size_t>(picture.width) * 3);
    while (state->info.next_scanline < state->info.image_height) {
        const uint32_t* src = &picture.pixels[static_cast<size_t>(state->info.next_scanline) * picture.width];
        for (int x = 0; x < picture.width; ++x) {
            // Colours go out as stored, that is premultiplied, so a translucent pixel looks as if
            // laid over black.
            state->row[3 * x] = (src[x] >> 16) & 0xFF;
            state->row[3 * x + 1] = (src[x] >> 8) & 0xFF;
            state->row[3 * x + 2] = src[x] & 0xFF;
        }
        JSAMPROW row = state->row.data();
        jpeg_write_scanlines(&state->info, &row, 1);
    }
    jpeg_finish_compress(&state->info);
    // Only after jpeg_finish_compress do buffer and size describe the complete file. Until then
    // `out` is untouched, so a failed encode leaves it as it was.
    out->assign(state->buffer, state->buffer + state->size);
    return true;
}

bool DecodeBmp(const uint8_t* data, size_t size, Picture* out) {
    // 26 bytes are the 14-byte file header and the smallest info header of 12, so the fields read
    // next are in range.
    if (!data || size < 26 || data[0] != 'B' || data[1] != 'M') return false;
    uint32_t pixelsAt = Le32(data + 10);
    uint32_t headerSize = Le32(data + 14);
    if (headerSize < 12 || 14 + static_cast<size_t>(headerSize) > size) return false;
    const uint8_t* h = data + 14;
    long width, height;
    uint32_t bpp, compression = 0, colorsUsed = 0;
    size_t paletteEntry = 4;
    // The old 12-byte header has 16-bit dimensions and 3-byte palette entries; the longer ones use
    // 32-bit dimensions and 4-byte entries.
    if (headerSize == 12) {
        width = Le16(h + 4);
        height = static_cast<int16_t>(Le16(h + 6));
        bpp = Le16(h + 10);
        paletteEntry = 3;
    } else {
        if (headerSize < 40) return false;
        width = static_cast<int32_t>(Le32(h + 4));
        height = static_cast<int32_t>(Le32(h + 8));
        bpp = Le16(h + 14);
        compression = Le32(h + 16);
        colorsUsed = Le32(h + 32);
    }
    // A negative height marks a file stored from the top row down; the usual order is bottom row
    // first.
    bool topDown = height < 0;
    if (topDown) height = -height;
    if (!SizeOk(width, height)) return false;
    // Takes plain pixels (0) and pixels with explicit channel masks (3). Run-length and embedded
    // formats are refused.
    if (compression != 0 && compression != 3) return false;

    uint32_t masks[3] = {0, 0, 0};
    if (bpp == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (bpp == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0x00FF00;
        masks[2] = 0x0000FF;
    }
    if (compression == 3) {
        if (bpp != 16 && bpp != 32) return false;
        // The masks follow a 40-byte header; newer headers hold them inside.
        if (14 + 40 + 12 > size) return false;
        for (int i = 0; i < 3; ++i) masks[i] = Le32(data + 14 + 40 + 4 * i);
    }

    std::vector<uint32_t> palette;
    if (bpp == 1 || bpp == 4 || bpp == 8) {
        // Zero colours used means a full palette, such as 16 entries for 4 bits. The limit of 256
        // also keeps the size calculation below small.
        size_t count = colorsUsed ? colorsUsed : (1u << bpp);
        if (count > 256) return false;
        size_t at = 14 + static_cast<size_t>(headerSize) + (compression == 3 ? 12 : 0);
        if (at + count * paletteEntry > size) return false;
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* e = data + at + i * paletteEntry;
            palette.push_back(0xFF000000u | (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0]);
        }
    } else if (bpp != 16 && bpp != 24 && bpp != 32) {
        return false;
    }

    // Rows are padded to 4 bytes. Five pixels of 24 bits are 120 bits: (120 + 31) / 32 * 4 = 16
    // bytes.
    size_t stride = (static_cast<size_t>(width) * bpp + 31) / 32 * 4;
    // The offset is tested first, so that the subtraction cannot wrap. After this, each row read
    // below lies within the data.
    if (pixelsAt > size || stride * static_cast<size_t>(height) > size - pixelsAt) return false;
    out->pixels.assign(static_cast<size_t>(width) * height, 0);
    for (long y = 0; y < height; ++y) {
        const uint8_t* row = data + pixelsAt + stride * static_cast<size_t>(topDown ? y : height - 1 - y);
        uint32_t* dst = &out->pixels[static_cast<size_t>(y) * width];
        for (long x = 0; x < width; ++x) {
            uint32_t p;
            switch (bpp) {
                case 1:
                case 4:
                case 8: {
                    size_t bit = static_cast<size_t>(x) * bpp;
                    // The leftmost pixel sits in the highest bits. With 4 bits and x = 3, the
                    // pixel starts at bit 12, so byte 1 is shifted by 8 - 4 - 4 = 0 and its low
                    // half is used.
                    uint32_t index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                    // A palette may be shorter than the depth allows; an index beyond it gives
                    // opaque black.
                    p = index < palette.size() ? palette[index] : 0xFF000000u;
                    break;
                }
                case 24:
                    p = 0xFF000000u | (uint32_t(row[3 * x + 2]) << 16) | (uint32_t(row[3 * x + 1]) << 8) |
                        row[3 * x];
                    break;
                default: {
                    uint32_t v = bpp == 16 ? Le16(row + 2 * x) : Le32(row + 4 * x);
                    p = 0xFF000000u | (Channel(v, masks[0]) << 16) | (Channel(v, masks[1]) << 8) |
                        Channel(v, masks[2]);
                }
            }
            dst[x] = p;
        }
    }
    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    out->hasAlpha = false;
    return true;
}

}  // namespace gdi
