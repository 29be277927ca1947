// mavo_server: the local game server. Prints "listening <port>" once it accepts connections, then
// reads control lines from standard input and prints their answers and its events, one per line. It
// ends at the end of its input or on "quit".
//
//   mavo_server [--host 127.0.0.1] [--port 0] [--greeting TEXT] [--key HEX32] [--version 3.4] [--plain]
//               [--quiet] [--table [--seed N] [--pace MS] [--fast] [--deal-seconds S] [--grace S]]
//
// --quiet prints the answers only, no event lines (for play and measurements). --table hosts the table
// from the start (the control line "table ..." does it later); see peers/server/table_service.h.
// --deal-seconds keeps the calling open that long at least, for a client's deal on screen. --grace is
// what the table waits beyond a remote chair's clock before it acts for it (5 s by default): a client
// whose screen lags behind fast automatic players (many clients on one machine) is not played for.

#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>

#include "peers/server/server_peer.h"
#include "peers/server/table_service.h"
#include "platform/base/gbk.h"

namespace {

std::mutex g_out;

// Terminal lines are UTF-8; the texts inside the program (the wire, the files) stay GBK.
void Print(const std::string& gbk) {
    std::string line = GbkToUtf8(gbk);
    std::lock_guard<std::mutex> guard(g_out);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

bool ParseKey(const char* hex, std::vector<BYTE>* key) {
    size_t n = std::strlen(hex);
    if (n != 32) return false;
    key->clear();
    for (size_t i = 0; i < n; i += 2) {
        char pair[3] = {hex[i], hex[i + 1], 0};
        char* end = nullptr;
        long value = std::strtol(pair, &end, 16);
        if (*end) return false;
        key->push_back(static_cast<BYTE>(value));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    SERVER_OPTIONS options;
    bool quiet = false;
    bool table = false;
    TABLE_OPTIONS tableOptions;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool more = i + 1 < argc;
        if (arg == "--host" && more) {
            options.host = argv[++i];
        } else if (arg == "--port" && more) {
            options.port = std::atoi(argv[++i]);
        } else if (arg == "--greeting" && more) {
            options.greeting = argv[++i];
        } else if (arg == "--key" && more) {
            if (!ParseKey(argv[++i], &options.key)) {
                std::fprintf(stderr, "mavo_server: --key takes 32 hex digits\n");
                return 2;
            }
        } else if (arg == "--version" && more) {
            if (std::sscanf(argv[++i], "%d.%d", &options.majorVersion, &options.minorVersion) != 2) {
                std::fprintf(stderr, "mavo_server: --version takes MAJOR.MINOR\n");
                return 2;
            }
        } else if (arg == "--plain") {
            options.cipherMode = 0;
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--table") {
            table = true;
        } else if (arg == "--seed" && more) {
            tableOptions.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--pace" && more) {
            tableOptions.paceMs = std::atoi(argv[++i]);
        } else if (arg == "--fast") {
            tableOptions.fast = true;
        } else if (arg == "--deal-seconds" && more) {
            tableOptions.dealSeconds = std::atoi(argv[++i]);
        } else if (arg == "--grace" && more) {
            tableOptions.graceSeconds = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: mavo_server [--host H] [--port P] [--greeting T] [--key HEX32] [--version M.N] "
                         "[--plain] [--quiet] [--table [--seed N] [--pace MS] [--fast] [--deal-seconds S] [--grace S]]\n");
            return 2;
        }
    }
    CServerPeer::EventSink sink = quiet ? CServerPeer::EventSink() : CServerPeer::EventSink(Print);
    // The table outlives the server's sessions: it is made first and stopped last.
    CTableService tableService(sink);
    if (table) tableService.TurnOn(tableOptions);
    CServerPeer server(options, sink);
    server.SetTable(&tableService);
    if (!server.Start()) {
        std::fprintf(stderr, "mavo_server: cannot listen on %s:%d\n", options.host.c_str(), options.port);
        return 1;
    }
    Print("listening " + std::to_string(server.Port()));
    for (std::string line; std::getline(std::cin, line);) {
        if (line == "quit") break;
        if (line.empty()) continue;
        Print(server.Command(line));
    }
    server.Stop();
    tableService.Stop();
    return 0;
}
