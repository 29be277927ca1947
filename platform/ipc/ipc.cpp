/*
 * Carries window messages between processes over Unix sequenced-packet sockets, with a registry
 * folder that tells which process and socket a window handle belongs to. Calls on foreign handles
 * come in through the hooks that InitWindowIpc installs: posts leave directly on a kept connection
 * per peer, while a send is passed to a relay thread that connects and waits for the reply. On the
 * receiving side one listener thread reads frames and passes them to exposed windows, with a
 * separate thread for each send. The threads share one Ipc object and its mutex; ExposeWindow
 * starts the listener, and ShutdownWindowIpc ends it and the relays.
 */
#include "platform/ipc/ipc.h"

#include <errno.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/base/random.h"
#include "platform/ipc/registry.h"
#include "platform/ipc/wire.h"
#include "platform/user/kernel.h"

using namespace ipc_detail;

namespace {

// Relay windows are private to this file: a remote send is a local send to one of them, so the caller
// waits exactly as for a send to another thread.
constexpr UINT WM_IPC_RELAY_CALL = WM_USER + 0x3A0;
constexpr char kRelayClass[] = "MavoIpcRelay";
// Sends being served at one time; a further one is answered with Refused.
constexpr int kMaxInboundSends = 64;
constexpr size_t kMaxConnections = 256;
constexpr int kSocketBufferBytes = 512 * 1024;
constexpr DWORD ERROR_MESSAGE_SYNC_ONLY = 1159;

// Owns one socket. It is held by shared_ptr where several threads use it, so the descriptor closes
// only after the last user lets go and cannot be reused under a thread still sending on it.
struct Connection {
    int fd = -1;
    explicit Connection(int f) : fd(f) {}
    ~Connection() {
        if (fd >= 0) close(fd);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
};

// One outgoing send, shared by the waiting caller and the relay that carries it out. Shared
// ownership matters on a timeout: the caller returns while the relay may still be using the call.
struct Call {
    std::vector<uint8_t> packet;
    uint32_t sequence = 0;
    std::string socketPath;
    pid_t pid = 0;
    int cancelFd = -1;
    // Written by the relay before its handler returns; read by the caller only after the send came back.
    bool replied = false;
    IpcStatus status = IpcStatus::NoWindow;
    uint64_t result = 0;

    // If this fails cancelFd stays -1, and HookSendMessageTimeout gives up before the call is
    // handed to a relay.
    Call() { cancelFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }
    ~Call() {
        if (cancelFd >= 0) close(cancelFd);
    }
    // The event is never read back, so it stays readable and ends the current wait as well as any
    // later one of this call.
    void Cancel() {
        uint64_t one = 1;
        if (cancelFd >= 0) (void)!write(cancelFd, &one, sizeof one);
    }
};

// A thread with a window that does the blocking work of one send at a time. The thread writes
// `hwnd` before it signals `ready`; other threads read it only after that.
struct Relay {
    HWND hwnd = nullptr;
    DWORD threadId = 0;
    HANDLE thread = nullptr;
    HANDLE ready = nullptr;
};

struct Ipc {
    // Guards the maps, the relay lists and `stopping`. It is not recursive, so code that holds it
    // must not call functions that lock it again.
    std::mutex lock;
    bool installed = false;
    std::string dir;
    std::string error;
    uint64_t startTime = 0;
    // Listening.
    int listenFd = -1;
    // Event that gets the listener out of poll, for a new post link or for the stop.
    int wakeFd = -1;
    std::string socketPath;
    std::thread listener;
    bool stopping = false;
    bool exitHandler = false;
    // Registry handle to local window; `byLocal` is the reverse. Entries are added and removed in
    // both together.
    std::unordered_map<uint32_t, HWND> exposed;
    std::unordered_map<uintptr_t, uint32_t> byLocal;
    // Posting: one connection per peer socket, so posts to one peer stay in order.
    struct PostLink {
        pid_t pid;
        std::shared_ptr<Connection> connection;
    };
    // Keyed by the peer's socket path. The pid is kept as well, so a link is reused only for the
    // process the registry entry names.
    std::unordered_map<std::string, PostLink> posts;
    // Sending.
    std::vector<Relay*> relays;
    // The relays not busy with a call, all of them also in `relays`.
    std::vector<Relay*> idleRelays;
    // Calls in progress by id. The id travels in the relay message's wParam, so a late message
    // finds nothing instead of a dangling pointer.
    std::unordered_map<uint32_t, std::shared_ptr<Call>> calls;
    uint32_t nextCall = 0;
    std::atomic<uint32_t> nextSequence{1};
    // Signalled by ShutdownWindowIpc: every relay's wait ends.
    int stopFd = -1;
    int inboundSends = 0;
    std::atomic<uint32_t> refusedPeers{0};
    std::atomic<uint32_t> ignoredFrames{0};
};

// Never destroyed: detached workers and the exit handler may still reach it.
Ipc& G() {
    static Ipc* ipc = new Ipc;
    return *ipc;
}

// Tells whether a handle is one this process gave out; nullptr means it is not. The hooks ask this
// first, so messages to our own exposed windows stay local and never reach a socket.
HWND ExposedLocal(HWND hwnd) {
    uint32_t handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd));
    std::lock_guard<std::mutex> guard(G().lock);
    auto it = G().exposed.find(handle);
    return it == G().exposed.end() ? nullptr : it->second;
}

