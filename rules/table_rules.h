#pragma once
// The first level of the rules chain: a table of chairs and users, the status word, turns and the
// match bookkeeping. Only CMavoRules is ever built; each level adds state and virtual operations.

#include <memory>

#include "platform/base/collections.h"
#include "platform/base/sync.h"
#include "platform/base/types.h"
#include "rules/game_helpers.h"
#include "rules/records.h"
#include "rules/table_user.h"

typedef CMap<int, int, CTableUser*, CTableUser*> CUserMap;

constexpr int START_PARAM_COUNT = 17;

// Why CTableRules::StartGame refuses to start.
constexpr int START_ERR_EMPTY_CHAIR = -10010;
constexpr int START_ERR_DEPOSIT = -10001;
constexpr int START_ERR_SCORE_LOW = -10100;
constexpr int START_ERR_SCORE_HIGH = -10200;
constexpr int START_ERR_PLAYER_GAMES = -10300;
constexpr int START_ERR_TABLE_GAMES = -10400;

// Positions of the start parameters of CTableRules::StartGame that settlement reads.
constexpr int SP_STAKE_INPUT = 0;
constexpr int SP_FEE_RATE = 2;  // fee per 100 in mode 6
constexpr int SP_LOSS_CAP = 3;
constexpr int SP_LOSS_SHARE = 4;  // percent
constexpr int SP_MAX_VALUE = 5;
constexpr int SP_GAME_MODE = 6;
constexpr int SP_FIXED_FEE = 7;  // fixed fee (mode 1) or tax (mode 7)
constexpr int SP_STAKE_CAP = 8;
constexpr int SP_TAX_RATE = 15;  // per 10000
constexpr int SP_TAX_THRESHOLD = 16;

constexpr int PLACEHOLDER_RECORD_SIZE = 32;
constexpr int PLAYER_ENTRY_SIZE = 136;
constexpr int ROUND_ID_SIZE = 32;

// Packed settlement records: ints per result row, per user-list row, and the settle header.
constexpr int RESULT_ROW_INTS = 29;
constexpr int USER_LIST_HEADER_INTS = 5;
constexpr int USER_LIST_ROW_INTS = 13;
constexpr int SETTLE_HEADER_INTS = 5;
constexpr int LOSS_RELIEF_BANDS = 4;

// A chair's user as it was when the game started, kept when the host flags a chair 0x8000000.
struct SAVED_CHAIR {
    int userId;
    int flags;
    int seedA;
    int seedB;
    int visitor;
    int score;
    int holding;
    int scoreLevel;
    int spare;
    int gamesPlayed;
    int reserved[7];
};
static_assert(sizeof(SAVED_CHAIR) == 17 * sizeof(int));

class CTableRules {
public:
    CTableRules(int tableNo, int stakeBase, int scoreUnit, int chairCount, int options, int spareParam,
                int chairCounterLimit);
    CTableRules(const CTableRules&) = delete;
    CTableRules& operator=(const CTableRules&) = delete;
    virtual ~CTableRules();

