#include "platform/base/gbk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

namespace {

// Literals are GBK here (the sources are compiled with -fexec-charset=GBK); u8 literals stay UTF-8,
// so the compiler's own conversion is the reference.
std::string Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

TEST(GbkTest, ConvertsBothWays) {
    EXPECT_EQ(GbkToUtf8("正在连接游戏服务器......"), Utf8(u8"正在连接游戏服务器......"));
    EXPECT_EQ(Utf8ToGbk(Utf8(u8"宋体 abc")), "宋体 abc");
    EXPECT_EQ(GbkToUtf8(std::string_view("a\0b", 3)), std::string("a\0b", 3));
}

TEST(GbkTest, BadInputBecomesQuestionMarks) {
    const struct {
        std::string input;
        std::string gbkToUtf8;
    } gbkCases[] = {
        {"a\xFF"
         "b",
         "a?b"},
        {"a\x81", "a?"},       // lead byte cut off at the end
        {"\x81\x20x", "? x"},  // lead byte followed by a byte that cannot be second
        {"中\xFF文", Utf8(u8"中?文")},
    };
    for (const auto& c : gbkCases) EXPECT_EQ(GbkToUtf8(c.input), c.gbkToUtf8) << c.input;

    const struct {
        std::string input;
        std::string utf8ToGbk;
    } utf8Cases[] = {
        {Utf8(u8"a😀b"), "a?b"},  // no GBK form: one '?' for the whole character
        {"a\xC3"
         "b",
         "a?b"},
        {"a\xFF", "a?"},
        {Utf8(u8"中") + "\x80" + Utf8(u8"文"), "中?文"},
    };
    for (const auto& c : utf8Cases) EXPECT_EQ(Utf8ToGbk(c.input), c.utf8ToGbk) << c.input;
}

TEST(GbkTest, CutLengthNeverSplitsADoubleByteCharacter) {
    const char* text = "ab中文";  // a b, then two double-byte characters
    const size_t expected[] = {0, 1, 2, 2, 4, 4, 6, 6, 6};
    for (size_t max = 0; max < std::size(expected); ++max)
        EXPECT_EQ(GbkCutLength(text, max), expected[max]) << max;

    EXPECT_EQ(GbkCutLength("a\x81", 5), 1u);  // a lone lead byte at the end is dropped
    EXPECT_EQ(GbkCutLength("\x80x", 1), 1u);  // 0x80 is a single byte
    EXPECT_EQ(GbkCutLength("\x81\x5C\x5C", 2), 2u);
}

TEST(GbkTest, CopyTruncatedFitsTheBuffer) {
    char dest[16];
    const struct {
        size_t size;
        const char* expected;
    } cases[] = {{1, ""}, {3, "ab"}, {4, "ab"}, {5, "ab中"}, {8, "ab中文"}};
    for (const auto& c : cases) {
        memset(dest, 'X', sizeof dest);
        GbkCopyTruncated(dest, c.size, "ab中文");
        EXPECT_STREQ(dest, c.expected) << c.size;
        EXPECT_EQ(dest[c.size], 'X') << "wrote past " << c.size << " bytes";
    }
}

}  // namespace
