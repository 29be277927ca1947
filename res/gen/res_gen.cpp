// Draws the icons and synthesises the sounds of the program, deterministically: the same program
// writes the same bytes on every run. Writes the files and two manifests for res_embed into a folder:
//
//   res_gen OUTPUT_FOLDER
//
// program.txt lists the program's resources, system.txt the platform's stock icons; skin/skin1/ is the
// default skin (skin.ini and its pictures), installed into the build folder's skins folder; face/ holds
// the chat's emoticons, installed into the build folder's share folder.
#include <cairo.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "res/gen/gen_util.h"
#include "result_pictures.h"
#include "table_pictures.h"
#include "res/gen/faces.h"
#include "res/gen/popup_pictures.h"
#include "res/gen/card_pictures.h"
#include "res/gen/call_buttons.h"

namespace {

// ---- Sounds: 16-bit mono PCM at 22050 Hz, each a few tones, sweeps and noise bursts mixed together.

constexpr int kRate = 22050;

// Noise takes no pitch: Sample ignores the phase for it, so noise tones carry 0 in both frequency
// fields.
enum class Wave { Sine, Square, Triangle, Noise };

// One component of a sound, with its start counted from the beginning of the sound. Tones may
// overlap; Render adds them up. The level matters only relative to the other tones of the same
// recipe, because Render scales the finished mix to a fixed peak.
struct Tone {
    double startMs;
    double lengthMs;
    double fromHz;
    double toHz;  // a linear sweep from fromHz
    Wave wave;
    double level;
    double decayMs;  // time for the level to fall to 1/e after the attack; 0 keeps it steady
};

// The id names the .wav file, goes into the manifest line and seeds the noise generator, so
// changing an id also changes the bytes of any noise in that sound.
struct SoundRecipe {
    int id;
    std::vector<Tone> tones;
};

// Notes of the equal-tempered scale around A4.
constexpr double kC5 = 523.25, kD5 = 587.33, kE5 = 659.26, kG5 = 783.99, kA5 = 880.0, kB5 = 987.77,
                 kC6 = 1046.5, kE6 = 1318.5, kG6 = 1568.0, kC7 = 2093.0;

// Each note becomes two tones: a triangle at its pitch and a quieter sine an octave above that
// fades sooner. A lengthMs above stepMs lets the notes ring into each other: four notes with step
// 90 and length 200 start at 0, 90, 180 and 270 ms, and the last ends at 470 ms.
std::vector<Tone> Arpeggio(std::initializer_list<double> notes, double stepMs, double lengthMs,
                           double level) {
    std::vector<Tone> tones;
    double start = 0;
    for (double note : notes) {
        tones.push_back({start, lengthMs, note, note, Wave::Triangle, level, lengthMs / 2});
        tones.push_back({start, lengthMs, note * 2, note * 2, Wave::Sine, level / 4, lengthMs / 3});
        start += stepMs;
    }
    return tones;
}

// Sounds() calls this with 0 to 6. Six seconds left gives 700 + 110 * 1 = 810 Hz, zero gives 700 +
// 110 * 7 = 1470 Hz.
std::vector<Tone> CountdownTick(int secondsLeft) {
    // Fewer seconds left sound higher and more urgent.
    double pitch = 700 + 110 * (7 - secondsLeft);
    // Both tones are 70 ms long; the sine doubles the square's pitch an octave higher.
    return {{0, 70, pitch, pitch, Wave::Square, 0.35, 25},
            {0, 70, pitch * 2, pitch * 2, Wave::Sine, 0.2, 20}};
}

// Builds the whole table by value; main renders the entries in this order, which is also their
// order in the manifest.
std::vector<SoundRecipe> Sounds() {
    // The numbers follow the field order of Tone: start, length, from, to, wave, level, decay. In
    // 2004 the second tone starts at 110 ms while the first lasts until 120, so the two overlap
    // for 10 ms.
    std::vector<SoundRecipe> sounds = {
        {2000, {{0, 60, 0, 0, Wave::Noise, 0.7, 20}}},                                         // card dealt
        {2001, {{0, 110, 190, 90, Wave::Sine, 0.9, 35}, {0, 25, 0, 0, Wave::Noise, 0.4, 8}}},  // play
        {2002, {{0, 160, kE5, kE5, Wave::Triangle, 0.5, 60}}},                                 // unused
        {2003,
         {{0, 160, kE6, kE6, Wave::Sine, 0.8, 50}, {0, 160, kE6 * 1.5, kE6 * 1.5, Wave::Sine, 0.2, 40}}},
        {2004, {{0, 120, kE5, kE5, Wave::Triangle, 0.7, 60}, {110, 160, kA5, kA5, Wave::Triangle, 0.7, 70}}},
        {2005, {{0, 320, 420, 180, Wave::Square, 0.45, 150}}},  // failed throw
        {2006, {{0, 70, kA5, kA5, Wave::Sine, 0.8, 0}, {120, 70, kA5, kA5, Wave::Sine, 0.8, 0}}},  // turn
        {2007, {{0, 260, 600, 1500, Wave::Sine, 0.7, 150}, {0, 260, 1200, 3000, Wave::Sine, 0.15, 100}}},
        {2008, Arpeggio({kC5, kE5, kG5, kC6}, 90, 200, 0.6)},  // play phase begins
        {2009, {{0, 150, 0, 0, Wave::Noise, 0.5, 60}, {0, 150, 300, 500, Wave::Sine, 0.3, 60}}},
        {2010, {{0, 120, kD5, kD5, Wave::Triangle, 0.5, 50}}},                                       // unused
        {2011, {{0, 90, kG6, kG6, Wave::Sine, 0.6, 40}, {70, 180, kC7, kC7, Wave::Sine, 0.6, 70}}},  // points
        {2012, {{0, 120, 330, 300, Wave::Triangle, 0.8, 50}}},                                       // pass
        {2013, {{0, 90, 740, 740, Wave::Sine, 0.7, 40}, {100, 90, 555, 555, Wave::Sine, 0.7, 40}}},
        {2014, Arpeggio({kC5, kE5, kG5, kC6, kE6}, 55, 140, 0.55)},  // run of triples
        {2015, Arpeggio({kC5, kE5, kG5, kC6}, 60, 140, 0.55)},       // run of pairs
        {2016, {{0, 140, kB5, kB5, Wave::Triangle, 0.5, 50}}},       // unused
        {2017, Arpeggio({kG5, kG5, kG5}, 70, 110, 0.6)},             // triple
        {2018,
         {{0, 400, kC6, kC6, Wave::Sine, 0.6, 150},
          {0, 400, kG6, kG6, Wave::Sine, 0.35, 120},
          {0, 400, kC7, kC7, Wave::Sine, 0.2, 90}}},  // counter gained
    };
    // The id encodes the seconds left: 29000 is the tick for zero and 29006 the one for six.
    for (int n = 0; n <= 6; ++n) sounds.push_back({29000 + n, CountdownTick(n)});
    sounds.push_back({29007, {{0, 60, 500, 500, Wave::Sine, 0.5, 20}}});  // unused
    sounds.push_back({29008, {{0, 60, 560, 560, Wave::Sine, 0.5, 20}}});  // unused
    sounds.push_back({29009, {{0, 60, 620, 620, Wave::Sine, 0.5, 20}}});  // unused
    sounds.push_back(
        {29010, {{0, 18, 2400, 1800, Wave::Square, 0.4, 5}, {0, 12, 0, 0, Wave::Noise, 0.3, 4}}});
    sounds.push_back({29011, {{0, 80, 450, 450, Wave::Triangle, 0.5, 30}}});  // unused
    sounds.push_back(
        {29012, {{0, 300, kA5, kA5, Wave::Sine, 0.7, 150}, {260, 400, kE5, kE5, Wave::Sine, 0.7, 200}}});
    sounds.push_back(
        {29013, {{0, 160, kA5, kA5, Wave::Sine, 0.7, 80}, {140, 220, kE5, kE5, Wave::Sine, 0.7, 100}}});
    sounds.push_back({29014, Arpeggio({kG5, kC6, kE6, kG6}, 110, 300, 0.5)});  // countdown box, result
    sounds.push_back(
        {29015, {{0, 180, kE5, kE5, Wave::Sine, 0.6, 90}, {150, 220, kC5, kC5, Wave::Sine, 0.6, 110}}});
    return sounds;
}

// A fixed linear congruential generator per sound keeps the noise the same on every run.
struct Noise {
    // Must be set by whoever creates the generator. Every call to Next advances it, so the values
    // a tone gets depend on how many samples were drawn before it.
    uint32_t state;
    double low = 0;
    double Next() {
        state = state * 1664525u + 1013904223u;
        // Takes the upper 24 bits, since the low bits of such a generator repeat after short
        // periods, and maps them to the range from -1 up to but not including 1.
        double white = static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2 - 1;
        // Each step moves 35 percent of the way towards the new random value, so the result stays
        // between -1 and 1 and changes less abruptly than the raw noise.
        low += 0.35 * (white - low);  // a soft low-pass: a swish rather than a hiss
        return low;
    }
};

// The phase counts cycles, not radians, and must lie in [0, 1), which Render ensures. Square
// swings between 0.6 and -0.6, while sine and triangle reach 1.
double Sample(Wave wave, double phase, Noise& noise) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(2 * M_PI * phase);
        case Wave::Square:
            return phase < 0.5 ? 0.6 : -0.6;
        case Wave::Triangle:
            // Rises from -1 at phase 0 through 0 at 0.25 to 1 at 0.5, then falls back the same
            // way.
            return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        case Wave::Noise:
            return noise.Next();
    }
    // Reached only for a value outside the enum; it yields silence.
    return 0;
}

