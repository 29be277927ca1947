// The message transport over one TCP connection: the greeting, a worker thread with a hidden window
// for the socket's network events, packet framing with length and CRC-32 checks, fragment reassembly,
// the codec layers, replies matched to their requests, and server messages handed to the program as
// heap records posted in WM_SOCKET_MESSAGE.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "net/util.h"
#include "platform/base/collections.h"
#include "platform/base/sync.h"
#include "platform/base/types.h"
#include "platform/user/kernel.h"
#include "platform/user/user.h"
#include "platform/user/winsock.h"

struct sockaddr_in;

// wParam a heap MSG_CONTEXT, lParam a heap MSG_RECORD; the receiver frees both (FreeSocketMessage).
inline constexpr UINT WM_SOCKET_MESSAGE = 0x7E9;
// The socket's network events, to the worker's socket window.
inline constexpr UINT WM_SOCKET_EVENT = 0x2B11;
// Open's question to the worker whether its queue is up.
inline constexpr UINT WM_SOCKET_THREAD_PING = 0x2B12;

inline constexpr DWORD MSG_KIND_MESSAGE = 1;
inline constexpr DWORD MSG_KIND_REPLY = 2;

// Pseudo-notifications the socket posts itself: a record with this id, no data.
inline constexpr DWORD NTF_CONNECTION_CLOSED = 1;
inline constexpr DWORD NTF_CONNECTION_ERROR = 2;

inline constexpr int CONNECT_GREETING = 0;
inline constexpr int CONNECT_WAIT_FIRST = 1;

inline constexpr char kSocketWindowClass[] = "Kzr Socket Window";

// Frame: [u32 L][PACKET_HEADER][u32 n][n fragment bytes] with L = n + 56.
inline constexpr int kPacketHeaderSize = 52;
inline constexpr int kFrameOverhead = 60;
inline constexpr int kGameMaxFragment = 4000;
inline constexpr int kRecvBlockSize = 4096;
// Blocks one read may take at once.
inline constexpr int kRecvBlocksPerRead = 16;
// The joined layered stream of one message may not exceed this; a longer one is a bad frame.
inline constexpr int kMaxMessageStream = 1 << 20;

// Wire layout of the 13 little-endian words after the length word.
struct PACKET_HEADER {
    DWORD kind;
    DWORD sequence;
    DWORD crcFlag;
    DWORD crc;
    DWORD reserved1;
    DWORD reserved2;
    DWORD messageId;
    DWORD fragmentIndex;
    DWORD lastFragment;
    DWORD reserved3;
    DWORD wantsReply;
    DWORD reserved4;
    DWORD reserved5;
};
static_assert(sizeof(PACKET_HEADER) == kPacketHeaderSize);
static_assert(offsetof(PACKET_HEADER, crc) == 12);
static_assert(offsetof(PACKET_HEADER, messageId) == 24);
static_assert(offsetof(PACKET_HEADER, wantsReply) == 40);

void ReadPacketHeader(const BYTE* bytes, PACKET_HEADER* header);
void WritePacketHeader(const PACKET_HEADER& header, BYTE* bytes);

// Opens every message stream: +4 the application's message id (request id, notification id or reply
// code); the rest is kept as it came.
struct MSG_HEADER {
    DWORD reserved0;
    DWORD messageId;
    DWORD reserved[4];
};
static_assert(sizeof(MSG_HEADER) == 24);

// In memory only. `data` is a malloc block of dataLength bytes (null when 0).
struct MSG_RECORD {
    MSG_HEADER header;
    DWORD dataLength;
    BYTE* data;
};

// Six words, also the head of a reassembly buffer. Socket handles are descriptors here and fit a word.
struct MSG_CONTEXT {
    DWORD socket;
    DWORD messageId;
    DWORD wantsReply;
    DWORD connectionId;
    DWORD reserved[2];
};
static_assert(sizeof(MSG_CONTEXT) == 24);

// One connected peer. Locks: requestLock (a whole request that waits for its reply) may be held while
// taking sendLock, reassemblyLock or replyLock; no other two are ever held together.
struct PEER_RECORD {
    PEER_RECORD();
    ~PEER_RECORD();
    PEER_RECORD(const PEER_RECORD&) = delete;
    PEER_RECORD& operator=(const PEER_RECORD&) = delete;

    volatile LONG abortCount = 0;
    HANDLE replyEvent = nullptr;
    // The reply for the request that waits: stored only when replyId is the id still waited for.
    MSG_RECORD reply{};
    DWORD replyId = 0;
    DWORD waitingReply = 0;
    CRITICAL_SECTION replyLock;
    CByteBuffer receive;
    CByteBuffer message;
    DWORD messageId = 0;
    DWORD lastIndex = 0;
    CRITICAL_SECTION reassemblyLock;
    CByteBuffer replyBuffer;
    DWORD expectedReply = 0;
    DWORD lastReplyIndex = 0;
    volatile LONG nextMessageId = 0;
    volatile LONG nextSequence = 0;
    // Frames of one message leave together; requests that wait go one at a time.
    CRITICAL_SECTION sendLock;
    CRITICAL_SECTION requestLock;
};

