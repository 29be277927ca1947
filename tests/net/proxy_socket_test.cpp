// The proxy socket against scripted proxies on loopback: every handshake byte for byte, the tunnel's
// first server bytes left unread for the next owner, refusals reported from the proxy's answer at
// once, and the blocking call's deadline on the platform clock.
#include "net/proxy_socket.h"

#include "net/msg_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/clock.h"
#include "platform/user/user.h"

namespace {

using Bytes = std::string;

// Renders bytes as pairs of hex digits so a failed comparison prints readable text: 0x90 becomes
// "90 ". The loop variable is unsigned because a plain char may be negative, and c >> 4 would then
// index before the digit table.
std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text.push_back(kDigits[c >> 4]);
        text.push_back(kDigits[c & 0xF]);
        text.push_back(' ');
    }
    return text;
}

// Reads the system's monotonic clock directly, not the platform clock that the tests replace with
// a ManualClock. The helpers' own deadlines therefore keep running while the platform clock stands
// still or races ahead.
int64_t RealMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

// Splits the pause because tv_nsec has to stay below one second: 1500 ms becomes 1 s and 500000000
// ns.
void RealSleepMs(int ms) {
    timespec pause{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
}

// A listening loopback socket on a free port.
class Listener {
public:
    // The zero-initialised address leaves port 0, which makes the kernel pick a free one;
    // getsockname then reads the choice back. Once listen has returned, the kernel completes
    // connections by itself, so a client can connect before, or even without, an accept. The tests
    // with a silent proxy rely on that.
    Listener() {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(m_fd, 8), 0);
        socklen_t size = sizeof address;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
    }
    ~Listener() { close(m_fd); }
    int Fd() const { return m_fd; }
    UINT Port() const { return m_port; }

private:
    int m_fd = -1;
    UINT m_port = 0;
};

// Reads exactly `n` bytes within `ms` of real time (fewer when the peer closes or time runs out).
Bytes ReadExactly(int fd, size_t n, int ms = 5000, const std::function<void()>& meanwhile = nullptr) {
    // `meanwhile` runs on the calling thread in each round. A test that plays the proxy on the
    // same thread as the client passes its message pump here, and the poll then waits 1 ms instead
    // of 10 so that the pump gets its turn often.
    Bytes got;
    int64_t deadline = RealMs() + ms;
    while (got.size() < n && RealMs() < deadline) {
        if (meanwhile) meanwhile();
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, meanwhile ? 1 : 10) <= 0) continue;
        char buffer[512];
        // The cap at the missing count leaves any further bytes in the socket for the next reader.
        // With n = 4 and "SRV1" plus more waiting, just "SRV1" is taken.
        ssize_t r = recv(fd, buffer, std::min(sizeof buffer, n - got.size()), MSG_DONTWAIT);
        // Zero means the peer closed in order, so nothing more can come. A negative result changes
        // nothing and the loop tries again until the deadline.
        if (r == 0) break;
        if (r > 0) got.append(buffer, static_cast<size_t>(r));
    }
    return got;
}

void WriteAll(int fd, const Bytes& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE that would end the test process. The function then gives up silently, and the
        // caller's later comparisons show what did not arrive.
        ssize_t w = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (w <= 0) return;
        done += static_cast<size_t>(w);
    }
}

// Returns a connected descriptor that the caller has to close, or -1 when nobody connected in
// time. As in ReadExactly, `meanwhile` keeps a client on the same thread moving.
int AcceptWithin(int listener, int ms, const std::function<void()>& meanwhile = nullptr) {
    int64_t deadline = RealMs() + ms;
    while (RealMs() < deadline) {
        if (meanwhile) meanwhile();
        pollfd p{listener, POLLIN, 0};
        if (poll(&p, 1, meanwhile ? 1 : 10) > 0) return accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    }
    return -1;
}

// One exchange of a scripted proxy: it reads exactly `expect.size()` bytes, then sends `reply`.
struct Step {
    Bytes expect;
    Bytes reply;
};

// A proxy on its own thread that plays `steps` to the first connection, then closes it (or, with
// `expectAfter`, reads that many more bytes first: what the client sends through the tunnel).
class ScriptedProxy {
public:
    // The thread starts in the constructor's body, when the listener and the script are already in
    // place. Port() can be used at once, and a client that connects before the thread reaches its
    // accept waits in the listen queue.
    ScriptedProxy(std::vector<Step> steps, Bytes expectAfter = "")
        : m_steps(std::move(steps)), m_after(std::move(expectAfter)) {
        m_thread = std::thread([this] { Run(); });
    }
    // Joining here is required: destroying a joinable std::thread terminates the process, and Run
    // still uses the members until it returns.
    ~ScriptedProxy() { Join(); }
    UINT Port() const { return m_listener.Port(); }
    void Join() {
        if (m_thread.joinable()) m_thread.join();
    }
    // What the proxy got at each step, then what came through the tunnel (valid after Join).
    const std::vector<Bytes>& Received() const { return m_received; }
    const Bytes& After() const { return m_gotAfter; }

private:
    void Run() {
        // If nobody connects within five seconds, m_received stays empty, and the size check in
        // ExpectScriptPlayed reports it for a script that has steps.
        int fd = AcceptWithin(m_listener.Fd(), 5000);
        if (fd < 0) return;
        for (const Step& step : m_steps) {
            m_received.push_back(ReadExactly(fd, step.expect.size()));
            // The bytes are stored before they are compared, so a wrong request is still there for
            // ExpectScriptPlayed to print. No reply follows a mismatch, since the rest of the
            // script would no longer fit.
            if (m_received.back() != step.expect) break;
            WriteAll(fd, step.reply);
        }
        // Reading starts right behind the last request. A surplus byte from the handshake would
        // therefore shift this result: one extra 0 before "hello" gives 0 and "hell", and the
        // comparison with the expected bytes fails.
        if (!m_after.empty()) m_gotAfter = ReadExactly(fd, m_after.size());
        close(fd);
    }

