/*
 * Holds the card state of a table and turns card codes into suits, faces and kinds that can be
 * counted. A round starts with a reset, after which the card table is filled from a deck order and
 * may be overwritten from, or recorded to, a test file. The suit, face and point functions here
 * are simple defaults, and the table building, kind counting and point sums go through them, so
 * replacing them changes those results too.
 */
#include "rules/card_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/path.h"
#include "platform/base/profile.h"

namespace {

const char kTestIni[] = "test.ini";
const char kTestSection[] = "Card";
// Upper limit on the fields read from a recorded deck, whatever the length of the text.
constexpr int kMaxTestDeckFields = 514;

}  // namespace

CCardRules::CCardRules(int tableNo, int stakeBase, int scoreUnit, int chairCount, int options, int spareParam,
                       int chairCounterLimit, int cardCount, int deckCount, int maxHandCards, int bottomCount,
                       int kindCount, int kindStride, int shortKindCount, const int* tractorMinRun,
                       int firstPlaySeconds, int recordParamA, int recordParamB, int instantWinBid,
                       int instantWinLowBid, int defaultBid)
    : CTableRules(tableNo, stakeBase, scoreUnit, chairCount, options, spareParam, chairCounterLimit),
      m_cardCount(cardCount),
      m_deckCount(deckCount),
      m_maxHandCards(maxHandCards),
      m_bottomCount(std::clamp(bottomCount, 0, 32)),
      // Kind vectors have 64 entries; scanning further would read past them.
      m_kindCount(std::clamp(kindCount, 0, KIND_VECTOR_SIZE)),
      m_kindStride(kindStride),
      m_shortKindCount(std::clamp(shortKindCount, 0, KIND_VECTOR_SIZE)),
      m_firstPlaySeconds(firstPlaySeconds),
      m_recordParamA(recordParamA),
      m_recordParamB(recordParamB),
      m_instantWinBid(instantWinBid),
      m_instantWinLowBid(instantWinLowBid),
      m_defaultBid(defaultBid) {
    // A null table leaves every minimum run at 0; otherwise the pointer must offer
    // TRACTOR_RUN_TABLE_SIZE entries.
    std::fill(m_tractorMinRun, m_tractorMinRun + TRACTOR_RUN_TABLE_SIZE, 0);
    if (tractorMinRun) std::copy(tractorMinRun, tractorMinRun + TRACTOR_RUN_TABLE_SIZE, m_tractorMinRun);
    // Comes last because the reset reads m_defaultBid. The qualified name runs this class's
    // version.
    CCardRules::Reset(1);
}

CCardRules::~CCardRules() = default;

// Clears everything that belongs to one round. Only a full reset also forgets the first chair
// dealt to and the deal banker, which otherwise carry over. Where 0 could be a real chair, index
// or card, -1 stands for none.
void CCardRules::ResetCardState(int full) {
    if (full) {
        m_firstDealChair = -1;
        m_dealBanker = -1;
    }
    m_cardTable.RemoveAll();
    std::memset(m_chairKinds, 0, sizeof(m_chairKinds));
    std::memset(m_bottom, 0, sizeof(m_bottom));
    std::memset(m_bids, 0, sizeof(m_bids));
    m_bidCount = 0;
    m_currentBid = m_defaultBid;
    m_dealStartIndex = 0;
    m_markCardIndex = -1;
    m_markCard = -1;
    std::memset(m_capturedCards, 0, sizeof(m_capturedCards));
    std::memset(m_capturedCount, 0, sizeof(m_capturedCount));
    m_trickPosition = 0;
    m_openTrickPoints = 0;
    m_tablePoints = 0;
    m_lastPlayTick = 0;
}

int CCardRules::Reset(int full) {
    CTableRules::Reset(full);
    ResetCardState(full);
    return 1;
}

std::string CCardRules::ModuleFilePath(const char* name) {
    // No separator is put between the two parts, so the folder has to end in one.
    return GetModuleFolder() + name;
}

// Appends without emptying the table, so calling it twice without a reset doubles the cards. The
// result is the size of the whole table, not the number added.
int CCardRules::BuildCardTable(const CDWordArray& deckOrder) {
    for (int i = 0; i < deckOrder.GetSize(); ++i) {
        int card = static_cast<int>(deckOrder[i]);
        m_cardTable.Add(CARD_ENTRY{card, GetSuit(card), GetFace(card), CS_NONE, -1, -1, 0});
    }
    return static_cast<int>(m_cardTable.GetSize());
}

