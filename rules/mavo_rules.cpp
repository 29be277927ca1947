/*
 * Sets up and resets the rules state, reads the per-table settings, loads and stores a test deal,
 * and decides how cards and plays rank. Ranking works on kind numbers, suit * 14 + face:
 * GetPlayType turns a card list into a kind vector and classifies it, and ComparePlays then
 * handles the five-ten-king itself and leaves other plays to the base class. Results also depend
 * on shared state, since m_options and m_status change how CompareTrumpKinds orders level cards.
 * Reset runs the base reset first and then clears this class's own fields.
 */
#include "rules/mavo_rules.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/base/path.h"
#include "platform/base/profile.h"

// Indexed by tractor width. CheckThrow takes a 0 to mean that no tractor of that width is searched
// for; widths 2 and 3 need a run of at least 2.
const int STANDARD_TRACTOR_MIN_RUN[TRACTOR_RUN_TABLE_SIZE] = {0, 0, 2, 2};

namespace {

constexpr int kSuitJokers = 4;
constexpr int kNoTrump = 4;
// Face numbers are one below the printed value, so "10" is 9 and "K" is 12 in IsFiveTenKing.
constexpr int kFaceThree = 2;
constexpr int kFaceFive = 4;
constexpr int kHearts = 2;
constexpr int kDiamonds = 0;
constexpr int kClubs = 1;

const char kServerIni[] = "MaVoSvr.ini";
const char kDealSection[] = "StartDeal";
constexpr int kMaxChairFields = 60;
constexpr int kDealValueSize = 1024;

bool IsRedFive(int suit, int face) {
    return face == kFaceFive && (suit == kDiamonds || suit == kHearts);
}

// A card code written in the settings file, or -1 when the text is not one.
int ParseCardField(const char* text) {
    // strtol sets errno only on failure, so an old value has to be cleared first. Trailing blanks
    // are accepted: "12 " can be a card, while "12x" and an empty field give -1.
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    if (end == text || (end && *end) || errno || !IsCardCode(static_cast<int>(value))) return -1;
    return static_cast<int>(value);
}

}  // namespace

CMavoRules::CMavoRules(int tableNo, int stakeBase, int scoreUnit, int chairCount, int options, int spareParam,
                       int chairCounterLimit, int cardCount, int deckCount, int maxHandCards, int bottomCount,
                       int kindCount, int kindStride, int shortKindCount, const int* tractorMinRun,
                       int firstPlaySeconds, int recordParamA, int recordParamB, int instantWinBid,
                       int instantWinLowBid, int defaultBid, int recordParamC, int recordParamD,
                       int levelStepPoints, int attackerThreshold, int startLevel, int topLevel)
    : CTrumpRules(tableNo, stakeBase, scoreUnit, chairCount, options, spareParam, chairCounterLimit,
                  cardCount, deckCount, maxHandCards, bottomCount, kindCount, kindStride, shortKindCount,
                  tractorMinRun, firstPlaySeconds, recordParamA, recordParamB, instantWinBid,
                  instantWinLowBid, defaultBid, recordParamC, recordParamD, levelStepPoints,
                  attackerThreshold, startLevel, topLevel),
      m_otherPlaySeconds(30),
      m_leastBout(0),
      m_matchWord(0) {
    std::memset(m_capturedFives, 0, sizeof(m_capturedFives));
    // A full reset also reads the settings file under m_tableNo, so the base constructor must have
    // run first. An override in a derived class is not reached from here.
    CMavoRules::Reset(1);
}

CMavoRules::~CMavoRules() = default;

CMavoRules MakeStandardMavoRules(int tableNo) {
    // The numbers depend on each other: (108 - 8) / 4 gives 25 cards a chair, and 25 plus the 8
    // bottom cards is the hand limit of 33. The highest kind is the face 2 joker, 4 * 14 + 2 = 58,
    // hence 59 kinds.
    return CMavoRules(tableNo, -1, 1, 4, STANDARD_RULES_OPTIONS, 0, 3, 108, 2, 33, 8, 59, 14, 17,
                      STANDARD_TRACTOR_MIN_RUN, 30, 4, 2, 400, 0, 100, 2, 40, 40, 80, 1, 13);
}

// ---- reset and settings ----

std::string CMavoRules::GetServerIniPath() {
    return ModuleFilePath(kServerIni);
}

// Each setting is a section of its own and the table number is the key inside it, so one file
// serves many tables. A missing key gives defaultValue.
int CMavoRules::ReadTableInt(const char* section, int defaultValue) {
    char key[16];
    std::snprintf(key, sizeof(key), "%d", m_tableNo);
    return static_cast<int>(GetPrivateProfileInt(section, key, defaultValue, GetServerIniPath().c_str()));
}

