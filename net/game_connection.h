// The client's connection to the game server: the message socket plus the proxy settings of the
// lobby's VoruDiru.ini, a connect made directly or through a proxy tunnel, the greeting and the payload
// key (settings of mavo.ini, see README), the thread that receives server messages, and SendRequest,
// the synchronous request call with per-request time-outs, round-trip statistics and reply-code texts.
//
// Settings read from mavo.ini (the executable's folder unless SetSettingsFile names another file):
//   [NETWORK] PacketKey  32 hex digits, the 16-byte AES-128 key shared with the server
//   [NETWORK] Greeting   20 printable ASCII characters sent (with a NUL) right after connecting
// A key absent from the file means the built-in default (net/game_defaults.h), as does an absent
// greeting. A key that is present but empty or not 32 hex digits, or a greeting that is not 20
// printable characters, makes ConnectServer fail; the log names the setting, never its value.
#pragma once

#include <cstring>
#include <string>

#include "net/game_defaults.h"
#include "net/msg_socket.h"
#include "net/proxy_socket.h"
#include "platform/base/cstring.h"
#include "platform/base/types.h"

// Requests with a time-out of their own.
inline constexpr DWORD REQ_ENTER_GAME = 200110;
inline constexpr DWORD REQ_CLAIM_SUBSIDY = 214000;
inline constexpr DWORD REQ_CLAIM_SUBSIDY_EX = 214001;
inline constexpr DWORD REQ_GET_SUBSIDY_CONFIG = 214010;
inline constexpr DWORD REQ_CHECK_VERSION = 201001;
inline constexpr DWORD REQ_LEAVE_GAME = 201125;
inline constexpr DWORD REQ_QUERY_EXIT = 201130;
// The framework's other requests.
inline constexpr DWORD REQ_GET_TABLE_STATE = 201140;
inline constexpr DWORD REQ_CLAIM_SILVER_REWARD = 201303;
inline constexpr DWORD REQ_START = 201160;
inline constexpr DWORD REQ_LEAVE_TABLE = 201120;
inline constexpr DWORD REQ_CHAT = 201210;
inline constexpr DWORD REQ_CHAT_ALT = 201211;
inline constexpr DWORD REQ_CALL_PLAYER = 201200;
inline constexpr DWORD REQ_201180 = 201180;
inline constexpr DWORD REQ_NET_STATS = 201020;
inline constexpr DWORD REQ_LOTTERY_A = 214102;
inline constexpr DWORD REQ_LOTTERY_B = 214104;
inline constexpr DWORD REQ_CHECK_SILVER = 201161;
inline constexpr DWORD REQ_CHANGE_TABLE = 201300;
inline constexpr DWORD REQ_CHANGE_TABLE_ALT = 201302;
inline constexpr DWORD REQ_BANK_OPEN = 200040;
inline constexpr DWORD REQ_GAME_TO_BANK = 200042;
inline constexpr DWORD REQ_BANK_TO_GAME = 200041;
inline constexpr DWORD REQ_BANK_QUERY = 200043;

