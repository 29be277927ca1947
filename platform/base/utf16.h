// UTF-16 text (little-endian code units, as resources and the wide Win32 calls carry it) to and from
// the system's GBK, through UTF-8.
#pragma once

#include <string>
#include <string_view>

// A lone or reversed surrogate becomes U+FFFD (and then '?' in GBK).
std::string Utf16ToUtf8(std::u16string_view text);
// Malformed UTF-8 bytes become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToGbk(std::u16string_view text);
std::u16string GbkToUtf16(std::string_view text);
