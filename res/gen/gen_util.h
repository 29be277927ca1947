// Small pieces the picture generators share: colours, text, shapes and the files they write.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

// A u8"" literal as the char text cairo takes.
inline const char* Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// 0xRRGGBB as the source colour.
void SetRgb(cairo_t* cr, uint32_t rgb);
// A rounded rectangle's path (not filled or stroked).
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// UTF-8 text in `face`, centred on (cx, cy). `crisp`: no anti-aliasing, so no edge pixel mixes with a
// key colour around it.
void CentredText(cairo_t* cr, const char* utf8, const char* face, double size, bool bold, double cx, double cy,
                 uint32_t rgb, bool crisp);

// Little-endian bytes of `value` appended to `out`.
void PutLe(std::string& out, uint32_t value, int bytes);
// A 24-bit bottom-up BMP file of an image surface.
std::string Bmp24File(cairo_surface_t* surface);
bool WriteBmp24(cairo_surface_t* surface, const std::string& path);
bool WriteFile(const std::string& path, const std::string& bytes);
