#pragma once
// The first level of the rules chain: a table of chairs and users, the status word, turns and the
// match bookkeeping. Only CMavoRules is ever built; each level adds state and virtual operations.

#include "platform/base/collections.h"
#include "platform/base/sync.h"
#include "platform/base/types.h"
#include "rules/game_helpers.h"
#include "rules/table_user.h"

typedef CMap<int, int, CTableUser*, CTableUser*> CUserMap;

constexpr int START_PARAM_COUNT = 17;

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
    virtual int ResetMatch();
    virtual int IsValidChair(int chair);
    virtual int OnHandBegun();
    virtual int OnNewBout();
    virtual int SetStatus(int bits);
    virtual int ClearStatus(int bits);
    virtual int SetStatusWord(int word);
    virtual int EnterPlaying();
    virtual int TouchStatus();
    virtual int SetStatusExtra();
    virtual int ClearStatusExtra();
    virtual int ReservedA();
    virtual int ReservedB();
    virtual int ReservedC();
    virtual int GetLockedValue();
    virtual int CountActiveUsers();

    void SetLockedValue(int value);

    int GetTableNo() const { return m_tableNo; }
    int GetChairCount() const { return m_chairCount; }
    int GetOptionWord() const { return m_options; }
    int GetStatusWord() const { return m_status; }
    DWORD GetStatusTick() const { return m_statusTick; }
    int GetTeam(int chair) const { return chair >= 0 && chair < MAX_CHAIRS ? m_team[chair] : -1; }

    // The host's lock of the table; no engine operation takes it.
    CRITICAL_SECTION& TableLock() { return m_tableLock; }

protected:
    // The levels' resets call these so each level resets only its own state.
    void ResetTableState(int full);
    void ResetMatchState();
    void DeleteAllUsers();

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
    int m_savedChairScores[MAX_CHAIRS];
    int* m_savedResult;  // pending saved-result buffer, owned

    unsigned char* m_placeholders;  // placeholder player table, owned
    int m_placeholderSize;

    int m_lockedValue;
    int m_ownerUserId;
    int m_ownerChanged;
};
