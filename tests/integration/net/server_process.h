// The local game server (mavo_server) as a child process on a free loopback port: control lines go to
// its input, its answers and event lines are collected from its output. Every wait is bounded.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"

class ServerProcess : public ChildProcess {
public:
    explicit ServerProcess(std::vector<std::string> args = {})
        : ChildProcess(Argv(std::move(args)), [](const std::string& line) {
              return line.compare(0, 3, "ok ") == 0 || line.compare(0, 6, "error ") == 0;
          }) {
        std::string line;
        if (WaitLine("listening ", &line)) m_port = std::stoi(line.substr(10));
        EXPECT_GT(m_port, 0) << "the server did not start listening";
    }

    // The end of its input ends it; a server that hangs is killed.
    ~ServerProcess() {
        if (m_killed) return;
        if (End()) {
            EXPECT_TRUE(WIFEXITED(Status()) && WEXITSTATUS(Status()) == 0) << "server status " << Status();
        }
    }

    int Port() const { return m_port; }
    // Killed without a word, as a crashing server goes; reaped here.
    void Kill() {
        if (Pid() <= 0 || m_killed) return;
        kill(Pid(), SIGKILL);
        m_killed = Wait(5000);
    }

    // Sends a control line and returns its answer ("ok ..." or "error ...").
    std::string Command(const std::string& line) {
        Write(line);
        std::string answer;
        if (!NextAnswer(&answer, 10000)) return "error no answer";
        return answer;
    }

private:
    static std::vector<std::string> Argv(std::vector<std::string> args) {
        args.insert(args.begin(), MAVO_SERVER_PATH);
        return args;
    }

    int m_port = 0;
    bool m_killed = false;
};
