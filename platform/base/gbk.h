// The system's text is GBK; these convert at the platform's edges and cut texts to byte limits.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Bytes that cannot be converted become '?' (one per bad byte, and one per character that the target
// lacks). ASCII passes through unchanged.
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);

// The length of the longest prefix of the NUL-terminated `text` that fits in `maxBytes` without splitting
// a double-byte character (lead bytes 0x81-0xFE take two bytes). A lead byte whose second byte is cut
// off or missing is dropped.
size_t GbkCutLength(const char* text, size_t maxBytes);

// Copies as much of `src` as fits in `destSize - 1` bytes without splitting a character, then a NUL.
// Does nothing when destSize is 0; a null src gives an empty string.
void GbkCopyTruncated(char* dest, size_t destSize, const char* src);

inline bool IsGbkLeadByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}
