// Shared by the real-window app tests: the private X server each test process starts before its
// first test, and a bounded wait for what the backend does on its own thread.
#pragma once

#include <functional>

#include "tests/platform/gtk/xserver.h"

XvfbServer& Server();

// Polls `done` for up to about ten seconds; its last answer.
bool WaitUntil(const std::function<bool()>& done);
