#include "platform/user/winsock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/clock.h"

namespace {

thread_local int t_wsaError = 0;

int Fail(int error) {
    t_wsaError = error;
    return SOCKET_ERROR;
}

int FailErrno() {
    return Fail(WinsockErrorFromErrno(errno));
}

int Fd(SOCKET s) {
    return s > 0x7FFFFFFF ? -1 : static_cast<int>(s);
}

// Where a registered socket stands. A socket that was never connected gives no event (Linux calls a
// fresh socket writable and hung up); a connect under way waits for its end (FD_CONNECT); a listening
// socket waits for connections (FD_ACCEPT); a failed connect gives nothing more.
enum class SocketState { Idle, Connecting, Listening, Connected, Dead };

// One registration of WSAAsyncSelect. An event that was posted is disarmed until the call that
// re-enables it; `parked` keeps a socket out of the poll set when it hung up without giving an event
// (FD_READ still waits for its recv), so the poller never spins. `interest` is what the epoll set
// holds for the socket now (0: not in it).
struct Registration {
    HWND window;
    UINT message;
    long events;
    bool readArmed;
    bool writeArmed;
    bool closeSent;
    bool parked;
    uint32_t generation;
    uint32_t interest;
    SocketState state = SocketState::Connected;
    bool acceptArmed = true;
    // Set while a thread reads the socket itself (WsHoldReadEvents): readiness is not watched.
    bool readHeld = false;
};

// The poller thread waits in epoll; the calls that re-enable an event change the epoll set directly,
// so the thread wakes only when a socket is ready.
struct Poller {
    std::mutex lock;
    std::unordered_map<int, Registration> registrations;
    std::unordered_map<int, uint64_t> connectedAt;
    // Sockets made by WsSocket that have not tried to connect or listen yet, and sockets whose
    // non-blocking connect is under way.
    std::unordered_set<int> fresh;
    std::unordered_set<int> connecting;
    uint32_t nextGeneration = 0;
    int epollFd = -1;

    // Under the lock: brings the epoll set in line with what the registration waits for.
    void Update(int fd, Registration& r) {
        uint32_t wanted = 0;
        if (r.state == SocketState::Connecting) {
            wanted = EPOLLOUT;
        } else if (r.state == SocketState::Listening) {
            if (r.acceptArmed && (r.events & FD_ACCEPT) && !r.parked) wanted = EPOLLIN;
        } else if (r.state == SocketState::Connected && !r.parked) {
            if (r.readArmed && !r.readHeld && !r.closeSent && (r.events & (FD_READ | FD_CLOSE)))
                wanted |= EPOLLIN | EPOLLRDHUP;
            if (r.writeArmed && (r.events & FD_WRITE)) wanted |= EPOLLOUT;
        }
        if (wanted == r.interest) return;
        epoll_event event{};
        event.events = wanted;
        event.data.u64 = static_cast<uint64_t>(r.generation) << 32 | static_cast<uint32_t>(fd);
        int op = r.interest == 0 ? EPOLL_CTL_ADD : wanted == 0 ? EPOLL_CTL_DEL : EPOLL_CTL_MOD;
        epoll_ctl(epollFd, op, fd, &event);
        r.interest = wanted;
    }
    void Remove(int fd) {
        auto it = registrations.find(fd);
        if (it == registrations.end()) return;
        if (it->second.interest) epoll_ctl(epollFd, EPOLL_CTL_DEL, fd, nullptr);
        registrations.erase(it);
    }
    void Run();
    void Serve(int fd, uint32_t generation, uint32_t revents);
    // Under the lock: what a socket that is being registered is doing now.
    SocketState StateOf(int fd) {
        int listening = 0;
        socklen_t size = sizeof listening;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening) {
            fresh.erase(fd);
            return SocketState::Listening;
        }
        if (connecting.count(fd)) return SocketState::Connecting;
        if (fresh.count(fd)) {
            // Connected by other means than WsConnect: no longer fresh.
            sockaddr_storage peer;
            socklen_t peerSize = sizeof peer;
            if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) return SocketState::Idle;
            fresh.erase(fd);
        }
        return SocketState::Connected;
    }
};

