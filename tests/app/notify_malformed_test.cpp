// Malformed notification bodies: every id cut short, counts past the limits, chairs outside the table,
// texts without a terminator. Nothing changes and nothing reads past the body (run under ASan and
// UBSan). And the replay seam over the seed bodies.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/notify_fixture.h"

namespace {

using Calls = std::vector<std::string>;

class MalformedTest : public NotifyTest {
protected:
    // The body must change nothing: no hook but the timer, the same roster and round state.
    void ExpectIgnored(int id, const std::vector<BYTE>& body, size_t length, const std::string& what) {
        m_log.calls.clear();
        std::vector<BYTE> block = Block(), roster = Roster();
        Notify(id, body, length);
        EXPECT_EQ(m_log.Names(), Calls{"table.KillWaitTimer"}) << what;
        EXPECT_EQ(Block(), block) << what;
        EXPECT_EQ(Roster(), roster) << what;
    }
};

TEST_F(MalformedTest, ABodyShorterThanItsIdNeedsIsDropped) {
    CGameNotifyHandler* handler = m_app.GetNotifyHandler();
    int checked = 0;
    for (const NotifySeed& seed : NotificationSeeds()) {
        int minimum = handler->MinimumLength(seed.id);
        ASSERT_GE(minimum, 0) << seed.id;
        ASSERT_LE(static_cast<size_t>(minimum), seed.body.size()) << "the seed of " << seed.id << " is whole";
        for (int length = 0; length < minimum; ++length) {
            ExpectIgnored(seed.id, seed.body, static_cast<size_t>(length),
                          std::to_string(seed.id) + " at " + std::to_string(length));
            ++checked;
        }
    }
    EXPECT_GT(checked, 1000);
    // The three of the client that keeps running.
    ExpectIgnored(NTF_TABLE_PLAYERS, SeedTablePlayers(false), 10, "10-byte table players");
    ExpectIgnored(NTF_ROUND_START, Seed(NTF_ROUND_START), 40, "40-byte hand start");
}

TEST_F(MalformedTest, EveryCutOfEveryBodyStaysInsideIt) {
    // Lengths at and past the minimum reach the handlers, which read within the length.
    for (const NotifySeed& seed : NotificationSeeds()) {
        for (size_t length = 0; length <= seed.body.size(); ++length) {
            TearDown();
            SetUp();
            Notify(seed.id, seed.body, length);
        }
    }
}

TEST_F(MalformedTest, CountsPastTheirLimitsAreDroppedOrClamped) {
    for (int n : {9, 50, -1}) {
        std::vector<BYTE> players = SeedTablePlayers(true);
        PutInt(players, 8, n);
        ExpectIgnored(NTF_TABLE_PLAYERS, players, players.size(), "table players n=" + std::to_string(n));
        std::vector<BYTE> move = Seed(NTF_MOVED_TABLE);
        PutInt(move, 16, n);
        ExpectIgnored(NTF_MOVED_TABLE, move, move.size(), "moved table n=" + std::to_string(n));
    }
    // Four entries claimed, three there.
    std::vector<BYTE> players = SeedTablePlayers(false);
    ExpectIgnored(NTF_TABLE_PLAYERS, players, players.size() - 1, "one byte short of the entries");
    // A moved entry's chair outside 0..7.
    std::vector<BYTE> move = Seed(NTF_MOVED_TABLE);
    PutInt(move, 68 + 16, 9);
    ExpectIgnored(NTF_MOVED_TABLE, move, move.size(), "moved chair 9");

    // Player info: a count past the entries reads only those there.
    std::vector<BYTE> info = Seed(NTF_PLAYER_INFO);
    PutInt(info, 0, 50);
    EXPECT_EQ(Notify(NTF_PLAYER_INFO, info), 1);
    EXPECT_EQ(m_app.GetRoster().GetChairRecord(3)->score, 0) << "the second entry holds no score";
    PutInt(info, 0, -5);
    EXPECT_EQ(Notify(NTF_PLAYER_INFO, info), 1);
}

TEST_F(MalformedTest, ChairsOutsideTheTableDropTheNotification) {
    const struct {
        int id;
        size_t offset;
    } chairs[] = {{NTF_CHAT, 12},       {NTF_TRUMP_CALLED, 4}, {NTF_BANKER_FIXED, 0}, {NTF_BANKER_FIXED, 4},
                  {NTF_PLAYER_LEFT, 4}, {NTF_PLAYER_SAT, 16},  {NTF_SILVER_CHANGE, 4}, {NTF_TABLE_RESET, 4},
                  {NTF_ROUND_START, 16}, {NTF_ROUND_START, 20}, {NTF_COUNTER_CALLED, 0}};
    for (const auto& c : chairs) {
        for (int chair : {9, -5}) {
            std::vector<BYTE> body = Seed(c.id);
            PutInt(body, c.offset, chair);
            ExpectIgnored(c.id, body, body.size(), std::to_string(c.id) + " chair " + std::to_string(chair));
        }
    }
}

TEST_F(MalformedTest, CardsSuitsAndCountsOutsideTheirRangesDropTheCall) {
    const struct {
        int id;
        size_t offset;
        int value;
    } values[] = {{NTF_TRUMP_CALLED, 8, 108},   {NTF_TRUMP_CALLED, 8, -2},   {NTF_TRUMP_CALLED, 24, 200},
                  {NTF_TRUMP_CALLED, 12, 5},    {NTF_TRUMP_CALLED, 20, 4},   {NTF_BANKER_FIXED, 8, 500},
                  {NTF_BANKER_FIXED, 12, -1},   {NTF_BANKER_FIXED, 20, 7},   {NTF_BANKER_FIXED, 24 + 28, 108},
                  {NTF_COUNTER_CALLED, 4, 108}, {NTF_COUNTER_CALLED, 16, 9}, {NTF_COUNTER_CALLED, 12, -1},
                  {NTF_ROUND_START, 32, 7},     {NTF_ROUND_START, 72 + 40, 300}};
    for (const auto& v : values) {
        std::vector<BYTE> body = Seed(v.id);
        PutInt(body, v.offset, v.value);
        ExpectIgnored(v.id, body, body.size(),
                      std::to_string(v.id) + " +" + std::to_string(v.offset) + "=" + std::to_string(v.value));
    }
}

TEST_F(MalformedTest, TextsWithoutATerminatorEndAtTheBody) {
    // The chat line's text runs to the end of the body.
    std::vector<BYTE> line = Zeros(36);
    PutInt(line, 0, 101);
    PutText(line, 36, "没有结尾", false);
    Notify(NTF_CHAT_LINE, line);
    EXPECT_EQ(m_frame.m_chat.m_lastBubble, "没有结尾");
    // The notice address, the results and the end text: no terminator either.
    std::vector<BYTE> notice = Zeros(32);
    PutText(notice, 32, "http://example.org/n", false);
    Notify(NTF_NOTICE_URL, notice);
    EXPECT_EQ(std::string(m_app.GetNoticeUrl().GetString()), "http://example.org/n");
    for (int id : {NTF_RESULTS, NTF_END_TEXT, NTF_SYSTEM_TEXT, NTF_QUIT_ASK}) {
        std::vector<BYTE> body = Seed(id);
        while (!body.empty() && body.back() == 0) body.pop_back();
        if (body.size() < static_cast<size_t>(m_app.GetNotifyHandler()->MinimumLength(id))) continue;
        Notify(id, body);
    }
    std::vector<BYTE> quit = Zeros(16);
    PutText(quit, 16, "理由", false);
    Notify(NTF_QUIT_ASK, quit);
    EXPECT_EQ(m_frame.m_players.m_lastReason, "理由");
}

TEST_F(MalformedTest, TheReplaySeamTakesEverySeed) {
    for (const NotifySeed& seed : NotificationSeeds()) {
        TearDown();
        SetUp();
        EXPECT_EQ(Notify(seed.id, seed.body), 1) << seed.id;
    }
}

}  // namespace
