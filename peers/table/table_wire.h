#pragma once
// The card game's request, reply and notification ids as the local table and its probe use them
// (the framework's own ids are net/game_connection.h's).

#include <cstdint>

namespace table_wire {

inline constexpr uint32_t REQ_CALL_TRUMP = 225000;
inline constexpr uint32_t REQ_COUNTER_CALL = 400001;
inline constexpr uint32_t REQ_BURY_BOTTOM = 225005;
inline constexpr uint32_t REQ_PLAY_CARDS = 221080;
inline constexpr uint32_t REQ_CONTINUE = 400008;
inline constexpr uint32_t REQ_WAIT_EXPIRED = 400010;
inline constexpr uint32_t REQ_COUNTER_DONE = 400011;
inline constexpr uint32_t RC_PLAY_CORRECTED = 221100;

inline constexpr uint32_t NTF_STARTED = 201160;
inline constexpr uint32_t NTF_ROUND_START = 211040;
inline constexpr uint32_t NTF_TRUMP_CALLED = 225100;
inline constexpr uint32_t NTF_COUNTER_CALLED = 400002;
inline constexpr uint32_t NTF_BANKER_FIXED = 225105;
inline constexpr uint32_t NTF_BOTTOM_BURIED = 225005;
inline constexpr uint32_t NTF_PLAY_PHASE = 225110;
inline constexpr uint32_t NTF_CARDS_PLAYED = 221170;
inline constexpr uint32_t NTF_THROW_SHOWN = 221175;
inline constexpr uint32_t NTF_ROUND_SCORES = 211090;
inline constexpr uint32_t NTF_ROUND_RESULT = 211080;
inline constexpr uint32_t NTF_PLAYER_SAT = 211011;
inline constexpr uint32_t NTF_TABLE_PLAYERS = 211028;
inline constexpr uint32_t NTF_CHAIR_WAIT = 400009;

}  // namespace table_wire
