/*
 * Turns bytes into Base64 text and back. Both encoders share one routine that packs three bytes
 * into a 24-bit group and emits four characters; they differ only in the line breaks and the
 * output container. Decoding looks each character up in a table held by the object and filled on
 * its first decode, then regroups the 6-bit values into bytes. The table's two marker values lie
 * above 63, so they can't be mistaken for a digit.
 */
#include "net/base64.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr BYTE kInvalid = 0xFF;
constexpr BYTE kSkipped = 0xFE;
constexpr size_t kLineLength = 72;

}  // namespace

void CBase64::InitDecodeTable() {
    for (BYTE& entry : m_decode) entry = kInvalid;
    for (BYTE c : {'\t', '\n', '\r', ' '}) m_decode[c] = kSkipped;
    for (int i = 0; i < 64; ++i) m_decode[static_cast<BYTE>(kAlphabet[i])] = static_cast<BYTE>(i);
    m_tableReady = true;
}

std::string CBase64::EncodeBytes(const BYTE* data, size_t length, bool lineBreaks) {
    std::string text;
    size_t written = 0;
    auto put = [&](char c) {
        // Tested before a character is added, so a break appears only when more text follows: 72
        // characters stay on one line, 76 break after the 72nd.
        if (lineBreaks && written > 0 && written % kLineLength == 0) text += "\r\n";
        text += c;
        ++written;
    };
    for (size_t i = 0; i < length; i += 3) {
        // A lone byte 0x4D gives the group 0x4D0000, whose first two 6-bit parts are 19 and 16, so
        // the text is "TQ==".
        unsigned group = static_cast<unsigned>(data[i]) << 16;
        size_t left = length - i;
        if (left > 1) group |= static_cast<unsigned>(data[i + 1]) << 8;
        if (left > 2) group |= data[i + 2];
        put(kAlphabet[(group >> 18) & 63]);
        put(kAlphabet[(group >> 12) & 63]);
        put(left > 1 ? kAlphabet[(group >> 6) & 63] : '=');
        put(left > 2 ? kAlphabet[group & 63] : '=');
    }
    return text;
}

int CBase64::Encode(const CByteArray& in, std::string& out) {
    out = EncodeBytes(in.GetData(), static_cast<size_t>(in.GetSize()), true);
    return 1;
}

int CBase64::Encode(const CByteArray& in, CByteArray& out) {
    std::string text = EncodeBytes(in.GetData(), static_cast<size_t>(in.GetSize()), false);
    out.RemoveAll();
    for (char c : text) out.Add(static_cast<BYTE>(c));
    return 1;
}

int CBase64::Decode(const char* text, CByteArray& out) {
    // A null text leaves both pointers equal, so the length is 0 and decoding succeeds with an
    // empty output.
    const char* end = text;
    while (text && *end) ++end;
    return Decode(reinterpret_cast<const BYTE*>(text), static_cast<int>(end - text), out);
}

int CBase64::Decode(const BYTE* data, int length, CByteArray& out) {
    if (!m_tableReady) InitDecodeTable();
    out.RemoveAll();
    unsigned group = 0;
    int held = 0;
    bool padded = false;
    for (int i = 0; data && i < length; ++i) {
        if (data[i] == '=') {
            padded = true;
            break;
        }
        BYTE value = m_decode[data[i]];
        if (value == kSkipped) continue;
        if (value == kInvalid) {
            out.RemoveAll();
            return 0;
        }
        group = (group << 6) | value;
        if (++held == 4) {
            out.Add(static_cast<BYTE>(group >> 16));
            out.Add(static_cast<BYTE>(group >> 8));
            out.Add(static_cast<BYTE>(group));
            group = 0;
            held = 0;
        }
    }
    // A last group of two or three characters must end at its padding.
    if (held == 1 || (held > 1 && !padded)) {
        out.RemoveAll();
        return 0;
    }
    // Two characters carry 12 bits and three carry 18; the low 4 or 2 are filler. "TQ" gives 19 *
    // 64 + 16 = 1232, and 1232 >> 4 is 0x4D again.
    if (held >= 2) out.Add(static_cast<BYTE>(group >> (held == 2 ? 4 : 10)));
    if (held == 3) out.Add(static_cast<BYTE>(group >> 2));
    return 1;
}
