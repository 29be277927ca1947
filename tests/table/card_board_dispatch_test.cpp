// The card board's notifications through the real dispatcher: the handler stores the call in the round
// state, then the board shows it and moves the bottom; a body the dispatcher or the board refuses
// changes nothing.
#include <gtest/gtest.h>

#include "app/main_frame.h"
#include "app/notify_ids.h"
#include "app/notify_replay.h"
#include "tests/table/calls_fixture.h"

namespace {

constexpr int kOwn = 2;

// A table pane that hands the board's notifications to the board, as the table view does.
class BoardView : public CGameTableView {
public:
    explicit BoardView(CCardBoard* board) : CGameTableView(0), m_board(board) {}
    CCardBoardHooks* GetCardBoard() override { return m_board; }
    void OnBottomBuried(const BYTE* body, size_t length) override { m_board->OnBottomBuried(body, length); }
    void OnBankerSet(const BYTE* body, size_t length) override { m_board->GiveBottomToBanker(body, length); }
    CCardBoard* m_board;
};

class BoardFrame : public CMainFrame {
public:
    explicit BoardFrame(CCardBoard* board) : m_view(board) { m_tableView = &m_view; }
    BoardView m_view;
};

class DispatchTest : public CallsTest {
protected:
    void SetUp() override {
        CallsTest::SetUp();
        m_frame = std::make_unique<BoardFrame>(m_board.get());
        m_app->m_pMainWnd = m_frame.get();
        std::vector<int> own;
        for (int i = 0; i < 25; ++i) own.push_back(20 + i);
        own.resize(kHandSlots, -1);
        Board().SetHand(kViewPosOwn, 25, own.data());
        for (int pos = 0; pos < 3; ++pos) Placeholders(pos, 25);
    }
    void TearDown() override {
        m_app->m_pMainWnd = nullptr;
        m_frame.reset();
        CallsTest::TearDown();
    }
    int Notify(int id, const std::vector<BYTE>& body) {
        return ReplayNotification(*m_app->GetNotifyHandler(), id, body.data(), body.size());
    }
    std::vector<DWORD> RequestIds() {
        std::vector<DWORD> ids;
        for (const ::Sent& s : Requests()) ids.push_back(s.id);
        return ids;
    }

    std::unique_ptr<BoardFrame> m_frame;
};

std::vector<BYTE> TrumpCalledBody(int chair, int card, int suit, int count, int second) {
    std::vector<BYTE> body(48, 0);
    PutInt(body, 4, chair);
    PutInt(body, 8, card);
    PutInt(body, 12, suit);
    PutInt(body, 16, CardFace(card));
    PutInt(body, 20, count);
    PutInt(body, 24, second);
    return body;
}

TEST_F(DispatchTest, ATrumpCallIsStoredThenShownAtTheCallersSeat) {
    State().SetStatus(TS_PLAYING | TS_CALLING);
    for (UINT id : kCallButtons) Host().buttons[id] = BUTTON_STATE{true, true};
    EXPECT_EQ(Notify(NTF_TRUMP_CALLED, TrumpCalledBody(1, 105, 4, 2, -1)), 1);
    EXPECT_EQ(State().GetCaller(), 1);
    EXPECT_EQ(State().GetCallCard(), 105);
    EXPECT_EQ(Board().CountPlayed(Pos(1)), 2);
    EXPECT_EQ(m_sounds.Ids().back(), IDSND_CALL_MULTI);
    // A pair of big jokers stands: nothing in this hand over-calls it.
    for (UINT id : kCallButtons) EXPECT_FALSE(Host().buttons[id].enabled) << id;
}

TEST_F(DispatchTest, TheBankersBottomThenItsBuryThenAPassRoundTheWindow) {
    // Chair 1 is the banker and gets the bottom face down.
    State().SetStatus(TS_PLAYING | TS_CALLING);
    EXPECT_EQ(Notify(NTF_BANKER_FIXED, BankerBody(1, 1, LevelCard(0), 0, kLevel, 1, std::vector<int>(8, 0))), 1);
    EXPECT_EQ(State().GetBanker(), 1);
    EXPECT_EQ(Board().GetHandCount(Pos(1)), 33);
    // It buries: 25 backs again, and chair 0 is next.
    EXPECT_EQ(Notify(NTF_BOTTOM_BURIED, BuriedBody(1, std::vector<int>(8, 0))), 1);
    EXPECT_EQ(Board().GetHandCount(Pos(1)), 25);
    EXPECT_EQ(State().GetCounterCallChair(), 1);
    EXPECT_EQ(State().GetStatus(), TS_COUNTER_CALL);
    EXPECT_EQ(Host().clockPos, Pos(0));
    // Chair 3 passes: the own seat's turn, acknowledged.
    EXPECT_EQ(Notify(NTF_COUNTER_CALLED, CounterBody(3, -1, -1, 0, -1)), 1);
    EXPECT_TRUE(Host().pass);
    EXPECT_EQ(RequestIds(), std::vector<DWORD>{REQ_COUNTER_DONE});
}

TEST_F(DispatchTest, ACounterCallIsStoredThenTakesTheBottom) {
    State().SetStatus(TS_COUNTER_CALL);
    State().SetBanker(0);
    State().SetCounterCallChair(0);
    State().SetCallCard(LevelCard(3));
    State().SetCallCount(1);
    EXPECT_EQ(Notify(NTF_COUNTER_CALLED, CounterBody(3, LevelCard(2), -1, 2, 2, std::vector<int>(8, 0))), 1);
    EXPECT_EQ(State().GetCaller(), 3);
    EXPECT_EQ(State().GetTrumpSuit(), 2);
    EXPECT_EQ(m_clock.pauses, std::vector<DWORD>{1000});
    EXPECT_EQ(Board().GetHandCount(Pos(3)), 33);
    EXPECT_TRUE(Host().tips[IDT_TIP_WAIT_OTHER]);
    EXPECT_EQ(State().GetStatus(), TS_BURYING);
}

TEST_F(DispatchTest, RefusedBodiesChangeNothingOnTheBoard) {
    State().SetStatus(TS_COUNTER_CALL);
    State().SetCounterCallChair(0);
    CARD_SLOT hands[4][kHandSlots];
    memcpy(hands, Board().hands, sizeof hands);
    std::vector<BYTE> shortTake = CounterBody(3, LevelCard(2), -1, 2, 2, std::vector<int>(8, 0));
    shortTake.resize(30);
    Notify(NTF_COUNTER_CALLED, shortTake);
    Notify(NTF_COUNTER_CALLED, CounterBody(3, 500, -1, 2, 2));
    Notify(NTF_BOTTOM_BURIED, BuriedBody(6, std::vector<int>(8, 0)));
    Notify(NTF_BOTTOM_BURIED, std::vector<BYTE>(12, 0));
    EXPECT_EQ(memcmp(hands, Board().hands, sizeof hands), 0);
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(m_clock.pauses.empty());
    EXPECT_EQ(State().GetCounterCallChair(), 0);
}

}  // namespace
