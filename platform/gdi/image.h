// The imaging kit: pictures loaded from PNG, JPEG or BMP files and resources, drawn at their own size
// or stretched into a rectangle, with an optional clip, and saved as JPEG. Pictures with an alpha
// channel (PNG) are blended over what is under them.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/res/resource.h"

inline constexpr DWORD CXIMAGE_FORMAT_UNKNOWN = 0;
inline constexpr DWORD CXIMAGE_FORMAT_BMP = 1;
inline constexpr DWORD CXIMAGE_FORMAT_JPG = 3;
inline constexpr DWORD CXIMAGE_FORMAT_PNG = 4;

class CxImage {
public:
    CxImage();
    explicit CxImage(DWORD imageType);
    // Loads at once; IsValid tells whether it worked.
    CxImage(LPCSTR fileName, DWORD imageType);
    ~CxImage();
    CxImage(const CxImage& other);
    CxImage& operator=(const CxImage& other);

    // The type is a hint: it is tried first, then the formats the bytes look like. A failed load
    // leaves the image empty. File names are system paths (GBK, '\\' or '/').
    bool Load(LPCSTR fileName, DWORD imageType = CXIMAGE_FORMAT_UNKNOWN);
    bool Decode(const BYTE* buffer, DWORD size, DWORD imageType);
    // A resource found with FindResource (for example of type "PNG").
    bool LoadResource(HRSRC resource, DWORD imageType, HMODULE module = nullptr);
    // From premultiplied 0xAARRGGBB pixels, top row first; with alpha. False for a bad size.
    bool CreateFromPixels(int width, int height, const DWORD* pixels);
    // JPEG only; the quality set with SetJpegQuality (90 at first).
    bool Save(LPCSTR fileName, DWORD imageType);

    bool IsValid() const;
    DWORD GetWidth() const;
    DWORD GetHeight() const;
    void Destroy();
    void SetJpegQuality(BYTE quality);
    BYTE GetJpegQuality() const;

    // At (x, y) in the picture's size when cx or cy is -1, else stretched to cx x cy; only inside
    // `clip` (logical coordinates) when one is given. `smooth` filters when stretching. Returns 1 when
    // drawn, 0 for an empty image or a bad DC.
    long Draw(HDC dc, long x = 0, long y = 0, long cx = -1, long cy = -1, RECT* clip = nullptr,
              bool smooth = false);
    long Draw(HDC dc, const RECT& rect, RECT* clip = nullptr, bool smooth = false);
    // A new colour bitmap of the picture (alpha blended over black); the caller deletes it.
    HBITMAP MakeBitmap(HDC dc = nullptr);

private:
    struct Data;
    Data* m_data;
};
