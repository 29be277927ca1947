/*
 * Holds one hand's cards at the card level: the deck as a table of entries with status and owner,
 * a count of cards by kind for each chair, the bottom, the mark card and the bids. BeginHand
 * drives the others: it shuffles, picks banker and first chair, deals, and then sets the mark
 * card. The card table and the kind counts describe the same hands twice, so a card that changes
 * hands has to change both. Nearly all steps are virtual, so a derived level can replace one step
 * and keep the sequence.
 */
#pragma once
// The card level of the rules chain: a deck dealt into hands, kinds, points and the card table.

#include <string>

#include "rules/records.h"
#include "rules/table_rules.h"

// One record of the numeric auction.
struct BID_RECORD {
    int chair;
    int pass;
    int value;
    int unused[4];
};
// Seven four-byte ints make 28 bytes, four of them in the unused tail. A field added without
// shrinking that tail stops the build here.
static_assert(sizeof(BID_RECORD) == 28);

constexpr int MAX_BIDS = 32;
// Entries are looked up by width, so widths 0 to 15 have one. For a width of 16 or more the
// callers use a minimum run of 0, which means no tractors.
constexpr int TRACTOR_RUN_TABLE_SIZE = 16;

// CMavoRules overrides BeginHand and calls this class's version whenever no test deal is on.
class CCardRules : public CTableRules {
public:
    CCardRules(int tableNo, int stakeBase, int scoreUnit, int chairCount, int options, int spareParam,
               int chairCounterLimit, int cardCount, int deckCount, int maxHandCards, int bottomCount,
               int kindCount, int kindStride, int shortKindCount, const int* tractorMinRun,
               int firstPlaySeconds, int recordParamA, int recordParamB, int instantWinBid,
               int instantWinLowBid, int defaultBid);
    ~CCardRules() override;

    int Reset(int full) override;
    int BeginHand() override;
    int NewBout(HAND_RESULT* result, int hand) override;
    int GetTableInfoSize() override;
    int FillTableInfo(int chair, BYTE* out, int outSize, int skipHand) override;
    int GetResultSize() override;
    int FillResult(BYTE* out, int outSize, int hand) override;
    int AddResultRounds(const HAND_RESULT* result) override;

    // Virtual operations in the chain's slot order.
    virtual int AutoPlay(PLAY_RECORD* record);
    virtual int AssignTeamsByBanker();
    virtual int GetDealStartIndex();
    virtual int GetMarkCardIndex();
    virtual int GetMarkCard();
    virtual int ChooseDealStart();
    virtual int GetDealBanker();
    virtual int ChooseNextDealStart();
    virtual int GetNextDealBanker();
    virtual int IsTrickClosed();
    virtual int NextChairWithCards(int chair);
    virtual int Shuffle();
    virtual int BuildCardTable(const CDWordArray& deckOrder);
    virtual int ApplyTestDeck();
    virtual int ApplyTestValue(LPCSTR key, int value);
    virtual int GetCardsPerChair();
    virtual int Deal();
    virtual int CheckDeck();
    virtual int FindCardIndex(int card);
    virtual int GetCardAt(int index);
    virtual int CountChairCards(int chair);
    virtual int IsCardInHand(int chair, int card);
    virtual int HoldsAllCards(int chair, const int* list);  // 64 entries
    virtual int HoldsCards(int chair, const int* list, int n);
    virtual int GetHandCards(int chair, int* out, int n);
    virtual int GetFirstHandCard(int chair);
    virtual int GetCardOwner(int card);
    virtual int GetCardStatus(int card);
    virtual int SetCardStatus(int card, int value);
    virtual int SetCardOwner(int card, int value);
    virtual int MoveCard(int card, int chair);
    virtual int RemovePlayedCards(int chair, const int* cards);  // 64 entries
    virtual int DecKindCountOfCard(int chair, int card);
    virtual int IncKindCountOfCard(int chair, int card);
    virtual int DecKindCount(int chair, int index);
    virtual int IncKindCount(int chair, int index);
    virtual int IsLikeMarkCard(int card);
    virtual int CardsToKinds(const int* list, int n, int* kinds);
    virtual int KindsToCards(const int* kinds, const int* list, int n, int* out);
    virtual int PickCardsForKinds(const int* kinds, int* out, int chair);  // out: 64 entries
    // Takes from the copy passed in, so a caller can draw several cards of one kind without
    // touching the real table.
    virtual int TakeCardOfKind(CCardTable& copy, int chair, int kind);
    virtual int FindCardOfKind(int kind);
    virtual int GetCardKind(int card);
    virtual int CountKinds(const int* kinds);
    virtual int CountShortKinds(const int* kinds);
    virtual int CountKindCards(const int* kinds);
    virtual int CountShortKindCards(const int* kinds);
    virtual int FirstKind(const int* kinds);
    virtual int FirstShortKind(const int* kinds);
    virtual int GetSuit(int card);
    virtual int GetFace(int card);
    virtual int MakeCard(int suit, int face);
    virtual int IsEqualMasked(int a, int b, int mask);
    virtual int ReservedD();
    virtual int UpdateTrickStatus();
    virtual int AdvanceTurn();
    virtual int RecordPlay(int chair, const int* cards, int type);  // 64 entries
    virtual int ReservedE();
    virtual int SumCardPoints(const int* list);
    virtual int ReservedF();
    virtual int AddTrickPoints(int chair, const int* cards, int type);
    virtual int ReservedG();
    virtual int GetCardPoints(int card);
    virtual int CheckHandEnd(int chair);
    // The numeric auction: records the bid; *done tells whether the auction is over. 0 when refused.
    virtual int Bid(const BID_RECORD* bid, int* done);
    virtual int EndBidding();
    virtual int ReservedH();
    virtual int IsTurnTimedOut();
    virtual int ValidatePlay(int chair, const int* play, int count, int* out);  // out: 64 entries

