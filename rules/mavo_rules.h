#pragma once
// The game's own level of the rules chain: red fives as fixed trumps, the "3"s of the trump
// colour, this game's trump order, tractors that skip every fixed trump, the five-ten-king, and
// the server settings file MaVoSvr.ini with its test deal.

#include <string>
#include <vector>

#include "rules/trump_rules.h"

// The standard construction values the client always uses.
constexpr int STANDARD_RULES_OPTIONS = 0x31CD8;
extern const int STANDARD_TRACTOR_MIN_RUN[TRACTOR_RUN_TABLE_SIZE];

constexpr int TEST_DEAL_CHAIRS = 4;

class CMavoRules : public CTrumpRules {
public:
    CMavoRules(int tableNo, int stakeBase, int scoreUnit, int chairCount, int options, int spareParam,
               int chairCounterLimit, int cardCount, int deckCount, int maxHandCards, int bottomCount,
               int kindCount, int kindStride, int shortKindCount, const int* tractorMinRun,
               int firstPlaySeconds, int recordParamA, int recordParamB, int instantWinBid,
               int instantWinLowBid, int defaultBid, int recordParamC, int recordParamD, int levelStepPoints,
               int attackerThreshold, int startLevel, int topLevel);
    ~CMavoRules() override;

    int Reset(int full) override;
    int ResetMatch() override;
    int BeginHand() override;
    int GetSnapshotSize() override;
    int FillSnapshot(int chair, BYTE* out, int outSize, int skipHand) override;
    int GetHandStartSize() override;
    int FillHandStart(int chair, BYTE* out, int outSize, int skipHand) override;
    int GetResultSize() override;
    int FillResult(BYTE* out, int outSize, int hand) override;
    int AssignTeams() override;
    int IsSameTeam(int chairA, int chairB) override;
    int CountRound() override;
    int ChooseBanker() override;
    int GetNextBanker(const HAND_RESULT* result) override;
    int GetContinueFlag(const HAND_RESULT* result) override;
    int CanEndMatch() override;
    int CalcScoreDeltas(const HAND_RESULT* result, int hand, int* deltas) override;
    int CalcChairScores(HAND_RESULT* result, int hand, int* scores, int* holdings) override;
    int MustKeepPlaying(int rounds) override;
    int ChairPairScore(int chairA, int chairB, int amount) override;
    int IsTurnTimedOut() override;
    int GetBottomMultiplier() override;
    int SettleLevels(HAND_RESULT* result, int hand, int* attackersWin, int* rounds) override;
    int CalcLevelChange(const HAND_RESULT* result, int* attackersWin) override;
    int RaiseLevel(int chair, int steps, int* rounds) override;
    int IsTopLevel(int level) override;
    int ResolveTrick() override;
    int GetAttackerPoints() override;
    int GetSuit(int card) override;
    int GetFace(int card) override;
    int GetPlayType(const int* cards, int n, int trumpSuit, int level) override;
    int IsFixedTrump(int suit, int face, int run, int trumpSuit, int level) override;
    int CompareTrumpKinds(int suitA, int faceA, int suitB, int faceB, int firstWins, int run, int trumpSuit,
                          int level) override;
    int IsNextTrumpKind(int suitA, int faceA, int suitB, int faceB, int run, int trumpSuit,
                        int level) override;
    int IsNextTrumpInSuit(int suitA, int faceA, int suitB, int faceB, int run, int trumpSuit,
                          int level) override;
    int IsNextPlainInSuit(int suitA, int faceA, int suitB, int faceB, int trumpSuit, int level) override;
    int ComparePlays(const int* kindsA, int typeA, const int* kindsB, int typeB, int trumpSuit,
                     int level) override;
    int ValidatePlay(int chair, const int* play, int count, int* out) override;
    int CheckFollow(const int* hand, int n, const int* play, int playCount, int leadSuit, int leadCount,
                    const int* lead, int trumpSuit, int level) override;
    int PickFollowCards(const int* hand, int n, int* out, int leadSuit, int leadCount, const int* lead,
                        int trumpSuit, int level) override;
    int CheckThrow(const int* throwKinds, int chair, const int (*hands)[KIND_VECTOR_SIZE], int build,
                   int* out, int trumpSuit, int level) override;
    int CanMatchPattern(const int* leadKinds, int leadSuit, const int* handKinds, int* playKinds, int build,
                        int trumpSuit, int level) override;

    int EndBuryPhase() override;
    int SetFirstLeader() override;
    int GiveBottom() override;
    int SetBuriedCards(const BURY_REQUEST* bury) override;

