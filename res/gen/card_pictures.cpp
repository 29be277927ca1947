/*
 * Draws the card pictures, their transparency masks, the bottom marker, the speech bubbles, the
 * waiting banner and the enlarged table cloth, and writes them as BMP and PNG files.
 * WriteCardPictures runs the steps in order and stops at the first failure. Pictures go through
 * Render, which hands a cairo context to a drawing function and returns the surface for saving.
 * Card pictures then pass through Outline, which cuts the corners with InsideCard, the same test
 * that produces the masks. The card module gets a manifest of its own in cards.txt, while the
 * program's pictures add lines to the caller's manifest.
 */
#include "res/gen/card_pictures.h"

#include "res/gen/gen_util.h"

#include <cairo.h>
#include <pango/pangocairo.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kKey = 0xFF00FF;  // outside the card: the masks make it transparent
constexpr uint32_t kRed = 0xD0141C;
constexpr uint32_t kBlack = 0x141414;
constexpr uint32_t kPaper = 0xFFFFFF;
constexpr uint32_t kFaceRim = 0x4A4A4A;
constexpr int kFaceRadius = 5;   // 71x96 faces and upright backs
constexpr int kSmallRadius = 4;  // 50x68 and 68x50 backs
constexpr int kStrip = 13;       // what an overlapping card leaves visible on the left

// ---- Text

struct Font {
    const char* family;
    PangoWeight weight;
    double pixels;
    double embolden = 0;  // an outline of this width around the glyphs: small Han glyphs are thin
};

constexpr Font kRankFont{"DejaVu Sans Condensed", PANGO_WEIGHT_BOLD, 15};
constexpr Font kCourtFont{"DejaVu Serif", PANGO_WEIGHT_BOLD, 34};
constexpr Font kHanFont{"WenQuanYi Zen Hei", PANGO_WEIGHT_BOLD, 11, 0.3};

// The caller owns the returned layout and must unref it. The size is absolute, in pixels, so it
// does not depend on a resolution setting. Metric hinting is off, which leaves glyph advances
// unrounded.
PangoLayout* Layout(cairo_t* cr, const char* utf8, const Font& font) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    // Pango copies the options, so they can be destroyed right after this call.
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    cairo_font_options_destroy(options);
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, font.family);
    pango_font_description_set_weight(desc, font.weight);
    pango_font_description_set_absolute_size(desc, font.pixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout, utf8, -1);
    pango_cairo_update_layout(cr, layout);
    return layout;
}

// Text whose ink is centred on (cx, cy), squeezed sideways to at most `maxWidth` pixels of ink. The
// ink's left and top edges land on whole pixels, which keeps small glyphs sharp.
void Text(cairo_t* cr, const char* utf8, const Font& font, double cx, double cy, uint32_t rgb,
          double maxWidth = 1e9) {
    PangoLayout* layout = Layout(cr, utf8, font);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    // Pango reports extents in units of 1/PANGO_SCALE pixel. The ink rectangle is used rather than
    // the logical one, because the logical one includes line spacing and side bearings and would
    // put a single glyph off centre.
    double x = ink.x / double(PANGO_SCALE), y = ink.y / double(PANGO_SCALE);
    double w = ink.width / double(PANGO_SCALE), h = ink.height / double(PANGO_SCALE);
    // Text is squeezed but never stretched: 14 pixels of ink with a limit of 10 give about 0.71,
    // while 8 pixels keep 1.0.
    double scale = w > maxWidth ? maxWidth / w : 1.0;
    // The outline is taken unsqueezed and squeezed afterwards: a layout drawn under a squeezed
    // matrix keeps its glyphs' unsqueezed advances.
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_move_to(cr, 0, 0);
    pango_cairo_update_layout(cr, layout);
    pango_cairo_layout_path(cr, layout);
    cairo_path_t* path = cairo_copy_path(cr);
    // Restoring the cairo state does not restore the path, so the path built under the identity
    // matrix has to be cleared here, or it would be filled along with the placed copy.
    cairo_new_path(cr);
    cairo_restore(cr);
    cairo_save(cr);
    // These transforms apply to the outline from the last to the first: the ink's corner moves to
    // the origin, the width is squeezed, then the corner goes to its rounded place. With cx 35.5
    // and 20 pixels of ink, the left edge is 25.5, rounded to 26.
    cairo_translate(cr, std::round(cx - w * scale / 2), std::round(cy - h / 2));
    cairo_scale(cr, scale, 1);
    cairo_translate(cr, -x, -y);
    cairo_append_path(cr, path);
    cairo_restore(cr);
    cairo_path_destroy(path);
    SetRgb(cr, rgb);
    if (font.embolden > 0) {
        // The fill keeps the path so that the stroke can thicken the same outline. The save and
        // restore keep the hard-edged mode, line width and join from leaking into later drawing.
        cairo_save(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, font.embolden);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        cairo_restore(cr);
    } else {
        cairo_fill(cr);
    }
    g_object_unref(layout);
}

