// Icons: loading from resources, making from bitmaps, sizes and drawing.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/gbk.h"
#include "platform/base/path.h"
#include "platform/gdi/image.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/internal.h"
#include "platform/user/controls_internal.h"
#include "platform/gdi/icon_file.h"

using namespace platform_detail;
using namespace platform_detail::ctl;

// Keeps each icon as a CxImage and hands out its address as the HICON. LoadIcon decodes a PNG
// resource once and shares it by module and name, while CreateIconIndirect and LoadIconFile build
// a separate icon per call that DestroyIcon can free. One mutex-guarded registry records the
// handles in use, and the size and drawing calls ask ValidIcon before they touch the image.
// ReadBitmapPixels is the common way from an HBITMAP to 32-bit pixels and also serves the image
// lists.
struct HICON__ {
    CxImage image;
};

namespace {

struct IconRegistry {
    std::mutex lock;
    // Shared icons by module and resource name.
    std::unordered_map<std::string, std::unique_ptr<HICON__>> shared;
    // Holds both the shared icons and the made ones, so a handle can be checked by lookup without
    // dereferencing it.
    std::unordered_set<HICON__*> known;
    // Icons made from bitmaps: each its own, freed by DestroyIcon.
    std::unordered_set<HICON__*> owned;
};

// The registry is allocated on first use and not deleted, so icon calls made by static destructors
// at exit still find it.
IconRegistry& Icons() {
    static IconRegistry* registry = new IconRegistry;
    return *registry;
}

// Text names are lower-cased, which makes lookup ignore case; integer ids get a "#" prefix, so id
// 5 in a module at address 4096 gives "4096:#5".
std::string IconKey(HINSTANCE instance, LPCSTR name) {
    std::string key = std::to_string(reinterpret_cast<uintptr_t>(instance)) + ":";
    if (IS_INTRESOURCE(name)) return key + "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
    std::string text = name;
    for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return key + text;
}

}  // namespace

bool platform_detail::ValidIcon(HICON icon) {
    IconRegistry& r = Icons();
    std::lock_guard<std::mutex> guard(r.lock);
    return icon && r.known.count(icon);
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    if (!name) return nullptr;
    // "#123" names the integer id 123: one shared icon for both spellings.
    if (!IS_INTRESOURCE(name) && name[0] == '#' && name[1]) {
        char* end = nullptr;
        unsigned long id = strtoul(name + 1, &end, 10);
        // The whole rest must be a number from 1 to 65535: "#007" becomes id 7, while "#70000" and
        // "#12a" stay text names.
        if (*end == '\0' && id > 0 && id <= 0xFFFF) name = MAKEINTRESOURCE(static_cast<WORD>(id));
    }
    HMODULE module = instance ? instance : GetModuleHandle("system");
    if (!module) return nullptr;
    std::string key = IconKey(module, name);
    IconRegistry& r = Icons();
    {
        std::lock_guard<std::mutex> guard(r.lock);
        auto it = r.shared.find(key);
        if (it != r.shared.end()) return it->second.get();
    }
    // The lock is not held while the resource is found and decoded, so other icon calls need not
    // wait for it.
    HRSRC resource = FindResource(module, name, "PNG");
    if (!resource) return nullptr;
    auto icon = std::make_unique<HICON__>();
    if (!icon->image.LoadResource(resource, CXIMAGE_FORMAT_PNG, module)) return nullptr;
    std::lock_guard<std::mutex> guard(r.lock);
    // Another thread may have stored the same icon during decoding. The first one stored wins and
    // this copy is dropped, so callers asking for one key get one handle.
    auto& slot = r.shared[key];
    if (!slot) {
        slot = std::move(icon);
        r.known.insert(slot.get());
    }
    return slot.get();
}

BOOL DestroyIcon(HICON icon) {
    // Shared icons live until the process ends; made ones go now.
    IconRegistry& r = Icons();
    // Declared outside the locked block so that the image is freed after the mutex is released.
    std::unique_ptr<HICON__> gone;
    {
        std::lock_guard<std::mutex> guard(r.lock);
        if (!icon || !r.known.count(icon)) return FALSE;
        // A shared icon is not in the owned set: the call reports success and leaves the handle
        // usable.
        if (!r.owned.erase(icon)) return TRUE;
        r.known.erase(icon);
        gone.reset(icon);
    }
    return TRUE;
}

