// The machine identifier sent in requests: the hardware addresses of the physical Ethernet adapters in
// hex, or, on a machine without one, an identifier kept in [SYSTEM] UniqueID of qnvt.ini (see
// lobby_paths.h), generated the first time.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/types.h"

// Sizes of the identifier field and of GetEthernetMacs's buffer.
inline constexpr int kMachineIdSize = 32;
inline constexpr int kEthernetMacBufferSize = 128;

// A network interface as the system lists it.
struct NetAdapter {
    std::string name;
    int index = 0;           // interface index
    int hardwareType = 0;    // ARPHRD_*: 1 is Ethernet
    bool hasDevice = false;  // backed by a device (/sys/class/net/<name>/device): not a bridge, veth, tun
    bool wireless = false;   // 802.11, which shows itself as Ethernet
    std::vector<BYTE> address;
};

// Fills the list; false when the system's list cannot be read.
using NetAdapterLister = std::function<bool(std::vector<NetAdapter>& adapters)>;

// Replaces the lister (tests pass a fixed list) and returns the previous one; an empty function
// restores the system's (ReadNetAdapters of /sys/class/net).
NetAdapterLister SetNetAdapterLister(NetAdapterLister lister);

// Reads the interfaces under `sysClassNet` (a folder laid out as /sys/class/net), in no particular
// order. False when the folder cannot be read.
bool ReadNetAdapters(const std::string& sysClassNet, std::vector<NetAdapter>& adapters);

// True for an adapter that counts for the identifier: Ethernet, backed by a device, not wireless, with
// an address. Virtual interfaces come and go and must not change the identifier.
bool IsPhysicalEthernet(const NetAdapter& adapter);

// Appends the hardware address of every physical Ethernet adapter, in interface index order, to `buffer`
// (kEthernetMacBufferSize bytes) while it fits. Returns the number of such adapters, or -1 when the
// adapter list cannot be read. The buffer is not cleared first.
int GetEthernetMacs(BYTE* buffer);

// Fills `id` (kMachineIdSize bytes) with the NUL-terminated identifier: the first 31 hex digits of the
// adapters' addresses; without adapters, [SYSTEM] UniqueID of qnvt.ini, blanks trimmed; when that is
// empty too, 30 random hex digits, which are written there so the next start finds them.
void GetMachineId(char* id);
