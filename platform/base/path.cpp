/*
 * Maps system paths to names on a case-sensitive file system and finds the executable's folder. A
 * lookup tries the converted path as written first and walks it component by component only when
 * that fails, recording each folder it had to list. The executable's path is read once and kept,
 * while the folder override is shared state behind a mutex and takes precedence over it. Lookups
 * work and answer in UTF-8; the module functions answer in GBK.
 */
#include "platform/base/path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/base/gbk.h"

namespace {

// stat follows symbolic links, so a dangling link counts as missing, as does a path that cannot be
// reached.
bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The entry of `folder` equal to `name` ignoring ASCII case (UTF-8 bytes never look like ASCII letters,
// so this is safe on UTF-8 names); the smallest such name keeps the answer independent of readdir order.
std::optional<std::string> FindFolded(const std::string& folder, std::string_view name) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return std::nullopt;
    std::optional<std::string> best;
    while (dirent* entry = readdir(dir)) {
        std::string_view entryName(entry->d_name);
        if (entryName == "." || entryName == "..") continue;
        if (!EqualsIgnoringAsciiCase(entryName, name)) continue;
        if (!best || entryName < *best) best = std::string(entryName);
    }
    closedir(dir);
    return best;
}

std::string Join(const std::string& folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    std::string result = folder;
    if (result.back() != '/') result.push_back('/');
    result.append(name);
    return result;
}

std::mutex g_moduleMutex;
std::optional<std::string> g_moduleFolderOverride;

// The executable's path as the file system spells it (UTF-8).
const std::string& ExecutablePath() {
    static const std::string path = [] {
        std::string buffer(256, '\0');
        for (;;) {
            // readlink neither adds a NUL nor reports truncation, so a result that fills the
            // buffer may be cut short and is read again into a larger one.
            ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
            if (n < 0) return std::string();
            if (static_cast<size_t>(n) < buffer.size()) {
                buffer.resize(static_cast<size_t>(n));
                return buffer;
            }
            buffer.resize(buffer.size() * 2);
        }
    }();
    return path;
}

std::string ExecutableName() {
    const std::string& path = ExecutablePath();
    size_t slash = path.rfind('/');
    return Utf8ToGbk(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

NativePathLookup LookUpNativePath(const char* path) {
    NativePathLookup result;
    if (!path || !*path) return result;

    // Convert first: a GBK trail byte may be 0x5C, which is only a separator once the text is UTF-8.
    std::string written = GbkToUtf8(path);
    std::replace(written.begin(), written.end(), '\\', '/');
    if (Exists(written)) {
        result.path = written;
        result.exists = true;
        return result;
    }

    // The parts are views into `written`, which must stay unchanged until the walk ends. Empty
    // parts are dropped, so "a//b" is walked as "a", "b".
    std::vector<std::string_view> parts;
    std::string_view rest(written);
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        if (!part.empty()) parts.push_back(part);
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }

    std::string current = written[0] == '/' ? "/" : "";
    bool found = true;
    for (std::string_view part : parts) {
        std::string candidate = Join(current, part);
        // After the first miss the remaining parts are appended as written without searching. If
        // the disk has "data" but nothing like "Maps" in it, "Data/Maps/a.txt" becomes
        // "data/Maps/a.txt", with "." and "data" as the listed folders.
        if (!found || part == "." || part == ".." || Exists(candidate)) {
            current = std::move(candidate);
            continue;
        }
        // An empty `current` means the working directory, which opendir needs spelled out.
        std::string folder = current.empty() ? "." : current;
        result.listedFolders.push_back(folder);
        std::optional<std::string> match = FindFolded(folder, part);
        if (match) {
            current = Join(current, *match);
        } else {
            found = false;
            current = std::move(candidate);
        }
    }
    // The walk drops a trailing separator; restoring it keeps the path a folder path, so stat
    // refuses it for a regular file.
    if (written.back() == '/' && !current.empty() && current.back() != '/') current.push_back('/');
    result.exists = found && Exists(current);
    result.path = std::move(current);
    return result;
}

std::string NativePath(const char* path) {
    return LookUpNativePath(path).path;
}

std::string GetModuleFolder() {
    {
        // The lock ends with this block; the override is returned as a copy, so a later change
        // cannot touch it.
        std::lock_guard<std::mutex> lock(g_moduleMutex);
        if (g_moduleFolderOverride) return *g_moduleFolderOverride;
    }
    const std::string& exe = ExecutablePath();
    size_t slash = exe.rfind('/');
    return Utf8ToGbk(slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1));
}

void SetModuleFolderOverride(const char* folder) {
    std::lock_guard<std::mutex> lock(g_moduleMutex);
    if (!folder) {
        g_moduleFolderOverride.reset();
        return;
    }
    std::string value(folder);
    if (value.empty() || value.back() != '/') value.push_back('/');
    g_moduleFolderOverride = std::move(value);
}

DWORD GetModuleFileName(void* module, char* buffer, DWORD size) {
    if (module != nullptr || !buffer || size == 0) return 0;
    std::string full = GetModuleFolder() + ExecutableName();
    // Strictly less leaves room for the NUL: a 10-byte path needs a size of at least 11.
    if (full.size() < size) {
        std::memcpy(buffer, full.c_str(), full.size() + 1);
        return static_cast<DWORD>(full.size());
    }
    GbkCopyTruncated(buffer, size, full.c_str());
    return size;
}