    // Once every chair has given up: fixes banker and trump, enters the bury phase and hands the
    // bottom to the banker. 0 before that, or outside the calling phase.
    // Lowers a chair's level, skipping the faces that are never held, not below the start level.
    virtual int LowerLevel(int chair, int steps, int* rounds);
    virtual int FixBankerAndTrump();
    // The host's check and record of a chair's call (a count of 0 gives up); 1 accepted, 0 refused.
    virtual int RecordTrumpCall(const TRUMP_CALL_REQUEST* call, int confirm);
    // A call of the counter-call window; a shown call takes the bottom.
    virtual int ConfirmTrumpCall(const TRUMP_CALL_REQUEST* call);
    // When the turn is back at the burying chair: the banker leads and play begins; 0 before.
    virtual int CloseCounterCall();
    // Whether a call of n cards shown as card may stand against the best call (the client's rule).
    virtual int CanCallTrump(int card, int n, int chair, int bestCard, int bestCount, int bestChair,
                             int buryingChair, int trumpSuit, int level);
    virtual int CompareCalls(int suitA, int faceA, int suitB, int faceB);
    virtual int CheckThrowVersus(const int* othersKinds, const int* lead, int n, int trumpSuit, int level);
    virtual int NextCaller(const TRUMP_CALL_REQUEST* call);
    virtual int ReturnToBury(const TRUMP_CALL_REQUEST* call);
    virtual int EnterPlayPhase();
    virtual int IsAllOfFace(const int* cards, int n, int face);
    virtual int BuildCardTableFromDeal(const int chairs[TEST_DEAL_CHAIRS][HAND_LIST_SIZE], const int* bottom);

    // Against a trump five-ten-king: 1 when no trump held back in the hand ranks above a trump of the play.
    int CheckFiveTenKingFollow(const int* handKinds, const int* playKinds, int trumpSuit, int level);
    int GetFailedThrows(int chair) const { return chair >= 0 && chair < 4 ? m_failedThrows[chair] : 0; }

    // One "5", one "10" and one "K" of the suit, one card each; other kinds are not looked at.
    static int IsFiveTenKing(const int* kinds, int suit);
    // Splits text in place at '|' into at most max fields; *rest gets the unsplit remainder or null.
    static int SplitBars(char* text, char** fields, int max, char** rest);
    static std::string GetServerIniPath();

    // The test deal of the [StartDeal] section: 1 when one was read (a non-empty Bottom).
    int IsTestDealOn();
    int ReadTestDeal(int chairs[TEST_DEAL_CHAIRS][HAND_LIST_SIZE], int bottom[BOTTOM_LIST_SIZE]);
    int WriteTestDeal(const int chairs[TEST_DEAL_CHAIRS][HAND_LIST_SIZE], const int* bottom);
    // The first-play and other-play time limits of this table, read at the start of every hand.
    void ReadTimeLimits();
    // The host's deal for the next hand only: 108 codes, 25 for each chair in chair order, then the
    // eight of the bottom. A list that is not one whole deck is not played (the deck is shuffled).
    void SetScriptedDeal(const int* cards);

    int GetLeastRank() const { return m_leastRank; }
    int GetLeastBout() const { return m_leastBout; }
    int GetFirstPlaySeconds() const { return m_firstPlaySeconds; }
    int GetOtherPlaySeconds() const { return m_otherPlaySeconds; }
    int GetBuryingChair() const { return m_buryingChair; }
    int GetMatchWord() const { return m_matchWord; }
    // Set by the host: the next FillHandStart first takes one off the bout counter.
    void SetOneShotBoutFlag(int flag) { m_roundFlags[1] = flag; }
    int GetScoreHistory(int chair, int bout) const {
        return chair >= 0 && chair < 4 && bout >= 0 && bout < 100 ? m_scoreHistory[chair][bout] : 0;
    }
    int GetHistoryTotal(int chair) const { return chair >= 0 && chair < 4 ? m_historyTotals[chair] : 0; }

protected:
    void ResetGameState(int full);
    void ReadMatchSettings();
    int ReadTableInt(const char* section, int defaultValue);

    int m_otherPlaySeconds;
    int m_buryingChair;
    int m_capturedFives[4];
    int m_fivesWon[MAX_CHAIRS][2];   // {heart fives, diamond fives}
    int m_fivesLost[MAX_CHAIRS][2];  // {heart fives, diamond fives}
    int m_leastBout;
    int m_roundFlags[3];  // [0] a round of levels completed, [1] the host's one-shot bout flag
    int m_failedThrows[4];
    int m_scoreHistory[4][100];
    int m_historyTotals[4];
    int m_matchWord;
    int m_settleWord;
    int m_settleA[4];
    int m_settleB[4];
    std::vector<int> m_scriptedDeal;  // empty: none
};

// A rules engine with the client's standard construction values; cheap enough to build for
// every check (the settings file read is cached).
CMavoRules MakeStandardMavoRules(int tableNo = -1);
