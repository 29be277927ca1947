// The session's records as the lobby and the game server send them: the user record, the server's
// player entry, the room and table records, the room list. 32-bit little-endian integers; texts are GBK
// inside fixed fields and may fill their field without a terminator, so read them with FieldText.
// Byte ranges without a name are carried, never read.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/base/types.h"
#include "rules/records.h"

static_assert(std::endian::native == std::endian::little, "records are copied to and from the wire as is");

inline constexpr int kChairRecords = 8;
inline constexpr int kOnlookerRecords = 64;
inline constexpr int kMaxRoomEntries = 32;
inline constexpr int kMaxLevelNames = 60;
inline constexpr int kLevelNameListBytes = 360;

// Bit 0 of USER_RECORD::flags and PLAYER_ENTRY::flags.
inline constexpr uint32_t USER_FLAG_MEMBER = 0x1;
// The status of a player record that a random-seat snapshot skips for other chairs.
inline constexpr int32_t USER_STATUS_SKIPPED_IN_RANDOM_SEATING = 12;

// Room option word A (LOBBY_ROOM_INFO::optionsA, command-line field 12).
inline constexpr int32_t ROOMA_SILVER = 0x4;
inline constexpr int32_t ROOMA_NO_QUIT = 0x4000;
// Room option word B (LOBBY_ROOM_INFO::optionsB, command-line field 13).
inline constexpr int32_t ROOMB_SYSTEM_SEATING = 0x2;
inline constexpr int32_t ROOMB_ANONYMOUS = 0x8;
inline constexpr int32_t ROOMB_RANDOM_SEAT = 0x40;
inline constexpr int32_t ROOMB_TIMED_START = 0x80;
inline constexpr int32_t ROOMB_SAFE_TRANSFER = 0x1000000;

// One player, seated or watching (320 bytes). userId 0 marks a free record.
struct USER_RECORD {
    int32_t userId;
    uint32_t flags;  // USER_FLAG_MEMBER
    int32_t status;
    BYTE reserved12[8];
    char userName[32];
    char nickname[16];
    int32_t entryValue20;  // carried to and from PLAYER_ENTRY::value20
    int32_t portrait;
    int32_t clothes;
    int32_t silver;
    int32_t levelIndex;
    char levelTitle[16];
    int32_t score;
    int32_t experienceMinutes;
    int32_t disconnects;
    int32_t netSpeed;
    int32_t wins;
    int32_t losses;
    int32_t draws;
    int32_t entryValue112;  // carried to and from PLAYER_ENTRY::value112
    int32_t playSeconds;
    int32_t entryValue12;  // carried to and from PLAYER_ENTRY::value12
    int32_t chair;         // for an onlooker, the chair it watches
    int32_t onlooker;
    BYTE reserved152[8];
    int32_t friendFlag;
    int32_t unwelcomeFlag;
    int32_t acquaintanceFlag;
    BYTE reserved172[20];
    char watchedName[32];  // an onlooker's watched player, filled when its details are shown
    BYTE reserved224[96];
};
static_assert(sizeof(USER_RECORD) == 320);
static_assert(offsetof(USER_RECORD, flags) == 4 && offsetof(USER_RECORD, status) == 8);
static_assert(offsetof(USER_RECORD, userName) == 20 && offsetof(USER_RECORD, nickname) == 52);
static_assert(offsetof(USER_RECORD, entryValue20) == 68 && offsetof(USER_RECORD, portrait) == 72);
static_assert(offsetof(USER_RECORD, clothes) == 76 && offsetof(USER_RECORD, silver) == 80);
static_assert(offsetof(USER_RECORD, levelIndex) == 84 && offsetof(USER_RECORD, levelTitle) == 88);
static_assert(offsetof(USER_RECORD, score) == 104 && offsetof(USER_RECORD, experienceMinutes) == 108);
static_assert(offsetof(USER_RECORD, disconnects) == 112 && offsetof(USER_RECORD, netSpeed) == 116);
static_assert(offsetof(USER_RECORD, wins) == 120 && offsetof(USER_RECORD, losses) == 124);
static_assert(offsetof(USER_RECORD, draws) == 128 && offsetof(USER_RECORD, entryValue112) == 132);
static_assert(offsetof(USER_RECORD, playSeconds) == 136 && offsetof(USER_RECORD, entryValue12) == 140);
static_assert(offsetof(USER_RECORD, chair) == 144 && offsetof(USER_RECORD, onlooker) == 148);
static_assert(offsetof(USER_RECORD, friendFlag) == 160 && offsetof(USER_RECORD, unwelcomeFlag) == 164);
static_assert(offsetof(USER_RECORD, acquaintanceFlag) == 168 && offsetof(USER_RECORD, watchedName) == 192);

