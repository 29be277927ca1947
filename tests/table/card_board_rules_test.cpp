// The board's questions to the real rules engine: the own selection's legality, the hint and the sound
// of a play's type.
#include <gtest/gtest.h>

#include "rules/game_helpers.h"
#include "rules/mavo_rules.h"
#include "tests/table/board_fixture.h"

namespace {

// Puts a hand, a selection and a lead on a board, then compares its verdict, hint or sound with
// fixed expectations or with a direct call to the rules. SetUp fixes trump and level, GiveHand
// fills the own seat, and Lead has to run before a follow, a hint or a type sound is asked for.
// The board keeps its last hand and lead, so later steps of a test build on what earlier ones
// left.
class CardBoardRules : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // Hearts called at level "8".
        State().SetTrumpSuit(2);
        // Levels count from 1 for the "2", so 7 means the "8"; the heart level card is then 2 * 26
        // + 7 - 1 = 58.
        State().SetLevel(7);
        State().SetCallCount(1);
        Board().ResetHands();
    }
    void GiveHand(std::initializer_list<int> cards) {
        std::vector<int> list = CardList(cards);
        Board().SetHand(kViewPosOwn, static_cast<int>(cards.size()), list.data());
    }
    void Select(std::initializer_list<int> cards) {
        std::vector<int> list = CardList(cards);
        // No count is passed along, so the end of the selection has to be recognisable from the
        // list itself.
        Board().SelectCards(kViewPosOwn, list.data());
    }
    void Lead(std::initializer_list<int> cards) {
        std::vector<int> list = CardList(cards);
        // Writes from the first slot and leaves slots beyond the list untouched; leadPlay needs
        // room for the whole list.
        std::copy(list.begin(), list.end(), Board().leadPlay);
    }
};

TEST_F(CardBoardRules, LeadsAreCheckedAsTheEngineChecksThrows) {
    // Spade A, spade K, club K, diamond J.
    GiveHand({90, 89, 37, 9});
    EXPECT_FALSE(Board().CanPlaySelection(kViewPosOwn, TRUE)) << "nothing selected";
    struct Case {
        const char* what;
        // The list's backing array lives as long as the cases array because it is initialised in
        // place; assigning a braced list later would leave it dangling.
        std::initializer_list<int> selection;
        bool legal;
    };
    const Case cases[] = {
        {"a single card", {90}, true},
        {"a throw of one suit", {90, 89}, true},
        {"a mixed lead", {90, 37}, false},
    };
    for (const Case& c : cases) {
        Select(c.selection);
        EXPECT_EQ(Board().CanPlaySelection(kViewPosOwn, TRUE) != FALSE, c.legal) << c.what;
        EXPECT_FALSE(Board().CanPlaySelection(kViewPosTop, TRUE)) << "only the own seat plays";
    }
}

TEST_F(CardBoardRules, FollowsNeedTheLeadsCountAndSuit) {
    // Spade 9 and spade 10, club K, diamond J.
    GiveHand({85, 86, 37, 9});
    Lead({80});  // a spade "4"
    struct Case {
        const char* what;
        std::initializer_list<int> selection;
        bool legal;
    };
    const Case cases[] = {
        {"a spade", {85}, true},
        {"a club while holding spades", {37}, false},
        {"two cards to one", {85, 86}, false},
    };
    for (const Case& c : cases) {
        Select(c.selection);
        EXPECT_EQ(Board().CanPlaySelection(kViewPosOwn, FALSE) != FALSE, c.legal) << c.what;
    }
    // A pair led: one card is the wrong count.
    Lead({81, 94});
    Select({85});
    EXPECT_FALSE(Board().CanPlaySelection(kViewPosOwn, FALSE));
    // The hand has no spade pair, so two loose spades satisfy the led pair.
    Select({85, 86});
    EXPECT_TRUE(Board().CanPlaySelection(kViewPosOwn, FALSE));
}

TEST_F(CardBoardRules, SuggestPlayIsThePickersChoice) {
    // Starts uninitialised: SuggestPlay must leave an empty list even when it returns FALSE, as
    // the count is read next.
    int list[kHandSlots];
    GiveHand({85, 86, 37, 9, 58, 105});
    EXPECT_FALSE(Board().SuggestPlay(list)) << "no lead, no hint";
    EXPECT_EQ(CCardBoard::CountCardList(list), 0);
    CMavoRules rules = MakeStandardMavoRules();
    // Only the first element names its type, which is enough to deduce the others.
    for (std::initializer_list<int> lead : {std::initializer_list<int>{80}, {81, 94}, {11, 24}, {60, 73}}) {
        Lead(lead);
        int hand[kHandSlots], expected[kHandSlots];
        Board().GetHandCards(kViewPosOwn, hand);
        // The 2 and 7 repeat SetUp's trump and level and must change with them.
        const int suit = rules.GetPlaySuit(*lead.begin(), 2, 7);
        const int picked =
            rules.PickFollowCards(hand, kHandSlots, expected, suit, static_cast<int>(lead.size()), Board().leadPlay, 2, 7);
        EXPECT_EQ(Board().SuggestPlay(list) != FALSE, picked != 0);
        // Compares every slot, so the unused ones must be filled alike too.
        EXPECT_EQ(std::vector<int>(list, list + kHandSlots), std::vector<int>(expected, expected + kHandSlots));
        EXPECT_EQ(CCardBoard::CountCardList(list), static_cast<int>(lead.size()));
    }
}

TEST_F(CardBoardRules, TypeSoundsAgainstTheLead) {
    struct Case {
        const char* what;
        std::initializer_list<int> lead, play;
        UINT sound;
    };
    // A face has two codes 13 apart, such as 5 and 18, so a triple has to repeat one of them.
    const Case cases[] = {
        {"a triple", {5, 18, 5}, {5, 18, 5}, IDSND_PLAY_TRIPLE},
        {"a tractor lead stands against itself", {9, 22, 10, 23}, {9, 22, 10, 23}, IDSND_PLAY_PAIR_RUN},
        {"a tractor that beats the lead", {9, 22, 10, 23}, {11, 24, 12, 25}, IDSND_PLAY_PAIR_RUN},
        {"a beaten tractor", {11, 24, 12, 25}, {9, 22, 10, 23}, IDSND_PLAY},
        {"a triple tractor", {9, 22, 9, 10, 23, 10}, {9, 22, 9, 10, 23, 10}, IDSND_PLAY_TRIPLE_RUN},
        {"a single", {9}, {9}, IDSND_PLAY},
    };
    for (const Case& c : cases) {
        Lead(c.lead);
        std::vector<int> play = CardList(c.play);
        // Emptied before each call so that the size check counts this call alone.
        m_sounds.played.clear();
        Board().PlayTypeSound(play.data(), 1);
        ASSERT_EQ(m_sounds.played.size(), 1u) << c.what;
        EXPECT_EQ(m_sounds.played[0].first, c.sound) << c.what;
        EXPECT_EQ(m_sounds.played[0].second & (kSoundAsync | kSoundMemory), kSoundAsync | kSoundMemory) << c.what;
    }
    // A notified play's sound is synchronous.
    std::vector<int> single = CardList({9});
    m_sounds.played.clear();
    Board().PlayTypeSound(single.data(), 0);
    ASSERT_EQ(m_sounds.played.size(), 1u);
    EXPECT_EQ(m_sounds.played[0].second & kSoundAsync, 0u);
}

}  // namespace
