// CGameConnection through real proxy servers on loopback to the local game server: the lobby's
// [PROXY] settings pick the proxy, the tunnel carries the greeting and the version check, and a proxy
// that refuses fails the connect with the proxy flag set, from its answer rather than a time-out.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "net/game_connection.h"
#include "platform/base/clock.h"
#include "tests/integration/net/notify_sink.h"
#include "tests/integration/net/server_process.h"
#include "tests/integration/proxy/proxy_servers.h"
#include "tests/platform/base/temp_folder.h"

namespace {

using namespace proxy_test;

std::string Hex(const std::string& text) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : text) {
        hex.push_back(kDigits[c >> 4]);
        hex.push_back(kDigits[c & 0xF]);
    }
    return hex;
}

// A frozen platform clock: a wait on it can never run out, so a connect that ends while it is
// installed ended because of what a peer did. Kept for the whole process (threads may still read it).
ManualClock& FrozenClock() {
    static ManualClock* const clock = new ManualClock;
    return *clock;
}

class ProxyTunnelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(RegisterSocketWindowClass());
        signal(SIGPIPE, SIG_DFL);
    }

    // The lobby's settings file with the proxy's section, read as the client's start-up reads it.
    void UseProxy(int sock, int port, const std::string& user = "", const std::string& password = "") {
        std::string path = m_folder.File("VoruDiru.ini");
        WriteText(path, "[USER]\r\nName=x\r\n[PROXY]\r\nNeed=1\r\nSock=" + std::to_string(sock) +
                            "\r\nHost=127.0.0.1\r\nPort=" + std::to_string(port) + "\r\nUser=" + user +
                            "\r\npwd=" + password + "\r\n");
        SetModificationTime(path, 2000000 + ++m_writes);
        m_connection.ReadProxySettings(path.c_str());
        m_connection.SetPacketKey();
    }

    // Through the tunnel: the exact greeting arrives and the version check goes through.
    void ExpectTunnel(const char* host = "127.0.0.1") {
        BOOL proxyFailed = FALSE;
        NotifySink sink;
        m_connection.SetNotifyThread(sink.Id());
        ASSERT_TRUE(m_connection.ConnectServer("room", host, m_server.Port(), &proxyFailed));
        EXPECT_FALSE(proxyFailed);
        std::string line;
        ASSERT_TRUE(m_server.WaitLine("greeting-bytes ", &line));
        EXPECT_EQ(line, "greeting-bytes 15000000" + Hex("MAVO GAME CLIENT 3.4") + "00");
        std::string text;
        int major = 0, minor = 0;
        EXPECT_TRUE(m_connection.SendCheckVersion(text, &major, &minor));
        EXPECT_TRUE(m_server.Lines("bad-frame").empty());
        // The other way through the tunnel: a notification reaches the notify thread.
        ASSERT_EQ(m_server.Command("push 211040 size=5000"), "ok push");
        NotifyRecord record{};
        EXPECT_TRUE(sink.WaitFor(211040, &record));
        EXPECT_EQ(record.data.size(), 5000u);
        EXPECT_STREQ(m_connection.GetServerHost(), host);
        m_connection.Disconnect();
        EXPECT_FALSE(m_connection.IsSocketValid());
    }

    // A connect that must fail from the proxy's answer: it runs on a thread of its own while the
    // platform clock stands still; if it has not ended after a while, the clock is moved past every
    // time-out to release it and the test fails.
    void ExpectRefusal(const char* host = "127.0.0.1", int port = 0) {
        std::atomic<bool> done{false};
        BOOL connected = TRUE;
        BOOL proxyFailed = FALSE;
        IClock* previous = SetClock(&FrozenClock());
        std::thread connector([&] {
            connected = m_connection.ConnectServer("room", host, port ? port : m_server.Port(), &proxyFailed);
            done = true;
        });
        for (int i = 0; i < 1000 && !done; ++i) usleep(10000);
        bool answered = done;
        while (!done) {
            FrozenClock().Advance(60000);
            usleep(10000);
        }
        connector.join();
        SetClock(previous);
        EXPECT_TRUE(answered) << "the refusal was only found by the time-out";
        EXPECT_FALSE(connected);
        EXPECT_EQ(proxyFailed, TRUE);
        std::string text;
        m_connection.GetConnectFailureText(text, proxyFailed);
        EXPECT_EQ(text, "无法连接代理服务器【127.0.0.1】，请检查设置是否正确。");
        EXPECT_TRUE(m_server.Lines("session ").empty()) << "nothing may reach the server";
    }

    TempFolder m_folder;
    ServerProcess m_server;
    CGameConnection m_connection{nullptr, 0, 0, 0};
    int m_writes = 0;
};

