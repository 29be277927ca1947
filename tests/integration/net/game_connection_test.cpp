// CGameConnection against the local game server in its own process: the greeting and key settings,
// SendRequest's outcomes, the time-outs, the round-trip statistics and the version check.

#include "net/game_connection.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/gbk.h"
#include "tests/integration/net/notify_sink.h"
#include "tests/integration/net/server_process.h"
#include "tests/platform/base/temp_folder.h"

namespace {

// Lowercase, high digit first, to match the server's log lines; the rule commands take their data
// in the same form. The byte 0x0F becomes "0f".
std::string Hex(const void* bytes, size_t n) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < n; ++i) {
        BYTE b = static_cast<const BYTE*>(bytes)[i];
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 0xF]);
    }
    return text;
}
std::string Hex(const std::string& text) {
    return Hex(text.data(), text.size());
}
// Hex of the value as a little-endian word, whatever the host's own byte order: 3 gives
// "03000000".
std::string Word(DWORD value) {
    BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                     static_cast<BYTE>(value >> 24)};
    return Hex(bytes, 4);
}
// A version answer of `bytes` bytes: major, minor, zeros.
std::string VersionData(DWORD major, DWORD minor, size_t bytes = 28) {
    // Two words make 16 digits and the zeros another 40, so the whole is 56 digits or 28 bytes.
    // Cutting to 2 * bytes can only shorten it: 27 gives 54 digits, one byte too few for the
    // version check.
    std::string hex = Word(major) + Word(minor) + std::string(40, '0');
    return hex.substr(0, 2 * bytes);
}

// The time-out each request waits with, as SendRequest hands it to the socket.
class ProbeConnection : public CGameConnection {
public:
    ProbeConnection() : CGameConnection(nullptr, 0, 0, 0) {}
    BOOL SendRecord(const MSG_CONTEXT* context, const MSG_RECORD* request, MSG_RECORD* reply, BOOL* timedOut,
                    DWORD timeoutMs, int cipherMode, int compressMode, BOOL crcFlag, const char* host,
                    int port) override {
        // Stored before the base class sends, so the value is there even when the send fails or
        // times out. Some tests send from a second thread, hence the atomic.
        lastTimeoutMs = timeoutMs;
        return CGameConnection::SendRecord(context, request, reply, timedOut, timeoutMs, cipherMode,
                                           compressMode, crcFlag, host, port);
    }
    std::atomic<DWORD> lastTimeoutMs{0};
};

// Answers the connection's questions about the client's version and counts the wait cursor calls.
// The counters are atomic because requests may run on a requester thread; the version is only
// changed between requests.
class CountingApp : public CConnectionApp {
public:
    int GetMajorVersion() override { return major; }
    int GetMinorVersion() override { return minor; }
    void BeginWaitCursor() override { ++begins; }
    void EndWaitCursor() override { ++ends; }
    // 3.4 is also the version the local server reports without a rule, so an unchanged app passes
    // the version check.
    int major = 3;
    int minor = 4;
    std::atomic<int> begins{0};
    std::atomic<int> ends{0};
};

// The platform clock held by the test while it is installed; the system clock comes back at the end.
// The hand-moved clock lives as long as the process: the socket's worker may still be reading it
// when the test puts the system clock back.
class ManualTime {
public:
    ManualTime() {
        static ManualClock* const clock = new ManualClock;
        m_clock = clock;
        // The clock is shared by all instances and may lag behind or be ahead of the system clock.
        // Taking the later of the two before installing it keeps time from jumping back for a
        // worker that is already waiting.
        m_clock->Set(std::max(m_clock->NowMs(), CurrentClock().NowMs()));
        m_previous = SetClock(m_clock);
    }
    // A requester thread must be joined before this runs, or the rest of its wait would be
    // measured on the system clock.
    ~ManualTime() { SetClock(m_previous); }
    ManualClock& Clock() { return *m_clock; }

private:
    ManualClock* m_clock = nullptr;
    IClock* m_previous = nullptr;
};