    virtual void InitRules();
    virtual int Reset(int full);
    virtual int ResetAll();
    // Empties the chair: its user and the visitors watching it are deleted, its per-chair state
    // cleared and its team set to none.
    virtual int ClearChair(int chair);
    virtual int ResetMatch();
    // Visitors only (a seated player is never removed this way); 1 when removed.
    virtual int RemoveVisitor(int userId, int chair);
    // With destroy clear the object is handed back to the caller, who then owns it.
    virtual int RemoveVisitorEverywhere(int userId, int destroy);
    // The chair the player sat on, or -1. With destroy clear the object is handed back to the caller.
    virtual int RemovePlayer(int userId, int destroy);
    virtual int IsPlayer(int userId);
    virtual int IsVisitor(int userId);
    virtual int IsValidChair(int chair);
    virtual CTableUser* FindPlayer(int userId);
    virtual CTableUser* FindVisitor(int userId);
    virtual int BeginHand();
    virtual int OnHandBegun();
    virtual int RollDice();
    // 1, or a START_ERR_ code with the failing chair in *outChair; a refused start changes nothing.
    virtual int StartGame(int* outChair, const int (&params)[START_PARAM_COUNT]);
    // The next bout from a filled result: next banker, rounds and flags, then a partial reset.
    virtual int NewBout(HAND_RESULT* result, int hand);
    // The record packers zero-fill out first and never write past outSize; they return the bytes
    // written, 0 when out is too small.
    virtual int GetTableStatusSize();
    virtual int FillTableStatus(BYTE* out, int outSize);
    virtual int SetChairReady(int chair);
    virtual int GetTableInfoSize();
    // The chair's view of the whole engine; with skipHand set the chair's own hand is left out.
    virtual int FillTableInfo(int chair, BYTE* out, int outSize, int skipHand);
    virtual int GetSnapshotSize();
    // The chair's view of the table; with skipHand set the chair's own hand is left out.
    virtual int FillSnapshot(int chair, BYTE* out, int outSize, int skipHand);
    virtual int GetHandStartSize();
    // Returns the cards written to the chair's hand, or skipHand when it is set (hand left out).
    virtual int FillHandStart(int chair, BYTE* out, int outSize, int skipHand);
    virtual int GetResultSize();
    // The hand's result. The first call after the hand's end settles the hand and keeps the record;
    // every later call copies the kept record until the next BeginHand, NewBout or Reset.
    virtual int FillResult(BYTE* out, int outSize, int hand);
    virtual int GetContinueFlag(const HAND_RESULT* result);
    virtual int GetRoundOverFlag(const HAND_RESULT* result);
    virtual int CanEndMatch();
    virtual int CountTeams();
    virtual int GetTeamSize(int team);
    virtual int CountOutsideTeam(int team);
    virtual int NextChairInTeam(int chair, int team);
    virtual int NextChairNotInTeam(int chair, int team);
    virtual int AssignTeams();
    virtual int OnNewBout();
    virtual int IsSameTeam(int chairA, int chairB);
    virtual int CountRound();
    virtual int AddResultRounds(const HAND_RESULT* result);
    virtual int GetCurrentChair();
    virtual int SetCurrentChair(int chair);
    virtual int StampTurnStart();
    // Turn order runs 0, 3, 2, 1: the chair after c is c - 1. -1 for a chair that does not exist.
    virtual int NextChair(int chair);
    virtual int PrevChair(int chair);
    virtual int SetCurrentToBanker();
    virtual int ChooseBanker();
    virtual int GetNextBanker(const HAND_RESULT* result);
    virtual int GetResultEndReason(const HAND_RESULT* result);
    virtual int GetResultFlags(const HAND_RESULT* result);
    virtual int SetStatus(int bits);
    virtual int ClearStatus(int bits);
    virtual int SetStatusWord(int word);
    virtual int EnterPlaying();
    virtual int TouchStatus();
    virtual int SetStatusExtra();
    virtual int ClearStatusExtra();
    virtual int CalcScoreDeltas(const HAND_RESULT* result, int hand, int* deltas);  // 8 deltas
    virtual int IsBankerSideWin(const HAND_RESULT* result, int hand, int chair);
    virtual int ReservedA();
    virtual int ReservedB();
    virtual int IncChairCounter(int chair);
    virtual int SetEndReason(int flag);
    virtual int SetEndReasonTwo();
    virtual int CalcBaseScore(int value);
    virtual int CalcStake(int value);
    // Settlement. Per-chair arrays have MAX_CHAIRS entries, of which the table's chairs are used.
    virtual int GetScoreLevel(int score);
    virtual int CalcChairLevels(const int* scores, const int* results, int* levels);
    virtual int GetBaseByMinScore();
    virtual int GetStakeFactor(int base);
    // Titles of the levels after the hand, cut to their field; titles may be null (none).
    virtual int FillResultNames(HAND_RESULT* result, int hand, const CLevelTitleMap* titles);
    virtual int FillResultStake(HAND_RESULT* result);
    virtual int SumValues(const int* values);
    // Losers lose no more than their cover; winners give up the uncovered part. Returns the new sum.
    virtual int ApplyDeficits(const int* holdings, int* results);
    // Moves each chair's fee out of its result; returns the fee total.
    virtual int CalcFee(const int* holdings, int* results, int* fees);
    // rest := holdings less each chair's tax; returns the tax total.
    virtual int CalcTax(const int* holdings, int* rest, int* taxes);
    virtual int GetFeeCap();
    // A settlement that would create money is void: both arrays zeroed, 0 returned.
    virtual int CheckSettlement(int* results, int* fees, int amount);
    virtual int ApplyResultToUsers(const HAND_RESULT* result);
    virtual int ClearResultChanges(HAND_RESULT* result);
    // One row of RESULT_ROW_INTS ints per chair with a user; returns the rows written.
    virtual int BuildResultRows(const HAND_RESULT* result, int hand, BYTE* out, int outSize);
    virtual int GetPlayTime(int* seconds, int* minutes);
    virtual int CalcChairScores(HAND_RESULT* result, int hand, int* scores, int* holdings);  // 8 each
    virtual int RunLossRelief(HAND_RESULT* result);
    virtual int AccumulateResults(HAND_RESULT* result);
    virtual int FillChairScores(HAND_RESULT* result);
    virtual int SaveChairScores();
    virtual int SaveChairScore(int chair);
    virtual int MustKeepPlaying(int rounds);
    virtual int IsChairStampRecent(int chair, int seconds);
    virtual int GetTimedOutChair(int chair, int seconds);
    virtual int ChairPairScore(int chairA, int chairB, int amount);
    virtual int NegateScore(int amount);
    // The (negative) loss of units stakes the chair can bear; *share gets the part passed on.
    virtual int CapChairLoss(int chair, int units, int* share);
    // The chair's part of an amount the from-chair shares among the chairs outside its team.
    virtual int SplitAmount(int chair, int fromChair, int amount);
    // The chair count and one USER_LIST_ROW_INTS row per chair; returns the bytes written, 0 when
    // out is too small or a chair's state word lacks bit 0x1.
    virtual int BuildUserList(BYTE* out, int outSize, const CLevelTitleMap* titles);
    virtual int HasUserFlagAny();
    virtual int IsNoDepositMode();
    virtual int IsOverMaxValue(const HAND_RESULT* result);
    virtual int HasUserFlag400();
    virtual int HasUserFlag80000();
    virtual int HasUserFlag200();
    virtual int HasChairFlag1();
    virtual int HasChairFlag8000000();
    virtual int HasUsers();
    virtual int HasChairFlag1Bool();
    virtual int IsBeforeFirstBout();
    virtual int ReservedC();
    // FillResult, then the users' changes applied (or, with clearChanges, dropped), the titles and
    // the stake value; the finished record is kept for later FillResult calls. 0 before the hand's end.
    virtual int SettleAndApply(HAND_RESULT* result, int hand, const CLevelTitleMap* titles, int clearChanges);
    // A SETTLE_HEADER_INTS header followed by the result rows; returns the bytes written.
    virtual int FillSettleHeader(const HAND_RESULT* result, int hand, int value, BYTE* out, int outSize);
    virtual int AddToUserTotals(const BYTE* rows, int rowCount);
    // Settles the kept result again from a header and rows as FillSettleHeader writes them.
    virtual int ResettleStored(const BYTE* list, int listSize, int clearChanges,
                               const CLevelTitleMap* titles);
    virtual int GetUserValue(int userId);
    virtual int IsStartedWithin(int seconds);
    virtual int CountSeatedUsers();
    // Loss relief is switched off; the operations below are what it would apply.
    virtual int IsLossReliefOn();
    virtual int ApplyLossRelief(HAND_RESULT* result);
    virtual int CalcLossRelief(int loss);
    // The chance in percent and LOSS_RELIEF_BANDS bands (percent of draws) with their shares.
    virtual int GetLossReliefTable(int* chance, int* bands, int* shares);
    // Per chair the user id and relief amount of the chairs relieved; 1 when any was.
    virtual int GetLossReliefList(int* userIds, int* amounts);
    virtual int GetStatusConstant();
    virtual int GetPlaceholderSize();
    // "游戏玩家" and the chair's sign; the text is GBK and lives as long as the program.
    virtual const char* GetPlaceholderName(int chair);
    // For every listed chair but the given one with a positive entry, one made-up player record;
    // returns the records written (never more than outSize allows).
    virtual int FillPlaceholderRecords(int chair, const int* userIds, int n, BYTE* out, int outSize);
    // Fills the chair's row from a player list of three values per chair.
    virtual int BuildPlaceholderTable(int chair, const int* values, int n);
    // The header, one record per seated chair and the chair's snapshot; returns the bytes written,
    // 0 when out is too small.
    virtual int FillPlaceholderRecordsEx(int chair, int valueA, int valueB, BYTE* out, int outSize);
    virtual int GetLockedValue();
    virtual int CountActiveUsers();

