// The local game server's table: one table of four, the player's chair at the chair it entered with,
// three automatic players in the others. It takes the game's requests (enter, start, calls, bury,
// plays, table state, exit and leave, the acknowledgements), answers and refuses them, pushes every
// table notification to the player's session and runs the table's clock. Test and play equipment:
// one table, no accounts, silver or persistence.
//
// Control lines: table seed=N pace=MS [fast] | state | drop | match hands=N | deal <108 codes> (the
// next hand's deal: 25 codes for each chair in chair order, then the bottom's eight).
// Event lines: "refused <request> <why>", "notify <id> chair=<c> len=<n>", "seated <user> chair=<c>",
// "ack <request> chair=<c>", "timeout <taken|ignored> chair=<c>", "left <user>", "chat <request> chair=<c>
// bytes=<n>".
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "peers/server/server_peer.h"
#include "peers/server/table_notices.h"
#include "peers/table/table_host.h"
#include "rules/rules_random.h"

struct TABLE_OPTIONS {
    uint64_t seed = 1;
    int paceMs = 600;
    bool fast = false;
    int matchHands = 0;
    int dealSeconds = 0;  // the least the calling stays open (TABLE_TIMES::dealing)
    int graceSeconds = -1;  // added to a remote chair's clock (TABLE_TIMES::grace); -1 keeps the clocks'
};

class CTableService : public ITableService, private ITableObserver {
public:
    using EventSink = std::function<void(const std::string&)>;
    explicit CTableService(EventSink emit);
    ~CTableService() override;
    CTableService(const CTableService&) = delete;
    CTableService& operator=(const CTableService&) = delete;

    // Turns the table on with these settings; a running table starts again.
    void TurnOn(const TABLE_OPTIONS& options);
    // Ends the clock; called before the server's sessions end.
    void Stop();

    bool OnRequest(const SESSION_LINK& session, DWORD requestId, const BYTE* data, size_t length, bool wantsReply,
                   const Reply& reply) override;
    void OnSessionEnded(int number) override;
    bool OnCommand(const std::string& line, std::string* answer) override;

    // Runs f with the table locked (tests compare the engine with what was sent); f gets null while no
    // player has entered.
    void WithTable(const std::function<void(CTableHost*)>& f);
    // Called with every table notification as it is built for the player, the table locked and in the
    // state the notification was built from.
    using BuiltHook = std::function<void(const NOTICE& notice, CTableHost& host)>;
    void SetBuiltHook(BuiltHook hook) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_builtHook = std::move(hook);
    }

private:
    struct Request;
    void OnTableEvent(const TABLE_EVENT& event) override;
    bool Handle(Request& request);
    void Enter(Request& request);
    void PlayCards(Request& request);
    void Leave(Request& request);
    // REQ_CHAT and REQ_CHAT_ALT: NTF_CHAT with the text back to the player for the second.
    void Chat(Request& request);
    // The head's user and chair are the session's own.
    bool OwnHead(Request& request);
    void Refuse(Request& request, DWORD code, const char* why);
    void Answer(Request& request, DWORD code, const std::vector<BYTE>& data = {});
    void NewTable(int tableNo);
    void DropTable();
    void Queue(DWORD id, std::vector<BYTE> body);
    void Flush();
    void ClockLoop();
    int64_t NowMs() const;
    int UserIdOf(int chair) const;
    std::string State();

    EventSink m_emit;
    BuiltHook m_builtHook;
    std::mutex m_lock;
    TABLE_OPTIONS m_options;
    bool m_on = false;
    std::unique_ptr<CTableHost> m_host;
    std::unique_ptr<CSeededRulesRandom> m_random;
    IRulesRandom* m_previousRandom = nullptr;
    int m_tableNo = 0;
    int m_playerChair = -1;
    int m_playerUserId = 0;
    int m_seenExpiries = 0;  // the player's clock expiries said so far
    PLAYER_ENTRY m_entries[4] = {};
    SESSION_LINK m_player;
    bool m_playerPresent = false;
    // The player's own banker give-up is being taken: its notice is not sent back to it.
    bool m_playerBankerGivingUp = false;
    std::vector<NOTICE> m_outbox;
    std::vector<int> m_deal;  // the next hand's scripted deal, empty: none
    std::thread m_clock;
    std::condition_variable m_wake;
    bool m_stopping = false;
    int64_t m_epochMs = 0;
};
