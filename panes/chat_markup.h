// Chat markup: GBK text in which tags in angle brackets set the size, colour, face, effects and link
// target of the text behind them, and may insert an emoticon. Chat lines come from other players and
// from downloaded notices, so the parser takes (bytes, length), never reads past the length, needs no
// window and runs in time linear in its input without recursion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int32_t CHAT_DEFAULT_SIZE = 180;  // twips
inline constexpr size_t CHAT_FACE_NAME_SIZE = 32;  // 31 bytes and the terminator
inline constexpr size_t CHAT_LINK_TARGET_SIZE = 256;
inline constexpr size_t CHAT_PICTURE_DIGITS = 3;  // "z=" reads at most this many characters

// Effect letters of "e=".
inline constexpr uint32_t CHAT_EFFECT_UNDERLINE = 0x1;  // u
inline constexpr uint32_t CHAT_EFFECT_BOLD = 0x2;       // b
inline constexpr uint32_t CHAT_EFFECT_ITALIC = 0x4;     // i
inline constexpr uint32_t CHAT_EFFECT_LINK = 0x8;       // l, only while links are allowed

// One run as offsets into the markup: an optional tag (from its '<' up to and including the first
// '>') and the text behind it.
struct CHAT_RUN {
    size_t tagStart = 0;
    size_t tagLength = 0;  // 0: no tag, the run is text only
    size_t textStart = 0;
    size_t textLength = 0;
};

// Cuts a markup text into runs: a run begins at every '<', and the text before the first '<' is a
// run of its own. Empty runs are not reported.
class CChatRunCutter {
public:
    CChatRunCutter(const char* text, size_t length) : m_text(text), m_length(text ? length : 0) {}
    // The next run; false at the end.
    bool Next(CHAT_RUN* run);

private:
    const char* m_text;
    size_t m_length;
    size_t m_at = 0;
};

// What one tag says. Fields the tag leaves out keep their defaults.
struct CHAT_TAG {
    int32_t size = CHAT_DEFAULT_SIZE;  // twips, at most the display's max size; no lower bound
    uint32_t colour = 0;               // a COLORREF as written, not masked
    char face[CHAT_FACE_NAME_SIZE] = "宋体";
    char link[CHAT_LINK_TARGET_SIZE] = "";
    uint32_t effects = 0;  // CHAT_EFFECT_*
    int32_t sign = 0;      // 1 when the effects held p
    bool hasPicture = false;
    int32_t picture = 0;  // the emoticon number of "z="
};

// Reads a tag ('<' ... '>', `length` bytes). Each key (s= c= f= l= e= z=) is looked for at its first
// occurrence anywhere in the tag, and that occurrence counts only after '<', ',' or a blank.
void ParseChatTag(const char* tag, size_t length, int32_t maxSize, bool linksAllowed, CHAT_TAG* out);

// The bytes of `text` up to its first NUL or `size`, with every control byte (below 0x20: CR, LF,
// tabs...) turned into a blank, so a player's text cannot start a line of its own. Markup is kept.
std::string FlattenPlayerText(const char* text, size_t size);

// The length of the longest prefix of text[0, length) of at most maxBytes bytes that ends on a
// character boundary (a GBK lead byte takes the next byte with it; one without its trail is dropped).
size_t ChatCutLength(const char* text, size_t length, size_t maxBytes);
