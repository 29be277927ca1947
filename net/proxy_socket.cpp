/*
 * Carries out the client side of a SOCKS or HTTP CONNECT handshake on a non-blocking socket, and
 * wraps it in a call that waits for the result. The connect and listen calls store the target and
 * lead into StartProxyConnect; OnConnect then sends the first request, and OnReceive passes
 * replies to the parser for the proxy type. m_operation says whether a handshake runs and m_step
 * which reply is awaited, so both must be right before control returns to the message loop.
 * Succeed and Fail end the handshake, and CBlockingProxySocket turns those outcomes into an event
 * that ConnectViaProxy waits on.
 */
#include "net/proxy_socket.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "net/base64.h"
#include "platform/base/clock.h"
#include "platform/user/user.h"

namespace {

// The longest reply: SOCKS5 with a host name of 255 bytes (7 + 255).
constexpr int kReplyCapacity = 7 + 255;
// An HTTP proxy that never ends its header block is cut off here.
constexpr size_t kHttpReplyLimit = 8192;

// The status a SOCKS4 reply carries in its second byte when the request is granted; any other
// value ends the handshake as refused.
constexpr BYTE kSocks4Granted = 90;

// Sets the error as the last act before returning FALSE, so the caller's WSAGetLastError sees this
// code and not one left by an earlier call.
BOOL Refuse(int error) {
    WSASetLastError(error);
    return FALSE;
}

// A dotted address, else a name lookup (IPv4). 0 when the name does not resolve.
DWORD ResolveTarget(const char* host) {
    in_addr address{};
    if (inet_pton(AF_INET, host, &address) == 1) return address.s_addr;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return 0;
    DWORD resolved = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return resolved;
}

// Host names go into requests as they are: no control characters or blanks (an HTTP request line
// must not be split), and at most 255 bytes (the SOCKS5 length byte).
bool UsableHostName(const std::string& host) {
    if (host.empty() || host.size() > 255) return false;
    // Unsigned, because where char is signed a byte of 0x80 or above would be negative, pass the
    // `c <= ' '` test and be rejected as a control character.
    for (unsigned char c : host)
        if (c <= ' ' || c == 0x7F) return false;
    return true;
}

// The port is already in network order, so its bytes go out as they lie in memory: 443 is held as
// 0x01 0xBB and is sent in that order.
void PutPort(std::string& out, WORD networkPort) {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&networkPort);
    out.push_back(static_cast<char>(bytes[0]));
    out.push_back(static_cast<char>(bytes[1]));
}

// Overwrites a secret before its memory is given back.
void Wipe(std::string& text) {
    // The fill must come before clear(): once the size is 0, begin equals end and nothing would be
    // overwritten.
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

void PutAddress(std::string& out, DWORD networkAddress) {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&networkAddress);
    out.append(reinterpret_cast<const char*>(bytes), 4);
}

}  // namespace

CProxySocket::CProxySocket() = default;

CProxySocket::~CProxySocket() {
    // The qualified name makes plain that no derived override runs here: by now the derived part
    // of the object is gone.
    CProxySocket::Close();
    Wipe(m_password);
}

void CProxySocket::SetProxyType(int type) {
    // Every network event reads the type again to pick the parser, so it must not change while a
    // handshake runs.
    m_proxyType = type;
}

void CProxySocket::SetProxy(int type, LPCSTR proxyHost, UINT proxyPort) {
    m_proxyType = type;
    m_proxyHost = proxyHost ? proxyHost : "";
    m_proxyPort = proxyPort;
    m_user.clear();
    Wipe(m_password);
    m_hasCredentials = FALSE;
}

void CProxySocket::SetProxy(int type, LPCSTR proxyHost, UINT proxyPort, LPCSTR user, LPCSTR password) {
    // This call wipes the old credentials and clears the flag, so it has to come before the new
    // ones are stored.
    SetProxy(type, proxyHost, proxyPort);
    m_user = user ? user : "";
    m_password = password ? password : "";
    // The flag, not the length of the strings, decides whether credentials are offered. A null
    // user and password therefore still make SOCKS5 offer authentication, with both length bytes
    // 0.
    m_hasCredentials = TRUE;
}

