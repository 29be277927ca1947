// The Windows version records and the calls that fill them. There is no Windows here: the answer is one
// fixed identity, that of a current desktop system, Windows 11 23H2 workstation (NT platform, version
// 10.0, build 22631, no service pack), which is what code that branches on the version expects today.
#pragma once

#include "platform/base/types.h"

using WCHAR = char16_t;

inline constexpr DWORD VER_PLATFORM_WIN32s = 0;
inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

inline constexpr BYTE VER_NT_WORKSTATION = 1;
inline constexpr BYTE VER_NT_DOMAIN_CONTROLLER = 2;
inline constexpr BYTE VER_NT_SERVER = 3;

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char szCSDVersion[128];
};

struct OSVERSIONINFOEXA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
};

struct RTL_OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
};

static_assert(sizeof(OSVERSIONINFOA) == 148);
static_assert(sizeof(OSVERSIONINFOEXA) == 156);
static_assert(sizeof(RTL_OSVERSIONINFOW) == 276);

// dwOSVersionInfoSize must say which record is passed: 148 (OSVERSIONINFOA) or 156 (OSVERSIONINFOEXA,
// passed through a cast as on Windows). Any other size fails and leaves the record alone.
BOOL GetVersionEx(OSVERSIONINFOA* info);

// 0 (success) when dwOSVersionInfoSize is 276; any other size gives a non-zero status.
LONG RtlGetVersion(RTL_OSVERSIONINFOW* info);