constexpr int64_t kSpinNs = 50000;

// Lives as long as the process: its thread never ends.
Poller& P() {
    static Poller* poller = new Poller;
    return *poller;
}

void Poller::Run() {
    epoll_event events[64];
    timespec last{0, 0};
    for (;;) {
        // Events tend to come in runs (a reply right after its request): after one, look again
        // without sleeping for a short while, then sleep until the next.
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        bool recent = (now.tv_sec - last.tv_sec) * 1000000000 + (now.tv_nsec - last.tv_nsec) < kSpinNs;
        int n = epoll_wait(epollFd, events, 64, recent ? 0 : -1);
        if (n > 0 || !recent) clock_gettime(CLOCK_MONOTONIC, &last);
        for (int i = 0; i < n; ++i)
            Serve(static_cast<int>(events[i].data.u64 & 0xFFFFFFFF),
                  static_cast<uint32_t>(events[i].data.u64 >> 32), events[i].events);
    }
}

void Poller::Serve(int fd, uint32_t generation, uint32_t revents) {
    std::lock_guard<std::mutex> guard(lock);
    auto it = registrations.find(fd);
    // Closed or registered anew since the wait began: the readiness is not this registration's.
    if (it == registrations.end() || it->second.generation != generation) return;
    Registration& r = it->second;
    SOCKET s = static_cast<SOCKET>(fd);
    bool posted = false;
    auto post = [&](long event, int error) {
        posted = true;
        if (!PostMessage(r.window, r.message, static_cast<WPARAM>(s),
                         WSAMAKESELECTREPLY(static_cast<WORD>(event), static_cast<WORD>(error))))
            r.parked = true;
    };
    if (r.state == SocketState::Connecting) {
        if (!(revents & (EPOLLOUT | EPOLLERR | EPOLLHUP))) return;
        // The attempt ended; SO_ERROR says how, as the high word of FD_CONNECT.
        int error = 0;
        socklen_t size = sizeof error;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
        connecting.erase(fd);
        if (error != 0) {
            r.state = SocketState::Dead;
            if (r.events & FD_CONNECT) post(FD_CONNECT, WinsockErrorFromErrno(error));
            Update(fd, r);
            return;
        }
        r.state = SocketState::Connected;
        connectedAt[fd] = CurrentClock().NowMs();
        if (r.events & FD_CONNECT) post(FD_CONNECT, 0);
        // Writable now: FD_WRITE follows below. Data that came already shows at the next wait.
        revents &= EPOLLOUT;
    } else if (r.state == SocketState::Listening) {
        if ((revents & EPOLLIN) && r.acceptArmed && (r.events & FD_ACCEPT)) {
            r.acceptArmed = false;
            post(FD_ACCEPT, 0);
        } else if (revents & (EPOLLERR | EPOLLHUP)) {
            r.parked = true;
        }
        Update(fd, r);
        return;
    } else if (r.state != SocketState::Connected) {
        Update(fd, r);
        return;
    }
    if ((revents & EPOLLOUT) && r.writeArmed && (r.events & FD_WRITE)) {
        r.writeArmed = false;
        post(FD_WRITE, 0);
    }
    if ((revents & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) && r.readArmed && !r.readHeld && !r.closeSent) {
        // Readable without a hang-up is data; only an end of stream needs a look at what is left.
        char byte;
        ssize_t got =
            (revents & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) ? recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) : 1;
        if (got > 0) {
            if (r.events & FD_READ) {
                r.readArmed = false;
                post(FD_READ, 0);
            }
        } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            int error = got == 0 ? 0 : WinsockErrorFromErrno(errno);
            r.closeSent = true;
            if (r.events & FD_CLOSE) post(FD_CLOSE, error);
        }
    }
    // A hang-up that gave no event (FD_READ still waits for its recv) would wake every wait: park the
    // socket until a call re-enables an event. Readiness that was gone by the time of the peek (a
    // recv got there first) is no reason to stop waiting.
    if (!posted && (revents & (EPOLLHUP | EPOLLERR))) r.parked = true;
    Update(fd, r);
}