// ---- Shapes

void HeartPath(cairo_t* cr, double cx, double cy, double s) {
    // Starts at the lower tip, s below the centre, and goes up the left lobe, through the notch at
    // 0.45 s above the centre and down the right lobe. Like the other path functions here it only
    // adds the outline; Pip clears the path before and fills it after.
    cairo_move_to(cr, cx, cy + s);
    cairo_curve_to(cr, cx - s * 0.35, cy + s * 0.55, cx - s, cy + s * 0.1, cx - s, cy - s * 0.4);
    cairo_curve_to(cr, cx - s, cy - s * 1.05, cx - s * 0.15, cy - s * 1.1, cx, cy - s * 0.45);
    cairo_curve_to(cr, cx + s * 0.15, cy - s * 1.1, cx + s, cy - s * 1.05, cx + s, cy - s * 0.4);
    cairo_curve_to(cr, cx + s, cy + s * 0.1, cx + s * 0.35, cy + s * 0.55, cx, cy + s);
    cairo_close_path(cr);
}

void DiamondPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx, cy - s);
    cairo_line_to(cr, cx + s * 0.75, cy);
    cairo_line_to(cr, cx, cy + s);
    cairo_line_to(cr, cx - s * 0.75, cy);
    cairo_close_path(cr);
}

void SpadePath(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx, cy - s);
    cairo_curve_to(cr, cx - s * 0.35, cy - s * 0.55, cx - s, cy - s * 0.2, cx - s, cy + s * 0.25);
    cairo_curve_to(cr, cx - s, cy + s * 0.8, cx - s * 0.3, cy + s * 0.85, cx - s * 0.08, cy + s * 0.45);
    cairo_line_to(cr, cx - s * 0.35, cy + s);
    cairo_line_to(cr, cx + s * 0.35, cy + s);
    cairo_line_to(cr, cx + s * 0.08, cy + s * 0.45);
    cairo_curve_to(cr, cx + s * 0.3, cy + s * 0.85, cx + s, cy + s * 0.8, cx + s, cy + s * 0.25);
    cairo_curve_to(cr, cx + s, cy - s * 0.2, cx + s * 0.35, cy - s * 0.55, cx, cy - s);
    cairo_close_path(cr);
}

void ClubPath(cairo_t* cr, double cx, double cy, double s) {
    // With s = 15 the lobes have a radius of 6.3, one sitting 7.8 above the centre and two 7.5 to
    // the sides and 1.8 below it.
    const double r = s * 0.42;
    for (auto [dx, dy] : {std::pair<double, double>{0, -0.52}, {-0.5, 0.12}, {0.5, 0.12}}) {
        // Without a new sub-path cairo would draw a line from the previous lobe to this one.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + dx * s, cy + dy * s, r, 0, 2 * M_PI);
    }
    cairo_move_to(cr, cx - s * 0.1, cy);
    cairo_line_to(cr, cx - s * 0.38, cy + s);
    cairo_line_to(cr, cx + s * 0.38, cy + s);
    cairo_line_to(cr, cx + s * 0.1, cy);
    cairo_close_path(cr);
}

// Suit 0 diamonds, 1 clubs, 2 hearts, 3 spades; `s` is half the pip's height.
void Pip(cairo_t* cr, int suit, double cx, double cy, double s, uint32_t rgb) {
    cairo_new_path(cr);
    switch (suit) {
        case 0: DiamondPath(cr, cx, cy, s); break;
        case 1: ClubPath(cr, cx, cy, s); break;
        case 2: HeartPath(cr, cx, cy, s); break;
        default: SpadePath(cr, cx, cy, s); break;
    }
    SetRgb(cr, rgb);
    cairo_fill(cr);
}

