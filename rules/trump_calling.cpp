// Between the deal and the first trick: trump calls and give-ups, the banker and the teams, the
// bottom and its bury, this game's counter-call window, and the card level's numeric auction.

#include <algorithm>

#include "platform/base/collections.h"
#include "rules/mavo_rules.h"
#include "rules/rules_log.h"
#include "rules/rules_random.h"

namespace {

// Carries the hand from the deal to the first lead. A call is checked against the cards held and
// the standing call, then stored per chair with m_bestCaller naming the strongest; once enough
// give-ups are counted, trump and banker are fixed, the turn goes to the banker and the bottom
// enters a hand. Burying writes the discards back into m_bottom. At the trump level play then
// starts, while the game level opens a counter-call window in which a stronger call takes the
// bottom and buries again, until the turn is back at the last chair that buried. The card level's
// auction is a separate way to find the banker.
constexpr int kSuitJokers = 4;
constexpr int kNoTrump = 4;
constexpr int kFaceFive = 4;
constexpr int kHearts = 2;
constexpr int kDiamonds = 0;
constexpr int kHeartFive = 55;
constexpr int kSmallJoker = 104;
constexpr int kResultRoundOver = 0x2;

bool IsRedFiveOrJoker(int card) {
    if (!IsCardCode(card)) return false;
    int suit = CardSuit(card), face = CardFace(card);
    return suit == kSuitJokers || (face == kFaceFive && (suit == kDiamonds || suit == kHearts));
}

// The suit a call names: the red "5"s and the jokers call no suit.
int CallSuitOf(int card) {
    if (!IsCardCode(card)) return -1;
    return IsRedFiveOrJoker(card) ? kNoTrump : CardSuit(card);
}

// The other copy of a card of the double deck.
int OtherCopy(int card) {
    // Needs a valid code. Jokers pair up two apart, 104 with 106 and 105 with 107. Other cards
    // pair up 13 apart within a suit's block of 26: 55 % 26 is 3, so its copy is 68, and 68 % 26
    // is 16, which leads back to 55.
    if (card >= 104) return card < 106 ? card + 2 : card - 2;
    return card % 26 < 13 ? card + 13 : card - 13;
}

// The suit a shown call names: a red "5" with a level card calls that card's suit.
int ShownCallSuit(const TRUMP_CALL_REQUEST& call) {
    // A count of 3 marks a form of call, not three cards: HoldsShownCards checks two cards for it.
    // As a number it still outranks a pair when calls are compared.
    if (call.count == 3 && IsCardCode(call.secondCard)) return CardSuit(call.secondCard);
    return CallSuitOf(call.card);
}

// What the client writes into the request's suit: the card's suit, except that a red "5" names
// the suit of the second card it is shown with (4 when alone).
bool IsSentCallSuit(const TRUMP_CALL_REQUEST& call) {
    if (call.suit == ShownCallSuit(call)) return true;
    // For the pair 55 and 68 the call names suit 4, but a request carrying 2, the suit of the
    // second card, is accepted as well.
    bool redFive = IsRedFiveOrJoker(call.card) && CardSuit(call.card) != kSuitJokers;
    return redFive && IsCardCode(call.secondCard) && call.suit == CardSuit(call.secondCard);
}

}  // namespace

// ---- the card level: teams by banker and the auction ----

int CCardRules::AssignTeamsByBanker() {
    // The banker plays alone against the rest; the return value is the number of teams.
    for (int chair = 0; chair < m_chairCount; ++chair) m_team[chair] = chair == m_banker ? 0 : 1;
    return 2;
}

