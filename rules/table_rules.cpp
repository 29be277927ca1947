/*
 * Builds, resets and frees the state shared by the table levels, and keeps the status word with
 * its clock. The constructor prepares the locks and the user map, then runs a full reset, which
 * gives the remaining fields their first values. A full reset also deletes the users and clears
 * the match, while a partial one clears only what belongs to a single game. Users are owned by
 * m_users; chairs and visitor maps merely point at them. m_lockedValue is read and written under
 * m_valueLock.
 */
#include "rules/table_rules.h"

#include <algorithm>
#include <cstring>

#include "platform/base/clock.h"

namespace {

// T is deduced from both arguments, so the value must have exactly the element type. That is why
// callers write DWORD{0} or cast nullptr.
template <typename T, size_t N>
void Fill(T (&array)[N], T value) {
    std::fill(array, array + N, value);
}

}  // namespace

CTableRules::CTableRules(int tableNo, int stakeBase, int scoreUnit, int chairCount, int options,
                         int spareParam, int chairCounterLimit)
    : m_tableNo(tableNo),
      m_stakeBase(stakeBase),
      m_scoreUnit(scoreUnit),
      // Records hold at most eight chairs; a larger count would index past them.
      m_chairCount(std::clamp(chairCount, 1, MAX_CHAIRS)),
      m_options(options),
      m_spareParam(spareParam),
      m_chairCounterLimit(chairCounterLimit),
      m_savedResult(nullptr),
      m_placeholders(nullptr),
      m_placeholderSize(0) {
    InitializeCriticalSection(&m_tableLock);
    InitializeCriticalSection(&m_valueLock);
    // The bucket count has to be set while the map is still empty.
    m_users.InitHashTable(17);
    Fill(m_chairUser, static_cast<CTableUser*>(nullptr));
    Fill(m_dice, 0);
    std::memset(m_roundId, 0, sizeof(m_roundId));
    InitRules();
    // Needs the locks ready and both owned buffers null, because the reset enters m_valueLock,
    // deletes m_savedResult and tests m_placeholders.
    CTableRules::Reset(1);
}

CTableRules::~CTableRules() {
    // The object is going away: free what it owns; re-reading settings would be wasted work.
    DeleteAllUsers();
    delete[] m_savedResult;
    delete[] m_placeholders;
    DeleteCriticalSection(&m_valueLock);
    DeleteCriticalSection(&m_tableLock);
}

void CTableRules::InitRules() {}

// Walks m_users alone, so a user who is also listed under a chair or as a visitor is deleted once.
// The other references are dropped right after.
void CTableRules::DeleteAllUsers() {
    POSITION pos = m_users.GetStartPosition();
    while (pos) {
        int id;
        CTableUser* user;
        m_users.GetNextAssoc(pos, id, user);
        delete user;
    }
    m_users.RemoveAll();
    for (auto& visitors : m_visitors) visitors.RemoveAll();
    Fill(m_chairUser, static_cast<CTableUser*>(nullptr));
}

// Covers the values that run across several games. Users, chairs and status are left to the
// callers.
void CTableRules::ResetMatchState() {
    m_startFlags = 0;
    Fill(m_startParams, 0);
    m_baseScore = 0;
    m_stake = 0;
    m_roundCount = 0;
    m_boutCount = 0;
    m_banker = 0;
    m_resultFlags = 0;
    m_resetTick = GetTickCount();
}

