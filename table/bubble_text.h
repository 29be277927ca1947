// The lines of a chat bubble: GBK text cut every 16 bytes, or 17 where a double-byte character would
// be split, walking characters so that a trail byte is never taken for a character of its own.
#pragma once

#include <string>
#include <vector>

inline constexpr size_t kBubbleLineBytes = 16;

// A byte that starts a double-byte character.
inline bool IsGbkLead(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

// The lines of `text`, each at most 17 bytes; none past the text's end.
std::vector<std::string> BubbleLines(const std::string& text);
// `text` without its last `count` characters; an empty text when it has fewer.
std::string DropLastCharacters(const std::string& text, int count);
