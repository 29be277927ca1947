/*
 * Maps the critical section calls onto a recursive pthread mutex inside the caller's struct, which
 * must be initialized before its first use and not be moved or copied afterwards.
 */
#include "platform/base/sync.h"

#include <cstdlib>

void InitializeCriticalSection(CRITICAL_SECTION* cs) {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    if (pthread_mutex_init(&cs->m_mutex, &attr) != 0) std::abort();
    pthread_mutexattr_destroy(&attr);
}

void DeleteCriticalSection(CRITICAL_SECTION* cs) {
    pthread_mutex_destroy(&cs->m_mutex);
}

void EnterCriticalSection(CRITICAL_SECTION* cs) {
    // An error here means a deleted or corrupted section: stop rather than run unguarded.
    if (pthread_mutex_lock(&cs->m_mutex) != 0) std::abort();
}

// Does not wait; an error from trylock gives FALSE just as a mutex held by another thread does.
BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs) {
    return pthread_mutex_trylock(&cs->m_mutex) == 0 ? TRUE : FALSE;
}

void LeaveCriticalSection(CRITICAL_SECTION* cs) {
    pthread_mutex_unlock(&cs->m_mutex);
}
