// The local game server (mavo_server) as a child process on a free loopback port: control lines go to
// its input, its answers and event lines are collected from its output. Every wait is bounded.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> args = {}) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::vector<std::string> all{MAVO_SERVER_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        int failed = posix_spawn(&m_pid, MAVO_SERVER_PATH, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        m_in = in[1];
        m_out = out[0];
        if (failed) {
            ADD_FAILURE() << "cannot start " << MAVO_SERVER_PATH;
            m_pid = 0;
            return;
        }
        m_reader = std::thread([this] { ReadLoop(); });
        std::string line;
        if (WaitLine("listening ", &line)) m_port = std::stoi(line.substr(10));
        EXPECT_GT(m_port, 0) << "the server did not start listening";
    }

    ~ServerProcess() {
        if (m_in >= 0) close(m_in);
        if (m_pid > 0) {
            // The end of its input ends it; a server that hangs is killed.
            int status = 0;
            bool ended = false;
            for (int i = 0; i < 500 && !ended; ++i) {
                ended = waitpid(m_pid, &status, WNOHANG) == m_pid;
                if (!ended) usleep(10000);
            }
            if (!ended) {
                ADD_FAILURE() << "the server did not end by itself";
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
            } else {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "server status " << status;
            }
        }
        if (m_reader.joinable()) m_reader.join();
        if (m_out >= 0) close(m_out);
    }

    int Port() const { return m_port; }

    // Sends a control line and returns its answer ("ok ..." or "error ...").
    std::string Command(const std::string& line) {
        std::string text = line + "\n";
        EXPECT_EQ(write(m_in, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        std::unique_lock<std::mutex> lock(m_lock);
        bool got = m_cv.wait_for(lock, std::chrono::seconds(10), [&] { return !m_answers.empty() || m_eof; });
        if (!got || m_answers.empty()) return "error no answer";
        std::string answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    // Waits for the first event line, after those already taken, that starts with `prefix`.
    bool WaitLine(const std::string& prefix, std::string* line = nullptr, int ms = 5000) {
        std::unique_lock<std::mutex> lock(m_lock);
        bool found = false;
        m_cv.wait_for(lock, std::chrono::milliseconds(ms), [&] {
            for (size_t i = m_taken; i < m_events.size() && !found; ++i) {
                if (m_events[i].compare(0, prefix.size(), prefix) != 0) continue;
                if (line) *line = m_events[i];
                m_taken = i + 1;
                found = true;
            }
            return found || m_eof;
        });
        return found;
    }

    // Every event line that starts with `prefix`, so far.
    std::vector<std::string> Lines(const std::string& prefix) {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<std::string> found;
        for (auto& e : m_events)
            if (e.compare(0, prefix.size(), prefix) == 0) found.push_back(e);
        return found;
    }

private:
    void ReadLoop() {
        std::string partial;
        char buffer[4096];
        for (;;) {
            ssize_t n = read(m_out, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            partial.append(buffer, static_cast<size_t>(n));
            size_t end;
            while ((end = partial.find('\n')) != std::string::npos) {
                std::string line = partial.substr(0, end);
                partial.erase(0, end + 1);
                std::lock_guard<std::mutex> guard(m_lock);
                if (line.compare(0, 3, "ok ") == 0 || line.compare(0, 6, "error ") == 0)
                    m_answers.push_back(line);
                else
                    m_events.push_back(line);
                m_cv.notify_all();
            }
        }
        std::lock_guard<std::mutex> guard(m_lock);
        m_eof = true;
        m_cv.notify_all();
    }

    pid_t m_pid = 0;
    int m_in = -1;
    int m_out = -1;
    int m_port = 0;
    std::thread m_reader;
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::deque<std::string> m_answers;
    std::vector<std::string> m_events;
    size_t m_taken = 0;
    bool m_eof = false;
};
