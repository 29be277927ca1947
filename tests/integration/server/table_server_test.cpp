/*
 * Plays hands at an in-process table server through a probe client and checks what goes over the
 * wire against the rules engine. Checker hooks both ends: it compares each notification with the
 * engine at the moment it is built, then compares the built list with the received one. Other
 * tests read engine state through WithTable(), send hand-made records to provoke refusals and
 * time-outs, or steer the server with text commands. The hooks hold references to test locals, so
 * those locals are declared before the server or probe that calls them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "net/util.h"
#include "peers/table/table_wire.h"
#include "table_server_fixture.h"

using namespace table_wire;

namespace {

// The probe's chair. Checks of hidden cards are made from this chair's view: its own cards must be
// shown, those of others zeroed.
constexpr int kChair = 2;

// Reads a little-endian 32-bit field, or 0 when the body ends before it: offset 72 in a 75-byte
// body gives 0. Where 0 is also a valid value, the caller checks the size first.
int Int(const std::vector<BYTE>& b, size_t offset) {
    return offset + 4 <= b.size() ? static_cast<int>(ReadLe32(b.data() + offset)) : 0;
}

std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Sorted, because the wire and the engine may list the same cards in a different order.
std::vector<int> HandOf(CTableHost& host, int chair) {
    int hand[HAND_LIST_SIZE];
    int n = host.Rules().GetHandCards(chair, hand, HAND_LIST_SIZE);
    return Sorted(std::vector<int>(hand, hand + n));
}

struct Sent {
    DWORD id;
    std::vector<BYTE> body;
};

// Checks each notification against the engine as it was when the notification was built, and keeps
// it for the comparison with what the probe received.
class Checker {
public:
    // Runs inside the server while the table is at the state the notification describes; a later
    // look at the engine could already see the next move. A failed ASSERT leaves this method, not
    // the test.
    void Built(const NOTICE& n, CTableHost& host) {
        std::lock_guard<std::mutex> guard(m_lock);
        // Kept before the checks, so that a failed one does not also upset the delivery
        // comparison.
        m_sent.push_back(Sent{n.id, n.body});
        CMavoRules& r = host.Rules();
        const std::vector<BYTE>& b = n.body;
        switch (n.id) {
            case NTF_ROUND_START: {
                ASSERT_EQ(b.size(), sizeof(HAND_START));
                std::vector<int> hand;
                // Unused hand slots hold a negative value and are skipped.
                for (size_t i = 0; i < HAND_LIST_SIZE; ++i)
                    if (Int(b, 72 + 4 * i) >= 0) hand.push_back(Int(b, 72 + 4 * i));
                EXPECT_EQ(Sorted(hand), HandOf(host, kChair));
                EXPECT_EQ(Int(b, 16), r.GetBanker());
                EXPECT_EQ(Int(b, 44), host.Times().firstPlay);
                ++hands;
                if (Int(b, 16) == kChair) ++ownBanker;
                break;
            }
            case NTF_TRUMP_CALLED: {
                int chair = Int(b, 4);
                // A count above 0 is a call, which must now be the best one; 0 is a give-up.
                if (Int(b, 20) > 0) {
                    EXPECT_EQ(Int(b, 8), r.GetCall(chair)->card);
                    EXPECT_EQ(Int(b, 20), r.GetCall(chair)->count);
                    EXPECT_EQ(r.GetBestCaller(), chair);
                } else {
                    EXPECT_EQ(chair, r.GetBanker()) << "only the banker's give-up is told";
                    // The client would take its own give-up for the banker's cue and give up again.
                    EXPECT_NE(chair, kChair) << "the player's own give-up came back to it";
                }
                break;
            }
            case NTF_BANKER_FIXED:
                EXPECT_EQ(Int(b, 0), r.GetBanker());
                EXPECT_EQ(Int(b, 12), r.GetTrumpSuit());
                // The bottom cards go to the banker alone; when another chair is the banker, the
                // probe must see zeros.
                for (size_t i = 0; i < BOTTOM_LIST_SIZE; ++i)
                    EXPECT_EQ(Int(b, 24 + 4 * i), r.GetBanker() == kChair ? r.GetBottom()[i] : 0);
                break;
            case NTF_BOTTOM_BURIED:
                // The same secrecy, but here the chair that buried, at offset 0, decides who sees
                // the cards.
                for (size_t i = 0; i < BOTTOM_LIST_SIZE; ++i)
                    EXPECT_EQ(Int(b, 4 + 4 * i), Int(b, 0) == kChair ? r.GetBottom()[i] : 0);
                break;
            case NTF_COUNTER_CALLED:
                // Calls by other chairs must not show the bottom cards. A count of 0 and the
                // probe's own call are not checked here.
                if (Int(b, 12) > 0 && Int(b, 0) != kChair)
                    for (size_t i = 0; i < BOTTOM_LIST_SIZE; ++i) EXPECT_EQ(Int(b, 20 + 4 * i), 0);
                break;
            case NTF_CARDS_PLAYED: {
                int chair = Int(b, 4);
                // The engine has already taken the play: this is the number of cards left after
                // it.
                EXPECT_EQ(Int(b, 20), r.CountChairCards(chair));
                TABLE_SNAPSHOT s{};
                r.FillSnapshot(kChair, reinterpret_cast<BYTE*>(&s), sizeof s, 0);
                bool complete = Int(b, 12) != 0;
                EXPECT_EQ(Int(b, 8), r.GetCurrentChair());
                // A trick is complete at position 4, or at 0 once the engine has moved on to the
                // next one; 1 to 3 mean that chairs are still to play.
                EXPECT_EQ(complete, s.trickPosition == 0 || s.trickPosition == 4);
                for (int c = 0; c < 4; ++c) {
                    // Four tables of one value per chair, each starting 32 bytes after the last:
                    // chair 2 has its entries at 88, 120, 152 and 184.
                    EXPECT_EQ(Int(b, 80 + 4 * static_cast<size_t>(c)), s.fivesWon[c][0]);
                    EXPECT_EQ(Int(b, 112 + 4 * static_cast<size_t>(c)), s.fivesLost[c][0]);
                    EXPECT_EQ(Int(b, 144 + 4 * static_cast<size_t>(c)), s.fivesWon[c][1]);
                    EXPECT_EQ(Int(b, 176 + 4 * static_cast<size_t>(c)), s.fivesLost[c][1]);
                }
                // The body ends with a counted list: two entries at offset 208 make 212 + 8 = 220
                // bytes.
                EXPECT_EQ(b.size(), 212 + 4 * static_cast<size_t>(Int(b, 208)));
                ++plays;
                break;
            }
            case NTF_ROUND_SCORES:
                for (int c = 0; c < 4; ++c) EXPECT_EQ(Int(b, 4 + 4 * static_cast<size_t>(c)), r.GetTrickPoints(c));
                break;
            case NTF_ROUND_RESULT: {
                ASSERT_EQ(b.size(), sizeof(HAND_RESULT));
                HAND_RESULT kept{};
                ASSERT_GT(r.FillResult(reinterpret_cast<BYTE*>(&kept), sizeof kept, 0), 0);
                // The engine's record, but for the match flag, which the host sets.
                HAND_RESULT sent{};
                std::memcpy(&sent, b.data(), sizeof sent);
                // Bit 0 is the match flag, so it is masked on both sides: 3 and 2 agree here, 3
                // and 4 do not.
                EXPECT_EQ(sent.resultFlags & ~1, kept.resultFlags & ~1);
                // With the flags made equal, memcmp can compare all the rest of the record in one
                // go.
                sent.resultFlags = kept.resultFlags;
                EXPECT_EQ(std::memcmp(&sent, &kept, sizeof sent), 0);
                // Leaves -1 when a result has been built, which is how a test sees that the hand
                // ended.
                lastFlags = Int(b, 4);
                break;
            }
            default:
                break;
        }
    }
    void Received(DWORD id, const std::vector<BYTE>& body) {
        std::lock_guard<std::mutex> guard(m_lock);
        // Seating notices are not part of the comparison. Chair waits are dropped from the built
        // list too; the other two are dropped on this side alone, so the built hook is expected
        // not to see them.
        if (id == NTF_PLAYER_SAT || id == NTF_TABLE_PLAYERS || id == NTF_CHAIR_WAIT) return;
        m_received.push_back(Sent{id, body});
    }
    // What the probe received is what was built, in order.
    void ExpectDelivered() {
        // Call it when the hand is over: a notice built but not yet received would make the counts
        // differ.
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<Sent> sent;
        for (const Sent& s : m_sent)
            if (s.id != NTF_CHAIR_WAIT) sent.push_back(s);
        // Must stop here on a difference, since the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(m_received.size(), sent.size());
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(m_received[i].id, sent[i].id) << i;
            EXPECT_EQ(m_received[i].body, sent[i].body) << i;
        }
    }
    // Read by the test's thread while the server's threads write them.
    std::atomic<int> hands{0}, plays{0}, lastFlags{-1}, ownBanker{0};

private:
    std::mutex m_lock;
    std::vector<Sent> m_sent, m_received;
};

// Set before the probe enters, so that neither side misses a notice. Both hooks keep a reference
// to the checker.
void Hook(TableServer& server, CTableProbe& probe, Checker& checker) {
    server.Service().SetBuiltHook([&checker](const NOTICE& n, CTableHost& host) { checker.Built(n, host); });
    probe.SetNoticeHook([&checker](DWORD id, const std::vector<BYTE>& body) { checker.Received(id, body); });
}

// Compares a snapshot from the wire with the engine's for chair 2, the fields the host sets aside.
void ExpectSnapshot(const std::vector<BYTE>& wire, CTableHost& host) {
    ASSERT_EQ(wire.size(), TABLE_SNAPSHOT_SIZE);
    TABLE_SNAPSHOT engine{}, got{};
    host.Rules().FillSnapshot(kChair, reinterpret_cast<BYTE*>(&engine), sizeof engine, 0);
    // Copied into a struct of its own, so the fields can be read whatever the alignment of the
    // bytes.
    std::memcpy(&got, wire.data(), sizeof got);
    // All 33 slots are compared, the unused ones included, so a hand of a different length fails
    // too.
    EXPECT_EQ(Sorted(std::vector<int>(got.hand, got.hand + 33)), Sorted(std::vector<int>(engine.hand, engine.hand + 33)));
    EXPECT_EQ(got.trickPosition, engine.trickPosition);
    EXPECT_EQ(std::memcmp(got.trickPlayCards, engine.trickPlayCards, sizeof got.trickPlayCards), 0);
    EXPECT_EQ(std::memcmp(got.handCardCounts, engine.handCardCounts, sizeof got.handCardCounts), 0);
    EXPECT_EQ(std::memcmp(got.trickPoints, engine.trickPoints, sizeof got.trickPoints), 0);
    EXPECT_EQ(got.currentChair, engine.currentChair);
    EXPECT_EQ(got.trumpSuit, engine.trumpSuit);
    // The bottom cards are in the snapshot while this chair is the one burying; otherwise the host
    // must have blanked them, although the engine's own copy may hold them.
    bool burier = host.Rules().GetBuryingChair() == kChair;
    for (int i = 0; i < BOTTOM_LIST_SIZE; ++i) EXPECT_EQ(got.bottom[i], burier ? engine.bottom[i] : 0);
    EXPECT_EQ(got.otherPlaySeconds, host.Times().play);
}

TEST(TableServer, WholeHandOverLoopbackMatchesTheEngine) {
    Checker checker;  // outlives the server, whose clock calls it
    TableServer server(TestTable(7));
    CTableProbe probe{PROBE_OPTIONS()};
    Hook(server, probe, checker);
    std::vector<BYTE> enter;
    ASSERT_TRUE(Seat(probe, server, &enter));
    EXPECT_TRUE(enter.empty()) << "no hand runs yet: nothing to rejoin";
    PROBE_HAND hand;
    std::string error;
    ASSERT_TRUE(probe.PlayHand(&hand, &error)) << error;
    EXPECT_EQ(hand.refused, 0);
    // One play for each of the 25 cards dealt to a chair.
    EXPECT_EQ(hand.plays, 25);
    EXPECT_EQ(server.CountEvents("expired chair=2"), 0) << "a player in time is never played for";
    EXPECT_EQ(checker.hands, 1);
    // A lower bound, because the checker counts play notices for all the chairs.
    EXPECT_GE(checker.plays, 25);
    EXPECT_NE(checker.lastFlags, -1);
    checker.ExpectDelivered();
}

// Hands where the player is the banker and gives up itself: its give-up is not sent back to it.
TEST(TableServer, TheBankersOwnGiveUpIsNotSentBackToIt) {
    Checker checker;  // outlives the server, whose clock calls it
    TableServer server(TestTable(1));
    CTableProbe probe{PROBE_OPTIONS()};
    Hook(server, probe, checker);
    ASSERT_TRUE(Seat(probe, server));
    // The seed and the play decide who becomes banker, so up to six hands are played until it is
    // the probe. The check itself is in Checker::Built(), which fails if the probe's own give-up
    // is built as a notice.
    for (int i = 0; i < 6 && checker.ownBanker == 0; ++i) {
        PROBE_HAND hand;
        std::string error;
        ASSERT_TRUE(probe.PlayHand(&hand, &error)) << error;
        EXPECT_EQ(hand.refused, 0);
    }
    EXPECT_GE(checker.ownBanker, 1) << "the player was never the banker";
    checker.ExpectDelivered();
}

TEST(TableServer, EnteringListsTheThreeAutomaticPlayers) {
    TableServer server(TestTable(3));
    CTableProbe probe{PROBE_OPTIONS()};
    std::vector<std::vector<BYTE>> players;
    // Set before entering, because the list may arrive as part of it.
    probe.SetNoticeHook([&](DWORD id, const std::vector<BYTE>& body) {
        if (id == NTF_TABLE_PLAYERS) players.push_back(body);
    });
    ASSERT_TRUE(Seat(probe, server));
    ASSERT_TRUE(probe.Pump(5000, [&] { return !players.empty(); }));
    const std::vector<BYTE>& b = players[0];
    // A 64-byte head, then one entry per chair: chair 2's starts at 64 + 2 * sizeof(PLAYER_ENTRY).
    ASSERT_EQ(b.size(), 64 + 4 * sizeof(PLAYER_ENTRY));
    EXPECT_EQ(Int(b, 8), 4);
    const char* names[] = {"机器人一", "机器人二", "机器人三"};
    int automatic = 0;
    for (int chair = 0; chair < 4; ++chair) {
        PLAYER_ENTRY entry;
        std::memcpy(&entry, b.data() + 64 + sizeof(PLAYER_ENTRY) * static_cast<size_t>(chair), sizeof entry);
        EXPECT_EQ(entry.chair, chair);
        EXPECT_EQ(Int(b, 12 + 4 * static_cast<size_t>(chair)), entry.userId);
        if (chair == kChair) {
            EXPECT_EQ(entry.userId, 777);
            continue;
        }
        // Automatic players are numbered in chair order with the probe's chair left out: chairs 0,
        // 1 and 3 have 9001, 9002 and 9003.
        EXPECT_EQ(entry.userId, 9001 + automatic);
        EXPECT_STREQ(entry.userName, names[automatic]);
        ++automatic;
    }
}

TEST(TableServer, MidTrickStateAndRejoinAfterADrop) {
    Checker checker;  // outlives the server, whose clock calls it
    TableServer server(TestTable(9));
    auto probe = std::make_unique<CTableProbe>(PROBE_OPTIONS());
    ASSERT_TRUE(Seat(*probe, server));
    // The probe stops playing after its fifth play, which holds the table in the middle of the
    // hand.
    probe->SetPauseAfterPlays(5);
    PROBE_HAND hand;
    std::string error;
    ASSERT_TRUE(probe->PlayHand(&hand, &error)) << error;
    ASSERT_TRUE(probe->Paused());
    // Wait until the table stands at the probe's turn (nothing moves until it plays).
    bool atTurn = false;
    // At most 500 rounds of 10 ms. The host pointer is tested because there may be no hand to look
    // at.
    for (int i = 0; i < 500 && !atTurn; ++i) {
        server.Service().WithTable([&](CTableHost* host) { atTurn = host && host->TurnChair() == kChair; });
        if (!atTurn) probe->Pump(10);
    }
    ASSERT_TRUE(atTurn);
    DWORD code = 0;
    std::vector<BYTE> state;
    ASSERT_TRUE(probe->GetTableState(&code, &state));
    ASSERT_EQ(code, RC_OK);
    // The paused probe holds the turn, so the engine still stands where it did when the state was
    // sent.
    server.Service().WithTable([&](CTableHost* host) { ExpectSnapshot(state, *host); });

    EXPECT_EQ(server.Command("drop"), "ok drop");
    // The server must have noticed the drop before the same player enters again.
    ASSERT_TRUE(server.WaitEvent("closed "));
    probe.reset();
    auto again = std::make_unique<CTableProbe>(PROBE_OPTIONS());
    std::vector<BYTE> enter;
    ASSERT_TRUE(Seat(*again, server, &enter));
    // With a hand running, entering returns a snapshot instead of the empty data of a first entry.
    server.Service().WithTable([&](CTableHost* host) { ExpectSnapshot(enter, *host); });
    // The rest of the hand: the probe knows its hand from the snapshot it rejoined with.
    server.Service().SetBuiltHook([&checker](const NOTICE& n, CTableHost& host) { checker.Built(n, host); });
    // Pumping alone plays the hand out. The first five plays were not hooked, so the lists are not
    // compared; the built result ends the wait.
    ASSERT_TRUE(again->Pump(60000, [&] { return checker.lastFlags != -1; })) << "the hand did not end";
}

TEST(TableServer, SilentClientIsPlayedForAndEarlyTimeoutIgnored) {
    // A pace long enough to find chair 3 at its turn.
    TABLE_OPTIONS options = TestTable(12);
    options.paceMs = 50;
    TableServer server(options);
    CTableProbe probe{PROBE_OPTIONS()};
    probe.SetSilent(true);
    ASSERT_TRUE(Seat(probe, server));
    ASSERT_TRUE(probe.StartHand());
    // A next-seat time-out in chair 3's name while chair 3's clock still runs is not taken.
    bool chair3Turn = false;
    // Polls every millisecond or so, because the turn lasts about as long as the 50 ms pace; 20000
    // rounds bound the wait.
    for (int i = 0; i < 20000 && !chair3Turn; ++i) {
        server.Service().WithTable([&](CTableHost* host) {
            chair3Turn = host && host->TurnChair() == 3 && !host->ClockRanOut(3);
        });
        if (!chair3Turn) probe.Pump(1);
    }
    ASSERT_TRUE(chair3Turn);
    {
        std::vector<BYTE> record(PLAY_RECORD_HEADER_SIZE, 0);
        // The record names chair 3 and its player 9003 as the one to play for, and chair 2 with
        // user 777 as the sender.
        WriteLe32(record.data() + 0, 9003);
        WriteLe32(record.data() + 12, 3);
        WriteLe32(record.data() + 20, 4);
        WriteLe32(record.data() + 24, kChair);
        WriteLe32(record.data() + 28, 777);
        // Sent without waiting for a reply; the event line below tells what became of it.
        probe.Request(REQ_PLAY_CARDS, record, false, nullptr, nullptr);
        EXPECT_TRUE(server.WaitEvent("timeout ignored chair=3"));
    }
    PROBE_HAND hand;
    std::string error;
    // RunHand() rather than PlayHand(), since StartHand() has already begun this hand.
    ASSERT_TRUE(probe.RunHand(&hand, &error)) << error;
    EXPECT_EQ(hand.plays, 0) << "the silent probe played nothing itself";
    EXPECT_GT(server.CountEvents("notify 221170"), 0);
    // A lower bound: the prefix matches every expiry of chair 2's clock, whatever it was due to
    // do.
    EXPECT_GE(server.CountEvents("expired chair=2"), 25) << "each play made for it is said";
    EXPECT_EQ(server.CountEvents("timeout taken"), 0);
}

TEST(TableServer, TheGraceOptionReachesTheTableAndOnlyIt) {
    // Many clients on one machine lag behind fast automatic players: the soak gives them a longer grace.
    for (int grace : {-1, 0, 20}) {
        SCOPED_TRACE(grace);
        TABLE_OPTIONS options = TestTable(3);
        options.graceSeconds = grace;
        TableServer server(options);
        CTableProbe probe{PROBE_OPTIONS()};
        ASSERT_TRUE(Seat(probe, server));
        server.Service().WithTable([&](CTableHost* host) {
            ASSERT_NE(host, nullptr);
            EXPECT_EQ(host->Times().grace, grace < 0 ? TABLE_TIMES().grace : grace);
            EXPECT_EQ(host->Times().play, FastTableTimes().play) << "the fast clocks stay";
        });
    }
}

TEST(TableServer, MatchOfTwoHandsEndsAndANewOneStarts) {
    TableServer server(TestTable(5));
    // Given before the first hand, so that hand counts as the first of the two.
    EXPECT_EQ(server.Command("match hands=2"), "ok match");
    CTableProbe probe{PROBE_OPTIONS()};
    ASSERT_TRUE(Seat(probe, server));
    PROBE_HAND hand;
    std::string error;
    ASSERT_TRUE(probe.PlayHand(&hand, &error)) << error;
    // Bit 0 set means that the match goes on after this hand.
    EXPECT_TRUE(hand.result.resultFlags & 1);
    ASSERT_TRUE(probe.PlayHand(&hand, &error)) << error;
    EXPECT_FALSE(hand.result.resultFlags & 1) << "the match ends with its second hand";
    ASSERT_TRUE(probe.PlayHand(&hand, &error)) << error;
    EXPECT_EQ(hand.result.boutNumber, 1) << "a new match";
    EXPECT_EQ(hand.refused, 0);
}

// One bad request: the record to send, the reply code it must get and the start of the event line
// it must leave.
struct WireRefusal {
    const char* name;
    DWORD id;
    std::vector<BYTE> record;
    DWORD code;
    const char* event;
};

// A zeroed record with the sender's user at offset 0 and chair at 12, the fields the server checks
// against the connection. The size must be at least 16, or the writes pass the end.
std::vector<BYTE> Head(size_t size, int user, int chair) {
    std::vector<BYTE> r(size, 0);
    WriteLe32(r.data(), static_cast<DWORD>(user));
    WriteLe32(r.data() + 8, 4);
    WriteLe32(r.data() + 12, static_cast<DWORD>(chair));
    return r;
}

TEST(TableServer, RefusalsOverTheWire) {
    TableServer server(TestTable(8));
    CTableProbe probe{PROBE_OPTIONS()};
    // The probe must not act by itself between the hand-made requests.
    probe.SetSilent(true);
    ASSERT_TRUE(Seat(probe, server));
    std::vector<BYTE> play = Head(PLAY_RECORD_HEADER_SIZE + 4, 777, kChair);
    WriteLe32(play.data() + 100, 2);  // two cards announced, one sent
    const WireRefusal cases[] = {
        {"a call shorter than its record", REQ_CALL_TRUMP, Head(20, 777, kChair), RC_BAD_PARAMETER,
         "refused call-trump short-record"},
        {"a bury shorter than its record", REQ_BURY_BOTTOM, Head(48, 777, kChair), RC_BAD_PARAMETER,
         "refused bury-bottom short-record"},
        {"another chair in the head", REQ_CALL_TRUMP, Head(48, 777, 1), RC_NO_PERMISSION,
         "refused call-trump not-your-chair"},
        {"another user in the head", REQ_GET_TABLE_STATE, Head(32, 9001, kChair), RC_NO_PERMISSION,
         "refused get-table-state not-your-chair"},
        {"a play whose count is not its length", REQ_PLAY_CARDS, play, RC_BAD_PARAMETER,
         "refused play-cards bad-count"},
        {"a bury before any hand", REQ_BURY_BOTTOM, Head(160, 777, kChair), RC_NO_PERMISSION,
         "refused bury-bottom no-permission"},
    };
    // All the cases share one connection, so each also shows that the refusal before it did not
    // close it. Events are waited for in the order of the requests, as WaitEvent() does not go
    // back.
    for (const WireRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        DWORD code = 0;
        ASSERT_TRUE(probe.Request(c.id, c.record, true, &code, nullptr));
        EXPECT_EQ(code, c.code);
        EXPECT_TRUE(server.WaitEvent(c.event, 3000));
    }
    // None of the refused requests may have started a hand.
    std::string state = server.Command("state");
    EXPECT_NE(state.find("phase=waiting"), std::string::npos) << state;
    EXPECT_NE(state.rfind("ok state"), std::string::npos);
}

TEST(TableServer, ScriptedDealReachesThePlayersHand) {
    TableServer server(TestTable(6));
    std::string line = "deal";
    std::vector<int> cards;
    // 41 and 108 have no common factor, so this gives each code once in a mixed order: 5, 46, 87,
    // 20 and so on.
    for (int i = 0; i < CARD_COUNT; ++i) cards.push_back((i * 41 + 5) % CARD_COUNT);
    for (int card : cards) line += " " + std::to_string(card);
    // A deal that does not list every card is turned down, and the full one after it is still
    // taken.
    EXPECT_EQ(server.Command("deal 1 2 3"), "error deal takes each of the 108 codes once");
    EXPECT_EQ(server.Command(line), "ok deal");
    CTableProbe probe{PROBE_OPTIONS()};
    std::vector<int> dealt;
    probe.SetNoticeHook([&](DWORD id, const std::vector<BYTE>& body) {
        // Keeps the first hand dealt and ignores any later start.
        if (id != NTF_ROUND_START || !dealt.empty()) return;
        for (size_t i = 0; i < HAND_LIST_SIZE; ++i)
            if (Int(body, 72 + 4 * i) >= 0) dealt.push_back(Int(body, 72 + 4 * i));
    });
    ASSERT_TRUE(Seat(probe, server));
    PROBE_HAND hand;
    std::string error;
    ASSERT_TRUE(probe.PlayHand(&hand, &error)) << error;
    // The script is dealt in blocks of 25 by chair, so chair 2 has positions 50 to 74; the first
    // of them is (50 * 41 + 5) % 108 = 3.
    EXPECT_EQ(Sorted(dealt), Sorted(std::vector<int>(cards.begin() + 25 * kChair, cards.begin() + 25 * kChair + 25)));
}

TEST(TableServer, ChatAltComesBackToThePlayerAndPlainChatDoesNot) {
    TableServer server(TestTable(9));
    CTableProbe probe{PROBE_OPTIONS()};
    std::mutex lock;
    std::vector<std::vector<BYTE>> chats;
    probe.SetNoticeHook([&](DWORD id, const std::vector<BYTE>& body) {
        std::lock_guard<std::mutex> guard(lock);
        // Texts sent as 201211 come back under 201210, the id of plain chat, so both kinds would
        // be caught here.
        if (id == 201210) chats.push_back(body);
    });
    ASSERT_TRUE(Seat(probe, server));
    auto chat = [&](DWORD id, const std::string& text, size_t size) {
        std::vector<BYTE> record = Head(size, 777, kChair);
        // The text starts at offset 48, which leaves 80 bytes in a 128-byte record; anything
        // longer is cut to fit.
        memcpy(record.data() + 48, text.data(), std::min(text.size(), size - 48));
        ASSERT_TRUE(probe.Request(id, record, false, nullptr, nullptr));
    };
    chat(201211, "hello<z=3>", 128);
    ASSERT_TRUE(server.WaitEvent("chat chat-alt chair=2 bytes=10", 3000));
    chat(201210, "echoed by the sender", 128);
    ASSERT_TRUE(server.WaitEvent("chat chat chair=2 bytes=20", 3000));
    // A text that fills the record without its NUL is cut at 61 bytes.
    chat(201211, std::string(80, 'x'), 128);
    ASSERT_TRUE(server.WaitEvent("chat chat-alt chair=2 bytes=61", 3000));
    // 40 bytes end before the text would start, so the request is refused and must add nothing to
    // the chats.
    std::vector<BYTE> shortRecord = Head(40, 777, kChair);
    DWORD code = 0;
    ASSERT_TRUE(probe.Request(201211, shortRecord, true, &code, nullptr));
    EXPECT_EQ(code, RC_BAD_PARAMETER);
    probe.Pump(3000, [&] {
        std::lock_guard<std::mutex> guard(lock);
        return chats.size() >= 2;
    });
    // A little longer, to give an unwanted third chat time to arrive before the count.
    probe.Pump(100);
    // Taken after the last Pump(), because the hook needs the same lock to store a chat.
    std::lock_guard<std::mutex> guard(lock);
    ASSERT_EQ(chats.size(), 2u) << "one for each chat-alt, none for the chat with its own echo";
    EXPECT_EQ(Int(chats[0], 0), 777);
    EXPECT_EQ(Int(chats[0], 12), kChair);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(chats[0].data() + 48)), "hello<z=3>");
    // Reading up to the NUL also shows that the cut text was sent on with its end marked.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(chats[1].data() + 48)), std::string(61, 'x'));
}

}  // namespace