    Listener m_listener;
    std::vector<Step> m_steps;
    Bytes m_after;
    std::vector<Bytes> m_received;
    Bytes m_gotAfter;
    std::thread m_thread;
};

// Call this after Join, because Run fills the vector on the proxy's thread without a lock. The
// size check comes first and leaves the function on a mismatch, so the loop cannot index past what
// was received.
void ExpectScriptPlayed(const ScriptedProxy& proxy, const std::vector<Step>& steps) {
    ASSERT_EQ(proxy.Received().size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(Hex(proxy.Received()[i]), Hex(steps[i].expect)) << "request " << i;
}

// The platform clock held still: a call that returns did so without waiting out a time-out. If it
// does wait, the watchdog moves the clock past the time-out after a bounded real wait, so a faulty
// build fails instead of hanging.
class StillClock {
public:
    // The rescue step has to exceed the time-out of the call under test. The tests pass 20000
    // against a time-out of 10 seconds, so one step is enough to expire a wait that is already
    // running.
    explicit StillClock(uint64_t rescueMs) : m_rescueMs(rescueMs) {
        SetClock(&m_clock);
        m_watchdog = std::thread([this] {
            // Eight real seconds are the bound for a call that should return at once. After that
            // m_rescued is set before the clock first moves, so a return caused by the rescue can
            // be told from a prompt one.
            int64_t deadline = RealMs() + 8000;
            while (!m_done && RealMs() < deadline) RealSleepMs(1);
            if (!m_done) {
                m_rescued = true;
                // The clock keeps moving until Stop, because a wait that begins after the first
                // step would take its start from the already moved clock and hang again.
                while (!m_done) {
                    m_clock.Advance(m_rescueMs);
                    RealSleepMs(1);
                }
            }
        });
    }
    // The watchdog has to end before m_clock goes away, and the installed clock pointer has to be
    // withdrawn for the same reason.
    ~StillClock() {
        Stop();
        SetClock(nullptr);
    }
    // Tests call this before they read Rescued(), which makes the answer final. The joinable test
    // allows the second call from the destructor.
    void Stop() {
        m_done = true;
        if (m_watchdog.joinable()) m_watchdog.join();
    }
    bool Rescued() const { return m_rescued; }
    uint64_t Now() { return m_clock.NowMs(); }

private:
    ManualClock m_clock{1000};
    uint64_t m_rescueMs;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_rescued{false};
    std::thread m_watchdog;
};

const Bytes kServerBytes = "SRV1";
const Bytes kClientBytes = "hello";

// A null user and an empty one are different inputs. Null offers just the method without a
// password (5, 1, 0), while "" offers both methods (5, 2, 2, 0) and, if asked, sends two zero
// lengths (1, 0, 0).
struct TunnelCase {
    const char* name;
    int type;
    const char* host;
    const char* user;
    const char* password;
    std::vector<Step> steps;
};

// Builds binary strings from numbers. Converting a C string literal to a std::string stops at the
// first zero byte, and nearly all of these messages contain zeros.
Bytes B(std::initializer_list<int> bytes) {
    Bytes out;
    for (int b : bytes) out.push_back(static_cast<char>(b));
    return out;
}

// Target port 8080 = 0x1F90; target address 10.1.2.3.
const Bytes kPort = B({0x1F, 0x90});
const Bytes kAddr = B({10, 1, 2, 3});
// A SOCKS4 reply is 8 bytes: version 0, status 90 for granted, then the port and the address.
const Bytes kSocks4Ok = B({0, 90, 0x1F, 0x90, 10, 1, 2, 3});
const Bytes kSocks5Ok = B({5, 0, 0, 1, 127, 0, 0, 1, 0x04, 0x38});

TEST(ProxySocket, HandshakesByteForByteLeaveTheServersFirstBytesInTheSocket) {
    // The .invalid domain is reserved and does not resolve, so a handshake with this name can
    // succeed only if the name itself travels to the proxy. Its 12 characters are the length byte
    // 12 in the SOCKS5 row.
    const Bytes name = "game.invalid";
    const Bytes basic = "YWxpY2U6czNjcmV0";  // "alice:s3cret"
    // The end of a SOCKS5 reply depends on its address type. IPv4 gives 4 + 4 + 2 = 10 bytes, a
    // 200-byte name 4 + 1 + 200 + 2 = 207, and IPv6 4 + 16 + 2 = 22. Reading a fixed 10 bytes
    // would leave reply bytes in the tunnel for the long forms and pass them off as the server's
    // first bytes.
    TunnelCase cases[] = {
        {"socks4 address", PROXY_SOCKS4, "10.1.2.3", nullptr, nullptr,
         {{B({4, 1}) + kPort + kAddr + B({0}), kSocks4Ok}}},
        {"socks4a name", PROXY_SOCKS4A, "game.invalid", nullptr, nullptr,
         {{B({4, 1}) + kPort + B({0, 0, 0, 1, 0}) + name + B({0}), kSocks4Ok}}},
        {"socks4a address resolved here", PROXY_SOCKS4A, "10.1.2.3", nullptr, nullptr,
         {{B({4, 1}) + kPort + kAddr + B({0}), kSocks4Ok}}},
        {"socks5 without credentials", PROXY_SOCKS5, "10.1.2.3", nullptr, nullptr,
         {{B({5, 1, 0}), B({5, 0})}, {B({5, 1, 0, 1}) + kAddr + kPort, kSocks5Ok}}},
        {"socks5 with credentials", PROXY_SOCKS5, "10.1.2.3", "alice", "s3cret",
         {{B({5, 2, 2, 0}), B({5, 2})},
          {B({1, 5}) + "alice" + B({6}) + "s3cret", B({1, 0})},
          {B({5, 1, 0, 1}) + kAddr + kPort, kSocks5Ok}}},
        {"socks5 with empty credentials", PROXY_SOCKS5, "10.1.2.3", "", "",
         {{B({5, 2, 2, 0}), B({5, 2})}, {B({1, 0, 0}), B({1, 0})}, {B({5, 1, 0, 1}) + kAddr + kPort, kSocks5Ok}}},
        {"socks5 credentials offered, none asked", PROXY_SOCKS5, "10.1.2.3", "alice", "s3cret",
         {{B({5, 2, 2, 0}), B({5, 0})}, {B({5, 1, 0, 1}) + kAddr + kPort, kSocks5Ok}}},
        {"socks5 name", PROXY_SOCKS5, "game.invalid", nullptr, nullptr,
         {{B({5, 1, 0}), B({5, 0})}, {B({5, 1, 0, 3, 12}) + name + kPort, kSocks5Ok}}},
        {"socks5 reply with a 200-byte name (207 bytes)", PROXY_SOCKS5, "10.1.2.3", nullptr, nullptr,
         {{B({5, 1, 0}), B({5, 0})}, {B({5, 1, 0, 1}) + kAddr + kPort, B({5, 0, 0, 3, 200}) + Bytes(200, 'n') + kPort}}},
        {"socks5 reply with an IPv6 address (22 bytes)", PROXY_SOCKS5, "10.1.2.3", nullptr, nullptr,
         {{B({5, 1, 0}), B({5, 0})}, {B({5, 1, 0, 1}) + kAddr + kPort, B({5, 0, 0, 4}) + Bytes(16, '\x01') + kPort}}},
        {"http without credentials", PROXY_HTTP, "game.invalid", nullptr, nullptr,
         {{"CONNECT game.invalid:8080 HTTP/1.1\r\nHost: game.invalid:8080\r\n\r\n",
           "HTTP/1.1 200 Connection established\r\nProxy-agent: test\r\n\r\n"}}},
        {"http address", PROXY_HTTP, "10.1.2.3", nullptr, nullptr,
         {{"CONNECT 10.1.2.3:8080 HTTP/1.1\r\nHost: 10.1.2.3:8080\r\n\r\n", "HTTP/1.0 200 OK\r\n\r\n"}}},
        {"http with basic credentials", PROXY_HTTP, "game.invalid", "alice", "s3cret",
         {{"CONNECT game.invalid:8080 HTTP/1.1\r\nHost: game.invalid:8080\r\nAuthorization: Basic " + basic +
               "\r\nProxy-Authorization: Basic " + basic + "\r\n\r\n",
           "HTTP/1.1 200 OK\r\n\r\n"}}},
    };
    for (const TunnelCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Step> steps = c.steps;
        // The target's first bytes come in the same segment as the proxy's last reply.
        steps.back().reply += kServerBytes;
        ScriptedProxy proxy(steps, kClientBytes);
        SOCKET handle;
        {
            CBlockingProxySocket socket;
            ASSERT_TRUE(socket.ConnectViaProxy(c.host, 8080, c.type, "127.0.0.1", proxy.Port(), c.user, c.password, 10));
            // One OnSend stands for the connection to the proxy and one for the finished
            // negotiation. The direct connection in a later test stops at 1.
            EXPECT_EQ(socket.GetSendCount(), 2);
            EXPECT_EQ(socket.GetOperation(), PROXYOP_NONE);
            handle = socket.Detach();
            ASSERT_NE(handle, INVALID_SOCKET);
            // The proxy object goes away here and must leave the handed-over handle open.
        }
        int fd = static_cast<int>(handle);
        EXPECT_EQ(ReadExactly(fd, kServerBytes.size()), kServerBytes) << "no byte of the server may be consumed";
        // The client's bytes have to go out before Join: the proxy's thread is waiting for them
        // and would otherwise sit out its five-second limit.
        WriteAll(fd, kClientBytes);
        proxy.Join();
        ExpectScriptPlayed(proxy, steps);
        EXPECT_EQ(proxy.After(), kClientBytes) << "the handshake sent more than its requests";
        // Closing an already closed handle would fail, so the 0 also shows that the destroyed
        // proxy object left it open.
        EXPECT_EQ(closesocket(handle), 0);
    }
}

TEST(ProxySocket, TheTunnelHasOneOwnerAfterTheMessageSocketTakesIt) {
    const Bytes greeting("mavo proxy test 0123", 21);  // 20 characters and the NUL
    // The expected frame is a 4-byte length, low byte first, followed by the 21 greeting bytes, 25
    // in all. The NUL counts as part of the greeting, which is why the string above is built with
    // an explicit length.
    const Bytes frame = B({21, 0, 0, 0}) + greeting;
    std::vector<Step> steps = {{B({5, 1, 0}), B({5, 0})}, {B({5, 1, 0, 1}) + kAddr + kPort, kSocks5Ok}};
    ScriptedProxy proxy(steps, frame);
    // Held by pointer so that the object can be destroyed at a chosen moment, after its former
    // descriptor number has been given to another socket.
    auto socket = std::make_unique<CBlockingProxySocket>();
    ASSERT_TRUE(socket->ConnectViaProxy("10.1.2.3", 8080, PROXY_SOCKS5, "127.0.0.1", proxy.Port(), nullptr, nullptr, 10));
    SOCKET tunnel = socket->Detach();
    ASSERT_NE(tunnel, INVALID_SOCKET);
    ASSERT_TRUE(RegisterSocketWindowClass());
    CMsgSocket messages(nullptr, 0, 0, 0, TRUE, 4000);
    ASSERT_TRUE(messages.Attach(tunnel, nullptr, 0, CONNECT_GREETING, reinterpret_cast<const BYTE*>(greeting.data()),
                                static_cast<int>(greeting.size()), 10000, nullptr, 0, 10));
    proxy.Join();
    ExpectScriptPlayed(proxy, steps);
    EXPECT_EQ(Hex(proxy.After()), Hex(frame)) << "the greeting went through the tunnel as the first bytes";
    messages.Close();
    // The number is free again and goes to the next socket; the proxy object, going now, must not
    // close it a second time.
    int next = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // POSIX hands out the lowest free descriptor number, so the new socket gets the one just
    // closed. Without this match the check below would prove nothing, because a second close would
    // hit an unused number.
    EXPECT_EQ(static_cast<SOCKET>(next), tunnel);
    socket->Close();
    socket.reset();
    // fcntl returns -1 for a closed descriptor. A result of 0 or more shows that neither Close nor
    // the destructor touched the number that now belongs to `next`.
    EXPECT_GE(fcntl(next, F_GETFD), 0) << "the handle was closed twice";
    close(next);
}

// The last reply in `steps` is the one that must end the call, and `reason` is the code expected
// for it. The password is always "pw" in the call, yet with a null user the first request still
// offers no password method.
struct RefusalCase {
    const char* name;
    int type;
    const char* host;
    const char* user;
    std::vector<Step> steps;
    int reason;
};

TEST(ProxySocket, ARefusalIsToldByTheProxysAnswerAtOnce) {
    // The expected reason follows the kind of answer. A valid "no" is REFUSED; a wrong version,
    // address type or status line is BAD_REPLY; method 2 without credentials, or 0xFF, is
    // NO_METHOD; a nonzero login status is AUTH_FAILED. A connection closed before the reply is
    // complete, as with 3 bytes of a SOCKS5 answer, is RECEIVE.
    RefusalCase cases[] = {
        {"socks4 rejected (91)", PROXY_SOCKS4, "10.1.2.3", nullptr,
         {{B({4, 1}) + kPort + kAddr + B({0}), B({0, 91, 0, 0, 0, 0, 0, 0})}}, PROXYERR_REFUSED},
        {"socks4 reply version not 0", PROXY_SOCKS4, "10.1.2.3", nullptr,
         {{B({4, 1}) + kPort + kAddr + B({0}), B({4, 90, 0, 0, 0, 0, 0, 0})}}, PROXYERR_BAD_REPLY},
        {"socks5 asks for a password that was not offered", PROXY_SOCKS5, "10.1.2.3", nullptr,
         {{B({5, 1, 0}), B({5, 2})}}, PROXYERR_NO_METHOD},
        {"socks5 no acceptable method", PROXY_SOCKS5, "10.1.2.3", "alice",
         {{B({5, 2, 2, 0}), B({5, 0xFF})}}, PROXYERR_NO_METHOD},
        {"socks5 wrong version", PROXY_SOCKS5, "10.1.2.3", nullptr, {{B({5, 1, 0}), B({4, 0})}}, PROXYERR_BAD_REPLY},
        {"socks5 wrong password", PROXY_SOCKS5, "10.1.2.3", "alice",
         {{B({5, 2, 2, 0}), B({5, 2})}, {B({1, 5}) + "alice" + B({2}) + "pw", B({1, 1})}}, PROXYERR_AUTH_FAILED},
        {"socks5 target refused (5)", PROXY_SOCKS5, "10.1.2.3", nullptr,
         {{B({5, 1, 0}), B({5, 0})}, {B({5, 1, 0, 1}) + kAddr + kPort, B({5, 5, 0, 1, 0, 0, 0, 0, 0, 0})}},
         PROXYERR_REFUSED},
        {"socks5 unknown address type", PROXY_SOCKS5, "10.1.2.3", nullptr,
         {{B({5, 1, 0}), B({5, 0})}, {B({5, 1, 0, 1}) + kAddr + kPort, B({5, 0, 0, 9, 0, 0, 0, 0, 0, 0})}},
         PROXYERR_BAD_REPLY},
        {"http 407", PROXY_HTTP, "10.1.2.3", nullptr,
         {{"CONNECT 10.1.2.3:8080 HTTP/1.1\r\nHost: 10.1.2.3:8080\r\n\r\n",
           "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic\r\n\r\n"}},
         PROXYERR_REFUSED},
        {"http not http", PROXY_HTTP, "10.1.2.3", nullptr,
         {{"CONNECT 10.1.2.3:8080 HTTP/1.1\r\nHost: 10.1.2.3:8080\r\n\r\n", "HTTX/1.1 200 OK\r\n\r\n"}},
         PROXYERR_BAD_REPLY},
        {"proxy hangs up after the request", PROXY_SOCKS4, "10.1.2.3", nullptr,
         {{B({4, 1}) + kPort + kAddr + B({0}), ""}}, PROXYERR_RECEIVE},
        {"proxy hangs up in the middle of a reply", PROXY_SOCKS5, "10.1.2.3", nullptr,
         {{B({5, 1, 0}), B({5, 0})}, {B({5, 1, 0, 1}) + kAddr + kPort, B({5, 0, 0})}}, PROXYERR_RECEIVE},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedProxy proxy(c.steps);
        // Declared before the socket, so the socket is destroyed first, while the held clock is
        // still installed. The proxy's own limits use real time and are not affected.
        StillClock clock(20000);
        CBlockingProxySocket socket;
        EXPECT_FALSE(socket.ConnectViaProxy(c.host, 8080, c.type, "127.0.0.1", proxy.Port(), c.user, "pw", 10));
        clock.Stop();
        EXPECT_FALSE(clock.Rescued()) << "the failure waited for the time-out";
        // Expected in all rows, including the malformed replies and the hang-ups. Telling those
        // apart is left to GetFailureReason.
        EXPECT_TRUE(socket.ProxyRefused());
        EXPECT_FALSE(socket.TimedOut());
        EXPECT_EQ(socket.GetFailureReason(), c.reason);
        EXPECT_EQ(socket.m_hSocket, INVALID_SOCKET);
        proxy.Join();
        ExpectScriptPlayed(proxy, c.steps);
    }
}

TEST(ProxySocket, UnreachableProxyAndUnusableTargetsFailAtOnce) {
    struct Case {
        const char* name;
        int type;
        std::string host;
        const char* user;
        bool proxyListens;
    } cases[] = {
        {"proxy refuses the connection", PROXY_SOCKS5, "10.1.2.3", nullptr, false},
        {"socks4 with a name that does not resolve", PROXY_SOCKS4, "game.invalid", nullptr, true},
        {"socks5 name longer than its length byte", PROXY_SOCKS5, std::string(256, 'a') + ".invalid", nullptr, true},
        {"http host that would split the request line", PROXY_HTTP, "a.invalid\r\nX-Injected: 1", nullptr, true},
        {"socks5 user name longer than its length byte", PROXY_SOCKS5, "10.1.2.3", nullptr, true},
    };
    std::string longUser(256, 'u');
    // The index ties this line to the last row, so a row inserted before it would get the long
    // name instead. longUser has to live until the loop ends because the table keeps just a
    // pointer into it. Its 256 characters are one more than a length byte can hold.
    cases[4].user = longUser.c_str();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UINT port;
        auto listener = std::make_unique<Listener>();
        port = listener->Port();
        // Binding first and closing afterwards yields a port on which nobody listens any more, so
        // the connection attempt is refused rather than left unanswered.
        if (!c.proxyListens) listener.reset();
        StillClock clock(20000);
        CBlockingProxySocket socket;
        EXPECT_FALSE(socket.ConnectViaProxy(c.host.c_str(), 8080, c.type, "127.0.0.1", port, c.user, "pw", 10));
        clock.Stop();
        EXPECT_FALSE(clock.Rescued()) << "the failure waited for the time-out";
        EXPECT_FALSE(socket.TimedOut());
        EXPECT_EQ(socket.m_hSocket, INVALID_SOCKET);
        if (listener) {
            // Nothing was sent to the proxy: the call failed before connecting.
            pollfd p{listener->Fd(), POLLIN, 0};
            // A connection waiting in the listen queue makes the listener readable even if nobody
            // accepts it. Zero from a poll that does not wait therefore means that no connection
            // is pending.
            EXPECT_EQ(poll(&p, 1, 0), 0);
        }
    }
    // The SOCKS4 case through the plain connect: WSAEINVAL at once, nothing under way.
    CProxySocket socket;
    ASSERT_TRUE(socket.Create());
    socket.SetProxy(PROXY_SOCKS4, "127.0.0.1", 1080);
    EXPECT_FALSE(socket.Connect("game.invalid", 8080));
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
    EXPECT_EQ(socket.GetOperation(), PROXYOP_NONE);
    CBlockingProxySocket other;
    EXPECT_FALSE(other.ConnectViaProxy("10.1.2.3", 8080, 9, "127.0.0.1", 1080, nullptr, nullptr, 10));
}

