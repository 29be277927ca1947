/*
 * Runs real loopback connections to check how socket events become window messages and how a timed
 * connect ends. The fixture connects a client, accepts its peer as a plain descriptor, and
 * registers the client with a window whose handler stores the decoded events. Tests then act on
 * the peer side and pump this thread's queue, since events are seen only when their messages are
 * read. FD_WRITE comes first after registration, so a test takes it before looking for other
 * events. The connect test stands apart and needs no window.
 */
#include "platform/user/winsock.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "tests/platform/user/user_test_support.h"
#include "tests/support/loopback.h"

namespace {

constexpr UINT WM_TEST_SOCKET = WM_USER + 50;

// A listening loopback socket on a free port.
int Listen(int backlog, int* port) {
    // Port 0 lets the system pick a free port, which is read back after binding. The caller owns
    // the returned descriptor.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(fd, backlog), 0);
    *port = PortOf(fd);
    return fd;
}

// The two halves of a socket message's lParam: the low word is the event, the high word its error,
// 0 for success.
struct Event {
    WORD event;
    WORD error;
};

class AsyncSelectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A send on a reset connection must not raise SIGPIPE: keep its default, deadly action.
        signal(SIGPIPE, SIG_DFL);
        int port = 0;
        m_listener = Listen(4, &port);
        m_client = WsSocket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = Loopback(port);
        // The system completes the handshake into the listener's queue, so connecting can finish
        // before accept is called and one thread can play both sides.
        ASSERT_EQ(WsConnectTimeout(m_client, reinterpret_cast<sockaddr*>(&address), sizeof address, 2000), 0);
        m_server = accept(m_listener, nullptr, nullptr);
        ASSERT_GE(m_server, 0);
        m_window = TestWindows::Get().Create([this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_TEST_SOCKET) {
                EXPECT_EQ(w, m_client);
                m_events.push_back({WSAGETSELECTEVENT(l), WSAGETSELECTERROR(l)});
            }
            return DefWindowProc(h, m, w, l);
        });
        // Registration needs the window to exist already. It also makes the socket non-blocking,
        // which is why an empty WsRecv later reports WSAEWOULDBLOCK instead of waiting.
        ASSERT_EQ(WSAAsyncSelect(m_client, m_window, WM_TEST_SOCKET, FD_READ | FD_WRITE | FD_CLOSE), 0);
    }
    void TearDown() override {
        closesocket(m_client);
        // Tests that close the peer themselves set it to -1, so that its number, possibly reused
        // by then, is not closed twice.
        if (m_server >= 0) close(m_server);
        close(m_listener);
        DestroyWindow(m_window);
    }
    // Pumps for `ms` of real time and returns the events that arrived.
    std::vector<Event> Pump(int ms) {
        m_events.clear();
        DispatchFor(ms);
        return m_events;
    }
    // Pumps until an event comes (bounded) and returns it.
    Event Next() {
        m_events.clear();
        // The condition is checked before each dispatch, so pumping stops at the first event and
        // later ones stay queued for the next call.
        bool got = DispatchUntil([&] { return !m_events.empty(); });
        EXPECT_TRUE(got) << "no socket event";
        // The fallback matches neither a real event nor a success, so the caller's own checks fail
        // too.
        return got ? m_events.front() : Event{0, 0xFFFF};
    }

    int m_listener = -1;
    int m_server = -1;
    SOCKET m_client = INVALID_SOCKET;
    HWND m_window = nullptr;
    std::vector<Event> m_events;
};

TEST_F(AsyncSelectTest, ReadComesOnceUntilRecvAndCloseComesAfterTheData) {
    Event first = Next();
    EXPECT_EQ(first.event, FD_WRITE);
    EXPECT_TRUE(Pump(30).empty()) << "FD_WRITE again without a blocked send";

    ASSERT_EQ(write(m_server, "abc", 3), 3);
    Event read = Next();
    EXPECT_EQ(read.event, FD_READ);
    EXPECT_EQ(read.error, 0);
    ASSERT_EQ(write(m_server, "def", 3), 3);
    EXPECT_TRUE(Pump(50).empty()) << "FD_READ again before any recv";

    char buffer[16];
    // A recv enables FD_READ again. Only 2 of the 6 bytes are taken here, so a new event comes at
    // once for the other 4.
    EXPECT_EQ(WsRecv(m_client, buffer, 2, 0), 2);
    EXPECT_EQ(Next().event, FD_READ);
    EXPECT_EQ(WsRecv(m_client, buffer, sizeof buffer, 0), 4);
    EXPECT_EQ(WsRecv(m_client, buffer, sizeof buffer, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);

    // With all data read, the end of the stream is the only thing left to tell, and it comes once,
    // without an error.
    close(m_server);
    m_server = -1;
    Event closed = Next();
    EXPECT_EQ(closed.event, FD_CLOSE);
    EXPECT_EQ(closed.error, 0);
    EXPECT_TRUE(Pump(30).empty());
}

// Data keeps coming while the handler reads: every byte arrives and FD_READ never stops coming, also
// when a recv takes the data that a poll had just seen.
TEST_F(AsyncSelectTest, ReadEventsKeepUpWithAStreamOfSmallWrites) {
    EXPECT_EQ(Next().event, FD_WRITE);
    constexpr int kWrites = 3000;
    std::thread writer([&] {
        for (int i = 0; i < kWrites; ++i) {
            ASSERT_EQ(write(m_server, "0123456789", 10), 10);
            // The short sleeps give the reader chances to empty the socket, so that events have to
            // start again many times during the stream.
            if (i % 16 == 0) usleep(50);
        }
    });
    int total = 0;
    MSG msg;
    bool all = WaitUntil(
        [&] {
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                // Messages are read straight from the queue and not dispatched, so the window's
                // handler and m_events take no part in this test.
                if (msg.message != WM_TEST_SOCKET || WSAGETSELECTEVENT(msg.lParam) != FD_READ) continue;
                char buffer[64];
                // Reads until WsRecv fails for lack of data. An FD_READ whose bytes an earlier
                // round already took just ends the loop at once.
                int n;
                while ((n = WsRecv(m_client, buffer, sizeof buffer, 0)) > 0) total += n;
            }
            return total == kWrites * 10;
        },
        10000);
    // The writer borrows locals and m_server, so it must end before the test does.
    writer.join();
    EXPECT_TRUE(all) << total << " of " << kWrites * 10 << " bytes";
}

