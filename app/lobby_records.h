// The WM_COPYDATA records between the client and the lobby, their readers and writers. Every reader
// checks the length, the counts and the chairs before it reads anything else; a record that fails is
// ignored (FALSE) and logged. Enciphered kinds arrive padded to whole cipher blocks, so their readers
// take the record's own length up to that padding; plain kinds must have their exact length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/lobby_messages.h"
#include "app/session_records.h"
#include "platform/base/types.h"

// The report of how the game ended (188 bytes, plain): CD_STATUS_REPORT, or CD_DROPPED_REPORT when the
// connection was lost while a round ran.
struct STATUS_REPORT {
    uint32_t window;  // the main frame's handle on closing, 0 when start-up failed
    int32_t userId;
    int32_t tableNo;
    int32_t chair;
    int32_t requiredMajor;  // from the server's version-check answer, 0 when none came
    int32_t onlooker;
    int32_t dropped;  // not 0 when the connection was lost while a round ran
    int32_t gameId;
    int32_t requiredMinor;
    int32_t roomId;
    BYTE zeros40[148];
};
static_assert(sizeof(STATUS_REPORT) == 188);
static_assert(offsetof(STATUS_REPORT, requiredMajor) == 16 && offsetof(STATUS_REPORT, dropped) == 24);
static_assert(offsetof(STATUS_REPORT, gameId) == 28 && offsetof(STATUS_REPORT, roomId) == 36);

// CD_ROOM_SWITCH (160 bytes, enciphered).
struct ROOM_SWITCH_REQUEST {
    int32_t mode;  // the room-list mode
    int32_t userId;
    int32_t gameId;
    int32_t roomId;  // the current room
    int32_t tableNo;
    int32_t chair;
    int32_t targetRoomId;
    BYTE zeros28[132];
};
static_assert(sizeof(ROOM_SWITCH_REQUEST) == 160);
static_assert(offsetof(ROOM_SWITCH_REQUEST, chair) == 20 &&
              offsetof(ROOM_SWITCH_REQUEST, targetRoomId) == 24);

// CD_USER_LEFT (16 bytes, enciphered).
struct LOBBY_USER_LEFT {
    uint32_t lobbyWnd;
    int32_t userId;
    int32_t tableNo;
    int32_t chair;
};
static_assert(sizeof(LOBBY_USER_LEFT) == 16);

// CD_SIGN_REPLY (272 bytes, enciphered). The reference is the 32-bit value that the sign request
// carried in its lParam; the client maps it to its pending request (a pointer does not fit the field).
struct SIGN_REPLY {
    int32_t userId;
    BYTE reserved4[4];
    char text[256];
    BYTE reserved264[4];
    uint32_t reference;
};
static_assert(sizeof(SIGN_REPLY) == 272);
static_assert(offsetof(SIGN_REPLY, text) == 8 && offsetof(SIGN_REPLY, reference) == 268);

// CD_LOBBY_SNAPSHOT, decoded. On the wire: the room record, the table record, the player records, the
// onlooker records, the 360-byte level-name list, and when the room record's roomCount is above 0 the
// room-list header and the rooms.
struct LOBBY_SNAPSHOT {
    LOBBY_ROOM_INFO room{};
    LOBBY_TABLE_INFO table{};
    std::vector<USER_RECORD> players;
    std::vector<USER_RECORD> onlookers;
    char levelNames[kLevelNameListBytes]{};  // '|'-separated, not necessarily terminated
    ROOM_LIST_HEADER roomHeader{};
    std::vector<ROOM_ENTRY> rooms;
};

inline constexpr size_t kSnapshotFixedBytes = sizeof(LOBBY_ROOM_INFO) + sizeof(LOBBY_TABLE_INFO);
static_assert(kSnapshotFixedBytes == 620);

// TRUE for the kinds whose bytes are enciphered with the lobby key.
BOOL IsEncipheredLobbyKind(UINT_PTR kind);

// The cbData bytes of a record of `kind`: enciphered and padded to whole blocks for an enciphered kind,
// the bytes as given otherwise. Empty for an empty record or a failing cipher.
std::vector<BYTE> EncodeLobbyRecord(UINT_PTR kind, const void* plain, size_t length);
// The plain bytes of a received record of `kind` (as long as the received bytes). FALSE (logged) when an
// enciphered record is not whole blocks.
BOOL DecodeLobbyRecord(UINT_PTR kind, const void* data, size_t length, std::vector<BYTE>* plain);

// The snapshot's own length for these counts.
size_t LobbySnapshotLength(int players, int onlookers, int rooms);

// Accepts at most 8 player records, 64 onlooker records and 32 rooms, every record's chair in 0..7, and
// a length from the snapshot's own length up to its padding to whole blocks.
BOOL ReadLobbySnapshot(const BYTE* body, size_t length, LOBBY_SNAPSHOT* snapshot);
// The plain snapshot. The counts in the table record and the room record are those of the vectors; the
// room-list header goes as given (its count should equal the number of rooms) and only with rooms.
std::vector<BYTE> WriteLobbySnapshot(const LOBBY_SNAPSHOT& snapshot);

// CD_WATCHER_JOINED and CD_USER_INFO: one user record whose chair is 0..7.
BOOL ReadLobbyUserRecord(UINT_PTR kind, const BYTE* body, size_t length, USER_RECORD* record);
// CD_USER_LEFT: chair 0..7.
BOOL ReadLobbyUserLeft(const BYTE* body, size_t length, LOBBY_USER_LEFT* record);
// CD_SIGN_REPLY. The answer text comes back NUL-terminated within its field, cut to 255 bytes without
// splitting a GBK character.
BOOL ReadSignReply(const BYTE* body, size_t length, SIGN_REPLY* reply);
// CD_STATUS_REPORT and CD_DROPPED_REPORT, as the lobby reads them: exactly 188 bytes.
BOOL ReadStatusReport(UINT_PTR kind, const BYTE* body, size_t length, STATUS_REPORT* report);
// CD_ROOM_SWITCH, as the lobby reads it.
BOOL ReadRoomSwitchRequest(const BYTE* body, size_t length, ROOM_SWITCH_REQUEST* request);

// The bytes of a fixed record, as they go into EncodeLobbyRecord.
template <class RECORD>
std::vector<BYTE> RecordBytes(const RECORD& record) {
    std::vector<BYTE> bytes(sizeof(RECORD));
    memcpy(bytes.data(), &record, sizeof(RECORD));
    return bytes;
}