// The blocking call waits on the platform clock; these move it by hand from another thread.
class MovingClock {
public:
    // Each step moves the clock by `stepMs`; with `postTo`, a message goes to that thread each step
    // while the clock is below `postUntilMs` of moved time.
    MovingClock(uint64_t stepMs, DWORD postTo = 0, uint64_t postUntilMs = 0) {
        SetClock(&m_clock);
        // The parameters are captured by value because the constructor returns while the thread is
        // still using them; `this` gives access to the clock and the stop flag.
        m_thread = std::thread([=, this] {
            int64_t deadline = RealMs() + 20000;
            uint64_t moved = 0;
            while (!m_done && RealMs() < deadline) {
                m_clock.Advance(stepMs);
                moved += stepMs;
                // `moved` counts from zero, whereas the clock itself starts at 1000. With 50 ms
                // steps and a limit of 60000, messages go out up to 59950 ms of moved time and
                // then stop.
                if (postTo && moved < postUntilMs) PostThreadMessage(postTo, WM_NULL, 0, 0);
                // One real millisecond per step gives the waiting thread time to run. At 50 ms a
                // step, a 10-second time-out takes about 200 steps, a fraction of a real second.
                RealSleepMs(1);
            }
        });
    }
    ~MovingClock() {
        Stop();
        SetClock(nullptr);
    }
    void Stop() {
        m_done = true;
        if (m_thread.joinable()) m_thread.join();
    }
    uint64_t Now() { return m_clock.NowMs(); }

private:
    ManualClock m_clock{1000};
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

TEST(ProxySocket, WithoutAProxyTheCallWaitsOutItsTimeOut) {
    Listener target;
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue exists before the clock moves
    MovingClock clock(50);
    // Taken before the call, since the clock is already moving. The measured span contains the
    // whole wait and can be longer than 10000, but not shorter if the time-out was waited out.
    uint64_t start = clock.Now();
    CBlockingProxySocket socket;
    EXPECT_FALSE(socket.ConnectViaProxy("127.0.0.1", target.Port(), PROXY_NONE, "", 0, nullptr, nullptr, 10));
    uint64_t waited = clock.Now() - start;
    clock.Stop();
    EXPECT_TRUE(socket.TimedOut());
    EXPECT_GE(waited, 10000u);
    // The connection itself came up (the system's OnSend); the negotiation's never comes.
    EXPECT_EQ(socket.GetSendCount(), 1);
    EXPECT_EQ(socket.m_hSocket, INVALID_SOCKET);
}

TEST(ProxySocket, MessagesDuringTheWaitDoNotRestartTheTimeOut) {
    // A proxy that accepts and never answers.
    Listener silent;
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    // Messages arrive at every step until 60000 ms have passed. If each one restarted the
    // 10-second wait, it could not expire before they stop, so an end between 10000 and 60000
    // shows a deadline fixed at the start.
    MovingClock clock(50, GetCurrentThreadId(), 60000);
    uint64_t start = clock.Now();
    CBlockingProxySocket socket;
    EXPECT_FALSE(socket.ConnectViaProxy("10.1.2.3", 8080, PROXY_SOCKS5, "127.0.0.1", silent.Port(), nullptr, nullptr, 10));
    uint64_t waited = clock.Now() - start;
    clock.Stop();
    EXPECT_TRUE(socket.TimedOut());
    EXPECT_GE(waited, 10000u);
    EXPECT_LT(waited, 60000u) << "each message restarted the wait";
}

TEST(ProxySocket, AQuitMessageEndsTheWaitAndStaysForTheThreadsLoop) {
    Listener silent;
    StillClock clock(20000);
    // Posted before the call, so the wait finds it in the queue. The clock does not move by
    // itself, which means that a prompt return cannot come from the time-out.
    PostQuitMessage(7);
    CBlockingProxySocket socket;
    EXPECT_FALSE(socket.ConnectViaProxy("10.1.2.3", 8080, PROXY_SOCKS5, "127.0.0.1", silent.Port(), nullptr, nullptr, 10));
    clock.Stop();
    EXPECT_FALSE(clock.Rescued());
    EXPECT_EQ(socket.m_hSocket, INVALID_SOCKET);
    // A network event the poller posted before the close may still be queued ahead: WM_QUIT comes
    // only once no posted message is left.
    MSG msg;
    bool quit = false;
    // The loop also ends when the queue is empty, leaving `quit` false: a WM_QUIT swallowed by the
    // blocking call then fails the assertion below instead of hanging the test.
    while (!quit && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) quit = true;
        else DispatchMessage(&msg);
    }
    ASSERT_TRUE(quit);
    EXPECT_EQ(msg.wParam, 7u);
}

