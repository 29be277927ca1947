#include "tests/platform/gtk/fixture.h"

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

// Registered before gtest_main runs the tests (and not started for a mere listing).
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new XServerEnvironment);

}  // namespace

XvfbServer& TestXServer() {
    static XvfbServer server;
    return server;
}
