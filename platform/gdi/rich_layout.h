// One paragraph of styled text laid out by pango and kept until its content or width changes, so a
// control that shows many paragraphs lays out only the ones that changed. Text comes in as UTF-8 (the
// caller converts from GBK); positions are byte indexes into that UTF-8 text.
//
// A layout belongs to the thread that made it (pango objects are not shared between threads).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

struct RichTextStyle {
    std::string face;  // GBK face name
    int pixelHeight = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    COLORREF color = 0;
};

// A run of text in one style, or one picture (then `text` is ignored): a copy of the bitmap is drawn
// at its own size, standing on the baseline.
struct RichTextPiece {
    std::string utf8;
    int style = 0;  // index into the styles given with the pieces
    HBITMAP picture = nullptr;
};

struct RichLineInfo {
    int top = 0;  // from the paragraph's top
    int height = 0;
    size_t start = 0;  // byte index of the line's first character
};

class RichParagraphLayout {
public:
    RichParagraphLayout();
    ~RichParagraphLayout();
    RichParagraphLayout(const RichParagraphLayout&) = delete;
    RichParagraphLayout& operator=(const RichParagraphLayout&) = delete;

    // Replaces the content and lays it out, wrapped at `wrapWidth` pixels (0 or less: no wrapping).
    // Pictures are referenced, not copied: they must outlive the layout's use of them.
    void Set(const std::vector<RichTextPiece>& pieces, const std::vector<RichTextStyle>& styles, int wrapWidth);
    // Wraps again at another width (nothing is done for the same width).
    void SetWidth(int wrapWidth);

    int Height() const { return m_height; }
    const std::vector<RichLineInfo>& Lines() const { return m_lines; }
    // The byte index of the character under a point of the paragraph (nearest one when outside), and
    // whether the point lies on that character's own box. `trailing` tells whether the point is in the
    // character's second half (a caret would go after it).
    size_t IndexAt(int x, int y, bool* inside, bool* trailing) const;
    // The box of the character at a byte index, relative to the paragraph.
    RECT IndexBox(size_t index) const;
    // Draws at (x, y) of the DC's logical space. Bytes [selectFrom, selectTo) are drawn selected: on
    // `selectBack` in `selectText`.
    void Draw(HDC dc, int x, int y, size_t selectFrom, size_t selectTo, COLORREF selectBack,
              COLORREF selectText) const;

private:
    struct Impl;
    void Measure();

    std::unique_ptr<Impl> m_impl;
    int m_width = 0;
    int m_height = 0;
    std::vector<RichLineInfo> m_lines;
};
