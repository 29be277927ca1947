/*
 * Turns socket events into virtual calls. Each thread keeps a map from descriptor number to object
 * and one hidden window; WSAAsyncSelect sends a socket's events to that window, whose procedure
 * looks the object up and calls the matching hook. Socket and Attach store a handle and register
 * it, while Detach and Close take it out of the map before the object lets it go. Because the map
 * is thread-local, registering, looking up and removing must happen on one thread. Failures come
 * back as FALSE or SOCKET_ERROR with the reason in the last socket error.
 */
#include "platform/afx/async_socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/ioctl.h>

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/user/user.h"

namespace {

constexpr char kNotifyClass[] = "Mavo Async Socket Window";
// Each registration gets its own message in this range: an event still queued for an earlier owner of
// the same descriptor number carries another message and is dropped.
constexpr UINT kNotifyFirst = WM_APP;
// The upper bound is exclusive: with WM_APP at 0x8000, the messages used run from 0x8000 to
// 0xBFFE, inside the range reserved for applications.
constexpr UINT kNotifyCount = 0x3FFF;

// The pointer does not own the object; `message` is the number given out by the latest
// registration of that descriptor.
struct Entry {
    CAsyncSocket* socket;
    UINT message;
};

// The sockets of one thread and the hidden window their events come to.
struct ThreadSockets {
    HWND window = nullptr;
    std::unordered_map<SOCKET, Entry> entries;
    // Offset of the next message from kNotifyFirst. It advances with each registration, not each
    // socket, so AsyncSelect on an open socket uses one up too.
    UINT next = 0;
};
thread_local ThreadSockets t_sockets;

LRESULT NotifyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Creates the window on first use, on the calling thread, since a window's messages go to the
// queue of the thread that created it. A window destroyed in the meantime is replaced. The class
// is registered once for the whole process, whichever thread comes first.
HWND NotifyWindow() {
    ThreadSockets& t = t_sockets;
    if (t.window && IsWindow(t.window)) return t.window;
    static std::once_flag registered;
    std::call_once(registered, [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = NotifyProc;
        wc.lpszClassName = kNotifyClass;
        RegisterClass(&wc);
    });
    t.window = CreateWindowEx(0, kNotifyClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    return t.window;
}

// `wParam` carries the descriptor and `lParam` packs the event with its error code. Messages
// outside the private range get the default handling.
LRESULT NotifyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message < kNotifyFirst || message >= kNotifyFirst + kNotifyCount)
        return DefWindowProc(hwnd, message, wParam, lParam);
    auto it = t_sockets.entries.find(static_cast<SOCKET>(wParam));
    // Drops an event whose descriptor is gone or has been registered again. Say descriptor 7 was
    // registered with WM_APP+3, closed, then reused with WM_APP+4: a queued WM_APP+3 still finds
    // an entry for 7, but the numbers differ.
    if (it == t_sockets.entries.end() || it->second.message != message) return 0;
    CAsyncSocket* socket = it->second.socket;
    int error = WSAGETSELECTERROR(lParam);
    // Neither the socket nor the iterator is touched after the hook returns, so a hook may close
    // or even delete its own object. Keep it that way when adding code below the switch.
    switch (WSAGETSELECTEVENT(lParam)) {
        case FD_READ:
            socket->OnReceive(error);
            break;
        case FD_WRITE:
            socket->OnSend(error);
            break;
        case FD_OOB:
            socket->OnOutOfBandData(error);
            break;
        case FD_ACCEPT:
            socket->OnAccept(error);
            break;
        case FD_CONNECT:
            socket->OnConnect(error);
            break;
        case FD_CLOSE:
            socket->OnClose(error);
            break;
    }
    return 0;
}

// Lets a caller set the error and return FALSE in one statement.
BOOL Failed(int error) {
    WSASetLastError(error);
    return FALSE;
}