// The non-blocking socket driven on the test thread, the test playing the proxy byte by byte. Its
// first OnSend is the system's (connected to the proxy), the second the negotiation's success.
class Probe : public CProxySocket {
public:
    int sends = 0;
    // -1 stands for no failure yet. The helpers treat any value from 0 up as a failed operation.
    int failedOperation = -1;
    int accepts = 0;
    // Address and port are kept as the callback delivers them, in network byte order; the bind
    // test compares the port with htons(12345).
    std::vector<std::pair<DWORD, UINT>> listening;
    void OnSend(int) override { ++sends; }
    void OnProxyFailed(int operation) override { failedOperation = operation; }
    void OnProxyListening(DWORD address, UINT port) override { listening.push_back({address, port}); }
    void OnAccept(int) override { ++accepts; }
};

// Empties the calling thread's queue and returns without waiting. The probe's socket events arrive
// as messages, so the handshake advances only while this runs. That is why it is handed to the
// accept and read helpers as `meanwhile`.
void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
    int64_t deadline = RealMs() + ms;
    while (RealMs() < deadline) {
        Pump();
        if (done()) return true;
        RealSleepMs(1);
    }
    // A last pump and check after the deadline, so that a result which became ready during the
    // final sleep still counts.
    Pump();
    return done();
}