// Reply codes. RC_TIMEOUT and RC_DISCONNECTED are made by the client itself; RC_TEXT carries a text.
inline constexpr DWORD RC_OK = 10;
inline constexpr DWORD RC_OBJECT_MISSING = 1000;
inline constexpr DWORD RC_OBJECT_EXISTS = 1001;
inline constexpr DWORD RC_FAILED = 1010;
inline constexpr DWORD RC_BAD_PARAMETER = 1011;
inline constexpr DWORD RC_WRONG_PASSWORD = 1020;
inline constexpr DWORD RC_TIMEOUT = 1030;
inline constexpr DWORD RC_DISCONNECTED = 1031;
inline constexpr DWORD RC_UNSUPPORTED = 10000;
inline constexpr DWORD RC_NOT_SUPPORTED_YET = 60017;
inline constexpr DWORD RC_MAINTENANCE = 60019;
inline constexpr DWORD RC_PASSWORD_TOO_SIMPLE = 60021;
inline constexpr DWORD RC_CONNECTION_LOST = 60023;
inline constexpr DWORD RC_REAUTHENTICATE = 60027;
inline constexpr DWORD RC_TEXT = 60031;
inline constexpr DWORD RC_NO_PERMISSION = 60035;
inline constexpr DWORD RC_PASSWORD_LENGTH = 60038;
inline constexpr DWORD RC_LOGIN_LOBBY_FIRST = 60039;
inline constexpr DWORD RC_ROOM_CLOSED = 60040;
inline constexpr DWORD RC_USERNAME_LENGTH = 60043;
inline constexpr DWORD RC_ROOM_PAUSED = 60050;
inline constexpr DWORD RC_BAD_ID_NUMBER = 60060;
inline constexpr DWORD RC_BAD_REAL_NAME = 60061;
inline constexpr DWORD RC_ROOM_NOT_OPEN = 60078;
inline constexpr DWORD RC_SERVER_BUSY = 60087;
inline constexpr DWORD RC_ACCOUNT_DISABLED = 60101;
inline constexpr DWORD RC_AUTH_FAILED = 210008;
inline constexpr DWORD RC_NOT_READY_TO_WATCH = 210010;
inline constexpr DWORD RC_NO_WATCH_SEAT = 210020;
inline constexpr DWORD RC_ENTER_FAILED = 210060;
inline constexpr DWORD RC_ENTER_FAILED_2 = 210070;
inline constexpr DWORD RC_ENTER_FAILED_3 = 210078;
// Codes that single requests answer with.
inline constexpr DWORD RC_REQUEST_FAILED = 10100;
inline constexpr DWORD RC_BANK_SHORT = 60005;
inline constexpr DWORD RC_BANK_LOCKED = 60029;
inline constexpr DWORD RC_SILVER_FORBIDDEN = 60042;
inline constexpr DWORD RC_MIN_ROUNDS = 60070;
inline constexpr DWORD RC_MIN_MINUTES = 60071;
inline constexpr DWORD RC_DAILY_LIMIT = 60086;
inline constexpr DWORD RC_TRANSFER_CAP = 60092;
inline constexpr DWORD RC_MONTHLY_LIMIT = 60095;
inline constexpr DWORD RC_ENTERED = 200500;
inline constexpr DWORD RC_ENTERED_WATCHING = 200510;
inline constexpr DWORD RC_CONFIRM_EXIT = 210030;
inline constexpr DWORD RC_RANDOM_SEAT_WAIT = 210085;
inline constexpr DWORD RC_KEEP_PLAYING = 210086;
inline constexpr DWORD RC_WAIT_RESULT = 210087;
inline constexpr DWORD RC_SILVER_TOO_LOW = 210090;
inline constexpr DWORD RC_SILVER_TOO_HIGH = 210091;
inline constexpr DWORD RC_TOO_FREQUENT = 210092;
inline constexpr DWORD RC_GAME_READY = 211421;
inline constexpr DWORD RC_GAME_RUNNING = 211422;
inline constexpr DWORD RC_BELOW_ROOM_MIN = 211424;
inline constexpr DWORD RC_ABOVE_ROOM_MAX = 211425;

// Record sizes of the framework's requests.
inline constexpr DWORD kRequestHeadBytes = 16;
inline constexpr DWORD kLeaveRecordBytes = 96;
inline constexpr DWORD kEnterRecordBytes = 108;
inline constexpr DWORD kPlayerEntryBytes = 136;
inline constexpr DWORD kBankRecordBytes = 112;
inline constexpr DWORD kBankQueryBytes = 76;
inline constexpr DWORD kMachineIdBytes = 32;
// The round snapshot block the table state fills (a TABLE_SNAPSHOT of the rules records).
inline constexpr size_t kRoundStateBlockBytes = 2868;
// Chat texts travel with at most this many bytes before their NUL.
inline constexpr size_t kChatTextMaxBytes = 61;
// The longest round trip the statistics report.
inline constexpr DWORD kMaxReportedRoundTripMs = 60000;

// The program's own version, which the version check compares with the server's.
inline constexpr int kClientMajorVersion = 3;
inline constexpr int kClientMinorVersion = 4;

// Seconds a connect (direct or through the proxy) may take.
inline constexpr int kConnectTimeoutSeconds = 10;
// Fixed-size texts kept by the connection, NUL included.
inline constexpr int kConnectionTextBytes = 32;

// What the connection asks of the running application object. The application implements it and
// hands itself over with SetApp; without one the defaults below apply.
class CRecordWriter;

