/*
 * Builds the byte bodies of replies and notices that tell a chair what happened at a card table.
 * State is read from the host and its rules at the moment of the call, so a body shows the table
 * as it stands then, not as it stood when the event arose. A notice is built once per receiving
 * chair, because cards that chair may not see are replaced by 0. Bodies are either structs copied
 * whole or zero-filled buffers with 32-bit little-endian values at fixed offsets, and any offset
 * not written stays 0.
 */
#include "peers/server/table_notices.h"

#include <algorithm>
#include <cstring>

#include "net/util.h"

using namespace table_wire;

namespace {

// A value that would not fit whole is dropped without a sign, so a wrong offset or a short body
// shows up as a missing field. Negative values go out in two's complement: -1 becomes FF FF FF FF.
void Put(std::vector<BYTE>& body, size_t offset, int value) {
    if (offset + 4 <= body.size()) WriteLe32(body.data() + offset, static_cast<DWORD>(value));
}

// Whether the chair may see the bottom now.
bool SeesBottom(CTableHost& host, int chair) {
    // Tested first, so between hands every chair sees the bottom whatever the phase says.
    if (!host.HandRunning()) return true;
    if (host.Phase() == TP_CALLING) return false;
    if (host.Phase() == TP_BURYING) return chair == host.TurnChair();
    return chair == host.Rules().GetBuryingChair();
}

// SnapshotFor makes the same five assignments on its own struct, so a change to the times belongs
// in both places.
void SetTimes(HAND_START& start, const TABLE_TIMES& t) {
    start.otherPlaySeconds = t.play;
    start.firstPlaySeconds = t.firstPlay;
    start.recallTurnSeconds = t.counterCall;
    start.buryLimitSeconds = t.bury;
    start.autoPlayClockSeconds = t.autoClock;
}

}  // namespace

std::vector<BYTE> HandStartFor(CTableHost& host, int chair) {
    HAND_START start{};
    // The rules get the whole struct to fill, so the times are set afterwards and cannot be
    // overwritten.
    host.Rules().FillHandStart(chair, reinterpret_cast<BYTE*>(&start), sizeof start, 0);
    SetTimes(start, host.Times());
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&start);
    return std::vector<BYTE>(bytes, bytes + sizeof start);
}

std::vector<BYTE> SnapshotFor(CTableHost& host, int chair) {
    TABLE_SNAPSHOT s{};
    host.Rules().FillSnapshot(chair, reinterpret_cast<BYTE*>(&s), sizeof s, 0);
    const TABLE_TIMES& t = host.Times();
    s.firstPlaySeconds = t.firstPlay;
    s.otherPlaySeconds = t.play;
    s.recallTurnSeconds = t.counterCall;
    s.buryLimitSeconds = t.bury;
    s.autoPlayClockSeconds = t.autoClock;
    // Hiding turns a card into 0 but keeps negative entries, so the chair still learns which slots
    // are filled: {7, 12, -1} becomes {0, 0, -1}.
    if (!SeesBottom(host, chair))
        for (int& card : s.bottom) card = card >= 0 ? 0 : card;
    for (int c = 0; c < 4; ++c) s.chairWaitFlags[c] = host.IsRemote(c) && !host.IsPresent(c) ? 1 : 0;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&s);
    return std::vector<BYTE>(bytes, bytes + sizeof s);
}

std::vector<BYTE> PlayReply(CTableHost& host, int next, bool trickComplete) {
    std::vector<BYTE> body(kPlayReplySize, 0);
    Put(body, 0, next);
    Put(body, 4, trickComplete ? 1 : 0);
    int counts[4][4];
    host.FivesCounts(counts);
    // Each kind takes a 32-byte row of which the four chairs fill the first 16: kind 2, chair 3
    // lands at 8 + 64 + 12 = 84.
    for (int kind = 0; kind < 4; ++kind)
        for (int c = 0; c < 4; ++c) Put(body, 8 + 32 * static_cast<size_t>(kind) + 4 * static_cast<size_t>(c), counts[kind][c]);
    return body;
}

