#include "platform/skin/skin.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/base/path.h"
#include "platform/base/profile.h"
#include "platform/gdi/image.h"

namespace {

struct Library {
    std::mutex mutex;
    SkinState skin;
    std::set<HWND> frames;
    std::set<HWND> leftControls;
    std::set<HWND> backgrounds;
    std::set<HWND> erasedDialogs;
    // Every bitmap handed out, by the file it came from; never freed before the program ends.
    std::map<std::string, HBITMAP> bitmaps;
};

// Never destroyed: bitmaps handed out must outlive every static destructor that might still draw.
Library& Lib() {
    static Library* library = new Library;
    return *library;
}

bool IsRegularFile(const std::string& nativePath) {
    struct stat info{};
    return stat(nativePath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    std::string folder = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    for (char& c : folder)
        if (c == '\\') c = '/';
    return folder;
}

bool HasSkinSection(const char* iniPath) {
    std::vector<char> names(4096);
    DWORD length = GetPrivateProfileString(nullptr, nullptr, "", names.data(), static_cast<DWORD>(names.size()),
                                           iniPath);
    for (DWORD at = 0; at < length;) {
        const char* name = names.data() + at;
        if (strcasecmp(name, "SKIN") == 0) return true;
        at += static_cast<DWORD>(strlen(name)) + 1;
    }
    return false;
}

// A skin that can be loaded: a regular file with a [SKIN] section.
bool ReadSkin(LPCSTR iniPath, SkinState* out) {
    if (!iniPath || !*iniPath) return false;
    if (!IsRegularFile(NativePath(iniPath))) return false;
    if (!HasSkinSection(iniPath)) return false;
    out->loaded = true;
    out->iniPath = iniPath;
    out->folder = FolderOf(iniPath);
    return true;
}

// A relative path inside the skin folder: no root, no drive, no "..", no control characters.
bool IsInsideRelativePath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos) return false;
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7F) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// A plain picture name: letters, digits and a few marks, no separators.
bool IsPlainName(const char* name) {
    if (!name || !*name || strlen(name) > 128) return false;
    for (const char* p = name; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    }
    return strcmp(name, ".") != 0 && strcmp(name, "..") != 0;
}

// The file a picture name stands for in the loaded skin, as a native path; empty when there is none.
std::string PictureFile(const SkinState& skin, const char* name) {
    std::string ini = skin.iniPath;
    char listed[300] = {};
    GetPrivateProfileString("BitmapResource", name, "", listed, sizeof(listed), ini.c_str());
    std::string value = listed;
    while (!value.empty() && value.front() == ' ') value.erase(value.begin());
    while (!value.empty() && value.back() == ' ') value.pop_back();
    if (!value.empty()) {
        if (!IsInsideRelativePath(value)) return {};
        std::string native = NativePath((skin.folder + value).c_str());
        return IsRegularFile(native) ? native : std::string();
    }
    for (const char* extension : {".bmp", ".png", ".jpg"}) {
        std::string native = NativePath((skin.folder + name + extension).c_str());
        if (IsRegularFile(native)) return native;
    }
    return {};
}

HBITMAP LoadPicture(const std::string& nativePath) {
    CxImage image;
    // CxImage takes system paths; a native path is one already (no '\\', no case to fold).
    if (!image.Load(nativePath.c_str())) return nullptr;
    return image.MakeBitmap(nullptr);
}

// Whether `window` is a live one in the library's set `windows`, taking the lock.
bool LiveIn(std::set<HWND> Library::*windows, HWND window) {
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    return window && (lib.*windows).count(window) && IsWindow(window);
}

void ForgetDeadWindows(Library& lib) {
    for (std::set<HWND>* windows : {&lib.frames, &lib.leftControls, &lib.backgrounds, &lib.erasedDialogs})
        for (auto it = windows->begin(); it != windows->end();) it = IsWindow(*it) ? std::next(it) : windows->erase(it);
}

// Default colours of SkinColor when the skin gives none.
COLORREF BuiltInColor(int index) {
    switch (index) {
        case 0: return RGB(212, 208, 200);
        case 1: return RGB(0, 0, 0);
        case 2: return RGB(128, 128, 128);
        case 3: return RGB(49, 106, 197);
        default: return RGB(0, 0, 0);
    }
}

