/*
 * Holds who sits at and watches the table, together with the room, its level names and the list of
 * rooms, and answers queries about them. SetSession supplies the own user, chair and table; a
 * lobby snapshot then fills the state, and later server messages change it piece by piece. Each
 * message body is checked for length before its fields are read at fixed offsets, and a refused
 * one leaves the records as they were. Lookups, updates and room switching all work on the same
 * m_state and m_session, so a table message that changes the own chair also changes which record
 * later checks use.
 */
#include "app/session_roster.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

#include "app/lobby_paths.h"
#include "app/utils.h"
#include "net/log.h"
#include "net/util.h"
#include "platform/base/gbk.h"
#include "platform/base/profile.h"

namespace {

// Offsets in the server bodies.
constexpr size_t kAssignTableNo = 4;
constexpr size_t kAssignCount = 8;
constexpr size_t kAssignUserIds = 12;
constexpr size_t kAssignEntries = 64;
constexpr size_t kMoveTableNo = 8;
constexpr size_t kMoveOwnChair = 12;
constexpr size_t kMoveCount = 16;
constexpr size_t kMoveEntries = 68;
constexpr size_t kEnterCount = 8;
constexpr size_t kEnterEntries = 60;
// A name entry is a 4-byte user id followed by 48 bytes of text, which is wider than the 32-byte
// userName it ends up in.
constexpr size_t kNameEntryBytes = 52;
constexpr size_t kNameEntryName = 4;
constexpr size_t kWealthUserId = 0;
constexpr size_t kWealthMarker = 4;
constexpr size_t kWealthKind = 8;
constexpr size_t kWealthGameId = 12;
constexpr size_t kWealthValue = 24;
constexpr size_t kWealthChair = 112;
constexpr size_t kWealthExChair = 152;
constexpr int32_t kWealthMarkerValue = 2;
constexpr int32_t kWealthKindSilver = 0;
constexpr int32_t kWealthKindScore = 1;
constexpr size_t kAddScoreChair = 8;
constexpr size_t kAddScoreAmount = 12;
constexpr size_t kUserValueChair = 4;
constexpr size_t kUserValueValue = 8;

// Does no bounds check of its own: callers must first have proved that offset + 4 lies within the
// body.
int32_t Int(const BYTE* body, size_t offset) {
    return static_cast<int32_t>(ReadLe32(body + offset));
}

bool ChairInRange(int chair) {
    return chair >= 0 && chair < kChairRecords;
}

// Copied out bytewise because an entry may start at an address that is not aligned for its
// integers.
PLAYER_ENTRY EntryAt(const BYTE* body, size_t offset) {
    PLAYER_ENTRY entry;
    memcpy(&entry, body + offset, sizeof(entry));
    return entry;
}

// Entries arrive by count; a count outside 0..8 or more entries than bytes refuses the body.
bool EntriesFit(const char* what, size_t length, size_t countOffset, size_t entriesOffset, const BYTE* body,
                int* count) {
    // The count lies before the entries, so this test must pass before the count can be read.
    if (!body || length < entriesOffset) {
        WriteLog("%s ignored: %zu bytes", what, body ? length : 0);
        return false;
    }
    *count = Int(body, countOffset);
    // Negative counts are rejected before the cast to size_t, which would turn them into huge
    // numbers. With entries at 64, a count of 2 needs 64 + 2 * 136 = 336 bytes.
    if (*count < 0 || *count > kChairRecords ||
        length < entriesOffset + sizeof(PLAYER_ENTRY) * static_cast<size_t>(*count)) {
        WriteLog("%s ignored: %d entries in %zu bytes", what, *count, length);
        return false;
    }
    return true;
}

bool LongEnough(const char* what, const BYTE* body, size_t length, size_t needed) {
    if (body && length >= needed) return true;
    WriteLog("%s ignored: %zu bytes, expected at least %zu", what, body ? length : 0, needed);
    return false;
}

// Adds in 64 bits and clamps, since signed 32-bit overflow is undefined: 2147483647 + 1 stays
// 2147483647 instead of turning negative.
int32_t SaturatedAdd(int32_t a, int32_t b) {
    int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(sum);
}

}  // namespace