// Packs the non-negative entries together and drops the gaps: {5, -1, 9} puts 5 at offset 20, 9 at
// 24 and the count 2 at 16. The count is written last because it is known only after the loop, and
// it never exceeds HAND_LIST_SIZE.
std::vector<BYTE> CorrectedReply(const int* corrected) {
    std::vector<BYTE> body(kCorrectedReplySize, 0);
    int m = 0;
    for (int i = 0; i < PLAY_LIST_SIZE && m < HAND_LIST_SIZE; ++i)
        if (corrected[i] >= 0) Put(body, 20 + 4 * static_cast<size_t>(m++), corrected[i]);
    Put(body, 16, m);
    return body;
}

std::vector<BYTE> TablePlayers(int tableNo, const PLAYER_ENTRY (&entries)[4]) {
    std::vector<BYTE> body(kTablePlayersEntries + 4 * sizeof(PLAYER_ENTRY), 0);
    Put(body, 4, tableNo);
    Put(body, 8, 4);
    for (size_t c = 0; c < 4; ++c) {
        Put(body, 12 + 4 * c, entries[c].userId);
        // This copy has no bounds check like the one in Put; it relies on the body being sized
        // above for exactly four entries after kTablePlayersEntries.
        std::memcpy(body.data() + kTablePlayersEntries + c * sizeof(PLAYER_ENTRY), &entries[c], sizeof(PLAYER_ENTRY));
    }
    return body;
}

// A chair is flagged 1 when it belongs to a remote player who is not present; SnapshotFor uses the
// same test for its wait flags.
std::vector<BYTE> ChairWait(CTableHost& host) {
    std::vector<BYTE> body(16, 0);
    for (int c = 0; c < 4; ++c) Put(body, 4 * static_cast<size_t>(c), host.IsRemote(c) && !host.IsPresent(c) ? 1 : 0);
    return body;
}

