// The play phase: recording plays, resolving tricks under trump, points, the captured red fives,
// turns and the end of the hand.

#include <algorithm>
#include <cstring>

#include "platform/base/clock.h"
#include "rules/mavo_rules.h"

namespace {

// Turns a play into table state: the cards go into the slot of the current trick position, the
// trick's last play picks the winner, and points, status and turn follow from that. The steps
// share m_trickPosition, which AdvanceTurn moves on, so RecordPlay, AddTrickPoints and
// UpdateTrickStatus must run before it for the same play, in that order. CheckHandEnd comes after
// it, once the played cards have left the hand. The card level has plain versions without tricks,
// the trump level resolves tricks, and the game level adds the captured fives and a stricter time
// limit.
constexpr int kHearts = 2;
constexpr int kDiamonds = 0;
constexpr int kFaceFive = 4;

// Copies the codes of a 64-entry list to the front of another, -1 after them.
void CompactInto(const int* cards, int* out) {
    // The output is cleared before the input is read, so the two lists must not be the same array.
    ClearCardList(out, PLAY_LIST_SIZE);
    for (int i = 0, n = 0; i < PLAY_LIST_SIZE; ++i)
        if (IsCardCode(cards[i])) out[n++] = cards[i];
}

}  // namespace

// ---- card level ----

int CCardRules::IsTrickClosed() {
    return !(m_status & TS_TRICK_OPEN);
}

int CCardRules::NextChairWithCards(int chair) {
    if (!IsValidChair(chair)) return -1;
    // The walk stops when it is back at the starting chair, whose own hand is not looked at; -1
    // therefore means that no other chair holds cards.
    for (int c = NextChair(chair); c != chair; c = NextChair(c))
        if (CountChairCards(c) > 0) return c;
    return -1;
}

int CCardRules::RemovePlayedCards(int chair, const int* cards) {
    int removed = 0;
    for (int i = 0; i < PLAY_LIST_SIZE; ++i) {
        int card = cards[i];
        // Only the chair's own held cards leave its hand; anything else is left as it is.
        if (!IsCardCode(card) || !IsCardInHand(chair, card)) continue;
        SetCardStatus(card, CS_PLAYED);
        DecKindCountOfCard(chair, card);
        ++removed;
    }
    m_lastPlayTick = GetTickCount();
    return removed;
}

int CCardRules::UpdateTrickStatus() {
    return SetStatus(TS_TRICKS);
}

int CCardRules::AdvanceTurn() {
    int next = NextChairWithCards(m_currentChair);
    // When nobody else holds cards, the turn stays where it is.
    if (next >= 0) SetCurrentChair(next);
    return m_currentChair;
}

int CCardRules::RecordPlay(int /*chair*/, const int* /*cards*/, int /*type*/) {
    return 1;
}

int CCardRules::AddTrickPoints(int /*chair*/, const int* cards, int /*type*/) {
    m_tablePoints += SumCardPoints(cards);
    return 0;
}

int CCardRules::CheckHandEnd(int /*chair*/) {
    m_endReason = 0;
    return m_endReason;
}

int CCardRules::IsTurnTimedOut() {
    // The unsigned difference stays right when the tick counter wraps. The limit has two seconds
    // of grace: with 20 seconds the turn times out after more than 22000 ms.
    return GetTickCount() - m_turnStartTick > static_cast<DWORD>(m_firstPlaySeconds) * 1000 + 2000;
}

// ---- trump level ----

int CTrumpRules::RecordPlay(int chair, const int* cards, int type) {
    // Slots are indexed by the order of play, not by chair; m_playChair maps a slot back to its
    // chair. A position out of range returns 0 and records nothing.
    int position = m_trickPosition;
    if (position < 0 || position >= m_chairCount) return 0;
    if (position == 0) {
        // A new trick: nothing of the last one may linger in the slots.
        std::fill(m_playChair, m_playChair + MAX_CHAIRS, -1);
        std::fill(m_playType, m_playType + MAX_CHAIRS, 0);
        std::fill(&m_playCards[0][0], &m_playCards[0][0] + MAX_CHAIRS * PLAY_LIST_SIZE, -1);
    }
    m_playChair[position] = chair;
    m_playType[position] = type;
    CompactInto(cards, m_playCards[position]);
    if (position == 0) {
        m_leadCount = CountCardIds(m_playCards[0], PLAY_LIST_SIZE);
        m_leadSuit = GetPlaySuit(FirstCard(m_playCards[0], PLAY_LIST_SIZE), m_trumpSuit, m_trumpLevel);
    }
    // The winner must be known before AddTrickPoints handles this same play, because that call
    // credits the finished trick.
    if (position == m_chairCount - 1) ResolveTrick();
    return 1;
}

