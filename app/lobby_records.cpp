/*
 * Turns the raw bytes exchanged with the lobby into structs and back. A received record goes
 * through DecodeLobbyRecord first and its plain bytes then go to the reader for its kind; a record
 * to send is laid out as plain bytes first and then goes through EncodeLobbyRecord. The readers
 * for users, departures and snapshots fill a local copy and hand it over only after the last
 * check, so a refused record leaves the caller's struct as it was. The functions share no state.
 */
#include "app/lobby_records.h"

#include "app/lobby_cipher.h"
#include "net/log.h"
#include "platform/base/gbk.h"

namespace {

const char* KindName(UINT_PTR kind) {
    switch (kind) {
        case CD_LOBBY_SNAPSHOT:
            return "lobby snapshot";
        case CD_STATUS_REPORT:
            return "status report";
        case CD_WATCHER_JOINED:
            return "watcher record";
        case CD_DROPPED_REPORT:
            return "dropped report";
        case CD_USER_LEFT:
            return "user-left record";
        case CD_USER_INFO:
            return "user details record";
        case CD_FRAME_HOOK:
            return "frame hook record";
        case CD_SIGN_REPLY:
            return "sign reply";
        case CD_ROOM_SWITCH:
            return "room switch request";
        default:
            return "lobby record";
    }
}

// Chairs count from 0, so with 8 chair records 7 is accepted and 8 is not.
bool ChairInRange(int32_t chair) {
    return chair >= 0 && chair < kChairRecords;
}

// The longest body a record of `ownLength` bytes may arrive in: enciphered kinds are padded to whole
// blocks, plain ones are exact.
size_t MaxBodyLength(UINT_PTR kind, size_t ownLength) {
    return IsEncipheredLobbyKind(kind) ? LobbyCipherLength(ownLength) : ownLength;
}

// The lower bound keeps the later memcpy inside the body; the upper bound refuses a record of
// another layout. A null body is logged as 0 bytes.
bool LengthFits(UINT_PTR kind, const BYTE* body, size_t length, size_t ownLength) {
    if (body && length >= ownLength && length <= MaxBodyLength(kind, ownLength)) return true;
    WriteLog("%s ignored: %zu bytes, expected %zu to %zu", KindName(kind), body ? length : 0, ownLength,
             MaxBodyLength(kind, ownLength));
    return false;
}

// RECORD must be trivially copyable. The bytes are copied, not cast, because the body need not be
// aligned for the struct. Cipher padding after the record is left unread, and `record` is written
// only when the length fits.
template <class RECORD>
BOOL ReadFixed(UINT_PTR kind, const BYTE* body, size_t length, RECORD* record) {
    if (!record || !LengthFits(kind, body, length, sizeof(RECORD))) return FALSE;
    memcpy(record, body, sizeof(RECORD));
    return TRUE;
}

}  // namespace

BOOL IsEncipheredLobbyKind(UINT_PTR kind) {
    // A kind that is not listed in lobby_messages.h counts as enciphered too.
    return kind != CD_STATUS_REPORT && kind != CD_DROPPED_REPORT ? TRUE : FALSE;
}

std::vector<BYTE> EncodeLobbyRecord(UINT_PTR kind, const void* plain, size_t length) {
    if (!plain || length == 0) return {};
    if (IsEncipheredLobbyKind(kind)) return EncipherLobbyRecord(plain, length);
    const BYTE* bytes = static_cast<const BYTE*>(plain);
    return std::vector<BYTE>(bytes, bytes + length);
}