// With full 0 the users, their flags and chair states, the owner, the teams and the match counters
// survive, so the same players can go on.
void CTableRules::ResetTableState(int full) {
    if (full) {
        DeleteAllUsers();
        Fill(m_chairWords, 0);
        Fill(m_userFlags, 0);
        Fill(m_chairFlags, 0);
        Fill(m_chairState, 0);
        Fill(m_chairCounter, 0);
        Fill(m_chairStamp, DWORD{0});
        ResetMatchState();
        m_ownerUserId = 0;
        m_ownerChanged = 0;
        Fill(m_team, -1);
        // The buffer is kept and only zeroed: its size depends on m_chairCount, which is fixed at
        // construction.
        if (m_placeholders) std::memset(m_placeholders, 0, static_cast<size_t>(m_placeholderSize));
    }
    Fill(m_thinkMs, 0);
    Fill(m_resultA, 0);
    Fill(m_resultB, 0);
    Fill(m_resultC, 0);
    Fill(m_chairFactor, 0);
    m_status = 0;
    m_statusTick = GetTickCount();
    // Nobody is on turn, so the next SetCurrentChair charges no chair for thinking time.
    m_currentChair = -1;
    m_turnStartTick = 0;
    m_thinkStamp = 0;
    m_gameStartTick = 0;
    m_endReason = 0;
    Fill(m_trickPoints, 0);
    Fill(m_chairScores, 0);
    std::memset(m_savedChairs, 0, sizeof(m_savedChairs));
    delete[] m_savedResult;
    m_savedResult = nullptr;
    EnterCriticalSection(&m_valueLock);
    m_lockedValue = 0;
    LeaveCriticalSection(&m_valueLock);
}

int CTableRules::Reset(int full) {
    ResetTableState(full);
    return 1;
}

int CTableRules::ResetAll() {
    return Reset(1);
}

// Starts the match counters afresh but keeps users, chair scores, thinking times and the current
// chair.
int CTableRules::ResetMatch() {
    ResetMatchState();
    m_status = 0;
    m_statusTick = GetTickCount();
    m_endReason = 0;
    m_turnStartTick = 0;
    m_thinkStamp = 0;
    m_gameStartTick = 0;
    delete[] m_savedResult;
    m_savedResult = nullptr;
    SetLockedValue(0);
    return 1;
}

int CTableRules::IsValidChair(int chair) {
    return chair >= 0 && chair < m_chairCount;
}

int CTableRules::OnHandBegun() {
    return 1;
}
int CTableRules::OnNewBout() {
    return 0;
}

// Restarts the status clock even if the bits were already set. Waits measured from m_statusTick
// begin again with each call.
int CTableRules::SetStatus(int bits) {
    m_status |= bits;
    m_statusTick = GetTickCount();
    return m_status;
}

int CTableRules::ClearStatus(int bits) {
    m_status &= ~bits;
    m_statusTick = GetTickCount();
    return m_status;
}

// Replaces the whole word, so bits not passed are lost, unlike SetStatus.
int CTableRules::SetStatusWord(int word) {
    m_status = word;
    m_statusTick = GetTickCount();
    return m_status;
}

int CTableRules::EnterPlaying() {
    return SetStatus(TS_PLAYING);
}

// Gives a running wait its full time again without changing the status.
int CTableRules::TouchStatus() {
    m_statusTick = GetTickCount();
    return m_status;
}

int CTableRules::SetStatusExtra() {
    return SetStatus(TS_EXTRA);
}
int CTableRules::ClearStatusExtra() {
    return ClearStatus(TS_EXTRA);
}

int CTableRules::ReservedA() {
    return 1;
}
int CTableRules::ReservedB() {
    return 1;
}
int CTableRules::ReservedC() {
    return 1;
}

int CTableRules::GetLockedValue() {
    EnterCriticalSection(&m_valueLock);
    int value = m_lockedValue;
    LeaveCriticalSection(&m_valueLock);
    return value;
}

void CTableRules::SetLockedValue(int value) {
    EnterCriticalSection(&m_valueLock);
    m_lockedValue = value;
    LeaveCriticalSection(&m_valueLock);
}

// Asks each seated user's IsActive, where CountSeatedUsers goes by the id. The lock is held for
// the whole walk.
int CTableRules::CountActiveUsers() {
    EnterCriticalSection(&m_valueLock);
    int count = 0;
    for (int chair = 0; chair < m_chairCount; ++chair)
        if (m_chairUser[chair] && m_chairUser[chair]->IsActive()) ++count;
    LeaveCriticalSection(&m_valueLock);
    return count;
}