class CMsgSocket {
public:
    // The key is copied (at most 32 bytes). Nothing is connected yet.
    CMsgSocket(const BYTE* key, int keyBits, int cipherMode, int compressMode, BOOL alwaysCrc,
               int maxFragment);
    // Closes what is still open.
    virtual ~CMsgSocket();
    CMsgSocket(const CMsgSocket&) = delete;
    CMsgSocket& operator=(const CMsgSocket&) = delete;

    // Connects within `timeoutSeconds` (a refused connect fails at once), sends the greeting in mode
    // CONNECT_GREETING and starts the worker. 1 on success; 0 with everything closed.
    virtual BOOL Connect(const char* host, int port, int timeoutSeconds, HWND notifyWindow,
                         DWORD notifyThread, int connectMode, const BYTE* greeting, int greetingLength,
                         DWORD firstDataWaitMs);
    // Stops the worker (and waits for it), wakes and waits for the senders in flight, then closes the
    // socket and frees peers and events. Any time, more than once.
    virtual void Close();
    // Open on a socket that is already connected.
    virtual BOOL Attach(SOCKET socket, HWND notifyWindow, DWORD notifyThread, int connectMode,
                        const BYTE* greeting, int greetingLength, DWORD firstDataWaitMs, const char* host,
                        int port, int timeoutSeconds);
    // Sends `request` as one message. With context->wantsReply the call waits up to timeoutMs for the
    // reply to this very message (stop event: give up) and moves it into `reply` (the caller frees its
    // data). Cipher and compression modes of 0 stand for the stored ones. 1 on success; 0 otherwise,
    // *timedOut 1 only when the wait ran out or the socket was closed meanwhile.
    virtual BOOL SendRecord(const MSG_CONTEXT* context, const MSG_RECORD* request, MSG_RECORD* reply,
                            BOOL* timedOut, DWORD timeoutMs, int cipherMode, int compressMode, BOOL crcFlag,
                            const char* host, int port);
    virtual SOCKET GetSocket();
    virtual DWORD GetConnectionId();
    virtual DWORD SetConnectionId(DWORD id);
    virtual BOOL IsSocketValid();
    virtual BOOL SetCodec(const BYTE* key, int keyBits, int cipherMode, int compressMode);
    virtual BOOL Open(SOCKET socket, HWND notifyWindow, DWORD notifyThread, int connectMode,
                      const BYTE* greeting, int greetingLength, DWORD firstDataWaitMs, const char* host,
                      int port, int timeoutSeconds, BOOL attach);
    virtual void AbortPeers();
    // The other end closed: wakes the requests that wait for replies.
    void OnPeerGone();
    // The other end closed and its notification went (or goes) to the window; cleared by Close.
    BOOL IsPeerGone() { return InterlockedExchangeAdd(&m_peerGone, 0) != 0 ? TRUE : FALSE; }
    virtual void FreePeers();
    virtual BOOL AddPeer(const char* host, int port);
    virtual PEER_RECORD* FindPeer(const char* host, int port, std::string* key);
    virtual PEER_RECORD* GetFirstPeer(std::string* key);
    virtual void SetPeer(const char* host, int port, PEER_RECORD* peer);
    virtual SOCKET CreateSocket();
    virtual BOOL ConnectSocket(const char* host, int port, int timeoutSeconds, BOOL attach);
    virtual BOOL BindSocket(const char* host, int port);
    virtual BOOL CreateSocketWindow();
    virtual BOOL WaitThreadReady(DWORD threadId);
    virtual DWORD ThreadMain();
    virtual BOOL CheckPacket(BYTE* body, int length);
    virtual BOOL DispatchPacket(const BYTE* body, int length, PEER_RECORD* peer);
    virtual BOOL DeliverMessage(const BYTE* buffer, int length, PEER_RECORD* peer);
    virtual BOOL DeliverReply(const BYTE* buffer, int length, PEER_RECORD* peer);
    virtual void PostConnectionError();
    virtual void PostConnectionClosed();
    virtual BOOL OnRead();
    virtual void OnWritable();
    virtual BOOL SendPieces(CByteBuffer& fragments, BOOL wantsReply, BOOL crcFlag, const char* host, int port,
                            DWORD* messageId);
    virtual BOOL SendPacket(const BYTE* fragment, int n, PACKET_HEADER& header, BOOL crcFlag,
                            const char* host, int port);
    virtual int SendRaw(const BYTE* bytes, int length);
    // One recv into `buffer`; a connected stream reports no address (empty host, port 0).
    virtual int RecvBytes(BYTE* buffer, int size, std::string* host, int* port);
    virtual int SendBytes(const BYTE* buffer, int size);
    virtual int RecvAll();
    virtual int SendAll(const BYTE* buffer, int length);
    virtual int GetRecvBlockSize();
    // Takes a received block before it is buffered (1: taken). The transport takes none.
    virtual BOOL OnRawData(PEER_RECORD* peer, const BYTE* bytes, int count);
    // Sets (or with 0 clears) the reply expected on `peer`; clearing with `onlyIf` clears only when
    // that id is still the one expected.
    virtual void ExpectReply(DWORD messageId, PEER_RECORD* peer, DWORD onlyIf = 0);
    virtual DWORD GetExpectedReply(PEER_RECORD* peer);
    virtual BOOL AppendPiece(CByteBuffer& buffer, const PACKET_HEADER& header, const BYTE* fragment, int n);
    virtual BOOL WaitFirstData(DWORD waitMs, const char* host, int port);
    virtual void SignalFirstData(PEER_RECORD* peer);
    virtual int Split(CByteBuffer& stream, CByteBuffer& fragments, int maxFragment);
    virtual int Decompose(CByteBuffer& fragments, CByteBuffer& stream, int maxFragment);