class CConnectionApp {
public:
    virtual ~CConnectionApp() = default;
    virtual int GetMajorVersion() { return kClientMajorVersion; }
    virtual int GetMinorVersion() { return kClientMinorVersion; }
    // Paired calls around every connect and request.
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}

    // The session's values that go into request records. Without an application, everything is 0.
    virtual int GetUserId() const { return 0; }
    virtual int GetRoomId() const { return 0; }
    virtual int GetTableNo() const { return 0; }
    virtual int GetChairNo() const { return 0; }
    virtual int GetGameId() const { return 0; }
    virtual BOOL IsOnlooker() const { return FALSE; }
    virtual CString GetGameTitle() const { return CString(); }
    // The chair of a seated user, -1 when not seated.
    virtual int GetUserChairOf(int userId) const { (void)userId; return -1; }
    // The user id in a chair record, 0 when the chair is free.
    virtual int GetChairUserIdOf(int chair) const { (void)chair; return 0; }
    // 32 bytes: the machine identifier, NUL-terminated. A secret of the machine: never logged.
    virtual void GetMachineIdText(char* id) { std::memset(id, 0, kMachineIdBytes); }
    // The own user's name (the lobby's, GBK).
    virtual CString GetOwnUserName() const { return CString(); }
    // The first two words of the own user record; FALSE when the roster has no such record.
    virtual BOOL GetOwnUserWords(int* first, int* second) const { (void)first, (void)second; return FALSE; }
    // The own user's 136-byte player entry; FALSE (entry untouched) when the record is missing.
    virtual BOOL FillOwnPlayerEntry(BYTE* entry) const { (void)entry; return FALSE; }
    // Silver of the own chair's user record.
    virtual int GetOwnChairSilver() const { return 0; }
    virtual int GetEnterGameParam() { return 0; }
    virtual int GetEnterValue() const { return 0; }
    virtual BOOL IsRandomSeatRoom() const { return FALSE; }
    virtual BOOL IsSystemSeating() const { return FALSE; }
    virtual BOOL IsTimedStartRoom() const { return FALSE; }
    virtual BOOL CanTransferSilver() { return FALSE; }

    // What replies change in the application.
    // The exit query's answer replaces the room's option bits.
    virtual void SetExitOptionBits(int bits) { (void)bits; }
    virtual void SetRejoined(int flag) { (void)flag; }
    // The round snapshot block (kRoundStateBlockBytes), null when there is none.
    virtual BYTE* GetRoundStateBlock() { return nullptr; }
    virtual BOOL ApplyTableSnapshot(const BYTE* data, size_t length) { (void)data, (void)length; return FALSE; }
    virtual void OnTooLittleSilver(const BYTE* data, size_t length) { (void)data, (void)length; }
    virtual void OnTooMuchSilver(const BYTE* data, size_t length) { (void)data, (void)length; }
    virtual int AppendChatText(const char* text) { (void)text; return 0; }
    // The table view's start time-out and its check of the own chair's connection.
    virtual void InitStartTimeout() {}
    virtual void StopStartTimeout() {}
    virtual void CheckOwnOffline() {}
};

// The [PROXY] section of the lobby's VoruDiru.ini ("Sock" is a PROXY_ type). Texts are NUL-terminated GBK, cut without splitting
// a character. The password is a secret: never logged or shown.
struct PROXY_SETTINGS {
    int need = 0;
    int port = 1080;
    int type = PROXY_SOCKS5;
    char host[kConnectionTextBytes] = {};
    char user[kConnectionTextBytes] = {};
    char password[kConnectionTextBytes] = {};
};

// Requests that waited for their reply and got it, since the last reset.
struct ROUND_TRIP_STATS {
    DWORD totalMs = 0;
    DWORD count = 0;
    DWORD maxMs = 0;
};

class CGameConnection : public CMsgSocket {
public:
    // The codec arguments are the message socket's (all 0 for the game: SetPacketKey sets the key).
    CGameConnection(const BYTE* key, int keyBits, int cipherMode, int compressMode);
    ~CGameConnection() override;