void CMavoRules::ReadMatchSettings() {
    m_leastRank = ReadTableInt("leastrank", 0);
    m_leastBout = ReadTableInt("leastbout", 0);
    // Reading the match settings also wipes the score history, so calling this in the middle of a
    // match loses the scores.
    std::memset(m_scoreHistory, 0, sizeof(m_scoreHistory));
    std::memset(m_historyTotals, 0, sizeof(m_historyTotals));
    m_matchWord = 0;
}

void CMavoRules::ReadTimeLimits() {
    m_firstPlaySeconds = ReadTableInt("FirstThrowTime", 30);
    m_otherPlaySeconds = ReadTableInt("OtherThrowTime", 30);
}

void CMavoRules::ResetGameState(int full) {
    if (full) ReadMatchSettings();
    std::memset(m_fivesWon, 0, sizeof(m_fivesWon));
    std::memset(m_fivesLost, 0, sizeof(m_fivesLost));
    std::memset(m_failedThrows, 0, sizeof(m_failedThrows));
    m_roundFlags[0] = 0;
    m_buryingChair = -1;
    m_settleWord = -1;
    std::memset(m_settleA, 0, sizeof(m_settleA));
    std::memset(m_settleB, 0, sizeof(m_settleB));
    // A reset with full at 0 keeps these two flags and the score history, so a one-shot bout flag
    // set by the host survives it.
    if (full) {
        m_roundFlags[1] = 0;
        m_roundFlags[2] = 0;
    }
}

int CMavoRules::Reset(int full) {
    CTrumpRules::Reset(full);
    ResetGameState(full);
    return 1;
}

int CMavoRules::ResetMatch() {
    CTableRules::ResetMatch();
    ReadMatchSettings();
    return 1;
}

// ---- the test deal ----

int CMavoRules::SplitBars(char* text, char** fields, int max, char** rest) {
    // The fields point into text, which must outlive them. "5||7|" gives "5", "" and "7": an empty
    // field between bars counts, but nothing after a final bar does.
    int count = 0;
    char* p = text;
    while (count < max && *p) {
        fields[count++] = p;
        char* bar = std::strchr(p, '|');
        if (!bar) {
            p += std::strlen(p);
            break;
        }
        *bar = '\0';
        p = bar + 1;
    }
    if (rest) *rest = *p ? p : nullptr;
    return count;
}

int CMavoRules::IsTestDealOn() {
    return GetPrivateProfileInt(kDealSection, "ReadCardsFromFile", 0, GetServerIniPath().c_str()) != 0;
}

int CMavoRules::ReadTestDeal(int chairs[TEST_DEAL_CHAIRS][HAND_LIST_SIZE], int bottom[BOTTOM_LIST_SIZE]) {
    std::string path = GetServerIniPath();
    char value[kDealValueSize];
    char* fields[kMaxChairFields];
    for (int c = 0; c < TEST_DEAL_CHAIRS; ++c) ClearCardList(chairs[c], HAND_LIST_SIZE);
    ClearCardList(bottom, BOTTOM_LIST_SIZE);

    GetPrivateProfileString(kDealSection, "Bottom", "", value, sizeof(value), path.c_str());
    // An empty Bottom means there is no test deal. The lists were cleared before this, so the
    // caller gets no stale cards along with the 0.
    if (!value[0]) return 0;
    int count = SplitBars(value, fields, BOTTOM_LIST_SIZE, nullptr);
    for (int i = 0; i < count; ++i) bottom[i] = ParseCardField(fields[i]);

    for (int c = 0; c < TEST_DEAL_CHAIRS; ++c) {
        char key[16];
        std::snprintf(key, sizeof(key), "Chair%d", c);
        GetPrivateProfileString(kDealSection, key, "", value, sizeof(value), path.c_str());
        count = std::min(SplitBars(value, fields, kMaxChairFields, nullptr), HAND_LIST_SIZE);
        // The fields point into value, so they must be parsed before the next chair's read
        // overwrites the buffer. A field that is no card becomes -1 and keeps its position.
        for (int i = 0; i < count; ++i) chairs[c][i] = ParseCardField(fields[i]);
    }
    return 1;
}

int CMavoRules::WriteTestDeal(const int chairs[TEST_DEAL_CHAIRS][HAND_LIST_SIZE], const int* bottom) {
    std::string path = GetServerIniPath();
    auto join = [](const int* cards, int n) {
        std::string text;
        char buffer[16];
        for (int i = 0; i < n; ++i) {
            // Empty slots are left out, so gaps close up: 5, -1, 7 is written as "5|7" and reads
            // back with 7 in the second slot.
            if (cards[i] < 0) continue;
            std::snprintf(buffer, sizeof(buffer), text.empty() ? "%d" : "|%d", cards[i]);
            text += buffer;
        }
        return text;
    };
    BOOL ok = TRUE;
    for (int c = 0; c < TEST_DEAL_CHAIRS; ++c) {
        char key[16];
        std::snprintf(key, sizeof(key), "Chair%d", c);
        ok &= WritePrivateProfileString(kDealSection, key, join(chairs[c], HAND_LIST_SIZE).c_str(),
                                        path.c_str());
    }
    ok &= WritePrivateProfileString(kDealSection, "Bottom", join(bottom, BOTTOM_LIST_SIZE).c_str(),
                                    path.c_str());
    return ok ? 1 : 0;
}

