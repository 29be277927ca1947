/*
 * Checks a string class that counts positions and lengths in bytes but treats a GBK lead and trail
 * byte as one character. Searching, replacing, trimming, case changes and reversal must not
 * mistake a trail byte for the ASCII character of the same value. Other tests pin down how
 * out-of-range arguments are clamped, how formatting behaves and how direct buffer access is
 * closed again. The tests share just two constant characters, but steps within a test often build
 * on the string left by the step before.
 */
#include "platform/base/cstring.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A GBK character whose trail byte is '\\' (0x5C), and one whose trail byte is 'a'.
const char kTrailBackslash[] = "\x90\x5C";
const char kTrailLowerA[] = "\x81\x61";

TEST(CStringTest, FindSkipsTrailBytes) {
    // The bytes are 0x90 0x5C 'a' '\\' 'b', so the real backslash is at 3. A plain byte search
    // would stop at 1, inside the first character.
    CString s = CString(kTrailBackslash) + "a\\b";
    EXPECT_EQ(s.Find('\\'), 3);
    EXPECT_EQ(s.ReverseFind('\\'), 3);
    EXPECT_EQ(s.Find("\\b"), 3);
    EXPECT_EQ(s.Find('a'), 2);
    // A start inside a character moves on to the next one.
    EXPECT_EQ(s.Find("\x5C", 1), 3);
    EXPECT_EQ(s.Find('z'), -1);
    EXPECT_EQ(s.Find("", 0), 0);
    EXPECT_EQ(s.Find("x", 99), -1);
    EXPECT_EQ(s.FindOneOf("b\\"), 3);
}

TEST(CStringTest, ReplaceAndRemoveKeepDoubleByteCharacters) {
    // Two backslashes are replaced, not three: the 0x5C at byte 1 belongs to the double-byte
    // character and must survive.
    CString s = CString(kTrailBackslash) + "\\x\\";
    EXPECT_EQ(s.Replace("\\", "/"), 2);
    EXPECT_EQ(s, CString(kTrailBackslash) + "/x/");
    CString t = CString(kTrailBackslash) + "\\";
    EXPECT_EQ(t.Replace('\\', '/'), 1);
    EXPECT_EQ(t, CString(kTrailBackslash) + "/");
    CString u = CString(kTrailBackslash) + "\\\\";
    EXPECT_EQ(u.Remove('\\'), 2);
    EXPECT_EQ(u, CString(kTrailBackslash));
    CString v("abcabc");
    EXPECT_EQ(v.Replace("bc", "XYZ"), 2);
    EXPECT_EQ(v, "aXYZaXYZ");
    EXPECT_EQ(v.Replace("", "q"), 0);
    // A null replacement deletes the matches, while an empty search string, as above, matches
    // nothing and returns 0.
    EXPECT_EQ(v.Replace("Z", nullptr), 2);
    EXPECT_EQ(v, "aXYaXY");
}

// Raising the trail byte 0x61 to 0x41 would turn the character into a different one.
TEST(CStringTest, CaseChangesLeaveDoubleByteCharactersAlone) {
    CString s = CString("ab") + kTrailLowerA + "Cd";
    s.MakeUpper();
    EXPECT_EQ(s, CString("AB") + kTrailLowerA + "CD");
    s.MakeLower();
    EXPECT_EQ(s, CString("ab") + kTrailLowerA + "cd");
    EXPECT_EQ(CString("Hello").CompareNoCase("hELLO"), 0);
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
    EXPECT_GT(CString("b").Compare("a"), 0);
}

TEST(CStringTest, CompareNoCaseFoldsOnlyAsciiLettersAndNeverATrailByte) {
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"Hello", "hELLO", 0},
        {"abc", "ABD", -1},
        {"ABD", "abc", 1},
        {"", "", 0},
        {"a", "", 1},
        // The trail bytes 'A' (0x41) and 'a' (0x61) of the lead 0x81 are two different characters.
        {"\x81\x41", "\x81\x61", -1},
        {"\x81\x61", "\x81\x41", 1},
        {"x\x81\x41Z", "X\x81\x41z", 0},
        // After the double-byte character the letters fold again.
        {"\x81\x41b", "\x81\x41B", 0},
        // A lead byte is not a letter: 0xC1 and 0xE1 differ as they are.
        {"\xC1\xA1", "\xE1\xA1", -1},
        // '[' (0x5B) lies between the upper and lower letters: folding to lower puts it before 'a'.
        {"[", "A", -1},
        // A lead byte at the end has no trail to compare.
        {"\x81", "\x81", 0},
        {"\x81", "\x81\x41", -1},
    };
    for (const auto& c : cases) {
        int got = CString(c.a).CompareNoCase(c.b);
        // Reduces the result to -1, 0 or 1, because its sign is what counts and not its size.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " / " << c.b;
    }
}

TEST(CStringTest, ReverseKeepsCharactersReadable) {
    // The bytes 'a' 'b' 0x90 0x5C become 0x90 0x5C 'b' 'a': the pair moves as a unit and keeps its
    // inner order.
    CString s = CString("ab") + kTrailBackslash;
    s.MakeReverse();
    EXPECT_EQ(s, CString(kTrailBackslash) + "ba");
}

struct SliceCase {
    const char* name;
    CString result;
    const char* expected;
};

