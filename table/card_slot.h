// One card place on the table, and the sizes of the board's areas.
#pragma once

#include <cstddef>

// All fields 32-bit, in this order; a zeroed slot is an empty, absent, face-down slot holding card 0.
struct CARD_SLOT {
    int card;        // card code, or -1
    int x;           // offset of the card's top-left corner inside its area
    int y;
    int fullSize;    // bottom only: 1 drawn as a 71x96 card, 0 as a small 50x68 back
    int present;     // drawn and counted
    int faceUp;
    int selectable;  // own hand only: the mouse can hit it
    int selected;    // raised for the own hand and the bottom
    int fromBottom;  // own hand only: came from the bottom (marked)
};
static_assert(sizeof(CARD_SLOT) == 36);
static_assert(offsetof(CARD_SLOT, card) == 0);
static_assert(offsetof(CARD_SLOT, x) == 4);
static_assert(offsetof(CARD_SLOT, y) == 8);
static_assert(offsetof(CARD_SLOT, fullSize) == 12);
static_assert(offsetof(CARD_SLOT, present) == 16);
static_assert(offsetof(CARD_SLOT, faceUp) == 20);
static_assert(offsetof(CARD_SLOT, selectable) == 24);
static_assert(offsetof(CARD_SLOT, selected) == 28);
static_assert(offsetof(CARD_SLOT, fromBottom) == 32);

inline constexpr int kHandSlots = 33;     // also the length of a card list
inline constexpr int kBottomSlots = 8;
inline constexpr int kDeckSlots = 108;
inline constexpr int kDealtCards = 100;   // the deal leaves deck slots 100..107, the bottom

// Card sizes.
inline constexpr int kCardWidth = 71;
inline constexpr int kCardHeight = 96;
inline constexpr int kSmallBackWidth = 50;
inline constexpr int kSmallBackHeight = 68;
inline constexpr int kLyingBackWidth = 68;
inline constexpr int kLyingBackHeight = 50;