void Rearm(int fd, bool read, bool write, bool accept = false) {
    Poller& p = P();
    std::lock_guard<std::mutex> guard(p.lock);
    auto it = p.registrations.find(fd);
    if (it == p.registrations.end()) return;
    Registration& r = it->second;
    if (read) r.readArmed = true;
    if (write) r.writeArmed = true;
    if (accept) r.acceptArmed = true;
    r.parked = false;
    p.Update(fd, r);
}

// Under the lock: the socket has started a connect (still under way, or to be told by FD_CONNECT)
// or listens now.
void LeaveIdleLocked(Poller& p, int fd, SocketState next) {
    p.fresh.erase(fd);
    auto it = p.registrations.find(fd);
    if (it == p.registrations.end()) {
        if (next == SocketState::Connecting) p.connecting.insert(fd);
        return;
    }
    Registration& r = it->second;
    if (r.state != SocketState::Idle) return;
    if (next == SocketState::Connecting) p.connecting.insert(fd);
    r.state = next;
    p.Update(fd, r);
}

}  // namespace

int WinsockErrorFromErrno(int error) {
    switch (error) {
        case 0:
            return 0;
        case EINTR:
            return WSAEINTR;
        case EBADF:
            return WSAENOTSOCK;
        case EACCES:
        case EPERM:
            return WSAEACCES;
        case EFAULT:
            return WSAEFAULT;
        case EINVAL:
            return WSAEINVAL;
        case EMFILE:
        case ENFILE:
            return WSAEMFILE;
        case EAGAIN:
            return WSAEWOULDBLOCK;
        case EINPROGRESS:
            return WSAEWOULDBLOCK;
        case EALREADY:
            return WSAEALREADY;
        case ENOTSOCK:
            return WSAENOTSOCK;
        case EMSGSIZE:
            return WSAEMSGSIZE;
        case EPROTONOSUPPORT:
            return WSAEPROTONOSUPPORT;
        case EAFNOSUPPORT:
            return WSAEAFNOSUPPORT;
        case EADDRINUSE:
            return WSAEADDRINUSE;
        case EADDRNOTAVAIL:
            return WSAEADDRNOTAVAIL;
        case ENETDOWN:
            return WSAENETDOWN;
        case ENETUNREACH:
            return WSAENETUNREACH;
        case ECONNABORTED:
            return WSAECONNABORTED;
        case ECONNRESET:
        case EPIPE:
            return WSAECONNRESET;
        case ENOBUFS:
        case ENOMEM:
            return WSAENOBUFS;
        case EISCONN:
            return WSAEISCONN;
        case ENOTCONN:
            return WSAENOTCONN;
        case ESHUTDOWN:
            return WSAESHUTDOWN;
        case ETIMEDOUT:
            return WSAETIMEDOUT;
        case ECONNREFUSED:
            return WSAECONNREFUSED;
        case EHOSTUNREACH:
        case EHOSTDOWN:
            return WSAEHOSTUNREACH;
    }
    return WSAEINVAL;
}

int WSAStartup(WORD versionRequested, WSADATA* data) {
    if (data) {
        std::memset(data, 0, sizeof *data);
        data->wVersion = versionRequested;
        data->wHighVersion = 0x0202;
    }
    return 0;
}

int WSACleanup() {
    return 0;
}

int WSAGetLastError() {
    return t_wsaError;
}

void WSASetLastError(int error) {
    t_wsaError = error;
}

SOCKET WsSocket(int af, int type, int protocol) {
    int fd = socket(af, type | SOCK_CLOEXEC, protocol);
    if (fd < 0) {
        FailErrno();
        return INVALID_SOCKET;
    }
    if ((type & 0xF) == SOCK_STREAM) {
        Poller& p = P();
        std::lock_guard<std::mutex> guard(p.lock);
        p.fresh.insert(fd);
    }
    return static_cast<SOCKET>(fd);
}

int closesocket(SOCKET s) {
    int fd = Fd(s);
    if (fd < 0) return Fail(WSAENOTSOCK);
    {
        Poller& p = P();
        std::lock_guard<std::mutex> guard(p.lock);
        // Unregistered before the descriptor is released, so the poller never reads a reused number.
        p.Remove(fd);
        p.connectedAt.erase(fd);
        p.fresh.erase(fd);
        p.connecting.erase(fd);
    }
    if (close(fd) != 0) return FailErrno();
    return 0;
}