// A dotted address, a name (IPv4 lookup), or with `anyWhenEmpty` INADDR_ANY for null or "".
BOOL Resolve(LPCSTR host, UINT port, bool anyWhenEmpty, sockaddr_in* address) {
    std::memset(address, 0, sizeof *address);
    address->sin_family = AF_INET;
    address->sin_port = htons(static_cast<uint16_t>(port));
    if (!host || !*host) {
        // Connect comes here, since it needs a real destination; Bind passes true and takes every
        // local interface instead.
        if (!anyWhenEmpty) return Failed(WSAEINVAL);
        address->sin_addr.s_addr = htonl(INADDR_ANY);
        return TRUE;
    }
    // Dotted addresses are tried first, so they never cost a name lookup, which can block the
    // thread.
    if (inet_pton(AF_INET, host, &address->sin_addr) == 1) return TRUE;
    addrinfo hints{};
    // Restricting the lookup to IPv4 is what makes the cast to sockaddr_in below valid. Only the
    // first address found is used.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return Failed(WSAEINVAL);
    address->sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return TRUE;
}

BOOL NameOf(const sockaddr_in& address, char* text, int size, UINT* port) {
    if (text && size > 0 && !inet_ntop(AF_INET, &address.sin_addr, text, static_cast<socklen_t>(size)))
        return Failed(WSAEFAULT);
    if (port) *port = ntohs(address.sin_port);
    return TRUE;
}

}  // namespace

CAsyncSocket::CAsyncSocket() = default;

CAsyncSocket::~CAsyncSocket() {
    // Only the base part is left here: the derived Close cannot run any more.
    if (m_hSocket != INVALID_SOCKET) CAsyncSocket::Close();
}

BOOL CAsyncSocket::Socket(int socketType, long events, int protocol, int addressFormat) {
    if (m_hSocket != INVALID_SOCKET) return Failed(WSAEINVAL);
    SOCKET s = WsSocket(addressFormat, socketType, protocol);
    if (s == INVALID_SOCKET) return FALSE;
    // Set before Register, which reads the handle from the member.
    m_hSocket = s;
    if (!Register(events)) {
        // The error is kept aside because closing may overwrite it, and the caller should see why
        // the registration failed.
        int error = WSAGetLastError();
        Close();
        return Failed(error);
    }
    return TRUE;
}

BOOL CAsyncSocket::Create(UINT socketPort, int socketType, long events, LPCSTR socketAddress) {
    if (!Socket(socketType, events)) return FALSE;
    // A failed bind closes the new socket, so the object is empty again and Create can be retried.
    if (!Bind(socketPort, socketAddress)) {
        int error = WSAGetLastError();
        Close();
        return Failed(error);
    }
    return TRUE;
}