    // Read-only views for the owner: bytes received and FD_READ events handled since Open.
    LONG GetBytesReceived() const { return __atomic_load_n(&m_bytesReceived, __ATOMIC_SEQ_CST); }
    LONG GetReadEventCount() const { return __atomic_load_n(&m_readEvents, __ATOMIC_SEQ_CST); }

protected:
    struct Codec {
        BYTE key[32];
        int keyBits;
        int cipherMode;
        int compressMode;
    };
    Codec GetCodec();
    // Processes what the peer's receive buffer holds; 0 after a framing error (the buffer is dropped).
    BOOL ProcessReceived(PEER_RECORD* peer);
    void Post(MSG_CONTEXT* context, MSG_RECORD* record);
    void PostPseudo(DWORD id);

    SOCKET m_socket = INVALID_SOCKET;
    volatile LONG m_connectionId = 0;
    // The read block, used under the receive lock only.
    std::vector<BYTE> m_recvBlock;
    BYTE m_key[32] = {};
    int m_keyBits = 0;
    int m_cipherMode = 0;
    int m_compressMode = 0;
    BOOL m_alwaysCrc = FALSE;
    int m_maxFragment = kGameMaxFragment;
    int m_connectMode = CONNECT_GREETING;
    HWND m_notifyWindow = nullptr;
    DWORD m_notifyThread = 0;
    HANDLE m_thread = nullptr;
    DWORD m_threadId = 0;
    HANDLE m_stopEvent = nullptr;
    HANDLE m_writableEvent = nullptr;
    HWND m_socketWindow = nullptr;
    HANDLE m_readyEvent = nullptr;
    LONG m_bytesReceived = 0;
    LONG m_readEvents = 0;
    CRITICAL_SECTION m_lock;
    CMap<std::string, const std::string&, PEER_RECORD*, PEER_RECORD*> m_peers;
    volatile LONG m_sendersInFlight = 0;
    // Set by Close before it waits for the senders; a sender that sees it leaves at once.
    volatile LONG m_closing = 0;

private:
    // A request that waits for its reply reads the socket itself, so the reply costs no thread
    // hand-over; the worker still reads whatever comes while nobody waits. One reader at a time.
    BOOL WaitReadableOrWoken(DWORD ms);
    // RecvAll by a waiting request under the receive lock; a framing error is posted as the worker
    // would.
    int RecvInline();
    void WakeInlineReaders();
    CRITICAL_SECTION m_recvLock;
    // Wakes a request that waits in poll when the worker delivered its reply or Close began (-1: none,
    // the request then waits on its events only).
    int m_wakeFd = -1;
    volatile LONG m_inlineReaders = 0;
    volatile LONG m_peerGone = 0;
};

// Process-wide, first value 1, never reused.
DWORD NextConnectionId();
// "host:port", a null host taken as empty.
std::string MakePeerKey(const char* host, int port);
// Empty host: INADDR_ANY; a dotted address; else a name lookup (IPv4). FALSE with WSAEINVAL when the
// name does not resolve.
BOOL ResolveAddress(const char* host, int port, sockaddr_in* address);
// Seconds connected; -1 for an invalid socket, a failed query or a socket without a peer.
int GetConnectSeconds(SOCKET socket);
BOOL IsSocketConnected(SOCKET socket);
void FreeMsgRecordData(MSG_RECORD* record);
// Copies the record and duplicates its data block. FALSE when out of memory (destination cleared).
BOOL CopyMsgRecord(MSG_RECORD* destination, const MSG_RECORD* source);
// A joined reassembly buffer (MSG_CONTEXT, then [u32 n][n bytes] fragments) into a new context and a
// new record. FALSE, with nothing allocated, when any layer or length is wrong.
BOOL DecodeMessage(const BYTE* buffer, int length, MSG_CONTEXT** context, MSG_RECORD** record,
                   const BYTE* key, int keyBits, int cipherMode, int compressMode, int maxFragment);
// Frees a WM_SOCKET_MESSAGE's context, record data and record; also the deleter its posts carry.
void FreeSocketMessage(UINT message, WPARAM wParam, LPARAM lParam);

// The class "Kzr Socket Window" (default procedure, arrow cursor, COLOR_WINDOW + 1). TRUE also when it
// is registered already.
BOOL RegisterSocketWindowClass();
void UnregisterSocketWindowClass();