int CTrumpRules::ResolveTrick() {
    // The winner is a trick position, not a chair. Only a strictly better play replaces it, so of
    // equal plays the earlier one keeps the trick, and an unbeaten leader stays at 0.
    int winner = 0;
    int T = m_trumpSuit, L = m_trumpLevel;
    if (m_playType[0] != PT_THROW) {
        for (int i = 1; i < m_chairCount; ++i)
            if (ComparePlayCards(PLAY_LIST_SIZE, m_playCards[winner], m_playType[winner], m_playCards[i],
                                 m_playType[i], T, L) < 0)
                winner = i;
    } else {
        // Against a throw only a follower who trumps it component by component can win.
        int best[KIND_VECTOR_SIZE] = {}, bestType = 0;
        bool found = false;
        for (int i = 1; i < m_chairCount; ++i) {
            int part[KIND_VECTOR_SIZE] = {}, partType = 0;
            if (CheckFollowPattern(PLAY_LIST_SIZE, m_playCards[0], m_playType[0], m_playCards[i],
                                   m_playType[i], part, &partType, T, L) != -1)
                continue;
            // Qualifying followers are compared with each other through the pattern
            // CheckFollowPattern filled in, not through their raw cards, so the best pattern and
            // its type are kept along with the position.
            if (!found || ComparePlays(best, bestType, part, partType, T, L) < 0) {
                winner = i;
                std::memcpy(best, part, sizeof(best));
                bestType = partType;
                found = true;
            }
        }
    }
    m_trickWinner = winner;
    return winner;
}

int CTrumpRules::AddTrickPoints(int /*chair*/, const int* cards, int /*type*/) {
    int points = SumCardPoints(cards);
    // Points wait here until the trick is full. Plays worth 5, 10, 0 and 10 at a table of four
    // give the winner 25 with the last play.
    m_openTrickPoints += points;
    if (m_trickPosition == m_chairCount - 1) {
        int winner = m_playChair[m_trickWinner];
        if (winner >= 0 && winner < MAX_CHAIRS) {
            m_trickPoints[winner] += m_openTrickPoints;
            for (int position = 0; position < m_chairCount; ++position)
                for (int card : m_playCards[position])
                    if (IsCardCode(card) && GetCardPoints(card) > 0 &&
                        m_capturedCount[winner] < PLAY_LIST_SIZE)
                        m_capturedCards[winner][m_capturedCount[winner]++] = card;
        }
        m_openTrickPoints = 0;
    }
    return points;
}

int CTrumpRules::UpdateTrickStatus() {
    SetStatus(TS_TRICKS);
    // Tests the position of the play just made. After AdvanceTurn the position of a finished trick
    // is 0 again, which would wrongly read as open.
    return m_trickPosition < m_chairCount - 1 ? SetStatus(TS_TRICK_OPEN) : ClearStatus(TS_TRICK_OPEN);
}

int CTrumpRules::AdvanceTurn() {
    if (m_trickPosition < m_chairCount - 1) {
        SetCurrentChair(NextChair(m_currentChair));
        ++m_trickPosition;
    } else {
        // The winner leads the next trick. The slots keep the old plays until that lead is
        // recorded, so GetPlayedCards can still return them.
        SetCurrentChair(m_playChair[m_trickWinner]);
        m_trickPosition = 0;
        m_trickWinner = 0;
    }
    return m_currentChair;
}

int CTrumpRules::CheckHandEnd(int chair) {
    m_endReason = 0;
    // An empty hand alone is not enough: a leader who plays its last card leaves the position at
    // 1, and the others must still follow.
    if (IsValidChair(chair) && CountChairCards(chair) == 0 && m_trickPosition == 0) m_endReason = 1;
    return m_endReason;
}

int CTrumpRules::GetPlayedCards(int chair, int* out) {
    ClearCardList(out, PLAY_LIST_SIZE);
    for (int position = 0; position < m_chairCount; ++position)
        if (m_playChair[position] == chair && chair >= 0) {
            std::copy(m_playCards[position], m_playCards[position] + PLAY_LIST_SIZE, out);
            return CountCardIds(out, PLAY_LIST_SIZE);
        }
    return 0;
}

// ---- game level ----

int CMavoRules::ResolveTrick() {
    int winner = CTrumpRules::ResolveTrick();
    int winnerChair = m_playChair[winner];
    if (winnerChair < 0 || m_banker < 0) return winner;
    bool bankerSide = winnerChair % 2 == m_banker % 2;
    // A red "5" played by the other side is captured by the winner's side.
    for (int position = 0; position < m_chairCount; ++position) {
        // Positions of the same parity as the winner's belong to its side, so only the opponents'
        // plays are searched.
        if (position % 2 == winner % 2) continue;
        int player = m_playChair[position];
        for (int card : m_playCards[position]) {
            if (!IsCardCode(card) || CardFace(card) != kFaceFive) continue;
            int suit = CardSuit(card);
            if (suit != kHearts && suit != kDiamonds) continue;
            int which = suit == kHearts ? 0 : 1;
            // Entries 0 and 1 count the banker side's hearts and diamonds, 2 and 3 the other
            // side's. With banker 0 and winner 3, a diamond five goes to entry 2 + 1 = 3.
            // Resolving the same trick twice would count it twice.
            ++m_capturedFives[(bankerSide ? 0 : 2) + which];
            ++m_fivesWon[winnerChair][which];
            if (player >= 0 && player < MAX_CHAIRS) ++m_fivesLost[player][which];
        }
    }
    return winner;
}

int CMavoRules::IsTurnTimedOut() {
    // The shorter of the two limits applies: 20 and 15 seconds time out after more than 17000 ms.
    int seconds = std::min(m_firstPlaySeconds, m_otherPlaySeconds);
    return GetTickCount() - m_turnStartTick > static_cast<DWORD>(seconds) * 1000 + 2000;
}
