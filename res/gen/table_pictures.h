// The card table's pictures: the program's bitmap resources of the seat panels and the info panel,
// and the default skin's files of the table (small cards, the calling plate, the ready and bury tips).
#pragma once

#include <cairo.h>

#include <string>

// Writes bitmap/<id>.bmp under `folder` and adds their manifest lines (type 2, bitmaps).
bool WriteTableBitmaps(const std::string& folder, std::string* manifest);
// Writes the table's files into the default skin's folder.
bool WriteTableSkinFiles(const std::string& skinFolder);
// The automatic-play picture: a full badge with its text (the skin library reads the same file).
void DrawAutoPlayPicture(cairo_t* cr, int w, int h);
