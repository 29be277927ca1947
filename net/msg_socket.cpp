#include "net/msg_socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/crc32.h"
#include "net/log.h"
#include "net/packet_codec.h"
#include "platform/base/clock.h"

namespace {

// Process-wide and raised before use, so the first connection gets 1. Close stores 0 in the
// socket's own id, which thereby differs from the id of a connection just opened.
volatile LONG g_connectionIds = 0;

// The smallest body that holds a header, the fragment length and one byte.
constexpr int kMinPacketBody = kPacketHeaderSize + 4 + 1;

// The table is built on first use, and the language guarantees a single initialisation even when
// several threads arrive together. AppendFrame and CheckPacket must share it, or frames would not
// verify.
const CCrc32& Crc() {
    static const CCrc32 crc;
    return crc;
}

// Set while this thread reads the socket for its own request: a reply it delivers itself needs no
// wake-up.
thread_local bool t_readingInline = false;

// The longest a request sleeps in poll before it looks at its events again; a hand-driven clock is
// looked at often, as it moves without telling anyone.
constexpr DWORD kInlineSliceMs = 50;
constexpr DWORD kInlineManualSliceMs = 2;

// Bridges the plain thread entry to the object that Open passes in. The pointer stays valid
// because Close, which the destructor runs too, waits for this thread to end.
DWORD SocketThreadProc(LPVOID parameter) {
    return static_cast<CMsgSocket*>(parameter)->ThreadMain();
}

// Appends with the block doubled whenever it must grow (still in whole steps of 1024), so that a long
// message costs linear time.
int AppendGrowing(CByteBuffer& buffer, const void* bytes, int n) {
    int needed = buffer.GetLength() + n;
    // With 1020 bytes in a block of 1024, adding 10 needs 1030, and the larger of 1030 and 2048 is
    // reserved. A single piece bigger than the doubled size gets the room it needs at once.
    if (n > 0 && needed > buffer.GetCapacity())
        buffer.Reserve(std::max(needed, std::min(2 * buffer.GetCapacity(), INT_MAX / 2)));
    // The count goes back unchanged, so a caller detects failure by comparing it with n, as
    // AppendPiece does.
    return buffer.Append(bytes, n);
}

// A record moved out of `source`, which is left empty.
void MoveRecord(MSG_RECORD* destination, MSG_RECORD* source) {
    *destination = *source;
    *source = MSG_RECORD{};
}

}  // namespace

// Treats the header as an unbroken run of 32-bit words starting at kind, little-endian on the
// wire. Fields must therefore keep their order and width, and the caller must have checked that a
// whole header is there, as CheckPacket does.
void ReadPacketHeader(const BYTE* bytes, PACKET_HEADER* header) {
    DWORD* words = &header->kind;
    for (int i = 0; i < kPacketHeaderSize / 4; ++i) words[i] = ReadLe32(bytes + 4 * i);
}

// Mirror of ReadPacketHeader. AppendFrame later patches the third and fourth words in place, at
// byte offsets 8 and 12, so moving the CRC fields means changing those offsets and the ones in
// CheckPacket.
void WritePacketHeader(const PACKET_HEADER& header, BYTE* bytes) {
    const DWORD* words = &header.kind;
    for (int i = 0; i < kPacketHeaderSize / 4; ++i) WriteLe32(bytes + 4 * i, words[i]);
}

// requestLock lets one waiting request at a time use the peer, sendLock keeps the frames of two
// messages apart, reassemblyLock covers the expected id and the reply being joined, and replyLock
// covers the finished reply. The event is left to AddPeer, which can report a failure to create
// it.
PEER_RECORD::PEER_RECORD() {
    InitializeCriticalSection(&replyLock);
    InitializeCriticalSection(&reassemblyLock);
    InitializeCriticalSection(&sendLock);
    InitializeCriticalSection(&requestLock);
}

// Also frees a finished reply that nobody collected. No thread may still hold one of the locks or
// wait on the event, which is why Close lets worker and senders finish first.
PEER_RECORD::~PEER_RECORD() {
    if (replyEvent) CloseHandle(replyEvent);
    FreeMsgRecordData(&reply);
    DeleteCriticalSection(&requestLock);
    DeleteCriticalSection(&sendLock);
    DeleteCriticalSection(&reassemblyLock);
    DeleteCriticalSection(&replyLock);
}

DWORD NextConnectionId() {
    return static_cast<DWORD>(InterlockedIncrement(&g_connectionIds));
}

// Host "a" with port 80 gives "a:80", and a null host counts as empty. The empty host and port 0
// that RecvBytes reports give ":0", which normally matches no peer and sends the caller on to
// GetFirstPeer.
std::string MakePeerKey(const char* host, int port) {
    // Built on every read and send: no formatting machinery.
    std::string key = host ? host : "";
    key += ':';
    key += std::to_string(port);
    return key;
}

// An existing class counts as success, so repeated calls do no harm. It has to be registered
// before a connection is opened, because the worker creates its window from this class and Open
// fails when it cannot.
BOOL RegisterSocketWindowClass() {
    WNDCLASS wc{};
    wc.style = 0;
    wc.lpfnWndProc = DefWindowProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = kSocketWindowClass;
    if (RegisterClass(&wc)) return TRUE;
    return GetLastError() == ERROR_CLASS_ALREADY_EXISTS ? TRUE : FALSE;
}

void UnregisterSocketWindowClass() {
    UnregisterClass(kSocketWindowClass, nullptr);
}

CMsgSocket::CMsgSocket(const BYTE* key, int keyBits, int cipherMode, int compressMode, BOOL alwaysCrc,
                       int maxFragment)
    : m_alwaysCrc(alwaysCrc), m_maxFragment(maxFragment) {
    InitializeCriticalSection(&m_lock);
    InitializeCriticalSection(&m_recvLock);
    // Non-blocking, so neither waking a reader nor draining the counter can stall a thread. If
    // creation fails the descriptor is negative, and SendRecord then leaves the reading to the
    // worker.
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    SetCodec(key, keyBits, cipherMode, compressMode);
}

CMsgSocket::~CMsgSocket() {
    // An owner that forgot Close must not leave a worker running on a freed object.
    Close();
    // Has to follow Close, which still writes to this descriptor to wake requests that sit in
    // poll.
    if (m_wakeFd >= 0) close(m_wakeFd);
    DeleteCriticalSection(&m_recvLock);
    DeleteCriticalSection(&m_lock);
}

