// The game server's replies to every request that reads one, framework and game requests alike:
// [sender][code: a listed one, or the 4 bytes that follow][reply data].
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/game_requester.h"
#include "rules/records.h"
#include "tests/support/scripted_sender.h"

namespace {

// Each input scripts one server reply and makes one request that consumes it. FuzzApp stands in
// for the application with fixed ids and a zeroed state block, Script fills the sender's reply
// queue, and the target chooses the sender and the request from the first byte. The app and the
// script must both be set before the request is made. Return values and outputs are not checked.
class FuzzApp : public CConnectionApp {
public:
    int GetUserId() const override { return 801; }
    int GetRoomId() const override { return 31; }
    int GetTableNo() const override { return 6; }
    int GetChairNo() const override { return 3; }
    BYTE* GetRoundStateBlock() override { return block.data(); }
    // GetRoundStateBlock hands out a pointer into this vector, so it must not be resized while a
    // request runs.
    std::vector<BYTE> block = std::vector<BYTE>(TABLE_SNAPSHOT_SIZE, 0);
};

// Twenty codes, so the 200 selector values below the raw range give each code ten of them.
const DWORD kCodes[] = {RC_OK,           RC_TEXT,           RC_NO_PERMISSION,  RC_FAILED,       RC_BAD_PARAMETER,
                        RC_ENTERED,      RC_ENTERED_WATCHING, RC_CONFIRM_EXIT, RC_RANDOM_SEAT_WAIT, RC_KEEP_PLAYING,
                        RC_WAIT_RESULT,  RC_SILVER_TOO_LOW, RC_SILVER_TOO_HIGH, RC_BANK_SHORT,  RC_PLAY_CORRECTED,
                        RC_TIMEOUT,      RC_GAME_READY,     RC_BELOW_ROOM_MIN, RC_ENTER_FAILED, RC_SERVER_BUSY};

// Drops earlier replies and queues four equal ones, so a request that reads more than one still
// finds an answer.
template <class Connection>
void Script(Connection& c, DWORD code, const std::vector<BYTE>& data) {
    c.script.clear();
    for (int i = 0; i < 4; ++i) c.script.push_back(WithData(code, data));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Six bytes are always taken by the selectors and the raw code, even when a listed code is
    // used; the reply itself may be empty.
    if (size < 6 || size > (1u << 16)) return 0;
    int which = data[0];
    // A second byte of 45 gives 45 % 20 = 5, RC_ENTERED. From 200 up, the next four bytes form the
    // code, lowest byte first.
    DWORD code = data[1] < 200 ? kCodes[data[1] % (sizeof kCodes / sizeof kCodes[0])]
                               : static_cast<DWORD>(data[2] | data[3] << 8 | data[4] << 16 | data[5] << 24);
    std::vector<BYTE> reply(data + 6, data + size);
    FuzzApp app;
    std::string text;
    int a = 0, b = 0;
    DWORD replyCode = 0;
    // The calls get this buffer without its size, so it must hold the largest result any of them
    // writes.
    BYTE result[128] = {};
    if (which < 128) {
        ScriptedSender<CGameConnection> c(nullptr, 0, 0, 0);
        c.SetApp(&app);
        Script(c, code, reply);
        // The lower half of the first byte's range goes to the framework's requests: 21 % 16 = 5
        // asks for the table state.
        switch (which % 16) {
            case 0: c.SendCheckVersion(text, &a, &b); break;
            case 1: c.SendEnterGame(text); break;
            case 2: c.SendClaimSilverReward(text, 5); break;
            case 3: c.SendLeaveGame(text, 801, 3); break;
            case 4: c.SendQueryExit(); break;
            case 5: c.SendGetTableState(); break;
            case 6: c.SendCheckSilver(text); break;
            case 7: c.SendChangeTable(text); break;
            case 8: c.SendBankOpen(text, result); break;
            case 9: c.SendGameToBank(text, &a, &replyCode); break;
            case 10: c.SendBankToGame(text, 100, 0); break;
            case 11: c.SendBankQuery(text, result, &replyCode); break;
            case 12: c.SendGetSubsidyConfig(text, 1, result); break;
            case 13: c.SendClaimSubsidy(text, 1, 0, &a); break;
            case 14: c.SendClaimSubsidyEx(text, 1, 0, &a); break;
            case 15: c.SendChangeTableAlt(text); break;
        }
    } else {
        ScriptedSender<CGameRequester> r;
        r.SetApp(&app);
        Script(r, code, reply);
        int cards[kPlayListEntries];
        // The list starts with 10, 11, 12, 13 and is filled up with -1.
        for (int i = 0; i < kPlayListEntries; ++i) cards[i] = i < 4 ? 10 + i : -1;
        int corrected[kPlayListEntries] = {};
        int values[kPlayOutputValues] = {};
        int bury[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        // The values from 128 up share six game requests: 130 % 6 = 4 asks for the table state.
        switch (which % 6) {
            case 0: r.SendPlay(cards, corrected, &a, &b, values); break;
            case 1: r.SendBury(text, bury); break;
            case 2: r.SendTrumpCall(55, 2, 29); break;
            case 3: r.SendCounterCall(17, 2, -1); break;
            case 4: r.SendGetTableState(); break;
            case 5: r.SendEnterGame(text); break;
        }
    }
    return 0;
}
