/*
 * Checks CBase64 in both directions. Encoding into a std::string breaks the text with CRLF between
 * lines of 72 characters, while encoding into a CByteArray gives one unbroken run; Decode takes
 * both forms. Decode reports 1 for success and 0 for bad input, and replaces whatever the output
 * array held. Bytes and Text convert between strings and byte arrays so that results can be
 * compared directly.
 */
#include "net/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CByteArray Bytes(const std::string& text) {
    CByteArray bytes;
    for (char c : text) bytes.Add(static_cast<BYTE>(c));
    return bytes;
}

// The size is passed explicitly, so zero bytes in the array do not cut the string short.
std::string Text(const CByteArray& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), static_cast<size_t>(bytes.GetSize()));
}

TEST(Base64, Rfc4648Vectors) {
    struct Case {
        const char* plain;
        const char* encoded;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    CBase64 base64;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        std::string text;
        EXPECT_EQ(base64.Encode(Bytes(c.plain), text), 1);
        EXPECT_EQ(text, c.encoded);
        CByteArray raw;
        EXPECT_EQ(base64.Encode(Bytes(c.plain), raw), 1);
        EXPECT_EQ(Text(raw), c.encoded);
        CByteArray decoded;
        EXPECT_EQ(base64.Decode(c.encoded, decoded), 1);
        EXPECT_EQ(Text(decoded), c.plain);
    }
}

TEST(Base64, TextVariantBreaksLinesAfterSeventyTwoCharacters) {
    CBase64 base64;
    std::string text;
    // 54 bytes make 54 / 3 * 4 = 72 characters, exactly one full line, so no break may follow.
    base64.Encode(Bytes(std::string(54, 'x')), text);
    EXPECT_EQ(text.size(), 72u);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // 57 bytes make 76 characters: 72, the two of the line break, then 4. The same string is used
    // again, so Encode must replace its contents rather than append.
    base64.Encode(Bytes(std::string(57, 'x')), text);
    ASSERT_EQ(text.size(), 72u + 2 + 4);
    EXPECT_EQ(text.substr(72, 2), "\r\n");
    CByteArray raw;
    base64.Encode(Bytes(std::string(57, 'x')), raw);
    EXPECT_EQ(raw.GetSize(), 76);  // the byte variant has no line breaks
    CByteArray decoded;
    EXPECT_EQ(base64.Decode(text.c_str(), decoded), 1);
    EXPECT_EQ(Text(decoded), std::string(57, 'x'));
}

TEST(Base64, LineBreaksComeBetweenFullLinesOnlyAndEveryByteValueRoundTrips) {
    struct Case {
        size_t bytes;
        std::vector<size_t> lines;  // characters per line of the text variant
    } cases[] = {
        {0, {}}, {1, {4}}, {53, {72}}, {54, {72}}, {55, {72, 4}}, {57, {72, 4}}, {108, {72, 72}}, {109, {72, 72, 4}},
    };
    CBase64 base64;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        CByteArray in;
        // The factor is odd, so the values (11, 48, 85 and so on, modulo 256) do not repeat within
        // 256 bytes and a misplaced byte shows up.
        for (size_t i = 0; i < c.bytes; ++i) in.Add(static_cast<BYTE>(i * 37 + 11));
        std::string text;
        base64.Encode(in, text);
        std::vector<size_t> lines;
        // Splits the text at each CRLF and notes the line lengths. 109 bytes, for example, make
        // 148 characters and give 72, 72 and 4.
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find("\r\n", start);
            lines.push_back((end == std::string::npos ? text.size() : end) - start);
            start = end == std::string::npos ? text.size() : end + 2;
            if (end != std::string::npos) {
                EXPECT_LT(start, text.size()) << "a line break after the last character";
            }
        }
        EXPECT_EQ(lines, c.lines);
        CByteArray raw;
        base64.Encode(in, raw);
        // Each started group of three bytes gives four characters: 55 bytes make (55 + 2) / 3 * 4
        // = 76.
        EXPECT_EQ(raw.GetSize(), static_cast<int>((c.bytes + 2) / 3 * 4));
        CByteArray back;
        ASSERT_EQ(base64.Decode(text.c_str(), back), 1);
        ASSERT_EQ(back.GetSize(), in.GetSize());
        for (int i = 0; i < in.GetSize(); ++i) EXPECT_EQ(back[i], in[i]);
    }
    CByteArray all;
    for (int i = 0; i < 256; ++i) all.Add(static_cast<BYTE>(i));
    CByteArray encoded, decoded;
    base64.Encode(all, encoded);
    // This overload takes a pointer and a length, so the encoded bytes need no terminating zero.
    ASSERT_EQ(base64.Decode(encoded.GetData(), encoded.GetSize(), decoded), 1);
    ASSERT_EQ(decoded.GetSize(), 256);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(decoded[i], i);
}

// Whitespace may stand anywhere, even inside a group of four. A foreign character or an incomplete
// last group fails the whole input: "Zm9vYg" is refused for lack of its padding. Decoding stops at
// the padding, so text after it is ignored.
TEST(Base64, DecodingSkipsWhitespaceAndRefusesBadInput) {
    struct Case {
        const char* encoded;
        int result;
        const char* plain;
    } cases[] = {
        {"Zm9v\r\nYmFy", 1, "foobar"},
        {" Zm 9v\t", 1, "foo"},
        {"Zm9v!mFy", 0, ""},
        {"Zm9vY", 0, ""},
        {"Zm9vYg", 0, ""},
        {"Zm9vYg==trailing", 1, "foob"},
    };
    CBase64 base64;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoded);
        CByteArray decoded;
        // A leftover byte shows that Decode empties the output on failure too, instead of leaving
        // old or partial data.
        decoded.Add('x');
        EXPECT_EQ(base64.Decode(c.encoded, decoded), c.result);
        EXPECT_EQ(Text(decoded), c.plain);
    }
}

}  // namespace
