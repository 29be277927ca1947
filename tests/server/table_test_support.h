// A table of three automatic chairs and one remote chair driven by the test, on the table's own clock.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "peers/table/table_host.h"
#include "rules/rules_random.h"

class RecordingObserver : public ITableObserver {
public:
    void OnTableEvent(const TABLE_EVENT& event) override { events.push_back(event); }
    int Count(TABLE_EVENT::Kind kind) const {
        int n = 0;
        for (const auto& e : events) n += e.kind == kind;
        return n;
    }
    std::vector<TABLE_EVENT> events;
};

class RemoteChairTable {
public:
    explicit RemoteChairTable(uint64_t seed, int remote = 2) : m_random(seed), m_remote(remote) {
        m_previous = SetRulesRandom(&m_random);
        host.SeatPlayers();
        host.SetChecking(true);
        host.SetRemote(remote, true);
        host.SetObserver(&observer);
        host.Tick(0);
        EXPECT_EQ(host.Start(remote), STEP_OK);
    }
    ~RemoteChairTable() { SetRulesRandom(m_previous); }

    // Runs the table, letting the remote chair act as an automatic player would, until the remote
    // chair has the turn in `phase` (and, when given, `when` holds). False when the hand ended first.
    template <typename When>
    bool Reach(TABLE_PHASE phase, When when) {
        for (int guard = 0; guard < 2000; ++guard) {
            if (!host.HandRunning()) return false;
            if (host.Phase() == phase && host.TurnChair() == m_remote && when()) return true;
            if (host.Phase() == TP_CALLING) {
                if (host.Rules().GetBanker() == m_remote && !host.HasGivenUp(m_remote))
                    host.Call(m_remote, -1, 0, -1);
                else
                    host.Acknowledge(m_remote);
            } else if (host.TurnChair() == m_remote) {
                host.Expire(m_remote);
                continue;
            }
            host.Tick(host.Now());
            if (host.TurnChair() != m_remote && host.Phase() != TP_CALLING) {
                int64_t due = host.NextDue();
                if (due >= 0 && due > host.Now()) host.Tick(due);
            }
        }
        return false;
    }
    bool Reach(TABLE_PHASE phase) {
        return Reach(phase, [] { return true; });
    }

    // The engine's state as every chair's snapshot, the card table and the kind vectors (the table
    // view would carry the engine's clock stamps, which move by themselves).
    std::vector<BYTE> State() {
        std::vector<BYTE> bytes;
        CMavoRules& rules = host.Rules();
        for (int chair = 0; chair < 4; ++chair) {
            TABLE_SNAPSHOT snapshot{};
            rules.FillSnapshot(chair, reinterpret_cast<BYTE*>(&snapshot), sizeof snapshot, 0);
            const BYTE* p = reinterpret_cast<const BYTE*>(&snapshot);
            bytes.insert(bytes.end(), p, p + sizeof snapshot);
            const BYTE* kinds = reinterpret_cast<const BYTE*>(rules.GetChairKinds(chair));
            bytes.insert(bytes.end(), kinds, kinds + KIND_VECTOR_SIZE * sizeof(int));
        }
        const CCardTable& table = rules.GetCardTable();
        for (int i = 0; i < table.GetSize(); ++i) {
            const CARD_ENTRY& e = table[i];
            for (int v : {e.card, e.status, e.owner}) bytes.insert(bytes.end(), reinterpret_cast<const BYTE*>(&v), reinterpret_cast<const BYTE*>(&v) + sizeof v);
        }
        for (int v : {rules.GetStatusWord(), rules.GetCurrentChair(), rules.GetBestCaller(), rules.GetGiveUpCount(),
                      rules.GetBuryingChair(), rules.GetTrumpSuit()})
            bytes.insert(bytes.end(), reinterpret_cast<const BYTE*>(&v), reinterpret_cast<const BYTE*>(&v) + sizeof v);
        return bytes;
    }

    std::vector<int> Hand(int chair) {
        int hand[HAND_LIST_SIZE];
        int n = host.Rules().GetHandCards(chair, hand, HAND_LIST_SIZE);
        return std::vector<int>(hand, hand + n);
    }

    CTableHost host;
    RecordingObserver observer;

private:
    CSeededRulesRandom m_random;
    IRulesRandom* m_previous;
    int m_remote;
};
