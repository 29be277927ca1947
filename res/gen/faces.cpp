// The chat's emoticons: 0 is the system notice's mark, 1..40 are faces, each with its own expression,
// written as 24-bit BMP files of 20 x 20 on white (the picker's mask colour), with face.ini naming
// them; and the face button's icon. Paths only, no fonts, so the bytes are the same on every run.
#include "res/gen/faces.h"

#include "res/gen/gen_util.h"

#include <cairo.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

// Each value picks one case in DrawEyes. That switch has no default, so a value added here draws
// no eyes until it gets a case of its own; the same holds for Mouth in DrawMouth and Extra in
// DrawExtra.
enum class Eyes { Dots, Closed, Wink, Wide, Angry, Sleepy, Cross, Hearts, Sad, Glasses };
enum class Mouth { Smile, Grin, Frown, Open, Flat, Tongue, Wavy, Grit };
enum class Extra { None, Tear, Sweat, Blush, Anger };

// One row of kFaces, filled by position, so the member order must match the table. DrawFace reads
// the first four members; remark is used only as text for face.ini.
struct Face {
    Eyes eyes;
    Mouth mouth;
    Extra extra;
    uint32_t skin;
    const char* remark;  // the picker's tooltip
};

constexpr uint32_t kYellow = 0xFFD23C, kRed = 0xFF8C50, kPale = 0xF2DC8C, kPink = 0xFFC078;

// A row's place is its face number less one: the first row becomes 1.bmp and the last 40.bmp, so
// moving a row renumbers its picture and remark together. The size must agree with the loop in
// WriteEmoticons. A row left out at the end would be zeroed, with a null remark that cannot be
// appended to a string. The first row also serves as the button's icon.
const Face kFaces[40] = {
    {Eyes::Dots, Mouth::Smile, Extra::None, kYellow, "微笑"},
    {Eyes::Closed, Mouth::Grin, Extra::None, kYellow, "大笑"},
    {Eyes::Sad, Mouth::Frown, Extra::None, kPale, "难过"},
    {Eyes::Angry, Mouth::Frown, Extra::None, kRed, "生气"},
    {Eyes::Wide, Mouth::Open, Extra::None, kYellow, "惊讶"},
    {Eyes::Wink, Mouth::Smile, Extra::None, kYellow, "眨眼"},
    {Eyes::Closed, Mouth::Smile, Extra::Blush, kYellow, "害羞"},
    {Eyes::Sad, Mouth::Frown, Extra::Tear, kPale, "流泪"},
    {Eyes::Wink, Mouth::Tongue, Extra::None, kYellow, "调皮"},
    {Eyes::Glasses, Mouth::Smile, Extra::None, kYellow, "酷"},
    {Eyes::Dots, Mouth::Flat, Extra::None, kYellow, "发呆"},
    {Eyes::Sleepy, Mouth::Flat, Extra::None, kPale, "困"},
    {Eyes::Cross, Mouth::Wavy, Extra::None, kPale, "晕"},
    {Eyes::Hearts, Mouth::Smile, Extra::None, kPink, "喜欢"},
    {Eyes::Dots, Mouth::Wavy, Extra::None, kYellow, "撇嘴"},
    {Eyes::Dots, Mouth::Flat, Extra::Sweat, kYellow, "尴尬"},
    {Eyes::Angry, Mouth::Grit, Extra::None, kRed, "奋斗"},
    {Eyes::Sad, Mouth::Open, Extra::Tear, kPale, "大哭"},
    {Eyes::Closed, Mouth::Tongue, Extra::None, kYellow, "偷笑"},
    {Eyes::Wide, Mouth::Smile, Extra::Blush, kPink, "可爱"},
    {Eyes::Sleepy, Mouth::Smile, Extra::None, kYellow, "傲慢"},
    {Eyes::Dots, Mouth::Tongue, Extra::None, kYellow, "饥饿"},
    {Eyes::Wide, Mouth::Grit, Extra::Sweat, kPale, "惊恐"},
    {Eyes::Dots, Mouth::Smile, Extra::Sweat, kYellow, "流汗"},
    {Eyes::Closed, Mouth::Grin, Extra::Blush, kPink, "憨笑"},
    {Eyes::Glasses, Mouth::Flat, Extra::None, kYellow, "悠闲"},
    {Eyes::Angry, Mouth::Open, Extra::Anger, kRed, "咒骂"},
    {Eyes::Wide, Mouth::Wavy, Extra::None, kYellow, "疑问"},
    {Eyes::Dots, Mouth::Open, Extra::None, kYellow, "嘘"},
    {Eyes::Sad, Mouth::Wavy, Extra::None, kPale, "衰"},
    {Eyes::Cross, Mouth::Frown, Extra::Anger, kRed, "敲打"},
    {Eyes::Wink, Mouth::Grin, Extra::None, kYellow, "再见"},
    {Eyes::Sleepy, Mouth::Tongue, Extra::None, kYellow, "抠鼻"},
    {Eyes::Closed, Mouth::Open, Extra::None, kYellow, "鼓掌"},
    {Eyes::Angry, Mouth::Smile, Extra::None, kYellow, "坏笑"},
    {Eyes::Sad, Mouth::Flat, Extra::None, kPale, "委屈"},
    {Eyes::Wide, Mouth::Frown, Extra::Tear, kPale, "快哭了"},
    {Eyes::Angry, Mouth::Wavy, Extra::None, kYellow, "阴险"},
    {Eyes::Hearts, Mouth::Open, Extra::Blush, kPink, "亲亲"},
    {Eyes::Wide, Mouth::Frown, Extra::None, kPale, "可怜"},
};

