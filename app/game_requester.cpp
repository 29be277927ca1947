/*
 * Builds the card game's requests as fixed-layout records, sends them over the one server
 * connection and turns the answers into plain results. A send typically zeroes a record, fills the
 * 16-byte head, adds its own fields and calls Request, whose last argument decides whether it
 * waits for a reply. GetApp is the way to the session: it binds the link to the running
 * application and the current table hooks, so ids, the round block and the offline check go
 * through it. Replies are length-checked before words are read from them, and their memory goes
 * with the Reply that holds them.
 */
#include "app/game_requester.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "app/game_app.h"
#include "app/machine_id.h"
#include "app/session_records.h"
#include "app/session_roster.h"
#include "net/record_writer.h"
#include "net/util.h"
#include "platform/base/gbk.h"
#include "rules/game_helpers.h"
#include "rules/mavo_rules.h"
#include "rules/records.h"

// The connection handles these blocks as raw bytes, while the code here copies them as structures.
// A structure that changes size must fail the build, or the copies would overrun and the server
// would read shifted fields.
static_assert(kRoundStateBlockBytes == TABLE_SNAPSHOT_SIZE);
static_assert(kPlayerEntryBytes == sizeof(PLAYER_ENTRY));
static_assert(kMachineIdBytes == kMachineIdSize);
static_assert(sizeof(TRUMP_CALL_REQUEST) == 48 && sizeof(BURY_REQUEST) == 160);

namespace {

// The four red fives stand for themselves: their call names no suit unless a second card does.
bool IsFixedFive(int card) {
    return card == 3 || card == 16 || card == 55 || card == 68;
}

// Frees a reply block on every path.
struct Reply {
    BYTE* data = nullptr;
    DWORD length = 0;
    ~Reply() { std::free(data); }
    // Counts as empty without a block, whatever length says, so one size test covers both cases.
    DWORD Size() const { return data ? length : 0; }
    // Index counts 4-byte words, so Word(4) reads bytes 16 to 19. Nothing is checked here: the
    // caller compares Size() first.
    int Word(DWORD index) const { return static_cast<int>(ReadLe32(data + 4 * index)); }
};

}  // namespace

// ---- CGameAppLink

int CGameAppLink::GetMajorVersion() { return m_app->GetMajorVersion(); }
int CGameAppLink::GetMinorVersion() { return m_app->GetMinorVersion(); }
void CGameAppLink::BeginWaitCursor() { m_app->BeginWaitCursor(); }
void CGameAppLink::EndWaitCursor() { m_app->EndWaitCursor(); }
int CGameAppLink::GetUserId() const { return m_app->GetUserId(); }
int CGameAppLink::GetRoomId() const { return m_app->GetRoomId(); }
int CGameAppLink::GetTableNo() const { return m_app->GetTableNo(); }
int CGameAppLink::GetChairNo() const { return m_app->GetChairNo(); }
int CGameAppLink::GetGameId() const { return m_app->GetGameId(); }
BOOL CGameAppLink::IsOnlooker() const { return m_app->IsOnlooker(); }
CString CGameAppLink::GetGameTitle() const { return m_app->GetGameTitle(); }
int CGameAppLink::GetUserChairOf(int userId) const { return m_app->GetRoster().GetUserChair(userId); }
int CGameAppLink::GetChairUserIdOf(int chair) const { return m_app->GetRoster().GetChairUserId(chair); }
void CGameAppLink::GetMachineIdText(char* id) { GetMachineId(id); }

CString CGameAppLink::GetOwnUserName() const {
    const USER_RECORD* own = m_app->GetRoster().FindUser(m_app->GetUserId());
    if (!own) return CString();
    // The record's name field may be filled to its last byte without a terminator; the extra zero
    // byte ends the text in that case.
    char name[sizeof own->userName + 1] = {};
    std::memcpy(name, own->userName, sizeof own->userName);
    return CString(name);
}

// Leaves both outputs untouched when the own user is not in the roster.
BOOL CGameAppLink::GetOwnUserWords(int* first, int* second) const {
    const USER_RECORD* own = m_app->GetRoster().FindUser(m_app->GetUserId());
    if (!own) return FALSE;
    *first = own->userId;
    *second = static_cast<int>(own->flags);
    return TRUE;
}

