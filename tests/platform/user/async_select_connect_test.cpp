// FD_CONNECT and FD_ACCEPT from the poller, and MsgWaitForMultipleObjects.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/base/clock.h"
#include "platform/user/kernel.h"
#include "platform/user/winsock.h"
#include "tests/platform/user/user_test_support.h"
#include "tests/support/loopback.h"

namespace {

// Lies above WM_USER, so no system message the window gets while it is pumped can be mistaken for
// it.
constexpr UINT WM_TEST_EVENT = WM_USER + 77;

// A port that nothing listens on: bound, never listening, kept open so nobody else takes it.
struct ClosedPort {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    ClosedPort() {
        // Port 0 lets the system choose a free port. PortOf reads the choice back, so it has to
        // run after bind.
        sockaddr_in address = Loopback(0);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        port = PortOf(fd);
    }
    ~ClosedPort() { close(fd); }
};

// One WM_TEST_EVENT taken apart: wParam holds the socket, the low word of lParam the FD_ code and
// the high word the error, which is 0 on success.
struct Event {
    SOCKET socket;
    WORD event;
    WORD error;
};

// Collects socket notifications for one window. They arrive as posted messages, so m_events grows
// only while the test thread pumps; a test has to go through WaitEvents or Settle before it looks.
class SocketEvents : public ::testing::Test {
protected:
    void SetUp() override {
        // The procedure keeps a pointer to the fixture, so the window must be gone before the
        // fixture is. TearDown sees to that.
        m_window = TestWindows::Get().Create([this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_TEST_EVENT) m_events.push_back({static_cast<SOCKET>(w), WSAGETSELECTEVENT(l), WSAGETSELECTERROR(l)});
            return DefWindowProc(h, m, w, l);
        });
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override {
        // The sockets go first, while the window they report to still exists.
        for (SOCKET s : m_sockets) closesocket(s);
        DestroyWindow(m_window);
    }
    SOCKET NewSocket() {
        // The socket is recorded here so that TearDown closes it even when an assertion ends the
        // test early. Plain descriptors from socket() and accept() are not in the list, and the
        // tests close those themselves.
        SOCKET s = WsSocket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        EXPECT_NE(s, INVALID_SOCKET);
        m_sockets.push_back(s);
        return s;
    }
    // Pumps until `count` events came (bounded); returns them all.
    std::vector<Event> WaitEvents(size_t count) {
        MSG msg;
        // The condition itself does the pumping. The inner loop stops as soon as the count is
        // reached, so later messages stay queued for the next call. If the time runs out the list
        // is shorter than asked, which is why callers check its size.
        WaitUntil([&] {
            while (m_events.size() < count && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
            return m_events.size() >= count;
        });
        return m_events;
    }
    // Pumps for a short while: for checks that nothing more comes.
    std::vector<Event> Settle(int ms = 30) {
        // The result is the whole list since it was last cleared, not just what came in this
        // period, so callers compare it with the total so far.
        DispatchFor(ms);
        return m_events;
    }

    HWND m_window = nullptr;
    std::vector<Event> m_events;
    std::vector<SOCKET> m_sockets;
};

TEST_F(SocketEvents, ConnectEndsWithFdConnectThenFdWriteAndAFreshSocketIsQuiet) {
    SOCKET listener = NewSocket();
    sockaddr_in any = Loopback(0);
    ASSERT_EQ(WsBind(listener, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
    ASSERT_EQ(WsListen(listener, 4), 0);
    SOCKET client = NewSocket();
    // Registered before it connects, as the framework's sockets are: a socket that never connected
    // must not look writable or hung up.
    ASSERT_EQ(WSAAsyncSelect(client, m_window, WM_TEST_EVENT, FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE), 0);
    // Registration alone must post nothing: the socket has neither a peer nor a pending connect.
    EXPECT_TRUE(Settle().empty());
    // A SOCKET is used as a plain descriptor number here, so the C library calls and PortOf take
    // it after a cast.
    sockaddr_in target = Loopback(PortOf(static_cast<int>(listener)));
    int result = WsConnect(client, reinterpret_cast<sockaddr*>(&target), sizeof target);
    // A loopback connect may finish within the call or stay pending. Both are fine, and the error
    // is read only in the second case.
    EXPECT_TRUE(result == 0 || WSAGetLastError() == WSAEWOULDBLOCK) << WSAGetLastError();
    auto events = WaitEvents(2);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].socket, client);
    // The order matters as well as the set: a client that starts sending on FD_WRITE must have
    // heard of the connection first.
    EXPECT_EQ(events[0].event, FD_CONNECT);
    EXPECT_EQ(events[0].error, 0);
    EXPECT_EQ(events[1].event, FD_WRITE);
    // Data from the peer comes as FD_READ after that.
    int server = accept(static_cast<int>(listener), nullptr, nullptr);
    ASSERT_GE(server, 0);
    ASSERT_EQ(write(server, "x", 1), 1);
    // The count includes the two events already seen, so 3 means one more.
    events = WaitEvents(3);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].event, FD_READ);
    close(server);
}

