#include "app/resource_bitmap.h"

#include "platform/gdi/image.h"

namespace {
const LPCSTR kBitmapType = MAKEINTRESOURCE(2);
}

HBITMAP LoadResourceBitmap(UINT id) {
    HRSRC resource = FindResource(nullptr, MAKEINTRESOURCE(static_cast<WORD>(id)), kBitmapType);
    if (!resource) return nullptr;
    CxImage image;
    if (!image.LoadResource(resource, CXIMAGE_FORMAT_BMP, nullptr) || !image.IsValid()) return nullptr;
    return image.MakeBitmap();
}

HBITMAP LoadFileBitmap(const char* path) {
    if (!path || !*path) return nullptr;
    CxImage image;
    if (!image.Load(path, CXIMAGE_FORMAT_UNKNOWN) || !image.IsValid()) return nullptr;
    return image.MakeBitmap();
}