// The bucket count has to be set while the map is still empty, before a snapshot adds names.
CSessionRoster::CSessionRoster() {
    m_state.levelNames.InitHashTable(17);
}

// The two option words and passBack14 are kept twice; from here on the copy in m_state.room is the
// one that counts, because a snapshot replaces it.
void CSessionRoster::SetSession(const SESSION_ARGS& args) {
    m_session = args;
    m_state.room.optionsA = args.roomOptionsA;
    m_state.room.optionsB = args.roomOptionsB;
    m_state.room.passBack14 = args.passBack14;
}

// Starts from m_session, which carries the current chair and table, and overlays the three values
// that a snapshot may have changed in the room record.
SESSION_ARGS CSessionRoster::GetSession() const {
    SESSION_ARGS args = m_session;
    args.roomOptionsA = m_state.room.optionsA;
    args.roomOptionsB = m_state.room.optionsB;
    args.passBack14 = m_state.room.passBack14;
    return args;
}

// Returns null for a chair outside 0..7. A free chair still gives a record, with userId 0, so
// callers that need a player must test that too.
USER_RECORD* CSessionRoster::GetChairRecord(int chair) {
    return ChairInRange(chair) ? &m_state.chairs[chair] : nullptr;
}

const USER_RECORD* CSessionRoster::GetChairRecord(int chair) const {
    return ChairInRange(chair) ? &m_state.chairs[chair] : nullptr;
}

USER_RECORD* CSessionRoster::GetOnlookerRecord(int index) {
    return index >= 0 && index < kOnlookerRecords ? &m_state.onlookers[index] : nullptr;
}

const USER_RECORD* CSessionRoster::GetOnlookerRecord(int index) const {
    return index >= 0 && index < kOnlookerRecords ? &m_state.onlookers[index] : nullptr;
}

// Id 0 is turned away first because it marks free records and would match the first empty chair.
// Chairs are searched before onlookers, so a user present in both is found as seated.
const USER_RECORD* CSessionRoster::FindUserIn(const State& state, int userId) {
    if (userId == 0) return nullptr;
    for (const USER_RECORD& record : state.chairs)
        if (record.userId == userId) return &record;
    for (const USER_RECORD& record : state.onlookers)
        if (record.userId == userId) return &record;
    return nullptr;
}

const USER_RECORD* CSessionRoster::FindUser(int userId) const {
    return FindUserIn(m_state, userId);
}

// The cast is legitimate: this overload runs on a non-const roster, so the record found is itself
// modifiable.
USER_RECORD* CSessionRoster::FindUser(int userId) {
    return const_cast<USER_RECORD*>(FindUserIn(m_state, userId));
}

int CSessionRoster::GetChairUserId(int chair) const {
    const USER_RECORD* record = GetChairRecord(chair);
    return record ? record->userId : 0;
}

int CSessionRoster::GetUserFaceId(int userId) const {
    const USER_RECORD* record = FindUser(userId);
    return record ? record->portrait : 0;
}

// For an onlooker this is the chair being watched, so a result of 0 or more does not prove that
// the user is seated. An unknown user gives -1.
int CSessionRoster::GetUserChair(int userId) const {
    const USER_RECORD* record = FindUser(userId);
    return record ? record->chair : -1;
}

// A user "abc" with nickname "xy" shows as "abc[xy]"; without a nickname the brackets are left out
// too.
std::string CSessionRoster::DisplayName(const USER_RECORD& record) {
    std::string name = FieldText(record.userName);
    std::string nickname = FieldText(record.nickname);
    return nickname.empty() ? name : name + "[" + nickname + "]";
}

