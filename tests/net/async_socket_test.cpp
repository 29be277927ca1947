// The framework's asynchronous socket on loopback: events as virtual calls on the owning thread,
// Accept, Detach/Attach hand-over, and events of a closed socket never reaching a new owner of the
// same descriptor number.
#include "platform/afx/async_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/user/user.h"

namespace {

// Runs the thread's message loop until the condition holds. Each round handles every queued
// message first and then tests, so the socket callbacks run inside this call. ms counts rounds
// with a 1 ms sleep each, not measured time, so the default waits at least about five seconds
// before giving up.
bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
    MSG msg;
    for (int waited = 0; waited < ms; ++waited) {
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        if (done()) return true;
        timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    // The last drain may have handled an event that arrived during the final sleep, so the
    // condition is tested once more.
    return done();
}

// The condition is never true, so this pumps for the full 30 rounds. Tests use it to give an
// unwanted event time to show up before asserting that none came.
void Settle() {
    PumpUntil([] { return false; }, 30);
}

// Records its events; replies with a scripted text when writable.
class Recorder : public CAsyncSocket {
public:
    std::vector<std::string> events;
    std::string received;
    std::string toSend;
    // Not owned. When null, OnAccept only records the event; when set, the target must outlive the
    // pumping.
    CAsyncSocket* acceptInto = nullptr;

    void OnConnect(int error) override { events.push_back("connect " + std::to_string(error)); }
    // The text is cleared once sent, so a later writable event does not send it again.
    void OnSend(int error) override {
        events.push_back("send " + std::to_string(error));
        if (!toSend.empty()) {
            EXPECT_EQ(Send(toSend.data(), static_cast<int>(toSend.size())), static_cast<int>(toSend.size()));
            toSend.clear();
        }
    }
    // Takes at most 256 bytes per event and appends them, because TCP may deliver one send in
    // several pieces. A result of zero or less adds nothing.
    void OnReceive(int error) override {
        events.push_back("receive " + std::to_string(error));
        char buffer[256];
        int got = Receive(buffer, sizeof buffer);
        if (got > 0) received.append(buffer, static_cast<size_t>(got));
    }
    void OnAccept(int error) override {
        events.push_back("accept " + std::to_string(error));
        if (acceptInto) {
            sockaddr_in peer{};
            int length = sizeof peer;
            EXPECT_TRUE(Accept(*acceptInto, reinterpret_cast<sockaddr*>(&peer), &length));
            // sin_addr is in network byte order, hence the htonl on the constant.
            EXPECT_EQ(peer.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
        }
    }
    void OnClose(int error) override { events.push_back("close " + std::to_string(error)); }

    // Matches the whole string including the error code, so "close 0" is not satisfied by a close
    // that carries an error.
    bool Has(const std::string& event) const {
        for (auto& e : events)
            if (e == event) return true;
        return false;
    }
};

// The listeners bind to port 0 and the system picks a free port, so the real number has to be
// asked for after Create.
UINT LocalPort(CAsyncSocket& socket) {
    char address[32];
    UINT port = 0;
    EXPECT_TRUE(socket.GetSockName(address, sizeof address, &port));
    return port;
}

TEST(AsyncSocket, ConnectAcceptExchangeAndCloseAsEvents) {
    Recorder listener, server, client;
    // Has to be set before the first pump, since the accept happens inside the listener's
    // callback.
    listener.acceptInto = &server;
    ASSERT_TRUE(listener.Create(0, SOCK_STREAM, FD_ACCEPT, "127.0.0.1"));
    ASSERT_TRUE(listener.Listen());
    UINT port = LocalPort(listener);
    ASSERT_GT(port, 0u);

    // Both texts are in place before connecting, because the first writable event is what sends
    // them.
    server.toSend = "pong";
    client.toSend = "ping";
    ASSERT_TRUE(client.Create());
    EXPECT_EQ(CAsyncSocket::FromHandle(client.m_hSocket), &client);
    BOOL connected = client.Connect("127.0.0.1", port);
    // A connect on a non-blocking socket normally fails with WSAEWOULDBLOCK while it is still
    // under way; the outcome comes later through OnConnect.
    EXPECT_TRUE(connected || CAsyncSocket::GetLastError() == WSAEWOULDBLOCK);
    ASSERT_TRUE(PumpUntil([&] { return client.received == "pong" && server.received == "ping"; }));
    ASSERT_GE(client.events.size(), 3u);
    // Winsock's order: the connect's end, then writable, then the peer's data.
    EXPECT_EQ(client.events[0], "connect 0");
    EXPECT_EQ(client.events[1], "send 0");
    EXPECT_EQ(client.events[2], "receive 0");
    EXPECT_EQ(listener.events, std::vector<std::string>{"accept 0"});
    // The accepted socket asks for every event: it gets writable first.
    ASSERT_FALSE(server.events.empty());
    EXPECT_EQ(server.events[0], "send 0");

    char peerAddress[32];
    UINT peerPort = 0;
    ASSERT_TRUE(server.GetPeerName(peerAddress, sizeof peerAddress, &peerPort));
    EXPECT_STREQ(peerAddress, "127.0.0.1");
    // The server sees the client under the port that the system gave the client's end, so the two
    // must agree.
    EXPECT_EQ(peerPort, LocalPort(client));

    client.Close();
    EXPECT_EQ(client.m_hSocket, INVALID_SOCKET);
    EXPECT_EQ(CAsyncSocket::FromHandle(client.m_hSocket), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return server.Has("close 0"); }));
}

