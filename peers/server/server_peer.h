// The project's own game server, first cut: it listens on a loopback port, takes the greeting, reads
// the client's framed, checked and enciphered messages, answers requests as its rules say, pushes
// notifications, can send hostile frames, and reports everything it received as event lines.
//
// Control lines (Command), each answered "ok <word>" or "error <why>":
//   rule <request id|*> [code=N] [echo|silent|size=N|data=HEX] [delay=MS] [times=K]
//       how to answer a request that waits (default for all: code 10 with the request's data echoed)
//   clear                           forget every rule
//   push <id> [size=N|data=HEX] [crc=0] [split=K]   a notification; split writes K bytes at a time
//   hostile <kind> [value]          badcrc | badcrc-then-push | length L | kind K | fraglen | zeroid |
//   reply-ahead |
//                                   oversize | reset
//   close                           ends the newest session gracefully
//   answer [code=N] [size=N|data=HEX]   replies to the newest session's request that a silent rule
//                                   left waiting
// Without a rule for it, the version check (201001) is answered with code 10 and 28 bytes: the
// server's major and minor version (options) and zeros; the framework's and the card game's requests
// get plausible answers of their own (default_answers.h); other ids are echoed.
// Event lines: "session N", "greeting ok|bad", "greeting-bytes <hex of the length word and up to 64
// bytes>", "packet kind=.. seq=.. id=.. index=.. last=.. wants=.. length=..", "request id=.. msg=..
// wants=.. len=.. crc=..", "received <name> <fields>" (a known request's fields, never its machine id),
// "held msg=N" (a silent rule keeps the request waiting), "replied msg=N
// code=N", "bad-frame <why>", "closed N".
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/game_defaults.h"
#include "net/packet_codec.h"
#include "platform/base/types.h"

struct SERVER_OPTIONS {
    std::string host = "127.0.0.1";
    // 0: a free port chosen by the system (see CServerPeer::Port).
    int port = 0;
    std::string greeting = GREETING_TEXT;
    std::vector<BYTE> key{kDefaultPayloadKey, kDefaultPayloadKey + kPayloadKeyBytes};
    int cipherMode = CODEC_AES;
    int maxFragment = 4000;
    // The version the version check is answered with.
    int majorVersion = 3;
    int minorVersion = 4;
};

// One session as a table sees it: its number, a way to push a notification to it and to end it.
struct SESSION_LINK {
    int number = 0;
    std::function<bool(DWORD id, const std::vector<BYTE>& data)> notify;
    std::function<void()> end;
};

// A table that takes the game's requests before the rules and the default answers do.
class ITableService {
public:
    using Reply = std::function<void(DWORD code, const std::vector<BYTE>& data)>;
    virtual ~ITableService() = default;
    // True when the table took the request; it then calls `reply` once when the request waits.
    virtual bool OnRequest(const SESSION_LINK& session, DWORD requestId, const BYTE* data, size_t length,
                           bool wantsReply, const Reply& reply) = 0;
    virtual void OnSessionEnded(int number) = 0;
    // A control line of the table's; false for a line it does not know.
    virtual bool OnCommand(const std::string& line, std::string* answer) = 0;
};

class CServerPeer {
public:
    using EventSink = std::function<void(const std::string&)>;

    CServerPeer(SERVER_OPTIONS options, EventSink sink);
    ~CServerPeer();
    CServerPeer(const CServerPeer&) = delete;
    CServerPeer& operator=(const CServerPeer&) = delete;

    // Binds, listens and starts accepting. False when the address cannot be had.
    bool Start();
    int Port() const { return m_port; }
    std::string Command(const std::string& line);
    // Stops accepting and ends every session.
    void Stop();
    // Set before Start; the table outlives the server's sessions.
    void SetTable(ITableService* table) { m_table = table; }
    void Emit(const std::string& line);

    struct Rule {
        bool any = true;
        DWORD requestId = 0;
        DWORD code = 10;
        enum class Data { Echo, Fixed, Silent } data = Data::Echo;
        std::vector<BYTE> bytes;
        int delayMs = 0;
        int times = -1;
    };
    class Session;

private:
    void AcceptLoop();
    std::shared_ptr<Session> Newest();
    bool FindRule(DWORD requestId, Rule* rule);
    // Formats only when someone listens.
    void EmitF(const char* format, ...) __attribute__((format(printf, 2, 3)));

    SERVER_OPTIONS m_options;
    EventSink m_sink;
    std::mutex m_sinkLock;
    int m_listenFd = -1;
    int m_port = 0;
    std::thread m_acceptThread;
    std::atomic<bool> m_stopping{false};
    std::mutex m_lock;
    std::vector<std::shared_ptr<Session>> m_sessions;
    std::vector<Rule> m_rules;
    int m_nextSession = 0;
    ITableService* m_table = nullptr;

    friend class Session;
};