void Star(cairo_t* cr, double cx, double cy, double outer, double inner) {
    // Ten corners 36 degrees apart, the first pointing straight up, with even ones on the outer
    // radius and odd ones on the inner. The path is left for the caller to fill or stroke. After
    // cairo_new_path the first line_to acts as a move_to.
    cairo_new_path(cr);
    for (int i = 0; i < 10; ++i) {
        double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? inner : outer;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// ---- The card's outline, pixel by pixel, so that the masks match the pictures exactly

// A pixel is outside when its centre lies beyond the quarter circle of a rounded corner.
bool InsideCard(int x, int y, int w, int h, int r) {
    // Positions off the picture count as outside, which lets OnRim ask about neighbours beyond the
    // border and makes the straight edges part of the rim.
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    // The distance from the corner circle's centre, zero away from the corner columns. With r = 5,
    // pixel (0,0) has 4.5 both ways, and 40.5 > 25 puts it outside; (1,1) has 3.5 both ways, and
    // 24.5 puts it inside. The right and bottom sides mirror this.
    double dx = x < r ? r - (x + 0.5) : x >= w - r ? (x + 0.5) - (w - r) : 0;
    double dy = y < r ? r - (y + 0.5) : y >= h - r ? (y + 0.5) - (h - r) : 0;
    return dx * dx + dy * dy <= double(r) * r;
}

bool OnRim(int x, int y, int w, int h, int r) {
    // An inside pixel with an outside neighbour left, right, above or below; diagonal neighbours
    // do not count. Pixel (1,1) with r = 5 is on the rim because (0,1) is outside.
    return InsideCard(x, y, w, h, r) && (!InsideCard(x - 1, y, w, h, r) || !InsideCard(x + 1, y, w, h, r) ||
                                         !InsideCard(x, y - 1, w, h, r) || !InsideCard(x, y + 1, w, h, r));
}

// Key colour outside the outline and a one-pixel rim on it, over whatever was drawn.
void Outline(cairo_surface_t* surface, int r, uint32_t rim) {
    // Pending drawing must reach the memory before it is read directly, and cairo must be told of
    // the change afterwards, which the mark_dirty at the end does.
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        // Rows are found by the stride in bytes. The pixels are 32-bit words whose top byte is
        // unused in RGB24, so it is masked off below; otherwise the comparison with kKey could
        // miss.
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            if (!InsideCard(x, y, w, h, r))
                row[x] = kKey;
            else if (OnRim(x, y, w, h, r))
                row[x] = rim;
            else
                row[x] &= 0xFFFFFF;
            // A drawn pixel that happens to be the key colour would turn transparent where it is keyed.
            if (InsideCard(x, y, w, h, r) && row[x] == kKey) row[x] = 0xFE00FE;
        }
    }
    cairo_surface_mark_dirty(surface);
}

// ---- Files

std::string BmpHeader(int w, int h, int bits, int paletteEntries, uint32_t imageBytes) {
    std::string out = "BM";
    // 14 bytes of file header and 40 of info header, then four per colour table entry. The 96x71
    // mask has 12 bytes a row, thus 852 image bytes, an offset of 62 and a file size of 914. The
    // fields below must keep this order and these widths.
    uint32_t offset = 54 + 4 * paletteEntries;
    PutLe(out, offset + imageBytes, 4);
    PutLe(out, 0, 4);
    PutLe(out, offset, 4);
    PutLe(out, 40, 4);
    PutLe(out, static_cast<uint32_t>(w), 4);
    PutLe(out, static_cast<uint32_t>(h), 4);  // bottom row first
    PutLe(out, 1, 2);
    PutLe(out, static_cast<uint32_t>(bits), 2);
    PutLe(out, 0, 4);
    PutLe(out, imageBytes, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, static_cast<uint32_t>(paletteEntries), 4);
    PutLe(out, 0, 4);
    return out;
}

