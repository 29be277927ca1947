// Shared by the real-window app tests: the private X server each test process starts before its
// first test (from the platform's real-window fixture), and a bounded wait for what the backend does
// on its own thread.
#pragma once

#include <functional>
#include <thread>

#include "tests/platform/gtk/fixture.h"

// Polls `done` for up to about ten seconds; its last answer.
inline bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 5000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}