    // Reads the payload key setting and stores it (AES-128, no compression) for every later message.
    // A malformed key is remembered and makes ConnectServer fail.
    virtual void SetPacketKey();
    // Closes the proxy socket, then the message socket.
    virtual void Disconnect();
    // Connects to host:port (through the proxy when the settings say so), sends the greeting and starts
    // the worker. 1 on success. A failed proxy tunnel sets *proxyFailed to 1; any other failure leaves it
    // alone. On success the server name and host are kept (cut to 31 bytes).
    virtual BOOL ConnectServer(const char* serverName, const char* host, int port, BOOL* proxyFailed);
    virtual std::string GetProxyHost();
    // The thread that WM_SOCKET_MESSAGE goes to.
    virtual void SetNotifyThread(DWORD threadId);
    // The six [PROXY] keys of `path`; missing keys take their defaults.
    virtual void ReadProxySettings(const char* path);
    // Sends a request and, with `wait`, blocks until its reply or the request's time-out. `length` is
    // the request's data length on the way in and the reply's on the way out; the reply data is a
    // malloc block that the caller frees (null without data). Returns 1 when the reply came (or,
    // without waiting, the request went out): the caller then looks at *replyCode, and `text` holds the
    // code's text when it has one. Returns 0 with a text when not connected (*replyCode RC_DISCONNECTED),
    // on a time-out (RC_TIMEOUT), on a send failure (*replyCode unchanged) and for an RC_TEXT reply
    // (the server's text; no data handed out).
    virtual BOOL SendRequest(std::string& text, DWORD requestId, DWORD* length, const BYTE* data,
                             DWORD* replyCode, BYTE** replyData, BOOL wait);
    // Seconds a request waits for its reply.
    virtual int GetRequestTimeout(DWORD requestId);
    // The text of a reply code; a code without one leaves `text` unchanged.
    virtual void GetErrorText(std::string& text, DWORD code);
    virtual CConnectionApp* GetApp();

    // ---- The framework's requests. Each fills a zeroed little-endian record, sends it and reads the
    // reply; replies shorter than what a method reads count as carrying no data. Results are 1 for
    // success unless said otherwise; "text" is the caller's text to show.

    // REQ_QUERY_EXIT: 1 only when the server wants the exit confirmed; its data replace the option bits.
    virtual BOOL SendQueryExit();
    // REQ_GET_TABLE_STATE: an RC_OK reply's data go into the round snapshot block (cut to its size).
    virtual BOOL SendGetTableState();
    // REQ_CHECK_VERSION: 1 only when the server wants exactly this program's version; otherwise 0 with
    // the text to show, and the server's major or minor in the out-argument when it wants a newer one.
    virtual BOOL SendCheckVersion(std::string& text, int* requiredMajor, int* requiredMinor);
    // REQ_ENTER_GAME: the enter record (and in random-seat rooms the own player entry).
    virtual BOOL SendEnterGame(std::string& text);
    virtual BOOL SendClaimSilverReward(std::string& text, int value);
    // REQ_START, not waiting; the caller's text is emptied first.
    virtual BOOL SendStart(std::string& text);
    virtual BOOL SendLeaveTable(int userId, int chair);
    // REQ_LEAVE_GAME: 1 when the server keeps the player; the text says why.
    virtual BOOL SendLeaveGame(std::string& text, int userId, int chair);
    virtual BOOL SendChat(const char* chatText);
    virtual BOOL SendChatAlt(const char* chatText);
    virtual BOOL SendCallPlayer(int userId);
    virtual BOOL Send201180(int value);
    // Reports the round-trip statistics and starts them again.
    virtual BOOL SendNetStats();
    virtual BOOL SendLotteryA();
    virtual BOOL SendLotteryB();
    // The enter record (kEnterRecordBytes) and the own player entry (kPlayerEntryBytes); 0 with the
    // record untouched when the own user record is missing.
    virtual BOOL FillEnterRecord(BYTE* record);
    virtual BOOL FillEnterExtra(BYTE* entry);
    // Copies the data into the round snapshot block, at most the block's size.
    virtual void StoreGameState(const BYTE* data, DWORD length);
    virtual BOOL SendCheckSilver(std::string& text);
    virtual BOOL SendChangeTable(std::string& text);
    virtual BOOL SendChangeTableAlt(std::string& text);
    // REQ_BANK_OPEN: the reply's first 32 bytes into `result`.
    virtual BOOL SendBankOpen(std::string& text, BYTE* result);
    virtual BOOL SendGameToBank(std::string& text, int* amount, DWORD* replyCode);
    virtual BOOL SendBankToGame(std::string& text, int amount, int secondValue);
    // REQ_BANK_QUERY: the reply's first 24 bytes into `result`.
    virtual BOOL SendBankQuery(std::string& text, BYTE* result, DWORD* replyCode);
    // The safe-box requests' table; a code without a text gives "操作失败！".
    virtual void GetServiceErrorText(std::string& text, DWORD code);
    // The account table (the codes of both other tables and its own); unlisted codes leave the text.
    virtual void GetAccountErrorText(std::string& text, DWORD code);
    // REQ_GET_SUBSIDY_CONFIG: the reply's first 124 bytes into `result`.
    virtual BOOL SendGetSubsidyConfig(std::string& text, int value, BYTE* result);
    virtual BOOL SendClaimSubsidy(std::string& text, int value, int choice, int* amount);
    virtual BOOL SendClaimSubsidyEx(std::string& text, int value, int choice, int* amount);