class ProbeTest : public ::testing::Test {
protected:
    // Connects the probe through the listener and takes the proxy's end.
    void Open(int type, const char* host, const char* user = nullptr) {
        ASSERT_TRUE(m_probe.Create());
        if (user)
            m_probe.SetProxy(type, "127.0.0.1", m_listener.Port(), user, "pw");
        else
            m_probe.SetProxy(type, "127.0.0.1", m_listener.Port());
        ASSERT_TRUE(m_probe.Connect(host, 8080));
        // The test thread is both client and proxy here, so it has to pump while it waits. The
        // accepted descriptor belongs to the fixture, and TearDown closes it.
        m_peer = AcceptWithin(m_listener.Fd(), 5000, Pump);
        ASSERT_GE(m_peer, 0);
    }
    void TearDown() override {
        if (m_peer >= 0) close(m_peer);
    }
    Bytes Read(size_t n) { return ReadExactly(m_peer, n, 5000, Pump); }
    // Sends `bytes` and pumps until the probe took them all, or failed, or succeeded.
    void Feed(const Bytes& bytes) {
        // The expected count is relative to what the current reply already holds. The probe counts
        // per reply: in the long SOCKS5 test, 105 fed bytes give 105 although a 2-byte method
        // reply came before.
        int before = m_probe.GetReplyBytes();
        WriteAll(m_peer, bytes);
        // Success and failure are separate ways out because the count need not reach its target
        // then. Feeding 102 reply bytes plus "SRV" aims at 210, but the reply ends at 207. The
        // outcome is not returned, so callers check StateOf afterwards.
        PumpUntil([&] {
            return m_probe.failedOperation >= 0 || m_probe.sends >= 2 ||
                   m_probe.GetReplyBytes() == before + static_cast<int>(bytes.size());
        });
    }

