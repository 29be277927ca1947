// A platform thread with a message queue that collects the ids of the WM_SOCKET_MESSAGE records a
// connection posts to it, freeing each record as the program's receiver does.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "net/msg_socket.h"
#include "platform/user/kernel.h"
#include "platform/user/user.h"

class NotifySink {
public:
    NotifySink() {
        m_ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        m_thread = CreateThread(nullptr, 0, &NotifySink::Main, this, 0, &m_id);
        EXPECT_EQ(WaitForSingleObject(m_ready, 5000), WAIT_OBJECT_0);
    }
    ~NotifySink() {
        PostThreadMessage(m_id, WM_QUIT, 0, 0);
        EXPECT_EQ(WaitForSingleObject(m_thread, 5000), WAIT_OBJECT_0);
        CloseHandle(m_thread);
        CloseHandle(m_ready);
    }
    DWORD Id() const { return m_id; }

    // Waits for a record with `id` and its data length.
    bool WaitFor(DWORD id, DWORD* length = nullptr, int ms = 5000) {
        std::unique_lock<std::mutex> lock(m_lock);
        bool found = false;
        m_cv.wait_for(lock, std::chrono::milliseconds(ms), [&] {
            for (const auto& r : m_records)
                if (r.first == id) {
                    if (length) *length = r.second;
                    found = true;
                }
            return found;
        });
        return found;
    }

private:
    static DWORD Main(LPVOID raw) {
        auto* self = static_cast<NotifySink*>(raw);
        MSG msg;
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
        SetEvent(self->m_ready);
        while (GetMessage(&msg, nullptr, 0, 0) > 0) {
            if (msg.message != WM_SOCKET_MESSAGE) continue;
            auto* record = reinterpret_cast<MSG_RECORD*>(msg.lParam);
            std::pair<DWORD, DWORD> seen{record->header.messageId, record->dataLength};
            FreeSocketMessage(msg.message, msg.wParam, msg.lParam);
            std::lock_guard<std::mutex> guard(self->m_lock);
            self->m_records.push_back(seen);
            self->m_cv.notify_all();
        }
        return 0;
    }

    HANDLE m_ready = nullptr;
    HANDLE m_thread = nullptr;
    DWORD m_id = 0;
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::vector<std::pair<DWORD, DWORD>> m_records;
};
