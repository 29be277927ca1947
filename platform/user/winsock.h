// BSD sockets standing in for Windows Sockets 1.1: handles are file descriptors, failures leave the
// Winsock error code for WSAGetLastError, sends never raise SIGPIPE, connects can be bounded in time,
// and WSAAsyncSelect posts network events to a window from a poller thread of the platform.
//
// Names that the C library already uses (socket, connect, send, recv, bind, getsockopt) are offered
// with a "Ws" prefix and Winsock's signatures; the others keep Winsock's names.
#pragma once

#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include "platform/base/types.h"
#include "platform/user/user.h"

using SOCKET = UINT_PTR;
inline constexpr SOCKET INVALID_SOCKET = ~SOCKET{0};
inline constexpr int SOCKET_ERROR = -1;

inline constexpr int WSAEINTR = 10004;
inline constexpr int WSAEBADF = 10009;
inline constexpr int WSAEACCES = 10013;
inline constexpr int WSAEFAULT = 10014;
inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAEMFILE = 10024;
inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAEINPROGRESS = 10036;
inline constexpr int WSAEALREADY = 10037;
inline constexpr int WSAENOTSOCK = 10038;
inline constexpr int WSAEMSGSIZE = 10040;
inline constexpr int WSAEPROTONOSUPPORT = 10043;
inline constexpr int WSAEAFNOSUPPORT = 10047;
inline constexpr int WSAEADDRINUSE = 10048;
inline constexpr int WSAEADDRNOTAVAIL = 10049;
inline constexpr int WSAENETDOWN = 10050;
inline constexpr int WSAENETUNREACH = 10051;
inline constexpr int WSAECONNABORTED = 10053;
inline constexpr int WSAECONNRESET = 10054;
inline constexpr int WSAENOBUFS = 10055;
inline constexpr int WSAEISCONN = 10056;
inline constexpr int WSAENOTCONN = 10057;
inline constexpr int WSAESHUTDOWN = 10058;
inline constexpr int WSAETIMEDOUT = 10060;
inline constexpr int WSAECONNREFUSED = 10061;
inline constexpr int WSAEHOSTUNREACH = 10065;
inline constexpr int WSANOTINITIALISED = 10093;
inline constexpr int WSAHOST_NOT_FOUND = 11001;

// Network events of WSAAsyncSelect. The poller serves FD_READ, FD_WRITE, FD_CONNECT, FD_ACCEPT and
// FD_CLOSE.
inline constexpr long FD_READ = 0x01;
inline constexpr long FD_WRITE = 0x02;
inline constexpr long FD_OOB = 0x04;
inline constexpr long FD_ACCEPT = 0x08;
inline constexpr long FD_CONNECT = 0x10;
inline constexpr long FD_CLOSE = 0x20;

// Seconds a socket has been connected; 0xFFFFFFFF when it is not connected.
inline constexpr int SO_CONNECT_TIME = 0x700C;

// The event message's lParam: event in the low word, Winsock error in the high word.
inline LPARAM WSAMAKESELECTREPLY(WORD event, WORD error) {
    return static_cast<LPARAM>(static_cast<DWORD>(error) << 16 | event);
}
inline WORD WSAGETSELECTEVENT(LPARAM lParam) {
    return static_cast<WORD>(lParam & 0xFFFF);
}
inline WORD WSAGETSELECTERROR(LPARAM lParam) {
    return static_cast<WORD>((lParam >> 16) & 0xFFFF);
}

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[257];
    char szSystemStatus[129];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
};

// Nothing to set up here; both succeed (0) and are kept for the system's start-up and shut-down.
int WSAStartup(WORD versionRequested, WSADATA* data);
int WSACleanup();

// The calling thread's Winsock error, as the last call of this file left it.
int WSAGetLastError();
void WSASetLastError(int error);
// The Winsock code for an errno value.
int WinsockErrorFromErrno(int error);

SOCKET WsSocket(int af, int type, int protocol);
int closesocket(SOCKET s);
// FIONBIO only: a non-zero *argp makes the socket non-blocking.
int ioctlsocket(SOCKET s, long cmd, unsigned long* argp);
int WsBind(SOCKET s, const sockaddr* address, int length);
// connect() with Winsock errors; on a non-blocking socket WSAEWOULDBLOCK says it is under way.
int WsConnect(SOCKET s, const sockaddr* address, int length);
// Connects within `timeoutMs` of real time and keeps the socket's blocking mode: 0 on success, else
// SOCKET_ERROR with WSAETIMEDOUT, WSAECONNREFUSED or the error the connect ended with.
int WsConnectTimeout(SOCKET s, const sockaddr* address, int length, DWORD timeoutMs);
// listen() with Winsock errors; a registered socket then gets FD_ACCEPT.
int WsListen(SOCKET s, int backlog);
// accept() with Winsock errors; every call re-enables FD_ACCEPT. The new socket has no registration
// of its own (it is connected and blocking until WSAAsyncSelect is called on it).
SOCKET WsAccept(SOCKET s, sockaddr* address, int* length);
// send() with MSG_NOSIGNAL always added. A send that would block re-enables FD_WRITE.
int WsSend(SOCKET s, const char* buffer, int length, int flags);
// recv(); every call re-enables FD_READ.
int WsRecv(SOCKET s, char* buffer, int length, int flags);
// For a socket registered with WSAAsyncSelect: while held, its readiness to read is not watched and
// gives no FD_READ or FD_CLOSE (the caller reads the socket itself); releasing enables FD_READ again
// as a recv would, so data already there gives its event. 0, or SOCKET_ERROR for a bad socket.
int WsHoldReadEvents(SOCKET s, BOOL hold);
// getsockopt() plus SOL_SOCKET/SO_CONNECT_TIME (a DWORD): seconds since this platform connected the
// socket (0 when another part connected it), 0xFFFFFFFF when it has no peer.
int WsGetSockOpt(SOCKET s, int level, int name, char* value, int* length);

// Asks for `events` on `window` as `message` (wParam the socket, lParam WSAMAKESELECTREPLY) and makes
// the socket non-blocking; events 0 cancels. As in Winsock, FD_READ comes once until the next recv,
// FD_WRITE once when the socket is writable and again only after a send would have blocked, FD_CLOSE
// once when the peer ends the connection (with WSAECONNRESET when it reset it). closesocket cancels.
// A socket made by WsSocket gives no event before it connects or listens; a connect started by
// WsConnect ends with FD_CONNECT (the error in the high word), followed on success by FD_WRITE; after
// a failed connect nothing more comes. A listening socket gets FD_ACCEPT once until WsAccept.
int WSAAsyncSelect(SOCKET s, HWND window, UINT message, long events);
