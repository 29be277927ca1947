/*
 * Answers both version queries with the same fixed numbers, 10.0 build 22631, without asking the
 * host system. The caller must set the size field first: it is checked before anything is written,
 * and a size that is not accepted leaves the struct untouched.
 */
#include "platform/base/version.h"

#include <cstring>

namespace {

constexpr DWORD kMajor = 10;
constexpr DWORD kMinor = 0;
constexpr DWORD kBuild = 22631;
constexpr LONG kStatusInvalidParameter = static_cast<LONG>(0xC000000D);

}  // namespace

BOOL GetVersionEx(OSVERSIONINFOA* info) {
    if (!info) return FALSE;
    // Saved before the memset clears it. It also tells which of the two layouts the caller
    // allocated, and so how many bytes may be written.
    DWORD size = info->dwOSVersionInfoSize;
    if (size != sizeof(OSVERSIONINFOA) && size != sizeof(OSVERSIONINFOEXA)) return FALSE;
    std::memset(info, 0, size);
    info->dwOSVersionInfoSize = size;
    info->dwMajorVersion = kMajor;
    info->dwMinorVersion = kMinor;
    info->dwBuildNumber = kBuild;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    if (size == sizeof(OSVERSIONINFOEXA)) {
        auto* ex = reinterpret_cast<OSVERSIONINFOEXA*>(info);
        ex->wSuiteMask = 0x100;  // VER_SUITE_SINGLEUSERTS, as a desktop edition reports
        ex->wProductType = VER_NT_WORKSTATION;
    }
    return TRUE;
}

LONG RtlGetVersion(RTL_OSVERSIONINFOW* info) {
    if (!info || info->dwOSVersionInfoSize != sizeof(RTL_OSVERSIONINFOW)) return kStatusInvalidParameter;
    std::memset(info, 0, sizeof(*info));
    info->dwOSVersionInfoSize = sizeof(RTL_OSVERSIONINFOW);
    info->dwMajorVersion = kMajor;
    info->dwMinorVersion = kMinor;
    info->dwBuildNumber = kBuild;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    return 0;
}