    // The host seats a user or adds a visitor; the table owns the object from then on, also when it
    // refuses it (it is deleted then). A user already at the table under the same id is replaced.
    int SeatUser(int chair, std::unique_ptr<CTableUser> user);
    int AddVisitor(int chair, std::unique_ptr<CTableUser> user);
    // Host-set words of a chair.
    int SetChairWord(int chair, int word);
    int SetChairFlags(int chair, int word);
    // The chair's multiplier of base score and stake in settlement.
    int SetChairFactor(int chair, int factor);

    void SetLockedValue(int value);

    int GetTableNo() const { return m_tableNo; }
    int GetChairCount() const { return m_chairCount; }
    int GetOptionWord() const { return m_options; }
    int GetStatusWord() const { return m_status; }
    DWORD GetStatusTick() const { return m_statusTick; }
    int GetTeam(int chair) const { return chair >= 0 && chair < MAX_CHAIRS ? m_team[chair] : -1; }
    const CTableUser* GetChairUser(int chair) const {
        return chair >= 0 && chair < m_chairCount ? m_chairUser[chair] : nullptr;
    }
    int GetUserCount() const { return static_cast<int>(m_users.GetCount()); }
    int GetVisitorCount(int chair) const {
        return chair >= 0 && chair < m_chairCount ? static_cast<int>(m_visitors[chair].GetCount()) : 0;
    }
    int GetOwnerUserId() const { return m_ownerUserId; }
    int GetOwnerChanged() const { return m_ownerChanged; }
    int GetBoutCount() const { return m_boutCount; }
    int GetRoundCount() const { return m_roundCount; }
    int GetBanker() const { return m_banker; }
    int GetBaseScore() const { return m_baseScore; }
    int GetStake() const { return m_stake; }
    int GetStartFlags() const { return m_startFlags; }
    int GetEndReason() const { return m_endReason; }
    int GetTrickPoints(int chair) const { return chair >= 0 && chair < MAX_CHAIRS ? m_trickPoints[chair] : 0; }
    int GetChairState(int chair) const { return chair >= 0 && chair < MAX_CHAIRS ? m_chairState[chair] : 0; }
    int GetChairCounter(int chair) const {
        return chair >= 0 && chair < MAX_CHAIRS ? m_chairCounter[chair] : 0;
    }
    int GetThinkMs(int chair) const { return chair >= 0 && chair < MAX_CHAIRS ? m_thinkMs[chair] : 0; }
    DWORD GetTurnStartTick() const { return m_turnStartTick; }
    DWORD GetGameStartTick() const { return m_gameStartTick; }
    int GetDie(int index) const { return index >= 0 && index < 4 ? m_dice[index] : 0; }
    const char* GetRoundId() const { return m_roundId; }