int ioctlsocket(SOCKET s, long cmd, unsigned long* argp) {
    int fd = Fd(s);
    if (fd < 0) return Fail(WSAENOTSOCK);
    if (cmd != static_cast<long>(FIONBIO) || !argp) return Fail(WSAEINVAL);
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0) return FailErrno();
    flags = *argp ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    if (fcntl(fd, F_SETFL, flags) != 0) return FailErrno();
    return 0;
}

int WsBind(SOCKET s, const sockaddr* address, int length) {
    if (bind(Fd(s), address, static_cast<socklen_t>(length)) != 0) return FailErrno();
    return 0;
}

static void NoteConnected(int fd) {
    Poller& p = P();
    std::lock_guard<std::mutex> guard(p.lock);
    p.connectedAt[fd] = CurrentClock().NowMs();
}

int WsConnect(SOCKET s, const sockaddr* address, int length) {
    int fd = Fd(s);
    if (fd < 0) return Fail(WSAENOTSOCK);
    int result = connect(fd, address, static_cast<socklen_t>(length));
    int error = result == 0 ? 0 : errno;
    if (result == 0 || error == EINPROGRESS) {
        Poller& p = P();
        std::lock_guard<std::mutex> guard(p.lock);
        // A registered socket learns how it ended from FD_CONNECT, also when it ended at once.
        bool registered = p.registrations.count(fd) != 0;
        p.fresh.erase(fd);
        if (error == EINPROGRESS || registered) LeaveIdleLocked(p, fd, SocketState::Connecting);
        if (result == 0 && !registered) p.connectedAt[fd] = CurrentClock().NowMs();
    }
    if (result != 0) return Fail(WinsockErrorFromErrno(error));
    return 0;
}

int WsListen(SOCKET s, int backlog) {
    int fd = Fd(s);
    if (fd < 0) return Fail(WSAENOTSOCK);
    if (listen(fd, backlog) != 0) return FailErrno();
    Poller& p = P();
    std::lock_guard<std::mutex> guard(p.lock);
    LeaveIdleLocked(p, fd, SocketState::Listening);
    return 0;
}

SOCKET WsAccept(SOCKET s, sockaddr* address, int* length) {
    int fd = Fd(s);
    if (fd < 0) {
        Fail(WSAENOTSOCK);
        return INVALID_SOCKET;
    }
    socklen_t size = length ? static_cast<socklen_t>(*length) : 0;
    int accepted = accept4(fd, address, length ? &size : nullptr, SOCK_CLOEXEC);
    int error = errno;
    // Every call re-enables FD_ACCEPT, as recv does FD_READ.
    Rearm(fd, false, false, true);
    if (accepted < 0) {
        Fail(WinsockErrorFromErrno(error));
        return INVALID_SOCKET;
    }
    if (length) *length = static_cast<int>(size);
    NoteConnected(accepted);
    return static_cast<SOCKET>(accepted);
}

int WsConnectTimeout(SOCKET s, const sockaddr* address, int length, DWORD timeoutMs) {
    int fd = Fd(s);
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0) return FailErrno();
    if (!(flags & O_NONBLOCK) && fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return FailErrno();
    {
        std::lock_guard<std::mutex> guard(P().lock);
        P().fresh.erase(fd);
    }
    int error = 0;
    if (connect(fd, address, static_cast<socklen_t>(length)) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            timespec start;
            clock_gettime(CLOCK_MONOTONIC, &start);
            for (;;) {
                timespec now;
                clock_gettime(CLOCK_MONOTONIC, &now);
                int64_t spent = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
                int64_t left = timeoutMs == INFINITE ? -1 : static_cast<int64_t>(timeoutMs) - spent;
                if (timeoutMs != INFINITE && left <= 0) {
                    error = ETIMEDOUT;
                    break;
                }
                pollfd pfd{fd, POLLOUT, 0};
                int n = poll(&pfd, 1, static_cast<int>(left < 0 ? -1 : left));
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    error = errno;
                    break;
                }
                if (n == 0) {
                    error = ETIMEDOUT;
                    break;
                }
                // Writable says only that the attempt ended: SO_ERROR says how.
                socklen_t size = sizeof error;
                if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
                break;
            }
        }
    }
    if (!(flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags);
    if (error != 0) return Fail(WinsockErrorFromErrno(error));
    NoteConnected(fd);
    return 0;
}

