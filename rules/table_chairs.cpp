// Chairs, users and visitors, turns and their stamps, teams, the start of a game and the
// placeholder players of the table level.

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/base/clock.h"
#include "rules/mavo_rules.h"
#include "rules/rules_random.h"

namespace {

constexpr int kStartFlagMask2 = 0x2;
constexpr int kStartFlagMask4 = 0x4;
constexpr int kStartFlagMask4000 = 0x4000;
constexpr int kStatusConstant = 120;
constexpr int kPlayTimeCapDefault = 60000;
// Counted in 32-bit ints, so the header takes 60 bytes: two passed values, the number of records,
// MAX_CHAIRS chair states from index 3, then zeros.
constexpr int kPlaceholderHeaderInts = 15;

// A made-up seated player, laid out as the server's player record.
struct PlaceholderEntry {
    int32_t userId;
    int32_t flags;
    int32_t status;
    int32_t value12;
    int32_t chair;
    int32_t value20;
    int32_t portrait;
    int32_t netSpeed;
    int32_t clothes;
    char name[32];
    char nickname[16];
    int32_t silver;
    int32_t levelIndex;
    int32_t score;
    int32_t rest[10];
};
// The entry is copied out byte for byte, so its size and offsets are a wire format. Nine ints give
// 36 bytes before name, 32 more reach nickname at 68, and 16 more reach silver at 84. Moving or
// resizing a field breaks the build here.
static_assert(sizeof(PlaceholderEntry) == PLAYER_ENTRY_SIZE);
static_assert(offsetof(PlaceholderEntry, name) == 36);
static_assert(offsetof(PlaceholderEntry, nickname) == 68);
static_assert(offsetof(PlaceholderEntry, silver) == 84);
static_assert(offsetof(PlaceholderEntry, score) == 92);

// The extra last entry is the name for a chair number out of range.
const char* const kPlaceholderNames[MAX_CHAIRS + 1] = {
    "游戏玩家【甲】", "游戏玩家【乙】", "游戏玩家【丙】", "游戏玩家【丁】", "游戏玩家【戊】",
    "游戏玩家【己】", "游戏玩家【庚】", "游戏玩家【辛】", "游戏玩家【-】",
};

// Milliseconds since a tick, wrap-safe.
DWORD MsSince(DWORD tick) {
    // Unsigned subtraction survives the counter's wrap: from tick 0xFFFFFFF0 to 0x10 it gives 32
    // ms.
    return GetTickCount() - tick;
}

// A negative limit counts as zero, which is exceeded as soon as one millisecond has passed.
bool OlderThan(DWORD tick, int seconds) {
    return MsSince(tick) > static_cast<DWORD>(std::max(seconds, 0)) * 1000u;
}

}  // namespace

// ---- users and visitors ----

int CTableRules::ChairOfUser(const CTableUser* user) const {
    // Compares object pointers, not ids, so another object with the same user id is not found.
    if (!user) return -1;
    for (int chair = 0; chair < m_chairCount; ++chair)
        if (m_chairUser[chair] == user) return chair;
    return -1;
}

bool CTableRules::IsWatching(int userId) const {
    CTableUser* found = nullptr;
    for (int chair = 0; chair < m_chairCount; ++chair)
        if (m_visitors[chair].Lookup(userId, found)) return true;
    return false;
}

// m_users owns the objects, while m_visitors and m_chairUser only point at them. Every reference
// is removed before the delete, so none is left dangling. With destroy false the object lives on
// but the table no longer frees it. The owner is not looked at here, so callers that may drop the
// owner follow up with KeepOwner or HandOverOwner.
void CTableRules::DropUser(int userId, bool destroy) {
    CTableUser* user = nullptr;
    if (!m_users.Lookup(userId, user)) return;
    m_users.RemoveKey(userId);
    for (auto& visitors : m_visitors) visitors.RemoveKey(userId);
    for (auto& seated : m_chairUser)
        if (seated == user) seated = nullptr;
    if (destroy) delete user;
}

// Takes the first user in the map's own order, which is not seat order, and a visitor can be
// chosen too. With no users left the owner stays 0 and m_ownerChanged is not set.
void CTableRules::HandOverOwner() {
    m_ownerUserId = 0;
    POSITION pos = m_users.GetStartPosition();
    while (pos) {
        int id;
        CTableUser* user;
        m_users.GetNextAssoc(pos, id, user);
        if (user) {
            m_ownerUserId = id;
            m_ownerChanged = 1;
            return;
        }
    }
}

