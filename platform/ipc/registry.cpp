/*
 * Keeps the window registry as one small file per handle in a directory private to the user.
 * Publishing writes a temporary file first and then links or renames it to its final name, so a
 * reader finds either no entry or a whole one. Reading for use also checks, by pid and start time,
 * that the publishing process still runs, and removes the entry when it does not. Listing and
 * sweeping go through that same check, so they change the directory too. Nothing is kept in memory
 * between calls: the directory path is passed in, and only EnsurePrivateDir creates it.
 */
#include "platform/ipc/registry.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/base/random.h"

namespace ipc_detail {
namespace {

// Reads until end of file instead of asking for the size first, because files under /proc report a
// size of zero. Exactly `limit` bytes still pass. After a failed read `text` may hold part of the
// content. O_NOFOLLOW makes the open fail when the last path component is a symbolic link.
bool ReadSmallFile(const std::string& path, std::string* text, size_t limit) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    text->clear();
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return false;
        }
        if (n == 0) break;
        text->append(buffer, static_cast<size_t>(n));
        if (text->size() > limit) {
            close(fd);
            return false;
        }
    }
    close(fd);
    return true;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write may take only part of the text, hence the loop; a result of zero counts as
        // failure so that the loop cannot spin.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A temporary file of ours in the directory, holding `text`.
bool WriteTemporary(const std::string& dir, const std::string& text, std::string* path) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        uint64_t nonce = 0;
        if (!FillSystemRandom(&nonce, sizeof nonce)) return false;
        char name[64];
        snprintf(name, sizeof name, "/tmp-%d-%016llx", static_cast<int>(getpid()),
                 static_cast<unsigned long long>(nonce));
        *path = dir + name;
        int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        bool ok = WriteAll(fd, text);
        // close comes first in the expression so that the descriptor is released even after a
        // failed write, and because it can itself report a write error.
        ok = close(fd) == 0 && ok;
        if (!ok) unlink(path->c_str());
        return ok;
    }
    return false;
}

constexpr size_t kEntryLimit = 16384;

}  // namespace

std::string DefaultRegistryDir() {
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    // A runtime directory of /run/user/1000 gives /run/user/1000/mavo-windows. The temporary
    // directory may be shared between users, so the fallback carries the user id, as in
    // /tmp/mavo-windows-1000. Relative values are ignored.
    if (runtime && runtime[0] == '/') return std::string(runtime) + "/mavo-windows";
    const char* temp = getenv("TMPDIR");
    std::string base = temp && temp[0] == '/' ? temp : "/tmp";
    return base + "/mavo-windows-" + std::to_string(static_cast<unsigned long>(geteuid()));
}

bool EnsurePrivateDir(const std::string& path, std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    if (path.empty() || path[0] != '/') {
        *error = "the registry folder is not an absolute path";
        return false;
    }
    // Only the last component is created, so the parent must exist. An existing path is no error
    // here, but it has to pass the checks below.
    bool created = mkdir(path.c_str(), 0700) == 0;
    if (!created && errno != EEXIST) {
        *error = "cannot create " + path + ": " + strerror(errno);
        return false;
    }
    struct stat st;
    // lstat does not follow a symbolic link, so a link to a directory fails the folder test below.
    if (lstat(path.c_str(), &st) != 0) {
        *error = "cannot examine " + path + ": " + strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *error = path + " is not a folder";
        return false;
    }
    if (st.st_uid != geteuid()) {
        *error = path + " belongs to another user";
        return false;
    }
    // A folder we just made may have lost bits to the umask; one found with other bits is not ours to
    // repair.
    if (created && (st.st_mode & 07777) != 0700) {
        if (chmod(path.c_str(), 0700) != 0 || lstat(path.c_str(), &st) != 0) {
            *error = "cannot set the mode of " + path;
            return false;
        }
    }
    // The mask includes the setuid, setgid and sticky bits, so 02700 is refused as well as 0755.
    if ((st.st_mode & 07777) != 0700) {
        *error = path + " does not have mode 0700";
        return false;
    }
    return true;
}

// Returns 0 when the start time is unknown; whether the process exists is reported separately
// through `running`, which may be null.
uint64_t ProcessStartTime(pid_t pid, bool* running) {
    if (running) *running = false;
    if (pid <= 0) return 0;
    std::string stat;
    if (!ReadSmallFile("/proc/" + std::to_string(pid) + "/stat", &stat, 4096)) {
        // Without /proc, the signal test tells whether the process exists.
        if (running) *running = kill(pid, 0) == 0 || errno == EPERM;
        return 0;
    }
    // The process name stands in parentheses and may itself contain blanks and parentheses, so
    // counting starts after the last one: in "42 (a) b) S 1" the state is S.
    size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) return 0;
    // After the name: field 3 (the state) onwards, blank-separated.
    const char* p = stat.c_str() + nameEnd + 1;
    char state = 0;
    uint64_t start = 0;
    for (int field = 3; field <= 22 && *p; ++field) {
        while (*p == ' ') ++p;
        const char* end = p;
        while (*end && *end != ' ') ++end;
        if (field == 3) state = *p;
        if (field == 22) start = strtoull(std::string(p, end).c_str(), nullptr, 10);
        p = end;
    }
    // A zombie still has its /proc entry but no longer runs any code, so it counts as gone.
    if (running) *running = state != 0 && state != 'Z' && state != 'X' && state != 'x';
    return start;
}

