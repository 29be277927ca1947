// Fonts and text: face names through fontconfig, layout and drawing through pango. GBK becomes UTF-8
// here and nowhere else.
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/base/gbk.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/gdi_internal.h"

namespace gdi {

namespace {

// ---- Face names

struct FaceAlias {
    const char* face;  // GBK, as LOGFONT carries it
    const char* generic;
};

// The faces of the Chinese system and the families they stand for.
const FaceAlias kAliases[] = {
    {"宋体", "serif"},
    {"新宋体", "serif"},
    {"SimSun", "serif"},
    {"NSimSun", "serif"},
    {"仿宋", "serif"},
    {"仿宋_GB2312", "serif"},
    {"FangSong", "serif"},
    {"楷体", "serif"},
    {"楷体_GB2312", "serif"},
    {"KaiTi", "serif"},
    {"Times New Roman", "serif"},
    {"黑体", "sans-serif"},
    {"SimHei", "sans-serif"},
    {"微软雅黑", "sans-serif"},
    {"Microsoft YaHei", "sans-serif"},
    {"幼圆", "sans-serif"},
    {"Arial", "sans-serif"},
    {"Tahoma", "sans-serif"},
    {"Verdana", "sans-serif"},
    {"MS Shell Dlg", "sans-serif"},
    {"MS Sans Serif", "sans-serif"},
    {"Courier New", "monospace"},
    {"Fixedsys", "monospace"},
    {"Terminal", "monospace"},
};

// The table wins over the pitch byte, ignoring the case of Latin letters. For other faces the high
// four bits name the family and the low two the pitch, so an unlisted face marked FF_SWISS with
// variable pitch becomes sans-serif, and one with fixed pitch monospace.
const char* GenericFor(const std::string& face, BYTE pitchAndFamily) {
    for (const FaceAlias& alias : kAliases)
        if (strcasecmp(alias.face, face.c_str()) == 0) return alias.generic;
    switch (pitchAndFamily & 0xF0) {
        case FF_ROMAN:
            return "serif";
        case FF_MODERN:
            return "monospace";
        default:
            return (pitchAndFamily & 0x03) == FIXED_PITCH ? "monospace" : "sans-serif";
    }
}

// A font listed for the same language in another territory counts too; only a different language
// is refused.
bool CoversChinese(FcPattern* font) {
    FcLangSet* langs = nullptr;
    return FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch &&
           FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) != FcLangDifferentLang;
}

// The string belongs to the pattern, so it is copied out before the font set is destroyed.
std::string FamilyOf(FcPattern* font) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch || !family) return {};
    return reinterpret_cast<const char*>(family);
}