// A 1-bit BMP: bit 1 (white in the colour table) where `set` holds, which the masks use for
// transparent.
bool WriteBmp1(int w, int h, const std::function<bool(int, int)>& set, const std::string& path) {
    // BMP rows are padded to a multiple of four bytes: 71 pixels take 12 bytes and 50 pixels take
    // 8.
    int row = ((w + 31) / 32) * 4;
    std::string out = BmpHeader(w, h, 1, 2, static_cast<uint32_t>(row * h));
    // The two colour table entries, for bit 0 and bit 1. They must directly follow the header,
    // whose offset already counts their eight bytes.
    PutLe(out, 0x000000, 4);
    PutLe(out, 0xFFFFFF, 4);
    // The header stores a positive height, which means that the file starts with the bottom row.
    for (int y = h - 1; y >= 0; --y) {
        std::string bits(static_cast<size_t>(row), '\0');
        // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x20 in byte 1. Padding
        // bits stay 0.
        for (int x = 0; x < w; ++x)
            if (set(x, y)) bits[static_cast<size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
        out += bits;
    }
    return WriteFile(path, out);
}

using Draw = std::function<void(cairo_t*, int w, int h)>;

// The caller owns the surface and must destroy it. A new image surface starts as all zeroes, so in
// ARGB32 whatever `draw` leaves untouched stays transparent.
cairo_surface_t* Render(int w, int h, cairo_format_t format, const Draw& draw) {
    cairo_surface_t* surface = cairo_image_surface_create(format, w, h);
    cairo_t* cr = cairo_create(surface);
    draw(cr, w, h);
    cairo_destroy(cr);
    return surface;
}

// ---- Faces

// Face index i: suit i / 13, and within it "3" .. "K", "A", "2"; 52 the small joker, 53 the big one.
const char* const kRanks[13] = {"3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A", "2"};

uint32_t SuitInk(int suit) {
    // Diamonds (0) and hearts (2) are the even suits.
    return suit % 2 == 0 ? kRed : kBlack;
}

// The index in the left strip: the rank above its pip. "10" squeezes its two digits into the strip.
void Index(cairo_t* cr, int suit, int rank) {
    uint32_t ink = SuitInk(suit);
    // Centred on x = 7 and at most 10 pixels wide, the rank spans about 2 to 12, inside the
    // 13-pixel strip and clear of the rim that Outline later puts on column 0.
    Text(cr, kRanks[rank], kRankFont, kStrip / 2.0 + 0.5, 9.5, ink, kStrip - 3);
    Pip(cr, suit, kStrip / 2.0 + 0.5, 23, 4.5, ink);
}

void JokerIndex(cairo_t* cr, bool big) {
    uint32_t ink = big ? kRed : kBlack;
    // The two characters stand one above the other at about the heights of rank and pip, so a
    // joker covered by the next card can still be told from its strip.
    Text(cr, big ? Utf8(u8"大") : Utf8(u8"小"), kHanFont, kStrip / 2.0, 9, ink);
    Text(cr, Utf8(u8"王"), kHanFont, kStrip / 2.0, 23, ink);
}

// Pip places of the number cards on a 3-column grid: column 0..2, row 0..6 (row 3 the middle).
struct Spot {
    int column, row;
};

std::vector<Spot> Spots(int count) {
    std::vector<Spot> four = {{0, 0}, {2, 0}, {0, 6}, {2, 6}};
    // Takes the base list by value, so `four` stays unchanged and the larger counts can be built
    // from it: eight is the four corners, two in the middle row and two in the middle column. The
    // default case serves ten.
    auto with = [](std::vector<Spot> spots, std::initializer_list<Spot> more) {
        spots.insert(spots.end(), more);
        return spots;
    };
    switch (count) {
        case 2: return {{1, 0}, {1, 6}};
        case 3: return {{1, 0}, {1, 3}, {1, 6}};
        case 4: return four;
        case 5: return with(four, {{1, 3}});
        case 6: return with(four, {{0, 3}, {2, 3}});
        case 7: return with(four, {{0, 3}, {2, 3}, {1, 1}});
        case 8: return with(four, {{0, 3}, {2, 3}, {1, 1}, {1, 5}});
        case 9: return with(four, {{0, 2}, {2, 2}, {0, 4}, {2, 4}, {1, 3}});
        default: return with(four, {{0, 2}, {2, 2}, {0, 4}, {2, 4}, {1, 1}, {1, 5}});
    }
}

double SpotY(int row, int count) {
    // Rows 2 and 4 of the nine and ten split the space in thirds; the others in sixths.
    const double top = 17, bottom = 79;
    if ((count == 9 || count == 10) && (row == 2 || row == 4)) return top + (bottom - top) * (row == 2 ? 1 : 2) / 3.0;
    if (count == 10 && (row == 1 || row == 5)) return top + (bottom - top) * (row == 1 ? 1 : 5) / 6.0;
    return top + (bottom - top) * row / 6.0;
}

// The lower half upside down, as on printed cards.
void SpotPip(cairo_t* cr, int suit, double cx, double cy, double s, bool turned) {
    cairo_save(cr);
    if (turned) {
        // Turns about the pip's own centre, so its place stays the same and only its direction
        // changes.
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, M_PI);
        cairo_translate(cr, -cx, -cy);
    }
    Pip(cr, suit, cx, cy, s, SuitInk(suit));
    cairo_restore(cr);
}