struct Outcome {
    BOOL result = FALSE;
    DWORD code = 0;
    std::string text;
    DWORD length = 0;
    // Kept apart from the data because an empty vector cannot tell a null reply from one of length
    // zero.
    bool dataNull = true;
    std::vector<BYTE> data;
};

// Gives each test its own server process, settings folder and connection. A test writes its
// settings first, then calls Connect, then sends through Request and compares the outcome with
// what the server logged.
class GameConnectionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(RegisterSocketWindowClass());
        // With the default action a SIGPIPE ends the process, so a write to a closed connection
        // that raised the signal could not pass unnoticed.
        signal(SIGPIPE, SIG_DFL);
    }

    // Derived fixtures pass the server's command line here. The settings file is only named at
    // this point; a test that needs one writes it before Connect.
    explicit GameConnectionTest(std::vector<std::string> serverArgs = {}) : m_server(std::move(serverArgs)) {
        m_connection.SetSettingsFile(m_folder.File("mavo.ini").c_str());
        m_connection.SetApp(&m_app);
    }
    void TearDown() override {
        m_connection.Disconnect();
        // Holds for every outcome a test produced: a request that failed or timed out must also
        // have ended the wait cursor it began.
        EXPECT_EQ(m_app.begins.load(), m_app.ends.load()) << "wait cursor calls unpaired";
    }

    void WriteSettings(const std::string& network) {
        WriteText(m_folder.File("mavo.ini"), "[NETWORK]\r\n" + network);
    }

    bool Connect() {
        // The key is set on each connect, after the test has written its settings; a key written
        // later would not be picked up by this call.
        m_connection.SetPacketKey();
        BOOL proxyFailed = FALSE;
        if (!m_connection.ConnectServer("room", "127.0.0.1", m_server.Port(), &proxyFailed)) return false;
        // The client's connect can succeed before the server has read the greeting, so true is
        // returned only once the server has logged that it accepted it.
        return m_server.WaitLine("greeting ok");
    }

    // Sends one request and collects everything SendRequest hands back. The text and code start
    // with recognisable values, so a test can tell "left alone" ("preset", 777) from "set".
    Outcome Request(DWORD id, const std::vector<BYTE>& data, BOOL wait = TRUE) {
        Outcome o;
        o.text = "preset";
        o.code = 777;
        // Goes in as the size of the request's data and comes back as the size of the reply's.
        DWORD length = static_cast<DWORD>(data.size());
        // Starts as a non-null address, so a null afterwards is SendRequest's doing and not a
        // leftover.
        BYTE* reply = reinterpret_cast<BYTE*>(&o);
        o.result =
            m_connection.SendRequest(o.text, id, &length, data.empty() ? nullptr : data.data(), &o.code, &reply, wait);
        o.length = length;
        o.dataNull = reply == nullptr;
        if (reply) o.data.assign(reply, reply + length);
        // The reply's buffer belongs to the caller. It is copied first, and freeing a null reply
        // does nothing.
        std::free(reply);
        return o;
    }

    // The request's line as the server logged it, up to its data's CRC.
    std::string SeenRequest() {
        // Repeated calls walk through the log: in SendRequestOutcomes they return msg=1, 2 and 3
        // in turn. Call it after each request whose line matters.
        std::string line;
        if (!m_server.WaitLine("request ", &line)) return "nothing";
        return line.substr(0, line.find(" crc="));
    }

    // Members are destroyed in reverse order, so the connection goes before the app it points to
    // and before the server and the folder.
    TempFolder m_folder;
    ServerProcess m_server;
    CountingApp m_app;
    ProbeConnection m_connection;
};

