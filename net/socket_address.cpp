// The socket helpers of the message socket: addresses and whether a socket is connected.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <cstring>

#include "net/msg_socket.h"

// Family and port are set before the host is looked at, so each successful return gives a complete
// address. getaddrinfo, which may block, runs only when inet_pton does not accept the text as a
// dotted address.
BOOL ResolveAddress(const char* host, int port, sockaddr_in* address) {
    std::memset(address, 0, sizeof *address);
    address->sin_family = AF_INET;
    address->sin_port = htons(static_cast<uint16_t>(port));
    if (!host || !*host) {
        address->sin_addr.s_addr = htonl(INADDR_ANY);
        return TRUE;
    }
    if (inet_pton(AF_INET, host, &address->sin_addr) == 1) return TRUE;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) {
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    // Only the address is taken from the first result, so the port set above stays; the AF_INET
    // hint makes the cast valid.
    address->sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return TRUE;
}

int GetConnectSeconds(SOCKET socket) {
    if (socket == INVALID_SOCKET) return -1;
    DWORD flags = 0;
    GetOsVersionFlags(&flags);
    if (flags < OSV_NT4) return 1;
    DWORD seconds = 0;
    int length = sizeof seconds;
    if (WsGetSockOpt(socket, SOL_SOCKET, SO_CONNECT_TIME, reinterpret_cast<char*>(&seconds), &length) != 0)
        return -1;
    return seconds == 0xFFFFFFFF ? -1 : static_cast<int>(seconds);
}

// A connection younger than one second reports 0 and still counts as connected, hence the test
// against -1.
BOOL IsSocketConnected(SOCKET socket) {
    return GetConnectSeconds(socket) != -1 ? TRUE : FALSE;
}
