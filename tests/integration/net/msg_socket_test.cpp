// CMsgSocket against the local game server in its own process, on a free loopback port.

#include "net/msg_socket.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "net/crc32.h"
#include "net/game_defaults.h"
#include "net/packet_codec.h"
#include "tests/integration/net/msg_socket_fixture.h"

namespace {

constexpr DWORD kTimeout = 5000;

TEST_F(MsgSocketTest, RequestGetsTheScriptedReply) {
    ASSERT_TRUE(Connect());
    ASSERT_EQ(m_server.Command("rule 201001 code=10 data=0300000004000000"), "ok rule");
    MSG_RECORD reply{};
    BOOL timedOut = TRUE;
    ASSERT_TRUE(Request(201001, {}, kTimeout, &reply, &timedOut));
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(reply.header.messageId, 10u);
    EXPECT_EQ(Data(reply), (std::vector<BYTE>{3, 0, 0, 0, 4, 0, 0, 0}));
    FreeMsgRecordData(&reply);
    std::string line;
    ASSERT_TRUE(m_server.WaitLine("request ", &line));
    EXPECT_EQ(line, "request id=201001 msg=1 wants=1 len=0 crc=00000000");
    // Without waiting: sent, nothing handed back.
    ASSERT_TRUE(Request(201210, {1, 2, 3}, kTimeout, &reply, &timedOut, FALSE));
    EXPECT_EQ(reply.data, nullptr);
    ASSERT_TRUE(m_server.WaitLine("request ", &line));
    EXPECT_EQ(line.substr(0, 40), "request id=201210 msg=2 wants=0 len=3 cr");
}

TEST_F(MsgSocketTest, MessagesOfEverySizeTravelBothWays) {
    ASSERT_TRUE(Connect());
    for (size_t size : {size_t{0}, size_t{4000}, size_t{4001}, size_t{100000}}) {
        SCOPED_TRACE(size);
        std::vector<BYTE> data = Pattern(size);
        MSG_RECORD reply{};
        BOOL timedOut = FALSE;
        ASSERT_TRUE(Request(200200, data, kTimeout, &reply, &timedOut));
        EXPECT_EQ(reply.header.messageId, 10u);
        EXPECT_EQ(Data(reply), data);
        FreeMsgRecordData(&reply);
        std::string line;
        ASSERT_TRUE(m_server.WaitLine("request ", &line));
        char expected[100];
        snprintf(expected, sizeof expected, "len=%zu crc=%08x", size,
                 size ? CCrc32().Compute(data.data(), static_cast<int>(size)) : 0u);
        EXPECT_NE(line.find(expected), std::string::npos) << line;

        ASSERT_EQ(m_server.Command("push 211050 size=" + std::to_string(size)), "ok push");
        NotifyRecord pushed;
        ASSERT_TRUE(m_notify.WaitFor(211050, &pushed));
        EXPECT_EQ(pushed.data, data);
    }
}

TEST_F(MsgSocketTest, NotificationArrivesAsRecordsOnTheTargetThread) {
    ASSERT_TRUE(Connect());
    // Written a few bytes at a time, and without a CRC: still one message.
    ASSERT_EQ(m_server.Command("push 211040 size=300 split=7 crc=0"), "ok push");
    NotifyRecord r;
    ASSERT_TRUE(m_notify.WaitFor(211040, &r));
    EXPECT_EQ(r.data, Pattern(300));
    EXPECT_EQ(r.thread, m_notify.Id());
    EXPECT_EQ(r.context.socket, static_cast<DWORD>(m_socket.GetSocket()));
    EXPECT_EQ(r.context.connectionId, m_socket.GetConnectionId());
    EXPECT_EQ(r.context.messageId, 1u);
    EXPECT_EQ(r.context.wantsReply, 0u);
    EXPECT_GT(m_socket.GetBytesReceived(), 300);
    EXPECT_EQ(m_notify.Ids(), std::vector<DWORD>{211040});
}

TEST_F(MsgSocketTest, LateReplyIsDroppedAndTheNextRequestGetsItsOwn) {
    ASSERT_TRUE(Connect());
    ASSERT_EQ(m_server.Command("rule 201500 code=10 data=aaaaaaaa delay=600"), "ok rule");
    ASSERT_EQ(m_server.Command("rule 201600 code=11 data=bbbb"), "ok rule");
    MSG_RECORD reply{};
    BOOL timedOut = FALSE;
    EXPECT_FALSE(Request(201500, {}, 150, &reply, &timedOut));
    EXPECT_TRUE(timedOut);
    EXPECT_EQ(reply.data, nullptr);
    // Sent while the late reply is still on its way: the late one comes first on the wire.
    ASSERT_TRUE(Request(201600, {}, kTimeout, &reply, &timedOut));
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(reply.header.messageId, 11u);
    EXPECT_EQ(Data(reply), (std::vector<BYTE>{0xbb, 0xbb}));
    FreeMsgRecordData(&reply);
    EXPECT_TRUE(m_server.WaitLine("replied msg=1 code=10"));
    EXPECT_TRUE(m_server.WaitLine("replied msg=2 code=11"));
    // After the late reply arrived on its own, requests still pair with their replies.
    timespec pause{0, 100000000};
    nanosleep(&pause, nullptr);
    ASSERT_TRUE(Request(201700, {7}, kTimeout, &reply, &timedOut));
    EXPECT_EQ(Data(reply), std::vector<BYTE>{7});
    FreeMsgRecordData(&reply);
    EXPECT_FALSE(m_notify.WaitFor(NTF_CONNECTION_ERROR, nullptr, 100));
}

TEST_F(MsgSocketTest, ServerClosingGivesConnectionClosed) {
    ASSERT_TRUE(Connect());
    ASSERT_EQ(m_server.Command("close"), "ok close");
    NotifyRecord r;
    ASSERT_TRUE(m_notify.WaitFor(NTF_CONNECTION_CLOSED, &r));
    EXPECT_TRUE(r.data.empty());
    EXPECT_EQ(r.context.messageId, 0u);
    EXPECT_EQ(r.context.connectionId, m_socket.GetConnectionId());
}

// After a framing error the rest of what was received is dropped: a frame that came in the same
// write after the bad one is never delivered, while the next write (starting on a frame) is.
TEST_F(MsgSocketTest, WhatFollowsABadFrameIsDropped) {
    ASSERT_TRUE(Connect());
    ASSERT_EQ(m_server.Command("hostile badcrc-then-push"), "ok hostile");
    ASSERT_TRUE(m_notify.WaitFor(NTF_CONNECTION_ERROR));
    ASSERT_EQ(m_server.Command("push 211060 size=10"), "ok push");
    ASSERT_TRUE(m_notify.WaitFor(211060));
    EXPECT_EQ(m_notify.Ids(), (std::vector<DWORD>{NTF_CONNECTION_ERROR, 211060}));
}

// Requests from two threads at once: each gets the reply to its own message, never the other's.
TEST_F(MsgSocketTest, ConcurrentRequestsEachGetTheirOwnReply) {
    ASSERT_TRUE(Connect());
    std::atomic<int> mismatches{0};
    auto run = [&](BYTE tag) {
        for (int i = 0; i < 25; ++i) {
            std::vector<BYTE> data{tag, static_cast<BYTE>(i)};
            MSG_RECORD reply{};
            BOOL timedOut = FALSE;
            if (!Request(200400, data, kTimeout, &reply, &timedOut) || Data(reply) != data) ++mismatches;
            FreeMsgRecordData(&reply);
        }
    };
    std::thread a(run, 0xA0), b(run, 0xB0);
    a.join();
    b.join();
    EXPECT_EQ(mismatches, 0);
    EXPECT_FALSE(m_notify.WaitFor(NTF_CONNECTION_ERROR, nullptr, 50));
}

TEST_F(MsgSocketTest, CloseWhileARequestWaitsWakesItAndFreesNothingEarly) {
    ASSERT_TRUE(Connect());
    ASSERT_EQ(m_server.Command("rule * silent"), "ok rule");
    std::atomic<int> result{-1};
    std::atomic<int> timedOut{-1};
    std::thread requester([&] {
        MSG_RECORD reply{};
        BOOL t = FALSE;
        result = Request(201300, Pattern(10), 20000, &reply, &t);
        timedOut = t;
    });
    ASSERT_TRUE(m_server.WaitLine("request id=201300"));
    timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    m_socket.Close();
    clock_gettime(CLOCK_MONOTONIC, &end);
    requester.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(timedOut, 1);
    EXPECT_LT((end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9, 3.0);
    EXPECT_EQ(m_socket.GetConnectionId(), 0u);
    MSG_RECORD reply{};
    BOOL t = FALSE;
    EXPECT_FALSE(Request(201300, {}, 100, &reply, &t));
    m_socket.Close();
}

// Every hostile frame ends the read with NTF_CONNECTION_ERROR, nothing of it is delivered, and the
// socket can still be closed. A reset peer then refuses sends without raising SIGPIPE.
TEST_F(MsgSocketTest, HostileFramesEndTheSessionWithConnectionError) {
    struct Case {
        const char* command;
        bool request;  // a request must wait for the reply that comes instead
    };
    const Case cases[] = {
        {"hostile badcrc", false},
        {"hostile length 4057", false},
        {"hostile length 56", false},
        {"hostile length 24", false},
        {"hostile length 0", false},
        {"hostile length 2147483647", false},
        {"hostile length 4294967280", false},
        {"hostile kind 3", false},
        {"hostile fraglen", false},
        {"hostile zeroid", false},
        {"hostile reply-ahead", false},
        {"hostile reply-ahead", true},
        {"hostile oversize", false},
        {"hostile reset", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(Connect());
        std::thread requester;
        if (c.request) {
            ASSERT_EQ(m_server.Command("rule * silent times=1"), "ok rule");
            requester = std::thread([&] {
                MSG_RECORD reply{};
                BOOL t = FALSE;
                EXPECT_FALSE(Request(201400, {}, 20000, &reply, &t));
            });
            ASSERT_TRUE(m_server.WaitLine("request id=201400"));
        }
        ASSERT_EQ(m_server.Command(c.command), "ok hostile");
        // An oversized message breaks the stream more than once (its later fragments arrive cut), so
        // errors of an earlier connection may still be queued: this connection's must come.
        NotifyRecord r;
        for (;;) {
            ASSERT_TRUE(m_notify.WaitFor(NTF_CONNECTION_ERROR, &r));
            if (r.context.connectionId == m_socket.GetConnectionId()) break;
            ASSERT_LT(r.context.connectionId, m_socket.GetConnectionId());
        }
        if (std::string(c.command) == "hostile reset") {
            MSG_RECORD reply{};
            BOOL t = FALSE;
            for (int i = 0; i < 3; ++i) EXPECT_FALSE(Request(201210, Pattern(5000), 100, &reply, &t, FALSE));
        }
        m_socket.Close();
        if (requester.joinable()) requester.join();
        ASSERT_TRUE(m_server.WaitLine("closed"));
    }
    for (DWORD id : m_notify.Ids()) EXPECT_EQ(id, NTF_CONNECTION_ERROR);
}

// A socket made with a fragment size of 0 splits nothing: its sends go out empty, without a crash.
TEST_F(MsgSocketTest, AZeroFragmentSizeSendsNothing) {
    CMsgSocket socket(kDefaultPayloadKey, 128, CODEC_AES, 0, TRUE, 0);
    ASSERT_TRUE(socket.Connect("127.0.0.1", m_server.Port(), 10, nullptr, m_notify.Id(), CONNECT_GREETING,
                               reinterpret_cast<const BYTE*>(GREETING_TEXT), sizeof GREETING_TEXT, 10000));
    ASSERT_TRUE(m_server.WaitLine("greeting ok"));
    MSG_RECORD reply{};
    BOOL timedOut = FALSE;
    EXPECT_TRUE(SendRequest(socket, 201210, Pattern(100), 100, &reply, &timedOut, FALSE));
    std::string line;
    EXPECT_FALSE(m_server.WaitLine("request ", &line, 200)) << line;
    socket.Close();
}

TEST_F(MsgSocketTest, ConnectFailsWhenRefusedUnresolvedOrTimedOut) {
    // A port nobody listens on.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    int port = ntohs(address.sin_port);
    close(fd);
    EXPECT_FALSE(m_socket.Connect("127.0.0.1", port, 10, nullptr, m_notify.Id(), CONNECT_GREETING,
                                  reinterpret_cast<const BYTE*>(GREETING_TEXT), sizeof GREETING_TEXT, 10000));
    EXPECT_EQ(m_socket.GetSocket(), INVALID_SOCKET);
    EXPECT_FALSE(m_socket.Connect("no-such-host.invalid", 1, 1, nullptr, m_notify.Id(), CONNECT_GREETING,
                                  reinterpret_cast<const BYTE*>(GREETING_TEXT), sizeof GREETING_TEXT, 10000));

    // A listener that never accepts, its queue full: the handshake gets no answer within 1 s.
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    address.sin_port = 0;
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener, 0);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        int f = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(f, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(f);
    }
    timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    EXPECT_FALSE(m_socket.Connect("127.0.0.1", ntohs(address.sin_port), 1, nullptr, m_notify.Id(),
                                  CONNECT_GREETING, reinterpret_cast<const BYTE*>(GREETING_TEXT),
                                  sizeof GREETING_TEXT, 10000));
    clock_gettime(CLOCK_MONOTONIC, &end);
    double spent = (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
    EXPECT_GT(spent, 0.9);
    EXPECT_LT(spent, 3.0);
    for (int f : fillers) close(f);
    close(listener);

    // And it still connects afterwards.
    EXPECT_TRUE(Connect());
}

// The framing seen from the server, with the cipher off so that the layered stream has an exact
// length: 3933 bytes of data make a stream of 4001 bytes, two packets.
class PlainMsgSocketTest : public MsgSocketTest {
protected:
    PlainMsgSocketTest() : MsgSocketTest({"--plain"}, 0) {}
};

TEST_F(PlainMsgSocketTest, StreamOf4001BytesGoesOutAsTwoPackets) {
    ASSERT_TRUE(Connect());
    MSG_RECORD reply{};
    BOOL timedOut = FALSE;
    ASSERT_TRUE(Request(200300, Pattern(4001 - kLayerPrefixSize * 2 - 28), kTimeout, &reply, &timedOut));
    FreeMsgRecordData(&reply);
    ASSERT_TRUE(m_server.WaitLine("request id=200300"));
    std::vector<std::string> packets = m_server.Lines("packet ");
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0], "packet kind=1 seq=1 id=1 index=1 last=0 wants=1 crc=1 length=4056");
    EXPECT_EQ(packets[1], "packet kind=1 seq=2 id=1 index=2 last=1 wants=1 crc=1 length=57");
    // The other way: a last packet of L = 57 carries its one byte into the message.
    std::vector<BYTE> data = Pattern(4001 - kLayerPrefixSize * 2 - 28);
    ASSERT_EQ(m_server.Command("push 211070 size=" + std::to_string(data.size())), "ok push");
    NotifyRecord r;
    ASSERT_TRUE(m_notify.WaitFor(211070, &r));
    EXPECT_EQ(r.data, data);
}

}  // namespace
