// A request round trip through CMsgSocket and the local game server (mavo_server, its own process) on
// loopback, beside a raw TCP echo of the same bytes by a process of its own, in the same run. Goal: a
// round trip at most twice the raw echo's time. The PairedRatio rows measure it: batches of both,
// interleaved, so that a busy moment of a shared machine weighs on both sides alike; the median ratio
// of the batches is printed at the end. The plain rows show each side's time alone.
//
// The game's requests are tens to a few hundred bytes (the 64 and 244 rows); 4000 bytes is a message
// of two fragments, 100000 bytes one of 26, where the cipher and the checksums of both ends, which the
// raw echo does not pay for, weigh most.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "net/game_defaults.h"
#include "net/msg_socket.h"
#include "net/packet_codec.h"

extern char** environ;

namespace {

int g_serverPort = 0;
int g_echoPort = 0;
// Per size: the ratio of each batch pair, and the summed times of both sides.
struct Total {
    double raw = 0;
    double msg = 0;
    double trips = 0;
};
std::map<int, std::vector<double>> g_ratios;
std::map<int, Total> g_totals;

double Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e9 + t.tv_nsec;
}

// The bytes one message of `size` data bytes takes on the wire: layers, fragments and frames.
int WireBytes(int size) {
    CByteBuffer stream;
    std::vector<BYTE> plain(28 + static_cast<size_t>(size), 1);
    stream.Append(plain.data(), static_cast<int>(plain.size()));
    CPacketCodec codec(kDefaultPayloadKey, 128, CODEC_AES, 0);
    codec.Transform(stream, CODEC_ENCODE);
    int length = stream.GetLength();
    int fragments = (length + kGameMaxFragment - 1) / kGameMaxFragment;
    return length + fragments * kFrameOverhead;
}

void EchoServe(int listener) {
    for (;;) {
        int fd = accept(listener, nullptr, nullptr);
        if (fd < 0) continue;
        int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::vector<char> buffer(1 << 16);
        for (;;) {
            ssize_t n = recv(fd, buffer.data(), buffer.size(), 0);
            if (n <= 0) break;
            if (send(fd, buffer.data(), static_cast<size_t>(n), MSG_NOSIGNAL) != n) break;
        }
        close(fd);
    }
}

int ListenLoopback(int* port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(fd, 4);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    *port = ntohs(address.sin_port);
    return fd;
}

// A CMsgSocket connected to the local server, and a raw socket connected to the echo process.
struct MsgClient {
    CMsgSocket socket{kDefaultPayloadKey, 128, CODEC_AES, 0, TRUE, kGameMaxFragment};
    std::vector<BYTE> data;
    MSG_CONTEXT context{};
    MSG_RECORD request{};

    bool Open(int size) {
        // Notifications would go to this thread; the server sends none here.
        MSG msg;
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
        if (!socket.Connect("127.0.0.1", g_serverPort, 10, nullptr, GetCurrentThreadId(), CONNECT_GREETING,
                            reinterpret_cast<const BYTE*>(GREETING_TEXT), sizeof GREETING_TEXT, 10000))
            return false;
        data.assign(static_cast<size_t>(size), 0x5A);
        context = MSG_CONTEXT{static_cast<DWORD>(socket.GetSocket()), 0, 1, 0, {0, 0}};
        request.header.messageId = 200500;
        request.dataLength = static_cast<DWORD>(size);
        request.data = data.data();
        return true;
    }
    bool Trip() {
        MSG_RECORD reply{};
        BOOL timedOut = FALSE;
        bool ok = socket.SendRecord(&context, &request, &reply, &timedOut, 10000, 0, 0, TRUE, nullptr, 0) &&
                  reply.dataLength == request.dataLength;
        if (!ok)
            std::fprintf(stderr, "round trip failed: timed out %d, reply %u bytes, code %u\n", timedOut,
                         reply.dataLength, reply.header.messageId);
        FreeMsgRecordData(&reply);
        return ok;
    }
    ~MsgClient() { socket.Close(); }
};

struct RawClient {
    int fd = -1;
    int bytes = 0;
    std::vector<char> out, in;

    bool Open(int size) {
        bytes = WireBytes(size);
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(g_echoPort));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
        out.assign(static_cast<size_t>(bytes), 0x5A);
        in.resize(static_cast<size_t>(bytes));
        return true;
    }
    bool Trip() {
        // Written as the socket writes a message: all its frames at once.
        for (int sent = 0; sent < bytes;) {
            ssize_t n = send(fd, out.data() + sent, static_cast<size_t>(bytes - sent), MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<int>(n);
        }
        for (int got = 0; got < bytes;) {
            ssize_t n = recv(fd, in.data() + got, static_cast<size_t>(bytes - got), 0);
            if (n <= 0) return false;
            got += static_cast<int>(n);
        }
        return true;
    }
    ~RawClient() {
        if (fd >= 0) close(fd);
    }
};

