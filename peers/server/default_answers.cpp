#include "peers/server/default_answers.h"

#include <cstdio>
#include <cstring>

#include "net/util.h"

namespace {

enum class Layout {
    Head,        // REQUEST_HEAD first
    Leave,       // the leave record
    Enter,       // the enter record
    Reward,      // user, game, room, table, chair, value
    Bank,        // the bank record
    BankQuery,   // user, game
    NetStats,    // user, average, maximum
    Play,        // head, then the play's type and cards
    Answer,      // head, then the asking user and the answer
};

struct Known {
    DWORD id;
    const char* name;
    Layout layout;
    // Only requests that the client waits for get an answer of their own; others keep the echo.
    bool waits;
};

const Known kKnown[] = {
    {201130, "query-exit", Layout::Head, true},
    {201140, "get-table-state", Layout::Head, true},
    {200110, "enter-game", Layout::Enter, true},
    {201303, "claim-silver-reward", Layout::Reward, true},
    {201160, "start", Layout::Head, false},
    {201120, "leave-table", Layout::Leave, false},
    {201125, "leave-game", Layout::Leave, true},
    {201210, "chat", Layout::Head, false},
    {201211, "chat-alt", Layout::Head, false},
    {201200, "call-player", Layout::Head, false},
    {201180, "201180", Layout::Head, false},
    {201020, "net-stats", Layout::NetStats, false},
    {214102, "lottery-a", Layout::Head, false},
    {214104, "lottery-b", Layout::Head, false},
    {201161, "check-silver", Layout::Head, true},
    {201300, "change-table", Layout::Head, true},
    {201302, "change-table-alt", Layout::Head, true},
    {200040, "bank-open", Layout::BankQuery, true},
    {200042, "game-to-bank", Layout::Bank, true},
    {200041, "bank-to-game", Layout::Bank, true},
    {200043, "bank-query", Layout::BankQuery, true},
    {214010, "get-subsidy-config", Layout::Head, true},
    {214000, "claim-subsidy", Layout::Head, true},
    {214001, "claim-subsidy-ex", Layout::Head, true},
    {400001, "counter-call", Layout::Head, true},
    {225000, "call-trump", Layout::Head, true},
    {225005, "bury-bottom", Layout::Head, true},
    {221080, "play-cards", Layout::Play, true},
    {221050, "ask-view-cards", Layout::Head, false},
    {221052, "view-cards-answer", Layout::Answer, false},
    {400006, "quit-ask", Layout::Head, false},
    {400007, "quit-answer", Layout::Answer, false},
    {400008, "continue", Layout::Head, false},
    {400010, "wait-expired", Layout::Head, false},
    {400011, "counter-done", Layout::Head, false},
};

const Known* Find(DWORD id) {
    for (const Known& k : kKnown)
        if (k.id == id) return &k;
    return nullptr;
}

// Word at `offset`, or 0 past the record's end.
int At(const std::vector<BYTE>& r, size_t offset) {
    // Offsets are in bytes. A 12-byte record gives its last word at offset 8 and 0 at offset 12.
    return offset + 4 <= r.size() ? static_cast<int>(ReadLe32(r.data() + offset)) : 0;
}

// The words go to the front in little-endian order and the rest stays zero: {10000} with size 24
// is one word and 20 zero bytes. There is no check here, so size must be at least four times the
// number of words.
std::vector<BYTE> Words(std::initializer_list<int> words, size_t size) {
    std::vector<BYTE> bytes(size, 0);
    size_t i = 0;
    for (int w : words) WriteLe32(bytes.data() + 4 * i++, static_cast<DWORD>(w));
    return bytes;
}

constexpr DWORD kOk = 10;
constexpr DWORD kEntered = 200500;
constexpr size_t kSnapshotBytes = 2868;

}  // namespace