// Mixes in floating point first and converts to 16 bits only at the end, so overlapping tones may
// add up beyond 1 on the way without clipping.
std::vector<int16_t> Render(const SoundRecipe& recipe) {
    double endMs = 0;
    for (const Tone& tone : recipe.tones) endMs = std::max(endMs, tone.startMs + tone.lengthMs);
    // Adds 10 ms of silence after the last tone. A recipe ending at 60 ms gives 70 * 22050 / 1000
    // = 1543.5, cut to 1543 samples.
    size_t count = static_cast<size_t>((endMs + 10) * kRate / 1000);
    std::vector<double> mix(count, 0.0);
    // The product wraps at 32 bits, and since the multiplier is odd, different ids get different
    // seeds. All noise tones of a recipe draw from this one generator, so their order in the
    // recipe affects the output.
    Noise noise{static_cast<uint32_t>(recipe.id) * 2654435761u};
    for (const Tone& tone : recipe.tones) {
        size_t start = static_cast<size_t>(tone.startMs * kRate / 1000);
        size_t length = static_cast<size_t>(tone.lengthMs * kRate / 1000);
        double phase = 0;
        // The second condition keeps the writes inside mix whatever the rounding of start and
        // length.
        for (size_t i = 0; i < length && start + i < count; ++i) {
            double t = static_cast<double>(i) / kRate * 1000;  // ms into the tone
            // The level climbs over the first 4 ms and drops over the last 6, because a tone that
            // starts or stops at full level would click.
            double attack = std::min(1.0, t / 4);
            double release = std::min(1.0, (tone.lengthMs - t) / 6);
            // The decay begins only when the attack is over: with decayMs 20 the factor is 1 until
            // 4 ms and 1/e at 24 ms.
            double decay = tone.decayMs > 0 ? std::exp(-std::max(0.0, t - 4) / tone.decayMs) : 1.0;
            mix[start + i] += tone.level * attack * release * decay * Sample(tone.wave, phase, noise);
            // The phase is accumulated from the momentary frequency rather than computed as
            // frequency times time; this keeps the wave continuous while the pitch sweeps.
            double hz = tone.fromHz + (tone.toHz - tone.fromHz) * t / tone.lengthMs;
            phase += hz / kRate;
            // Keeps only the fraction of the cycle, as Sample needs.
            phase -= std::floor(phase);
        }
    }
    // Brings the loudest sample to 70 percent of full scale, about 22937, so the cast to 16 bits
    // cannot overflow. A silent mix gets gain 0, which avoids dividing by zero.
    double peak = 0;
    for (double v : mix) peak = std::max(peak, std::fabs(v));
    double gain = peak > 0 ? 0.7 / peak : 0;
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(std::lround(mix[i] * gain * 32767));
    return samples;
}