TEST_F(GameConnectionTest, GreetingBytesAreExact) {
    ASSERT_TRUE(Connect());
    std::string line;
    ASSERT_TRUE(m_server.WaitLine("greeting-bytes ", &line));
    // The length word counts the closing zero: 20 characters and one zero are 21, or 0x15, sent
    // low byte first.
    EXPECT_EQ(line, "greeting-bytes 15000000" + Hex("MAVO GAME CLIENT 3.4") + "00");
    EXPECT_EQ(m_connection.GetServerPort(), m_server.Port());
    EXPECT_STREQ(m_connection.GetServerName(), "room");
    EXPECT_STREQ(m_connection.GetServerHost(), "127.0.0.1");
}

class ConfiguredGreetingTest : public GameConnectionTest {
protected:
    // The server is given the same greeting as the settings file, since Connect waits for the
    // server to accept it.
    ConfiguredGreetingTest() : GameConnectionTest({"--greeting", "Tarvel test greeting"}) {}
};

TEST_F(ConfiguredGreetingTest, TheSettingReplacesTheGreeting) {
    WriteSettings("Greeting=Tarvel test greeting\r\n");
    ASSERT_TRUE(Connect());
    std::string line;
    ASSERT_TRUE(m_server.WaitLine("greeting-bytes ", &line));
    EXPECT_EQ(line, "greeting-bytes 15000000" + Hex("Tarvel test greeting") + "00");
}

class ConfiguredKeyTest : public GameConnectionTest {
protected:
    // The server's key is in lower case and the settings file's in upper case, so the test also
    // shows that the case of the digits does not matter.
    ConfiguredKeyTest() : GameConnectionTest({"--key", "0f1e2d3c4b5a69788796a5b4c3d2e1f0"}) {}
};

TEST_F(ConfiguredKeyTest, TheSettingReplacesTheKey) {
    // The server's key differs from the default, so only the configured key gets an answer.
    WriteSettings("PacketKey=0F1E2D3C4B5A69788796A5B4C3D2E1F0\r\n");
    ASSERT_TRUE(Connect());
    std::string text;
    int major = -1, minor = -1;
    EXPECT_TRUE(m_connection.SendCheckVersion(text, &major, &minor)) << GbkToUtf8(text);
    EXPECT_TRUE(m_server.Lines("bad-frame").empty());
}

