/*
 * Draws the card table's pictures with cairo and writes them as bitmaps or PNGs. Small path and
 * text helpers feed one draw function per picture, and Picture supplies the surface, runs the draw
 * function and saves the result. One entry point writes the numbered program bitmaps with their
 * manifest lines, another writes a skin's cards, call plate and tips, and a third only draws, for
 * a caller that has its own surface. The draw functions mostly use fixed coordinates, so the sizes
 * listed at the entry points must match them.
 */
#include "table_pictures.h"

#include "res/gen/gen_util.h"

#include <cairo.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

// Ground colours of the opaque pictures: magenta for most, green for the clock digits, white for
// the marks.
constexpr uint32_t kMagenta = 0xFF00FF;
constexpr uint32_t kKeyGreen = 0x00FF00;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr char kFont[] = "WenQuanYi Zen Hei";

// Text centred on (cx, cy). Keyed pictures take crisp text, so no edge pixel mixes with the key.
void Text(cairo_t* cr, const char* utf8, double size, bool bold, double cx, double cy, uint32_t rgb, bool crisp) {
    CentredText(cr, utf8, kFont, size, bold, cx, cy, rgb, crisp);
}

// Paints the whole surface and leaves the colour set.
void Fill(cairo_t* cr, uint32_t rgb) {
    SetRgb(cr, rgb);
    cairo_paint(cr);
}

// ---- Pips

void HeartPath(cairo_t* cr, double cx, double cy, double s) {
    // Starts at the foot, runs up the left side to the notch and mirrors back down the right. Like
    // the other path functions it only adds to the path; the caller sets the colour and fills.
    cairo_move_to(cr, cx, cy + s * 0.9);
    cairo_curve_to(cr, cx - s * 1.2, cy, cx - s * 0.9, cy - s * 0.9, cx, cy - s * 0.35);
    cairo_curve_to(cr, cx + s * 0.9, cy - s * 0.9, cx + s * 1.2, cy, cx, cy + s * 0.9);
    cairo_close_path(cr);
}

// The width is 1.4 s and the height 2 s: with s 7.5 about (8, 8) it spans y 0.5 to 15.5.
void DiamondPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx, cy - s);
    cairo_line_to(cr, cx + s * 0.7, cy);
    cairo_line_to(cr, cx, cy + s);
    cairo_line_to(cr, cx - s * 0.7, cy);
    cairo_close_path(cr);
}

void SpadePath(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx, cy - s * 0.9);
    cairo_curve_to(cr, cx + s * 1.2, cy, cx + s * 0.9, cy + s * 0.8, cx, cy + s * 0.3);
    cairo_curve_to(cr, cx - s * 0.9, cy + s * 0.8, cx - s * 1.2, cy, cx, cy - s * 0.9);
    cairo_close_path(cr);
    // The stem overlaps the body. Both run clockwise, so cairo's default winding rule fills the
    // overlap; opposite directions would cut a hole there.
    cairo_move_to(cr, cx, cy + s * 0.2);
    cairo_line_to(cr, cx + s * 0.35, cy + s);
    cairo_line_to(cr, cx - s * 0.35, cy + s);
    cairo_close_path(cr);
}

void ClubPath(cairo_t* cr, double cx, double cy, double s) {
    for (auto [dx, dy] : {std::pair<double, double>{0, -0.45}, {-0.45, 0.15}, {0.45, 0.15}}) {
        // Without a new subpath cairo_arc would draw a line from the end of the previous circle to
        // the start of this one.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + dx * s, cy + dy * s, s * 0.4, 0, 2 * M_PI);
    }
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + s * 0.35, cy + s);
    cairo_line_to(cr, cx - s * 0.35, cy + s);
    cairo_close_path(cr);
}