TEST(AsyncSocket, ConnectToAnUnknownNameFailsWithInvalidArgument) {
    CAsyncSocket socket;
    ASSERT_TRUE(socket.Create());
    // The .invalid top-level domain is reserved and never resolves. An empty host name has to give
    // the same error.
    EXPECT_FALSE(socket.Connect("no-such-host.invalid", 80));
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEINVAL);
    EXPECT_FALSE(socket.Connect("", 80));
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEINVAL);
}

TEST(AsyncSocket, DetachHandsTheHandleOverWithoutClosingItAndAttachResumesEvents) {
    Recorder listener, server, client;
    listener.acceptInto = &server;
    ASSERT_TRUE(listener.Create(0, SOCK_STREAM, FD_ACCEPT, "127.0.0.1"));
    ASSERT_TRUE(listener.Listen());
    ASSERT_TRUE(client.Create());
    client.Connect("127.0.0.1", LocalPort(listener));
    // Both ends must be ready: the client writable, and the server holding the accepted handle
    // that it sends on below.
    ASSERT_TRUE(PumpUntil([&] { return client.Has("send 0") && server.m_hSocket != INVALID_SOCKET; }));

    SOCKET handle;
    {
        Recorder* owner = &client;
        handle = owner->Detach();
        ASSERT_NE(handle, INVALID_SOCKET);
        EXPECT_EQ(client.m_hSocket, INVALID_SOCKET);
        // With nothing left to hand over, a second Detach returns INVALID_SOCKET.
        EXPECT_EQ(client.Detach(), INVALID_SOCKET);
        // Closing or destroying the old owner leaves the handle alone.
        client.Close();
    }
    // F_GETFD fails with -1 on a closed descriptor, so a result of 0 or more shows that the handle
    // is still open.
    EXPECT_GE(fcntl(static_cast<int>(handle), F_GETFD), 0);
    size_t before = client.events.size();
    ASSERT_EQ(server.Send("abc", 3), 3);
    Settle();
    EXPECT_EQ(client.events.size(), before) << "a detached handle's events go nowhere";

    Recorder next;
    // "abc" arrived while nobody owned the handle and still waits in the kernel's receive buffer.
    // Attach must therefore report data that is already there, not just data that comes later.
    ASSERT_TRUE(next.Attach(handle));
    // The temporary is destroyed at the end of this statement. Its refused Attach must not close
    // the handle, which the exchange below still uses.
    EXPECT_FALSE(Recorder().Attach(handle)) << "one owner per handle";
    ASSERT_TRUE(PumpUntil([&] { return next.received == "abc"; }));
    ASSERT_EQ(next.Send("xyz", 3), 3);
    ASSERT_TRUE(PumpUntil([&] { return server.received == "xyz"; }));
}

TEST(AsyncSocket, EventsOfAClosedSocketDoNotReachTheNextOwnerOfItsNumber) {
    Recorder listener, server;
    listener.acceptInto = &server;
    ASSERT_TRUE(listener.Create(0, SOCK_STREAM, FD_ACCEPT, "127.0.0.1"));
    ASSERT_TRUE(listener.Listen());
    auto first = std::make_unique<Recorder>();
    ASSERT_TRUE(first->Create());
    first->Connect("127.0.0.1", LocalPort(listener));
    ASSERT_TRUE(PumpUntil([&] { return first->Has("send 0") && server.Has("send 0"); }));
    // Empties the queue of earlier events, so that the next message found belongs to the data sent
    // below.
    Settle();
    // Data arrives, its FD_READ is posted, and the socket closes before the message is handled.
    ASSERT_EQ(server.Send("stale", 5), 5);
    MSG msg;
    bool posted = false;
    for (int i = 0; i < 5000 && !posted; ++i) {
        // PM_NOREMOVE leaves the message queued, so it is still pending when the socket closes.
        posted = PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
        timespec pause{0, 1000000};
        if (!posted) nanosleep(&pause, nullptr);
    }
    ASSERT_TRUE(posted);
    // Saved first, because Close resets m_hSocket.
    SOCKET number = first->m_hSocket;
    first->Close();
    first.reset();

    Recorder second;
    // POSIX hands out the lowest free descriptor, which is the one just closed.
    ASSERT_TRUE(second.Create());
    EXPECT_EQ(second.m_hSocket, number) << "the descriptor number is normally reused at once";
    Settle();
    // front() is evaluated only if the expectation fails, and then the list has an entry.
    EXPECT_TRUE(second.events.empty()) << second.events.front();
}

}  // namespace
