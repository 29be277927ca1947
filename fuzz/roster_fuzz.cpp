// The server's bodies that change the session roster (table players, moves, the table snapshot, names,
// silver, scores, clothes, membership) on a roster that holds a whole table: [which][body].
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/lobby_records.h"
#include "app/session_roster.h"

namespace {

// Each input gets a new roster, seated as user 102 in chair 2 of table 4, so no run depends on the
// one before. One body is applied to it, chosen by the first byte, and the chair names are then
// read back from whatever state that left.
USER_RECORD User(int id, int chair, int onlooker) {
    USER_RECORD user{};
    user.userId = id;
    user.chair = chair;
    user.onlooker = onlooker;
    std::strcpy(user.userName, "玩家");
    return user;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 16)) return 0;
    // Encoded once and only read afterwards, so all inputs start from the same table.
    static const std::vector<BYTE> snapshot = [] {
        LOBBY_SNAPSHOT s;
        s.table.tableNo = 4;
        s.players = {User(100, 0, 0), User(101, 1, 0), User(102, 2, 0), User(103, 3, 0)};
        s.onlookers = {User(500, 1, 1)};
        return WriteLobbySnapshot(s);
    }();
    CSessionRoster roster;
    SESSION_ARGS args;
    args.userId = 102;
    args.tableNo = 4;
    args.chairNo = 2;
    // These ids match the snapshot's third player.
    roster.SetSession(args);
    roster.LoadLobbySnapshot(snapshot.data(), snapshot.size());
    const BYTE* body = data + 1;
    size_t length = size - 1;
    const BYTE* round = nullptr;
    size_t roundLength = 0;
    switch (data[0] % 9) {
        case 0: roster.ApplyTableAssignment(body, length); break;
        case 1: roster.ApplyTableMove(body, length); break;
        case 2:
            if (roster.ApplyTableSnapshot(body, length, &round, &roundLength) && round) {
                // The round data must be a view into the body: with 100 bytes, a start at 40 may
                // have length 60, but 61 traps.
                if (round < body || round + roundLength > body + length) __builtin_trap();
            }
            break;
        case 3: roster.UpdateChairNames(body, length); break;
        case 4: roster.SetChairWealth(body, length); break;
        case 5: roster.SetChairWealthEx(body, length); break;
        case 6: roster.AddChairScore(body, length); break;
        case 7: roster.SetUserClothes(body, length); break;
        case 8: roster.SetUserMembership(body, length); break;
    }
    // The snapshot seats chairs 0 to 3; going on to 7 also asks for chairs it left empty.
    for (int chair = 0; chair < 8; ++chair) roster.GetChairDisplayName(chair);
    return 0;
}