// The room record of the lobby snapshot (444 bytes). optionsA, optionsB and passBack14 also hold
// command-line fields 12, 13 and 14 until a snapshot replaces them.
struct LOBBY_ROOM_INFO {
    BYTE reserved0[12];
    int32_t noticeFileNo;
    int32_t optionsA;
    char areaName[64];
    char advertRoot[64];
    char noticeRoot[64];
    char roomName[68];
    int32_t noticeIntervalSeconds;
    BYTE reserved284[8];
    int32_t optionsB;
    BYTE reserved296[8];
    int32_t enterValue;
    int32_t passBack14;
    BYTE reserved312[8];
    int32_t levelNameFlag;
    BYTE reserved324[4];
    int32_t roomCount;
    BYTE reserved332[112];
};
static_assert(sizeof(LOBBY_ROOM_INFO) == 444);
static_assert(offsetof(LOBBY_ROOM_INFO, noticeFileNo) == 12 && offsetof(LOBBY_ROOM_INFO, optionsA) == 16);
static_assert(offsetof(LOBBY_ROOM_INFO, areaName) == 20 && offsetof(LOBBY_ROOM_INFO, advertRoot) == 84);
static_assert(offsetof(LOBBY_ROOM_INFO, noticeRoot) == 148 && offsetof(LOBBY_ROOM_INFO, roomName) == 212);
static_assert(offsetof(LOBBY_ROOM_INFO, noticeIntervalSeconds) == 280);
static_assert(offsetof(LOBBY_ROOM_INFO, optionsB) == 292 && offsetof(LOBBY_ROOM_INFO, enterValue) == 304);
static_assert(offsetof(LOBBY_ROOM_INFO, passBack14) == 308 &&
              offsetof(LOBBY_ROOM_INFO, levelNameFlag) == 320);
static_assert(offsetof(LOBBY_ROOM_INFO, roomCount) == 328);

// The table record of the lobby snapshot (176 bytes).
struct LOBBY_TABLE_INFO {
    int32_t tableNo;
    BYTE reserved4[4];
    int32_t playerCount;  // after a snapshot: the number of player records taken
    int32_t onlookerCount;
    BYTE reserved16[160];
};
static_assert(sizeof(LOBBY_TABLE_INFO) == 176);
static_assert(offsetof(LOBBY_TABLE_INFO, playerCount) == 8 &&
              offsetof(LOBBY_TABLE_INFO, onlookerCount) == 12);

// Opens the room list of the lobby snapshot (128 bytes).
struct ROOM_LIST_HEADER {
    BYTE reserved0[8];
    int32_t roomCount;  // must equal LOBBY_ROOM_INFO::roomCount
    int32_t mode;       // ROOM_LIST_MODE_*
    BYTE reserved16[112];
};
static_assert(sizeof(ROOM_LIST_HEADER) == 128);
static_assert(offsetof(ROOM_LIST_HEADER, roomCount) == 8 && offsetof(ROOM_LIST_HEADER, mode) == 12);

// Which bounds of the neighbouring room a switch must meet; any other mode needs none.
inline constexpr int32_t ROOM_LIST_MODE_SCORE = 0;
inline constexpr int32_t ROOM_LIST_MODE_SILVER = 1;

// One room of the room list (64 bytes), in the lobby's order of rooms.
struct ROOM_ENTRY {
    int32_t roomId;
    int32_t minSilver;
    int32_t maxSilver;
    int32_t minScore;
    int32_t maxScore;
    BYTE reserved20[44];
};
static_assert(sizeof(ROOM_ENTRY) == 64);
static_assert(offsetof(ROOM_ENTRY, maxSilver) == 8 && offsetof(ROOM_ENTRY, maxScore) == 16);

// The text of a fixed field: up to its first NUL, never past the field.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// Fills a fixed field with `text` cut to N - 1 bytes without splitting a GBK character, zeros after it.
void SetFieldText(char* field, size_t size, const char* text);
template <size_t N>
void SetFieldText(char (&field)[N], const char* text) {
    SetFieldText(field, N, text);
}