// "r g b" (blanks between); one number stands for all three. False for an empty text.
bool ParseColor(const char* text, COLORREF* out) {
    const char* p = text;
    while (*p == ' ') ++p;
    if (!*p) return false;
    long parts[3];
    int count = 0;
    while (*p && count < 3) {
        char* end = nullptr;
        long value = strtol(p, &end, 10);
        if (end == p) break;
        parts[count++] = value;
        p = end;
        while (*p == ' ') ++p;
    }
    if (count == 0) return false;
    if (count < 3) parts[1] = parts[2] = parts[0];
    *out = RGB(static_cast<BYTE>(parts[0] & 0xFF), static_cast<BYTE>(parts[1] & 0xFF),
               static_cast<BYTE>(parts[2] & 0xFF));
    return true;
}

void DropSkin(Library& lib) {
    lib.skin = SkinState{};
    lib.frames.clear();
    lib.leftControls.clear();
    lib.backgrounds.clear();
    lib.erasedDialogs.clear();
}

}  // namespace

int SkinLoad(LPCSTR skinIniPath, int /*flags*/) {
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    SkinState next;
    if (!ReadSkin(skinIniPath, &next)) {
        DropSkin(lib);
        return 0;
    }
    DropSkin(lib);
    lib.skin = next;
    return 1;
}

void SkinUnload() {
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    DropSkin(lib);
}

int SkinChange(LPCSTR skinIniPath, int /*flags*/) {
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    SkinState next;
    if (!ReadSkin(skinIniPath, &next)) return 0;
    // The windows already handled stay handled: they take the new skin.
    lib.skin = next;
    ForgetDeadWindows(lib);
    return 1;
}

BOOL SkinFrame(HWND frame, int /*flags*/) {
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    if (!lib.skin.loaded || !IsWindow(frame)) return FALSE;
    ForgetDeadWindows(lib);
    lib.frames.insert(frame);
    return TRUE;
}

COLORREF SkinColor(int index) {
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    if (lib.skin.loaded) {
        char key[32];
        snprintf(key, sizeof(key), "Color%d", index);
        char text[64] = {};
        GetPrivateProfileString("SkinColors", key, "", text, sizeof(text), lib.skin.iniPath.c_str());
        COLORREF color = 0;
        if (ParseColor(text, &color)) return color;
    }
    return BuiltInColor(index);
}

BOOL SkinLeaveControl(HWND control, int /*flags*/) {
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    if (!IsWindow(control)) return FALSE;
    ForgetDeadWindows(lib);
    lib.leftControls.insert(control);
    lib.backgrounds.erase(control);
    return TRUE;
}

BOOL SkinControlHidden(HWND control) {
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    if (!IsWindow(control)) return FALSE;
    lib.backgrounds.erase(control);
    return TRUE;
}

HBITMAP skinppGetBitmapRes(LPCSTR name) {
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    if (!lib.skin.loaded || !IsPlainName(name)) return nullptr;
    std::string file = PictureFile(lib.skin, name);
    if (file.empty()) return nullptr;
    auto found = lib.bitmaps.find(file);
    if (found != lib.bitmaps.end()) return found->second;
    HBITMAP bitmap = LoadPicture(file);
    // A file that cannot be read is not remembered: a skin fixed on disk works at the next request.
    if (bitmap) lib.bitmaps.emplace(file, bitmap);
    return bitmap;
}

BOOL skinppSetBackgroundDC(HWND window, HDC dc) {
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    if (!lib.skin.loaded || !IsWindow(window) || !dc || GetObjectType(dc) == 0) return FALSE;
    ForgetDeadWindows(lib);
    lib.backgrounds.insert(window);
    return TRUE;
}

BOOL skinppSetDialogEraseBkgnd(HWND dialog, BOOL erase) {
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    if (!lib.skin.loaded || !IsWindow(dialog)) return FALSE;
    ForgetDeadWindows(lib);
    if (erase)
        lib.erasedDialogs.insert(dialog);
    else
        lib.erasedDialogs.erase(dialog);
    return TRUE;
}

SkinState GetSkinState() {
    Library& lib = Lib();
    std::lock_guard<std::mutex> lock(lib.mutex);
    return lib.skin;
}

bool SkinIsFrameSkinned(HWND window) {
    return LiveIn(&Library::frames, window);
}

bool SkinIsControlLeft(HWND control) {
    return LiveIn(&Library::leftControls, control);
}

bool SkinHasBackground(HWND window) {
    return LiveIn(&Library::backgrounds, window);
}

bool SkinErasesDialog(HWND dialog) {
    return LiveIn(&Library::erasedDialogs, dialog);
}