std::string CSessionRoster::GetChairUserName(int chair) const {
    const USER_RECORD* record = GetChairRecord(chair);
    return record ? FieldText(record->userName) : std::string();
}

std::string CSessionRoster::GetChairDisplayName(int chair) const {
    const USER_RECORD* record = GetChairRecord(chair);
    return record ? DisplayName(*record) : std::string();
}

std::string CSessionRoster::GetUserName(int userId) const {
    const USER_RECORD* record = FindUser(userId);
    return record ? FieldText(record->userName) : std::string();
}

std::string CSessionRoster::GetUserDisplayName(int userId) const {
    const USER_RECORD* record = FindUser(userId);
    return record ? DisplayName(*record) : std::string();
}

// Returns the flag as the record holds it, not reduced to TRUE or FALSE, so test it for non-zero.
// The next two queries do the same.
BOOL CSessionRoster::IsFriendUser(int userId) const {
    const USER_RECORD* record = FindUser(userId);
    return record ? record->friendFlag : 0;
}

BOOL CSessionRoster::IsUnwelcomeUser(int userId) const {
    const USER_RECORD* record = FindUser(userId);
    return record ? record->unwelcomeFlag : 0;
}

BOOL CSessionRoster::IsKnownUser(int userId) const {
    const USER_RECORD* record = FindUser(userId);
    return record ? record->acquaintanceFlag : 0;
}

// A chair match settles the question before the onlookers are searched, in line with FindUserIn:
// someone listed in both counts as seated.
BOOL CSessionRoster::IsOnlookerUser(int userId) const {
    if (userId == 0) return FALSE;
    for (const USER_RECORD& record : m_state.chairs)
        if (record.userId == userId) return FALSE;
    for (const USER_RECORD& record : m_state.onlookers)
        if (record.userId == userId) return TRUE;
    return FALSE;
}

BOOL CSessionRoster::IsMemberUser(int userId) const {
    const USER_RECORD* record = FindUser(userId);
    return record && (record->flags & USER_FLAG_MEMBER) ? TRUE : FALSE;
}

// An unknown index leaves title untouched, so the result is then an empty string.
std::string CSessionRoster::GetLevelName(int levelIndex) const {
    std::string title;
    m_state.levelNames.Lookup(levelIndex, title);
    return title;
}

std::string CSessionRoster::GetAreaName() const {
    return FieldText(m_state.room.areaName);
}

std::string CSessionRoster::GetRoomName() const {
    return FieldText(m_state.room.roomName);
}

std::string CSessionRoster::GetNoticeHost() const {
    return FieldText(m_state.room.noticeRoot);
}

// A WWW3 entry in the game's ini file wins, unless it is blank after trimming. Otherwise the
// address is built from the room's advertRoot and the game id: root "R" and game 7 give
// "R/advert/window/7/zq.htm".
std::string CSessionRoster::GetAdvertWindowUrl(const char* gameIniPath) const {
    char value[1024] = {};
    if (gameIniPath) GetPrivateProfileString("ADVERT", "WWW3", "", value, sizeof(value), gameIniPath);
    std::string url(value);
    TrimSpaces(url);
    if (!url.empty()) return url;
    // The root has at most 64 bytes, the number at most 11 and the fixed text 22, so the buffer
    // cannot cut the address short.
    char text[256];
    snprintf(text, sizeof(text), "%s/advert/window/%d/zq.htm", FieldText(m_state.room.advertRoot).c_str(),
             m_session.gameId);
    return text;
}

std::string CSessionRoster::GetPortraitDir() {
    return GetLobbyPath("Share\\Image\\portrait\\");
}

// All three conditions must hold: the own user is seated, the room plays for silver, and its
// option word B has the transfer bit.
BOOL CSessionRoster::CanTransferSilver() const {
    return !IsOnlooker() && IsSilverRoom() && (GetRoomOptionsB() & ROOMB_SAFE_TRANSFER) ? TRUE : FALSE;
}