// The entry is read, updated and written back, so whatever UserRecordToEntry does not set keeps
// the caller's value. The copies through a local also spare the byte buffer any alignment demand.
// Without an own record the entry stays as it was.
BOOL CGameAppLink::FillOwnPlayerEntry(BYTE* entry) const {
    const USER_RECORD* own = m_app->GetRoster().FindUser(m_app->GetUserId());
    if (!own) return FALSE;
    PLAYER_ENTRY filled;
    std::memcpy(&filled, entry, sizeof filled);
    UserRecordToEntry(&filled, *own);
    std::memcpy(entry, &filled, sizeof filled);
    return TRUE;
}

// Looks the record up by chair, not by user id; an empty chair counts as 0 silver.
int CGameAppLink::GetOwnChairSilver() const {
    const USER_RECORD* own = m_app->GetRoster().GetChairRecord(m_app->GetChairNo());
    return own ? own->silver : 0;
}

int CGameAppLink::GetEnterGameParam() { return m_app->GetEnterGameParam(); }
int CGameAppLink::GetEnterValue() const { return m_app->GetRoster().GetEnterValue(); }
BOOL CGameAppLink::IsRandomSeatRoom() const { return m_app->GetRoster().IsRandomSeatRoom(); }
BOOL CGameAppLink::IsSystemSeating() const { return m_app->GetRoster().IsSystemSeating(); }
BOOL CGameAppLink::IsTimedStartRoom() const { return m_app->GetRoster().IsTimedStartRoom(); }
BOOL CGameAppLink::CanTransferSilver() { return m_app->CanTransferSilver(); }
void CGameAppLink::SetExitOptionBits(int bits) { m_app->GetRoster().SetRoomOptionsA(bits); }
void CGameAppLink::SetRejoined(int flag) { m_app->SetRejoined(flag); }
BYTE* CGameAppLink::GetRoundStateBlock() { return m_app->GetRoundStateBlock(); }

BOOL CGameAppLink::ApplyTableSnapshot(const BYTE* data, size_t length) {
    // The application's own handling: roster, chair portraits and the round block.
    return m_app->ApplyTableSnapshot(data, length);
}

void CGameAppLink::OnTooLittleSilver(const BYTE* data, size_t length) { m_app->OnTooLittleSilver(data, length); }
void CGameAppLink::OnTooMuchSilver(const BYTE* data, size_t length) { m_app->OnTooMuchSilver(data, length); }
int CGameAppLink::AppendChatText(const char* text) { return m_app->AppendChatText(text); }
void CGameAppLink::InitStartTimeout() {
    if (m_hooks) m_hooks->InitStartTimeout();
}
void CGameAppLink::StopStartTimeout() {
    if (m_hooks) m_hooks->StopStartTimeout();
}
void CGameAppLink::CheckOwnOffline() {
    if (m_hooks) m_hooks->CheckOwnOffline();
}

// ---- CGameRequester

int CGameRequester::GetRequestTimeout(DWORD requestId) {
    // Plays have their own limit; the other ids keep the connection's.
    if (requestId == REQ_PLAY_CARDS) return 10;
    return CGameConnection::GetRequestTimeout(requestId);
}

void CGameRequester::GetErrorText(std::string& text, DWORD code) {
    CGameConnection::GetErrorText(text, code);
}

void CGameRequester::StoreGameState(const BYTE* data, DWORD length) {
    CGameConnection::StoreGameState(data, length);
}

CConnectionApp* CGameRequester::GetApp() {
    // The link is bound again on each call, so a change of application or of table hooks takes
    // effect with the next request. The returned pointer is to a member of this object and must
    // not outlive it. A null application comes back as null, which callers test.
    CConnectionApp* app = CGameConnection::GetApp();
    if (CGameApp* game = dynamic_cast<CGameApp*>(app)) {
        m_link.Bind(game, m_tableHooks);
        return &m_link;
    }
    return app;
}

void CGameRequester::CheckOwnOffline() {
    if (CConnectionApp* app = GetApp()) app->CheckOwnOffline();
}