// Puts the 44-byte header of a plain PCM wave file before the samples; the sizes in it must agree
// with the data that follows.
std::string WaveFile(const std::vector<int16_t>& samples) {
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
    PutLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    // Length of the format chunk, the six fields up to the bits per sample.
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, 1, 2);  // mono
    PutLe(out, kRate, 4);
    // Bytes per second, 44100: the rate times 2 bytes for the single channel. The next two fields
    // are the bytes per sample frame and the bits per sample.
    PutLe(out, kRate * 2, 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    out += "data";
    PutLe(out, dataBytes, 4);
    // The cast to unsigned 16 bits keeps a negative sample from being sign-extended: -1 is passed
    // on as 65535.
    for (int16_t s : samples) PutLe(out, static_cast<uint16_t>(s), 2);
    return out;
}

// ---- Icons: the four message-box icons, 32x32 with alpha, drawn with paths only (no fonts).

void Disc(cairo_t* cr, uint32_t fill, uint32_t rim) {
    // With its 1.5 wide rim the disc reaches 14.75 from the centre, so it fits the 32 x 32
    // picture. The path is preserved by the fill so that the rim can be stroked along it.
    cairo_arc(cr, 16, 16, 14, 0, 2 * M_PI);
    SetRgb(cr, fill);
    cairo_fill_preserve(cr);
    SetRgb(cr, rim);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// Fills with the current colour. The path must be empty when it is called, since cairo_arc would
// join a current point to the circle with a line.
void Dot(cairo_t* cr, double x, double y, double r) {
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
}

// Disc leaves the rim colour set, so white has to be chosen after it.
void DrawInformation(cairo_t* cr) {
    Disc(cr, 0x2A6FD6, 0x174C9C);
    SetRgb(cr, 0xFFFFFF);
    Dot(cr, 16, 9.5, 2.4);
    cairo_rectangle(cr, 14, 13.5, 4, 11.5);
    cairo_fill(cr);
}

// The two strokes of the cross are separate subpaths, drawn by a single cairo_stroke.
void DrawError(cairo_t* cr) {
    Disc(cr, 0xD83A32, 0x9A1D17);
    SetRgb(cr, 0xFFFFFF);
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 10.5, 10.5);
    cairo_line_to(cr, 21.5, 21.5);
    cairo_move_to(cr, 21.5, 10.5);
    cairo_line_to(cr, 10.5, 21.5);
    cairo_stroke(cr);
}

