// Shared by the real-window tests: the private X server every test process gets, and a sink that
// records what the backend reports.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/display/gtk.h"
#include "tests/platform/gtk/xserver.h"

// The whole process shares one X server, started before the first test.
XvfbServer& TestXServer();

struct InputRecord {
    enum Kind { Mouse, Leave, Key, Text, Moved, Close, Activated } kind = Mouse;
    HWND window = nullptr;
    UINT message = 0;
    POINT point{};
    WPARAM wParam = 0;  // key state of mouse messages, the virtual key of key messages
    LPARAM lParam = 0;
    std::string text;
    RECT rect{};
    bool active = false;
};

class RecordingSink : public DisplayInputSink {
public:
    void MouseEvent(HWND w, UINT m, POINT p, WPARAM k) override {
        InputRecord r = Make(InputRecord::Mouse, w);
        r.message = m;
        r.point = p;
        r.wParam = k;
        Add(r);
    }
    void MouseLeave(HWND w) override { Add(Make(InputRecord::Leave, w)); }
    void KeyEvent(HWND w, UINT m, UINT vk, LPARAM d) override {
        InputRecord r = Make(InputRecord::Key, w);
        r.message = m;
        r.wParam = vk;
        r.lParam = d;
        Add(r);
    }
    void TextInput(HWND w, const char* utf8) override {
        InputRecord r = Make(InputRecord::Text, w);
        r.text = utf8;
        Add(r);
    }
    void Moved(HWND w, const RECT& rect) override {
        InputRecord r = Make(InputRecord::Moved, w);
        r.rect = rect;
        Add(r);
    }
    void CloseRequested(HWND w) override { Add(Make(InputRecord::Close, w)); }
    void Activated(HWND w, bool a) override {
        InputRecord r = Make(InputRecord::Activated, w);
        r.active = a;
        Add(r);
    }

    // Waits (five seconds at most) until a record matches; returns it.
    bool WaitFor(const std::function<bool(const InputRecord&)>& match, InputRecord* found = nullptr) {
        std::unique_lock<std::mutex> lock(m_mutex);
        bool ok = m_changed.wait_for(lock, std::chrono::milliseconds(5000), [&] {
            for (const auto& r : m_records)
                if (match(r)) {
                    if (found) *found = r;
                    return true;
                }
            return false;
        });
        return ok;
    }
    std::vector<InputRecord> Take() {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<InputRecord> out;
        out.swap(m_records);
        return out;
    }
    std::vector<InputRecord> Snapshot() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_records;
    }

private:
    static InputRecord Make(InputRecord::Kind kind, HWND w) {
        InputRecord r;
        r.kind = kind;
        r.window = w;
        return r;
    }
    void Add(const InputRecord& r) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_records.push_back(r);
        m_changed.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<InputRecord> m_records;
};