// Acts only when an owner is set but has left m_users. An owner of 0 stays 0.
void CTableRules::KeepOwner() {
    CTableUser* user = nullptr;
    if (m_ownerUserId != 0 && !m_users.Lookup(m_ownerUserId, user)) HandOverOwner();
}

int CTableRules::SeatUser(int chair, std::unique_ptr<CTableUser> user) {
    if (!user || !IsValidChair(chair)) return 0;
    int id = user->m_userId;
    CTableUser* existing = nullptr;
    m_users.Lookup(id, existing);
    CTableUser* raw = user.release();
    if (existing == raw) {
        // Already ours (the host moves a user to another chair): never owned twice.
        int from = ChairOfUser(raw);
        // Returns before anything is touched, so seating a user again on its own chair keeps that
        // chair's state and stamp.
        if (from == chair) return 1;
        if (from >= 0) {
            // The old chair is emptied and its state wiped, so scores, flags and team do not stay
            // behind for the next player there.
            m_chairUser[from] = nullptr;
            ClearChairState(from);
        }
        // The same object may have been a visitor until now. It must leave the visitor maps, or
        // clearing the watched chair would delete a seated player.
        for (auto& visitors : m_visitors) visitors.RemoveKey(id);
    } else if (existing) {
        // A different object under the same id is replaced: the old one is deleted before the new
        // one takes its key.
        DropUser(id, true);
    }
    // Whoever else sits on the target chair is deleted, not moved.
    if (m_chairUser[chair] && m_chairUser[chair] != raw) DropUser(m_chairUser[chair]->m_userId, true);
    raw->m_visitor = 0;
    m_users.SetAt(id, raw);
    m_chairUser[chair] = raw;
    // A copy taken at seating. The table's flag tests read m_userFlags, not the user object.
    m_userFlags[chair] = raw->m_flags;
    m_chairStamp[chair] = GetTickCount();
    // Must follow SetAt: if the evicted user was the owner and nobody else is left, the hand-over
    // can still find the new user. The next line covers a table that had no owner, and does not
    // set m_ownerChanged.
    KeepOwner();
    if (m_ownerUserId == 0) m_ownerUserId = id;
    return 1;
}

int CTableRules::AddVisitor(int chair, std::unique_ptr<CTableUser> user) {
    if (!user || !IsValidChair(chair)) return 0;
    CTableUser* existing = nullptr;
    if (m_users.Lookup(user->m_userId, existing)) {
        // A seated player does not become a visitor by another object under its id.
        if (!existing || !existing->m_visitor) {
            // The map still holds this very object, so the unique_ptr must let go of it or it
            // would be deleted on return.
            if (existing == user.get()) user.release();
            return 0;
        }
        // The same visitor moves to another chair: it leaves every visitor map first, so it
        // watches one chair at a time.
        if (existing == user.get()) {
            user.release();
            for (auto& visitors : m_visitors) visitors.RemoveKey(existing->m_userId);
            m_visitors[chair].SetAt(existing->m_userId, existing);
            return 1;
        }
        // Another visitor object under the same id is replaced. Ownership is kept by id, and that
        // id goes back into m_users below, so no hand-over is needed.
        DropUser(existing->m_userId, true);
    }
    CTableUser* raw = user.release();
    raw->m_visitor = 1;
    m_users.SetAt(raw->m_userId, raw);
    m_visitors[chair].SetAt(raw->m_userId, raw);
    return 1;
}

// Resets the per-chair values only. The user pointer and the visitor map are left to the caller,
// which is why SeatUser can use this for a move.
void CTableRules::ClearChairState(int chair) {
    m_chairWords[chair] = 0;
    m_userFlags[chair] = 0;
    m_chairFlags[chair] = 0;
    m_chairState[chair] = 0;
    m_chairStamp[chair] = 0;
    m_thinkMs[chair] = 0;
    m_chairCounter[chair] = 0;
    m_trickPoints[chair] = 0;
    m_chairFactor[chair] = 0;
    m_resultA[chair] = 0;
    m_resultB[chair] = 0;
    m_resultC[chair] = 0;
    m_chairScores[chair] = 0;
    m_savedChairs[chair] = SAVED_CHAIR{};
    m_team[chair] = -1;
}