TEST_F(SocketEvents, RefusedConnectGivesFdConnectWithTheErrorAndNothingMore) {
    ClosedPort closed;
    SOCKET client = NewSocket();
    ASSERT_EQ(WSAAsyncSelect(client, m_window, WM_TEST_EVENT, FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE), 0);
    sockaddr_in target = Loopback(closed.port);
    int result = WsConnect(client, reinterpret_cast<sockaddr*>(&target), sizeof target);
    // A refusal returned by the call itself leaves no pending connect to report on, so the rest of
    // the test would have nothing to check.
    if (result != 0 && WSAGetLastError() == WSAECONNREFUSED) GTEST_SKIP() << "the refusal came at once";
    ASSERT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    auto events = WaitEvents(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, FD_CONNECT);
    // The reason travels in the high word of lParam, so the window learns it without asking the
    // socket.
    EXPECT_EQ(events[0].error, WSAECONNREFUSED);
    EXPECT_EQ(Settle().size(), 1u) << "a failed connect gives no FD_WRITE or FD_CLOSE";
}

TEST_F(SocketEvents, AcceptComesOnceUntilWsAcceptAndAgainForTheNextConnection) {
    // Interest in FD_ACCEPT may be stated before the socket listens or after; both orders must
    // lead to the same events.
    struct Case {
        const char* name;
        bool registerBeforeListen;
    } cases[] = {{"registered, then listening", true}, {"listening, then registered", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases run on one fixture, so the list starts empty again and the indexes below
        // count from 0. The listener of the first case stays open until TearDown, and the socket
        // check below tells the two apart.
        m_events.clear();
        SOCKET listener = NewSocket();
        sockaddr_in any = Loopback(0);
        ASSERT_EQ(WsBind(listener, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
        if (c.registerBeforeListen) {
            ASSERT_EQ(WSAAsyncSelect(listener, m_window, WM_TEST_EVENT, FD_ACCEPT), 0);
        }
        ASSERT_EQ(WsListen(listener, 4), 0);
        if (!c.registerBeforeListen) {
            ASSERT_EQ(WSAAsyncSelect(listener, m_window, WM_TEST_EVENT, FD_ACCEPT), 0);
        }
        EXPECT_TRUE(Settle().empty());

        sockaddr_in target = Loopback(PortOf(static_cast<int>(listener)));
        // These clients are plain blocking descriptors. The system completes their handshakes from
        // the backlog of 4 before anyone accepts, so one thread can connect both and then accept.
        int first = socket(AF_INET, SOCK_STREAM, 0), second = socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_EQ(connect(first, reinterpret_cast<sockaddr*>(&target), sizeof target), 0);
        ASSERT_EQ(connect(second, reinterpret_cast<sockaddr*>(&target), sizeof target), 0);
        auto events = WaitEvents(1);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].event, FD_ACCEPT);
        EXPECT_EQ(events[0].socket, listener);
        EXPECT_EQ(Settle().size(), 1u) << "two pending connections, one FD_ACCEPT until the accept";

        sockaddr_in peer{};
        // Goes in as the room for the address and comes back as the size written.
        int length = sizeof peer;
        SOCKET accepted = WsAccept(listener, reinterpret_cast<sockaddr*>(&peer), &length);
        ASSERT_NE(accepted, INVALID_SOCKET);
        EXPECT_EQ(length, static_cast<int>(sizeof peer));
        EXPECT_EQ(peer.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
        m_sockets.push_back(accepted);
        // Taking the first connection arms the notification again. Since the second is already
        // waiting, another FD_ACCEPT is due without any new connect: two events in all.
        events = WaitEvents(2);
        ASSERT_EQ(events.size(), 2u) << "the second connection is still pending";
        EXPECT_EQ(events[1].event, FD_ACCEPT);
        // The peer address is optional; null for both pointers must work.
        SOCKET next = WsAccept(listener, nullptr, nullptr);
        ASSERT_NE(next, INVALID_SOCKET);
        m_sockets.push_back(next);
        // Nothing is pending now: the accept fails without blocking, and no event follows.
        EXPECT_EQ(WsAccept(listener, nullptr, nullptr), INVALID_SOCKET);
        EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
        // Still two: the accept that emptied the backlog must not have posted a third.
        EXPECT_EQ(Settle().size(), 2u);
        close(first);
        close(second);
    }
}

TEST_F(SocketEvents, SocketsConnectedOrListeningThroughTheCLibraryAreServedToo) {
    SOCKET listener = NewSocket();
    sockaddr_in any = Loopback(0);
    ASSERT_EQ(WsBind(listener, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
    // Plain listen and connect go around WsListen and WsConnect, so the events may not depend on
    // those wrappers having been called.
    ASSERT_EQ(listen(static_cast<int>(listener), 4), 0);
    ASSERT_EQ(WSAAsyncSelect(listener, m_window, WM_TEST_EVENT, FD_ACCEPT), 0);
    SOCKET client = NewSocket();
    sockaddr_in target = Loopback(PortOf(static_cast<int>(listener)));
    // Runs before WSAAsyncSelect, which makes a socket non-blocking; a connect after it could
    // return before it is done.
    ASSERT_EQ(connect(static_cast<int>(client), reinterpret_cast<sockaddr*>(&target), sizeof target), 0);
    ASSERT_EQ(WSAAsyncSelect(client, m_window, WM_TEST_EVENT, FD_WRITE), 0);
    auto events = WaitEvents(2);
    ASSERT_EQ(events.size(), 2u);
    // The events belong to two independent sockets and may come in either order, so each is looked
    // for rather than indexed.
    bool accept = false, write = false;
    for (const Event& e : events) {
        accept |= e.socket == listener && e.event == FD_ACCEPT;
        write |= e.socket == client && e.event == FD_WRITE;
    }
    EXPECT_TRUE(accept);
    EXPECT_TRUE(write);
}

class MsgWait : public ::testing::Test {
protected:
    void SetUp() override {
        MSG msg;
        // Messages left on this thread by an earlier test would count as new input and end a wait
        // too soon.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        // Auto-reset and not signalled at first: a wait that succeeds on it also uses the signal
        // up.
        m_event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    }
    void TearDown() override {
        // Takes back a clock a test has installed, also when an assertion cut that test short.
        SetClock(nullptr);
        CloseHandle(m_event);
    }
    HANDLE m_event = nullptr;
};

TEST_F(MsgWait, ASignalledHandleWinsOverAMessage) {
    ASSERT_TRUE(PostMessage(nullptr, WM_USER + 1, 0, 0));
    SetEvent(m_event);
    // A timeout of 0 turns the wait into a poll. Handle and message are both ready, and the
    // handle's index 0 is reported. That wait resets the event, so the next one can only report
    // the message, whose index is the handle count: 1.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &m_event, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0);
    // The message is still new: the wait has not looked at the queue for the caller.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &m_event, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
}

TEST_F(MsgWait, OnlyMessagesThatCameAfterTheThreadLookedWakeIt) {
    ASSERT_TRUE(PostMessage(nullptr, WM_USER + 1, 0, 0));
    MSG msg;
    // Looked at but left in the queue: no longer new.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &m_event, FALSE, 0, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
    // Handles only: a message does not count.
    ASSERT_TRUE(PostMessage(nullptr, WM_USER + 2, 0, 0));
    // With a wake mask of 0 the new message must stay unnoticed, though the same call with
    // QS_ALLINPUT would report it.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &m_event, FALSE, 0, 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST_F(MsgWait, APostFromAnotherThreadEndsTheWait) {
    // Taken here because inside the lambda the call would give the poster's own id.
    DWORD self = GetCurrentThreadId();
    // Uses the queue once before another thread posts to it; the loop below then empties it, so
    // nothing old can end the wait.
    PostMessage(nullptr, WM_NULL, 0, 0);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    std::atomic<bool> waiting{false};
    std::thread poster([&] {
        WaitUntil([&] { return waiting.load(); });
        PostThreadMessage(self, WM_USER + 5, 0, 0);
    });
    // Set just before the wait, so the post may land shortly before the wait begins or during it.
    // It must end the wait in both cases, because the message is new.
    waiting = true;
    DWORD result = MsgWaitForMultipleObjects(1, &m_event, FALSE, 10000, QS_ALLINPUT);
    // Joined before the assertions: leaving the test with a joinable thread would end the process.
    poster.join();
    EXPECT_EQ(result, WAIT_OBJECT_0 + 1);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 5);
}

TEST_F(MsgWait, TimesOutOnThePlatformClockAndWakesForADueTimer) {
    ManualClock clock(1000);
    SetClock(&clock);
    std::atomic<bool> done{false};
    // Moves the clock 100 ms for about every real millisecond, so the 2000 ms wait takes some 20
    // steps instead of two seconds.
    std::thread mover([&] {
        while (!done) {
            clock.Advance(100);
            timespec pause{0, 1000000};
            nanosleep(&pause, nullptr);
        }
    });
    uint64_t start = clock.NowMs();
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &m_event, FALSE, 2000, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_GE(clock.NowMs() - start, 2000u);

    UINT_PTR timer = SetTimer(nullptr, 0, 500, nullptr);
    ASSERT_NE(timer, 0u);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    start = clock.NowMs();
    // The timer is due after 500 ms, far inside the 60000 ms limit. It counts as a message, hence
    // index 1 and not a timeout.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &m_event, FALSE, 60000, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    EXPECT_LT(clock.NowMs() - start, 60000u);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_TIMER);
    KillTimer(nullptr, timer);
    // The thread uses clock and done by reference, so it has to stop before they go out of scope.
    done = true;
    mover.join();
}

TEST_F(MsgWait, BadArgumentsFail) {
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &m_event, TRUE, 0, QS_ALLINPUT), WAIT_FAILED);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
    // The queue takes one of the places, so with messages the highest handle count is one less
    // than MAXIMUM_WAIT_OBJECTS. The array holds a single handle, so the count has to be refused
    // before the handles are read.
    EXPECT_EQ(MsgWaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, &m_event, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
