/*
 * Plays one chair of a card table over a game-server connection, driven by the server's notices.
 * Records arrive as thread messages; Pump drains them and hands the game notices to the hook and
 * then to OnNotice, which updates the tracked cards, trump and lead and raises flags for what the
 * chair owes. When a pass finds the queue empty, Act turns those flags into requests, and refusals
 * are counted in m_hand. Connect comes first, then Enter, then the hands, all on one thread,
 * because the notices are posted to the thread that called Connect.
 */
#include "tools/tableprobe/table_probe.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "net/msg_socket.h"
#include "net/util.h"
#include "peers/table/table_wire.h"
#include "platform/base/clock.h"
#include "platform/user/kernel.h"
#include "platform/user/user.h"
#include "rules/mavo_rules.h"

using namespace table_wire;

namespace {

constexpr DWORD kDealMs = 150;

// A field that would run past the end reads as 0: in a 20-byte body offset 16 is readable and
// offset 20 gives 0. Since 0 is also a valid chair, callers that must tell the two apart check the
// size themselves.
int Int(const std::vector<BYTE>& b, size_t offset) {
    return offset + 4 <= b.size() ? static_cast<int>(ReadLe32(b.data() + offset)) : 0;
}

void Put(std::vector<BYTE>& b, size_t offset, int value) {
    if (offset + 4 <= b.size()) WriteLe32(b.data() + offset, static_cast<DWORD>(value));
}

}  // namespace

// The probe as the connection sees its application: one user on one chair.
class CTableProbe::App : public CConnectionApp {
public:
    explicit App(const PROBE_OPTIONS& o) : m_o(o) {}
    int GetUserId() const override { return m_o.userId; }
    int GetTableNo() const override { return m_o.tableNo; }
    int GetChairNo() const override { return m_o.chair; }
    BOOL GetOwnUserWords(int* first, int* second) const override {
        *first = m_o.userId;
        *second = 0;
        return TRUE;
    }
    BOOL FillOwnPlayerEntry(BYTE* entry) const override {
        PLAYER_ENTRY e{};
        e.userId = m_o.userId;
        e.chair = m_o.chair;
        std::strcpy(e.userName, "probe");
        std::memcpy(entry, &e, sizeof e);
        return TRUE;
    }

private:
    // A reference to the probe's own m_options, not a copy. It relies on m_options being declared
    // ahead of m_app and living as long as the probe.
    const PROBE_OPTIONS& m_o;
};

CTableProbe::CTableProbe(PROBE_OPTIONS options)
    : m_options(options), m_app(new App(m_options)), m_connection(nullptr, 0, 0, 0) {
    m_connection.SetApp(m_app);
}

CTableProbe::~CTableProbe() {
    // The connection holds the App pointer, so it is closed before the App is deleted. Closing
    // before the drain also means the loop sees the records queued up to that point. The drain
    // reads the calling thread's queue, so the probe has to be destroyed on the thread that
    // connected.
    m_connection.Disconnect();
    // Records still queued for this thread are freed with it.
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_SOCKET_MESSAGE, WM_SOCKET_MESSAGE, PM_REMOVE))
        FreeSocketMessage(msg.message, msg.wParam, msg.lParam);
    delete m_app;
}

bool CTableProbe::Connect(int port, std::string* error) {
    if (!RegisterSocketWindowClass()) {
        *error = "no socket window class";
        return false;
    }
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, 0);  // this thread's queue, before anything is posted to it
    // Ties the probe to this thread: Pump peeks only the queue of the thread it runs on, so
    // calling it from another one would find no notices.
    m_connection.SetNotifyThread(GetCurrentThreadId());
    m_connection.SetPacketKey();
    BOOL proxyFailed = FALSE;
    if (!m_connection.ConnectServer("tableprobe", "127.0.0.1", port, &proxyFailed)) {
        m_connection.GetConnectFailureText(*error, proxyFailed);
        return false;
    }
    // m_lost is cleared nowhere else. Once a close or error notice has set it, Pump gives up after
    // one pass until a new Connect succeeds.
    m_lost = false;
    return true;
}

void CTableProbe::Disconnect() {
    m_connection.Disconnect();
}

