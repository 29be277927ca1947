#include "table/card_order.h"

namespace {

// Level cards of the other suits, by trump suit T (rows, 4 none) and suit S; 0 where S is T.
constexpr int kOffSuitLevelKeys[5][4] = {
    {0, 98, 99, 100}, {98, 0, 100, 99}, {98, 99, 0, 100}, {98, 99, 100, 0}, {98, 99, 100, 101},
};
// The band of each suit under T, so the trump suit sorts above the others, which alternate in colour.
constexpr int kSuitBands[5][4] = {
    {3, 0, 1, 2}, {0, 3, 2, 1}, {1, 0, 3, 2}, {0, 1, 2, 3}, {0, 1, 2, 3},
};

}  // namespace

int FaceIndex(int card) {
    if (card < -1 || card > 107) return -1;
    if (card < 0) return 0;
    if (card >= 104) return card % 2 == 0 ? 52 : 53;
    return card / 26 * 13 + (card + 12) % 13;
}

int CardSortKey(int card, int trumpCard, int trumpSuit, int callCount) {
    if (card < 0 || card > 107) return 0;
    if (card == 55 || card == 68) return 107;
    if (card == 3 || card == 16) return 106;
    if (card >= 104) return card % 2 == 0 ? 104 : 105;
    const int face = card % 13 + 1;  // "2" is 1
    const int suit = card / 26;
    // The trump card's face is the level; its suit the trump, unless a call names the suit itself.
    int level = trumpCard >= 0 && trumpCard < 104 ? trumpCard % 13 + 1 : 0;
    int trump = trumpCard >= 0 && trumpCard < 104 ? trumpCard / 26 : (trumpSuit >= 0 && trumpSuit < 4 ? trumpSuit : 3);
    if (callCount > 0) trump = trumpSuit >= 0 && trumpSuit <= 4 ? trumpSuit : trump;
    if (callCount > 0 && trump != 4 && face == 2) {
        if (suit == trump) return 103;
        if (suit % 2 == trump % 2) return 102;
    }
    if (face == level) {
        if (suit == trump) return 101;
        return kOffSuitLevelKeys[trump][suit];
    }
    return face + 13 * kSuitBands[trump][suit];
}

int CompareSortKeysDesc(int keyA, int keyB) {
    if (keyA == keyB) return 0;
    return keyA > keyB ? -1 : 1;
}