// Must run between two replies of one handshake. Collect counts from m_received, so if the 2 bytes
// of the SOCKS5 greeting reply were kept, the next Collect(2) would be met by them without reading
// anything.
void CProxySocket::FreeReply() {
    delete[] m_reply;
    m_reply = nullptr;
    m_expected = 0;
    m_received = 0;
    m_httpReply.clear();
}

void CProxySocket::Close() {
    // Leaves m_failureReason and the target alone, so the reason can still be read after Fail has
    // closed the socket.
    FreeReply();
    m_step = 0;
    m_operation = PROXYOP_NONE;
    CAsyncSocket::Close();
}

int CProxySocket::Receive(void* buffer, int length, int flags) {
    // Handshake bytes and application bytes share one stream, so the application is kept off it
    // until the operation is over. The handshake code itself calls CAsyncSocket::Receive and
    // CAsyncSocket::Send directly to get past this gate.
    if (m_operation != PROXYOP_NONE) {
        WSASetLastError(WSAEWOULDBLOCK);
        return SOCKET_ERROR;
    }
    return CAsyncSocket::Receive(buffer, length, flags);
}

int CProxySocket::Send(const void* buffer, int length, int flags) {
    if (m_operation != PROXYOP_NONE) {
        WSASetLastError(WSAEWOULDBLOCK);
        return SOCKET_ERROR;
    }
    return CAsyncSocket::Send(buffer, length, flags);
}

BOOL CProxySocket::Connect(LPCSTR hostAddress, UINT hostPort) {
    if (m_proxyType == PROXY_NONE) return CAsyncSocket::Connect(hostAddress, hostPort);
    if (!hostAddress || !*hostAddress) return Refuse(WSAEINVAL);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(hostPort));
    target.sin_addr.s_addr = ResolveTarget(hostAddress);
    std::string host = hostAddress;
    // Without a local address the proxy resolves the name; SOCKS4 cannot take one.
    if (target.sin_addr.s_addr == 0 && m_proxyType == PROXY_SOCKS4) return Refuse(WSAEINVAL);
    // The name goes into the request for an HTTP proxy, and when the proxy resolves it.
    bool nameSent = m_proxyType == PROXY_HTTP || target.sin_addr.s_addr == 0;
    if (nameSent && !UsableHostName(host)) {
        m_failureReason = PROXYERR_TOO_LONG;
        return Refuse(WSAEINVAL);
    }
    // Kept even when the address is known: the HTTP request names the host, while SOCKS4a and
    // SOCKS5 prefer the address and fall back to the name only when the address is 0.
    m_targetHost = host;
    return StartProxyConnect(target, PROXYOP_CONNECT);
}

BOOL CProxySocket::ConnectAddr(const sockaddr_in* target) {
    if (!target) return Refuse(WSAEFAULT);
    if (m_proxyType == PROXY_NONE)
        return CAsyncSocket::Connect(reinterpret_cast<const sockaddr*>(target), sizeof *target);
    // Drops a name left by an earlier Connect. With no name, the HTTP request is built from the
    // dotted address and SOCKS5 sends the four address bytes.
    m_targetHost.clear();
    return StartProxyConnect(*target, PROXYOP_CONNECT);
}

BOOL CProxySocket::ListenViaProxy(DWORD address) {
    if (m_proxyType != PROXY_SOCKS4 && m_proxyType != PROXY_SOCKS4A && m_proxyType != PROXY_SOCKS5)
        return Refuse(WSAEINVAL);
    // The port stays 0 in the BIND request; the one to use comes back with the proxy's first
    // reply, through OnProxyListening.
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = address;
    m_targetHost.clear();
    return StartProxyConnect(target, PROXYOP_LISTEN);
}