TEST(CStringTest, SlicesClampTheirRanges) {
    const CString s("abcdef");
    // A negative start counts as 0 without shortening the count, so Mid(-1,2) gives "ab". A
    // negative count gives an empty string, and a count past the end stops there.
    const SliceCase cases[] = {
        {"Mid(2)", s.Mid(2), "cdef"},           {"Mid(2,2)", s.Mid(2, 2), "cd"},
        {"Mid(-1,2)", s.Mid(-1, 2), "ab"},       {"Mid(4,99)", s.Mid(4, 99), "ef"},
        {"Mid(9)", s.Mid(9), ""},                {"Mid(1,-3)", s.Mid(1, -3), ""},
        {"Left(3)", s.Left(3), "abc"},           {"Left(99)", s.Left(99), "abcdef"},
        {"Left(-1)", s.Left(-1), ""},            {"Right(2)", s.Right(2), "ef"},
        {"Right(99)", s.Right(99), "abcdef"},    {"Right(-2)", s.Right(-2), ""},
        {"SpanIncluding", s.SpanIncluding("bac"), "abc"},
        {"SpanExcluding", s.SpanExcluding("dx"), "abc"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
}

TEST(CStringTest, TrimByDefaultAndBySet) {
    CString a(" \t\r\nhi there \n");
    a.Trim();
    EXPECT_EQ(a, "hi there");
    CString b("xxhixx");
    b.TrimLeft('x');
    EXPECT_EQ(b, "hixx");
    b.TrimRight("x");
    EXPECT_EQ(b, "hi");
    // A trail byte equal to a set character is not trimmed.
    CString c = CString(kTrailBackslash);
    c.TrimRight("\\");
    EXPECT_EQ(c, CString(kTrailBackslash));
}

TEST(CStringTest, FormatTakesCStringArguments) {
    CString name("宋体");
    CString s;
    // With one decimal, 3.25 is an exact tie and rounds to the even digit, 3.2; %05.1f then pads
    // it to five places, "003.2".
    s.Format("%s=%d,%05.1f", name, 42, 3.25);
    EXPECT_EQ(s, "宋体=42,003.2");
    s.AppendFormat("[%s]", CString("x"));
    EXPECT_EQ(s, "宋体=42,003.2[x]");
    // Long output is not cut.
    CString big;
    big.Format("%0500d", 7);
    EXPECT_EQ(big.GetLength(), 500);
    EXPECT_EQ(big.Right(1), "7");
}

TEST(CStringTest, BufferRoundTrip) {
    CString s("abc");
    char* p = s.GetBuffer(10);
    EXPECT_STREQ(p, "abc");
    std::strcpy(p, "hello");
    s.ReleaseBuffer();
    EXPECT_EQ(s, "hello");
    EXPECT_EQ(s.GetLength(), 5);
    // Asking for 0 keeps the present text. ReleaseBuffer without a length measures up to the first
    // terminator, so the zero written at index 2 cuts "hello" to "he".
    p = s.GetBuffer(0);
    p[2] = '\0';
    s.ReleaseBuffer();
    EXPECT_EQ(s, "he");
    s.GetBuffer(8);
    s.ReleaseBuffer(99);  // clamped to the buffer
    // Just the length is checked, since the bytes after "he" were never written.
    EXPECT_EQ(s.GetLength(), 8);
    s.ReleaseBuffer(1);
    EXPECT_EQ(s, "h");
    p = s.GetBufferSetLength(3);
    p[0] = 'x';
    p[1] = 'y';
    p[2] = 'z';
    s.ReleaseBuffer(3);
    EXPECT_EQ(s, "xyz");
}

TEST(CStringTest, EditingAndComparison) {
    CString s("ace");
    EXPECT_EQ(s.Insert(1, 'b'), 4);
    // A position past the end appends. Insert and Delete both return the new length.
    EXPECT_EQ(s.Insert(99, "f"), 5);
    EXPECT_EQ(s, "abcef");
    EXPECT_EQ(s.Insert(3, "d"), 6);
    EXPECT_EQ(s.Delete(0, 2), 4);
    EXPECT_EQ(s, "cdef");
    EXPECT_EQ(s.Delete(2, 99), 2);
    EXPECT_EQ(s, "cd");
    EXPECT_EQ(s.GetAt(1), 'd');
    // Reading past the end yields a terminator, and the SetAt(9) below is ignored, leaving the
    // length at 2.
    EXPECT_EQ(s.GetAt(5), '\0');
    s.SetAt(0, 'x');
    s.SetAt(9, 'y');
    EXPECT_EQ(s, "xd");
    EXPECT_TRUE(CString("a") < CString("b"));
    EXPECT_TRUE(CString("b") > "a");
    EXPECT_TRUE("a" == CString("a"));
    EXPECT_TRUE(CString("a") != "b");
    EXPECT_EQ(CString('z', 3), "zzz");
    EXPECT_EQ(CString("abcdef", 3), "abc");
    EXPECT_EQ(CString(static_cast<const char*>(nullptr)), "");
    EXPECT_TRUE(CString().IsEmpty());
    EXPECT_STREQ(static_cast<const char*>(CString("q")), "q");
}

TEST(CStringTest, TokenizeSkipsEmptyTokens) {
    CString s("|a||bc|");
    // The cursor carries the state between calls. Once no token is left, the result is empty and
    // the cursor becomes -1, which tells the end apart.
    int pos = 0;
    EXPECT_EQ(s.Tokenize("|", pos), "a");
    EXPECT_EQ(s.Tokenize("|", pos), "bc");
    EXPECT_EQ(s.Tokenize("|", pos), "");
    EXPECT_EQ(pos, -1);
}

}  // namespace
