// A request round trip through CMsgSocket and the local game server (mavo_server, its own process) on
// loopback, beside a raw TCP echo of the same bytes by a process of its own, in the same run. Goal: a
// request's round trip at most twice the raw echo's time. The ratios of the mean times are printed at
// the end.
//
// The goal is for requests as the game sends them: tens to a few hundred bytes (the 64 and 244 rows).
// The 4000 and 100000 rows are for information: there the cipher, the checksums and the copies of
// fragment reassembly on both ends outweigh the trip itself, which the raw echo does not pay for.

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
// Time and round trips of each benchmark over all its runs; the ratios compare the means.
struct Total {
    double ns = 0;
    double trips = 0;
};
std::map<std::string, Total> g_totals;

void Note(const std::string& key, double ns, double trips) {
    g_totals[key].ns += ns;
    g_totals[key].trips += trips;
}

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

void MsgSocketRoundTrip(benchmark::State& state) {
    int size = static_cast<int>(state.range(0));
    // Notifications would go to this thread; the server sends none here.
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    CMsgSocket socket(kDefaultPayloadKey, 128, CODEC_AES, 0, TRUE, kGameMaxFragment);
    if (!socket.Connect("127.0.0.1", g_serverPort, 10, nullptr, GetCurrentThreadId(), CONNECT_GREETING,
                        reinterpret_cast<const BYTE*>(GREETING_TEXT), sizeof GREETING_TEXT, 10000)) {
        state.SkipWithError("cannot connect to mavo_server");
        return;
    }
    std::vector<BYTE> data(static_cast<size_t>(size), 0x5A);
    MSG_CONTEXT context{static_cast<DWORD>(socket.GetSocket()), 0, 1, 0, {0, 0}};
    MSG_RECORD request{};
    request.header.messageId = 200500;
    request.dataLength = static_cast<DWORD>(size);
    request.data = data.data();
    double start = Now();
    for (auto _ : state) {
        MSG_RECORD reply{};
        BOOL timedOut = FALSE;
        if (!socket.SendRecord(&context, &request, &reply, &timedOut, 10000, 0, 0, TRUE, nullptr, 0) ||
            reply.dataLength != static_cast<DWORD>(size)) {
            std::fprintf(stderr, "round trip failed: timed out %d, reply %u bytes, code %u\n", timedOut,
                         reply.dataLength, reply.header.messageId);
            state.SkipWithError("round trip failed");
            break;
        }
        FreeMsgRecordData(&reply);
    }
    Note("msg/" + std::to_string(size), Now() - start, static_cast<double>(state.iterations()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size * 2);
    socket.Close();
}

void RawEchoRoundTrip(benchmark::State& state) {
    int size = static_cast<int>(state.range(0));
    int bytes = WireBytes(size);
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(g_echoPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        state.SkipWithError("cannot connect to the echo process");
        return;
    }
    std::vector<char> out(static_cast<size_t>(bytes), 0x5A), in(static_cast<size_t>(bytes));
    double start = Now();
    for (auto _ : state) {
        // Written as the socket writes a message: all its frames at once.
        for (int sent = 0; sent < bytes;) {
            ssize_t n = send(fd, out.data() + sent, static_cast<size_t>(bytes - sent), MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<int>(n);
        }
        for (int got = 0; got < bytes;) {
            ssize_t n = recv(fd, in.data() + got, static_cast<size_t>(bytes - got), 0);
            if (n <= 0) {
                state.SkipWithError("echo ended");
                break;
            }
            got += static_cast<int>(n);
        }
    }
    Note("raw/" + std::to_string(size), Now() - start, static_cast<double>(state.iterations()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size * 2);
    close(fd);
}

// 64 and 244 bytes are request sizes (244 is the largest record the framework sends), 4000 and 100000
// show what fragments and the cipher cost. Each size runs the raw echo and then the socket, so that
// both meet the same load of the machine.
#define SIZE_PAIR(n)                                                    \
    BENCHMARK(RawEchoRoundTrip)->Arg(n)->UseRealTime()->Repetitions(3); \
    BENCHMARK(MsgSocketRoundTrip)->Arg(n)->UseRealTime()->Repetitions(3)
SIZE_PAIR(64);
SIZE_PAIR(244);
SIZE_PAIR(4000);
SIZE_PAIR(100000);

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

    for (int size : {64, 244, 4000, 100000}) {
        const Total& msg = g_totals["msg/" + std::to_string(size)];
        const Total& raw = g_totals["raw/" + std::to_string(size)];
        if (msg.trips == 0 || raw.trips == 0) continue;
        double msgNs = msg.ns / msg.trips, rawNs = raw.ns / raw.trips;
        std::printf("round trip / raw echo, %6d bytes: %.2f (%.1f us / %.1f us)\n", size, msgNs / rawNs,
                    msgNs / 1000, rawNs / 1000);
    }
    close(in[1]);
    kill(echo, SIGTERM);
    waitpid(server, nullptr, 0);
    waitpid(echo, nullptr, 0);
    return 0;
}