    int GetCardCount() const { return m_cardCount; }
    int GetDeckCount() const { return m_deckCount; }
    int GetKindCount() const { return m_kindCount; }
    const CCardTable& GetCardTable() const { return m_cardTable; }
    const int* GetBottom() const { return m_bottom; }
    int GetBottomCount() const { return m_bottomCount; }
    int GetFirstDealChair() const { return m_firstDealChair; }
    int GetMarkCardCode() const { return m_markCard; }
    int GetBidCount() const { return m_bidCount; }
    int GetCurrentBid() const { return m_currentBid; }
    // The pointer leads into the live counts, not a snapshot, and is null for a chair outside the
    // array.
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
    // Cards kept back from the deal. Deal writes this many entries to m_bottom, so it must not
    // exceed 32.
    int m_bottomCount;
    int m_kindCount;
    // Kinds that are multiples of this have no face, and CheckDeck skips them. A value of 0 or
    // less means there are no such gaps.
    int m_kindStride;
    // Exclusive upper bound for the short counts, as m_kindCount is for the full ones.
    int m_shortKindCount;
    // The fewest consecutive kinds that make a tractor, by width. An entry of 0 or less turns
    // tractors of that width off.
    int m_tractorMinRun[TRACTOR_RUN_TABLE_SIZE];
    int m_firstPlaySeconds;
    int m_recordParamA;
    int m_recordParamB;
    int m_instantWinBid;
    int m_instantWinLowBid;
    int m_defaultBid;

    int m_firstDealChair;
    int m_dealBanker;
    // Position in this table is deck order. Deal walks it by index, and the kind count methods
    // take such an index.
    CCardTable m_cardTable;
    // Cards in hand per chair and kind. CountChairCards and the throw check read these instead of
    // the table, so they must agree with the entries marked as in hand.
    int m_chairKinds[MAX_CHAIRS][KIND_VECTOR_SIZE];
    int m_bottom[32];
    BID_RECORD m_bids[MAX_BIDS];
    int m_bidCount;
    int m_currentBid;
    // The table position where dealing begins; Deal wraps round from the end of the table to its
    // start.
    int m_dealStartIndex;
    int m_markCardIndex;
    int m_markCard;
    int m_capturedCards[MAX_CHAIRS][PLAY_LIST_SIZE];
    int m_capturedCount[MAX_CHAIRS];
    int m_trickPosition;
    int m_openTrickPoints;  // points of the trick under way
    int m_tablePoints;      // the card level's running total
    DWORD m_lastPlayTick;
};