// Works in two directions. With Made set to 1 it replaces cards from the file and returns how
// many; otherwise it records the current deck and returns its size. The table must be built first,
// as entries are replaced but none are added.
int CCardRules::ApplyTestDeck() {
    std::string path = ModuleFilePath(kTestIni);
    if (GetPrivateProfileInt(kTestSection, "Made", 0, path.c_str()) == 1) {
        std::string total(8192, '\0');
        DWORD length = GetPrivateProfileString(kTestSection, "Total", "", total.data(),
                                               static_cast<DWORD>(total.size()), path.c_str());
        // The returned length leaves out the terminator, so this cuts off the unused rest of the
        // buffer.
        total.resize(length);
        int index = 0;
        size_t start = 0;
        // The text 5|12|7 replaces the first three cards and leaves the rest. A bar at the end, as
        // the recording writes it, adds no field, but an empty field between two bars reads as
        // card 0.
        for (int field = 0; field < kMaxTestDeckFields && start < total.size(); ++field) {
            size_t bar = total.find('|', start);
            std::string text =
                total.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
            start = bar == std::string::npos ? total.size() : bar + 1;
            if (index >= m_cardTable.GetSize()) break;
            int card = std::atoi(text.c_str());
            CARD_ENTRY& entry = m_cardTable[index++];
            // Suit and face are stored beside the code, so they have to be worked out again; the
            // entry's other fields keep their values.
            entry.card = card;
            entry.suit = GetSuit(card);
            entry.face = GetFace(card);
        }
        return index;
    }
    std::string total;
    char buffer[16];
    for (int i = 0; i < m_cardTable.GetSize(); ++i) {
        std::snprintf(buffer, sizeof(buffer), "%d|", m_cardTable[i].card);
        total += buffer;
    }
    WritePrivateProfileString(kTestSection, "Total", total.c_str(), path.c_str());
    return static_cast<int>(m_cardTable.GetSize());
}

// Follows the same switch as ApplyTestDeck: reads the key when Made is 1, with value as the
// fallback for a missing key, and otherwise records value and returns it unchanged.
int CCardRules::ApplyTestValue(LPCSTR key, int value) {
    std::string path = ModuleFilePath(kTestIni);
    if (GetPrivateProfileInt(kTestSection, "Made", 0, path.c_str()) == 1)
        return static_cast<int>(GetPrivateProfileInt(kTestSection, key, value, path.c_str()));
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%d", value);
    WritePrivateProfileString(kTestSection, key, buffer, path.c_str());
    return value;
}

// Adds to the counts already in kinds, so the caller clears the vector first or uses it to total
// several lists. Entries without a usable kind are skipped, which can make the result smaller than
// n.
int CCardRules::CardsToKinds(const int* list, int n, int* kinds) {
    int added = 0;
    for (int i = 0; i < n; ++i) {
        int kind = GetCardKind(list[i]);
        if (kind < 0 || kind >= KIND_VECTOR_SIZE) continue;
        ++kinds[kind];
        ++added;
    }
    return added;
}

int CCardRules::GetCardKind(int card) {
    if (!IsCardCode(card)) return -1;
    // The stride separates the suits: with a stride of 16, suit 2 and face 5 give 2 * 16 + 5 = 37.
    // Faces must stay below the stride, or two suits would share a kind.
    return GetSuit(card) * m_kindStride + GetFace(card);
}

// The card level's code is abstract; the game level supplies the real one.
int CCardRules::GetSuit(int /*card*/) {
    return 0;
}
int CCardRules::GetFace(int card) {
    // Faces start at 1, so card 0 has face 1.
    return card + 1;
}
int CCardRules::MakeCard(int /*suit*/, int /*face*/) {
    return -1;
}

int CCardRules::ReservedD() {
    return 1;
}
int CCardRules::ReservedE() {
    return 1;
}
int CCardRules::ReservedF() {
    return 0;
}
int CCardRules::ReservedG() {
    return 0;
}
int CCardRules::ReservedH() {
    return 1;
}

// Reads all PLAY_LIST_SIZE entries, so the list must be that long. Negative entries are empty
// slots and may stand anywhere, as the loop does not stop at the first.
int CCardRules::SumCardPoints(const int* list) {
    int points = 0;
    for (int i = 0; i < PLAY_LIST_SIZE; ++i)
        if (list[i] >= 0) points += GetCardPoints(list[i]);
    return points;
}

// Cards are worth nothing at this level, so SumCardPoints gives 0 until a game level supplies
// values.
int CCardRules::GetCardPoints(int /*card*/) {
    return 0;
}