// Suit 0 diamonds, 1 clubs, 2 hearts, 3 spades.
void Pip(cairo_t* cr, int suit, double cx, double cy, double s) {
    // Fills with the current colour, which the caller must set. Any number other than 0 to 2 gives
    // a spade.
    switch (suit) {
        case 0: DiamondPath(cr, cx, cy, s); break;
        case 1: ClubPath(cr, cx, cy, s); break;
        case 2: HeartPath(cr, cx, cy, s); break;
        default: SpadePath(cr, cx, cy, s); break;
    }
    cairo_fill(cr);
}

// ---- Files

template <typename Draw>
bool Picture(const std::string& path, int w, int h, bool alpha, Draw draw) {
    // The file ending and the alpha flag are independent: alpha picks the surface format, the
    // ending picks the encoder. The draw function may be a plain function or a lambda with
    // captures and runs before this returns.
    cairo_surface_t* surface = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    // Opaque pictures get hard edges, so that shapes do not blend with the ground colour. Text is
    // controlled separately by its crisp flag.
    if (!alpha) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    draw(cr);
    cairo_destroy(cr);
    // The length test comes first because size() - 4 would wrap around for a shorter path.
    bool png = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
    bool ok = png ? cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS : WriteBmp24(surface, path);
    cairo_surface_destroy(surface);
    return ok;
}

// ---- The program's bitmaps

const char* const kGlyphs[14] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "J", "Q", "K", "A"};

