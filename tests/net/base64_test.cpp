#include "net/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

CByteArray Bytes(const std::string& text) {
    CByteArray bytes;
    for (char c : text) bytes.Add(static_cast<BYTE>(c));
    return bytes;
}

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
    base64.Encode(Bytes(std::string(54, 'x')), text);
    EXPECT_EQ(text.size(), 72u);
    EXPECT_EQ(text.find('\r'), std::string::npos);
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
        decoded.Add('x');
        EXPECT_EQ(base64.Decode(c.encoded, decoded), c.result);
        EXPECT_EQ(Text(decoded), c.plain);
    }
}

}  // namespace
