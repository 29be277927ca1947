// Styled paragraphs through pango attributes; pictures are shape attributes whose pixels are drawn
// here from the bitmap's surface.
#include "platform/gdi/rich_layout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/gdi/fonts.h"
#include "platform/gdi/gdi_internal.h"

namespace {

// The thread's pango context for kept layouts; a layout holds a reference to it, so layouts may
// outlive the thread-local holder.
struct LayoutContext {
    PangoFontMap* map = nullptr;
    PangoContext* context = nullptr;

    // Each holder makes a font map of its own instead of using pango's shared default, so no map
    // or context is handed between threads.
    LayoutContext() {
        map = pango_cairo_font_map_new();
        context = pango_font_map_create_context(map);
        // Han characters share code points across Chinese, Japanese and Korean; the language tag
        // steers pango to fonts and glyph forms for Chinese.
        pango_context_set_language(context, pango_language_from_string("zh-cn"));
        cairo_font_options_t* options = cairo_font_options_create();
        // Whole-pixel advances, as GDI measures; the same options as the DC text.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context, options);
        // The context has taken its own copy of the options by now, so freeing them here does not
        // affect it.
        cairo_font_options_destroy(options);
    }
    ~LayoutContext() {
        g_object_unref(context);
        g_object_unref(map);
    }
    LayoutContext(const LayoutContext&) = delete;
    LayoutContext& operator=(const LayoutContext&) = delete;
};

// The holder is built on a thread's first call and released when that thread ends. The returned
// pointer is borrowed: a caller that keeps it needs a reference of its own, which pango_layout_new
// takes.
PangoContext* ThreadContext() {
    thread_local LayoutContext holder;
    return holder.context;
}

// Widens an 8-bit channel to pango's 16 bits so that both ends meet exactly: 0 stays 0, 255 * 257
// is 65535, and 128 becomes 32896 (0x8080).
guint16 Channel(BYTE value) {
    return static_cast<guint16>(value * 257);
}

// The caller owns the result and must free it.
PangoFontDescription* DescriptionOf(const RichTextStyle& style) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, ResolveFontFamily(style.face.c_str()).c_str());
    // An absolute size is in device pixels rather than points, so the screen's resolution does not
    // scale it. A height of 12 becomes 12 * 1024 = 12288 units; zero or a negative height is
    // raised to one pixel.
    pango_font_description_set_absolute_size(d, std::clamp(style.pixelHeight, 1, 2000) * double(PANGO_SCALE));
    pango_font_description_set_weight(d, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return d;
}

// Puts the style on bytes [start, end) of the text. The list takes ownership of each inserted
// attribute. The underline flag is left out on purpose, because Draw paints underlines from the
// ranges that Set records.
void AddStyle(PangoAttrList* list, const RichTextStyle& style, guint start, guint end) {
    auto add = [&](PangoAttribute* a) {
        a->start_index = start;
        a->end_index = end;
        pango_attr_list_insert(list, a);
    };
    PangoFontDescription* d = DescriptionOf(style);
    add(pango_attr_font_desc_new(d));
    // The attribute holds a copy of the description, so this one can go.
    pango_font_description_free(d);
    if (style.strikeOut) add(pango_attr_strikethrough_new(TRUE));
    add(pango_attr_foreground_new(Channel(GetRValue(style.color)), Channel(GetGValue(style.color)),
                                  Channel(GetBValue(style.color))));
}

// Set reserves room with this size and ForEachPicture draws with it, so the two agree. A null or
// unknown handle gives 0 x 0 and takes no room.
SIZE PictureSize(HBITMAP picture) {
    BITMAP info{};
    if (!picture || !GetObject(picture, sizeof info, &info)) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

// Rounds towards minus infinity, where integer division would round towards zero: -1 unit gives
// -1, not 0. Paired with Ceil it yields a box that covers each pixel touched, so 1025 units give 1
// here and 2 there.
int Floor(int units) {
    return static_cast<int>(std::floor(units / double(PANGO_SCALE)));
}
int Ceil(int units) {
    return static_cast<int>(std::ceil(units / double(PANGO_SCALE)));
}

}  // namespace

struct RichParagraphLayout::Impl {
    // Underlines are drawn here as whole pixel rows, as GDI draws them (pango's would be thinner
    // than a pixel and vanish without antialiasing).
    struct Underline {
        // Byte range in the layout's text, `end` exclusive. Being bytes and not pixels, it stays
        // valid when the paragraph is wrapped again.
        size_t start;
        size_t end;
        COLORREF color;
    };
    std::vector<Underline> underlines;
    // Parallel to m_lines; Measure fills both, and Draw looks up the baseline by line number.
    std::vector<int> baselines;  // per line, from the paragraph's top
    PangoLayout* layout = nullptr;
    Impl() : layout(pango_layout_new(ThreadContext())) {}
    ~Impl() { g_object_unref(layout); }
};