// Takes over room, table, players, onlookers, level names and room list in one step, or nothing at
// all. The deciding test is that the own user appears with the chair and onlooker flag the session
// expects.
BOOL CSessionRoster::LoadLobbySnapshot(const BYTE* body, size_t length) {
    LOBBY_SNAPSHOT snapshot;
    if (!ReadLobbySnapshot(body, length, &snapshot)) return FALSE;

    // Built on a copy: only an accepted snapshot replaces what the roster holds.
    State next = m_state;
    next.room = snapshot.room;
    next.table = snapshot.table;
    // System seating overrides the random-seat bit: with both set, no player is skipped.
    const bool randomSeating =
        (next.room.optionsB & ROOMB_RANDOM_SEAT) && !(next.room.optionsB & ROOMB_SYSTEM_SEATING);
    int taken = 0;
    // The own record must come from this snapshot: a chair record left from an earlier one cannot vouch
    // for it. Seated records are searched first, as FindUser does.
    const USER_RECORD* own = nullptr;
    for (const USER_RECORD& player : snapshot.players) {
        // The session's own chair is exempt from the skip, so the own record is still taken when
        // it has that status.
        if (randomSeating && player.chair != m_session.chairNo &&
            player.status == USER_STATUS_SKIPPED_IN_RANDOM_SEATING) {
            continue;
        }
        // Only chairs named by the snapshot are overwritten; the others keep what the copied state
        // held.
        next.chairs[player.chair] = player;
        ++taken;
        // own points into the snapshot, not into next, so it shows what was received. The first
        // match is kept, and a session without a user id never matches.
        if (!own && m_session.userId != 0 && player.userId == m_session.userId) own = &player;
    }
    for (const USER_RECORD& onlooker : snapshot.onlookers)
        if (!own && m_session.userId != 0 && onlooker.userId == m_session.userId) own = &onlooker;
    for (size_t i = 0; i < snapshot.onlookers.size(); ++i) next.onlookers[i] = snapshot.onlookers[i];
    if (next.room.levelNameFlag != 0) {
        // The extra zero byte ends the text even when the names fill all 360 bytes, since
        // SplitFields is given no length.
        char list[kLevelNameListBytes + 1] = {};
        memcpy(list, snapshot.levelNames, kLevelNameListBytes);
        char* texts[kMaxLevelNames];
        int count = SplitFields(list, texts, kMaxLevelNames, nullptr);
        // The first empty name ends the list. Names go in by position, so the third becomes level
        // 2, and levels past the end keep any name they already had.
        for (int i = 0; i < count && texts[i][0] != '\0'; ++i) next.levelNames[i] = texts[i];
    }
    // Counts accepted players, not received ones: four sent with one skipped gives 3.
    next.table.playerCount = taken;
    const int rooms = next.room.roomCount;
    // Mode and rooms are replaced together, and only when both headers agree on the count.
    // Otherwise the previous list stays along with its own mode.
    if (rooms > 0 && snapshot.roomHeader.roomCount == rooms) {
        next.roomMode = snapshot.roomHeader.mode;
        next.rooms.RemoveAll();
        for (const ROOM_ENTRY& entry : snapshot.rooms) next.rooms.Add(entry);
    }

    // Everything so far went into next, so refusing here leaves the roster unchanged. The log
    // tells a missing user apart from one in the wrong place.
    if (!own || own->onlooker != m_session.onlooker || own->chair != m_session.chairNo) {
        if (own) {
            WriteLog(
                "lobby snapshot refused: user %d is in chair %d with onlooker flag %d, expected %d and %d",
                m_session.userId, own->chair, own->onlooker, m_session.chairNo, m_session.onlooker);
        } else {
            WriteLog("lobby snapshot refused: user %d is not in it", m_session.userId);
        }
        return FALSE;
    }
    m_state = std::move(next);
    return TRUE;
}

