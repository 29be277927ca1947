// Pictures from skin folders and portraits: PNG, JPEG and BMP, by their type and by sniffing; and the
// skins' icon files.
#include <cstdint>
#include <initializer_list>

#include "platform/gdi/icon_file.h"
#include "platform/gdi/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    for (DWORD type : {CXIMAGE_FORMAT_UNKNOWN, CXIMAGE_FORMAT_PNG, CXIMAGE_FORMAT_JPG, CXIMAGE_FORMAT_BMP}) {
        CxImage image;
        if (image.Decode(data, static_cast<DWORD>(size), type) && image.IsValid()) {
            image.GetWidth();
            image.GetHeight();
        }
    }
    CxImage icon;
    if (platform_detail::DecodeIconFile(data, size, &icon)) icon.GetWidth();
    return 0;
}