int WsSend(SOCKET s, const char* buffer, int length, int flags) {
    int fd = Fd(s);
    if (fd < 0) return Fail(WSAENOTSOCK);
    if (length < 0) return Fail(WSAEINVAL);
    ssize_t sent = send(fd, buffer, static_cast<size_t>(length), flags | MSG_NOSIGNAL);
    if (sent >= 0) return static_cast<int>(sent);
    int error = errno;
    if (error == EAGAIN || error == EWOULDBLOCK) Rearm(fd, false, true);
    return Fail(WinsockErrorFromErrno(error));
}

int WsHoldReadEvents(SOCKET s, BOOL hold) {
    int fd = Fd(s);
    if (fd < 0) return Fail(WSAENOTSOCK);
    Poller& p = P();
    std::lock_guard<std::mutex> guard(p.lock);
    auto it = p.registrations.find(fd);
    if (it == p.registrations.end()) return 0;
    Registration& r = it->second;
    r.readHeld = hold != FALSE;
    if (!hold) {
        r.readArmed = true;
        r.parked = false;
    }
    p.Update(fd, r);
    return 0;
}

int WsRecv(SOCKET s, char* buffer, int length, int flags) {
    int fd = Fd(s);
    if (fd < 0) return Fail(WSAENOTSOCK);
    if (length < 0) return Fail(WSAEINVAL);
    ssize_t got = recv(fd, buffer, static_cast<size_t>(length), flags);
    int error = errno;
    Rearm(fd, true, false);
    if (got >= 0) return static_cast<int>(got);
    return Fail(WinsockErrorFromErrno(error));
}

int WsGetSockOpt(SOCKET s, int level, int name, char* value, int* length) {
    int fd = Fd(s);
    if (fd < 0) return Fail(WSAENOTSOCK);
    if (!value || !length) return Fail(WSAEFAULT);
    if (level == SOL_SOCKET && name == SO_CONNECT_TIME) {
        if (*length < static_cast<int>(sizeof(DWORD))) return Fail(WSAEFAULT);
        sockaddr_storage peer;
        socklen_t peerSize = sizeof peer;
        DWORD seconds = 0xFFFFFFFF;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) {
            if (errno != ENOTCONN) return FailErrno();
        } else {
            std::lock_guard<std::mutex> guard(P().lock);
            auto it = P().connectedAt.find(fd);
            seconds = it == P().connectedAt.end()
                          ? 0
                          : static_cast<DWORD>((CurrentClock().NowMs() - it->second) / 1000);
        }
        std::memcpy(value, &seconds, sizeof seconds);
        *length = sizeof seconds;
        return 0;
    }
    socklen_t size = static_cast<socklen_t>(*length);
    if (getsockopt(fd, level, name, value, &size) != 0) return FailErrno();
    *length = static_cast<int>(size);
    return 0;
}

int WSAAsyncSelect(SOCKET s, HWND window, UINT message, long events) {
    int fd = Fd(s);
    if (fd < 0 || fcntl(fd, F_GETFL) < 0) return Fail(WSAENOTSOCK);
    if (events && !IsWindow(window)) return Fail(WSAEINVAL);
    unsigned long on = 1;
    if (ioctlsocket(s, FIONBIO, &on) != 0) return SOCKET_ERROR;
    Poller& p = P();
    std::lock_guard<std::mutex> guard(p.lock);
    if (p.epollFd < 0) {
        p.epollFd = epoll_create1(EPOLL_CLOEXEC);
        if (p.epollFd < 0) return FailErrno();
        std::thread([] { P().Run(); }).detach();
    }
    p.Remove(fd);
    if (events != 0) {
        Registration& r = p.registrations[fd];
        r = Registration{window, message, events, true, true, false, false, ++p.nextGeneration, 0};
        r.state = p.StateOf(fd);
        p.Update(fd, r);
    }
    return 0;
}
