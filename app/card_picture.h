// The small card pictures: "2" first and "A" last within each suit, then the two jokers.
#pragma once

// 0..51 for the four suits, 52 small joker, 53 big joker, 0 for a negative code.
inline int CardPictureIndex(int card) {
    if (card < 0) return 0;
    if (card >= 104) return card % 2 == 0 ? 52 : 53;
    return card / 26 * 13 + card % 13;
}
