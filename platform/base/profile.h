// The INI profile functions with Win32's behaviour. Section and key names compare without ASCII case
// (GBK bytes exactly); GBK text passes through unchanged. `file` is a system path (see NativePath).
//
// Reads are cached per path and revalidated with one stat() while the file keeps its identity, size and
// times; writes rewrite the file through a temporary file and a rename, keeping every line they do not
// change byte for byte. All functions are thread-safe.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

// Copies the value of `key` in `section` to `out` (cut to size - 1 bytes, NUL-terminated) and returns the
// number of bytes copied. A missing file, section or key gives `defaultValue` without its trailing
// blanks (nullptr is ""). A null key lists the section's key names, a null section the file's section
// names, each NUL-terminated and the list ended by one more NUL; a list that does not fit is cut to
// size - 2 bytes, ended by two NULs, and size - 2 is returned. Returns 0 when out is null or size is 0.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out, DWORD size,
                              LPCSTR file);

// The value as an integer: leading blanks, an optional '-', then decimal digits or "0x" and hexadecimal
// digits, up to the first other character; anything else reads as 0. A missing or empty value gives
// `defaultValue`. Negative values come back in two's complement.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file);

// Sets `key` in `section`, replacing the value in place or adding the key at the end of its section (and
// the section at the end of the file, the file itself when missing). A null value deletes the key, a null
// key deletes the section. A value is cut at its first line break. Returns FALSE when the file cannot be
// read or written, or when a name would not read back (a line break, '=' in a key, ']' in a section).
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

// Files larger than this are not parsed: reads give defaults and writes fail, leaving the file alone.
inline constexpr size_t kProfileMaxFileBytes = size_t{4} << 20;
