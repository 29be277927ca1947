/*
 * Drives the rules engine through whole hands with automatic players: start, calling, bury,
 * counter-calls, then tricks until the engine reports the end. The phases share m_rules, which
 * holds the cards and the turn, so each asks it for the current chair and relies on the phase
 * before having run. After each step up to the last trick, Check can recount the card table
 * against the engine's own counters. A failure is stored once by Fail and travels up as false.
 * FinishHand keeps the result in m_result, from which NextBout starts the following hand.
 */
#include "peers/table/table_host.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "rules/rules_random.h"

namespace {

constexpr int kChairs = 4;
// The one card TryCall also offers in a call of three, together with a card of the trump level.
constexpr int kHeartFive = 55;
// Two copies of four suits give 8 cards worth 5 and 16 worth 10: 40 + 160 = 200.
constexpr int kDeckPoints = 200;

// Start limits wide enough that only an empty chair can refuse a start.
void WideStartParams(int (&params)[START_PARAM_COUNT]) {
    // StartHand passes an uninitialised array, so the slots not set below get their 0 here.
    std::fill(params, params + START_PARAM_COUNT, 0);
    params[6] = 0;         // game mode
    params[10] = 0;        // base score from the users
    params[11] = INT_MIN;  // minimum score
    params[12] = INT_MAX;  // maximum score
    params[13] = INT_MAX;  // games per player
    params[14] = INT_MAX;  // bouts per table
}

// The format may use one to three %d; printf ignores arguments left over. Longer text is cut to
// fit the buffer.
std::string Text(const char* format, int a, int b = 0, int c = 0) {
    char buffer[160];
    std::snprintf(buffer, sizeof(buffer), format, a, b, c);
    return buffer;
}

// With start 1 this accepts 1, 3 and anything from 5 up, and refuses 2 and 4; an upper limit is
// the caller's business.
bool IsHeldLevel(int level, int start) {
    return level == start || level == start + 2 || level >= start + 4;
}

}  // namespace

CTableHost::CTableHost(int tableNo)
    : m_rules(MakeStandardMavoRules(tableNo)), m_result{}, m_tableNo(tableNo) {}

// Chairs get consecutive user ids from firstUserId, and each user object is handed over to the
// engine, which owns it from then on.
void CTableHost::SeatPlayers(int firstUserId, int score, int holding) {
    for (int chair = 0; chair < kChairs; ++chair)
        m_rules.SeatUser(chair, std::make_unique<CHostUser>(firstUserId + chair, score, holding));
}

// Keeps the first message, which is nearest the cause, until StartHand clears it. It returns false
// so that callers can report and leave in one statement.
bool CTableHost::Fail(const std::string& what) {
    if (m_error.empty()) m_error = what;
    return false;
}

bool CTableHost::Check(const char* step) {
    if (!m_checking) return true;
    std::string problem = CheckTable();
    return problem.empty() ? true : Fail(std::string(step) + ": " + problem);
}

