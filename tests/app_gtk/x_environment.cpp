/*
 * Gives the whole test process one private X server, started before the first test and stopped
 * after the last.
 */
#include "tests/app_gtk/x_environment.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/display/gtk.h"

XvfbServer& Server() {
    static XvfbServer server;
    return server;
}

bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 5000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

namespace {

class XServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!Server().Start()) ADD_FAILURE() << "could not start Xvfb (is the xvfb package installed?)";
    }
    void TearDown() override {
        // The display is a client of the server, so it goes first.
        StopGtkDisplay();
        Server().Stop();
    }
};
// Registered during static initialisation; GoogleTest owns and deletes the object.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new XServerEnvironment);

}  // namespace
