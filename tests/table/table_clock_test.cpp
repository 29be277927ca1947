// The seat clock on the table view: its countdown sounds, the own expiry (bury with 33 cards, the last
// card when leading, the suggestion when following, auto-play after the third), the silent seats and
// the left neighbour's time-out, and an onlooker that never sends anything.

#include "tests/support/box_answerer.h"
#include "tests/table/round_fixture.h"

namespace {

// A hand of seven cards across the suits (level 2, clubs trump).
std::vector<int> SevenCards() {
    // Card numbers run in blocks of 26 to a suit, two copies of thirteen ranks: 5, 7 and 9 lie in
    // the first block, the diamonds, 60 and 62 in the third, 85 and 90 in the fourth. Nothing
    // comes from 26 to 51 and there is no joker (104 to 107). The follow test relies on the three
    // diamonds being there.
    return Cards33({5, 7, 9, 60, 62, 85, 90});
}

// Reads the card count of a sent play request: an int at byte 100, with the cards following from
// byte 104. The memcpy makes no demand on the buffer's alignment.
int PlayCount(const Sent& s) {
    int n = 0;
    memcpy(&n, s.record.data() + 100, 4);
    return n;
}

// Valid for i below PlayCount. A play without cards is a record of exactly 104 bytes, so even
// index 0 would read past its end; check the count first.
int PlayCard(const Sent& s, int i) {
    int card = 0;
    memcpy(&card, s.record.data() + 104 + 4 * i, 4);
    return card;
}

// Reads one int of a record's head at a byte offset. What an offset holds depends on the request:
// byte 16 is the chair in REQ_WAIT_EXPIRED, but -1 in the REQ_CALL_TRUMP of a give-up.
int HeadInt(const Sent& s, size_t offset) {
    int v = 0;
    memcpy(&v, s.record.data() + offset, 4);
    return v;
}

}  // namespace

// Walks 24 combinations, of which two are aloud: 6 and 0 seconds with the sound on, the own seat's
// clock and auto-play off. Seven is the silent side of the limit.
TEST_F(RoundTest, TheOwnClockCountsDownAloudBelowSevenWithItsSoundAndNeverOnAutoPlay) {
    for (int seconds : {7, 6, 0})
        for (int sound : {0, 1})
            for (bool own : {false, true})
                for (int autoPlay : {0, 1}) {
                    SCOPED_TRACE(testing::Message() << "seconds " << seconds << " sound " << sound << " own " << own
                                                    << " auto " << autoPlay);
                    // Starts one second higher, so the single tick of Run(1000) lands on the value
                    // under test: a start at 7 for the case of 6.
                    PlayPhase(SevenCards(), 7, own ? kViewPosOwn : kViewPosTop, seconds + 1);
                    Seats().SetClockSound(sound);
                    Seats().SetClockAutoPlay(autoPlay);
                    // Cleared after the setup, so what is counted below comes from the tick and
                    // not from an earlier combination.
                    m_sounds.played.clear();
                    Run(1000);
                    EXPECT_EQ(Seats().GetClockSeconds(), seconds);
                    const bool aloud = seconds < 7 && sound && own && !autoPlay;
                    // Counts the one sound that belongs to this second, so other sounds of an
                    // expiry at 0 do not disturb the result.
                    EXPECT_EQ(m_sounds.Count(IDSND_COUNTDOWN_0 + seconds), aloud ? 1 : 0);
                }
}