TEST_F(ProxyTunnelTest, Socks4AndSocks5ThroughDante) {
    auto dante = StartDante();
    if (!dante->Available()) GTEST_SKIP() << dante->Why();
    UseProxy(PROXY_SOCKS4, dante->Port());
    ExpectTunnel();
    UseProxy(PROXY_SOCKS5, dante->Port());
    ExpectTunnel();
}

TEST_F(ProxyTunnelTest, Socks5WithUserAndPasswordThroughMicrosocks) {
    auto socks = StartMicrosocks("alice", "s3cret-pw");
    if (!socks->Available()) GTEST_SKIP() << socks->Why();
    UseProxy(PROXY_SOCKS5, socks->Port(), "alice", "s3cret-pw");
    ExpectTunnel();
}

TEST_F(ProxyTunnelTest, Socks4aSendsANameOnlyTheProxyKnows) {
    auto relay = StartSocks4aRelay();
    if (!relay->Available()) GTEST_SKIP() << relay->Why();
    relay->AddHost("game.server.invalid", "127.0.0.1");
    UseProxy(PROXY_SOCKS4A, relay->Port());
    ExpectTunnel("game.server.invalid");
    EXPECT_EQ(relay->NamedRequests(), 1);
}

TEST_F(ProxyTunnelTest, HttpConnectThroughTinyproxy) {
    auto plain = StartTinyproxy();
    if (!plain->Available()) GTEST_SKIP() << plain->Why();
    UseProxy(PROXY_HTTP, plain->Port());
    ExpectTunnel();
    auto guarded = StartTinyproxy("bob", "pa55word");
    UseProxy(PROXY_HTTP, guarded->Port(), "bob", "pa55word");
    ExpectTunnel();
}

TEST_F(ProxyTunnelTest, RefusalsSetTheProxyFlagAtOnce) {
    auto socks = StartMicrosocks("alice", "s3cret-pw");
    auto http = StartTinyproxy("bob", "pa55word");
    auto dante = StartDante();
    if (!socks->Available()) GTEST_SKIP() << socks->Why();
    if (!http->Available()) GTEST_SKIP() << http->Why();
    if (!dante->Available()) GTEST_SKIP() << dante->Why();
    {
        SCOPED_TRACE("SOCKS5, wrong password");
        UseProxy(PROXY_SOCKS5, socks->Port(), "alice", "wrong");
        ExpectRefusal();
    }
    {
        SCOPED_TRACE("SOCKS5 that wants a password, none given");
        UseProxy(PROXY_SOCKS5, socks->Port());
        ExpectRefusal();
    }
    {
        SCOPED_TRACE("HTTP, wrong password");
        UseProxy(PROXY_HTTP, http->Port(), "bob", "wrong");
        ExpectRefusal();
    }
    int closed = FreePort();
    for (int sock : {PROXY_SOCKS4, PROXY_SOCKS5}) {
        SCOPED_TRACE("a target where nothing listens, type " + std::to_string(sock));
        UseProxy(sock, dante->Port());
        ExpectRefusal("127.0.0.1", closed);
    }
    {
        SCOPED_TRACE("SOCKS4 cannot take a name");
        UseProxy(PROXY_SOCKS4, dante->Port());
        ExpectRefusal("game.server.invalid");
    }
    {
        SCOPED_TRACE("no proxy there");
        UseProxy(PROXY_SOCKS5, closed);
        ExpectRefusal();
    }
}

}  // namespace