// Deletes the seated user and everyone watching this chair, then wipes its state. The owner is
// checked once at the end, when all of them are gone.
int CTableRules::ClearChair(int chair) {
    if (!IsValidChair(chair)) return 0;
    if (CTableUser* user = m_chairUser[chair]) DropUser(user->m_userId, true);
    m_chairUser[chair] = nullptr;
    // The ids are collected first because DropUser removes keys from the map being walked, which
    // would invalidate pos.
    std::vector<int> watching;
    POSITION pos = m_visitors[chair].GetStartPosition();
    while (pos) {
        int id;
        CTableUser* user;
        m_visitors[chair].GetNextAssoc(pos, id, user);
        watching.push_back(id);
    }
    for (int id : watching) DropUser(id, true);
    m_visitors[chair].RemoveAll();
    ClearChairState(chair);
    KeepOwner();
    return 1;
}

// Succeeds only if the user watches this particular chair.
int CTableRules::RemoveVisitor(int userId, int chair) {
    if (!IsValidChair(chair)) return 0;
    CTableUser* user = nullptr;
    if (!m_visitors[chair].Lookup(userId, user)) return 0;
    DropUser(userId, true);
    KeepOwner();
    return 1;
}

// With destroy 0 the object is taken out of the table but not freed.
int CTableRules::RemoveVisitorEverywhere(int userId, int destroy) {
    CTableUser* user = FindVisitor(userId);
    if (!user || ChairOfUser(user) >= 0) return 0;
    DropUser(userId, destroy != 0);
    KeepOwner();
    return 1;
}

// Returns the freed chair, or -1 both for an unknown player and for one without a chair. The
// destroy argument covers the player alone: visitors of the chair are deleted by ClearChair in
// either case.
int CTableRules::RemovePlayer(int userId, int destroy) {
    CTableUser* user = FindPlayer(userId);
    if (!user) return -1;
    // Must be read before DropUser, which empties the seat.
    int chair = ChairOfUser(user);
    DropUser(userId, destroy != 0);
    // The new owner may be a visitor of this same chair. ClearChair then drops that visitor too,
    // and its KeepOwner passes ownership on again.
    if (userId == m_ownerUserId) HandOverOwner();
    if (chair >= 0) ClearChair(chair);
    return chair;
}

int CTableRules::IsPlayer(int userId) {
    return FindPlayer(userId) != nullptr;
}

int CTableRules::IsVisitor(int userId) {
    return FindVisitor(userId) != nullptr;
}

// A player is a known user whose m_visitor is zero; having a chair is not required.
CTableUser* CTableRules::FindPlayer(int userId) {
    CTableUser* user = nullptr;
    if (!m_users.Lookup(userId, user) || !user || user->m_visitor) return nullptr;
    return user;
}

CTableUser* CTableRules::FindVisitor(int userId) {
    CTableUser* user = nullptr;
    if (!m_users.Lookup(userId, user) || !user || !user->m_visitor) return nullptr;
    return user;
}

int CTableRules::HasUsers() {
    return m_users.IsEmpty() ? 0 : 1;
}

int CTableRules::CountSeatedUsers() {
    int count = 0;
    // Users with an id of zero or less hold a chair but are not counted.
    for (int chair = 0; chair < m_chairCount; ++chair)
        if (m_chairUser[chair] && m_chairUser[chair]->m_userId > 0) ++count;
    return count;
}

// Returns 0 for an unknown user as well, so a zero result does not prove that the user exists.
int CTableRules::GetUserValue(int userId) {
    CTableUser* user = nullptr;
    if (!m_users.Lookup(userId, user) || !user) return 0;
    return user->m_seedB;
}

// ---- chair words ----

int CTableRules::SetChairReady(int chair) {
    if (!IsValidChair(chair)) return 0;
    // Adds the bit and keeps the others. CTrumpRules::GetTimedOutChair looks for chairs that lack
    // it before play.
    m_chairState[chair] |= CHAIR_READY;
    return m_chairState[chair];
}