// Writes only what a PLAYER_ENTRY carries or what follows from it. The friend flags, onlooker flag
// and watchedName keep their values, so a caller reusing a record for another user must clear it
// first.
void CSessionRoster::FillUserRecord(USER_RECORD* record, const PLAYER_ENTRY& entry) const {
    if (!record) return;
    record->userId = entry.userId;
    record->flags = entry.flags;
    record->status = entry.status;
    record->entryValue12 = entry.value12;
    record->chair = entry.chair;
    record->entryValue20 = entry.value20;
    record->portrait = entry.portrait;
    record->netSpeed = entry.netSpeed;
    record->clothes = entry.clothes;
    // The names are copied as whole fields because they may lack a terminator; source and target
    // have the same size.
    memcpy(record->userName, entry.userName, sizeof(record->userName));
    memcpy(record->nickname, entry.nickname, sizeof(record->nickname));
    record->silver = entry.silver;
    record->levelIndex = entry.levelIndex;
    // The entry holds only the level number. The title comes from the level names known at this
    // moment, and is empty if that level has none.
    SetFieldText(record->levelTitle, GetLevelName(entry.levelIndex).c_str());
    record->score = entry.score;
    record->disconnects = entry.disconnects;
    record->wins = entry.wins;
    record->losses = entry.losses;
    record->draws = entry.draws;
    record->entryValue112 = entry.value112;
    record->playSeconds = entry.playSeconds;
    // Whole minutes, rounded down: 3599 seconds give 59.
    record->experienceMinutes = entry.playSeconds / 60;
}

// Reverses FillUserRecord. levelTitle and experienceMinutes have no place in the entry, as they
// can be derived again from levelIndex and playSeconds; unused120 keeps whatever the caller put
// there.
void UserRecordToEntry(PLAYER_ENTRY* entry, const USER_RECORD& record) {
    if (!entry) return;
    entry->userId = record.userId;
    entry->flags = record.flags;
    entry->status = record.status;
    entry->value12 = record.entryValue12;
    entry->chair = record.chair;
    entry->value20 = record.entryValue20;
    entry->portrait = record.portrait;
    entry->netSpeed = record.netSpeed;
    entry->clothes = record.clothes;
    memcpy(entry->userName, record.userName, sizeof(entry->userName));
    memcpy(entry->nickname, record.nickname, sizeof(entry->nickname));
    entry->silver = record.silver;
    entry->levelIndex = record.levelIndex;
    entry->score = record.score;
    entry->disconnects = record.disconnects;
    entry->wins = record.wins;
    entry->losses = record.losses;
    entry->draws = record.draws;
    entry->value112 = record.entryValue112;
    entry->playSeconds = record.playSeconds;
}

// Uses the first free slot and returns its index, or -1 when all 64 are taken. It does not look
// for the same user in another slot, so adding someone twice takes two slots.
int CSessionRoster::AddWatcher(const USER_RECORD& record) {
    for (int i = 0; i < kOnlookerRecords; ++i) {
        if (m_state.onlookers[i].userId != 0) continue;
        m_state.onlookers[i] = record;
        return i;
    }
    return -1;
}

// Here the position in the list is the chair: entry 2 fills chair 2. The own chair is found the
// same way, from the separate list of user ids ahead of the entries; if the own id is not there,
// chairNo stays as it was.
BOOL CSessionRoster::ApplyTableAssignment(const BYTE* body, size_t length) {
    int count = 0;
    if (!EntriesFit("table players", length, kAssignCount, kAssignEntries, body, &count)) return FALSE;
    for (int i = 0; i < count; ++i) {
        if (Int(body, kAssignUserIds + 4 * static_cast<size_t>(i)) == m_session.userId) {
            m_session.chairNo = i;
            break;
        }
    }
    m_session.tableNo = Int(body, kAssignTableNo);
    m_state.table.tableNo = m_session.tableNo;
    m_state.table.playerCount = count;
    // All eight chairs are emptied first, so with a count of 3 chairs 3 to 7 end up free and no
    // lobby flags pass to a new player.
    for (USER_RECORD& record : m_state.chairs) record = USER_RECORD{};
    for (int i = 0; i < count; ++i)
        FillUserRecord(&m_state.chairs[i], EntryAt(body, kAssignEntries + sizeof(PLAYER_ENTRY) * i));
    return TRUE;
}

