// The deal on the manual clock: 100 cards from the deck into slots 4..28 of the four hands in play
// order, the deal sounds of the own position, and the timer that ends it.
#include <gtest/gtest.h>

#include "tests/table/board_fixture.h"

namespace {

class DealTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        m_previousClock = SetClock(&m_clock);
        State().SetTrumpSuit(3);
        State().SetLevel(1);
        State().SetCallCount(0);
        // Chair 1 is dealt first: the right seat for the own chair 2.
        State().Snapshot().firstDealChair = 1;
        for (int i = 0; i < kHandSlots; ++i) State().Snapshot().hand[i] = i < 25 ? 4 * i : -1;
    }
    void TearDown() override {
        BoardTest::TearDown();
        SetClock(m_previousClock);
    }
    // One period of the deal timer, and the messages it brings.
    void Tick() {
        m_clock.Advance(kDealPeriodMs);
        Pump();
    }
    int DeckLeft() const {
        int n = 0;
        for (const CARD_SLOT& s : m_board->deck) n += s.present;
        return n;
    }

    ManualClock m_clock{5000};
    IClock* m_previousClock = nullptr;
};

TEST_F(DealTest, FillsSlotsFourToTwentyEightInPlayOrder) {
    Host().callable = {4 * 7};
    Board().NewDeal();
    ASSERT_TRUE(Board().IsDealing());
    EXPECT_EQ(Host().TimerMs(IDT_DEAL), kDealPeriodMs);
    EXPECT_EQ(Host().dealStarts, 1);
    EXPECT_TRUE(Board().handSeen);
    EXPECT_EQ(DeckLeft(), 108);
    // From the right seat: right, top, left, own, then the next slot.
    const int order[4] = {kViewPosRight, kViewPosTop, kViewPosLeft, kViewPosOwn};
    for (int k = 0; k < 100; ++k) {
        const int pos = order[k % 4], slot = 4 + k / 4;
        ASSERT_FALSE(Board().hands[pos][slot].present) << k;
        Tick();
        ASSERT_TRUE(Board().hands[pos][slot].present) << "card " << k << " to " << pos << " slot " << slot;
        ASSERT_EQ(DeckLeft(), 107 - k);
        ASSERT_FALSE(Board().deck[k].present);
    }
    EXPECT_FALSE(Board().IsDealing());
    for (int pos = 0; pos < 4; ++pos) {
        EXPECT_EQ(Board().GetHandCount(pos), 25) << pos;
        EXPECT_EQ(Board().FirstPresentSlot(pos), 4);
        EXPECT_EQ(Board().LastPresentSlot(pos), 28);
    }
    for (int i = 100; i < 108; ++i) EXPECT_TRUE(Board().deck[i].present) << "the bottom's eight stay";
    // One sound per own card, the callable one 2003, all asynchronous; nothing for the other seats.
    ASSERT_EQ(m_sounds.played.size(), 25u);
    int callable = 0;
    for (auto [id, flags] : m_sounds.played) {
        EXPECT_TRUE(id == IDSND_DEAL_CARD || id == IDSND_DEAL_CALLABLE);
        callable += id == IDSND_DEAL_CALLABLE;
        EXPECT_EQ(flags & kSoundAsync, kSoundAsync);
    }
    EXPECT_EQ(callable, 1);
    // Sorted, face up.
    for (int i = 4; i < 28; ++i) {
        EXPECT_GE(Board().CardSortKey(Board().hands[3][i].card), Board().CardSortKey(Board().hands[3][i + 1].card));
        EXPECT_TRUE(Board().hands[3][i].faceUp);
    }
    EXPECT_EQ(Host().TimerMs(IDT_DEAL_DONE), kDealDoneMs);
    EXPECT_NE(std::find(Host().stopped.begin(), Host().stopped.end(), IDT_DEAL), Host().stopped.end());
}

TEST_F(DealTest, ALateTickNeverDealsTheHundredAndFirstCard) {
    Board().NewDeal();
    for (int k = 0; k < 99; ++k) Tick();
    // The view restarts the deal timer after a call, and a tick is already queued when the deal ends.
    Host().SetTimer(IDT_DEAL, kDealPeriodMs, nullptr);
    PostMessage(Window(), WM_TIMER, IDT_DEAL, 0);
    Tick();
    EXPECT_FALSE(Board().IsDealing());
    const size_t sounds = m_sounds.played.size();
    const int hands = Board().GetHandCount(0) + Board().GetHandCount(1) + Board().GetHandCount(2) +
                      Board().GetHandCount(3);
    ASSERT_EQ(hands, 100);
    PostMessage(Window(), WM_TIMER, IDT_DEAL, 0);
    Pump();
    Board().OnDealTimer();
    for (int i = 0; i < 3; ++i) Tick();
    EXPECT_EQ(Board().GetHandCount(0) + Board().GetHandCount(1) + Board().GetHandCount(2) + Board().GetHandCount(3),
              100);
    EXPECT_EQ(DeckLeft(), 8);
    EXPECT_EQ(m_sounds.played.size(), sounds);
    EXPECT_EQ(Board().GetDealState().dealt, 0);
}

TEST_F(DealTest, DealDoneAfterTwoSecondsWhenSomethingWasCalled) {
    struct Case {
        int callCount;
        UINT ms;
    };
    for (Case c : {Case{0, 5000}, Case{1, 2000}, Case{3, 2000}}) {
        Host().started.clear();
        State().SetCallCount(0);
        Board().NewDeal();
        for (int k = 0; k < 60; ++k) Tick();
        State().SetCallCount(c.callCount);
        for (int k = 60; k < 100; ++k) Tick();
        EXPECT_EQ(Host().TimerMs(IDT_DEAL_DONE), c.ms) << c.callCount;
        // The view's deal-done step runs when it fires.
        Host().expired.clear();
        m_clock.Advance(c.ms);
        Pump();
        EXPECT_EQ(Host().expired, std::vector<UINT_PTR>{IDT_DEAL_DONE});
    }
}

TEST_F(DealTest, NoDealFromAChairThatSitsNowhere) {
    for (int chair : {-1, 4, 9}) {
        State().Snapshot().firstDealChair = chair;
        Board().NewDeal();
        EXPECT_FALSE(Board().IsDealing()) << chair;
        EXPECT_EQ(Host().TimerMs(IDT_DEAL), 0u);
        Board().OnDealTimer();
        EXPECT_EQ(DeckLeft(), 108);
    }
}

class OnlookerDealTest : public DealTest {
protected:
    bool Onlooker() const override { return true; }
};

TEST_F(OnlookerDealTest, TheOwnPositionStaysFaceDownWithDealSoundsOnly) {
    Host().callable = {0, 4, 8, 12};
    Board().NewDeal();
    for (int k = 0; k < 96; ++k) Tick();
    ASSERT_EQ(Board().GetHandCount(kViewPosOwn), 24);
    EXPECT_FALSE(Board().IsHandVisible(kViewPosOwn));
    // Not sorted while dealing: the cards stand in the order the round state listed them.
    for (int i = 0; i < 24; ++i) EXPECT_EQ(Board().hands[3][4 + i].card, 4 * i);
    for (int k = 96; k < 100; ++k) Tick();
    EXPECT_FALSE(Board().IsDealing());
    EXPECT_EQ(m_sounds.Ids(), std::vector<UINT>(25, IDSND_DEAL_CARD));
    EXPECT_EQ(Host().TimerMs(IDT_DEAL_DONE), 0u) << "an onlooker waits for nothing";
}

}  // namespace