bool DefaultAnswer(DWORD requestId, const std::vector<BYTE>& request, DWORD* code, std::vector<BYTE>* data) {
    // On false neither output is touched, so the caller's rule keeps its own code and data.
    const Known* known = Find(requestId);
    if (!known || !known->waits) return false;
    *code = kOk;
    data->clear();
    switch (requestId) {
    case 200110:
        // A fresh table: entered, no round running.
        *code = kEntered;
        break;
    // Eleven words fill the first 44 bytes of the snapshot; the other 2824 stay zero.
    case 201140: {
        // A table between rounds: first bout, no banker, no turn, no trump, level 2.
        *data = Words({1, 0, 0, 0, -1, -1, 0, -1, -1, -1, 2}, kSnapshotBytes);
        break;
    }
    case 200040:
        data->assign(32, 0);
        break;
    case 200043:
        // The safe box holds 10000.
        *data = Words({10000}, 24);
        break;
    case 214010:
        data->assign(124, 0);
        break;
    case 214000:
    case 214001:
        *data = Words({500}, 4);
        break;
    // Adding 3 modulo 4 steps one chair down without going negative: chair 2 gives 1, chair 0
    // gives 3. A request too short to hold a chair counts as chair 0.
    case 221080: {
        // The play is taken; the turn goes on to the chair after the player's.
        int chair = At(request, 12);
        *data = Words({(chair + 3) % 4, 0}, 136);
        break;
    }
    // The remaining waiting requests need only the code; data was cleared above.
    default:
        break;
    }
    return true;
}

std::string DescribeRequest(DWORD requestId, const std::vector<BYTE>& r) {
    const Known* known = Find(requestId);
    if (!known) return std::string();
    char line[256];
    switch (known->layout) {
    case Layout::Head:
        std::snprintf(line, sizeof line, "received %s user=%d room=%d table=%d chair=%d", known->name, At(r, 0),
                      At(r, 4), At(r, 8), At(r, 12));
        break;
    case Layout::Leave:
        std::snprintf(line, sizeof line, "received %s user=%d room=%d table=%d chair=%d other=%d by=%d",
                      known->name, At(r, 0), At(r, 4), At(r, 8), At(r, 12), At(r, 16), At(r, 28));
        break;
    case Layout::Enter:
        std::snprintf(line, sizeof line,
                      "received %s user=%d game=%d room=%d table=%d chair=%d onlooker=%d entry=%d",
                      known->name, At(r, 0), At(r, 8), At(r, 12), At(r, 16), At(r, 20), At(r, 56),
                      r.size() > 108 ? 1 : 0);
        break;
    case Layout::Reward:
        std::snprintf(line, sizeof line, "received %s user=%d room=%d table=%d chair=%d value=%d", known->name,
                      At(r, 0), At(r, 8), At(r, 12), At(r, 16), At(r, 24));
        break;
    case Layout::Bank:
        std::snprintf(line, sizeof line, "received %s user=%d room=%d amount=%d direction=%d", known->name,
                      At(r, 0), At(r, 8), At(r, 20), At(r, 84));
        break;
    case Layout::BankQuery:
        std::snprintf(line, sizeof line, "received %s user=%d game=%d", known->name, At(r, 0), At(r, 4));
        break;
    case Layout::NetStats:
        std::snprintf(line, sizeof line, "received %s user=%d average=%d max=%d", known->name, At(r, 0),
                      At(r, 4), At(r, 8));
        break;
    case Layout::Answer:
        std::snprintf(line, sizeof line, "received %s user=%d room=%d table=%d chair=%d asker=%d answer=%d",
                      known->name, At(r, 0), At(r, 4), At(r, 8), At(r, 12), At(r, 16), At(r, 20));
        break;
    case Layout::Play:
        std::snprintf(line, sizeof line, "received %s user=%d table=%d chair=%d type=%d cards=%d", known->name,
                      At(r, 0), At(r, 8), At(r, 12), At(r, 80), At(r, 100));
        break;
    }
    return line;
}