std::string Dir() {
    std::lock_guard<std::mutex> guard(G().lock);
    return G().dir;
}

bool SetSocketAddress(const std::string& path, sockaddr_un* address) {
    memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    // The path is copied without its terminator; requiring it to be shorter than sun_path leaves
    // at least one zero byte from the memset. With Linux's 108 bytes the longest path is 107.
    if (path.empty() || path.size() >= sizeof address->sun_path) return false;
    memcpy(address->sun_path, path.data(), path.size());
    return true;
}

// The kernel recorded these credentials when the socket connected or began to listen; they are not
// something the peer sends.
bool PeerCredentials(int fd, ucred* credentials) {
    socklen_t length = sizeof *credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, credentials, &length) == 0 && length == sizeof *credentials;
}

// Waits until `fd` is ready for `events`, the call is cancelled or the link stops. True when ready.
bool WaitReady(int fd, short events, int cancelFd, int timeoutMs = -1) {
    // poll skips negative descriptors, so a cancelFd of -1 simply means that the wait cannot be
    // cancelled.
    pollfd fds[3] = {{fd, events, 0}, {cancelFd, POLLIN, 0}, {G().stopFd, POLLIN, 0}};
    for (;;) {
        int n = poll(fds, 3, timeoutMs);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // Cancelling and stopping win even if `fd` is ready at the same moment.
        if (fds[1].revents || fds[2].revents) return false;
        // A hang-up or error also counts as ready; the caller's next read or write then reports
        // it.
        return fds[0].revents != 0;
    }
}

// A connection to the listener of `entryPid` at `path`, checked to be that process of our uid; -1 when
// it cannot be had.
int ConnectTo(const std::string& path, pid_t entryPid, int cancelFd) {
    sockaddr_un address;
    if (!SetSocketAddress(path, &address)) return -1;
    // Non-blocking, so a full backlog shows up as EAGAIN instead of holding the thread where no
    // cancel could reach it.
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    int size = kSocketBufferBytes;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    for (int attempt = 0;; ++attempt) {
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) break;
        if (errno == EINTR) continue;
        // A full backlog: try again shortly, for a bounded while.
        if (errno == EAGAIN && attempt < 200 && cancelFd >= 0) {
            // The ten-millisecond poll is both the pause and the watch for a cancel. With 200
            // attempts that is about two seconds; a post passes -1 as cancelFd and does not retry
            // at all.
            pollfd fds[2] = {{cancelFd, POLLIN, 0}, {G().stopFd, POLLIN, 0}};
            if (poll(fds, 2, 10) != 0) break;
            continue;
        }
        close(fd);
        return -1;
    }
    // A path alone does not prove who listens there, so the peer's uid and pid are compared with
    // our own uid and the registry entry's pid before anything is sent.
    ucred credentials;
    if (!PeerCredentials(fd, &credentials) ||
        !IsExpectedIpcListener(credentials.uid, credentials.pid, geteuid(), entryPid)) {
        close(fd);
        return -1;
    }
    return fd;
}

// A sequenced packet goes out whole or not at all, so there is never a remainder to resume. On a
// full socket it waits when there is a cancelFd and fails at once when there is none.
bool SendPacket(int fd, const std::vector<uint8_t>& packet, int cancelFd) {
    for (;;) {
        ssize_t n = send(fd, packet.data(), packet.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n == static_cast<ssize_t>(packet.size())) return true;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && cancelFd >= 0 &&
            WaitReady(fd, POLLOUT, cancelFd))
            continue;
        return false;
    }
}

// ---- Sending: the relays ----

