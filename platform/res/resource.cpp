/*
 * Keeps one process-wide registry of resource tables and answers lookups straight from them,
 * without copying any bytes. Registration appends a table to the program or to a named module, and
 * a search walks that module's tables in order under the registry's mutex. The handle it returns
 * is the address of the matching entry, which loading and sizing then read without the lock, so a
 * registered table must stay in place and unchanged.
 */
#include "platform/res/resource.h"

#include <strings.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A module is an object of its own, so its handle is a heap address: pointer-sized and never in
// 0..0xFFFF, where command ids live.
struct HINSTANCE__ {
    std::string name;
    std::vector<std::pair<const RESOURCE_ENTRY*, size_t>> tables;
};

namespace {

struct Registry {
    std::mutex mutex;
    HINSTANCE__ program;
    // Held by pointer, so module handles already given out stay valid when the vector grows.
    std::vector<std::unique_ptr<HINSTANCE__>> modules;
};

// Tables register from static constructors of other files: the registry must exist before them.
Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

// The caller must hold the mutex; it is not recursive, so this function cannot lock it again.
HINSTANCE__* FindModuleLocked(Registry& registry, LPCSTR name) {
    if (!name) return &registry.program;
    for (auto& module : registry.modules)
        if (strcasecmp(module->name.c_str(), name) == 0) return module.get();
    return nullptr;
}

bool KeyMatches(LPCSTR text, WORD id, LPCSTR key) {
    if (IS_INTRESOURCE(key)) return !text && id == static_cast<WORD>(reinterpret_cast<UINT_PTR>(key));
    // "#123" names the integer 123, as on Windows.
    if (key[0] == '#' && !text) {
        char* end = nullptr;
        unsigned long value = strtoul(key + 1, &end, 10);
        // The rest of the key must parse completely, and it is compared before any narrowing: "#"
        // and "#12a" match nothing, and "#65537" does not wrap round to id 1.
        return end != key + 1 && *end == '\0' && value == id;
    }
    return text && strcasecmp(text, key) == 0;
}

}  // namespace

void RegisterModuleResources(LPCSTR moduleName, const RESOURCE_ENTRY* entries, size_t count) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    HINSTANCE__* module = FindModuleLocked(registry, moduleName);
    if (!module) {
        registry.modules.push_back(std::make_unique<HINSTANCE__>());
        module = registry.modules.back().get();
        module->name = moduleName;
    }
    module->tables.emplace_back(entries, count);
}

HMODULE GetModuleHandle(LPCSTR moduleName) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return FindModuleLocked(registry, moduleName);
}

HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type) {
    // MAKEINTRESOURCE(0) is a null pointer, so an entry whose type or name is the integer 0 is
    // never found.
    if (!name || !type) return nullptr;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    HINSTANCE__* target = module ? module : &registry.program;
    for (const auto& [entries, count] : target->tables) {
        for (size_t i = 0; i < count; ++i) {
            const RESOURCE_ENTRY& entry = entries[i];
            if (KeyMatches(entry.typeName, entry.typeId, type) && KeyMatches(entry.name, entry.id, name))
                return reinterpret_cast<HRSRC>(const_cast<RESOURCE_ENTRY*>(&entry));
        }
    }
    return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    if (!resource) return nullptr;
    return const_cast<BYTE*>(reinterpret_cast<const RESOURCE_ENTRY*>(resource)->data);
}

LPVOID LockResource(HGLOBAL data) {
    return data;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    if (!resource) return 0;
    return reinterpret_cast<const RESOURCE_ENTRY*>(resource)->size;
}