// FALSE does not prove that the record stayed here: it also covers a record that went out without
// an RC_OK code coming back.
BOOL CGameRequester::SendNoWaitExpectingOk(DWORD requestId, const BYTE* record, DWORD size) {
    std::string text;
    DWORD code = 0;
    BOOL sent = Request(text, requestId, record, size, &code, nullptr, nullptr, FALSE);
    return sent && code == RC_OK;
}

BOOL CGameRequester::SendStart(std::string& text, const BYTE* record) {
    // Exactly 32 bytes are read from the caller's record; a null record sends 32 zero bytes.
    BYTE copy[32] = {};
    if (record) std::memcpy(copy, record, sizeof copy);
    return Request(text, REQ_START, copy, sizeof copy, nullptr, nullptr, nullptr, FALSE);
}

BOOL CGameRequester::SendCallRecord(DWORD requestId, int card, int count, int secondCard) {
    TRUMP_CALL_REQUEST call{};
    FillRequestHead(reinterpret_cast<BYTE*>(&call.head));
    call.card = card;
    call.face = CardFace(card);
    // An ordinary card calls its own suit. A fixed five takes the suit of the second card, or 4
    // when there is none: card 3 with secondCard -1 sends 4, card 3 with secondCard 20 sends
    // CardSuit(20).
    call.suit = IsFixedFive(card) ? (secondCard == -1 ? 4 : CardSuit(secondCard)) : CardSuit(card);
    call.count = count;
    call.secondCard = secondCard;
    std::string text;
    DWORD code = 0;
    // The reply's content is not used, but the call waits for it and its block has to be freed.
    Reply reply;
    BOOL ok = Request(text, requestId, reinterpret_cast<const BYTE*>(&call), sizeof call, &code, &reply.data,
                      &reply.length, TRUE);
    return ok && code == RC_OK;
}

BOOL CGameRequester::SendCounterCall(int card, int count, int secondCard) {
    return SendCallRecord(REQ_COUNTER_CALL, card, count, secondCard);
}

BOOL CGameRequester::SendTrumpCall(int card, int count, int secondCard) {
    return SendCallRecord(REQ_CALL_TRUMP, card, count, secondCard);
}

BOOL CGameRequester::SendBury(std::string& text, const int* cards) {
    BURY_REQUEST bury{};
    FillRequestHead(reinterpret_cast<BYTE*>(&bury.head));
    // A null list buries nothing by name: eight entries of -1 travel. Otherwise the caller's array
    // must hold kBuryCards entries.
    for (int i = 0; i < kBuryCards; ++i) bury.buriedCards[i] = cards ? cards[i] : -1;
    DWORD code = 0;
    Reply reply;
    if (!Request(text, REQ_BURY_BOTTOM, reinterpret_cast<const BYTE*>(&bury), sizeof bury, &code, &reply.data,
                 &reply.length, TRUE))
        return FALSE;
    if (code != RC_OK) return FALSE;
    CheckOwnOffline();
    return TRUE;
}