// Unlike a table assignment, each entry names its own chair, and the own chair has a field to
// itself. All of them are checked before anything changes, because they are used as array indexes
// and a bad one must not leave the table half moved.
BOOL CSessionRoster::ApplyTableMove(const BYTE* body, size_t length) {
    int count = 0;
    if (!EntriesFit("moved table", length, kMoveCount, kMoveEntries, body, &count)) return FALSE;
    const int ownChair = Int(body, kMoveOwnChair);
    bool chairsValid = ChairInRange(ownChair);
    for (int i = 0; chairsValid && i < count; ++i)
        chairsValid = ChairInRange(EntryAt(body, kMoveEntries + sizeof(PLAYER_ENTRY) * i).chair);
    if (!chairsValid) {
        WriteLog("moved table ignored: a chair outside 0..%d", kChairRecords - 1);
        return FALSE;
    }
    m_session.chairNo = ownChair;
    m_session.tableNo = Int(body, kMoveTableNo);
    m_state.table.tableNo = m_session.tableNo;
    m_state.table.playerCount = count;
    // Moved players may leave gaps between them, so every chair is cleared before the named ones
    // are filled.
    for (USER_RECORD& record : m_state.chairs) record = USER_RECORD{};
    for (int i = 0; i < count; ++i) {
        PLAYER_ENTRY entry = EntryAt(body, kMoveEntries + sizeof(PLAYER_ENTRY) * i);
        FillUserRecord(&m_state.chairs[entry.chair], entry);
    }
    return TRUE;
}

// Refreshes the players when a game is entered and hands back any bytes after the entries as round
// data. *roundBytes points into data, so it is valid only as long as the caller's buffer.
BOOL CSessionRoster::ApplyTableSnapshot(const BYTE* data, size_t length, const BYTE** roundBytes,
                                        size_t* roundLength) {
    // The outputs are reset before any check, so a refused body or one without round data leaves
    // null and 0.
    if (roundBytes) *roundBytes = nullptr;
    if (roundLength) *roundLength = 0;
    if (!data || length == 0) return FALSE;
    int count = 0;
    if (!EntriesFit("enter-game table", length, kEnterCount, kEnterEntries, data, &count)) return FALSE;
    for (int i = 0; i < count; ++i) {
        PLAYER_ENTRY entry = EntryAt(data, kEnterEntries + sizeof(PLAYER_ENTRY) * i);
        // The own record is left alone, so this table never alters it. Other entries go to the
        // chair given by their position.
        if (entry.userId == m_session.userId) continue;
        USER_RECORD& record = m_state.chairs[i];
        // What only the lobby knows of a user (friend flags and the like) must not pass to another one.
        if (record.userId != entry.userId) record = USER_RECORD{};
        FillUserRecord(&record, entry);
    }
    // Two entries end at 60 + 2 * 136 = 332, so a body of 400 bytes leaves 68 bytes of round data.
    size_t used = kEnterEntries + sizeof(PLAYER_ENTRY) * static_cast<size_t>(count);
    if (length > used) {
        if (roundBytes) *roundBytes = data + used;
        if (roundLength) *roundLength = length - used;
    }
    return TRUE;
}

