// Holding back a socket's read events while the caller reads it itself.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "platform/user/winsock.h"
#include "tests/platform/user/user_test_support.h"
#include "tests/support/loopback.h"

namespace {

constexpr UINT WM_HOLD_SOCKET = WM_USER + 51;

class HoldReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(0);
        ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(listener, 1), 0);
        address = Loopback(PortOf(listener));
        m_client = WsSocket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        ASSERT_EQ(WsConnectTimeout(m_client, reinterpret_cast<sockaddr*>(&address), sizeof address, 2000), 0);
        m_server = accept(listener, nullptr, nullptr);
        close(listener);
        ASSERT_GE(m_server, 0);
        m_window = TestWindows::Get().Create([this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_HOLD_SOCKET) m_events.push_back(WSAGETSELECTEVENT(l));
            return DefWindowProc(h, m, w, l);
        });
        ASSERT_EQ(WSAAsyncSelect(m_client, m_window, WM_HOLD_SOCKET, FD_READ | FD_CLOSE), 0);
    }
    void TearDown() override {
        closesocket(m_client);
        if (m_server >= 0) close(m_server);
        DestroyWindow(m_window);
    }
    // Pumps for `ms` and returns the events that came.
    std::vector<WORD> Pump(int ms) {
        m_events.clear();
        DispatchFor(ms);
        return m_events;
    }
    // Pumps until an event comes (bounded).
    WORD Next() {
        m_events.clear();
        bool got = DispatchUntil([&] { return !m_events.empty(); });
        EXPECT_TRUE(got) << "no socket event";
        return got ? m_events.front() : 0;
    }

    int m_server = -1;
    SOCKET m_client = INVALID_SOCKET;
    HWND m_window = nullptr;
    std::vector<WORD> m_events;
};

TEST_F(HoldReadTest, HeldDataGivesNoEventUntilReleased) {
    ASSERT_EQ(WsHoldReadEvents(m_client, TRUE), 0);
    ASSERT_EQ(write(m_server, "abc", 3), 3);
    EXPECT_TRUE(Pump(50).empty()) << "FD_READ while held";
    // Released with the data still there: its FD_READ comes, once.
    ASSERT_EQ(WsHoldReadEvents(m_client, FALSE), 0);
    EXPECT_EQ(Next(), FD_READ);
    EXPECT_TRUE(Pump(30).empty());
    char buffer[8];
    EXPECT_EQ(WsRecv(m_client, buffer, sizeof buffer, 0), 3);
    ASSERT_EQ(write(m_server, "d", 1), 1);
    EXPECT_EQ(Next(), FD_READ);
}

// An FD_READ that was posted and never followed by a recv (the reader took the bytes with the C
// library) is enabled again by the release, as a recv would.
TEST_F(HoldReadTest, ReleaseEnablesAnEventThatWasUsedUp) {
    ASSERT_EQ(write(m_server, "abc", 3), 3);
    EXPECT_EQ(Next(), FD_READ);
    ASSERT_EQ(WsHoldReadEvents(m_client, TRUE), 0);
    char buffer[8];
    EXPECT_EQ(recv(static_cast<int>(m_client), buffer, sizeof buffer, MSG_DONTWAIT), 3);
    ASSERT_EQ(write(m_server, "de", 2), 2);
    EXPECT_EQ(recv(static_cast<int>(m_client), buffer, sizeof buffer, MSG_DONTWAIT), 2);
    ASSERT_EQ(WsHoldReadEvents(m_client, FALSE), 0);
    EXPECT_TRUE(Pump(30).empty()) << "FD_READ without data";
    ASSERT_EQ(write(m_server, "f", 1), 1);
    EXPECT_EQ(Next(), FD_READ);
}

// The end of the stream while held is told after the release.
TEST_F(HoldReadTest, CloseWhileHeldComesAfterTheRelease) {
    ASSERT_EQ(WsHoldReadEvents(m_client, TRUE), 0);
    close(m_server);
    m_server = -1;
    EXPECT_TRUE(Pump(50).empty()) << "event while held";
    ASSERT_EQ(WsHoldReadEvents(m_client, FALSE), 0);
    EXPECT_EQ(Next(), FD_CLOSE);
}

TEST_F(HoldReadTest, UnregisteredAndBadSocketsAreTold) {
    SOCKET other = WsSocket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_EQ(WsHoldReadEvents(other, TRUE), 0);
    closesocket(other);
    EXPECT_EQ(WsHoldReadEvents(INVALID_SOCKET, TRUE), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

}  // namespace
