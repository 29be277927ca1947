/*
 * Covers both directions of the lobby command line: '|'-separated text into SESSION_ARGS, and
 * SESSION_ARGS into the line for a relaunch. Parsing needs nine fields; the later ones are
 * optional, and a missing port comes from the caller. The relaunch tests feed the built line back
 * through the parser, which holds both functions to one field order. A relaunch line differs from
 * its session in its onlooker field, set to 0, its relaunched field, set to 1, and a title
 * shortened where the line would grow too long.
 */
#include "app/lobby_command_line.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

constexpr int kDefaultPort = 21412;

// Each value is 100 plus its field's position, so a misplaced value shows where it came from:
// Join(3) gives "100|101|102".
std::string Join(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? "|" : "") + std::to_string(100 + i);
    return text;
}

// Numbers are read as far as they parse: "12abc" gives 12, "0x10" gives 0, "1e3" gives 1, and text
// without a leading number gives 0. Values beyond int clamp to INT_MAX or INT_MIN. A port that
// reads as 0 becomes the default, but -1 is kept. Fields past the fifteenth are ignored.
TEST(CommandLineTest, FieldsAsHeld) {
    const struct {
        const char* name;
        std::string line;
        int gameId;
        const char* host;
        int roomId, lobbyWnd, passBack4, userId, tableNo, chairNo, onlooker, relaunched;
        const char* title;
        // The members follow the order of the fields, so passBack4 and passBack14 stand at
        // positions 4 and 14 counted from zero, and the port at 11.
        int port, optionsA, optionsB, passBack14;
    } cases[] = {
        {"quoted", "\"12|game.example|3|5678|9|777|4|2|0|0|标题|0|4|64|0\"", 12, "game.example", 3, 5678, 9,
         777, 4, 2, 0, 0, "标题", kDefaultPort, 4, 64, 0},
        {"unquoted", "12|game.example|3|5678|9|777|4|2|0|0|标题|0|4|64|0", 12, "game.example", 3, 5678, 9,
         777, 4, 2, 0, 0, "标题", kDefaultPort, 4, 64, 0},
        // A leading quote drops the last character whether or not it is a quote.
        {"leading quote only", "\"1|h|2|3|4|5|6|7|1|1|t|8000|9|10|123", 1, "h", 2, 3, 4, 5, 6, 7, 1, 1, "t",
         8000, 9, 10, 12},
        // A quote that is not the first character is kept.
        {"trailing quote only", "1|h|2|3|4|5|6|7|0|0|t\"", 1, "h", 2, 3, 4, 5, 6, 7, 0, 0, "t\"",
         kDefaultPort, 0, 0, 0},
        {"nine fields", Join(9), 100, "101", 102, 103, 104, 105, 106, 107, 108, 0, "", kDefaultPort, 0, 0, 0},
        {"ten fields", Join(10), 100, "101", 102, 103, 104, 105, 106, 107, 108, 109, "", kDefaultPort, 0, 0,
         0},
        {"twelve fields", Join(12), 100, "101", 102, 103, 104, 105, 106, 107, 108, 109, "110", 111, 0, 0, 0},
        {"fifteen fields", Join(15), 100, "101", 102, 103, 104, 105, 106, 107, 108, 109, "110", 111, 112, 113,
         114},
        {"twenty fields", Join(20), 100, "101", 102, 103, 104, 105, 106, 107, 108, 109, "110", 111, 112, 113,
         114},
        {"thirty-five fields", Join(35), 100, "101", 102, 103, 104, 105, 106, 107, 108, 109, "110", 111, 112,
         113, 114},
        {"empty fields", "||||||||", 0, "", 0, 0, 0, 0, 0, 0, 0, 0, "", kDefaultPort, 0, 0, 0},
        {"empty optional fields", "1|h|2|3|4|5|6|7|0||||||", 1, "h", 2, 3, 4, 5, 6, 7, 0, 0, "", kDefaultPort,
         0, 0, 0},
        {"non-numeric", "abc|h|12abc| 7|-3|x1|+5|0x10|1e3|z|t|port|q|w|e", 0, "h", 12, 7, -3, 0, 5, 0, 1, 0,
         "t", kDefaultPort, 0, 0, 0},
        {"out of range", "99999999999|h|-99999999999|0|0|0|0|0|0", INT_MAX, "h", INT_MIN, 0, 0, 0, 0, 0, 0, 0,
         "", kDefaultPort, 0, 0, 0},
        {"negative port kept", "1|h|2|3|4|5|6|7|0|0|t|-1", 1, "h", 2, 3, 4, 5, 6, 7, 0, 0, "t", -1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SESSION_ARGS args;
        ASSERT_TRUE(ParseLobbyCommandLine(c.line.c_str(), kDefaultPort, &args));
        EXPECT_EQ(args.gameId, c.gameId);
        EXPECT_STREQ(args.serverHost, c.host);
        EXPECT_EQ(args.roomId, c.roomId);
        EXPECT_EQ(args.lobbyWnd, c.lobbyWnd);
        EXPECT_EQ(args.passBack4, c.passBack4);
        EXPECT_EQ(args.userId, c.userId);
        EXPECT_EQ(args.tableNo, c.tableNo);
        EXPECT_EQ(args.chairNo, c.chairNo);
        EXPECT_EQ(args.onlooker, c.onlooker);
        EXPECT_EQ(args.relaunched, c.relaunched);
        EXPECT_STREQ(args.title, c.title);
        EXPECT_EQ(args.port, c.port);
        EXPECT_EQ(args.roomOptionsA, c.optionsA);
        EXPECT_EQ(args.roomOptionsB, c.optionsB);
        EXPECT_EQ(args.passBack14, c.passBack14);
    }
}

TEST(CommandLineTest, FewerThanNineFieldsAreRefusedAndChangeNothing) {
    // The last has nine fields (the ninth empty) until the leading quote takes its last character away.
    const std::string lines[] = {
        "", "\"", "\"\"", Join(1), Join(8), "\"" + Join(8) + "\"", "\"1|2|3|4|5|6|7|8|"};
    for (const std::string& line : lines) {
        SESSION_ARGS args;
        // Values no line here contains, to show that a refusal leaves the caller's arguments
        // alone.
        args.gameId = 55;
        args.port = 66;
        EXPECT_FALSE(ParseLobbyCommandLine(line.c_str(), kDefaultPort, &args)) << line;
        EXPECT_EQ(args.gameId, 55) << line;
        EXPECT_EQ(args.port, 66) << line;
        // Never set by this test: -1 is what a new SESSION_ARGS holds.
        EXPECT_EQ(args.tableNo, -1) << line;
        EXPECT_EQ(args.chairNo, -1) << line;
    }
    SESSION_ARGS args;
    EXPECT_FALSE(ParseLobbyCommandLine(nullptr, kDefaultPort, &args));
    EXPECT_FALSE(ParseLobbyCommandLine(Join(9).c_str(), kDefaultPort, nullptr));
}

// The host keeps at most 31 bytes and the title 127. After 29 bytes a double-byte character still
// fits (29 + 2 = 31) and the one after it is dropped; after 30 bytes it would need 32, so it goes
// whole and 30 bytes remain.
TEST(CommandLineTest, LongTextsAreCutWithoutSplittingACharacter) {
    const struct {
        std::string host, title;
        std::string expectedHost, expectedTitle;
    } cases[] = {
        {std::string(31, 'h'), std::string(127, 't'), std::string(31, 'h'), std::string(127, 't')},
        {std::string(40, 'h'), std::string(200, 't'), std::string(31, 'h'), std::string(127, 't')},
        // The double-byte character at bytes 30-31 and 126-127 does not fit: it goes whole.
        {std::string(30, 'h') + "中", std::string(126, 't') + "中", std::string(30, 'h'),
         std::string(126, 't')},
        {std::string(29, 'h') + "中文", std::string(125, 't') + "中文", std::string(29, 'h') + "中",
         std::string(125, 't') + "中"},
        // A '|' as a character's second byte does not end the field ("亅" is 0x81 0x7C in GBK).
        {"h亅x", "t亅y", "h亅x", "t亅y"},
    };
    for (const auto& c : cases) {
        std::string line = "1|" + c.host + "|2|3|4|5|6|7|0|0|" + c.title + "|9";
        SESSION_ARGS args;
        ASSERT_TRUE(ParseLobbyCommandLine(line.c_str(), kDefaultPort, &args)) << line;
        EXPECT_EQ(std::string(args.serverHost), c.expectedHost);
        EXPECT_EQ(std::string(args.title), c.expectedTitle);
        // The port follows the title, so reading 9 shows that the cut text was skipped and did not
        // spill into the next field.
        EXPECT_EQ(args.port, 9);
    }
}

TEST(RelaunchCommandLineTest, FormatMarksTheRelaunchAndSeatsTheUser) {
    SESSION_ARGS args;
    ASSERT_TRUE(
        ParseLobbyCommandLine("\"12|game.example|3|5678|9|777|4|2|1|0|标题|0|4|64|5\"", kDefaultPort, &args));
    // The port field held 0 and became 21412 when parsed, so the relaunch line carries the port in
    // use, not the 0.
    EXPECT_EQ(BuildRelaunchCommandLine(args), "\"12|game.example|3|5678|9|777|4|2|0|1|标题|21412|4|64|5\"");
}

TEST(RelaunchCommandLineTest, ParsesBackToTheSameSession) {
    SESSION_ARGS args;
    args.gameId = -7;
    strcpy(args.serverHost, "10.0.0.1");
    args.roomId = 33;
    args.lobbyWnd = 0x7fffffff;
    args.passBack4 = 44;
    args.userId = 123456;
    args.tableNo = 0;
    args.chairNo = 3;
    // This and the next field start at the opposite of what the relaunch line must say.
    args.onlooker = 1;
    args.relaunched = 0;
    strcpy(args.title, "升级 游戏");
    args.port = 30000;
    args.roomOptionsA = 0x4004;
    args.roomOptionsB = 0x1000040;
    args.passBack14 = -1;

    SESSION_ARGS back;
    // The default port of 1 differs from 30000, so a port lost on the way would show.
    ASSERT_TRUE(ParseLobbyCommandLine(BuildRelaunchCommandLine(args).c_str(), 1, &back));
    SESSION_ARGS expected = args;
    expected.onlooker = 0;
    expected.relaunched = 1;
    // Compares the bytes behind the text terminators too, so a new SESSION_ARGS has to start with
    // the same contents each time.
    EXPECT_EQ(memcmp(&back, &expected, sizeof(SESSION_ARGS)), 0);
}

TEST(RelaunchCommandLineTest, AnOverlongTextLosesTheEndOfTheNameOnly) {
    SESSION_ARGS args;
    // INT_MIN prints as 11 characters, the longest an int can be.
    args.gameId = args.roomId = args.lobbyWnd = args.passBack4 = args.userId = INT_MIN;
    args.tableNo = args.chairNo = args.port = args.roomOptionsA = args.roomOptionsB = args.passBack14 =
        INT_MIN;
    // Writes no terminator; the byte after the 31 has to be zero already.
    memset(args.serverHost, 'h', 31);
    // One single byte and 63 double-byte characters make exactly 127, and put every character
    // boundary at an odd length.
    std::string title = "a";
    while (title.size() + 2 <= 127) title += "中";
    strcpy(args.title, title.c_str());

    std::string line = BuildRelaunchCommandLine(args);
    // Everything but the title takes 170 bytes: 2 quotes, 14 separators, 31 of host, 2 one-digit
    // flags and 11 numbers of 11 characters. The full title would bring the line to 297.
    EXPECT_LE(line.size(), kMaxRelaunchCommandLine);
    EXPECT_GE(line.size(), kMaxRelaunchCommandLine - 1);  // at most one byte short of a whole character
    SESSION_ARGS back;
    ASSERT_TRUE(ParseLobbyCommandLine(line.c_str(), 1, &back));
    std::string kept = back.title;
    // Makes sure the title was really cut, without which the checks around it would prove little.
    EXPECT_LT(kept.size(), title.size());
    EXPECT_EQ(kept, title.substr(0, kept.size()));
    EXPECT_EQ(kept.size() % 2, 1u);  // "a" and whole double-byte characters
    EXPECT_EQ(std::string(back.serverHost), std::string(31, 'h'));
    // The last field comes after the title, so the line was shortened inside the title and not at
    // its end.
    EXPECT_EQ(back.passBack14, INT_MIN);
}

}  // namespace