int CMavoRules::BuildCardTableFromDeal(const int chairs[TEST_DEAL_CHAIRS][HAND_LIST_SIZE],
                                       const int* bottom) {
    int rounds = std::clamp((m_cardCount - m_bottomCount) / TEST_DEAL_CHAIRS, 0, HAND_LIST_SIZE);
    auto append = [this](int card) {
        m_cardTable.Add(CARD_ENTRY{card, GetSuit(card), GetFace(card), CS_NONE, -1, 0, 0});
    };
    // Cards are interleaved as if dealt round by round: counting from 0, entry r * 4 + c belongs
    // to chair c, so entry 9 is chair 1's third card. The bottom follows. The table is not emptied
    // here, and the returned size includes entries already in it.
    for (int r = 0; r < rounds; ++r)
        for (int c = 0; c < TEST_DEAL_CHAIRS; ++c) append(chairs[c][r]);
    for (int i = 0; i < m_bottomCount && i < BOTTOM_LIST_SIZE; ++i) append(bottom[i]);
    return static_cast<int>(m_cardTable.GetSize());
}

// ---- cards ----

int CMavoRules::GetSuit(int card) {
    return CardSuit(card);
}
int CMavoRules::GetFace(int card) {
    return CardFace(card);
}

int CMavoRules::IsFiveTenKing(const int* kinds, int suit) {
    // This also turns away the no-trump value 4, for which the "K" would be looked up at 4 * 14 +
    // 12 = 68, past the joker kinds.
    if (suit < 0 || suit > 3) return 0;
    const int* s = kinds + suit * 14;
    return s[4] == 1 && s[9] == 1 && s[12] == 1;
}

// ---- trump membership and order ----

int CMavoRules::IsFixedTrump(int suit, int face, int /*run*/, int trumpSuit, int level) {
    if (suit < 0 || suit > kSuitJokers) return 0;
    if (suit == kSuitJokers) return 1;
    if (IsRedFive(suit, face)) return 1;
    // The colour is the parity of the suit: diamonds 0 and hearts 2 go together. No-trump is 4,
    // also even, and without the first test it would make the red threes trumps.
    if (trumpSuit != kNoTrump && face == kFaceThree && suit % 2 == trumpSuit % 2) return 1;
    return face == level;
}

int CMavoRules::CompareCalls(int suitA, int faceA, int suitB, int faceB) {
    if (suitA == kHearts && faceA == kFaceFive) return suitB == kHearts && faceB == kFaceFive ? 0 : 1;
    // The order of the arguments matters: the diamond "5" against the heart "5" gives 0, while the
    // heart "5" against the diamond "5" gives 1.
    if (suitA == kDiamonds && faceA == kFaceFive) return IsRedFive(suitB, faceB) ? 0 : 1;
    if (suitA == kSuitJokers) {
        if (IsRedFive(suitB, faceB)) return -1;
        if (suitB == kSuitJokers) return faceB > faceA ? -1 : (faceB == faceA ? 0 : 1);
        return 1;
    }
    if (IsRedFive(suitB, faceB)) return 0;
    // Clubs rank below diamonds among the shown suits.
    if (suitA == kDiamonds && suitB == kClubs) return 1;
    if (suitA == kClubs && suitB == kDiamonds) return -1;
    return CompareSuits(suitA, suitB);
}

