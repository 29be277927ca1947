/*
 * Cuts chat text into runs of an optional tag and the text after it, and decodes the key=value
 * fields of a tag. The cutter reports offsets into its text and moves on with each call;
 * ParseChatTag takes one tag's bytes and starts from default fields, so absent keys keep their
 * defaults. Text is handled as bytes with two-byte characters, which copying into fixed-size
 * fields must not split.
 */
#include "panes/chat_markup.h"

#include <climits>
#include <cstring>

namespace {

bool IsLead(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

// A decimal read as atoi reads it (leading white space, a sign, digits), within [p, end); values
// outside int's range saturate instead of overflowing.
int32_t ReadDecimal(const char* p, const char* end) {
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    int64_t value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Clamped at each digit, so the 64-bit value cannot overflow however many digits follow.
        // The cap is 2147483648, one above INT32_MAX, so that -2147483648 can still be read; a
        // positive value is lowered below.
        if (value > static_cast<int64_t>(INT32_MAX) + 1) value = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int32_t>(value);
}

// The first occurrence of a two-byte key in the tag, when it counts: the value's start, else null.
const char* FindKey(const char* tag, size_t length, char key) {
    for (size_t i = 0; i + 1 < length; ++i) {
        if (tag[i] != key || tag[i + 1] != '=') continue;
        // Only the first match is judged: in "<fs=3,s=12>" the s after f is found first and
        // rejected, and the later s=12 is not looked at. At index 0 there is no byte before the
        // key to check.
        if (i == 0) return nullptr;
        char before = tag[i - 1];
        return before == '<' || before == ',' || before == ' ' ? tag + i + 2 : nullptr;
    }
    return nullptr;
}

// A text value: up to the next ',' or, when there is none, up to the tag's '>'.
const char* ValueEnd(const char* value, const char* tagEnd) {
    const void* comma = memchr(value, ',', static_cast<size_t>(tagEnd - value));
    if (comma) return static_cast<const char*>(comma);
    const char* end = tagEnd;
    // The '>' is dropped only if it lies within the value, so end never falls before value.
    if (end > value && end[-1] == '>') --end;
    return end;
}

void CopyValue(char* dest, size_t destSize, const char* value, const char* end) {
    // One byte is kept back for the NUL, so destSize must be at least 1.
    size_t n = ChatCutLength(value, static_cast<size_t>(end - value), destSize - 1);
    memcpy(dest, value, n);
    dest[n] = '\0';
}

}  // namespace

// Returns the longest prefix of whole characters within both limits. With 'a' followed by a
// two-byte character and maxBytes 2, the pair would end at 3, so the result is 1.
size_t ChatCutLength(const char* text, size_t length, size_t maxBytes) {
    size_t limit = length < maxBytes ? length : maxBytes;
    size_t at = 0;
    while (at < limit) {
        size_t width = IsLead(static_cast<unsigned char>(text[at])) ? 2 : 1;
        if (width == 2 && at + 1 >= length) break;  // a lead byte without its trail
        if (at + width > limit) break;
        at += width;
    }
    return at;
}

bool CChatRunCutter::Next(CHAT_RUN* run) {
    while (m_at < m_length) {
        // "a<b>c<d" gives three runs: text "a", tag "<b>" with text "c", and "<d" as plain text
        // because no '>' closes it before the run ends.
        size_t start = m_at;
        // A run reaches up to the next '<' after its first byte.
        const void* next = memchr(m_text + start + 1, '<', m_length - start - 1);
        size_t end = next ? static_cast<size_t>(static_cast<const char*>(next) - m_text) : m_length;
        m_at = end;
        *run = CHAT_RUN{};
        run->textStart = start;
        run->textLength = end - start;
        if (m_text[start] == '<') {
            const void* close = memchr(m_text + start, '>', end - start);
            if (close) {
                size_t tagEnd = static_cast<size_t>(static_cast<const char*>(close) - m_text) + 1;
                run->tagStart = start;
                run->tagLength = tagEnd - start;
                run->textStart = tagEnd;
                run->textLength = end - tagEnd;
            }
        }
        if (run->tagLength || run->textLength) return true;
    }
    return false;
}

void ParseChatTag(const char* tag, size_t length, int32_t maxSize, bool linksAllowed, CHAT_TAG* out) {
    *out = CHAT_TAG{};
    if (!tag) return;
    const char* end = tag + length;
    if (const char* v = FindKey(tag, length, 's')) {
        out->size = ReadDecimal(v, end);
        if (out->size > maxSize) out->size = maxSize;
    }
    // A negative number wraps in the cast: c=-1 gives 0xFFFFFFFF. Values above 2147483647 have
    // already saturated.
    if (const char* v = FindKey(tag, length, 'c')) out->colour = static_cast<uint32_t>(ReadDecimal(v, end));
    if (const char* v = FindKey(tag, length, 'f')) CopyValue(out->face, sizeof out->face, v, ValueEnd(v, end));
    if (const char* v = FindKey(tag, length, 'l')) CopyValue(out->link, sizeof out->link, v, ValueEnd(v, end));
    if (const char* v = FindKey(tag, length, 'e')) {
        // Letters combine in any order, so "e=ub" sets underline and bold; p sets the separate
        // sign field.
        for (const char* p = v, *stop = ValueEnd(v, end); p < stop; ++p) {
            switch (*p) {
                case 'u': out->effects |= CHAT_EFFECT_UNDERLINE; break;
                case 'b': out->effects |= CHAT_EFFECT_BOLD; break;
                case 'i': out->effects |= CHAT_EFFECT_ITALIC; break;
                case 'l':
                    if (linksAllowed) out->effects |= CHAT_EFFECT_LINK;
                    break;
                case 'p': out->sign = 1; break;
                default: break;
            }
        }
    }
    if (const char* v = FindKey(tag, length, 'z')) {
        size_t left = static_cast<size_t>(end - v);
        out->hasPicture = true;
        // Reading stops after CHAT_PICTURE_DIGITS bytes, with any leading space or sign counted
        // among them, so digits that follow stay out of the number. Without digits the picture is
        // 0, yet hasPicture is set.
        out->picture = ReadDecimal(v, v + (left < CHAT_PICTURE_DIGITS ? left : CHAT_PICTURE_DIGITS));
    }
}

std::string FlattenPlayerText(const char* text, size_t size) {
    if (!text) return {};
    // The search is bounded by size because a field filled to its last byte has no NUL; all size
    // bytes are then taken.
    const void* nul = memchr(text, '\0', size);
    std::string flat(text, nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : size);
    // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and
    // two-byte characters would be blanked.
    for (char& c : flat)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return flat;
}
