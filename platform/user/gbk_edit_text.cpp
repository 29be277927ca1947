// The GBK editing rules: caret moves, selections and deletions that never split a double-byte character.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/gbk.h"
#include "platform/gdi/image.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/internal.h"
#include "platform/user/controls_internal.h"

using namespace platform_detail;
using namespace platform_detail::ctl;

namespace {

// Moves a caret through GBK text and edits it, with every position a byte offset. A byte on its
// own does not tell whether it starts a character, so backward steps and snapping walk forward
// from a line start. The anchor and the caret are shared state: the selection lies between them,
// and equal values mean nothing is selected. Caret moves end in MoveTo, which takes the anchor
// along unless the selection is being extended, while edits leave both at the same place.
enum class CharClass { Space, Word, Punct, Wide, Break };

// The order of tests counts: the two-byte check comes before isalnum, so a lead byte is not judged
// as a letter. The unsigned cast keeps bytes above 127 valid for isalnum.
CharClass ClassAt(const std::string& text, size_t pos) {
    auto c = static_cast<unsigned char>(text[pos]);
    if (c == '\r' || c == '\n') return CharClass::Break;
    if (CharLength(text, pos) == 2) return CharClass::Wide;
    if (c == ' ' || c == '\t') return CharClass::Space;
    if (isalnum(c) || c == '_') return CharClass::Word;
    return CharClass::Punct;
}

}  // namespace

void GbkEditText::SetText(const std::string& text) {
    m_text = text;
    m_anchor = m_caret = 0;
}

size_t GbkEditText::LineStart(size_t pos) const {
    pos = std::min(pos, m_text.size());
    // Neither '\n' nor '\r' can be the second byte of a character, so looking back for them is safe.
    while (pos > 0 && m_text[pos - 1] != '\n') --pos;
    return pos;
}

size_t GbkEditText::LineEnd(size_t pos) const {
    pos = std::min(pos, m_text.size());
    // A lone '\r' does not end a line. In "ab\r\ncd" the end of the first line is 2 and the second
    // starts at 4.
    while (pos < m_text.size() && m_text[pos] != '\n' &&
           !(m_text[pos] == '\r' && pos + 1 < m_text.size() && m_text[pos + 1] == '\n'))
        ++pos;
    return pos;
}

size_t GbkEditText::NextPos(size_t pos) const {
    if (pos >= m_text.size()) return m_text.size();
    if (m_text[pos] == '\r' && pos + 1 < m_text.size() && m_text[pos + 1] == '\n') return pos + 2;
    return pos + CharLength(m_text, pos);
}

// Snaps back to the start of the character holding pos. With 'a' and then a two-byte character,
// pos 2 walks 0, 1, sees that the next step is 3 and returns 1. A position between '\r' and '\n'
// snaps to the '\r'.
size_t GbkEditText::CharStart(size_t pos) const {
    if (pos >= m_text.size()) return m_text.size();
    size_t p = LineStart(pos);
    for (;;) {
        size_t next = NextPos(p);
        if (next > pos || next == p) return p;
        p = next;
    }
}

size_t GbkEditText::PrevPos(size_t pos) const {
    pos = CharStart(pos);
    if (pos == 0) return 0;
    if (pos >= 2 && m_text[pos - 1] == '\n' && m_text[pos - 2] == '\r') return pos - 2;
    // After a lone '\n' pos is itself a line start, so there is nothing to walk and one byte is
    // the whole step.
    size_t start = LineStart(pos);
    if (start == pos) return pos - 1;
    size_t p = start;
    for (;;) {
        size_t next = NextPos(p);
        if (next >= pos) return p;
        p = next;
    }
}

void GbkEditText::SetSel(size_t anchor, size_t caret) {
    m_anchor = CharStart(std::min(anchor, m_text.size()));
    m_caret = CharStart(std::min(caret, m_text.size()));
}

// Stores pos unchecked, so callers must pass a character boundary.
void GbkEditText::MoveTo(size_t pos, bool extend) {
    m_caret = pos;
    if (!extend) m_anchor = pos;
}

bool GbkEditText::ReplaceSel(const std::string& text) {
    size_t start = SelStart(), end = SelEnd();
    size_t kept = m_text.size() - (end - start);
    // The comparison keeps the unsigned subtraction from wrapping when the text already exceeds
    // the limit. With 10 bytes, 4 selected and a limit of 8, kept is 6 and room is 2: one ASCII
    // letter fits, a two-byte character after it does not. The selection is removed even if
    // nothing fits.
    size_t room = m_limit > kept ? m_limit - kept : 0;
    size_t take = 0;
    while (take < text.size()) {
        size_t n = CharLength(text, take);
        if (take + n > room) break;
        take += n;
    }
    m_text.replace(start, end - start, text, 0, take);
    m_anchor = m_caret = start + take;
    return take == text.size();
}

bool GbkEditText::Backspace() {
    if (m_anchor != m_caret) {
        ReplaceSel("");
        return true;
    }
    if (m_caret == 0) return false;
    size_t from = PrevPos(m_caret);
    m_text.erase(from, m_caret - from);
    m_anchor = m_caret = from;
    return true;
}

bool GbkEditText::Delete() {
    if (m_anchor != m_caret) {
        ReplaceSel("");
        return true;
    }
    if (m_caret >= m_text.size()) return false;
    size_t to = NextPos(m_caret);
    m_text.erase(m_caret, to - m_caret);
    return true;
}

void GbkEditText::Left(bool extend) {
    // A plain move with a selection just collapses it to its left edge.
    if (!extend && m_anchor != m_caret) {
        m_anchor = m_caret = SelStart();
        return;
    }
    MoveTo(PrevPos(m_caret), extend);
}

void GbkEditText::Right(bool extend) {
    if (!extend && m_anchor != m_caret) {
        m_anchor = m_caret = SelEnd();
        return;
    }
    MoveTo(NextPos(m_caret), extend);
}

// Skips blanks, then one run of a single class: in "foo  bar" the caret goes from 8 to 5, then to
// 0. A line break is a stop of its own.
void GbkEditText::WordLeft(bool extend) {
    size_t p = m_caret;
    while (p > 0 && ClassAt(m_text, PrevPos(p)) == CharClass::Space) p = PrevPos(p);
    if (p > 0) {
        CharClass cls = ClassAt(m_text, PrevPos(p));
        p = PrevPos(p);
        if (cls != CharClass::Break)
            while (p > 0 && ClassAt(m_text, PrevPos(p)) == cls) p = PrevPos(p);
    }
    MoveTo(p, extend);
}

// Mirrors WordLeft but skips blanks last, so it lands on the next word: in "foo  bar" from 0 to 5.
void GbkEditText::WordRight(bool extend) {
    size_t p = m_caret;
    if (p < m_text.size()) {
        CharClass cls = ClassAt(m_text, p);
        p = NextPos(p);
        if (cls != CharClass::Break)
            while (p < m_text.size() && ClassAt(m_text, p) == cls) p = NextPos(p);
    }
    while (p < m_text.size() && ClassAt(m_text, p) == CharClass::Space) p = NextPos(p);
    MoveTo(p, extend);
}

void GbkEditText::Home(bool extend) {
    MoveTo(LineStart(m_caret), extend);
}

void GbkEditText::End(bool extend) {
    MoveTo(LineEnd(m_caret), extend);
}
