/*
 * Receives a player's requests, applies them to the table's engine and sends back replies and
 * notifications. OnRequest takes the lock, moves the engine's time forward, lets Handle pick the
 * step, sees to the reply, and then Flush sends what OnTableEvent and Queue gathered in m_outbox.
 * The clock thread ticks the same engine and flushes the same outbox, so m_lock covers every
 * engine call. The event sink, reply and notify callbacks run with that lock held and must not
 * call back into the methods that take it. A session that ends leaves the table standing so that
 * its player can return; leaving drops it.
 */
#include "peers/server/table_service.h"

#include <time.h>

#include <cstdio>
#include <cstring>
#include <sstream>

#include "net/game_connection.h"
#include "net/util.h"
#include "peers/table/table_players.h"

using namespace table_wire;

namespace {

constexpr size_t kEnterRecord = 108;
// A chat request: the head, the machine id, the text from +48 (at most 61 bytes and its NUL).
constexpr size_t kChatText = 48;
constexpr size_t kChatTextBytes = 61;
constexpr DWORD kNotifyChat = 201210;
// The player entry is optional: kEnterRecord is all an enter-game request must have, and Enter
// reads the entry only when the record is at least this long.
constexpr size_t kEnterWithEntry = kEnterRecord + sizeof(PLAYER_ENTRY);

struct Known {
    DWORD id;
    const char* name;
    size_t layout;  // the shortest record that holds every field read
};

// An id without a row here makes OnRequest return false. The third value is a minimum: Handle
// refuses anything shorter before it reads a field, and even counter-done's 16 bytes cover the
// user at +0 and the chair at +12 that OwnHead needs.
const Known kTableRequests[] = {
    {REQ_ENTER_GAME, "enter-game", kEnterRecord},
    {REQ_START, "start", 32},
    {REQ_CALL_TRUMP, "call-trump", sizeof(TRUMP_CALL_REQUEST)},
    {REQ_COUNTER_CALL, "counter-call", sizeof(TRUMP_CALL_REQUEST)},
    {REQ_BURY_BOTTOM, "bury-bottom", sizeof(BURY_REQUEST)},
    {REQ_PLAY_CARDS, "play-cards", PLAY_RECORD_HEADER_SIZE},
    {REQ_GET_TABLE_STATE, "get-table-state", 32},
    {REQ_QUERY_EXIT, "query-exit", 32},
    {REQ_LEAVE_TABLE, "leave-table", 32},
    {REQ_LEAVE_GAME, "leave-game", 32},
    {REQ_CONTINUE, "continue", 28},
    {REQ_WAIT_EXPIRED, "wait-expired", 20},
    {REQ_COUNTER_DONE, "counter-done", 16},
    {REQ_CHAT, "chat", kChatText},
    {REQ_CHAT_ALT, "chat-alt", kChatText},
};

const Known* FindRequest(DWORD id) {
    for (const Known& k : kTableRequests)
        if (k.id == id) return &k;
    return nullptr;
}

// A step result without a case of its own reaches the client as RC_FAILED.
DWORD CodeOf(int step) {
    switch (step) {
        case STEP_OK: return RC_OK;
        case STEP_NO_PERMISSION: return RC_NO_PERMISSION;
        case STEP_BAD_PARAMETER: return RC_BAD_PARAMETER;
        case STEP_CORRECTED: return RC_PLAY_CORRECTED;
        default: return RC_FAILED;
    }
}

const char* PhaseName(TABLE_PHASE phase) {
    switch (phase) {
        case TP_WAITING: return "waiting";
        case TP_CALLING: return "calling";
        case TP_BURYING: return "burying";
        case TP_COUNTER_CALL: return "counter-call";
        case TP_TRICKS: return "tricks";
    }
    return "?";
}

}  // namespace