// The result tells only whether the exchange itself worked; a refusal by the server shows in code,
// so callers test both. Either output pointer may be null.
bool CTableProbe::Request(DWORD id, const std::vector<BYTE>& record, bool wait, DWORD* code,
                          std::vector<BYTE>* data) {
    std::string text;
    DWORD length = static_cast<DWORD>(record.size());
    DWORD replyCode = 0;
    BYTE* reply = nullptr;
    // length goes in as the record's size and is read afterwards as the reply's size. The reply
    // buffer belongs to this method, which copies it out and frees it; a null reply leaves data
    // empty.
    BOOL ok = m_connection.SendRequest(text, id, &length, record.data(), &replyCode, &reply, wait ? TRUE : FALSE);
    if (code) *code = replyCode;
    if (data) data->assign(reply, reply ? reply + length : reply);
    std::free(reply);
    return ok != FALSE;
}

bool CTableProbe::Enter(DWORD* code, std::vector<BYTE>* data) {
    // This record keeps the table and chair at 16 and 20, where Head writes them at 8 and 12, so
    // it is filled by hand.
    std::vector<BYTE> record(108, 0);
    Put(record, 0, m_options.userId);
    Put(record, 16, m_options.tableNo);
    Put(record, 20, m_options.chair);
    // The reply is kept locally because the snapshot has to be looked at even when the caller
    // passes no data. The code pointer is read below and must not be null.
    std::vector<BYTE> reply;
    bool ok = Request(REQ_ENTER_GAME, record, true, code, &reply);
    // A rejoin: the running hand's state comes with the reply.
    if (ok && *code == RC_ENTERED && reply.size() >= sizeof(TABLE_SNAPSHOT)) LoadSnapshot(reply);
    if (data) *data = reply;
    return ok;
}

// Rebuilds the tracked state from a snapshot instead of from notices, and starts the hand's counts
// afresh. The caller has checked that bytes holds a whole TABLE_SNAPSHOT. Negative card entries
// are empty slots.
void CTableProbe::LoadSnapshot(const std::vector<BYTE>& bytes) {
    TABLE_SNAPSHOT s;
    std::memcpy(&s, bytes.data(), sizeof s);
    m_hand = PROBE_HAND();
    m_handDone = false;
    m_cards.clear();
    for (int card : s.hand)
        if (card >= 0) m_cards.push_back(card);
    m_banker = s.bankerChair;
    m_trump = s.trumpSuit;
    m_level = s.trumpLevel;
    m_buryingChair = s.buryingChair;
    // Positions 1 to 3 mean a trick is under way, so its first play becomes the lead to follow. At
    // any other position m_lead stays empty, which PlayTurn takes as leading.
    m_lead.clear();
    if (s.trickPosition > 0 && s.trickPosition < 4)
        for (int card : s.trickPlayCards[0])
            if (card >= 0) m_lead.push_back(card);
    // The NTF_CARDS_PLAYED that gave this chair the turn may have gone by before the rejoin, so a
    // turn already due is picked up here.
    m_needPlay = (s.statusWord & 0x100) && s.currentChair == m_options.chair && !m_cards.empty();
}

bool CTableProbe::GetTableState(DWORD* code, std::vector<BYTE>* data) {
    return Request(REQ_GET_TABLE_STATE, Head(32), true, code, data);
}

std::vector<BYTE> CTableProbe::Head(size_t size) const {
    std::vector<BYTE> record(size, 0);
    Put(record, 0, m_options.userId);
    Put(record, 8, m_options.tableNo);
    Put(record, 12, m_options.chair);
    return record;
}

// Runs at least one pass, even with ms at 0. The limit is tested between passes, so a waiting
// request made by Act can carry the call beyond ms.
bool CTableProbe::Pump(int ms, const std::function<bool()>& done) {
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        bool any = false;
        while (PeekMessage(&msg, nullptr, WM_SOCKET_MESSAGE, WM_SOCKET_MESSAGE, PM_REMOVE)) {
            any = true;
            auto* record = reinterpret_cast<MSG_RECORD*>(msg.lParam);
            DWORD id = record->header.messageId;
            // The body is copied before FreeSocketMessage releases the record, so the hook and
            // OnNotice work on memory of their own.
            std::vector<BYTE> body(record->data, record->data ? record->data + record->dataLength : record->data);
            FreeSocketMessage(msg.message, msg.wParam, msg.lParam);
            if (id == NTF_CONNECTION_CLOSED || id == NTF_CONNECTION_ERROR) {
                m_lost = true;
                continue;
            }
            if (m_hook) m_hook(id, body);
            OnNotice(id, body);
        }
        // Acting waits for an empty queue, so a decision rests on all notices that have arrived
        // and not on a half-read batch.
        if (!any) Act();
        // Tested before the loss and the time limit: a hand whose result arrives together with the
        // closing of the connection still counts as finished.
        if (done && done()) return true;
        if (m_lost || static_cast<int>(GetTickCount() - start) >= ms) return false;
        if (!any) usleep(1000);
    }
}

