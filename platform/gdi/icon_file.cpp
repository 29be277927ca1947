/*
 * Turns the bytes of an icon file into one premultiplied picture. DecodeIconFile ranks the
 * directory entries by size and depth, then tries them in that order until one decodes. Each
 * entry's first bytes send it either to the image kit's PNG decoder or to DecodeDib, which unpacks
 * palette, colour rows and mask itself. Nothing is kept between calls, and a range is compared
 * with the bytes left before a pointer into it is used.
 */
#include "platform/gdi/icon_file.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/image.h"

namespace platform_detail {
namespace {

// Reads a little-endian number by starting at its last byte: 10 01 (hex) gives 0x01, then 0x0110 =
// 272. At most 4 bytes fit the result.
uint32_t Le(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Adding 127 before dividing rounds to nearest: colour 3 at alpha 128 is 384 / 255, which gives 2
// where plain division gives 1.
uint32_t Premultiply(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | ((r * a + 127) / 255 << 16) | ((g * a + 127) / 255 << 8) | ((b * a + 127) / 255);
}

bool DecodePng(const unsigned char* data, size_t size, CxImage* out) {
    return size <= 0xFFFFFFFFu && out->Decode(data, static_cast<DWORD>(size), CXIMAGE_FORMAT_PNG) &&
           out->GetWidth() > 0 && out->GetHeight() > 0;
}

// A DIB as icons store it: the header's height counts the colour rows and the mask's.
bool DecodeDib(const unsigned char* data, size_t size, CxImage* out) {
    if (size < 40) return false;
    uint32_t headerSize = Le(data, 4);
    int32_t w = static_cast<int32_t>(Le(data + 4, 4));
    int32_t h2 = static_cast<int32_t>(Le(data + 8, 4));
    uint32_t bits = Le(data + 14, 2);
    uint32_t compression = Le(data + 16, 4);
    uint32_t used = Le(data + 32, 4);
    // A header longer than the data must be refused here, as the unsigned `size - offset` below
    // would wrap round.
    if (headerSize < 40 || headerSize > size || compression != 0) return false;
    // A 32 x 32 icon states height 64, hence the even test. The 1024 limits also keep the size
    // products below small.
    if (w <= 0 || w > 1024 || h2 <= 0 || h2 % 2 || h2 / 2 > 1024) return false;
    int h = h2 / 2;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    // A 4-bit image has 16 palette entries when `used` is 0 or above 16, and 10 when it is 10.
    size_t paletteCount = bits <= 8 ? (used && used <= (1u << bits) ? used : (1u << bits)) : 0;
    size_t offset = headerSize;
    if (paletteCount * 4 > size - offset) return false;
    const unsigned char* palette = data + offset;
    offset += paletteCount * 4;
    // Rows are padded to 4 bytes: 17 pixels at 24 bits need 51 bytes and take 52.
    size_t stride = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
    size_t maskStride = ((static_cast<size_t>(w) + 31) / 32) * 4;
    if (stride * h > size - offset) return false;
    const unsigned char* colour = data + offset;
    offset += stride * h;
    // Some writers leave the mask out of 32-bit images; their alpha alone counts then.
    const unsigned char* mask = maskStride * h <= size - offset ? data + offset : nullptr;
    if (!mask && bits != 32) return false;
    // Alpha that is zero throughout counts as absent; taken literally it would make the whole
    // picture transparent.
    bool anyAlpha = false;
    if (bits == 32)
        for (int y = 0; y < h && !anyAlpha; ++y)
            for (int x = 0; x < w; ++x)
                if (colour[y * stride + x * 4 + 3]) {
                    anyAlpha = true;
                    break;
                }
    std::vector<DWORD> pixels(static_cast<size_t>(w) * h, 0);
    for (int row = 0; row < h; ++row) {
        const unsigned char* line = colour + static_cast<size_t>(row) * stride;
        const unsigned char* maskLine = mask ? mask + static_cast<size_t>(row) * maskStride : nullptr;
        int y = h - 1 - row;  // bottom-up
        for (int x = 0; x < w; ++x) {
            uint32_t r = 0, g = 0, b = 0, a = 255;
            if (bits == 32) {
                b = line[x * 4], g = line[x * 4 + 1], r = line[x * 4 + 2];
                if (anyAlpha) a = line[x * 4 + 3];
            } else if (bits == 24) {
                b = line[x * 3], g = line[x * 3 + 1], r = line[x * 3 + 2];
            } else {
                // Packed pixels start at the high end of a byte: the upper four bits, or the top
                // bit, are the leftmost pixel.
                size_t index;
                if (bits == 8) index = line[x];
                else if (bits == 4) index = (line[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
                else index = (line[x / 8] >> (7 - x % 8)) & 1;
                // A short palette can leave indices past its end; they take entry 0, which exists
                // because paletteCount is at least 1 here.
                if (index >= paletteCount) index = 0;
                b = palette[index * 4], g = palette[index * 4 + 1], r = palette[index * 4 + 2];
            }
            // A set mask bit means transparent. Real alpha overrides the mask.
            if (maskLine && !(bits == 32 && anyAlpha) && ((maskLine[x / 8] >> (7 - x % 8)) & 1)) a = 0;
            pixels[static_cast<size_t>(y) * w + x] = Premultiply(a, r, g, b);
        }
    }
    return out->CreateFromPixels(w, h, pixels.data());
}

}  // namespace

bool DecodeIconFile(const unsigned char* data, size_t size, CxImage* out) {
    if (!data || !out || size < 6 || Le(data, 2) != 0 || Le(data + 2, 2) != 1) return false;
    size_t count = Le(data + 4, 2);
    if (count == 0 || 6 + count * 16 > size) return false;
    // The largest image, the deeper one between two of one size; an entry that does not decode is
    // passed over for the next best.
    std::vector<size_t> order;
    for (size_t i = 0; i < count; ++i) order.push_back(i);
    // Sort key with the pixel count above the depth: 32 x 32 at 32 bits gives 1024 * 256 + 32 =
    // 262176, at 4 bits 262148. A size byte of 0 means 256.
    auto area = [&](size_t i) {
        const unsigned char* e = data + 6 + i * 16;
        uint32_t w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
        return (static_cast<uint64_t>(w * h) << 8) | (Le(e + 6, 2) & 0xFF);
    };
    // Insertion sort, largest key first; the strict comparison leaves equal entries in file order.
    for (size_t i = 1; i < order.size(); ++i)
        for (size_t j = i; j > 0 && area(order[j]) > area(order[j - 1]); --j) std::swap(order[j], order[j - 1]);
    for (size_t i : order) {
        const unsigned char* e = data + 6 + i * 16;
        uint32_t length = Le(e + 8, 4), offset = Le(e + 12, 4);
        // Testing the offset first keeps `size - offset` from wrapping, and 8 bytes are needed for
        // the signature comparison.
        if (offset >= size || length > size - offset || length < 8) continue;
        const unsigned char* image = data + offset;
        static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        bool ok = memcmp(image, kPng, 8) == 0 ? DecodePng(image, length, out) : DecodeDib(image, length, out);
        if (ok) return true;
    }
    return false;
}

}  // namespace platform_detail