// The closest installed font to the face and its family that covers Simplified Chinese; the closest
// font at all when none does.
std::string MatchFamily(const std::string& faceUtf8, const char* generic) {
    FcPattern* pattern = FcPatternCreate();
    if (!faceUtf8.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(faceUtf8.c_str()));
    // Added after the face, because fontconfig prefers families in the order they were added.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    // The pattern has its own copy of the language set by now.
    FcLangSetDestroy(langs);
    // Both substitutions must be done before sorting: the first applies the user's configuration,
    // the second fills in what is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    // FcFalse turns trimming off, so the list keeps fonts that add no new characters and the
    // search below sees them as well.
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    std::string family;
    if (sorted) {
        for (int i = 0; i < sorted->nfont && family.empty(); ++i)
            if (CoversChinese(sorted->fonts[i])) family = FamilyOf(sorted->fonts[i]);
        if (family.empty() && sorted->nfont > 0) family = FamilyOf(sorted->fonts[0]);
        FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(pattern);
    return family.empty() ? std::string(generic) : family;
}

std::mutex& FamilyMutex() {
    static std::mutex mutex;
    return mutex;
}

// Sorting the installed fonts is slow, so each answer is kept for the life of the process. The
// lock is held during the search too, which makes a second thread asking for the same face wait
// for the answer instead of repeating the work.
std::string ResolveFamily(const std::string& faceGbk, BYTE pitchAndFamily) {
    const char* generic = GenericFor(faceGbk, pitchAndFamily);
    // The generic family is part of the key because one unlisted face can resolve differently with
    // different pitch bits. The newline keeps the two parts apart.
    std::string key = faceGbk + '\n' + generic;
    std::lock_guard<std::mutex> lock(FamilyMutex());
    static std::map<std::string, std::string>* cache = new std::map<std::string, std::string>;
    auto it = cache->find(key);
    if (it != cache->end()) return it->second;
    std::string family = MatchFamily(GbkToUtf8(faceGbk), generic);
    cache->emplace(key, family);
    return family;
}

// ---- Pango, one context per thread (pango objects are not shared between threads)

struct TextContext {
    PangoFontMap* map;
    PangoContext* context;
    PangoLayout* layout;
    cairo_font_options_t* options;

    TextContext() {
        map = pango_cairo_font_map_new();
        context = pango_font_map_create_context(map);
        // Many Chinese characters have regional shapes; the language steers pango to the
        // Simplified Chinese ones.
        pango_context_set_language(context, pango_language_from_string("zh-cn"));
        layout = pango_layout_new(context);
        options = cairo_font_options_create();
        // Whole-pixel advances, as GDI measures.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    }
    ~TextContext() {
        g_object_unref(layout);
        g_object_unref(context);
        g_object_unref(map);
        cairo_font_options_destroy(options);
    }
    // A copy would release the same pango objects twice.
    TextContext(const TextContext&) = delete;
    TextContext& operator=(const TextContext&) = delete;

    // Measuring state: no transform; antialiasing as the target needs.
    void Reset(bool antialias) {
        // ShowLine puts the target's transform into the context, so without this a rotated text
        // would affect later measuring.
        pango_context_set_matrix(context, nullptr);
        cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
        pango_cairo_context_set_font_options(context, options);
        // The layout keeps its computed lines and has to be told that the options under it
        // changed.
        pango_layout_context_changed(layout);
    }
};

// Built on a thread's first use of text and destroyed with the thread. Everything here that
// measures or draws on that thread shares the one context and layout.
TextContext& Text() {
    thread_local TextContext text;
    return text;
}

// Rounds a non-negative length in pango units up to whole pixels: with 1024 units to a pixel, 1024
// gives 1 and 1025 gives 2.
int CeilPixels(int units) {
    return (units + PANGO_SCALE - 1) / PANGO_SCALE;
}

// A range of bytes in UTF-8 text, the unit pango uses for its indexes.
struct Underline {
    size_t start;
    size_t length;
};

// Sets up the thread's layout for one line of UTF-8 text in the font.
PangoLayout* LineLayout(Font* font, const std::string& utf8) {
    // There is one layout per thread, so the result is good until the next LineLayout call there,
    // including those made inside MetricsOf. Width and ellipsis are put back each time because
    // BreakLines and DrawText change them.
    PangoLayout* layout = Text().layout;
    pango_layout_set_font_description(layout, font->description);
    pango_layout_set_width(layout, -1);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    // Underlines and strike-outs are drawn as whole pixel rows by ShowLine, as GDI draws them.
    pango_layout_set_attributes(layout, nullptr);
    return layout;
}

// The logical width is the sum of the advances, so blanks count and parts of glyphs that stick out
// do not.
int LayoutWidth(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    return logical.width;
}

// Finds the character size in pixels for the three meanings of lfHeight: negative is the character
// size itself, zero takes 12, positive is the height of the cell. Sizes are capped at 2000 before
// any scaling.
int EmPixels(const LOGFONT& lf, PangoFontDescription* description) {
    if (lf.lfHeight < 0) return std::min<LONG>(-lf.lfHeight, 2000);
    if (lf.lfHeight == 0) return 12;
    // A positive height is the cell: scale the character size so ascent and descent fill it.
    TextContext& text = Text();
    text.Reset(true);
    // Measured at 1000 pixels so that rounding in the metrics hardly matters. The description is
    // left at this size, and NewFont must set the real one afterwards.
    pango_font_description_set_absolute_size(description, 1000.0 * PANGO_SCALE);
    PangoFontMetrics* metrics = pango_context_get_metrics(text.context, description, nullptr);
    double cell = (pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics)) /
                  double(PANGO_SCALE);
    pango_font_metrics_unref(metrics);
    if (cell <= 0) return std::min<LONG>(lf.lfHeight, 2000);
    // If ascent and descent come to 1250 at size 1000, a cell of 16 gives 16 * 1000 / 1250 = 12.8,
    // so 13. Very small cells still get one pixel.
    return std::max(1, static_cast<int>(std::lround(std::min<LONG>(lf.lfHeight, 2000) * 1000.0 / cell)));
}

bool IsMonoTarget(const Dc& dc) {
    return IsMono(dc);
}

}  // namespace

