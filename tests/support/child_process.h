// A test's child process: started with an argument vector, lines written to its input, its output lines
// collected. Every wait is bounded; a child that does not end when told is killed.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

class ChildProcess {
public:
    // Output lines for which `isAnswer` holds queue apart, for NextAnswer; WaitLine and Lines see the rest.
    explicit ChildProcess(std::vector<std::string> argv, std::function<bool(const std::string&)> isAnswer = {})
        : m_isAnswer(std::move(isAnswer)) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        int failed = posix_spawn(&m_pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        m_in = in[1];
        m_out = out[0];
        if (failed) {
            ADD_FAILURE() << "cannot start " << argv[0];
            m_pid = 0;
            return;
        }
        m_reader = std::thread([this] { ReadLoop(); });
    }

    ~ChildProcess() {
        if (!m_reaped) End();
        CloseInput();
        if (m_reader.joinable()) m_reader.join();
        if (m_out >= 0) close(m_out);
    }

    pid_t Pid() const { return m_pid; }

    void Write(const std::string& line) {
        std::string text = line + "\n";
        EXPECT_EQ(write(m_in, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void CloseInput() {
        if (m_in >= 0) close(m_in);
        m_in = -1;
    }

    // Closes its input and waits (bounded) for it to end; one that does not is a failure and is killed.
    // True when it ended by itself (its wait status in Status()).
    bool End() {
        CloseInput();
        if (m_pid <= 0) return false;
        if (Wait(5000)) return true;
        ADD_FAILURE() << "the child did not end by itself";
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &m_status, 0);
        m_reaped = true;
        return false;
    }

    // The first line after those already taken that starts with `prefix`.
    bool WaitLine(const std::string& prefix, std::string* line = nullptr, int ms = 5000) {
        std::unique_lock<std::mutex> lock(m_lock);
        bool found = false;
        m_cv.wait_for(lock, std::chrono::milliseconds(ms), [&] {
            for (size_t i = m_taken; i < m_lines.size() && !found; ++i) {
                if (m_lines[i].compare(0, prefix.size(), prefix) != 0) continue;
                if (line) *line = m_lines[i];
                m_taken = i + 1;
                found = true;
            }
            return found || m_eof;
        });
        return found;
    }

    // Every line so far that starts with `prefix`.
    std::vector<std::string> Lines(const std::string& prefix) {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<std::string> found;
        for (auto& line : m_lines)
            if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
        return found;
    }

    // The `count`-th line (from 1) that starts with `prefix`, wherever it came among the others: several
    // processes may print concurrently. Bounded.
    bool WaitNth(const std::string& prefix, size_t count, std::string* line = nullptr) {
        for (int i = 0; i < 1500; ++i) {
            auto lines = Lines(prefix);
            if (lines.size() >= count) {
                if (line) *line = lines[count - 1];
                return true;
            }
            usleep(10000);
        }
        return false;
    }

    // The next answer line, waiting for it (bounded); false when none came.
    bool NextAnswer(std::string* answer, int ms) {
        std::unique_lock<std::mutex> lock(m_lock);
        bool got = m_cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return !m_answers.empty() || m_eof; });
        if (!got || m_answers.empty()) return false;
        *answer = m_answers.front();
        m_answers.pop_front();
        return true;
    }

    // Waits (bounded) for the child to end, reaping it; its wait status in Status().
    bool Wait(int ms = 5000) {
        if (m_pid <= 0 || m_reaped) return m_reaped;
        for (int waited = 0; waited <= ms; waited += 2) {
            if (waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
                m_reaped = true;
                return true;
            }
            usleep(2000);
        }
        return false;
    }
    // Waits for the child to end without reaping it: it stays a zombie until Wait.
    bool WaitExitedUnreaped(int ms = 5000) {
        for (int waited = 0; waited <= ms; waited += 2) {
            siginfo_t info{};
            if (waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == m_pid)
                return true;
            usleep(2000);
        }
        return false;
    }
    int Status() const { return m_status; }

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
                if (m_isAnswer && m_isAnswer(line))
                    m_answers.push_back(std::move(line));
                else
                    m_lines.push_back(std::move(line));
                m_cv.notify_all();
            }
        }
        std::lock_guard<std::mutex> guard(m_lock);
        m_eof = true;
        m_cv.notify_all();
    }

    const std::function<bool(const std::string&)> m_isAnswer;
    pid_t m_pid = 0;
    int m_in = -1;
    int m_out = -1;
    int m_status = 0;
    bool m_reaped = false;
    std::thread m_reader;
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::vector<std::string> m_lines;
    std::deque<std::string> m_answers;
    size_t m_taken = 0;
    bool m_eof = false;
};
