// The maps from handles to framework objects, shared by the files of platform/afx only.
//
// Permanent entries (Attach) belong to the thread that made them: another thread looking the handle up
// gets a temporary object, as each thread has its own maps. Temporary objects are made on demand by
// FromHandle and deleted at the thread's idle time, when its loop ends, or by AfxDeleteTempMaps.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/user/kernel.h"

namespace afx_detail {

template <class Handle, class Object>
class HandleMap {
public:
    // `make` builds the temporary object for a handle; `forget` clears its handle before it is
    // deleted, so the object's destructor leaves the handle alone.
    HandleMap(std::function<Object*(Handle)> make, std::function<void(Object*)> forget)
        : m_make(std::move(make)), m_forget(std::move(forget)) {}

    Object* FromHandle(Handle handle) {
        if (!handle) return nullptr;
        DWORD thread = GetCurrentThreadId();
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_permanent.find(handle);
        if (it != m_permanent.end() && it->second.thread == thread) return it->second.object;
        auto& temps = m_temporary[thread];
        auto t = temps.find(handle);
        if (t != temps.end()) return t->second;
        Object* object = m_make(handle);
        temps[handle] = object;
        return object;
    }

    Object* FromHandlePermanent(Handle handle) {
        if (!handle) return nullptr;
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_permanent.find(handle);
        if (it != m_permanent.end() && it->second.thread == GetCurrentThreadId()) return it->second.object;
        return nullptr;
    }

    // Fails when the handle already has a permanent object.
    bool SetPermanent(Handle handle, Object* object) {
        std::lock_guard<std::mutex> guard(m_lock);
        auto [it, added] = m_permanent.try_emplace(handle, Entry{object, GetCurrentThreadId()});
        (void)it;
        return added;
    }

    void RemovePermanent(Handle handle, Object* object) {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_permanent.find(handle);
        if (it != m_permanent.end() && it->second.object == object) m_permanent.erase(it);
    }

    // Deletes this thread's temporary objects.
    void DeleteTemporaries() {
        std::unordered_map<Handle, Object*> temps;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            auto it = m_temporary.find(GetCurrentThreadId());
            if (it == m_temporary.end()) return;
            temps.swap(it->second);
            m_temporary.erase(it);
        }
        for (auto& [handle, object] : temps) {
            m_forget(object);
            delete object;
        }
    }

    bool IsTemporary(Object* object) {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_temporary.find(GetCurrentThreadId());
        if (it == m_temporary.end()) return false;
        for (auto& [handle, o] : it->second)
            if (o == object) return true;
        return false;
    }

    size_t TemporaryCount() {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_temporary.find(GetCurrentThreadId());
        return it == m_temporary.end() ? 0 : it->second.size();
    }

    size_t PermanentCount() {
        std::lock_guard<std::mutex> guard(m_lock);
        size_t n = 0;
        for (auto& [handle, entry] : m_permanent)
            if (entry.thread == GetCurrentThreadId()) ++n;
        return n;
    }

private:
    struct Entry {
        Object* object;
        DWORD thread;
    };
    std::mutex m_lock;
    std::unordered_map<Handle, Entry> m_permanent;
    std::unordered_map<DWORD, std::unordered_map<Handle, Object*>> m_temporary;
    std::function<Object*(Handle)> m_make;
    std::function<void(Object*)> m_forget;
};

}  // namespace afx_detail