int CCardRules::Bid(const BID_RECORD* bid, int* done) {
    if (done) *done = 0;
    // A refused bid returns 0 and leaves the turn alone. A return of 1 means only that the bid was
    // recorded; whether the auction is over is told through done.
    if (!bid || !IsValidChair(bid->chair) || m_bidCount >= MAX_BIDS) return 0;
    m_bids[m_bidCount++] = BID_RECORD{bid->chair, bid->pass, bid->value, {0, 0, 0, 0}};
    bool lowWins = (m_options & OPT_BID_LOW_WINS) != 0;
    // Equal values count as better, so the later of two equal bids wins.
    auto better = [&](int value) { return lowWins ? value <= m_currentBid : value >= m_currentBid; };
    bool instant = lowWins ? bid->value <= m_instantWinLowBid : bid->value >= m_instantWinBid;
    int finished = 0;
    // A value at the instant-win limit ends the auction at once, without waiting for the other
    // chairs. A pass never does, whatever value it carries.
    if (!bid->pass && instant) {
        m_currentBid = bid->value;
        m_banker = bid->chair;
        finished = 1;
    } else if ((m_options & OPT_BID_ALL) && m_bidCount >= m_chairCount) {
        finished = 1;
        bool anyBid = false;
        // The standing bid is the value to match first. With high bids winning and m_currentBid at
        // 1, the records 2, 3, pass, 3 end at 3 with the fourth bidder as banker, provided none
        // reaches the instant limit.
        for (int i = 0; i < m_chairCount; ++i) {
            const BID_RECORD& record = m_bids[i];
            if (record.pass) continue;
            anyBid = true;
            if (better(record.value)) {
                m_currentBid = record.value;
                m_banker = record.chair;
            }
        }
        // When everybody passed, the default bid applies and m_banker keeps its value.
        if (!anyBid) m_currentBid = m_defaultBid;
    }
    if (!finished) SetCurrentChair(NextChair(bid->chair));
    if (done) *done = finished;
    return 1;
}

int CCardRules::EndBidding() {
    // Both the turn and the teams are derived from m_banker, so the auction must have settled it
    // before this call.
    ClearStatus(TS_BIDDING);
    SetCurrentToBanker();
    AssignTeamsByBanker();
    return 1;
}

int CCardRules::AddResultRounds(const HAND_RESULT* result) {
    if (result) m_roundCount += result->roundsCompleted;
    return m_roundCount;
}

// ---- the trump level ----

bool CTrumpRules::HoldsShownCards(const TRUMP_CALL_REQUEST& call) {
    int chair = call.head.chairNo;
    // Give-ups, with a count of 0, are not accepted here; the callers deal with them first.
    if (!IsValidChair(chair) || call.count < 1 || call.count > 3) return false;
    if (!IsCardCode(call.card) || call.face != GetFace(call.card) || !IsCardInHand(chair, call.card))
        return false;
    if (call.count == 1) return true;
    if (call.count == 3) {
        // The heart "5" shown with a level card calls the level card's suit.
        int extra = call.secondCard;
        return call.card == kHeartFive && IsCardCode(extra) && GetSuit(extra) < kSuitJokers &&
               GetFace(extra) == m_trumpLevel && IsCardInHand(chair, extra);
    }
    if (m_deckCount < 2) return false;
    // A pair: the client may name the second copy or leave it out (-1).
    int second = call.secondCard == -1 ? OtherCopy(call.card) : call.secondCard;
    // The second card must be a different code of the same kind, or one held card could pass for a
    // pair.
    return IsCardCode(second) && second != call.card && GetCardKind(second) == GetCardKind(call.card) &&
           IsCardInHand(chair, second);
}

void CTrumpRules::StoreBestCall(const TRUMP_CALL_REQUEST& call) {
    int chair = call.head.chairNo;
    // The chair is used as an index without a check, so the call must have been validated. A
    // chair's new call replaces its earlier one, and m_bestCaller selects the record that counts.
    m_bestCaller = chair;
    // A single card shows no second one, whatever the zero-filled request carries there.
    m_calls[chair] = CALL_RECORD{
        call.card, call.suit, call.face, call.count, call.count >= 2 ? call.secondCard : -1, {0, 0, 0}};
}

int CTrumpRules::TakeIntoHand(int index, int chair) {
    if (!IsValidChair(chair) || index < 0 || index >= m_cardTable.GetSize()) return 0;
    // The index is a position in the card table, not a card code. Status, owner and the chair's
    // kind count change together, since the hand is described by all of them.
    CARD_ENTRY& entry = m_cardTable[index];
    // A card in somebody's hand stays there; a played card is out of the hand for good.
    if (entry.status != CS_NONE && entry.status != CS_BURIED) return 0;
    entry.status = CS_IN_HAND;
    entry.owner = chair;
    IncKindCount(chair, index);
    return 1;
}

bool CTrumpRules::CanBury(int chair, const int* cards) {
    if (!(m_status & TS_BURYING) || !IsValidChair(chair)) return false;
    // The list must be full: a valid code in each place, and the chair must hold them.
    return CountCardIds(cards, BOTTOM_LIST_SIZE) == BOTTOM_LIST_SIZE &&
           HoldsCards(chair, cards, BOTTOM_LIST_SIZE);
}