TEST_F(RoundTest, TheExpiryWithThirtyThreeCardsBuriesTheEightOuterSlotsHalfASecondLater) {
    std::vector<int> all(33);
    // Gives 33 different cards, 0 to 96 in steps of 3, below the jokers at 104. Duplicates would
    // blur the comparison of the buried cards.
    for (int i = 0; i < 33; ++i) all[i] = i * 3;
    PlayPhase(all, 25, kViewPosOwn, 1);
    // Set after PlayPhase, which puts the table into the play phase; in the reverse order the
    // burying status would be lost.
    State().SetStatus(TS_CALLING | TS_BURYING);
    Board().SortHand(kViewPosOwn);
    std::vector<int> outer;
    // After the sort, slots 25 to 32 are the eight beyond a hand of 25. They are noted before the
    // clock runs, since the bury may change the hand.
    for (int slot = 25; slot < 33; ++slot) outer.push_back(Board().hands[kViewPosOwn][slot].card);
    // The moment the clock reaches 0. The command is recorded at least 500 ms later and yet before
    // Run(1000) returns, so the pause moves the test clock on by itself.
    const DWORD tick = GetTickCount() + 1000;
    Run(1000);
    ASSERT_EQ(m_view->CountCommand(IDC_BURY), 1);
    EXPECT_GE(m_view->commandTimes.back(), tick + 500) << "the pause before the bury";
    const Sent* bury = LastSent(REQ_BURY_BOTTOM);
    ASSERT_NE(bury, nullptr);
    std::vector<int> buried(8);
    // The request carries its eight cards as ints from byte 16, 32 bytes together. Both lists are
    // then sorted, because the set of cards matters and not the order of the slots.
    memcpy(buried.data(), bury->record.data() + 16, 32);
    std::sort(buried.begin(), buried.end());
    std::sort(outer.begin(), outer.end());
    EXPECT_EQ(buried, outer);
    EXPECT_EQ(Seats().GetClockSeconds(), 1) << "one more second for the bury";
    // A hand of 33 goes the way of the bury; the same expiry must not lead a card as well.
    EXPECT_EQ(CountSent(REQ_PLAY_CARDS), 0);
}

TEST_F(RoundTest, TheExpiryLeadsWithTheLastCardAndFollowsWithTheSuggestion) {
    // Leading.
    PlayPhase(SevenCards(), 7, kViewPosOwn, 1);
    // A complete trick makes the own seat the leader of the next one, which selects the last card;
    // 0 further down selects the suggestion.
    Seats().SetTrickComplete(1);
    // Looked up before the expiry, since the play may take the card out of the hand.
    const int last = Board().hands[kViewPosOwn][Board().LastPresentSlot(kViewPosOwn)].card;
    Run(1000);
    const Sent* lead = LastSent(REQ_PLAY_CARDS);
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(PlayCount(*lead), 1);
    EXPECT_EQ(PlayCard(*lead, 0), last);

    // Following a diamond lead: the board's suggestion.
    m_app.requester.sent.clear();
    // The lead has used the turn, so hand and clock are set up afresh. The sent list was emptied
    // too, or LastSent could still find the lead.
    PlayPhase(SevenCards(), 7, kViewPosOwn, 1);
    Seats().SetTrickComplete(0);
    std::vector<int> lead1 = Cards33({11});
    // SuggestPlay works from the lead on the board, so it has to be in place before both the call
    // below and the expiry. The copy takes the full size of leadPlay, which the list from Cards33
    // must cover.
    memcpy(Board().leadPlay, lead1.data(), sizeof Board().leadPlay);
    int suggestion[33];
    // Asked for beforehand, with the same hand and lead that the expiry will see.
    ASSERT_TRUE(Board().SuggestPlay(suggestion));
    Run(1000);
    const Sent* follow = LastSent(REQ_PLAY_CARDS);
    ASSERT_NE(follow, nullptr);
    // An assertion and not an expectation: PlayCard below needs at least one card in the record.
    ASSERT_EQ(PlayCount(*follow), 1);
    EXPECT_EQ(PlayCard(*follow, 0), suggestion[0]);
    EXPECT_GE(suggestion[0], 0);
    EXPECT_LT(suggestion[0], 26) << "a diamond follows a diamond";
}

// An expiry outside the play phase must leave the hand, the requests and the automatic play count
// alone. Each status is paired with a finished trick, the state in which a leader would otherwise
// throw its last card.
TEST_F(RoundTest, TheExpiryBeforeThePlayPhaseSendsNoPlay) {
    // The deal still on the screen when the server's calling or counter-call clock ends at the own seat.
    for (int status : {TS_CALLING, TS_CALLING | TS_BURYING, TS_CALLING | TS_BURYING | TS_COUNTER_CALL,
                       TS_CALLING | TS_COUNTER_CALL}) {
        SCOPED_TRACE(testing::Message() << "status 0x" << std::hex << status);
        m_app.requester.sent.clear();
        PlayPhase(SevenCards(), 7, kViewPosOwn, 1);
        // Replaces the status that PlayPhase has set, so the order of the two calls matters.
        State().SetStatus(status);
        Seats().SetTrickComplete(1);
        Run(1000);
        EXPECT_EQ(CountSent(REQ_PLAY_CARDS), 0);
        // The count leads to auto-play at three, so an expiry that plays nothing must not raise
        // it.
        EXPECT_EQ(State().GetAutoPlayCount(), 0);
        EXPECT_EQ(Board().GetHandCount(kViewPosOwn), 7) << "the hand keeps its cards";
    }
    // The same expiry in the play phase plays.
    m_app.requester.sent.clear();
    // The same setup without the status change. It shows that the zeros above come from the phase
    // and not from a clock that never ran out.
    PlayPhase(SevenCards(), 7, kViewPosOwn, 1);
    Seats().SetTrickComplete(1);
    Run(1000);
    EXPECT_EQ(CountSent(REQ_PLAY_CARDS), 1);
}

