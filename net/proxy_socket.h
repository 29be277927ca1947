// A TCP socket that reaches its target through a proxy (SOCKS4, SOCKS4a, SOCKS5 with optional user
// name and password, HTTP/1.1 CONNECT with Basic authorisation), and its blocking form with a time-out.
//
// The handshake runs from the socket's network events on the thread that created it. Replies are read
// in exact lengths (the HTTP reply one byte at a time), so the first bytes the target sends through the
// tunnel stay in the socket for whoever reads it next.
#pragma once

#include <string>

#include "platform/afx/async_socket.h"
#include "platform/base/types.h"

inline constexpr int PROXY_NONE = 0;
inline constexpr int PROXY_SOCKS4 = 1;
inline constexpr int PROXY_SOCKS4A = 2;
inline constexpr int PROXY_SOCKS5 = 3;
inline constexpr int PROXY_HTTP = 4;

inline constexpr int PROXYOP_NONE = 0;
inline constexpr int PROXYOP_CONNECT = 1;
inline constexpr int PROXYOP_LISTEN = 2;

// Why the last negotiation failed (kept for diagnosis; nothing acts on it).
inline constexpr int PROXYERR_NONE = 0;
// The connection to the proxy failed.
inline constexpr int PROXYERR_CONNECT = 1;
// A request could not be sent whole.
inline constexpr int PROXYERR_SEND = 2;
// A receive failed, or the proxy closed the connection during the handshake.
inline constexpr int PROXYERR_RECEIVE = 3;
// A reply came while no request was out.
inline constexpr int PROXYERR_UNEXPECTED = 4;
// A reply of the wrong protocol version or form.
inline constexpr int PROXYERR_BAD_REPLY = 5;
// The proxy refused the request (SOCKS status, HTTP status other than 2xx).
inline constexpr int PROXYERR_REFUSED = 6;
// No authentication method both sides accept.
inline constexpr int PROXYERR_NO_METHOD = 7;
// The proxy rejected the user name and password.
inline constexpr int PROXYERR_AUTH_FAILED = 8;
// A host name, user name or password longer than the protocol's length byte allows.
inline constexpr int PROXYERR_TOO_LONG = 9;

class CProxySocket : public CAsyncSocket {
public:
    CProxySocket();
    ~CProxySocket() override;

    // The proxy type alone (host, port and credentials stay).
    void SetProxyType(int type);
    // Without credentials.
    void SetProxy(int type, LPCSTR proxyHost, UINT proxyPort);
    // With a user name and password (also when they are empty).
    void SetProxy(int type, LPCSTR proxyHost, UINT proxyPort, LPCSTR user, LPCSTR password);

    // Frees the reply state, ends any negotiation, then closes the handle.
    void Close() override;
    // While a negotiation runs both fail with WSAEWOULDBLOCK.
    int Receive(void* buffer, int length, int flags = 0) override;
    int Send(const void* buffer, int length, int flags = 0) override;
    void OnReceive(int errorCode) override;
    void OnConnect(int errorCode) override;
    // A proxy that hangs up during the handshake fails it at once.
    void OnClose(int errorCode) override;

    // Without a proxy, the plain connect. Otherwise a connect to the proxy that keeps the target's
    // address and port for the proxy request (operation CONNECT). FALSE at once when the proxy cannot
    // be reached (an error other than WSAEWOULDBLOCK).
    virtual BOOL ConnectAddr(const sockaddr_in* target);
    // The name is resolved here (dotted, else a lookup); when it does not resolve, SOCKS4a, SOCKS5 and
    // HTTP proxies get the name, and a SOCKS4 proxy fails at once with WSAEINVAL.
    virtual BOOL Connect(LPCSTR hostAddress, UINT hostPort);
    // Through a proxy, `socket` takes over this socket's handle; otherwise the plain accept.
    virtual BOOL AcceptConnection(CAsyncSocket& socket);
    // A SOCKS BIND through the proxy for `address` (network order).
    virtual BOOL ListenViaProxy(DWORD address);
    virtual BOOL Listen(int connectionBacklog = 5);
    // A negotiation failed: the socket is closed already.
    virtual void OnProxyFailed(int operation);
    // A SOCKS BIND is listening at `address` and `port` (network order).
    virtual void OnProxyListening(DWORD address, UINT port);

    int GetProxyType() const { return m_proxyType; }
    int GetOperation() const { return m_operation; }
    int GetStep() const { return m_step; }
    int GetFailureReason() const { return m_failureReason; }
    BOOL HasCredentials() const { return m_hasCredentials; }
    // Bytes of the reply under way received so far.
    int GetReplyBytes() const { return m_proxyType == PROXY_HTTP ? static_cast<int>(m_httpReply.size()) : m_received; }

protected:
    // The negotiation's outcomes.
    void Succeed();
    void Fail(int reason);

private:
    BOOL StartProxyConnect(const sockaddr_in& target, int operation);
    BOOL SendWhole(const void* data, int length);
    // Receives reply bytes until `want` are held. FALSE while some are missing or after a failure
    // (then the socket is closed already).
    BOOL Collect(int want);
    void ReceiveSocks4();
    void ReceiveSocks5();
    void ReceiveHttp();
    BOOL SendSocks5Request();
    void FreeReply();

    std::string m_targetHost;
    BYTE* m_reply = nullptr;
    int m_expected = 0;
    int m_received = 0;
    std::string m_httpReply;
    int m_step = 0;
    int m_operation = PROXYOP_NONE;
    WORD m_targetPort = 0;
    DWORD m_targetAddress = 0;
    int m_failureReason = PROXYERR_NONE;
    int m_proxyType = PROXY_NONE;
    std::string m_proxyHost;
    UINT m_proxyPort = 0;
    std::string m_user;
    std::string m_password;
    BOOL m_hasCredentials = FALSE;
};

// The proxy connect as one call that pumps the calling thread's messages while it waits.
class CBlockingProxySocket : public CProxySocket {
public:
    CBlockingProxySocket();
    ~CBlockingProxySocket() override;

    // Counts the calls; the second (the negotiation's success, after the system's first when the
    // connection to the proxy is up) releases the waiter.
    void OnSend(int errorCode) override;
    // Releases the waiter at once with a failure.
    void OnProxyFailed(int operation) override;
    void OnProxyListening(DWORD address, UINT port) override;

    // Connects to host:port through the proxy within `timeoutSeconds` in all. 1 when the tunnel is up
    // (the caller then takes the handle with Detach); else 0 with the socket closed. A null user name
    // means no credentials. Type 0 waits out the time-out (there is no negotiation to finish).
    virtual BOOL ConnectViaProxy(LPCSTR host, UINT port, int proxyType, LPCSTR proxyHost, UINT proxyPort,
                                 LPCSTR user, LPCSTR password, int timeoutSeconds);

    // After ConnectViaProxy returned 0: whether the negotiation failed (the proxy refused, broke the
    // handshake or could not be reached), and whether the call ran into its time-out instead.
    BOOL ProxyRefused() const { return m_refused; }
    BOOL TimedOut() const { return m_timedOut; }
    int GetSendCount() const { return m_sendCount; }

private:
    HANDLE m_event = nullptr;
    int m_sendCount = 0;
    BOOL m_refused = FALSE;
    BOOL m_timedOut = FALSE;
};
