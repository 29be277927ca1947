/*
 * Converts text between GBK and UTF-8 through iconv and cuts GBK text to byte limits without
 * splitting a character. Both directions share one loop that replaces what iconv refuses with '?'
 * and goes on; they differ in their descriptor and in how many input bytes a refusal skips. The
 * cutting functions need no descriptor, since lead bytes alone show where characters begin.
 */
#include "platform/base/gbk.h"

#include <errno.h>
#include <iconv.h>

#include <cstring>

namespace {

// iconv descriptors are not thread-safe: each thread opens its own pair once.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return m_cd; }

private:
    iconv_t m_cd;
};

bool IsAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

// Length of the well-formed UTF-8 sequence at the start of `text`, or 0 when it is malformed.
size_t Utf8SequenceLength(std::string_view text) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    size_t length;
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 would pass U+10FFFF, so
    // these count as malformed.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else
        return 0;
    if (text.size() < length) return 0;
    for (size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80) return 0;
    return length;
}

// Converts `input`; on a byte sequence iconv refuses, emits '?' and skips `skip(rest)` bytes.
template <typename SkipFn>
std::string Convert(const Converter& converter, std::string_view input, SkipFn skip) {
    if (IsAscii(input)) return std::string(input);
    std::string out;
    if (!converter.Ok()) {
        for (unsigned char c : input) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        return out;
    }
    // The descriptor outlives the call, so any state left by an earlier conversion is reset first.
    iconv(converter.Get(), nullptr, nullptr, nullptr, nullptr);
    out.resize(input.size() * 2 + 16);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    size_t used = 0;
    while (inLeft > 0) {
        char* outPtr = out.data() + used;
        size_t outLeft = out.size() - used;
        size_t result = iconv(converter.Get(), &in, &inLeft, &outPtr, &outLeft);
        // Output written before a stop is kept: after E2BIG the loop resumes behind it, with `in`
        // already moved past the converted input.
        used = out.size() - outLeft;
        if (result != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ (bad or unmappable) or EINVAL (cut short at the end): replace and go on.
        if (out.size() - used < 1) out.resize(out.size() * 2);
        out[used++] = '?';
        size_t n = skip(std::string_view(in, inLeft));
        in += n;
        inLeft -= n;
        iconv(converter.Get(), nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(used);
    return out;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
    thread_local Converter converter("UTF-8", "GBK");
    return Convert(converter, gbk, [](std::string_view) { return size_t{1}; });
}

std::string Utf8ToGbk(std::string_view utf8) {
    thread_local Converter converter("GBK", "UTF-8");
    // A well-formed character that GBK lacks, such as the four bytes F0 9F 98 80, is skipped whole
    // and gives one '?'; a stray byte is skipped alone.
    return Convert(converter, utf8, [](std::string_view rest) {
        size_t n = Utf8SequenceLength(rest);
        return n == 0 ? size_t{1} : n;
    });
}

size_t GbkCutLength(const char* text, size_t maxBytes) {
    if (!text) return 0;
    size_t i = 0;
    while (i < maxBytes && text[i] != '\0') {
        if (IsGbkLeadByte(static_cast<unsigned char>(text[i]))) {
            // With maxBytes 3 and two double-byte characters, i is 2 here and 2 + 2 > 3, so the
            // result is 2.
            if (i + 2 > maxBytes || text[i + 1] == '\0') break;
            i += 2;
        } else {
            i += 1;
        }
    }
    return i;
}

void GbkCopyTruncated(char* dest, size_t destSize, const char* src) {
    if (!dest || destSize == 0) return;
    // A null src gives length 0, so memmove is not reached and just the NUL is written.
    size_t n = GbkCutLength(src, destSize - 1);
    if (n > 0) std::memmove(dest, src, n);
    dest[n] = '\0';
}
