// Tricks, captured fives, levels won and moved, the next banker and the score deltas.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/rules/rules_test_support.h"

namespace {

using rules_test::CTestMavoRules;
using rules_test::KindsMatchCardTable;

// Card codes: suit letter D C H S, face 2..A; the second copy is +13.
int C(const char* name) {
    // With 26 codes per suit, "H9" is 2 * 26 + 7 = 59. The jokers are tested first, so "SJ" means
    // the joker 104 and not the jack of spades.
    std::string s = name;
    if (s == "SJ") return 104;
    if (s == "BJ") return 105;
    int suit = static_cast<int>(std::string("DCHS").find(s[0]));
    const char* faces[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
    int f = 0;
    while (s.substr(1) != faces[f]) ++f;
    return suit * 26 + f;
}
int C2(const char* name) {
    // A suit's second copy lies 13 codes on; a joker's lies 2 on, since there are only two
    // different jokers.
    return C(name) + (C(name) >= 104 ? 2 : 13);
}

// The play phase of a laid-out hand, with access to what the tests look at.
class PlayTable : public CTestMavoRules {
public:
    // Chair 0 is the banker and leads; hearts are trump at level "2" unless a test says otherwise.
    PlayTable(const std::array<std::vector<int>, 4>& hands, int trump = 2, int level = 1) {
        // The teams are assigned once the banker is known. A test that moves the banker later has
        // to call AssignTeams again.
        Layout(hands);
        SetBankerChair(0);
        AssignTeams();
        SetTrump(trump, level);
        SetStatusWord(TS_PLAYING | TS_TRICKS);
        SetCurrentChair(0);
    }
    // Exactly these hands; every other card stays in the deck.
    void Layout(const std::array<std::vector<int>, 4>& hands) {
        // Unlike a table of dealt cards only, this one gets an entry for every card in code order,
        // with owner -1 for those not held.
        m_cardTable.RemoveAll();
        // The counts are built up one by one below, so all chairs must start from zero. They have
        // to match the entries, which KindsMatchCardTable checks after a trick.
        std::fill(&m_chairKinds[0][0], &m_chairKinds[0][0] + MAX_CHAIRS * KIND_VECTOR_SIZE, 0);
        for (int card = 0; card < CARD_COUNT; ++card) {
            int owner = -1;
            for (int chair = 0; chair < 4; ++chair)
                if (std::find(hands[chair].begin(), hands[chair].end(), card) != hands[chair].end())
                    owner = chair;
            m_cardTable.Add(CARD_ENTRY{card, CardSuit(card), CardFace(card),
                                       owner >= 0 ? CS_IN_HAND : CS_NONE, owner, -1, 0});
            if (owner >= 0) ++m_chairKinds[owner][GetCardKind(card)];
        }
    }
    // One play the way the host makes it; the engine must accept it.
    void Play(const std::vector<int>& cards) {
        // The player is whoever's turn it is, so plays must be given in turn order. A failed
        // assertion only leaves this function; the test itself goes on with the next play.
        int chair = GetCurrentChair();
        std::vector<int> list = cards;
        list.resize(PLAY_LIST_SIZE, -1);
        int out[PLAY_LIST_SIZE];
        ASSERT_EQ(ValidatePlay(chair, list.data(), static_cast<int>(cards.size()), out), 1)
            << "chair " << chair;
        int type = GetPlayType(list.data(), PLAY_LIST_SIZE, m_trumpSuit, m_trumpLevel);
        // The card leaves the hand before the play is recorded. The trick's status is updated and
        // the turn advanced last, since after a fourth play the next chair is the trick's winner,
        // which depends on all four recorded plays.
        RemovePlayedCards(chair, list.data());
        RecordPlay(chair, list.data(), type);
        AddTrickPoints(chair, list.data(), type);
        UpdateTrickStatus();
        AdvanceTurn();
    }
    // A full trick lists four plays starting with the chair to move, not with chair 0.
    void Trick(const std::vector<std::vector<int>>& plays) {
        for (const auto& play : plays) Play(play);
    }
    // Index 0 is heart fives taken by the banker's side, 1 its diamond fives, 2 and 3 the same for
    // the attackers. SetCaptured fills them in that order.
    int CapturedFives(int which) const { return m_capturedFives[which]; }
    int FivesWon(int chair, int which) const { return m_fivesWon[chair][which]; }
    int FivesLost(int chair, int which) const { return m_fivesLost[chair][which]; }
    int Captured(int chair) const { return m_capturedCount[chair]; }
    void FailThrows(int chair, int count) { m_failedThrows[chair] = count; }
    void SetTrickPoints(int chair, int points) { m_trickPoints[chair] = points; }
    void SetCaptured(int bankerHearts, int bankerDiamonds, int attackerHearts, int attackerDiamonds) {
        m_capturedFives[0] = bankerHearts;
        m_capturedFives[1] = bankerDiamonds;
        m_capturedFives[2] = attackerHearts;
        m_capturedFives[3] = attackerDiamonds;
    }
    void SetLevel(int chair, int level) { m_levels[chair] = level; }
    void SetLeastRank(int value) { m_leastRank = value; }
};

// Turn order is 0, 3, 2, 1: chair 0 leads, then chair 3 (an attacker), chair 2 (the partner), chair 1.
TEST(Tricks, ResolutionTable) {
    struct Case {
        const char* what;
        int trump;
        std::vector<std::vector<int>> plays;  // in turn order from chair 0
        int winnerChair;
    } cases[] = {
        {"the highest of the led suit", 2, {{C("C9")}, {C("CK")}, {C("C10")}, {C("C3")}}, 3},
        {"an equal card does not win: ties stay with the earlier play",
         2,
         {{C("CK")}, {C2("CK")}, {C("C4")}, {C("C6")}},
         0},
        {"a trump beats the led suit", 2, {{C("CA")}, {C("C4")}, {C("H6")}, {C("C6")}}, 2},
        {"a higher trump beats a trump", 2, {{C("CA")}, {C("H7")}, {C("H6")}, {C("BJ")}}, 1},
        {"another suit never wins", 2, {{C("C4")}, {C("DA")}, {C("SA")}, {C("C6")}}, 1},
        {"two singles never beat a pair",
         2,
         {{C("C4"), C2("C4")}, {C("CA"), C("CK")}, {C("C5"), C("C7")}, {C("C6"), C("C8")}},
         0},
        {"a higher pair beats the pair",
         2,
         {{C("C4"), C2("C4")}, {C("C9"), C2("C9")}, {C("C5"), C("C7")}, {C("C6"), C("C8")}},
         3},
        {"a trump pair beats a plain pair",
         2,
         {{C("C4"), C2("C4")}, {C("C9"), C2("C9")}, {C("H9"), C2("H9")}, {C("C6"), C("C8")}},
         2},
        {"a plain throw is taken by a follower trumping it in shape",
         2,
         {{C("CA"), C2("CA"), C("CK")},
          {C("H9"), C2("H9"), C("H4")},
          {C("C5"), C("C7"), C("C8")},
          {C("C6"), C("C10"), C("C3")}},
         3},
        {"trumps of the wrong shape do not take a throw",
         2,
         {{C("CA"), C2("CA"), C("CK")},
          {C("H9"), C("H10"), C("H4")},
          {C("C5"), C("C7"), C("C8")},
          {C("C6"), C("C10"), C("C3")}},
         0},
        {"a throw led in trumps stays with the leader",
         2,
         {{C("HA"), C("HK")}, {C("H8"), C2("H8")}, {C("H6"), C("H7")}, {C("HQ"), C("HJ")}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each chair holds its own plays and nothing else that would force another follow.
        std::array<std::vector<int>, 4> hands;
        // The second play of a row belongs to chair 3 and the last to chair 1, so a row's position
        // is not its chair number.
        const int order[4] = {0, 3, 2, 1};
        for (int i = 0; i < 4; ++i) hands[order[i]] = c.plays[i];
        // One more plain card each, so that the hand does not end with the trick.
        const int extra[4] = {C("S4"), C2("S4"), C("S6"), C2("S6")};
        for (int chair = 0; chair < 4; ++chair) hands[chair].push_back(extra[chair]);
        PlayTable table(hands, c.trump);
        table.Trick(c.plays);
        EXPECT_EQ(table.GetCurrentChair(), c.winnerChair);
        EXPECT_TRUE(table.IsTrickClosed());
        EXPECT_TRUE(KindsMatchCardTable(table));
    }
}

// In the first trick chair 3's ace takes the five and the ten, 15 points in two scoring cards. In
// the second the banker's king takes itself for 10.
TEST(Tricks, PointsGoToTheWinnerAndTheHandEnds) {
    PlayTable table(
        {std::vector<int>{C("C5"), C("CK")}, {C("C10"), C("C3")}, {C("C7"), C("C4")}, {C("CA"), C("C6")}});
    table.Trick({{C("C5")}, {C("CA")}, {C("C7")}, {C("C10")}});
    EXPECT_EQ(table.GetCurrentChair(), 3);
    EXPECT_EQ(table.GetTrickPoints(3), 15);
    EXPECT_EQ(table.Captured(3), 2);
    // Each chair still has a card, so the hand goes on. The same question after the second trick
    // gives 1.
    EXPECT_EQ(table.CheckHandEnd(3), 0);
    table.Trick({{C("C6")}, {C("C4")}, {C("C3")}, {C("CK")}});
    EXPECT_EQ(table.GetCurrentChair(), 0);
    EXPECT_EQ(table.GetTrickPoints(0), 10);
    EXPECT_EQ(table.CheckHandEnd(0), 1);
    // Only chair 3's 15 points count; the 10 went to the banker's side.
    EXPECT_EQ(table.GetAttackerPoints(), 15);
    EXPECT_EQ(table.AttackersTookLastTrick(), 0);
}

// The heart five is a trump, but together with D6 it is no pair, so the banker's pair of nines
// still wins and takes it. The capture is booked three ways: for the winning side, for the chair
// that won it and against the chair that lost it.
TEST(Tricks, CapturedFivesCountForTheWinnersSide) {
    // Spades trump: chair 3, void in clubs, throws the heart "5" under the banker's pair.
    PlayTable table(
        {std::vector<int>{C("C9"), C2("C9")}, {C("C7"), C("C8")}, {C("C4"), C("C6")}, {C("H5"), C("D6")}}, 3,
        1);
    table.Trick({{C("C9"), C2("C9")}, {C("H5"), C("D6")}, {C("C4"), C("C6")}, {C("C7"), C("C8")}});
    EXPECT_EQ(table.GetCurrentChair(), 0);
    EXPECT_EQ(table.CapturedFives(0), 1);  // heart fives taken by the banker's side
    EXPECT_EQ(table.CapturedFives(2), 0);
    EXPECT_EQ(table.FivesWon(0, 0), 1);
    EXPECT_EQ(table.FivesLost(3, 0), 1);

    // The winning side's delta grows by 2 for the heart five it took.
    HAND_RESULT result{};
    result.attackerPoints = 75;  // the banker's side climbs 1: 2^1
    int deltas[MAX_CHAIRS];
    table.CalcScoreDeltas(&result, 0, deltas);
    // 2 for the one level climbed plus 2 for the heart five makes 4 for both partners, and the
    // attackers pay the same.
    EXPECT_EQ(deltas[0], 4);
    EXPECT_EQ(deltas[2], 4);
    EXPECT_EQ(deltas[1], -4);
    EXPECT_EQ(deltas[3], -4);
}

// Below 80 the banker's side wins, by more levels the fewer points the attackers have; from 80 on
// the attackers win. At 80 to 115 they take the bank without a level, at 195 they gain 2 and at
// 200 already 4. Negative points, which failed throws can cause, count like 0.
TEST(Levels, ChangeByAttackerPoints) {
    struct Case {
        int points, levels, attackersWin;
    } cases[] = {
        {0, 3, 0},   {5, 2, 0},   {35, 2, 0},  {40, 1, 0},  {75, 1, 0},  {80, 0, 1},
        {115, 0, 1}, {120, 1, 1}, {195, 2, 1}, {200, 4, 1}, {-10, 3, 0},
    };
    CTestMavoRules rules;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        HAND_RESULT result{};
        result.attackerPoints = c.points;
        // Set to a value that is neither answer, so the check fails if the call leaves it alone.
        int attackersWin = -1;
        EXPECT_EQ(rules.CalcLevelChange(&result, &attackersWin), c.levels);
        EXPECT_EQ(attackersWin, c.attackersWin);
    }
}

// Levels 2 and 4, the faces "3" and "5", are not stops: one step up from 1 leads to 3, and two
// steps down from 5 lead by way of 3 to 1. A climb ends at 13, the ace, whatever steps are left.
// Only a climb that starts on the ace passes it, going back to "2" and counting a round.
TEST(Levels, RaiseAndLowerSkipTheThreeAndTheFiveAndStopOnTheAce) {
    struct Case {
        int from, steps, raised, rounds, lowered;
    } cases[] = {
        {1, 1, 3, 0, 1},   {1, 2, 5, 0, 1},   {1, 3, 6, 0, 1},   {3, 1, 5, 0, 1},
        {5, 1, 6, 0, 3},   {5, 2, 7, 0, 1},   {11, 5, 13, 0, 6}, {12, 3, 13, 0, 9},
        {13, 1, 1, 1, 12}, {13, 2, 3, 1, 11}, {6, 0, 6, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " by " << c.steps);
        PlayTable table({std::vector<int>{}, {}, {}, {}});
        table.SetLevel(1, c.from);
        int rounds = 0;
        EXPECT_EQ(table.RaiseLevel(1, c.steps, &rounds), c.raised);
        EXPECT_EQ(rounds, c.rounds);
        // Sets the starting level again, so lowering is measured from the same place as raising.
        table.SetLevel(1, c.from);
        EXPECT_EQ(table.LowerLevel(1, c.steps, nullptr), c.lowered);
    }
}

// Levels that do not fit below the ace are taken from the other side. Attackers on 11 who win 4
// stop on 13 and have 11 + 4 - 13 = 2 left over. The banker's side then loses two steps from 6,
// which ends on 3 because level 4 is skipped.
TEST(Levels, SettlementWithOverflowAndRounds) {
    struct Case {
        const char* what;
        int bankerLevel, attackerLevel, points;
        int bankerAfter, attackerAfter, bankerLost, attackerLost, rounds;
    } cases[] = {
        {"the banker's side climbs", 5, 5, 40, 6, 5, 0, 0, 0},
        {"the attackers take the bank and climb", 5, 7, 120, 5, 8, 0, 0, 0},
        {"the attackers take the bank without climbing", 5, 7, 80, 5, 7, 0, 0, 0},
        // On "K" with 3 levels won: the climb stops on "A" and 12 + 3 - 13 = 2 go off the others.
        {"the banker's side stops on the ace", 12, 9, 0, 13, 7, 0, 2, 0},
        {"the attackers stop on the ace", 6, 11, 200, 3, 13, 2, 0, 0},
        {"attackers who win on the ace only take the bank", 6, 13, 200, 6, 13, 0, 0, 0},
        {"the bank defended on the ace completes a round", 13, 9, 0, 1, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayTable table({std::vector<int>{}, {}, {}, {}});
        // Chair 0 is the banker, so the even chairs are its side and the odd ones the attackers.
        for (int chair = 0; chair < 4; ++chair)
            table.SetLevel(chair, chair % 2 ? c.attackerLevel : c.bankerLevel);
        // A count other than zero, so that the reset after a completed round can be seen.
        table.SetBout(3);
        HAND_RESULT result{};
        result.endReason = 1;
        result.attackerPoints = c.points;
        int attackersWin = 0, rounds = 0;
        EXPECT_EQ(table.SettleLevels(&result, 0, &attackersWin, &rounds), c.rounds);
        EXPECT_EQ(table.GetChairLevel(0), c.bankerAfter);
        EXPECT_EQ(table.GetChairLevel(2), c.bankerAfter);
        EXPECT_EQ(table.GetChairLevel(1), c.attackerAfter);
        EXPECT_EQ(table.GetChairLevel(3), c.attackerAfter);
        EXPECT_EQ(result.bankerLevelsLost, c.bankerLost);
        EXPECT_EQ(result.attackerLevelsLost, c.attackerLost);
        if (c.rounds) {
            EXPECT_EQ(table.GetBoutCount(), 0);
        }
    }
}

// A captured diamond five is worth one level and a heart five two. The bonus does not depend on
// winning the hand: the banker's side goes 6 + 1 + 1 = 8, and the attackers 6 + 2 = 8 although
// they lost.
TEST(Levels, CapturedFivesAreAClimbBonusForEachSide) {
    PlayTable table({std::vector<int>{}, {}, {}, {}});
    for (int chair = 0; chair < 4; ++chair) table.SetLevel(chair, 6);
    table.SetCaptured(0, 1, 1, 0);  // the banker's side took a diamond five, the attackers a heart five
    HAND_RESULT result{};
    result.endReason = 1;
    result.attackerPoints = 40;  // the banker's side wins 1
    int attackersWin = 0, rounds = 0;
    table.SettleLevels(&result, 0, &attackersWin, &rounds);
    EXPECT_EQ(table.GetChairLevel(0), 8);  // 1 + 1
    EXPECT_EQ(table.GetChairLevel(1), 8);  // the losing side climbs its own bonus of 2
}

// When the banker's side wins, the bank passes to the partner. Otherwise it goes to the next chair
// in turn order, which runs downwards: chair 3 after 0, chair 2 after 3.
TEST(Banker, NextBankerByTheWinningSide) {
    PlayTable table({std::vector<int>{}, {}, {}, {}});
    HAND_RESULT result{};
    EXPECT_EQ(table.ChooseNextBanker(&result, 0, 0), 2);  // the partner
    EXPECT_EQ(table.ChooseNextBanker(&result, 0, 1), 3);  // the first attacker after the banker
    table.SetBankerChair(3);
    table.AssignTeams();
    EXPECT_EQ(table.ChooseNextBanker(&result, 0, 0), 1);
    EXPECT_EQ(table.ChooseNextBanker(&result, 0, 1), 2);
}

TEST(Points, AttackersAndFailedThrows) {
    PlayTable table({std::vector<int>{}, {}, {}, {}});
    table.SetTrickPoints(1, 50);
    table.SetTrickPoints(3, 30);
    // Chair 2 is the banker's partner, so these 40 points must not appear in the attackers' total.
    table.SetTrickPoints(2, 40);
    table.FailThrows(1, 1);  // an attacker's failed throw costs its side 10
    table.FailThrows(0, 2);  // the banker's give 20 to the attackers
    EXPECT_EQ(table.GetAttackerPoints(), 50 + 30 - 10 + 20);
}

// The size of a delta is a power of two: attackers at 80, 120 and 200 points win 2, 4 and 16, the
// banker's side at 0 points wins 8. The losing side pays the same amount. No fives were captured
// here, so nothing is added.
TEST(Scores, DeltasGrowAsPowersOfTwo) {
    struct Case {
        int points, bankerDelta;
    } cases[] = {{0, 8}, {40, 2}, {75, 2}, {80, -2}, {120, -4}, {200, -16}, {-20, 8}};
    PlayTable table({std::vector<int>{}, {}, {}, {}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        HAND_RESULT result{};
        result.attackerPoints = c.points;
        int deltas[MAX_CHAIRS];
        table.CalcScoreDeltas(&result, 0, deltas);
        EXPECT_EQ(deltas[0], c.bankerDelta);
        EXPECT_EQ(deltas[2], c.bankerDelta);
        EXPECT_EQ(deltas[1], -c.bankerDelta);
    }
}

TEST(Match, ContinueAndEndRules) {
    PlayTable table({std::vector<int>{}, {}, {}, {}});
    HAND_RESULT result{};
    EXPECT_EQ(table.GetContinueFlag(&result), 0);
    table.SetLeastRank(5);
    EXPECT_EQ(table.GetContinueFlag(&result), 1);  // a minimum level, no round completed yet
    EXPECT_EQ(table.CanEndMatch(), 0);             // playing
    // The status set by the constructor says a hand is being played; clearing it is what lets the
    // match stop.
    table.SetStatusWord(0);
    EXPECT_EQ(table.MustKeepPlaying(0), 0);
}

}  // namespace

namespace {

// The result carries the round through two calls, and only the first may count it. If NewBout
// added it again, the total would rise by 2.
TEST(Match, ACompletedRoundCountsOnceIntoTheMatch) {
    PlayTable table({std::vector<int>{}, {}, {}, {}});
    HAND_RESULT result{};
    result.roundsCompleted = 1;
    result.nextBanker = 2;
    // Compared as a difference, so the test does not depend on the count a new table starts with.
    int before = table.GetRoundCount();
    // The host's order: the result is filled (which counts the round), then the next bout starts.
    table.AddResultRounds(&result);
    ASSERT_EQ(table.NewBout(&result, 0), 1);
    EXPECT_EQ(table.GetRoundCount(), before + 1);
    // The new bout takes its banker from the result, not from chair 0, which held the bank until
    // now.
    EXPECT_EQ(table.GetBanker(), 2);
    // The table was set up with trump 2, so this value comes from the start of the new bout.
    EXPECT_EQ(table.GetTrumpSuit(), 3);
}

}  // namespace