BOOL CAsyncSocket::Bind(UINT socketPort, LPCSTR socketAddress) {
    sockaddr_in address;
    if (!Resolve(socketAddress, socketPort, true, &address)) return FALSE;
    return Bind(reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

BOOL CAsyncSocket::Bind(const sockaddr* address, int length) {
    if (m_hSocket == INVALID_SOCKET) return Failed(WSAENOTSOCK);
    return WsBind(m_hSocket, address, length) == 0 ? TRUE : FALSE;
}

BOOL CAsyncSocket::Attach(SOCKET socket, long events) {
    if (socket == INVALID_SOCKET || m_hSocket != INVALID_SOCKET) return Failed(WSAEINVAL);
    // Finds an owner only among the calling thread's objects; for a handle held on another thread,
    // the caller must make sure it was detached first.
    if (FromHandle(socket)) return Failed(WSAEINVAL);
    m_hSocket = socket;
    if (!Register(events)) {
        // The handle is forgotten but not closed, so after a failure it still belongs to the
        // caller. Accept depends on this.
        m_hSocket = INVALID_SOCKET;
        return FALSE;
    }
    return TRUE;
}

SOCKET CAsyncSocket::Detach() {
    SOCKET s = m_hSocket;
    if (s == INVALID_SOCKET) return s;
    // Must come before the member is cleared, since the map entry is looked up by m_hSocket.
    // Events already queued then find no entry and are dropped.
    Unregister();
    WSAAsyncSelect(s, nullptr, 0, 0);
    m_hSocket = INVALID_SOCKET;
    // Close leaves m_events as it was, but Detach clears it, so a detached object later passed to
    // Accept asks for all events.
    m_events = 0;
    return s;
}

BOOL CAsyncSocket::AsyncSelect(long events) {
    if (m_hSocket == INVALID_SOCKET) return Failed(WSAENOTSOCK);
    return Register(events);
}

// Gives the handle a new message number every time, even when only the events change, so
// notifications queued under the old number are dropped. The map and m_events change only after
// WSAAsyncSelect succeeds; a failure leaves the former entry in place.
BOOL CAsyncSocket::Register(long events) {
    HWND window = NotifyWindow();
    if (!window) return Failed(WSAENOBUFS);
    ThreadSockets& t = t_sockets;
    UINT message = kNotifyFirst + t.next;
    t.next = (t.next + 1) % kNotifyCount;
    if (WSAAsyncSelect(m_hSocket, window, message, events) != 0) return FALSE;
    t.entries[m_hSocket] = Entry{this, message};
    m_events = events;
    return TRUE;
}

void CAsyncSocket::Unregister() {
    auto it = t_sockets.entries.find(m_hSocket);
    // Removes the entry only if it is this object's own, so another object's registration under
    // the same number survives.
    if (it != t_sockets.entries.end() && it->second.socket == this) t_sockets.entries.erase(it);
}

BOOL CAsyncSocket::Connect(LPCSTR hostAddress, UINT hostPort) {
    sockaddr_in address;
    if (!Resolve(hostAddress, hostPort, false, &address)) return FALSE;
    return Connect(reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

BOOL CAsyncSocket::Connect(const sockaddr* address, int length) {
    if (m_hSocket == INVALID_SOCKET) return Failed(WSAENOTSOCK);
    return WsConnect(m_hSocket, address, length) == 0 ? TRUE : FALSE;
}

BOOL CAsyncSocket::Listen(int connectionBacklog) {
    if (m_hSocket == INVALID_SOCKET) return Failed(WSAENOTSOCK);
    return WsListen(m_hSocket, connectionBacklog) == 0 ? TRUE : FALSE;
}

BOOL CAsyncSocket::Accept(CAsyncSocket& connected, sockaddr* address, int* length) {
    if (m_hSocket == INVALID_SOCKET) return Failed(WSAENOTSOCK);
    if (connected.m_hSocket != INVALID_SOCKET || &connected == this) return Failed(WSAEINVAL);
    SOCKET s = WsAccept(m_hSocket, address, length);
    if (s == INVALID_SOCKET) return FALSE;
    // A closed object still remembers the events of its last registration and gets them again. A
    // mask of 0 counts as nothing asked for and becomes FD_ALL_EVENTS.
    if (!connected.Attach(s, connected.m_events ? connected.m_events : FD_ALL_EVENTS)) {
        int error = WSAGetLastError();
        // Attach did not take the handle, so it has to be closed here or it would leak.
        closesocket(s);
        return Failed(error);
    }
    return TRUE;
}

// The result is passed through unchanged: on a non-blocking socket it can be less than `length`,
// and the caller must keep the rest for a later call.
int CAsyncSocket::Send(const void* buffer, int length, int flags) {
    if (m_hSocket == INVALID_SOCKET) {
        WSASetLastError(WSAENOTSOCK);
        return SOCKET_ERROR;
    }
    return WsSend(m_hSocket, static_cast<const char*>(buffer), length, flags);
}

int CAsyncSocket::Receive(void* buffer, int length, int flags) {
    if (m_hSocket == INVALID_SOCKET) {
        WSASetLastError(WSAENOTSOCK);
        return SOCKET_ERROR;
    }
    return WsRecv(m_hSocket, static_cast<char*>(buffer), length, flags);
}

BOOL CAsyncSocket::ShutDown(int how) {
    if (m_hSocket == INVALID_SOCKET) return Failed(WSAENOTSOCK);
    // This goes straight to the system call, so its errno must be translated into a Winsock code.
    if (shutdown(static_cast<int>(m_hSocket), how) != 0) return Failed(WinsockErrorFromErrno(errno));
    return TRUE;
}

// Does nothing without a handle, so repeated calls are harmless. The entry goes before the
// descriptor is closed, because the system may hand out the same number again at once.
void CAsyncSocket::Close() {
    if (m_hSocket == INVALID_SOCKET) return;
    Unregister();
    closesocket(m_hSocket);
    m_hSocket = INVALID_SOCKET;
}

BOOL CAsyncSocket::GetPeerName(sockaddr* address, int* length) {
    if (m_hSocket == INVALID_SOCKET) return Failed(WSAENOTSOCK);
    // `length` is the buffer's capacity on entry and the address size on return. A negative value
    // is refused because it would turn into a huge unsigned socklen_t.
    if (!address || !length || *length < 0) return Failed(WSAEFAULT);
    socklen_t size = static_cast<socklen_t>(*length);
    if (getpeername(static_cast<int>(m_hSocket), address, &size) != 0) return Failed(WinsockErrorFromErrno(errno));
    *length = static_cast<int>(size);
    return TRUE;
}

BOOL CAsyncSocket::GetSockName(sockaddr* address, int* length) {
    if (m_hSocket == INVALID_SOCKET) return Failed(WSAENOTSOCK);
    if (!address || !length || *length < 0) return Failed(WSAEFAULT);
    socklen_t size = static_cast<socklen_t>(*length);
    if (getsockname(static_cast<int>(m_hSocket), address, &size) != 0) return Failed(WinsockErrorFromErrno(errno));
    *length = static_cast<int>(size);
    return TRUE;
}

BOOL CAsyncSocket::GetPeerName(char* address, int addressSize, UINT* port) {
    sockaddr_in peer{};
    int length = sizeof peer;
    if (!GetPeerName(reinterpret_cast<sockaddr*>(&peer), &length)) return FALSE;
    return NameOf(peer, address, addressSize, port);
}

BOOL CAsyncSocket::GetSockName(char* address, int addressSize, UINT* port) {
    sockaddr_in local{};
    int length = sizeof local;
    if (!GetSockName(reinterpret_cast<sockaddr*>(&local), &length)) return FALSE;
    return NameOf(local, address, addressSize, port);
}

BOOL CAsyncSocket::IOCtl(long command, DWORD* argument) {
    if (m_hSocket == INVALID_SOCKET) return Failed(WSAENOTSOCK);
    if (!argument) return Failed(WSAEFAULT);
    // FIONREAD writes an int, so it gets its own variable and is widened into the DWORD. Other
    // commands work on a copy of `argument`, which therefore stays unchanged.
    if (command == static_cast<long>(FIONREAD)) {
        int available = 0;
        if (ioctl(static_cast<int>(m_hSocket), FIONREAD, &available) != 0)
            return Failed(WinsockErrorFromErrno(errno));
        *argument = static_cast<DWORD>(available);
        return TRUE;
    }
    unsigned long value = *argument;
    return ioctlsocket(m_hSocket, command, &value) == 0 ? TRUE : FALSE;
}

int CAsyncSocket::GetLastError() {
    return WSAGetLastError();
}

CAsyncSocket* CAsyncSocket::FromHandle(SOCKET socket) {
    auto it = t_sockets.entries.find(socket);
    return it == t_sockets.entries.end() ? nullptr : it->second.socket;
}

// The defaults ignore their events, so a derived class overrides only the hooks it needs.
void CAsyncSocket::OnReceive(int /*errorCode*/) {}
void CAsyncSocket::OnSend(int /*errorCode*/) {}
void CAsyncSocket::OnOutOfBandData(int /*errorCode*/) {}
void CAsyncSocket::OnAccept(int /*errorCode*/) {}
void CAsyncSocket::OnConnect(int /*errorCode*/) {}
void CAsyncSocket::OnClose(int /*errorCode*/) {}