BOOL CProxySocket::StartProxyConnect(const sockaddr_in& target, int operation) {
    if (m_hSocket == INVALID_SOCKET) return Refuse(WSAENOTSOCK);
    if (m_proxyType < PROXY_SOCKS4 || m_proxyType > PROXY_HTTP) return Refuse(WSAEINVAL);
    // Each field of the SOCKS5 sub-negotiation has a length byte.
    if (m_proxyType == PROXY_SOCKS5 && m_hasCredentials && (m_user.size() > 255 || m_password.size() > 255)) {
        m_failureReason = PROXYERR_TOO_LONG;
        return Refuse(WSAEINVAL);
    }
    // Bytes left from an earlier handshake would be counted as part of the first reply of this
    // one.
    FreeReply();
    m_targetAddress = target.sin_addr.s_addr;
    m_targetPort = target.sin_port;
    // Operation and step are set before the connect starts, since OnConnect sends nothing unless
    // an operation is set and the step is 0.
    m_step = 0;
    m_operation = operation;
    // WSAEWOULDBLOCK only means that the connect is under way. It is reported as TRUE, and the
    // outcome arrives later in OnConnect.
    if (!CAsyncSocket::Connect(m_proxyHost.c_str(), m_proxyPort) && WSAGetLastError() != WSAEWOULDBLOCK) {
        int error = WSAGetLastError();
        // Fails without Fail(): the caller learns of it from the return value, so OnProxyFailed is
        // not called and the socket stays open.
        m_operation = PROXYOP_NONE;
        m_failureReason = PROXYERR_CONNECT;
        return Refuse(error);
    }
    return TRUE;
}

BOOL CProxySocket::Listen(int connectionBacklog) {
    return CAsyncSocket::Listen(connectionBacklog);
}

BOOL CProxySocket::AcceptConnection(CAsyncSocket& socket) {
    if (m_proxyType == PROXY_NONE) return CAsyncSocket::Accept(socket);
    // The connection the proxy accepted is this very socket: it moves, so one object owns it.
    if (m_hSocket == INVALID_SOCKET || socket.m_hSocket != INVALID_SOCKET) return Refuse(WSAEINVAL);
    SOCKET handle = Detach();
    if (!socket.Attach(handle, FD_ALL_EVENTS)) {
        // After Detach neither object owns the handle, so a failed Attach has to close it here or
        // it would leak.
        closesocket(handle);
        return FALSE;
    }
    return TRUE;
}

void CProxySocket::OnProxyFailed(int /*operation*/) {}

void CProxySocket::OnProxyListening(DWORD /*address*/, UINT /*port*/) {}

// A partial send counts as a failure, because no unsent remainder is kept to be finished later.
BOOL CProxySocket::SendWhole(const void* data, int length) {
    return CAsyncSocket::Send(data, length) == length ? TRUE : FALSE;
}

void CProxySocket::Succeed() {
    // The state is cleared before OnSend, so that an override can already call Send or Receive.
    // With the operation still set, both would fail with WSAEWOULDBLOCK.
    FreeReply();
    m_step = 0;
    m_operation = PROXYOP_NONE;
    OnSend(0);
}

void CProxySocket::Fail(int reason) {
    m_failureReason = reason;
    // Saved first, because Close resets m_operation and the handler is told which operation
    // failed. The handler runs last, with the object already back in its idle state.
    int operation = m_operation;
    Close();
    OnProxyFailed(operation);
}

