// Real proxy servers from Debian for tests, each started on a free loopback port with a generated
// configuration in a temporary folder, running as the test's own user, and stopped (with every
// process it forked) when the object goes:
//   StartDante()               SOCKS4 and SOCKS5 without authentication (dante-server's danted)
//   StartMicrosocks(user, pw)  SOCKS5, with RFC 1929 user name and password when `user` is not empty
//                              (danted checks passwords against system accounts only)
//   StartTinyproxy(user, pw)   HTTP CONNECT, with Basic authorisation when `user` is not empty
//   StartSocks4aRelay()        SOCKS4a: none of the Debian servers takes a host name in a SOCKS4
//                              request, so this one is a small relay of our own on a thread
// A server whose program is not installed is not Available(); its Why() says which package to
// install. scripts/setup installs them all, so a missing one is a failure, never a skip. Use as:
//   auto proxy = StartDante();
//   ASSERT_TRUE(proxy->Available()) << proxy->Why();
//   ... connect through 127.0.0.1:proxy->Port() ...
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback.h"

extern char** environ;

namespace proxy_test {

inline int64_t NowMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

inline void PauseMs(int ms) {
    timespec pause{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
}

// A socket listening on a free loopback port, its port in `port`; -1 when it cannot listen.
inline int ListenOnLoopback(int backlog, int* port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback();
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, backlog) != 0 ||
        (*port = PortOf(fd)) == 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    return fd;
}

// A loopback port that was free a moment ago.
inline int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback();
    int port = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? PortOf(fd) : 0;
    close(fd);
    return port;
}

inline bool CanConnect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(port);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// The program's path: PATH, then the system folders (danted lives in /usr/sbin).
inline std::string FindProgram(const std::string& name) {
    std::string path = getenv("PATH") ? getenv("PATH") : "";
    path += ":/usr/sbin:/usr/bin:/sbin:/bin";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        std::string candidate = path.substr(start, end - start) + "/" + name;
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

class ProxyServer {
public:
    virtual ~ProxyServer() = default;
    bool Available() const { return m_port > 0; }
    const std::string& Why() const { return m_why; }
    int Port() const { return m_port; }

protected:
    int m_port = 0;
    std::string m_why;
};

// A daemon in its own process group, so that stopping it stops the processes it forked too.
class DaemonProxy : public ProxyServer {
public:
    ~DaemonProxy() override {
        if (m_pid > 0) {
            kill(-m_pid, SIGTERM);
            int status = 0;
            bool ended = false;
            for (int i = 0; i < 300 && !ended; ++i) {
                ended = waitpid(m_pid, &status, WNOHANG) == m_pid;
                if (!ended) PauseMs(10);
            }
            kill(-m_pid, SIGKILL);
            if (!ended) waitpid(m_pid, &status, 0);
        }
        if (!m_folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_folder, ignored);
        }
    }
    // The daemon's output (its log), for failure messages.
    std::string Output() const {
        std::ifstream in(m_folder + "/output.log");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

protected:
    // Finds `program` (else not Available, naming `package`), makes the folder, and calls `start`
    // with a free port until the daemon listens there (a port taken meanwhile gets another try).
    template <typename Start>
    void Launch(const std::string& program, const std::string& package, Start start) {
        std::string path = FindProgram(program);
        if (path.empty()) {
            m_why = program + " is not installed (Debian package " + package + "; scripts/setup installs it)";
            return;
        }
        char folder[] = "/tmp/mavo-proxy-XXXXXX";
        if (!mkdtemp(folder)) {
            m_why = "no temporary folder";
            return;
        }
        m_folder = folder;
        for (int attempt = 0; attempt < 3 && m_port == 0; ++attempt) {
            int port = FreePort();
            std::vector<std::string> args = start(port);
            args.insert(args.begin(), path);
            if (!Spawn(args)) break;
            if (WaitListening(port)) {
                m_port = port;
                return;
            }
            Stop();
        }
        m_why = program + " did not start listening: " + Output();
        ADD_FAILURE() << m_why;
    }
    std::string File(const std::string& name, const std::string& text) {
        std::string path = m_folder + "/" + name;
        std::ofstream(path) << text;
        chmod(path.c_str(), 0600);
        return path;
    }
    std::string m_folder;

private:
    bool Spawn(const std::vector<std::string>& args) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        std::string log = m_folder + "/output.log";
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        std::vector<std::string> copy = args;
        std::vector<char*> argv;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        int failed = posix_spawn(&m_pid, argv[0], &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (failed) {
            m_pid = 0;
            m_why = "cannot start " + args[0];
            return false;
        }
        return true;
    }
    bool WaitListening(int port) {
        int64_t deadline = NowMs() + 10000;
        while (NowMs() < deadline) {
            int status;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = 0;
                return false;
            }
            if (CanConnect(port)) return true;
            PauseMs(10);
        }
        return false;
    }
    void Stop() {
        if (m_pid <= 0) return;
        kill(-m_pid, SIGKILL);
        int status;
        waitpid(m_pid, &status, 0);
        m_pid = 0;
    }
    pid_t m_pid = 0;
};

class DanteProxy : public DaemonProxy {
public:
    DanteProxy() {
        Launch("danted", "dante-server", [this](int port) {
            // No user.privileged / user.unprivileged: the server keeps the test's own user.
            std::string conf = File("sockd.conf",
                                    "logoutput: stderr\n"
                                    "internal: 127.0.0.1 port = " + std::to_string(port) + "\n"
                                    "external: 127.0.0.1\n"
                                    "clientmethod: none\n"
                                    "socksmethod: none\n"
                                    "client pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n}\n"
                                    "socks pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n  command: connect\n}\n");
            return std::vector<std::string>{"-f", conf, "-N", "1", "-p", m_folder + "/sockd.pid"};
        });
    }
};

