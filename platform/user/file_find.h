// Searching a folder for names that match a pattern, as FindFirstFile does: '*' and '?' wildcards
// (a double-byte character is one character), letters matched without ASCII case, the folder given
// as a system path ('\\' or '/', see NativePath). The matches are taken when the search starts and
// come in case-insensitive order of their names.
#pragma once

#include "platform/base/types.h"

using ULONGLONG = uint64_t;

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;

inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_NO_MORE_FILES = 18;

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

struct WIN32_FIND_DATA {
    // DIRECTORY or ARCHIVE, with READONLY when the owner may not write it.
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;  // the status change time: the file system keeps no creation time
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    char cFileName[MAX_PATH];  // GBK
    char cAlternateFileName[14];
};
using LPWIN32_FIND_DATA = WIN32_FIND_DATA*;

// The first match, or INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND (no match) or
// ERROR_PATH_NOT_FOUND (no such folder). "." and ".." match as in any folder listing.
HANDLE FindFirstFile(LPCSTR pattern, WIN32_FIND_DATA* data);
// The next match; FALSE with ERROR_NO_MORE_FILES after the last.
BOOL FindNextFile(HANDLE search, WIN32_FIND_DATA* data);
BOOL FindClose(HANDLE search);

// Does `name` (GBK) match `pattern`? Exposed for the afx file finder and the tests.
bool MatchFilePattern(const char* pattern, const char* name);
