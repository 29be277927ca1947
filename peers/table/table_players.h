#pragma once
// The three automatic players of the local table. The local lobby lists them in its snapshot and the
// local game server seats them, so the client's roster is the same from both sides.

#include <cstring>

#include "rules/records.h"

inline constexpr int kAutomaticPlayers = 3;
inline constexpr int kFirstAutomaticUserId = 9001;

// GBK names (sources are compiled to GBK).
inline const char* AutomaticPlayerName(int index) {
    static const char* const kNames[kAutomaticPlayers] = {"机器人一", "机器人二", "机器人三"};
    return index >= 0 && index < kAutomaticPlayers ? kNames[index] : "";
}

// Which automatic player sits on the chair when the player sits on playerChair: the other chairs in
// chair order; -1 for the player's own chair or a chair outside 0..3.
inline int AutomaticPlayerIndex(int playerChair, int chair) {
    if (chair < 0 || chair > 3 || chair == playerChair) return -1;
    return playerChair >= 0 && playerChair < chair ? chair - 1 : chair;
}

inline int AutomaticPlayerUserId(int index) {
    return kFirstAutomaticUserId + index;
}

// The automatic player's entry as the game server sends it.
inline PLAYER_ENTRY AutomaticPlayerEntry(int index, int chair) {
    PLAYER_ENTRY entry{};
    entry.userId = AutomaticPlayerUserId(index);
    entry.chair = chair;
    std::strncpy(entry.userName, AutomaticPlayerName(index), sizeof entry.userName - 1);
    std::strncpy(entry.nickname, AutomaticPlayerName(index), sizeof entry.nickname - 1);
    entry.score = 100;
    entry.silver = 1000;
    return entry;
}
