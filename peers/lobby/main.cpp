// mavo_lobby: the local lobby. Prepares the lobby folder, prints "lobby <handle>" once its window of
// class "VoruDiruFrame" can be reached, starts the client (when given) and prints what it receives and
// does, one event per line. Control lines on standard input, answered "ok ..." or "error ...":
//   snapshot                  send the session snapshot to the announced client window
//   send <kind> <hex|->       send a record of that kind (enciphered when the kind is)
//   user-left <user> <chair>  CD_USER_LEFT for the session's table
//   watcher <user> <chair>    CD_WATCHER_JOINED
//   user-info <user> <chair>  CD_USER_INFO, as the answer to a details request
//   sign <text> | sign-mute   the answer to sign requests, or none
//   launch [relaunched]       start the client (again); relaunched: with the command line the client
//                             gives itself when it restarts (onlooker 0, relaunched 1)
//   command-line              the client's command line
//   close                     WM_CLOSE to the announced client window
//   post MESSAGE WPARAM       any message (decimal numbers) to the announced client window
//   withdraw                  the window leaves the registry (gone for the client); the lobby stays
//   vanish | quit             the window goes and the lobby ends (vanish: without telling the client)
// The end of the input is "quit". Without --folder, a lobby started as the "VoruDiru" link in a prepared
// folder uses that folder and the client recorded in its VoruDiru.ini.
//
//   mavo_lobby --folder DIR [--config-home DIR] [--client PATH] [--fields N] [--no-snapshot]
//              [--game N] [--server HOST] [--room N] [--user N] [--table N] [--chair N] [--onlooker N]
//              [--title TEXT] [--port N] [--options-a N] [--options-b N] [--sign TEXT]
//              [--advert-domain HOST]... [--domain-key HEX]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "app/session_records.h"
#include "peers/lobby/lobby_peer.h"
#include "platform/base/gbk.h"
#include "platform/base/profile.h"
#include "platform/ipc/ipc.h"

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

int Usage() {
    std::fprintf(stderr,
                 "usage: mavo_lobby --folder DIR [--config-home DIR] [--client PATH] [--fields N] "
                 "[--no-snapshot] [--game N] [--server HOST] [--room N] [--user N] [--table N] [--chair N] "
                 "[--onlooker N] [--title TEXT] [--port N] [--options-a N] [--options-b N] [--sign TEXT] "
                 "[--advert-domain HOST]... [--domain-key HEX]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    LOBBY_OPTIONS options;
    SESSION_ARGS& s = options.session;
    s.gameId = 12;
    SetFieldText(s.serverHost, "127.0.0.1");
    s.roomId = 3;
    s.userId = 777;
    s.tableNo = 4;
    s.chairNo = 2;
    s.port = 21412;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--no-snapshot") {
            options.autoSnapshot = false;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        const char* value = argv[++i];
        int number = std::atoi(value);
        if (arg == "--folder") options.folder = value;
        else if (arg == "--config-home") options.configHome = value;
        else if (arg == "--client") options.clientPath = value;
        else if (arg == "--fields") options.fields = number;
        else if (arg == "--game") s.gameId = number;
        else if (arg == "--server") SetFieldText(s.serverHost, value);
        else if (arg == "--room") s.roomId = number;
        else if (arg == "--user") s.userId = number;
        else if (arg == "--table") s.tableNo = number;
        else if (arg == "--chair") s.chairNo = number;
        else if (arg == "--onlooker") s.onlooker = number;
        else if (arg == "--title") SetFieldText(s.title, value);
        else if (arg == "--port") s.port = number;
        else if (arg == "--options-a") s.roomOptionsA = number;
        else if (arg == "--options-b") s.roomOptionsB = number;
        else if (arg == "--sign") options.signText = value;
        else if (arg == "--advert-domain") options.advertDomains.push_back(value);
        else if (arg == "--domain-key") options.domainKey = value;
        else return Usage();
    }
    // Started without a folder, as the client starts the lobby: the folder is the one this program was
    // started from, when it is a prepared lobby folder, and its client the one recorded there.
    if (options.folder.empty()) {
        std::string self = argv[0];
        size_t slash = self.rfind('/');
        std::string folder = slash == std::string::npos ? std::string() : self.substr(0, slash);
        std::string ini = folder + "/VoruDiru.ini";
        char client[MAX_PATH] = "";
        if (folder.empty() || folder[0] != '/' ||
            !GetPrivateProfileString("LOBBY", "ClientPath", "", client, sizeof client, ini.c_str()))
            return Usage();
        options.folder = folder;
        options.clientPath = client;
    }

    CLobbyPeer lobby(options, Print);
    std::string error;
    if (!lobby.Start(&error)) {
        std::fprintf(stderr, "mavo_lobby: %s\n", error.c_str());
        return 1;
    }
    std::thread input([&lobby] {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (line.empty()) continue;
            lobby.Control(line);
            if (line == "quit" || line == "vanish") return;
        }
        lobby.Control("quit");
    });
    int code = lobby.Run();
    input.detach();  // it may still wait for input that never comes
    ShutdownWindowIpc();
    std::fflush(stdout);
    std::exit(code);
}