void CProxySocket::OnConnect(int errorCode) {
    if (errorCode != 0) {
        // The proxy cannot be reached: the waiter hears of it now rather than at its time-out.
        if (m_operation != PROXYOP_NONE)
            Fail(PROXYERR_CONNECT);
        else
            m_step = 0;
        return;
    }
    // Only a fresh operation sends a request: a plain connect has none, and a step other than 0
    // means the first request is already out.
    if (m_operation == PROXYOP_NONE || m_step != 0) return;
    FreeReply();
    std::string request;
    // SOCKS4 and SOCKS5 use the same codes, 1 for connect and 2 for bind.
    BYTE command = m_operation == PROXYOP_LISTEN ? 2 : 1;
    switch (m_proxyType) {
        case PROXY_SOCKS4:
        case PROXY_SOCKS4A: {
            request.push_back(4);
            request.push_back(static_cast<char>(command));
            PutPort(request, m_targetPort);
            bool byName = m_targetAddress == 0 && m_proxyType == PROXY_SOCKS4A;
            // By SOCKS4a convention an address of the form 0.0.0.x with x not 0 tells the proxy
            // that a host name follows the user id. htonl(1) gives the bytes 0 0 0 1.
            PutAddress(request, byName ? htonl(1) : m_targetAddress);
            request.push_back(0);  // empty user id
            if (byName) {
                request += m_targetHost;
                request.push_back(0);
            }
            break;
        }
        case PROXY_SOCKS5:
            // Version 5, the number of methods offered, then the methods: 2 for user name and
            // password, 0 for none. The explicit lengths keep the final zero byte, which a plain C
            // string would take as its end.
            request = m_hasCredentials ? std::string("\x05\x02\x02\x00", 4) : std::string("\x05\x01\x00", 3);
            break;
        case PROXY_HTTP: {
            std::string host = m_targetHost;
            if (host.empty()) {
                char dotted[INET_ADDRSTRLEN] = "";
                in_addr address{};
                address.s_addr = m_targetAddress;
                inet_ntop(AF_INET, &address, dotted, sizeof dotted);
                host = dotted;
            }
            // The port is turned back into host order for printing: the stored bytes 0x01 0xBB
            // become ":443".
            std::string target = host + ":" + std::to_string(ntohs(m_targetPort));
            request = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n";
            if (m_hasCredentials) {
                CByteArray plain;
                for (char c : m_user) plain.Add(static_cast<BYTE>(c));
                plain.Add(':');
                for (char c : m_password) plain.Add(static_cast<BYTE>(c));
                CByteArray encoded;
                CBase64().Encode(plain, encoded);
                std::string credentials(reinterpret_cast<const char*>(encoded.GetData()),
                                        static_cast<size_t>(encoded.GetSize()));
                request += "Authorization: Basic " + credentials + "\r\n";
                request += "Proxy-Authorization: Basic " + credentials + "\r\n";
                // The credentials do not linger in freed memory.
                std::memset(plain.GetData(), 0, static_cast<size_t>(plain.GetSize()));
                std::memset(encoded.GetData(), 0, static_cast<size_t>(encoded.GetSize()));
                Wipe(credentials);
            }
            // The blank line ends the header block; without it the proxy would go on waiting for
            // more headers.
            request += "\r\n";
            break;
        }
        default:
            Fail(PROXYERR_BAD_REPLY);
            return;
    }
    BOOL sent = SendWhole(request.data(), static_cast<int>(request.size()));
    Wipe(request);
    if (!sent) {
        Fail(PROXYERR_SEND);
        return;
    }
    // Set only once the whole request is out, as OnReceive takes step 0 to mean that no reply is
    // due.
    m_step = 1;
}

void CProxySocket::OnClose(int errorCode) {
    if (m_operation != PROXYOP_NONE) {
        Fail(PROXYERR_RECEIVE);
        return;
    }
    CAsyncSocket::OnClose(errorCode);
}

// Can be resumed: m_reply and m_received survive a FALSE return, so the next OnReceive calls with
// the same `want` and goes on where this call stopped. If 3 of 8 bytes have come, the next call
// asks for 5. A caller must return at once on FALSE, because after a failure the reply block is
// gone.
BOOL CProxySocket::Collect(int want) {
    if (want > kReplyCapacity) {
        Fail(PROXYERR_BAD_REPLY);
        return FALSE;
    }
    if (!m_reply) {
        m_reply = new BYTE[kReplyCapacity];
        m_received = 0;
    }
    m_expected = want;
    // Asks for no more than the missing bytes, so whatever follows the reply stays in the socket.
    // When enough is already held, the loop does not run at all.
    while (m_received < want) {
        int got = CAsyncSocket::Receive(m_reply + m_received, want - m_received);
        if (got == 0) {
            Fail(PROXYERR_RECEIVE);
            return FALSE;
        }
        if (got == SOCKET_ERROR) {
            // WSAEWOULDBLOCK is the normal pause between packets and keeps the handshake alive;
            // other errors end it.
            if (WSAGetLastError() != WSAEWOULDBLOCK) Fail(PROXYERR_RECEIVE);
            return FALSE;
        }
        m_received += got;
    }
    return TRUE;
}

