#include "net/game_connection.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "net/log.h"
#include "net/packet_codec.h"
#include "platform/base/clock.h"
#include "platform/base/gbk.h"
#include "platform/base/path.h"
#include "platform/base/profile.h"

namespace {

// Calls the application's wait cursor around one call.
class WaitCursor {
public:
    explicit WaitCursor(CConnectionApp* app) : m_app(app) {
        if (m_app) m_app->BeginWaitCursor();
    }
    ~WaitCursor() {
        if (m_app) m_app->EndWaitCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    CConnectionApp* m_app;
};

// Secrets do not outlive their use in stack buffers.
void Wipe(void* bytes, size_t n) {
    explicit_bzero(bytes, n);
}

// Whether `key` is one of the key names of `section` (the profile compares names without case).
bool HasKey(const char* section, const char* key, const char* file) {
    char names[4096];
    DWORD n = GetPrivateProfileString(section, nullptr, "", names, sizeof names, file);
    for (DWORD i = 0; i < n;) {
        const char* name = names + i;
        size_t length = strnlen(name, n - i);
        if (strcasecmp(name, key) == 0) return true;
        i += static_cast<DWORD>(length) + 1;
    }
    return false;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Exactly 2 * n hex digits into n bytes.
bool ParseHexKey(const char* text, BYTE* key, int n) {
    if (std::strlen(text) != static_cast<size_t>(2 * n)) return false;
    for (int i = 0; i < n; ++i) {
        int high = HexDigit(text[2 * i]);
        int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        key[i] = static_cast<BYTE>(high << 4 | low);
    }
    return true;
}

struct CodeText {
    DWORD code;
    const char* text;
};

// GetErrorText's table.
const CodeText kErrorTexts[] = {
    {RC_OBJECT_MISSING, "对象不存在。"},
    {RC_OBJECT_EXISTS, "对象已存在。"},
    {RC_FAILED, "请求处理失败。"},
    {RC_UNSUPPORTED, "不支持的请求。"},
    {RC_AUTH_FAILED, "用户认证失败。"},
    {RC_NOT_READY_TO_WATCH, "游戏还没有准备好,请稍候再旁观。"},
    {RC_NO_WATCH_SEAT, "没有空余的旁观位置。"},
    {RC_ENTER_FAILED, "进入游戏失败，请重新开始。"},
    {RC_ENTER_FAILED_2, "进入游戏失败，请重新开始。"},
    {RC_ENTER_FAILED_3, "进入游戏失败，请重新开始。"},
};

// GetServiceErrorText's table.
const CodeText kServiceTexts[] = {
    {RC_NOT_SUPPORTED_YET, "该功能暂不支持。"},
    {RC_MAINTENANCE, "非常抱歉，系统正在维护中，请稍候再操作。"},
    {RC_CONNECTION_LOST, "与服务器连接已经断开。"},
    {RC_REAUTHENTICATE, "请求失败，请您重新登录大厅进行身份验证。"},
    {RC_PASSWORD_LENGTH, "密码位数不正确。"},
    {RC_LOGIN_LOBBY_FIRST, "请先登录游戏大厅。"},
    {RC_ROOM_CLOSED, "对不起，此房间已关闭，请到别的房间。"},
    {RC_ROOM_PAUSED, "该房间暂时关闭，请换一个房间。"},
    {RC_ROOM_NOT_OPEN, "房间未开放。"},
    {RC_SERVER_BUSY, "服务器繁忙！"},
    {RC_ACCOUNT_DISABLED, "帐户已被禁用，请与管理员联系。"},
};

// The account table's own codes (it also has GetErrorText's first four and all service codes).
const CodeText kAccountTexts[] = {
    {RC_BAD_PARAMETER, "无效的参数。"},
    {RC_WRONG_PASSWORD, "密码错误。"},
    {RC_PASSWORD_TOO_SIMPLE, "密码太简单，容易被盗号，请换一个密码。"},
    {RC_NO_PERMISSION, "没有许可！"},
    {RC_USERNAME_LENGTH, "用户名位数不正确。"},
    {RC_BAD_ID_NUMBER, "身份证号码无效，请准确输入您本人的身份证号码。"},
    {RC_BAD_REAL_NAME, "真实姓名无效，请准确输入您本人的真实姓名。"},
};

template <size_t N>
bool LookUp(const CodeText (&table)[N], DWORD code, std::string& text) {
    for (const CodeText& row : table) {
        if (row.code != code) continue;
        text = row.text;
        return true;
    }
    return false;
}

// A profile text cut to a fixed field without splitting a character. The read buffer is wiped, since
// it may hold the proxy password.
void ReadField(const char* section, const char* key, const char* file, char (&field)[kConnectionTextBytes]) {
    char value[4096];
    GetPrivateProfileString(section, key, "", value, sizeof value, file);
    GbkCopyTruncated(field, sizeof field, value);
    Wipe(value, sizeof value);
}

}  // namespace

CGameConnection::CGameConnection(const BYTE* key, int keyBits, int cipherMode, int compressMode)
    : CMsgSocket(key, keyBits, cipherMode, compressMode, TRUE, kGameMaxFragment) {}

CGameConnection::~CGameConnection() {
    Disconnect();
    Wipe(m_proxy.password, sizeof m_proxy.password);
}

std::string CGameConnection::SettingsPath() const {
    if (!m_settingsFile.empty()) return m_settingsFile;
    return GetModuleFolder() + kSettingsFileName;
}

void CGameConnection::SetPacketKey() {
    std::string file = SettingsPath();
    BYTE key[kPayloadKeyBytes];
    std::memcpy(key, kDefaultPayloadKey, sizeof key);
    m_keyState = KeyState::Valid;
    if (HasKey(kNetworkSection, kPacketKeySetting, file.c_str())) {
        char text[256];
        GetPrivateProfileString(kNetworkSection, kPacketKeySetting, "", text, sizeof text, file.c_str());
        if (!ParseHexKey(text, key, kPayloadKeyBytes)) {
            m_keyState = KeyState::Invalid;
            WriteLog("Connection: the setting [%s] %s in %s is not %d hex digits", kNetworkSection,
                     kPacketKeySetting, kSettingsFileName, 2 * kPayloadKeyBytes);
        }
        Wipe(text, sizeof text);
    }
    if (m_keyState == KeyState::Valid) {
        SetCodec(key, 8 * kPayloadKeyBytes, CODEC_AES, 0);
    } else {
        // No message may go out under a key nobody meant.
        BYTE none[kPayloadKeyBytes] = {};
        SetCodec(none, 8 * kPayloadKeyBytes, CODEC_AES, 0);
    }
    Wipe(key, sizeof key);
}

BOOL CGameConnection::ReadGreeting(char (&greeting)[sizeof GREETING_TEXT]) {
    std::memcpy(greeting, GREETING_TEXT, sizeof greeting);
    std::string file = SettingsPath();
    if (!HasKey(kNetworkSection, kGreetingSetting, file.c_str())) return TRUE;
    char text[256];
    GetPrivateProfileString(kNetworkSection, kGreetingSetting, "", text, sizeof text, file.c_str());
    size_t n = std::strlen(text);
    bool printable = n == sizeof greeting - 1;
    for (size_t i = 0; printable && i < n; ++i)
        printable = static_cast<unsigned char>(text[i]) >= 0x20 && static_cast<unsigned char>(text[i]) < 0x7F;
    if (!printable) {
        WriteLog("Connection: the setting [%s] %s in %s is not %d printable ASCII characters", kNetworkSection,
                 kGreetingSetting, kSettingsFileName, static_cast<int>(sizeof greeting - 1));
        return FALSE;
    }
    std::memcpy(greeting, text, sizeof greeting);
    return TRUE;
}

void CGameConnection::Disconnect() {
    // The tunnel's handle went to the message socket, so the proxy object holds none by now; the
    // message socket closes the one handle exactly once.
    CloseProxySocket();
    CMsgSocket::Close();
}

BOOL CGameConnection::ConnectServer(const char* serverName, const char* host, int port, BOOL* proxyFailed) {
    WaitCursor cursor(GetApp());
    CMsgSocket::Close();
    if (m_keyState == KeyState::Invalid) {
        WriteLog("Connection: not connecting, the setting [%s] %s in %s is malformed", kNetworkSection,
                 kPacketKeySetting, kSettingsFileName);
        return FALSE;
    }
    char greeting[sizeof GREETING_TEXT];
    if (!ReadGreeting(greeting)) {
        WriteLog("Connection: not connecting, the setting [%s] %s in %s is malformed", kNetworkSection,
                 kGreetingSetting, kSettingsFileName);
        return FALSE;
    }
    // A port beyond 16 bits would wrap to some other port.
    if (port <= 0 || port > 65535) {
        WriteLog("Connection: the server port %d is not a port", port);
        return FALSE;
    }
    const BYTE* greetingBytes = reinterpret_cast<const BYTE*>(greeting);
    BOOL ok = FALSE;
    if (m_proxy.need) {
        SOCKET tunnel = OpenTunnel(host, port);
        if (tunnel == INVALID_SOCKET) {
            if (proxyFailed) *proxyFailed = TRUE;
            return FALSE;
        }
        ok = Attach(tunnel, nullptr, m_notifyThreadId, CONNECT_GREETING, greetingBytes, sizeof greeting, 10000,
                    nullptr, 0, kConnectTimeoutSeconds);
    } else {
        ok = Connect(host, port, kConnectTimeoutSeconds, nullptr, m_notifyThreadId, CONNECT_GREETING,
                     greetingBytes, sizeof greeting, 10000);
    }
    if (!ok) {
        WriteLog("Connection: cannot connect to %s:%d", host ? host : "", port);
        return FALSE;
    }
    m_serverPort = port;
    GbkCopyTruncated(m_serverName, sizeof m_serverName, serverName);
    GbkCopyTruncated(m_serverHost, sizeof m_serverHost, host);
    return TRUE;
}

std::string CGameConnection::GetProxyHost() {
    return m_proxy.host;
}

void CGameConnection::SetNotifyThread(DWORD threadId) {
    m_notifyThreadId = threadId;
}

void CGameConnection::ReadProxySettings(const char* path) {
    m_proxy.need = static_cast<int>(GetPrivateProfileInt("PROXY", "Need", 0, path));
    m_proxy.port = static_cast<int>(GetPrivateProfileInt("PROXY", "Port", 1080, path));
    m_proxy.type = static_cast<int>(GetPrivateProfileInt("PROXY", "Sock", PROXY_SOCKS5, path));
    ReadField("PROXY", "Host", path, m_proxy.host);
    ReadField("PROXY", "User", path, m_proxy.user);
    ReadField("PROXY", "pwd", path, m_proxy.password);
}

void CGameConnection::SetProxySettings(int need, int type, const char* host, int port, const char* user,
                                       const char* password) {
    m_proxy.need = need;
    m_proxy.type = type;
    m_proxy.port = port;
    GbkCopyTruncated(m_proxy.host, sizeof m_proxy.host, host);
    GbkCopyTruncated(m_proxy.user, sizeof m_proxy.user, user);
    Wipe(m_proxy.password, sizeof m_proxy.password);
    GbkCopyTruncated(m_proxy.password, sizeof m_proxy.password, password);
}

BOOL CGameConnection::SendRequest(std::string& text, DWORD requestId, DWORD* length, const BYTE* data,
                                  DWORD* replyCode, BYTE** replyData, BOOL wait) {
    WaitCursor cursor(GetApp());
    if (replyData) *replyData = nullptr;
    if (!IsSocketValid()) {
        if (replyCode) *replyCode = RC_DISCONNECTED;
        text = "与服务器连接断开。";
        return FALSE;
    }
    DWORD requestLength = length ? *length : 0;
    if (requestLength > 0 && !data) {
        text = "请求发送失败。";
        return FALSE;
    }
    MSG_CONTEXT context{static_cast<DWORD>(GetSocket()), 0, static_cast<DWORD>(wait), 0, {0, 0}};
    MSG_RECORD request{};
    request.header.messageId = requestId;
    request.dataLength = requestLength;
    request.data = const_cast<BYTE*>(data);
    MSG_RECORD reply{};
    BOOL timedOut = FALSE;
    int seconds = GetRequestTimeout(requestId);
    DWORD timeoutMs = seconds > 0 ? static_cast<DWORD>(seconds) * 1000 : 0;
    DWORD start = GetTickCount();
    if (!SendRecord(&context, &request, &reply, &timedOut, timeoutMs, 0, 0, TRUE, nullptr, 0)) {
        FreeMsgRecordData(&reply);
        if (timedOut) {
            if (replyCode) *replyCode = RC_TIMEOUT;
            text = "请求处理超时。";
        } else {
            text = "请求发送失败。";
        }
        return FALSE;
    }
    if (wait == 1) RecordRoundTrip(GetTickCount() - start);
    DWORD code = reply.header.messageId;
    if (replyCode) *replyCode = code;
    if (code == RC_TEXT) {
        const char* bytes = reinterpret_cast<const char*>(reply.data);
        text.assign(bytes ? bytes : "", bytes ? strnlen(bytes, reply.dataLength) : 0);
        FreeMsgRecordData(&reply);
        if (length) *length = 0;
        return FALSE;
    }
    if (length) *length = reply.dataLength;
    if (replyData) {
        *replyData = reply.data;
    } else {
        FreeMsgRecordData(&reply);
    }
    GetErrorText(text, code);
    return TRUE;
}

int CGameConnection::GetRequestTimeout(DWORD requestId) {
    switch (requestId) {
    case REQ_ENTER_GAME:
    case REQ_CLAIM_SUBSIDY:
    case REQ_CLAIM_SUBSIDY_EX:
    case REQ_GET_SUBSIDY_CONFIG:
        return 30;
    case REQ_CHECK_VERSION:
        return 15;
    case REQ_LEAVE_GAME:
    case REQ_QUERY_EXIT:
        return 5;
    default:
        return 10;
    }
}

void CGameConnection::GetErrorText(std::string& text, DWORD code) {
    LookUp(kErrorTexts, code, text);
}

void CGameConnection::GetServiceErrorText(std::string& text, DWORD code) {
    if (!LookUp(kServiceTexts, code, text)) text = "操作失败！";
}

void CGameConnection::GetAccountErrorText(std::string& text, DWORD code) {
    if (code == RC_OBJECT_MISSING || code == RC_OBJECT_EXISTS || code == RC_FAILED || code == RC_UNSUPPORTED) {
        LookUp(kErrorTexts, code, text);
        return;
    }
    if (LookUp(kServiceTexts, code, text)) return;
    LookUp(kAccountTexts, code, text);
}

void CGameConnection::RecordRoundTrip(DWORD elapsedMs) {
    m_stats.totalMs += elapsedMs;
    ++m_stats.count;
    if (elapsedMs > m_stats.maxMs) m_stats.maxMs = elapsedMs;
}

CConnectionApp* CGameConnection::GetApp() {
    return m_app;
}

BOOL CGameConnection::SendCheckVersion(std::string& text, int* requiredMajor, int* requiredMinor) {
    DWORD length = 0;
    DWORD code = 0;
    BYTE* data = nullptr;
    BOOL sent = SendRequest(text, REQ_CHECK_VERSION, &length, nullptr, &code, &data, TRUE);
    if (!sent || !data || length < 28) {
        std::free(data);
        text = "服务器繁忙，请稍候再试。";
        return FALSE;
    }
    int major = static_cast<int>(ReadLe32(data));
    int minor = static_cast<int>(ReadLe32(data + 4));
    std::free(data);
    CConnectionApp* app = GetApp();
    int ownMajor = app ? app->GetMajorVersion() : kClientMajorVersion;
    int ownMinor = app ? app->GetMinorVersion() : kClientMinorVersion;
    if (major > ownMajor) {
        text = "您的游戏程序太旧了,必须下载新的程序才能玩游戏。";
        if (requiredMajor) *requiredMajor = major;
        return FALSE;
    }
    if (major < ownMajor) {
        text = "服务正在更新中，请稍候再试。";
        return FALSE;
    }
    if (minor > ownMinor) {
        text = "您的游戏程序需要更新。";
        if (requiredMinor) *requiredMinor = minor;
        return FALSE;
    }
    if (minor < ownMinor) {
        text = "服务正在更新中，请稍候再试。";
        return FALSE;
    }
    return TRUE;
}

void CGameConnection::GetConnectFailureText(std::string& text, BOOL proxyFailed) {
    if (!proxyFailed) {
        text = "无法连接游戏服务器，请稍后再试。";
        return;
    }
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "无法连接代理服务器【%s】，请检查设置是否正确。", GetProxyHost().c_str());
    text = buffer;
}

SOCKET CGameConnection::OpenTunnel(const char* host, int port) {
    const PROXY_SETTINGS& p = m_proxy;
    if (p.port <= 0 || p.port > 65535) {
        WriteLog("Connection: the proxy port %d of the lobby's settings is not a port", p.port);
        return INVALID_SOCKET;
    }
    // An empty user name has nothing to authenticate with (and RFC 1929 has no empty name): offer none.
    const char* user = p.user[0] ? p.user : nullptr;
    if (!m_proxySocket.ConnectViaProxy(host, static_cast<UINT>(port), p.type, p.host, static_cast<UINT>(p.port),
                                       user, user ? p.password : nullptr, kConnectTimeoutSeconds)) {
        WriteLog("Connection: the proxy %s:%d (type %d) gave no tunnel to %s:%d (%s)", p.host, p.port, p.type,
                 host ? host : "", port, m_proxySocket.ProxyRefused() ? "refused" : "no answer in time");
        return INVALID_SOCKET;
    }
    // One owner from here on: the message socket. The handshake is over, so it may block again.
    SOCKET tunnel = m_proxySocket.Detach();
    unsigned long blocking = 0;
    if (tunnel != INVALID_SOCKET) ioctlsocket(tunnel, FIONBIO, &blocking);
    return tunnel;
}

void CGameConnection::CloseProxySocket() {
    if (m_proxySocket.m_hSocket != INVALID_SOCKET) m_proxySocket.Close();
}
