// The blocking proxy socket through real proxy servers on loopback to a plain echo peer: every
// proxy type, with and without credentials, and refusals that come back at once.
#include <arpa/inet.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "net/proxy_socket.h"
#include "tests/integration/proxy/proxy_servers.h"

namespace {

using namespace proxy_test;

// Echoes what each connection sends, on its own threads.
class EchoPeer {
public:
    // The socket is already listening when the constructor returns, so a client may connect at
    // once and waits in the backlog until the accept thread takes it. The port is stored before
    // the thread starts.
    EchoPeer() {
        int port = 0;
        m_listener = ListenOnLoopback(16, &port);
        EXPECT_GE(m_listener, 0) << "the echo peer cannot listen";
        m_port = static_cast<UINT>(port);
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd p{m_listener, POLLIN, 0};
                // The wait is cut into 20 ms slices so that m_stop is looked at again; a bare
                // accept with no client would block and the destructor's join would not return.
                if (poll(&p, 1, 20) <= 0) continue;
                int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                // While the accept thread runs, it alone touches m_echoes, and the destructor
                // reads the vector only after joining it, so no lock is needed.
                if (fd >= 0) m_echoes.emplace_back([this, fd] { Echo(fd); });
            }
        });
    }
    // The order matters: the flag ends the loops, joining the accept thread first fixes the list
    // of echo threads, and the listener closes once nothing polls it. A std::thread destroyed
    // unjoined would terminate the test process.
    ~EchoPeer() {
        m_stop = true;
        m_thread.join();
        for (auto& t : m_echoes) t.join();
        close(m_listener);
    }
    UINT Port() const { return m_port; }

private:
    // Owns fd and closes it on every way out. With a 1024-byte buffer a 3000-byte message goes
    // back in at least three pieces, so the reader has to gather them.
    void Echo(int fd) {
        char buffer[1024];
        while (!m_stop) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            ssize_t r = recv(fd, buffer, sizeof buffer, 0);
            // Zero is the client's close. MSG_NOSIGNAL turns a write to a closed connection into
            // an error, which ends this loop, where a SIGPIPE would end the whole process.
            if (r <= 0 || send(fd, buffer, static_cast<size_t>(r), MSG_NOSIGNAL) != r) break;
        }
        close(fd);
    }
    int m_listener = -1;
    UINT m_port = 0;
    // Set by the destructor's thread and read by the accept and echo threads, hence atomic.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::vector<std::thread> m_echoes;
};

// A port nothing listens on, kept bound so that nothing takes it.
struct DeadPort {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    UINT port = 0;
    // Bound but not passed to listen(), so the kernel rejects a connection immediately and the
    // proxy has a refusal to report. The object must live until the last call that uses its port.
    DeadPort() {
        sockaddr_in address = Loopback();
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        port = static_cast<UINT>(PortOf(fd));
    }
    ~DeadPort() { close(fd); }
};

