// The chat markup parser alone: runs, tags, keys, cuts, and hostile inputs.
#include "panes/chat_markup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct Piece {
    std::string tag;
    std::string text;
    bool operator==(const Piece&) const = default;
};

std::vector<Piece> Cut(const std::string& markup) {
    std::vector<Piece> runs;
    CChatRunCutter cutter(markup.data(), markup.size());
    CHAT_RUN run;
    while (cutter.Next(&run))
        runs.push_back({markup.substr(run.tagStart, run.tagLength), markup.substr(run.textStart, run.textLength)});
    return runs;
}

std::string Describe(const std::vector<Piece>& runs) {
    std::string out;
    for (const Piece& r : runs) out += "[" + r.tag + "|" + r.text + "]";
    return out;
}

TEST(ChatRunCutterTest, Table) {
    const struct {
        const char* markup;
        std::vector<Piece> runs;
    } cases[] = {
        {"", {}},
        {"plain text", {{"", "plain text"}}},
        {"before<c=255>red", {{"", "before"}, {"<c=255>", "red"}}},
        {"<>", {{"<>", ""}}},
        {"<c=1>a<>b", {{"<c=1>", "a"}, {"<>", "b"}}},
        // A '<' without a '>' in its run stays visible text.
        {"1 < 2", {{"", "1 "}, {"", "< 2"}}},
        {"a<b<c>d", {{"", "a"}, {"", "<b"}, {"<c>", "d"}}},
        // The tag ends at the run's first '>'; later ones are text.
        {"<s=1>>x>", {{"<s=1>", ">x>"}}},
        {"<<<", {{"", "<"}, {"", "<"}, {"", "<"}}},
        {"x>y", {{"", "x>y"}}},
        {" 我说：<><z=5>\r\n", {{"", " 我说："}, {"<>", ""}, {"<z=5>", "\r\n"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(Describe(Cut(c.markup)), Describe(c.runs)) << c.markup;
}

TEST(ChatRunCutterTest, NeverReadsPastTheLength) {
    // The bytes after the length hold a '<' and a '>' that must not count.
    const char buffer[] = "ab<c=1x>yz";
    std::vector<Piece> runs = Cut(std::string(buffer, 6));  // "ab<c=1"
    EXPECT_EQ(Describe(runs), "[|ab][|<c=1]");
    CChatRunCutter none(nullptr, 5);
    CHAT_RUN run;
    EXPECT_FALSE(none.Next(&run));
}

CHAT_TAG Parse(const std::string& tag, int32_t maxSize = 300, bool links = true) {
    CHAT_TAG out;
    ParseChatTag(tag.data(), tag.size(), maxSize, links, &out);
    return out;
}

TEST(ChatTagTest, SizeAndColour) {
    const struct {
        const char* tag;
        int32_t maxSize;
        int32_t size;
        uint32_t colour;
    } cases[] = {
        {"<>", 300, 180, 0},
        {"</c>", 300, 180, 0},
        {"<s=240>", 300, 240, 0},
        {"<s=400>", 300, 300, 0},  // above the max size: the max size
        {"<s=2500>", 3000, 2500, 0},
        {"<s=-5>", 300, -5, 0},  // no lower bound in the format
        {"<s=0>", 300, 0, 0},
        {"<s=abc>", 300, 0, 0},  // not a number reads as 0
        {"<s= 200>", 300, 200, 0},  // atoi skips white space
        {"<as=300>", 300, 180, 0},  // after a letter: absent
        {"<l=x?s=1,s=200>", 300, 180, 0},  // first met inside another value hides the later one
        {"<c=255,s=200>", 300, 200, 255},
        {"<x,s=200 c=65280>", 300, 200, 65280},
        {"<c=-1>", 300, 180, 0xFFFFFFFFu},  // kept as written
        {"<c=99999999999>", 300, 180, 0x7FFFFFFFu},  // saturates instead of overflowing
        {"<s=-99999999999>", 300, INT32_MIN, 0},
        {"<c=16777471>", 300, 180, 16777471u},
        {"<abc=5>", 300, 180, 0},
    };
    for (const auto& c : cases) {
        CHAT_TAG t = Parse(c.tag, c.maxSize);
        EXPECT_EQ(t.size, c.size) << c.tag;
        EXPECT_EQ(t.colour, c.colour) << c.tag;
    }
}

TEST(ChatTagTest, FaceLinkAndEffects) {
    const struct {
        const char* tag;
        bool links;
        const char* face;
        const char* link;
        uint32_t effects;
        int32_t sign;
    } cases[] = {
        {"<>", true, "宋体", "", 0, 0},
        {"<f=黑体>", true, "黑体", "", 0, 0},
        {"<f=Arial,s=200>", true, "Arial", "", 0, 0},
        {"<f=>", true, "", "", 0, 0},
        {"<l=http://a.b/c?d=1,e=ul>", true, "宋体", "http://a.b/c?d=1", CHAT_EFFECT_UNDERLINE | CHAT_EFFECT_LINK, 0},
        {"<l=http://a.b/c?d=1,e=ul>", false, "宋体", "http://a.b/c?d=1", CHAT_EFFECT_UNDERLINE, 0},
        {"<e=bip>", true, "宋体", "", CHAT_EFFECT_BOLD | CHAT_EFFECT_ITALIC, 1},
        {"<e=B>", true, "宋体", "", 0, 0},  // case matters
        {"<e=xyzu>", true, "宋体", "", CHAT_EFFECT_UNDERLINE, 0},
        {"<e=b,c=255>", true, "宋体", "", CHAT_EFFECT_BOLD, 0},
        {"<face=x>", true, "宋体", "", 0, 0},  // "e=" after 'c'
        {"<f=a l=b>", true, "a l=b", "b", 0, 0},  // a blank before "l=" lets it count
    };
    for (const auto& c : cases) {
        CHAT_TAG t = Parse(c.tag, 300, c.links);
        EXPECT_STREQ(t.face, c.face) << c.tag;
        EXPECT_STREQ(t.link, c.link) << c.tag;
        EXPECT_EQ(t.effects, c.effects) << c.tag;
        EXPECT_EQ(t.sign, c.sign) << c.tag;
    }
}

TEST(ChatTagTest, Pictures) {
    const struct {
        const char* tag;
        bool has;
        int32_t number;
    } cases[] = {
        {"<>", false, 0},
        {"<z=5>", true, 5},
        {"<a>z=40>", false, 0},  // after a character that is no separator
        {"<z=kv系统通知>", true, 0},
        {"<z=1234>", true, 123},  // at most three characters
        {"<z=12", true, 12},
        {"< z=7>", true, 7},
        {"<z=-1>", true, -1},
        {"<az=5>", false, 0},
    };
    for (const auto& c : cases) {
        CHAT_TAG t = Parse(c.tag);
        EXPECT_EQ(t.hasPicture, c.has) << c.tag;
        EXPECT_EQ(t.picture, c.number) << c.tag;
    }
}

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(ChatTagTest, CutsNeverSplitACharacter) {
    // 31 bytes for the face, 255 for the link, on a character boundary.
    const struct {
        std::string value;
        size_t field;
        std::string expected;
    } cases[] = {
        {std::string(40, 'a'), 31, std::string(31, 'a')},
        {std::string(31, 'a'), 31, std::string(31, 'a')},
        {"a" + Repeat("中", 15), 31, "a" + Repeat("中", 15)},   // 1 + 30 bytes: fits
        {"ab" + Repeat("中", 15), 31, "ab" + Repeat("中", 14)},  // 2 + 30: the last one goes
        {std::string(300, 'x'), 255, std::string(255, 'x')},
        {"x" + Repeat("文", 130), 255, "x" + Repeat("文", 127)},
    };
    for (const auto& c : cases) {
        std::string key = c.field == 31 ? "f=" : "l=";
        CHAT_TAG t = Parse("<" + key + c.value + ">");
        EXPECT_EQ(std::string(c.field == 31 ? t.face : t.link), c.expected) << c.value;
    }
    // A lead byte at the very end of the value has no trail: dropped.
    CHAT_TAG t = Parse(std::string("<f=ab\xD6>"));
    EXPECT_STREQ(t.face, "ab");
}

TEST(ChatCutLengthTest, Table) {
    const struct {
        std::string text;
        size_t max;
        size_t expected;
    } cases[] = {
        {"", 5, 0},          {"abc", 5, 3},        {"abcdef", 5, 5},  {"ab中", 3, 2},
        {"ab中", 4, 4},      {"中文", 1, 0},       {"\xD6", 5, 0},     {"a\xD6", 5, 1},
        {std::string("a\0b", 3), 5, 3},
    };
    for (const auto& c : cases) EXPECT_EQ(ChatCutLength(c.text.data(), c.text.size(), c.max), c.expected) << c.text;
}

TEST(FlattenPlayerTextTest, Table) {
    const struct {
        std::string field;
        std::string expected;
    } cases[] = {
        {"hello", "hello"},
        {"a\r\n【系统】forged", "a  【系统】forged"},
        {std::string("\x01\x1f\x7f\t", 4), std::string("  \x7f ")},
        {"<c=255>red<z=3>", "<c=255>red<z=3>"},  // markup is kept
        {std::string("cut\0\r\nhidden", 12), "cut"},  // a field ends at its NUL
        {"中文\n", "中文 "},
    };
    for (const auto& c : cases) EXPECT_EQ(FlattenPlayerText(c.field.data(), c.field.size()), c.expected);
    // Never past the size, even without a NUL.
    const char unterminated[4] = {'a', '\n', 'b', 'c'};
    EXPECT_EQ(FlattenPlayerText(unterminated, 3), "a b");
    EXPECT_EQ(FlattenPlayerText(nullptr, 3), "");
}

// Hostile inputs: floods of '<', '=', ',', long tags, lead bytes at the end, NULs inside the length.
std::string Hostile(std::mt19937& rng) {
    static const char* const pieces[] = {"<", ">", "=", ",", " ", "s=", "c=", "f=", "l=", "e=", "z=", "<z=",
                                         "<s=99999999999", "中", "\xD6", "\0", "ulbip", "-", "9", "<>"};
    std::string out;
    // Mostly short mixes; now and then a flood of one byte or a tag of up to 64 KiB.
    int shape = static_cast<int>(rng() % 64);
    size_t count = rng() % 64;
    if (shape < 4) out.assign(rng() % 4096, "<=,"[rng() % 3]);
    if (shape == 4) out = "<" + std::string(rng() % 65536 + 1, "s=,l"[rng() % 4]) + ">";
    for (size_t i = 0; i < count; ++i) {
        size_t k = rng() % (sizeof pieces / sizeof *pieces);
        out.append(pieces[k], k == 15 ? 1 : strlen(pieces[k]));
    }
    if (rng() % 4 == 0) out += '\xD6';
    return out;
}

TEST(ChatMarkupHostileTest, EndsCoversTheInputAndStaysInBounds) {
    std::mt19937 rng(20270104);
    for (int n = 0; n < 100000; ++n) {
        std::string input = Hostile(rng);
        // A copy of exactly the input's size, so ASan sees any read past the length.
        std::vector<char> bytes(input.begin(), input.end());
        const char* data = bytes.empty() ? nullptr : bytes.data();
        CChatRunCutter cutter(data, bytes.size());
        CHAT_RUN run;
        std::string visible, expected;
        size_t at = 0, runs = 0;
        while (cutter.Next(&run)) {
            ASSERT_LE(++runs, bytes.size()) << "no end";
            // Runs follow each other without gaps or overlaps, inside the input.
            size_t start = run.tagLength ? run.tagStart : run.textStart;
            ASSERT_EQ(start, at);
            if (run.tagLength) {
                ASSERT_EQ(run.textStart, run.tagStart + run.tagLength);
                ASSERT_EQ(bytes[run.tagStart], '<');
                ASSERT_EQ(bytes[run.tagStart + run.tagLength - 1], '>');
                CHAT_TAG tag;
                ParseChatTag(data + run.tagStart, run.tagLength, 300, true, &tag);
                ASSERT_LE(tag.size, 300);
                ASSERT_LT(strlen(tag.face), CHAT_FACE_NAME_SIZE);
                ASSERT_LT(strlen(tag.link), CHAT_LINK_TARGET_SIZE);
                ASSERT_TRUE(!tag.hasPicture || (tag.picture >= -99 && tag.picture <= 999));
            }
            ASSERT_LE(run.textStart + run.textLength, bytes.size());
            visible.append(input, run.textStart, run.textLength);
            at = run.textStart + run.textLength;
        }
        ASSERT_EQ(at, input.size());
        // The visible text is the input minus its tags: every '<' ... first '>' before the next '<'.
        for (size_t i = 0; i < input.size();) {
            size_t next = input.find('<', i + 1);
            if (next == std::string::npos) next = input.size();
            const void* close = input[i] == '<' ? memchr(input.data() + i, '>', next - i) : nullptr;
            if (close) i = static_cast<size_t>(static_cast<const char*>(close) - input.data()) + 1;
            expected.append(input, i, next - i);
            i = next;
        }
        ASSERT_EQ(visible, expected) << "input #" << n;
    }
}

}  // namespace