int CTableRules::SetChairWord(int chair, int word) {
    if (!IsValidChair(chair)) return 0;
    m_chairWords[chair] = word;
    return 1;
}

int CTableRules::SetChairFlags(int chair, int word) {
    if (!IsValidChair(chair)) return 0;
    m_chairFlags[chair] = word;
    return 1;
}

int CTableRules::SetChairFactor(int chair, int factor) {
    if (!IsValidChair(chair)) return 0;
    m_chairFactor[chair] = factor;
    return 1;
}

int CTableRules::IncChairCounter(int chair) {
    // Once the counter reaches the limit it stays there and the call returns 0.
    if (!IsValidChair(chair) || m_chairCounter[chair] >= m_chairCounterLimit) return 0;
    ++m_chairCounter[chair];
    return 1;
}

int CTableRules::HasUserFlagAny() {
    // The conditional applies to the whole "or": the table option alone is enough, whatever the
    // users' flags are.
    return (m_options & OPT_USER_FLAG_ON) || AnyHasBits(m_userFlags, m_chairCount, 0x100000) ? 1 : 0;
}
int CTableRules::IsNoDepositMode() {
    // The opposite of the test StartGame uses for depositMode.
    return AllHaveBit4(m_userFlags, m_chairCount) ? 0 : 1;
}
int CTableRules::HasUserFlag400() {
    return AnyHasBits(m_userFlags, m_chairCount, 0x400);
}
int CTableRules::HasUserFlag80000() {
    return AnyHasBits(m_userFlags, m_chairCount, 0x80000);
}
int CTableRules::HasUserFlag200() {
    return AnyHasBits(m_userFlags, m_chairCount, 0x200);
}
int CTableRules::HasChairFlag1() {
    return AnyHasBits(m_chairFlags, m_chairCount, 0x1);
}
int CTableRules::HasChairFlag8000000() {
    return AnyHasBits(m_chairFlags, m_chairCount, 0x8000000);
}
int CTableRules::HasChairFlag1Bool() {
    return HasChairFlag1() ? 1 : 0;
}

// ---- teams ----

int CTableRules::CountTeams() {
    // A team is counted at its first chair only. Teams 0, 1, 0, 1 count at chairs 0 and 1, and
    // chairs 2 and 3 find an earlier match, giving 2. Chairs with -1 belong to no team.
    int count = 0;
    for (int chair = 0; chair < m_chairCount; ++chair) {
        if (m_team[chair] == -1) continue;
        bool seen = false;
        for (int earlier = 0; earlier < chair && !seen; ++earlier) seen = m_team[earlier] == m_team[chair];
        if (!seen) ++count;
    }
    return count;
}

int CTableRules::GetTeamSize(int team) {
    int count = 0;
    for (int chair = 0; chair < m_chairCount; ++chair)
        if (m_team[chair] == team) ++count;
    return count;
}

// Chairs without a team count as outside.
int CTableRules::CountOutsideTeam(int team) {
    return m_chairCount - GetTeamSize(team);
}

// Starts with the neighbour and comes to the given chair last, so a lone member finds itself. With
// four chairs, chair 1 tries 0, 3, 2, 1. Returns -1 when no chair matches.
int CTableRules::NextChairInTeam(int chair, int team) {
    if (!IsValidChair(chair)) return -1;
    for (int step = 0, at = chair; step < m_chairCount; ++step) {
        at = NextChair(at);
        if (m_team[at] == team) return at;
    }
    return -1;
}

int CTableRules::NextChairNotInTeam(int chair, int team) {
    if (!IsValidChair(chair)) return -1;
    for (int step = 0, at = chair; step < m_chairCount; ++step) {
        at = NextChair(at);
        if (m_team[at] != team) return at;
    }
    return -1;
}

// Every chair plays for itself, so the number of teams equals the number of chairs.
int CTableRules::AssignTeams() {
    for (int chair = 0; chair < m_chairCount; ++chair) m_team[chair] = chair;
    return m_chairCount;
}

// Matches AssignTeams without reading m_team: a valid chair shares a team only with itself.
int CTableRules::IsSameTeam(int chairA, int chairB) {
    return IsValidChair(chairA) && chairA == chairB;
}

// ---- bouts and rounds ----

