// The rich edit document. Character positions stay right without layout (they only count cells);
// pixel positions need the paragraphs laid out, which happens when they are asked for, and only for
// paragraphs whose content or width changed. Positions are recomputed from the first paragraph that
// changed, so an append at the end costs the same however long the text is.
#include "platform/user/rich_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/base/gbk.h"
#include "platform/user/controls.h"

namespace platform_detail {

namespace {

// Set on a cell that stands for a picture; the bits under kCodeMask are then its key in m_pictures
// rather than a character.
constexpr uint32_t kPicture = 0x80000000u;
// Set by DetectUrls on characters of an address it found. It lives in the cell code, not in the
// format, so detection can add and remove it without touching a link format the caller applied.
constexpr uint32_t kAutoLink = 0x40000000u;
// Must be applied before a code is used as a character or a picture key, or the flag bits would
// become part of it.
constexpr uint32_t kCodeMask = ~(kPicture | kAutoLink);
// Marks a paragraph end in a list of cells to insert.
constexpr uint32_t kBreak = 0x3FFFFFFFu;

bool IsPictureCode(uint32_t code) {
    return (code & kPicture) != 0;
}

bool IsTrail(unsigned char c) {
    return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

// The UTF-8 form of one GBK character: always one code point, so cells and layout bytes stay in step.
const std::string& Utf8Of(uint32_t code) {
    // One cache per thread, so no lock is needed. The returned reference survives later
    // insertions, because an unordered_map does not move its elements when it grows.
    thread_local std::unordered_map<uint32_t, std::string> cache;
    auto it = cache.find(code);
    if (it != cache.end()) return it->second;
    std::string utf8;
    if (code < 0x80) {
        utf8 = std::string(1, static_cast<char>(code));
    } else if (code < 0x100) {
        utf8 = "?";
    } else {
        char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        utf8 = GbkToUtf8(std::string_view(bytes, 2));
        // A failed conversion is replaced by a single '?', as is a longer result that starts with
        // an ASCII byte, so one cell does not turn into several characters.
        if (utf8.empty() || utf8 == "??" || (utf8.size() > 1 && static_cast<unsigned char>(utf8[0]) < 0x80))
            utf8 = "?";
    }
    return cache.emplace(code, utf8).first->second;
}

// A picture reads as one space, which keeps one character per cell in the text. Double-byte codes
// go out with the lead byte first.
void AppendGbk(std::string& out, uint32_t code) {
    if (IsPictureCode(code)) {
        out += ' ';
        return;
    }
    code &= kCodeMask;
    if (code >= 0x100) out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
}

// Cuts GBK into character codes; paragraph ends ("\r\n", '\r', '\n') become kBreak.
std::vector<uint32_t> Codes(const std::string& gbk) {
    // One code per character position: "a\r\nb" gives three codes, the line end being a single
    // kBreak. Positions, lengths and CountChars all rest on this count.
    std::vector<uint32_t> codes;
    codes.reserve(gbk.size());
    for (size_t i = 0; i < gbk.size(); ++i) {
        auto c = static_cast<unsigned char>(gbk[i]);
        if (c == '\r') {
            if (i + 1 < gbk.size() && gbk[i + 1] == '\n') ++i;
            codes.push_back(kBreak);
        } else if (c == '\n') {
            codes.push_back(kBreak);
        } else if (IsGbkLeadByte(c) && i + 1 < gbk.size() && IsTrail(static_cast<unsigned char>(gbk[i + 1]))) {
            codes.push_back(static_cast<uint32_t>(c) << 8 | static_cast<unsigned char>(gbk[i + 1]));
            ++i;
        } else {
            // A byte that is no character of its own (a lead byte without its trail byte) reads as '?'.
            codes.push_back(c < 0x80 ? c : '?');
        }
    }
    return codes;
}

// Decides how far an address runs once its scheme has matched. Double-byte characters count as
// part of it; blanks, control characters, quotes, angle brackets and pictures end it.
bool UrlChar(uint32_t code) {
    if (IsPictureCode(code)) return false;
    code &= kCodeMask;
    if (code >= 0x100) return true;
    return code > 0x20 && code < 0x7F && code != '<' && code != '>' && code != '"';
}

}  // namespace

// Joins the fields one by one, so padding and leftover bytes after the face name's end cannot make
// equal formats differ. The face comes last because its length varies; all before it has a fixed
// size.
std::string RichFormat::Key() const {
    std::string key;
    auto put = [&](const void* p, size_t n) { key.append(static_cast<const char*>(p), n); };
    put(&effects, sizeof effects);
    put(&height, sizeof height);
    put(&offset, sizeof offset);
    put(&color, sizeof color);
    put(&backColor, sizeof backColor);
    put(&charSet, 1);
    put(&pitchAndFamily, 1);
    put(&weight, sizeof weight);
    key.append(face, strnlen(face, sizeof face));
    return key;
}

// Changes just the fields the mask names. The order matters: CFM_BOLD sets a weight of 700 or 400
// first, and CFM_WEIGHT, handled later, overrides it when both are given.
void ApplyCharFormat(RichFormat& f, const CHARFORMAT& cf) {
    DWORD mask = cf.dwMask;
    const DWORD flags[] = {CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE, CFM_STRIKEOUT, CFM_PROTECTED, CFM_LINK};
    for (DWORD flag : flags)
        if (mask & flag) f.effects = (f.effects & ~flag) | (cf.dwEffects & flag);
    if (mask & CFM_BOLD) f.weight = (cf.dwEffects & CFE_BOLD) ? 700 : 400;
    if (mask & CFM_COLOR) {
        // The automatic flag travels with the colour. The colour is stored even when the flag is
        // set, and StyleOf then ignores it.
        f.effects = (f.effects & ~CFE_AUTOCOLOR) | (cf.dwEffects & CFE_AUTOCOLOR);
        f.color = cf.crTextColor;
    }
    // Kept as given (a chat tag may ask for any size); drawing clamps what it uses.
    if (mask & CFM_SIZE) f.height = cf.yHeight;
    if (mask & CFM_OFFSET) f.offset = cf.yOffset;
    if (mask & CFM_FACE) {
        GbkCopyTruncated(f.face, sizeof f.face, std::string(cf.szFaceName, strnlen(cf.szFaceName, sizeof cf.szFaceName)).c_str());
        f.pitchAndFamily = cf.bPitchAndFamily;
    }
    if (mask & CFM_CHARSET) f.charSet = cf.bCharSet;
    // The larger structure may be read only when the caller's size says it is there.
    if (cf.cbSize >= sizeof(CHARFORMAT2)) {
        const auto& cf2 = static_cast<const CHARFORMAT2&>(cf);
        if (mask & CFM_WEIGHT) {
            f.weight = cf2.wWeight;
            // Keeps the bold effect in step with the weight: 600 and up counts as bold.
            f.effects = cf2.wWeight >= 600 ? (f.effects | CFE_BOLD) : (f.effects & ~CFE_BOLD);
        }
        if (mask & CFM_BACKCOLOR) {
            f.effects = (f.effects & ~CFE_AUTOBACKCOLOR) | (cf.dwEffects & CFE_AUTOBACKCOLOR);
            f.backColor = cf2.crBackColor;
        }
    }
}

void FillCharFormat(const RichFormat& f, DWORD mask, CHARFORMAT* cf) {
    // The caller must have set cbSize: it picks the structure to fill and has to be read before
    // the reset wipes it. The value fields are filled whatever the mask; the mask tells the caller
    // which of them to rely on.
    UINT size = cf->cbSize;
    bool two = size >= sizeof(CHARFORMAT2);
    if (two)
        *static_cast<CHARFORMAT2*>(cf) = CHARFORMAT2{};
    else
        *cf = CHARFORMAT{};
    cf->cbSize = size;
    cf->dwMask = mask & (two ? (CFM_ALL | CFM_WEIGHT | CFM_BACKCOLOR) : CFM_ALL);
    cf->dwEffects = f.effects & (two ? ~0u : ~CFE_AUTOBACKCOLOR);
    cf->yHeight = f.height;
    cf->yOffset = f.offset;
    cf->crTextColor = f.color;
    cf->bCharSet = f.charSet;
    cf->bPitchAndFamily = f.pitchAndFamily;
    memcpy(cf->szFaceName, f.face, sizeof cf->szFaceName);
    if (two) {
        auto* cf2 = static_cast<CHARFORMAT2*>(cf);
        cf2->wWeight = f.weight;
        cf2->crBackColor = f.backColor;
    }
}

// ---- The document

RichTextDocument::RichTextDocument() {
    // The plain format is interned first and so gets id 0.
    RichFormat plain;
    GbkCopyTruncated(plain.face, sizeof plain.face, "宋体");
    Intern(plain);
    // The document always has at least one paragraph, even when empty; the code that uses
    // m_paragraphs.back() or the first paragraph depends on it.
    m_paragraphs.emplace_back();
}

// The document owns the bitmaps given to ReplaceWithPicture, and those still in the text are
// deleted here.
RichTextDocument::~RichTextDocument() {
    for (auto& [id, picture] : m_pictures) DeleteObject(picture);
}

// An id is an index into m_formats, where formats are appended and not removed, so ids stored in
// cells stay valid. Equal formats share an id, which lets callers compare ids before looking at
// fields.
uint32_t RichTextDocument::Intern(const RichFormat& format) {
    std::string key = format.Key();
    auto it = m_formatIds.find(key);
    if (it != m_formatIds.end()) return it->second;
    auto id = static_cast<uint32_t>(m_formats.size());
    m_formats.push_back(format);
    m_formatIds.emplace(std::move(key), id);
    return id;
}

LONG RichTextDocument::CountChars(const std::string& gbk) {
    return static_cast<LONG>(Codes(gbk).size());
}

// Steps through the bytes by the same rules as Codes, so neither a double-byte character nor
// "\r\n" is split. Two characters of "a\r\nb" give the three bytes "a\r\n".
std::string RichTextDocument::CutChars(const std::string& gbk, LONG chars) {
    LONG n = 0;
    size_t i = 0;
    while (i < gbk.size() && n < chars) {
        auto c = static_cast<unsigned char>(gbk[i]);
        if (c == '\r' && i + 1 < gbk.size() && gbk[i + 1] == '\n')
            i += 2;
        else if (IsGbkLeadByte(c) && i + 1 < gbk.size() && IsTrail(static_cast<unsigned char>(gbk[i + 1])))
            i += 2;
        else
            ++i;
        ++n;
    }
    return gbk.substr(0, i);
}

// Each mark is the index of the first paragraph whose data may be stale. It is only lowered here;
// the function that redoes the work raises it again. Call this after any change of the content,
// formats or layout of a paragraph.
void RichTextDocument::Invalidate(size_t from) {
    m_urlsFrom = std::min(m_urlsFrom, from);
    m_validFrom = std::min(m_validFrom, from);
    m_charsValidFrom = std::min(m_charsValidFrom, from);
}

// A paragraph takes its cells plus one position for its end: after a first paragraph of 5 cells
// the second starts at 6. No layout is needed, so this stays cheap. The first paragraph starts at
// 0 and is not recomputed.
void RichTextDocument::Chars() const {
    for (size_t k = std::max<size_t>(m_charsValidFrom, 1); k < m_paragraphs.size(); ++k) {
        const Paragraph& prev = m_paragraphs[k - 1];
        m_paragraphs[k].cp = prev.cp + static_cast<LONG>(prev.cells.size()) + 1;
    }
    m_charsValidFrom = m_paragraphs.size();
}

void RichTextDocument::Positions() {
    // Character positions and pixel positions are recomputed together; pixel positions need the
    // layout of each paragraph from the first changed one on (only changed ones lay out again).
    Chars();
    // Has to go in order, since each top and first line builds on the paragraph before, which is
    // laid out by then. Afterwards every paragraph has a layout, which the geometry methods rely
    // on when they use it unchecked.
    for (size_t k = m_validFrom; k < m_paragraphs.size(); ++k) {
        Paragraph& p = LaidOut(k);
        if (k == 0) {
            p.cp = 0;
            p.top = 0;
            p.firstLine = 0;
            continue;
        }
        Paragraph& prev = m_paragraphs[k - 1];
        p.top = prev.top + prev.layout->Height();
        p.firstLine = prev.firstLine + static_cast<int>(prev.layout->Lines().size());
    }
    m_validFrom = m_paragraphs.size();
}

// Finds the last paragraph that starts at or before cp. With starts 0, 6 and 10, position 5 is the
// end of paragraph 0 and position 6 the start of paragraph 1.
size_t RichTextDocument::ParagraphOf(LONG cp) const {
    // Callers make the positions right first.
    auto it = std::upper_bound(m_paragraphs.begin(), m_paragraphs.end(), cp,
                               [](LONG value, const Paragraph& p) { return value < p.cp; });
    return it == m_paragraphs.begin() ? 0 : static_cast<size_t>(it - m_paragraphs.begin()) - 1;
}

RichTextStyle RichTextDocument::StyleOf(const RichFormat& f) const {
    RichTextStyle style;
    style.face = f.face;
    // Heights are in twips, 1440 to the inch: 200 at 96 dpi gives 13 pixels. The clamp keeps
    // extreme or negative stored heights drawable.
    style.pixelHeight = static_cast<int>(std::clamp(std::lround(static_cast<double>(f.height) * m_dpi / 1440.0), 1L, 2000L));
    style.bold = (f.effects & CFE_BOLD) != 0;
    style.italic = (f.effects & CFE_ITALIC) != 0;
    style.underline = (f.effects & (CFE_UNDERLINE | CFE_LINK)) != 0;
    style.strikeOut = (f.effects & CFE_STRIKEOUT) != 0;
    style.color = (f.effects & CFE_AUTOCOLOR) ? GetSysColor(COLOR_WINDOWTEXT) : f.color;
    return style;
}

// Rebuilds the layout only when the paragraph is dirty. Neighbouring cells of the same style are
// joined into one piece, and utf8At records the byte at which each cell starts, the bridge between
// character positions and the layout's byte positions.
RichTextDocument::Paragraph& RichTextDocument::LaidOut(size_t index) {
    Paragraph& p = m_paragraphs[index];
    if (!p.layout) p.layout = std::make_unique<RichParagraphLayout>();
    if (!p.dirty) return p;
    std::vector<RichTextStyle> styles;
    std::unordered_map<uint64_t, int> styleIndex;
    auto styleFor = [&](uint32_t format, bool link) {
        // An automatic link shares its cell's format id but needs the underline, so the link flag
        // is part of the key.
        uint64_t key = static_cast<uint64_t>(format) << 1 | (link ? 1 : 0);
        auto it = styleIndex.find(key);
        if (it != styleIndex.end()) return it->second;
        RichTextStyle style = StyleOf(m_formats[format]);
        if (link) style.underline = true;
        styles.push_back(style);
        return styleIndex[key] = static_cast<int>(styles.size()) - 1;
    };
    std::vector<RichTextPiece> pieces;
    p.utf8At.assign(p.cells.size() + 1, 0);
    uint32_t bytes = 0;
    for (size_t i = 0; i < p.cells.size(); ++i) {
        const Cell& cell = p.cells[i];
        p.utf8At[i] = bytes;
        int style = styleFor(cell.format, (cell.code & kAutoLink) != 0);
        if (IsPictureCode(cell.code)) {
            auto it = m_pictures.find(cell.code & kCodeMask);
            RichTextPiece piece;
            piece.style = style;
            piece.picture = it == m_pictures.end() ? nullptr : it->second;
            if (!piece.picture) piece.utf8 = " ";
            pieces.push_back(piece);
            // These counts must match the layout's own bytes: three for a picture, one for the
            // space that replaces a missing picture. A mismatch would shift every later cell in
            // hit testing and selection.
            bytes += piece.picture ? 3 : 1;
            continue;
        }
        const std::string& utf8 = Utf8Of(cell.code & kCodeMask);
        if (pieces.empty() || pieces.back().picture || pieces.back().style != style)
            pieces.push_back(RichTextPiece{{}, style, nullptr});
        pieces.back().utf8 += utf8;
        bytes += static_cast<uint32_t>(utf8.size());
    }
    // One entry past the last cell, so the paragraph's end position can be looked up like a
    // character.
    p.utf8At[p.cells.size()] = bytes;
    // An empty paragraph has no piece to name a style, so its end format supplies one.
    if (pieces.empty()) styleFor(p.endFormat, false);
    p.layout->Set(pieces, styles, m_wrapWidth);
    p.dirty = false;
    return p;
}

// Clean layouts just get the new width, without rebuilding their text; dirty ones receive it later
// in LaidOut. Every paragraph's height may change, hence the invalidation from 0.
void RichTextDocument::SetWrapWidth(int width) {
    width = std::max(1, width);
    if (width == m_wrapWidth) return;
    m_wrapWidth = width;
    for (Paragraph& p : m_paragraphs)
        if (p.layout && !p.dirty) p.layout->SetWidth(width);
    Invalidate(0);
}

void RichTextDocument::SetDpi(int dpi) {
    if (dpi <= 0 || dpi == m_dpi) return;
    m_dpi = dpi;
    // Pixel heights come from the dpi, so here the styles have to be built again, not only the
    // lines wrapped.
    for (Paragraph& p : m_paragraphs) p.dirty = true;
    Invalidate(0);
}

// Must run before the cells are erased, while their picture ids can still be read. Removing the
// map entry keeps the destructor from deleting the bitmap a second time.
void RichTextDocument::FreePicturesIn(const std::vector<Cell>& cells, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        if (!IsPictureCode(cells[i].code)) continue;
        auto it = m_pictures.find(cells[i].code & kCodeMask);
        if (it == m_pictures.end()) continue;
        DeleteObject(it->second);
        m_pictures.erase(it);
    }
}

// Removes [from, to). When the range crosses a paragraph end, what is left of the first and last
// paragraphs becomes one, so deleting a single paragraph end joins two neighbours.
void RichTextDocument::Delete(LONG from, LONG to) {
    from = std::clamp<LONG>(from, 0, m_length);
    to = std::clamp<LONG>(to, from, m_length);
    if (from == to) return;
    Chars();
    size_t first = ParagraphOf(from), last = ParagraphOf(to);
    Paragraph& a = m_paragraphs[first];
    auto aFrom = static_cast<size_t>(from - a.cp);
    if (first == last) {
        auto aTo = static_cast<size_t>(to - a.cp);
        // Moves the start of address detection with the text. If it is 10, deleting cells 4 to 7
        // makes it 7, and deleting 4 to 20 makes it 4.
        if (a.urlsFromCell > aFrom) a.urlsFromCell -= std::min(a.urlsFromCell - aFrom, aTo - aFrom);
        FreePicturesIn(a.cells, aFrom, aTo);
        a.cells.erase(a.cells.begin() + static_cast<ptrdiff_t>(aFrom), a.cells.begin() + static_cast<ptrdiff_t>(aTo));
    } else {
        Paragraph& b = m_paragraphs[last];
        auto bTo = static_cast<size_t>(to - b.cp);
        FreePicturesIn(a.cells, aFrom, a.cells.size());
        for (size_t k = first + 1; k < last; ++k) FreePicturesIn(m_paragraphs[k].cells, 0, m_paragraphs[k].cells.size());
        FreePicturesIn(b.cells, 0, bTo);
        size_t kept = std::min(a.urlsFromCell, aFrom);
        // If detection started at or after the cut, the start comes from the last paragraph's
        // remaining cells: with aFrom 5, bTo 3 and a start of 8 there, it becomes 10. An earlier
        // start in the first paragraph is kept.
        a.urlsFromCell = kept == aFrom ? aFrom + (b.urlsFromCell > bTo ? b.urlsFromCell - bTo : 0) : kept;
        a.cells.resize(aFrom);
        a.cells.insert(a.cells.end(), b.cells.begin() + static_cast<ptrdiff_t>(bTo), b.cells.end());
        // The end that survives is the last paragraph's, so its format does too.
        a.endFormat = b.endFormat;
        // Erasing inside a deque may move the paragraphs before the range: `a` is not valid after it.
        m_paragraphs.erase(m_paragraphs.begin() + static_cast<ptrdiff_t>(first) + 1,
                           m_paragraphs.begin() + static_cast<ptrdiff_t>(last) + 1);
    }
    Paragraph& joined = m_paragraphs[first];
    joined.dirty = joined.urlsDirty = true;
    m_length -= to - from;
    Invalidate(first);
}

// The position must already lie within 0 and m_length. The text after it is set aside, the cells
// are added, a new paragraph begins at each kBreak, and the saved text goes behind the last one.
void RichTextDocument::Insert(LONG at, const std::vector<Cell>& cells) {
    Chars();
    size_t index = ParagraphOf(at);
    Paragraph* cur = &m_paragraphs[index];
    auto offset = static_cast<size_t>(at - cur->cp);
    std::vector<Cell> tail(cur->cells.begin() + static_cast<ptrdiff_t>(offset), cur->cells.end());
    cur->cells.resize(offset);
    cur->dirty = cur->urlsDirty = true;
    // Text put in front of the detection start pulls it back, so the new cells are examined.
    cur->urlsFromCell = std::min(cur->urlsFromCell, offset);
    size_t k = index;
    for (const Cell& cell : cells) {
        if (cell.code != kBreak) {
            cur->cells.push_back(cell);
            continue;
        }
        Paragraph next;
        // The old paragraph end moves down to the new paragraph along with its format, while the
        // paragraph being closed takes the format of the inserted break.
        next.endFormat = cur->endFormat;
        cur->endFormat = cell.format;
        m_paragraphs.insert(m_paragraphs.begin() + static_cast<ptrdiff_t>(k) + 1, std::move(next));
        // Fetched again because the insertion may have moved the paragraphs, leaving the old
        // pointer invalid.
        cur = &m_paragraphs[++k];
    }
    cur->cells.insert(cur->cells.end(), tail.begin(), tail.end());
    m_length += static_cast<LONG>(cells.size());
    Invalidate(index);
}

// Returns the number of character positions inserted, not bytes; "\r\n" counts as one. Empty text
// makes it a plain deletion that returns 0.
LONG RichTextDocument::Replace(LONG from, LONG to, const std::string& gbk, uint32_t format) {
    from = std::clamp<LONG>(from, 0, m_length);
    to = std::clamp<LONG>(to, from, m_length);
    Delete(from, to);
    std::vector<uint32_t> codes = Codes(gbk);
    if (codes.empty()) return 0;
    std::vector<Cell> cells;
    cells.reserve(codes.size());
    for (uint32_t code : codes) cells.push_back(Cell{code, format});
    Insert(from, cells);
    return static_cast<LONG>(cells.size());
}

// Takes over the bitmap and frees it when its cell is deleted or the document goes. A null picture
// returns 0 before anything is removed.
LONG RichTextDocument::ReplaceWithPicture(LONG from, LONG to, HBITMAP picture, uint32_t format) {
    if (!picture) return 0;
    from = std::clamp<LONG>(from, 0, m_length);
    to = std::clamp<LONG>(to, from, m_length);
    Delete(from, to);
    uint32_t id = m_nextPicture++ & kCodeMask;
    m_pictures[id] = picture;
    Insert(from, {Cell{kPicture | id, format}});
    return 1;
}

std::string RichTextDocument::Text(LONG from, LONG to, bool crlf) const {
    Chars();
    from = std::clamp<LONG>(from, 0, m_length);
    to = std::clamp<LONG>(to, from, m_length);
    std::string out;
    if (from == to) return out;
    for (size_t k = ParagraphOf(from); k < m_paragraphs.size(); ++k) {
        const Paragraph& p = m_paragraphs[k];
        if (p.cp >= to) break;
        auto s = static_cast<size_t>(std::max<LONG>(from - p.cp, 0));
        auto e = static_cast<size_t>(std::min<LONG>(to - p.cp, static_cast<LONG>(p.cells.size())));
        for (size_t i = s; i < e; ++i) AppendGbk(out, p.cells[i].code);
        LONG endCp = p.cp + static_cast<LONG>(p.cells.size());
        // A paragraph end is written only when its position lies in the range, and not for the
        // last paragraph, which has none to copy. With "ab", an end, then "cd", the range 1 to 3
        // gives "b" and a line end.
        if (k + 1 < m_paragraphs.size() && endCp >= from && endCp < to) out += crlf ? "\r\n" : "\r";
    }
    return out;
}

uint32_t RichTextDocument::FormatAt(LONG cp) const {
    Chars();
    cp = std::clamp<LONG>(cp, 0, m_length);
    const Paragraph& p = m_paragraphs[ParagraphOf(cp)];
    auto offset = static_cast<size_t>(cp - p.cp);
    // At the end of a paragraph there is no cell, so the format of the paragraph end applies.
    return offset < p.cells.size() ? p.cells[offset].format : p.endFormat;
}

void RichTextDocument::ApplyFormat(LONG from, LONG to, const CHARFORMAT& cf) {
    Chars();
    from = std::clamp<LONG>(from, 0, m_length);
    to = std::clamp<LONG>(to, from, m_length);
    if (from == to) return;
    // Remembers old id to new id, so a long range in a few formats interns each of them once.
    std::unordered_map<uint32_t, uint32_t> changed;
    auto convert = [&](uint32_t format) {
        auto it = changed.find(format);
        if (it != changed.end()) return it->second;
        RichFormat f = m_formats[format];
        ApplyCharFormat(f, cf);
        return changed[format] = Intern(f);
    };
    for (size_t k = ParagraphOf(from); k < m_paragraphs.size(); ++k) {
        Paragraph& p = m_paragraphs[k];
        if (p.cp >= to) break;
        auto s = static_cast<size_t>(std::max<LONG>(from - p.cp, 0));
        auto e = static_cast<size_t>(std::min<LONG>(to - p.cp, static_cast<LONG>(p.cells.size())));
        for (size_t i = s; i < e; ++i) p.cells[i].format = convert(p.cells[i].format);
        LONG endCp = p.cp + static_cast<LONG>(p.cells.size());
        // The paragraph end is a character of the range as well, and changes only if its position
        // falls inside.
        if (endCp >= from && endCp < to) p.endFormat = convert(p.endFormat);
        p.dirty = true;
        Invalidate(k);
    }
}

void RichTextDocument::ApplyFormatAll(const CHARFORMAT& cf) {
    ApplyFormat(0, m_length, cf);
    // ApplyFormat stops before m_length and so does not reach the last paragraph's end. It is
    // changed here, which also makes the call work on an empty document and for FormatAt at the
    // very end.
    Paragraph& last = m_paragraphs.back();
    RichFormat f = m_formats[last.endFormat];
    ApplyCharFormat(f, cf);
    last.endFormat = Intern(f);
    last.dirty = true;
    Invalidate(m_paragraphs.size() - 1);
}

// Returns the format id at from and clears a mask bit for each attribute that differs somewhere in
// the range. An empty range leaves all bits set. Paragraph ends passed on the way are not
// compared.
uint32_t RichTextDocument::RangeFormat(LONG from, LONG to, DWORD* sameMask) const {
    Chars();
    uint32_t first = FormatAt(from);
    DWORD same = CFM_ALL | CFM_WEIGHT | CFM_BACKCOLOR;
    if (to > from) {
        const RichFormat& a = m_formats[first];
        std::vector<bool> seen(m_formats.size(), false);
        seen[first] = true;
        for (size_t k = ParagraphOf(from); k < m_paragraphs.size() && same; ++k) {
            const Paragraph& p = m_paragraphs[k];
            if (p.cp >= to) break;
            auto s = static_cast<size_t>(std::max<LONG>(from - p.cp, 0));
            auto e = static_cast<size_t>(std::min<LONG>(to - p.cp, static_cast<LONG>(p.cells.size())));
            for (size_t i = s; i < e; ++i) {
                uint32_t id = p.cells[i].format;
                // A format is compared the first time it appears; repeats cannot change the
                // result. Once no bit is left the paragraph loop stops.
                if (seen[id]) continue;
                seen[id] = true;
                const RichFormat& b = m_formats[id];
                const DWORD flags[] = {CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE, CFM_STRIKEOUT, CFM_PROTECTED, CFM_LINK};
                for (DWORD flag : flags)
                    if ((a.effects & flag) != (b.effects & flag)) same &= ~flag;
                if (a.color != b.color || (a.effects & CFE_AUTOCOLOR) != (b.effects & CFE_AUTOCOLOR)) same &= ~CFM_COLOR;
                if (a.height != b.height) same &= ~CFM_SIZE;
                if (a.offset != b.offset) same &= ~CFM_OFFSET;
                if (strncmp(a.face, b.face, sizeof a.face) != 0) same &= ~CFM_FACE;
                if (a.charSet != b.charSet) same &= ~CFM_CHARSET;
                if (a.weight != b.weight) same &= ~CFM_WEIGHT;
                if (a.backColor != b.backColor) same &= ~CFM_BACKCOLOR;
            }
        }
    }
    if (sameMask) *sameMask = same;
    return first;
}

// True for a detected address as well as for a link format set by the caller. Paragraph ends and
// positions outside the text are not links.
bool RichTextDocument::IsLink(LONG cp) const {
    Chars();
    if (cp < 0 || cp >= m_length) return false;
    const Paragraph& p = m_paragraphs[ParagraphOf(cp)];
    auto offset = static_cast<size_t>(cp - p.cp);
    if (offset >= p.cells.size()) return false;
    const Cell& cell = p.cells[offset];
    return (cell.code & kAutoLink) || (m_formats[cell.format].effects & CFE_LINK);
}

// Returns the empty range (cp, cp) when there is no link. It grows both ways within the paragraph
// and looks at nothing but IsLink, so two links that touch come back as one.
CHARRANGE RichTextDocument::LinkRange(LONG cp) const {
    CHARRANGE range{cp, cp};
    if (!IsLink(cp)) return range;
    const Paragraph& p = m_paragraphs[ParagraphOf(cp)];
    LONG start = cp, end = cp + 1;
    LONG paragraphEnd = p.cp + static_cast<LONG>(p.cells.size());
    while (start > p.cp && IsLink(start - 1)) --start;
    while (end < paragraphEnd && IsLink(end)) ++end;
    return CHARRANGE{start, end};
}

// Marks the addresses in changed paragraphs, or in the whole text with all set, which also takes
// in cells SkipUrls had passed over. Layouts are marked dirty only where a flag really changed.
void RichTextDocument::DetectUrls(bool all) {
    static const char* const kSchemes[] = {"http://", "https://", "ftp://",  "file:",   "mailto:", "www.",
                                           "news:",   "telnet:",  "gopher:", "nntp:",   "wais:",   "prospero:"};
    size_t firstChanged = m_paragraphs.size();
    for (size_t index = all ? 0 : std::min(m_urlsFrom, m_paragraphs.size()); index < m_paragraphs.size(); ++index) {
        Paragraph& p = m_paragraphs[index];
        if (!all && !p.urlsDirty) continue;
        p.urlsDirty = false;
        std::vector<Cell>& cells = p.cells;
        // Cells before the paragraph's start of detection keep what they are.
        const size_t from = all ? 0 : std::min(p.urlsFromCell, cells.size());
        if (all) p.urlsFromCell = 0;
        std::vector<bool> link(cells.size(), false);
        auto lower = [&](size_t i) -> char {
            uint32_t code = cells[i].code;
            if (IsPictureCode(code)) return ' ';
            code &= kCodeMask;
            // Double-byte characters become a value that matches no scheme letter; pictures read
            // as a blank and so separate words.
            return code < 0x80 ? static_cast<char>(std::tolower(static_cast<int>(code))) : '\x80';
        };
        for (size_t i = from; i < cells.size(); ++i) {
            if (i > 0 && std::isalnum(static_cast<unsigned char>(lower(i - 1)))) continue;
            for (const char* scheme : kSchemes) {
                size_t n = strlen(scheme), j = 0;
                while (j < n && i + j < cells.size() && lower(i + j) == scheme[j]) ++j;
                if (j < n) continue;
                size_t end = i + n;
                while (end < cells.size() && UrlChar(cells[end].code)) ++end;
                // Closing punctuation after an address belongs to the sentence.
                while (end > i + n && strchr(".,;:!?)'", lower(end - 1))) --end;
                if (end == i + n) break;
                for (size_t k = i; k < end; ++k) link[k] = true;
                i = end - 1;
                break;
            }
        }
        bool changed = false;
        for (size_t i = from; i < cells.size(); ++i) {
            // Also clears the flag on cells that no longer belong to an address, for example after
            // its scheme was edited away.
            uint32_t code = link[i] ? (cells[i].code | kAutoLink) : (cells[i].code & ~kAutoLink);
            if (code != cells[i].code) {
                cells[i].code = code;
                changed = true;
            }
        }
        if (changed) {
            p.dirty = true;
            firstChanged = std::min(firstChanged, index);
        }
    }
    m_urlsFrom = m_paragraphs.size();
    // Without a change the index equals the paragraph count and lowers nothing. Otherwise
    // m_urlsFrom drops as well, but those paragraphs are no longer urlsDirty and the next run
    // passes over them.
    Invalidate(firstChanged);
}

// Accepts the present text without looking for addresses: detection in these paragraphs would
// start after their last cell, so just text added later is examined. An insertion further forward
// lowers that start again.
void RichTextDocument::SkipUrls() {
    for (size_t index = std::min(m_urlsFrom, m_paragraphs.size()); index < m_paragraphs.size(); ++index) {
        Paragraph& p = m_paragraphs[index];
        if (!p.urlsDirty) continue;
        p.urlsDirty = false;
        p.urlsFromCell = p.cells.size();
    }
    // The paragraph that takes the next text starts detection at its end.
    m_paragraphs.back().urlsFromCell = m_paragraphs.back().cells.size();
    m_urlsFrom = m_paragraphs.size();
}

// ---- Geometry

int RichTextDocument::Height() {
    Positions();
    const Paragraph& last = m_paragraphs.back();
    return last.top + last.layout->Height();
}

int RichTextDocument::LineCount() {
    Positions();
    const Paragraph& last = m_paragraphs.back();
    return last.firstLine + static_cast<int>(last.layout->Lines().size());
}

int RichTextDocument::LineAtY(int y) {
    Positions();
    // Answers the first line at once, which also guarantees that the search below, for a y above
    // 0, does not return the first element. A y below the text gives the last line.
    if (y <= 0) return 0;
    auto it = std::upper_bound(m_paragraphs.begin(), m_paragraphs.end(), y,
                               [](int value, const Paragraph& p) { return value < p.top; });
    const Paragraph& p = *(it - 1);
    const std::vector<RichLineInfo>& lines = p.layout->Lines();
    int local = y - p.top;
    for (size_t i = 0; i < lines.size(); ++i)
        if (local < lines[i].top + lines[i].height) return p.firstLine + static_cast<int>(i);
    return p.firstLine + static_cast<int>(lines.size()) - 1;
}

namespace {
template <typename Deque>
size_t ParagraphOfLine(const Deque& paragraphs, int line) {
    // The same search as ParagraphOf, by first line number; Positions must have run before.
    auto it = std::upper_bound(paragraphs.begin(), paragraphs.end(), line,
                               [](int value, const auto& p) { return value < p.firstLine; });
    return it == paragraphs.begin() ? 0 : static_cast<size_t>(it - paragraphs.begin()) - 1;
}
}  // namespace

int RichTextDocument::LineTop(int line) {
    Positions();
    line = std::clamp(line, 0, LineCount() - 1);
    const Paragraph& p = m_paragraphs[ParagraphOfLine(m_paragraphs, line)];
    return p.top + p.layout->Lines()[static_cast<size_t>(line - p.firstLine)].top;
}

int RichTextDocument::LineHeight(int line) {
    Positions();
    line = std::clamp(line, 0, LineCount() - 1);
    const Paragraph& p = m_paragraphs[ParagraphOfLine(m_paragraphs, line)];
    return p.layout->Lines()[static_cast<size_t>(line - p.firstLine)].height;
}

// Unlike LineTop and LineHeight, which clamp, an unknown line gives -1. The line's starting byte
// is turned back into a cell through utf8At, which rises with every cell.
LONG RichTextDocument::LineStart(int line) {
    Positions();
    if (line < 0 || line >= LineCount()) return -1;
    const Paragraph& p = m_paragraphs[ParagraphOfLine(m_paragraphs, line)];
    size_t byte = p.layout->Lines()[static_cast<size_t>(line - p.firstLine)].start;
    auto cell = std::lower_bound(p.utf8At.begin(), p.utf8At.end(), static_cast<uint32_t>(byte)) - p.utf8At.begin();
    return p.cp + static_cast<LONG>(cell);
}

int RichTextDocument::LineOfChar(LONG cp) {
    Positions();
    cp = std::clamp<LONG>(cp, 0, m_length);
    const Paragraph& p = m_paragraphs[ParagraphOf(cp)];
    uint32_t byte = p.utf8At[static_cast<size_t>(cp - p.cp)];
    const std::vector<RichLineInfo>& lines = p.layout->Lines();
    int line = 0;
    // Picks the last line starting at or before the byte, so a position where the text wraps
    // belongs to the lower line.
    for (size_t i = 1; i < lines.size(); ++i)
        if (lines[i].start <= byte) line = static_cast<int>(i);
    return p.firstLine + line;
}

LONG RichTextDocument::HitTest(int x, int y, bool* onChar) {
    Positions();
    if (onChar) *onChar = false;
    int line = LineAtY(y);
    const Paragraph& p = m_paragraphs[ParagraphOfLine(m_paragraphs, line)];
    const RichLineInfo& info = p.layout->Lines()[static_cast<size_t>(line - p.firstLine)];
    // Keeps the height inside the chosen line, so points above or below the text still find a
    // character by their x.
    int localY = std::clamp(y - p.top, info.top, info.top + info.height - 1);
    bool inside = false, trailing = false;
    size_t byte = p.layout->IndexAt(x, localY, &inside, &trailing);
    // Finds the cell that contains the byte, even from the middle of a character: with offsets 0,
    // 3 and 6, byte 4 belongs to cell 1.
    auto cell = static_cast<size_t>(std::upper_bound(p.utf8At.begin(), p.utf8At.end(), static_cast<uint32_t>(byte)) -
                                    p.utf8At.begin()) - 1;
    cell = std::min(cell, p.cells.size());
    if (onChar) *onChar = inside && cell < p.cells.size() && y >= 0 && y < Height();
    // A hit on the trailing side of a character gives the position after it, as a caret needs, but
    // does not step past the paragraph's end.
    return p.cp + static_cast<LONG>(cell) + (trailing && cell < p.cells.size() ? 1 : 0);
}

// The box is in document coordinates, since the paragraph's top is added to the layout's own. The
// end of a paragraph is valid too, through the extra utf8At entry.
RECT RichTextDocument::CharBox(LONG cp) {
    Positions();
    cp = std::clamp<LONG>(cp, 0, m_length);
    const Paragraph& p = m_paragraphs[ParagraphOf(cp)];
    RECT box = p.layout->IndexBox(p.utf8At[static_cast<size_t>(cp - p.cp)]);
    box.top += p.top;
    box.bottom += p.top;
    return box;
}

// Document row top is drawn at originY. The search finds the paragraph holding that row, and
// drawing stops at the first one that begins at or below bottom, so the cost depends on what is
// shown.
void RichTextDocument::Draw(HDC dc, int originX, int originY, int top, int bottom, LONG selFrom, LONG selTo) {
    Positions();
    auto it = std::upper_bound(m_paragraphs.begin(), m_paragraphs.end(), top,
                               [](int value, const Paragraph& p) { return value < p.top; });
    size_t k = it == m_paragraphs.begin() ? 0 : static_cast<size_t>(it - m_paragraphs.begin()) - 1;
    COLORREF back = GetSysColor(COLOR_HIGHLIGHT), text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    for (; k < m_paragraphs.size(); ++k) {
        Paragraph& p = m_paragraphs[k];
        if (p.top >= bottom) break;
        auto length = static_cast<LONG>(p.cells.size());
        // The selection is cut to each paragraph: for one starting at 6 with 4 cells, 3 to 8
        // becomes 0 to 2. Paragraphs outside it get two equal ends, which selects nothing.
        LONG s = std::clamp<LONG>(selFrom - p.cp, 0, length), e = std::clamp<LONG>(selTo - p.cp, 0, length);
        size_t from = p.utf8At[static_cast<size_t>(s)], to = p.utf8At[static_cast<size_t>(e)];
        p.layout->Draw(dc, originX, originY + p.top - top, from, to, back, text);
    }
}

}  // namespace platform_detail