// Returns true when `chair` should get the notice in `n`. On false the body is already empty and
// the id keeps its former value, so the caller must not send `n`. `chair` is the receiver, while
// e.chair is the one the event is about.
bool BuildNotice(CTableHost& host, const TABLE_EVENT& e, int chair, int userIdOfChair, NOTICE* n) {
    CMavoRules& r = host.Rules();
    std::vector<BYTE>& b = n->body;
    b.clear();
    switch (e.kind) {
        case TABLE_EVENT::STARTED:
            n->id = NTF_STARTED;
            b.assign(32, 0);
            Put(b, 0, userIdOfChair);
            Put(b, 8, r.GetTableNo());
            Put(b, 12, e.chair);
            return true;
        case TABLE_EVENT::HAND_STARTED:
            n->id = NTF_ROUND_START;
            b = HandStartFor(host, chair);
            return true;
        case TABLE_EVENT::TRUMP_CALLED:
            n->id = NTF_TRUMP_CALLED;
            b.assign(48, 0);
            Put(b, 4, e.chair);
            Put(b, 8, e.call.card);
            Put(b, 12, e.call.suit);
            Put(b, 16, e.call.face);
            Put(b, 20, e.call.count);
            Put(b, 24, e.call.secondCard);
            return true;
        case TABLE_EVENT::BANKER_FIXED: {
            n->id = NTF_BANKER_FIXED;
            b.assign(24 + 4 * 32, 0);
            int caller = r.GetBestCaller();
            Put(b, 0, r.GetBanker());
            Put(b, 4, caller);
            // A negative caller means nobody's call stands, and GetCall must not be asked then;
            // the decisive card is reported instead.
            Put(b, 8, caller >= 0 ? r.GetCall(caller)->card : r.GetDecisiveCard());
            Put(b, 12, r.GetTrumpSuit());
            Put(b, 16, r.GetTrumpLevel());
            Put(b, 20, r.GetShownCount());
            bool taker = chair == r.GetBanker();
            for (size_t i = 0; i < 32; ++i) {
                int card = r.GetBottom()[i];
                // The banker gets the real cards; the others get 0 for each card, with negative
                // entries passed on unchanged.
                Put(b, 24 + 4 * i, taker || card < 0 ? card : 0);
            }
            return true;
        }
        case TABLE_EVENT::BOTTOM_BURIED:
            n->id = NTF_BOTTOM_BURIED;
            b.assign(4 + 4 * BOTTOM_LIST_SIZE, 0);
            Put(b, 0, e.chair);
            // Unlike the bottom in BANKER_FIXED, the other chairs get 0 in every slot here,
            // negative ones included.
            for (size_t i = 0; i < BOTTOM_LIST_SIZE; ++i) Put(b, 4 + 4 * i, chair == e.chair ? e.cards[i] : 0);
            return true;
        case TABLE_EVENT::COUNTER_CALLED: {
            n->id = NTF_COUNTER_CALLED;
            b.assign(20 + 4 * BOTTOM_LIST_SIZE, 0);
            // A count of 0 marks a pass: card, second card, suit and the whole bottom list then go
            // out as -1, to every receiver, while the count itself stays 0.
            bool pass = e.call.count == 0;
            Put(b, 0, e.chair);
            Put(b, 4, pass ? -1 : e.call.card);
            Put(b, 8, pass ? -1 : e.call.secondCard);
            Put(b, 12, e.call.count);
            Put(b, 16, pass ? -1 : e.call.suit);
            for (size_t i = 0; i < BOTTOM_LIST_SIZE; ++i)
                Put(b, 20 + 4 * i, pass ? -1 : (chair == e.chair ? e.cards[i] : 0));
            return true;
        }
        case TABLE_EVENT::PLAY_PHASE:
            n->id = NTF_PLAY_PHASE;
            b.assign(4, 0);
            Put(b, 0, e.chair);
            return true;
        case TABLE_EVENT::CARDS_PLAYED: {
            n->id = NTF_CARDS_PLAYED;
            // The body grows with the play: two cards make 212 + 8 = 220 bytes. Put drops whatever
            // lies beyond that, so the size must be set before the cards are written.
            b.assign(212 + 4 * static_cast<size_t>(e.count), 0);
            Put(b, 4, e.chair);
            Put(b, 8, e.next);
            Put(b, 12, e.trickComplete ? 1 : 0);
            Put(b, 20, r.CountChairCards(e.chair));
            Put(b, 56, e.leadType);
            Put(b, 60, e.firstOfTrick ? 1 : 0);
            int counts[4][4];
            host.FivesCounts(counts);
            for (size_t kind = 0; kind < 4; ++kind)
                for (size_t c = 0; c < 4; ++c) Put(b, 80 + 32 * kind + 4 * c, counts[kind][c]);
            Put(b, 208, e.count);
            // `i` walks the event's list, which may have gaps, and `k` the packed output. Should
            // the list hold fewer cards than e.count, the last slots stay 0.
            for (int i = 0, k = 0; i < PLAY_LIST_SIZE && k < e.count; ++i)
                if (e.cards[i] >= 0) Put(b, 212 + 4 * static_cast<size_t>(k++), e.cards[i]);
            return true;
        }
        case TABLE_EVENT::THROW_FAILED: {
            // The thrower learns it from its reply; the others see what it tried.
            if (chair == e.chair) return false;
            n->id = NTF_THROW_SHOWN;
            b.assign(84 + 4 * static_cast<size_t>(e.count), 0);
            Put(b, 4, e.chair);
            Put(b, 80, e.count);
            for (int i = 0, k = 0; i < PLAY_LIST_SIZE && k < e.count; ++i)
                if (e.cards[i] >= 0) Put(b, 84 + 4 * static_cast<size_t>(k++), e.cards[i]);
            return true;
        }
        case TABLE_EVENT::TRICK_TAKEN:
            n->id = NTF_ROUND_SCORES;
            b.assign(20, 0);
            Put(b, 0, e.chair);
            for (int c = 0; c < 4; ++c) Put(b, 4 + 4 * static_cast<size_t>(c), r.GetTrickPoints(c));
            return true;
        case TABLE_EVENT::HAND_ENDED: {
            n->id = NTF_ROUND_RESULT;
            const HAND_RESULT& result = host.LastResult();
            const BYTE* bytes = reinterpret_cast<const BYTE*>(&result);
            // The result is sent as the struct lies in memory, so changing the layout of
            // HAND_RESULT changes the message.
            b.assign(bytes, bytes + sizeof result);
            return true;
        }
        case TABLE_EVENT::CHAIR_WAIT:
            n->id = NTF_CHAIR_WAIT;
            b = ChairWait(host);
            return true;
    }
    // Reached by an event kind without a case above; such an event gives no notice.
    return false;
}