void CProxySocket::OnReceive(int errorCode) {
    if (m_operation == PROXYOP_NONE) {
        CAsyncSocket::OnReceive(errorCode);
        return;
    }
    // The proxy spoke before the first request went out, so its bytes cannot be the answer to
    // anything.
    if (m_step == 0) {
        Fail(PROXYERR_UNEXPECTED);
        return;
    }
    if (errorCode != 0) {
        Fail(PROXYERR_RECEIVE);
        return;
    }
    switch (m_proxyType) {
        case PROXY_SOCKS4:
        case PROXY_SOCKS4A:
            ReceiveSocks4();
            break;
        case PROXY_SOCKS5:
            ReceiveSocks5();
            break;
        case PROXY_HTTP:
            ReceiveHttp();
            break;
        default:
            Fail(PROXYERR_UNEXPECTED);
            break;
    }
}

// A reply has 8 bytes: a zero, the status, 2 of port and 4 of address. CONNECT gets one such
// reply. BIND gets two: at step 1 the proxy reports where it listens, and at step 2 that the peer
// has connected.
void CProxySocket::ReceiveSocks4() {
    if (!Collect(8)) return;
    if (m_reply[0] != 0) {
        Fail(PROXYERR_BAD_REPLY);
        return;
    }
    if (m_reply[1] != kSocks4Granted) {
        Fail(PROXYERR_REFUSED);
        return;
    }
    if (m_operation == PROXYOP_CONNECT) {
        Succeed();
        return;
    }
    if (m_step == 1) {
        DWORD address;
        WORD port;
        // Copied bytewise without swapping, so the port and address stay in network order as
        // OnProxyListening expects.
        std::memcpy(&port, m_reply + 2, 2);
        std::memcpy(&address, m_reply + 4, 4);
        if (address == 0) {
            // The proxy listens on its own address.
            sockaddr_in peer{};
            int length = sizeof peer;
            if (GetPeerName(reinterpret_cast<sockaddr*>(&peer), &length)) address = peer.sin_addr.s_addr;
        }
        // Reply and step are settled before the callback, so that the second reply starts from an
        // empty buffer whatever the handler does.
        FreeReply();
        m_step = 2;
        OnProxyListening(address, port);
        return;
    }
    FreeReply();
    m_step = 0;
    m_operation = PROXYOP_NONE;
    OnAccept(0);
}

BOOL CProxySocket::SendSocks5Request() {
    std::string request;
    request.push_back(5);
    request.push_back(static_cast<char>(m_operation == PROXYOP_LISTEN ? 2 : 1));
    request.push_back(0);
    if (m_targetAddress != 0 || m_targetHost.empty()) {
        request.push_back(1);
        PutAddress(request, m_targetAddress);
    } else {
        request.push_back(3);
        // Fits one byte because Connect lets a name through only up to 255 bytes when the proxy
        // has to resolve it. For "example.com" and port 443 the request is 5 1 0 3 11, the 11
        // letters, then 0x01 0xBB: 18 bytes.
        request.push_back(static_cast<char>(m_targetHost.size()));
        request += m_targetHost;
    }
    PutPort(request, m_targetPort);
    return SendWhole(request.data(), static_cast<int>(request.size()));
}