// One request while OnRequest runs. It refers to the caller's session, bytes and reply, so it must
// not outlive that call. The answered flag lets the first Answer win and tells OnRequest whether
// the default RC_OK is still owed.
struct CTableService::Request {
    const SESSION_LINK& session;
    DWORD id;
    const Known& known;
    const BYTE* data;
    size_t length;
    bool wantsReply;
    const Reply& reply;
    bool answered = false;
    // Reads a little-endian field, or gives 0 when the field does not fit wholly in the record. In
    // a 20-byte record At(16) reads the last four bytes and At(20) gives 0.
    int At(size_t offset) const {
        return offset + 4 <= length ? static_cast<int>(ReadLe32(data + offset)) : 0;
    }
};

// The monotonic clock does not follow changes to the system's date, so the table's clocks don't
// jump with them. The epoch makes NowMs count from construction: with an epoch of 5,000,250 a
// reading of 5,001 s gives 750 ms.
CTableService::CTableService(EventSink emit) : m_emit(std::move(emit)) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    m_epochMs = static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The clock thread is joined before the lock is taken and the engine destroyed, since ClockLoop
// uses both.
CTableService::~CTableService() {
    Stop();
    std::lock_guard<std::mutex> guard(m_lock);
    DropTable();
}

int64_t CTableService::NowMs() const {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000 - m_epochMs;
}

// A running table is rebuilt under its old number with the player still in its chair, but its hand
// is lost. The clock thread is started once and serves later tables too.
void CTableService::TurnOn(const TABLE_OPTIONS& options) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_options = options;
    m_on = true;
    if (m_host) NewTable(m_tableNo);
    if (!m_clock.joinable()) m_clock = std::thread([this] { ClockLoop(); });
}

// The flag is set under the lock so that the clock thread can't miss it between its test and its
// wait. The join comes after the lock is released, because wait_for must take the lock again
// before ClockLoop can return. A second call finds nothing to join.
void CTableService::Stop() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_clock.joinable()) m_clock.join();
}

// wait_for gives up the lock while it sleeps, and that is when requests get in. It returns after
// about 10 ms or on m_wake; an early wake-up only costs one more Tick at the current time.
void CTableService::ClockLoop() {
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_stopping) {
        m_wake.wait_for(lock, std::chrono::milliseconds(10));
        if (m_stopping || !m_host) continue;
        m_host->Tick(NowMs());
        Flush();
    }
}

// The pointer is good only inside f: once the lock is released, a request may replace or destroy
// the host.
void CTableService::WithTable(const std::function<void(CTableHost*)>& f) {
    std::lock_guard<std::mutex> guard(m_lock);
    f(m_host.get());
}

// A chair outside 0 to 3 gives 0, so OnTableEvent can pass an event's chair on without checking
// it.
int CTableService::UserIdOf(int chair) const {
    return chair >= 0 && chair < 4 ? m_entries[chair].userId : 0;
}

// m_playerChair and the player's own entry must be set before this runs: they decide which chair
// is remote and whose entry is kept. DropTable has to come first, or SetRulesRandom would return
// the old table's generator, already destroyed, as the one to restore later.
void CTableService::NewTable(int tableNo) {
    DropTable();
    m_tableNo = tableNo;
    m_random = std::make_unique<CSeededRulesRandom>(m_options.seed);
    m_previousRandom = SetRulesRandom(m_random.get());
    m_host = std::make_unique<CTableHost>(tableNo);
    m_seenExpiries = 0;
    for (int chair = 0; chair < 4; ++chair) {
        int index = AutomaticPlayerIndex(m_playerChair, chair);
        // A negative index means no automatic player for this chair, and its entry stays as Enter
        // wrote it.
        if (index >= 0) m_entries[chair] = AutomaticPlayerEntry(index, chair);
        m_host->SeatUser(chair, m_entries[chair].userId);
    }
    TABLE_TIMES times = m_options.fast ? FastTableTimes() : TABLE_TIMES();
    // The dealing time from the options replaces that of either set of times, even when it is 0.
    times.dealing = m_options.dealSeconds;
    if (m_options.graceSeconds >= 0) times.grace = m_options.graceSeconds;
    m_host->SetTimes(times);
    m_host->SetPace(m_options.paceMs);
    m_host->SetMatchHands(m_options.matchHands);
    m_host->SetRemote(m_playerChair, true);
    m_host->SetObserver(this);
    if (!m_deal.empty()) m_host->Rules().SetScriptedDeal(m_deal.data());
    m_deal.clear();
    // The observer is in place before this first tick, so whatever the tick starts is already
    // reported to OnTableEvent.
    m_host->Tick(NowMs());
}

