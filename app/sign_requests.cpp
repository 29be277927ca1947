/*
 * Keeps one mutex-guarded table from 32-bit references to heap blocks, each with its own event.
 * Creating a request stores a block and hands out its reference; the waiting thread sleeps on the
 * block's event until the answering thread has copied the text in and set it, then reads the text
 * under the lock. Freeing closes the events, so it must come after the last wait has returned.
 */
#include "app/sign_requests.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "net/log.h"
#include "platform/base/gbk.h"
#include "platform/user/kernel.h"

namespace {

std::mutex g_lock;
std::map<uint32_t, std::unique_ptr<SIGN_REQUEST>> g_requests;
uint32_t g_next = 0x5A00;

}  // namespace

uint32_t CreateSignRequest(int userId) {
    auto block = std::make_unique<SIGN_REQUEST>();
    memset(block.get(), 0, sizeof(SIGN_REQUEST));
    block->userId = userId;
    block->event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (!block->event) return 0;
    std::lock_guard<std::mutex> guard(g_lock);
    // The first reference is 0x5A01. After 0xFFFFFFFF the counter wraps to 0, which is skipped
    // because 0 tells the caller of a failure.
    uint32_t reference = ++g_next;
    if (reference == 0) reference = ++g_next;
    g_requests[reference] = std::move(block);
    return reference;
}

std::string WaitSignRequest(uint32_t reference, DWORD milliseconds) {
    HANDLE event = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        auto found = g_requests.find(reference);
        if (found == g_requests.end()) return std::string();
        // Just the handle leaves the lock: holding the lock during the wait would keep
        // AnswerSignRequest from delivering the text.
        event = found->second->event;
    }
    // The event stays open until FreeSignRequests, so waiting outside the lock is safe.
    if (WaitForSingleObject(event, milliseconds) != WAIT_OBJECT_0) return std::string();
    std::lock_guard<std::mutex> guard(g_lock);
    auto found = g_requests.find(reference);
    if (found == g_requests.end()) return std::string();
    return std::string(found->second->text, strnlen(found->second->text, sizeof found->second->text));
}

BOOL AnswerSignRequest(const SIGN_REPLY& reply) {
    std::lock_guard<std::mutex> guard(g_lock);
    auto found = g_requests.find(reply.reference);
    if (found == g_requests.end()) {
        WriteLog("sign answer for an unknown request ignored");
        return FALSE;
    }
    SIGN_REQUEST* block = found->second.get();
    if (reply.userId == block->userId) {
        // The reader has already terminated the text within 255 bytes on a character boundary.
        GbkCopyTruncated(block->text, sizeof block->text, reply.text);
    }
    // Set even when the user ids differ, so the waiter wakes at once instead of running into its
    // time-out.
    if (block->event) SetEvent(block->event);
    return TRUE;
}

void FreeSignRequests() {
    std::lock_guard<std::mutex> guard(g_lock);
    for (auto& entry : g_requests)
        if (entry.second->event) CloseHandle(entry.second->event);
    g_requests.clear();
}

size_t PendingSignRequestCount() {
    std::lock_guard<std::mutex> guard(g_lock);
    return g_requests.size();
}