// Sends through the tunnel's handle and reads the echo back (bounded).
std::string RoundTrip(SOCKET handle, const std::string& text) {
    int fd = static_cast<int>(handle);
    if (send(fd, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) return "send failed";
    std::string got;
    int64_t deadline = NowMs() + 5000;
    // TCP may deliver the echo in pieces, so reading goes on until the length matches. On a close
    // or after 5 s the partial text is returned, and the caller's comparison fails showing what
    // did arrive.
    while (got.size() < text.size() && NowMs() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        char buffer[256];
        // MSG_DONTWAIT keeps the deadline valid even if poll reported data that is no longer
        // there.
        ssize_t r = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (r <= 0) break;
        got.append(buffer, static_cast<size_t>(r));
    }
    return got;
}

// Tunnels to the echo peer and checks the tunnel carries bytes both ways.
void ExpectTunnel(const ProxyServer& proxy, int type, const char* host, UINT port, const char* user,
                  const char* password) {
    SOCKET handle;
    {
        // The inner scope destroys the socket object before the handle is used, so the round trips
        // also show that Detach really gave the handle away. From then on this function owns it
        // and closes it.
        CBlockingProxySocket socket;
        // A failed ASSERT leaves only this helper; the calling test goes on with its next tunnel.
        ASSERT_TRUE(socket.ConnectViaProxy(host, port, type, "127.0.0.1", proxy.Port(), user, password, 10))
            << "reason " << socket.GetFailureReason() << (socket.TimedOut() ? ", timed out" : "");
        handle = socket.Detach();
    }
    ASSERT_NE(handle, INVALID_SOCKET);
    EXPECT_EQ(RoundTrip(handle, "ping through the proxy"), "ping through the proxy");
    // Longer than the buffers at both ends: with 256 bytes a read, RoundTrip needs at least twelve
    // reads to collect it.
    EXPECT_EQ(RoundTrip(handle, std::string(3000, 'x')), std::string(3000, 'x'));
    closesocket(handle);
}

// The call fails from the proxy's answer; a time-out of 30 s would show as TimedOut.
void ExpectRefused(const ProxyServer& proxy, int type, const char* host, UINT port, const char* user,
                   const char* password, int reason) {
    CBlockingProxySocket socket;
    EXPECT_FALSE(socket.ConnectViaProxy(host, port, type, "127.0.0.1", proxy.Port(), user, password, 30));
    EXPECT_FALSE(socket.TimedOut());
    EXPECT_TRUE(socket.ProxyRefused());
    EXPECT_EQ(socket.GetFailureReason(), reason);
    EXPECT_EQ(socket.m_hSocket, INVALID_SOCKET);
}

// A proxy program that is missing fails the test (scripts/setup installs them all), naming its package.
#define REQUIRE_PROXY(proxy) ASSERT_TRUE((proxy)->Available()) << (proxy)->Why()

// A daemon whose program no machine has.
class MissingProxy : public DaemonProxy {
public:
    MissingProxy() {
        Launch("mavo-no-such-proxy", "mavo-no-such-package", [](int) { return std::vector<std::string>{}; });
    }
};

TEST(RealProxies, AMissingProxyProgramFailsTheTestNamingItsPackage) {
    MissingProxy missing;
    EXPECT_FALSE(missing.Available());
    EXPECT_FATAL_FAILURE(
        {
            MissingProxy proxy;
            REQUIRE_PROXY(&proxy);
        },
        "Debian package mavo-no-such-package");
}

TEST(RealProxies, DanteSocks4AndSocks5WithoutCredentials) {
    auto dante = StartDante();
    REQUIRE_PROXY(dante);
    EchoPeer echo;
    ExpectTunnel(*dante, PROXY_SOCKS4, "127.0.0.1", echo.Port(), nullptr, nullptr);
    ExpectTunnel(*dante, PROXY_SOCKS5, "127.0.0.1", echo.Port(), nullptr, nullptr);
    // A name resolved here goes as its address.
    ExpectTunnel(*dante, PROXY_SOCKS5, "localhost", echo.Port(), nullptr, nullptr);
}

TEST(RealProxies, DanteRefusesAClosedTargetAtOnce) {
    auto dante = StartDante();
    REQUIRE_PROXY(dante);
    DeadPort dead;
    ExpectRefused(*dante, PROXY_SOCKS4, "127.0.0.1", dead.port, nullptr, nullptr, PROXYERR_REFUSED);
    ExpectRefused(*dante, PROXY_SOCKS5, "127.0.0.1", dead.port, nullptr, nullptr, PROXYERR_REFUSED);
    // Dante does not resolve names in SOCKS4 requests: SOCKS4a is refused.
    ExpectRefused(*dante, PROXY_SOCKS4A, "no-such-host.invalid", dead.port, nullptr, nullptr, PROXYERR_REFUSED);
}

TEST(RealProxies, MicrosocksSocks5WithUserAndPassword) {
    auto socks = StartMicrosocks("gamer", "p4ss-w0rd");
    REQUIRE_PROXY(socks);
    EchoPeer echo;
    ExpectTunnel(*socks, PROXY_SOCKS5, "127.0.0.1", echo.Port(), "gamer", "p4ss-w0rd");
    ExpectRefused(*socks, PROXY_SOCKS5, "127.0.0.1", echo.Port(), "gamer", "wrong", PROXYERR_AUTH_FAILED);
    ExpectRefused(*socks, PROXY_SOCKS5, "127.0.0.1", echo.Port(), nullptr, nullptr, PROXYERR_NO_METHOD);
    DeadPort dead;
    ExpectRefused(*socks, PROXY_SOCKS5, "127.0.0.1", dead.port, "gamer", "p4ss-w0rd", PROXYERR_REFUSED);
}

TEST(RealProxies, MicrosocksSocks5WithoutCredentials) {
    auto socks = StartMicrosocks();
    REQUIRE_PROXY(socks);
    EchoPeer echo;
    ExpectTunnel(*socks, PROXY_SOCKS5, "127.0.0.1", echo.Port(), nullptr, nullptr);
    // Credentials offered to a server that wants none: it picks "no authentication".
    ExpectTunnel(*socks, PROXY_SOCKS5, "127.0.0.1", echo.Port(), "", "");
}

TEST(RealProxies, Socks4aRelayTakesANameThatOnlyItResolves) {
    auto relay = StartSocks4aRelay();
    REQUIRE_PROXY(relay);
    relay->AddHost("game-server.test", "127.0.0.1");
    EchoPeer echo;
    ExpectTunnel(*relay, PROXY_SOCKS4A, "game-server.test", echo.Port(), nullptr, nullptr);
    EXPECT_EQ(relay->NamedRequests(), 1);
    // A name resolved here goes as its address.
    ExpectTunnel(*relay, PROXY_SOCKS4A, "127.0.0.1", echo.Port(), nullptr, nullptr);
    EXPECT_EQ(relay->NamedRequests(), 1);
    ExpectRefused(*relay, PROXY_SOCKS4A, "no-such-host.invalid", echo.Port(), nullptr, nullptr, PROXYERR_REFUSED);
}

TEST(RealProxies, TinyproxyHttpConnectWithoutCredentials) {
    auto http = StartTinyproxy();
    REQUIRE_PROXY(http);
    EchoPeer echo;
    ExpectTunnel(*http, PROXY_HTTP, "127.0.0.1", echo.Port(), nullptr, nullptr);
    ExpectTunnel(*http, PROXY_HTTP, "localhost", echo.Port(), nullptr, nullptr);
    DeadPort dead;
    ExpectRefused(*http, PROXY_HTTP, "127.0.0.1", dead.port, nullptr, nullptr, PROXYERR_REFUSED);
}

TEST(RealProxies, TinyproxyHttpConnectWithBasicCredentials) {
    auto http = StartTinyproxy("gamer", "p4ss-w0rd");
    REQUIRE_PROXY(http);
    EchoPeer echo;
    ExpectTunnel(*http, PROXY_HTTP, "127.0.0.1", echo.Port(), "gamer", "p4ss-w0rd");
    ExpectRefused(*http, PROXY_HTTP, "127.0.0.1", echo.Port(), "gamer", "wrong", PROXYERR_REFUSED);
    ExpectRefused(*http, PROXY_HTTP, "127.0.0.1", echo.Port(), nullptr, nullptr, PROXYERR_REFUSED);
}

}  // namespace
