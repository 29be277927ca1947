// The bytes of a 24-bit BMP file, for tests that load pictures from disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// width x height pixels, `pixelAt(x, y)` giving 0xRRGGBB with y = 0 the top row; stored top row first
// (a negative height) or, when `topDown` is false, bottom row first as most files are.
inline std::string Bmp24File(int width, int height, bool topDown, const std::function<uint32_t(int, int)>& pixelAt) {
    int stride = (width * 3 + 3) / 4 * 4;
    std::string out(54 + static_cast<size_t>(stride) * height, '\0');
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    out[0] = 'B';
    out[1] = 'M';
    put(2, static_cast<uint32_t>(out.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(width), 4);
    put(22, static_cast<uint32_t>(topDown ? -height : height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            put(54 + static_cast<size_t>(row) * stride + 3 * x, pixelAt(x, topDown ? row : height - 1 - row), 3);
    return out;
}