// Step 1 awaits the choice of method, step 2 the verdict on the credentials, step 3 the reply to
// the request, and step 4 the second reply of a BIND. Step 2 is skipped when the proxy asks for no
// authentication.
void CProxySocket::ReceiveSocks5() {
    switch (m_step) {
        case 1: {
            if (!Collect(2)) return;
            // Both bytes are copied out because FreeReply deletes the block they lie in.
            BYTE version = m_reply[0], method = m_reply[1];
            FreeReply();
            if (version != 5) {
                Fail(PROXYERR_BAD_REPLY);
                return;
            }
            if (method == 0) {
                if (!SendSocks5Request()) {
                    Fail(PROXYERR_SEND);
                    return;
                }
                m_step = 3;
                return;
            }
            // Also catches a proxy that picks method 2 although only method 0 was offered.
            if (method != 2 || !m_hasCredentials) {
                Fail(PROXYERR_NO_METHOD);
                return;
            }
            std::string request;
            // Version 1 of the user name and password exchange, which is numbered apart from SOCKS
            // itself. StartProxyConnect has checked that both lengths fit their single byte.
            request.push_back(1);
            request.push_back(static_cast<char>(m_user.size()));
            request += m_user;
            request.push_back(static_cast<char>(m_password.size()));
            request += m_password;
            BOOL sent = SendWhole(request.data(), static_cast<int>(request.size()));
            Wipe(request);
            if (!sent) {
                Fail(PROXYERR_SEND);
                return;
            }
            m_step = 2;
            return;
        }
        case 2: {
            if (!Collect(2)) return;
            BYTE status = m_reply[1];
            FreeReply();
            if (status != 0) {
                Fail(PROXYERR_AUTH_FAILED);
                return;
            }
            if (!SendSocks5Request()) {
                Fail(PROXYERR_SEND);
                return;
            }
            m_step = 3;
            return;
        }
        case 3:
        case 4: {
            // Five bytes are enough to work out the full length, since the fifth is the length
            // byte when the address is a name. Even the shortest reply, with an empty name, has 7
            // bytes, so this never reads past the end.
            if (!Collect(5)) return;
            if (m_reply[0] != 5) {
                Fail(PROXYERR_BAD_REPLY);
                return;
            }
            if (m_reply[1] != 0) {
                Fail(PROXYERR_REFUSED);
                return;
            }
            // Four bytes of header, the address and two of port: 4 + 4 + 2 = 10 for IPv4 and 4 +
            // 16 + 2 = 22 for IPv6. A name adds its own length byte, so 11 letters make 7 + 11 =
            // 18.
            int whole;
            switch (m_reply[3]) {
                case 1:
                    whole = 10;
                    break;
                case 3:
                    whole = 7 + m_reply[4];
                    break;
                case 4:
                    whole = 22;
                    break;
                default:
                    Fail(PROXYERR_BAD_REPLY);
                    return;
            }
            // Continues in the same buffer: the 5 bytes already held count, so an IPv4 reply needs
            // 5 more.
            if (!Collect(whole)) return;
            if (m_operation == PROXYOP_CONNECT) {
                Succeed();
                return;
            }
            if (m_step == 3) {
                DWORD address;
                WORD port;
                std::memcpy(&address, m_reply + 4, 4);
                std::memcpy(&port, m_reply + 8, 2);
                FreeReply();
                m_step = 4;
                OnProxyListening(address, port);
                return;
            }
            FreeReply();
            m_step = 0;
            m_operation = PROXYOP_NONE;
            OnAccept(0);
            return;
        }
    }
    Fail(PROXYERR_UNEXPECTED);
}

void CProxySocket::ReceiveHttp() {
    static const char kPrefix[] = "HTTP/";
    for (;;) {
        // One byte at a time: the reply's end is known only when it comes, and what follows belongs to
        // the target.
        char byte;
        int got = CAsyncSocket::Receive(&byte, 1);
        if (got == 0) {
            Fail(PROXYERR_RECEIVE);
            return;
        }
        if (got == SOCKET_ERROR) {
            if (WSAGetLastError() != WSAEWOULDBLOCK) Fail(PROXYERR_RECEIVE);
            return;
        }
        // Kept in a member, so a header block that arrives in pieces is carried on by the next
        // OnReceive.
        m_httpReply.push_back(byte);
        const std::string& text = m_httpReply;
        // Checks as much of the prefix as has arrived, so a peer that does not speak HTTP is
        // dropped at its first wrong byte.
        size_t prefix = text.size() < 5 ? text.size() : 5;
        if (text.compare(0, prefix, kPrefix, prefix) != 0) {
            Fail(PROXYERR_BAD_REPLY);
            return;
        }
        // The status line is judged once, when its CR LF arrives.
        if (byte == '\n' && text.size() >= 2 && text[text.size() - 2] == '\r' && text.find("\r\n") == text.size() - 2) {
            // In "HTTP/1.1 200 OK" the first blank is at 8 and the '2' at 9. A line with no blank,
            // or with nothing after it, counts as refused.
            size_t blank = text.find(' ');
            if (blank == std::string::npos || blank + 1 >= text.size() - 2 || text[blank + 1] != '2') {
                Fail(PROXYERR_REFUSED);
                return;
            }
        }
        if (text.size() >= 4 && text.compare(text.size() - 4, 4, "\r\n\r\n") == 0) {
            Succeed();
            return;
        }
        // Tested after the end of the block, so a header of exactly the limit that ends here still
        // succeeds.
        if (text.size() >= kHttpReplyLimit) {
            Fail(PROXYERR_BAD_REPLY);
            return;
        }
    }
}