TEST_F(RoundTest, TheThirdAutomaticPlaySwitchesAutoPlayOn) {
    // Has to exist before the second play: it answers the warning box raised there and keeps its
    // text for the count at the end.
    BoxAnswerer answerer;
    PlayPhase(SevenCards(), 7, kViewPosOwn, 1);
    for (int play = 1; play <= 3; ++play) {
        // A play ends the own turn, so the clock, its running flag and the finished trick are set
        // again for each round. The hand is dealt once; seven cards are enough for three plays.
        Seats().SetClock(kViewPosOwn, 1);
        Seats().SetClockRunning(1);
        Seats().SetTrickComplete(1);
        Run(1000);
        EXPECT_EQ(State().GetAutoPlayCount(), play);
        // The mode goes on with the third play itself: off at 1 and 2, on at 3.
        EXPECT_EQ(m_view->autoPlayOn, play == 3 ? 1 : 0) << play;
    }
    EXPECT_EQ(answerer.Texts().size(), 1u) << "the warning after the second";
    EXPECT_EQ(CountSent(REQ_PLAY_CARDS), 3);
}

// The clock starts at 0 on another seat, so each second is a silent tick. Five leave the delay
// timer unset, the sixth starts it, and the request follows 3000 ms later: nine seconds in total.
TEST_F(RoundTest, SixSilentTicksAskTheServerToGoOnThreeSecondsLater) {
    PlayPhase(SevenCards(), 7, kViewPosTop, 0);
    Run(5000);
    EXPECT_EQ(m_view->GetSyncDelayTimer(), 0u);
    Run(1000);
    ASSERT_NE(m_view->GetSyncDelayTimer(), 0u) << "the sixth tick at 0";
    // Stops 100 ms short of the three seconds, so the delay is pinned from both sides.
    Run(2900);
    EXPECT_EQ(CountSent(REQ_CONTINUE), 0);
    Run(100);
    ASSERT_EQ(CountSent(REQ_CONTINUE), 1);
    EXPECT_EQ(LastSent(REQ_CONTINUE)->record.size(), 28u);
}

TEST_F(RoundTest, AnyNotificationCancelsTheSilenceRequest) {
    PlayPhase(SevenCards(), 7, kViewPosTop, 0);
    // Six ticks, just enough to start the delay.
    Run(6000);
    ASSERT_NE(m_view->GetSyncDelayTimer(), 0u);
    // A score record has nothing to do with the clock or the turn; it stands here for any word
    // from the server.
    std::vector<BYTE> scores = Zeros(20);
    PutInt(scores, 0, 1);
    Dispatch(NTF_ROUND_SCORES, scores);
    EXPECT_EQ(m_view->GetSyncDelayTimer(), 0u);
    // The full delay once more: a timer that was still running would send its request here.
    Run(3000);
    EXPECT_EQ(CountSent(REQ_CONTINUE), 0);
}

// The parameter tells whether the left neighbour's play arrives between the silence request and
// the report.
class LeftTimeOutTest : public RoundTest, public testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(ItsPlay, LeftTimeOutTest, testing::Bool());