void CTrumpRules::BuryCards(int chair, const int* cards) {
    for (int k = 0; k < BOTTOM_LIST_SIZE; ++k) {
        // The buried codes replace the old bottom, so a later CMavoRules::GiveBottom hands out
        // these cards. CanBury must have passed, because the table index is used unchecked.
        m_bottom[k] = cards[k];
        int index = FindCardIndex(cards[k]);
        DecKindCount(chair, index);
        m_cardTable[index].status = CS_BURIED;
        m_cardTable[index].owner = chair;
    }
}

int CTrumpRules::EnterBuryPhase() {
    ClearStatus(TS_CALLING);
    return SetStatus(TS_BURYING);
}

int CTrumpRules::EndBuryPhase() {
    // At this level burying leads straight to the tricks; CMavoRules puts the counter-call window
    // in between.
    ClearStatus(TS_BURYING);
    return SetStatus(TS_TRICKS);
}

int CTrumpRules::GiveTurnToBanker() {
    return SetCurrentChair(m_banker);
}

int CTrumpRules::SetFirstLeader() {
    return SetCurrentChair(m_banker);
}

int CTrumpRules::ChooseBankerAfterCalling() {
    // A caller becomes banker only in the first bout or when the last result carried the
    // round-over flag. Otherwise calling fixes the trump and the banker stays.
    bool callerTakesBank = m_boutCount == 1 || (m_resultFlags & kResultRoundOver);
    return callerTakesBank && m_bestCaller >= 0 ? m_bestCaller : m_banker;
}

int CTrumpRules::ValidateTrumpCall(const TRUMP_CALL_REQUEST* call) {
    if (!call || !IsValidChair(call->head.chairNo)) return 0;
    // Held as a long to match the %ld in the log formats.
    long chair = call->head.chairNo;
    if (call->count == 0) {
        if (!(m_chairState[chair] & CHAIR_PASSED)) {
            m_chairState[chair] |= CHAIR_PASSED;
            ++m_giveUpCount;
        }
        return 1;
    }
    if (!HoldsShownCards(*call) || call->suit != GetSuit(call->card)) return 0;
    const CALL_RECORD* best = m_bestCaller >= 0 ? &m_calls[m_bestCaller] : nullptr;
    if (best && (m_options & OPT_FIRST_CALL_STANDS)) {
        RulesLog(" 不允许补叫或反主，叫主失败。 chair %ld call main failed.", chair);
        RulesLog(" 反叫或者补叫失败。 chair %ld call main failed.", chair);
        return 0;
    }
    int suit = call->suit, count = call->count;
    if (best && chair == m_bestCaller) {
        if (suit == best->suit && !(m_options & OPT_REINFORCE))
            RulesLog(" 不允许补叫，补叫失败。 chair %ld call main failed.", chair);
        else if (suit != best->suit && !(m_options & OPT_SELF_COUNTER))
            RulesLog(" 不允许反自己，反叫失败。 chair %ld call main failed.", chair);
    }
    bool jokers = suit == kSuitJokers;
    // With two decks a single joker cannot call; it takes at least a pair and the option.
    bool jokersAllowed = (m_options & OPT_CALL_JOKERS) && count >= m_deckCount;
    int bestCount = best ? best->count : 0;
    // Without a standing call bestCount is 0 and the count is at least 1, so this branch is
    // skipped and best is not read while null.
    if (count <= bestCount) {
        bool jokerOver = jokers && jokersAllowed && (best->suit != kSuitJokers || call->face > best->face);
        bool suitOver = (m_options & OPT_COUNTER_BY_SUIT) && CompareSuits(suit, best->suit) > 0;
        // More cards win outright. At an equal count only a pair or more can win, through a joker
        // or a higher suit, so a single never beats a single.
        if (!(count == bestCount && count >= 2 && (jokerOver || suitOver))) {
            RulesLog(" 反叫或者补叫失败。 chair %ld call main failed.", chair);
            return 0;
        }
    } else if (jokers && !jokersAllowed) {
        return 0;
    }
    StoreBestCall(*call);
    return 1;
}