RichParagraphLayout::RichParagraphLayout() : m_impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
RichParagraphLayout::~RichParagraphLayout() = default;

// Joins the pieces into one UTF-8 string and records attributes by byte range as it grows.
// Selection bounds and the indexes of IndexAt and IndexBox count in that joined string, where a
// picture takes up three bytes.
void RichParagraphLayout::Set(const std::vector<RichTextPiece>& pieces, const std::vector<RichTextStyle>& styles,
                              int wrapWidth) {
    PangoLayout* layout = m_impl->layout;
    static const RichTextStyle kPlain{};
    // An index outside `styles`, negative ones included, falls back to a default style, so pieces
    // may come with an empty style list.
    auto styleOf = [&](int index) -> const RichTextStyle& {
        return index >= 0 && static_cast<size_t>(index) < styles.size() ? styles[static_cast<size_t>(index)] : kPlain;
    };
    std::string text;
    PangoAttrList* list = pango_attr_list_new();
    m_impl->underlines.clear();
    for (const RichTextPiece& piece : pieces) {
        guint start = static_cast<guint>(text.size());
        const RichTextStyle& pieceStyle = styleOf(piece.style);
        // The 3 must equal the length of the placeholder appended for a picture below, since the
        // underline range is recorded before the text grows.
        size_t pieceBytes = piece.picture ? 3 : piece.utf8.size();
        if (pieceStyle.underline && pieceBytes > 0) {
            auto& marks = m_impl->underlines;
            // Touching ranges of one colour are joined: pieces at 0..5 and 5..9 leave a single
            // range 0..9, even if they differ in weight or face.
            if (!marks.empty() && marks.back().end == start && marks.back().color == pieceStyle.color)
                marks.back().end = start + pieceBytes;
            else
                marks.push_back({start, start + pieceBytes, pieceStyle.color});
        }
        if (piece.picture) {
            text += "\xEF\xBF\xBC";  // the object replacement character
            SIZE size = PictureSize(piece.picture);
            // Pango measures y downwards from the baseline, so a picture 20 pixels high spans -20
            // to 0: all ascent and no descent, which makes it stand on the baseline and raises the
            // line as needed.
            PangoRectangle box{0, -size.cy * PANGO_SCALE, size.cx * PANGO_SCALE, size.cy * PANGO_SCALE};
            // The attribute carries the bare handle. With no copy or destroy function, pango
            // passes the pointer along and never frees the bitmap.
            PangoAttribute* shape = pango_attr_shape_new_with_data(&box, &box, piece.picture, nullptr, nullptr);
            shape->start_index = start;
            shape->end_index = static_cast<guint>(text.size());
            AddStyle(list, styleOf(piece.style), start, static_cast<guint>(text.size()));
            pango_attr_list_insert(list, shape);
            continue;
        }
        text += piece.utf8;
        AddStyle(list, styleOf(piece.style), start, static_cast<guint>(text.size()));
    }
    // An empty paragraph is as high as the style it would be typed in.
    PangoFontDescription* base = DescriptionOf(styleOf(pieces.empty() ? 0 : pieces.back().style));
    pango_layout_set_font_description(layout, base);
    pango_font_description_free(base);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    pango_layout_set_attributes(layout, list);
    // The layout holds its own reference to the list, so only ours is dropped.
    pango_attr_list_unref(list);
    // Lines break between words, and inside a word only when it does not fit on a line by itself.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    m_width = wrapWidth > 0 ? wrapWidth : 0;
    // Pango takes -1 as no wrapping; a width of 200 pixels is passed as 204800 units.
    pango_layout_set_width(layout, m_width > 0 ? m_width * PANGO_SCALE : -1);
    Measure();
}

void RichParagraphLayout::SetWidth(int wrapWidth) {
    // Zero and negative widths are stored alike as 0, so changing from 0 to -5 counts as no change
    // and costs no layout.
    int width = wrapWidth > 0 ? wrapWidth : 0;
    if (width == m_width) return;
    m_width = width;
    pango_layout_set_width(m_impl->layout, m_width > 0 ? m_width * PANGO_SCALE : -1);
    Measure();
}

