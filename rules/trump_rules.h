#pragma once
// The trump level of the rules chain: levels, trump membership and order, play types and the
// comparison of plays. Every classification takes the trump suit T (0..3, 4 = none) and the level
// face L (1..13) as arguments and never reads the engine's own trump state, so a client can ask
// about any situation. Comparison results: 1 first higher (or tie with first-wins), 0 equal,
// -1 second higher, -2 not comparable by this rule.

#include "rules/card_rules.h"
#include "rules/records.h"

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
    int EnterPlaying() override;
    int MakeCard(int suit, int face) override;
    int GetCardPoints(int card) override;

    virtual int CompareSuits(int suitA, int suitB);
    virtual int GetLeadType(const int* cards, int n, int trumpSuit, int level);
    virtual int GetPlayType(const int* cards, int n, int trumpSuit, int level);
    virtual int TractorTypeOfWidth(int width);
    virtual int TupleTypeOfWidth(int width);
    virtual int IsTuple(const int* kinds, int width);
    virtual int IsTractor(const int* kinds, int minRun, int width, int trumpSuit, int level);
    virtual int IsTractorRun(const int* kinds, int minRun, int width, int trumpSuit, int level);
    virtual int CountSuitCards(const int* kinds, int suit, int trumpSuit, int level);
    virtual int CountSuitCardsOfList(const int* cards, int n, int suit, int trumpSuit, int level);
    virtual int GetKindPlaySuit(int kind, int trumpSuit, int level);
    virtual int GetPlaySuit(int card, int trumpSuit, int level);
    virtual int GetSingleSuit(const int* kinds, int trumpSuit, int level);
    virtual int CountPlaySuits(const int* cards, int n, int trumpSuit, int level);
    virtual int IsFixedTrump(int suit, int face, int run, int trumpSuit, int level);
    virtual int IsTrump(int suit, int face, int trumpSuit, int level);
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

    int GetTrumpSuit() const { return m_trumpSuit; }
    int GetTrumpLevel() const { return m_trumpLevel; }
    int GetChairLevel(int chair) const { return chair >= 0 && chair < MAX_CHAIRS ? m_levels[chair] : 0; }

protected:
    void ResetTrumpState(int full);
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
    int m_trickWinner;
    int m_leadCount;
    int m_leadSuit;
    int m_playChair[MAX_CHAIRS];
    int m_playType[MAX_CHAIRS];
    int m_playCards[MAX_CHAIRS][PLAY_LIST_SIZE];
};
