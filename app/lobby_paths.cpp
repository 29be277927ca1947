/*
 * Works out where the lobby is installed by a chain of lookups: environment or password database,
 * system folder, ini file, executable, its folder, then a file below it. An empty string from one
 * step passes through the later ones, so a caller need only test the final result. No result is
 * kept here between calls, so a changed environment or ini file can show in the next one.
 */
#include "app/lobby_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "net/util.h"
#include "platform/base/gbk.h"
#include "platform/base/profile.h"

namespace {

// An absolute folder from the environment, without trailing separators ("/" stays "/").
std::string AbsoluteFolder(const char* folder) {
    if (!folder || folder[0] != '/') return std::string();
    std::string result(folder);
    while (result.size() > 1 && result.back() == '/') result.pop_back();
    return result;
}

std::string HomeFolder() {
    std::string home = AbsoluteFolder(getenv("HOME"));
    if (!home.empty()) return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit, hence the fallback size. The strings of
    // the entry lie in this buffer, so pw_dir must be copied before it goes, as AbsoluteFolder
    // does.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry;
    passwd* found = nullptr;
    // A user without an entry gives result 0 and a null `found`, so both are tested.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::string();
    return AbsoluteFolder(found->pw_dir);
}

}  // namespace

std::string GetSystemFolder() {
    // The environment speaks UTF-8; system paths are GBK.
    std::string folder = AbsoluteFolder(getenv("XDG_CONFIG_HOME"));
    if (folder.empty()) {
        std::string home = HomeFolder();
        if (home.empty()) return std::string();
        // A home of "/" would otherwise give "//.config".
        folder = home == "/" ? "/.config" : home + "/.config";
    }
    return Utf8ToGbk(folder);
}

std::string GetSystemIniPath() {
    std::string folder = GetSystemFolder();
    if (folder.empty()) return std::string();
    return folder == "/" ? "/qnvt.ini" : folder + "/qnvt.ini";
}

std::string GetLobbyExePath() {
    std::string ini = GetSystemIniPath();
    if (ini.empty()) return std::string();
    char path[MAX_PATH] = "";
    GetPrivateProfileString("SYSTEM", "ExePath", "", path, sizeof(path), ini.c_str());
    return path;
}

std::string GetLobbyFolder() {
    std::string exe = GetLobbyExePath();
    // Only an absolute path says where the lobby is; anything else would resolve against the working
    // directory.
    if (exe.empty() || (exe[0] != '/' && exe[0] != '\\')) return std::string();
    char folder[MAX_PATH];
    ExtractPathParts(exe.c_str(), PATH_PART_DRIVE | PATH_PART_DIR, folder);
    return folder;
}

std::string GetLobbyPath(const char* relativePath) {
    if (!relativePath) return std::string();
    std::string folder = GetLobbyFolder();
    if (folder.empty()) return std::string();
    // The folder already ends in its separator: "/opt/x/" and "Share/a.dat" give
    // "/opt/x/Share/a.dat".
    return folder + relativePath;
}

std::string GetAdvertDomainFile() {
    return GetLobbyPath("Share/advert/domain.dat");
}