bool CTableProbe::StartHand() {
    m_hand = PROBE_HAND();
    // Cleared before the request goes out; left over from the last hand, it would make RunHand
    // return at once with that hand's end.
    m_handDone = false;
    return Request(REQ_START, Head(32), false, nullptr, nullptr);
}

bool CTableProbe::RunHand(PROBE_HAND* hand, std::string* error) {
    // A pause also ends the run with true. To go on from there, raise the limit or set it to 0
    // before calling RunHand again, otherwise Paused() still holds and it returns after one pass.
    bool done = Pump(m_options.handTimeoutMs, [this] { return m_handDone || Paused(); });
    *hand = m_hand;
    if (!done) *error = m_lost ? "the connection was lost" : "the hand did not end in time";
    return done;
}

bool CTableProbe::PlayHand(PROBE_HAND* hand, std::string* error) {
    if (!StartHand()) {
        *error = "the start could not be sent";
        return false;
    }
    return RunHand(hand, error);
}

void CTableProbe::Remove(const std::vector<int>& cards) {
    for (int card : cards) {
        // Erases one copy per listed card, so a code held twice loses one copy for each time it is
        // named. Cards not held are ignored.
        auto it = std::find(m_cards.begin(), m_cards.end(), card);
        if (it != m_cards.end()) m_cards.erase(it);
    }
}

// Only records state and raises flags; apart from the unawaited REQ_COUNTER_DONE, the requests are
// left to Act. A silent probe therefore still tracks the hand.
void CTableProbe::OnNotice(DWORD id, const std::vector<BYTE>& b) {
    const int me = m_options.chair;
    switch (id) {
        case NTF_ROUND_START:
            m_cards.clear();
            // The size test is needed because Int gives 0 past the end, and 0 would pass as a
            // card.
            for (size_t i = 0; i < HAND_LIST_SIZE; ++i)
                if (Int(b, 72 + 4 * i) >= 0 && b.size() >= 72 + 4 * (i + 1)) m_cards.push_back(Int(b, 72 + 4 * i));
            m_banker = Int(b, 16);
            m_trump = Int(b, 32);
            m_level = Int(b, 36);
            m_buryingChair = -1;
            m_bestCaller = -1;
            m_lead.clear();
            m_decideCall = true;
            // As the client's deal does: the calls made during the deal arrive before it decides.
            m_decideAt = GetTickCount() + kDealMs;
            m_needBury = m_needPass = m_needPlay = false;
            break;
        case NTF_TRUMP_CALLED:
            if (Int(b, 20) > 0) {
                m_bestCaller = Int(b, 4);
                m_trump = Int(b, 12);
            }
            break;
        case NTF_BANKER_FIXED:
            m_banker = Int(b, 0);
            m_trump = Int(b, 12);
            // Drops a call decision whose time has not yet come.
            m_decideCall = false;
            if (m_banker == me) {
                for (size_t i = 0; i < BOTTOM_LIST_SIZE; ++i) m_cards.push_back(Int(b, 24 + 4 * i));
                m_needBury = true;
            }
            break;
        case NTF_BOTTOM_BURIED:
            m_buryingChair = Int(b, 0);
            if (!m_silent) Request(REQ_COUNTER_DONE, Head(16), false, nullptr, nullptr);
            // The turn to pass goes to the chair one lower, modulo 4: after chair 3 buries, (3 +
            // 3) % 4 = 2, so chair 2 passes.
            m_needPass = (m_buryingChair + 3) % 4 == me && me != m_buryingChair;
            break;
        case NTF_COUNTER_CALLED: {
            int chair = Int(b, 0);
            if (!m_silent) Request(REQ_COUNTER_DONE, Head(16), false, nullptr, nullptr);
            if (Int(b, 12) == 0) {
                // Passing goes on downwards until it comes back to the chair that buried. With
                // chair 3 burying, passes by 2 and 1 lead on to 0, and after 0 the next would be
                // 3, which owes none.
                m_needPass = (chair + 3) % 4 == me && me != m_buryingChair;
            } else {
                m_trump = Int(b, 16);
                m_bestCaller = chair;
                if (chair == me) {
                    // A successful counter-call hands the bottom to its caller, who must bury
                    // again from the enlarged hand.
                    for (size_t i = 0; i < BOTTOM_LIST_SIZE; ++i) m_cards.push_back(Int(b, 20 + 4 * i));
                    m_needBury = true;
                }
            }
            break;
        }
        case NTF_PLAY_PHASE:
            m_needPass = false;
            m_lead.clear();
            m_needPlay = m_banker == me;
            break;
        case NTF_CARDS_PLAYED: {
            int n = Int(b, 208);
            std::vector<int> cards;
            for (int i = 0; i < n && i < HAND_LIST_SIZE; ++i) cards.push_back(Int(b, 212 + 4 * static_cast<size_t>(i)));
            // The lead is stored first and cleared second, so a record with the field at 12 set
            // always leaves it empty and the next play is a lead. The probe's own cards are not
            // removed here but in PlayTurn, on the server's reply.
            if (Int(b, 60)) m_lead = cards;
            if (Int(b, 12)) m_lead.clear();
            m_needPlay = Int(b, 8) == me && !m_cards.empty();
            break;
        }
        case NTF_ROUND_RESULT:
            // Copies no more than either side holds; after a short body the remaining fields keep
            // the zeros set by StartHand.
            std::memcpy(&m_hand.result, b.data(), std::min(b.size(), sizeof m_hand.result));
            m_handDone = true;
            m_needPlay = m_needPass = m_needBury = false;
            break;
        default:
            break;
    }
}

