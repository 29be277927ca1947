// lobby_test_client: stands in for the game client against mavo_lobby. It reads the lobby command line
// (its one argument), exposes a main window, announces it to the lobby and then runs the steps that
// LOBBY_TEST_CLIENT_SCRIPT names (comma-separated), printing "client: ..." lines:
//   snapshot   wait for CD_LOBBY_SNAPSHOT and check it as the client does (own chair and onlooker flag)
//   sign       post WM_LOBBY_SIGN_REQUEST and wait for CD_SIGN_REPLY
//   report     send CD_STATUS_REPORT; dropped: CD_DROPPED_REPORT
//   watch      wait until the lobby's window is gone
// It ends after the last step (or when a wait runs out, after 10 seconds).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "app/lobby_command_line.h"
#include "app/lobby_messages.h"
#include "app/lobby_records.h"
#include "platform/base/clock.h"
#include "platform/ipc/ipc.h"

namespace {

// Parses the lobby's command line into g_args, exposes a window, announces it and then works
// through the script's steps one by one. Replies from the lobby arrive in ClientProc, which runs
// while PumpUntil dispatches messages and records them in the flags below, and the waiting step
// polls those flags. The printed lines are the result that the lobby tests compare, so their
// wording and field order matter. The exit code is 1 for an unusable command line, 2 when the
// lobby's window is not there and 0 otherwise, even if a step ran out of time.
SESSION_ARGS g_args;
// What ExposeWindow returned for the frame. The lobby knows this client by it, so it goes along
// with every message and inside the reports.
DWORD g_self = 0;
// Set by ClientProc and never cleared, so a snapshot that arrives during an earlier step's wait
// also satisfies a later "snapshot" step.
bool g_snapshot = false;
bool g_signed = false;
constexpr uint32_t kSignReference = 0x5157;

// Flushed at once because stdout is fully buffered when it is a pipe, and a test waiting for the
// line would otherwise see it only at exit.
void Say(const std::string& text) {
    std::printf("client: %s\n", text.c_str());
    std::fflush(stdout);
}

// The return value goes back to the sender: 1 for a record that was taken, 0 for one that could
// not be decoded or read. The record is decoded into a buffer of its own, since the data of
// WM_COPYDATA is valid only during the call.
LRESULT ClientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_COPYDATA) return DefWindowProc(hwnd, message, wParam, lParam);
    auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    std::vector<BYTE> plain;
    if (!DecodeLobbyRecord(data->dwData, data->lpData, data->cbData, &plain)) {
        Say("bad record " + std::to_string(data->dwData));
        return 0;
    }
    if (data->dwData == CD_LOBBY_SNAPSHOT) {
        LOBBY_SNAPSHOT snapshot;
        if (!ReadLobbySnapshot(plain.data(), plain.size(), &snapshot)) {
            Say("snapshot malformed");
            return 0;
        }
        // The own record must carry the command line's chair and onlooker flag.
        bool found = false;
        // Both lists are searched, and the flag has to match as well: with chair 1 and onlooker 1
        // on the command line, a record for chair 1 with onlooker 0 is refused.
        for (auto* list : {&snapshot.players, &snapshot.onlookers})
            for (const USER_RECORD& user : *list)
                if (user.userId == g_args.userId && user.chair == g_args.chairNo && user.onlooker == g_args.onlooker)
                    found = true;
        Say(std::string(found ? "snapshot accepted" : "snapshot refused") + " players=" +
            std::to_string(snapshot.players.size()) + " onlookers=" + std::to_string(snapshot.onlookers.size()) +
            " table=" + std::to_string(snapshot.table.tableNo) + " wparam=" + std::to_string(wParam));
        // Set for a refused snapshot too. The wait ends either way, and the verdict stands in the
        // printed line.
        g_snapshot = true;
        return 1;
    }
    if (data->dwData == CD_SIGN_REPLY) {
        SIGN_REPLY reply;
        if (!ReadSignReply(plain.data(), plain.size(), &reply)) {
            Say("sign malformed");
            return 0;
        }
        Say("sign user=" + std::to_string(reply.userId) + " text=" + reply.text +
            " reference=" + std::to_string(reply.reference));
        // A reply with another reference is printed but does not end the wait.
        g_signed = reply.reference == kSignReference;
        return 1;
    }
    Say("record " + std::to_string(data->dwData) + " " + std::to_string(plain.size()));
    return 1;
}

// Empties the message queue before each test of `done`, so a message already queued counts on the
// first pass. `ms` counts sleeps of one millisecond, so the default waits at least 10 seconds,
// plus the time spent in handlers. `done` is a plain function pointer, which takes only lambdas
// without captures; this is why the state it reads is global.
bool PumpUntil(bool (*done)(), int ms = 10000) {
    for (int waited = 0; waited < ms; ++waited) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        if (done()) return true;
        usleep(1000);
    }
    return false;
}