// The body always covers all eight chairs, 8 * 52 = 416 bytes. A name is taken only if its user id
// matches the player in that chair, so a late message cannot rename whoever sits there now.
BOOL CSessionRoster::UpdateChairNames(const BYTE* body, size_t length) {
    if (!LongEnough("names update", body, length, kNameEntryBytes * kChairRecords)) return FALSE;
    for (int chair = 0; chair < kChairRecords; ++chair) {
        const BYTE* entry = body + kNameEntryBytes * chair;
        USER_RECORD& record = m_state.chairs[chair];
        if (record.userId <= 0 || record.userId != Int(entry, 0)) continue;
        // One byte more than the 48 of text guarantees a terminator. SetFieldText then cuts the
        // name to at most 31 bytes.
        char name[kNameEntryBytes - kNameEntryName + 1] = {};
        memcpy(name, entry + kNameEntryName, kNameEntryBytes - kNameEntryName);
        SetFieldText(record.userName, name);
    }
    return TRUE;
}

// Finds a chair's record only if the expected user sits there. The test against 0 keeps a message
// with user id 0 from matching a free chair.
USER_RECORD* CSessionRoster::MatchingChair(int chair, int userId) {
    USER_RECORD* record = GetChairRecord(chair);
    return record && record->userId != 0 && record->userId == userId ? record : nullptr;
}

// Sets a player's silver or score to the value sent; it does not add to it. User, chair, marker
// and game id must all match, and the body must reach past the chair field, 112 + 4 = 116 bytes.
// An unknown kind changes nothing.
BOOL CSessionRoster::SetChairWealth(const BYTE* body, size_t length) {
    if (!LongEnough("silver update", body, length, kWealthChair + 4)) return FALSE;
    USER_RECORD* record = MatchingChair(Int(body, kWealthChair), Int(body, kWealthUserId));
    if (!record || Int(body, kWealthMarker) != kWealthMarkerValue ||
        Int(body, kWealthGameId) != m_session.gameId)
        return FALSE;
    const int kind = Int(body, kWealthKind);
    if (kind == kWealthKindSilver) {
        record->silver = Int(body, kWealthValue);
    } else if (kind == kWealthKindScore) {
        record->score = Int(body, kWealthValue);
    } else {
        return FALSE;
    }
    return TRUE;
}

BOOL CSessionRoster::SetChairWealthEx(const BYTE* body, size_t length) {
    if (!LongEnough("silver update", body, length, kWealthExChair + 4)) return FALSE;
    // The same body with the chair further on: move it where SetChairWealth reads it.
    BYTE copy[kWealthExChair + 4];
    // Working on a copy keeps the caller's body intact. The 156 bytes hold every field
    // SetChairWealth reads, and the length test above ensures that many are there.
    memcpy(copy, body, sizeof(copy));
    memcpy(copy + kWealthChair, body + kWealthExChair, 4);
    return SetChairWealth(copy, sizeof(copy));
}

// The amount is added to the current score, so applying the same message twice counts it twice. A
// negative amount lowers the score, and the result stops at the int32 limits.
BOOL CSessionRoster::AddChairScore(const BYTE* body, size_t length) {
    if (!LongEnough("score add", body, length, kAddScoreAmount + 4)) return FALSE;
    USER_RECORD* record = MatchingChair(Int(body, kAddScoreChair), Int(body, 0));
    if (!record) return FALSE;
    record->score = SaturatedAdd(record->score, Int(body, kAddScoreAmount));
    return TRUE;
}

// The search covers onlookers as well, whose chair is the one they watch, so the chair sent must
// equal the chair in the record.
BOOL CSessionRoster::SetUserClothes(const BYTE* body, size_t length) {
    if (!LongEnough("clothes change", body, length, kUserValueValue + 4)) return FALSE;
    USER_RECORD* record = FindUser(Int(body, 0));
    const int chair = Int(body, kUserValueChair);
    const int clothes = Int(body, kUserValueValue);
    if (!record || !ChairInRange(chair) || record->chair != chair) return FALSE;
    // FALSE also means that nothing changed: TRUE is returned only when the stored value really
    // became a different one.
    if (clothes < 0 || clothes == record->clothes) return FALSE;
    record->clothes = clothes;
    return TRUE;
}