void DrawQuestion(cairo_t* cr) {
    Disc(cr, 0x2A6FD6, 0x174C9C);
    SetRgb(cr, 0xFFFFFF);
    cairo_set_line_width(cr, 3.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Angles grow clockwise on the screen, as y points down. The hook runs from the left (189
    // degrees) over the top to the lower right (54 degrees past a full turn), and the line then
    // leads back to the middle.
    cairo_arc(cr, 16, 12, 5, M_PI * 1.05, M_PI * 2.3);
    cairo_line_to(cr, 16, 19);
    cairo_stroke(cr);
    Dot(cr, 16, 24, 2.2);
}

void DrawWarning(cairo_t* cr) {
    cairo_move_to(cr, 16, 2.5);
    cairo_line_to(cr, 30, 28.5);
    cairo_line_to(cr, 2, 28.5);
    // Closing the path gives the last corner a proper join as well; without it the outline would
    // end in two loose ends there.
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetRgb(cr, 0xF2C230);
    cairo_fill_preserve(cr);
    SetRgb(cr, 0x9C7410);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The stroke above has emptied the path, so the exclamation mark starts afresh in black over
    // the yellow.
    SetRgb(cr, 0x000000);
    cairo_set_line_width(cr, 3.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 16, 11);
    cairo_line_to(cr, 16, 19.5);
    cairo_stroke(cr);
    Dot(cr, 16, 24.5, 2);
}

// The draw function gets a context on an empty 32 x 32 picture.
struct IconRecipe {
    int id;
    void (*draw)(cairo_t*);
};

// The stock icon ids of the message boxes: hand (error), question, exclamation, asterisk.
const IconRecipe kStockIcons[] = {
    {32513, DrawError},
    {32514, DrawQuestion},
    {32515, DrawWarning},
    {32516, DrawInformation},
};

// A new ARGB32 surface is fully transparent, so whatever the recipe leaves undrawn stays clear.
// Cairo carries errors along in its objects, so a surface that could not be created shows up in
// the status of the write.
bool WriteIcon(const IconRecipe& icon, const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
    cairo_t* cr = cairo_create(surface);
    icon.draw(cr);
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

// ---- The program's own icon (151): a card fan on a green disc, opaque inside the disc.

void DrawProgramIcon(cairo_t* cr) {
    // The cards are drawn from left to right, each over the one before.
    Disc(cr, 0x2E8B57, 0x1B5E3A);
    for (int i = 0; i < 3; ++i) {
        // Save and restore confine the shift and turn to one card; otherwise each card would add
        // to the transformation of the last.
        cairo_save(cr);
        cairo_translate(cr, 16, 20);
        // Turns by -0.35, 0 and 0.35 radians, about 20 degrees to either side. The pivot at (16,
        // 20) lies 2 above the foot of the card, which makes the cards spread like a hand.
        cairo_rotate(cr, (i - 1) * 0.35);
        cairo_rectangle(cr, -5, -12, 10, 14);
        SetRgb(cr, 0xFFFFFF);
        cairo_fill_preserve(cr);
        SetRgb(cr, 0x333333);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    SetRgb(cr, 0xC8102E);
    Dot(cr, 16, 13, 2.5);
}

// The manifest holds the path relative to the output folder, while the picture is written to the
// full path. The line is added only once the picture exists.
bool WriteProgramIcon(const std::string& folder, std::string* manifest) {
    const IconRecipe icon{151, DrawProgramIcon};
    std::string name = "icon/" + std::to_string(icon.id) + ".png";
    if (!WriteIcon(icon, folder + "/" + name)) return false;
    *manifest += "PNG " + std::to_string(icon.id) + " " + name + "\n";
    return true;
}

// ---- The default skin: skin.ini and the pictures the panes ask the skin library for, drawn with
// paths only. Opaque pictures; magenta (255, 0, 255) marks what the panes draw as transparent.

struct SkinPicture {
    const char* name;
    int width;
    int height;
    void (*draw)(cairo_t*, int width, int height);
};

// Covers the whole surface and leaves the colour set for later drawing.
void FillAll(cairo_t* cr, uint32_t rgb) {
    SetRgb(cr, rgb);
    cairo_paint(cr);
}

// The ground of a badge. It also leaves antialiasing off in the context, which the caller's
// further shapes rely on.
void Badge(cairo_t* cr, int w, int h, uint32_t fill, uint32_t rim) {
    FillAll(cr, 0xFF00FF);
    // Must come before the shapes: an edge pixel mixed from badge and magenta would no longer
    // equal the key and would show as a pink fringe.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // The half-pixel inset puts the 1 wide outline on whole pixels.
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 5);
    SetRgb(cr, fill);
    cairo_fill_preserve(cr);
    SetRgb(cr, rim);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// Connection lost: a grey badge with a cut line.
void DrawOfflineBadge(cairo_t* cr, int w, int h) {
    Badge(cr, w, h, 0x7A7A7A, 0x3C3C3C);
    SetRgb(cr, 0xFFFFFF);
    cairo_set_line_width(cr, 2);
    // At 48 x 20 the line runs from x 8 to 20 and from 28 to 40 at y 10, and the red cut crosses
    // the gap from (21, 4) to (27, 16).
    cairo_move_to(cr, 8, h / 2.0);
    cairo_line_to(cr, w / 2.0 - 4, h / 2.0);
    cairo_move_to(cr, w / 2.0 + 4, h / 2.0);
    cairo_line_to(cr, w - 8, h / 2.0);
    cairo_stroke(cr);
    SetRgb(cr, 0xE04030);
    cairo_move_to(cr, w / 2.0 - 3, 4);
    cairo_line_to(cr, w / 2.0 + 3, h - 4);
    cairo_stroke(cr);
}

// The banker's mark: a gold disc with a crown.
void DrawBankerMark(cairo_t* cr, int w, int h) {
    FillAll(cr, 0xFF00FF);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // At 25 x 25 the centre is 12.5 and the radius 11.5, which leaves room for the rim.
    cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 1, 0, 2 * M_PI);
    SetRgb(cr, 0xE8B923);
    cairo_fill_preserve(cr);
    SetRgb(cr, 0x8A6508);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    SetRgb(cr, 0xB0200E);
    // The crown has fixed coordinates made for the 25 x 25 size in kSkinPictures; unlike the disc
    // it does not follow w and h.
    cairo_move_to(cr, 6, 16);
    cairo_line_to(cr, 6, 8);
    cairo_line_to(cr, 9, 12);
    cairo_line_to(cr, 12, 6);
    cairo_line_to(cr, 15, 12);
    cairo_line_to(cr, 18, 8);
    cairo_line_to(cr, 18, 16);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Splitter bars: a raised bar across their short side, so they tile along the long one.
void DrawSplitterVertical(cairo_t* cr, int w, int h) {
    // The colour varies only with x, so all rows are alike and the bar can repeat downwards
    // without a seam.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.55, 0.62, 0.50);
    cairo_pattern_add_color_stop_rgb(p, 0.5, 0.80, 0.86, 0.74);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.40, 0.47, 0.36);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this releases just the one from the
    // create call.
    cairo_pattern_destroy(p);
}

// The same three shades, but running from top to bottom, so all columns are alike.
void DrawSplitterHorizontal(cairo_t* cr, int w, int h) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.55, 0.62, 0.50);
    cairo_pattern_add_color_stop_rgb(p, 0.5, 0.80, 0.86, 0.74);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.40, 0.47, 0.36);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// The operate bar's background: a tile of soft diagonal stripes.
void DrawOperateBackground(cairo_t* cr, int w, int h) {
    FillAll(cr, 0xD8E2CC);
    SetRgb(cr, 0xCCD8BE);
    cairo_set_line_width(cr, 3);
    // Starts at -h because a stripe beginning left of the tile still crosses it on its way up. In
    // the 64 x 64 tile the spacing of 8 divides the width, so the stripes continue in the next
    // tile.
    for (int x = -h; x < w + h; x += 8) {
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + h, 0);
    }
    cairo_stroke(cr);
}