// Times count from the clock's 0. At 3 s the silence request goes out, without the six ticks the
// top seat needs, and at 5 s the report: 3000 + 1900 stops at 4.9 s and the last 100 reaches it. A
// play that arrives in between cancels the report but comes too late for the request.
TEST_P(LeftTimeOutTest, TheLeftNeighboursTimeOutIsReportedInItsNameUnlessItsPlayArrives) {
    {
        const bool arrives = GetParam();
        PlayPhase(SevenCards(), 7, kViewPosLeft, 1);
        Run(1000);
        ASSERT_EQ(Seats().GetClockSeconds(), 0);
        Run(3000);
        EXPECT_EQ(CountSent(REQ_CONTINUE), 1) << "the silence request after 3 s";
        if (arrives) {
            PlayedBody play;
            // Chair 3 is the left seat and hands the turn to chair 2, the own one. The chairs
            // count down in play order: 3, 2, 1, 0, then 3 again.
            play.chair = 3;
            play.next = 2;
            play.left = 6;
            play.first = 1;
            play.cards = {11};
            Dispatch(NTF_CARDS_PLAYED, play.Build());
        }
        Run(1900);
        EXPECT_EQ(CountSent(REQ_PLAY_CARDS), 0);
        Run(100);
        if (arrives) {
            EXPECT_EQ(CountSent(REQ_PLAY_CARDS), 0);
            return;
        }
        const Sent* report = LastSent(REQ_PLAY_CARDS);
        ASSERT_NE(report, nullptr);
        // 104 bytes end right behind the count at byte 100, so the report is a play request with
        // no cards.
        EXPECT_EQ(report->record.size(), 104u);
        EXPECT_EQ(HeadInt(*report, 12), 3) << "the left neighbour's chair";
        // User ids here are 100 plus the chair. The request names the silent neighbour as the
        // player, not the user who sends it.
        EXPECT_EQ(HeadInt(*report, 0), 103) << "its user";
        EXPECT_EQ(PlayCount(*report), 0);
    }
}

// Switches the fixture's hook over, so the same table is set up for a watcher; the watched chair
// then sits at the own position.
class OnlookerRoundTest : public RoundTest {
protected:
    bool Onlooker() const override { return true; }
};

// Brings up, one after another, moments in which a player's table would send, and checks the sent
// list once at the end. It is never cleared in between, so a request from any step fails the test.
TEST_F(OnlookerRoundTest, AnOnlookerSendsNothing) {
    // The own (watched) seat's expiry, leading and with 33 cards.
    PlayPhase(SevenCards(), 7, kViewPosOwn, 1);
    Seats().SetTrickComplete(1);
    Run(1000);
    std::vector<int> all(33);
    for (int i = 0; i < 33; ++i) all[i] = i * 3;
    PlayPhase(all, 25, kViewPosOwn, 1);
    Run(1000);
    // The left neighbour's time-out and the silence.
    PlayPhase(SevenCards(), 7, kViewPosLeft, 1);
    // Long enough for the second on the clock, the silence request at 3 s and the report at 5 s
    // after 0.
    Run(10000);
    // An offline seat's wait.
    PlayPhase(SevenCards(), 7, kViewPosTop, 5);
    std::vector<BYTE> flags = Zeros(16);
    // The record holds one int per chair, so byte 4 marks chair 1 as away.
    PutInt(flags, 4, 1);
    Dispatch(NTF_CHAIR_WAIT, flags);
    // The wait does start for an onlooker; what has to stay out is the report at its end, 90 s
    // later.
    ASSERT_NE(m_view->GetOfflineWaitTimer(), 0u);
    Run(91000);
    // A counter-call turn at the watched seat.
    PlayPhase(SevenCards(), 7, kViewPosOwn, 1);
    State().SetStatus(TS_CALLING | TS_COUNTER_CALL);
    Run(1000);
    // The banker's give-up after the deal.
    m_view->OnNoCallTimer();
    // The text after << is built just on a failure, when the list has a first entry; with an empty
    // list the index 0 is not evaluated.
    EXPECT_TRUE(SentRequests().empty()) << SentRequests().size() << " sent, the first " << SentRequests()[0].id;
    EXPECT_EQ(m_view->CountCommand(IDC_BURY), 0);
    EXPECT_EQ(State().GetAutoPlayCount(), 0);
}