void PerformCall(Call& call) {
    // Each early return below leaves `replied` false, which the caller turns into a failed send.
    // The connection serves this call only, so abandoning the call just means closing it.
    int fd = ConnectTo(call.socketPath, call.pid, call.cancelFd);
    if (fd < 0) return;
    Connection connection(fd);
    if (!SendPacket(fd, call.packet, call.cancelFd)) return;
    uint8_t buffer[kIpcHeaderBytes + 64];
    for (;;) {
        // No time limit here: the caller's SendMessageTimeout keeps the time and cancels the call
        // when it runs out.
        if (!WaitReady(fd, POLLIN, call.cancelFd)) return;
        msghdr header{};
        iovec io{buffer, sizeof buffer};
        header.msg_iov = &io;
        header.msg_iovlen = 1;
        ssize_t n = recvmsg(fd, &header, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return;  // the peer went away, or refused us
        IpcFrame reply;
        if ((header.msg_flags & MSG_TRUNC) || !DecodeIpcFrame(buffer, static_cast<size_t>(n), &reply) ||
            reply.kind != IpcKind::Reply || reply.sequence != call.sequence) {
            G().ignoredFrames.fetch_add(1);
            // A frame that is damaged, cut short or meant for another sequence number is counted
            // and skipped; the wait goes on for the right one.
            continue;
        }
        call.replied = true;
        call.status = reply.status;
        // Replies carry the window procedure's result in lParam, where SendReply puts it.
        call.result = reply.lParam;
        return;
    }
}

// Runs on the relay's own thread. The call is looked up under the lock but carried out without it,
// since it may wait as long as the remote window takes.
LRESULT RelayProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_IPC_RELAY_CALL) return DefWindowProc(hwnd, message, wParam, lParam);
    std::shared_ptr<Call> call;
    Relay* relay = reinterpret_cast<Relay*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    {
        std::lock_guard<std::mutex> guard(G().lock);
        auto it = G().calls.find(static_cast<uint32_t>(wParam));
        if (it != G().calls.end()) call = it->second;
    }
    // A caller that has given up has already taken its call away.
    if (call) PerformCall(*call);
    std::lock_guard<std::mutex> guard(G().lock);
    // The relay offers itself again only now, with its call finished, even if the caller timed out
    // long ago. Once ShutdownWindowIpc has emptied the list the relay is about to be deleted, so
    // it must not return to the idle ones.
    if (relay && std::find(G().relays.begin(), G().relays.end(), relay) != G().relays.end())
        G().idleRelays.push_back(relay);
    return 0;
}