// Fills the triangle above the diagonal from top left to bottom right and sets a light dot near
// its corner.
void DrawCorner(cairo_t* cr, int w, int h) {
    FillAll(cr, 0xD8E2CC);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, w, 0);
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    SetRgb(cr, 0x6E8A58);
    cairo_fill(cr);
    SetRgb(cr, 0xF4F8EE);
    Dot(cr, w - 4, 4, 1.6);
}

// Green felt: a fixed noise over the table colour, so the tile looks woven and repeats exactly.
void DrawTableCloth(cairo_t* cr, int w, int h) {
    // The pixels are written straight into the surface's memory, so cairo must first finish its
    // pending drawing, and must be told afterwards that the contents changed. This needs a surface
    // with 32 bits per pixel, as WriteSkinPicture creates.
    cairo_surface_t* target = cairo_get_target(cr);
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    int stride = cairo_image_surface_get_stride(target);
    // The fixed start value gives the same grain on every run.
    uint32_t state = 0x5EED1234u;
    for (int y = 0; y < h; ++y) {
        // Rows are stride bytes apart, which need not equal the width times 4.
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            state = state * 1664525u + 1013904223u;
            // A fine, faint grain: the view stretches the picture over the table, and a coarse one
            // would show as blocks.
            int shade = static_cast<int>(state >> 30) - 2 + (((x + y) % 4 == 0) ? 2 : 0);
            // The top two bits give 0 to 3, so the shade runs from -2 to 1, or 0 to 3 on every
            // fourth diagonal. Green thus stays within 98 to 103, red within 17 to 19 and blue
            // within 29 to 31.
            int g = std::clamp(100 + shade, 0, 255), r = std::clamp(18 + shade / 2, 0, 255),
                b = std::clamp(30 + shade / 2, 0, 255);
            row[x] = static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
        }
    }
    cairo_surface_mark_dirty(target);
}

