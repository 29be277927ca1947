// Faults around the client: a hostile game server that answers the greeting with a huge frame length
// and then keeps the socket full (the client's memory must stay near what it uses against a server that
// says nothing), and a lobby that is killed under a connected client (the client must end by itself).

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/integration/net/server_process.h"
#include "tests/integration/app/lobby_folder_test.h"
#include "tests/platform/ipc/child_process.h"
#include "tests/support/loopback.h"

namespace {

const auto* const g_runtime = ::testing::AddGlobalTestEnvironment(new PrivateRuntimeDir);

// Peak resident memory of a process in KiB (VmHWM), 0 once it is gone.
long PeakResidentKb(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// One connection at a time on a loopback port: reads the client's greeting, then either says nothing
// or sends the length word 0x7FFFFFF0 and as many zero bytes as the socket takes, until stopped.
class HostileServer {
public:
    explicit HostileServer(bool flood) : m_flood(flood) {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback();
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listener, 4);
        m_port = PortOf(m_listener);
        m_thread = std::thread([this] { Serve(); });
    }
    ~HostileServer() {
        m_stop = true;
        shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        close(m_listener);
    }
    int Port() const { return m_port; }
    long long BytesSent() const { return m_sent; }

private:
    void Serve() {
        int fd = accept(m_listener, nullptr, nullptr);
        if (fd < 0) return;
        timeval wait{0, 200000};
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char greeting[64];
        while (!m_stop && recv(fd, greeting, sizeof greeting, 0) <= 0) {
        }
        if (m_flood) {
            std::vector<char> block(64 * 1024, 0);
            block[0] = static_cast<char>(0xF0);
            block[1] = static_cast<char>(0xFF);
            block[2] = static_cast<char>(0xFF);
            block[3] = 0x7F;
            while (!m_stop) {
                ssize_t n = send(fd, block.data(), block.size(), MSG_NOSIGNAL);
                if (n > 0) m_sent += n;
                else if (errno != EAGAIN && errno != EWOULDBLOCK) break;
                block[0] = block[1] = block[2] = block[3] = 0;
            }
        }
        while (!m_stop) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        close(fd);
    }
    bool m_flood;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_sent{0};
    std::thread m_thread;
};

class FloodTest : public LobbyFolderTest {
protected:
    // The client's peak resident memory over `seconds` against `server`, read while it runs.
    long PeakAgainst(HostileServer& server, int seconds) {
        ChildProcess lobby(LobbyArgs(server.Port()));
        std::string line;
        EXPECT_TRUE(lobby.WaitLine("launched ", &line, 10000));
        int pid = std::stoi(line.substr(9));
        long peak = 0;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            peak = std::max(peak, PeakResidentKb(pid));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // The client may be inside a request's wait, which a quit would sit out.
        kill(pid, SIGKILL);
        EXPECT_TRUE(lobby.WaitLine("client-killed ", nullptr, 10000));
        lobby.Write("quit");
        EXPECT_TRUE(lobby.Wait());
        return peak;
    }
};

TEST_F(FloodTest, AFloodingServerDoesNotGrowTheClientsMemory) {
    long baseline = 0;
    {
        HostileServer silent(false);
        baseline = PeakAgainst(silent, 3);
    }
    ASSERT_GT(baseline, 0);
    HostileServer flood(true);
    long peak = PeakAgainst(flood, 3);
    EXPECT_GT(flood.BytesSent(), 32LL << 20) << "the flood must outrun one read many times over";
    // An unbounded buffer took 78 MB to 2 GB here; ASan's quarantine of freed blocks alone adds a few MB.
    EXPECT_LT(peak, baseline + 24 * 1024) << "peak " << peak << " KiB against " << baseline << " KiB when idle";
}

// Whether the process has ended (gone, or a zombie nobody reaped yet).
bool Ended(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return true;
    size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z';
}

// The client checks its lobby's window every second and ends when it is gone; two seconds at most.
TEST_F(FloodTest, AKilledLobbyEndsTheConnectedClient) {
    ServerProcess server;
    ChildProcess lobby(LobbyArgs(server.Port()));
    std::string line;
    ASSERT_TRUE(lobby.WaitLine("launched ", &line, 10000));
    int pid = std::stoi(line.substr(9));
    ASSERT_TRUE(lobby.WaitLine("mavo: snapshot accepted", nullptr, 10000)) << "the client is in";
    kill(lobby.Pid(), SIGKILL);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(3000);
    while (!Ended(pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    bool ended = Ended(pid);
    if (!ended) kill(pid, SIGKILL);
    EXPECT_TRUE(ended) << "the client outlived its lobby";
    EXPECT_TRUE(server.WaitLine("closed", nullptr, 5000)) << "the server saw the client go";
    lobby.Wait();
}

// The same while a hand runs: the client plays on auto-play when its lobby is killed under it.
TEST_F(FloodTest, AKilledLobbyEndsTheClientMidHand) {
    // A sanitizer's slow client lags behind the fast automatic players: the table waits 20 s
    // beyond its clock before it plays for it.
    ServerProcess server({"--table", "--fast", "--deal-seconds", "10", "--grace", "20",
                          "--pace", "100", "--seed", "7"});
    ChildProcess lobby(LobbyArgs(server.Port(), {"--chair", "2"}));
    std::string line;
    ASSERT_TRUE(lobby.WaitLine("launched ", &line, 10000));
    int pid = std::stoi(line.substr(9));
    ASSERT_TRUE(lobby.WaitLine("mavo: table ready", nullptr, 15000));
    lobby.Write("post 273 1046");  // the start button
    ASSERT_TRUE(lobby.WaitLine("mavo: table dealing round=1", nullptr, 15000));
    ASSERT_TRUE(lobby.WaitLine("mavo: table tricks", nullptr, 30000)) << "the tricks never began";
    lobby.Write("post 273 1081");  // the auto-play button, shown from the tricks on
    ASSERT_TRUE(server.WaitLine("received play-cards user=777", nullptr, 15000)) << "the client never played";
    auto killed = std::chrono::steady_clock::now();
    kill(lobby.Pid(), SIGKILL);
    while (!Ended(pid) && std::chrono::steady_clock::now() < killed + std::chrono::milliseconds(5000))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    bool ended = Ended(pid);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed).count();
    if (!ended) kill(pid, SIGKILL);
    EXPECT_TRUE(ended) << "the client outlived its lobby";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const long bound = 3000;  // a sanitized client takes longer to end
#else
    const long bound = 2000;
#endif
    EXPECT_LT(ms, bound) << "the client ended " << ms << " ms after its lobby";
    EXPECT_TRUE(server.WaitLine("closed", nullptr, 5000)) << "the server saw the client go";
    EXPECT_TRUE(server.Lines("refused ").empty()) << server.Lines("refused ")[0];
    lobby.Wait();
}

}  // namespace