// Returns an empty string when the table is consistent, otherwise the first problem found. It
// rebuilds the counts from the card entries so that they can be compared with those the engine
// keeps as it goes.
std::string CTableHost::CheckTable() {
    const CCardTable& table = m_rules.GetCardTable();
    if (table.GetSize() != CARD_COUNT)
        return Text("the card table holds %d cards", static_cast<int>(table.GetSize()));
    bool seen[CARD_COUNT] = {};
    int kinds[MAX_CHAIRS][KIND_VECTOR_SIZE] = {};
    int points = 0;
    for (int i = 0; i < table.GetSize(); ++i) {
        const CARD_ENTRY& entry = table[i];
        // The code is tested before it is used as an index. As the table has exactly CARD_COUNT
        // entries, a card without a duplicate also means none is missing.
        if (!IsCardCode(entry.card) || seen[entry.card])
            return Text("card %d is not in exactly one place", entry.card);
        seen[entry.card] = true;
        int cardPoints = CardFace(entry.card) == 4
                             ? 5
                             : (CardFace(entry.card) == 9 || CardFace(entry.card) == 12 ? 10 : 0);
        // Suit 4 carries no points, even where its face number matches a scoring one.
        if (entry.suit == 4) cardPoints = 0;
        if (entry.status == CS_IN_HAND) {
            if (entry.owner < 0 || entry.owner >= kChairs)
                return Text("held card %d has owner %d", entry.card, entry.owner);
            // The owner was checked first because it indexes the array. A kind is suit * 14 +
            // face, so suit 2 with face 4 is kind 32.
            ++kinds[entry.owner][entry.suit * 14 + entry.face];
            points += cardPoints;
        } else if (entry.status == CS_BURIED) {
            points += cardPoints;
        } else if (entry.status != CS_PLAYED && entry.status != CS_NONE) {
            return Text("card %d has status %d", entry.card, entry.status);
        }
    }
    // Runs to MAX_CHAIRS, not kChairs: a chair beyond the four in play can own nothing here, so
    // its count must be zero.
    for (int chair = 0; chair < MAX_CHAIRS; ++chair) {
        const int* counted = m_rules.GetChairKinds(chair);
        for (int kind = 0; kind < KIND_VECTOR_SIZE; ++kind)
            if (counted[kind] != kinds[chair][kind])
                return Text("chair %d counts %d cards of kind %d", chair, counted[kind], kind) +
                       Text(" but holds %d", kinds[chair][kind]);
    }
    // Between tricks every point of the deck is in a hand, in the bottom or in a chair's tricks.
    if (m_rules.IsTrickClosed() && (m_rules.GetStatusWord() & TS_TRICKS)) {
        // Played cards added nothing in the loop above; their points come in through the chairs'
        // trick totals.
        for (int chair = 0; chair < kChairs; ++chair) points += m_rules.GetTrickPoints(chair);
        if (points != kDeckPoints) return Text("the deck's points add up to %d", points);
        // With the trick closed each chair has laid equally many cards, so the hands must be of
        // one size.
        int size = m_rules.CountChairCards(0);
        for (int chair = 1; chair < kChairs; ++chair)
            if (m_rules.CountChairCards(chair) != size)
                return Text("chair %d holds %d cards", chair, m_rules.CountChairCards(chair));
    }
    for (int chair = 0; chair < kChairs; ++chair)
        if (!IsHeldLevel(m_rules.GetChairLevel(chair), 1) || m_rules.GetChairLevel(chair) > 13)
            return Text("chair %d is on level %d", chair, m_rules.GetChairLevel(chair));
    return "";
}

// ---- the phases ----

bool CTableHost::StartHand() {
    // Fail keeps an older message if there is one, so a leftover from an earlier hand would hide a
    // new failure.
    m_error.clear();
    int params[START_PARAM_COUNT];
    WideStartParams(params);
    int chair = -1;
    int started = m_rules.StartGame(&chair, params);
    if (started != 1) return Fail(Text("the start was refused (%d, chair %d)", started, chair));
    m_started = true;
    return Check("start");
}

// Card -1 with count 0 makes the request by which a chair passes or gives up.
TRUMP_CALL_REQUEST CTableHost::CallRequest(int chair, int card, int count, int second) const {
    TRUMP_CALL_REQUEST call{};
    call.head.tableNo = m_tableNo;
    call.head.chairNo = chair;
    call.card = card;
    call.face = CardFace(card);
    call.count = count;
    call.secondCard = second;
    // As the client writes it: a red "5" names the suit of the card it is shown with.
    bool redFive = IsCardCode(card) && CardFace(card) == 4 && (CardSuit(card) == 0 || CardSuit(card) == 2);
    // A red five shown alone names suit 4; shown with a suit 1 card it names suit 1. Any other
    // card names its own suit.
    call.suit = redFive ? (second >= 0 ? CardSuit(second) : 4) : CardSuit(card);
    return call;
}