    Listener m_listener;
    Probe m_probe;
    int m_peer = -1;
};

enum class State { Running, Failed, Up };

State StateOf(const Probe& probe) {
    // Failure is tested before the send count, so a probe that reported both would be classed as
    // failed.
    if (probe.failedOperation >= 0) return State::Failed;
    if (probe.sends >= 2) return State::Up;
    return State::Running;
}

TEST_F(ProbeTest, HttpReplyIsJudgedByteByByte) {
    // `after` is the state expected once exactly these bytes were taken in. Splitting the reply
    // just before the deciding byte shows that the verdict falls neither earlier nor later.
    struct Chunk {
        Bytes bytes;
        State after;
    };
    struct Case {
        const char* name;
        std::vector<Chunk> chunks;
    } cases[] = {
        {"407 fails at its CR LF",
         {{"HTTP/1.1 407 Proxy Authentication Required\r", State::Running}, {"\n", State::Failed}}},
        {"HTTX fails at the fourth byte", {{"HTT", State::Running}, {"X", State::Failed}}},
        {"a 2xx status line, headers, then the empty line",
         {{"HTTP/1.1 200 Connection established\r\n", State::Running},
          {"Proxy-agent: x\r\n", State::Running},
          {"\r", State::Running},
          {"\n", State::Up}}},
        {"no blank before the CR LF", {{"HTTP/1.1\r", State::Running}, {"\n", State::Failed}}},
        {"the blank not followed by 2", {{"HTTP/1.1 302 Found\r", State::Running}, {"\n", State::Failed}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one fixture, so each starts by undoing the previous one: peer closed and
        // marked -1 to avoid a second close, probe closed before Open creates it again, counters
        // reset. Without the counter reset, an old failure would end the next Feed at once.
        TearDown();
        m_peer = -1;
        m_probe.Close();
        m_probe.sends = 0;
        m_probe.failedOperation = -1;
        Open(PROXY_HTTP, "10.1.2.3");
        Bytes request = "CONNECT 10.1.2.3:8080 HTTP/1.1\r\nHost: 10.1.2.3:8080\r\n\r\n";
        ASSERT_EQ(Read(request.size()), request);
        size_t fed = 0;
        for (const Chunk& chunk : c.chunks) {
            Feed(chunk.bytes);
            fed += chunk.bytes.size();
            EXPECT_EQ(StateOf(m_probe), chunk.after) << "after " << Hex(chunk.bytes);
            if (chunk.after == State::Running) {
                // The count runs on across lines. In the 2xx row it is 37 after the status line,
                // 53 after the header and 54 after the lone CR.
                EXPECT_EQ(m_probe.GetReplyBytes(), static_cast<int>(fed));
                EXPECT_EQ(m_probe.GetOperation(), PROXYOP_CONNECT);
            }
        }
        if (StateOf(m_probe) == State::Failed) {
            EXPECT_EQ(m_probe.failedOperation, PROXYOP_CONNECT);
            EXPECT_EQ(m_probe.m_hSocket, INVALID_SOCKET);
        }
    }
}

TEST_F(ProbeTest, ALongSocks5ReplyIsCollectedAcrossEventsToItsExactLength) {
    Open(PROXY_SOCKS5, "10.1.2.3");
    ASSERT_EQ(Read(3), B({5, 1, 0}));
    // While the handshake runs the socket is not the caller's yet.
    char byte;
    EXPECT_EQ(m_probe.Send("x", 1), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    EXPECT_EQ(m_probe.Receive(&byte, 1), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    WriteAll(m_peer, B({5, 0}));
    ASSERT_EQ(Read(10), B({5, 1, 0, 1}) + kAddr + kPort);
    Bytes reply = B({5, 0, 0, 3, 200}) + Bytes(200, 'n') + kPort;
    ASSERT_EQ(reply.size(), 207u);
    // Cuts the reply inside the name: the length byte and 100 of its 200 characters are there, 102
    // bytes are missing. The probe has to keep the partial reply and wait for another event.
    Feed(reply.substr(0, 105));
    EXPECT_EQ(StateOf(m_probe), State::Running);
    EXPECT_EQ(m_probe.GetReplyBytes(), 105);
    Feed(reply.substr(105) + "SRV");
    ASSERT_EQ(StateOf(m_probe), State::Up);
    char buffer[8] = {};
    // The three bytes came in the same write as the end of the reply. Receiving them here shows
    // that the probe read exactly 207 bytes and did not swallow what followed.
    ASSERT_TRUE(PumpUntil([&] { return m_probe.Receive(buffer, 3) == 3; }));
    EXPECT_EQ(Bytes(buffer, 3), "SRV");
    EXPECT_EQ(m_probe.Send("ok", 2), 2);
    EXPECT_EQ(Read(2), "ok");
}

TEST_F(ProbeTest, AnEndlessHttpHeaderIsCutOff) {
    Open(PROXY_HTTP, "10.1.2.3");
    Bytes request = "CONNECT 10.1.2.3:8080 HTTP/1.1\r\nHost: 10.1.2.3:8080\r\n\r\n";
    ASSERT_EQ(Read(request.size()), request);
    Feed("HTTP/1.1 200 OK\r\n");
    // Each line is 10 + 80 + 2 = 92 bytes, and the empty line that would end the header is not
    // sent. The loop stops at the failure and otherwise after 18400 filler bytes, so the test ends
    // even if no limit applies.
    for (int i = 0; i < 200 && StateOf(m_probe) == State::Running; ++i) Feed("X-Filler: " + Bytes(80, 'f') + "\r\n");
    EXPECT_EQ(StateOf(m_probe), State::Failed);
    EXPECT_EQ(m_probe.GetFailureReason(), PROXYERR_BAD_REPLY);
}

TEST(ProxySocketBind, SocksBindReportsTheListeningAddressThenTheAcceptedConnection) {
    struct Case {
        const char* name;
        int type;
        std::vector<Step> steps;
        // The proxy's second answer, for the incoming connection. It is kept out of `steps`
        // because it may be sent only after the listening report has been checked.
        Bytes accepted;
    } cases[] = {
        {"socks4", PROXY_SOCKS4,
         {{B({4, 2, 0, 0, 10, 1, 2, 3, 0}), B({0, 90, 0x30, 0x39, 0, 0, 0, 0})}},
         B({0, 90, 0, 0, 0, 0, 0, 0})},
        {"socks5", PROXY_SOCKS5,
         {{B({5, 1, 0}), B({5, 0})}, {B({5, 2, 0, 1, 10, 1, 2, 3, 0, 0}), B({5, 0, 0, 1, 10, 9, 8, 7, 0x30, 0x39})}},
         B({5, 0, 0, 1, 10, 1, 2, 3, 0x1F, 0x90})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Listener listener;
        Probe probe;
        ASSERT_TRUE(probe.Create());
        probe.SetProxy(c.type, "127.0.0.1", listener.Port());
        DWORD address;
        inet_pton(AF_INET, "10.1.2.3", &address);
        ASSERT_TRUE(probe.ListenViaProxy(address));
        int peer = AcceptWithin(listener.Fd(), 5000, Pump);
        ASSERT_GE(peer, 0);
        for (const Step& step : c.steps) {
            // Both sides share this thread, so the read pumps; otherwise the probe could not send
            // the request being waited for.
            EXPECT_EQ(Hex(ReadExactly(peer, step.expect.size(), 5000, Pump)), Hex(step.expect));
            WriteAll(peer, step.reply);
        }
        ASSERT_TRUE(PumpUntil([&] { return !probe.listening.empty(); }));
        // SOCKS4 answers 0.0.0.0: the proxy's own address stands in.
        DWORD expected;
        inet_pton(AF_INET, c.type == PROXY_SOCKS4 ? "127.0.0.1" : "10.9.8.7", &expected);
        EXPECT_EQ(probe.listening[0].first, expected);
        // The reply carries the port as 0x30 0x39 = 12345, and the callback passes it on in
        // network order, hence htons on the expected side.
        EXPECT_EQ(probe.listening[0].second, htons(12345));
        // The first reply just announces the address. An accept reported already here would hand
        // over a connection that does not exist yet.
        EXPECT_EQ(probe.accepts, 0);
        // Reply and data go out in one write. The probe has to stop after 8 bytes for SOCKS4 and
        // 10 for SOCKS5, or the "DATA" check on the new owner fails.
        WriteAll(peer, c.accepted + "DATA");
        ASSERT_TRUE(PumpUntil([&] { return probe.accepts == 1; }));
        EXPECT_EQ(probe.GetOperation(), PROXYOP_NONE);
        // The accepted connection is this socket's: hand it to another object, data follows.
        CAsyncSocket connection;
        ASSERT_TRUE(probe.AcceptConnection(connection));
        EXPECT_EQ(probe.m_hSocket, INVALID_SOCKET);
        char buffer[4];
        ASSERT_TRUE(PumpUntil([&] { return connection.Receive(buffer, 4) == 4; }));
        EXPECT_EQ(Bytes(buffer, 4), "DATA");
        close(peer);
    }
}

}  // namespace