DWORD RelayMain(LPVOID parameter) {
    Relay* relay = static_cast<Relay*>(parameter);
    WNDCLASS wc{};
    wc.lpfnWndProc = RelayProc;
    wc.lpszClassName = kRelayClass;
    RegisterClass(&wc);  // fails harmlessly once registered
    relay->hwnd = CreateWindowEx(0, kRelayClass, "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    // Stored before `ready` is signalled, so the first relay message already finds it.
    if (relay->hwnd) SetWindowLongPtr(relay->hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(relay));
    // Signalled even when the window could not be made; otherwise AcquireRelay would wait forever.
    SetEvent(relay->ready);
    if (!relay->hwnd) return 1;
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    DestroyWindow(relay->hwnd);
    return 0;
}

// Takes an idle relay or starts a new one, so the number of relays grows with the sends that
// overlap. The result belongs to the caller's send until RelayProc puts it on the idle list.
// Returns nullptr if no thread or window can be made.
Relay* AcquireRelay() {
    {
        std::lock_guard<std::mutex> guard(G().lock);
        if (!G().idleRelays.empty()) {
            Relay* relay = G().idleRelays.back();
            G().idleRelays.pop_back();
            return relay;
        }
    }
    auto* relay = new Relay;
    relay->ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    relay->thread = CreateThread(nullptr, 0, RelayMain, relay, 0, &relay->threadId);
    if (!relay->thread) {
        CloseHandle(relay->ready);
        delete relay;
        return nullptr;
    }
    WaitForSingleObject(relay->ready, INFINITE);
    if (!relay->hwnd) {
        // The thread reads `relay` once more after signalling, so it has to end before the relay
        // is deleted.
        WaitForSingleObject(relay->thread, INFINITE);
        CloseHandle(relay->thread);
        CloseHandle(relay->ready);
        delete relay;
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(G().lock);
    G().relays.push_back(relay);
    return relay;
}

// ---- Receiving ----

void SendReply(Connection& connection, const IpcFrame& request, IpcStatus status, uint64_t result) {
    IpcFrame reply;
    reply.kind = IpcKind::Reply;
    reply.status = status;
    // The echoed sequence number is what PerformCall matches its call by.
    reply.sequence = request.sequence;
    reply.target = request.target;
    reply.message = request.message;
    reply.lParam = result;
    std::vector<uint8_t> packet = EncodeIpcFrame(reply);
    pollfd fds{connection.fd, POLLOUT, 0};
    // Two tries, with up to a second's wait for room after a full socket. After that the reply is
    // dropped, so a peer that stopped reading cannot hold the thread for good.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ssize_t n = send(connection.fd, packet.data(), packet.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0 || (errno != EAGAIN && errno != EINTR)) return;
        poll(&fds, 1, 1000);
    }
}

// Runs on a detached thread. It owns `frame`, so the copied data stays valid for as long as the
// window handles the message.
void ServeSend(std::shared_ptr<Connection> connection, IpcFrame frame) {
    HWND local = ExposedLocal(RegistryHandleToHwnd(frame.target));
    IpcStatus status = IpcStatus::NoWindow;
    DWORD_PTR result = 0;
    if (local) {
        // The sender's COPYDATASTRUCT pointer means nothing in this process, so an equivalent
        // structure is built around the received bytes.
        COPYDATASTRUCT data{static_cast<UINT_PTR>(frame.dwData), static_cast<DWORD>(frame.data.size()),
                            frame.data.empty() ? nullptr : frame.data.data()};
        LPARAM lParam = frame.message == WM_COPYDATA ? reinterpret_cast<LPARAM>(&data)
                                                      : static_cast<LPARAM>(frame.lParam);
        // No limit on this side, as the sender keeps its own time. If the send fails, the status
        // stays NoWindow.
        if (SendMessageTimeout(local, frame.message, static_cast<WPARAM>(frame.wParam), lParam, SMTO_NORMAL,
                               INFINITE, &result))
            status = IpcStatus::Handled;
    }
    SendReply(*connection, frame, status, result);
    std::lock_guard<std::mutex> guard(G().lock);
    // Returns the slot that HandleFrame took before starting this thread.
    --G().inboundSends;
}

// Called on the listener thread, so it must not wait for a window: posts are queued and sends move
// to another thread.
void HandleFrame(const std::shared_ptr<Connection>& connection, IpcFrame& frame) {
    if (frame.kind == IpcKind::Post) {
        HWND local = ExposedLocal(RegistryHandleToHwnd(frame.target));
        // WM_COPYDATA needs its data to stay alive until it is handled, which a post cannot
        // promise; HookPostMessage refuses it on the sending side too.
        if (!local || frame.message == WM_COPYDATA) {
            G().ignoredFrames.fetch_add(1);
            return;
        }
        PostMessage(local, frame.message, static_cast<WPARAM>(frame.wParam), static_cast<LPARAM>(frame.lParam));
        return;
    }
    if (frame.kind != IpcKind::Send) {
        G().ignoredFrames.fetch_add(1);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(G().lock);
        if (G().inboundSends >= kMaxInboundSends || G().stopping) {
            SendReply(*connection, frame, IpcStatus::Refused, 0);
            return;
        }
        // Counted before the thread starts, so a burst of frames cannot pass the limit while
        // threads are still starting up.
        ++G().inboundSends;
    }
    // The owner may take its time: the send waits on a thread of its own, so the listener goes on
    // reading (the owner may itself be sending to the caller's process right now).
    try {
        // The thread gets its own share of the connection and can still reply after the listener
        // has dropped it.
        std::thread(ServeSend, connection, std::move(frame)).detach();
    } catch (...) {
        std::lock_guard<std::mutex> guard(G().lock);
        --G().inboundSends;
    }
}

void ForgetPostLink(const std::shared_ptr<Connection>& connection) {
    std::lock_guard<std::mutex> guard(G().lock);
    for (auto it = G().posts.begin(); it != G().posts.end(); ++it) {
        // Compared by connection and not by path, because a newer link may already stand under the
        // same path.
        if (it->second.connection == connection) {
            G().posts.erase(it);
            return;
        }
    }
}

// Under the lock: drops the post links whose peer hung up. A process without a listener has nobody
// watching its links; it looks each time it posts.
void DropHungUpLinksLocked() {
    std::vector<pollfd> fds;
    // No events are asked for; poll reports hang-ups and errors anyway. The zero timeout below
    // keeps the lock from being held through a wait.
    for (auto& [path, link] : G().posts) fds.push_back({link.connection->fd, 0, 0});
    if (fds.empty() || poll(fds.data(), fds.size(), 0) <= 0) return;
    for (auto it = G().posts.begin(); it != G().posts.end();) {
        auto hit = std::find_if(fds.begin(), fds.end(), [&](const pollfd& p) { return p.fd == it->second.connection->fd; });
        if (hit != fds.end() && (hit->revents & (POLLHUP | POLLERR)))
            it = G().posts.erase(it);
        else
            ++it;
    }
}

// Under the lock: the listener polls the post links again, a new one included.
void WakeListenerLocked() {
    // Without a listener nobody needs waking; HookPostMessage then checks the links itself.
    if (G().wakeFd < 0) return;
    uint64_t one = 1;
    (void)!write(G().wakeFd, &one, sizeof one);
}

void ListenLoop(int listenFd, int wakeFd) {
    // Touched only by this thread, so no lock is needed for it.
    std::vector<std::shared_ptr<Connection>> connections;
    std::vector<uint8_t> buffer(kMaxFrameBytes);
    for (;;) {
        // The order is relied on below: the wake event at 0, the listening socket at 1, then the
        // accepted connections, then the post links.
        std::vector<pollfd> fds;
        fds.push_back({wakeFd, POLLIN, 0});
        fds.push_back({listenFd, POLLIN, 0});
        for (auto& c : connections) fds.push_back({c->fd, POLLIN, 0});
        // The links we post on are watched for their peer hanging up (reported without asking), so a
        // peer that ends takes its descriptor with it.
        std::vector<std::shared_ptr<Connection>> links;
        {
            std::lock_guard<std::mutex> guard(G().lock);
            // The copies keep the descriptors open while they are polled without the lock, even if
            // a posting thread erases a link meanwhile.
            for (auto& [path, link] : G().posts) links.push_back(link.connection);
        }
        for (auto& link : links) fds.push_back({link->fd, 0, 0});
        int n = poll(fds.data(), fds.size(), -1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return;
        if (fds[0].revents) {
            std::lock_guard<std::mutex> guard(G().lock);
            if (G().stopping) return;
            // Reading resets the event; otherwise the next poll would return at once, again and
            // again.
            uint64_t count = 0;
            (void)!read(wakeFd, &count, sizeof count);
        }
        // With three accepted connections, for example, the links start at index 5.
        size_t firstLink = 2 + connections.size();
        for (size_t i = 0; i < links.size(); ++i)
            if (fds[firstLink + i].revents & (POLLHUP | POLLERR)) ForgetPostLink(links[i]);
        // The next round's list is built apart, so `connections` still matches the indexes in
        // `fds` until the swap. A connection accepted now is first polled in the next round.
        std::vector<std::shared_ptr<Connection>> keep;
        if (fds[1].revents & POLLIN) {
            // One connection per round is enough: if more are queued, the next poll returns
            // immediately.
            int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0) {
                ucred credentials;
                if (!PeerCredentials(fd, &credentials) || !IsTrustedIpcPeer(credentials.uid, geteuid()) ||
                    connections.size() >= kMaxConnections) {
                    G().refusedPeers.fetch_add(1);
                    close(fd);
                } else {
                    keep.push_back(std::make_shared<Connection>(fd));
                }
            }
        }
        for (size_t i = 2; i < firstLink; ++i) {
            auto& connection = connections[i - 2];
            bool open = true;
            if (fds[i].revents) {
                // Reads until the socket is empty, so one round can take several frames from a
                // peer.
                for (;;) {
                    msghdr header{};
                    iovec io{buffer.data(), buffer.size()};
                    header.msg_iov = &io;
                    header.msg_iovlen = 1;
                    ssize_t got = recvmsg(connection->fd, &header, MSG_DONTWAIT);
                    if (got < 0 && errno == EINTR) continue;
                    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
                    if (got <= 0) {
                        // Zero means the peer closed. The connection is left out of `keep`, and
                        // its descriptor closes once no ServeSend thread holds it any more.
                        open = false;
                        break;
                    }
                    IpcFrame frame;
                    if ((header.msg_flags & MSG_TRUNC) ||
                        !DecodeIpcFrame(buffer.data(), static_cast<size_t>(got), &frame)) {
                        G().ignoredFrames.fetch_add(1);
                        // Packets keep their boundaries, so after a damaged frame the next one
                        // still starts cleanly and the connection can stay open.
                        continue;
                    }
                    HandleFrame(connection, frame);
                }
            }
            if (open) keep.push_back(connection);
        }
        connections.swap(keep);
    }
}

// Registered once per process by StartListeningLocked. After ShutdownWindowIpc the maps and the
// socket path are empty, and nothing is left to remove.
void RemoveOwnFilesAtExit() {
    Ipc& g = G();
    // Another thread may hold the lock at exit, stopped anywhere: then the entries stay behind, and
    // readers sweep them once this process is gone.
    std::unique_lock<std::mutex> lock(g.lock, std::try_to_lock);
    if (!lock.owns_lock()) return;
    for (auto& [handle, hwnd] : g.exposed) RemoveEntry(g.dir, handle);
    if (!g.socketPath.empty()) unlink(g.socketPath.c_str());
}

// Under the lock: the listening socket and its thread.
bool StartListeningLocked() {
    Ipc& g = G();
    if (g.listenFd >= 0) return true;
    // A name already taken leads to another random one, up to eight times; other failures end the
    // attempt.
    for (int attempt = 0; attempt < 8; ++attempt) {
        uint64_t nonce = 0;
        FillSystemRandom(&nonce, sizeof nonce);
        char name[64];
        // Only the low 32 bits of the nonce are used: process 1234 with a nonce of 42 gives
        // "/s-1234-0000002a".
        snprintf(name, sizeof name, "/s-%d-%08x", static_cast<int>(getpid()), static_cast<unsigned>(nonce));
        std::string path = g.dir + name;
        sockaddr_un address;
        if (!SetSocketAddress(path, &address)) {
            g.error = "the registry folder's path is too long for a socket";
            return false;
        }
        int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            if (errno == EADDRINUSE) continue;
            g.error = "cannot bind the window socket";
            return false;
        }
        if (listen(fd, 64) != 0) {
            close(fd);
            unlink(path.c_str());
            return false;
        }
        g.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (g.wakeFd < 0) {
            close(fd);
            unlink(path.c_str());
            return false;
        }
        // The state is filled in only after each step has succeeded, so a failure leaves listenFd
        // at -1 and a later ExposeWindow can try again.
        g.listenFd = fd;
        g.socketPath = path;
        g.stopping = false;
        // The thread gets its descriptors as arguments. If it needs the lock early, it waits until
        // the caller of this function releases it.
        g.listener = std::thread(ListenLoop, fd, g.wakeFd);
        if (!g.exitHandler) {
            g.exitHandler = true;
            atexit(RemoveOwnFilesAtExit);
        }
        return true;
    }
    return false;
}