int CTableRules::CountRound() {
    // StartGame raises m_boutCount before calling this, so the first game sees 1 here. Later bouts
    // leave the count alone.
    if (m_boutCount == 1) m_roundCount = 1;
    return m_roundCount;
}

int CTableRules::AddResultRounds(const HAND_RESULT* /*result*/) {
    return m_roundCount;
}

int CTableRules::IsBeforeFirstBout() {
    return m_boutCount == 0;
}

int CTableRules::GetResultEndReason(const HAND_RESULT* result) {
    return result ? result->endReason : 0;
}

int CTableRules::GetResultFlags(const HAND_RESULT* result) {
    return result ? result->resultFlags : 0;
}

int CTableRules::SetEndReason(int flag) {
    // A nonzero flag stores 8, zero stores 4.
    m_endReason = flag ? 8 : 4;
    return m_endReason;
}

int CTableRules::SetEndReasonTwo() {
    m_endReason = 2;
    return m_endReason;
}

int CTableRules::GetStatusConstant() {
    return kStatusConstant;
}

// ---- turns ----

int CTableRules::GetCurrentChair() {
    return m_currentChair;
}

// A chair of -1 means nobody is on turn. Since -1 is also the answer to an invalid chair, the
// result does not tell the two apart. Naming the chair already on turn changes nothing, so its
// clock is not restarted.
int CTableRules::SetCurrentChair(int chair) {
    if (chair != -1 && !IsValidChair(chair)) return -1;
    if (chair == m_currentChair) return chair;
    DWORD now = GetTickCount();
    if (IsValidChair(m_currentChair)) {
        // The chair losing the turn is charged for its time: with 5000 ms so far, a stamp of 20000
        // and now 23000, it gets 8000. The sum is made in 64 bits and held at INT_MAX, so it
        // cannot turn negative.
        int64_t grown = static_cast<int64_t>(m_thinkMs[m_currentChair]) + (now - m_thinkStamp);
        m_thinkMs[m_currentChair] = static_cast<int>(std::min<int64_t>(grown, INT_MAX));
    }
    m_currentChair = chair;
    m_turnStartTick = now;
    m_thinkStamp = now;
    return chair;
}

int CTableRules::StampTurnStart() {
    // Restarts the time-out clock only. m_thinkStamp stays, so the chair is still charged for its
    // whole turn.
    m_turnStartTick = GetTickCount();
    return 1;
}

int CTableRules::NextChair(int chair) {
    if (!IsValidChair(chair)) return -1;
    // Play runs towards lower chair numbers. Adding m_chairCount - 1 instead of subtracting 1
    // keeps the value from going negative: chair 0 of 4 gives 3.
    return (chair + m_chairCount - 1) % m_chairCount;
}

int CTableRules::PrevChair(int chair) {
    if (!IsValidChair(chair)) return -1;
    return (chair + 1) % m_chairCount;
}

int CTableRules::SetCurrentToBanker() {
    return SetCurrentChair(m_banker);
}

int CTableRules::ChooseBanker() {
    return RulesRandomBelow(m_chairCount);
}

// Sets m_banker, so it has to run before SetCurrentToBanker.
int CTableRules::BeginHand() {
    DropKeptResult();
    m_banker = ChooseBanker();
    return 1;
}

int CTableRules::RollDice() {
    RollTwoDice(&m_dice[0], &m_dice[1], 0);
    RollTwoDice(&m_dice[2], &m_dice[3], 1);
    return 1;
}

// Returns the chair on turn if it is another chair than the one asked about and its turn has
// lasted longer than the limit. Otherwise the caller's own chair comes back, meaning that nobody
// else is late.
int CTableRules::GetTimedOutChair(int chair, int seconds) {
    if (chair != m_currentChair && IsValidChair(m_currentChair) && OlderThan(m_turnStartTick, seconds))
        return m_currentChair;
    return chair;
}

int CTableRules::IsChairStampRecent(int chair, int seconds) {
    // Applies only before the first bout, outside play, and to a chair whose word is nonzero.
    if (!IsValidChair(chair) || (m_status & TS_PLAYING) || m_boutCount != 0 || !m_chairWords[chair]) return 0;
    // A stamp of 0 means the chair has not been stamped since it was cleared.
    return m_chairStamp[chair] != 0 &&
                   MsSince(m_chairStamp[chair]) < static_cast<DWORD>(std::max(seconds, 0)) * 1000u
               ? 1
               : 0;
}

