// Chat markup from other players and downloaded notices: the runs must tile the input, every tag must
// run from its '<' to its '>', and what a tag yields must stay inside its fields. The first byte picks
// the max size and whether links are allowed, the rest is the markup.
#include <cstdint>
#include <cstring>
#include <string>

#include "panes/chat_markup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int32_t maxSize = (data[0] & 0x7F) * 40 - 200;
    const bool links = (data[0] & 0x80) != 0;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    CChatRunCutter cutter(text, length);
    CHAT_RUN run;
    size_t at = 0;
    while (cutter.Next(&run)) {
        size_t start = run.tagLength ? run.tagStart : run.textStart;
        if (start != at || run.textStart + run.textLength > length) __builtin_trap();
        if (run.tagLength) {
            if (text[run.tagStart] != '<' || text[run.tagStart + run.tagLength - 1] != '>') __builtin_trap();
            if (memchr(text + run.tagStart + 1, '<', run.tagLength - 1)) __builtin_trap();
            CHAT_TAG tag;
            ParseChatTag(text + run.tagStart, run.tagLength, maxSize, links, &tag);
            if (tag.size > maxSize && tag.size != CHAT_DEFAULT_SIZE) __builtin_trap();
            if (strnlen(tag.face, sizeof tag.face) >= sizeof tag.face) __builtin_trap();
            if (strnlen(tag.link, sizeof tag.link) >= sizeof tag.link) __builtin_trap();
            if (!links && (tag.effects & CHAT_EFFECT_LINK)) __builtin_trap();
        }
        at = run.textStart + run.textLength;
    }
    if (at != length) __builtin_trap();
    std::string flat = FlattenPlayerText(text, length);
    for (char c : flat)
        if (static_cast<unsigned char>(c) < 0x20) __builtin_trap();
    return 0;
}