Font::~Font() {
    if (description) pango_font_description_free(description);
}

Font* NewFont(const LOGFONT& lf) {
    Font* font = new Font;
    font->logFont = lf;
    // The caller's name may fill the whole array without a terminator, which the string below
    // needs.
    font->logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    std::string face(font->logFont.lfFaceName);
    font->description = pango_font_description_new();
    pango_font_description_set_family(font->description, ResolveFamily(face, lf.lfPitchAndFamily).c_str());
    // Only the description gets the limited weight, so 50 is drawn as 100 while logFont keeps what
    // was asked for.
    LONG weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp<LONG>(lf.lfWeight, 100, 1000);
    pango_font_description_set_weight(font->description, static_cast<PangoWeight>(weight));
    pango_font_description_set_style(font->description,
                                     lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // The family, weight and style must be set by now, since a positive height is measured with
    // this very description.
    int em = EmPixels(lf, font->description);
    pango_font_description_set_absolute_size(font->description, em * double(PANGO_SCALE));
    return font;
}

// Worked out on first use and then kept. The font's own mutex covers two threads asking at once,
// and once filled the metrics do not change, so the reference can be used without the lock for as
// long as the font lives.
const FontMetrics& MetricsOf(Font* font) {
    std::lock_guard<std::mutex> lock(font->metricsMutex);
    if (font->haveMetrics) return font->metrics;
    TextContext& text = Text();
    // The result is shared by all later targets of the font, so it is measured the same way
    // whatever the first target was.
    text.Reset(true);
    PangoFontMetrics* metrics = pango_context_get_metrics(text.context, font->description, nullptr);
    FontMetrics& m = font->metrics;
    // Both are rounded up, so the cell is not smaller than what the font asks for.
    m.ascent = CeilPixels(pango_font_metrics_get_ascent(metrics));
    m.descent = CeilPixels(pango_font_metrics_get_descent(metrics));
    int cell = m.ascent + m.descent;
    auto pixels = [](int units) { return static_cast<int>(std::lround(units / double(PANGO_SCALE))); };
    m.underlineThickness = std::max(1, pixels(pango_font_metrics_get_underline_thickness(metrics)));
    // Pango gives the underline position as negative below the baseline. With ascent 14, descent
    // 4, position -2 and thickness 1 the row is 14 + 2 - 1 = 15; the clamp keeps the bar inside
    // the 18 rows of the cell.
    m.underlineRow =
        std::clamp(m.ascent + std::max(1, pixels(-pango_font_metrics_get_underline_position(metrics))) - 1, 0,
                   std::max(0, cell - m.underlineThickness));
    m.strikeThickness = std::max(1, pixels(pango_font_metrics_get_strikethrough_thickness(metrics)));
    // This position is measured upwards from the baseline, hence the subtraction: ascent 14 and
    // position 5 give row 9.
    m.strikeRow = std::clamp(m.ascent - pixels(pango_font_metrics_get_strikethrough_position(metrics)), 0,
                             std::max(0, cell - 1));
    pango_font_metrics_unref(metrics);
    // The widths are those of sample characters, measured in the thread's layout, so a layout
    // prepared before this call is overwritten.
    m.aveCharWidth = LayoutWidth(LineLayout(font, "x"));
    m.maxCharWidth =
        std::max(LayoutWidth(LineLayout(font, "W")), LayoutWidth(LineLayout(font, "\xE5\x9B\xBD")));
    font->haveMetrics = true;
    return font->metrics;
}

// A DC without a font uses the stock system font, so callers need no null check.
Font* CurrentFont(const Dc& dc) {
    return dc.state.font ? dc.state.font : static_cast<Font*>(GetStockObject(SYSTEM_FONT));
}

}  // namespace gdi

