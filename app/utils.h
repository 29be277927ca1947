// Small free helpers shared by the whole client: texts, wealth titles, colours from the settings files,
// layout values given at 96 dpi scaled to the screen, and the arithmetic of tiled backgrounds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/gdi/geometry.h"

// Removes trailing and then leading blanks (character 32 only) in place and returns the text; a text
// of blanks becomes empty. A null text is returned as is.
char* TrimSpaces(char* text);
std::string& TrimSpaces(std::string& text);

// The value with "%d".
std::string IntToString(int value);

// Puts "http://" before an address unless it already begins with "http://" or "https://" (ASCII case
// ignored). An empty text gets the prefix too.
void EnsureHttpPrefix(std::string& address);

// The wealth title (a static GBK text) of an amount of silver: 19 titles at 100 * 2^k, k = 0..18, then
// "待业" for 0..99 and "负债" below 0.
const char* GetSilverTitle(int64_t silver);

// Three decimal numbers for red, green and blue separated by blanks: "255 0 0" is 0x0000FF. Each number
// is read as atoi reads it and keeps its low 8 bits; a single number stands for all three components.
// A null, empty or blank text gives `defaultColor`.
COLORREF ParseRgb(const char* text, COLORREF defaultColor);

// Layout values given at 96 dpi, scaled to the screen and truncated toward zero (ScaleX(10) at 120 dpi
// is 12). The screen's dots per inch are read on the first call and kept.
int64_t ScaleX(int value);
int64_t ScaleY(int value);

struct ScreenDpi {
    int x = 96;
    int y = 96;
};
// Where the screen's dots per inch come from: the display's device context once it exists, a fixed
// answer in tests. An empty function gives 96 in both directions. Setting it forgets the kept values.
using ScreenDpiSource = std::function<ScreenDpi()>;
void SetScreenDpiSource(ScreenDpiSource source);
// The current source's answer, read now (for helpers that must not use the kept values).
ScreenDpi ReadScreenDpi();

// The offset into a tile of a position on a grid of tiles `size` wide anchored at 0: position mod size
// rounded toward minus infinity, so it lies in [0, size) for negative positions too. 0 when size <= 0.
int TileOffset(int position, int size);

// One tile of a tiled fill: the destination rectangle (already clipped to the filled area) and where in
// the bitmap it starts.
struct TilePiece {
    int x, y, width, height;
    int sourceX, sourceY;
};

// The tiles that cover [left, right) x [top, bottom) with a bitmap of tileWidth x tileHeight whose tiles
// are anchored at (0, 0), in painting order: the top-left tile, the rest of its column, the rest of its
// row, then the remaining tiles row by row. Empty for an empty area or a bitmap without size.
std::vector<TilePiece> PlanTiles(int left, int top, int right, int bottom, int tileWidth, int tileHeight);