// The engine goes first, while its generator is still installed. The earlier generator is put back
// before m_random is freed, so the rules are not left pointing at a destroyed one.
void CTableService::DropTable() {
    if (!m_host) return;
    m_host.reset();
    SetRulesRandom(m_previousRandom);
    m_random.reset();
}

// ---- notifications ----

void CTableService::OnTableEvent(const TABLE_EVENT& event) {
    // A deal given during a hand waits in m_deal until that hand ends. This stands before the
    // presence test so that the deal is passed on even while the player is away.
    if (event.kind == TABLE_EVENT::HAND_ENDED && !m_deal.empty()) {
        m_host->Rules().SetScriptedDeal(m_deal.data());
        m_deal.clear();
    }
    if (m_playerChair < 0 || !m_playerPresent) return;
    // The flag is up only during the Call made in Handle, so the player's other calls are still
    // notified.
    if (m_playerBankerGivingUp && event.kind == TABLE_EVENT::TRUMP_CALLED && event.chair == m_playerChair) return;
    NOTICE notice;
    if (!BuildNotice(*m_host, event, m_playerChair, UserIdOf(event.chair), &notice)) return;
    if (m_builtHook) m_builtHook(notice, *m_host);
    m_outbox.push_back(std::move(notice));
}

void CTableService::Queue(DWORD id, std::vector<BYTE> body) {
    m_outbox.push_back(NOTICE{id, std::move(body)});
}

void CTableService::Flush() {
    // The table acting for the player when its clock ran out is said, so a run can tell it from the
    // player's own plays.
    if (m_host && m_playerChair >= 0) {
        const int expiries = m_host->RemoteExpiries(m_playerChair);
        // If two expiries came since the last flush, two lines are said, both with the phase the
        // table is in now.
        for (; m_seenExpiries < expiries; ++m_seenExpiries)
            if (m_emit) m_emit("expired chair=" + std::to_string(m_playerChair) + " phase=" + PhaseName(m_host->Phase()));
    }
    // Taking the list first empties m_outbox in every case: with no player to notify, the notices
    // are dropped and not kept for the next one.
    std::vector<NOTICE> out;
    out.swap(m_outbox);
    if (!m_playerPresent || !m_player.notify) return;
    for (const NOTICE& n : out) {
        // A failed send ends the batch, and the notices after it are dropped as well.
        if (!m_player.notify(n.id, n.body)) break;
        if (m_emit)
            m_emit("notify " + std::to_string(n.id) + " chair=" + std::to_string(m_playerChair) +
                   " len=" + std::to_string(n.body.size()));
    }
}

// ---- requests ----

bool CTableService::OnRequest(const SESSION_LINK& session, DWORD requestId, const BYTE* data, size_t length,
                              bool wantsReply, const Reply& reply) {
    std::lock_guard<std::mutex> guard(m_lock);
    const Known* known = FindRequest(requestId);
    if (!m_on || !known) return false;
    Request request{session, requestId, *known, data, length, wantsReply, reply};
    // Time moves first, so a clock that ran out before this request acts before it, and a late
    // play meets the table as the expiry left it.
    if (m_host) m_host->Tick(NowMs());
    bool taken = Handle(request);
    // Covers the steps that return without answering, such as continue and counter-done.
    if (taken && wantsReply && !request.answered) Answer(request, RC_OK);
    // Flushed after the answer, so the reply to a step is handed over before the notifications
    // that step caused.
    Flush();
    // What the step made due (the automatic chairs' answers) runs at once, not at the next tick.
    m_wake.notify_all();
    return taken;
}