// Fourteen cells of 13 pixels make the 182 pixel width listed in WriteTableBitmaps. Cell g starts
// at 13 * g, so K, at index 12, is centred on x 162.5.
void DigitStrip(cairo_t* cr, uint32_t ink, uint32_t rim) {
    Fill(cr, kMagenta);
    for (int g = 0; g < 14; ++g) {
        // A dark outline one pixel around the glyph keeps it readable on any background.
        for (auto [dx, dy] : {std::pair<int, int>{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
            Text(cr, kGlyphs[g], 17, true, 13 * g + 6.5 + dx, 10 + dy, rim, true);
        // Drawn after the four shifted copies, so the ink covers all but their outer edge.
        Text(cr, kGlyphs[g], 17, true, 13 * g + 6.5, 10, ink, true);
    }
}

// Ten cells of 13 pixels, 130 in all, each a dark plate with its digit; digit 3 is centred on x
// 45.5.
void ClockDigits(cairo_t* cr) {
    Fill(cr, kKeyGreen);
    for (int d = 0; d < 10; ++d) {
        RoundedRect(cr, 13 * d + 0.5, 0.5, 12, 22, 2);
        SetRgb(cr, 0x301008);
        cairo_fill(cr);
        Text(cr, kGlyphs[d], 18, true, 13 * d + 6.5, 11.5, 0xFFD800, true);
    }
}

// Drawn for a 16 x 16 picture; the ink distinguishes the black and red variants.
void Mark(cairo_t* cr, bool heart, uint32_t ink) {
    Fill(cr, kWhite);
    SetRgb(cr, ink);
    if (heart)
        HeartPath(cr, 8, 8, 7);
    else
        DiamondPath(cr, 8, 8, 7.5);
    cairo_fill(cr);
}

void InfoPanel(cairo_t* cr) {
    Fill(cr, kMagenta);
    RoundedRect(cr, 0.5, 0.5, 131, 87, 6);
    SetRgb(cr, 0xF4EBCF);
    cairo_fill_preserve(cr);
    SetRgb(cr, 0x6B4A1C);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The base score's row (digits from x 80 at y 17) and the trump's (cards from x 50 at y 50).
    Text(cr, Utf8(u8"底分"), 16, true, 40, 27, 0x6B2A10, true);
    // A dark box behind the score, from x 76 to 128 and y 15 to 39, enclosing the point where the
    // digits begin.
    SetRgb(cr, 0x2A4F1A);
    cairo_rectangle(cr, 76, 15, 52, 24);
    cairo_fill(cr);
    Text(cr, Utf8(u8"主"), 16, true, 26, 64, 0x6B2A10, true);
    SetRgb(cr, 0xD9CBA0);
    // The box ends at y 81, so a small card 29 pixels high placed at y 50 ends at 79, inside it.
    cairo_rectangle(cr, 48, 48, 63, 33);
    cairo_fill(cr);
}

void LevelBar(cairo_t* cr) {
    // The two labels are centred 60 pixels apart, the same distance as the two level positions.
    Fill(cr, kMagenta);
    RoundedRect(cr, 0.5, 0.5, 125, 28, 5);
    SetRgb(cr, 0x3A2A14);
    cairo_fill_preserve(cr);
    SetRgb(cr, 0xC9A54A);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The banker side's level goes at x 40, the other side's at x 100.
    Text(cr, Utf8(u8"庄"), 16, true, 22, 15, 0xE8C040, true);
    Text(cr, Utf8(u8"闲"), 16, true, 82, 15, 0xE8C040, true);
}

// ---- The default skin's files

// Index i: suit i / 13 (diamonds, clubs, hearts, spades), face i % 13 ("2" first); 52, 53 the jokers.
void SmallCard(cairo_t* cr, int index) {
    Fill(cr, kMagenta);
    RoundedRect(cr, 0.5, 0.5, 18, 28, 2);
    SetRgb(cr, kWhite);
    cairo_fill_preserve(cr);
    SetRgb(cr, 0x404040);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Has to come before the division: 52 / 13 is 4, which Pip would draw as a spade.
    if (index >= 52) {
        uint32_t ink = index == 52 ? 0x202020 : 0xC81010;
        Text(cr, index == 52 ? Utf8(u8"小") : Utf8(u8"大"), 11, true, 9.5, 8, ink, true);
        Text(cr, Utf8(u8"王"), 11, true, 9.5, 21, ink, true);
        return;
    }
    static const char* const kFaces[13] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
    // Index 35, for example, gives suit 2 and face 9, the jack of hearts.
    int suit = index / 13, face = index % 13;
    // The even suits, diamonds and hearts, are red.
    uint32_t ink = suit % 2 == 0 ? 0xC81010 : 0x202020;
    // Face 8 is "10", the only one with two characters, and takes a smaller size to fit the 19
    // pixel width.
    Text(cr, kFaces[face], face == 8 ? 10 : 12, true, 9.5, 8, ink, true);
    SetRgb(cr, ink);
    Pip(cr, suit, 9.5, 20.5, 5.5);
}

void CallPlate(cairo_t* cr) {
    Fill(cr, kMagenta);
    RoundedRect(cr, 0.5, 0.5, 264, 36, 8);
    SetRgb(cr, 0x24452A);
    cairo_fill_preserve(cr);
    SetRgb(cr, 0xC9A54A);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Eight slots at a pitch of 30: the first starts at x 13.5, the last at 223.5 and ends at
    // 251.5, inside the 265 wide plate.
    for (int i = 0; i < 8; ++i) {
        cairo_rectangle(cr, 13 + 30 * i + 0.5, 0.5, 28, 36);
        SetRgb(cr, 0x35603C);
        cairo_fill_preserve(cr);
        SetRgb(cr, 0x8AB07A);
        cairo_stroke(cr);
    }
}

// A framed tip with its text, opaque inside and clear outside.
void Tip(cairo_t* cr, int w, int h, const char* text, double size, uint32_t fill, uint32_t rim, uint32_t ink) {
    // Clearing sets every pixel to transparent. The operator must go back to OVER afterwards, or
    // the shapes that follow would erase instead of paint.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // The corner radius is 8 but never more than a third of the height. The inset of 1 keeps the 2
    // wide rim inside the picture.
    RoundedRect(cr, 1, 1, w - 2, h - 2, std::min(8.0, h / 3.0));
    SetRgb(cr, fill);
    cairo_fill_preserve(cr);
    SetRgb(cr, rim);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Text(cr, text, size, true, w / 2.0, h / 2.0, ink, false);
}

}  // namespace

void DrawAutoPlayPicture(cairo_t* cr, int w, int h) {
    // Set here because the caller supplies the context; WriteSkinPicture leaves antialiasing on.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    Fill(cr, 0x2F6FB8);
    cairo_rectangle(cr, 1, 1, w - 2, h - 2);
    SetRgb(cr, 0xBFD8F4);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Text(cr, Utf8(u8"托管中"), 22, true, w / 2.0, h / 2.0, 0xFFFFFF, true);
}

bool WriteTableBitmaps(const std::string& folder, std::string* manifest) {
    mkdir((folder + "/bitmap").c_str(), 0755);
    struct Item {
        int id, w, h;
        void (*draw)(cairo_t*);
    };
    // Width and height must fit the coordinates in each draw function. The lambdas capture
    // nothing, which lets them convert to the plain function pointer in Item.
    const Item items[] = {
        {160, 130, 23, ClockDigits},
        {315, 16, 16, [](cairo_t* cr) { Mark(cr, true, 0x101010); }},
        {316, 16, 16, [](cairo_t* cr) { Mark(cr, true, 0xD01010); }},
        {317, 16, 16, [](cairo_t* cr) { Mark(cr, false, 0x101010); }},
        {318, 16, 16, [](cairo_t* cr) { Mark(cr, false, 0xD01010); }},
        {275, 132, 88, InfoPanel},
        {270, 126, 29, LevelBar},
        {278, 182, 20, [](cairo_t* cr) { DigitStrip(cr, 0xF0C020, 0x402000); }},
        {323, 182, 20, [](cairo_t* cr) { DigitStrip(cr, 0x40E040, 0x003000); }},
    };
    // A line joins the manifest only after its picture is written; the first failure ends the loop
    // and leaves the earlier lines in place.
    for (const Item& item : items) {
        std::string name = "bitmap/" + std::to_string(item.id) + ".bmp";
        if (!Picture(folder + "/" + name, item.w, item.h, false, item.draw)) return false;
        *manifest += "2 " + std::to_string(item.id) + " " + name + "\n";
    }
    return true;
}

// The skin folder must already exist, as only its card subfolder is created here.
bool WriteTableSkinFiles(const std::string& skin) {
    mkdir((skin + "/card").c_str(), 0755);
    // File names count from 1: index 0, the two of diamonds, goes to 1.bmp and the red joker,
    // index 53, to 54.bmp.
    for (int i = 0; i < 54; ++i)
        if (!Picture(skin + "/card/" + std::to_string(i + 1) + ".bmp", 19, 29, false,
                     [i](cairo_t* cr) { SmallCard(cr, i); }))
            return false;
    if (!Picture(skin + "/callPlane.bmp", 265, 37, false, CallPlate)) return false;
    struct TipFile {
        const char* name;
        int w, h;
        const char* text;
        double size;
        uint32_t fill, rim, ink;
    };
    const TipFile tips[] = {
        {"ready.png", 76, 38, Utf8(u8"准备"), 20, 0x2F7A3A, 0xE8F4D8, 0xFFFFFF},
        {"wait.png", 190, 34, Utf8(u8"请您扣底"), 20, 0x7A2A10, 0xF3C64A, 0xFFF2C0},
        {"wait2.png", 190, 34, Utf8(u8"请您扣底"), 20, 0x8A5A08, 0xF3C64A, 0xFFFFFF},
        {"koudiwait.png", 190, 34, Utf8(u8"等待庄家扣底"), 20, 0x20406A, 0xA8C8F0, 0xFFFFFF},
        {"koudiwait2.png", 190, 34, Utf8(u8"等待对方扣底"), 20, 0x3A3A6A, 0xC0C0F0, 0xFFFFFF},
    };
    // The tips are the pictures here with an alpha channel, and their .png ending makes Picture
    // choose the PNG encoder.
    for (const TipFile& t : tips)
        if (!Picture(skin + "/" + t.name, t.w, t.h, true,
                     [&t](cairo_t* cr) { Tip(cr, t.w, t.h, t.text, t.size, t.fill, t.rim, t.ink); }))
            return false;
    return true;
}
