// The table view's notification hooks through the real dispatcher: plays of other seats (placeholders,
// the lead, the pre-selection, the trick's collection) and malformed bodies that change nothing.

#include "tests/table/round_fixture.h"

namespace {

// The board's and seats' state that a notification may change, to compare before and after.
struct Picture {
    // These hold raw bytes, so operator== notices a change in any byte of the card slots or the
    // snapshot block, including fields that no test names.
    std::vector<BYTE> hands, played, snapshot;
    int clockPos, clockSeconds, trickLeader, trickPlays;
    bool operator==(const Picture& o) const {
        return hands == o.hands && played == o.played && snapshot == o.snapshot && clockPos == o.clockPos &&
               clockSeconds == o.clockSeconds && trickLeader == o.trickLeader && trickPlays == o.trickPlays;
    }
};

}  // namespace

class NotifyTest : public RoundTest {
protected:
    // sizeof gives the full byte size here because hands and played are true arrays inside the
    // board. If either became a pointer, only the pointer's own few bytes' worth would be copied
    // and most changes would go unnoticed.
    Picture Take() {
        Picture p;
        const BYTE* h = reinterpret_cast<const BYTE*>(Board().hands);
        p.hands.assign(h, h + sizeof Board().hands);
        const BYTE* pl = reinterpret_cast<const BYTE*>(Board().played);
        p.played.assign(pl, pl + sizeof Board().played);
        const BYTE* s = State().GetBlock();
        p.snapshot.assign(s, s + sizeof(TABLE_SNAPSHOT));
        p.clockPos = Seats().GetClockPos();
        p.clockSeconds = Seats().GetClockSeconds();
        p.trickLeader = Board().trickLeader;
        p.trickPlays = Board().trickPlays;
        return p;
    }
    int OwnSelected() {
        int list[33];
        return Board().GetSelectedCards(kViewPosOwn, list);
    }
    // Sorted by card number, so a test can compare against an ascending list whatever order the
    // hand's slots are in. The buffer has room for the 33 slots of a full hand, and only the first
    // n entries are read.
    std::vector<int> OwnSelection() {
        int list[33];
        int n = Board().GetSelectedCards(kViewPosOwn, list);
        std::vector<int> v(list, list + n);
        std::sort(v.begin(), v.end());
        return v;
    }
};

TEST_F(NotifyTest, AFaceDownHandShrinksToPlaceholdersAndTheLeadIsKept) {
    PlayPhase(Cards33({5, 7, 9, 60, 62, 85, 90}), 7, kViewPosLeft, 20);
    PlayedBody play;
    play.chair = 3;  // the left neighbour
    play.next = 2;
    play.left = 6;
    play.first = 1;
    play.leadType = 7;
    play.cards = {11};
    Dispatch(NTF_CARDS_PLAYED, play.Build());
    EXPECT_EQ(Board().GetHandCount(kViewPosLeft), 6);
    int present = 0;
    // Counting the present slots one by one checks the slots themselves, independently of what
    // GetHandCount reports.
    for (const CARD_SLOT& s : Board().hands[kViewPosLeft]) {
        if (!s.present) continue;
        ++present;
        EXPECT_EQ(s.card, 0) << "placeholders, not faces";
    }
    EXPECT_EQ(present, 6);
    EXPECT_EQ(Board().CountPlayed(kViewPosLeft), 1);
    // The lead is stored from index 0 and -1 marks the first unused entry, so a one-card lead
    // reads 11, -1.
    EXPECT_EQ(Board().leadPlay[0], 11);
    EXPECT_EQ(Board().leadPlay[1], -1);
    EXPECT_EQ(Board().leadType, 7);
    EXPECT_EQ(Board().trickPlays, 1);
    // trickLeader is a chair number, while the clock's position is a view position. Chair 3 leads,
    // and the clock moves on to the own seat, chair 2.
    EXPECT_EQ(Board().trickLeader, 3);
    EXPECT_EQ(Seats().GetClockPos(), kViewPosOwn);
    EXPECT_EQ(Seats().GetClockSeconds(), 20);
    EXPECT_TRUE(Seats().IsClockRunning());

    // The right neighbour follows after the own seat: the third play of the trick.
    play.chair = 1;
    // The turn runs down the chair numbers: 3, 2, 1, then 0.
    play.next = 0;
    play.first = 0;
    play.cards = {12};
    Dispatch(NTF_CARDS_PLAYED, play.Build());
    // Only two plays were dispatched, yet the count is 3. It has to reflect the seat's place after
    // the leader (chairs 3, 2, 1) and not the number of messages received.
    EXPECT_EQ(Board().trickPlays, 3);
    EXPECT_EQ(Board().leadPlay[0], 11) << "a follow keeps the lead";
}

