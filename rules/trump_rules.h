#pragma once
// The trump level of the rules chain: levels, trump membership and order, play types and the
// comparison of plays. Every classification takes the trump suit T (0..3, 4 = none) and the level
// face L (1..13) as arguments and never reads the engine's own trump state, so a client can ask
// about any situation. Comparison results: 1 first higher (or tie with first-wins), 0 equal,
// -1 second higher, -2 not comparable by this rule.

#include <array>
#include <list>

#include "rules/card_rules.h"
#include "rules/records.h"

// Combinations of one play suit, split by shape: bucket 0 singles, bucket 1 tuples (pairs,
// triples), bucket k (2..15) tractors of k consecutive kinds. A combination's width is its card
// count divided by its bucket number (1 for bucket 0).
constexpr int COMBO_BUCKETS = 16;
struct CComboStore {
    typedef std::array<int, KIND_VECTOR_SIZE> Combo;
    typedef std::list<Combo>::iterator Node;
    std::list<Combo> buckets[COMBO_BUCKETS];
};

class CTrumpRules : public CCardRules {
public:
    CTrumpRules(int tableNo, int stakeBase, int scoreUnit, int chairCount, int options, int spareParam,
                int chairCounterLimit, int cardCount, int deckCount, int maxHandCards, int bottomCount,
                int kindCount, int kindStride, int shortKindCount, const int* tractorMinRun,
                int firstPlaySeconds, int recordParamA, int recordParamB, int instantWinBid,
                int instantWinLowBid, int defaultBid, int recordParamC, int recordParamD, int levelStepPoints,
                int attackerThreshold, int startLevel, int topLevel);
    ~CTrumpRules() override;

    int Reset(int full) override;
    int StartGame(int* outChair, const int (&params)[START_PARAM_COUNT]) override;
    int NewBout(HAND_RESULT* result, int hand) override;
    int GetTableInfoSize() override;
    int FillTableInfo(int chair, BYTE* out, int outSize, int skipHand) override;
    int GetResultSize() override;
    int FillResult(BYTE* out, int outSize, int hand) override;
    int GetContinueFlag(const HAND_RESULT* result) override;
    int GetRoundOverFlag(const HAND_RESULT* result) override;
    int CanEndMatch() override;
    int CalcScoreDeltas(const HAND_RESULT* result, int hand, int* deltas) override;
    int IsBankerSideWin(const HAND_RESULT* result, int hand, int chair) override;
    int MustKeepPlaying(int rounds) override;
    int GetTimedOutChair(int chair, int seconds) override;
    int EnterPlaying() override;
    int MakeCard(int suit, int face) override;
    int UpdateTrickStatus() override;
    int AdvanceTurn() override;
    int RecordPlay(int chair, const int* cards, int type) override;
    int AddTrickPoints(int chair, const int* cards, int type) override;
    int GetCardPoints(int card) override;
    int CheckHandEnd(int chair) override;
    int ValidatePlay(int chair, const int* play, int count, int* out) override;
    int AutoPlay(PLAY_RECORD* record) override;