// The start time tells a reused pid from the original process: an entry with start 9000 is dead if
// that pid now reports 12000. A zero on either side means unknown, and then the pid alone decides.
bool IsProcessLive(pid_t pid, uint64_t startTime) {
    bool running = false;
    uint64_t start = ProcessStartTime(pid, &running);
    if (!running) return false;
    return startTime == 0 || start == 0 || start == startTime;
}

// A zero handle asks for a new one, which is stored in `entry` only on success. A nonzero handle
// replaces the file under that handle.
bool PublishEntry(const std::string& dir, IpcEntry* entry) {
    std::string temporary;
    if (!WriteTemporary(dir, FormatIpcEntry(*entry), &temporary)) return false;
    bool ok = false;
    if (entry->handle) {
        // rename swaps the file in one step, so readers see the old text or the new, never a
        // mixture.
        ok = rename(temporary.c_str(), (dir + "/" + IpcEntryName(entry->handle)).c_str()) == 0;
    } else {
        // The link takes the name only when it is free, so two processes never share a handle.
        for (int attempt = 0; attempt < 64 && !ok; ++attempt) {
            uint32_t random = 0;
            if (!FillSystemRandom(&random, sizeof random)) break;
            uint32_t handle = random & kIpcHandleMax;
            if (handle < kIpcHandleMin) continue;
            if (link(temporary.c_str(), (dir + "/" + IpcEntryName(handle)).c_str()) == 0) {
                entry->handle = handle;
                ok = true;
            } else if (errno != EEXIST) {
                break;
            }
        }
    }
    // After link this drops the second name of the same file; after a successful rename the name
    // is already gone and the call does nothing.
    unlink(temporary.c_str());
    return ok;
}

void RemoveEntry(const std::string& dir, uint32_t handle) {
    if (handle) unlink((dir + "/" + IpcEntryName(handle)).c_str());
}

bool ReadEntry(const std::string& dir, uint32_t handle, IpcEntry* entry) {
    if (dir.empty() || handle < kIpcHandleMin || handle > kIpcHandleMax) return false;
    std::string text;
    if (!ReadSmallFile(dir + "/" + IpcEntryName(handle), &text, kEntryLimit)) return false;
    IpcEntry parsed;
    parsed.handle = handle;
    if (!ParseIpcEntry(text, &parsed)) return false;
    *entry = parsed;
    return true;
}

// An entry that cannot be read or parsed yields false but stays on disk; only one whose process is
// gone is removed.
bool ReadLiveEntry(const std::string& dir, uint32_t handle, IpcEntry* entry) {
    IpcEntry parsed;
    if (!ReadEntry(dir, handle, &parsed)) return false;
    if (IsProcessLive(parsed.pid, parsed.startTime)) {
        *entry = parsed;
        return true;
    }
    RemoveEntry(dir, handle);
    // The socket dies with its process; only one inside our own folder is ours to remove.
    const std::string prefix = dir + "/";
    // With the folder /run/x, the socket /run/x/s-42-ab qualifies, but /run/x/sub/s does not,
    // because of the further slash.
    if (parsed.socketPath.compare(0, prefix.size(), prefix) == 0 &&
        parsed.socketPath.find('/', prefix.size()) == std::string::npos)
        unlink(parsed.socketPath.c_str());
    return false;
}

// Returns the newest entry first, and the lower handle first when times are equal. Publishing
// again moves an entry to the front, since its file is newly written.
std::vector<IpcEntry> ListLiveEntries(const std::string& dir) {
    std::vector<std::pair<int64_t, IpcEntry>> found;
    DIR* folder = opendir(dir.c_str());
    if (!folder) return {};
    // Handles are collected before any entry is read, because reading may delete files from the
    // directory being scanned.
    std::vector<uint32_t> handles;
    while (dirent* item = readdir(folder)) {
        uint32_t handle = IpcEntryHandle(item->d_name);
        if (handle) handles.push_back(handle);
    }
    closedir(folder);
    for (uint32_t handle : handles) {
        struct stat st;
        if (lstat((dir + "/" + IpcEntryName(handle)).c_str(), &st) != 0) continue;
        IpcEntry entry;
        if (!ReadLiveEntry(dir, handle, &entry)) continue;
        // Seconds and nanoseconds become one number for sorting: 5 s and 20 ns give 5000000020.
        int64_t stamp = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        found.emplace_back(stamp, entry);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second.handle < b.second.handle;
    });
    std::vector<IpcEntry> entries;
    for (auto& [stamp, entry] : found) entries.push_back(entry);
    return entries;
}

void SweepDeadEntries(const std::string& dir) {
    // Reading an entry removes it, and its socket, when its process is gone.
    ListLiveEntries(dir);
    // Sockets of processes that were killed before they exposed a window, or after they removed
    // their entries: named "s-<pid>-<nonce>".
    DIR* folder = opendir(dir.c_str());
    if (!folder) return;
    std::vector<std::string> dead;
    while (dirent* item = readdir(folder)) {
        const char* name = item->d_name;
        if (name[0] != 's' || name[1] != '-') continue;
        char* end = nullptr;
        long pid = strtol(name + 2, &end, 10);
        // "s-812-ab" yields 812 and stops at the dash; "s-ab" yields 0 and is skipped.
        if (pid <= 0 || !end || *end != '-') continue;
        bool running = false;
        ProcessStartTime(static_cast<pid_t>(pid), &running);
        if (!running) dead.push_back(dir + "/" + name);
    }
    closedir(folder);
    for (const std::string& path : dead) {
        struct stat st;
        // Only an actual socket is removed; a regular file or symbolic link with a matching name
        // stays.
        if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) unlink(path.c_str());
    }
}

}  // namespace ipc_detail