using namespace gdi;

HFONT CreateFontIndirect(const LOGFONT* font) {
    if (!font) return nullptr;
    return static_cast<HFONT>(Register(NewFont(*font)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // Without a name the face stays empty, and the family is then chosen from the pitch byte
    // alone.
    if (faceName) GbkCopyTruncated(lf.lfFaceName, LF_FACESIZE, faceName);
    return CreateFontIndirect(&lf);
}

// No pitch is known here, so a face missing from the alias table is matched as sans-serif.
std::string ResolveFontFamily(LPCSTR faceName) {
    return ResolveFamily(faceName ? faceName : "", 0);
}

namespace {

// A negative count means the text ends at its zero byte; otherwise the count is in bytes, and no
// terminator is needed.
size_t TextLength(LPCSTR text, int count) {
    return count < 0 ? strlen(text) : static_cast<size_t>(count);
}

// One line to draw: UTF-8 text with its underlined ranges.
struct Line {
    std::string text;
    std::vector<Underline> underlines;
    // In pixels. BreakLines leaves it at 0 and DrawText fills it in.
    int width = 0;
};

// Removes the '&' prefixes, recording which characters (GBK offsets into the result) they underline.
std::string StripPrefixes(const std::string& in, std::vector<size_t>* underlined) {
    // "&File && Edit" becomes "File & Edit" with offset 0 recorded. The offset is the output size
    // at that moment, which is where the next character will land.
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        if (c == '&') {
            // A single '&' at the very end has no character to underline and is dropped.
            if (i + 1 >= in.size()) break;
            if (in[i + 1] == '&') {
                out += '&';
                ++i;
                continue;
            }
            underlined->push_back(out.size());
            continue;
        }
        out += in[i];
        // Both bytes of a double-byte character are copied together, since the second can look
        // like a lead byte and would throw the scan out of step.
        if (IsGbkLeadByte(c) && i + 1 < in.size()) out += in[++i];
    }
    return out;
}

// Converts GBK text and maps its underlined characters to UTF-8 ranges.
std::string ToUtf8(const std::string& gbk, const std::vector<size_t>& underlined,
                   std::vector<Underline>* ranges) {
    for (size_t at : underlined) {
        if (at >= gbk.size()) continue;
        size_t charLength = IsGbkLeadByte(static_cast<unsigned char>(gbk[at])) && at + 1 < gbk.size() ? 2 : 1;
        // Converting the text before the character tells how far it moves: after one Chinese
        // character, GBK offset 2 usually becomes UTF-8 offset 3.
        size_t start = GbkToUtf8(std::string_view(gbk).substr(0, at)).size();
        size_t length = GbkToUtf8(std::string_view(gbk).substr(at, charLength)).size();
        ranges->push_back({start, length});
    }
    return GbkToUtf8(gbk);
}

// Keeps the ranges that lie wholly inside [start, end) and makes them relative to `start`, so they
// fit the piece cut out there.
std::vector<Underline> UnderlinesIn(const std::vector<Underline>& all, size_t start, size_t end) {
    std::vector<Underline> out;
    for (const Underline& u : all)
        if (u.start >= start && u.start + u.length <= end) out.push_back({u.start - start, u.length});
    return out;
}

// Breaks UTF-8 text into lines: at line ends unless single-line, and at words to fit `wrapWidth` when
// it is positive.
std::vector<Line> BreakLines(Font* font, const std::string& utf8, const std::vector<Underline>& underlines,
                             bool singleLine, int wrapWidth) {
    std::vector<Line> lines;
    std::vector<std::pair<size_t, size_t>> paragraphs;
    if (singleLine) {
        paragraphs.emplace_back(0, utf8.size());
    } else {
        size_t start = 0;
        // Runs one step past the text to close the last line. So "a\r\nb" gives the ranges 0 to 1
        // and 3 to 4, a text ending in a line end gets an empty last line, and an empty text still
        // makes one line.
        for (size_t i = 0; i <= utf8.size(); ++i) {
            if (i < utf8.size() && utf8[i] != '\r' && utf8[i] != '\n') continue;
            paragraphs.emplace_back(start, i);
            if (i + 1 < utf8.size() && utf8[i] == '\r' && utf8[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    for (auto [start, end] : paragraphs) {
        std::string text = utf8.substr(start, end - start);
        std::vector<Underline> marks = UnderlinesIn(underlines, start, end);
        if (singleLine) {
            // Line ends cannot show on one line.
            std::string kept;
            // One byte is replaced by one byte, so the underline offsets stay right.
            for (char c : text) kept += c == '\r' || c == '\n' ? ' ' : c;
            text = kept;
        }
        // An empty line skips the layout but is still added, as it takes up height.
        if (wrapWidth <= 0 || text.empty()) {
            lines.push_back({text, marks, 0});
            continue;
        }
        PangoLayout* layout = LineLayout(font, text);
        pango_layout_set_width(layout, wrapWidth * PANGO_SCALE);
        // Breaks at words, and inside a word when it alone is wider than the box.
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        // The lines belong to the layout and are lost when its width is reset below, so their byte
        // ranges are copied out first.
        std::vector<std::pair<size_t, size_t>> pieces;
        for (GSList* item = pango_layout_get_lines_readonly(layout); item; item = item->next) {
            PangoLayoutLine* line = static_cast<PangoLayoutLine*>(item->data);
            pieces.emplace_back(static_cast<size_t>(line->start_index),
                                static_cast<size_t>(line->start_index + line->length));
        }
        pango_layout_set_width(layout, -1);
        for (size_t p = 0; p < pieces.size(); ++p) {
            auto [from, to] = pieces[p];
            // The blank a line was broken at belongs to neither line.
            if (p + 1 < pieces.size())
                while (to > from && text[to - 1] == ' ') --to;
            // The marks are cut down a second time, from the paragraph to this piece of it.
            lines.push_back({text.substr(from, to - from), UnderlinesIn(marks, from, to), 0});
        }
    }
    return lines;
}

// Borrowed pointers for the length of one call; `metrics` points into the font.
struct TextRun {
    Dc* dc;
    Font* font;
    const FontMetrics* metrics;
};

// Common start of the text calls: finds the DC, its font and the metrics, and readies the thread's
// context. False means a bad DC handle.
bool StartText(HDC hdc, TextRun* run) {
    run->dc = LookupDc(hdc);
    if (!run->dc) return false;
    run->font = CurrentFont(*run->dc);
    run->metrics = &MetricsOf(run->font);
    // Must follow MetricsOf, which may have left the context set for antialiasing. Monochrome
    // targets need it off.
    Text().Reset(!IsMonoTarget(*run->dc));
    return true;
}

double EscapementRadians(const Font* font) {
    // lfEscapement counts tenths of a degree, so 900 is a quarter turn.
    return font->logFont.lfEscapement / 10.0 * M_PI / 180.0;
}

// Shows the layout's first line with the cell's top-left at (x, y) of the current user space, then its
// underlines (the font's, over `width`, and those of prefixed characters) and strike-out.
void ShowLine(cairo_t* cr, PangoLayout* layout, const Font* font, const FontMetrics& m, double x, double y,
              int width, const std::vector<Underline>& underlines) {
    TextContext& text = Text();
    // Takes over the target's transform, so the layout has to be worked out again before it is
    // shown.
    pango_cairo_update_context(cr, text.context);
    pango_layout_context_changed(layout);
    // Pango draws a line from its baseline, which lies one ascent below the top of the cell.
    cairo_move_to(cr, x, y + m.ascent);
    pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(layout, 0));
    // Clears the current point left by the text, so the path holds just the bars, which one fill
    // paints at the end.
    cairo_new_path(cr);
    // Both edges are rounded, not the width, so bars that meet leave no gap: 3.4 to 8.6 covers 3
    // to 9. Empty bars are skipped.
    auto bar = [&](double left, double right, int row, int thickness) {
        if (right > left)
            cairo_rectangle(cr, std::round(left), y + row, std::round(right) - std::round(left), thickness);
    };
    if (font->logFont.lfUnderline) bar(x, x + width, m.underlineRow, m.underlineThickness);
    if (font->logFont.lfStrikeOut) bar(x, x + width, m.strikeRow, m.strikeThickness);
    for (const Underline& u : underlines) {
        PangoRectangle at;
        pango_layout_index_to_pos(layout, static_cast<int>(u.start), &at);
        // The width is negative for right-to-left characters, so the left edge is the smaller of
        // the two ends.
        double left = x + std::min(at.x, at.x + at.width) / double(PANGO_SCALE);
        bar(left, left + std::abs(at.width) / double(PANGO_SCALE), m.underlineRow, m.underlineThickness);
    }
    cairo_fill(cr);
}

// Leaves the background colour as the source, so callers set the text colour after it.
void FillBackground(cairo_t* cr, const Dc& dc, double x, double y, double w, double h) {
    SetSourceColor(cr, dc, dc.state.bkColor);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

// Device bounds of a box in the rotated text space at (x, y).
RECT RotatedBounds(const Dc& dc, double x, double y, double angle, double left, double top, double right,
                   double bottom) {
    // Must turn the same way as the cairo_rotate in DrawOneLine. With y pointing down, a quarter
    // turn takes the point 10 along the text to (x, y - 10), so the text runs upwards.
    double c = std::cos(angle), s = std::sin(angle);
    double xs[4], ys[4];
    double us[4] = {left, right, left, right}, vs[4] = {top, top, bottom, bottom};
    for (int i = 0; i < 4; ++i) {
        xs[i] = x + us[i] * c + vs[i] * s;
        ys[i] = y - us[i] * s + vs[i] * c;
    }
    return DeviceBounds(dc, *std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4),
                        *std::max_element(xs, xs + 4), *std::max_element(ys, ys + 4));
}

// Draws in the order rectangle, clip, cell background, glyphs, and gathers the device area touched
// on the way. Line ends are not split here; DrawText does that.
BOOL DrawOneLine(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, size_t length) {
    TextRun run;
    if (!StartText(hdc, &run)) return FALSE;
    Dc& dc = *run.dc;
    cairo_t* cr = BeginCairo(dc);
    // Without a context nothing is drawn, and the call still counts as a success.
    if (!cr) return TRUE;
    RECT changed{0, 0, 0, 0};
    if ((options & (ETO_OPAQUE | ETO_CLIPPED)) && rect) {
        if (options & ETO_OPAQUE) {
            FillBackground(cr, dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
            changed = DeviceBounds(dc, rect->left, rect->top, rect->right, rect->bottom);
        }
        if (options & ETO_CLIPPED) {
            cairo_rectangle(cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
            cairo_clip(cr);
        }
    }
    // A call without text can still have filled the opaque rectangle above.
    if (text && length > 0) {
        PangoLayout* layout = LineLayout(run.font, GbkToUtf8(std::string_view(text, length)));
        int width = LayoutWidth(layout);
        int height = run.metrics->ascent + run.metrics->descent;
        double angle = EscapementRadians(run.font);
        cairo_translate(cr, x, y);
        // The origin is moved to (x, y) first, so the text turns about the top-left of its cell.
        // The angle is negated because cairo turns clockwise when y points down.
        cairo_rotate(cr, -angle);
        if (dc.state.bkMode == OPAQUE) FillBackground(cr, dc, 0, 0, width, height);
        SetSourceColor(cr, dc, dc.state.textColor);
        ShowLine(cr, layout, run.font, *run.metrics, 0, 0, width, {});
        // Glyphs may reach a little past their cell.
        int margin = height / 4 + 1;
        RECT box = RotatedBounds(dc, x, y, angle, -margin, -margin, width + margin, height + margin);
        // An empty area must not go into the union, since its zeros would stretch the result to
        // the device origin.
        if (changed.right <= changed.left) {
            changed = box;
        } else {
            changed = {std::min(changed.left, box.left), std::min(changed.top, box.top),
                       std::max(changed.right, box.right), std::max(changed.bottom, box.bottom)};
        }
    }
    EndCairo(dc, cr, changed);
    return TRUE;
}

}  // namespace

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
    if (!text) return FALSE;
    return DrawOneLine(hdc, x, y, 0, nullptr, text, TextLength(text, count));
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT*) {
    // Null text forces the length to 0, so a call made just to fill the rectangle works whatever
    // count it passes.
    return DrawOneLine(hdc, x, y, options, rect, text, text ? count : 0);
}

BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int count, SIZE* size) {
    TextRun run;
    if (!text || !size || count < 0 || !StartText(hdc, &run)) return FALSE;
    PangoLayout* layout = LineLayout(run.font, GbkToUtf8(std::string_view(text, static_cast<size_t>(count))));
    // No characters have no width, but the height is still that of a full line.
    size->cx = count == 0 ? 0 : LayoutWidth(layout);
    size->cy = run.metrics->ascent + run.metrics->descent;
    return TRUE;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
    TextRun run;
    if (!tm || !StartText(hdc, &run)) return FALSE;
    const LOGFONT& lf = run.font->logFont;
    const FontMetrics& m = *run.metrics;
    *tm = TEXTMETRIC{};
    tm->tmAscent = m.ascent;
    tm->tmDescent = m.descent;
    tm->tmHeight = m.ascent + m.descent;
    double em = pango_font_description_get_size(run.font->description) / double(PANGO_SCALE);
    // The part of the cell beyond the character size: a height of 16 with size 13 gives 3. It does
    // not go below zero.
    tm->tmInternalLeading = std::max(0L, static_cast<long>(tm->tmHeight - std::lround(em)));
    tm->tmAveCharWidth = m.aveCharWidth;
    tm->tmMaxCharWidth = m.maxCharWidth;
    tm->tmWeight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
    tm->tmItalic = lf.lfItalic;
    tm->tmUnderlined = lf.lfUnderline;
    tm->tmStruckOut = lf.lfStrikeOut;
    tm->tmPitchAndFamily = lf.lfPitchAndFamily;
    tm->tmCharSet = lf.lfCharSet;
    return TRUE;
}

// Prefixes are stripped while the text is still GBK, then it is converted, broken into lines and
// measured, and drawn line by line. The result is a height, or 0 for bad arguments.
int DrawText(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format) {
    TextRun run;
    if (!text || !rect || !StartText(hdc, &run)) return 0;
    Dc& dc = *run.dc;
    std::string gbk(text, TextLength(text, count));
    std::vector<size_t> underlined;
    if (!(format & DT_NOPREFIX)) gbk = StripPrefixes(gbk, &underlined);
    std::vector<Underline> underlines;
    std::string utf8 = ToUtf8(gbk, underlined, &underlines);

    bool singleLine = format & DT_SINGLELINE;
    int boxWidth = rect->right - rect->left;
    // At least 1, because BreakLines takes 0 as no wrapping and a box without width must still
    // wrap.
    int wrap = (format & DT_WORDBREAK) && !singleLine ? std::max(1, boxWidth) : 0;
    std::vector<Line> lines = BreakLines(run.font, utf8, underlines, singleLine, wrap);
    // Off while calculating, so the rectangle comes out at the full width of the text.
    bool ellipsis = (format & DT_END_ELLIPSIS) && !(format & DT_CALCRECT);
    int widest = 0;
    for (Line& line : lines) {
        line.width = LayoutWidth(LineLayout(run.font, line.text));
        // Shortened text fills at most the box, and alignment and background below go by this
        // width.
        if (ellipsis) line.width = std::min(line.width, std::max(0, boxWidth));
        widest = std::max(widest, line.width);
    }
    int lineHeight = run.metrics->ascent + run.metrics->descent;
    int height = lineHeight * static_cast<int>(lines.size());

    if (format & DT_CALCRECT) {
        // Only the right and bottom edges move, and nothing is drawn.
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }

    int top = rect->top;
    if (singleLine && (format & DT_VCENTER))
        top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (singleLine && (format & DT_BOTTOM))
        top = rect->bottom - lineHeight;
    // For centred or bottom text this is the distance from the box's top to the text's bottom: a
    // box of 30 with a line of 16 starts at 7 and returns 23.
    int result = (singleLine && (format & (DT_VCENTER | DT_BOTTOM))) ? top + height - rect->top : height;

    cairo_t* cr = BeginCairo(dc);
    if (!cr) return result;
    if (!(format & DT_NOCLIP)) {
        cairo_rectangle(cr, rect->left, rect->top, boxWidth, rect->bottom - rect->top);
        cairo_clip(cr);
    }
    int left = rect->left, right = rect->left;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (boxWidth - line.width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - line.width;
        int y = top + lineHeight * static_cast<int>(i);
        // Tracked for the changed area, because a line can start left of the box: 80 pixels
        // centred in 50 begin 15 before it.
        left = std::min(left, x);
        right = std::max(right, x + line.width);
        // Set up again for each line, since measuring the others reused the same layout.
        PangoLayout* layout = LineLayout(run.font, line.text);
        if (ellipsis) {
            // Has to follow LineLayout, which resets both settings.
            pango_layout_set_width(layout, std::max(0, boxWidth) * PANGO_SCALE);
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        }
        if (dc.state.bkMode == OPAQUE) FillBackground(cr, dc, x, y, line.width, lineHeight);
        SetSourceColor(cr, dc, dc.state.textColor);
        ShowLine(cr, layout, run.font, *run.metrics, x, y, line.width, line.underlines);
    }
    // Room for glyphs that reach past their cell, as in DrawOneLine: a line of 16 gets 5 pixels on
    // each side.
    int margin = lineHeight / 4 + 1;
    EndCairo(dc, cr, DeviceBounds(dc, left - margin, top - margin, right + margin, top + height + margin));
    return result;
}

// Returns -1 for a bad DC or null text, so 0 can mean that each character has a glyph, in this
// font or in one pango falls back to.
int CountMissingGlyphs(HDC hdc, LPCSTR text, int count) {
    TextRun run;
    if (!text || !StartText(hdc, &run)) return -1;
    PangoLayout* layout = LineLayout(run.font, GbkToUtf8(std::string_view(text, TextLength(text, count))));
    return pango_layout_get_unknown_glyphs_count(layout);
}
