// A fixture with one connection to the local game server in its own process, the connection's
// settings in a temporary folder and an application object the test supplies.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "net/msg_socket.h"
#include "tests/integration/net/server_process.h"
#include "tests/platform/base/temp_folder.h"

template <class Connection, class App>
class ServerSessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(RegisterSocketWindowClass());
        signal(SIGPIPE, SIG_DFL);
    }
    ServerSessionTest() {
        m_connection.SetSettingsFile(m_folder.File("mavo.ini").c_str());
        m_connection.SetApp(&m_app);
    }
    void TearDown() override { m_connection.Disconnect(); }
    bool Connect() {
        m_connection.SetPacketKey();
        BOOL proxyFailed = FALSE;
        return m_connection.ConnectServer("room", "127.0.0.1", m_server.Port(), &proxyFailed) &&
               m_server.WaitLine("greeting ok");
    }
    // The server's line for a request, without its checksum.
    std::string Seen(const std::string& prefix) {
        std::string line;
        return m_server.WaitLine(prefix, &line) ? line.substr(0, line.find(" crc=")) : "nothing";
    }

    TempFolder m_folder;
    ServerProcess m_server;
    App m_app;
    Connection m_connection;
};
