/*
 * Holds one picture as a cairo surface that can be filled from a file, memory, a resource or raw
 * pixels, then drawn, copied into a bitmap or written out as JPEG. File and resource loading both
 * end in Decode, which turns bytes into a Picture and then, through SurfaceFrom, into the surface.
 * A null surface is the empty state that the drawing, saving and size methods test first. The
 * loaders clear the old picture before trying the new one, so a failure leaves the image empty.
 */
#include "platform/gdi/image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/base/path.h"
#include "platform/gdi/codecs.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/surface.h"

using namespace gdi;

struct CxImage::Data {
    cairo_surface_t* surface = nullptr;  // ARGB32, premultiplied
    bool hasAlpha = false;
    BYTE quality = 90;
    DWORD type = CXIMAGE_FORMAT_UNKNOWN;

    // Leaves quality and type alone, so a JPEG quality set before a load still applies to the
    // picture loaded after it.
    void Clear() {
        if (surface) cairo_surface_destroy(surface);
        surface = nullptr;
        hasAlpha = false;
    }
};

namespace {

// Copies the picture into a new surface that the caller owns; nullptr when cairo cannot create it.
cairo_surface_t* SurfaceFrom(const Picture& picture) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
    // On failure cairo hands back an error surface rather than a null pointer, so the status has
    // to be checked.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // Copied row by row because cairo chooses the stride, which may be larger than width * 4.
    for (int y = 0; y < picture.height; ++y)
        memcpy(data + static_cast<ptrdiff_t>(stride) * y,
               &picture.pixels[static_cast<size_t>(y) * picture.width],
               static_cast<size_t>(picture.width) * 4);
    // The pixels were written behind cairo's back; this makes it drop anything it cached about
    // them.
    cairo_surface_mark_dirty(surface);
    return surface;
}

// An unknown type fails here without looking at the bytes, which lets Decode pass its hint through
// unchecked.
bool DecodeAs(DWORD type, const BYTE* data, size_t size, Picture* picture) {
    switch (type) {
        case CXIMAGE_FORMAT_PNG:
            return DecodePng(data, size, picture);
        case CXIMAGE_FORMAT_JPG:
            return DecodeJpeg(data, size, picture);
        case CXIMAGE_FORMAT_BMP:
            return DecodeBmp(data, size, picture);
        default:
            return false;
    }
}

}  // namespace

CxImage::CxImage() : m_data(new Data) {}

// Only records the type. The image stays empty, and Load and Decode take their hint from their own
// argument.
CxImage::CxImage(DWORD imageType) : m_data(new Data) {
    m_data->type = imageType;
}

CxImage::CxImage(LPCSTR fileName, DWORD imageType) : m_data(new Data) {
    Load(fileName, imageType);
}

CxImage::~CxImage() {
    m_data->Clear();
    delete m_data;
}

CxImage::CxImage(const CxImage& other) : m_data(new Data) {
    *this = other;
}

// A deep copy: both images own separate surfaces, so either can be cleared or destroyed without
// touching the other. The self-assignment test must come before Clear, which would destroy the
// source.
CxImage& CxImage::operator=(const CxImage& other) {
    if (this == &other) return *this;
    m_data->Clear();
    m_data->hasAlpha = other.m_data->hasAlpha;
    m_data->quality = other.m_data->quality;
    m_data->type = other.m_data->type;
    if (other.m_data->surface) {
        cairo_surface_t* src = other.m_data->surface;
        int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
        m_data->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(m_data->surface);
        cairo_set_source_surface(cr, src, 0, 0);
        // SOURCE copies colour and alpha as they are instead of blending them.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    return *this;
}

bool CxImage::Load(LPCSTR fileName, DWORD imageType) {
    m_data->Clear();
    if (!fileName) return false;
    std::ifstream in(NativePath(fileName), std::ios::binary);
    if (!in) return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Decode(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), imageType);
}

bool CxImage::Decode(const BYTE* buffer, DWORD size, DWORD imageType) {
    m_data->Clear();
    if (!buffer || size == 0) return false;
    Picture picture;
    // The hint first, then whatever the bytes are: each decoder checks its signature.
    const DWORD order[] = {imageType, CXIMAGE_FORMAT_PNG, CXIMAGE_FORMAT_JPG, CXIMAGE_FORMAT_BMP};
    for (DWORD type : order) {
        // Starts every attempt from an empty Picture, so nothing left by a failed decoder reaches
        // the next one.
        picture = Picture();
        if (!DecodeAs(type, buffer, size, &picture)) continue;
        m_data->surface = SurfaceFrom(picture);
        if (!m_data->surface) return false;
        m_data->hasAlpha = picture.hasAlpha;
        // Stores the format that actually decoded, which may differ from the hint: a JPEG passed
        // with the PNG hint ends up as CXIMAGE_FORMAT_JPG.
        m_data->type = type;
        return true;
    }
    return false;
}

// Expects width * height pixels with no padding between rows, and copies them, so the caller's
// buffer may go away afterwards.
bool CxImage::CreateFromPixels(int width, int height, const DWORD* pixels) {
    m_data->Clear();
    if (!pixels || width <= 0 || height <= 0 || width > gdi::kMaxPictureSide || height > gdi::kMaxPictureSide)
        return false;
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.hasAlpha = true;
    picture.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
    m_data->surface = SurfaceFrom(picture);
    if (!m_data->surface) return false;
    m_data->hasAlpha = true;
    m_data->type = CXIMAGE_FORMAT_UNKNOWN;
    return true;
}

