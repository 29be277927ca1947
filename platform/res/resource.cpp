#include "platform/res/resource.h"

#include <dlfcn.h>
#include <strings.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/path.h"
#include "platform/res/module.h"

// A module is an object of its own, so its handle is a heap address: pointer-sized and never in
// 0..0xFFFF, where command ids live.
struct HINSTANCE__ {
    std::string name;
    std::vector<std::pair<const RESOURCE_ENTRY*, size_t>> tables;
    // A module loaded at run time: its dlopen handle and uses, and its file, while loaded.
    void* library = nullptr;
    int uses = 0;
    std::string file;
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

// A module built in (registered by name), or one loaded now, by its file name.
HINSTANCE__* FindModuleLocked(Registry& registry, LPCSTR name) {
    if (!name) return &registry.program;
    for (auto& module : registry.modules) {
        bool builtIn = module->file.empty();
        if ((builtIn || module->library) && strcasecmp(module->name.c_str(), name) == 0) return module.get();
    }
    return nullptr;
}

bool KnownModuleLocked(Registry& registry, HMODULE module) {
    if (module == &registry.program) return true;
    for (auto& known : registry.modules)
        if (known.get() == module) return true;
    return false;
}

// The last part of a system path.
std::string FileNameOf(const std::string& path) {
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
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
    if (module && !module->file.empty()) module = nullptr;  // a loaded module's tables are its own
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
    if (!name || !type) return nullptr;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    if (module && !KnownModuleLocked(registry, module)) return nullptr;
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

// ---- Modules loaded at run time

HMODULE LoadLibrary(LPCSTR path) {
    if (!path || !*path) return nullptr;
    std::string file = NativePath(path);
    // dlopen counts its own uses of the same file; the handle it gives is the module's identity.
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    using TableFunction = const RESOURCE_ENTRY* (*)(size_t*);
    auto table = reinterpret_cast<TableFunction>(dlsym(library, kModuleResourcesSymbol));
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (auto& module : registry.modules)
        if (module->library == library) {
            ++module->uses;
            return module.get();
        }
    // Handles stay valid objects for the process's life, so a stale one finds nothing instead of
    // pointing at freed memory; a module loaded again reuses its object.
    HINSTANCE__* module = nullptr;
    for (auto& known : registry.modules)
        if (!known->library && known->file == file) module = known.get();
    if (!module) {
        registry.modules.push_back(std::make_unique<HINSTANCE__>());
        module = registry.modules.back().get();
    }
    module->name = FileNameOf(path);
    module->file = file;
    module->library = library;
    module->uses = 1;
    module->tables.clear();
    if (table) {
        size_t count = 0;
        const RESOURCE_ENTRY* entries = table(&count);
        if (entries && count) module->tables.emplace_back(entries, count);
    }
    return module;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    if (!module || !name || IS_INTRESOURCE(name)) return nullptr;
    Registry& registry = TheRegistry();
    void* library = nullptr;
    {
        std::lock_guard<std::mutex> lock(registry.mutex);
        if (KnownModuleLocked(registry, module)) library = module->library;
    }
    void* symbol = library ? dlsym(library, name) : nullptr;
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
    Registry& registry = TheRegistry();
    void* library = nullptr;
    {
        std::lock_guard<std::mutex> lock(registry.mutex);
        if (!module || !KnownModuleLocked(registry, module) || !module->library) return FALSE;
        library = module->library;
        if (--module->uses == 0) {
            // Its tables live in the module's memory: they go before the module does.
            module->tables.clear();
            module->library = nullptr;
        }
    }
    dlclose(library);
    return TRUE;
}