// Works in three steps: pack the cards, classify them with the rules against the current trump,
// then send and sort the answer by its code. The caller's arrays must hold 33 entries for
// `corrected` and 16 for `values`; any output may be null.
BOOL CGameRequester::SendPlay(const int* cards, int* corrected, int* out1, int* out2, int* values) {
    CConnectionApp* app = GetApp();
    PLAY_RECORD play{};
    FillRequestHead(reinterpret_cast<BYTE*>(&play.head));
    if (app) {
        play.senderTableNo = app->GetTableNo();
        play.senderChairNo = app->GetChairNo();
        play.senderUserId = app->GetUserId();
        app->GetMachineIdText(play.machineId);
    }
    // Holes in the list are skipped: the record carries the cards themselves, in their order.
    int n = 0;
    // A list of -1, 3, -1, 16 and no more cards becomes 3, 16 with n = 2. A null list leaves n at
    // 0.
    for (int i = 0; cards && i < kPlayListEntries; ++i)
        if (IsCardCode(cards[i])) play.cards[n++] = cards[i];
    play.cardCount = n;
    // These stand when there is no round block to read the trump from.
    int trumpSuit = -1;
    int level = 0;
    if (BYTE* block = app ? app->GetRoundStateBlock() : nullptr) {
        TABLE_SNAPSHOT snapshot;
        std::memcpy(&snapshot, block, sizeof snapshot);
        trumpSuit = snapshot.trumpSuit;
        level = snapshot.trumpLevel;
    }
    {
        CMavoRules rules = MakeStandardMavoRules();
        // The type is taken from the packed cards, not from the caller's list, so it matches what
        // is sent. An empty play skips the rules and has type 0.
        play.playType = n > 0 ? rules.GetPlayType(play.cards, n, trumpSuit, level) : 0;
    }
    std::string text;
    DWORD code = 0;
    Reply reply;
    // The wire size follows n, so only the used part of the card array travels.
    BOOL ok = Request(text, REQ_PLAY_CARDS, reinterpret_cast<const BYTE*>(&play), PlayRecordWireSize(n), &code,
                      &reply.data, &reply.length, TRUE);
    // Wipes the machine id from the stack before any return. A plain memset could be dropped by
    // the optimiser because the record is not read again.
    explicit_bzero(play.machineId, sizeof play.machineId);
    if (!ok) return FALSE;
    // An RC_OK with a shorter reply falls through to the last return, so the outputs are not
    // filled from half a reply.
    if (code == RC_OK && reply.Size() >= kPlayReplyBytes) {
        if (out1) *out1 = reply.Word(0);
        if (out2) *out2 = reply.Word(1);
        if (values) {
            // After two single words come four blocks of eight words, of which the first four are
            // taken. Block 1, k = 2 puts Word(12) into values[6]; the last word read is 29, inside
            // the 34 that were checked.
            for (int block = 0; block < 4; ++block)
                for (int k = 0; k < 4; ++k) values[4 * block + k] = reply.Word(2 + 8 * block + k);
        }
        return TRUE;
    }
    // Here 20 bytes come before the cards: word 4 is the card count and the cards start at word 5.
    if (code == RC_PLAY_CORRECTED && reply.Size() >= 20) {
        int m = reply.Word(4);
        // The server's count is limited both by the list size and by the cards that really
        // arrived: a 32-byte reply has room for (32 - 20) / 4 = 3 cards, so a count of 5 becomes
        // 3. A negative count becomes 0.
        int fits = static_cast<int>((reply.Size() - 20) / 4);
        if (m < 0) m = 0;
        if (m > kPlayListEntries) m = kPlayListEntries;
        if (m > fits) m = fits;
        if (corrected) {
            for (int i = 0; i < kPlayListEntries; ++i) corrected[i] = i < m ? reply.Word(5 + i) : -1;
        }
        CheckOwnOffline();
        // The play did not stand as sent, so this is FALSE like a failure; the caller tells the
        // two apart by what is in `corrected`.
        return FALSE;
    }
    return FALSE;
}

BOOL CGameRequester::SendNextSeatTimeout() {
    CConnectionApp* app = GetApp();
    PLAY_RECORD play{};
    if (app) {
        // Chairs wrap round: chair 3 acts for chair 0. The head is filled by hand because it names
        // the next chair's player, while the sender fields name the own user who reports the
        // time-out.
        int next = (app->GetChairNo() + 1) % 4;
        play.head.userId = app->GetChairUserIdOf(next);
        play.head.roomId = app->GetRoomId();
        play.head.tableNo = app->GetTableNo();
        play.head.chairNo = next;
        play.senderTableNo = app->GetTableNo();
        play.senderChairNo = app->GetChairNo();
        play.senderUserId = app->GetUserId();
        app->GetMachineIdText(play.machineId);
    }
    BOOL ok = SendNoWaitExpectingOk(REQ_PLAY_CARDS, reinterpret_cast<const BYTE*>(&play), PlayRecordWireSize(0));
    explicit_bzero(play.machineId, sizeof play.machineId);
    return ok;
}

BOOL CGameRequester::SendWatchAsk() {
    BYTE record[32] = {};
    FillRequestHead(record);
    std::string text;
    return Request(text, REQ_ASK_VIEW_CARDS, record, sizeof record, nullptr, nullptr, nullptr, FALSE);
}