void Centre(cairo_t* cr, int suit, int rank) {
    // The middle column is the centre of the 71-pixel card. Pips of half-size 6.5 on the outer
    // columns reach from 16.5 to 54.5, clear of the index strips on both sides.
    const double columns[3] = {23, 35.5, 48};
    uint32_t ink = SuitInk(suit);
    if (rank <= 7 || rank == 12) {  // "3" .. "10" and "2"
        // Rank 0 is the "3", so rank 7 gives ten pips; rank 12 is the "2" and would give 15
        // without its own case.
        int count = rank == 12 ? 2 : rank + 3;
        for (const Spot& spot : Spots(count)) {
            // The middle row at 48 falls just short of the limit and stays upright, while rows 4
            // to 6 are turned.
            double y = SpotY(spot.row, count);
            SpotPip(cr, suit, columns[spot.column], y, 6.5, y > 48.5);
        }
    } else if (rank == 11) {  // ace
        Pip(cr, suit, 35.5, 48, 15, ink);
    } else {  // J, Q, K: a framed court with the letter and the pip
        // The half-pixel corners keep the one-pixel frame crisp. The rectangle spans 16.5 to 54.5
        // across, the same width as the pip columns, and the fill keeps the path for the frame's
        // stroke.
        cairo_rectangle(cr, 16.5, 10.5, 38, 75);
        SetRgb(cr, suit % 2 == 0 ? 0xFBEDE4 : 0xEAEEF4);
        cairo_fill_preserve(cr);
        SetRgb(cr, ink);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_rectangle(cr, 18.5, 12.5, 34, 71);
        cairo_set_source_rgba(cr, 0.8, 0.65, 0.2, 1);
        cairo_stroke(cr);
        Text(cr, kRanks[rank], kCourtFont, 35.5, 36, ink);
        Pip(cr, suit, 35.5, 66, 9, ink);
    }
}

void JokerCentre(cairo_t* cr, bool big) {
    uint32_t ink = big ? kRed : kBlack;
    cairo_rectangle(cr, 16.5, 10.5, 38, 75);
    SetRgb(cr, big ? 0xFFF2D8 : 0xEDEDED);
    cairo_fill_preserve(cr);
    SetRgb(cr, ink);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Star only leaves a path, so the fill must preserve it for the outline stroke that follows.
    Star(cr, 35.5, 34, 15, 6.5);
    SetRgb(cr, big ? 0xF0B428 : 0x9A9A9A);
    cairo_fill_preserve(cr);
    SetRgb(cr, ink);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    Text(cr, Utf8(u8"王"), Font{"WenQuanYi Zen Hei", PANGO_WEIGHT_BOLD, 26}, 35.5, 67, ink);
}

// The same drawing turned half round about the card's centre, for the lower right corner.
void Turned(cairo_t* cr, int w, int h, const std::function<void()>& draw) {
    cairo_save(cr);
    // Maps a point (x, y) to (w - x, h - y): the index pip at (7, 23) of a 71x96 face lands at
    // (64, 73). The restore puts the matrix back for what is drawn next.
    cairo_translate(cr, w, h);
    cairo_rotate(cr, M_PI);
    draw();
    cairo_restore(cr);
}

void DrawFace(cairo_t* cr, int w, int h, int index) {
    // The paper covers the whole rectangle, corners included; WriteModule has Outline cut the
    // corners and add the rim afterwards.
    SetRgb(cr, kPaper);
    cairo_paint(cr);
    if (index >= 52) {
        bool big = index == 53;
        JokerIndex(cr, big);
        Turned(cr, w, h, [&] { JokerIndex(cr, big); });
        JokerCentre(cr, big);
        return;
    }
    // Index 30 is suit 2 and rank 4, the seven of hearts. Jokers must have returned before this,
    // because 52 / 13 would give a suit 4.
    int suit = index / 13, rank = index % 13;
    Index(cr, suit, rank);
    Turned(cr, w, h, [&] { Index(cr, suit, rank); });
    Centre(cr, suit, rank);
}

// ---- Backs

struct BackColours {
    // `line` colours the hatching and is read only for patterned backs, hence the 0 in the plain
    // ones. `rim` is the thin border around the field; the card's outer rim is chosen in
    // WriteModule.
    uint32_t field, line, rim;
};

constexpr BackColours kBlueBack{0x1F4E9C, 0x5B86CC, 0x10244A};
constexpr BackColours kPlainBacks[3] = {{0xA82430, 0, 0x4A1014}, {0x247A3A, 0, 0x0E3418}, {0x5A2A8A, 0, 0x26103C}};