BOOL DecodeLobbyRecord(UINT_PTR kind, const void* data, size_t length, std::vector<BYTE>* plain) {
    if (!plain) return FALSE;
    // Cleared before the checks, so a record refused here leaves no old bytes in the output.
    // `data` must therefore not point into `plain` itself.
    plain->clear();
    if (IsEncipheredLobbyKind(kind)) {
        if (!data || length == 0 || length % kLobbyCipherBlock != 0) {
            WriteLog("%s ignored: %zu bytes are not whole cipher blocks", KindName(kind), data ? length : 0);
            return FALSE;
        }
        return DecipherLobbyRecord(data, length, plain);
    }
    // Unlike an enciphered record, an empty plain one is accepted and gives an empty vector.
    if (!data && length > 0) return FALSE;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    plain->assign(bytes, bytes + length);
    return TRUE;
}

// The counts must not be negative, since the casts to size_t would turn them into huge values.
// Without users and rooms the length is 620 + 360 = 980 bytes; the room-list header is counted
// only when there is at least one room.
size_t LobbySnapshotLength(int players, int onlookers, int rooms) {
    size_t length = kSnapshotFixedBytes + sizeof(USER_RECORD) * static_cast<size_t>(players + onlookers) +
                    kLevelNameListBytes;
    if (rooms > 0) length += sizeof(ROOM_LIST_HEADER) + sizeof(ROOM_ENTRY) * static_cast<size_t>(rooms);
    return length;
}

BOOL ReadLobbySnapshot(const BYTE* body, size_t length, LOBBY_SNAPSHOT* snapshot) {
    if (!snapshot) return FALSE;
    // The counts that give the full length lie within these first 620 bytes, so this much must be
    // there before they can be read.
    if (!body || length < kSnapshotFixedBytes) {
        WriteLog("lobby snapshot ignored: %zu bytes, shorter than its room and table records",
                 body ? length : 0);
        return FALSE;
    }
    LOBBY_SNAPSHOT read;
    memcpy(&read.room, body, sizeof(read.room));
    memcpy(&read.table, body + sizeof(read.room), sizeof(read.table));
    const int players = read.table.playerCount;
    const int onlookers = read.table.onlookerCount;
    const int rooms = read.room.roomCount;
    // Checked before the length is worked out from them. This also bounds the memory that the
    // vectors below take: at most 72 user records and 32 rooms.
    if (players < 0 || players > kChairRecords || onlookers < 0 || onlookers > kOnlookerRecords ||
        rooms < 0 || rooms > kMaxRoomEntries) {
        WriteLog("lobby snapshot ignored: %d players, %d onlookers, %d rooms", players, onlookers, rooms);
        return FALSE;
    }
    // Once this passes, the body holds every part that the counts announce, so the pointer below
    // advances without further bounds tests.
    if (!LengthFits(CD_LOBBY_SNAPSHOT, body, length, LobbySnapshotLength(players, onlookers, rooms))) {
        return FALSE;
    }

    const BYTE* p = body + kSnapshotFixedBytes;
    // Each call moves `p` past the users it took, so the calls must keep the wire order: players,
    // then onlookers.
    auto takeUsers = [&p](std::vector<USER_RECORD>& users, int count) {
        users.resize(static_cast<size_t>(count));
        for (USER_RECORD& user : users) {
            memcpy(&user, p, sizeof(user));
            p += sizeof(user);
        }
    };
    takeUsers(read.players, players);
    takeUsers(read.onlookers, onlookers);
    // One chair out of range refuses the whole snapshot, not just that user.
    for (const auto* users : {&read.players, &read.onlookers}) {
        for (const USER_RECORD& user : *users) {
            if (ChairInRange(user.chair)) continue;
            WriteLog("lobby snapshot ignored: user %d has chair %d", user.userId, user.chair);
            return FALSE;
        }
    }
    memcpy(read.levelNames, p, kLevelNameListBytes);
    p += kLevelNameListBytes;
    if (rooms > 0) {
        // The number of rooms comes from the room record; the header is copied as it arrived.
        memcpy(&read.roomHeader, p, sizeof(read.roomHeader));
        p += sizeof(read.roomHeader);
        read.rooms.resize(static_cast<size_t>(rooms));
        memcpy(read.rooms.data(), p, sizeof(ROOM_ENTRY) * read.rooms.size());
    }
    *snapshot = std::move(read);
    return TRUE;
}

