// What a face name resolves to on this machine, for diagnostics and for the tests that prove Chinese
// text is drawn with real glyphs.
#pragma once

#include <string>

#include "platform/gdi/gdi.h"

// The installed family (UTF-8) that a face name (GBK) maps to. Every face maps to a font that covers
// Simplified Chinese when one is installed: the face itself if it is installed and does, else the
// family the face stands for (serif for "宋体", sans-serif for "黑体" ...) among such fonts.
std::string ResolveFontFamily(LPCSTR faceName);
// How many characters of the text the DC's font (with its fallbacks) has no glyph for; -1 on error.
int CountMissingGlyphs(HDC dc, LPCSTR text, int count);
