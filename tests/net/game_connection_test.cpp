// CGameConnection without a server: the reply-code texts, the request time-outs, the lobby's proxy
// settings, the payload key and greeting settings, and what a failed connect says.

#include "net/game_connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/gbk.h"
#include "tests/net/net_test_util.h"

namespace {

struct Row {
    DWORD code;
    const char* text;
};

// Put into the text before each lookup. If it is still there afterwards, the lookup left the text
// alone.
const char kPreset[] = "preset";

// The first table, row by row.
const Row kErrorRows[] = {
    {1000, "对象不存在。"},
    {1001, "对象已存在。"},
    {1010, "请求处理失败。"},
    {10000, "不支持的请求。"},
    {210008, "用户认证失败。"},
    {210010, "游戏还没有准备好,请稍候再旁观。"},
    {210020, "没有空余的旁观位置。"},
    {210060, "进入游戏失败，请重新开始。"},
    {210070, "进入游戏失败，请重新开始。"},
    {210078, "进入游戏失败，请重新开始。"},
};

// Codes that both GetServiceErrorText and GetAccountErrorText translate, with the same wording.
const Row kServiceRows[] = {
    {60017, "该功能暂不支持。"},
    {60019, "非常抱歉，系统正在维护中，请稍候再操作。"},
    {60023, "与服务器连接已经断开。"},
    {60027, "请求失败，请您重新登录大厅进行身份验证。"},
    {60038, "密码位数不正确。"},
    {60039, "请先登录游戏大厅。"},
    {60040, "对不起，此房间已关闭，请到别的房间。"},
    {60050, "该房间暂时关闭，请换一个房间。"},
    {60078, "房间未开放。"},
    {60087, "服务器繁忙！"},
    {60101, "帐户已被禁用，请与管理员联系。"},
};

// Codes that GetAccountErrorText alone translates. The other two lookups must treat them as
// unknown.
const Row kAccountOwnRows[] = {
    {1011, "无效的参数。"},
    {1020, "密码错误。"},
    {60021, "密码太简单，容易被盗号，请换一个密码。"},
    {60035, "没有许可！"},
    {60043, "用户名位数不正确。"},
    {60060, "身份证号码无效，请准确输入您本人的身份证号码。"},
    {60061, "真实姓名无效，请准确输入您本人的真实姓名。"},
};

// Codes that are in none of the tables, or only in some.
const DWORD kUnlisted[] = {0, 10, 999, 1002, 1030, 1031, 60031, 60018, 210061, 0xFFFFFFFF};

// The connection is never opened; these functions have to work without a server.
class GameConnectionTextTest : public ::testing::Test {
protected:
    CGameConnection m_connection{nullptr, 0, 0, 0};
};

TEST_F(GameConnectionTextTest, ErrorTextHasEachRowAndLeavesOtherCodes) {
    for (const Row& row : kErrorRows) {
        std::string text = kPreset;
        m_connection.GetErrorText(text, row.code);
        EXPECT_EQ(text, row.text) << row.code;
    }
    // The rows of the other two tables are added to the unknown codes, so a code that slips from
    // one lookup into another is noticed.
    std::vector<DWORD> others(std::begin(kUnlisted), std::end(kUnlisted));
    for (const Row& row : kServiceRows) others.push_back(row.code);
    for (const Row& row : kAccountOwnRows) others.push_back(row.code);
    for (DWORD code : others) {
        std::string text = kPreset;
        m_connection.GetErrorText(text, code);
        EXPECT_EQ(text, kPreset) << code;
    }
}

// Unlike the other two lookups, this one replaces the text for an unknown code too, with the
// general failure message.
TEST_F(GameConnectionTextTest, ServiceTextHasEachRowAndAFallback) {
    for (const Row& row : kServiceRows) {
        std::string text = kPreset;
        m_connection.GetServiceErrorText(text, row.code);
        EXPECT_EQ(text, row.text) << row.code;
    }
    std::vector<DWORD> others(std::begin(kUnlisted), std::end(kUnlisted));
    for (const Row& row : kErrorRows) others.push_back(row.code);
    for (const Row& row : kAccountOwnRows) others.push_back(row.code);
    for (DWORD code : others) {
        std::string text = kPreset;
        m_connection.GetServiceErrorText(text, code);
        EXPECT_EQ(text, "操作失败！") << code;
    }
}

TEST_F(GameConnectionTextTest, AccountTextJoinsThreeSetsAndLeavesOtherCodes) {
    // The first four rows of kErrorRows are the general codes that the account lookup shares.
    // Their position matters: a row inserted among them changes what this test expects.
    std::vector<Row> rows(std::begin(kErrorRows), std::begin(kErrorRows) + 4);
    rows.insert(rows.end(), std::begin(kServiceRows), std::end(kServiceRows));
    rows.insert(rows.end(), std::begin(kAccountOwnRows), std::end(kAccountOwnRows));
    // 4 shared, 11 service and 7 account rows.
    ASSERT_EQ(rows.size(), 22u);
    for (const Row& row : rows) {
        std::string text = kPreset;
        m_connection.GetAccountErrorText(text, row.code);
        EXPECT_EQ(text, row.text) << row.code;
    }
    // The entry codes of the first table are not account codes.
    std::vector<DWORD> others(std::begin(kUnlisted), std::end(kUnlisted));
    for (size_t i = 4; i < std::size(kErrorRows); ++i) others.push_back(kErrorRows[i].code);
    for (DWORD code : others) {
        std::string text = kPreset;
        m_connection.GetAccountErrorText(text, code);
        EXPECT_EQ(text, kPreset) << code;
    }
}

// Ids without a time of their own get 10 seconds. The neighbours are there to catch a range test:
// 214001 and 214010 have 30 seconds, but 214002 has 10.
TEST_F(GameConnectionTextTest, RequestTimeoutsBySecond) {
    const struct {
        DWORD id;
        int seconds;
    } rows[] = {
        {200110, 30}, {214000, 30}, {214001, 30}, {214010, 30}, {201001, 15}, {201125, 5},
        {201130, 5},  {0, 10},      {201120, 10}, {201140, 10}, {200111, 10}, {214002, 10},
    };
    for (const auto& row : rows) EXPECT_EQ(m_connection.GetRequestTimeout(row.id), row.seconds) << row.id;
}

TEST_F(GameConnectionTextTest, ConnectFailureTexts) {
    std::string text;
    // The flag chooses between blaming the game server and blaming the proxy; the proxy text
    // includes the configured host.
    m_connection.GetConnectFailureText(text, FALSE);
    EXPECT_EQ(text, "无法连接游戏服务器，请稍后再试。");
    m_connection.SetProxySettings(1, PROXY_SOCKS5, "proxy.example", 1080, "u", "p");
    m_connection.GetConnectFailureText(text, TRUE);
    EXPECT_EQ(text, "无法连接代理服务器【proxy.example】，请检查设置是否正确。");
    EXPECT_EQ(m_connection.GetProxyHost(), "proxy.example");
}

TEST_F(GameConnectionTextTest, RequestWhileNotConnected) {
    std::string text = kPreset;
    DWORD length = 3;
    BYTE data[3] = {1, 2, 3};
    DWORD code = 77;
    // Deliberately not null at the start, so the null check below proves that the failing request
    // reset it.
    BYTE* reply = reinterpret_cast<BYTE*>(&code);
    EXPECT_FALSE(m_connection.SendRequest(text, 201160, &length, data, &code, &reply, TRUE));
    EXPECT_EQ(code, RC_DISCONNECTED);
    EXPECT_EQ(text, "与服务器连接断开。");
    EXPECT_EQ(reply, nullptr);
    // A request that never left must not count in the round-trip figures.
    EXPECT_EQ(m_connection.GetRoundTripStats().count, 0u);
}

// The lobby's settings file in a temporary folder.
class ProxySettingsTest : public ::testing::Test {
protected:
    std::string Write(const std::string& text) {
        std::string path = m_folder.File("VoruDiru.ini");
        WriteText(path, text);
        return path;
    }

