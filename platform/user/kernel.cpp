#include "platform/user/kernel.h"

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/base/clock.h"
#include "platform/user/internal.h"

namespace {

// All waitable state lives under one lock; each blocked wait has its own condition variable, which
// the objects it waits on notify.
struct KernelObject;
struct Waiter {
    std::condition_variable cv;
    bool waitAll = false;
    std::vector<KernelObject*> objects;
    // An auto-reset event set while this wait blocks is handed over at once, as Win32 does, so two
    // quick SetEvent calls release two waiters. The index of the object handed over, or -1.
    int granted = -1;
};

enum class Kind { Event, Thread };

struct KernelObject {
    Kind kind;
    bool signalled = false;
    bool manualReset = true;
    DWORD exitCode = STILL_ACTIVE;
    std::vector<Waiter*> waiters;
};

struct Kernel {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> handles;
    uintptr_t nextHandle = 0;
};

// Never destroyed: threads may still wait or signal while the process runs its exit handlers.
Kernel& K() {
    static Kernel* kernel = new Kernel;
    return *kernel;
}

// Kernel handles are pointer-sized, far above 0xFFFF, step 8, and never reused.
constexpr uintptr_t kKernelHandleBase = uintptr_t{0x2} << 32;

// Bumped by every signal, so a wait that spins before it sleeps can see that something changed.
std::atomic<uint64_t> g_signals{0};
// How long a wait spins before it sleeps: a reply that comes within a few dozen microseconds (a
// request's round trip on this machine) is then taken without a wake-up.
constexpr int64_t kSpinNs = 50000;

thread_local DWORD t_lastError = 0;
thread_local DWORD t_threadId = 0;
std::atomic<DWORD> g_nextThreadId{1};

HANDLE AddObject(std::shared_ptr<KernelObject> object) {
    std::lock_guard<std::mutex> guard(K().lock);
    uintptr_t value = kKernelHandleBase + 8 * ++K().nextHandle;
    K().handles.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

// Under the kernel lock.
std::shared_ptr<KernelObject> FindLocked(HANDLE handle) {
    auto it = K().handles.find(reinterpret_cast<uintptr_t>(handle));
    return it == K().handles.end() ? nullptr : it->second;
}

void NotifyLocked(KernelObject& object) {
    for (Waiter* waiter : object.waiters) waiter->cv.notify_one();
}

void Signal(KernelObject& object) {
    g_signals.fetch_add(1, std::memory_order_release);
    if (object.kind == Kind::Event && !object.manualReset) {
        for (Waiter* waiter : object.waiters) {
            if (waiter->waitAll || waiter->granted >= 0) continue;
            auto& list = waiter->objects;
            waiter->granted = static_cast<int>(std::find(list.begin(), list.end(), &object) - list.begin());
            waiter->cv.notify_one();
            return;
        }
    }
    object.signalled = true;
    NotifyLocked(object);
}

// A thread's own record: what it runs and the object its handle names.
struct ThreadStart {
    LPTHREAD_START_ROUTINE start;
    LPVOID parameter;
    std::shared_ptr<KernelObject> object;
    DWORD id;
};

void* ThreadTrampoline(void* raw) {
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(raw));
    t_threadId = start->id;
    DWORD code = start->start(start->parameter);
    // Windows and queue go before the handle is signalled, so a waiter sees the thread fully ended.
    platform_detail::EndThreadUserState();
    std::lock_guard<std::mutex> guard(K().lock);
    start->object->exitCode = code;
    Signal(*start->object);
    return nullptr;
}

// An unsigned-returning start routine run through the DWORD one.
struct CrtStart {
    unsigned (*start)(void*);
    void* arglist;
};

DWORD CrtTrampoline(LPVOID raw) {
    std::unique_ptr<CrtStart> start(static_cast<CrtStart*>(raw));
    return start->start(start->arglist);
}

}  // namespace

DWORD GetLastError() {
    return t_lastError;
}

void SetLastError(DWORD error) {
    t_lastError = error;
}

