// System paths (GBK, '\\' or '/' separators, names compared without case as on Windows) and the
// executable's folder.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

// The file-system path (UTF-8, '/' separators) for a system path. When the path does not exist as
// written, each component is looked up in its folder ignoring ASCII case; an exact match always wins,
// and among several case-folded matches the byte-wise smallest name is taken. Components that are not
// found are kept as written, so the result also names where a new file would go.
std::string NativePath(const char* path);

// NativePath's answer with what it depended on, for callers that cache lookups.
struct NativePathLookup {
    std::string path;
    bool exists = false;
    // Folders whose listing was searched because a name was missing as written. While none of them
    // changes, the same lookup gives the same answer.
    std::vector<std::string> listedFolders;
};
NativePathLookup LookUpNativePath(const char* path);

// The folder of the running executable in GBK, ending in '/'.
std::string GetModuleFolder();
// Replaces GetModuleFolder's answer (a '/' is appended when missing); nullptr restores the real folder.
void SetModuleFolderOverride(const char* folder);

// The executable's full path (GBK, '/' separators; in the override folder when one is set). module must
// be nullptr. Returns the length copied without the NUL; when the buffer is too small the path is cut
// to fit (never inside a double-byte character), NUL-terminated, and `size` is returned. Returns 0 on
// failure or when size is 0.
DWORD GetModuleFileName(void* module, char* buffer, DWORD size);
