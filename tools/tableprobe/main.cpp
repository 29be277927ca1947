// mavo_tableprobe: a scripted player against the local game server's table. It enters chair 2, plays
// the given number of hands and prints one line per hand:
//   hand N: P plays, R refused, result attackers=A banker=B next=C flags=F
//
//   mavo_tableprobe (--server PATH | --port P) [--hands N] [--seed S]
//
// --server starts that mavo_server with its table on (the seed, no pace, the fast clocks) and ends it
// afterwards; --port plays against a server that is already listening with its table on.
// Exit status: 0 every hand ended with nothing refused, 1 otherwise, 2 no server, 64 bad usage.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/tableprobe/table_probe.h"

extern char** environ;

namespace {

int Usage(const char* why) {
    std::fprintf(stderr, "mavo_tableprobe: %s\nusage: mavo_tableprobe (--server PATH | --port P) [--hands N] [--seed S]\n",
                 why);
    return 64;
}

// The server as a child: its input stays open while it runs, its first line gives the port.
struct Server {
    pid_t pid = 0;
    int input = -1;
    FILE* output = nullptr;

    bool Start(const std::string& path, unsigned long long seed, int* port) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string seedText = std::to_string(seed);
        std::vector<char*> argv = {const_cast<char*>(path.c_str()), const_cast<char*>("--quiet"),
                                   const_cast<char*>("--table"), const_cast<char*>("--seed"),
                                   const_cast<char*>(seedText.c_str()), const_cast<char*>("--pace"),
                                   const_cast<char*>("0"), const_cast<char*>("--fast"), nullptr};
        int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        input = in[1];
        output = fdopen(out[0], "r");
        if (spawned != 0 || !output) return false;
        char line[256];
        while (std::fgets(line, sizeof line, output))
            if (std::sscanf(line, "listening %d", port) == 1) return true;
        return false;
    }
    ~Server() {
        if (input >= 0) close(input);  // the end of its input ends it
        if (pid > 0) {
            int status = 0;
            waitpid(pid, &status, 0);
        }
        if (output) std::fclose(output);
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::string serverPath;
    int port = 0, hands = 3;
    unsigned long long seed = 7;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc) return Usage(("missing value after " + arg).c_str());
        const char* value = argv[++i];
        if (arg == "--server") serverPath = value;
        else if (arg == "--port") port = std::atoi(value);
        else if (arg == "--hands") hands = std::atoi(value);
        else if (arg == "--seed") seed = std::strtoull(value, nullptr, 10);
        else return Usage(("unknown argument " + arg).c_str());
    }
    if (serverPath.empty() == (port == 0)) return Usage("give --server or --port");
    if (hands < 1) return Usage("--hands takes a positive number");
    signal(SIGPIPE, SIG_IGN);

    Server server;
    if (!serverPath.empty() && !server.Start(serverPath, seed, &port)) {
        std::fprintf(stderr, "mavo_tableprobe: cannot start %s\n", serverPath.c_str());
        return 2;
    }
    CTableProbe probe{PROBE_OPTIONS()};
    std::string error;
    if (!probe.Connect(port, &error)) {
        std::fprintf(stderr, "mavo_tableprobe: cannot connect to port %d: %s\n", port, error.c_str());
        return 2;
    }
    DWORD code = 0;
    if (!probe.Enter(&code, nullptr) || code != RC_ENTERED) {
        std::fprintf(stderr, "mavo_tableprobe: the table did not seat the probe (code %u)\n", code);
        return 1;
    }
    int status = 0;
    for (int hand = 1; hand <= hands; ++hand) {
        PROBE_HAND played;
        if (!probe.PlayHand(&played, &error)) {
            std::printf("hand %d: %d plays, %d refused, no result: %s\n", hand, played.plays, played.refused,
                        error.c_str());
            status = 1;
            break;
        }
        const HAND_RESULT& r = played.result;
        std::printf("hand %d: %d plays, %d refused, result attackers=%d banker=%d next=%d flags=%d\n", hand,
                    played.plays, played.refused, r.attackerPoints, r.bankerChair, r.nextBanker, r.resultFlags);
        std::fflush(stdout);
        if (played.refused) status = 1;
    }
    probe.Disconnect();
    return status;
}