// ---- The hooks ----

void RunDeleter(MSG_PAYLOAD_DELETER deleter, UINT message, WPARAM wParam, LPARAM lParam) {
    if (deleter) deleter(message, wParam, lParam);
}

// A foreign handle counts as a window while the registry has a live entry for it; no message is
// sent to find out.
BOOL HookIsWindow(HWND hwnd) {
    if (HWND local = ExposedLocal(hwnd)) return IsWindow(local);
    IpcEntry entry;
    std::string dir = Dir();
    return !dir.empty() && ReadLiveEntry(dir, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd)), &entry)
               ? TRUE
               : FALSE;
}

// A local window that is exposed travels as its registry handle, so code that passes its own window
// (a sender in WM_COPYDATA's wParam, an announcement) reaches the other side with a handle it can use.
uint64_t Outgoing(uint64_t value) {
    // Values that fit in 32 bits pass unchanged, so a wParam of 5 stays 5. Only larger ones are
    // looked up as window pointers, and those that match no exposed window pass unchanged too.
    if (value >> 32 == 0) return value;
    std::lock_guard<std::mutex> guard(G().lock);
    auto it = G().byLocal.find(static_cast<uintptr_t>(value));
    return it == G().byLocal.end() ? value : it->second;
}

// Fills `entry` from the registry, or sets the last error so that the hooks can simply return
// their failure value.
bool LookUp(HWND hwnd, IpcEntry* entry) {
    std::string dir = Dir();
    if (dir.empty() || !ReadLiveEntry(dir, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd)), entry)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    return true;
}