    // The start-up's text for a failed ConnectServer.
    void GetConnectFailureText(std::string& text, BOOL proxyFailed);

    void SetApp(CConnectionApp* app) { m_app = app; }
    // The settings file that SetPacketKey and ConnectServer read; empty: mavo.ini beside the executable.
    void SetSettingsFile(const char* path) { m_settingsFile = path ? path : ""; }
    const PROXY_SETTINGS& GetProxySettings() const { return m_proxy; }
    // Settings given by hand instead of a file (texts cut as ReadProxySettings cuts them).
    void SetProxySettings(int need, int type, const char* host, int port, const char* user,
                          const char* password);
    ROUND_TRIP_STATS GetRoundTripStats() const { return m_stats; }
    void ResetRoundTripStats() { m_stats = ROUND_TRIP_STATS(); }
    // One waited-for request's round trip into the statistics.
    void RecordRoundTrip(DWORD elapsedMs);
    int GetServerPort() const { return m_serverPort; }
    const char* GetServerName() const { return m_serverName; }
    const char* GetServerHost() const { return m_serverHost; }

protected:
    // REQUEST_HEAD from the application (zeros without one) at the start of `record`.
    // The request head (user, room, table, chair) at the start of a record; the raw form writes the
    // head's 16 bytes only.
    void FillRequestHead(CRecordWriter& record);
    void FillRequestHead(BYTE* head);
    // Sends `record` and hands the reply out; the reply data belong to the caller.
    BOOL Request(std::string& text, DWORD requestId, const BYTE* record, DWORD size, DWORD* replyCode,
                 BYTE** replyData, DWORD* replyLength, BOOL wait);

private:
    BOOL SendLeave(std::string& text, DWORD requestId, int userId, int chair, BOOL wait, DWORD* code);
    BOOL SendChatRecord(DWORD requestId, const char* chatText);
    BOOL SendLottery(DWORD requestId);
    BOOL SendClaimSubsidyRecord(std::string& text, DWORD requestId, DWORD size, int value, int choice,
                                int* amount);
    // The settings file's path.
    std::string SettingsPath() const;
    // The greeting setting (20 characters, no NUL) into `greeting`; FALSE when it is malformed.
    BOOL ReadGreeting(char (&greeting)[sizeof GREETING_TEXT]);
    // Connects through the proxy and hands the tunnel's socket over; INVALID_SOCKET on failure.
    SOCKET OpenTunnel(const char* host, int port);
    void CloseProxySocket();

    enum class KeyState { NotSet, Valid, Invalid };

    int m_serverPort = 0;
    char m_serverName[kConnectionTextBytes] = {};
    char m_serverHost[kConnectionTextBytes] = {};
    PROXY_SETTINGS m_proxy;
    DWORD m_notifyThreadId = 0;
    // Only during a proxy connect does it hold a handle: the tunnel's goes to the message socket.
    CBlockingProxySocket m_proxySocket;
    ROUND_TRIP_STATS m_stats;
    CConnectionApp* m_app = nullptr;
    std::string m_settingsFile;
    KeyState m_keyState = KeyState::NotSet;
};

// The settings file's section and key names.
inline constexpr char kNetworkSection[] = "NETWORK";
inline constexpr char kPacketKeySetting[] = "PacketKey";
inline constexpr char kGreetingSetting[] = "Greeting";
inline constexpr char kSettingsFileName[] = "mavo.ini";
