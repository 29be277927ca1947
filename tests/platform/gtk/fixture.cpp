#include "tests/platform/gtk/fixture.h"

#include <cstdlib>

namespace {

class XServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!TestXServer().Start()) ADD_FAILURE() << "could not start Xvfb (is the xvfb package installed?)";
    }
    void TearDown() override {
        StopGtkDisplay();
        TestXServer().Stop();
    }
};

// GLib's slice allocator recycles blocks between threads behind locks the sanitizers cannot see;
// plain malloc keeps their reports about our code. Set before GLib first allocates.
[[maybe_unused]] const bool g_plainMalloc = setenv("G_SLICE", "always-malloc", 0) == 0;
// What GTK's dialogs remember (the colour chooser's colours) stays in the test process.
[[maybe_unused]] const bool g_memorySettings = setenv("GSETTINGS_BACKEND", "memory", 0) == 0;

// Registered before gtest_main runs the tests (and not started for a mere listing).
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new XServerEnvironment);

}  // namespace

XvfbServer& TestXServer() {
    static XvfbServer server;
    return server;
}
