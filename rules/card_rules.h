#pragma once
// The card level of the rules chain: a deck dealt into hands, kinds, points and the card table.

#include <string>

#include "rules/table_rules.h"

// One record of the numeric auction.
struct BID_RECORD {
    int chair;
    int pass;
    int value;
    int unused[4];
};
static_assert(sizeof(BID_RECORD) == 28);

constexpr int MAX_BIDS = 32;
constexpr int TRACTOR_RUN_TABLE_SIZE = 16;

class CCardRules : public CTableRules {
public:
    CCardRules(int tableNo, int stakeBase, int scoreUnit, int chairCount, int options, int spareParam,
               int chairCounterLimit, int cardCount, int deckCount, int maxHandCards, int bottomCount,
               int kindCount, int kindStride, int shortKindCount, const int* tractorMinRun,
               int firstPlaySeconds, int recordParamA, int recordParamB, int instantWinBid,
               int instantWinLowBid, int defaultBid);
    ~CCardRules() override;

    int Reset(int full) override;

    virtual int BuildCardTable(const CDWordArray& deckOrder);
    virtual int ApplyTestDeck();
    virtual int ApplyTestValue(LPCSTR key, int value);
    virtual int CardsToKinds(const int* list, int n, int* kinds);
    virtual int GetCardKind(int card);
    virtual int GetSuit(int card);
    virtual int GetFace(int card);
    virtual int MakeCard(int suit, int face);
    virtual int ReservedD();
    virtual int ReservedE();
    virtual int SumCardPoints(const int* list);
    virtual int ReservedF();
    virtual int ReservedG();
    virtual int GetCardPoints(int card);
    virtual int ReservedH();

    int GetCardCount() const { return m_cardCount; }
    int GetDeckCount() const { return m_deckCount; }
    int GetKindCount() const { return m_kindCount; }
    const CCardTable& GetCardTable() const { return m_cardTable; }
    const int* GetChairKinds(int chair) const {
        return chair >= 0 && chair < MAX_CHAIRS ? m_chairKinds[chair] : nullptr;
    }

protected:
    void ResetCardState(int full);
    // The path of a settings file in the executable's folder.
    static std::string ModuleFilePath(const char* name);

    int m_cardCount;
    int m_deckCount;
    int m_maxHandCards;
    int m_bottomCount;
    int m_kindCount;
    int m_kindStride;
    int m_shortKindCount;
    int m_tractorMinRun[TRACTOR_RUN_TABLE_SIZE];
    int m_firstPlaySeconds;
    int m_recordParamA;
    int m_recordParamB;
    int m_instantWinBid;
    int m_instantWinLowBid;
    int m_defaultBid;

    int m_firstDealChair;
    int m_dealBanker;
    CCardTable m_cardTable;
    int m_chairKinds[MAX_CHAIRS][KIND_VECTOR_SIZE];
    int m_bottom[32];
    BID_RECORD m_bids[MAX_BIDS];
    int m_bidCount;
    int m_currentBid;
    int m_dealStartIndex;
    int m_markCardIndex;
    int m_markCard;
    int m_capturedCards[MAX_CHAIRS][PLAY_LIST_SIZE];
    int m_capturedCount[MAX_CHAIRS];
    int m_trickPosition;
};
