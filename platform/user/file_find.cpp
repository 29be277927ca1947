#include "platform/user/file_find.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/base/gbk.h"
#include "platform/base/path.h"
#include "platform/user/kernel.h"

namespace {

char Fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

size_t CharLength(const char* s) {
    return IsGbkLeadByte(static_cast<unsigned char>(s[0])) && s[1] ? 2 : 1;
}

// One character of each, the trail byte of a double-byte one compared as it is.
bool SameChar(const char* a, const char* b, size_t length) {
    if (length == 2) return a[0] == b[0] && a[1] == b[1];
    return Fold(a[0]) == Fold(b[0]);
}

bool Match(const char* p, const char* n) {
    while (*p) {
        if (*p == '*') {
            while (*p == '*') ++p;
            if (!*p) return true;
            for (const char* at = n;; at += CharLength(at)) {
                if (Match(p, at)) return true;
                if (!*at) return false;
            }
        }
        if (!*n) return false;
        size_t pl = CharLength(p), nl = CharLength(n);
        if (!(*p == '?' || (pl == nl && SameChar(p, n, pl)))) return false;
        p += pl;
        n += nl;
    }
    return !*n;
}

// The case-insensitive order of names: ASCII letters folded, other bytes as they are; byte order
// breaks ties so that the order is total.
bool NameBefore(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size()) {
        unsigned char ca = static_cast<unsigned char>(Fold(a[i])), cb = static_cast<unsigned char>(Fold(b[i]));
        if (ca != cb) return ca < cb;
        if (IsGbkLeadByte(ca) && i + 1 < a.size() && i + 1 < b.size()) {
            if (a[i + 1] != b[i + 1]) return static_cast<unsigned char>(a[i + 1]) < static_cast<unsigned char>(b[i + 1]);
            ++i;
        }
        ++i;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

FILETIME FileTimeOf(const timespec& t) {
    // 100-nanosecond steps since 1601.
    uint64_t v = (static_cast<uint64_t>(t.tv_sec) + 11644473600ull) * 10000000ull + static_cast<uint64_t>(t.tv_nsec) / 100;
    return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}

struct Found {
    std::string name;  // GBK
    WIN32_FIND_DATA data;
};

struct Search {
    std::vector<Found> found;
    size_t next = 0;
};

std::mutex g_lock;
std::set<Search*> g_searches;

// Where the folder part of a GBK pattern ends (after its last separator), skipping trail bytes.
size_t FolderLength(const char* pattern) {
    size_t end = 0;
    for (size_t i = 0; pattern[i];) {
        size_t length = CharLength(pattern + i);
        if (length == 1 && (pattern[i] == '\\' || pattern[i] == '/')) end = i + 1;
        i += length;
    }
    return end;
}

}  // namespace

bool MatchFilePattern(const char* pattern, const char* name) {
    if (!pattern || !name) return false;
    // "*.*" is every name, with or without a dot, as the system has it.
    if (std::strcmp(pattern, "*.*") == 0) return true;
    return Match(pattern, name);
}

HANDLE FindFirstFile(LPCSTR pattern, WIN32_FIND_DATA* data) {
    if (!pattern || !*pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    size_t cut = FolderLength(pattern);
    std::string folder(pattern, cut);
    std::string namePattern = pattern + cut;
    if (namePattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::string native = folder.empty() ? std::string(".") : NativePath(folder.c_str());
    if (native.size() > 1 && native.back() == '/') native.pop_back();
    DIR* dir = opendir(native.c_str());
    if (!dir) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto search = std::make_unique<Search>();
    while (dirent* entry = readdir(dir)) {
        std::string gbk = Utf8ToGbk(entry->d_name);
        if (gbk.empty() || gbk.size() >= MAX_PATH || !MatchFilePattern(namePattern.c_str(), gbk.c_str())) continue;
        struct stat st;
        if (stat((native + "/" + entry->d_name).c_str(), &st) != 0) continue;
        Found f;
        f.name = gbk;
        WIN32_FIND_DATA& d = f.data;
        std::memset(&d, 0, sizeof d);
        d.dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
        if (!(st.st_mode & S_IWUSR)) d.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
        d.ftCreationTime = FileTimeOf(st.st_ctim);
        d.ftLastAccessTime = FileTimeOf(st.st_atim);
        d.ftLastWriteTime = FileTimeOf(st.st_mtim);
        uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
        d.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        d.nFileSizeLow = static_cast<DWORD>(size);
        std::memcpy(d.cFileName, gbk.c_str(), gbk.size() + 1);
        search->found.push_back(std::move(f));
    }
    closedir(dir);
    if (search->found.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::sort(search->found.begin(), search->found.end(),
              [](const Found& a, const Found& b) { return NameBefore(a.name, b.name); });
    *data = search->found[0].data;
    search->next = 1;
    std::lock_guard<std::mutex> guard(g_lock);
    g_searches.insert(search.get());
    return search.release();
}

BOOL FindNextFile(HANDLE handle, WIN32_FIND_DATA* data) {
    std::lock_guard<std::mutex> guard(g_lock);
    auto* search = static_cast<Search*>(handle);
    if (!g_searches.count(search) || !data) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (search->next >= search->found.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *data = search->found[search->next++].data;
    return TRUE;
}

BOOL FindClose(HANDLE handle) {
    std::unique_ptr<Search> gone;
    std::lock_guard<std::mutex> guard(g_lock);
    auto* search = static_cast<Search*>(handle);
    if (!g_searches.erase(search)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    gone.reset(search);
    return TRUE;
}
