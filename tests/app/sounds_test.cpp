/*
 * Checks which id and flags the global sound functions pass to the installed player, and that the
 * table of sound ids is complete. A recording player stands in for the real one, so nothing is
 * decoded or heard. The fixture installs it before each test and puts the previous player back
 * afterwards, because the installed player is state shared by the whole program.
 */
#include "app/sounds.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

class RecordingPlayer : public ISoundPlayer {
public:
    void PlayResource(UINT id, DWORD flags) override { calls.emplace_back(id, flags); }
    std::vector<std::pair<UINT, DWORD>> calls;
};

class SoundsTest : public ::testing::Test {
protected:
    // The setter returns the player it replaces; that pointer is kept so TearDown can restore it
    // before m_player is destroyed.
    void SetUp() override { m_previous = SetSoundPlayer(&m_player); }
    void TearDown() override { SetSoundPlayer(m_previous); }

    RecordingPlayer m_player;
    ISoundPlayer* m_previous = nullptr;
};

TEST_F(SoundsTest, PlaySoundResIsAsynchronousAndNeverInterrupts) {
    PlaySoundRes(IDSND_RESULT);
    PlaySoundRes(IDSND_CLICK);
    // SND_ASYNC | SND_NODEFAULT | SND_MEMORY | SND_NOSTOP
    EXPECT_EQ(m_player.calls, (std::vector<std::pair<UINT, DWORD>>{{29014, 0x17}, {29010, 0x17}}));
}

TEST_F(SoundsTest, PlaySoundResExAddsNoDefaultAndMemory) {
    // The expected flags are the given ones with 2 and 4 added: 5 already holds 4 and becomes 7,
    // while 0 becomes 6.
    const struct {
        UINT id;
        DWORD flags, expected;
    } cases[] = {
        {IDSND_CLICK, 5, 0x7},         // asynchronous
        {IDSND_THROW_FAILED, 4, 0x6},  // synchronous: returns when the sound has ended
        {IDSND_COUNTDOWN_0 + 6, 1, 0x7}, {IDSND_PLAY, 0, 0x6}, {IDSND_PASS, kSoundAsync | kSoundNoStop, 0x17},
    };
    for (const auto& c : cases) {
        m_player.calls.clear();
        PlaySoundResEx(c.id, c.flags);
        EXPECT_EQ(m_player.calls, (std::vector<std::pair<UINT, DWORD>>{{c.id, c.expected}})) << c.id;
    }
}

TEST(SoundsNoPlayerTest, NothingInstalledPlaysNothing) {
    RecordingPlayer player;
    ISoundPlayer* previous = SetSoundPlayer(nullptr);
    PlaySoundRes(IDSND_CLICK);
    PlaySoundResEx(IDSND_CLICK, 4);
    // Each call returns what was installed before it, which proves that null was really stored and
    // then replaced. The recorder goes in only after the sounds were requested, so it must stay
    // empty.
    EXPECT_EQ(SetSoundPlayer(&player), nullptr);
    EXPECT_EQ(SetSoundPlayer(previous), &player);
    EXPECT_TRUE(player.calls.empty());
}

TEST(SoundTableTest, ResourcesAreTheTwoRanges) {
    std::set<UINT> expected;
    for (UINT id = 2000; id <= 2018; ++id) expected.insert(id);
    for (UINT id = 29000; id <= 29015; ++id) expected.insert(id);
    // A set iterates in ascending order without repeats, so this comparison also requires the
    // table to be sorted and free of duplicates. The ranges hold 19 and 16 ids, 35 in all.
    std::vector<UINT> table(std::begin(kSoundResourceIds), std::end(kSoundResourceIds));
    EXPECT_EQ(table, std::vector<UINT>(expected.begin(), expected.end()));

    const UINT named[] = {IDSND_DEAL_CARD,       IDSND_PLAY,          IDSND_DEAL_CALLABLE,
                          IDSND_CALL_MULTI,      IDSND_THROW_FAILED,  IDSND_TURN,
                          IDSND_POINT_FLY,       IDSND_PLAY_START,    IDSND_HAND_UPDATE,
                          IDSND_POINTS,          IDSND_PASS,          IDSND_COUNTER_TURN,
                          IDSND_PLAY_TRIPLE_RUN, IDSND_PLAY_PAIR_RUN, IDSND_PLAY_TRIPLE,
                          IDSND_MARK_GAINED,     IDSND_COUNTDOWN_0,   IDSND_COUNTDOWN_0 + 6,
                          IDSND_CLICK,           IDSND_CALLED,        IDSND_CALL_SENT,
                          IDSND_RESULT,          IDSND_POPUP};
    // Each named sound is a resource, and no two names share one; the unused resources carry no name.
    std::set<UINT> unused = {2002, 2010, 2016, 29007, 29008, 29009, 29011};
    std::set<UINT> seen;
    for (UINT id : named) {
        EXPECT_TRUE(expected.count(id)) << id;
        EXPECT_FALSE(unused.count(id)) << id;
        // The insertion reports false when the id was already there, which exposes two names with
        // one value.
        EXPECT_TRUE(seen.insert(id).second) << id;
    }
}

}  // namespace