TEST_F(RoundTest, TheDealsEndGivesUpForTheOwnBankerAndAsksTheOthersToGoOnInRoundOne) {
    for (int banker : {2, 0}) {
        SCOPED_TRACE(banker == 2 ? "the own chair is the banker" : "another chair is the banker");
        m_app.requester.sent.clear();
        // Status 0 is the deal itself, and caller -1 with count 0 means that nobody has called.
        // The state is set again for each banker, as the first pass leaves TS_BURYING behind.
        State().SetStatus(0);
        State().Snapshot().boutNumber = 1;
        State().SetBanker(banker);
        State().SetCaller(-1);
        State().SetCallCount(0);
        // Starts the timer directly in place of a real deal. It fires after 10 ms, so the silence
        // at 100 ms belongs to the pause that follows it.
        m_view->SetTimer(IDT_DEAL_DONE, 10, nullptr);
        Run(100);
        EXPECT_TRUE(SentRequests().empty()) << "half a second first";
        Run(500);
        if (banker != 2) {
            EXPECT_EQ(CountSent(REQ_CALL_TRUMP), 0);
            EXPECT_EQ(CountSent(REQ_CONTINUE), 1);
            continue;
        }
        const Sent* giveUp = LastSent(REQ_CALL_TRUMP);
        ASSERT_NE(giveUp, nullptr);
        // A give-up travels as a trump call, with -1 at byte 16 and 0 at byte 28.
        EXPECT_EQ(HeadInt(*giveUp, 16), -1);
        EXPECT_EQ(HeadInt(*giveUp, 28), 0);
        EXPECT_EQ(CountSent(REQ_CONTINUE), 1) << "after the give-up";
        // The view moves on to the burying by itself; no answer from the server is dispatched
        // here.
        EXPECT_EQ(State().GetStatus(), TS_BURYING);
    }
}

// Status 0 or TS_CALLING alone lets the give-up out. A burying, counter-call or tricks bit holds
// it back, even beside TS_CALLING, so a check for the calling bit alone would not do.
TEST_F(RoundTest, TheGiveUpGoesOutOnlyWhileTheCallingLasts) {
    // The no-call timer is started by the deal's end, the no-call button or the banker's own give-up,
    // and can come late behind a busy deal.
    struct Phase {
        const char* name;
        int status;
        bool late;
    };
    const Phase phases[] = {
        {"dealing", 0, false},
        {"calling", TS_CALLING, false},
        {"burying", TS_BURYING, true},
        {"burying after the calling", TS_CALLING | TS_BURYING, true},
        {"counter-calling", TS_COUNTER_CALL, true},
        {"tricks", TS_CALLING | TS_BURYING | TS_TRICKS, true},
    };
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.name);
        m_app.requester.sent.clear();
        State().SetStatus(phase.status);
        State().SetBanker(2);
        m_view->SetTimer(IDT_NO_CALL, 10, nullptr);
        Run(1000);
        EXPECT_EQ(CountSent(REQ_CALL_TRUMP), phase.late ? 0 : 1);
        // A give-up replaces the whole status: TS_CALLING is dropped, not joined with TS_BURYING.
        // A late timer leaves the status as it was.
        EXPECT_EQ(State().GetStatus(), phase.late ? phase.status : TS_BURYING);
        Run(1000);
        EXPECT_EQ(CountSent(REQ_CALL_TRUMP), phase.late ? 0 : 1) << "the timer is gone";
    }
}

