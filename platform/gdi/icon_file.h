// Icon files (.ico): the directory, and the largest image decoded into a picture. Images are PNG or a DIB (1, 4, 8, 24 or 32 bits with its AND mask). Every offset and
// size is checked against the file: skin folders come from outside.
#pragma once

#include <cstddef>

class CxImage;

namespace platform_detail {

// False when the bytes hold no decodable image.
bool DecodeIconFile(const unsigned char* data, size_t size, CxImage* out);

}  // namespace platform_detail