// The communication wait box's background: stretched over the whole box.
void DrawWaitBackground(cairo_t* cr, int w, int h) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.93, 0.96, 0.89);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.78, 0.85, 0.70);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    SetRgb(cr, 0x6E8A58);
    cairo_set_line_width(cr, 2);
    // A 2 wide line centred 1 pixel inside covers exactly the two outermost pixels.
    cairo_rectangle(cr, 1, 1, w - 2, h - 2);
    cairo_stroke(cr);
}

// Drives both WriteSkinPicture and the bitmap section of SkinIni, so one entry here yields the
// file and its setting. Some draw functions use fixed coordinates, such as the outline of the 217
// x 334 panel, so a size cannot be changed here alone.
const SkinPicture kSkinPictures[] = {
    {"tuoguanzhong", 150, 34, DrawAutoPlayPicture},
    {"offline", 48, 20, DrawOfflineBadge},
    {"zhuang", 25, 25, DrawBankerMark},
    {"SplitterVerBK", 8, 64, DrawSplitterVertical},
    {"SplitterHorBK", 64, 6, DrawSplitterHorizontal},
    {"OperateBK", 64, 64, DrawOperateBackground},
    {"CornerRightTop", 16, 16, DrawCorner},
    {"jieguot", 217, 334, DrawResultPanelPicture},
    {"guanbi", 248, 28, DrawResultCloseButton},
    {"TableCloth", 256, 256, DrawTableCloth},
    {"CommDlgBK", 320, 80, DrawWaitBackground},
};

// The night-blue skin: the same pictures with green and blue exchanged; the transparent key stays.
uint32_t SwapGreenBlue(uint32_t rgb) {
    // Exchanging the two channels would turn magenta into yellow, 0xFFFF00, and the panes would no
    // longer take it for transparent.
    if ((rgb & 0xFFFFFF) == 0xFF00FF) return rgb;
    // Red stays in place: 0x00640F becomes 0x000F64.
    return (rgb & 0xFF0000) | ((rgb & 0xFF) << 8) | ((rgb >> 8) & 0xFF);
}