TEST_F(RoundTest, TheDealsEndActsOnlyWhileTheCallingLastsAndALateOneSendsNothing) {
    // The seats at the deal's end and what each does while the calling lasts.
    struct Seat {
        const char* who;
        int round, banker, caller, count;
    };
    // In the third seat chair 0 has made one call, and the own banker gets a button to decide with
    // instead of an immediate give-up.
    const Seat seats[] = {
        {"the own banker gives up in round one", 1, 2, -1, 0},
        {"another banker's table is asked to go on in round one", 1, 0, -1, 0},
        {"the own banker gets its no-call button after another's call", 2, 2, 0, 1},
    };
    struct Phase {
        const char* name;
        int status;
        bool late;
    };
    // The burying, counter-call and tricks bits each stand alone once and again beside others, so
    // each has to count as late by itself. TS_PLAYING beside TS_CALLING does not make the phase
    // late.
    const Phase phases[] = {
        {"calling", TS_CALLING, false},
        {"calling, playing", TS_PLAYING | TS_CALLING, false},
        {"burying", TS_BURYING, true},
        {"burying after the calling", TS_CALLING | TS_BURYING, true},
        {"counter-calling", TS_COUNTER_CALL, true},
        {"counter-calling, playing", TS_PLAYING | TS_COUNTER_CALL, true},
        {"tricks", TS_TRICKS, true},
        {"tricks after the bury", TS_CALLING | TS_BURYING | TS_TRICKS, true},
    };
    // The table's buttons, the no-call one among them, on a shown frame.
    m_view->OnInitialUpdate();
    m_frame->ShowWindow(SW_SHOW);
    ASSERT_NE(m_view->GetTableButton(IDC_NO_CALL), nullptr);
    for (const Seat& seat : seats) {
        for (const Phase& phase : phases) {
            SCOPED_TRACE(std::string(seat.who) + ", " + phase.name);
            m_app.requester.sent.clear();
            // An earlier combination may have left the button up, and the late phases have to
            // prove that it stays hidden.
            m_view->GetTableButton(IDC_NO_CALL)->ShowWindow(SW_HIDE);
            State().SetStatus(phase.status);
            State().Snapshot().boutNumber = seat.round;
            State().SetBanker(seat.banker);
            State().SetCaller(seat.caller);
            State().SetCallCount(seat.count);
            // The called card must agree with the call count: a card when someone has called, -1
            // when nobody has.
            State().SetCallCard(seat.count ? 30 : -1);
            m_view->SetTimer(IDT_DEAL_DONE, 10, nullptr);
            Run(1000);
            if (phase.late) {
                EXPECT_TRUE(SentRequests().empty())
                    << SentRequests().size() << " sent, the first " << SentRequests()[0].id;
                EXPECT_EQ(State().GetStatus(), phase.status) << "the phase stays";
                EXPECT_FALSE(m_view->IsButtonShown(IDC_NO_CALL));
            } else if (seat.round == 1 && seat.banker == 2) {
                EXPECT_EQ(CountSent(REQ_CALL_TRUMP), 1);
                EXPECT_EQ(State().GetStatus(), TS_BURYING);
            } else if (seat.round == 1) {
                EXPECT_EQ(CountSent(REQ_CONTINUE), 1);
                EXPECT_EQ(CountSent(REQ_CALL_TRUMP), 0);
            } else {
                EXPECT_TRUE(m_view->IsButtonShown(IDC_NO_CALL));
                // Compared whole: a start with TS_PLAYING | TS_CALLING ends as plain TS_CALLING
                // too.
                EXPECT_EQ(State().GetStatus(), TS_CALLING);
            }
            // The deal's end timer is gone either way.
            const size_t sent = SentRequests().size();
            Run(1000);
            EXPECT_EQ(SentRequests().size(), sent);
        }
    }
}

TEST_F(RoundTest, AFailedThrowStaysTwoSecondsAndAFaceUpPlayHalfASecond) {
    PlayPhase(SevenCards(), 7, kViewPosRight, 20);
    std::vector<BYTE> thrown = Zeros(84 + 8);
    // The head is 84 bytes, with the chair at 4 and the card count at 80; the two cards follow
    // from 84.
    PutInt(thrown, 4, 1);
    PutInt(thrown, 80, 2);
    PutInt(thrown, 84, 11);
    PutInt(thrown, 88, 12);
    DWORD before = GetTickCount();
    Dispatch(NTF_THROW_SHOWN, thrown);
    // The wait runs inside Dispatch and moves the test clock, so the elapsed time is exact. The
    // unsigned difference also holds across a wrap of the tick count.
    EXPECT_EQ(GetTickCount() - before, 2000u);
    EXPECT_EQ(Board().CountPlayed(kViewPosRight), 2);
    EXPECT_EQ(m_sounds.Count(IDSND_THROW_FAILED), 1);

    // The own (face-up) hand's play shows selected for half a second; a face-down one does not wait.
    PlayedBody own;
    own.chair = 2;
    own.next = 1;
    own.left = 6;
    own.first = 1;
    own.cards = {5};
    before = GetTickCount();
    Dispatch(NTF_CARDS_PLAYED, own.Build());
    EXPECT_EQ(GetTickCount() - before, 500u);
    EXPECT_EQ(Board().GetHandCount(kViewPosOwn), 6);
    EXPECT_EQ(Board().FindCardSlot(kViewPosOwn, 5), -1);
    // Copies the own play and changes the turn: chair 1 follows, so first becomes 0. Card 6 comes
    // from a face-down hand, which has nothing to show selected.
    PlayedBody right = own;
    right.chair = 1;
    right.next = 0;
    right.first = 0;
    right.cards = {6};
    before = GetTickCount();
    Dispatch(NTF_CARDS_PLAYED, right.Build());
    EXPECT_EQ(GetTickCount() - before, 0u);
}