// TRUE means that the peer's socket took the packet, not that the window has received it. For a
// local window the payload and its deleter go along with the message; otherwise the payload is
// released here, whatever the outcome.
BOOL HookPostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, MSG_PAYLOAD_DELETER deleter) {
    if (HWND local = ExposedLocal(hwnd)) return PostMessageOwned(local, message, wParam, lParam, deleter);
    // Whatever the payload is, it cannot follow the message into another process.
    RunDeleter(deleter, message, wParam, lParam);
    if (message == WM_COPYDATA) {
        SetLastError(ERROR_MESSAGE_SYNC_ONLY);
        return FALSE;
    }
    IpcEntry entry;
    if (!LookUp(hwnd, &entry)) return FALSE;
    IpcFrame frame;
    frame.kind = IpcKind::Post;
    frame.sequence = G().nextSequence.fetch_add(1);
    frame.target = entry.handle;
    frame.message = message;
    frame.wParam = Outgoing(static_cast<uint64_t>(wParam));
    frame.lParam = Outgoing(static_cast<uint64_t>(lParam));
    std::vector<uint8_t> packet = EncodeIpcFrame(frame);
    // Posts never block: a peer that stopped reading fills its socket, and the post fails as on a full
    // queue.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::shared_ptr<Connection> connection;
        {
            std::lock_guard<std::mutex> guard(G().lock);
            // With a listener running, ListenLoop does this instead.
            if (G().listenFd < 0) DropHungUpLinksLocked();
            auto it = G().posts.find(entry.socketPath);
            // If another process now owns the path, the old link is passed over and replaced
            // below.
            if (it != G().posts.end() && it->second.pid == entry.pid) connection = it->second.connection;
        }
        if (!connection) {
            int fd = ConnectTo(entry.socketPath, entry.pid, -1);
            if (fd < 0) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return FALSE;
            }
            connection = std::make_shared<Connection>(fd);
            std::lock_guard<std::mutex> guard(G().lock);
            G().posts[entry.socketPath] = Ipc::PostLink{entry.pid, connection};
            // The listener is blocked in a poll that does not include the new link yet.
            WakeListenerLocked();
        }
        ssize_t n;
        do {
            n = send(connection->fd, packet.data(), packet.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        } while (n < 0 && errno == EINTR);
        if (n == static_cast<ssize_t>(packet.size())) return TRUE;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            SetLastError(ERROR_NOT_ENOUGH_QUOTA);
            return FALSE;
        }
        // A broken link: forget it and connect once more.
        std::lock_guard<std::mutex> guard(G().lock);
        auto it = G().posts.find(entry.socketPath);
        // Another thread may have replaced the link in the meantime; its fresh connection must not
        // be erased.
        if (it != G().posts.end() && it->second.connection == connection) G().posts.erase(it);
    }
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
}