// Recolours the finished pixels in place, so the draw functions need to know only the green
// palette.
void ToBluePalette(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < cairo_image_surface_get_height(surface); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < cairo_image_surface_get_width(surface); ++x) row[x] = SwapGreenBlue(row[x]);
    }
    cairo_surface_mark_dirty(surface);
}

// The surface has no alpha channel, so transparency rests on the magenta key alone. The
// recolouring has to come after the drawing and before the write.
bool WriteSkinPicture(const SkinPicture& picture, const std::string& path, bool blue) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height);
    cairo_t* cr = cairo_create(surface);
    picture.draw(cr, picture.width, picture.height);
    cairo_destroy(cr);
    if (blue) ToBluePalette(surface);
    bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

// Cairo calls this repeatedly with successive pieces of the PNG; the closure is the string that
// collects them.
cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The skin's icon: a 32x32 card in the skin's colours, as a PNG inside an icon container.
std::string SkinIcon(bool blue) {
    // An alpha format, because the area outside the rounded card is left transparent instead of
    // being filled with the key.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
    cairo_t* cr = cairo_create(surface);
    RoundedRect(cr, 3.5, 1.5, 25, 29, 4);
    SetRgb(cr, 0xF8F8F0);
    cairo_fill_preserve(cr);
    SetRgb(cr, 0x2E461A);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    RoundedRect(cr, 7, 5, 18, 22, 3);
    SetRgb(cr, 0x00640F);
    cairo_fill(cr);
    cairo_destroy(cr);
    if (blue) ToBluePalette(surface);
    std::string png;
    cairo_surface_write_to_png_stream(surface, AppendPng, &png);
    cairo_surface_destroy(surface);
    // The directory is 22 bytes long: a 6-byte header and one 16-byte entry, followed by the PNG
    // data.
    std::string ico;
    PutLe(ico, 0, 2);   // reserved
    PutLe(ico, 1, 2);   // an icon
    PutLe(ico, 1, 2);   // one image
    // Width and height take one byte each.
    ico += static_cast<char>(32);
    ico += static_cast<char>(32);
    ico += '\0';       // no palette
    ico += '\0';
    PutLe(ico, 1, 2);   // planes
    PutLe(ico, 32, 2);  // bits per pixel
    PutLe(ico, static_cast<uint32_t>(png.size()), 4);
    PutLe(ico, 22, 4);  // the image follows the directory
    return ico + png;
}

// A skin's settings, in GBK like every settings file of the program: the default green one, or the
// night-blue one with its own colours.
std::string SkinIni(bool blue) {
    std::string ini = std::string("[SKIN]\r\nName=") + (blue ? "夜蓝" : "经典绿") +
                      "\r\n\r\n"
                      "[DLGBAR]\r\nAdvertLeft=3\r\nAdvertTop=3\r\nBTNWidth=56\r\nBTNHeight=24\r\nBTNTopOffset=0\r\n"
                      "BTNInterval=4\r\n\r\n"
                      "[BitmapResource]\r\nDlgBarBKLeftWidth=0\r\n";
    // Writes one line per picture, such as offline=offline.png, matching the file names WriteSkin
    // uses.
    for (const SkinPicture& picture : kSkinPictures)
        ini += std::string(picture.name) + "=" + picture.name + ".png\r\n";
    ini += "\r\n[JPGResource]\r\n";
    // Most blue values are the green ones with the last two numbers exchanged, as SwapGreenBlue
    // does for pixels: 46 70 26 becomes 46 26 70. The frame colours are chosen separately.
    // Splitter width 8 and height 6 equal the short sides of the splitter pictures in both skins.
    if (blue)
        ini +=
            "\r\n[FRAMECOLOR]\r\nLeftIn=0 0 32\r\nLeftOut=80 96 160\r\nRightIn=200 208 228\r\n"
            "RightOut=240 244 255\r\n"
            "\r\n[SPLITTER]\r\nVerWidth=8\r\nHorHeight=6\r\n"
            "\r\n[CommColors]\r\nTableColor=0 0 64\r\nWaitBarfg=46 26 70\r\nWaitBarbg=115 66 148\r\n"
            "\r\n[SkinColors]\r\nColor0=216 204 226\r\nColor1=0 0 0\r\nColor2=110 88 138\r\nColor3=47 184 111\r\n";
    else
        ini +=
            "\r\n[FRAMECOLOR]\r\nLeftIn=0 0 0\r\nLeftOut=128 128 128\r\nRightIn=212 208 200\r\n"
            "RightOut=255 255 255\r\n"
            "\r\n[SPLITTER]\r\nVerWidth=8\r\nHorHeight=6\r\n"
            "\r\n[CommColors]\r\nTableColor=0 64 0\r\nWaitBarfg=46 70 26\r\nWaitBarbg=115 148 66\r\n"
            "\r\n[SkinColors]\r\nColor0=216 226 204\r\nColor1=0 0 0\r\nColor2=110 138 88\r\nColor3=47 111 184\r\n";
    return ini;
}

