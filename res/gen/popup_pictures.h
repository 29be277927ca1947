// The player list popups' default picture: bitmap 162, a 32 x 32 figure shown when the asking user's
// portrait is missing.
#pragma once

#include <string>

// Writes bitmap/162.bmp under `folder` and adds its manifest line (type 2, bitmaps).
bool WritePopupBitmaps(const std::string& folder, std::string* manifest);
