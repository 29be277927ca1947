// A memory DC on a 32-bit DIB section whose pixels the tests read directly.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

// Swaps red and blue, as a DIB pixel is 0xRRGGBB and a COLORREF 0xBBGGRR: 0xFF8000 becomes
// 0x0080FF. The top byte is dropped.
inline COLORREF ToColor(uint32_t pixel) {
    return ((pixel >> 16) & 0xFF) | (pixel & 0xFF00) | ((pixel & 0xFF) << 16);
}
// The inverse of ToColor for 24-bit colours; the top byte of the result is zero.
inline uint32_t ToPixel(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

class Canvas {
public:
    // The section has to exist before Fill, which writes through m_bits. At 32 bits per pixel rows
    // have no padding, so y * m_width + x finds a pixel.
    Canvas(int width, int height, COLORREF fill = 0xFFFFFF) : m_width(width), m_height(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<uint32_t*>(bits);
        m_dc = CreateCompatibleDC(nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
        // An EXPECT only records the failure; the constructor carries on.
        EXPECT_TRUE(m_bitmap && m_dc && m_old);
        Fill(fill);
    }
    ~Canvas() {
        // The bitmap leaves the DC before both are destroyed.
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    // A copy would release the same handles a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Reads memory directly, so the DC's clip, origin and transform play no part. The coordinates
    // aren't checked and must lie inside the canvas.
    COLORREF At(int x, int y) const { return ToColor(m_bits[y * m_width + x] & 0xFFFFFF); }
    void Set(int x, int y, COLORREF c) { m_bits[y * m_width + x] = ToPixel(c); }
    void Fill(COLORREF c) {
        for (int i = 0; i < m_width * m_height; ++i) m_bits[i] = ToPixel(c);
    }
    int Count(COLORREF c) const {
        int n = 0;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x) n += At(x, y) == c;
        return n;
    }
    // Bounds of the pixels that differ from `background`; empty when none do.
    RECT Ink(COLORREF background) const {
        // Starts inside out, so that the first differing pixel sets all four sides. Right and
        // bottom are exclusive.
        RECT r{m_width, m_height, 0, 0};
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (At(x, y) != background) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        // Each pixel found makes right at least 1, so 0 means there was none.
        if (r.right == 0) return {0, 0, 0, 0};
        return r;
    }
    // One character per pixel: the character of its colour in `legend`, '?' for others.
    std::string Row(int y, const std::vector<std::pair<COLORREF, char>>& legend) const {
        std::string row;
        for (int x = 0; x < m_width; ++x) {
            char c = '?';
            // There is no early exit: if a colour is listed twice, the last entry wins.
            for (const auto& [color, ch] : legend)
                if (At(x, y) == color) c = ch;
            row += c;
        }
        return row;
    }

private:
    int m_width;
    int m_height;
    HBITMAP m_bitmap = nullptr;
    // Points into the section's memory, which belongs to m_bitmap and goes with it.
    uint32_t* m_bits = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};

// A memory DC holding a monochrome bitmap.
class MonoCanvas {
public:
    // Rows in bits are padded to 16 bits, with the leftmost pixel in the highest bit. Without bits
    // the contents are undefined until something is drawn.
    MonoCanvas(int width, int height, const void* bits = nullptr) {
        m_bitmap = CreateBitmap(width, height, 1, 1, bits);
        m_dc = CreateCompatibleDC(nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
        EXPECT_TRUE(m_bitmap && m_dc && m_old);
    }
    ~MonoCanvas() {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    MonoCanvas(const MonoCanvas&) = delete;
    MonoCanvas& operator=(const MonoCanvas&) = delete;

    HDC Dc() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }
    // Goes through GetPixel and so obeys the DC's clip. Outside the clip or bitmap it yields
    // CLR_INVALID, which counts as not white.
    bool White(int x, int y) const { return GetPixel(m_dc, x, y) == 0xFFFFFF; }

private:
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};
