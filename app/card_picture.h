// The small card pictures: "2" first and "A" last within each suit, then the two jokers.
#pragma once

// 0..51 for the four suits, 52 small joker, 53 big joker, 0 for -1 (no card); -1 for a code outside
// -1..107, which has no picture.
inline int CardPictureIndex(int card) {
    if (card < -1 || card > 107) return -1;
    if (card < 0) return 0;
    if (card >= 104) return card % 2 == 0 ? 52 : 53;
    return card / 26 * 13 + card % 13;
}
