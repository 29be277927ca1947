// The fixture of the tests that run the local lobby, which launches the real client: a lobby folder
// and a config home under /tmp for each test, removed at its end; the client runs headless and
// traces its events as lines the lobby shows.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

class LobbyFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/mavo-app-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_base = pattern;
        setenv("MAVO_HEADLESS", "1", 1);
        setenv("MAVO_TRACE", "1", 1);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(m_base, ignored);
    }
    // mavo_lobby's command line for this test's folders, launching the client against `port`.
    std::vector<std::string> LobbyArgs(int port, std::vector<std::string> more = {}) const {
        std::vector<std::string> args = {MAVO_LOBBY_PATH, "--folder", m_base + "/lobby", "--config-home",
                                         m_base + "/cfg", "--client", MAVO_CLIENT_PATH, "--port",
                                         std::to_string(port)};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    std::string m_base;
};