// Tries the chair's strongest calls until the engine takes one.
bool CTableHost::TryCall(int chair, bool counter) {
    // Gathers candidate calls from the hand and lets the engine judge them. With counter set they
    // go to ConfirmTrumpCall as over-calls, otherwise to RecordTrumpCall as opening calls.
    int kinds[KIND_VECTOR_SIZE] = {};
    int hand[HAND_LIST_SIZE];
    int n = m_rules.GetHandCards(chair, hand, HAND_LIST_SIZE);
    m_rules.CardsToKinds(hand, n, kinds);
    int level = m_rules.GetTrumpLevel();
    std::vector<TRUMP_CALL_REQUEST> calls;
    for (int i = 0; i < n; ++i) {
        int card = hand[i];
        int kind = m_rules.GetCardKind(card);
        // Suit 4 cards and the red fives (suits 0 and 2) may be called at any level; other cards
        // must be of the trump level.
        bool special = CardSuit(card) == 4 || (CardFace(card) == 4 && CardSuit(card) % 2 == 0);
        if (!special && CardFace(card) != level) continue;
        // The loop visits both cards of a pair, so the same call can be listed twice.
        if (kinds[kind] >= 2) calls.push_back(CallRequest(chair, card, 2, -1));
        // Single cards are offered in the opening calls, not as over-calls.
        if (!counter) calls.push_back(CallRequest(chair, card, 1, -1));
        if (card == kHeartFive)
            for (int j = 0; j < n; ++j)
                if (CardSuit(hand[j]) < 4 && CardFace(hand[j]) == level)
                    calls.push_back(CallRequest(chair, card, 3, hand[j]));
    }
    // Larger counts come first, so three cards are tried before two and two before one.
    std::sort(calls.begin(), calls.end(),
              [](const TRUMP_CALL_REQUEST& a, const TRUMP_CALL_REQUEST& b) { return a.count > b.count; });
    for (const TRUMP_CALL_REQUEST& call : calls) {
        int accepted = counter ? m_rules.ConfirmTrumpCall(&call) : m_rules.RecordTrumpCall(&call, 0);
        if (!accepted) continue;
        // An accepted over-call needs the same two follow-up steps, in the same order, as a pass
        // in RunCounterCalls.
        if (counter) {
            m_rules.ReturnToBury(&call);
            m_rules.NextCaller(&call);
        }
        return true;
    }
    // Having no acceptable call is no error: m_error stays untouched and the caller simply goes
    // on.
    return false;
}

bool CTableHost::RunCalling() {
    int first = m_rules.GetCurrentChair();
    // The engine may have no valid current chair yet, in which case the round starts at chair 0.
    if (!m_rules.IsValidChair(first)) first = 0;
    for (int i = 0, chair = first; i < kChairs; ++i, chair = m_rules.NextChair(chair))
        if (RandomBelow(2)) TryCall(chair, false);
    // Each chair gives up, including one that has called, before the banker and trump are fixed.
    for (int chair = 0; chair < kChairs; ++chair) {
        TRUMP_CALL_REQUEST pass = CallRequest(chair, -1, 0, -1);
        if (!m_rules.RecordTrumpCall(&pass, 0)) return Fail(Text("chair %d could not give up", chair));
    }
    if (!m_rules.FixBankerAndTrump()) return Fail("the banker and trump were not fixed");
    return Check("calling");
}