int CTrumpRules::EndTrumpCalling() {
    // Calling goes on until the give-ups reach the number of chairs, so the best caller has to
    // give up too.
    if (!(m_status & TS_CALLING) || m_giveUpCount < m_chairCount) return 0;
    if (m_bestCaller < 0) {
        // Nobody called: one of the suits 0 to 3 is drawn and the banker stays.
        m_trumpSuit = RandomBelow(4);
        m_shownCount = 0;
    } else {
        m_trumpSuit = m_calls[m_bestCaller].suit;
        m_shownCount = m_calls[m_bestCaller].count;
        m_banker = ChooseBankerAfterCalling();
    }
    EnterBuryPhase();
    GiveTurnToBanker();
    GiveBottom();
    return 1;
}

int CTrumpRules::BuryBottom(const BURY_REQUEST* bury) {
    // The cards go first, so that a refused bury leaves the phase and the turn as they were.
    if (!SetBuriedCards(bury)) return 0;
    // Both steps are virtual: here the banker leads the first trick, while CMavoRules opens the
    // counter-call window and passes the turn on.
    EndBuryPhase();
    SetFirstLeader();
    return 1;
}

int CTrumpRules::GiveBottom() {
    int size = static_cast<int>(m_cardTable.GetSize());
    int given = 0;
    // The bottom is the tail of the card table. With 108 entries and a bottom of 8, indexes 100 to
    // 107 go to the banker; a table shorter than the bottom starts at 0.
    for (int index = std::max(size - m_bottomCount, 0); index < size; ++index)
        given += TakeIntoHand(index, m_banker);
    return given;
}

int CTrumpRules::SetBuriedCards(const BURY_REQUEST* bury) {
    if (!bury || !CanBury(m_banker, bury->buriedCards)) return 0;
    BuryCards(m_banker, bury->buriedCards);
    return 1;
}

// ---- the game level ----

int CMavoRules::AssignTeams() {
    if (!IsValidChair(m_banker)) return 0;
    // Partners sit opposite each other: at a table of four, banker 3 has partner 1, and chairs 0
    // and 2 form team 1. Without a valid banker the teams are left untouched.
    int partner = (m_banker + 2) % m_chairCount;
    for (int chair = 0; chair < m_chairCount; ++chair)
        m_team[chair] = chair == m_banker || chair == partner ? 0 : 1;
    return 2;
}

int CMavoRules::IsSameTeam(int chairA, int chairB) {
    // Teams not yet assigned are all -1 and would compare equal, so -1 is ruled out first.
    if (!IsValidChair(chairA) || !IsValidChair(chairB) || m_team[chairA] == -1) return 0;
    return m_team[chairA] == m_team[chairB];
}

int CMavoRules::ChooseBanker() {
    return m_boutCount == 1 ? RulesRandomBelow(m_chairCount) : m_banker;
}

int CMavoRules::EndBuryPhase() {
    ClearStatus(TS_BURYING);
    return SetStatus(TS_COUNTER_CALL);
}

int CMavoRules::SetFirstLeader() {
    // No trick is led yet: the turn goes to the chair after the one that buried, which may
    // counter-call first. The leader is set in CloseCounterCall.
    return SetCurrentChair(NextChair(m_currentChair));
}

int CMavoRules::GiveBottom() {
    int given = 0;
    // Reads the codes in m_bottom rather than the table's tail, because each bury changes them,
    // and gives them to the chair on turn, who need not be the banker.
    for (int k = 0; k < m_bottomCount; ++k) given += TakeIntoHand(FindCardIndex(m_bottom[k]), m_currentChair);
    return given;
}

int CMavoRules::SetBuriedCards(const BURY_REQUEST* bury) {
    // Only the chair whose turn it is to bury, with cards it holds.
    if (!bury || bury->head.chairNo != m_currentChair || !CanBury(bury->head.chairNo, bury->buriedCards))
        return 0;
    BuryCards(bury->head.chairNo, bury->buriedCards);
    // CanCallTrump uses this to keep the chair from countering its own bury, and CloseCounterCall
    // to see that the turn has gone round.
    m_buryingChair = bury->head.chairNo;
    return 1;
}