HANDLE CreateEvent(void* /*security*/, BOOL manualReset, BOOL initialState, LPCSTR name) {
    if (name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_shared<KernelObject>();
    object->kind = Kind::Event;
    object->manualReset = manualReset != FALSE;
    object->signalled = initialState != FALSE;
    return AddObject(std::move(object));
}

BOOL SetEvent(HANDLE event) {
    std::lock_guard<std::mutex> guard(K().lock);
    auto object = FindLocked(event);
    if (!object || object->kind != Kind::Event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Signal(*object);
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    std::lock_guard<std::mutex> guard(K().lock);
    auto object = FindLocked(event);
    if (!object || object->kind != Kind::Event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    object->signalled = false;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
    std::shared_ptr<KernelObject> object;
    {
        std::lock_guard<std::mutex> guard(K().lock);
        auto it = K().handles.find(reinterpret_cast<uintptr_t>(handle));
        if (it == K().handles.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // A wait in progress keeps its own reference and ends by its time-out or another object.
        object = std::move(it->second);
        K().handles.erase(it);
    }
    return TRUE;
}

DWORD platform_detail::RealWaitSlice(uint64_t clockMsLeft) {
    // A hand-driven clock moves without telling anyone: look again soon.
    if (dynamic_cast<ManualClock*>(&CurrentClock()))
        return clockMsLeft < 2 ? static_cast<DWORD>(clockMsLeft) : 2;
    return clockMsLeft > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(clockMsLeft);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::unique_lock<std::mutex> lock(K().lock);
    std::vector<std::shared_ptr<KernelObject>> objects(count);
    for (DWORD i = 0; i < count; ++i) {
        objects[i] = FindLocked(handles[i]);
        if (!objects[i]) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
    }
    auto consume = [](KernelObject& object) {
        if (object.kind == Kind::Event && !object.manualReset) object.signalled = false;
    };
    auto ready = [&]() -> DWORD {
        if (waitAll) {
            for (auto& object : objects)
                if (!object->signalled) return WAIT_TIMEOUT;
            for (auto& object : objects) consume(*object);
            return WAIT_OBJECT_0;
        }
        for (DWORD i = 0; i < count; ++i) {
            if (objects[i]->signalled) {
                consume(*objects[i]);
                return WAIT_OBJECT_0 + i;
            }
        }
        return WAIT_TIMEOUT;
    };
    DWORD result = ready();
    if (result != WAIT_TIMEOUT || milliseconds == 0) return result;

    // Only on the real clock: under a hand-driven clock nothing comes by itself, and a test's waits
    // must not cost real time.
    if (!dynamic_cast<ManualClock*>(&CurrentClock())) {
        uint64_t seen = g_signals.load(std::memory_order_relaxed);
        lock.unlock();
        bool changed = false;
        timespec start, now;
        clock_gettime(CLOCK_MONOTONIC, &start);
        do {
            for (int i = 0; i < 64 && !changed; ++i) {
                platform_detail::CpuRelax();
                changed = g_signals.load(std::memory_order_acquire) != seen;
            }
            clock_gettime(CLOCK_MONOTONIC, &now);
        } while (!changed &&
                 (now.tv_sec - start.tv_sec) * 1000000000 + (now.tv_nsec - start.tv_nsec) < kSpinNs);
        lock.lock();
        result = ready();
        if (result != WAIT_TIMEOUT) return result;
    }

    Waiter waiter;
    waiter.waitAll = waitAll != FALSE;
    for (auto& object : objects) {
        object->waiters.push_back(&waiter);
        waiter.objects.push_back(object.get());
    }
    uint64_t deadline = milliseconds == INFINITE ? 0 : CurrentClock().NowMs() + milliseconds;
    for (;;) {
        if (waiter.granted >= 0) {
            result = WAIT_OBJECT_0 + static_cast<DWORD>(waiter.granted);
            break;
        }
        result = ready();
        if (result != WAIT_TIMEOUT) break;
        if (milliseconds == INFINITE) {
            waiter.cv.wait(lock);
            continue;
        }
        uint64_t now = CurrentClock().NowMs();
        if (now >= deadline) {
            if (waiter.granted >= 0) result = WAIT_OBJECT_0 + static_cast<DWORD>(waiter.granted);
            break;
        }
        DWORD slice = platform_detail::RealWaitSlice(deadline - now);
        waiter.cv.wait_for(lock, std::chrono::milliseconds(slice > 0 ? slice : 1));
    }
    for (auto& object : objects) {
        auto& list = object->waiters;
        list.erase(std::remove(list.begin(), list.end(), &waiter), list.end());
    }
    return result;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

HANDLE CreateThread(void* /*security*/, size_t stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, DWORD* threadId) {
    if (!start || creationFlags != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_shared<KernelObject>();
    object->kind = Kind::Thread;
    auto record = std::make_unique<ThreadStart>(ThreadStart{start, parameter, object, g_nextThreadId++});
    DWORD id = record->id;
    HANDLE handle = AddObject(object);

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (stackSize > 0) pthread_attr_setstacksize(&attr, std::max<size_t>(stackSize, 64 * 1024));
    pthread_t thread;
    int failed = pthread_create(&thread, &attr, ThreadTrampoline, record.get());
    pthread_attr_destroy(&attr);
    if (failed) {
        CloseHandle(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    record.release();
    if (threadId) *threadId = id;
    return handle;
}

uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned (*start)(void*), void* arglist,
                         unsigned initflag, unsigned* thrdaddr) {
    if (!start) return 0;
    auto* crt = new CrtStart{start, arglist};
    DWORD id = 0;
    HANDLE handle = CreateThread(security, stackSize, CrtTrampoline, crt, initflag, &id);
    if (!handle) {
        delete crt;
        return 0;
    }
    if (thrdaddr) *thrdaddr = id;
    return reinterpret_cast<uintptr_t>(handle);
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
    std::lock_guard<std::mutex> guard(K().lock);
    auto object = FindLocked(thread);
    if (!object || object->kind != Kind::Thread || !exitCode) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *exitCode = object->exitCode;
    return TRUE;
}

DWORD GetCurrentThreadId() {
    if (t_threadId == 0) t_threadId = g_nextThreadId++;
    return t_threadId;
}