// A dark rim on the outline, then a white margin: stacked two pixels apart, every back shows a dark
// and a light line against the cloth.
void DrawBack(cairo_t* cr, int w, int h, const BackColours& colours, bool pattern) {
    SetRgb(cr, kPaper);
    cairo_paint(cr);
    // Outline later overwrites the outermost pixel with the rim, so two white pixels remain of
    // these three.
    const double m = 3;  // margin
    cairo_rectangle(cr, m, m, w - 2 * m, h - 2 * m);
    SetRgb(cr, colours.field);
    cairo_fill(cr);
    if (pattern) {
        cairo_save(cr);
        cairo_rectangle(cr, m + 1, m + 1, w - 2 * m - 2, h - 2 * m - 2);
        // The clip keeps the hatching off the white margin and stays in force for the medallion,
        // until the restore at the end of this branch.
        cairo_clip(cr);
        SetRgb(cr, colours.line);
        cairo_set_line_width(cr, 1);
        // Starting at -h lets diagonals that enter through the left side fill the lower corner
        // too. Each pass adds one line in either direction, and a single stroke draws them all.
        for (int d = -h; d < w + h; d += 6) {
            cairo_move_to(cr, d, 0);
            cairo_line_to(cr, d + h, h);
            cairo_move_to(cr, d + h, 0);
            cairo_line_to(cr, d, h);
        }
        cairo_stroke(cr);
        // An ellipse taller than wide, exchanged for lying backs: 50x68 gives radii of 14 and
        // 17.5, and 68x50 gives 17.5 and 14.
        double rx = std::min(w, h) * 0.28, ry = rx * 1.25;
        if (w > h) std::swap(rx, ry);
        cairo_save(cr);
        cairo_translate(cr, w / 2.0, h / 2.0);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // The scale is undone before stroking. The path keeps its elliptical shape, but the pen is
        // round again, so the gold line has an even width.
        cairo_restore(cr);
        SetRgb(cr, colours.field);
        cairo_fill_preserve(cr);
        SetRgb(cr, 0xE8C860);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        Star(cr, w / 2.0, h / 2.0, std::min(rx, ry) * 0.7, std::min(rx, ry) * 0.3);
        SetRgb(cr, 0xE8C860);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // Drawn after the pattern, so the border lies over the ends of the hatching.
    cairo_rectangle(cr, m + 0.5, m + 0.5, w - 2 * m - 1, h - 2 * m - 1);
    SetRgb(cr, colours.rim);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// ---- The program's PNG pictures

// A dark speech bubble, its tail towards the seat it speaks for.
enum class Tail { Left, Top, Right, Bottom };

void DrawBubble(cairo_t* cr, int w, int h, Tail tail) {
    const double r = 10, t = 16;  // corner radius, tail length
    // The body keeps one pixel from the picture's edge to leave room for the outline, and the
    // tail's side moves further in. In a 187x140 bubble with a bottom tail the body ends at 116
    // and the tip lies at 139.
    double x0 = 1, y0 = 1, x1 = w - 1, y1 = h - 1;
    if (tail == Tail::Left) x0 += t;
    if (tail == Tail::Right) x1 -= t;
    if (tail == Tail::Top) y0 += 23;
    if (tail == Tail::Bottom) y1 -= 23;
    cairo_new_path(cr);
    // The outline runs clockwise and cairo joins the arcs with straight sides. Each tail is
    // inserted between the two corners of its side, its points in running order: left to right on
    // top, right to left at the bottom. Reordering them would make the outline cross itself.
    cairo_arc(cr, x0 + r, y0 + r, r, M_PI, 1.5 * M_PI);
    if (tail == Tail::Top) {
        cairo_line_to(cr, 40, y0);
        cairo_line_to(cr, 34, 1);
        cairo_line_to(cr, 58, y0);
    }
    cairo_arc(cr, x1 - r, y0 + r, r, 1.5 * M_PI, 2 * M_PI);
    if (tail == Tail::Right) {
        cairo_line_to(cr, x1, 34);
        cairo_line_to(cr, w - 1, 28);
        cairo_line_to(cr, x1, 50);
    }
    cairo_arc(cr, x1 - r, y1 - r, r, 0, 0.5 * M_PI);
    if (tail == Tail::Bottom) {
        cairo_line_to(cr, 58, y1);
        cairo_line_to(cr, 34, h - 1);
        cairo_line_to(cr, 40, y1);
    }
    cairo_arc(cr, x0 + r, y1 - r, r, 0.5 * M_PI, M_PI);
    if (tail == Tail::Left) {
        cairo_line_to(cr, x0, 50);
        cairo_line_to(cr, 1, 28);
        cairo_line_to(cr, x0, 34);
    }
    cairo_close_path(cr);
    // The gradient spans the body alone; a tail beyond it takes the nearest end colour, as
    // gradients are padded by default.
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(fill, 0, 0.16, 0.20, 0.26, 0.90);
    cairo_pattern_add_color_stop_rgba(fill, 1, 0.05, 0.07, 0.10, 0.90);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_source_rgba(cr, 0.78, 0.86, 0.92, 0.95);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// "请稍候，正在为您安排座位" and three dots in the last 30 pixels, which the view uncovers ten
// pixels at a time.
void DrawWaitBanner(cairo_t* cr, int w, int h) {
    cairo_new_path(cr);
    const double r = 6;
    cairo_arc(cr, r + 0.5, r + 0.5, r, M_PI, 1.5 * M_PI);
    cairo_arc(cr, w - r - 0.5, r + 0.5, r, 1.5 * M_PI, 2 * M_PI);
    cairo_arc(cr, w - r - 0.5, h - r - 0.5, r, 0, 0.5 * M_PI);
    cairo_arc(cr, r + 0.5, h - r - 0.5, r, 0.5 * M_PI, M_PI);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0.06, 0.12, 0.06, 0.82);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.90, 0.80, 0.45, 0.9);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Centred in the width without the 30 pixels of dots, then moved four to the right: 136.5 in a
    // banner 295 wide. Text clears the current path, so the frame must be stroked before this.
    Text(cr, Utf8(u8"请稍候，正在为您安排座位"), Font{"WenQuanYi Zen Hei", PANGO_WEIGHT_NORMAL, 16},
         (w - 30) / 2.0 + 4, h / 2.0, 0xFFF0B8);
    SetRgb(cr, 0xFFF0B8);
    for (int i = 0; i < 3; ++i) {
        // At a width of 295 the dots sit at 269.5, 279.5 and 289.5, each inside its own ten-pixel
        // step, so that uncovering never cuts one. Filling them one by one avoids lines between
        // them.
        cairo_arc(cr, w - 30 + 10 * i + 4.5, h / 2.0 + 4, 2, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// ---- Writing

struct ModuleBitmap {
    int id, w, h, radius;
    Draw draw;
};

std::vector<ModuleBitmap> ModuleBitmaps() {
    std::vector<ModuleBitmap> items;
    // The number is captured by value because the drawing functions run later, in WriteModule,
    // when the loop variable is gone. The ids here and below must agree with the constants in
    // res/card_ids.h; face 53, the big joker, becomes 28653.
    for (int i = 0; i < 54; ++i)
        items.push_back({28600 + i, 71, 96, kFaceRadius, [i](cairo_t* cr, int w, int h) { DrawFace(cr, w, h, i); }});
    for (int k = 0; k < 3; ++k)
        items.push_back({28785 + k, 71, 96, kFaceRadius,
                         [k](cairo_t* cr, int w, int h) { DrawBack(cr, w, h, kPlainBacks[k], false); }});
    auto blue = [](cairo_t* cr, int w, int h) { DrawBack(cr, w, h, kBlueBack, true); };
    items.push_back({28788, 71, 96, kFaceRadius, blue});   // own hand, bottom
    items.push_back({28789, 68, 50, kSmallRadius, blue});  // left neighbour, lying
    items.push_back({28790, 50, 68, kSmallRadius, blue});  // partner
    items.push_back({28791, 68, 50, kSmallRadius, blue});  // right neighbour, lying
    items.push_back({28792, 50, 68, kSmallRadius, blue});  // deck, stacked bottom
    return items;
}

bool WriteModule(const std::string& folder) {
    mkdir((folder + "/card").c_str(), 0755);
    std::string manifest = "# Generated by res_gen: the card-image module's pictures.\n";
    for (const ModuleBitmap& item : ModuleBitmaps()) {
        cairo_surface_t* surface = Render(item.w, item.h, CAIRO_FORMAT_RGB24, item.draw);
        // Ids below 28785 are faces and get the grey rim. All backs, the three plain ones
        // included, get the blue back's rim.
        bool face = item.id < 28785;
        // Has to follow the drawing, which fills the corners, and precede the saving.
        Outline(surface, item.radius, face ? kFaceRim : kBlueBack.rim);
        std::string name = "card/" + std::to_string(item.id) + ".bmp";
        bool ok = WriteBmp24(surface, folder + "/" + name);
        cairo_surface_destroy(surface);
        if (!ok) return false;
        manifest += "BITMAP " + std::to_string(item.id) + " " + name + "\n";
    }
    // Written last, so a picture that fails leaves no new cards.txt behind.
    return WriteFile(folder + "/cards.txt", manifest);
}

bool WriteProgramBitmaps(const std::string& folder, std::string* manifest) {
    mkdir((folder + "/bitmap").c_str(), 0755);
    struct Mask {
        int id, w, h, radius;
    };
    // Sizes and radii must match those in ModuleBitmaps. With a different radius the key colour
    // would show at the corners, or parts of the rim would vanish.
    const Mask masks[] = {{28890, 96, 71, kFaceRadius},
                          {28891, 71, 96, kFaceRadius},
                          {28892, 68, 50, kSmallRadius},
                          {28893, 50, 68, kSmallRadius}};
    for (const Mask& mask : masks) {
        std::string name = "bitmap/" + std::to_string(mask.id) + ".bmp";
        if (!WriteBmp1(mask.w, mask.h,
                       [&mask](int x, int y) { return !InsideCard(x, y, mask.w, mask.h, mask.radius); },
                       folder + "/" + name))
            return false;
        *manifest += "2 " + std::to_string(mask.id) + " " + name + "\n";
    }
    // The bottom marker: a gold disc with a dark rim on the key colour, crisp so no edge mixes with it.
    cairo_surface_t* marker = Render(10, 10, CAIRO_FORMAT_RGB24, [](cairo_t* cr, int, int) {
        SetRgb(cr, kKey);
        cairo_paint(cr);
        // Antialiasing is switched off after the key colour is laid and before the discs, which
        // are painted from the largest to the smallest so that each leaves a ring of the one
        // below.
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_arc(cr, 5, 5, 4.6, 0, 2 * M_PI);
        SetRgb(cr, 0x7A3A00);
        cairo_fill(cr);
        cairo_arc(cr, 5, 5, 3.4, 0, 2 * M_PI);
        SetRgb(cr, 0xF4B820);
        cairo_fill(cr);
        cairo_rectangle(cr, 4, 4, 2, 2);
        SetRgb(cr, 0xFFF4C0);
        cairo_fill(cr);
    });
    bool ok = WriteBmp24(marker, folder + "/bitmap/326.bmp");
    cairo_surface_destroy(marker);
    if (!ok) return false;
    *manifest += "2 326 bitmap/326.bmp\n";
    return true;
}

bool WritePng(const std::string& folder, int id, int w, int h, const Draw& draw, std::string* manifest) {
    // ARGB32 keeps the alpha channel, which the translucent bubbles and banner need; the cards use
    // RGB24 with masks instead.
    cairo_surface_t* surface = Render(w, h, CAIRO_FORMAT_ARGB32, draw);
    std::string name = "png/" + std::to_string(id) + ".png";
    bool ok = cairo_surface_write_to_png(surface, (folder + "/" + name).c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    // A picture that could not be written gets no manifest line.
    if (ok) *manifest += "PNG " + std::to_string(id) + " " + name + "\n";
    return ok;
}

bool WriteProgramPngs(const std::string& folder, std::string* manifest) {
    mkdir((folder + "/png").c_str(), 0755);
    // Each id is tied to the side its tail points to, in agreement with the names in
    // res/card_ids.h: 335, the player's own bubble, points down.
    const struct {
        int id;
        Tail tail;
    } bubbles[] = {{334, Tail::Right}, {335, Tail::Bottom}, {336, Tail::Left}, {337, Tail::Top}};
    for (const auto& bubble : bubbles)
        if (!WritePng(folder, bubble.id, 187, 140,
                      [&bubble](cairo_t* cr, int w, int h) { DrawBubble(cr, w, h, bubble.tail); }, manifest))
            return false;
    return WritePng(folder, 342, 295, 28, DrawWaitBanner, manifest);
}

// The cloth stretched over views of odd shapes: the skin's tile repeated into a larger picture, so
// stretching it blurs little.
bool WriteStretchedCloth(const std::string& skin) {
    cairo_surface_t* tile = cairo_image_surface_create_from_png((skin + "/TableCloth.png").c_str());
    // Cairo returns an error surface rather than null when the PNG is missing or unreadable, so
    // the status is what tells, and even that surface is destroyed.
    if (cairo_surface_status(tile) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(tile);
        return false;
    }
    cairo_surface_t* cloth = Render(512, 512, CAIRO_FORMAT_RGB24, [tile](cairo_t* cr, int, int) {
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
        // Without repeating, the area beyond one tile would stay black. The nearest filter copies
        // the tile's pixels unchanged.
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
        cairo_pattern_destroy(pattern);
    });
    bool ok = WriteBmp24(cloth, skin + "/TableCloth.bmp");
    // The tile may go only now, as the drawing function passed to Render used it through a plain
    // pointer.
    cairo_surface_destroy(cloth);
    cairo_surface_destroy(tile);
    return ok;
}

}  // namespace

bool WriteCardPictures(const std::string& folder, std::string* manifest) {
    // TableCloth.png must already be in both skin folders, since the larger cloth is made from it.
    // These bitmaps get no manifest line.
    for (const char* skin : {"skin1", "skin2"})
        if (!WriteStretchedCloth(folder + "/skin/" + skin)) return false;
    // The chain stops at the first failure, leaving files and manifest lines of earlier steps in
    // place, so on false the caller's manifest may be partly filled.
    return WriteModule(folder) && WriteProgramBitmaps(folder, manifest) && WriteProgramPngs(folder, manifest);
}
