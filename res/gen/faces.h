// The chat's emoticons and the face button's icon, drawn by res_gen.
#pragma once

#include <string>

// 0.bmp .. 40.bmp and face.ini into the folder (made when missing).
bool WriteEmoticons(const std::string& folder);
// A 20 x 20 PNG with alpha.
bool WriteFaceButtonIcon(const std::string& path);