    virtual int AttackersTookLastTrick();
    virtual int ChooseNextBanker(const HAND_RESULT* result, int hand, int attackersWin);
    virtual int GetBottomMultiplier();
    // Applies the hand's level changes; returns the rounds of levels completed.
    virtual int SettleLevels(HAND_RESULT* result, int hand, int* attackersWin, int* rounds);
    virtual int CalcLevelChange(const HAND_RESULT* result, int* attackersWin);
    virtual int RaiseLevel(int chair, int steps, int* rounds);
    virtual int IsTopLevel(int level);
    virtual int FinishLevel(int oldLevel, int newLevel);
    virtual int GetPlayedCards(int chair, int* out);  // 64 entries
    virtual int GetStartTrumpSuit();
    virtual int GetStartTrumpLevel();
    virtual int InitLevels();
    virtual int GetNextTrumpSuit();
    virtual int GetNextTrumpLevel(const HAND_RESULT* result);
    virtual int EnterBuryPhase();
    virtual int EndBuryPhase();
    virtual int GiveTurnToBanker();
    virtual int SetFirstLeader();
    virtual int GetBottomPoints(const int* bottom);  // its first 8 cards
    // Sets and returns the winner's position in the trick.
    virtual int ResolveTrick();
    virtual int GetAttackerPoints();
    // The generic call check; a count of 0 gives up. 1 accepted (and stored as the best call), 0 refused.
    virtual int ValidateTrumpCall(const TRUMP_CALL_REQUEST* call);
    // Once every chair has given up: fixes the trump and hands the bottom to the banker; 0 before.
    virtual int EndTrumpCalling();
    virtual int CompareSuits(int suitA, int suitB);
    virtual int ChooseBankerAfterCalling();
    // 1 when the eight cards were buried; refused (0, nothing changed) outside the bury phase or
    // when the burier does not hold eight distinct cards of the record.
    virtual int BuryBottom(const BURY_REQUEST* bury);
    virtual int GiveBottom();
    virtual int SetBuriedCards(const BURY_REQUEST* bury);
    virtual int GetLeadType(const int* cards, int n, int trumpSuit, int level);
    virtual int GetPlayType(const int* cards, int n, int trumpSuit, int level);
    virtual int TractorTypeOfWidth(int width);
    virtual int TupleTypeOfWidth(int width);
    virtual int IsTuple(const int* kinds, int width);
    virtual int IsTractor(const int* kinds, int minRun, int width, int trumpSuit, int level);
    virtual int IsTractorRun(const int* kinds, int minRun, int width, int trumpSuit, int level);
    // A lead list is read as its first 33 entries.
    virtual int CheckFollow(const int* hand, int n, const int* play, int playCount, int leadSuit,
                            int leadCount, const int* lead, int trumpSuit, int level);
    virtual int PickFollowCards(const int* hand, int n, int* out, int leadSuit, int leadCount,
                                const int* lead, int trumpSuit, int level);
    virtual int CheckThrow(const int* throwKinds, int chair, const int (*hands)[KIND_VECTOR_SIZE], int build,
                           int* out, int trumpSuit, int level);
    virtual int CheckThrowCards(const int* throwList, int chair, const int (*hands)[KIND_VECTOR_SIZE],
                                int build, int* out, int trumpSuit, int level);
    virtual int CountSuitCards(const int* kinds, int suit, int trumpSuit, int level);
    virtual int CountSuitCardsOfList(const int* cards, int n, int suit, int trumpSuit, int level);
    virtual int GetKindPlaySuit(int kind, int trumpSuit, int level);
    virtual int GetPlaySuit(int card, int trumpSuit, int level);
    virtual int GetSingleSuit(const int* kinds, int trumpSuit, int level);
    virtual int CountPlaySuits(const int* cards, int n, int trumpSuit, int level);
    virtual int IsFixedTrump(int suit, int face, int run, int trumpSuit, int level);
    virtual int IsTrump(int suit, int face, int trumpSuit, int level);
    virtual int FindTractor(int minRun, int width, int* kinds, int suit, int* out, int take, int* length,
                            int trumpSuit, int level);
    virtual int FindTractorRun(int minRun, int width, int* kinds, int suit, int* out, int take, int* length,
                               int trumpSuit, int level);
    virtual int FindTuple(int width, int* kinds, int suit, int* out, int take, int trumpSuit, int level);
    virtual int CompareTractors(const int* kindsA, const int* kindsB, int trumpSuit, int level);
    virtual int CompareTuples(const int* kindsA, const int* kindsB, int trumpSuit, int level);
    virtual int CompareCardsThenSuit(int cardA, int cardB, int trumpSuit, int level);
    virtual int CompareKinds(int kindA, int kindB, int firstWins, int run, int trumpSuit, int level);
    virtual int CompareCards(int cardA, int cardB, int firstWins, int run, int trumpSuit, int level);
    virtual int CompareTrumpKinds(int suitA, int faceA, int suitB, int faceB, int firstWins, int run,
                                  int trumpSuit, int level);
    virtual int CompareFaces(int suitA, int faceA, int suitB, int faceB, int firstWins, int run,
                             int trumpSuit, int level);
    virtual int ComparePlainKinds(int suitA, int faceA, int suitB, int faceB, int firstWins, int run,
                                  int trumpSuit, int level);
    virtual int IsNextKind(int kindA, int kindB, int run, int trumpSuit, int level);
    virtual int IsNextTrumpKind(int suitA, int faceA, int suitB, int faceB, int run, int trumpSuit,
                                int level);
    virtual int IsNextTrumpInSuit(int suitA, int faceA, int suitB, int faceB, int run, int trumpSuit,
                                  int level);
    virtual int IsNextPlainInSuit(int suitA, int faceA, int suitB, int faceB, int trumpSuit, int level);
    virtual int IsSkipOne(int faceA, int faceB, int level);
    virtual int IsOffSuitLevelCard(int suit, int face, int run, int trumpSuit, int level);
    virtual int GetHighestKind(const int* kinds, int run, int trumpSuit, int level);
    virtual int GetTopPlainKind(int run, int trumpSuit, int level);
    virtual int NextKindInTrumpSuit(int kind, int run, int trumpSuit, int level);
    virtual int NextPlainKind(int kind, int trumpSuit, int level);
    virtual int GetLowestKind(const int* kinds, int run, int trumpSuit, int level);
    virtual int GetLowestCard(const int* cards, int n, int run, int trumpSuit, int level);
    virtual int ComparePlays(const int* kindsA, int typeA, const int* kindsB, int typeB, int trumpSuit,
                             int level);
    virtual int ComparePlayCards(int n, const int* cardsA, int typeA, const int* cardsB, int typeB,
                                 int trumpSuit, int level);
    virtual int CheckFollowPattern(int n, const int* lead, int leadType, const int* follow, int followType,
                                   int* outKinds, int* outType, int trumpSuit, int level);
    virtual int CanMatchPattern(const int* leadKinds, int leadSuit, const int* handKinds, int* playKinds,
                                int build, int trumpSuit, int level);
    virtual int CanMatchPatternCards(const int* lead, int n, int leadSuit, const int* handKinds,
                                     int* playKinds, int build, int trumpSuit, int level);
    virtual int BuildCombos(const int* kinds, int suit, CComboStore& store, int trumpSuit, int level);
    virtual int FreeCombos(CComboStore& store);
    virtual int HasCombo(const CComboStore& store, int length, int width);
    virtual int TakeComboOfLength(CComboStore& store, int length, int width, int* out, int suit,
                                  int trumpSuit, int level);
    virtual int TakeComboCovering(CComboStore& store, int length, int width, const int* needed, int suit,
                                  int trumpSuit, int level);
    virtual int RemoveCombo(CComboStore& store, int bucket, int length, CComboStore::Node node, int width,
                            const int* needed, int* out, int suit, int trumpSuit, int level);
    virtual int CountComboCards(const CComboStore& store);
    virtual int SumCombos(const CComboStore& store, int* out);
    virtual int CountCombosAtLeast(const CComboStore& store, int count);
    virtual int CombosCover(const CComboStore& store, const int* kinds);
    virtual int RebuildCombosWithout(CComboStore& store, const int* kinds, int suit, int trumpSuit,
                                     int level);

