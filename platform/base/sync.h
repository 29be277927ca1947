// Critical sections and interlocked counters with Win32's semantics.
#pragma once

#include <pthread.h>

#include "platform/base/types.h"

// Recursive: the owning thread may enter again and must leave as often as it entered.
struct CRITICAL_SECTION {
    pthread_mutex_t m_mutex;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(CRITICAL_SECTION* cs);
void DeleteCriticalSection(CRITICAL_SECTION* cs);
void EnterCriticalSection(CRITICAL_SECTION* cs);
// TRUE when entered (also when the calling thread already owns it).
BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs);
void LeaveCriticalSection(CRITICAL_SECTION* cs);

// Enters on construction (unless told not to) and leaves on destruction if still held.
class CCriticalSectionLock {
public:
    explicit CCriticalSectionLock(CRITICAL_SECTION* cs, BOOL initialLock = TRUE) : m_cs(cs) {
        if (initialLock) Lock();
    }
    ~CCriticalSectionLock() {
        if (m_locked) Unlock();
    }
    CCriticalSectionLock(const CCriticalSectionLock&) = delete;
    CCriticalSectionLock& operator=(const CCriticalSectionLock&) = delete;

    void Lock() {
        if (m_locked) return;
        EnterCriticalSection(m_cs);
        m_locked = true;
    }
    void Unlock() {
        if (!m_locked) return;
        m_locked = false;
        LeaveCriticalSection(m_cs);
    }
    BOOL IsLocked() const { return m_locked ? TRUE : FALSE; }

private:
    CRITICAL_SECTION* m_cs;
    bool m_locked = false;
};

// All sequentially consistent. Increment/Decrement return the new value; Exchange and ExchangeAdd
// return the old one; CompareExchange stores `exchange` only when *target == comparand and returns the
// value *target had before.
inline LONG InterlockedIncrement(volatile LONG* target) {
    return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedDecrement(volatile LONG* target) {
    return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchange(volatile LONG* target, LONG value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchangeAdd(volatile LONG* target, LONG value) {
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand) {
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}
