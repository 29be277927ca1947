#include "table/bubble_text.h"

namespace {

// Bytes of the character that starts at `at` (a lead byte at the very end counts alone).
size_t CharBytes(const std::string& text, size_t at) {
    return IsGbkLead(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

}  // namespace

std::vector<std::string> BubbleLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        // Whole characters until the line holds 16 bytes; one that starts at byte 15 makes it 17.
        while (end < text.size() && end - start < kBubbleLineBytes) end += CharBytes(text, end);
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

std::string DropLastCharacters(const std::string& text, int count) {
    std::vector<size_t> starts;
    for (size_t at = 0; at < text.size(); at += CharBytes(text, at)) starts.push_back(at);
    if (count <= 0) return text;
    if (starts.size() <= static_cast<size_t>(count)) return std::string();
    return text.substr(0, starts[starts.size() - count]);
}