TEST_F(NotifyTest, TheOwnTurnPreselectsWhatTheLeadForces) {
    // Level 2, clubs trump. Diamonds are 0..12 and 13..25.
    const struct {
        // Two limits apply when adding a case: only the first card of selectedBefore is selected,
        // and for a three-card lead with three expected cards, the expected numbers themselves are
        // not compared.
        const char* name;
        std::vector<int> hand;
        std::vector<int> lead;
        std::vector<int> selectedBefore;
        std::vector<int> expected;
    } cases[] = {
        {"no more of the suit than the lead: all of them", {6, 8, 60, 62, 85}, {5, 18}, {}, {6, 8}},
        {"more of the suit than the lead: nothing picked", {6, 8, 9, 60, 85}, {5}, {}, {}},
        {"a legal selection stays", {6, 8, 9, 60, 85}, {5}, {9}, {9}},
        {"a trump five-ten-king: three different trumps", {27, 28, 30, 31, 60, 85}, {29, 34, 37}, {}, {27, 28, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> hand = Cards33({});
        // The case's cards overwrite only the front of the list, so it keeps the full hand length
        // and the remaining entries stay as Cards33 made them.
        std::copy(c.hand.begin(), c.hand.end(), hand.begin());
        PlayPhase(hand, 7, kViewPosLeft, 20);
        Board().SortHand(kViewPosOwn);
        // The selection has to follow PlayPhase, since it picks among cards already in the hand.
        // In the third case card 9 is one diamond against a one-card diamond lead, so it must
        // survive the notification.
        if (!c.selectedBefore.empty()) Board().SelectCards(kViewPosOwn, Cards33({c.selectedBefore[0]}).data());
        PlayedBody play;
        play.chair = 3;
        // Naming the own chair as next is what makes this the own turn. In the first case the lead
        // 5, 18 asks for two diamonds and the hand has just 6 and 8, so both get selected.
        play.next = 2;
        play.left = 6;
        play.first = 1;
        play.cards = c.lead;
        Dispatch(NTF_CARDS_PLAYED, play.Build());
        std::vector<int> expected = c.expected;
        if (expected.size() == 3 && c.lead.size() == 3) {
            // Which three trumps is the round state's pick; three different ones of the hand's.
            std::vector<int> got = OwnSelection();
            ASSERT_EQ(got.size(), 3u);
            // Clubs, the trump suit here, are cards 26 to 51. From this hand 27, 28, 30 and 31
            // qualify, while picking 60 or 85 would fail.
            for (int card : got) EXPECT_TRUE(card >= 26 && card < 52) << card;
            continue;
        }
        EXPECT_EQ(OwnSelection(), expected);
    }
}

TEST_F(NotifyTest, ACompleteTrickIsCollectedAfterOneOrThreeSecondsAndTheOwnLeadIsAnnounced) {
    for (bool ownNext : {true, false}) {
        SCOPED_TRACE(ownNext ? "the own seat leads next" : "another seat leads next");
        PlayPhase(Cards33({5, 7, 9, 60, 62, 85, 90}), 7, kViewPosRight, 20);
        // One card in front of each of the three other seats makes the right neighbour's play the
        // fourth. This must come after PlayPhase, which sets up the board for the round.
        for (int pos : {kViewPosLeft, kViewPosOwn, kViewPosTop}) Board().SetPlayed(pos, 1, Cards33({40}).data());
        // Cleared just before the dispatch so that the turn sounds counted below come from this
        // trick alone.
        m_sounds.played.clear();
        PlayedBody play;
        play.chair = 1;  // the right neighbour plays the fourth card
        play.next = ownNext ? 2 : 0;
        play.complete = 1;
        play.left = 6;
        play.cards = {41};
        Dispatch(NTF_CARDS_PLAYED, play.Build());
        EXPECT_NE(m_view->GetCollectTimer(), 0u);
        // The waits bracket the deadline: at 900 ms the cards must still lie there, and at 1000 ms
        // they must be gone if the own seat leads next.
        Run(900);
        EXPECT_EQ(Board().CountPlayed(kViewPosRight), 1) << "still on the table";
        Run(100);
        if (ownNext) {
            EXPECT_EQ(Board().CountPlayed(kViewPosRight), 0);
            EXPECT_EQ(m_sounds.Count(IDSND_TURN), 1);
            continue;
        }
        // With another seat leading, the cards outlast the first second. The further 2000 ms bring
        // the total to 3000, when all four places must be empty without a turn sound.
        EXPECT_EQ(Board().CountPlayed(kViewPosRight), 1);
        Run(2000);
        for (int pos = 0; pos < 4; ++pos) EXPECT_EQ(Board().CountPlayed(pos), 0) << pos;
        EXPECT_EQ(m_sounds.Count(IDSND_TURN), 0);
    }
}

TEST_F(NotifyTest, MalformedBodiesChangeNothing) {
    PlayPhase(Cards33({5, 7, 9, 60, 62, 85, 90}), 7, kViewPosLeft, 20);
    // Each bad play below is a copy of this one with a single thing changed, so a rejection can be
    // put down to that change.
    PlayedBody good;
    good.chair = 3;
    good.next = 2;
    good.left = 6;
    good.first = 1;
    good.cards = {11};

    PlayedBody forty = good;
    // Forty cards are more than the 33 slots of a hand.
    forty.cards.assign(40, 11);
    PlayedBody chair7 = good;
    chair7.chair = 7;
    PlayedBody badCard = good;
    // Cards are numbered from 0, and two decks of 54 end at 107, so 108 is the first number
    // outside.
    badCard.cards = {108};
    PlayedBody badLeft = good;
    badLeft.left = 34;
    std::vector<BYTE> cut = good.Build();
    // 100 bytes end well before offset 208, where the card count is stored.
    cut.resize(100);
    std::vector<BYTE> countPast = good.Build();
    PutInt(countPast, 208, 2);  // two cards named, one there

    // The count is at offset 80 and the cards start at 84. This body has room for one card but
    // announces five.
    std::vector<BYTE> throwTooMany = Zeros(84 + 4);
    PutInt(throwTooMany, 4, 1);
    PutInt(throwTooMany, 80, 5);
    std::vector<BYTE> throwChair = Zeros(88);
    PutInt(throwChair, 4, -1);
    PutInt(throwChair, 80, 1);
    std::vector<BYTE> watched = Zeros(12 + 4);
    PutInt(watched, 4, 2);
    PutInt(watched, 8, 40);
    std::vector<BYTE> scores = Zeros(20);
    PutInt(scores, 0, 9);
    std::vector<BYTE> started = Zeros(16);
    // Chairs run from 0 to 3, so 4 tests the edge of the range.
    PutInt(started, 12, 4);
    std::vector<BYTE> banker = Zeros(24 + 128);
    PutInt(banker, 0, 2);
    PutInt(banker, 4, 5);
    std::vector<BYTE> bankerCard = Zeros(24 + 128);
    // The int at offset 4 is -1 here instead of the 5 used above, leaving the card 200 at offset
    // 24 as the value under test.
    PutInt(bankerCard, 0, 2);
    PutInt(bankerCard, 4, -1);
    PutInt(bankerCard, 24, 200);
    std::vector<BYTE> wait = Zeros(12);
    std::vector<BYTE> result = Zeros(HAND_RESULT_SIZE - 1);

    const struct {
        const char* name;
        int id;
        std::vector<BYTE> body;
    } cases[] = {
        {"40 cards", NTF_CARDS_PLAYED, forty.Build()},
        {"chair 7", NTF_CARDS_PLAYED, chair7.Build()},
        {"card 108", NTF_CARDS_PLAYED, badCard.Build()},
        {"34 cards left", NTF_CARDS_PLAYED, badLeft.Build()},
        {"cut short", NTF_CARDS_PLAYED, cut},
        {"a count past the body", NTF_CARDS_PLAYED, countPast},
        {"a throw of 5 with one card", NTF_THROW_SHOWN, throwTooMany},
        {"a throw by chair -1", NTF_THROW_SHOWN, throwChair},
        {"a watched hand of 40", NTF_WATCHED_HAND, watched},
        {"scores of chair 9", NTF_ROUND_SCORES, scores},
        {"a start of chair 4", NTF_STARTED, started},
        {"a caller 5", NTF_BANKER_FIXED, banker},
        {"a bottom card 200", NTF_BANKER_FIXED, bankerCard},
        {"a chair wait of three flags", NTF_CHAIR_WAIT, wait},
        {"a result one byte short", NTF_ROUND_RESULT, result},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken afresh for each case, so a change made by one body is reported under its own name
        // and does not fail the cases after it.
        const Picture before = Take();
        m_sounds.played.clear();
        m_app.requester.sent.clear();
        Dispatch(c.id, c.body);
        EXPECT_TRUE(Take() == before);
        EXPECT_TRUE(m_sounds.played.empty());
        EXPECT_TRUE(m_app.requester.sent.empty());
        // The panel is not part of Picture, so a result accepted by mistake needs this separate
        // check.
        EXPECT_EQ(m_view->GetResultPanel(), nullptr);
    }
    // The well-formed play goes through.
    Dispatch(NTF_CARDS_PLAYED, good.Build());
    EXPECT_EQ(Board().GetHandCount(kViewPosLeft), 6);
}

TEST_F(NotifyTest, TheClockLeavingASeatRepaintsItsOldPlace) {
    // The pixels are read back from the display, so the frame has to be visible for the view's
    // painting to arrive there.
    m_frame->ShowWindow(SW_SHOW);
    PlayPhase(Cards33({5, 7, 9, 60, 62, 85, 90}), 7, kViewPosTop, 20);
    const CRect old = Seats().GetClockRect(kViewPosLeft);
    auto pixels = [&] {
        // UpdateWindow paints only what has been invalidated. The pixels therefore change only if
        // some earlier call marked the area as dirty.
        m_view->UpdateWindow();
        std::vector<COLORREF> p;
        for (int y = old.top; y < old.bottom; ++y)
            for (int x = old.left; x < old.right; ++x) {
                POINT at{x, y};
                // The display is read relative to the frame's top left corner, so each view point
                // goes to screen coordinates first and the frame's origin is then subtracted.
                m_view->ClientToScreen(&at);
                CRect frame;
                m_frame->GetWindowRect(&frame);
                p.push_back(m_display->Pixel(m_frame->GetSafeHwnd(), at.x - frame.left, at.y - frame.top));
            }
        return p;
    };
    m_view->Invalidate(FALSE);
    const std::vector<COLORREF> table = pixels();
    Seats().SetClock(kViewPosLeft, 20);
    Seats().RedrawClock();
    // Without this check the final comparison could pass even if the clock had never been drawn.
    ASSERT_NE(pixels(), table) << "the clock shows at the left seat";
    PlayedBody play;
    play.chair = 3;
    play.next = 2;
    play.left = 6;
    play.first = 1;
    play.cards = {11};
    // The test invalidates nothing itself from here on. If handling the play did not mark the
    // clock's old rectangle, the stale clock would remain and the last comparison would fail.
    Dispatch(NTF_CARDS_PLAYED, play.Build());
    ASSERT_EQ(Seats().GetClockPos(), kViewPosOwn);
    EXPECT_EQ(pixels(), table) << "the left seat's clock is gone";
}
