// The table view's play: what a play the server takes does to the hand, the clock and the sounds, the
// server's corrections, and the counts of fives of the reply.
#include <atomic>
#include <unistd.h>
#include <mutex>
#include <string>
#include <thread>

#include "tests/table/table_view_fixture.h"

namespace {

// Diamonds 6 and 7 twice (a tractor), a diamond 9 and a club 8; trump spades, level "2".
constexpr int kSix = 4, kSix2 = 17, kSeven = 5, kSeven2 = 18, kNine = 7, kClub = 32;

class PlayTest : public TableViewTest {
protected:
    void SetUp() override {
        TableViewTest::SetUp();
        SetOwnHand({kSix, kSix2, kSeven, kSeven2, kNine, kClub});
        OwnTurnInTricks(true);
    }
};

TEST_F(PlayTest, ATakenPlayRebuildsTheHandMovesTheClockAndPlaysItsTypeSound) {
    Select({kSix, kSix2, kSeven, kSeven2});
    Script().push_back(WithData(RC_OK, PlayReply(1, 0)));
    ASSERT_TRUE(m_view->PlaySelected());

    ASSERT_EQ(SentRequests().size(), 1u);
    EXPECT_EQ(SentRequests()[0].id, REQ_PLAY_CARDS);
    std::vector<int> played = PlayedCards(SentRequests()[0]);
    std::sort(played.begin(), played.end());
    EXPECT_EQ(played, (std::vector<int>{kSix, kSeven, kSix2, kSeven2}));
    // The two cards left, and the play in the own played area.
    int hand[kHandSlots];
    ASSERT_EQ(Board().GetHandCards(kViewPosOwn, hand), 2);
    EXPECT_EQ(Board().CountSelected(kViewPosOwn), 0);
    EXPECT_EQ(Board().CountPlayed(kViewPosOwn), 4);
    EXPECT_EQ(Seats().GetHandCount(kViewPosOwn), 2);
    // Chair 1 plays after chair 2: the right neighbour, with the round's play time.
    EXPECT_EQ(Seats().GetClockPos(), kViewPosRight);
    EXPECT_EQ(Seats().GetClockSeconds(), 20);
    EXPECT_FALSE(Seats().IsTrickComplete());
    // The lead is this play, and a tractor that stands sounds as one, asynchronously.
    EXPECT_EQ(Board().trickLeader, 2);
    EXPECT_EQ(Board().trickPlays, 1);
    EXPECT_EQ(CCardBoard::CountCardList(Board().leadPlay), 4);
    EXPECT_EQ(m_sounds.Count(IDSND_PLAY_PAIR_RUN), 1);
    EXPECT_TRUE(m_sounds.FlagsOf(IDSND_PLAY_PAIR_RUN) & kSoundAsync);
    EXPECT_FALSE(m_view->IsButtonShown(IDC_PLAY));
    EXPECT_EQ(m_sounds.Count(IDSND_MARK_GAINED), 0);
}

TEST_F(PlayTest, ATrickCompletedByTheOwnPlayIsSavedAndCollectedAfterThePause) {
    // The others led and followed; the own single card ends the trick and chair 2 wins it.
    OwnTurnInTricks(false);
    Board().trickLeader = 3;
    int lead[kHandSlots];
    CCardBoard::ClearCardList(lead);
    lead[0] = 8;
    memcpy(Board().leadPlay, lead, sizeof lead);
    Select({kNine});
    Script().push_back(WithData(RC_OK, PlayReply(2, 1)));
    ASSERT_TRUE(m_view->PlaySelected());
    EXPECT_EQ(Board().trickPlays, 2);
    EXPECT_EQ(Seats().GetClockPos(), kViewPosOwn);
    EXPECT_TRUE(Seats().IsTrickComplete());
    int kept = 0;
    for (const CARD_SLOT& slot : Board().lastTrick[kViewPosOwn]) kept += slot.present && slot.card == kNine;
    EXPECT_EQ(kept, 1);
    ASSERT_NE(m_view->GetCollectTimer(), 0u);
    // The own seat is next: the step comes after 1000 ms.
    Advance(999);
    EXPECT_EQ(std::count(m_view->fired.begin(), m_view->fired.end(), IDT_COLLECT_TRICK), 0);
    Advance(1);
    EXPECT_EQ(std::count(m_view->fired.begin(), m_view->fired.end(), IDT_COLLECT_TRICK), 1);
}

TEST_F(PlayTest, AutoPlayCutsTheOwnClockOnceTheTurnComesBack) {
    Seats().SetClockAutoPlay(1);
    Select({kClub});
    Script().push_back(WithData(RC_OK, PlayReply(2, 0)));
    ASSERT_TRUE(m_view->PlaySelected());
    EXPECT_EQ(Seats().GetClockPos(), kViewPosOwn);
    EXPECT_EQ(Seats().GetClockSeconds(), 3);
}

TEST_F(PlayTest, ACorrectedPlayIsReplayedOnceAsTheServersList) {
    Select({kSix, kNine});
    Script().push_back(CorrectedReply({kNine}));
    Script().push_back(WithData(RC_OK, PlayReply(1, 0)));
    EXPECT_TRUE(m_view->PlaySelected());
    ASSERT_EQ(SentRequests().size(), 2u);
    EXPECT_EQ(PlayedCards(SentRequests()[1]), (std::vector<int>{kNine}));
    EXPECT_EQ(m_sounds.Count(IDSND_THROW_FAILED), 1);
    // Played and waited for: the thread goes on when the sound is over.
    EXPECT_FALSE(m_sounds.FlagsOf(IDSND_THROW_FAILED) & kSoundAsync);
    EXPECT_EQ(Board().CountPlayed(kViewPosOwn), 1);
    EXPECT_EQ(Board().GetHandCount(kViewPosOwn), 5);
    EXPECT_EQ(m_app->GetRelaunchFlag(), 0);
}

struct ReloadCase {
    const char* name;
    std::vector<Scripted> replies;
    size_t plays;  // REQ_PLAY_CARDS sent before the reload
};

class PlayReloadTest : public PlayTest, public ::testing::WithParamInterface<int> {};

std::vector<ReloadCase> ReloadCases() {
    return {
        {"second correction", {CorrectedReply({kNine}), CorrectedReply({kNine})}, 2},
        {"correction the hand does not hold", {CorrectedReply({kNine, 60})}, 1},
        {"refusal without a correction", {Refused()}, 1},
    };
}

TEST_P(PlayReloadTest, ReloadsTheTableAndRelaunchesWhenEvenThatFails) {
    const ReloadCase c = ReloadCases()[GetParam()];
    SCOPED_TRACE(c.name);
    Select({kSix, kNine});
    for (const Scripted& s : c.replies) Script().push_back(s);
    // The table's state is refused too.
    Script().push_back(Refused());
    EXPECT_FALSE(m_view->PlaySelected());
    ASSERT_EQ(SentRequests().size(), c.plays + 1);
    for (size_t i = 0; i < c.plays; ++i) EXPECT_EQ(SentRequests()[i].id, REQ_PLAY_CARDS);
    EXPECT_EQ(SentRequests().back().id, REQ_GET_TABLE_STATE);
    EXPECT_EQ(m_app->GetRelaunchFlag(), 1);
    Advance(0);
    EXPECT_EQ(m_closes, 1);
}

TEST_P(PlayReloadTest, LeavesTheEndToTheConnectionLostBoxWhenTheServerWentAway) {
    const ReloadCase c = ReloadCases()[GetParam()];
    SCOPED_TRACE(c.name);
    Select({kSix, kNine});
    for (const Scripted& s : c.replies) Script().push_back(s);
    // The other end closed while the play waited: the state cannot come either.
    m_app->requester.OnPeerGone();
    Scripted gone;
    gone.result = FALSE;
    gone.code = RC_DISCONNECTED;
    Script().push_back(gone);
    EXPECT_FALSE(m_view->PlaySelected());
    ASSERT_EQ(SentRequests().size(), c.plays + 1);
    EXPECT_EQ(SentRequests().back().id, REQ_GET_TABLE_STATE);
    EXPECT_EQ(m_app->GetRelaunchFlag(), 0);
    Advance(0);
    EXPECT_EQ(m_closes, 0) << "the box closes the window once answered";
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayReloadTest, ::testing::Range(0, 3));

TEST_F(PlayTest, CountsOfFivesAreStoredKindByKind) {
    // A distinct value in every field: chair c, kind k gives 10 * k + c.
    int counts[4][4];
    for (int chair = 0; chair < 4; ++chair)
        for (int kind = 0; kind < 4; ++kind) counts[chair][kind] = 10 * (kind + 1) + chair;
    Select({kClub});
    Script().push_back(WithData(RC_OK, PlayReply(1, 0, counts)));
    ASSERT_TRUE(m_view->PlaySelected());
    for (int chair = 0; chair < 4; ++chair)
        for (int kind = 1; kind <= 4; ++kind)
            EXPECT_EQ(Seats().GetMarkCount(chair, kind), 10 * kind + chair) << chair << " " << kind;
}

TEST_F(PlayTest, ARiseInCapturedFivesSoundsOnceAfterTheClockMoved) {
    int counts[4][4] = {};
    counts[1][0] = 1;  // chair 1 captured a heart five
    counts[1][1] = 2;  // lost ones never sound
    Select({kClub});
    Script().push_back(WithData(RC_OK, PlayReply(1, 0, counts)));
    ASSERT_TRUE(m_view->PlaySelected());
    EXPECT_EQ(m_sounds.Count(IDSND_MARK_GAINED), 1);
    EXPECT_FALSE(m_sounds.FlagsOf(IDSND_MARK_GAINED) & kSoundAsync);
    EXPECT_EQ(m_sounds.played.back().first, IDSND_MARK_GAINED);

    // The same counts again: nothing rose.
    OwnTurnInTricks(true);
    Select({kNine});
    Script().push_back(WithData(RC_OK, PlayReply(1, 0, counts)));
    ASSERT_TRUE(m_view->PlaySelected());
    EXPECT_EQ(m_sounds.Count(IDSND_MARK_GAINED), 1);

    // Chair 3's captured diamond fives rise.
    counts[3][2] = 1;
    OwnTurnInTricks(true);
    Select({kSix});
    Script().push_back(WithData(RC_OK, PlayReply(1, 0, counts)));
    ASSERT_TRUE(m_view->PlaySelected());
    EXPECT_EQ(m_sounds.Count(IDSND_MARK_GAINED), 2);

    // A refused play stores nothing and sounds nothing.
    OwnTurnInTricks(true);
    Select({kSix2});
    counts[0][0] = 5;
    Script().push_back(Refused());
    Script().push_back(Refused());
    EXPECT_FALSE(m_view->PlaySelected());
    EXPECT_EQ(Seats().GetMarkCount(0, kMarkHeartWon), 0);
    EXPECT_EQ(m_sounds.Count(IDSND_MARK_GAINED), 2);
}

TEST_F(PlayTest, NothingIsSentOutOfTurnOrWithoutASelection) {
    m_view->PlaySelected();
    Seats().SetClock(kViewPosLeft, 20);
    Select({kClub});
    m_view->PlaySelected();
    EXPECT_TRUE(SentRequests().empty());
}

// ---- Start

// Presses OK on the message box the view shows, and keeps its text.
class BoxCloser {
public:
    BoxCloser() : m_thread([this] { Run(); }) {}
    ~BoxCloser() {
        m_stop = true;
        m_thread.join();
    }
    std::string Text() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_text;
    }

private:
    void Run() {
        while (!m_stop) {
            HWND box = FindWindow(nullptr, "提示");
            if (box && IsWindowVisible(box)) {
                std::string texts;
                EnumChildWindows(
                    box,
                    [](HWND child, LPARAM all) -> BOOL {
                        char text[256] = {};
                        GetWindowText(child, text, sizeof text);
                        *reinterpret_cast<std::string*>(all) += std::string(text) + "|";
                        return TRUE;
                    },
                    reinterpret_cast<LPARAM>(&texts));
                {
                    std::lock_guard<std::mutex> guard(m_lock);
                    m_text = texts;
                }
                PostMessage(box, WM_COMMAND, IDOK, 0);
                return;
            }
            usleep(2000);
        }
    }
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::string m_text;
    std::thread m_thread;
};