TEST_F(GameConnectionTest, SendRequestOutcomes) {
    ASSERT_TRUE(Connect());
    const std::string notice = "服务器将在五分钟后维护。";
    // Each rule fixes the answer to one request id. Code 10 arrives as RC_OK, 1000 as
    // RC_OBJECT_MISSING, 60031 as RC_TEXT, and 12345 is a code with no text of its own.
    ASSERT_EQ(m_server.Command("rule 201160 code=10 data=0102030405"), "ok rule");
    ASSERT_EQ(m_server.Command("rule 201161 code=1000 data=aabb"), "ok rule");
    // Here the notice is followed by a zero and two more bytes, which must not show up in the
    // text. The next rule sends it without a zero, so there the text must end with the data.
    ASSERT_EQ(m_server.Command("rule 201162 code=60031 data=" + Hex(notice) + "005a5a"), "ok rule");
    ASSERT_EQ(m_server.Command("rule 201163 code=60031 data=" + Hex(notice)), "ok rule");
    ASSERT_EQ(m_server.Command("rule 201164 code=12345"), "ok rule");

    Outcome ok = Request(201160, {9, 9});
    EXPECT_EQ(SeenRequest(), "request id=201160 msg=1 wants=1 len=2");
    EXPECT_TRUE(ok.result);
    EXPECT_EQ(ok.code, RC_OK);
    EXPECT_EQ(ok.text, "preset");
    EXPECT_EQ(ok.length, 5u);
    EXPECT_EQ(ok.data, (std::vector<BYTE>{1, 2, 3, 4, 5}));

    // Longer than one fragment, both ways (the default rule echoes).
    std::vector<BYTE> big(9000);
    // The bytes vary (byte 37 is 259, kept as 3), so comparing the echo checks the content as well
    // as the length.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<BYTE>(i * 7);
    Outcome echo = Request(201150, big);
    EXPECT_EQ(SeenRequest(), "request id=201150 msg=2 wants=1 len=9000");
    EXPECT_TRUE(echo.result);
    EXPECT_EQ(echo.code, RC_OK);
    EXPECT_EQ(echo.data, big);

    Outcome listed = Request(201161, {});
    EXPECT_EQ(SeenRequest(), "request id=201161 msg=3 wants=1 len=0");
    // TRUE means an answer arrived, not that the server agreed: the error code is reported with
    // its text, and the reply's data is still handed over.
    EXPECT_TRUE(listed.result);
    EXPECT_EQ(listed.code, RC_OBJECT_MISSING);
    EXPECT_EQ(listed.text, "对象不存在。");
    EXPECT_EQ(listed.data, (std::vector<BYTE>{0xAA, 0xBB}));

    for (DWORD id : {201162u, 201163u}) {
        SCOPED_TRACE(id);
        Outcome told = Request(id, {1});
        // RC_TEXT is the exception: the data becomes the text, the result is FALSE and no data is
        // left for the caller.
        EXPECT_FALSE(told.result);
        EXPECT_EQ(told.code, RC_TEXT);
        EXPECT_EQ(told.text, notice);
        EXPECT_TRUE(told.dataNull);
        EXPECT_EQ(told.length, 0u);
    }

    Outcome unlisted = Request(201164, {});
    EXPECT_TRUE(unlisted.result);
    EXPECT_EQ(unlisted.code, 12345u);
    EXPECT_EQ(unlisted.text, "preset");
    // An answer without data gives a null pointer, not an empty buffer.
    EXPECT_TRUE(unlisted.dataNull);

    Outcome noWait = Request(201210, {1, 2, 3}, FALSE);
    EXPECT_TRUE(noWait.result);
    // The code is cleared to 0 even though no answer is awaited; the 777 set by Request does not
    // survive.
    EXPECT_EQ(noWait.code, 0u);
    EXPECT_TRUE(noWait.dataNull);
    EXPECT_EQ(noWait.length, 0u);
    EXPECT_EQ(noWait.text, "preset");

    // A message the socket refuses to send (beyond what any peer accepts).
    Outcome refused = Request(201165, std::vector<BYTE>((1u << 20) + 1, 1));
    EXPECT_FALSE(refused.result);
    EXPECT_EQ(refused.text, "请求发送失败。");
    EXPECT_EQ(refused.code, 777u) << "a send failure leaves the code";

    // Only the requests that waited and were answered are timed.
    EXPECT_EQ(m_connection.GetRoundTripStats().count, 6u);
    std::string line;
    ASSERT_TRUE(m_server.WaitLine("request id=201210 ", &line));
    // The first 40 characters end just after "cr", so the comparison does not depend on the CRC's
    // value.
    EXPECT_EQ(line.substr(0, 40), "request id=201210 msg=7 wants=0 len=3 cr");
    // Six requests that were answered, including the two that returned FALSE with RC_TEXT, and the
    // one that did not wait.
    EXPECT_EQ(m_server.Lines("request ").size(), 7u) << "the refused message went out";
}

TEST_F(GameConnectionTest, ServerMessagesGoToTheNotifyThread) {
    NotifySink sink;
    m_connection.SetNotifyThread(sink.Id());
    ASSERT_TRUE(Connect());
    ASSERT_EQ(m_server.Command("push 211061 size=300"), "ok push");
    NotifyRecord record{};
    EXPECT_TRUE(sink.WaitFor(211061, &record));
    EXPECT_EQ(record.data.size(), 300u);
    ASSERT_EQ(m_server.Command("close"), "ok close");
    EXPECT_TRUE(sink.WaitFor(NTF_CONNECTION_CLOSED));
    // The sink is local to this test and gone before TearDown, so the connection is closed while
    // its notify thread still exists.
    m_connection.Disconnect();
}

