/*
 * Drives the table host through its public steps and compares return codes, state bytes, observer
 * events and the host's own consistency check. The step tests build a RemoteChairTable from a
 * seed, usually let Reach run it until the remote chair can act in a wanted position, and then try
 * steps by hand. The other tests build a CTableHost themselves, install a seeded random source
 * before the hand starts and put the previous one back at the end. Time is whatever the test
 * passes to Tick, so clocks are checked without waiting. Where a test needs a special deal it
 * searches several seeds and checks that one was found.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "table_test_support.h"

namespace {

// The chair the tests act for by hand. RemoteChairTable gets only a seed, so this number has to
// agree with the chair it makes remote. The scripted deal test uses chair 0 instead.
constexpr int kRemote = 2;

// A card the chair does not hold.
int NotHeld(CTableHost& host, int chair) {
    // The counts are per kind, so a zero means that the chair holds neither copy of the card, not
    // just that it lacks this code.
    const int* kinds = host.Rules().GetChairKinds(chair);
    for (int card = 0; card < CARD_COUNT; ++card)
        if (kinds[host.Rules().GetCardKind(card)] == 0) return card;
    // Not reached with a real hand: at most 33 cards cannot cover the 54 kinds. It matters because
    // -1 as a card means a pass in Call and CounterCall.
    return -1;
}

// One row of the refusal table. The step gets a fresh table already brought to the phase and
// returns the host's code for a single attempt.
struct Refusal {
    const char* name;
    TABLE_PHASE phase;
    // The refused step, run when the remote chair has the turn in that phase.
    std::function<int(RemoteChairTable&)> step;
    // In these rows a wrong turn or phase gives STEP_NO_PERMISSION, a bad card list for a play or
    // bury STEP_BAD_PARAMETER, and a counter-call that is turned down STEP_FAILED.
    int expected;
};

// Runs each row on the first seed that reaches its phase. The return code alone is not enough: the
// state bytes and the number of events must also be the same as before the step.
TEST(TableHostSteps, RefusalsChangeNothing) {
    const Refusal cases[] = {
        {"play out of turn", TP_TRICKS,
         [](RemoteChairTable& t) {
             int other = t.host.Rules().NextChair(kRemote);
             // The card really belongs to the chair that plays it, so only the turn can be the
             // reason for the refusal.
             int card = t.Hand(other)[0];
             return t.host.Play(other, &card, 1, nullptr);
         },
         STEP_NO_PERMISSION},
        {"counter-call pass out of turn", TP_COUNTER_CALL,
         [](RemoteChairTable& t) { return t.host.CounterCall(t.host.Rules().NextChair(kRemote), -1, 0, -1); },
         STEP_NO_PERMISSION},
        {"call in the play phase", TP_TRICKS,
         [](RemoteChairTable& t) {
             // A held card, which leaves the phase as the reason to refuse.
             int card = t.Hand(kRemote)[0];
             return t.host.Call(kRemote, card, 1, -1);
         },
         STEP_NO_PERMISSION},
        {"bury in the play phase", TP_TRICKS,
         [](RemoteChairTable& t) {
             std::vector<int> hand = t.Hand(kRemote);
             return t.host.Bury(kRemote, hand.data());
         },
         STEP_NO_PERMISSION},
        {"start while a hand runs", TP_TRICKS, [](RemoteChairTable& t) { return t.host.Start(kRemote); },
         STEP_NO_PERMISSION},
        {"expiry of a chair without the turn", TP_TRICKS,
         [](RemoteChairTable& t) { return t.host.Expire(t.host.Rules().NextChair(kRemote)); }, STEP_NO_PERMISSION},
        {"play of a card not held", TP_TRICKS,
         [](RemoteChairTable& t) {
             int card = NotHeld(t.host, kRemote);
             return t.host.Play(kRemote, &card, 1, nullptr);
         },
         STEP_BAD_PARAMETER},
        {"play of one card twice", TP_TRICKS,
         [](RemoteChairTable& t) {
             // A code exists once in the deck, so a repeated code is not a pair. A real pair has
             // two codes, such as 78 and 91 for the spade "2"s.
             int cards[2] = {t.Hand(kRemote)[0], t.Hand(kRemote)[0]};
             return t.host.Play(kRemote, cards, 2, nullptr);
         },
         STEP_BAD_PARAMETER},
        {"play of a code outside the deck", TP_TRICKS,
         [](RemoteChairTable& t) {
             // Codes run from 0 to 107, so this is the first one past the end.
             int card = 108;
             return t.host.Play(kRemote, &card, 1, nullptr);
         },
         STEP_BAD_PARAMETER},
        {"play of no card", TP_TRICKS,
         [](RemoteChairTable& t) {
             // The pointer and the card are good; only the count of 0 is wrong.
             int card = t.Hand(kRemote)[0];
             return t.host.Play(kRemote, &card, 0, nullptr);
         },
         STEP_BAD_PARAMETER},
        {"play of 34 cards", TP_TRICKS,
         [](RemoteChairTable& t) {
             // One more than the largest hand, 25 dealt cards plus the 8 of the bottom. The codes
             // 0 to 33 are distinct and in the deck, so no repeat or bad code is involved.
             int cards[34];
             for (int i = 0; i < 34; ++i) cards[i] = i;
             return t.host.Play(kRemote, cards, 34, nullptr);
         },
         STEP_BAD_PARAMETER},
        {"bury of a card twice", TP_BURYING,
         [](RemoteChairTable& t) {
             std::vector<int> hand = t.Hand(kRemote);
             // Bury takes no count and reads the eight bottom cards, so index 7 is the last one
             // that belongs to the request.
             hand[7] = hand[0];
             return t.host.Bury(kRemote, hand.data());
         },
         STEP_BAD_PARAMETER},
        {"bury of a card not held", TP_BURYING,
         [](RemoteChairTable& t) {
             std::vector<int> hand = t.Hand(kRemote);
             // Any index below 8 would do; the other seven cards stay held ones.
             hand[3] = NotHeld(t.host, kRemote);
             return t.host.Bury(kRemote, hand.data());
         },
         STEP_BAD_PARAMETER},
        {"counter-call with a card not held", TP_COUNTER_CALL,
         [](RemoteChairTable& t) { return t.host.CounterCall(kRemote, NotHeld(t.host, kRemote), 2, -1); },
         STEP_FAILED},
        {"counter-call the rules refuse (a single card)", TP_COUNTER_CALL,
         [](RemoteChairTable& t) {
             // Looks for a level card of a plain suit, the likeliest card to be accepted. Suits
             // below 4 leave out the jokers, whose codes start at 104.
             int level = t.host.Rules().GetTrumpLevel();
             for (int card : t.Hand(kRemote))
                 if (CardFace(card) == level && CardSuit(card) < 4) return t.host.CounterCall(kRemote, card, 1, -1);
             // Without such a card any held one serves, so the row does not depend on the deal.
             return t.host.CounterCall(kRemote, t.Hand(kRemote)[0], 1, -1);
         },
         STEP_FAILED},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        bool reached = false;
        // Not every deal brings the remote chair to every phase; it may never bury, for example.
        // Up to 39 seeds are tried, each with a new table, so a failed attempt leaves nothing
        // behind.
        for (uint64_t seed = 1; seed < 40 && !reached; ++seed) {
            RemoteChairTable table(seed);
            if (!table.Reach(c.phase)) continue;
            reached = true;
            // Taken after Reach, so that only the refused step lies between the two states.
            std::vector<BYTE> before = table.State();
            size_t events = table.observer.events.size();
            EXPECT_EQ(c.step(table), c.expected);
            EXPECT_EQ(table.State(), before);
            EXPECT_EQ(table.observer.events.size(), events);
            EXPECT_EQ(table.host.CheckTable(), "");
        }
        // Without this a row whose phase never came up would pass without running its step.
        EXPECT_TRUE(reached);
    }
}

// The table is expected to stand in the calling right after construction, so Reach is not needed.
// The refused steps come before the give-up because that one does change the state.
TEST(TableHostSteps, CallsOutOfPhaseOrNotHeldAreRefused) {
    RemoteChairTable table(3);
    ASSERT_EQ(table.host.Phase(), TP_CALLING) << table.host.Error();
    std::vector<BYTE> before = table.State();
    EXPECT_EQ(table.host.Call(kRemote, NotHeld(table.host, kRemote), 1, -1), STEP_FAILED);
    // The card is held, but four of a kind cannot exist in a deck with two copies of each card.
    EXPECT_EQ(table.host.Call(kRemote, table.Hand(kRemote)[0], 4, -1), STEP_FAILED);
    EXPECT_EQ(table.host.Bury(kRemote, table.Hand(kRemote).data()), STEP_NO_PERMISSION);
    int card = table.Hand(kRemote)[0];
    EXPECT_EQ(table.host.Play(kRemote, &card, 1, nullptr), STEP_NO_PERMISSION);
    EXPECT_EQ(table.State(), before);
    // A give-up is taken once.
    EXPECT_EQ(table.host.Call(kRemote, -1, 0, -1), STEP_OK);
    // The first give-up is on record now, so repeating it is refused even though the same request
    // was just accepted.
    EXPECT_EQ(table.host.Call(kRemote, -1, 0, -1), STEP_NO_PERMISSION);
}

// Covers a give-up that crosses with the end of the calling: the host still owes the remote chair
// one acceptance, and only for a give-up.
TEST(TableHostSteps, TheClientsGiveUpAfterTheBankersIsTakenOnce) {
    // A seed whose banker is an automatic chair: its give-up closes the calling for the remote chair.
    for (uint64_t seed = 1; seed < 20; ++seed) {
        RemoteChairTable table(seed);
        ASSERT_EQ(table.host.Phase(), TP_CALLING) << table.host.Error();
        if (table.host.Rules().GetBanker() == kRemote) continue;
        for (int guard = 0; guard < 200 && table.host.Phase() == TP_CALLING; ++guard) {
            table.host.Acknowledge(kRemote);
            int64_t due = table.host.NextDue();
            // Time must move on each round. If the next due time is not ahead, the clock gets 100
            // ms more: at 400 with a due time of 400 it ticks to 500. The guard bounds the loop if
            // the calling never ends.
            table.host.Tick(due > table.host.Now() ? due : table.host.Now() + 100);
        }
        ASSERT_NE(table.host.Phase(), TP_CALLING) << "the banker gave up";
        // Accepted although the phase has passed. The same call with a card is refused below.
        EXPECT_EQ(table.host.Call(kRemote, -1, 0, -1), STEP_OK) << "the give-up the client sends after the banker's";
        EXPECT_EQ(table.host.Call(kRemote, -1, 0, -1), STEP_NO_PERMISSION) << "a second one";
        EXPECT_EQ(table.host.Call(kRemote, table.Hand(kRemote)[0], 1, -1), STEP_NO_PERMISSION);
        // One suitable seed is enough; returning here skips the failure after the loop.
        return;
    }
    FAIL() << "no seed with an automatic banker";
}

TEST(TableHostSteps, LegalPlayIsAcceptedAndReported) {
    RemoteChairTable table(5);
    ASSERT_TRUE(table.Reach(TP_TRICKS));
    int cards[PLAY_LIST_SIZE];
    // If ChooseFollow offers nothing, the comma expression stores the chair's first card as a
    // single lead and yields true, so the assertion holds either way.
    ASSERT_TRUE(CAutoPlayer().ChooseFollow(table.host.Rules(), kRemote, cards) ||
                (cards[0] = table.host.Rules().GetFirstHandCard(kRemote), true));
    int n = CountCardIds(cards, PLAY_LIST_SIZE);
    size_t held = table.Hand(kRemote).size();
    size_t events = table.observer.events.size();
    ASSERT_EQ(table.host.Play(kRemote, cards, n, nullptr), STEP_OK);
    EXPECT_EQ(table.Hand(kRemote).size(), held - static_cast<size_t>(n));
    ASSERT_GT(table.observer.events.size(), events);
    // Indexing with the old size gives the first event after the play. The last one could be
    // something else, since a play may cause further events.
    const TABLE_EVENT& played = table.observer.events[events];
    EXPECT_EQ(played.kind, TABLE_EVENT::CARDS_PLAYED);
    EXPECT_EQ(played.chair, kRemote);
    EXPECT_EQ(played.count, n);
    EXPECT_EQ(played.next, table.host.Rules().GetCurrentChair());
    EXPECT_EQ(table.host.CheckTable(), "");
}

// A follow of held cards that leaves the lead's suit while holding it.
TEST(TableHostSteps, WrongFollowIsCorrectedWithTheEnginesPlay) {
    bool seen = false;
    for (uint64_t seed = 1; seed < 60 && !seen; ++seed) {
        RemoteChairTable table(seed);
        int wrong = -1;
        // Passed to Reach as an extra condition on the position. It leaves the card to misplay in
        // the captured variable, which is reset on each call so that no card from an earlier
        // position survives.
        auto wrongFollow = [&] {
            if (table.host.PlaysInTrick() == 0) return false;
            TABLE_SNAPSHOT s{};
            table.host.Rules().FillSnapshot(kRemote, reinterpret_cast<BYTE*>(&s), sizeof s, 0);
            CMavoRules& r = table.host.Rules();
            int T = r.GetTrumpSuit(), L = r.GetTrumpLevel();
            // The suit is the one a card counts for in play, not the printed one: a level card of
            // a plain suit belongs to the trumps.
            int leadSuit = r.GetPlaySuit(s.trickPlayCards[0][0], T, L);
            int leadCount = CountCardIds(s.trickPlayCards[0], HAND_LIST_SIZE);
            // With a single card led, a single card is the right number, so leaving the suit is
            // the only thing wrong with the follow.
            if (leadCount != 1) return false;
            bool holdsSuit = false;
            wrong = -1;
            for (int card : table.Hand(kRemote)) {
                if (r.GetPlaySuit(card, T, L) == leadSuit) holdsSuit = true;
                else wrong = card;
            }
            // Both are needed: a card of the led suit, or the chair could play anything, and one
            // outside it to play wrongly.
            return holdsSuit && wrong >= 0;
        };
        if (!table.Reach(TP_TRICKS, wrongFollow)) continue;
        seen = true;
        std::vector<BYTE> before = table.State();
        int corrected[PLAY_LIST_SIZE];
        // A correction is only an answer. The state stays as it was, and the chair has to send the
        // corrected cards as a play of its own.
        ASSERT_EQ(table.host.Play(kRemote, &wrong, 1, corrected), STEP_CORRECTED);
        EXPECT_EQ(table.State(), before);
        ASSERT_EQ(CountCardIds(corrected, PLAY_LIST_SIZE), 1);
        EXPECT_NE(corrected[0], wrong);
        EXPECT_EQ(table.host.Play(kRemote, corrected, 1, nullptr), STEP_OK);
    }
    EXPECT_TRUE(seen);
}

// A lead of all of a plain suit that another chair can beat: the engine's forced part instead.
TEST(TableHostSteps, FailedThrowIsCorrectedAndShown) {
    bool seen = false;
    for (uint64_t seed = 1; seed < 80 && !seen; ++seed) {
        RemoteChairTable table(seed);
        // No plays in the trick yet means that the remote chair leads, and only a lead can be a
        // throw.
        if (!table.Reach(TP_TRICKS, [&] { return table.host.PlaysInTrick() == 0; })) continue;
        CMavoRules& r = table.host.Rules();
        int T = r.GetTrumpSuit(), L = r.GetTrumpLevel();
        for (int suit = 0; suit < 4 && !seen; ++suit) {
            if (suit == T) continue;
            std::vector<int> cards;
            for (int card : table.Hand(kRemote))
                if (r.GetPlaySuit(card, T, L) == suit) cards.push_back(card);
            if (cards.size() < 3) continue;
            int list[PLAY_LIST_SIZE];
            ClearCardList(list, PLAY_LIST_SIZE);
            std::copy(cards.begin(), cards.end(), list);
            // All cards of a suit may also form some other type, and then the lead is no throw to
            // be broken up.
            if (r.GetPlayType(list, PLAY_LIST_SIZE, T, L) != PT_THROW) continue;
            int safe[PLAY_LIST_SIZE];
            // If every card is unbeatable, the throw stands and there is nothing to correct.
            if (CAutoPlayer::UnbeatableCards(r, kRemote, suit, safe) == static_cast<int>(cards.size())) continue;
            size_t events = table.observer.events.size();
            size_t held = table.Hand(kRemote).size();
            int corrected[PLAY_LIST_SIZE];
            int result = table.host.Play(kRemote, cards.data(), static_cast<int>(cards.size()), corrected);
            if (result != STEP_CORRECTED) continue;
            seen = true;
            // Unlike the corrected follow, a failed throw is reported to the observer, with
            // exactly one event.
            ASSERT_EQ(table.observer.events.size(), events + 1);
            EXPECT_EQ(table.observer.events.back().kind, TABLE_EVENT::THROW_FAILED);
            int n = CountCardIds(corrected, PLAY_LIST_SIZE);
            ASSERT_GT(n, 0);
            // The forced part is smaller than the throw but not empty, and the loop below checks
            // that it comes from the thrown cards.
            ASSERT_LT(n, static_cast<int>(cards.size()));
            for (int i = 0; i < n; ++i)
                EXPECT_NE(std::find(cards.begin(), cards.end(), corrected[i]), cards.end());
            // Nothing was played until the corrected play arrives.
            EXPECT_EQ(table.Hand(kRemote).size(), held);
            EXPECT_EQ(table.host.Play(kRemote, corrected, n, nullptr), STEP_OK);
        }
    }
    EXPECT_TRUE(seen);
}

// The remote chair's clock: its time plus the grace, then the host plays for it, on the
// automatic clock from then on; the hand completes.
TEST(TableHostClock, SilentRemoteChairIsPlayedAfterItsGrace) {
    // Declared before the host, so it outlives it. The previous source is put back at the end
    // because this one dies with the test.
    CSeededRulesRandom random(12);
    IRulesRandom* previous = SetRulesRandom(&random);
    CTableHost host;
    RecordingObserver observer;
    host.SeatPlayers();
    host.SetChecking(true);
    host.SetTimes(FastTableTimes());
    host.SetPace(100);
    host.SetRemote(kRemote, true);
    host.SetObserver(&observer);
    host.Tick(0);
    ASSERT_EQ(host.Start(kRemote), STEP_OK);
    // Not the banker: its first clock is a turn's, not the calling's.
    ASSERT_NE(host.Rules().GetBanker(), kRemote);
    // -1 marks that no turn has come yet, as 0 is a valid time. The exact deadline is checked on
    // the first turn only; later turns just run to the next due time.
    int64_t firstTurn = -1;
    for (int guard = 0; guard < 5000 && host.HandsPlayed() == 0; ++guard) {
        if (host.TurnChair() == kRemote && firstTurn < 0) {
            firstTurn = host.Now();
            // Nothing happens for the chair before its time and grace are over.
            TABLE_TIMES t = host.Times();
            // The allowed time depends on the step, and the first play of a hand has its own.
            int seconds = host.Phase() == TP_BURYING        ? t.bury
                          : host.Phase() == TP_COUNTER_CALL ? t.counterCall
                          : host.IsFirstPlayOfHand()        ? t.firstPlay
                                                            : t.play;
            // The times are in seconds and the clock in milliseconds. With a time of 2 and a grace
            // of 1 the chair would still have the turn at 2999 ms after its start, and the next
            // tick is at 3000.
            host.Tick(firstTurn + (seconds + t.grace) * 1000 - 1);
            EXPECT_EQ(host.TurnChair(), kRemote);
            host.Tick(firstTurn + (seconds + t.grace) * 1000);
            EXPECT_NE(host.Now(), firstTurn);
        }
        int64_t due = host.NextDue();
        ASSERT_GE(due, 0);
        host.Tick(due);
    }
    EXPECT_EQ(host.HandsPlayed(), 1);
    EXPECT_GE(firstTurn, 0);
    EXPECT_EQ(host.RefusedAutoSteps(), 0);
    EXPECT_EQ(host.Error(), "");
    EXPECT_EQ(observer.Count(TABLE_EVENT::HAND_ENDED), 1);
    SetRulesRandom(previous);
}

// A remote banker whose deal outlasts the calling clock is given up for; its own give-up, arriving
// after that, is the one already taken: accepted once, changing nothing, never refused.
TEST(TableHostClock, ALateGiveUpOfARemoteBankerIsTakenAsTheOneGivenForIt) {
    int tried = 0;
    for (uint64_t seed = 1; seed <= 40 && tried < 2; ++seed) {
        RemoteChairTable table(seed);
        table.host.SetTimes(FastTableTimes());
        // Only a remote banker in the calling fits; other seeds do not count as tried.
        if (table.host.Phase() != TP_CALLING || table.host.Rules().GetBanker() != kRemote) continue;
        ++tried;
        for (int guard = 0; guard < 1000 && table.host.Phase() == TP_CALLING; ++guard) {
            int64_t due = table.host.NextDue();
            ASSERT_GE(due, 0) << "seed " << seed;
            // A due time may already have passed, and the maximum keeps the clock from running
            // backwards.
            table.host.Tick(std::max(due, table.host.Now()));
        }
        ASSERT_NE(table.host.Phase(), TP_CALLING) << "seed " << seed;
        // Set by the host, since the test has sent no give-up so far.
        EXPECT_TRUE(table.host.HasGivenUp(kRemote));
        std::vector<BYTE> before = table.State();
        EXPECT_EQ(table.host.Call(kRemote, -1, 0, -1), STEP_OK) << "seed " << seed;
        EXPECT_EQ(table.State(), before);
        EXPECT_EQ(table.host.Call(kRemote, -1, 0, -1), STEP_NO_PERMISSION) << "taken once";
        EXPECT_EQ(table.host.Error(), "");
    }
    EXPECT_EQ(tried, 2) << "no seed made the remote chair the first banker";
}

// With the fast clocks and a deal's time the calling still outlasts a remote chair's deal on screen:
// its give-up at the deal's end (about 7 s) is taken in the calling, not refused after it.
TEST(TableHostClock, TheFastCallingStaysOpenForARemoteChairsDeal) {
    int tried = 0;
    for (uint64_t seed = 1; seed <= 40 && tried < 2; ++seed) {
        CSeededRulesRandom random(seed);
        IRulesRandom* previous = SetRulesRandom(&random);
        CTableHost host;
        host.SeatPlayers();
        host.SetChecking(true);
        TABLE_TIMES times = FastTableTimes();
        // In seconds, so the calling should stay open for about 10000 ms; the loop below stops at
        // 7500, a little after the deal's end on screen.
        times.dealing = 10;
        host.SetTimes(times);
        host.SetPace(100);
        host.SetRemote(kRemote, true);
        host.Tick(0);
        ASSERT_EQ(host.Start(kRemote), STEP_OK);
        // An automatic banker is wanted, as it is the one that could close the calling too early.
        if (host.Phase() == TP_CALLING && host.Rules().GetBanker() != kRemote) {
            ++tried;
            for (int64_t t = 100; t <= 7500; t += 100) host.Tick(t);
            EXPECT_EQ(host.Phase(), TP_CALLING) << "seed " << seed << ": the calling closed under the deal";
            EXPECT_EQ(host.Call(kRemote, -1, 0, -1), STEP_OK) << "seed " << seed;
            for (int guard = 0; guard < 100 && host.Phase() == TP_CALLING; ++guard) {
                int64_t due = host.NextDue();
                ASSERT_GE(due, 0);
                host.Tick(std::max(due, host.Now()));
            }
            EXPECT_NE(host.Phase(), TP_CALLING) << "the calling never closed";
            // The 10 seconds of the deal plus one step of 100 ms.
            EXPECT_LE(host.Now(), 10000 + 100) << "the banker gave up once every chair had";
            EXPECT_EQ(host.Error(), "");
        }
        // Done for skipped seeds too, because the random source lives only for this round of the
        // loop.
        SetRulesRandom(previous);
    }
    EXPECT_EQ(tried, 2);
}

TEST(TableHostMatch, MatchHandsEndsTheMatchAndANewOneStarts) {
    CSeededRulesRandom random(4);
    IRulesRandom* previous = SetRulesRandom(&random);
    CTableHost host;
    host.SeatPlayers();
    host.SetChecking(true);
    host.SetMatchHands(2);
    ASSERT_TRUE(host.PlayHand());
    // The lowest flag bit is set while the match goes on and clear after its last hand: with two
    // hands, set after the first and clear after the second.
    EXPECT_TRUE(host.LastResult().resultFlags & 1);
    EXPECT_FALSE(host.MatchOver());
    ASSERT_TRUE(host.PlayHand());
    EXPECT_FALSE(host.LastResult().resultFlags & 1);
    EXPECT_TRUE(host.MatchOver());
    // Playing on after the end starts a new match by itself, with the hand count and the bout
    // number back at 1.
    ASSERT_TRUE(host.PlayHand());
    EXPECT_EQ(host.HandsInMatch(), 1);
    EXPECT_EQ(host.LastResult().boutNumber, 1);
    SetRulesRandom(previous);
}

// A long run of automatic hands. No refused step means that what the automatic players choose
// agrees with the host's checks, and no failed throw that their leads were not cut down.
TEST(TableHostSim, AutomaticPlayersNeverHaveAStepRefused) {
    CSeededRulesRandom random(21);
    IRulesRandom* previous = SetRulesRandom(&random);
    CTableHost host;
    RecordingObserver observer;
    host.SeatPlayers();
    host.SetObserver(&observer);
    for (int hand = 0; hand < 500; ++hand) ASSERT_TRUE(host.PlayHand()) << host.Error();
    EXPECT_EQ(host.RefusedAutoSteps(), 0);
    EXPECT_EQ(observer.Count(TABLE_EVENT::THROW_FAILED), 0);
    EXPECT_EQ(observer.Count(TABLE_EVENT::HAND_ENDED), 500);
    SetRulesRandom(previous);
}

}  // namespace

namespace {

// Each chair gets exactly its 25 scripted cards and the bottom its eight, whoever the banker is.
TEST(TableHostDeal, ScriptedDealGivesEachChairItsList) {
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        CSeededRulesRandom random(seed);
        IRulesRandom* previous = SetRulesRandom(&random);
        std::vector<int> cards(CARD_COUNT);
        // 37 and 108 have no common factor, so each code appears exactly once. Seed 1 gives 1, 38,
        // 75, 4 and so on; another seed shifts every code.
        for (int i = 0; i < CARD_COUNT; ++i) cards[static_cast<size_t>(i)] = (i * 37 + static_cast<int>(seed)) % CARD_COUNT;
        CTableHost host;
        host.SeatPlayers();
        host.SetChecking(true);
        // Set before Start, which deals. The list is declared before the host, so the pointer
        // stays valid as long as the host lives.
        host.Rules().SetScriptedDeal(cards.data());
        // One remote chair holds the table at its calling.
        host.SetRemote(0, true);
        host.Tick(0);
        ASSERT_EQ(host.Start(0), STEP_OK);
        ASSERT_EQ(host.Phase(), TP_CALLING) << host.Error();
        for (int chair = 0; chair < 4; ++chair) {
            int hand[HAND_LIST_SIZE];
            int n = host.Rules().GetHandCards(chair, hand, HAND_LIST_SIZE);
            // Chair 0 owns positions 0 to 24, chair 3 positions 75 to 99, and the bottom the last
            // eight. Both lists are sorted because only the set of cards matters, not its order in
            // the hand.
            std::vector<int> got(hand, hand + n), want(cards.begin() + 25 * chair, cards.begin() + 25 * chair + 25);
            std::sort(got.begin(), got.end());
            std::sort(want.begin(), want.end());
            EXPECT_EQ(got, want) << "seed " << seed << " chair " << chair;
        }
        std::vector<int> bottom(host.Rules().GetBottom(), host.Rules().GetBottom() + 8);
        // Compared unsorted, so the bottom must keep the scripted order as well.
        EXPECT_EQ(bottom, std::vector<int>(cards.begin() + 100, cards.end()));
        // With no remote chair left to wait for, PlayHand can finish the hand that is under way.
        host.SetRemote(0, false);
        ASSERT_TRUE(host.PlayHand()) << host.Error();
        SetRulesRandom(previous);
    }
}

}  // namespace