TEST_F(OnlookerRoundTest, TheWatchedHandShowsOnlyForTheWatchedChairAndARefusalTurnsItDown) {
    PlayPhase(SevenCards(), 7, kViewPosTop, 20);
    // Starts hidden, so the hand can become visible just through a notification that is accepted.
    Board().SetHandFaceDown(kViewPosOwn, TRUE);
    std::vector<BYTE> other = Zeros(12 + 4 * 7);
    PutInt(other, 4, 1);
    PutInt(other, 8, 7);
    // The cards 70 to 76 are not in SevenCards, so finding them later proves that the hand was
    // replaced.
    for (int i = 0; i < 7; ++i) PutInt(other, 12 + 4 * i, 70 + i);
    Dispatch(NTF_WATCHED_HAND, other);
    EXPECT_FALSE(Board().IsHandVisible(kViewPosOwn)) << "another chair's hand";
    std::vector<BYTE> watched = other;
    // The same cards under chair 2, the watched one; nothing else differs from the ignored record.
    PutInt(watched, 4, 2);
    Dispatch(NTF_WATCHED_HAND, watched);
    EXPECT_TRUE(Board().IsHandVisible(kViewPosOwn));
    EXPECT_EQ(Board().GetHandCount(kViewPosOwn), 7);
    for (int card = 70; card < 77; ++card) EXPECT_NE(Board().FindCardSlot(kViewPosOwn, card), -1) << card;
    // One sound after two records: the other chair's hand made none.
    EXPECT_EQ(m_sounds.Count(IDSND_HAND_UPDATE), 1);
    std::vector<BYTE> refused = Zeros(24);
    // The answer names the watcher, user 500, at byte 16; the 0 at byte 20 is the refusal.
    PutInt(refused, 16, 500);
    PutInt(refused, 20, 0);
    Dispatch(NTF_VIEW_CARDS_ANSWER, refused);
    EXPECT_FALSE(Board().IsHandVisible(kViewPosOwn));
    EXPECT_EQ(m_sounds.Count(IDSND_HAND_UPDATE), 2);
    EXPECT_TRUE(SentRequests().empty());
}

TEST_F(RoundTest, AnOfflineSeatIsReportedAfterNinetySecondsUnlessItsPlayComes) {
    for (bool plays : {false, true}) {
        SCOPED_TRACE(plays ? "the seat plays" : "the seat stays away");
        m_app.requester.sent.clear();
        PlayPhase(SevenCards(), 7, kViewPosTop, 20);
        State().SetStatus(TS_CALLING | TS_BURYING);  // outside tricks the clock goes to the seat
        std::vector<BYTE> flags = Zeros(16);
        PutInt(flags, 4 * 0, 1);  // chair 0: the top seat
        Dispatch(NTF_CHAIR_WAIT, flags);
        ASSERT_NE(m_view->GetOfflineWaitTimer(), 0u);
        EXPECT_EQ(Seats().GetClockPos(), kViewPosTop);
        // The wait puts its own 90 seconds on the clock in place of the 20 from PlayPhase.
        EXPECT_EQ(Seats().GetClockSeconds(), 90);
        if (plays) {
            PlayedBody play;
            play.chair = 0;
            play.next = 3;
            play.left = 6;
            play.first = 1;
            play.cards = {11};
            Dispatch(NTF_CARDS_PLAYED, play.Build());
            EXPECT_EQ(m_view->GetOfflineWaitTimer(), 0u);
        }
        m_view->StopClockTimer();  // the wait alone
        Run(90000);
        // Null when nothing of that kind was sent, which is the expected result once the seat has
        // played.
        const Sent* report = LastSent(REQ_WAIT_EXPIRED);
        if (plays) {
            EXPECT_EQ(report, nullptr);
            continue;
        }
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(HeadInt(*report, 16), 0) << "the chair whose clock is shown";
    }
}

TEST_F(RoundTest, ANewPlayersTableReadyShowsTheStartAndTheWholeDeck) {
    m_frame->ShowWindow(SW_SHOW);
    m_view->OnInitialUpdate();
    // Guards the check below: the button has to appear through the message, not already through
    // the initial update.
    ASSERT_FALSE(m_view->IsButtonShown(IDC_START));
    m_view->SendMessage(WM_TABLE_READY, 0, 0);
    EXPECT_TRUE(m_view->IsButtonShown(IDC_START));
    EXPECT_FALSE(m_view->IsButtonShown(IDC_ASK_WATCH));
    int deck = 0;
    for (const CARD_SLOT& s : Board().deck) deck += s.present;
    EXPECT_GT(deck, 0) << "the deck waits on the table";
}
