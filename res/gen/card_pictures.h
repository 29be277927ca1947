// The card pictures: the faces and backs of the card-image module (zqcardres.dll), and the program's
// own card masks, bottom marker, bubble frames and waiting banner. Drawn with cairo and pango, the same
// bytes on every run.
#pragma once

#include <string>

// Writes card/<id>.bmp and the module's manifest cards.txt under `folder`; the program's bitmaps
// (bitmap/<id>.bmp) and PNG pictures (png/<id>.png) go there too, their lines added to `manifest`.
// Also writes the stretched cloth picture TableCloth.bmp into each skin folder already written under
// folder/skin/ (from that skin's TableCloth.png).
bool WriteCardPictures(const std::string& folder, std::string* manifest);
