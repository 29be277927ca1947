// A platform thread with a message queue that keeps the WM_SOCKET_MESSAGE records a connection posts
// to it, freeing each record as the program's receiver does.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "net/msg_socket.h"
#include "platform/user/kernel.h"
#include "platform/user/user.h"

// What one record brought, and the thread that received it.
struct NotifyRecord {
    DWORD id;
    std::vector<BYTE> data;
    MSG_CONTEXT context;
    DWORD thread;
};

// The sink's thread copies each posted record into m_records, and test threads read them through
// WaitFor and Ids; m_lock guards both vectors.
class NotifySink {
public:
    NotifySink() {
        m_ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        m_thread = CreateThread(nullptr, 0, &NotifySink::Main, this, 0, &m_id);
        // Id() must not be handed to a connection before the thread has a message queue, so
        // construction blocks until Main signals, for up to 5 s.
        EXPECT_EQ(WaitForSingleObject(m_ready, 5000), WAIT_OBJECT_0);
    }
    ~NotifySink() {
        // WM_QUIT makes GetMessage return 0, which ends Main; the thread has to finish before the
        // members it uses are destroyed.
        PostThreadMessage(m_id, WM_QUIT, 0, 0);
        EXPECT_EQ(WaitForSingleObject(m_thread, 5000), WAIT_OBJECT_0);
        CloseHandle(m_thread);
        CloseHandle(m_ready);
    }
    DWORD Id() const { return m_id; }

    // Waits for the first record with `id` not taken yet.
    bool WaitFor(DWORD id, NotifyRecord* out = nullptr, int ms = 5000) {
        std::unique_lock<std::mutex> lock(m_lock);
        bool found = false;
        // The predicate also claims the record, so repeated waits for one id get successive
        // records. With 211040 and 211041 queued, waiting for 211041 marks index 1 and leaves
        // index 0 for a later wait.
        m_cv.wait_for(lock, std::chrono::milliseconds(ms), [&] {
            for (size_t i = 0; i < m_records.size() && !found; ++i) {
                if (m_records[i].id != id || m_taken[i]) continue;
                m_taken[i] = true;
                if (out) *out = m_records[i];
                found = true;
            }
            return found;
        });
        return found;
    }
    // The ids of every record so far, in order.
    std::vector<DWORD> Ids() {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<DWORD> ids;
        // Records already claimed by WaitFor are listed too.
        for (auto& r : m_records) ids.push_back(r.id);
        return ids;
    }

private:
    static DWORD Main(LPVOID raw) {
        auto* self = static_cast<NotifySink*>(raw);
        MSG msg;
        // Peeking creates the thread's message queue; without one, PostThreadMessage to this
        // thread fails.
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
        SetEvent(self->m_ready);
        while (GetMessage(&msg, nullptr, 0, 0) > 0) {
            if (msg.message != WM_SOCKET_MESSAGE) continue;
            auto* context = reinterpret_cast<MSG_CONTEXT*>(msg.wParam);
            auto* record = reinterpret_cast<MSG_RECORD*>(msg.lParam);
            // The data is deep-copied before FreeSocketMessage releases the original; null data
            // becomes an empty vector.
            NotifyRecord r{record->header.messageId,
                           record->data ? std::vector<BYTE>(record->data, record->data + record->dataLength)
                                        : std::vector<BYTE>(),
                           *context, GetCurrentThreadId()};
            FreeSocketMessage(msg.message, msg.wParam, msg.lParam);
            std::lock_guard<std::mutex> guard(self->m_lock);
            self->m_records.push_back(r);
            // Pushed under the same lock as the record, so both vectors keep equal lengths and
            // matching indexes.
            self->m_taken.push_back(false);
            self->m_cv.notify_all();
        }
        return 0;
    }

    HANDLE m_ready = nullptr;
    HANDLE m_thread = nullptr;
    DWORD m_id = 0;
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::vector<NotifyRecord> m_records;
    std::vector<bool> m_taken;
};