int CTableRules::IsStartedWithin(int seconds) {
    // A tick of 0 means no game has started, so it must not be measured from.
    if (seconds == 0 || m_gameStartTick == 0) return 0;
    return MsSince(m_gameStartTick) < static_cast<DWORD>(std::max(seconds, 0)) * 1000u ? 1 : 0;
}

int CTableRules::GetPlayTime(int* seconds, int* minutes) {
    // The cap comes from the last start's parameters. A value that is not positive selects the
    // default.
    int cap = m_startParams[9] > 0 ? m_startParams[9] : kPlayTimeCapDefault;
    int measured = ElapsedSince(m_gameStartTick, seconds, minutes, cap);
    // The outputs may be filled even when the result is 0, as after the tenth bout.
    return measured && m_boutCount <= 10 ? 1 : 0;
}

// ---- the start of a game ----

int CTableRules::StartGame(int* outChair, const int (&params)[START_PARAM_COUNT]) {
    int ignored = 0;
    int& failing = outChair ? *outChair : ignored;
    // Every check comes first: a refused start leaves the table as it was.
    for (int chair = 0; chair < m_chairCount; ++chair) {
        // This loop has to come first: the ones below use each chair's user without a null test.
        if (!m_chairUser[chair]) {
            failing = chair;
            return START_ERR_EMPTY_CHAIR;
        }
    }
    bool depositMode = AllHaveBit4(m_userFlags, m_chairCount);
    if (depositMode && !(m_options & OPT_NO_DEPOSIT_CHECK)) {
        for (int chair = 0; chair < m_chairCount; ++chair) {
            // params[1] is the least holding allowed. An exact match passes.
            if (m_chairUser[chair]->m_holding < params[1]) {
                failing = chair;
                return START_ERR_DEPOSIT;
            }
        }
    }
    for (int chair = 0; chair < m_chairCount; ++chair) {
        const CTableUser* user = m_chairUser[chair];
        // Both bounds are inclusive: with 100 and 500, a score of 100 or 500 passes and 99 is too
        // low.
        if (user->m_score < params[11] || user->m_score > params[12]) {
            failing = chair;
            return user->m_score < params[11] ? START_ERR_SCORE_LOW : START_ERR_SCORE_HIGH;
        }
    }
    for (int chair = 0; chair < m_chairCount; ++chair) {
        // Compared in 64 bits so that adding 1 cannot overflow. With a limit of 10, a player with
        // 9 games may start and one with 10 may not.
        if (static_cast<int64_t>(m_chairUser[chair]->m_gamesPlayed) + 1 > params[13]) {
            failing = chair;
            return START_ERR_PLAYER_GAMES;
        }
    }
    if (static_cast<int64_t>(m_boutCount) + 1 > params[14]) return START_ERR_TABLE_GAMES;

    // Raised before the steps below because CountRound, and the trump level's start, recognise the
    // first bout by the value 1.
    ++m_boutCount;
    m_gameStartTick = GetTickCount();
    std::copy(params, params + START_PARAM_COUNT, m_startParams);
    m_baseScore = CalcBaseScore(params[10]);
    // Each bit is kept only if the whole table has it, so one player without it clears it for the
    // game.
    m_startFlags = (AllHaveBits(m_userFlags, m_chairCount, kStartFlagMask2) ? kStartFlagMask2 : 0) |
                   (depositMode ? kStartFlagMask4 : 0) |
                   (AllHaveBit4000(m_userFlags, m_chairCount) ? kStartFlagMask4000 : 0);
    // Without the deposit check m_stake keeps its earlier value.
    if (depositMode && !(m_options & OPT_NO_DEPOSIT_CHECK)) m_stake = CalcStake(params[0]);
    for (int chair = 0; chair < m_chairCount; ++chair) ++m_chairUser[chair]->m_gamesPlayed;

    SaveChairScores();
    RollDice();
    // Order matters from here: BeginHand picks the banker, and SetCurrentToBanker then gives that
    // chair the turn and starts its clock.
    BeginHand();
    OnHandBegun();
    EnterPlaying();
    SetCurrentToBanker();
    AssignTeams();
    CountRound();
    // Made once: the constructor empties the id, and later starts find it filled and keep it. It
    // is random hex digits with a closing zero.
    if (!m_roundId[0]) {
        static const char kHex[] = "0123456789abcdef";
        for (int i = 0; i < ROUND_ID_SIZE - 1; ++i) m_roundId[i] = kHex[RulesRandomBelow(16)];
        m_roundId[ROUND_ID_SIZE - 1] = '\0';
    }
    return 1;
}