TEST_F(TableViewTest, AnAcceptedStartHidesTheButtonAndActsAsTheServersNotice) {
    m_view->GetTableButton(IDC_START)->ShowWindow(SW_SHOW);
    m_view->OnStart();
    ASSERT_EQ(SentRequests().size(), 1u);
    const Sent& s = SentRequests()[0];
    EXPECT_EQ(s.id, REQ_START);
    ASSERT_EQ(s.record.size(), 32u);
    EXPECT_EQ(ReadLe32(s.record.data()), 102u);
    EXPECT_EQ(ReadLe32(s.record.data() + 8), 4u);
    EXPECT_EQ(ReadLe32(s.record.data() + 12), 2u);
    for (size_t i = 16; i < 32; ++i) EXPECT_EQ(s.record[i], 0) << i;
    EXPECT_FALSE(m_view->IsButtonShown(IDC_START));
    // The seat's ready mark clicks (the button's and the start hook's), and so does the accepted start.
    EXPECT_EQ(m_sounds.Count(IDSND_CLICK), 3);
    ASSERT_EQ(m_view->starts.size(), 1u);
    EXPECT_EQ(m_view->starts[0], s.record);
    EXPECT_EQ(Seats().Seat(kViewPosOwn).started, 1);
    // Hidden, it does nothing.
    m_view->OnStart();
    EXPECT_EQ(SentRequests().size(), 1u);
}

TEST_F(TableViewTest, ARefusedStartShowsTheTextAndClosesTheWindow) {
    m_view->GetTableButton(IDC_START)->ShowWindow(SW_SHOW);
    Scripted refused;
    refused.result = FALSE;
    refused.text = "桌子已满";
    Script().push_back(refused);
    {
        BoxCloser closer;
        m_view->OnStart();
        EXPECT_NE(closer.Text().find("桌子已满|"), std::string::npos) << closer.Text();
    }
    EXPECT_TRUE(m_view->starts.empty());
    Advance(0);
    EXPECT_EQ(m_closes, 1);
}

}  // namespace
