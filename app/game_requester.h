// The game's request sender: the session's one connection to the game server, with the card game's
// own requests (calls, burying, plays, the quit and watch questions, the keep-alive) besides the
// framework's.
#pragma once

#include <string>

#include "net/game_connection.h"
#include "platform/base/types.h"

class CGameApp;

// The game's request ids.
inline constexpr DWORD REQ_COUNTER_CALL = 400001;
inline constexpr DWORD REQ_CALL_TRUMP = 225000;
inline constexpr DWORD REQ_BURY_BOTTOM = 225005;
inline constexpr DWORD REQ_PLAY_CARDS = 221080;
inline constexpr DWORD REQ_ASK_VIEW_CARDS = 221050;
inline constexpr DWORD REQ_VIEW_CARDS_ANSWER = 221052;
inline constexpr DWORD REQ_QUIT_ASK = 400006;
inline constexpr DWORD REQ_QUIT_ANSWER = 400007;
inline constexpr DWORD REQ_CONTINUE = 400008;
inline constexpr DWORD REQ_WAIT_EXPIRED = 400010;
inline constexpr DWORD REQ_COUNTER_DONE = 400011;

// The server refused a play and answers with the play it accepts.
inline constexpr DWORD RC_PLAY_CORRECTED = 221100;

// Card lists the table hands over: 33 card codes, -1 for an empty entry.
inline constexpr int kPlayListEntries = 33;
// The play reply: 34 integers.
inline constexpr DWORD kPlayReplyBytes = 136;
inline constexpr int kPlayOutputValues = 16;
// A quit reason travels with at most this many bytes in a 64-byte field.
inline constexpr size_t kQuitReasonMaxBytes = 63;
inline constexpr int kBuryCards = 8;

// What the table view does when a reply says so. The table view sets itself; without it nothing
// happens.
class CRequestTableHooks {
public:
    virtual ~CRequestTableHooks() = default;
    virtual void InitStartTimeout() {}
    virtual void StopStartTimeout() {}
    virtual void CheckOwnOffline() {}
};

// The running application, seen as the connection needs it: the session's ids from CGameApp and the
// own user's record from its roster.
class CGameAppLink : public CConnectionApp {
public:
    void Bind(CGameApp* app, CRequestTableHooks* hooks) { m_app = app, m_hooks = hooks; }

    int GetMajorVersion() override;
    int GetMinorVersion() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    int GetUserId() const override;
    int GetRoomId() const override;
    int GetTableNo() const override;
    int GetChairNo() const override;
    int GetGameId() const override;
    BOOL IsOnlooker() const override;
    CString GetGameTitle() const override;
    int GetUserChairOf(int userId) const override;
    int GetChairUserIdOf(int chair) const override;
    void GetMachineIdText(char* id) override;
    CString GetOwnUserName() const override;
    BOOL GetOwnUserWords(int* first, int* second) const override;
    BOOL FillOwnPlayerEntry(BYTE* entry) const override;
    int GetOwnChairSilver() const override;
    int GetEnterGameParam() override;
    int GetEnterValue() const override;
    BOOL IsRandomSeatRoom() const override;
    BOOL IsSystemSeating() const override;
    BOOL IsTimedStartRoom() const override;
    BOOL CanTransferSilver() override;
    void SetExitOptionBits(int bits) override;
    void SetRejoined(int flag) override;
    BYTE* GetRoundStateBlock() override;
    BOOL ApplyTableSnapshot(const BYTE* data, size_t length) override;
    void OnTooLittleSilver(const BYTE* data, size_t length) override;
    void OnTooMuchSilver(const BYTE* data, size_t length) override;
    int AppendChatText(const char* text) override;
    void InitStartTimeout() override;
    void StopStartTimeout() override;
    void CheckOwnOffline() override;

private:
    CGameApp* m_app = nullptr;
    CRequestTableHooks* m_hooks = nullptr;
};

class CGameRequester : public CGameConnection {
public:
    CGameRequester() : CGameConnection(nullptr, 0, 0, 0) {}
    ~CGameRequester() override = default;

    int GetRequestTimeout(DWORD requestId) override;
    void GetErrorText(std::string& text, DWORD code) override;
    void StoreGameState(const BYTE* data, DWORD length) override;
    // The application as the requests see it: a CGameApp is reached through its roster link, any other
    // application (a test's) as it is.
    CConnectionApp* GetApp() override;

    using CGameConnection::SendStart;
    // REQ_START with the caller's 32-byte record (the caller fills the head); no wait.
    BOOL SendStart(std::string& text, const BYTE* record);
    // REQ_COUNTER_CALL / REQ_CALL_TRUMP: TRUE on RC_OK. A pass is card -1 with count 0.
    BOOL SendCounterCall(int card, int count, int secondCard);
    BOOL SendTrumpCall(int card, int count, int secondCard);
    // REQ_BURY_BOTTOM with the eight cards; TRUE on RC_OK (after the table's offline check).
    BOOL SendBury(std::string& text, const int* cards);
    // REQ_PLAY_CARDS with the cards of the 33-entry list (holes skipped, order kept). RC_OK with the
    // whole play reply: out1, out2 and the sixteen values filled, TRUE. RC_PLAY_CORRECTED: the accepted
    // play into `corrected` (33 entries, the rest -1), FALSE. Anything else: FALSE, outputs untouched.
    BOOL SendPlay(const int* cards, int* corrected, int* out1, int* out2, int* values);
    // The next chair's turn ran out: a play of nothing on its behalf. No wait.
    BOOL SendNextSeatTimeout();
    BOOL SendWatchAsk();
    BOOL SendWatchAnswer(int asker, int allow);
    // The whole TABLE_SNAPSHOT of an RC_OK reply replaces the round snapshot block; a shorter reply
    // copies nothing and fails.
    BOOL SendGetTableState() override;
    BOOL SendQuitAsk(const char* reason);
    BOOL SendQuitAnswer(int asker, int agree);
    // Not sent for an onlooker.
    BOOL SendAlive();
    BOOL SendOfflineTimeout(int chair);
    BOOL SendCounterDone();

    void SetTableHooks(CRequestTableHooks* hooks) { m_tableHooks = hooks; }
    CRequestTableHooks* GetTableHooks() const { return m_tableHooks; }

private:
    BOOL SendCallRecord(DWORD requestId, int card, int count, int secondCard);
    // Sends without waiting; TRUE when it went out and the code is RC_OK (never, without a reply).
    BOOL SendNoWaitExpectingOk(DWORD requestId, const BYTE* record, DWORD size);
    void CheckOwnOffline();

    CGameAppLink m_link;
    CRequestTableHooks* m_tableHooks = nullptr;
};