// ---- placeholder players ----

int CTableRules::GetPlaceholderSize() {
    // One record for each pair of viewing chair and seen chair: four chairs need 16.
    return m_chairCount * m_chairCount * PLACEHOLDER_RECORD_SIZE;
}

const char* CTableRules::GetPlaceholderName(int chair) {
    return kPlaceholderNames[chair >= 0 && chair < MAX_CHAIRS ? chair : MAX_CHAIRS];
}

// n counts chairs, not ints, and values holds three ints for each of them. The result is the
// number of records written.
int CTableRules::BuildPlaceholderTable(int chair, const int* values, int n) {
    if (!IsValidChair(chair) || !values) return 0;
    if (!m_placeholders) {
        m_placeholderSize = GetPlaceholderSize();
        // Allocated on first use and zeroed by the trailing parentheses, so rows not yet built
        // read as zeros.
        m_placeholders = new unsigned char[static_cast<size_t>(m_placeholderSize)]();
    }
    int filled = 0;
    for (int other = 0; other < m_chairCount && other < n; ++other, ++filled) {
        // Rows belong to the viewing chair: with four chairs, chair 2 looking at chair 1 uses
        // record 2 * 4 + 1 = 9.
        unsigned char* record =
            m_placeholders + (static_cast<size_t>(chair) * m_chairCount + other) * PLACEHOLDER_RECORD_SIZE;
        std::memcpy(record, values + other * 3, 3 * sizeof(int));
    }
    return filled;
}

namespace {

void SetText(char* field, size_t size, const char* text) {
    // Clearing the field and copying at most size - 1 bytes guarantees a closing zero, and no
    // stale bytes go out with the record.
    std::memset(field, 0, size);
    std::strncpy(field, text, size - 1);
}

}  // namespace

// userIds is indexed by chair, but the records are packed without gaps, so the reader has to use
// the chair field. Returns the number of records, not bytes.
int CTableRules::FillPlaceholderRecords(int chair, const int* userIds, int n, BYTE* out, int outSize) {
    if (!userIds || !out || outSize < 0) return 0;
    int written = 0;
    for (int other = 0; other < n && other < m_chairCount; ++other) {
        if (other == chair || userIds[other] <= 0) continue;
        // Checks room for the next whole record: with 136-byte entries, 300 bytes take two and the
        // third is not started.
        if ((written + 1) * PLAYER_ENTRY_SIZE > outSize) break;
        PlaceholderEntry entry{};
        entry.userId = userIds[other];
        // Draws of 90 to 99 set the flag, about one in ten.
        entry.flags = RulesRandomBelow(100) > 89 ? 1 : 0;
        entry.chair = other;
        entry.value20 = RulesRandomBelow(2);
        entry.portrait = RulesRandomBelow(107);
        entry.netSpeed = 10 + RulesRandomBelow(91);
        entry.clothes = RulesRandomBelow(186);
        // Clothes 0 is not used together with a value20 of 1, so it is raised to 1.
        if (entry.value20 == 1) entry.clothes = std::max(entry.clothes, 1);
        SetText(entry.name, sizeof(entry.name), GetPlaceholderName(other));
        entry.silver = 1000;
        entry.levelIndex = ScoreLevel(100, m_scoreUnit);
        entry.score = 100;
        std::memcpy(out + written * PLAYER_ENTRY_SIZE, &entry, sizeof(entry));
        ++written;
    }
    return written;
}

