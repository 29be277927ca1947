/*
 * Derives a machine identifier that stays the same between starts where it can. GetMachineId first
 * asks GetEthernetMacs, which lists the adapters, sorts them and keeps the physical Ethernet ones;
 * failing that it takes the stored identifier, and last a random one that it tries to store. The
 * replaceable lister is the only shared state, and its mutex guards both setting and copying it.
 */
#include "app/machine_id.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "app/lobby_paths.h"
#include "app/utils.h"
#include "net/util.h"
#include "platform/base/path.h"
#include "platform/base/profile.h"

namespace {

constexpr int kArphrdEther = 1;

std::mutex g_listerMutex;
// Empty means that the system's own list is read.
NetAdapterLister g_lister;

// The first line of a small sysfs file; empty when it cannot be read.
std::string ReadLine(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::string();
    // One read is made, so at most 255 bytes of the line are kept.
    char buffer[256];
    ssize_t n = read(fd, buffer, sizeof(buffer) - 1);
    close(fd);
    if (n <= 0) return std::string();
    std::string line(buffer, static_cast<size_t>(n));
    size_t end = line.find('\n');
    if (end != std::string::npos) line.erase(end);
    return line;
}

int ReadInt(const std::string& path) {
    std::string line = ReadLine(path);
    // A missing file and text without a number both give 0, which is not the Ethernet type, so an
    // adapter whose type cannot be read is not counted.
    return line.empty() ? 0 : std::atoi(line.c_str());
}

bool Present(const std::string& path) {
    struct stat st;
    // lstat looks at the entry itself, so a symbolic link counts even when its target cannot be
    // reached.
    return lstat(path.c_str(), &st) == 0;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "aa:bb:cc:dd:ee:ff"; empty unless every byte is two hex digits.
std::vector<BYTE> ParseHardwareAddress(const std::string& text) {
    std::vector<BYTE> bytes;
    // The loop alone would accept "aa:" as one byte, because its colon passes as a separator and
    // the next step is already past the end.
    if (!text.empty() && text.back() == ':') return bytes;
    // Each step takes two digits and a separator, which the last pair lacks: "0a:1f" gives 10 at i
    // = 0 and 31 at i = 3.
    for (size_t i = 0; i < text.size(); i += 3) {
        int high = i + 1 < text.size() ? HexDigit(text[i]) : -1;
        int low = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
        bool separated = i + 2 == text.size() || text[i + 2] == ':';
        if (high < 0 || low < 0 || !separated) return {};
        bytes.push_back(static_cast<BYTE>(high << 4 | low));
    }
    return bytes;
}

bool ListAdapters(std::vector<NetAdapter>& adapters) {
    NetAdapterLister lister;
    {
        std::lock_guard<std::mutex> lock(g_listerMutex);
        // Copied under the lock but called outside it, so a lister may itself call
        // SetNetAdapterLister without a deadlock.
        lister = g_lister;
    }
    return lister ? lister(adapters) : ReadNetAdapters("/sys/class/net", adapters);
}

// Creates the folder and its missing parents, private to the user as the config folder should be.
void MakeFolders(const std::string& folder) {
    // The search starts at 1 to skip the root: "/home/u/.config" is tried as "/home", "/home/u"
    // and then whole. The last pass must return before the step, where npos + 1 would wrap to 0.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        struct stat st;
        bool isFolder = stat(part.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        // EEXIST is no failure, since another process may have made the folder after the stat.
        if (!isFolder && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
        if (slash == std::string::npos) return;
    }
}

}  // namespace

NetAdapterLister SetNetAdapterLister(NetAdapterLister lister) {
    std::lock_guard<std::mutex> lock(g_listerMutex);
    return std::exchange(g_lister, std::move(lister));
}

bool ReadNetAdapters(const std::string& sysClassNet, std::vector<NetAdapter>& adapters) {
    DIR* dir = opendir(sysClassNet.c_str());
    if (!dir) return false;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string base = sysClassNet + "/" + name + "/";
        NetAdapter adapter;
        adapter.name = name;
        // An entry that is not an interface folder yields zeros and an empty address, which
        // IsPhysicalEthernet refuses.
        adapter.index = ReadInt(base + "ifindex");
        adapter.hardwareType = ReadInt(base + "type");
        adapter.hasDevice = Present(base + "device");
        adapter.wireless = Present(base + "wireless") || Present(base + "phy80211");
        adapter.address = ParseHardwareAddress(ReadLine(base + "address"));
        adapters.push_back(std::move(adapter));
    }
    closedir(dir);
    return true;
}

bool IsPhysicalEthernet(const NetAdapter& adapter) {
    return adapter.hardwareType == kArphrdEther && adapter.hasDevice && !adapter.wireless &&
           !adapter.address.empty();
}

int GetEthernetMacs(BYTE* buffer) {
    std::vector<NetAdapter> adapters;
    if (!ListAdapters(adapters)) return -1;
    // readdir promises no order, and another order would give another identifier. The name decides
    // between equal indexes.
    std::stable_sort(adapters.begin(), adapters.end(), [](const NetAdapter& a, const NetAdapter& b) {
        return a.index != b.index ? a.index < b.index : a.name < b.name;
    });
    int count = 0;
    size_t used = 0;
    bool full = false;
    for (const NetAdapter& adapter : adapters) {
        if (!IsPhysicalEthernet(adapter)) continue;
        // Counted before the space test, so the result can exceed the number of addresses stored.
        // With 6-byte addresses 21 fit (126 bytes); a 22nd is only counted. A null buffer just
        // counts.
        ++count;
        if (full || !buffer) continue;
        if (used + adapter.address.size() > static_cast<size_t>(kEthernetMacBufferSize)) {
            full = true;
            continue;
        }
        std::memcpy(buffer + used, adapter.address.data(), adapter.address.size());
        used += adapter.address.size();
    }
    return count;
}

void GetMachineId(char* id) {
    if (!id) return;
    std::memset(id, 0, kMachineIdSize);
    std::string ini = GetSystemIniPath();

    BYTE macs[kEthernetMacBufferSize] = {};
    // No adapter (0) and an unreadable list (-1) both lead to the stored identifier.
    if (GetEthernetMacs(macs) > 0) {
        char hex[2 * kEthernetMacBufferSize + 1] = "";
        // The whole zero-filled buffer is converted, so a single 6-byte address gives 12 digits
        // followed by 19 zeros. The last byte of `id` stays 0 from the memset and ends the text.
        BytesToHex(macs, kEthernetMacBufferSize, hex);
        std::memcpy(id, hex, kMachineIdSize - 1);
    } else if (!ini.empty()) {
        GetPrivateProfileString("SYSTEM", "UniqueID", "", id, kMachineIdSize, ini.c_str());
    }

    TrimSpaces(id);
    if (id[0] != '\0') return;
    FillRandomId(id);
    // Without an ini path the random identifier is still returned but not kept, so the next call
    // makes a new one.
    if (ini.empty() || id[0] == '\0') return;
    // The system folder may not exist yet on a fresh account.
    MakeFolders(NativePath(GetSystemFolder().c_str()));
    WritePrivateProfileString("SYSTEM", "UniqueID", id, ini.c_str());
}