// A request asleep in poll sees descriptors only, not event objects. Whoever sets an event it
// cares about must call this afterwards, as DeliverReply and Close do, or the request notices only
// when its poll slice ends.
void CMsgSocket::WakeInlineReaders() {
    if (m_wakeFd < 0 || t_readingInline || InterlockedExchangeAdd(&m_inlineReaders, 0) == 0) return;
    uint64_t one = 1;
    ssize_t ignored = write(m_wakeFd, &one, sizeof one);
    (void)ignored;
}

// Returns TRUE when the socket itself has data, a hang-up or an error. A mere wake-up gives FALSE,
// so that SendRecord goes round its loop and looks at its events.
BOOL CMsgSocket::WaitReadableOrWoken(DWORD ms) {
    pollfd fds[2] = {{static_cast<int>(m_socket), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    // poll takes a signed count of milliseconds, so INFINITE and anything beyond the signed range
    // become -1, which waits without limit.
    int n = poll(fds, 2, ms == INFINITE || ms > 0x7FFFFFFF ? -1 : static_cast<int>(ms));
    if (n > 0 && (fds[1].revents & POLLIN)) {
        // Reading sets the counter back to zero; left alone, it would make each later poll return
        // at once.
        uint64_t count;
        ssize_t ignored = read(m_wakeFd, &count, sizeof count);
        (void)ignored;
    }
    return n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) ? TRUE : FALSE;
}

// Replaces key and modes together for messages encoded or decoded from now on. 128 key bits copy
// 16 bytes, and the buffer is zeroed first so that no tail of a longer former key remains.
BOOL CMsgSocket::SetCodec(const BYTE* key, int keyBits, int cipherMode, int compressMode) {
    CCriticalSectionLock guard(&m_lock);
    std::memset(m_key, 0, sizeof m_key);
    int bytes = std::clamp(keyBits / 8, 0, static_cast<int>(sizeof m_key));
    if (key && bytes > 0) std::memcpy(m_key, key, static_cast<size_t>(bytes));
    m_keyBits = keyBits;
    m_cipherMode = cipherMode;
    m_compressMode = compressMode;
    return TRUE;
}

// Hands out a copy taken under the lock, so key and modes always belong together and the codec can
// run without holding m_lock.
CMsgSocket::Codec CMsgSocket::GetCodec() {
    CCriticalSectionLock guard(&m_lock);
    Codec codec;
    std::memcpy(codec.key, m_key, sizeof codec.key);
    codec.keyBits = m_keyBits;
    codec.cipherMode = m_cipherMode;
    codec.compressMode = m_compressMode;
    return codec;
}

BOOL CMsgSocket::Connect(const char* host, int port, int timeoutSeconds, HWND notifyWindow,
                         DWORD notifyThread, int connectMode, const BYTE* greeting, int greetingLength,
                         DWORD firstDataWaitMs) {
    // Open takes the socket over at once and closes it when connecting fails, so there is nothing
    // to release here.
    SOCKET s = CreateSocket();
    if (s == INVALID_SOCKET) return FALSE;
    return Open(s, notifyWindow, notifyThread, connectMode, greeting, greetingLength, firstDataWaitMs, host,
                port, timeoutSeconds, FALSE);
}

BOOL CMsgSocket::Attach(SOCKET socket, HWND notifyWindow, DWORD notifyThread, int connectMode,
                        const BYTE* greeting, int greetingLength, DWORD firstDataWaitMs, const char* host,
                        int port, int timeoutSeconds) {
    // The socket belongs to this object from here on, even if the call fails: Open's error path
    // closes it, and the caller must not close it again.
    return Open(socket, notifyWindow, notifyThread, connectMode, greeting, greetingLength, firstDataWaitMs,
                host, port, timeoutSeconds, TRUE);
}

SOCKET CMsgSocket::CreateSocket() {
    return WsSocket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
}

BOOL CMsgSocket::Open(SOCKET socket, HWND notifyWindow, DWORD notifyThread, int connectMode,
                      const BYTE* greeting, int greetingLength, DWORD firstDataWaitMs, const char* host,
                      int port, int timeoutSeconds, BOOL attach) {
    // Close leaves this at 1, which makes SendRecord refuse. Clearing it lets the same object be
    // opened again.
    InterlockedExchange(&m_closing, 0);
    m_notifyWindow = notifyWindow;
    m_notifyThread = notifyThread;
    m_connectMode = connectMode;
    // Stop and ready are manual-reset and stay set for whoever looks later, while writable is
    // auto-reset, so one signal releases one stalled sender.
    m_stopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_writableEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_readyEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_socket = socket;
    // A fresh number for each opening goes into the context of later notifications, letting a
    // receiver tell those still queued from a former connection.
    SetConnectionId(NextConnectionId());

    // The chain stops at the first failure. The peer has to exist before the worker starts,
    // because received bytes are stored in a peer's buffer.
    bool ok = m_stopEvent && m_writableEvent && m_readyEvent &&
              ConnectSocket(host, port, timeoutSeconds, attach) && AddPeer(host, port);
    // Sent before the worker exists, so it is the first thing on the wire. SendRaw puts a 4-byte
    // length in front and counts it: a greeting of 21 bytes must report 25.
    if (ok && connectMode == CONNECT_GREETING)
        ok = greetingLength >= 0 && SendRaw(greeting, greetingLength) == greetingLength + 4;
    if (ok) {
        m_thread = CreateThread(nullptr, 0, SocketThreadProc, this, 0, &m_threadId);
        ok = m_thread != nullptr;
    }
    if (ok) ok = WaitThreadReady(m_threadId);
    if (!ok) {
        // Close copes with a half-built connection, so this one path undoes whichever of the steps
        // above had succeeded.
        Close();
        return FALSE;
    }
    // Unlike the failures above, a wait that runs out leaves socket and worker in place although
    // the result is FALSE; Close still has to end them.
    if (connectMode == CONNECT_WAIT_FIRST) return WaitFirstData(firstDataWaitMs, host, port);
    return TRUE;
}

BOOL CMsgSocket::ConnectSocket(const char* host, int port, int timeoutSeconds, BOOL attach) {
    // Frames go out at once: with Nagle's rule the last fragment of a message would wait for the
    // peer's delayed acknowledgement, which the peer holds back until it has the whole message.
    int on = 1;
    setsockopt(static_cast<int>(m_socket), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // An attached socket was connected elsewhere, for instance by a proxy tunnel. It needs the
    // option above but no address and no connect.
    if (attach) return TRUE;
    sockaddr_in address;
    if (!ResolveAddress(host, port, &address)) return FALSE;
    DWORD timeoutMs = timeoutSeconds < 0 ? 0 : static_cast<DWORD>(timeoutSeconds) * 1000;
    // The result of the connect counts: a refused or timed-out attempt is a failure.
    return WsConnectTimeout(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address, timeoutMs) == 0
               ? TRUE
               : FALSE;
}

// With a null or empty host this binds to any local address, by way of ResolveAddress.
BOOL CMsgSocket::BindSocket(const char* host, int port) {
    sockaddr_in address;
    if (!ResolveAddress(host, port, &address)) return FALSE;
    return WsBind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? TRUE : FALSE;
}

// The reply event is manual-reset because SendRecord resets it itself at chosen points. The peer
// enters the map only when complete, and an older one under the same key is deleted first.
BOOL CMsgSocket::AddPeer(const char* host, int port) {
    auto* peer = new PEER_RECORD;
    peer->replyEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (!peer->replyEvent) {
        delete peer;
        return FALSE;
    }
    std::string key = MakePeerKey(host, port);
    CCriticalSectionLock guard(&m_lock);
    PEER_RECORD* old = nullptr;
    if (m_peers.Lookup(key, old)) delete old;
    m_peers.SetAt(key, peer);
    return TRUE;
}

// The lock covers the lookup, not the use of the result. The pointer holds until AddPeer replaces
// that peer or FreePeers deletes it, and Close does the latter after worker and senders have
// finished.
PEER_RECORD* CMsgSocket::FindPeer(const char* host, int port, std::string* key) {
    std::string name = MakePeerKey(host, port);
    if (key) *key = name;
    CCriticalSectionLock guard(&m_lock);
    PEER_RECORD* peer = nullptr;
    return m_peers.Lookup(name, peer) ? peer : nullptr;
}

// Fallback for lookups that name no known peer. A stream connection has one peer, so the first is
// the right one whatever host text the caller gave.
PEER_RECORD* CMsgSocket::GetFirstPeer(std::string* key) {
    CCriticalSectionLock guard(&m_lock);
    POSITION pos = m_peers.GetStartPosition();
    if (!pos) return nullptr;
    std::string name;
    PEER_RECORD* peer = nullptr;
    m_peers.GetNextAssoc(pos, name, peer);
    if (key) *key = name;
    return peer;
}

// The map owns the record from here on, and FreePeers deletes it.
void CMsgSocket::SetPeer(const char* host, int port, PEER_RECORD* peer) {
    CCriticalSectionLock guard(&m_lock);
    m_peers.SetAt(MakePeerKey(host, port), peer);
}

// A raised count makes SendRecord and SendPieces refuse the peer. Nothing here lowers it again:
// Close goes on to delete these peers, and the next Open starts with a new one.
void CMsgSocket::AbortPeers() {
    CCriticalSectionLock guard(&m_lock);
    for (POSITION pos = m_peers.GetStartPosition(); pos;) {
        std::string key;
        PEER_RECORD* peer = nullptr;
        m_peers.GetNextAssoc(pos, key, peer);
        InterlockedIncrement(&peer->abortCount);
    }
}

void CMsgSocket::OnPeerGone() {
    // No reply can come any more: the requests that wait end now instead of at their time-out, and
    // new ones fail at once.
    InterlockedExchange(&m_peerGone, 1);
    AbortPeers();
    {
        CCriticalSectionLock guard(&m_lock);
        for (POSITION pos = m_peers.GetStartPosition(); pos;) {
            std::string key;
            PEER_RECORD* peer = nullptr;
            m_peers.GetNextAssoc(pos, key, peer);
            SetEvent(peer->replyEvent);
        }
    }
    WakeInlineReaders();
}

// The worker and the senders use bare peer pointers without holding m_lock, so this has to come
// after both have finished, as the end of Close does it.
void CMsgSocket::FreePeers() {
    CCriticalSectionLock guard(&m_lock);
    for (POSITION pos = m_peers.GetStartPosition(); pos;) {
        std::string key;
        PEER_RECORD* peer = nullptr;
        m_peers.GetNextAssoc(pos, key, peer);
        delete peer;
    }
    m_peers.RemoveAll();
    InterlockedExchange(&m_sendersInFlight, 0);
}

SOCKET CMsgSocket::GetSocket() {
    return m_socket;
}

DWORD CMsgSocket::GetConnectionId() {
    // Adding 0 is an atomic read; the other counters and flags shared between threads are read the
    // same way.
    return static_cast<DWORD>(InterlockedExchangeAdd(&m_connectionId, 0));
}

DWORD CMsgSocket::SetConnectionId(DWORD id) {
    return static_cast<DWORD>(InterlockedExchange(&m_connectionId, static_cast<LONG>(id)));
}

BOOL CMsgSocket::IsSocketValid() {
    return m_socket != INVALID_SOCKET && m_socket != 0 && IsSocketConnected(m_socket) ? TRUE : FALSE;
}

void CMsgSocket::Close() {
    // Wake everyone first and refuse new sends, then stop the worker for good, then wait for the
    // senders that were already under way; only then is anything freed.
    InterlockedExchange(&m_closing, 1);
    if (m_stopEvent) SetEvent(m_stopEvent);
    WakeInlineReaders();
    AbortPeers();
    if (m_thread) {
        // The worker may not have its queue yet: post again until it takes the quit and ends.
        while (WaitForSingleObject(m_thread, 10) == WAIT_TIMEOUT)
            PostThreadMessage(m_threadId, WM_QUIT, 0, 0);
        CloseHandle(m_thread);
        m_thread = nullptr;
        m_threadId = 0;
    }
    while (InterlockedExchangeAdd(&m_sendersInFlight, 0) > 0) {
        timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
    if (m_socket != INVALID_SOCKET) {
        closesocket(m_socket);
        m_socket = INVALID_SOCKET;
    }
    SetConnectionId(0);
    for (HANDLE* event : {&m_writableEvent, &m_stopEvent, &m_readyEvent}) {
        if (*event) CloseHandle(*event);
        *event = nullptr;
    }
    m_bytesReceived = 0;
    m_readEvents = 0;
    InterlockedExchange(&m_peerGone, 0);
    FreePeers();
}

// Must run on the worker thread: a window's messages go to the queue of the thread that created
// it, and ThreadMain reads that queue.
BOOL CMsgSocket::CreateSocketWindow() {
    m_socketWindow =
        CreateWindowEx(0, kSocketWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    return m_socketWindow ? TRUE : FALSE;
}

// Gives up when the stop event is set, when the worker has ended, or on the 51st failed post,
// which at 100 ms a round is after about 5 seconds.
BOOL CMsgSocket::WaitThreadReady(DWORD threadId) {
    int failures = 0;
    for (;;) {
        if (WaitForSingleObject(m_stopEvent, 100) == WAIT_OBJECT_0) return FALSE;
        // A worker that already ended will never answer.
        if (WaitForSingleObject(m_thread, 0) == WAIT_OBJECT_0) return FALSE;
        // A post succeeds once the thread has a message queue, and that is what decides. The ready
        // event is given up to 100 ms more, but its outcome does not change the result.
        if (PostThreadMessage(threadId, WM_SOCKET_THREAD_PING, 0, 0)) {
            WaitForSingleObject(m_readyEvent, 100);
            return TRUE;
        }
        if (++failures > 50) return FALSE;
    }
}

DWORD CMsgSocket::ThreadMain() {
    if (!CreateSocketWindow()) return 1;
    if (WSAAsyncSelect(m_socket, m_socketWindow, WM_SOCKET_EVENT, FD_READ | FD_WRITE | FD_CLOSE) != 0) {
        DestroyWindow(m_socketWindow);
        m_socketWindow = nullptr;
        return 1;
    }
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_SOCKET_THREAD_PING) {
            SetEvent(m_readyEvent);
        } else if (msg.message == WM_SOCKET_EVENT) {
            if (WSAGETSELECTERROR(msg.lParam) != 0) {
                if (WSAGETSELECTEVENT(msg.lParam) == FD_CLOSE) OnPeerGone();
                PostConnectionError();
                continue;
            }
            switch (WSAGETSELECTEVENT(msg.lParam)) {
                case FD_READ:
                    if (!OnRead()) PostConnectionError();
                    break;
                case FD_WRITE:
                    OnWritable();
                    break;
                case FD_CLOSE:
                    OnPeerGone();
                    PostConnectionClosed();
                    break;
            }
        } else {
            DispatchMessage(&msg);
        }
    }
    WSAAsyncSelect(m_socket, m_socketWindow, 0, 0);
    DestroyWindow(m_socketWindow);
    m_socketWindow = nullptr;
    return 0;
}

// Takes over both blocks, so the caller must not touch them afterwards. The window wins when both
// a window and a thread are set.
void CMsgSocket::Post(MSG_CONTEXT* context, MSG_RECORD* record) {
    WPARAM wParam = reinterpret_cast<WPARAM>(context);
    LPARAM lParam = reinterpret_cast<LPARAM>(record);
    // Only one receiver: two would each free the same blocks. The deleter frees them when the post
    // fails or the receiver's queue dies with them.
    if (m_notifyWindow)
        PostMessageOwned(m_notifyWindow, WM_SOCKET_MESSAGE, wParam, lParam, FreeSocketMessage);
    else
        PostThreadMessageOwned(m_notifyThread, WM_SOCKET_MESSAGE, wParam, lParam, FreeSocketMessage);
}

// Reports a local event in the shape of a server message: same window message, same two blocks,
// but with just the id set in the record and no data. Receivers can thus handle and free both
// kinds alike. Without a receiver nothing is allocated.
void CMsgSocket::PostPseudo(DWORD id) {
    if (!m_notifyWindow && !m_notifyThread) return;
    auto* context = new MSG_CONTEXT{};
    context->socket = static_cast<DWORD>(m_socket);
    context->connectionId = GetConnectionId();
    auto* record = new MSG_RECORD{};
    record->header.messageId = id;
    Post(context, record);
}

void CMsgSocket::PostConnectionError() {
    PostPseudo(NTF_CONNECTION_ERROR);
}

void CMsgSocket::PostConnectionClosed() {
    PostPseudo(NTF_CONNECTION_CLOSED);
}

// Releases a sender that SendAll parked because the socket's send buffer was full.
void CMsgSocket::OnWritable() {
    SetEvent(m_writableEvent);
}

int CMsgSocket::GetRecvBlockSize() {
    return kRecvBlockSize;
}

// Hook that sees the bytes before framing. FALSE leaves them in the peer's buffer as frame data;
// an override that returns TRUE has used them, and RecvAll drops them.
BOOL CMsgSocket::OnRawData(PEER_RECORD* /*peer*/, const BYTE* /*bytes*/, int /*count*/) {
    return FALSE;
}

// A stream read names no sender, so host and port come back empty and RecvAll settles on the first
// peer. The result is the byte count, 0 at the end of the stream or SOCKET_ERROR.
int CMsgSocket::RecvBytes(BYTE* buffer, int size, std::string* host, int* port) {
    if (host) host->clear();
    if (port) *port = 0;
    // Read events are held while a request reads for itself: no need to enable them per recv.
    if (t_readingInline) {
        // Must not block: when the previous read exactly filled its block, RecvAll reads again,
        // and there may be nothing more.
        ssize_t got = recv(static_cast<int>(m_socket), buffer, static_cast<size_t>(size), MSG_DONTWAIT);
        if (got >= 0) return static_cast<int>(got);
        WSASetLastError(WinsockErrorFromErrno(errno));
        return SOCKET_ERROR;
    }
    return WsRecv(m_socket, reinterpret_cast<char*>(buffer), size, 0);
}

int CMsgSocket::SendBytes(const BYTE* buffer, int size) {
    return WsSend(m_socket, reinterpret_cast<const char*>(buffer), size, 0);
}

int CMsgSocket::RecvAll() {
    // One recv takes up to kRecvBlocksPerRead blocks, straight into the receive buffer of the peer that
    // will most likely get them (a stream socket has one): a long message costs a few reads and no
    // extra copy.
    int unit = std::max(GetRecvBlockSize(), 0);
    int size = unit <= INT_MAX / kRecvBlocksPerRead ? unit * kRecvBlocksPerRead : unit;
    PEER_RECORD* guess = GetFirstPeer(nullptr);
    bool first = __atomic_load_n(&m_readEvents, __ATOMIC_SEQ_CST) == 1;
    BOOL ok = TRUE;
    int total = 0;
    for (;;) {
        std::string host;
        int port = 0;
        CByteBuffer* into = guess ? &guess->receive : nullptr;
        int before = into ? into->GetLength() : 0;
        BYTE* target = nullptr;
        if (into) {
            if (before + size > into->GetCapacity())
                into->Reserve(std::max(before + size, std::min(2 * into->GetCapacity(), INT_MAX / 2)));
            target = into->Extend(size);
            if (!target) into = nullptr;
        }
        if (!into) {
            m_recvBlock.resize(static_cast<size_t>(size));
            target = m_recvBlock.data();
        }
        int n = RecvBytes(target, size, &host, &port);
        if (into) into->Truncate(before + std::max(n, 0));
        if (n <= 0) break;
        PEER_RECORD* peer = FindPeer(host.c_str(), port, nullptr);
        if (!peer) peer = GetFirstPeer(nullptr);
        if (into && peer != guess) {
            // Read for another peer after all: moved out of the guessed buffer.
            m_recvBlock.assign(target, target + n);
            into->Truncate(before);
            into = nullptr;
            target = m_recvBlock.data();
        }
        if (!peer) continue;
        total += n;
        if (into) {
            if (OnRawData(peer, target, n)) into->Truncate(before);
        } else if (!OnRawData(peer, target, n)) {
            AppendGrowing(peer->receive, target, n);
        }
        __atomic_add_fetch(&m_bytesReceived, n, __ATOMIC_SEQ_CST);
        // Frames are taken after every read, so a hostile length is refused as soon as its word is in
        // and a peer that keeps the socket full never makes its buffer hold more than one largest
        // frame and one read. A bad frame ends this read.
        if (first) SignalFirstData(peer);
        if (!ProcessReceived(peer)) {
            ok = FALSE;
            break;
        }
        // A short read took all there was; whatever comes next brings its own FD_READ, since the recv
        // re-enabled it.
        if (n < size) break;
    }
    return ok ? total : -1;
}

BOOL CMsgSocket::OnRead() {
    CCriticalSectionLock guard(&m_recvLock);
    // A request that reads for itself takes the bytes; it reads once more when it stops, so nothing
    // that came meanwhile is left without an FD_READ.
    if (InterlockedExchangeAdd(&m_inlineReaders, 0) > 0) return TRUE;
    __atomic_add_fetch(&m_readEvents, 1, __ATOMIC_SEQ_CST);
    return RecvAll() >= 0 ? TRUE : FALSE;
}

// Reading on the requesting thread. The flag makes RecvBytes read directly and spares this thread
// waking itself. A framing error is posted as the worker would post it, and a result of 0 or less
// tells SendRecord to hand reading back.
int CMsgSocket::RecvInline() {
    CCriticalSectionLock guard(&m_recvLock);
    t_readingInline = true;
    int got = RecvAll();
    t_readingInline = false;
    if (got < 0) PostConnectionError();
    return got;
}

void CMsgSocket::SignalFirstData(PEER_RECORD* peer) {
    if (m_connectMode != CONNECT_WAIT_FIRST) return;
    peer->receive.Reset();
    SetEvent(peer->replyEvent);
}

// Borrows the peer's reply event, which SignalFirstData sets, and resets it afterwards so that a
// later request does not take it for a reply.
BOOL CMsgSocket::WaitFirstData(DWORD waitMs, const char* host, int port) {
    PEER_RECORD* peer = FindPeer(host, port, nullptr);
    if (!peer) peer = GetFirstPeer(nullptr);
    if (!peer) return FALSE;
    BOOL got = WaitForSingleObject(peer->replyEvent, waitMs) == WAIT_OBJECT_0 ? TRUE : FALSE;
    ResetEvent(peer->replyEvent);
    return got;
}

// Works through a run of frames, each a length word and a body of that many bytes. If 130 bytes
// are held and the first word says 96, one frame of 100 bytes is handled and the other 30 stay for
// the next read. FALSE reaches the owner as a connection error.
BOOL CMsgSocket::ProcessReceived(PEER_RECORD* peer) {
    CByteBuffer& buffer = peer->receive;
    // Whole packets are taken from the front; what they used is dropped once at the end.
    int used = 0;
    while (buffer.GetLength() - used >= 4) {
        BYTE* frame = buffer.GetAt(used);
        // A word above the signed range turns negative here and is then refused by the lower limit
        // below.
        int length = static_cast<int>(ReadLe32(frame));
        // Refused as soon as the word is read: a hostile length never makes the buffer grow, and a body
        // too short for its header is never read as one.
        if (length < kMinPacketBody || length > m_maxFragment + kPacketHeaderSize + 4) {
            buffer.Reset();
            return FALSE;
        }
        if (buffer.GetLength() - used < length + 4) break;
        if (!CheckPacket(frame + 4, length) || !DispatchPacket(frame + 4, length, peer)) {
            // What follows a bad frame cannot be trusted to start on a frame.
            buffer.Reset();
            return FALSE;
        }
        used += length + 4;
    }
    buffer.Consume(used);
    return TRUE;
}

// Changes the frame: the flag and CRC words are zeroed, since the sender computed the CRC with
// both at zero. A frame whose flag is 0 passes without a checksum test.
BOOL CMsgSocket::CheckPacket(BYTE* body, int length) {
    if (length < kMinPacketBody || length > m_maxFragment + kPacketHeaderSize + 4) return FALSE;
    if (ReadLe32(body + 8) == 0) return TRUE;
    DWORD expected = ReadLe32(body + 12);
    WriteLe32(body + 8, 0);
    WriteLe32(body + 12, 0);
    // The checksum covers the length word too, so the body must still lie directly behind it in
    // the buffer.
    return Crc().Compute(body - 4, length + 4) == expected ? TRUE : FALSE;
}

// The first fragment starts the buffer again with a context; each fragment is then stored behind
// its own length word, the form DecodeMessage takes apart. Callers pass fragments in unbroken
// order and discard the buffer on FALSE.
BOOL CMsgSocket::AppendPiece(CByteBuffer& buffer, const PACKET_HEADER& header, const BYTE* fragment, int n) {
    if (header.fragmentIndex == 1) {
        buffer.Reset();
        BYTE context[sizeof(MSG_CONTEXT)];
        WriteLe32(context, static_cast<DWORD>(m_socket));
        WriteLe32(context + 4, header.messageId);
        WriteLe32(context + 8, header.wantsReply);
        WriteLe32(context + 12, GetConnectionId());
        WriteLe32(context + 16, 0);
        WriteLe32(context + 20, 0);
        buffer.Append(context, sizeof context);
    }
    // The joined stream (what follows the context, less the fragment length words) is capped.
    int joined = buffer.GetLength() - static_cast<int>(sizeof(MSG_CONTEXT));
    // Counts the length words already stored. Before fragment 3, with pieces of 1000 and 500 held,
    // joined is 1508, and taking off 2 words of 4 bytes leaves 1500 to add n to.
    int pieces = static_cast<int>(header.fragmentIndex) - 1;
    if (joined - 4 * pieces + n > kMaxMessageStream) return FALSE;
    BYTE word[4];
    WriteLe32(word, static_cast<DWORD>(n));
    return AppendGrowing(buffer, word, 4) == 4 && AppendGrowing(buffer, fragment, n) == n ? TRUE : FALSE;
}

// FALSE means the peer broke the protocol, and the stream is then given up as unreadable. Frames
// that are merely late, repeated or out of place are dropped with TRUE, and the connection goes
// on.
BOOL CMsgSocket::DispatchPacket(const BYTE* body, int length, PEER_RECORD* peer) {
    PACKET_HEADER header;
    ReadPacketHeader(body, &header);
    if (header.kind != MSG_KIND_MESSAGE && header.kind != MSG_KIND_REPLY) return FALSE;
    // Read as signed numbers, so 0 and values with the top bit set are refused. Zero has to stay
    // out because messageId 0 means that nothing is being joined.
    if (static_cast<LONG>(header.messageId) <= 0 || static_cast<LONG>(header.fragmentIndex) <= 0)
        return FALSE;
    // The fragment's own length must agree with the frame's, so the later copy cannot run past the
    // body.
    int n = static_cast<int>(ReadLe32(body + kPacketHeaderSize));
    if (n != length - kPacketHeaderSize - 4) return FALSE;
    const BYTE* fragment = body + kPacketHeaderSize + 4;

    if (header.kind == MSG_KIND_MESSAGE) {
        if (peer->messageId == 0) {
            // No message is under way, so a fragment from the middle of one is skipped until an
            // index of 1 opens the next.
            if (header.fragmentIndex != 1) return TRUE;
            peer->messageId = header.messageId;
        } else if (header.messageId != peer->messageId || header.fragmentIndex != peer->lastIndex + 1) {
            // A gap or a foreign id discards the half-joined message together with this frame, and
            // joining starts again at a later fragment with index 1.
            peer->message.Reset();
            peer->messageId = 0;
            peer->lastIndex = 0;
            return TRUE;
        }
        if (!AppendPiece(peer->message, header, fragment, n)) {
            peer->message.Reset();
            peer->messageId = 0;
            peer->lastIndex = 0;
            return FALSE;
        }
        peer->lastIndex = header.fragmentIndex;
        if (header.lastFragment) {
            DeliverMessage(peer->message.GetAt(0), peer->message.GetLength(), peer);
            peer->message.Reset();
            peer->messageId = 0;
            peer->lastIndex = 0;
        }
        return TRUE;
    }

    // A request that timed out leaves its expectation standing, so its late reply is still joined
    // here and dropped in DeliverReply. With no expectation at all, a reply counts as a protocol
    // error.
    DWORD expected = GetExpectedReply(peer);
    if (expected == 0) return FALSE;
    // Ids grow with each send on the peer. If 7 is expected, a reply to 5 belongs to an older
    // request and is ignored, while one to 8 answers nothing that was asked and is an error.
    if (header.messageId < expected) return TRUE;
    if (header.messageId > expected) {
        ExpectReply(0, peer, expected);
        return FALSE;
    }
    CScratchBuffer complete(CScratchBuffer::RECV_MESSAGE);
    {
        CCriticalSectionLock guard(&peer->reassemblyLock);
        // The expectation may have moved on since it was read: then this reply is a late one.
        if (peer->expectedReply != header.messageId) return TRUE;
        // After fragment 2, another 2 is ignored as a repeat, 3 is appended and 4 is refused as a
        // gap.
        if (header.fragmentIndex <= peer->lastReplyIndex) return TRUE;
        if (header.fragmentIndex > peer->lastReplyIndex + 1 ||
            !AppendPiece(peer->replyBuffer, header, fragment, n)) {
            guard.Unlock();
            ExpectReply(0, peer, expected);
            return FALSE;
        }
        peer->lastReplyIndex = header.fragmentIndex;
        // Taken out under the lock: a new request may empty the buffer as soon as it is released.
        if (header.lastFragment) complete->Swap(peer->replyBuffer);
    }
    if (complete->GetLength() > 0) DeliverReply(complete->GetAt(0), complete->GetLength(), peer);
    return TRUE;
}

// Without a receiver the message is dropped before the cost of decoding. Otherwise Post takes over
// both blocks.
BOOL CMsgSocket::DeliverMessage(const BYTE* buffer, int length, PEER_RECORD* /*peer*/) {
    if (!m_notifyWindow && !m_notifyThread) return TRUE;
    Codec codec = GetCodec();
    MSG_CONTEXT* context = nullptr;
    MSG_RECORD* record = nullptr;
    if (!DecodeMessage(buffer, length, &context, &record, codec.key, codec.keyBits, codec.cipherMode,
                       codec.compressMode, m_maxFragment))
        return FALSE;
    Post(context, record);
    return TRUE;
}

// Hands a finished reply to its request. The id comes from the context that AppendPiece wrote from
// the frame header. A reply that does not decode wakes nobody, so its request waits on until its
// time is up.
BOOL CMsgSocket::DeliverReply(const BYTE* buffer, int length, PEER_RECORD* peer) {
    Codec codec = GetCodec();
    MSG_CONTEXT* context = nullptr;
    MSG_RECORD* record = nullptr;
    BOOL decoded = DecodeMessage(buffer, length, &context, &record, codec.key, codec.keyBits,
                                 codec.cipherMode, codec.compressMode, m_maxFragment);
    DWORD id = decoded ? context->messageId : 0;
    delete context;
    if (decoded) {
        CCriticalSectionLock guard(&peer->replyLock);
        // Only the request that still waits gets it; a reply whose request gave up is dropped.
        if (peer->waitingReply == id) {
            FreeMsgRecordData(&peer->reply);
            MoveRecord(&peer->reply, record);
            peer->replyId = id;
        }
        // After a hand-over the record is empty and this frees nothing; otherwise it releases the
        // data of a reply that came too late.
        FreeMsgRecordData(record);
        delete record;
    }
    if (!decoded) return FALSE;
    // Cleared only while it still names this reply, so an expectation set by a newer request
    // survives. The event follows last, when replyId and the data are already in place for the
    // waiter to find.
    ExpectReply(0, peer, id);
    SetEvent(peer->replyEvent);
    WakeInlineReaders();
    return TRUE;
}

// A non-zero id arms the peer for one reply and empties the joining buffer; zero disarms it. With
// onlyIf 7, a clear does nothing once 8 is expected. Disarming leaves waitingReply alone, because
// SendRecord still needs it to collect or refuse the reply.
void CMsgSocket::ExpectReply(DWORD messageId, PEER_RECORD* peer, DWORD onlyIf) {
    {
        CCriticalSectionLock guard(&peer->reassemblyLock);
        if (messageId == 0 && onlyIf != 0 && peer->expectedReply != onlyIf) return;
        peer->expectedReply = messageId;
        peer->replyBuffer.Reset();
        peer->lastReplyIndex = 0;
    }
    if (messageId != 0) {
        CCriticalSectionLock guard(&peer->replyLock);
        peer->waitingReply = messageId;
    }
}

DWORD CMsgSocket::GetExpectedReply(PEER_RECORD* peer) {
    CCriticalSectionLock guard(&peer->reassemblyLock);
    return peer->expectedReply;
}

int CMsgSocket::Split(CByteBuffer& stream, CByteBuffer& fragments, int maxFragment) {
    return SplitPacket(stream, fragments, maxFragment);
}

int CMsgSocket::Decompose(CByteBuffer& fragments, CByteBuffer& stream, int maxFragment) {
    return DecomposePacket(fragments, stream, maxFragment);
}

// Sends a length word and the bytes as they are, with no header, codec or CRC. The result includes
// the 4 bytes of the word, and 0 means that the block could not be built.
int CMsgSocket::SendRaw(const BYTE* bytes, int length) {
    CByteBuffer block;
    BYTE word[4];
    WriteLe32(word, static_cast<DWORD>(length));
    block.Append(word, 4);
    if (length > 0 && block.Append(bytes, length) != length) return 0;
    return SendAll(block.GetAt(0), block.GetLength());
}

// May return less than length, so callers compare the two. Concurrent senders need the peer's
// sendLock around it, or their frames would mix when a write is partial.
int CMsgSocket::SendAll(const BYTE* buffer, int length) {
    int sent = 0;
    while (sent < length) {
        int n = SendBytes(buffer + sent, length - sent);
        if (n > 0) {
            sent += n;
            continue;
        }
        // A full send buffer is the one error waited out. Each stall gets up to a second for the
        // writable event; a timeout or the stop event ends the send short.
        if (n == 0 || WSAGetLastError() != WSAEWOULDBLOCK) break;
        HANDLE events[2] = {m_writableEvent, m_stopEvent};
        if (WaitForMultipleObjects(2, events, FALSE, 1000) != WAIT_OBJECT_0) break;
    }
    return sent;
}

namespace {

// [u32 n + 56][header][u32 n][fragment] appended to `frames`, with the CRC when asked for.
bool AppendFrame(CByteBuffer& frames, const BYTE* fragment, int n, PACKET_HEADER& header, bool crc) {
    // With the 52-byte header, a fragment of 10 bytes gives a length word of 66 and a frame of 70
    // bytes, as the word does not count itself.
    BYTE* frame = frames.Extend(n + kFrameOverhead);
    if (!frame) return false;
    WriteLe32(frame, static_cast<DWORD>(n + kPacketHeaderSize + 4));
    // The header is reused from frame to frame, so the values left by the previous one must go.
    // The CRC is also defined over a frame in which both words are zero.
    header.crcFlag = 0;
    header.crc = 0;
    WritePacketHeader(header, frame + 4);
    WriteLe32(frame + 4 + kPacketHeaderSize, static_cast<DWORD>(n));
    if (n > 0) std::memcpy(frame + kFrameOverhead, fragment, static_cast<size_t>(n));
    if (crc) {
        // Computed when the rest of the frame is complete, then written into the finished bytes.
        // CheckPacket zeroes the same two words before it repeats the sum.
        header.crc = Crc().Compute(frame, n + kFrameOverhead);
        header.crcFlag = 1;
        WriteLe32(frame + 4 + 8, header.crcFlag);
        WriteLe32(frame + 4 + 12, header.crc);
    }
    return true;
}

}  // namespace

BOOL CMsgSocket::SendPacket(const BYTE* fragment, int n, PACKET_HEADER& header, BOOL crcFlag,
                            const char* /*host*/, int /*port*/) {
    if (m_socket == INVALID_SOCKET || m_socket == 0) return FALSE;
    CScratchBuffer frame(CScratchBuffer::SEND_FRAMES);
    if (!AppendFrame(*frame, fragment, n, header, crcFlag == 1 || m_alwaysCrc)) return FALSE;
    return SendAll(frame->GetAt(0), frame->GetLength()) == frame->GetLength() ? TRUE : FALSE;
}

// Expects the run of length words and fragments that Split makes. It draws the message id and
// passes it out, so that SendRecord can recognise the reply or withdraw the expectation when
// sending fails.
BOOL CMsgSocket::SendPieces(CByteBuffer& fragments, BOOL wantsReply, BOOL crcFlag, const char* host, int port,
                            DWORD* messageId) {
    PEER_RECORD* peer = FindPeer(host, port, nullptr);
    if (!peer) peer = GetFirstPeer(nullptr);
    if (!peer || InterlockedExchangeAdd(&peer->abortCount, 0) > 0) return FALSE;
    if (m_socket == INVALID_SOCKET || m_socket == 0 || !IsSocketValid()) return FALSE;
    PACKET_HEADER header{};
    header.kind = MSG_KIND_MESSAGE;
    header.wantsReply = wantsReply ? 1 : 0;
    DWORD id = static_cast<DWORD>(InterlockedIncrement(&peer->nextMessageId));
    if (messageId) *messageId = id;
    // Armed before the first byte leaves, since a quick reply would otherwise meet no expectation
    // and count as a protocol error.
    if (wantsReply) ExpectReply(id, peer);
    header.messageId = id;

    // All frames of the message go out in one write: fewer system calls, and the peer never waits
    // for the rest of a message that is already framed.
    const BYTE* bytes = fragments.GetAt(0);
    int total = fragments.GetLength();
    CScratchBuffer frames(CScratchBuffer::SEND_FRAMES);
    // Upper estimate, in 64 bits so it cannot overflow. For 10000 bytes and a fragment limit of
    // 4000 it allows three frames of 60 extra bytes, 10180 in all.
    long long framed = static_cast<long long>(total) +
                       (static_cast<long long>(total) / std::max(m_maxFragment, 1) + 1) * kFrameOverhead;
    if (framed > INT_MAX || !frames->Reserve(static_cast<int>(framed))) return FALSE;
    int position = 0;
    while (position + 4 <= total) {
        int n = static_cast<int>(ReadLe32(bytes + position));
        if (n < 0 || n > total - position - 4) return FALSE;
        // The sequence number runs on across the peer's messages, while fragmentIndex starts at 1
        // for each message, because the header was zeroed and is counted up before use.
        header.sequence = static_cast<DWORD>(InterlockedIncrement(&peer->nextSequence));
        ++header.fragmentIndex;
        header.lastFragment = position + 4 + n >= total ? 1 : 0;
        if (!AppendFrame(*frames, bytes + position + 4, n, header, crcFlag == 1 || m_alwaysCrc)) return FALSE;
        position += 4 + n;
    }
    if (frames->GetLength() == 0) return TRUE;
    if (m_socket == INVALID_SOCKET || m_socket == 0) return FALSE;
    // Held for the write alone: framing runs in parallel, but the frames of one message must reach
    // the stream without another's between them.
    CCriticalSectionLock guard(&peer->sendLock);
    return SendAll(frames->GetAt(0), frames->GetLength()) == frames->GetLength() ? TRUE : FALSE;
}

BOOL CMsgSocket::SendRecord(const MSG_CONTEXT* context, const MSG_RECORD* request, MSG_RECORD* reply,
                            BOOL* timedOut, DWORD timeoutMs, int cipherMode, int compressMode, BOOL crcFlag,
                            const char* host, int port) {
    InterlockedIncrement(&m_sendersInFlight);
    struct InFlight {
        volatile LONG* count;
        ~InFlight() { InterlockedDecrement(count); }
    } inFlight{&m_sendersInFlight};
    if (timedOut) *timedOut = FALSE;
    if (InterlockedExchangeAdd(&m_closing, 0) != 0 || !context || !request) return FALSE;
    PEER_RECORD* peer = FindPeer(host, port, nullptr);
    if (!peer) peer = GetFirstPeer(nullptr);
    if (!peer || InterlockedExchangeAdd(&peer->abortCount, 0) > 0) return FALSE;
    bool wants = context->wantsReply != 0;
    CCriticalSectionLock requestGuard(&peer->requestLock, wants ? TRUE : FALSE);

    CScratchBuffer streamScratch(CScratchBuffer::SEND_STREAM);
    CByteBuffer& stream = *streamScratch;
    BYTE head[sizeof(MSG_HEADER) + 4];
    const DWORD* words = &request->header.reserved0;
    for (int i = 0; i < 6; ++i) WriteLe32(head + 4 * i, words[i]);
    WriteLe32(head + sizeof(MSG_HEADER), request->dataLength);
    if (request->dataLength > static_cast<DWORD>(kMaxMessageStream) ||
        !stream.Reserve(sizeof head + request->dataLength + kLayerPrefixSize))
        return FALSE;
    stream.Append(head, sizeof head);
    if (request->dataLength > 0) {
        if (!request->data) return FALSE;
        stream.Append(request->data, static_cast<int>(request->dataLength));
    }
    Codec codec = GetCodec();
    CPacketCodec packetCodec(codec.key, codec.keyBits, cipherMode ? cipherMode : codec.cipherMode,
                             compressMode ? compressMode : codec.compressMode);
    if (!packetCodec.Transform(stream, CODEC_ENCODE)) return FALSE;
    CScratchBuffer fragmentScratch(CScratchBuffer::SEND_FRAGMENTS);
    CByteBuffer& fragments = *fragmentScratch;
    Split(stream, fragments, m_maxFragment);

    // The first data of a connection that waits for it belongs to the worker (it is dropped there).
    bool readInline = wants && m_wakeFd >= 0 &&
                      (m_connectMode != CONNECT_WAIT_FIRST ||
                       __atomic_load_n(&m_readEvents, __ATOMIC_SEQ_CST) > 0);
    DWORD slice = dynamic_cast<ManualClock*>(&CurrentClock()) ? kInlineManualSliceMs : kInlineSliceMs;
    // Held before the request goes out, so that its reply never wakes the poller. While this thread
    // reads, the poller leaves the socket alone and the worker skips an FD_READ that was on its way;
    // leaving gives the socket back to the worker with FD_READ enabled again (in this order, so that
    // no event is skipped after the last read here).
    if (readInline) {
        InterlockedIncrement(&m_inlineReaders);
        WsHoldReadEvents(m_socket, TRUE);
    }
    struct InlineReader {
        CMsgSocket* socket;
        bool active;
        void Leave() {
            if (!active) return;
            active = false;
            InterlockedDecrement(&socket->m_inlineReaders);
            WsHoldReadEvents(socket->m_socket, FALSE);
        }
        ~InlineReader() { Leave(); }
    } inlineReader{this, readInline};
    // Only a request that waits resets the event: a plain send from another thread must not swallow
    // the wake-up of a request that is waiting.
    if (wants) ResetEvent(peer->replyEvent);
    DWORD id = 0;
    if (!SendPieces(fragments, wants ? TRUE : FALSE, crcFlag, host, port, &id)) {
        if (wants) {
            ExpectReply(0, peer, id);
            CCriticalSectionLock guard(&peer->replyLock);
            if (peer->waitingReply == id) peer->waitingReply = 0;
        }
        return FALSE;
    }
    if (!wants) return TRUE;

    uint64_t deadline = CurrentClock().NowMs() + timeoutMs;
    for (;;) {
        uint64_t now = CurrentClock().NowMs();
        DWORD left =
            timeoutMs == INFINITE ? INFINITE : (now >= deadline ? 0 : static_cast<DWORD>(deadline - now));
        HANDLE events[2] = {m_stopEvent, peer->replyEvent};
        DWORD result = WaitForMultipleObjects(2, events, FALSE, readInline ? 0 : left);
        if (result == WAIT_TIMEOUT && readInline && left != 0) {
            // Nothing to read although poll said so (the stream ended) or a framing error: from
            // here on the worker reads and the events alone tell.
            if (WaitReadableOrWoken(std::min(left, slice)) && RecvInline() <= 0) {
                readInline = false;
                inlineReader.Leave();
            }
            continue;
        }
        CCriticalSectionLock guard(&peer->replyLock);
        if (result == WAIT_OBJECT_0 + 1 && peer->replyId == id) {
            if (reply) {
                FreeMsgRecordData(reply);
                MoveRecord(reply, &peer->reply);
            } else {
                FreeMsgRecordData(&peer->reply);
            }
            peer->replyId = 0;
            peer->waitingReply = 0;
            return TRUE;
        }
        bool gone = InterlockedExchangeAdd(&m_peerGone, 0) != 0;
        if (result == WAIT_OBJECT_0 + 1 && !gone) {
            // Woken by a reply that is not this request's: keep waiting for the rest of the time.
            ResetEvent(peer->replyEvent);
            // A close that came meanwhile set its flag before the event this reset cleared.
            gone = InterlockedExchangeAdd(&m_peerGone, 0) != 0;
            if (left != 0 && !gone) continue;
        }
        // Given up: a late reply to this request is dropped, never handed to the next one.
        if (peer->waitingReply == id) peer->waitingReply = 0;
        if (peer->replyId == id) {
            FreeMsgRecordData(&peer->reply);
            peer->replyId = 0;
        }
        // A connection that closed under the request is a failure, not a time-out.
        if (timedOut && !gone) *timedOut = TRUE;
        return FALSE;
    }
}