void CTableService::Answer(Request& r, DWORD code, const std::vector<BYTE>& data) {
    if (r.answered) return;
    r.answered = true;
    if (r.wantsReply) r.reply(code, data);
}

void CTableService::Refuse(Request& r, DWORD code, const char* why) {
    if (m_emit) m_emit(std::string("refused ") + r.known.name + " " + why);
    Answer(r, code);
}

// Passes a request only from the seated session, with the player's user at +0 and chair at +12. On
// false the refusal has been made already, so callers just return.
bool CTableService::OwnHead(Request& r) {
    if (!m_host || !m_playerPresent || r.session.number != m_player.number) {
        Refuse(r, RC_NO_PERMISSION, "not-seated");
        return false;
    }
    if (r.At(0) != m_playerUserId || r.At(12) != m_playerChair) {
        Refuse(r, RC_NO_PERMISSION, "not-your-chair");
        return false;
    }
    return true;
}

void CTableService::Chat(Request& r) {
    // The text within what came, up to its NUL.
    size_t room = std::min(r.length - kChatText, kChatTextBytes);
    const char* text = reinterpret_cast<const char*>(r.data + kChatText);
    size_t n = strnlen(text, room);
    if (m_emit) m_emit(std::string("chat ") + r.known.name + " chair=" + std::to_string(m_playerChair) +
                       " bytes=" + std::to_string(n));
    // The table's only person is the player: REQ_CHAT comes with the sender's own echo, so it goes to
    // the others, who are automatic; REQ_CHAT_ALT comes back to everyone, the sender included.
    if (r.id != REQ_CHAT_ALT) return;
    // The zeros fill the head fields not written below and supply the text's NUL: 5 bytes of text
    // make a body of 54.
    std::vector<BYTE> body(kChatText + n + 1, 0);
    WriteLe32(body.data(), static_cast<uint32_t>(m_playerUserId));
    WriteLe32(body.data() + 12, static_cast<uint32_t>(m_playerChair));
    memcpy(body.data() + kChatText, text, n);
    Queue(kNotifyChat, std::move(body));
}

// True means the request was dealt with, refusals included; false tells the caller that it was not
// taken. Entering, playing, leaving and the exit query come before OwnHead because they make their
// own tests or need no seat.
bool CTableService::Handle(Request& r) {
    // Nothing is read past what came.
    if (r.length < r.known.layout) {
        Refuse(r, RC_BAD_PARAMETER, "short-record");
        return true;
    }
    if (r.id == REQ_ENTER_GAME) {
        Enter(r);
        return true;
    }
    if (r.id == REQ_PLAY_CARDS) {
        PlayCards(r);
        return true;
    }
    if (r.id == REQ_LEAVE_TABLE || r.id == REQ_LEAVE_GAME) {
        Leave(r);
        return true;
    }
    if (r.id == REQ_QUERY_EXIT) {
        Answer(r, m_host && m_host->HandRunning() ? RC_CONFIRM_EXIT : RC_OK);
        return true;
    }
    if (!OwnHead(r)) return true;
    int chair = m_playerChair;
    m_host->Heard(chair);
    int step = STEP_OK;
    switch (r.id) {
        case REQ_START:
            step = m_host->Start(chair);
            break;
        case REQ_CALL_TRUMP:
            // The client takes its banker's give-up coming back for the others' cue and gives up again.
            m_playerBankerGivingUp = r.At(28) == 0 && chair == m_host->Rules().GetBanker();
            step = m_host->Call(chair, r.At(16), r.At(28), r.At(32));
            m_playerBankerGivingUp = false;
            break;
        case REQ_COUNTER_CALL:
            step = m_host->CounterCall(chair, r.At(16), r.At(28), r.At(32));
            break;
        case REQ_BURY_BOTTOM: {
            int eight[BOTTOM_LIST_SIZE];
            for (int i = 0; i < BOTTOM_LIST_SIZE; ++i) eight[i] = r.At(16 + 4 * static_cast<size_t>(i));
            step = m_host->Bury(chair, eight);
            break;
        }
        case REQ_GET_TABLE_STATE:
            Answer(r, RC_OK, SnapshotFor(*m_host, chair));
            return true;
        case REQ_CONTINUE:
        case REQ_COUNTER_DONE:
            if (m_emit) m_emit(std::string("ack ") + r.known.name + " chair=" + std::to_string(chair));
            m_host->Acknowledge(chair);
            return true;
        case REQ_WAIT_EXPIRED:
            if (m_emit) m_emit("ack wait-expired chair=" + std::to_string(r.At(16)));
            return true;
        case REQ_CHAT:
        case REQ_CHAT_ALT:
            Chat(r);
            return true;
        // Each id in kTableRequests is handled above, so this is reached only by a row added
        // without its case.
        default:
            return false;
    }
    if (step != STEP_OK) {
        std::string why = StepResultName(step);
        if (r.id == REQ_CALL_TRUMP || r.id == REQ_COUNTER_CALL)
            why += " card=" + std::to_string(r.At(16)) + " count=" + std::to_string(r.At(28));
        Refuse(r, CodeOf(step), why.c_str());
        return true;
    }
    Answer(r, RC_OK);
    return true;
}

