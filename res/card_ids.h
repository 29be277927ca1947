// Numbers of the card pictures, their masks and the table's PNG pictures. The faces and backs live in
// the card-image module (zqcardres.dll in the lobby folder); the masks, the bottom marker and the PNG
// pictures are the program's own resources.
#pragma once

#include "platform/base/types.h"

// Module bitmaps: the face of a card is IDB_CARD_FACE_FIRST + its face index (0..53).
inline constexpr UINT IDB_CARD_FACE_FIRST = 28600;
inline constexpr int kCardFaceCount = 54;
// 28785..28792: three plain backs (loaded, not drawn), the upright back, the left neighbour's lying
// back, the partner's small back, the right neighbour's lying back and the deck's small back.
inline constexpr UINT IDB_CARD_EXTRA_FIRST = 28785;
inline constexpr int kCardExtraCount = 8;
inline constexpr UINT IDB_BACK_UPRIGHT = 28788;     // 71x96
inline constexpr UINT IDB_BACK_LEFT = 28789;        // 68x50
inline constexpr UINT IDB_BACK_TOP = 28790;         // 50x68
inline constexpr UINT IDB_BACK_RIGHT = 28791;       // 68x50
inline constexpr UINT IDB_BACK_SMALL = 28792;       // 50x68
inline constexpr char kCardModuleName[] = "zqcardres.dll";

// Program bitmaps: 1-bit masks (1 = transparent) and the bottom marker (key 0xFF00FF).
inline constexpr UINT IDB_FACE_MASK_WIDE = 28890;   // 96x71
inline constexpr UINT IDB_FACE_MASK = 28891;        // 71x96
inline constexpr UINT IDB_BACK_MASK_WIDE = 28892;   // 68x50
inline constexpr UINT IDB_BACK_MASK = 28893;        // 50x68
inline constexpr UINT IDB_BOTTOM_MARKER = 326;      // 10x10

// Program "PNG" resources: the bubble frames (187x140) and the waiting banner (295x28).
inline constexpr UINT IDR_PNG_BUBBLE_RIGHT = 334;
inline constexpr UINT IDR_PNG_BUBBLE_OWN = 335;
inline constexpr UINT IDR_PNG_BUBBLE_LEFT = 336;
inline constexpr UINT IDR_PNG_BUBBLE_TOP = 337;
inline constexpr UINT IDR_PNG_WAIT_BANNER = 342;