bool CxImage::LoadResource(HRSRC resource, DWORD imageType, HMODULE module) {
    m_data->Clear();
    // The :: is needed: without it the name would find this method instead of the global function.
    HGLOBAL handle = ::LoadResource(module, resource);
    const BYTE* data = static_cast<const BYTE*>(LockResource(handle));
    if (!data) return false;
    return Decode(data, SizeofResource(module, resource), imageType);
}

bool CxImage::Save(LPCSTR fileName, DWORD imageType) {
    if (!fileName || !m_data->surface || imageType != CXIMAGE_FORMAT_JPG) return false;
    // Finishes pending cairo drawing before the pixels are read directly.
    cairo_surface_flush(m_data->surface);
    Picture picture;
    picture.width = cairo_image_surface_get_width(m_data->surface);
    picture.height = cairo_image_surface_get_height(m_data->surface);
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    const unsigned char* data = cairo_image_surface_get_data(m_data->surface);
    int stride = cairo_image_surface_get_stride(m_data->surface);
    for (int y = 0; y < picture.height; ++y)
        memcpy(&picture.pixels[static_cast<size_t>(y) * picture.width],
               data + static_cast<ptrdiff_t>(stride) * y, static_cast<size_t>(picture.width) * 4);
    std::vector<uint8_t> jpeg;
    if (!EncodeJpeg(picture, m_data->quality, &jpeg)) return false;
    FILE* file = fopen(NativePath(fileName).c_str(), "wb");
    if (!file) return false;
    bool ok = fwrite(jpeg.data(), 1, jpeg.size(), file) == jpeg.size();
    // Buffered data may fail to reach the disk until the close, so its result counts too. fclose
    // stands first so that the file is closed even after a short write.
    ok = fclose(file) == 0 && ok;
    return ok;
}

bool CxImage::IsValid() const {
    return m_data->surface != nullptr;
}

DWORD CxImage::GetWidth() const {
    return m_data->surface ? static_cast<DWORD>(cairo_image_surface_get_width(m_data->surface)) : 0;
}

DWORD CxImage::GetHeight() const {
    return m_data->surface ? static_cast<DWORD>(cairo_image_surface_get_height(m_data->surface)) : 0;
}

void CxImage::Destroy() {
    m_data->Clear();
}

void CxImage::SetJpegQuality(BYTE quality) {
    // 0 becomes 1 and 255 becomes 100.
    m_data->quality = std::clamp<BYTE>(quality, 1, 100);
}

BYTE CxImage::GetJpegQuality() const {
    return m_data->quality;
}

// Clips to the target rectangle in logical coordinates, then moves and scales the context so that
// the picture's own pixel grid covers that rectangle. An empty target, or a DC with nowhere to
// draw, still counts as success.
long CxImage::Draw(HDC hdc, long x, long y, long cx, long cy, RECT* clip, bool smooth) {
    Dc* dc = LookupDc(hdc);
    if (!dc || !m_data->surface) return 0;
    double width = GetWidth(), height = GetHeight();
    // Any negative size means the picture's own, separately for width and height.
    double w = cx < 0 ? width : cx, h = cy < 0 ? height : cy;
    if (w == 0 || h == 0) return 1;
    cairo_t* cr = BeginCairo(*dc);
    if (!cr) return 1;
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    RECT bounds = DeviceBounds(*dc, x, y, x + w, y + h);
    if (clip) {
        cairo_rectangle(cr, clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
        cairo_clip(cr);
        RECT c = DeviceBounds(*dc, clip->left, clip->top, clip->right, clip->bottom);
        // Only the overlap of target and clip is reported to EndCairo as changed.
        bounds = {std::max(bounds.left, c.left), std::max(bounds.top, c.top), std::min(bounds.right, c.right),
                  std::min(bounds.bottom, c.bottom)};
    }
    cairo_translate(cr, x, y);
    // A 100 x 50 picture drawn with cx = 200 and cy = 50 is scaled by 2 across and 1 down. Both
    // clips were set before this, while coordinates were still logical.
    cairo_scale(cr, w / width, h / height);
    cairo_set_source_surface(cr, m_data->surface, 0, 0);
    cairo_pattern_t* source = cairo_get_source(cr);
    cairo_pattern_set_filter(source, smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    // PAD repeats the edge pixels, so filtering does not mix transparency into the borders. It
    // also makes the source endless, so the clip to the target rectangle is what stops the paint
    // there.
    cairo_pattern_set_extend(source, CAIRO_EXTEND_PAD);
    // Pictures without alpha replace what is under them; the others are blended.
    cairo_set_operator(cr, m_data->hasAlpha ? CAIRO_OPERATOR_OVER : CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    EndCairo(*dc, cr, bounds);
    return 1;
}

// A rectangle from left 10 to right 110 gives cx = 100. If right is less than left, the negative
// width selects the picture's own width.
long CxImage::Draw(HDC hdc, const RECT& rect, RECT* clip, bool smooth) {
    return Draw(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, clip, smooth);
}

// The DC argument is ignored. Painting uses cairo's default OVER operator, so translucent pixels
// blend with the new bitmap's initial contents.
HBITMAP CxImage::MakeBitmap(HDC) {
    if (!m_data->surface) return nullptr;
    HBITMAP bitmap =
        CreateCompatibleBitmap(nullptr, static_cast<int>(GetWidth()), static_cast<int>(GetHeight()));
    cairo_surface_t* target = GetBitmapSurface(bitmap);
    if (!target) return nullptr;
    cairo_t* cr = cairo_create(target);
    cairo_set_source_surface(cr, m_data->surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return bitmap;
}
