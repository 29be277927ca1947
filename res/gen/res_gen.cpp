// Draws the icons and synthesises the sounds of the program, deterministically: the same program
// writes the same bytes on every run. Writes the files and two manifests for res_embed into a folder:
//
//   res_gen OUTPUT_FOLDER
//
// program.txt lists the program's resources, system.txt the platform's stock icons.
#include <cairo.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// ---- Sounds: 16-bit mono PCM at 22050 Hz, each a few tones, sweeps and noise bursts mixed together.

constexpr int kRate = 22050;

enum class Wave { Sine, Square, Triangle, Noise };

struct Tone {
    double startMs;
    double lengthMs;
    double fromHz;
    double toHz;  // a linear sweep from fromHz
    Wave wave;
    double level;
    double decayMs;  // time for the level to fall to 1/e after the attack; 0 keeps it steady
};

struct SoundRecipe {
    int id;
    std::vector<Tone> tones;
};

// Notes of the equal-tempered scale around A4.
constexpr double kC5 = 523.25, kD5 = 587.33, kE5 = 659.26, kG5 = 783.99, kA5 = 880.0, kB5 = 987.77,
                 kC6 = 1046.5, kE6 = 1318.5, kG6 = 1568.0, kC7 = 2093.0;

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

std::vector<Tone> CountdownTick(int secondsLeft) {
    // Fewer seconds left sound higher and more urgent.
    double pitch = 700 + 110 * (7 - secondsLeft);
    return {{0, 70, pitch, pitch, Wave::Square, 0.35, 25},
            {0, 70, pitch * 2, pitch * 2, Wave::Sine, 0.2, 20}};
}

std::vector<SoundRecipe> Sounds() {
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
    uint32_t state;
    double low = 0;
    double Next() {
        state = state * 1664525u + 1013904223u;
        double white = static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2 - 1;
        low += 0.35 * (white - low);  // a soft low-pass: a swish rather than a hiss
        return low;
    }
};

double Sample(Wave wave, double phase, Noise& noise) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(2 * M_PI * phase);
        case Wave::Square:
            return phase < 0.5 ? 0.6 : -0.6;
        case Wave::Triangle:
            return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        case Wave::Noise:
            return noise.Next();
    }
    return 0;
}

std::vector<int16_t> Render(const SoundRecipe& recipe) {
    double endMs = 0;
    for (const Tone& tone : recipe.tones) endMs = std::max(endMs, tone.startMs + tone.lengthMs);
    size_t count = static_cast<size_t>((endMs + 10) * kRate / 1000);
    std::vector<double> mix(count, 0.0);
    Noise noise{static_cast<uint32_t>(recipe.id) * 2654435761u};
    for (const Tone& tone : recipe.tones) {
        size_t start = static_cast<size_t>(tone.startMs * kRate / 1000);
        size_t length = static_cast<size_t>(tone.lengthMs * kRate / 1000);
        double phase = 0;
        for (size_t i = 0; i < length && start + i < count; ++i) {
            double t = static_cast<double>(i) / kRate * 1000;  // ms into the tone
            double attack = std::min(1.0, t / 4);
            double release = std::min(1.0, (tone.lengthMs - t) / 6);
            double decay = tone.decayMs > 0 ? std::exp(-std::max(0.0, t - 4) / tone.decayMs) : 1.0;
            mix[start + i] += tone.level * attack * release * decay * Sample(tone.wave, phase, noise);
            double hz = tone.fromHz + (tone.toHz - tone.fromHz) * t / tone.lengthMs;
            phase += hz / kRate;
            phase -= std::floor(phase);
        }
    }
    double peak = 0;
    for (double v : mix) peak = std::max(peak, std::fabs(v));
    double gain = peak > 0 ? 0.7 / peak : 0;
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(std::lround(mix[i] * gain * 32767));
    return samples;
}

void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string WaveFile(const std::vector<int16_t>& samples) {
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    PutLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, 1, 2);  // mono
    PutLe(out, kRate, 4);
    PutLe(out, kRate * 2, 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    out += "data";
    PutLe(out, dataBytes, 4);
    for (int16_t s : samples) PutLe(out, static_cast<uint16_t>(s), 2);
    return out;
}

// ---- Icons: the four message-box icons, 32x32 with alpha, drawn with paths only (no fonts).

void SetRgb(cairo_t* cr, uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

void Disc(cairo_t* cr, uint32_t fill, uint32_t rim) {
    cairo_arc(cr, 16, 16, 14, 0, 2 * M_PI);
    SetRgb(cr, fill);
    cairo_fill_preserve(cr);
    SetRgb(cr, rim);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void Dot(cairo_t* cr, double x, double y, double r) {
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
}

void DrawInformation(cairo_t* cr) {
    Disc(cr, 0x2A6FD6, 0x174C9C);
    SetRgb(cr, 0xFFFFFF);
    Dot(cr, 16, 9.5, 2.4);
    cairo_rectangle(cr, 14, 13.5, 4, 11.5);
    cairo_fill(cr);
}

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
    cairo_arc(cr, 16, 12, 5, M_PI * 1.05, M_PI * 2.3);
    cairo_line_to(cr, 16, 19);
    cairo_stroke(cr);
    Dot(cr, 16, 24, 2.2);
}

void DrawWarning(cairo_t* cr) {
    cairo_move_to(cr, 16, 2.5);
    cairo_line_to(cr, 30, 28.5);
    cairo_line_to(cr, 2, 28.5);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetRgb(cr, 0xF2C230);
    cairo_fill_preserve(cr);
    SetRgb(cr, 0x9C7410);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    SetRgb(cr, 0x000000);
    cairo_set_line_width(cr, 3.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 16, 11);
    cairo_line_to(cr, 16, 19.5);
    cairo_stroke(cr);
    Dot(cr, 16, 24.5, 2);
}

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

bool WriteIcon(const IconRecipe& icon, const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
    cairo_t* cr = cairo_create(surface);
    icon.draw(cr);
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: res_gen OUTPUT_FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    for (const char* sub : {"", "/sound", "/icon"}) mkdir((folder + sub).c_str(), 0755);

    std::string program = "# Generated by res_gen.\n";
    for (const SoundRecipe& sound : Sounds()) {
        std::string name = "sound/" + std::to_string(sound.id) + ".wav";
        if (!WriteFile(folder + "/" + name, WaveFile(Render(sound)))) {
            fprintf(stderr, "res_gen: cannot write %s\n", name.c_str());
            return 1;
        }
        program += "sound " + std::to_string(sound.id) + " " + name + "\n";
    }
    std::string system = "# Generated by res_gen.\n";
    for (const IconRecipe& icon : kStockIcons) {
        std::string name = "icon/" + std::to_string(icon.id) + ".png";
        if (!WriteIcon(icon, folder + "/" + name)) {
            fprintf(stderr, "res_gen: cannot write %s\n", name.c_str());
            return 1;
        }
        system += "PNG " + std::to_string(icon.id) + " " + name + "\n";
    }
    if (!WriteFile(folder + "/program.txt", program) || !WriteFile(folder + "/system.txt", system)) {
        fprintf(stderr, "res_gen: cannot write the manifests\n");
        return 1;
    }
    return 0;
}
