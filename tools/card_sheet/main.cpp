// card_sheet: loads a card-image module as the card board does (LoadLibrary, LoadBitmap) and draws
// every picture of it, the program's card masks, bottom marker, bubble frames and waiting banner on one
// PNG sheet: the pictures at their own size, then hands laid out as the table overlaps them and a
// magnified view of the strips those hands leave visible.
//
//   card_sheet MODULE SHEET.png
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/res/module.h"
#include "platform/user/bitmap_resource.h"
#include "res/card_ids.h"

namespace {

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB, top row first
    bool Empty() const { return width == 0; }
    uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

Pixels Read(HBITMAP bitmap) {
    Pixels out;
    BITMAP info{};
    if (!bitmap || GetObject(bitmap, sizeof info, &info) != static_cast<int>(sizeof info)) return out;
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = info.bmWidth;
    header.bmiHeader.biHeight = -info.bmHeight;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> bits(static_cast<size_t>(info.bmWidth) * info.bmHeight);
    HDC dc = CreateCompatibleDC(nullptr);
    int rows = GetDIBits(dc, bitmap, 0, info.bmHeight, bits.data(), &header, DIB_RGB_COLORS);
    DeleteDC(dc);
    if (rows != info.bmHeight) return out;
    out.width = info.bmWidth;
    out.height = info.bmHeight;
    out.rgb.resize(bits.size());
    for (size_t i = 0; i < bits.size(); ++i) out.rgb[i] = bits[i] & 0xFFFFFF;
    return out;
}

Pixels Load(HINSTANCE module, UINT id) {
    HBITMAP bitmap = LoadBitmap(module, MAKEINTRESOURCE(id));
    Pixels pixels = Read(bitmap);
    if (bitmap) DeleteObject(bitmap);
    if (pixels.Empty()) fprintf(stderr, "card_sheet: no bitmap %u\n", id);
    return pixels;
}

class Sheet {
public:
    Sheet(int w, int h) : m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h)), m_cr(cairo_create(m_surface)) {
        cairo_set_source_rgb(m_cr, 0x00 / 255.0, 0x50 / 255.0, 0x18 / 255.0);  // cloth green
        cairo_paint(m_cr);
    }
    ~Sheet() {
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }
    // Pixel (x, y) of the picture at (left + x * zoom, top + y * zoom); through `mask` (set =
    // transparent) when one is given.
    void Put(const Pixels& picture, int left, int top, const Pixels* mask = nullptr, int zoom = 1, int width = -1) {
        if (picture.Empty()) return;
        cairo_surface_flush(m_surface);
        unsigned char* data = cairo_image_surface_get_data(m_surface);
        int stride = cairo_image_surface_get_stride(m_surface);
        int sw = cairo_image_surface_get_width(m_surface), sh = cairo_image_surface_get_height(m_surface);
        int w = width < 0 ? picture.width : std::min(width, picture.width);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < w; ++x) {
                if (mask && !mask->Empty() && x < mask->width && y < mask->height && mask->At(x, y) != 0) continue;
                for (int dy = 0; dy < zoom; ++dy)
                    for (int dx = 0; dx < zoom; ++dx) {
                        int px = left + x * zoom + dx, py = top + y * zoom + dy;
                        if (px < 0 || py < 0 || px >= sw || py >= sh) continue;
                        reinterpret_cast<uint32_t*>(data + py * stride)[px] = picture.At(x, y);
                    }
            }
        cairo_surface_mark_dirty(m_surface);
    }
    // A PNG resource of the program, blended over the sheet.
    void PutPng(UINT id, int left, int top) {
        HRSRC resource = FindResource(nullptr, MAKEINTRESOURCE(id), "PNG");
        if (!resource) {
            fprintf(stderr, "card_sheet: no PNG %u\n", id);
            return;
        }
        struct Reader {
            const unsigned char* data;
            size_t size, at;
        } reader{static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, resource))),
                 SizeofResource(nullptr, resource), 0};
        cairo_surface_t* png = cairo_image_surface_create_from_png_stream(
            [](void* closure, unsigned char* out, unsigned int length) {
                auto* r = static_cast<Reader*>(closure);
                if (r->size - r->at < length) return CAIRO_STATUS_READ_ERROR;
                memcpy(out, r->data + r->at, length);
                r->at += length;
                return CAIRO_STATUS_SUCCESS;
            },
            &reader);
        cairo_set_source_surface(m_cr, png, left, top);
        cairo_paint(m_cr);
        cairo_surface_destroy(png);
        Label(std::to_string(id), left, top + cairo_image_surface_get_height(png) + 10);
    }
    void Label(const std::string& text, double x, double y) {
        cairo_select_font_face(m_cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(m_cr, 10);
        cairo_set_source_rgb(m_cr, 1, 1, 0.85);
        cairo_move_to(m_cr, x, y);
        cairo_show_text(m_cr, text.c_str());
    }
    bool Save(const char* path) { return cairo_surface_write_to_png(m_surface, path) == CAIRO_STATUS_SUCCESS; }

private:
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

// The bottom marker drawn over a card by its key colour.
void PutKeyed(Sheet& sheet, const Pixels& picture, int left, int top, int zoom = 1) {
    Pixels mask = picture;
    for (uint32_t& p : mask.rgb) p = p == 0xFF00FF ? 1 : 0;
    sheet.Put(picture, left, top, &mask, zoom);
}

Pixels MaskAsPicture(const Pixels& mask) {
    Pixels out = mask;
    for (uint32_t& p : out.rgb) p = p ? 0xFFFFFF : 0x000000;
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: card_sheet MODULE SHEET.png\n");
        return 2;
    }
    HMODULE module = LoadLibrary(argv[1]);
    if (!module) {
        fprintf(stderr, "card_sheet: cannot load %s\n", argv[1]);
        return 1;
    }
    std::vector<Pixels> faces, extras;
    for (int i = 0; i < kCardFaceCount; ++i) faces.push_back(Load(module, IDB_CARD_FACE_FIRST + i));
    for (int i = 0; i < kCardExtraCount; ++i) extras.push_back(Load(module, IDB_CARD_EXTRA_FIRST + i));
    FreeLibrary(module);  // the bitmaps are copies: they outlive the module
    Pixels faceMask = Load(nullptr, IDB_FACE_MASK), faceMaskWide = Load(nullptr, IDB_FACE_MASK_WIDE);
    Pixels backMask = Load(nullptr, IDB_BACK_MASK), backMaskWide = Load(nullptr, IDB_BACK_MASK_WIDE);
    Pixels marker = Load(nullptr, IDB_BOTTOM_MARKER);

    Sheet sheet(1400, 1260);
    // The 54 faces, a suit a row, and the eight further pictures.
    for (int i = 0; i < kCardFaceCount; ++i) {
        int x = 10 + (i % 13) * 78, y = 10 + (i / 13) * 112;
        sheet.Put(faces[i], x, y, &faceMask);
        sheet.Label(std::to_string(IDB_CARD_FACE_FIRST + i), x, y + 106);
    }
    for (int k = 0; k < kCardExtraCount; ++k) {
        UINT id = IDB_CARD_EXTRA_FIRST + k;
        int x = 10 + (k + 2) * 78, y = 10 + 4 * 112;
        const Pixels& mask = extras[k].width == 71 ? faceMask : extras[k].width == 68 ? backMaskWide : backMask;
        sheet.Put(extras[k], x, y, &mask);
        sheet.Label(std::to_string(id), x, y + 106);
    }
    // The program's bitmaps: the masks as black (drawn) and white (transparent), the marker.
    int y0 = 10 + 5 * 112 + 10;
    int x = 10;
    for (const Pixels* mask : {&faceMaskWide, &faceMask, &backMaskWide, &backMask}) {
        sheet.Put(MaskAsPicture(*mask), x, y0);
        x += mask->width + 10;
    }
    sheet.Put(marker, x, y0, nullptr, 4);
    sheet.Label("28890 28891 28892 28893 326", 10, y0 + 110);
    x += 60;
    for (UINT id : {IDR_PNG_BUBBLE_LEFT, IDR_PNG_BUBBLE_TOP, IDR_PNG_BUBBLE_RIGHT, IDR_PNG_BUBBLE_OWN}) {
        sheet.PutPng(id, x, y0);
        x += 195;
    }
    sheet.PutPng(IDR_PNG_WAIT_BANNER, 10, y0 + 130);

    // Hands as the table overlaps them: the own hand 15 pixels apart, a played area 14 apart (each
    // suit and the jokers), a deck and a stacked bottom 2 pixels apart, the side hands lying.
    int hy = y0 + 180;
    for (int suit = 0; suit < 5; ++suit) {
        int count = suit < 4 ? 13 : 2;
        int step = suit % 2 ? 14 : 15;
        for (int i = 0; i < count; ++i) {
            int left = 10 + (suit % 3) * 280 + i * step, top = hy + (suit / 3) * 110;
            sheet.Put(faces[suit * 13 + i], left, top, &faceMask);
            if (i == 0 && suit == 0) PutKeyed(sheet, marker, left + 2, top + 84);
        }
    }
    for (int i = 0; i < 20; ++i) sheet.Put(extras[IDB_BACK_SMALL - IDB_CARD_EXTRA_FIRST], 580 + 2 * i, hy + 110, &backMask);
    for (int i = 0; i < 20; ++i) sheet.Put(extras[IDB_BACK_UPRIGHT - IDB_CARD_EXTRA_FIRST], 700 + 4 * i, hy + 110, &faceMask);
    for (int i = 0; i < 12; ++i) sheet.Put(extras[IDB_BACK_LEFT - IDB_CARD_EXTRA_FIRST], 880, hy + 2 * i, &backMaskWide);
    for (int i = 0; i < 12; ++i) sheet.Put(extras[IDB_BACK_TOP - IDB_CARD_EXTRA_FIRST], 960 + 2 * i, hy, &backMask);
    for (int i = 0; i < 12; ++i) sheet.Put(extras[IDB_BACK_RIGHT - IDB_CARD_EXTRA_FIRST], 1040, hy + 4 * i, &backMaskWide);

    // Magnified three times: the left 13-pixel strip of every face, the top 40 rows, as an
    // overlapping card leaves it.
    int zy = hy + 230;
    sheet.Label("left strips x3", 10, zy - 4);
    for (int i = 0; i < kCardFaceCount; ++i) {
        Pixels strip = faces[i];
        if (strip.Empty()) continue;
        strip.height = 40;
        strip.rgb.resize(static_cast<size_t>(strip.width) * 40);
        int col = i % 27, row = i / 27;
        sheet.Put(strip, 10 + col * 48, zy + row * 130, &faceMask, 3, 13);
    }
    if (!sheet.Save(argv[2])) {
        fprintf(stderr, "card_sheet: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