    TempFolder m_folder;
    CGameConnection m_connection{nullptr, 0, 0, 0};
};

// The Host under [USER] comes first in the file, so a reader that ignored sections would return
// "wrong". Sock=4 selects PROXY_HTTP, and the space inside the password is kept.
TEST_F(ProxySettingsTest, ReadsTheSixKeys) {
    std::string path = Write(
        "[USER]\r\nHost=wrong\r\n[PROXY]\r\nNeed=1\r\nPort=3128\r\nSock=4\r\nHost=10.1.2.3\r\n"
        "User=张三\r\npwd=秘密 word\r\n");
    m_connection.ReadProxySettings(path.c_str());
    const PROXY_SETTINGS& s = m_connection.GetProxySettings();
    EXPECT_EQ(s.need, 1);
    EXPECT_EQ(s.port, 3128);
    EXPECT_EQ(s.type, PROXY_HTTP);
    EXPECT_STREQ(s.host, "10.1.2.3");
    EXPECT_STREQ(s.user, "张三");
    EXPECT_STREQ(s.password, "秘密 word");
    EXPECT_EQ(m_connection.GetProxyHost(), "10.1.2.3");
}

TEST_F(ProxySettingsTest, MissingKeysAndFileGiveTheDefaults) {
    // A file that lacks most of the keys and a file that does not exist must lead to the same
    // defaults.
    for (const std::string& path : {Write("[PROXY]\r\nUser=x\r\n"), m_folder.File("absent.ini")}) {
        SCOPED_TRACE(path);
        CGameConnection connection(nullptr, 0, 0, 0);
        // Old values in the connection show that reading replaces them instead of keeping what it
        // does not find. The user name is not compared, because the first file does set it.
        connection.SetProxySettings(5, 1, "old", 1, "old", "old");
        connection.ReadProxySettings(path.c_str());
        const PROXY_SETTINGS& s = connection.GetProxySettings();
        EXPECT_EQ(s.need, 0);
        EXPECT_EQ(s.port, 1080);
        EXPECT_EQ(s.type, PROXY_SOCKS5);
        EXPECT_STREQ(s.host, "");
        EXPECT_STREQ(s.password, "");
    }
}

TEST_F(ProxySettingsTest, LongFieldsAreCutWithoutSplittingACharacter) {
    // "ab" then 20 double-byte characters: 42 bytes, of which 30 fit in 31 without splitting one.
    std::string chinese;
    for (int i = 0; i < 20; ++i) chinese += "代";
    // The later byte counts rely on two bytes for each character, so the test stops here if the
    // literal is encoded otherwise.
    ASSERT_EQ(chinese.size(), 40u);
    std::string ascii(40, 'h');
    std::string path =
        Write("[PROXY]\r\nHost=" + ascii + "\r\nUser=ab" + chinese + "\r\npwd=a" + chinese + "\r\n");
    m_connection.ReadProxySettings(path.c_str());
    const PROXY_SETTINGS& s = m_connection.GetProxySettings();
    EXPECT_EQ(std::string(s.host), ascii.substr(0, 31));
    // 2 + 28 = 30 bytes, since byte 31 would be the first half of a character. In the password the
    // single leading letter shifts the pairs, so 1 + 30 = 31 bytes fit exactly.
    EXPECT_EQ(std::string(s.user), "ab" + chinese.substr(0, 28));
    EXPECT_EQ(std::string(s.password), "a" + chinese.substr(0, 30));
    for (const char* field : {s.host, s.user, s.password})
        EXPECT_EQ(GbkCutLength(field, 31), std::strlen(field)) << "a split character";

    // The same cut for settings given by hand.
    m_connection.SetProxySettings(1, PROXY_SOCKS4, ("x" + chinese).c_str(), 1080, ascii.c_str(),
                                  chinese.c_str());
    EXPECT_EQ(std::string(m_connection.GetProxySettings().host), "x" + chinese.substr(0, 30));
    EXPECT_EQ(std::string(m_connection.GetProxySettings().user), ascii.substr(0, 31));
    EXPECT_EQ(std::string(m_connection.GetProxySettings().password), chinese.substr(0, 30));
}

// A listening socket on loopback that nobody should reach.
class Listener {
public:
    // The port is left at 0 for the system to choose, and getsockname reads back the chosen one.
    // The socket does not block, so Reached can ask without waiting. EXPECT is used because ASSERT
    // returns a value-less result, which a constructor does not allow.
    Listener() {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        EXPECT_EQ(bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(m_fd, 4), 0);
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
    }
    ~Listener() { close(m_fd); }
    int Port() const { return m_port; }
    // Takes one waiting connection off the queue, so a later call reports a new one. An accept
    // error other than EAGAIN also counts as reached; otherwise a broken socket would look like
    // proof that nobody connected.
    bool Reached() {
        int fd = accept(m_fd, nullptr, nullptr);
        if (fd >= 0) close(fd);
        return fd >= 0 || errno != EAGAIN;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// mavo.ini beside the (moved) executable; the log goes to the same folder.
class NetworkSettingsTest : public LogFolderTest {
protected:
    void WriteSettings(const std::string& network) {
        std::string path = m_folder.File("mavo.ini");
        WriteText(path, "[GAMESET]\r\nSilence=0\r\n[NETWORK]\r\n" + network);
        // A time of its own, so the profile's cache sees a rewrite of the same size.
        SetModificationTime(path, 1000000 + ++m_writes);
    }
    // ConnectServer on a fresh connection; whether it connected, and the flag it left.
    bool TryConnect(BOOL* flag) {
        CGameConnection connection(nullptr, 0, 0, 0);
        connection.SetPacketKey();
        // The system completes the connection from the listen queue, so this can succeed although
        // accept is not called until Reached.
        bool connected = connection.ConnectServer("server", "127.0.0.1", m_listener.Port(), flag);
        connection.Disconnect();
        return connected;
    }

    Listener m_listener;
    int m_writes = 0;
};

// The values miss the 32 hex digits in different ways. The one starting with 0x has the right
// length but contains an x, and the last has 32 digits split by a space.
TEST_F(NetworkSettingsTest, MalformedKeyFailsTheConnectAndTheLogNamesOnlyTheSetting) {
    const char* values[] = {
        "",
        "00112233445566778899aabbccddeef",    // 31 digits
        "00112233445566778899aabbccddeeff0",  // 33
        "00112233445566778899aabbccddeefg",   // not hex
        "0x112233445566778899aabbccddeeff",
        "00112233 445566778899aabbccddeeff",
    };
    for (const char* value : values) {
        SCOPED_TRACE(value);
        WriteSettings(std::string("PacketKey=") + value + "\r\n");
        // Neither FALSE nor TRUE, so an unchanged 2 shows that ConnectServer did not write the
        // flag.
        BOOL flag = 2;
        EXPECT_FALSE(TryConnect(&flag));
        EXPECT_EQ(flag, 2) << "a key fault is not a proxy fault";
        EXPECT_FALSE(m_listener.Reached()) << "nothing may be sent under a bad key";
        CGameConnection connection(nullptr, 0, 0, 0);
        std::string text;
        connection.GetConnectFailureText(text, flag == TRUE);
        EXPECT_EQ(text, "无法连接游戏服务器，请稍后再试。");
    }
    std::string log = AllLogText();
    EXPECT_NE(log.find("[NETWORK] PacketKey"), std::string::npos) << log;
    // Four of the values begin with these digits, so a logged value would be found by this search.
    EXPECT_EQ(log.find("00112233"), std::string::npos) << "the log shows the key: " << log;
}

// A greeting must have exactly 20 printable ASCII characters. The fourth value has the right
// length but contains a control character, and the last is 20 bytes of double-byte text.
TEST_F(NetworkSettingsTest, MalformedGreetingFailsTheConnect) {
    const char* values[] = {"", "nineteen characters", "twenty-one characters", "twenty characters\x01!!",
                            "中文问候语中文问候语"};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        WriteSettings(std::string("Greeting=") + value + "\r\n");
        BOOL flag = FALSE;
        EXPECT_FALSE(TryConnect(&flag));
        EXPECT_FALSE(flag);
        EXPECT_FALSE(m_listener.Reached());
    }
    EXPECT_NE(AllLogText().find("[NETWORK] Greeting"), std::string::npos);
}

TEST_F(NetworkSettingsTest, PortsBeyondSixteenBitsDoNotWrap) {
    WriteSettings("");
    CGameConnection connection(nullptr, 0, 0, 0);
    connection.SetPacketKey();
    BOOL flag = 2;
    // Cut to 16 bits, the first value would be the listener's real port again: with port 40000,
    // 105536 would turn back into 40000 and connect.
    for (int port : {m_listener.Port() + 65536, -m_listener.Port(), 0}) {
        EXPECT_FALSE(connection.ConnectServer("server", "127.0.0.1", port, &flag)) << port;
        EXPECT_EQ(flag, 2);
    }
    // The proxy's port from the lobby's file: a proxy fault.
    std::string lobby = m_folder.File("VoruDiru.ini");
    WriteText(lobby, "[PROXY]\r\nNeed=1\r\nSock=3\r\nHost=127.0.0.1\r\nPort=" +
                         std::to_string(m_listener.Port() + 65536) + "\r\n");
    connection.ReadProxySettings(lobby.c_str());
    // The server's port is valid this time, so the failure comes from the proxy's port and the
    // flag becomes TRUE.
    EXPECT_FALSE(connection.ConnectServer("server", "127.0.0.1", m_listener.Port(), &flag));
    EXPECT_EQ(flag, TRUE);
    // Checked once at the end, for the direct attempts and the proxy attempt together.
    EXPECT_FALSE(m_listener.Reached());
}

TEST_F(NetworkSettingsTest, ValidOrAbsentSettingsConnect) {
    // The connections in this test are meant to succeed, so there is no point in going on if the
    // registration fails.
    ASSERT_TRUE(RegisterSocketWindowClass());
    const char* settings[] = {
        "",
        "PacketKey=00112233445566778899AABBCCDDEEFF\r\n",
        "Greeting=twenty characters ok\r\n",
        "packetkey=ffeeddccbbaa99887766554433221100\r\ngreeting=Another 20-char text\r\n",
    };
    // The rows cover no settings, upper-case and lower-case hex digits, and key names written in
    // lower case.
    for (const char* network : settings) {
        SCOPED_TRACE(network);
        WriteSettings(network);
        BOOL flag = FALSE;
        EXPECT_TRUE(TryConnect(&flag));
        // Also empties the queue, so the next round's result comes from its own connection.
        EXPECT_TRUE(m_listener.Reached());
    }
    // Accepted keys must leave no mention of the setting in the log.
    EXPECT_EQ(AllLogText().find("PacketKey"), std::string::npos);
}

}  // namespace