// Fills *pixels with 32-bit values, top row first. The top byte carries no meaning here, so
// callers set or clear it themselves. Width and height are written only on success.
bool platform_detail::ReadBitmapPixels(HBITMAP bitmap, int* width, int* height, std::vector<DWORD>* pixels) {
    BITMAP info{};
    if (!bitmap || GetObject(bitmap, sizeof info, &info) != sizeof info || info.bmWidth <= 0 || info.bmHeight <= 0)
        return false;
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = info.bmWidth;
    // A negative height asks for top-down rows; a positive one would deliver the picture upside
    // down.
    header.bmiHeader.biHeight = -info.bmHeight;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    pixels->assign(static_cast<size_t>(info.bmWidth) * info.bmHeight, 0);
    if (GetDIBits(nullptr, bitmap, 0, static_cast<UINT>(info.bmHeight), pixels->data(), &header, DIB_RGB_COLORS) !=
        info.bmHeight)
        return false;
    *width = info.bmWidth;
    *height = info.bmHeight;
    return true;
}

HICON CreateIconIndirect(const ICONINFO* info) {
    if (!info) return nullptr;
    int width = 0, height = 0;
    std::vector<DWORD> colour;
    if (!platform_detail::ReadBitmapPixels(info->hbmColor, &width, &height, &colour)) return nullptr;
    if (info->hbmMask) {
        int maskWidth = 0, maskHeight = 0;
        std::vector<DWORD> mask;
        if (!platform_detail::ReadBitmapPixels(info->hbmMask, &maskWidth, &maskHeight, &mask) || maskWidth != width ||
            maskHeight != height)
            return nullptr;
        // A non-black mask pixel makes the icon pixel 0, fully transparent; a black one keeps the
        // colour with a full top byte, so 0x00102030 becomes 0xFF102030.
        for (size_t i = 0; i < colour.size(); ++i) colour[i] = (mask[i] & 0xFFFFFF) ? 0 : (colour[i] | 0xFF000000u);
    } else {
        for (DWORD& p : colour) p |= 0xFF000000u;
    }
    auto icon = std::make_unique<HICON__>();
    if (!icon->image.CreateFromPixels(width, height, colour.data())) return nullptr;
    IconRegistry& r = Icons();
    std::lock_guard<std::mutex> guard(r.lock);
    HICON made = icon.release();
    r.known.insert(made);
    r.owned.insert(made);
    return made;
}

HICON platform_detail::LoadIconFile(LPCSTR path) {
    if (!path) return nullptr;
    std::ifstream in(NativePath(path), std::ios::binary);
    if (!in) return nullptr;
    // Icon files are small; a huge one is not read whole.
    constexpr size_t kMaxIconFile = 4u << 20;
    std::string bytes;
    // One byte above the limit is requested so that an oversized file shows itself: 4194304 bytes
    // pass, 4194305 do not.
    bytes.resize(kMaxIconFile + 1);
    in.read(&bytes[0], static_cast<std::streamsize>(bytes.size()));
    // Reading a shorter file ends in a failed stream state, so the byte count is used and not the
    // state.
    size_t got = static_cast<size_t>(in.gcount());
    if (got > kMaxIconFile) return nullptr;
    auto icon = std::make_unique<HICON__>();
    if (!DecodeIconFile(reinterpret_cast<const unsigned char*>(bytes.data()), got, &icon->image)) return nullptr;
    IconRegistry& r = Icons();
    std::lock_guard<std::mutex> guard(r.lock);
    HICON made = icon.release();
    r.known.insert(made);
    r.owned.insert(made);
    return made;
}

BOOL GetIconSize(HICON icon, SIZE* size) {
    if (!ValidIcon(icon) || !size) return FALSE;
    size->cx = static_cast<LONG>(icon->image.GetWidth());
    size->cy = static_cast<LONG>(icon->image.GetHeight());
    return TRUE;
}

// The size scales the icon; if either side is zero or negative it is drawn at its own size, which
// is what DrawIcon relies on.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT /*step*/, HBRUSH /*flickerFree*/,
                UINT /*flags*/) {
    if (!ValidIcon(icon) || !dc) return FALSE;
    if (width <= 0 || height <= 0) return icon->image.Draw(dc, x, y) ? TRUE : FALSE;
    return icon->image.Draw(dc, x, y, width, height, nullptr, true) ? TRUE : FALSE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}