// Seats a player or brings one back. The same user at the same chair of a standing table is a
// rejoin and keeps the hand. Any other entry is refused while the player is present, and otherwise
// gets a new table in place of the old one.
void CTableService::Enter(Request& r) {
    int userId = r.At(0), tableNo = r.At(16), chair = r.At(20), onlooker = r.At(56);
    if (onlooker) {
        Refuse(r, RC_NO_PERMISSION, "onlooker");
        return;
    }
    if (chair < 0 || chair > 3 || userId <= 0) {
        Refuse(r, RC_BAD_PARAMETER, "bad-chair");
        return;
    }
    bool rejoin = m_host && userId == m_playerUserId && chair == m_playerChair;
    if (!rejoin && m_host && m_playerPresent) {
        Refuse(r, RC_NO_PERMISSION, "table-taken");
        return;
    }
    // An older session still attached is ended before it is replaced. When its end is reported
    // later, its number no longer matches m_player, so it can't unseat the new session.
    if (rejoin && m_playerPresent && m_player.number != r.session.number && m_player.end) m_player.end();
    m_player = r.session;
    m_playerPresent = true;
    if (!rejoin) {
        PLAYER_ENTRY entry{};
        // Without a full entry in the record the names are made from the user id, so user 7
        // becomes "玩家7".
        if (r.length >= kEnterWithEntry) {
            std::memcpy(&entry, r.data + kEnterRecord, sizeof entry);
        } else {
            std::snprintf(entry.userName, sizeof entry.userName, "玩家%d", userId);
            std::snprintf(entry.nickname, sizeof entry.nickname, "玩家%d", userId);
        }
        // The checked id and chair overwrite whatever the record's entry claimed.
        entry.userId = userId;
        entry.chair = chair;
        m_playerChair = chair;
        m_playerUserId = userId;
        m_entries[chair] = entry;
        NewTable(tableNo);
    }
    if (m_emit) m_emit("seated " + std::to_string(userId) + " chair=" + std::to_string(chair));
    // A rejoining player gets the running hand's state; a new one starts from nothing.
    bool running = m_host->HandRunning();
    Answer(r, RC_ENTERED, running ? SnapshotFor(*m_host, chair) : std::vector<BYTE>());
    std::vector<BYTE> sat(sizeof(PLAYER_ENTRY));
    std::memcpy(sat.data(), &m_entries[chair], sizeof(PLAYER_ENTRY));
    Queue(NTF_PLAYER_SAT, std::move(sat));
    Queue(NTF_TABLE_PLAYERS, TablePlayers(m_tableNo, m_entries));
    // The reply's snapshot was built before this call; NTF_CHAIR_WAIT below is built after it,
    // with the chair marked present again.
    m_host->SetPresent(chair, true);
    if (running) Queue(NTF_CHAIR_WAIT, ChairWait(*m_host));
}

