// The table's eight call buttons: 29x37 pictures of what each calls, normal and disabled.
#pragma once

#include <string>

// Writes bitmap/<id>.bmp for ids 500..507 (normal) and 510..517 (disabled) and adds their manifest
// lines (type 2, bitmaps).
bool WriteCallButtonBitmaps(const std::string& folder, std::string* manifest);
