/*
 * Checks the log by writing lines through WriteLog and reading back the files they land in. The
 * fixture points the executable's folder at a temp folder and calls InitLog before each test; a
 * test that needs other settings calls InitLog again before its first write. Expectations rest on
 * the line layout: a date and time prefix of 22 characters, the formatted message, then CR LF if
 * that flag is set.
 */
#include "net/log.h"

#include <gtest/gtest.h>
#include <time.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "net_test_util.h"

namespace {

std::string Today() {
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char date[32];
    snprintf(date, sizeof(date), "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return date;
}

using LogTest = LogFolderTest;

TEST_F(LogTest, LineGoesToTheDailyFileWithDateAndTime) {
    std::string before = Today();
    WriteLog("chair %ld call main failed.", 3L);
    std::string after = Today();
    std::string text = ReadText(m_folder.File("Test" + before + ".log"));
    // Midnight can pass between the two Today calls, so the line may sit in the file of either
    // day.
    if (text.empty() && before != after) text = ReadText(m_folder.File("Test" + after + ".log"));
    std::regex line(R"(\d{4}/\d{2}/\d{2}  \d{2}:\d{2}:\d{2}  chair 3 call main failed\.\r\n)");
    EXPECT_TRUE(std::regex_match(text, line)) << text;
    // Drops the slashes: "2024/03/09" becomes "20240309", the form used in the file name.
    std::string date = text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2);
    EXPECT_TRUE(date == before || date == after) << text;
}

TEST_F(LogTest, EachLineEndsWithOneCrLfAndAppends) {
    WriteLog("one");
    WriteLog("two %s", "2");
    std::string text = AllLogText();
    // The 22 characters are 10 of date, 2 spaces, 8 of time and 2 spaces. A dot matches neither CR
    // nor LF here, so a doubled or lost line end fails the match.
    std::regex lines(R"(.{22}one\r\n.{22}two 2\r\n)");
    EXPECT_TRUE(std::regex_match(text, lines)) << text;
}

TEST_F(LogTest, WithoutCrLfLinesRunTogether) {
    // The null name keeps "Test", while the non-zero flags replace the old set, so CR LF is off.
    InitLog(nullptr, LOG_TO_FILE);
    WriteLog("a");
    WriteLog("b");
    std::string text = AllLogText();
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(.{22}a.{22}b)"))) << text;
}

TEST_F(LogTest, WithoutToFileNothingIsWritten) {
    InitLog(nullptr, LOG_CRLF);
    WriteLog("hidden");
    EXPECT_EQ(AllLogText(), "");
}

TEST_F(LogTest, NullNameAndZeroFlagsKeepTheCurrentOnes) {
    InitLog(nullptr, 0);
    WriteLog("kept");
    EXPECT_FALSE(ReadText(m_folder.File("Test" + Today() + ".log")).empty());
}

// The start-up settings of the application: name "Game", flags 0xA001D (file and CR LF among them).
TEST_F(LogTest, StartUpSettingsWriteGameFiles) {
    InitLog("Game", 0xA001D);
    WriteLog("started");
    std::string text = ReadText(m_folder.File("Game" + Today() + ".log"));
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(.{22}started\r\n)"))) << text;
}

TEST_F(LogTest, LongMessageIsCutAtItsLimit) {
    std::string message(6000, 'm');
    WriteLog("%s", message.c_str());
    std::string text = AllLogText();
    ASSERT_EQ(text.size(), 22u + kLogMaxMessage + 2u);
    EXPECT_EQ(text.substr(22, kLogMaxMessage), std::string(kLogMaxMessage, 'm'));
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

// A double-byte character across the limit is dropped whole, never cut in half.
TEST_F(LogTest, CutNeverSplitsADoubleByteCharacter) {
    // Leaves one byte below the limit: the lead byte would fit, its trail byte would not.
    std::string message(kLogMaxMessage - 1, 'a');
    message += "\xD6\xD0";  // one GBK character on bytes 3999 and 4000
    message += "tail";
    WriteLog("%s", message.c_str());
    std::string text = AllLogText();
    EXPECT_EQ(text, text.substr(0, 22) + std::string(kLogMaxMessage - 1, 'a') + "\r\n");
}

TEST_F(LogTest, LinesFromSeveralThreadsNeverInterleave) {
    constexpr int kThreads = 8;
    constexpr int kLines = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            std::string body(300, static_cast<char>('A' + t));
            for (int i = 0; i < kLines; ++i) WriteLog("%d %s", t, body.c_str());
        });
    }
    for (auto& thread : threads) thread.join();
    std::string text = AllLogText();
    std::regex head(R"(\d{4}/\d{2}/\d{2}  \d{2}:\d{2}:\d{2}  )");
    int count = 0;
    size_t position = 0;
    while (position < text.size()) {
        size_t end = text.find("\r\n", position);
        ASSERT_NE(end, std::string::npos);
        std::string line = text.substr(position, end - position);
        // 22 of prefix, two for the thread number and its space, and 300 letters make 324. The
        // number must stay one digit, so kThreads can't go above 10.
        ASSERT_EQ(line.size(), 22u + 2u + 300u) << line;
        EXPECT_TRUE(std::regex_match(line.substr(0, 22), head)) << line;
        int thread = line[22] - '0';
        EXPECT_EQ(line.substr(24), std::string(300, static_cast<char>('A' + thread))) << line;
        position = end + 2;
        ++count;
    }
    EXPECT_EQ(count, kThreads * kLines);
}

}  // namespace
