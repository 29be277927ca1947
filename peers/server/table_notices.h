// The bodies of the table's notifications and replies, built for one chair from the table's engine in
// the state the change left it in. Cards the chair must not see travel as 0, the client's face-down
// placeholder: the bottom goes only to its taker, buried cards only to the burier, hands only to
// their owner.
#pragma once

#include <vector>

#include "peers/table/table_host.h"
#include "peers/table/table_wire.h"
#include "platform/base/types.h"

inline constexpr size_t kPlayReplySize = 136;
inline constexpr size_t kCorrectedReplySize = 20 + 4 * HAND_LIST_SIZE;
inline constexpr size_t kTablePlayersEntries = 64;

struct NOTICE {
    DWORD id = 0;
    std::vector<BYTE> body;
};

// The notification a chair gets for a change; false when that chair gets none.
bool BuildNotice(CTableHost& host, const TABLE_EVENT& event, int chair, int userIdOfChair, NOTICE* notice);
// HAND_START for the chair, with the table's times.
std::vector<BYTE> HandStartFor(CTableHost& host, int chair);
// TABLE_SNAPSHOT for the chair, with the times and the chairs that wait for their session.
std::vector<BYTE> SnapshotFor(CTableHost& host, int chair);
// The play reply: the next chair, the trick-complete flag and the sixteen fives counts.
std::vector<BYTE> PlayReply(CTableHost& host, int next, bool trickComplete);
// RC_PLAY_CORRECTED's body: +16 m, +20 the m codes.
std::vector<BYTE> CorrectedReply(const int* corrected);
// NTF_TABLE_PLAYERS: the table, the four entries (by chair) and their user ids.
std::vector<BYTE> TablePlayers(int tableNo, const PLAYER_ENTRY (&entries)[4]);
// NTF_CHAIR_WAIT: 1 for each remote chair whose session is gone.
std::vector<BYTE> ChairWait(CTableHost& host);
