// The game's requests over a real connection to the local game server: a one-card play is 108 bytes on
// the wire and its reply fills the outputs; a scripted corrected play comes back into the list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/game_requester.h"
#include "net/util.h"
#include "tests/integration/net/server_session.h"

namespace {

class SeatApp : public CConnectionApp {
public:
    int GetUserId() const override { return 31; }
    int GetRoomId() const override { return 2; }
    int GetTableNo() const override { return 5; }
    int GetChairNo() const override { return 2; }
    void GetMachineIdText(char* id) override { std::memcpy(id, "MACHINE-ID-NOT-FOR-LOGS-0123456", 32); }
    void CheckOwnOffline() override { ++offlineChecks; }
    int offlineChecks = 0;
};

using GameRequesterSocketTest = ServerSessionTest<CGameRequester, SeatApp>;

TEST_F(GameRequesterSocketTest, PlaysAndTheirReplies) {
    ASSERT_TRUE(Connect());
    int list[kPlayListEntries];
    std::fill(list, list + kPlayListEntries, -1);
    list[4] = 40;
    int out1 = -1, out2 = -1;
    int values[kPlayOutputValues];
    std::fill(values, values + kPlayOutputValues, -1);
    EXPECT_TRUE(m_connection.SendPlay(list, nullptr, &out1, &out2, values));
    EXPECT_EQ(Seen("request id=221080"), "request id=221080 msg=1 wants=1 len=108");
    EXPECT_EQ(Seen("received play-cards"), "received play-cards user=31 table=5 chair=2 type=1 cards=1");
    // The server passes the turn on to the chair after the player's.
    EXPECT_EQ(out1, 1);
    EXPECT_EQ(out2, 0);
    EXPECT_EQ(values[0], 0);

    // A corrected play: two cards accepted instead.
    std::string corrected = "00000000000000000000000000000000" "02000000" "0c000000" "0d000000";
    ASSERT_EQ(m_server.Command("rule 221080 code=221100 data=" + corrected + " times=1"), "ok rule");
    int accepted[kPlayListEntries];
    EXPECT_FALSE(m_connection.SendPlay(list, accepted, &out1, &out2, values));
    EXPECT_EQ(accepted[0], 12);
    EXPECT_EQ(accepted[1], 13);
    EXPECT_EQ(accepted[2], -1);
    EXPECT_EQ(m_app.offlineChecks, 1);

    // The keep-alive goes out without a wait.
    m_connection.SendAlive();
    EXPECT_EQ(Seen("request id=400008"), "request id=400008 msg=3 wants=0 len=28");
    for (const std::string& line : m_server.Lines("")) EXPECT_EQ(line.find("MACHINE-ID"), std::string::npos) << line;
}

}  // namespace