// A play comes in two forms. The time-out names the next chair in its head, chair 0 for a player
// at chair 3, so it must be recognised before OwnHead, which would refuse it.
void CTableService::PlayCards(Request& r) {
    if (!m_host || !m_playerPresent || r.session.number != m_player.number) {
        Refuse(r, RC_NO_PERMISSION, "not-seated");
        return;
    }
    int n = r.At(100);
    int headChair = r.At(12);
    // The next seat's time-out: a play of nothing in the left neighbour's name, by its own chair.
    if (n == 0 && r.length == PLAY_RECORD_HEADER_SIZE && headChair == (m_playerChair + 1) % 4 &&
        r.At(24) == m_playerChair && r.At(28) == m_playerUserId) {
        // ClockRanOut decides whether the claim holds, and Expire runs only then. An ignored claim
        // is still answered RC_OK.
        bool taken = m_host->ClockRanOut(headChair);
        if (m_emit) m_emit(std::string("timeout ") + (taken ? "taken" : "ignored") + " chair=" + std::to_string(headChair));
        if (taken) m_host->Expire(headChair);
        Answer(r, RC_OK);
        return;
    }
    if (!OwnHead(r)) return;
    m_host->Heard(m_playerChair);
    // n is bounded before the loop below fills cards. The length must match exactly, so a record
    // with codes missing or left over is refused.
    if (n < 1 || n > HAND_LIST_SIZE || r.length != PlayRecordWireSize(n)) {
        Refuse(r, RC_BAD_PARAMETER, "bad-count");
        return;
    }
    int cards[PLAY_LIST_SIZE];
    for (int i = 0; i < n; ++i) cards[i] = r.At(PLAY_RECORD_HEADER_SIZE + 4 * static_cast<size_t>(i));
    int corrected[PLAY_LIST_SIZE];
    int step = m_host->Play(m_playerChair, cards, n, corrected);
    if (step == STEP_OK) {
        // After an accepted play, a trick with no plays in it means that this play closed the
        // trick.
        int playsInTrick = m_host->PlaysInTrick();
        Answer(r, RC_OK, PlayReply(*m_host, m_host->LastPlayNext(), playsInTrick == 0));
    } else if (step == STEP_CORRECTED) {
        if (m_emit) m_emit("corrected play-cards chair=" + std::to_string(m_playerChair));
        Answer(r, RC_PLAY_CORRECTED, CorrectedReply(corrected));
    } else {
        Refuse(r, CodeOf(step), StepResultName(step));
    }
}

// A leave from a session other than the seated one changes nothing, yet is answered RC_OK.
void CTableService::Leave(Request& r) {
    if (!m_host || r.session.number != m_player.number) {
        Answer(r, RC_OK);
        return;
    }
    if (m_emit) m_emit("left " + std::to_string(m_playerUserId));
    // The hand in progress is abandoned; the table waits for a player again.
    Answer(r, RC_OK);
    DropTable();
    m_player = SESSION_LINK();
    // With this false, the Flush at the end of OnRequest drops the notices still queued.
    m_playerPresent = false;
    m_playerChair = -1;
    m_playerUserId = 0;
}

// The chair and user id are kept, since Enter compares them to recognise a rejoin. Presence is
// cleared before SetPresent, so events raised there are not built for a session that is gone.
void CTableService::OnSessionEnded(int number) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (number != m_player.number || !m_playerPresent) return;
    m_playerPresent = false;
    m_player = SESSION_LINK();
    // Nothing more can reach the session; the chair is played for until it comes back.
    if (m_host) m_host->SetPresent(m_playerChair, false);
    m_outbox.clear();
}

// ---- control lines ----

