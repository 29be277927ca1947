// INI files as a user or another program left them: every section, key and value read back, then a
// key written and read again (its value must come back whatever the rest of the file holds).
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/profile.h"

namespace {

const std::string& File() {
    static const std::string file = [] {
        char pattern[] = "/tmp/mavo-fuzz-ini-XXXXXX";
        const char* dir = mkdtemp(pattern);
        return std::string(dir ? dir : "/tmp") + "/fuzz.ini";
    }();
    return file;
}

std::vector<std::string> Names(const char* section, const char* file) {
    std::vector<char> out(1 << 16);
    DWORD n = GetPrivateProfileString(section, nullptr, "", out.data(), static_cast<DWORD>(out.size()), file);
    std::vector<std::string> names;
    for (DWORD at = 0; at < n && out[at];) {
        std::string name(out.data() + at);
        at += static_cast<DWORD>(name.size()) + 1;
        names.push_back(name);
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* file = File().c_str();
    FILE* f = fopen(file, "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    char value[512];
    for (const std::string& section : Names(nullptr, file)) {
        for (const std::string& key : Names(section.c_str(), file)) {
            GetPrivateProfileString(section.c_str(), key.c_str(), "", value, sizeof value, file);
            GetPrivateProfileInt(section.c_str(), key.c_str(), 0, file);
        }
    }
    if (WritePrivateProfileString("FuzzSection", "FuzzKey", "value", file)) {
        GetPrivateProfileString("FuzzSection", "FuzzKey", "", value, sizeof value, file);
        if (std::string(value) != "value") __builtin_trap();
    }
    return 0;
}