// Returns 1 when A ranks higher and -1 when B does. For identical kinds firstWins chooses between
// 1 and 0, and -2 means that the fixed-trump rules here do not place A.
int CMavoRules::CompareTrumpKinds(int suitA, int faceA, int suitB, int faceB, int firstWins, int run,
                                  int trumpSuit, int level) {
    bool levelOrder = run && (m_options & OPT_LEVEL_ORDER);
    auto offSuitLevel = [&](int suit, int face) {
        return face == level && suit != trumpSuit && suit != kSuitJokers;
    };
    auto trumpColourThree = [&](int suit, int face) {
        return trumpSuit != kNoTrump && suit != kSuitJokers && face == kFaceThree &&
               suit % 2 == trumpSuit % 2;
    };
    if (offSuitLevel(suitA, faceA) && offSuitLevel(suitB, faceB) && !levelOrder) {
        // Off-suit level cards are equals in play, ranked by suit while calling.
        if (m_status & (TS_TRICKS | TS_TRICK_OPEN)) return 1;
        return CompareCalls(suitA, faceA, suitB, faceB);
    }
    if (suitA == suitB && faceA == faceB) return firstWins ? 1 : 0;
    // The order of these tests is the ranking. With hearts as trumps and level 1 it runs: heart
    // "5", diamond "5", face 2 joker, other joker, heart "3", diamond "3", heart "2", then the
    // other "2"s.
    if (suitA == kHearts && faceA == kFaceFive) return 1;
    if (suitB == kHearts && faceB == kFaceFive) return -1;
    if (suitA == kDiamonds && faceA == kFaceFive) return 1;
    if (suitB == kDiamonds && faceB == kFaceFive) return -1;
    if (suitA == kSuitJokers) {
        if (faceA == 2) return 1;
        return suitB == kSuitJokers && faceB == 2 ? -1 : 1;
    }
    if (trumpColourThree(suitA, faceA)) {
        bool loses = suitB == kSuitJokers || (suitB == trumpSuit && faceB == kFaceThree);
        return loses ? -1 : 1;
    }
    if (trumpColourThree(suitB, faceB)) {
        bool wins = suitA == trumpSuit && faceA == kFaceThree;
        return wins ? 1 : -1;
    }
    if (faceA != level) return -2;
    if (levelOrder) {
        if (suitA == trumpSuit) return -2;
        return suitB == kSuitJokers ? -1 : 1;
    }
    if (trumpSuit != kNoTrump && suitA != trumpSuit) {
        bool loses = suitB == kSuitJokers || (suitB == trumpSuit && faceB == level);
        return loses ? -1 : 1;
    }
    return suitB == kSuitJokers ? -1 : 1;
}

// Fixed trumps never form tractors in this game.
int CMavoRules::IsNextTrumpKind(int, int, int, int, int, int, int) {
    return 0;
}

int CMavoRules::IsNextTrumpInSuit(int suitA, int faceA, int suitB, int faceB, int run, int trumpSuit,
                                  int level) {
    if (suitA != suitB) return 0;
    if (IsSkipOne(faceA, faceB, level)) return 1;
    // This holds only when B is the successor of A, not the other way round.
    return suitB * 14 + faceB == NextKindInTrumpSuit(suitA * 14 + faceA, run, trumpSuit, level);
}

int CMavoRules::IsNextPlainInSuit(int suitA, int faceA, int suitB, int faceB, int trumpSuit, int level) {
    if (suitA != suitB) return 0;
    if (IsSkipOne(faceA, faceB, level)) return 1;
    return suitB * 14 + faceB == NextPlainKind(suitA * 14 + faceA, trumpSuit, level);
}

// ---- play types ----

int CMavoRules::GetPlayType(const int* cards, int n, int trumpSuit, int level) {
    int kinds[KIND_VECTOR_SIZE];
    ListToKinds(cards, n, kinds);
    int total = 0;
    for (int k = 1; k < KIND_VECTOR_SIZE; ++k) total += kinds[k];
    if (total == 0) return 0;
    int type = TupleTypeOf(kinds);
    if (type > 0) return type;
    // The bit must be set before TractorTypeOf runs, and it stays set in m_options after the call.
    m_options |= OPT_LEVEL_RUN;
    type = TractorTypeOf(kinds, trumpSuit, level);
    if (type) return type;

    // The five-ten-king looks at raw suits: a red "5" still joins its own suit's "10" and "K".
    int first[3] = {-1, -1, -1};
    // Slots without a card code are skipped, so the three cards are found wherever they sit in a
    // longer list.
    for (int i = 0, found = 0; i < n && found < 3; ++i)
        if (IsCardCode(cards[i])) first[found++] = cards[i];
    if (CardSuit(first[0]) != CardSuit(first[1])) return PT_THROW;
    if (total == 3 && CardSuit(first[2]) == CardSuit(first[0])) {
        for (int suit = 0; suit < 4; ++suit)
            if (IsFiveTenKing(kinds, suit)) return PT_FIVE_TEN_KING;
    }
    return PT_THROW;
}

int CMavoRules::ComparePlays(const int* kindsA, int typeA, const int* kindsB, int typeB, int trumpSuit,
                             int level) {
    if (typeA == PT_FIVE_TEN_KING) {
        if (typeB != typeA) return 1;
        // Two five-ten-kings are decided by their lowest kinds; against any other type, A has
        // already been given 1 above.
        return CompareLowestKinds(kindsA, kindsB, 1, trumpSuit, level);
    }
    return CTrumpRules::ComparePlays(kindsA, typeA, kindsB, typeB, trumpSuit, level);
}