// Rebuilds the lines, baselines and height from the pango layout. It has to run after each change
// of text or width, or Draw would use rows of the former wrapping.
void RichParagraphLayout::Measure() {
    m_lines.clear();
    m_impl->baselines.clear();
    PangoLayoutIter* it = pango_layout_get_iter(m_impl->layout);
    // Pango gives even an empty text one line, so the body can run before the first test.
    do {
        m_impl->baselines.push_back(Floor(pango_layout_iter_get_baseline(it)));
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        RichLineInfo info;
        info.top = Floor(logical.y);
        // The top is rounded down and the bottom up, so a line from 0.5 to 17.25 gets top 0 and
        // height 18.
        info.height = std::max(1, Ceil(logical.y + logical.height) - info.top);
        info.start = static_cast<size_t>(line->start_index);
        m_lines.push_back(info);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    // Lines follow each other without gaps, so rows add up exactly.
    for (size_t i = 1; i < m_lines.size(); ++i) {
        int bottom = m_lines[i - 1].top + m_lines[i - 1].height;
        int end = m_lines[i].top + m_lines[i].height;
        m_lines[i].top = bottom;
        m_lines[i].height = std::max(1, end - bottom);
    }
    m_height = m_lines.empty() ? 0 : m_lines.back().top + m_lines.back().height;
}

size_t RichParagraphLayout::IndexAt(int x, int y, bool* inside, bool* trailing) const {
    int index = 0, after = 0;
    gboolean hit = pango_layout_xy_to_index(m_impl->layout, x * PANGO_SCALE, y * PANGO_SCALE, &index, &after);
    if (inside) *inside = hit != FALSE;
    // Pango reports how many characters to step over to reach the trailing edge, 0 for the leading
    // half, so more than zero is tested rather than exactly one.
    if (trailing) *trailing = after > 0;
    return static_cast<size_t>(std::max(0, index));
}

RECT RichParagraphLayout::IndexBox(size_t index) const {
    PangoRectangle pos;
    pango_layout_index_to_pos(m_impl->layout, static_cast<int>(index), &pos);
    // In right-to-left text pango gives x as the character's leading edge and a negative width,
    // hence the min and max before rounding outwards.
    int left = Floor(std::min(pos.x, pos.x + pos.width)), right = Ceil(std::max(pos.x, pos.x + pos.width));
    return RECT{left, Floor(pos.y), right, Ceil(pos.y + pos.height)};
}

namespace {

// Calls `draw(bitmap, left, top, width, height)` for every picture of the layout drawn at (x, y).
template <typename Fn>
void ForEachPicture(PangoLayout* layout, double x, double y, Fn draw) {
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
        // A null run marks the end of a line. `continue` in a do-while goes to the condition, so
        // the iterator still advances.
        if (!run) continue;
        HBITMAP picture = nullptr;
        // Pango keeps shape attributes with the item's extra attributes; the handle stored by Set
        // is read back from there.
        for (GSList* l = run->item->analysis.extra_attrs; l; l = l->next) {
            auto* attr = static_cast<PangoAttribute*>(l->data);
            if (attr->klass->type == PANGO_ATTR_SHAPE)
                picture = static_cast<HBITMAP>(reinterpret_cast<PangoAttrShape*>(attr)->data);
        }
        if (!picture) continue;
        PangoRectangle logical;
        pango_layout_iter_get_run_extents(it, nullptr, &logical);
        PangoRectangle line;
        pango_layout_iter_get_line_extents(it, nullptr, &line);
        double baseline = y + pango_layout_iter_get_baseline(it) / double(PANGO_SCALE);
        double lineTop = y + std::floor(line.y / double(PANGO_SCALE));
        double left = x + logical.x / double(PANGO_SCALE);
        SIZE size = PictureSize(picture);
        // Standing on the baseline, but never above its line (rounding may put it a row too high).
        double top = std::max(lineTop, std::round(baseline) - size.cy);
        // A run can hold more than one glyph, so the picture is drawn once for each. `left` itself
        // stays unrounded, which keeps rounding errors from adding up along the run.
        for (int g = 0; g < run->glyphs->num_glyphs; ++g) {
            draw(picture, std::round(left), top, size.cx, size.cy);
            left += run->glyphs->glyphs[g].geometry.width / double(PANGO_SCALE);
        }
    } while (pango_layout_iter_next_run(it));
    pango_layout_iter_free(it);
}

void PaintPicture(cairo_t* cr, HBITMAP picture, double left, double top, int width, int height) {
    // The handle is looked up at each paint, so one that no longer names a bitmap is skipped.
    auto* bitmap = gdi::LookupAs<gdi::Bitmap>(picture, gdi::Kind::Bitmap);
    if (!bitmap || !bitmap->surface) return;
    // Pending drawing must reach the surface before its pixels serve as a source.
    cairo_surface_flush(bitmap->surface);
    cairo_save(cr);
    cairo_set_source_surface(cr, bitmap->surface, left, top);
    cairo_rectangle(cr, left, top, width, height);
    cairo_fill(cr);
    cairo_restore(cr);
}

void SetColor(cairo_t* cr, const gdi::Dc& dc, COLORREF color) {
    gdi::SetSourceColor(cr, dc, color);
}

// Calls `fn(line, left, width)` for the pieces of bytes [from, to) on each line of the layout.
template <typename Fn>
void ForEachLineRange(PangoLayout* layout, size_t from, size_t to, double x, Fn fn) {
    int count = pango_layout_get_line_count(layout);
    for (int i = 0; i < count; ++i) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, i);
        auto lineStart = static_cast<size_t>(line->start_index);
        size_t lineEnd = lineStart + static_cast<size_t>(line->length);
        // Cuts the range to this line: bytes 3..12 on a line holding 10..20 leave 10..12. Line
        // numbers passed on match the indexes of m_lines.
        size_t a = std::max(from, lineStart), b = std::min(to, lineEnd);
        if (a >= b) continue;
        int* ranges = nullptr;
        int n = 0;
        // Yields pairs of x positions, more than one pair where text directions mix. Pango
        // allocates the array, hence the g_free.
        pango_layout_line_get_x_ranges(line, static_cast<int>(a), static_cast<int>(b), &ranges, &n);
        for (int r = 0; r < n; ++r) {
            double left = x + ranges[2 * r] / double(PANGO_SCALE);
            double width = (ranges[2 * r + 1] - ranges[2 * r]) / double(PANGO_SCALE);
            // Both edges are rounded and then subtracted, so adjoining ranges share an edge
            // without gap or overlap: 10.4..20.6 gives left 10 and width 11, and the next range
            // starts at 21.
            fn(static_cast<size_t>(i), std::round(left), std::round(left + width) - std::round(left));
        }
        g_free(ranges);
    }
}

}  // namespace

