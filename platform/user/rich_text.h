// The rich edit control's document: paragraphs of formatted GBK characters and pictures, each with
// its own kept layout, and the positions (characters, lines, pixels) that the control's messages use.
// Internal to platform/user.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/rich_layout.h"
#include "platform/user/richedit.h"

namespace platform_detail {

// One character format as the document keeps it (interned: cells refer to it by index).
struct RichFormat {
    DWORD effects = CFE_AUTOCOLOR | CFE_AUTOBACKCOLOR;
    LONG height = 180;  // twips
    LONG offset = 0;
    COLORREF color = 0;
    COLORREF backColor = 0;
    BYTE charSet = 134;
    BYTE pitchAndFamily = 0;
    WORD weight = 400;
    char face[LF_FACESIZE_RICH] = {};

    std::string Key() const;
};

// Applies the fields of `cf` its mask names.
void ApplyCharFormat(RichFormat& format, const CHARFORMAT& cf);
// Fills `cf` (CHARFORMAT or CHARFORMAT2 by its cbSize) from a format, with the given mask.
void FillCharFormat(const RichFormat& format, DWORD mask, CHARFORMAT* cf);

class RichTextDocument {
public:
    RichTextDocument();
    ~RichTextDocument();
    RichTextDocument(const RichTextDocument&) = delete;
    RichTextDocument& operator=(const RichTextDocument&) = delete;

    // ---- Text
    LONG Length() const { return m_length; }
    // Replaces [from, to) with GBK text in one format; returns the characters inserted.
    LONG Replace(LONG from, LONG to, const std::string& gbk, uint32_t format);
    // Replaces [from, to) with a picture (the document takes the bitmap); returns 1, 0 on failure.
    LONG ReplaceWithPicture(LONG from, LONG to, HBITMAP picture, uint32_t format);
    // GBK text of [from, to): paragraph ends as '\r' or as "\r\n", pictures as a blank.
    std::string Text(LONG from, LONG to, bool crlf) const;
    // How many characters a GBK text makes ("\r\n" is one).
    static LONG CountChars(const std::string& gbk);
    // The GBK prefix of `gbk` holding at most `chars` characters.
    static std::string CutChars(const std::string& gbk, LONG chars);

    // ---- Formats
    uint32_t Intern(const RichFormat& format);
    const RichFormat& Format(uint32_t id) const { return m_formats[id]; }
    // The format of the character at `cp` (the paragraph end's when `cp` is one), the last when past the end.
    uint32_t FormatAt(LONG cp) const;
    // Applies `cf` to every character of [from, to).
    void ApplyFormat(LONG from, LONG to, const CHARFORMAT& cf);
    // The format of the first character of [from, to) and the mask of the fields that stay the same
    // over the range.
    uint32_t RangeFormat(LONG from, LONG to, DWORD* sameMask) const;
    // Applies `cf` to the whole text, paragraph ends included.
    void ApplyFormatAll(const CHARFORMAT& cf);
    bool IsLink(LONG cp) const;
    // The link run holding `cp`.
    CHARRANGE LinkRange(LONG cp) const;
    // Marks web addresses as links (kept apart from CFE_LINK) in the paragraphs that changed since
    // the last call, or in every paragraph.
    void DetectUrls(bool all);
    // Takes the text as it is now as looked at: later detection looks only at text added after it.
    void SkipUrls();

    // ---- Layout (pixels; the document's top is 0)
    void SetWrapWidth(int width);
    // Twips to pixels, from the screen's resolution.
    void SetDpi(int dpi);
    int Height();
    int LineCount();
    // The line at a document y (the last when below, 0 above).
    int LineAtY(int y);
    int LineTop(int line);
    int LineHeight(int line);
    LONG LineStart(int line);
    int LineOfChar(LONG cp);
    // The character position nearest a document point; `onChar` whether the point lies on the box
    // of the character at the answer (not past a line's end).
    LONG HitTest(int x, int y, bool* onChar);
    // The box of the character at `cp` (the caret's place), in document coordinates.
    RECT CharBox(LONG cp);
    // Draws the rows that meet [top, bottom) of the document with the document's y = `top` at
    // `originY` of the DC.
    void Draw(HDC dc, int originX, int originY, int top, int bottom, LONG selFrom, LONG selTo);

private:
    struct Cell {
        uint32_t code;  // a byte, or lead << 8 | trail, or kPicture | picture id
        uint32_t format;
    };
    struct Paragraph {
        std::vector<Cell> cells;  // without the paragraph end
        uint32_t endFormat = 0;
        std::unique_ptr<RichParagraphLayout> layout;
        std::vector<uint32_t> utf8At;  // per cell and one past the end: the byte index in the layout
        bool dirty = true;
        bool urlsDirty = true;
        size_t urlsFromCell = 0;  // detection looks at the cells from this one on
        mutable LONG cp = 0;
        int top = 0;
        int firstLine = 0;
    };

    size_t ParagraphOf(LONG cp) const;
    void Positions();
    Paragraph& LaidOut(size_t index);
    void Invalidate(size_t from);
    // Character positions of every paragraph (no layout needed).
    void Chars() const;
    void Insert(LONG at, const std::vector<Cell>& cells);
    void Delete(LONG from, LONG to);
    void FreePicturesIn(const std::vector<Cell>& cells, size_t from, size_t to);
    RichTextStyle StyleOf(const RichFormat& format) const;

    std::deque<Paragraph> m_paragraphs;
    LONG m_length = 0;
    std::vector<RichFormat> m_formats;
    std::unordered_map<std::string, uint32_t> m_formatIds;
    std::unordered_map<uint32_t, HBITMAP> m_pictures;
    uint32_t m_nextPicture = 1;
    size_t m_validFrom = 0;  // pixel and line positions of paragraphs before this one are right
    mutable size_t m_charsValidFrom = 0;
    size_t m_urlsFrom = 0;  // no paragraph before this one waits for address detection
    int m_wrapWidth = 0;
    int m_dpi = 96;
};

}  // namespace platform_detail