// Expects an empty path, since cairo_arc first draws a line from a current point if there is one.
// The fill empties the path again, so calls can follow each other.
void Dot(cairo_t* cr, double x, double y, double r) {
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
}

void Line(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

// Starts at the bottom tip, curves up the left lobe to the notch and back down the right one. With
// y = 8 the tip is at 10.2 and the notch at 7.
void Heart(cairo_t* cr, double x, double y) {
    cairo_move_to(cr, x, y + 2.2);
    cairo_curve_to(cr, x - 3.2, y - 0.2, x - 1.6, y - 2.8, x, y - 1);
    cairo_curve_to(cr, x + 1.6, y - 2.8, x + 3.2, y - 0.2, x, y + 2.2);
    cairo_fill(cr);
}

// The eye centres, 7 and 13, mirror each other about the face's centre at x = 10. Colour and width
// are set first because the context still holds the values of the rim stroke; some cases then
// change them for themselves.
void DrawEyes(cairo_t* cr, Eyes eyes) {
    const double lx = 7, rx = 13, y = 8;
    SetRgb(cr, 0x3A2A10);
    cairo_set_line_width(cr, 1.2);
    switch (eyes) {
        case Eyes::Dots:
            Dot(cr, lx, y, 1.3);
            Dot(cr, rx, y, 1.3);
            break;
        case Eyes::Closed:  // smiling arcs
            for (double x : {lx, rx}) {
                // Cairo's y axis points down, so angles between pi and 2 pi run over the top of
                // the circle and give an upward arch. Stroking inside the loop empties the path;
                // otherwise a line would join the two eyes.
                cairo_arc(cr, x, y + 1, 1.7, M_PI * 1.1, M_PI * 1.9);
                cairo_stroke(cr);
            }
            break;
        case Eyes::Wink:
            Dot(cr, lx, y, 1.3);
            Line(cr, rx - 1.8, y, rx + 1.8, y);
            break;
        case Eyes::Wide:
            for (double x : {lx, rx}) {
                // White is set in each pass because the pass before ends with the dark colour. The
                // white goes down first, then its outline, then the pupil slightly below the
                // centre.
                SetRgb(cr, 0xFFFFFF);
                Dot(cr, x, y, 2.2);
                SetRgb(cr, 0x3A2A10);
                cairo_arc(cr, x, y, 2.2, 0, 2 * M_PI);
                cairo_set_line_width(cr, 0.8);
                cairo_stroke(cr);
                Dot(cr, x, y + 0.4, 1);
            }
            break;
        case Eyes::Angry:
            Dot(cr, lx, y + 0.5, 1.2);
            Dot(cr, rx, y + 0.5, 1.2);
            // The brows fall towards the nose: the left one runs from (5, 5) to (8.8, 6.6) and the
            // right one mirrors it. Sad slopes the other way, with the inner ends higher.
            Line(cr, lx - 2, y - 3, lx + 1.8, y - 1.4);
            Line(cr, rx + 2, y - 3, rx - 1.8, y - 1.4);
            break;
        case Eyes::Sleepy:
            Line(cr, lx - 2, y + 0.5, lx + 2, y + 0.5);
            Line(cr, rx - 2, y + 0.5, rx + 2, y + 0.5);
            break;
        case Eyes::Cross:
            for (double x : {lx, rx}) {
                Line(cr, x - 1.5, y - 1.5, x + 1.5, y + 1.5);
                Line(cr, x + 1.5, y - 1.5, x - 1.5, y + 1.5);
            }
            break;
        case Eyes::Hearts:
            SetRgb(cr, 0xE0202C);
            Heart(cr, lx, y);
            Heart(cr, rx, y);
            break;
        case Eyes::Sad:
            Dot(cr, lx, y + 0.5, 1.2);
            Dot(cr, rx, y + 0.5, 1.2);
            Line(cr, lx - 2, y - 1.5, lx + 1.8, y - 3);
            Line(cr, rx + 2, y - 1.5, rx - 1.8, y - 3);
            break;
        case Eyes::Glasses:
            // Both lenses are filled as one path, spanning x 4 to 9 and 11 to 16; the line after
            // them bridges the gap between.
            cairo_rectangle(cr, lx - 3, y - 1.8, 5, 3.4);
            cairo_rectangle(cr, rx - 2, y - 1.8, 5, 3.4);
            cairo_fill(cr);
            Line(cr, lx + 2, y - 1, rx - 2, y - 1);
            break;
    }
}

// Sets colour and width afresh, since DrawEyes may leave the heart red or the thinner 0.8 line
// behind.
void DrawMouth(cairo_t* cr, Mouth mouth) {
    const double cx = 10, y = 13.5;
    SetRgb(cr, 0x3A2A10);
    cairo_set_line_width(cr, 1.2);
    switch (mouth) {
        case Mouth::Smile:
            // With y pointing down, 0.2 pi to 0.8 pi passes through the bottom of the circle, so
            // the corners turn up. Frown uses 1.2 pi to 1.8 pi, over the top, from a centre placed
            // lower.
            cairo_arc(cr, cx, y - 2, 4, M_PI * 0.2, M_PI * 0.8);
            cairo_stroke(cr);
            break;
        case Mouth::Grin:
            cairo_move_to(cr, cx - 4.5, y - 1);
            cairo_line_to(cr, cx + 4.5, y - 1);
            // The arc starts at angle 0, which is exactly where the line above ended, and sweeps
            // below to the left corner, giving a half disc with a flat top.
            cairo_arc(cr, cx, y - 1, 4.5, 0, M_PI);
            cairo_close_path(cr);
            SetRgb(cr, 0x8A1C1C);
            cairo_fill(cr);
            break;
        case Mouth::Frown:
            cairo_arc(cr, cx, y + 3, 3.6, M_PI * 1.2, M_PI * 1.8);
            cairo_stroke(cr);
            break;
        case Mouth::Open:
            // The scale is in force only while the path is built, turning the circle into an
            // ellipse with radii 1.92 and 2.4. Restoring does not drop the path, but it does bring
            // back the old colour, so the fill colour is set afterwards.
            cairo_save(cr);
            cairo_translate(cr, cx, y);
            cairo_scale(cr, 1.6, 2);
            cairo_arc(cr, 0, 0, 1.2, 0, 2 * M_PI);
            cairo_restore(cr);
            SetRgb(cr, 0x8A1C1C);
            cairo_fill(cr);
            break;
        case Mouth::Flat:
            Line(cr, cx - 3, y, cx + 3, y);
            break;
        case Mouth::Tongue:
            cairo_arc(cr, cx, y - 2, 3.6, M_PI * 0.2, M_PI * 0.8);
            cairo_stroke(cr);
            SetRgb(cr, 0xE8506A);
            Dot(cr, cx + 1, y + 1.8, 1.6);
            break;
        case Mouth::Wavy:
            cairo_move_to(cr, cx - 4, y);
            cairo_curve_to(cr, cx - 2.5, y - 1.8, cx - 1.5, y + 1.8, cx, y);
            cairo_curve_to(cr, cx + 1.5, y - 1.8, cx + 2.5, y + 1.8, cx + 4, y);
            cairo_stroke(cr);
            break;
        case Mouth::Grit:
            cairo_rectangle(cr, cx - 4, y - 1.5, 8, 3);
            SetRgb(cr, 0xFFFFFF);
            // Keeps the rectangle so that the same path can be outlined; a plain fill would leave
            // nothing to stroke. The tooth lines then reuse the dark colour and thin width.
            cairo_fill_preserve(cr);
            SetRgb(cr, 0x3A2A10);
            cairo_set_line_width(cr, 0.8);
            cairo_stroke(cr);
            for (double x : {cx - 1.3, cx + 1.3}) Line(cr, x, y - 1.5, x, y + 1.5);
            break;
    }
}

// Uses fixed positions on the 20 x 20 canvas: the tear hangs below the left eye, while the sweat
// drop and the anger mark sit at the upper right and partly leave the disc.
void DrawExtra(cairo_t* cr, Extra extra) {
    switch (extra) {
        case Extra::None:
            break;
        case Extra::Tear:
            SetRgb(cr, 0x3C8CFF);
            cairo_move_to(cr, 5.5, 9.5);
            cairo_curve_to(cr, 3.8, 12.5, 4.5, 14, 5.5, 14);
            cairo_curve_to(cr, 6.5, 14, 7.2, 12.5, 5.5, 9.5);
            cairo_fill(cr);
            break;
        case Extra::Sweat:
            SetRgb(cr, 0x5AA0FF);
            cairo_move_to(cr, 16, 2.5);
            cairo_curve_to(cr, 14.3, 5.5, 15, 7, 16, 7);
            cairo_curve_to(cr, 17, 7, 17.7, 5.5, 16, 2.5);
            cairo_fill(cr);
            break;
        case Extra::Blush:
            // Set directly rather than through SetRgb, which gives opaque colours only: at 0.6
            // alpha the skin shows through the cheeks.
            cairo_set_source_rgba(cr, 0.95, 0.35, 0.4, 0.6);
            Dot(cr, 4.8, 11.5, 1.6);
            Dot(cr, 15.2, 11.5, 1.6);
            break;
        case Extra::Anger:
            SetRgb(cr, 0xD01818);
            cairo_set_line_width(cr, 1);
            Line(cr, 14.5, 1.5, 16, 3.5);
            Line(cr, 18.5, 1.5, 17, 3.5);
            Line(cr, 14.5, 5.5, 16, 3.5);
            Line(cr, 18.5, 5.5, 17, 3.5);
            break;
    }
}

// Later parts cover earlier ones, so the skin and rim come first. Radius 9 plus half the rim's
// width reaches 9.5, which keeps the circle inside the canvas. Nothing is painted outside it: the
// corners stay as the caller prepared them, white for the BMP files and transparent for the icon.
void DrawFace(cairo_t* cr, const Face& face) {
    cairo_arc(cr, 10, 10, 9, 0, 2 * M_PI);
    SetRgb(cr, face.skin);
    cairo_fill_preserve(cr);
    SetRgb(cr, 0xB07818);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    DrawEyes(cr, face.eyes);
    DrawMouth(cr, face.mouth);
    DrawExtra(cr, face.extra);
}

// The system notice's mark: a blue speech badge with a white exclamation mark.
void DrawNoticeMark(cairo_t* cr) {
    // The outline runs clockwise from the top right corner. Cairo joins each arc to the end of the
    // one before, which makes the straight edges, and the three line points form the tail at the
    // lower left.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 15, 5, 3, -M_PI / 2, 0);
    cairo_arc(cr, 15, 12, 3, 0, M_PI / 2);
    cairo_line_to(cr, 8, 15);
    cairo_line_to(cr, 4, 19);
    cairo_line_to(cr, 5, 15);
    cairo_arc(cr, 5, 12, 3, M_PI / 2, M_PI);
    cairo_arc(cr, 5, 5, 3, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
    SetRgb(cr, 0x1E64C8);
    cairo_fill(cr);
    SetRgb(cr, 0xFFFFFF);
    cairo_rectangle(cr, 9, 4, 2, 6);
    cairo_fill(cr);
    cairo_rectangle(cr, 9, 11.5, 2, 2);
    cairo_fill(cr);
}

// Paints the whole canvas white before drawing, because the pictures leave the corners bare and
// their smoothed edges must blend into white. A template, so it takes both the plain function and
// the capturing lambda. The surface is released whether or not the write succeeds.
template <typename Draw>
bool WriteEmoticon(const std::string& path, Draw draw) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 20, 20);
    cairo_t* cr = cairo_create(surface);
    SetRgb(cr, 0xFFFFFF);
    cairo_paint(cr);
    draw(cr);
    cairo_destroy(cr);
    bool ok = WriteFile(path, Bmp24File(surface));
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace

// The result of mkdir is not checked, as the folder may already exist; only the last path
// component is made, and a folder that could not be made shows up as a failed first write. The
// first failure ends the run, leaving the pictures written so far but not writing face.ini, which
// comes last.
bool WriteEmoticons(const std::string& folder) {
    mkdir(folder.c_str(), 0755);
    if (!WriteEmoticon(folder + "/0.bmp", DrawNoticeMark)) return false;
    std::string ini = "[Remark]\r\n0=系统通知\r\n";
    for (int n = 1; n <= 40; ++n) {
        const Face& face = kFaces[n - 1];
        if (!WriteEmoticon(folder + "/" + std::to_string(n) + ".bmp", [&](cairo_t* cr) { DrawFace(cr, face); }))
            return false;
        ini += std::to_string(n) + "=" + face.remark + "\r\n";
    }
    return WriteFile(folder + "/face.ini", ini);
}

// Draws the first face with no background: cairo clears a new ARGB32 surface to transparent, and
// PNG keeps that alpha. The target folder must already exist.
bool WriteFaceButtonIcon(const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20);
    cairo_t* cr = cairo_create(surface);
    DrawFace(cr, kFaces[0]);
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}
