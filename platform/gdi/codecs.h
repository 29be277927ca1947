// Picture codecs of the imaging kit: PNG (libpng), JPEG (libjpeg) and BMP read from memory; JPEG written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gdi {

// Top row first; premultiplied 0xAARRGGBB, as cairo's ARGB32 holds it.
struct Picture {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    std::vector<uint32_t> pixels;
};

// Pictures larger than this on either side are refused.
inline constexpr int kMaxPictureSide = 16384;

bool DecodePng(const uint8_t* data, size_t size, Picture* out);
bool DecodeJpeg(const uint8_t* data, size_t size, Picture* out);
bool DecodeBmp(const uint8_t* data, size_t size, Picture* out);
// Writes the picture's colours (alpha dropped) as a baseline JPEG of the given quality (1..100).
bool EncodeJpeg(const Picture& picture, int quality, std::vector<uint8_t>* out);

}  // namespace gdi