TEST_F(GameConnectionTest, NotConnectedAfterDisconnect) {
    ASSERT_TRUE(Connect());
    m_connection.Disconnect();
    Outcome gone = Request(201160, {1});
    EXPECT_FALSE(gone.result);
    // After the client's own Disconnect the failure has its own code and text, unlike a connection
    // the server closed, which reports a failed send.
    EXPECT_EQ(gone.code, RC_DISCONNECTED);
    EXPECT_EQ(gone.text, "与服务器连接断开。");
    EXPECT_TRUE(gone.dataNull);
}

TEST_F(GameConnectionTest, EachRequestWaitsItsOwnTime) {
    ASSERT_TRUE(Connect());
    const struct {
        DWORD id;
        DWORD ms;
    } rows[] = {{201001, 15000}, {201130, 5000}, {201125, 5000}, {200110, 30000}, {214010, 30000}, {201160, 10000}};
    for (const auto& row : rows) {
        // The server answers at once, so none of these times is waited out; ProbeConnection only
        // notes what was passed down.
        Outcome o = Request(row.id, {});
        EXPECT_TRUE(o.result) << row.id;
        EXPECT_EQ(m_connection.lastTimeoutMs.load(), row.ms) << row.id;
    }
}

TEST_F(GameConnectionTest, TimeOutAndTheLateReply) {
    ASSERT_TRUE(Connect());
    ASSERT_EQ(m_server.Command("rule 201170 silent times=1"), "ok rule");
    ASSERT_EQ(m_server.Command("rule 201171 code=10 data=0b"), "ok rule");
    Outcome late;
    {
        // Installed after Connect and removed at the end of the block, so only the request that
        // must time out runs on the manual clock.
        ManualTime time;
        std::atomic<bool> done{false};
        std::thread requester([&] {
            late = Request(201170, {5});
            done = true;
        });
        ASSERT_TRUE(m_server.WaitLine("held "));
        // The request may still be on its way into its wait: move the clock on until the wait ends.
        for (int i = 0; i < 20000 && !done; ++i) {
            // Once the wait has begun, about 100 steps of 100 ms cover its 10000 ms. The loop's
            // limit allows at least ten real seconds for that.
            time.Clock().Advance(100);
            usleep(500);
        }
        requester.join();
    }
    EXPECT_FALSE(late.result);
    EXPECT_EQ(late.code, RC_TIMEOUT);
    EXPECT_EQ(late.text, "请求处理超时。");
    EXPECT_TRUE(late.dataNull);
    EXPECT_EQ(m_connection.lastTimeoutMs.load(), 10000u);
    // A request that timed out is not counted in the statistics.
    EXPECT_EQ(m_connection.GetRoundTripStats().count, 0u);

    // The answer comes after all; the next request still gets its own.
    ASSERT_EQ(m_server.Command("answer code=999 data=6c617465"), "ok answer");
    // Waiting for this line puts the late answer on its way before the next request is sent, so
    // that request really meets the stale reply first.
    ASSERT_TRUE(m_server.WaitLine("replied msg=1 code=999"));
    Outcome next = Request(201171, {});
    EXPECT_TRUE(next.result);
    EXPECT_EQ(next.code, RC_OK);
    EXPECT_EQ(next.data, (std::vector<BYTE>{0x0B}));
}

