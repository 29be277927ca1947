// A scripted player on the client's own game-server connection: it enters a chair, starts, calls as the
// banker when it holds a pair of level cards, buries its lowest plain cards, passes in the counter-call
// window and plays by the rules engine's own follow hints, one hand after another. Its requests are
// built from the shared records. The tests and scripts/soak use it; mavo_tableprobe is its command.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/game_connection.h"
#include "rules/records.h"

struct PROBE_OPTIONS {
    int userId = 777;
    int tableNo = 4;
    int chair = 2;
    // Milliseconds a hand may take before the probe gives up.
    int handTimeoutMs = 60000;
};

struct PROBE_HAND {
    int plays = 0;      // cards the probe played
    int refused = 0;    // requests the server refused or corrected, and plays taken without a next chair
    HAND_RESULT result{};
};

class CTableProbe {
public:
    using NoticeHook = std::function<void(DWORD id, const std::vector<BYTE>& body)>;
    explicit CTableProbe(PROBE_OPTIONS options);
    ~CTableProbe();
    CTableProbe(const CTableProbe&) = delete;
    CTableProbe& operator=(const CTableProbe&) = delete;

    bool Connect(int port, std::string* error);
    void Disconnect();
    // REQ_ENTER_GAME; the reply's code and data.
    bool Enter(DWORD* code, std::vector<BYTE>* data);
    // Starts and plays one whole hand; false on a time-out or a lost connection (error says which).
    bool PlayHand(PROBE_HAND* hand, std::string* error);
    // REQ_START, and a new hand's count.
    bool StartHand();
    // Plays on until the hand's result (or the pause); PlayHand is StartHand and RunHand.
    bool RunHand(PROBE_HAND* hand, std::string* error);
    // Handles what arrives for up to ms, or until done() holds; true when it held.
    bool Pump(int ms, const std::function<bool()>& done = nullptr);
    // REQ_GET_TABLE_STATE: the reply's code and data.
    bool GetTableState(DWORD* code, std::vector<BYTE>* data);
    // Sends any request with the connection (the tests' raw requests); the reply's code and data.
    bool Request(DWORD id, const std::vector<BYTE>& record, bool wait, DWORD* code, std::vector<BYTE>* data);

    // Every notification, in order, before the probe acts on it.
    void SetNoticeHook(NoticeHook hook) { m_hook = std::move(hook); }
    // A silent probe reads but never acts (for the clocks).
    void SetSilent(bool silent) { m_silent = silent; }
    // Stops after the hand's first n plays of its own (the tests' mid-hand checks); 0 plays on.
    void SetPauseAfterPlays(int n) { m_pauseAfter = n; }
    bool Paused() const { return m_pauseAfter > 0 && m_hand.plays >= m_pauseAfter; }
    bool HandDone() const { return m_handDone; }
    const std::vector<int>& Hand() const { return m_cards; }
    CGameConnection& Connection() { return m_connection; }
    const PROBE_OPTIONS& Options() const { return m_options; }

private:
    class App;
    void OnNotice(DWORD id, const std::vector<BYTE>& body);
    void LoadSnapshot(const std::vector<BYTE>& bytes);
    void Act();
    bool SendCall(DWORD id, int card, int count, int second);
    void Bury();
    void PlayTurn();
    std::vector<BYTE> Head(size_t size) const;
    void Remove(const std::vector<int>& cards);

    PROBE_OPTIONS m_options;
    App* m_app;
    CGameConnection m_connection;
    NoticeHook m_hook;
    bool m_silent = false;
    bool m_lost = false;
    int m_pauseAfter = 0;
    PROBE_HAND m_hand;
    bool m_handDone = false;
    std::vector<int> m_cards;
    std::vector<int> m_lead;
    int m_banker = -1, m_trump = 4, m_level = 2, m_buryingChair = -1;
    int m_bestCaller = -1;
    DWORD m_decideAt = 0;
    bool m_decideCall = false, m_needBury = false, m_needPass = false, m_needPlay = false;
};