BOOL CSessionRoster::SetUserMembership(const BYTE* body, size_t length) {
    if (!LongEnough("membership change", body, length, kUserValueValue + 4)) return FALSE;
    USER_RECORD* record = FindUser(Int(body, 0));
    const int chair = Int(body, kUserValueChair);
    if (!record || !ChairInRange(chair) || record->chair != chair) return FALSE;
    // Only bit 0 changes and the other flags survive: 6 becomes 7 when membership is given, and 7
    // goes back to 6 when it is taken away.
    const uint32_t flags = Int(body, kUserValueValue) != 0 ? record->flags | USER_FLAG_MEMBER
                                                           : record->flags & ~USER_FLAG_MEMBER;
    if (flags == record->flags) return FALSE;
    record->flags = flags;
    return TRUE;
}

void CSessionRoster::ResetRoomList(int mode) {
    m_state.roomMode = mode;
    m_state.rooms.RemoveAll();
}

// Entries go to the end, so callers must add them in the lobby's order, on which FindNeighbourRoom
// relies. A full list of 32 refuses the entry.
BOOL CSessionRoster::AddRoomEntry(const ROOM_ENTRY& entry) {
    if (m_state.rooms.GetSize() >= kMaxRoomEntries) return FALSE;
    m_state.rooms.Add(entry);
    return TRUE;
}

const ROOM_ENTRY* CSessionRoster::GetRoomEntry(int index) const {
    return index >= 0 && index < GetRoomCount() ? &m_state.rooms[index] : nullptr;
}

int CSessionRoster::FindOwnRoom() const {
    for (int i = 0; i < GetRoomCount(); ++i)
        if (m_state.rooms[i].roomId == m_session.roomId) return i;
    return -1;
}

// Gives the id of the room just before or after the own one, or -1 if a game is running, the own
// room is not listed, there is no room on that side, or the player does not meet its bounds.
int CSessionRoster::FindNeighbourRoom(BOOL previous, BOOL gameRunning) const {
    if (gameRunning) return -1;
    const int own = FindOwnRoom();
    if (own < 0) return -1;
    // At either end of the list the index falls outside it and GetRoomEntry returns null, so there
    // is no wrap-around.
    const ROOM_ENTRY* candidate = GetRoomEntry(previous ? own - 1 : own + 1);
    const USER_RECORD* self = GetChairRecord(m_session.chairNo);
    if (!candidate || !self) return -1;
    bool fits = true;
    if (m_state.roomMode == ROOM_LIST_MODE_SCORE) {
        // The lower bound is exclusive and the upper one inclusive: with 1000 and 5000, a score of
        // 1000 fails while 1001 and 5000 fit. Silver is judged the same way.
        fits = candidate->minScore < self->score && self->score <= candidate->maxScore;
    } else if (m_state.roomMode == ROOM_LIST_MODE_SILVER) {
        fits = candidate->minSilver < self->silver && self->silver <= candidate->maxSilver;
    }
    return fits ? candidate->roomId : -1;
}

// Refuses a negative target, so the -1 of FindNeighbourRoom can be passed straight in. The
// target's bounds are not tested here, and the caller's request is written only once all checks
// have passed.
BOOL CSessionRoster::BuildRoomSwitchRequest(int targetRoomId, BOOL gameRunning,
                                            ROOM_SWITCH_REQUEST* request) const {
    if (!request || gameRunning || targetRoomId < 0 || FindOwnRoom() < 0) return FALSE;
    *request = ROOM_SWITCH_REQUEST{};
    request->mode = m_state.roomMode;
    request->userId = m_session.userId;
    request->gameId = m_session.gameId;
    request->roomId = m_session.roomId;
    request->tableNo = m_session.tableNo;
    request->chair = m_session.chairNo;
    request->targetRoomId = targetRoomId;
    return TRUE;
}