// Packs the message into a Call, then sends the call's id to a relay window with the caller's own
// flags and timeout. That local send waits, dispatches and times out in the usual way while the
// relay talks to the other process.
LRESULT HookSendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                               DWORD_PTR* result) {
    if (result) *result = 0;
    if (HWND local = ExposedLocal(hwnd))
        return SendMessageTimeout(local, message, wParam, lParam, flags, timeoutMs, result);
    IpcEntry entry;
    if (!LookUp(hwnd, &entry)) return 0;
    IpcFrame frame;
    frame.kind = IpcKind::Send;
    frame.target = entry.handle;
    frame.message = message;
    frame.wParam = Outgoing(static_cast<uint64_t>(wParam));
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // An empty block may have a null pointer; a block with a size may not.
        if (!data || data->cbData > kMaxIpcDataBytes || (data->cbData && !data->lpData)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        frame.dwData = static_cast<uint64_t>(data->dwData);
        const uint8_t* bytes = static_cast<const uint8_t*>(data->lpData);
        // The bytes are copied, so after a timeout the relay no longer depends on the caller's
        // buffer.
        if (data->cbData) frame.data.assign(bytes, bytes + data->cbData);
    } else {
        // For WM_COPYDATA the frame's lParam stays unset, because the original is a pointer into
        // this process.
        frame.lParam = Outgoing(static_cast<uint64_t>(lParam));
    }
    auto call = std::make_shared<Call>();
    if (call->cancelFd < 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    frame.sequence = G().nextSequence.fetch_add(1);
    call->sequence = frame.sequence;
    call->packet = EncodeIpcFrame(frame);
    call->socketPath = entry.socketPath;
    call->pid = entry.pid;
    uint32_t id;
    {
        std::lock_guard<std::mutex> guard(G().lock);
        id = ++G().nextCall;
        // Registered before the relay gets its message, or RelayProc would find no call under the
        // id.
        G().calls[id] = call;
    }
    Relay* relay = AcquireRelay();
    LRESULT sent = 0;
    DWORD error = ERROR_NOT_ENOUGH_MEMORY;
    if (relay) {
        DWORD_PTR ignored = 0;
        sent = SendMessageTimeout(relay->hwnd, WM_IPC_RELAY_CALL, id, 0, flags, timeoutMs, &ignored);
        // Read right away, before later calls can overwrite it.
        error = GetLastError();
    }
    {
        std::lock_guard<std::mutex> guard(G().lock);
        // A relay that has not started yet will find no call and do nothing; one already at work
        // is stopped by the Cancel below.
        G().calls.erase(id);
    }
    if (!sent) {
        // The relay may still be connecting or waiting: let it go.
        call->Cancel();
        SetLastError(error == ERROR_TIMEOUT ? ERROR_TIMEOUT : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // The relay having answered is not enough: a missing reply, a refusal and an unknown window
    // all count as a failed send.
    if (!call->replied || call->status != IpcStatus::Handled) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (result) *result = static_cast<DWORD_PTR>(call->result);
    return TRUE;
}

DWORD HookGetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    if (HWND local = ExposedLocal(hwnd)) return GetWindowThreadProcessId(local, processId);
    IpcEntry entry;
    if (!LookUp(hwnd, &entry)) return 0;
    if (processId) *processId = static_cast<DWORD>(entry.pid);
    // Zero would tell the caller that the window does not exist, so an entry without a thread id
    // is reported as 1.
    return entry.thread ? entry.thread : 1;
}

// Ignores case for ASCII letters only; other bytes must match exactly.
bool SameClassName(const std::string& a, const char* b) {
    size_t n = strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// A null class or title matches anything, and the first fitting entry wins. Titles are compared
// with what ExposeWindow published, so a title changed since then is found only under the old
// text.
HWND HookFindWindow(LPCSTR className, LPCSTR windowName) {
    // Atoms name local classes only.
    if (className && IS_INTRESOURCE(className)) return nullptr;
    std::string dir = Dir();
    if (dir.empty()) return nullptr;
    pid_t self = getpid();
    for (const IpcEntry& entry : ListLiveEntries(dir)) {
        // Our own windows were looked at as local windows.
        if (entry.pid == self) continue;
        if (className && !SameClassName(entry.className, className)) continue;
        if (windowName && entry.title != windowName) continue;
        return RegistryHandleToHwnd(entry.handle);
    }
    return nullptr;
}

void HookWindowDestroyed(HWND hwnd) {
    std::lock_guard<std::mutex> guard(G().lock);
    auto it = G().byLocal.find(reinterpret_cast<uintptr_t>(hwnd));
    if (it == G().byLocal.end()) return;
    // The registry entry and `exposed` are cleared through the iterator, so `byLocal` has to be
    // erased last.
    RemoveEntry(G().dir, it->second);
    G().exposed.erase(it->second);
    G().byLocal.erase(it);
}

const RemoteWindowHooks kHooks = {HookIsWindow,
                                  HookPostMessage,
                                  HookSendMessageTimeout,
                                  HookGetWindowThreadProcessId,
                                  HookFindWindow,
                                  HookWindowDestroyed};

}  // namespace

// Only the first call does the work; later ones repeat its outcome. If the folder cannot be had,
// the hooks are installed all the same and find no foreign windows, and a new attempt needs
// ShutdownWindowIpc first.
BOOL InitWindowIpc() {
    Ipc& g = G();
    std::lock_guard<std::mutex> guard(g.lock);
    if (g.installed) return g.dir.empty() ? FALSE : TRUE;
    // Survives a shutdown and is used again by the next start.
    if (g.stopFd < 0) g.stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::string dir = DefaultRegistryDir();
    std::string error;
    if (g.stopFd >= 0 && EnsurePrivateDir(dir, &error)) {
        g.dir = dir;
        g.error.clear();
    } else {
        g.dir.clear();
        g.error = g.stopFd < 0 ? "cannot create an event descriptor" : error;
    }
    bool running = false;
    g.startTime = ProcessStartTime(getpid(), &running);
    g.installed = true;
    SetRemoteWindowHooks(&kHooks);
    return g.dir.empty() ? FALSE : TRUE;
}

// Publishes a top-level local window and returns its registry handle, or 0. Calling it again for
// the same window keeps the handle and publishes the current title.
DWORD ExposeWindow(HWND window) {
    if (!InitWindowIpc()) return 0;
    if (!window || IsRemoteWindowHandle(window) || !IsWindow(window) || GetParent(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    char className[256];
    GetClassName(window, className, sizeof className);
    char title[512];
    if (GetWindowText(window, title, sizeof title) <= 0) title[0] = 0;
    DWORD processId = 0;
    IpcEntry entry;
    entry.thread = GetWindowThreadProcessId(window, &processId);
    entry.pid = getpid();
    entry.className = className;
    entry.title = title;
    Ipc& g = G();
    // The hooks take this lock too, so the window calls above are finished before it is taken.
    std::lock_guard<std::mutex> guard(g.lock);
    if (g.dir.empty()) return 0;
    // A process that registers clears what killed processes left in the folder.
    if (g.listenFd < 0) SweepDeadEntries(g.dir);
    if (!StartListeningLocked()) return 0;
    entry.startTime = g.startTime;
    entry.socketPath = g.socketPath;
    auto known = g.byLocal.find(reinterpret_cast<uintptr_t>(window));
    // Entering the known handle makes this an update of the existing entry instead of a second
    // one.
    if (known != g.byLocal.end()) entry.handle = known->second;
    if (!PublishEntry(g.dir, &entry)) return 0;
    g.exposed[entry.handle] = window;
    g.byLocal[reinterpret_cast<uintptr_t>(window)] = entry.handle;
    return entry.handle;
}

// Withdraws the window from other processes without touching the window itself; the listener goes
// on running. FALSE if it was not exposed.
BOOL UnexposeWindow(HWND window) {
    std::lock_guard<std::mutex> guard(G().lock);
    auto it = G().byLocal.find(reinterpret_cast<uintptr_t>(window));
    if (it == G().byLocal.end()) return FALSE;
    RemoveEntry(G().dir, it->second);
    G().exposed.erase(it->second);
    G().byLocal.erase(it);
    return TRUE;
}

DWORD GetExposedHandle(HWND window) {
    std::lock_guard<std::mutex> guard(G().lock);
    auto it = G().byLocal.find(reinterpret_cast<uintptr_t>(window));
    return it == G().byLocal.end() ? 0 : it->second;
}

// Works in three stages: under the lock it removes the hooks and signals the stop, without the
// lock it waits for the threads, and under the lock again it closes what they were using.
void ShutdownWindowIpc() {
    Ipc& g = G();
    std::thread listener;
    std::vector<Relay*> relays;
    {
        std::lock_guard<std::mutex> guard(g.lock);
        if (!g.installed) return;
        SetRemoteWindowHooks(nullptr);
        g.installed = false;
        for (auto& [handle, hwnd] : g.exposed) RemoveEntry(g.dir, handle);
        g.exposed.clear();
        g.byLocal.clear();
        g.posts.clear();
        g.stopping = true;
        if (g.wakeFd >= 0) {
            uint64_t one = 1;
            (void)!write(g.wakeFd, &one, sizeof one);
        }
        if (g.stopFd >= 0) {
            uint64_t one = 1;
            (void)!write(g.stopFd, &one, sizeof one);
        }
        // Taken out of the shared state so they can be waited for without the lock, which both the
        // listener and the relays need in order to finish.
        listener.swap(g.listener);
        relays.swap(g.relays);
        g.idleRelays.clear();
    }
    if (listener.joinable()) listener.join();
    for (Relay* relay : relays) {
        // A relay in the middle of a call sees the stop event, returns from it and then reads the
        // quit message.
        PostThreadMessage(relay->threadId, WM_QUIT, 0, 0);
        WaitForSingleObject(relay->thread, INFINITE);
        CloseHandle(relay->thread);
        CloseHandle(relay->ready);
        delete relay;
    }
    std::lock_guard<std::mutex> guard(g.lock);
    // Only now, with the listener joined, is nobody polling these descriptors.
    if (g.listenFd >= 0) close(g.listenFd);
    if (g.wakeFd >= 0) close(g.wakeFd);
    g.listenFd = g.wakeFd = -1;
    if (!g.socketPath.empty()) unlink(g.socketPath.c_str());
    g.socketPath.clear();
    g.calls.clear();
    // Ready for another start.
    if (g.stopFd >= 0) {
        // Reading sets the event back to zero; left signalled, it would end every wait after the
        // next start at once.
        uint64_t value;
        (void)!read(g.stopFd, &value, sizeof value);
    }
    g.dir.clear();
}

std::string GetWindowRegistryDir() {
    return Dir();
}

std::string GetWindowRegistryError() {
    std::lock_guard<std::mutex> guard(G().lock);
    return G().error;
}

IpcCounters GetWindowIpcCounters() {
    // The counters are atomic, so no lock is needed, but the two values are read one after the
    // other.
    return IpcCounters{G().refusedPeers.load(), G().ignoredFrames.load()};
}