// The server hangs up while a request waits: the request fails at once (on a clock that never moves
// it could not time out), and the next one fails without waiting.
TEST_F(GameConnectionTest, ARequestEndsWhenTheConnectionCloses) {
    ASSERT_TRUE(Connect());
    ASSERT_EQ(m_server.Command("rule 201001 silent"), "ok rule");
    // Stays installed to the end of the test, so the second request below cannot end by a time-out
    // either.
    ManualTime time;
    Outcome held;
    std::thread requester([&] { held = Request(201001, {}); });
    ASSERT_TRUE(m_server.WaitLine("held "));
    ASSERT_EQ(m_server.Command("close"), "ok close");
    requester.join();
    EXPECT_FALSE(held.result);
    // Only a time-out is ruled out here; the text is the one for a failed send.
    EXPECT_NE(held.code, RC_TIMEOUT);
    EXPECT_EQ(held.text, "请求发送失败。");
    EXPECT_TRUE(held.dataNull);

    Outcome after = Request(201130, {});
    EXPECT_FALSE(after.result);
    EXPECT_EQ(after.text, "请求发送失败。");
}

TEST_F(GameConnectionTest, RoundTripStatistics) {
    ASSERT_TRUE(Connect());
    ASSERT_EQ(m_server.Command("rule 201180 silent"), "ok rule");
    {
        ManualTime time;
        for (DWORD ms : {100u, 200u, 900u}) {
            SCOPED_TRACE(ms);
            Outcome o;
            std::thread requester([&] { o = Request(201180, {}); });
            ASSERT_TRUE(m_server.WaitLine("held "));
            // The server already holds the request and the clock moves only here, so the measured
            // round trip is exactly this many milliseconds.
            time.Clock().Advance(ms);
            ASSERT_EQ(m_server.Command("answer code=10"), "ok answer");
            requester.join();
            EXPECT_TRUE(o.result);
        }
        // Neither a request that does not wait nor a failed one counts.
        EXPECT_TRUE(Request(201210, {}, FALSE).result);
        EXPECT_FALSE(Request(201181, std::vector<BYTE>((1u << 20) + 1)).result);
    }
    ROUND_TRIP_STATS stats = m_connection.GetRoundTripStats();
    // 100 + 200 + 900, with 900 the longest.
    EXPECT_EQ(stats.totalMs, 1200u);
    EXPECT_EQ(stats.count, 3u);
    EXPECT_EQ(stats.maxMs, 900u);
    m_connection.ResetRoundTripStats();
    stats = m_connection.GetRoundTripStats();
    EXPECT_EQ(stats.totalMs + stats.count + stats.maxMs, 0u);
}

TEST_F(GameConnectionTest, VersionCheckAnswers) {
    ASSERT_TRUE(Connect());
    const char* busy = "服务器繁忙，请稍候再试。";
    const char* updating = "服务正在更新中，请稍候再试。";
    // The major number decides first: 2.9 counts as older than the app's 3.4 despite its larger
    // minor. An older server gives the "updating" text, a newer one asks for an update. An answer
    // may be longer than 28 bytes but not shorter, and a text sent by the server is replaced by
    // the "busy" one.
    const struct {
        std::string rule;
        BOOL result;
        const char* text;
        // -1 means the caller's number must stay untouched. Server version 4.0 sets only the major
        // and 3.5 only the minor.
        int major;
        int minor;
    } rows[] = {
        {"code=10 data=" + VersionData(3, 4), TRUE, "preset", -1, -1},
        {"code=10 data=" + VersionData(3, 4) + "ffff", TRUE, "preset", -1, -1},
        {"code=10 data=" + VersionData(3, 5), FALSE, "您的游戏程序需要更新。", -1, 5},
        {"code=10 data=" + VersionData(3, 3), FALSE, updating, -1, -1},
        {"code=10 data=" + VersionData(4, 0), FALSE, "您的游戏程序太旧了,必须下载新的程序才能玩游戏。", 4, -1},
        {"code=10 data=" + VersionData(2, 9), FALSE, updating, -1, -1},
        {"code=10 data=" + VersionData(3, 4, 27), FALSE, busy, -1, -1},
        {"code=10 data=", FALSE, busy, -1, -1},
        {"code=60031 data=" + Hex("text"), FALSE, busy, -1, -1},
        // The reply code is not looked at.
        {"code=1010 data=" + VersionData(3, 4), TRUE, "请求处理失败。", -1, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rule);
        // One use per rule, so each row gets its own answer and none is left over for the checks
        // after the loop.
        ASSERT_EQ(m_server.Command("rule 201001 times=1 " + row.rule), "ok rule");
        std::string text = "preset";
        int major = -1, minor = -1;
        EXPECT_EQ(m_connection.SendCheckVersion(text, &major, &minor), row.result);
        EXPECT_EQ(text, row.text);
        EXPECT_EQ(major, row.major);
        EXPECT_EQ(minor, row.minor);
    }
    // Without a rule the server answers with its own version, 3.4; an application of 5.1 is newer.
    std::string text;
    int major = -1, minor = -1;
    EXPECT_TRUE(m_connection.SendCheckVersion(text, &major, &minor));
    m_app.major = 5;
    m_app.minor = 1;
    EXPECT_FALSE(m_connection.SendCheckVersion(text, &major, &minor));
    EXPECT_EQ(text, updating);
    // Ten rows and the two checks after them make twelve, each showing the wait cursor at least
    // once.
    EXPECT_GE(m_app.begins.load(), 12);
}

