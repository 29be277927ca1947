// Builders for the session records and a log folder for the tests of the lobby link and the roster.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/lobby_records.h"
#include "app/session_records.h"
#include "tests/net/net_test_util.h"

// The record starts from an all-zero value, so fields without a parameter stay zero.
inline USER_RECORD MakeUser(int userId, int chair, int onlooker = 0, const char* name = "player",
                            const char* nickname = "") {
    USER_RECORD user{};
    user.userId = userId;
    user.chair = chair;
    user.onlooker = onlooker;
    SetFieldText(user.userName, name);
    SetFieldText(user.nickname, nickname);
    return user;
}

// Clearing the whole field first keeps a shorter list from leaving the tail of a longer one
// behind. The copy stops at the field's size, and a list that fills it leaves no terminating zero.
inline void SetLevelNames(LOBBY_SNAPSHOT& snapshot, const char* list) {
    memset(snapshot.levelNames, 0, sizeof(snapshot.levelNames));
    memcpy(snapshot.levelNames, list, strnlen(list, sizeof(snapshot.levelNames)));
}

inline ROOM_ENTRY MakeRoom(int roomId, int minSilver = 0, int maxSilver = 0, int minScore = 0,
                           int maxScore = 0) {
    ROOM_ENTRY room{};
    room.roomId = roomId;
    room.minSilver = minSilver;
    room.maxSilver = maxSilver;
    room.minScore = minScore;
    room.maxScore = maxScore;
    return room;
}

// A failed assertion leaves only this function: the write is skipped and the caller runs on.
inline void PutInt(std::vector<BYTE>& bytes, size_t offset, int32_t value) {
    ASSERT_LE(offset + 4, bytes.size());
    memcpy(bytes.data() + offset, &value, 4);
}

// Padding bytes count too, so both records should start from zeroed memory.
template <class RECORD>
bool SameBytes(const RECORD& a, const RECORD& b) {
    return memcmp(&a, &b, sizeof(RECORD)) == 0;
}
