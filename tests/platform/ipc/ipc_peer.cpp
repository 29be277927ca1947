// ipc_peer: the other process of the window-link tests. It exposes one window and reports on its
// standard output what the window receives; its standard input steers it.
//
//   ipc_peer <class name> <title>
//
// Prints "ready <handle> <pid>" once the window is exposed. Input lines: "quit" (destroys the window and
// ends normally), "crash" (ends at once, leaving its entry behind), "release" (ends a silent wait),
// "post <handle> <message> <wParam> <lParam>", "counters". The window answers:
//   WM_COPYDATA: prints "copydata <dwData> <length> <hex bytes>"; when wParam names a window, sends it
//     the bytes reversed with dwData + 1 before answering; answers the sum of the bytes plus 7.
//   kPeerPost: prints "post <wParam> <lParam>".
//   kPeerSilent: prints "silent", then does not answer until "release".
//   kPeerAsk: answers wParam * 3 + lParam.

#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "platform/ipc/ipc.h"
#include "tests/platform/ipc/ipc_peer_messages.h"

namespace {

std::mutex g_out;
std::mutex g_release;
std::condition_variable g_released;
bool g_releasedFlag = false;

void Print(const std::string& line) {
    std::lock_guard<std::mutex> guard(g_out);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string Hex(const BYTE* bytes, size_t n) {
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < n; ++i) {
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 15]);
    }
    return text.empty() ? "-" : text;
}

LRESULT PeerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COPYDATA: {
            auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            const BYTE* bytes = static_cast<const BYTE*>(data->lpData);
            Print("copydata " + std::to_string(data->dwData) + " " + std::to_string(data->cbData) + " " +
                  Hex(bytes, data->cbData));
            LRESULT sum = 7;
            for (DWORD i = 0; i < data->cbData; ++i) sum += bytes[i];
            if (wParam) {
                std::string reversed(reinterpret_cast<const char*>(bytes), data->cbData);
                reversed.assign(reversed.rbegin(), reversed.rend());
                COPYDATASTRUCT back{data->dwData + 1, data->cbData, reversed.data()};
                DWORD_PTR answer = 0;
                LRESULT ok = SendMessageTimeout(reinterpret_cast<HWND>(wParam), WM_COPYDATA, 0,
                                                reinterpret_cast<LPARAM>(&back), SMTO_NORMAL, 10000, &answer);
                Print("echoed " + std::to_string(ok) + " " + std::to_string(answer));
            }
            return sum;
        }
        case kPeerPost:
            Print("post " + std::to_string(wParam) + " " + std::to_string(lParam));
            return 0;
        case kPeerSilent: {
            Print("silent");
            std::unique_lock<std::mutex> lock(g_release);
            g_released.wait(lock, [] { return g_releasedFlag; });
            return 1;
        }
        case kPeerAsk:
            return static_cast<LRESULT>(wParam * 3 + lParam);
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ipc_peer CLASS TITLE\n");
        return 2;
    }
    if (!InitWindowIpc()) {
        std::fprintf(stderr, "ipc_peer: %s\n", GetWindowRegistryError().c_str());
        return 1;
    }
    WNDCLASS wc{};
    wc.lpfnWndProc = PeerProc;
    wc.lpszClassName = argv[1];
    RegisterClass(&wc);
    HWND window = CreateWindowEx(0, argv[1], argv[2], WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                 nullptr);
    DWORD handle = window ? ExposeWindow(window) : 0;
    if (!handle) {
        std::fprintf(stderr, "ipc_peer: cannot expose the window\n");
        return 1;
    }
    Print("ready " + std::to_string(handle) + " " + std::to_string(getpid()));

    std::thread input([window] {
        for (std::string line; std::getline(std::cin, line);) {
            if (line == "crash") _exit(3);
            if (line == "release") {
                std::lock_guard<std::mutex> guard(g_release);
                g_releasedFlag = true;
                g_released.notify_all();
            } else if (line == "quit") {
                break;
            } else if (line.compare(0, 5, "post ") == 0) {
                unsigned long long target = 0, message = 0, wParam = 0, lParam = 0;
                if (std::sscanf(line.c_str() + 5, "%llu %llu %llu %llu", &target, &message, &wParam, &lParam) == 4) {
                    BOOL ok = PostMessage(reinterpret_cast<HWND>(static_cast<uintptr_t>(target)),
                                          static_cast<UINT>(message), wParam, static_cast<LPARAM>(lParam));
                    Print("posted " + std::to_string(ok));
                }
            } else if (line == "counters") {
                IpcCounters counters = GetWindowIpcCounters();
                Print("counters " + std::to_string(counters.refusedPeers) + " " +
                      std::to_string(counters.ignoredFrames));
            }
        }
        {
            std::lock_guard<std::mutex> guard(g_release);
            g_releasedFlag = true;
            g_released.notify_all();
        }
        PostMessage(window, WM_CLOSE, 0, 0);
    });
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    input.join();
    ShutdownWindowIpc();
    Print("bye");
    return 0;
}