bool CTableHost::RunBury() {
    // Serves both the first bury and the one after an over-call, so it buries for whichever chair
    // the engine has made current.
    int chair = m_rules.GetCurrentChair();
    int hand[HAND_LIST_SIZE];
    int n = m_rules.GetHandCards(chair, hand, HAND_LIST_SIZE);
    // The copy into the request below reads BOTTOM_LIST_SIZE entries and would run past a shorter
    // hand.
    if (n < BOTTOM_LIST_SIZE) return Fail(Text("chair %d has %d cards to bury", chair, n));
    int T = m_rules.GetTrumpSuit(), L = m_rules.GetTrumpLevel();
    // The lowest plain cards first, sparing point cards, trumps last.
    std::vector<std::pair<int, int>> keyed;
    for (int i = 0; i < n; ++i) {
        int card = hand[i];
        bool trump = m_rules.IsTrump(CardSuit(card), CardFace(card), T, L);
        int rank = 0;
        // The rank is the number of cards in this hand that the card beats, which orders trumps
        // where the bare face number would not.
        for (int j = 0; j < n; ++j) rank += m_rules.CompareCards(card, hand[j], 0, 0, T, L) > 0;
        // The thousands set the group and the rest the order within it: a plain face 7 without
        // points gets 7, a plain face 9 with points 1009, a pointless trump that beats three cards
        // 2003.
        int key =
            (trump ? 2000 : 0) + (m_rules.GetCardPoints(card) ? 1000 : 0) + (trump ? rank : CardFace(card));
        keyed.emplace_back(key, card);
    }
    // Cards with equal keys stay in hand order, so the choice among them does not depend on the
    // library's sort.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    BURY_REQUEST bury{};
    bury.head.tableNo = m_tableNo;
    bury.head.chairNo = chair;
    for (int i = 0; i < BOTTOM_LIST_SIZE; ++i) bury.buriedCards[i] = keyed[static_cast<size_t>(i)].second;
    if (!m_rules.BuryBottom(&bury)) return Fail(Text("chair %d could not bury", chair));
    return Check("bury");
}

bool CTableHost::RunCounterCalls() {
    // Each over-call moves the bottom to its caller and gives the window a new round; the calls
    // only grow, so this ends.
    for (int guard = 0; guard < 64; ++guard) {
        int chair = m_rules.GetCurrentChair();
        // When the turn is back at the chair that buried last, the others have passed since, and
        // the window can close.
        if (chair == m_rules.GetBuryingChair()) {
            if (!m_rules.CloseCounterCall()) return Fail("the counter-call window did not close");
            return Check("counter-calls");
        }
        // About one turn in three attempts an over-call. If none is accepted, control falls
        // through to the pass below.
        if (RandomBelow(3) == 0 && TryCall(chair, true)) {
            // The over-caller must bury again before the next turn is looked at.
            if (!RunBury()) return false;
            continue;
        }
        TRUMP_CALL_REQUEST pass = CallRequest(chair, -1, 0, -1);
        if (!m_rules.ConfirmTrumpCall(&pass)) return Fail(Text("chair %d could not pass", chair));
        m_rules.ReturnToBury(&pass);
        m_rules.NextCaller(&pass);
    }
    // The limit counts turns, passes included, and turns an endless window into an error.
    return Fail("the counter-call window never closed");
}

// Fills cards with a random lead from one suit; an empty hand leaves the list cleared. The lead
// may be illegal, which PlayTrick sorts out.
void CTableHost::ChooseLead(int chair, int* cards) {
    ClearCardList(cards, PLAY_LIST_SIZE);
    int hand[HAND_LIST_SIZE];
    int n = m_rules.GetHandCards(chair, hand, HAND_LIST_SIZE);
    if (n == 0) return;
    int T = m_rules.GetTrumpSuit(), L = m_rules.GetTrumpLevel();
    // Taking the suit of a random card favours long suits and ensures that ofSuit gets at least
    // one card.
    int suit = m_rules.GetPlaySuit(hand[RandomBelow(n)], T, L);
    int kinds[KIND_VECTOR_SIZE] = {};
    std::vector<int> ofSuit;
    for (int i = 0; i < n; ++i)
        if (m_rules.GetPlaySuit(hand[i], T, L) == suit) ofSuit.push_back(hand[i]);
    m_rules.CardsToKinds(ofSuit.data(), static_cast<int>(ofSuit.size()), kinds);
    int part[KIND_VECTOR_SIZE];
    // One chance in six each for a pair, a tractor and a throw; 0, 4 and 5 lead a single card, as
    // do the first two when the suit has no such combination.
    switch (RandomBelow(6)) {
        case 1:
            if (m_rules.FindTuple(2, kinds, suit, part, 0, T, L)) {
                m_rules.PickCardsForKinds(part, cards, chair);
                return;
            }
            break;
        case 2: {
            int length = 0;
            if (m_rules.FindTractor(2, 2, kinds, suit, part, 0, &length, T, L)) {
                m_rules.PickCardsForKinds(part, cards, chair);
                return;
            }
            break;
        }
        case 3: {
            // Two to four cards, but no more than the suit holds: with three in the suit and a
            // draw of four, three are thrown.
            int count = std::min<int>(static_cast<int>(ofSuit.size()), 2 + RandomBelow(3));
            std::copy(ofSuit.begin(), ofSuit.begin() + count, cards);
            return;
        }
        default:
            break;
    }
    cards[0] = ofSuit[static_cast<size_t>(RandomBelow(static_cast<int>(ofSuit.size())))];
}

