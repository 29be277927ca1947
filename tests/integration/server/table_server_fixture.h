// The game server with its table, in process on a free loopback port, and its event lines.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "peers/server/server_peer.h"
#include "peers/server/table_service.h"
#include "tools/tableprobe/table_probe.h"

// Runs the game server and its table service inside the test process and keeps the event lines
// both report, so a test can drive a client over loopback and look at the engine behind it.
// Event() appends lines under m_lock; WaitEvent() consumes them from a cursor, while CountEvents()
// reads the whole list. TestTable() and Seat() prepare the options and the client.
class TableServer {
public:
    explicit TableServer(TABLE_OPTIONS options)
        : m_service([this](const std::string& line) { Event(line); }),
          m_server(SERVER_OPTIONS(), [this](const std::string& line) { Event(line); }) {
        // A write to a connection the peer has closed then returns an error instead of ending the
        // test process.
        signal(SIGPIPE, SIG_IGN);
        m_server.SetTable(&m_service);
        m_service.TurnOn(options);
        EXPECT_TRUE(m_server.Start());
    }
    ~TableServer() {
        m_server.Stop();
        m_service.Stop();
    }

    int Port() const { return m_server.Port(); }
    CTableService& Service() { return m_service; }
    std::string Command(const std::string& line) { return m_server.Command(line); }

    // Waits for an event line that starts with `prefix`, after the ones already waited for.
    bool WaitEvent(const std::string& prefix, int ms = 10000, std::string* line = nullptr) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_cv.wait_for(lock, std::chrono::milliseconds(ms), [&] {
            // The cursor passes lines that do not match as well: with "a", "b", "c", waiting for
            // "b" leaves m_seen at 2, so a later wait for "a" needs a new line.
            for (; m_seen < m_events.size(); ++m_seen)
                if (m_events[m_seen].compare(0, prefix.size(), prefix) == 0) {
                    if (line) *line = m_events[m_seen];
                    ++m_seen;
                    return true;
                }
            return false;
        });
    }
    // Counts from the first line on, whatever WaitEvent() has consumed.
    int CountEvents(const std::string& prefix) {
        std::lock_guard<std::mutex> guard(m_lock);
        int n = 0;
        for (const auto& e : m_events) n += e.compare(0, prefix.size(), prefix) == 0;
        return n;
    }

private:
    void Event(const std::string& line) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_events.push_back(line);
        m_cv.notify_all();
    }

    // These four stand before the service and the server, so they are destroyed after them: both
    // call Event().
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::vector<std::string> m_events;
    size_t m_seen = 0;
    CTableService m_service;
    CServerPeer m_server;
};

inline TABLE_OPTIONS TestTable(uint64_t seed, bool fast = true) {
    TABLE_OPTIONS options;
    options.seed = seed;
    options.paceMs = 0;
    options.fast = fast;
    return options;
}

// A probe seated at chair 2.
inline bool Seat(CTableProbe& probe, TableServer& server, std::vector<BYTE>* enterData = nullptr) {
    std::string error;
    if (!probe.Connect(server.Port(), &error)) {
        ADD_FAILURE() << error;
        return false;
    }
    DWORD code = 0;
    std::vector<BYTE> data;
    if (!probe.Enter(&code, &data) || code != RC_ENTERED) {
        ADD_FAILURE() << "enter code " << code;
        return false;
    }
    if (enterData) *enterData = data;
    return true;
}