// Tells whether n cards shown as card beat the standing call. Only level cards, red fives and
// jokers may call, and the chair that buried last may not. A negative bestChair means there is
// nothing to beat.
int CMavoRules::CanCallTrump(int card, int n, int chair, int bestCard, int bestCount, int bestChair,
                             int buryingChair, int /*trumpSuit*/, int level) {
    if (chair == buryingChair || n == 0 || !IsCardCode(card)) return 0;
    int suit = GetSuit(card), face = GetFace(card);
    bool special = IsRedFiveOrJoker(card);
    if (!special && face != level) return 0;
    // In the first bout these cards are barred from the first calling only; they may still
    // counter-call after the bury.
    if (special && m_boutCount == 1 && (m_status & TS_CALLING)) return 0;
    // One level card is enough to open, but a red five or a joker needs a count of at least 2.
    if (bestChair < 0) return special ? n >= 2 : 1;

    int callSuit = CallSuitOf(card), bestSuit = CallSuitOf(bestCard);
    if (chair == bestChair) {
        // Keeping its own suit, a chair can only strengthen the call, for example from a single to
        // a pair.
        if (callSuit == bestSuit) return n > bestCount;
        if (!(m_options & OPT_SELF_COUNTER)) {
            if (bestCard == kHeartFive) return 1;
            if (m_status & TS_CALLING) return 0;
        }
        if (bestCard == kHeartFive || n > bestCount) return 1;
        // Here n is no more than bestCount. A single is refused, and a pair replaces the chair's
        // own pair only with a higher suit.
        return n >= 2 && (n != bestCount || CompareSuits(callSuit, bestSuit) > 0);
    }
    // Another chair's call needs at least a pair: two cards beat a single outright, while a pair
    // against a pair is left to CompareCalls.
    if (n < 2 || n < bestCount) return 0;
    return n > bestCount || CompareCalls(suit, face, GetSuit(bestCard), GetFace(bestCard)) > 0;
}

int CMavoRules::RecordTrumpCall(const TRUMP_CALL_REQUEST* call, int confirm) {
    if (!call || !IsValidChair(call->head.chairNo)) return 0;
    int chair = call->head.chairNo;
    if (call->count == 0) {
        // A give-up counts once per chair and hand.
        if (!(m_chairState[chair] & CHAIR_PASSED)) {
            m_chairState[chair] |= CHAIR_PASSED;
            ++m_giveUpCount;
        }
        // A repeated give-up is not counted but still succeeds, so a chair that passed during
        // calling can pass again in the counter-call window.
        return 1;
    }
    if (!(m_status & (TS_CALLING | TS_COUNTER_CALL))) return 0;
    if (!HoldsShownCards(*call) || !IsSentCallSuit(*call)) return 0;

    int trumpSuit = m_trumpSuit, level = m_trumpLevel;
    int bestCard = -1, bestCount = 0, bestChair = -1;
    if (m_bestCaller >= 0) {
        bestCard = m_calls[m_bestCaller].card;
        bestCount = m_calls[m_bestCaller].count;
        bestChair = m_bestCaller;
    }
    if (m_status & TS_CALLING) {
        // In the first bout no copy of the red "5"s or the jokers may call.
        if (!confirm && m_boutCount == 1 && IsRedFiveOrJoker(call->card)) return 0;
    } else if (m_bestCaller < 0) {
        // The bottom fixed the trump: a counter-call must beat the banker showing one level card.
        bestCard = trumpSuit != kNoTrump ? MakeCard(trumpSuit, level) : kSmallJoker;
        // With a count of 1 here, any other chair needs at least a pair to counter.
        bestCount = 1;
        bestChair = m_banker;
    }
    if (!CanCallTrump(call->card, call->count, chair, bestCard, bestCount, bestChair, m_buryingChair,
                      trumpSuit, level))
        return 0;
    // The record keeps the suit the call names, whichever way the client wrote it.
    TRUMP_CALL_REQUEST stored = *call;
    // The pair 55 and 68 sent with suit 2 is stored with 4. The stored suit later becomes
    // m_trumpSuit unchanged, so it has to be settled here.
    stored.suit = ShownCallSuit(*call);
    StoreBestCall(stored);
    return 1;
}

int CMavoRules::ConfirmTrumpCall(const TRUMP_CALL_REQUEST* call) {
    if (!call) return 0;
    // The bottom goes to the current chair, so only the chair whose turn it is may show cards.
    if (call->count > 0 && call->head.chairNo != m_currentChair) return 0;
    // The call is recorded before the bottom moves, so a refused call leaves the buried cards
    // where they are.
    if (!RecordTrumpCall(call, 1)) return 0;
    if (call->count > 0) GiveBottom();
    return 1;
}

