#include "platform/user/bitmap_resource.h"

#include <cstring>
#include <vector>

#include "platform/gdi/codecs.h"

namespace {

uint32_t Le32(const BYTE* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// A BMP file's bytes for the resource: as it is when it is a file, else a file header in front of the
// packed DIB, whose bits follow the header and the colour table.
bool AsBmpFile(const BYTE* data, size_t size, std::vector<BYTE>* file, int* bitCount) {
    size_t dib = size >= 2 && data[0] == 'B' && data[1] == 'M' ? 14 : 0;
    if (size < dib + 16) return false;
    uint32_t headerSize = Le32(data + dib);
    if (headerSize == 12) {
        *bitCount = data[dib + 10] | data[dib + 11] << 8;
    } else if (headerSize >= 40 && headerSize <= size - dib) {
        *bitCount = data[dib + 14] | data[dib + 15] << 8;
    } else {
        return false;
    }
    if (dib) {
        file->assign(data, data + size);
        return true;
    }
    size_t palette = 0;
    if (*bitCount <= 8) {
        uint32_t used = headerSize >= 40 ? Le32(data + 32) : 0;
        palette = (used ? used : 1u << *bitCount) * (headerSize == 12 ? 3 : 4);
    }
    if (headerSize == 40 && size >= 20 && Le32(data + 16) == 3) palette = 12;  // BI_BITFIELDS masks
    uint32_t offset = static_cast<uint32_t>(14 + headerSize + palette);
    uint32_t total = static_cast<uint32_t>(14 + size);
    file->resize(14);
    BYTE head[14] = {'B', 'M', BYTE(total), BYTE(total >> 8), BYTE(total >> 16), BYTE(total >> 24), 0, 0, 0, 0,
                     BYTE(offset), BYTE(offset >> 8), BYTE(offset >> 16), BYTE(offset >> 24)};
    std::memcpy(file->data(), head, sizeof head);
    file->insert(file->end(), data, data + size);
    return true;
}

}  // namespace

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
    if (!name) return nullptr;
    HRSRC resource = FindResource(instance, name, RT_BITMAP);
    if (!resource) resource = FindResource(instance, name, "BITMAP");
    if (!resource) return nullptr;
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(instance, resource)));
    DWORD size = SizeofResource(instance, resource);
    std::vector<BYTE> file;
    int bitCount = 0;
    gdi::Picture picture;
    if (!data || !AsBmpFile(data, size, &file, &bitCount) || !gdi::DecodeBmp(file.data(), file.size(), &picture))
        return nullptr;
    const int w = picture.width, h = picture.height;
    if (bitCount != 1) {
        // Colours as 0x00RRGGBB rows, top row first.
        std::vector<uint32_t> rows(picture.pixels.size());
        for (size_t i = 0; i < rows.size(); ++i) rows[i] = picture.pixels[i] & 0xFFFFFFu;
        return CreateBitmap(w, h, 1, 32, rows.data());
    }
    // One bit a pixel, rows padded to 16 bits; a bright colour of the table is a set bit.
    const int stride = (w + 15) / 16 * 2;
    std::vector<BYTE> bits(static_cast<size_t>(stride) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t p = picture.pixels[static_cast<size_t>(y) * w + x];
            int sum = static_cast<int>((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF));
            if (sum >= 3 * 128) bits[static_cast<size_t>(y) * stride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
        }
    return CreateBitmap(w, h, 1, 1, bits.data());
}