// Paints the whole paragraph in its normal look first, then paints it again in selection colours
// through a clip made of the selected boxes.
void RichParagraphLayout::Draw(HDC hdc, int x, int y, size_t selectFrom, size_t selectTo, COLORREF selectBack,
                               COLORREF selectText) const {
    gdi::Dc* dc = gdi::LookupDc(hdc);
    if (!dc) return;
    cairo_t* cr = gdi::BeginCairo(*dc);
    if (!cr) return;
    PangoLayout* layout = m_impl->layout;
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    // The wrap width can exceed the text and unwrapped text has a width of 0 here, so the larger
    // of the two bounds the area.
    int right = x + std::max({m_width, logical.x + logical.width, 1});

    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    ForEachPicture(layout, x, y, [&](HBITMAP picture, double left, double top, int w, int h) {
        PaintPicture(cr, picture, left, top, w, h);
    });
    auto underlines = [&](bool selected) {
        for (const Impl::Underline& u : m_impl->underlines) {
            SetColor(cr, *dc, selected ? selectText : u.color);
            ForEachLineRange(layout, u.start, u.end, x, [&](size_t line, double left, double width) {
                cairo_rectangle(cr, left, y + m_impl->baselines[line] + 1, width, 1);
            });
            // Filled once per underline, because each may have its own colour; the rectangles of
            // its lines share one path.
            cairo_fill(cr);
        }
    };
    underlines(false);

    if (selectFrom < selectTo) {
        cairo_save(cr);
        // Drops any path left by earlier drawing, which would otherwise become part of the clip.
        cairo_new_path(cr);
        bool any = false;
        ForEachLineRange(layout, selectFrom, selectTo, x, [&](size_t line, double left, double width) {
            cairo_rectangle(cr, left, y + m_lines[line].top, width, m_lines[line].height);
            any = true;
        });
        if (any) {
            // From here until the restore everything is drawn for the full paragraph, and the clip
            // lets only the selected boxes show.
            cairo_clip(cr);
            SetColor(cr, *dc, selectBack);
            cairo_paint(cr);
            SetColor(cr, *dc, selectText);
            cairo_move_to(cr, x, y);
            // Glyph outlines are filled in the current colour; pango_cairo_show_layout would apply
            // the foreground attributes and keep each piece's own colour.
            pango_cairo_layout_path(cr, layout);
            cairo_fill(cr);
            underlines(true);
            // The background has just covered the pictures, so the selected ones are painted again
            // before the tint.
            ForEachPicture(layout, x, y, [&](HBITMAP picture, double left, double top, int w, int h) {
                PaintPicture(cr, picture, left, top, w, h);
                // Selected pictures are tinted with the selection colour.
                cairo_rectangle(cr, left, top, w, h);
                cairo_set_source_rgba(cr, GetRValue(selectBack) / 255.0, GetGValue(selectBack) / 255.0,
                                      GetBValue(selectBack) / 255.0, 0.5);
                cairo_fill(cr);
            });
        }
        cairo_restore(cr);
    }
    int margin = 4;
    // Ink can reach past the logical box, as a slanted last letter does, so the bounds passed on
    // are four pixels wider on each side.
    gdi::EndCairo(*dc, cr, gdi::DeviceBounds(*dc, x - margin, y - margin, right + margin, y + m_height + margin));
}
