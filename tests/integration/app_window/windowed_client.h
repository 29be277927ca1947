// What the real-window client tests share: a temporary folder for the lobby (removed at the end) and
// the lobby's command line that starts the client against a local server, with its trace on and its
// window shown on the test's Xvfb.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

class WindowedClientFolder {
public:
    explicit WindowedClientFolder(const char* tag) {
        std::string pattern = std::string("/tmp/mavo-") + tag + "-XXXXXX";
        if (mkdtemp(pattern.data())) m_path = pattern;
        EXPECT_FALSE(m_path.empty()) << "no temporary folder";
        unsetenv("MAVO_HEADLESS");
        setenv("MAVO_TRACE", "1", 1);
    }
    ~WindowedClientFolder() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    WindowedClientFolder(const WindowedClientFolder&) = delete;
    WindowedClientFolder& operator=(const WindowedClientFolder&) = delete;

    // mavo_lobby's arguments: its folder and settings here, the client, the server's port, then `more`.
    std::vector<std::string> LobbyArgs(int port, std::vector<std::string> more = {}) const {
        std::vector<std::string> args = {MAVO_LOBBY_PATH,  "--folder",      m_path + "/lobby",
                                         "--config-home",  m_path + "/cfg", "--client",
                                         MAVO_CLIENT_PATH, "--port",        std::to_string(port)};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

private:
    std::string m_path;
};