// A negative card with count 0 is the pass or give-up, sent with suit -1. Anything but RC_OK, a
// failed exchange included, adds one to m_hand.refused.
bool CTableProbe::SendCall(DWORD id, int card, int count, int second) {
    std::vector<BYTE> record = Head(sizeof(TRUMP_CALL_REQUEST));
    bool redFive = IsCardCode(card) && CardFace(card) == 4 && CardSuit(card) % 2 == 0 && CardSuit(card) < 4;
    // A face-4 card of suit 0 or 2 takes its suit from second, or 4 when second is negative; a
    // face-4 card of suit 1 simply gives 1.
    int suit = card < 0 ? -1 : redFive ? (second >= 0 ? CardSuit(second) : 4) : CardSuit(card);
    Put(record, 16, card);
    Put(record, 20, suit);
    Put(record, 24, card < 0 ? 0 : CardFace(card));
    Put(record, 28, count);
    Put(record, 32, second);
    DWORD code = 0;
    if (!Request(id, record, true, &code, nullptr) || code != RC_OK) {
        ++m_hand.refused;
        return false;
    }
    return true;
}

void CTableProbe::Act() {
    if (m_silent || m_handDone) return;
    const int me = m_options.chair;
    // The signed difference survives the tick counter's wrap: set at 0xFFFFFFF0, the deadline is
    // 134, and at 0xFFFFFFF8 the difference is -142, so it still waits.
    if (m_decideCall && static_cast<int>(GetTickCount() - m_decideAt) >= 0) {
        // Here and below the flag goes down before the request, so one notice leads to one try,
        // whatever the answer.
        m_decideCall = false;
        if (m_banker != me) {
            Request(REQ_CONTINUE, Head(28), false, nullptr, nullptr);
        } else {
            // A pair of level cards when nobody has called yet, then the give-up that ends the calling.
            if (m_bestCaller < 0) {
                for (size_t i = 0; i < m_cards.size(); ++i) {
                    int card = m_cards[i];
                    if (CardSuit(card) > 3 || CardFace(card) != m_level) continue;
                    bool pair = false;
                    // Compares positions, not codes, so two cards with the same code still make a
                    // pair.
                    for (size_t j = 0; j < m_cards.size(); ++j)
                        pair = pair || (j != i && CardSuit(m_cards[j]) == CardSuit(card) && CardFace(m_cards[j]) == m_level);
                    if (pair) {
                        SendCall(REQ_CALL_TRUMP, card, 2, -1);
                        break;
                    }
                }
            }
            SendCall(REQ_CALL_TRUMP, -1, 0, -1);
        }
    }
    if (m_needBury) {
        m_needBury = false;
        Bury();
    }
    if (m_needPass) {
        m_needPass = false;
        SendCall(REQ_COUNTER_CALL, -1, 0, -1);
    }
    // While paused the flag stays up, so the turn is still owed and is played once the pause is
    // lifted.
    if (m_needPlay && !Paused()) {
        m_needPlay = false;
        PlayTurn();
    }
}

