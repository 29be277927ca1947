// A CMsgSocket connected to the local game server in its own process, on a free loopback port.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "net/game_defaults.h"
#include "net/msg_socket.h"
#include "net/packet_codec.h"
#include "tests/integration/net/notify_sink.h"
#include "tests/integration/net/server_process.h"

// The server's size=N contents.
inline std::vector<BYTE> Pattern(size_t n) {
    std::vector<BYTE> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<BYTE>((i * 131 + 7) & 0xFF);
    return bytes;
}

// One request through `socket`; the reply's code and data come back in `reply`.
inline BOOL SendRequest(CMsgSocket& socket, DWORD id, const std::vector<BYTE>& data, DWORD timeoutMs,
                        MSG_RECORD* reply, BOOL* timedOut, BOOL wants = TRUE) {
    MSG_CONTEXT context{static_cast<DWORD>(socket.GetSocket()), 0, static_cast<DWORD>(wants), 0, {0, 0}};
    MSG_RECORD request{};
    request.header.messageId = id;
    request.dataLength = static_cast<DWORD>(data.size());
    request.data = const_cast<BYTE*>(data.data());
    return socket.SendRecord(&context, &request, reply, timedOut, timeoutMs, 0, 0, TRUE, nullptr, 0);
}

class MsgSocketTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(RegisterSocketWindowClass());
        // Sends on a reset connection must never raise SIGPIPE: keep its deadly default.
        signal(SIGPIPE, SIG_DFL);
    }

    explicit MsgSocketTest(std::vector<std::string> serverArgs = {}, int cipher = CODEC_AES)
        : m_server(std::move(serverArgs)),
          m_socket(kDefaultPayloadKey, 128, cipher, 0, TRUE, kGameMaxFragment) {}

    void TearDown() override { m_socket.Close(); }

    bool Connect() {
        if (!m_socket.Connect("127.0.0.1", m_server.Port(), 10, nullptr, m_notify.Id(), CONNECT_GREETING,
                              reinterpret_cast<const BYTE*>(GREETING_TEXT), sizeof GREETING_TEXT, 10000))
            return false;
        return m_server.WaitLine("greeting ok");
    }

    // One request; the reply's code and data come back in `reply`.
    BOOL Request(DWORD id, const std::vector<BYTE>& data, DWORD timeoutMs, MSG_RECORD* reply, BOOL* timedOut,
                 BOOL wants = TRUE) {
        return SendRequest(m_socket, id, data, timeoutMs, reply, timedOut, wants);
    }

    static std::vector<BYTE> Data(const MSG_RECORD& r) {
        return r.data ? std::vector<BYTE>(r.data, r.data + r.dataLength) : std::vector<BYTE>();
    }

    ServerProcess m_server;
    NotifySink m_notify;
    CMsgSocket m_socket;
};