// Writes the header, one entry per seated user including the viewer, then the snapshot. Returns
// the bytes used, or 0 if the buffer is too small.
int CTableRules::FillPlaceholderRecordsEx(int chair, int valueA, int valueB, BYTE* out, int outSize) {
    if (!out || !IsValidChair(chair)) return 0;
    int seated = CountSeatedUsers();
    // Three seated users give 60 + 3 * 136 = 468 bytes. CountSeatedUsers and the loop below must
    // use the same test for a seated user, or this size and the header's count would be wrong.
    int recordsEnd = kPlaceholderHeaderInts * 4 + seated * PLAYER_ENTRY_SIZE;
    if (outSize < recordsEnd + GetSnapshotSize()) return 0;
    int32_t header[kPlaceholderHeaderInts] = {};
    header[0] = valueA;
    header[1] = valueB;
    header[2] = seated;
    // Covers all MAX_CHAIRS slots, so the header layout does not depend on the table's size.
    for (int c = 0; c < MAX_CHAIRS; ++c) header[3 + c] = m_chairState[c];
    std::memcpy(out, header, sizeof(header));
    int at = static_cast<int>(sizeof(header));
    for (int other = 0; other < m_chairCount; ++other) {
        const CTableUser* user = m_chairUser[other];
        if (!user || user->m_userId <= 0) continue;
        PlaceholderEntry entry{};
        entry.userId = user->m_userId;
        entry.flags = RulesRandomBelow(100) > 89 ? 1 : 0;
        entry.status = valueA;
        entry.value12 = valueB;
        entry.chair = other;
        // Without a built table these three fields stay zero.
        if (m_placeholders) {
            const unsigned char* record =
                m_placeholders +
                (static_cast<size_t>(chair) * m_chairCount + other) * PLACEHOLDER_RECORD_SIZE;
            int32_t row[3];
            std::memcpy(row, record, sizeof(row));
            entry.value20 = row[0];
            entry.portrait = row[1];
            entry.netSpeed = row[2];
        }
        entry.clothes = 10 + RulesRandomBelow(91);
        SetText(entry.name, sizeof(entry.name), GetPlaceholderName(other));
        entry.silver = 1000;
        entry.levelIndex = ScoreLevel(100, m_scoreUnit);
        entry.score = 100;
        std::memcpy(out + at, &entry, sizeof(entry));
        at += PLAYER_ENTRY_SIZE;
    }
    return at + FillSnapshot(chair, out + at, outSize - at, 0);
}

// ---- the trump and game levels' parts of the start and of time-outs ----

int CTrumpRules::StartGame(int* outChair, const int (&params)[START_PARAM_COUNT]) {
    // The base start goes first because it raises m_boutCount, which the level functions test. A
    // refused start leaves trump and levels unchanged.
    int result = CCardRules::StartGame(outChair, params);
    if (result != 1) return result;
    m_trumpSuit = GetStartTrumpSuit();
    m_trumpLevel = GetStartTrumpLevel();
    InitLevels();
    return result;
}

// Before play the table waits for CHAIR_READY, during calling for CHAIR_PASSED, and the first
// chair lacking the bit is late. Both waits are timed from m_statusTick, not from a turn. In
// ordinary play the base class judges the chair on turn.
int CTrumpRules::GetTimedOutChair(int chair, int seconds) {
    if (!(m_status & TS_PLAYING) || (m_status & TS_CALLING)) {
        if (!OlderThan(m_statusTick, seconds)) return chair;
        int bit = (m_status & TS_PLAYING) ? CHAIR_PASSED : CHAIR_READY;
        for (int c = 0; c < m_chairCount; ++c)
            if (!(m_chairState[c] & bit)) return c;
        // Nobody is late: no chair, not chair 0.
        return -1;
    }
    return CCardRules::GetTimedOutChair(chair, seconds);
}

int CTrumpRules::GetStartTrumpSuit() {
    return 3;
}

int CTrumpRules::GetStartTrumpLevel() {
    // The first bout takes the start level; later ones keep the level already in force.
    return m_boutCount == 1 ? m_startLevel : m_trumpLevel;
}

int CTrumpRules::InitLevels() {
    // Levels are set in the first bout only, so what later bouts have made of them is not
    // overwritten.
    if (m_boutCount != 1) return 0;
    std::fill(m_levels, m_levels + MAX_CHAIRS, m_startLevel);
    return 1;
}

int CMavoRules::CountRound() {
    // Adds to the count where the base class sets it to 1, so rounds already counted are kept.
    if (m_boutCount == 1) ++m_roundCount;
    return m_roundCount;
}