// An auto-reset event that starts unsignalled: a successful wait consumes the signal.
CBlockingProxySocket::CBlockingProxySocket() : m_event(CreateEvent(nullptr, FALSE, FALSE, nullptr)) {}

CBlockingProxySocket::~CBlockingProxySocket() {
    // The socket is closed before the event handle, so no handler can signal a handle that is
    // already closed.
    CProxySocket::Close();
    if (m_event) CloseHandle(m_event);
}

void CBlockingProxySocket::OnSend(int errorCode) {
    CProxySocket::OnSend(errorCode);
    // Tests for exactly 2, so later send notifications do not signal the event again.
    if (++m_sendCount == 2) SetEvent(m_event);
}

void CBlockingProxySocket::OnProxyFailed(int /*operation*/) {
    // Set before the event, because the waiter reads this flag to tell failure from success.
    m_refused = TRUE;
    SetEvent(m_event);
}

void CBlockingProxySocket::OnProxyListening(DWORD /*address*/, UINT /*port*/) {}

BOOL CBlockingProxySocket::ConnectViaProxy(LPCSTR host, UINT port, int proxyType, LPCSTR proxyHost,
                                           UINT proxyPort, LPCSTR user, LPCSTR password, int timeoutSeconds) {
    // Cleared before any early return, so a bad type, a missing event or a failed Create leaves
    // both flags FALSE.
    m_refused = FALSE;
    m_timedOut = FALSE;
    switch (proxyType) {
        case PROXY_NONE:
            SetProxyType(PROXY_NONE);
            break;
        case PROXY_SOCKS4:
        case PROXY_SOCKS4A:
            SetProxy(proxyType, proxyHost, proxyPort);
            break;
        case PROXY_SOCKS5:
        case PROXY_HTTP:
            if (user)
                SetProxy(proxyType, proxyHost, proxyPort, user, password);
            else
                SetProxy(proxyType, proxyHost, proxyPort);
            break;
        default:
            return FALSE;
    }
    if (!m_event) return FALSE;
    // A socket left from an earlier call goes first.
    Close();
    if (!Create(0, SOCK_STREAM, FD_ALL_EVENTS)) return FALSE;
    // A signal or count left by an earlier call would release the wait below before this handshake
    // has finished.
    ResetEvent(m_event);
    m_sendCount = 0;
    if (!Connect(host, port) && WSAGetLastError() != WSAEWOULDBLOCK) {
        // Unreachable proxy or unusable target: nothing will come, so there is nothing to wait for.
        m_refused = TRUE;
        Close();
        return FALSE;
    }
    // One deadline for the whole call, however often messages wake the wait.
    uint64_t deadline = CurrentClock().NowMs() + (timeoutSeconds > 0 ? static_cast<uint64_t>(timeoutSeconds) * 1000 : 0);
    // The socket's handlers run from messages dispatched here, so without this pump the handshake
    // would never advance. Messages for the thread's other windows are dispatched too, so their
    // code can run during the call.
    for (;;) {
        MSG msg;
        // The queue is emptied before each wait, because MsgWaitForMultipleObjects wakes for new
        // input and not for messages that an earlier peek has already seen.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                Close();
                // The thread's own loop must still see it.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return FALSE;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        uint64_t now = CurrentClock().NowMs();
        // A passed deadline gives 0, as the unsigned subtraction would wrap. The cap keeps the
        // value within a DWORD and below INFINITE.
        DWORD left = now >= deadline ? 0 : static_cast<DWORD>(std::min<uint64_t>(deadline - now, 0x7FFFFFFE));
        DWORD result = MsgWaitForMultipleObjects(1, &m_event, FALSE, left, QS_ALLINPUT);
        if (result == WAIT_OBJECT_0) {
            if (m_refused) return FALSE;
            return TRUE;
        }
        if (result == WAIT_OBJECT_0 + 1) {
            // A message woke the wait. The deadline is tested here as well, so a steady stream of
            // messages cannot prolong the call.
            if (CurrentClock().NowMs() < deadline) continue;
            result = WAIT_TIMEOUT;
        }
        // A failed wait also ends here, closing the socket without being reported as a time-out.
        if (result == WAIT_TIMEOUT) m_timedOut = TRUE;
        Close();
        return FALSE;
    }
}