std::vector<BYTE> WriteLobbySnapshot(const LOBBY_SNAPSHOT& snapshot) {
    // Copies, so that the counts can be set from the vectors without changing the caller's
    // snapshot.
    LOBBY_ROOM_INFO room = snapshot.room;
    LOBBY_TABLE_INFO table = snapshot.table;
    table.playerCount = static_cast<int32_t>(snapshot.players.size());
    table.onlookerCount = static_cast<int32_t>(snapshot.onlookers.size());
    room.roomCount = static_cast<int32_t>(snapshot.rooms.size());

    std::vector<BYTE> bytes;
    auto append = [&bytes](const void* data, size_t n) {
        const BYTE* b = static_cast<const BYTE*>(data);
        bytes.insert(bytes.end(), b, b + n);
    };
    // The order of these appends is the one ReadLobbySnapshot walks through, so a change here
    // needs the same change there.
    append(&room, sizeof(room));
    append(&table, sizeof(table));
    for (const USER_RECORD& user : snapshot.players) append(&user, sizeof(user));
    for (const USER_RECORD& user : snapshot.onlookers) append(&user, sizeof(user));
    append(snapshot.levelNames, kLevelNameListBytes);
    if (!snapshot.rooms.empty()) {
        append(&snapshot.roomHeader, sizeof(snapshot.roomHeader));
        append(snapshot.rooms.data(), sizeof(ROOM_ENTRY) * snapshot.rooms.size());
    }
    return bytes;
}

// `kind` sets only the length rule and the name in the log; whether it is a user kind is not
// checked.
BOOL ReadLobbyUserRecord(UINT_PTR kind, const BYTE* body, size_t length, USER_RECORD* record) {
    if (!record) return FALSE;
    USER_RECORD read;
    if (!ReadFixed(kind, body, length, &read)) return FALSE;
    if (!ChairInRange(read.chair)) {
        WriteLog("%s ignored: user %d has chair %d", KindName(kind), read.userId, read.chair);
        return FALSE;
    }
    *record = read;
    return TRUE;
}

BOOL ReadLobbyUserLeft(const BYTE* body, size_t length, LOBBY_USER_LEFT* record) {
    if (!record) return FALSE;
    LOBBY_USER_LEFT read;
    if (!ReadFixed(CD_USER_LEFT, body, length, &read)) return FALSE;
    if (!ChairInRange(read.chair)) {
        WriteLog("%s ignored: user %d has chair %d", KindName(CD_USER_LEFT), read.userId, read.chair);
        return FALSE;
    }
    *record = read;
    return TRUE;
}

BOOL ReadSignReply(const BYTE* body, size_t length, SIGN_REPLY* reply) {
    // The reply is filled directly, without a local copy, and stays untouched when the length does
    // not fit.
    if (!ReadFixed(CD_SIGN_REPLY, body, length, reply)) return FALSE;
    // The received text may fill all 256 bytes without a terminator. One extra zeroed byte makes
    // it a proper string before SetFieldText writes it back to the field.
    char text[sizeof(reply->text) + 1] = {};
    memcpy(text, reply->text, sizeof(reply->text));
    SetFieldText(reply->text, text);
    return TRUE;
}

BOOL ReadStatusReport(UINT_PTR kind, const BYTE* body, size_t length, STATUS_REPORT* report) {
    // Both kinds are plain, so ReadFixed accepts exactly 188 bytes for either.
    if (kind != CD_STATUS_REPORT && kind != CD_DROPPED_REPORT) return FALSE;
    return ReadFixed(kind, body, length, report);
}

BOOL ReadRoomSwitchRequest(const BYTE* body, size_t length, ROOM_SWITCH_REQUEST* request) {
    // This kind is enciphered, so the body may be longer than 160 bytes by the padding of its last
    // block.
    return ReadFixed(CD_ROOM_SWITCH, body, length, request);
}
