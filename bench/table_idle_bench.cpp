// The client idle at its table: the local server and lobby start it on a private X server, the table's
// four players arrive, and then nothing moves for 10 seconds. The counter `cpu_ms` is the client's
// processor time (user and system) over those 10 seconds; the goal is under 50.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rules/records.h"
#include "app/session_records.h"
#include "tests/integration/net/server_process.h"
#include "tests/platform/gtk/xserver.h"
#include "tests/support/child_process.h"

namespace {

std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : bytes) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 0xF];
    }
    return hex;
}

void PutInt(std::vector<uint8_t>& body, size_t at, int32_t value) {
    if (body.size() < at + 4) body.resize(at + 4, 0);
    memcpy(body.data() + at, &value, 4);
}

// utime + stime of a process, in milliseconds; -1 when it cannot be read.
double CpuMs(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return 1000.0 * static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void BM_TableIdle(benchmark::State& state) {
    char runtime[] = "/tmp/mavo-idle-run-XXXXXX";
    char pattern[] = "/tmp/mavo-idle-XXXXXX";
    if (!mkdtemp(runtime) || !mkdtemp(pattern)) {
        state.SkipWithError("no temp folder");
        return;
    }
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    std::string base = pattern;
    XvfbServer x;
    if (!x.Start(1024, 768)) {
        state.SkipWithError("Xvfb is not available");
        return;
    }
    unsetenv("MAVO_HEADLESS");
    setenv("MAVO_TRACE", "1", 1);
    double cpu = -1, startup = -1;
    {
        ServerProcess server;
        ChildProcess lobby({MAVO_LOBBY_PATH, "--folder", base + "/lobby", "--config-home", base + "/cfg", "--client",
                            MAVO_CLIENT_PATH, "--port", std::to_string(server.Port())});
        std::string launched;
        if (!lobby.WaitLine("launched ", &launched, 10000) || !lobby.WaitNth("mavo: snapshot accepted", 1)) {
            state.SkipWithError("the client did not start");
            return;
        }
        int pid = std::atoi(launched.c_str() + strlen("launched "));
        // The table's four players: the table is shown with its seats, and nothing moves.
        const int32_t users[4] = {501, 502, 777, 504};
        std::vector<uint8_t> players(64, 0);
        PutInt(players, 4, 4);
        PutInt(players, 8, 4);
        for (int chair = 0; chair < 4; ++chair) PutInt(players, 12 + 4 * chair, users[chair]);
        for (int chair = 0; chair < 4; ++chair) {
            PLAYER_ENTRY entry{};
            entry.userId = users[chair];
            entry.chair = chair;
            snprintf(entry.userName, sizeof entry.userName, "p%d", chair);
            const auto* p = reinterpret_cast<const uint8_t*>(&entry);
            players.insert(players.end(), p, p + sizeof entry);
        }
        server.Command("push 211028 data=" + Hex(players));
        lobby.WaitLine("mavo: hook table.OnTableSnapshot ", nullptr, 10000);
        // Start-up work settles first.
        sleep(2);
        for (auto _ : state) {
            double before = CpuMs(pid);
            startup = before;
            sleep(10);
            double after = CpuMs(pid);
            cpu = before >= 0 && after >= 0 ? after - before : -1;
        }
        lobby.Write("close");
        lobby.WaitNth("client-exited ", 1);
        lobby.Write("quit");
        lobby.Wait();
    }
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    std::filesystem::remove_all(runtime, ignored);
    if (cpu < 0) {
        state.SkipWithError("the client's processor time could not be read");
        return;
    }
    state.counters["cpu_ms"] = cpu;
    // What the start took, to show the measure reads the right process.
    state.counters["startup_cpu_ms"] = startup;
}
BENCHMARK(BM_TableIdle)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