TEST_F(AsyncSelectTest, ResetGivesCloseWithAnErrorAndSendsFailWithoutSigpipe) {
    EXPECT_EQ(Next().event, FD_WRITE);
    // Lingering switched on with a time of zero makes close reset the connection instead of ending
    // it in order.
    linger hard{1, 0};
    setsockopt(m_server, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    close(m_server);
    m_server = -1;
    Event closed = Next();
    EXPECT_EQ(closed.event, FD_CLOSE);
    EXPECT_EQ(closed.error, WSAECONNRESET);
    const char data[] = "after the reset";
    int result = 0;
    // Stops at the first failure, so the last error read below belongs to that send.
    for (int i = 0; i < 3 && result != SOCKET_ERROR; ++i) result = WsSend(m_client, data, sizeof data, 0);
    EXPECT_EQ(result, SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
}

TEST(WsConnectTimeout, RefusedFailsAtOnceAndAFullBacklogTimesOut) {
    int port = 0;
    // Opening and closing a listener yields a port on which nobody listens, so the connect is
    // refused well before its 5000 ms are up.
    int closed = Listen(1, &port);
    close(closed);
    SOCKET s = WsSocket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = Loopback(port);
    EXPECT_EQ(WsConnectTimeout(s, reinterpret_cast<sockaddr*>(&address), sizeof address, 5000), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
    DWORD seconds = 0;
    int length = sizeof seconds;
    ASSERT_EQ(WsGetSockOpt(s, SOL_SOCKET, SO_CONNECT_TIME, reinterpret_cast<char*>(&seconds), &length), 0);
    // SO_CONNECT_TIME reports this value for a socket that is not connected, and otherwise the
    // seconds since it connected.
    EXPECT_EQ(seconds, 0xFFFFFFFFu);
    closesocket(s);

    // A listener that never accepts, its queue full: the next handshake gets no answer.
    int listener = Listen(0, &port);
    address = Loopback(port);
    std::vector<SOCKET> fillers;
    int result = 0;
    timespec start, end;
    // How many connections fit in the queue is up to the system, so up to eight are tried until
    // one fails. `start` and `end` then hold the times of that failed attempt.
    for (int i = 0; i < 8 && result == 0; ++i) {
        SOCKET f = WsSocket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        // Earlier sockets stay open to keep their places in the queue.
        fillers.push_back(f);
        clock_gettime(CLOCK_MONOTONIC, &start);
        result = WsConnectTimeout(f, reinterpret_cast<sockaddr*>(&address), sizeof address, 300);
        clock_gettime(CLOCK_MONOTONIC, &end);
        if (result == 0) {
            // Preset to a wrong value, so the 0 expected below must have been written by the call.
            seconds = 1;
            length = sizeof seconds;
            ASSERT_EQ(
                WsGetSockOpt(f, SOL_SOCKET, SO_CONNECT_TIME, reinterpret_cast<char*>(&seconds), &length), 0);
            EXPECT_EQ(seconds, 0u);
        }
    }
    ASSERT_EQ(result, SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
    // The nanosecond part may be negative and still adds up: from 10.9 s to 11.2 s is 1 - 0.7 =
    // 0.3 s.
    double spent = (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
    // The lower bound leaves 50 ms of slack under the 300 ms asked for; the upper one allows for a
    // busy machine.
    EXPECT_GE(spent, 0.25);
    EXPECT_LT(spent, 3.0);
    for (SOCKET f : fillers) closesocket(f);
    close(listener);
}

}  // namespace
