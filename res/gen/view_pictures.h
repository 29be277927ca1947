// The table view's own pictures: the four chat-bubble frames and the waiting banner (program "PNG"
// resources) and the cloth picture that small views stretch over the table.
#pragma once

#include <string>

// Writes png/<id>.png under `folder` and adds their manifest lines.
bool WriteViewPngs(const std::string& folder, std::string* manifest);
// Writes TableCloth.bmp into the default skin's folder.
bool WriteViewSkinFiles(const std::string& skinFolder);