    // The host's lock of the table; no engine operation takes it.
    CRITICAL_SECTION& TableLock() { return m_tableLock; }

protected:
    // The levels' resets call these so each level resets only its own state.
    void ResetTableState(int full);
    void ResetMatchState();
    void DeleteAllUsers();
    // Takes the user out of the map, every visitor map and its chair; deletes it when destroy is set.
    void DropUser(int userId, bool destroy);
    // The chair the object sits on, or -1.
    int ChairOfUser(const CTableUser* user) const;
    // Whether the visitor watches any chair.
    bool IsWatching(int userId) const;
    void HandOverOwner();
    // Hands the ownership on when the owner is no longer at the table.
    void KeepOwner();
    void ClearChairState(int chair);
    // A hand's result is settled once and kept; these build, keep, copy and drop it.
    void FillResultHeader(HAND_RESULT& result);
    void SettleTablePart(HAND_RESULT& result, int hand);
    // Copies GetResultSize() bytes of the kept record to out; 0 when none is kept.
    int CopyKeptResult(BYTE* out);
    // Keeps the record once the hand has ended and copies GetResultSize() bytes of it to out.
    int FinishResult(const HAND_RESULT& result, BYTE* out);
    // Zero-fills out; whether it holds size bytes.
    static bool PrepareRecord(BYTE* out, int outSize, int size);
    void DropKeptResult();

