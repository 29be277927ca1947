// What a proxy answers during the handshake: [type][reply bytes]. A loopback peer takes each request
// and answers with the input's bytes at once (the handshake reads exact lengths, so later steps get
// theirs from the same bytes), then hangs up.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <thread>

#include "net/proxy_socket.h"
#include "tests/support/loopback.h"

namespace {

int Listener(int* port) {
    static int fd = -1;
    static int boundPort = 0;
    if (fd < 0) {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = Loopback();
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd, 8);
        boundPort = PortOf(fd);
    }
    *port = boundPort;
    return fd;
}

void Answer(int listener, const uint8_t* data, size_t size) {
    pollfd wait{listener, POLLIN, 0};
    if (poll(&wait, 1, 2000) <= 0) return;
    int fd = accept(listener, nullptr, nullptr);
    if (fd < 0) return;
    // The first request, then every reply byte at once.
    char request[1024];
    pollfd in{fd, POLLIN, 0};
    if (poll(&in, 1, 2000) > 0) (void)!recv(fd, request, sizeof request, 0);
    if (size) (void)!send(fd, data, size, MSG_NOSIGNAL);
    shutdown(fd, SHUT_WR);
    // Until the client is done with it.
    while (poll(&in, 1, 2000) > 0 && recv(fd, request, sizeof request, 0) > 0) {
    }
    close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 16384) return 0;
    // Dotted targets only: a name would be looked up on every run (the replies are parsed the same).
    struct Kind {
        int type;
        const char* host;
        const char* user;
        const char* password;
    } const kinds[] = {
        {PROXY_SOCKS4, "10.1.2.3", nullptr, nullptr},      {PROXY_SOCKS4A, "10.1.2.3", nullptr, nullptr},
        {PROXY_SOCKS5, "10.1.2.3", nullptr, nullptr},      {PROXY_SOCKS5, "10.1.2.3", "alice", "s3cret"},
        {PROXY_HTTP, "10.1.2.3", nullptr, nullptr},        {PROXY_HTTP, "10.1.2.3", "alice", "s3cret"},
    };
    const Kind& kind = kinds[data[0] % (sizeof kinds / sizeof kinds[0])];
    int port = 0;
    int listener = Listener(&port);
    std::thread peer(Answer, listener, data + 1, size - 1);
    {
        CBlockingProxySocket socket;
        socket.ConnectViaProxy(kind.host, 8080, kind.type, "127.0.0.1", static_cast<UINT>(port), kind.user,
                               kind.password, 2);
        socket.Close();
    }
    peer.join();
    return 0;
}
