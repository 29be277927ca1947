// A skin folder's skin.ini as a downloaded skin may hold it: loaded, its colours and named pictures
// asked for, unloaded.
#include <stdlib.h>

#include <cstdint>
#include <initializer_list>
#include <cstdio>
#include <string>

#include "platform/skin/skin.h"

namespace {

const std::string& File() {
    static const std::string file = [] {
        char pattern[] = "/tmp/mavo-fuzz-skin-XXXXXX";
        const char* dir = mkdtemp(pattern);
        return std::string(dir ? dir : "/tmp") + "/skin.ini";
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = fopen(File().c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    if (SkinLoad(File().c_str(), 0)) {
        for (int i = 0; i < 32; ++i) SkinColor(i);
        for (const char* name : {"jieguot", "guanbi", "CommDlgBK", "../skin.ini", "", "a/b"}) skinppGetBitmapRes(name);
        SkinUnload();
    }
    return 0;
}