bool CTableHost::PlayTrick() {
    for (int play = 0; play < kChairs; ++play) {
        int chair = m_rules.GetCurrentChair();
        int cards[PLAY_LIST_SIZE];
        bool leading = play == 0;
        // Varied leads apply to the first play; the followers use AutoPlay, whose cards depend on
        // what was led.
        if (leading && m_variedLeads) {
            ChooseLead(chair, cards);
        } else {
            PLAY_RECORD record{};
            record.head.chairNo = chair;
            if (!m_rules.AutoPlay(&record)) return Fail(Text("no automatic play for chair %d", chair));
            std::copy(record.cards, record.cards + PLAY_LIST_SIZE, cards);
        }
        int count = CountCardIds(cards, PLAY_LIST_SIZE);
        int checked[PLAY_LIST_SIZE];
        int verdict = m_rules.ValidatePlay(chair, cards, count, checked);
        // A failed throw plays its forced part instead; anything else refused is the host's fault.
        if (verdict == -1 && leading) {
            // The forced part replaces the throw before the type is worked out, so what is
            // classified, removed and recorded is what is really played.
            std::copy(checked, checked + PLAY_LIST_SIZE, cards);
        } else if (verdict != 1) {
            return Fail(Text("the play of chair %d (%d cards) was refused: %d", chair, count, verdict));
        }
        // The host classifies the play itself; it never takes a peer's word for it.
        int type =
            m_rules.GetPlayType(cards, PLAY_LIST_SIZE, m_rules.GetTrumpSuit(), m_rules.GetTrumpLevel());
        // These steps work on the same final card list, and the turn moves last, so the next pass
        // of the loop finds the next chair as current.
        m_rules.RemovePlayedCards(chair, cards);
        m_rules.RecordPlay(chair, cards, type);
        m_rules.AddTrickPoints(chair, cards, type);
        m_rules.UpdateTrickStatus();
        m_rules.AdvanceTurn();
        if (!Check("play")) return false;
    }
    return true;
}

bool CTableHost::FinishHand() {
    if (!m_rules.GetEndReason()) return Fail("the hand has not ended");
    // Clears the previous hand's values, so a field FillResult does not write reads as zero.
    std::memset(&m_result, 0, sizeof(m_result));
    if (!m_rules.FillResult(reinterpret_cast<BYTE*>(&m_result), static_cast<int>(sizeof(m_result)), 0))
        return Fail("the result could not be filled");
    ++m_handsPlayed;
    return true;
}

bool CTableHost::PlayHand() {
    // The order matters and the chain stops at the first phase that fails, with its message
    // already in m_error.
    if (!StartHand() || !RunCalling() || !RunBury() || !RunCounterCalls()) return false;
    // Each trick takes cards from the hands, so a hand must run out; the bound turns an engine
    // that never reports the end into an error.
    for (int trick = 0; trick < 40; ++trick) {
        if (!PlayTrick()) return false;
        if (m_rules.CheckHandEnd(m_rules.GetCurrentChair())) return FinishHand();
    }
    return Fail("the hand did not end");
}

bool CTableHost::NextBout() {
    // Passes on the result FinishHand stored, so it belongs after a PlayHand that succeeded.
    if (!m_rules.NewBout(&m_result, 0)) return Fail("the next bout did not start");
    return true;
}
