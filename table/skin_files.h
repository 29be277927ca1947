// Where the table finds its skin files, and the skin's table colour.
#pragma once

#include <string>

#include "platform/gdi/gdi.h"

// "skins\skin1\" in the program's folder: the calling plate and the small cards.
std::string ProgramSkinFolder();
// The folder of the current skin's skin.ini ([SKIN] Path), else the program's default skin.
std::string SkinFolder();
// [CommColors] TableColor of the current skin; dark green without one.
COLORREF TableColor();
