// Window messages between processes of one user. A process exposes some of its top-level windows; each
// gets a 32-bit registry handle that other processes use as an HWND with the window manager's own calls
// (PostMessage, SendMessage, SendMessageTimeout, IsWindow, FindWindow, GetWindowThreadProcessId), and
// that this process may use too. The registry, the socket and the frames are described in wire.h.
//
// Inbound messages run on the thread that owns the target window: posts go into its queue, sends wait
// until the owner handles them. A send to another process waits as a send to another thread does: the
// caller keeps handling sends aimed at its own windows (unless SMTO_BLOCK), so two processes sending to
// each other do not deadlock, and its time-out runs on the platform clock. SMTO_BLOCK is honoured;
// SMTO_ABORTIFHUNG is not (a hung peer costs the whole time-out).
//
// Only integers cross (WM_COPYDATA's bytes aside). A wParam or lParam that is the handle of an exposed
// local window is sent as its registry handle, so a window can name itself to another process as it
// would on Windows. Payloads of PostMessageOwned stay in this process and go to their deleter.
#pragma once

#include <cstdint>
#include <string>

#include "platform/user/user.h"

// Installs the hooks of platform/user (idempotent and thread-safe). Call it early: until then, registry
// handles are bad handles. FALSE when the registry directory cannot be used (see wire.h); remote calls
// then fail as for bad handles.
BOOL InitWindowIpc();

// Makes a local top-level window reachable by its class name and its current title; exposing it again
// publishes its title anew. Returns its registry handle, 0 on failure (not a local top-level window, no
// usable registry). The entry goes away when the window is destroyed, UnexposeWindow is called or the
// process ends normally.
DWORD ExposeWindow(HWND window);
BOOL UnexposeWindow(HWND window);
// The registry handle of an exposed local window, else 0.
DWORD GetExposedHandle(HWND window);
// A registry handle as the window manager takes it.
inline HWND RegistryHandleToHwnd(DWORD handle) {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(handle));
}

// Withdraws every exposed window, stops listening and ends the link's threads. Remote calls in progress
// end with failure. InitWindowIpc may be called again afterwards.
void ShutdownWindowIpc();

// What the link turned away since the process started: connections of other users (or over the
// limit) and frames that were malformed, oversized or aimed at no exposed window.
struct IpcCounters {
    uint32_t refusedPeers;
    uint32_t ignoredFrames;
};
IpcCounters GetWindowIpcCounters();

// The registry directory in use (empty before InitWindowIpc or when it failed), and why it failed.
std::string GetWindowRegistryDir();
std::string GetWindowRegistryError();