int CMavoRules::FixBankerAndTrump() {
    if (!(m_status & TS_CALLING) || m_giveUpCount < m_chairCount) return 0;
    if (m_bestCaller >= 0) {
        const CALL_RECORD& best = m_calls[m_bestCaller];
        m_trumpSuit = best.suit;
        m_shownCount = best.count;
        m_banker = ChooseBankerAfterCalling();
        if (m_boutCount == 1 || (m_resultFlags & kResultRoundOver)) m_matchWord = 1;
    } else if (m_boutCount == 1) {
        // In the first bout an uncalled hand is played without a trump suit, and the bottom is not
        // consulted.
        m_trumpSuit = kNoTrump;
        m_shownCount = 1;
    } else {
        // The bottom decides: its last card of the banker's level, else its first card.
        int level = GetChairLevel(m_banker);
        int decisive = -1;
        // Searching from the back lets the last match decide: with level cards in places 2 and 6,
        // the one in place 6 sets the trump.
        for (int k = m_bottomCount - 1; k >= 0 && decisive < 0; --k)
            if (IsCardCode(m_bottom[k]) && GetFace(m_bottom[k]) == level) decisive = m_bottom[k];
        if (decisive < 0) decisive = m_bottom[0];
        if (IsCardCode(decisive) && GetSuit(decisive) == kSuitJokers) {
            m_trumpSuit = kNoTrump;
            m_decisiveCard = decisive;
        } else {
            m_trumpSuit = IsCardCode(decisive) ? GetSuit(decisive) : kNoTrump;
            // Keeps the level card of the chosen suit, which need not be the bottom card that
            // decided it; a joker is kept as it is.
            m_decisiveCard = MakeCard(m_trumpSuit, level);
        }
        m_shownCount = 1;
    }
    EnterBuryPhase();
    // The turn must move first, because GiveBottom hands the cards to the current chair.
    GiveTurnToBanker();
    GiveBottom();
    return 1;
}

int CMavoRules::NextCaller(const TRUMP_CALL_REQUEST* call) {
    // A chair that showed cards gets or keeps the turn, so that it can bury the bottom it took; a
    // give-up passes the turn on.
    if (call && call->count > 0 && IsValidChair(call->head.chairNo))
        SetCurrentChair(call->head.chairNo);
    else
        SetCurrentChair(NextChair(m_currentChair));
    return m_currentChair;
}

int CMavoRules::ReturnToBury(const TRUMP_CALL_REQUEST* call) {
    // Shown cards bring the bottom into the caller's hand, so it has to be buried again before
    // play. A give-up leaves the window open.
    if (call && call->count > 0) {
        ClearStatus(TS_COUNTER_CALL);
        SetStatus(TS_BURYING);
    }
    return m_status;
}

int CMavoRules::CloseCounterCall() {
    // The window closes when the turn is back at the chair that buried last. If chair 2 buried,
    // chairs 1, 0 and 3 pass in turn, and then it is 2 again.
    if (!(m_status & TS_COUNTER_CALL) || !IsValidChair(m_buryingChair) || m_currentChair != m_buryingChair)
        return 0;
    // The banker leads the first trick even when another chair took the bottom and buried last.
    SetCurrentChair(m_banker);
    EnterPlayPhase();
    if (m_bestCaller >= 0) {
        // A counter-call changes the trump only now; during the window m_trumpSuit keeps its
        // earlier value. If nobody ever called, the suit fixed earlier stands.
        m_trumpSuit = m_calls[m_bestCaller].suit;
        m_shownCount = m_calls[m_bestCaller].count;
    }
    return 1;
}

int CMavoRules::EnterPlayPhase() {
    ClearStatus(TS_COUNTER_CALL);
    return SetStatus(TS_TRICKS);
}

int CMavoRules::IsAllOfFace(const int* cards, int n, int face) {
    for (int i = 0; i < n; ++i) {
        // Empty places are skipped, so a list without cards returns 1. A joker fails whatever its
        // face.
        if (cards[i] == -1) continue;
        if (!IsCardCode(cards[i]) || GetSuit(cards[i]) == kSuitJokers || GetFace(cards[i]) != face) return 0;
    }
    return 1;
}
