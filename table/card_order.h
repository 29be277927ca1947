// The card pictures' numbering and the display order of the hands.
#pragma once

// The face bitmap of a card: per suit "3" .. "K", "A", "2"; 52 the small joker, 53 the big one; 0 for a
// -1 (no card). -1 for a code outside -1..107, which has no face.
int FaceIndex(int card);

// The display key 1..107 of a card, highest first, under the trump card (the level card of the trump
// suit, CRoundState::GetTrumpOrder; -1 none), the trump suit (0..3, 4 none) and the round's call count
// (no call: the trump card's suit, no-trump as spades, and no "3" raised). 0 for a
// code outside 0..107.
int CardSortKey(int card, int trumpCard, int trumpSuit, int callCount);

// qsort's comparison for a descending order of keys, with the keys already computed: equal keys are
// equal, else the higher key first.
int CompareSortKeysDesc(int keyA, int keyB);
