// The framework's asynchronous socket: a non-blocking socket whose network events (FD_READ, FD_WRITE,
// FD_CONNECT, FD_ACCEPT, FD_CLOSE) arrive as messages to a hidden window of the thread that created
// or attached it, and are turned into calls of the virtual hooks On... on that thread.
//
// One object owns one handle at a time. Close releases it; Detach gives it away (the object forgets
// it and its events stop), so a handle is closed exactly once by whoever holds it last. An object is
// used on the thread that created or attached its handle, whose message loop delivers its events.
#pragma once

#include <netinet/in.h>

#include "platform/base/types.h"
#include "platform/user/winsock.h"

inline constexpr long FD_ALL_EVENTS = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

class CAsyncSocket {
public:
    CAsyncSocket();
    // Closes the handle it still owns.
    virtual ~CAsyncSocket();
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;

    // The handle, INVALID_SOCKET when there is none.
    SOCKET m_hSocket = INVALID_SOCKET;
    operator SOCKET() const { return m_hSocket; }

    // A new IPv4 socket of `socketType` asking for `events`, bound to `socketPort` (0: any) on
    // `socketAddress` (null or empty: any; a dotted address or a name). FALSE with GetLastError set.
    BOOL Create(UINT socketPort = 0, int socketType = SOCK_STREAM, long events = FD_ALL_EVENTS,
                LPCSTR socketAddress = nullptr);
    // The socket without a bind.
    BOOL Socket(int socketType = SOCK_STREAM, long events = FD_ALL_EVENTS, int protocol = 0,
                int addressFormat = AF_INET);
    BOOL Bind(UINT socketPort, LPCSTR socketAddress = nullptr);
    BOOL Bind(const sockaddr* address, int length);

    // Takes ownership of `socket` (which must not belong to another object) and asks for `events`.
    BOOL Attach(SOCKET socket, long events = FD_ALL_EVENTS);
    // Gives the handle away: its events are cancelled (it stays non-blocking) and the object no longer
    // owns it. INVALID_SOCKET when there was none.
    SOCKET Detach();
    // Changes the events asked for (0: none).
    BOOL AsyncSelect(long events = FD_ALL_EVENTS);

    // A dotted address, else a name lookup (IPv4); FALSE with WSAEINVAL when the name does not resolve.
    // On this non-blocking socket a connect under way is FALSE with WSAEWOULDBLOCK; OnConnect follows.
    BOOL Connect(LPCSTR hostAddress, UINT hostPort);
    BOOL Connect(const sockaddr* address, int length);
    BOOL Listen(int connectionBacklog = 5);
    // The next pending connection goes to `connected` (which must hold no handle), with the events it
    // had asked for before, else all of them. FALSE with WSAEWOULDBLOCK when none is pending.
    virtual BOOL Accept(CAsyncSocket& connected, sockaddr* address = nullptr, int* length = nullptr);
    virtual int Send(const void* buffer, int length, int flags = 0);
    virtual int Receive(void* buffer, int length, int flags = 0);
    BOOL ShutDown(int how = SHUT_WR);
    virtual void Close();

    BOOL GetPeerName(sockaddr* address, int* length);
    BOOL GetSockName(sockaddr* address, int* length);
    // The port (host order) and dotted address of the peer / the local end.
    BOOL GetPeerName(char* address, int addressSize, UINT* port);
    BOOL GetSockName(char* address, int addressSize, UINT* port);
    // FIONBIO and FIONREAD.
    BOOL IOCtl(long command, DWORD* argument);
    long GetEvents() const { return m_events; }

    // The calling thread's last socket error.
    static int GetLastError();
    // The object of the calling thread that owns `socket`, or null.
    static CAsyncSocket* FromHandle(SOCKET socket);

    // Network events, on the owning thread; the error is the Winsock code of the event (0: none).
    virtual void OnReceive(int errorCode);
    virtual void OnSend(int errorCode);
    virtual void OnOutOfBandData(int errorCode);
    virtual void OnAccept(int errorCode);
    virtual void OnConnect(int errorCode);
    virtual void OnClose(int errorCode);

private:
    // Enters the handle in the thread's map under a new event message, so events still queued for an
    // earlier owner of the same descriptor number are told apart and dropped.
    BOOL Register(long events);
    void Unregister();

    long m_events = 0;
};
