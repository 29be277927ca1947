// A request that waits reads the socket itself: what comes meanwhile and afterwards still reaches the
// owner, and the end of the stream during the wait is still told.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "net/game_defaults.h"
#include "net/msg_socket.h"
#include "net/packet_codec.h"
#include "tests/integration/net/msg_socket_fixture.h"

namespace {

class WaitReadTest : public MsgSocketTest {};

TEST_F(WaitReadTest, NotificationsDuringAndAfterAWaitArriveInOrder) {
    ASSERT_TRUE(Connect());
    ASSERT_EQ(m_server.Command("rule 201500 silent"), "ok rule");
    std::vector<DWORD> expected;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::atomic<int> result{-1};
        MSG_RECORD reply{};
        std::thread requester([&] {
            BOOL timedOut = FALSE;
            result = Request(201500, {}, 10000, &reply, &timedOut);
        });
        ASSERT_TRUE(m_server.WaitLine("held msg="));
        // While the request waits: one whole, one written a few bytes at a time.
        ASSERT_EQ(m_server.Command("push 211040 size=300"), "ok push");
        ASSERT_EQ(m_server.Command("push 211041 size=5000 split=7"), "ok push");
        NotifyRecord during;
        ASSERT_TRUE(m_notify.WaitFor(211041, &during));
        EXPECT_EQ(during.data, Pattern(5000));
        ASSERT_EQ(m_server.Command("answer code=10 data=0102"), "ok answer");
        requester.join();
        EXPECT_EQ(result, 1);
        EXPECT_EQ(reply.header.messageId, 10u);
        ASSERT_EQ(reply.dataLength, 2u);
        EXPECT_EQ(reply.data[1], 2);
        FreeMsgRecordData(&reply);
        // After the wait the worker reads again.
        ASSERT_EQ(m_server.Command("push 211042 size=40"), "ok push");
        NotifyRecord after;
        ASSERT_TRUE(m_notify.WaitFor(211042, &after));
        EXPECT_EQ(after.data, Pattern(40));
        EXPECT_EQ(after.thread, m_notify.Id());
        expected.insert(expected.end(), {211040, 211041, 211042});
    }
    EXPECT_EQ(m_notify.Ids(), expected);
}

TEST_F(WaitReadTest, ServerClosingDuringAWaitGivesConnectionClosed) {
    ASSERT_TRUE(Connect());
    ASSERT_EQ(m_server.Command("rule 201500 silent"), "ok rule");
    std::atomic<int> result{-1};
    std::atomic<int> timedOut{-1};
    std::thread requester([&] {
        MSG_RECORD reply{};
        BOOL t = FALSE;
        result = Request(201500, {}, 1500, &reply, &t);
        timedOut = t;
    });
    ASSERT_TRUE(m_server.WaitLine("held msg="));
    ASSERT_EQ(m_server.Command("close"), "ok close");
    // The request ends with the connection, as a failure and not as a time-out, and the close is
    // still told.
    EXPECT_TRUE(m_notify.WaitFor(NTF_CONNECTION_CLOSED, nullptr, 1000));
    requester.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(timedOut, 0);
}

}  // namespace