// Writes skin/skin1/ (green) or skin/skin2/ (night blue) under the output folder.
bool WriteSkin(const std::string& folder, const char* name, bool blue) {
    std::string skin = folder + "/skin/" + name;
    // mkdir creates one level at a time, so the parent comes first. Its result is not checked: an
    // existing folder is fine, and a missing one makes the writes below fail.
    mkdir((folder + "/skin").c_str(), 0755);
    mkdir(skin.c_str(), 0755);
    for (const SkinPicture& picture : kSkinPictures)
        if (!WriteSkinPicture(picture, skin + "/" + picture.name + ".png", blue)) return false;
    // Takes no palette flag, so both skins get the same cards, call plate and tips.
    if (!WriteTableSkinFiles(skin)) return false;
    // The settings are written last, after all the pictures they name.
    return WriteFile(skin + "/skin.ico", SkinIcon(blue)) && WriteFile(skin + "/skin.ini", SkinIni(blue));
}

// Stops at the first failure, so skin2 is not begun if skin1 could not be finished.
bool WriteDefaultSkin(const std::string& folder) {
    return WriteSkin(folder, "skin1", false) && WriteSkin(folder, "skin2", true);
}

}  // namespace

// Returns 0 on success, 1 when something cannot be written and 2 for wrong arguments. Each step
// ends the run on failure.
int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: res_gen OUTPUT_FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    // The empty entry stands for the output folder itself and has to come first, because the
    // others are created inside it.
    for (const char* sub : {"", "/sound", "/icon"}) mkdir((folder + sub).c_str(), 0755);

    std::string program = "# Generated by res_gen.\n";
    // Each manifest line holds the type, the id and the path relative to the output folder, for
    // example: sound 2000 sound/2000.wav.
    for (const SoundRecipe& sound : Sounds()) {
        std::string name = "sound/" + std::to_string(sound.id) + ".wav";
        if (!WriteFile(folder + "/" + name, WaveFile(Render(sound)))) {
            fprintf(stderr, "res_gen: cannot write %s\n", name.c_str());
            return 1;
        }
        program += "sound " + std::to_string(sound.id) + " " + name + "\n";
    }
    if (!WriteProgramIcon(folder, &program)) {
        fprintf(stderr, "res_gen: cannot write the program icon\n");
        return 1;
    }
    // Relies on the icon folder created at the start.
    if (!WriteFaceButtonIcon(folder + "/icon/152.png") || !WriteEmoticons(folder + "/face")) {
        fprintf(stderr, "res_gen: cannot write the emoticons\n");
        return 1;
    }
    program += "PNG 152 icon/152.png\n";  // the chat's face button
    // Kept apart from the program's list, since the stock icons go into their own manifest.
    std::string system = "# Generated by res_gen.\n";
    for (const IconRecipe& icon : kStockIcons) {
        std::string name = "icon/" + std::to_string(icon.id) + ".png";
        if (!WriteIcon(icon, folder + "/" + name)) {
            fprintf(stderr, "res_gen: cannot write %s\n", name.c_str());
            return 1;
        }
        system += "PNG " + std::to_string(icon.id) + " " + name + "\n";
    }
    // This helper and those below that take &program append their own lines to the program's
    // manifest.
    if (!WriteTableBitmaps(folder, &program)) {
        fprintf(stderr, "res_gen: cannot write the table's bitmaps\n");
        return 1;
    }
    if (!WritePopupBitmaps(folder, &program)) {
        fprintf(stderr, "res_gen: cannot write the popups' picture\n");
        return 1;
    }
    if (!WriteDefaultSkin(folder)) {
        fprintf(stderr, "res_gen: cannot write the default skin\n");
        return 1;
    }
    if (!WriteCallButtonBitmaps(folder, &program)) return 1;
    if (!WriteCardPictures(folder, &program)) {
        fprintf(stderr, "res_gen: cannot write the card pictures\n");
        return 1;
    }
    // Written last, so a run that failed earlier does not write manifests naming pictures it never
    // produced.
    if (!WriteFile(folder + "/program.txt", program) || !WriteFile(folder + "/system.txt", system)) {
        fprintf(stderr, "res_gen: cannot write the manifests\n");
        return 1;
    }
    return 0;
}
