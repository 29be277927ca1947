/*
 * Hands web addresses and absolute file paths to the desktop's xdg-open. Both open functions check
 * their argument, copy the installed spawner under the mutex and run that copy, or SpawnDetached
 * when none is set. With SpawnDetached, TRUE means only that the opener was started; its exit
 * status is discarded.
 */
#include "platform/base/url.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/base/gbk.h"

extern char** environ;

namespace {

std::mutex g_spawnerMutex;
// Guarded by g_spawnerMutex. Empty selects SpawnDetached.
UrlSpawner g_spawner;

bool SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // These pointers borrow argv's strings, so argv must stay unchanged until posix_spawnp
    // returns.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    // The opener reports failures with the address in the message: keep that out of our output.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    // The child starts with no blocked signals and SIGPIPE at its default, whatever this thread has.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    // Searches PATH for args[0] and returns the error number itself instead of setting errno.
    int error = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;

    // The browser may outlive the caller's interest; someone must still collect the child.
    std::thread([pid] {
        // Without this wait the finished child would stay a zombie until our process exits. A
        // signal restarts the wait; any other error ends the thread.
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace

BOOL IsWebUrl(const char* url) {
    if (!url) return FALSE;
    size_t prefix = 0;
    if (strncasecmp(url, "http://", 7) == 0)
        prefix = 7;
    else if (strncasecmp(url, "https://", 8) == 0)
        prefix = 8;
    else
        return FALSE;
    if (url[prefix] == '\0') return FALSE;
    for (const char* p = url; *p; ++p) {
        // Where char is signed, a GBK byte such as 0xC4 would be negative and fail the < 0x20 test
        // without this cast.
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F) return FALSE;
    }
    return TRUE;
}

UrlSpawner SetUrlSpawner(UrlSpawner spawner) {
    std::lock_guard<std::mutex> lock(g_spawnerMutex);
    // Returns the previous spawner so that a caller can put it back later.
    return std::exchange(g_spawner, std::move(spawner));
}

BOOL OpenUrlInBrowser(const char* url) {
    if (!IsWebUrl(url)) return FALSE;
    UrlSpawner spawner;
    {
        std::lock_guard<std::mutex> lock(g_spawnerMutex);
        // Calling a copy after unlocking lets the spawner use SetUrlSpawner itself without
        // deadlock.
        spawner = g_spawner;
    }
    std::vector<std::string> argv = {"xdg-open", GbkToUtf8(url)};
    bool started = spawner ? spawner(argv) : SpawnDetached(argv);
    return started ? TRUE : FALSE;
}

BOOL OpenPathOnDesktop(const char* nativePath) {
    // The leading slash also keeps xdg-open from reading the path as an option.
    if (!nativePath || nativePath[0] != '/') return FALSE;
    for (const char* p = nativePath; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F) return FALSE;
    }
    UrlSpawner spawner;
    {
        std::lock_guard<std::mutex> lock(g_spawnerMutex);
        spawner = g_spawner;
    }
    // Unlike the URL, the path is passed byte for byte, with no GBK conversion.
    std::vector<std::string> argv = {"xdg-open", nativePath};
    bool started = spawner ? spawner(argv) : SpawnDetached(argv);
    return started ? TRUE : FALSE;
}
