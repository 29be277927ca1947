#pragma once
// Shared by the rules tests: a consistency check of the card table against the chairs' kind
// vectors, and an engine whose hands, bout and levels a test can lay out.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/path.h"
#include "rules/mavo_rules.h"

namespace rules_test {

constexpr int kChairs = 4;

// Every card of the deck is in the table exactly once with its own suit and face; held cards have
// an owner; every chair's kind vector counts exactly the cards it holds.
inline ::testing::AssertionResult KindsMatchCardTable(const CMavoRules& rules) {
    const CCardTable& table = rules.GetCardTable();
    if (table.GetSize() != 0 && table.GetSize() != rules.GetCardCount())
        return ::testing::AssertionFailure() << "the table holds " << table.GetSize() << " cards";
    bool seen[CARD_COUNT] = {};
    int kinds[MAX_CHAIRS][KIND_VECTOR_SIZE] = {};
    for (int i = 0; i < table.GetSize(); ++i) {
        const CARD_ENTRY& entry = table[i];
        if (!IsCardCode(entry.card)) return ::testing::AssertionFailure() << "entry " << i << " is no card";
        if (seen[entry.card])
            return ::testing::AssertionFailure() << "card " << entry.card << " appears twice";
        seen[entry.card] = true;
        if (entry.suit != CardSuit(entry.card) || entry.face != CardFace(entry.card))
            return ::testing::AssertionFailure() << "entry " << i << " has the wrong suit or face";
        switch (entry.status) {
            case CS_IN_HAND:
                if (entry.owner < 0 || entry.owner >= rules.GetChairCount())
                    return ::testing::AssertionFailure()
                           << "held card " << entry.card << " has owner " << entry.owner;
                ++kinds[entry.owner][entry.suit * 14 + entry.face];
                break;
            case CS_NONE:
                if (entry.owner != -1)
                    return ::testing::AssertionFailure()
                           << "card " << entry.card << " in the deck has an owner";
                break;
            case CS_BURIED:
            case CS_PLAYED:
                break;
            default:
                return ::testing::AssertionFailure()
                       << "card " << entry.card << " has status " << entry.status;
        }
    }
    for (int chair = 0; chair < MAX_CHAIRS; ++chair) {
        const int* counted = rules.GetChairKinds(chair);
        for (int kind = 0; kind < KIND_VECTOR_SIZE; ++kind) {
            if (counted[kind] != kinds[chair][kind])
                return ::testing::AssertionFailure()
                       << "chair " << chair << " counts " << counted[kind] << " of kind " << kind
                       << " but holds " << kinds[chair][kind];
        }
    }
    return ::testing::AssertionSuccess();
}

// The cards a chair holds, in table order.
inline std::vector<int> HandOf(CMavoRules& rules, int chair) {
    int cards[HAND_LIST_SIZE];
    int n = rules.GetHandCards(chair, cards, HAND_LIST_SIZE);
    return std::vector<int>(cards, cards + n);
}

// A standard engine whose state a test sets up directly.
class CTestMavoRules : public CMavoRules {
public:
    explicit CTestMavoRules(int options = STANDARD_RULES_OPTIONS)
        : CMavoRules(-1, -1, 1, kChairs, options, 0, 3, 108, 2, 33, 8, 59, 14, 17, STANDARD_TRACTOR_MIN_RUN,
                     30, 4, 2, 400, 0, 100, 2, 40, 40, 80, 1, 13) {}

    void SetBout(int bout) { m_boutCount = bout; }
    void SetBankerChair(int chair) { m_banker = chair; }
    void SetResultFlagWord(int flags) { m_resultFlags = flags; }
    // Every chair on the level, which is also the trump level.
    void SetAllLevels(int level) {
        std::fill(m_levels, m_levels + MAX_CHAIRS, level);
        m_trumpLevel = level;
    }
    void SetTrump(int suit, int level) {
        m_trumpSuit = suit;
        m_trumpLevel = level;
    }
    // Settlement state.
    void SetEndReasonWord(int reason) { m_endReason = reason; }
    void SetChairTrickPoints(int chair, int points) { m_trickPoints[chair] = points; }
    void SetStartParam(int index, int value) { m_startParams[index] = value; }
    void SetStakeAndBase(int stake, int base) {
        m_stake = stake;
        m_baseScore = base;
    }
    void SetOptionWord(int options) { m_options = options; }

    // Lays the deck out in this order and deals it from the first chair at the start index.
    void DealDeck(const std::vector<int>& order, int firstChair, int startIndex = 0) {
        CDWordArray deck;
        for (int card : order) deck.Add(static_cast<DWORD>(card));
        m_cardTable.RemoveAll();
        std::fill(&m_chairKinds[0][0], &m_chairKinds[0][0] + MAX_CHAIRS * KIND_VECTOR_SIZE, 0);
        BuildCardTable(deck);
        m_dealStartIndex = startIndex;
        m_firstDealChair = firstChair;
        Deal();
    }

    // Deals from chair 0 so that each chair gets the listed cards (at most 25) and the bottom the
    // listed ones (at most 8); the rest of the deck fills the gaps in code order.
    void DealHands(const std::array<std::vector<int>, kChairs>& hands, const std::vector<int>& bottom = {}) {
        std::vector<int> order(CARD_COUNT, -1);
        std::vector<bool> used(CARD_COUNT, false);
        for (int chair = 0; chair < kChairs; ++chair) {
            // Dealing from chair 0 in turn order, chair c takes every fourth card from (4 - c) % 4.
            int offset = (kChairs - chair) % kChairs;
            for (size_t r = 0; r < hands[chair].size(); ++r) {
                order[r * kChairs + offset] = hands[chair][r];
                used[hands[chair][r]] = true;
            }
        }
        for (size_t k = 0; k < bottom.size(); ++k) {
            order[100 + k] = bottom[k];
            used[bottom[k]] = true;
        }
        int next = 0;
        for (int& slot : order) {
            if (slot != -1) continue;
            while (used[next]) ++next;
            slot = next;
            used[next] = true;
        }
        DealDeck(order, 0);
    }

    // Seats four host users with ids 101..104.
    void SeatFourUsers(int score = 100, int holding = 1000) {
        for (int chair = 0; chair < kChairs; ++chair)
            SeatUser(chair, std::make_unique<CHostUser>(101 + chair, score, holding));
    }
};

// Points the executable's folder at a fresh temporary folder for a test's settings files.
class ModuleFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/mavo-rules-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        SetModuleFolderOverride((m_folder + "/").c_str());
    }
    void TearDown() override {
        SetModuleFolderOverride(nullptr);
        std::filesystem::remove_all(m_folder);
    }
    void WriteFile(const std::string& name, const std::string& text) {
        std::ofstream(m_folder + "/" + name, std::ios::binary) << text;
        // Another write within the same clock tick must still be seen.
        std::filesystem::last_write_time(
            m_folder + "/" + name,
            std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++m_bump));
    }
    std::string ReadFile(const std::string& name) {
        std::ifstream in(m_folder + "/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string m_folder;
    int m_bump = 0;
};

}  // namespace rules_test
