/*
 * Paints the eight call pictures with cairo, once in full colour and once greyed, and saves them
 * as 24-bit bitmaps. For each picture WriteCallButtonBitmaps makes a new surface, CallPicture
 * covers it with Face and then sets text or a pip on top, and WriteBmp24 stores the result. The
 * ink colours pass through Wash, so both states share one set of coordinates. A manifest line is
 * added only after its bitmap has been written.
 */
#include "res/gen/call_buttons.h"

#include <cairo.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>

#include "res/gen/gen_util.h"

namespace {

constexpr int kW = 29, kH = 37;
constexpr char kFont[] = "WenQuanYi Zen Hei";
constexpr uint32_t kRed = 0xD01818, kBlack = 0x101010;

// Disabled pictures: the same drawing washed towards grey.
uint32_t Wash(uint32_t rgb, bool disabled) {
    if (!disabled) return rgb;
    // Weighted brightness, then squeezed into 120..220 so that dark ink turns pale but stays
    // readable. kRed (208, 24, 24) gives 79, then 120 + 30 = 150, or 0x969696; kBlack gives 126.
    int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    int grey = (r * 30 + g * 59 + b * 11) / 100;
    grey = 120 + grey * 100 / 255;
    return static_cast<uint32_t>(grey << 16 | grey << 8 | grey);
}

void Text(cairo_t* cr, const char* utf8, double size, double cx, double cy, uint32_t rgb) {
    CentredText(cr, utf8, kFont, size, true, cx, cy, rgb, false);
}

// Suit 0 diamonds, 1 clubs, 2 hearts, 3 spades, centred on (cx, cy) with half-size s.
void Pip(cairo_t* cr, int suit, double cx, double cy, double s) {
    switch (suit) {
        case 0:
            cairo_move_to(cr, cx, cy - s);
            cairo_line_to(cr, cx + s * 0.7, cy);
            cairo_line_to(cr, cx, cy + s);
            cairo_line_to(cr, cx - s * 0.7, cy);
            cairo_close_path(cr);
            break;
        case 1:
            for (auto [dx, dy] : {std::pair<double, double>{0, -0.45}, {-0.45, 0.15}, {0.45, 0.15}}) {
                // A new sub-path per lobe, otherwise cairo would join the end of one circle to the
                // start of the next with a line.
                cairo_new_sub_path(cr);
                cairo_arc(cr, cx + dx * s, cy + dy * s, s * 0.4, 0, 2 * M_PI);
            }
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + s * 0.35, cy + s);
            cairo_line_to(cr, cx - s * 0.35, cy + s);
            cairo_close_path(cr);
            break;
        case 2:
            cairo_move_to(cr, cx, cy + s * 0.9);
            cairo_curve_to(cr, cx - s * 1.2, cy, cx - s * 0.9, cy - s * 0.9, cx, cy - s * 0.35);
            cairo_curve_to(cr, cx + s * 0.9, cy - s * 0.9, cx + s * 1.2, cy, cx, cy + s * 0.9);
            cairo_close_path(cr);
            break;
        default:
            cairo_move_to(cr, cx, cy - s * 0.9);
            cairo_curve_to(cr, cx + s * 1.2, cy, cx + s * 0.9, cy + s * 0.8, cx, cy + s * 0.3);
            cairo_curve_to(cr, cx - s * 0.9, cy + s * 0.8, cx - s * 1.2, cy, cx, cy - s * 0.9);
            cairo_close_path(cr);
            cairo_move_to(cr, cx, cy + s * 0.2);
            cairo_line_to(cr, cx + s * 0.35, cy + s);
            cairo_line_to(cr, cx - s * 0.35, cy + s);
            cairo_close_path(cr);
            break;
    }
    // One fill for the whole pip. Lobes or body and stem run in the same direction, so their
    // overlap stays filled under cairo's default winding rule. The colour is whatever source the
    // caller set before.
    cairo_fill(cr);
}

// A small card: a cream face in a dark rim, raised with a light top-left edge.
void Face(cairo_t* cr, bool disabled) {
    // The whole surface takes the rim colour, and the face laid one pixel further in leaves the
    // rim visible. This erases everything, so it has to come before text and pips.
    SetRgb(cr, Wash(0x204020, disabled));
    cairo_paint(cr);
    cairo_rectangle(cr, 1, 1, kW - 2, kH - 2);
    SetRgb(cr, disabled ? 0xC8C8C8 : 0xFFFBEA);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1);
    // Half-pixel coordinates make a one-pixel line fill exactly one row or column instead of
    // blurring over two.
    cairo_move_to(cr, 1.5, kH - 1.5);
    cairo_line_to(cr, 1.5, 1.5);
    cairo_line_to(cr, kW - 1.5, 1.5);
    SetRgb(cr, 0xFFFFFF);
    cairo_stroke(cr);
    cairo_move_to(cr, 1.5, kH - 1.5);
    cairo_line_to(cr, kW - 1.5, kH - 1.5);
    cairo_line_to(cr, kW - 1.5, 1.5);
    SetRgb(cr, disabled ? 0x909090 : 0xA09060);
    cairo_stroke(cr);
}

// Button i in the plate's order: heart five, diamond five, big joker, small joker, spades, hearts,
// diamonds, clubs.
void CallPicture(cairo_t* cr, int i, bool disabled) {
    Face(cr, disabled);
    switch (i) {
        case 0:
        case 1: {
            const int suit = i == 0 ? 2 : 0;
            Text(cr, "5", 16, kW / 2.0, 11, Wash(kRed, disabled));
            SetRgb(cr, Wash(kRed, disabled));
            Pip(cr, suit, kW / 2.0, 26, 7);
            break;
        }
        case 2:
        case 3: {
            const uint32_t ink = Wash(i == 2 ? kRed : kBlack, disabled);
            Text(cr, Utf8(i == 2 ? u8"大" : u8"小"), 13, kW / 2.0, 11, ink);
            Text(cr, Utf8(u8"王"), 13, kW / 2.0, 26, ink);
            break;
        }
        default: {
            static const int kSuits[4] = {3, 2, 0, 1};
            // Buttons 4..7 map to suits 3, 2, 0, 1, so button 6 draws diamonds.
            const int suit = kSuits[i - 4];
            SetRgb(cr, Wash(suit == 0 || suit == 2 ? kRed : kBlack, disabled));
            Pip(cr, suit, kW / 2.0, kH / 2.0, 10);
            break;
        }
    }
}

}  // namespace

bool WriteCallButtonBitmaps(const std::string& folder, std::string* manifest) {
    // The result is ignored, so an existing directory is fine; `folder` itself must already exist,
    // since mkdir makes one level.
    mkdir((folder + "/bitmap").c_str(), 0755);
    for (int disabled = 0; disabled < 2; ++disabled) {
        for (int i = 0; i < 8; ++i) {
            // The state picks the base: button 3 is 503 normally and 513 disabled.
            const int id = (disabled ? 510 : 500) + i;
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
            cairo_t* cr = cairo_create(surface);
            CallPicture(cr, i, disabled != 0);
            cairo_destroy(cr);
            const std::string name = "bitmap/" + std::to_string(id) + ".bmp";
            // The result is kept so that the surface is freed before a failure returns. Manifest
            // lines of earlier pictures stay in that case.
            const bool ok = WriteBmp24(surface, folder + "/" + name);
            cairo_surface_destroy(surface);
            if (!ok) return false;
            *manifest += "2 " + std::to_string(id) + " " + name + "\n";
        }
    }
    return true;
}