    // Parameters.
    int m_tableNo;
    int m_stakeBase;
    int m_scoreUnit;
    int m_chairCount;
    int m_options;
    int m_spareParam;
    int m_chairCounterLimit;

    CRITICAL_SECTION m_tableLock;
    CRITICAL_SECTION m_valueLock;  // guards m_lockedValue and the active-user scan

    CUserMap m_users;                     // owns the user objects
    CUserMap m_visitors[MAX_CHAIRS];      // borrowed from m_users
    CTableUser* m_chairUser[MAX_CHAIRS];  // borrowed from m_users

    int m_chairWords[MAX_CHAIRS];
    int m_userFlags[MAX_CHAIRS];
    int m_chairFlags[MAX_CHAIRS];
    int m_chairState[MAX_CHAIRS];
    int m_thinkMs[MAX_CHAIRS];
    int m_chairCounter[MAX_CHAIRS];
    DWORD m_chairStamp[MAX_CHAIRS];
    int m_resultA[MAX_CHAIRS];
    int m_resultB[MAX_CHAIRS];
    int m_resultC[MAX_CHAIRS];
    int m_chairFactor[MAX_CHAIRS];

    int m_startFlags;
    int m_startParams[START_PARAM_COUNT];

    int m_baseScore;
    int m_stake;
    int m_roundCount;
    int m_boutCount;
    int m_banker;
    int m_team[MAX_CHAIRS];
    int m_resultFlags;
    int m_endReason;

    int m_currentChair;
    DWORD m_turnStartTick;
    DWORD m_thinkStamp;
    DWORD m_gameStartTick;
    int m_status;
    DWORD m_statusTick;
    DWORD m_resetTick;

    int m_trickPoints[MAX_CHAIRS];
    int m_chairScores[MAX_CHAIRS];
    SAVED_CHAIR m_savedChairs[MAX_CHAIRS];
    HAND_RESULT* m_savedResult;  // the hand's settled result, owned; null until it is settled

    unsigned char* m_placeholders;  // placeholder player table, owned
    int m_placeholderSize;

    int m_lockedValue;
    int m_ownerUserId;
    int m_ownerChanged;

    int m_dice[4];                  // two pairs, 1..6
    char m_roundId[ROUND_ID_SIZE];  // made once, when the first game starts
};