// Translated again on every call and not kept, so that the "watch" step asks about the window as
// it is now.
HWND Lobby() {
    return RegistryHandleToHwnd(static_cast<DWORD>(g_args.lobbyWnd));
}

}  // namespace

int main(int argc, char** argv) {
    // The whole command line is one argument, its fields separated by '|'. On failure the process
    // ends before window IPC is set up, so there is nothing to shut down.
    if (argc < 2 || !ParseLobbyCommandLine(argv[1], 21412, &g_args)) {
        Say("too-few-fields");
        return 1;
    }
    Say("args game=" + std::to_string(g_args.gameId) + " server=" + FieldText(g_args.serverHost) +
        " room=" + std::to_string(g_args.roomId) + " lobby=" + std::to_string(g_args.lobbyWnd) +
        " user=" + std::to_string(g_args.userId) + " table=" + std::to_string(g_args.tableNo) +
        " chair=" + std::to_string(g_args.chairNo) + " onlooker=" + std::to_string(g_args.onlooker) +
        " relaunched=" + std::to_string(g_args.relaunched) + " title=" + FieldText(g_args.title) +
        " port=" + std::to_string(g_args.port) + " a=" + std::to_string(g_args.roomOptionsA) +
        " b=" + std::to_string(g_args.roomOptionsB));
    InitWindowIpc();
    WNDCLASS wc{};
    wc.lpfnWndProc = ClientProc;
    wc.lpszClassName = "MavoTestClientFrame";
    RegisterClass(&wc);
    HWND frame = CreateWindowEx(0, wc.lpszClassName, "client", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                nullptr, nullptr);
    // Has to come before the announcement, which carries this number. The frame is never shown; it
    // only receives messages.
    g_self = ExposeWindow(frame);
    if (!IsWindow(Lobby())) {
        Say("no lobby");
        return 2;
    }
    DWORD_PTR answer = 0;
    LRESULT sent = SendMessageTimeout(Lobby(), WM_LOBBY_GAME_WINDOW, g_self, g_args.tableNo, SMTO_NORMAL,
                                      kLobbySendTimeoutMs, &answer);
    // Prints the send's own result first and the lobby's answer second, so a failed send can be
    // told from a refusal.
    Say("announced " + std::to_string(sent) + " " + std::to_string(answer));

    const char* script = getenv("LOBBY_TEST_CLIENT_SCRIPT");
    std::stringstream steps(script ? script : "");
    // "snapshot,watch" gives two steps, and an empty or unset script none. An unknown name is
    // skipped without a line, and a step that runs out of time does not stop the ones after it.
    for (std::string step; std::getline(steps, step, ',');) {
        if (step == "snapshot") {
            if (!PumpUntil([] { return g_snapshot; })) Say("no snapshot");
        } else if (step == "sign") {
            // Posted, so it returns at once; the reply comes later as a CD_SIGN_REPLY record while
            // PumpUntil runs.
            PostMessage(Lobby(), WM_LOBBY_SIGN_REQUEST, g_self, kSignReference);
            if (!PumpUntil([] { return g_signed; })) Say("no sign");
        } else if (step == "report" || step == "dropped") {
            // Zeroed first, so fields that are not set below go out as 0 and not as stack
            // contents.
            STATUS_REPORT report{};
            report.window = g_self;
            report.userId = g_args.userId;
            report.tableNo = g_args.tableNo;
            report.chair = g_args.chairNo;
            report.requiredMajor = 3;
            report.requiredMinor = 5;
            report.onlooker = g_args.onlooker;
            report.dropped = step == "dropped" ? 1000 : 0;
            report.gameId = g_args.gameId;
            report.roomId = g_args.roomId;
            UINT_PTR kind = step == "dropped" ? CD_DROPPED_REPORT : CD_STATUS_REPORT;
            std::vector<BYTE> body = EncodeLobbyRecord(kind, &report, sizeof report);
            // The size is that of the encoded body, which need not equal sizeof report. `body` has
            // to live until the send returns, because the record only points to it.
            COPYDATASTRUCT data{kind, static_cast<DWORD>(body.size()), body.data()};
            LRESULT ok = SendMessageTimeout(Lobby(), WM_COPYDATA, g_self, reinterpret_cast<LPARAM>(&data),
                                            SMTO_NORMAL, kLobbySendTimeoutMs, &answer);
            Say("reported " + std::to_string(ok));
        } else if (step == "watch") {
            if (PumpUntil([] { return !IsWindow(Lobby()); }))
                Say("lobby-gone");
            else
                Say("lobby still there");
        }
    }
    // The window goes before the IPC that serves it, and "bye" comes last, so a test that sees it
    // knows the shutdown got through.
    DestroyWindow(frame);
    ShutdownWindowIpc();
    Say("bye");
    return 0;
}
