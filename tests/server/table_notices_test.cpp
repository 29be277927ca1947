// Every notification built for every chair over whole hands: a chair sees its own hand, the bottom
// only when it takes it, buried cards only when it buried them; everything else of theirs is 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "net/util.h"
#include "peers/server/table_notices.h"
#include "peers/table/table_wire.h"
#include "rules/rules_random.h"

using namespace table_wire;

namespace {

// Plays seeded hands on a table host and inspects what each chair would be sent. The test attaches
// an observer to the host; for each event the observer builds a notice and a snapshot per chair
// and compares their card fields with the rules engine's own state. Notice cards are read from the
// raw body as little-endian ints at fixed offsets, and an offset past the end of the body reads as
// 0, the same value a hidden card has.
int Int(const std::vector<BYTE>& b, size_t offset) {
    return offset + 4 <= b.size() ? static_cast<int>(ReadLe32(b.data() + offset)) : 0;
}

std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

class AllChairs : public ITableObserver {
public:
    explicit AllChairs(CTableHost& host) : m_host(host) {}
    void OnTableEvent(const TABLE_EVENT& e) override {
        CMavoRules& r = m_host.Rules();
        for (int chair = 0; chair < 4; ++chair) {
            NOTICE n;
            // Building nothing is accepted for a failed throw alone. For another event kind the
            // expectation fails, and the chair's snapshot check is skipped as well.
            if (!BuildNotice(m_host, e, chair, 0, &n)) {
                EXPECT_EQ(e.kind, TABLE_EVENT::THROW_FAILED);
                continue;
            }
            const std::vector<BYTE>& b = n.body;
            switch (n.id) {
                case NTF_ROUND_START: {
                    std::vector<int> hand;
                    // Negative entries are empty slots. Both sides are sorted, so the order of the
                    // cards is free, but a missing or extra card fails.
                    for (size_t i = 0; i < HAND_LIST_SIZE; ++i)
                        if (Int(b, 72 + 4 * i) >= 0) hand.push_back(Int(b, 72 + 4 * i));
                    int own[HAND_LIST_SIZE];
                    int count = r.GetHandCards(chair, own, HAND_LIST_SIZE);
                    EXPECT_EQ(Sorted(hand), Sorted(std::vector<int>(own, own + count)));
                    break;
                }
                case NTF_BANKER_FIXED:
                    for (size_t i = 0; i < BOTTOM_LIST_SIZE; ++i)
                        EXPECT_EQ(Int(b, 24 + 4 * i), chair == r.GetBanker() ? r.GetBottom()[i] : 0);
                    break;
                case NTF_BOTTOM_BURIED:
                    for (size_t i = 0; i < BOTTOM_LIST_SIZE; ++i)
                        EXPECT_EQ(Int(b, 4 + 4 * i), chair == e.chair ? e.cards[i] : 0);
                    // Counted once per chair, so one burial adds 4.
                    ++buried;
                    break;
                case NTF_COUNTER_CALLED:
                    // A call with no cards is neither compared nor counted, so overCalls grows
                    // only after a bottom comparison.
                    if (e.call.count == 0) break;
                    for (size_t i = 0; i < BOTTOM_LIST_SIZE; ++i)
                        EXPECT_EQ(Int(b, 20 + 4 * i), chair == e.chair ? r.GetBottom()[i] : 0);
                    ++overCalls;
                    break;
                default:
                    break;
            }
            // The snapshot at any moment: the own hand only, the bottom only for its holder.
            std::vector<BYTE> s = SnapshotFor(m_host, chair);
            TABLE_SNAPSHOT snapshot;
            std::memcpy(&snapshot, s.data(), sizeof snapshot);
            int own[HAND_LIST_SIZE];
            int count = r.GetHandCards(chair, own, HAND_LIST_SIZE);
            std::vector<int> hand;
            for (int card : snapshot.hand)
                if (card >= 0) hand.push_back(card);
            EXPECT_EQ(Sorted(hand), Sorted(std::vector<int>(own, own + count)));
            // While burying, the chair on turn holds the bottom; in later phases it is the burying
            // chair, and during calling no chair counts as holder.
            bool holder = m_host.Phase() == TP_BURYING ? chair == m_host.TurnChair()
                                                       : chair == r.GetBuryingChair() && m_host.Phase() != TP_CALLING;
            // Zero and negative entries both count as not shown. Once the hand is over, the check
            // no longer applies.
            if (m_host.HandRunning() && !holder)
                for (int card : snapshot.bottom) EXPECT_LE(card, 0);
        }
    }
    int buried = 0, overCalls = 0;

private:
    CTableHost& m_host;
};

TEST(TableNotices, NoChairSeesAnotherChairsCards) {
    int buried = 0, overCalls = 0;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        CSeededRulesRandom random(seed);
        // The generator in use until now is kept so that it can go back in after this seed's three
        // hands.
        IRulesRandom* previous = SetRulesRandom(&random);
        CTableHost host;
        AllChairs observer(host);
        host.SeatPlayers();
        host.SetObserver(&observer);
        for (int hand = 0; hand < 3; ++hand) ASSERT_TRUE(host.PlayHand()) << host.Error();
        buried += observer.buried;
        overCalls += observer.overCalls;
        SetRulesRandom(previous);
    }
    // Without these two expectations the test could pass with the bottom comparisons never reached
    // in its 36 hands.
    EXPECT_GT(buried, 0);
    EXPECT_GT(overCalls, 0) << "some hand must have a counter-call that takes the bottom";
}

}  // namespace