// Round trips of one kind alone.
template <typename Client>
void RoundTrips(benchmark::State& state) {
    int size = static_cast<int>(state.range(0));
    Client client;
    if (!client.Open(size)) {
        state.SkipWithError("cannot connect");
        return;
    }
    for (auto _ : state) {
        if (!client.Trip()) {
            state.SkipWithError("round trip failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size * 2);
}

void MsgSocketRoundTrip(benchmark::State& state) {
    RoundTrips<MsgClient>(state);
}

void RawEchoRoundTrip(benchmark::State& state) {
    RoundTrips<RawClient>(state);
}

// The ratio itself: each iteration is one batch of raw echoes and one batch of socket round trips over
// the same connections, in alternating order, so that both meet the same moments of a shared machine.
// The ratio of the batch pair's times is recorded per batch; the median of all batches is the result.
void PairedRatio(benchmark::State& state) {
    int size = static_cast<int>(state.range(0));
    int batch = size >= 100000 ? 100 : 400;
    MsgClient msg;
    RawClient raw;
    if (!msg.Open(size) || !raw.Open(size)) {
        state.SkipWithError("cannot connect");
        return;
    }
    std::vector<double>& ratios = g_ratios[size];
    bool rawFirst = true;
    for (auto _ : state) {
        double times[2] = {0, 0};
        for (int turn = 0; turn < 2; ++turn) {
            bool doRaw = (turn == 0) == rawFirst;
            double start = Now();
            bool ok = true;
            for (int i = 0; i < batch && ok; ++i) ok = doRaw ? raw.Trip() : msg.Trip();
            if (!ok) {
                state.SkipWithError("round trip failed");
                return;
            }
            times[doRaw ? 0 : 1] = Now() - start;
        }
        rawFirst = !rawFirst;
        ratios.push_back(times[1] / times[0]);
        g_totals[size].raw += times[0];
        g_totals[size].msg += times[1];
        g_totals[size].trips += batch;
    }
}

// 64 and 244 bytes are request sizes (244 is the largest record the framework sends), 4000 and 100000
// show what fragments and the cipher cost.
#define SIZE_ROWS(n)                                                   \
    BENCHMARK(RawEchoRoundTrip)->Arg(n)->UseRealTime();                \
    BENCHMARK(MsgSocketRoundTrip)->Arg(n)->UseRealTime();              \
    BENCHMARK(PairedRatio)->Arg(n)->UseRealTime()->Iterations(n >= 100000 ? 30 : 20)
SIZE_ROWS(64);
SIZE_ROWS(244);
SIZE_ROWS(4000);
SIZE_ROWS(100000);

}  // namespace

int main(int argc, char** argv) {
    // The echo process first, while this process has no other thread to lose in the fork.
    int echoListener = ListenLoopback(&g_echoPort);
    pid_t echo = fork();
    if (echo == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        EchoServe(echoListener);
        _exit(0);
    }
    close(echoListener);

    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return 1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* serverArgv[] = {const_cast<char*>(MAVO_SERVER_PATH), const_cast<char*>("--quiet"), nullptr};
    pid_t server = 0;
    if (posix_spawn(&server, MAVO_SERVER_PATH, &actions, nullptr, serverArgv, environ) != 0) {
        std::fprintf(stderr, "socket_bench: cannot start %s\n", MAVO_SERVER_PATH);
        return 1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    FILE* serverOut = fdopen(out[0], "r");
    char line[256];
    if (!fgets(line, sizeof line, serverOut) || std::sscanf(line, "listening %d", &g_serverPort) != 1) {
        std::fprintf(stderr, "socket_bench: mavo_server did not start\n");
        return 1;
    }
    RegisterSocketWindowClass();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (auto& [size, ratios] : g_ratios) {
        if (ratios.empty()) continue;
        std::sort(ratios.begin(), ratios.end());
        double median = ratios[ratios.size() / 2];
        const Total& t = g_totals[size];
        std::printf("round trip / raw echo, %6d bytes: %.2f median of %zu batches (%.1f us / %.1f us)\n", size,
                    median, ratios.size(), t.msg / t.trips / 1000, t.raw / t.trips / 1000);
    }
    close(in[1]);
    kill(echo, SIGTERM);
    waitpid(server, nullptr, 0);
    waitpid(echo, nullptr, 0);
    return 0;
}