void CTableProbe::Bury() {
    CMavoRules rules = MakeStandardMavoRules();
    int T = m_trump, L = m_level;
    std::vector<std::pair<int, int>> keyed;
    for (int card : m_cards) {
        bool trump = rules.IsTrump(CardSuit(card), CardFace(card), T, L);
        // The key sorts in bands: a plain card of face 9 without points gives 9, a plain one of
        // face 3 with points 1003, a trump of face 1 2001. The lowest keys are buried, so points
        // and trumps go only when plain cards run out.
        keyed.emplace_back((trump ? 2000 : 0) + (rules.GetCardPoints(card) ? 1000 : 0) + CardFace(card), card);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<BYTE> record = Head(sizeof(BURY_REQUEST));
    std::vector<int> eight;
    for (size_t i = 0; i < BOTTOM_LIST_SIZE && i < keyed.size(); ++i) {
        eight.push_back(keyed[i].second);
        Put(record, 16 + 4 * i, keyed[i].second);
    }
    DWORD code = 0;
    // The cards leave m_cards only once the server accepts, which keeps the tracked hand equal to
    // the server's. A refused bury is counted and not tried again.
    if (Request(REQ_BURY_BOTTOM, record, true, &code, nullptr) && code == RC_OK)
        Remove(eight);
    else
        ++m_hand.refused;
}

void CTableProbe::PlayTurn() {
    CMavoRules rules = MakeStandardMavoRules();
    int T = m_trump, L = m_level;
    int hand[HAND_LIST_SIZE], out[HAND_LIST_SIZE], lead[HAND_LIST_SIZE];
    ClearCardList(hand, HAND_LIST_SIZE);
    ClearCardList(lead, HAND_LIST_SIZE);
    std::copy(m_cards.begin(), m_cards.begin() + std::min<size_t>(m_cards.size(), HAND_LIST_SIZE), hand);
    std::vector<int> play;
    if (m_lead.empty()) {
        play.push_back(m_cards.back());
    } else {
        std::copy(m_lead.begin(), m_lead.begin() + std::min<size_t>(m_lead.size(), HAND_LIST_SIZE), lead);
        // The engine's own follow hint.
        rules.PickFollowCards(hand, HAND_LIST_SIZE, out, rules.GetPlaySuit(lead[0], T, L),
                              static_cast<int>(m_lead.size()), lead, T, L);
        for (int card : out)
            if (card >= 0) play.push_back(card);
    }
    // The second attempt is used only after RC_PLAY_CORRECTED, with the cards the server names in
    // its reply. The correction has by then been counted, so a hand can finish normally and still
    // report one refusal.
    for (int attempt = 0; attempt < 2 && !play.empty(); ++attempt) {
        std::vector<BYTE> record = Head(PlayRecordWireSize(static_cast<int>(play.size())));
        int list[HAND_LIST_SIZE];
        ClearCardList(list, HAND_LIST_SIZE);
        std::copy(play.begin(), play.end(), list);
        Put(record, 20, m_options.tableNo);
        Put(record, 24, m_options.chair);
        Put(record, 28, m_options.userId);
        // Worked out again on each attempt, since a corrected play may be of another type.
        Put(record, 80, rules.GetPlayType(list, HAND_LIST_SIZE, T, L));
        Put(record, 100, static_cast<int>(play.size()));
        for (size_t i = 0; i < play.size(); ++i) Put(record, PLAY_RECORD_HEADER_SIZE + 4 * i, play[i]);
        DWORD code = 0;
        std::vector<BYTE> reply;
        if (!Request(REQ_PLAY_CARDS, record, true, &code, &reply)) {
            ++m_hand.refused;
            return;
        }
        if (code == RC_OK) {
            // The client takes a play whose reply names no next chair for a refusal and reloads.
            const int next = reply.size() >= 4 ? Int(reply, 0) : -1;
            if (next < 0 || next > 3) ++m_hand.refused;
            Remove(play);
            // Counts cards, not turns: a pair adds 2, and Paused() compares its limit with this
            // sum.
            m_hand.plays += static_cast<int>(play.size());
            return;
        }
        ++m_hand.refused;
        if (code != RC_PLAY_CORRECTED) return;
        play.clear();
        for (int i = 0; i < Int(reply, 16) && i < HAND_LIST_SIZE; ++i) play.push_back(Int(reply, 20 + 4 * static_cast<size_t>(i)));
    }
}