class MicrosocksProxy : public DaemonProxy {
public:
    MicrosocksProxy(const std::string& user, const std::string& password) {
        Launch("microsocks", "microsocks", [&](int port) {
            std::vector<std::string> args{"-i", "127.0.0.1", "-p", std::to_string(port)};
            if (!user.empty()) args.insert(args.end(), {"-u", user, "-P", password});
            return args;
        });
    }
};

class TinyproxyProxy : public DaemonProxy {
public:
    TinyproxyProxy(const std::string& user, const std::string& password) {
        Launch("tinyproxy", "tinyproxy", [&](int port) {
            std::string text = "Port " + std::to_string(port) +
                               "\nListen 127.0.0.1\nTimeout 60\nLogLevel Warning\nMaxClients 32\n";
            if (!user.empty()) text += "BasicAuth " + user + " " + password + "\n";
            // -d: in the foreground, so it stays in its process group and logs to its output.
            return std::vector<std::string>{"-d", "-c", File("tinyproxy.conf", text)};
        });
    }
};

// SOCKS4 and SOCKS4a CONNECT (no BIND, any user id), relaying each connection on its own thread.
class Socks4aRelay : public ProxyServer {
public:
    Socks4aRelay() {
        m_listener = ListenOnLoopback(16, &m_port);
        if (m_listener < 0) {
            m_why = "relay cannot listen";
            return;
        }
        m_thread = std::thread([this] { AcceptLoop(); });
    }
    ~Socks4aRelay() override {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        for (auto& t : m_relays) t.join();
        close(m_listener);
    }
    // Requests served so far that named their target (SOCKS4a).
    int NamedRequests() const { return m_named; }
    // A name that only this relay knows (as a proxy's own resolver would), so that a client which
    // cannot resolve it has to send it.
    void AddHost(const std::string& name, const std::string& dotted) {
        std::lock_guard<std::mutex> guard(m_hostsLock);
        m_hosts[name] = dotted;
    }

private:
    void AcceptLoop() {
        while (!m_stop) {
            pollfd p{m_listener, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) m_relays.emplace_back([this, client] { Serve(client); });
        }
    }
    // Reads up to a NUL (at most 255 bytes before it); false on a close or a longer field.
    bool ReadField(int fd, std::string* field) {
        char c;
        for (int i = 0; i < 256; ++i) {
            if (!ReadAll(fd, &c, 1)) return false;
            if (c == 0) return true;
            if (field) field->push_back(c);
        }
        return false;
    }
    bool ReadAll(int fd, char* buffer, size_t n) {
        size_t got = 0;
        int64_t deadline = NowMs() + 5000;
        while (got < n && !m_stop && NowMs() < deadline) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            ssize_t r = recv(fd, buffer + got, n - got, 0);
            if (r <= 0) return false;
            got += static_cast<size_t>(r);
        }
        return got == n;
    }
    void Serve(int client) {
        unsigned char head[8];
        std::string host;
        int target = -1;
        bool ok = ReadAll(client, reinterpret_cast<char*>(head), 8) && head[0] == 4 && head[1] == 1 &&
                  ReadField(client, nullptr);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        std::memcpy(&address.sin_port, head + 2, 2);
        std::memcpy(&address.sin_addr, head + 4, 4);
        if (ok && head[4] == 0 && head[5] == 0 && head[6] == 0 && head[7] != 0) {
            ok = ReadField(client, &host);
            {
                std::lock_guard<std::mutex> guard(m_hostsLock);
                auto known = m_hosts.find(host);
                if (ok && known != m_hosts.end()) host = known->second;
            }
            addrinfo hints{};
            hints.ai_family = AF_INET;
            hints.ai_socktype = SOCK_STREAM;
            addrinfo* found = nullptr;
            ok = ok && getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0 && found;
            if (ok) {
                address.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
                ++m_named;
            }
            if (found) freeaddrinfo(found);
        }
        if (ok) {
            target = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            ok = connect(target, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        }
        unsigned char reply[8] = {0, static_cast<unsigned char>(ok ? 90 : 91), 0, 0, 0, 0, 0, 0};
        send(client, reply, sizeof reply, MSG_NOSIGNAL);
        if (ok) Relay(client, target);
        if (target >= 0) close(target);
        close(client);
    }
    void Relay(int a, int b) {
        char buffer[4096];
        while (!m_stop) {
            pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
            if (poll(p, 2, 20) <= 0) continue;
            for (int i = 0; i < 2; ++i) {
                if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                ssize_t r = recv(p[i].fd, buffer, sizeof buffer, 0);
                if (r <= 0) return;
                int to = i == 0 ? b : a;
                for (ssize_t done = 0; done < r;) {
                    ssize_t w = send(to, buffer + done, static_cast<size_t>(r - done), MSG_NOSIGNAL);
                    if (w <= 0) return;
                    done += w;
                }
            }
        }
    }

    int m_listener = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_named{0};
    std::mutex m_hostsLock;
    std::map<std::string, std::string> m_hosts;
    std::thread m_thread;
    std::vector<std::thread> m_relays;
};

inline std::unique_ptr<ProxyServer> StartDante() {
    return std::make_unique<DanteProxy>();
}
inline std::unique_ptr<ProxyServer> StartMicrosocks(const std::string& user = "", const std::string& password = "") {
    return std::make_unique<MicrosocksProxy>(user, password);
}
inline std::unique_ptr<ProxyServer> StartTinyproxy(const std::string& user = "", const std::string& password = "") {
    return std::make_unique<TinyproxyProxy>(user, password);
}
inline std::unique_ptr<Socks4aRelay> StartSocks4aRelay() {
    return std::make_unique<Socks4aRelay>();
}

}  // namespace proxy_test