std::string CTableService::State() {
    std::ostringstream out;
    if (!m_host) return "table waits for a player\n";
    CMavoRules& rules = m_host->Rules();
    const CCardTable& table = rules.GetCardTable();
    for (int chair = 0; chair < 4; ++chair) {
        int hand[HAND_LIST_SIZE];
        int n = rules.GetHandCards(chair, hand, HAND_LIST_SIZE);
        int played = 0;
        for (int i = 0; i < table.GetSize(); ++i) played += table[i].status == CS_PLAYED && table[i].owner == chair;
        out << "chair " << chair << " hand=";
        for (int i = 0; i < n; ++i) out << (i ? "," : "") << hand[i];
        out << " played=" << played << " points=" << rules.GetTrickPoints(chair)
            << " phase=" << PhaseName(m_host->Phase()) << (m_host->TurnChair() == chair ? " turn" : "") << "\n";
    }
    return out.str();
}

bool CTableService::OnCommand(const std::string& line, std::string* answer) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    std::vector<std::string> args;
    for (std::string a; in >> a;) args.push_back(a);
    // Finds name=number among the arguments. It gives false when the name is missing or the number
    // has a tail, as in pace=60x, but *out may then already hold the 60.
    auto value = [&](const char* name, long long* out) {
        std::string prefix = std::string(name) + "=";
        for (const auto& a : args)
            if (a.compare(0, prefix.size(), prefix) == 0) {
                char* end = nullptr;
                *out = std::strtoll(a.c_str() + prefix.size(), &end, 10);
                return end && *end == '\0';
            }
        return false;
    };
    if (word == "table") {
        // Settings not named fall back to their defaults, not to the running table's: "table
        // seed=5" also puts the pace back to 600. Only matchHands is carried over.
        TABLE_OPTIONS options;
        long long number = 0;
        if (value("seed", &number)) options.seed = static_cast<uint64_t>(number);
        if (value("pace", &number)) options.paceMs = static_cast<int>(number);
        for (const auto& a : args)
            if (a == "fast") options.fast = true;
        {
            // This lock ends with its block because TurnOn takes the same mutex itself.
            std::lock_guard<std::mutex> guard(m_lock);
            options.matchHands = m_options.matchHands;
        }
        TurnOn(options);
        *answer = "ok table";
        return true;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    if (word == "state") {
        *answer = State() + "ok state";
        return true;
    }
    if (word == "drop") {
        if (!m_playerPresent || !m_player.end) {
            *answer = "error no player";
            return true;
        }
        m_player.end();
        *answer = "ok drop";
        return true;
    }
    if (word == "deal") {
        std::vector<int> cards;
        bool seen[CARD_COUNT] = {};
        for (const auto& a : args) {
            char* end = nullptr;
            long card = std::strtol(a.c_str(), &end, 10);
            // The range test must come before seen is indexed. An argument such as "12x" fails on
            // its tail.
            if (*end || card < 0 || card >= CARD_COUNT || seen[card]) {
                *answer = "error deal takes each of the 108 codes once";
                return true;
            }
            seen[card] = true;
            cards.push_back(static_cast<int>(card));
        }
        // The codes gathered are distinct and in range, so a count of CARD_COUNT means that none
        // is missing.
        if (cards.size() != CARD_COUNT) {
            *answer = "error deal takes each of the 108 codes once";
            return true;
        }
        // The next hand's: a hand that runs keeps its cards.
        if (m_host && !m_host->HandRunning())
            m_host->Rules().SetScriptedDeal(cards.data());
        else
            m_deal = cards;
        *answer = "ok deal";
        return true;
    }
    if (word == "match") {
        long long hands = 0;
        if (!value("hands", &hands) || hands < 0) {
            *answer = "error match needs hands=N";
            return true;
        }
        // Kept in the options as well, so that tables built later use it.
        m_options.matchHands = static_cast<int>(hands);
        if (m_host) m_host->SetMatchHands(m_options.matchHands);
        *answer = "ok match";
        return true;
    }
    return false;
}