BOOL CGameRequester::SendWatchAnswer(int asker, int allow) {
    // The two fields follow directly on the 16-byte head; the rest of the record stays zero.
    enum : size_t { kAsker = 16, kAllow = 20 };
    BYTE record[40] = {};
    CRecordWriter w(record);
    FillRequestHead(w);
    w.Int(kAsker, asker);
    w.Int(kAllow, allow);
    std::string text;
    return Request(text, REQ_VIEW_CARDS_ANSWER, record, sizeof record, nullptr, nullptr, nullptr, FALSE);
}

BOOL CGameRequester::SendGetTableState() {
    BYTE record[32] = {};
    FillRequestHead(record);
    std::string text;
    DWORD code = 0;
    Reply reply;
    if (!Request(text, REQ_GET_TABLE_STATE, record, sizeof record, &code, &reply.data, &reply.length, TRUE))
        return FALSE;
    // Only a whole snapshot replaces the round's: half a table is worse than the old one.
    if (code != RC_OK || reply.Size() < TABLE_SNAPSHOT_SIZE) return FALSE;
    CConnectionApp* app = GetApp();
    // The block is as large as the snapshot, as asserted at the top, so the copy fits. Without a
    // block nothing is copied, yet the result is still TRUE.
    if (BYTE* block = app ? app->GetRoundStateBlock() : nullptr)
        std::memcpy(block, reply.data, TABLE_SNAPSHOT_SIZE);
    // The snapshot is already copied, so its memory goes before the hook runs. The pointer must be
    // cleared, or the destructor would free it a second time.
    std::free(reply.data);
    reply.data = nullptr;
    CheckOwnOffline();
    return TRUE;
}

BOOL CGameRequester::SendQuitAsk(const char* reason) {
    enum : size_t { kReason = 16 };
    BYTE record[80] = {};
    CRecordWriter w(record);
    FillRequestHead(w);
    // The text field runs from byte 16 to the end of the 80 bytes. With at most 63 bytes written,
    // the last byte of the zeroed record remains as terminator.
    w.Text(kReason, kQuitReasonMaxBytes, reason);
    std::string text;
    return Request(text, REQ_QUIT_ASK, record, sizeof record, nullptr, nullptr, nullptr, FALSE);
}

// Same layout as the watch answer: the asker at 16, the decision at 20.
BOOL CGameRequester::SendQuitAnswer(int asker, int agree) {
    enum : size_t { kAsker = 16, kAgree = 20 };
    BYTE record[40] = {};
    CRecordWriter w(record);
    FillRequestHead(w);
    w.Int(kAsker, asker);
    w.Int(kAgree, agree);
    std::string text;
    return Request(text, REQ_QUIT_ANSWER, record, sizeof record, nullptr, nullptr, nullptr, FALSE);
}

BOOL CGameRequester::SendAlive() {
    CConnectionApp* app = GetApp();
    // An onlooker returns before anything is built or sent. Without an application the test is
    // skipped and the record still goes out.
    if (app && app->IsOnlooker()) return FALSE;
    BYTE record[28] = {};
    FillRequestHead(record);
    return SendNoWaitExpectingOk(REQ_CONTINUE, record, sizeof record);
}

BOOL CGameRequester::SendOfflineTimeout(int chair) {
    CConnectionApp* app = GetApp();
    if (app && app->IsOnlooker()) return FALSE;
    enum : size_t { kChair = 16 };
    // The 16-byte head plus the one chair number, which is the chair the caller passes and not
    // necessarily the own one.
    BYTE record[20] = {};
    CRecordWriter w(record);
    FillRequestHead(w);
    w.Int(kChair, chair);
    return SendNoWaitExpectingOk(REQ_WAIT_EXPIRED, record, sizeof record);
}

BOOL CGameRequester::SendCounterDone() {
    // The head is the whole message.
    BYTE record[16] = {};
    FillRequestHead(record);
    return SendNoWaitExpectingOk(REQ_COUNTER_DONE, record, sizeof record);
}