TEST_F(GameConnectionTest, ConnectFailuresAndUnusedProxySettings) {
    // A port where nothing listens: a direct failure leaves the proxy flag alone.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the system picks a free one; getsockname reads it back, and closing the
    // socket leaves nobody listening there.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    int closedPort = ntohs(address.sin_port);
    close(fd);
    m_connection.SetPacketKey();
    // Neither TRUE nor FALSE, so a write of either value would show.
    BOOL flag = 2;
    EXPECT_FALSE(m_connection.ConnectServer("room", "127.0.0.1", closedPort, &flag));
    EXPECT_EQ(flag, 2);
    EXPECT_FALSE(m_connection.IsSocketValid());

    // "Need" 0: the proxy settings are read but the connect goes straight to the server.
    std::string lobby = m_folder.File("VoruDiru.ini");
    WriteText(lobby, "[PROXY]\r\nNeed=0\r\nSock=1\r\nHost=127.0.0.1\r\nPort=" + std::to_string(closedPort) + "\r\n");
    m_connection.ReadProxySettings(lobby.c_str());
    // The proxy's port is the closed one, so the connect that follows can only succeed by going
    // past the proxy.
    EXPECT_EQ(m_connection.GetProxySettings().port, closedPort);
    EXPECT_TRUE(m_connection.ConnectServer("room", "127.0.0.1", m_server.Port(), &flag));
    EXPECT_EQ(flag, 2);
    EXPECT_TRUE(m_server.WaitLine("greeting ok"));
}

TEST_F(GameConnectionTest, ReconnectReplacesTheConnectionAndKeepsBoundedNames) {
    ASSERT_TRUE(Connect());
    std::string name = "房间";
    while (name.size() < 40) name += "名字";
    BOOL flag = FALSE;
    ASSERT_TRUE(m_connection.ConnectServer(name.c_str(), "127.0.0.1", m_server.Port(), &flag));
    // The name has at least 40 bytes and is cut to its first 30.
    EXPECT_EQ(std::string(m_connection.GetServerName()), name.substr(0, 30));
    Outcome o = Request(201160, {1});
    EXPECT_TRUE(o.result);
    EXPECT_EQ(o.data, (std::vector<BYTE>{1}));
    // The first session ended when the second began; the request went over the second.
    EXPECT_TRUE(m_server.WaitLine("closed 1"));
    // Exactly two sessions: the second ConnectServer needed no Disconnect before it and made no
    // extra attempt.
    EXPECT_EQ(m_server.Lines("session ").size(), 2u);
    EXPECT_EQ(m_server.Lines("greeting ok").size(), 2u);
}

}  // namespace