    int CheckThrowByCombos(const int* throwKinds, const int (*hands)[KIND_VECTOR_SIZE], int chair, int suit,
                           int trumpSuit, int level);
    int CheckThrowByWidth(const int* throwKinds, const int (*hands)[KIND_VECTOR_SIZE], int chair, int suit,
                          int trumpSuit, int level);
    int HasDistinctEntries(const int* list, int n);

    int GetTrumpSuit() const { return m_trumpSuit; }
    int GetTrumpLevel() const { return m_trumpLevel; }
    int GetChairLevel(int chair) const { return chair >= 0 && chair < MAX_CHAIRS ? m_levels[chair] : 0; }
    int GetGiveUpCount() const { return m_giveUpCount; }
    int GetBestCaller() const { return m_bestCaller; }
    const CALL_RECORD* GetCall(int chair) const {
        return chair >= 0 && chair < MAX_CHAIRS ? &m_calls[chair] : nullptr;
    }
    int GetShownCount() const { return m_shownCount; }
    int GetDecisiveCard() const { return m_decisiveCard; }

protected:
    void ResetTrumpState(int full);
    // One chair's climb: a step from the top wraps to the start level and counts a round; the
    // game level skips the faces never held and stops on the top level (IsTopLevel).
    int ClimbLevel(int chair, int steps, int* rounds, bool skipUnheld);
    // The attackers' points, the bottom, the level settlement and the next banker of a result.
    void SettleTrumpPart(HAND_RESULT& result, int hand);
    // Whether a shown call is what the chair may show: a valid chair, 1 or 2 cards (a second one of
    // the same kind), all held by the chair, and the record's face matching the card.
    bool HoldsShownCards(const TRUMP_CALL_REQUEST& call);
    // Takes a card not held by anyone into the chair's hand (table index); 1 when it moved.
    int TakeIntoHand(int index, int chair);
    // Whether the chair may bury these eight cards now: the bury phase, eight distinct held cards.
    bool CanBury(int chair, const int* cards);
    // The eight cards become the bottom, buried by the chair.
    void BuryCards(int chair, const int* cards);
    // Stores an accepted shown call as the best call.
    void StoreBestCall(const TRUMP_CALL_REQUEST& call);
    struct KindInfo {
        int suit, face;
        bool fixed;  // a trump whatever the trump suit
        bool trump;
    };
    // A valid kind's suit and face and its trump membership under T, L and the run flag.
    KindInfo Describe(int kind, int run, int trumpSuit, int level);
    // A kind vector of a card list (codes outside the deck skipped).
    void ListToKinds(const int* cards, int n, int* kinds);
    // Whether a is a valid kind (a suit 0..4 and a face).
    static bool IsValidKind(int kind);
    // Play-type ladder shared by both levels: 0, the tuple types, or -1 when the caller continues.
    int TupleTypeOf(const int* kinds);
    int TractorTypeOf(const int* kinds, int trumpSuit, int level);
    int CompareLowestKinds(const int* kindsA, const int* kindsB, int run, int trumpSuit, int level);
    // Whether the hand holds a card of the suit that beats one of the kinds (first-wins 1, run 0).
    bool HandBeatsKinds(const int* hand, const int* kinds, int suit, int trumpSuit, int level);
    // The host's check of a chair's play against the current trick; the two levels differ in the
    // repeated-entry test and in whether a throw needs OPT_THROW.
    int ValidateAsHost(int chair, const int* play, int count, int* out, bool distinctEntries,
                       bool throwNeedsOption);

    int m_recordParamC;
    int m_recordParamD;
    int m_levelStepPoints;
    int m_attackerThreshold;
    int m_startLevel;
    int m_topLevel;

    int m_leastRank;
    int m_trumpSuit;
    int m_trumpLevel;
    int m_levels[MAX_CHAIRS];
    int m_giveUpCount;
    int m_bestCaller;
    CALL_RECORD m_calls[MAX_CHAIRS];
    int m_shownCount;    // cards of the call that fixed the trump; 1 when the bottom decided it
    int m_decisiveCard;  // the card that fixed the trump when nobody called, -1 none
    int m_trickWinner;
    int m_leadCount;
    int m_leadSuit;
    int m_playChair[MAX_CHAIRS];
    int m_playType[MAX_CHAIRS];
    int m_playCards[MAX_CHAIRS][PLAY_LIST_SIZE];
};
