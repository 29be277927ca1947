#include "peers/server/server_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "net/crc32.h"
#include "peers/server/default_answers.h"
#include "net/msg_socket.h"
#include "net/util.h"

namespace {

// "0aff" gives the bytes 0x0a and 0xff, and empty text gives no bytes and succeeds. An odd length
// or a character that stops the number parse fails; bytes may then hold the pairs before it.
bool ParseHex(const std::string& hex, std::vector<BYTE>* bytes) {
    if (hex.size() % 2) return false;
    bytes->clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        char* end = nullptr;
        std::string pair = hex.substr(i, 2);
        long value = std::strtol(pair.c_str(), &end, 16);
        if (*end) return false;
        bytes->push_back(static_cast<BYTE>(value));
    }
    return true;
}

// Deterministic contents for size=N, the same on both sides of a test.
std::vector<BYTE> Pattern(size_t n) {
    // The first bytes are 7, 138 and 13 (269 cut to eight bits). As 131 is odd, a value repeats
    // only after 256 bytes, which makes shifted or lost pieces show.
    std::vector<BYTE> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<BYTE>((i * 131 + 7) & 0xFF);
    return bytes;
}

// Built on first use and then shared by the session threads; the language makes that first
// construction happen once even when threads race for it.
const CCrc32& Crc() {
    static const CCrc32 crc;
    return crc;
}

// Reads a session's stream through one buffer: a frame usually costs one recv, not two.
class StreamReader {
public:
    explicit StreamReader(int fd) : m_fd(fd), m_buffer(1 << 16) {}
    // Blocks until all n bytes are there. False means the stream ended or failed, and the bytes
    // copied before that are gone from the reader, so the caller has to give up the stream.
    bool Read(BYTE* out, size_t n) {
        while (n > 0) {
            // Refilled only when it is used up, so unread bytes are never overwritten.
            if (m_start == m_end) {
                ssize_t r = recv(m_fd, m_buffer.data(), m_buffer.size(), 0);
                if (r < 0 && errno == EINTR) continue;
                if (r <= 0) return false;
                m_start = 0;
                m_end = static_cast<size_t>(r);
            }
            size_t take = std::min(n, m_end - m_start);
            std::memcpy(out, m_buffer.data() + m_start, take);
            m_start += take;
            out += take;
            n -= take;
        }
        return true;
    }
    // The next n bytes where they lie in the buffer, when it holds them all (then they count as read);
    // nullptr otherwise, and nothing is read.
    const BYTE* Start() const { return m_buffer.data(); }
    // The pointer holds only until the next Read that refills the buffer. It is writable because
    // the CRC check clears header fields in place.
    BYTE* Take(size_t n) {
        if (m_end - m_start < n) return nullptr;
        BYTE* bytes = m_buffer.data() + m_start;
        m_start += n;
        return bytes;
    }

private:
    int m_fd;
    std::vector<BYTE> m_buffer;
    size_t m_start = 0;
    size_t m_end = 0;
};

// A frame described piece by piece, so that a command can falsify one part, such as the checksum
// or a length word, and leave the rest correct.
struct Frame {
    PACKET_HEADER header{};
    std::vector<BYTE> fragment;
    bool crc = true;
    bool corruptCrc = false;
    int lengthAdjust = 0;
    int fragmentLengthAdjust = 0;
};

// Appends [u32 n + 56 + lengthAdjust][header][u32 n + fragmentLengthAdjust][fragment], with the CRC
// (spoiled when asked) over the frame.
void AppendFrameBytes(std::vector<BYTE>& out, const PACKET_HEADER& frameHeader, const BYTE* fragment, int n,
                      bool crc, bool corruptCrc = false, int lengthAdjust = 0, int fragmentLengthAdjust = 0) {
    // Kept as an offset because resize may move the buffer; the pointer is taken only afterwards.
    size_t start = out.size();
    out.resize(start + static_cast<size_t>(n) + kFrameOverhead);
    BYTE* bytes = out.data() + start;
    WriteLe32(bytes, static_cast<DWORD>(n + kPacketHeaderSize + 4 + lengthAdjust));
    // The checksum is defined over the frame with its flag and checksum words at zero, and Run
    // clears the same two words before it compares. Both are therefore written only after the sum
    // is known.
    PACKET_HEADER header = frameHeader;
    header.crcFlag = 0;
    header.crc = 0;
    WritePacketHeader(header, bytes + 4);
    WriteLe32(bytes + 4 + kPacketHeaderSize, static_cast<DWORD>(n + fragmentLengthAdjust));
    if (n) std::memcpy(bytes + kFrameOverhead, fragment, static_cast<size_t>(n));
    if (crc) {
        // The sum covers the adjusted length words too, so a frame with a false fragment length
        // still passes the checksum and is wrong in that one respect.
        DWORD sum = Crc().Compute(bytes, n + kFrameOverhead);
        if (corruptCrc) sum ^= 0x5A5A5A5A;
        WriteLe32(bytes + 4 + 8, 1);
        WriteLe32(bytes + 4 + 12, sum);
    }
}

std::vector<BYTE> BuildFrame(const Frame& f) {
    std::vector<BYTE> bytes;
    AppendFrameBytes(bytes, f.header, f.fragment.data(), static_cast<int>(f.fragment.size()), f.crc,
                     f.corruptCrc, f.lengthAdjust, f.fragmentLengthAdjust);
    return bytes;
}

}  // namespace

class CServerPeer::Session : public std::enable_shared_from_this<CServerPeer::Session> {
public:
    Session(CServerPeer& server, int fd, int number) : m_server(server), m_fd(fd), m_number(number) {}

    void Run();
    // The message's layered stream cut into fragments (empty on a codec failure).
    std::vector<std::vector<BYTE>> Encode(DWORD appId, const std::vector<BYTE>& data);
    bool SendMessage(DWORD kind, DWORD messageId, DWORD appId, const std::vector<BYTE>& data, bool crc = true,
                     size_t chunk = 0) {
        return SendMessage(kind, messageId, appId, data.data(), data.size(), crc, chunk);
    }
    bool SendMessage(DWORD kind, DWORD messageId, DWORD appId, const BYTE* data, size_t size, bool crc = true,
                     size_t chunk = 0);
    bool SendFrames(const std::vector<Frame>& frames, size_t chunk = 0);
    bool WriteRaw(const std::vector<BYTE>& bytes, size_t chunk = 0);
    // Numbers start at 1, which leaves 0 free to mean that no message is waiting. Replies don't
    // draw from this counter; they carry the id of the request.
    DWORD NextMessageId() { return ++m_nextMessageId; }
    DWORD NextSequence() { return ++m_nextSequence; }
    DWORD LastRequestMessage() const { return m_lastRequestMessage; }
    // The message id of the request a silent rule left waiting (0: none); taking it clears it.
    DWORD TakePending() { return m_pending.exchange(0); }
    // Graceful (FIN) or reset (RST); the reader thread closes the descriptor.
    void End(bool reset);
    int Number() const { return m_number; }
    // Set as the last step of Run, so joining a session that reports this waits hardly at all.
    bool Ended() const { return m_ended; }

    std::thread thread;

private:
    void HandleMessage(const PACKET_HEADER& first, CByteBuffer& fragments);
    // Hands the request to the table; false when the table does not take it.
    bool TakenByTable(const PACKET_HEADER& first, DWORD appId, const BYTE* data, DWORD length);
    // The message's layered stream (FALSE on a codec failure).
    bool EncodeStream(DWORD appId, const BYTE* data, size_t size, CByteBuffer& stream);

    CServerPeer& m_server;
    int m_fd;
    int m_number;
    std::mutex m_sendLock;
    // Guarded by m_sendLock. Once it is set the descriptor number may belong to another
    // connection, so WriteRaw and End test it before they touch m_fd.
    bool m_closed = false;
    // Atomic because the session's thread and the thread that runs commands both use these values.
    std::atomic<DWORD> m_nextMessageId{0};
    std::atomic<DWORD> m_nextSequence{0};
    std::atomic<DWORD> m_lastRequestMessage{0};
    std::atomic<DWORD> m_pending{0};
    std::atomic<bool> m_ended{false};
};

// The lock is held for the whole buffer, so frames from a reply and from a command can't mix on
// the wire. With a chunk of 10, 25 bytes go out as 10, 10 and 5; a chunk of 0 sends as much as the
// socket takes.
bool CServerPeer::Session::WriteRaw(const std::vector<BYTE>& bytes, size_t chunk) {
    std::lock_guard<std::mutex> guard(m_sendLock);
    if (m_closed) return false;
    size_t sent = 0;
    while (sent < bytes.size()) {
        size_t n = bytes.size() - sent;
        if (chunk && n > chunk) n = chunk;
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
        // SIGPIPE could end the whole process.
        ssize_t r = send(m_fd, bytes.data() + sent, n, MSG_NOSIGNAL);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        sent += static_cast<size_t>(r);
        // Separate segments: the client must join them.
        if (chunk) usleep(200);
    }
    return true;
}

// Joins the frames first, so they leave under one lock and, without a chunk size, normally in one
// send.
bool CServerPeer::Session::SendFrames(const std::vector<Frame>& frames, size_t chunk) {
    std::vector<BYTE> all;
    for (const Frame& f : frames) {
        std::vector<BYTE> bytes = BuildFrame(f);
        all.insert(all.end(), bytes.begin(), bytes.end());
    }
    return WriteRaw(all, chunk);
}

// Puts a 28-byte head before the data, with the application id at offset 4 and the data length at
// offset 24, then runs the codec over both in place. HandleMessage reads the same two offsets
// after decoding.
bool CServerPeer::Session::EncodeStream(DWORD appId, const BYTE* data, size_t size, CByteBuffer& stream) {
    const SERVER_OPTIONS& o = m_server.m_options;
    BYTE head[28] = {};
    WriteLe32(head + 4, appId);
    WriteLe32(head + 24, static_cast<DWORD>(size));
    stream.Reset();
    // Leaves room for the codec's prefix as well, so that adding it need not grow the buffer.
    stream.Reserve(static_cast<int>(sizeof head + size) + kLayerPrefixSize);
    stream.Append(head, sizeof head);
    if (size) stream.Append(data, static_cast<int>(size));
    CPacketCodec codec(o.key.data(), static_cast<int>(o.key.size()) * 8, o.cipherMode, 0);
    return codec.Transform(stream, CODEC_ENCODE) != FALSE;
}

// Gives the fragments without frames, for commands that want to alter the header or the lengths
// before sending. SendMessage does its own cutting to avoid these copies.
std::vector<std::vector<BYTE>> CServerPeer::Session::Encode(DWORD appId, const std::vector<BYTE>& data) {
    const SERVER_OPTIONS& o = m_server.m_options;
    CByteBuffer stream;
    std::vector<std::vector<BYTE>> pieces;
    if (!EncodeStream(appId, data.data(), data.size(), stream)) return pieces;
    const BYTE* bytes = stream.GetAt(0);
    for (int position = 0; position < stream.GetLength(); position += o.maxFragment) {
        int n = std::min(o.maxFragment, stream.GetLength() - position);
        pieces.emplace_back(bytes + position, bytes + position + n);
    }
    return pieces;
}

bool CServerPeer::Session::SendMessage(DWORD kind, DWORD messageId, DWORD appId, const BYTE* data, size_t size,
                                       bool crc, size_t chunk) {
    const SERVER_OPTIONS& o = m_server.m_options;
    CScratchBuffer stream(CScratchBuffer::SEND_STREAM);
    if (!EncodeStream(appId, data, size, *stream) || stream->GetLength() == 0) return false;
    // Framed straight from the stream into one write.
    int length = stream->GetLength();
    // Rounds up: with a maxFragment of 1000, a stream of 2500 bytes makes (2500 + 999) / 1000 = 3
    // fragments, the last of 500 bytes.
    int count = (length + o.maxFragment - 1) / o.maxFragment;
    std::vector<BYTE> all;
    all.reserve(static_cast<size_t>(length) + static_cast<size_t>(count) * kFrameOverhead);
    PACKET_HEADER header{};
    header.kind = kind;
    header.messageId = messageId;
    const BYTE* bytes = stream->GetAt(0);
    for (int i = 0; i < count; ++i) {
        int position = i * o.maxFragment;
        int n = std::min(o.maxFragment, length - position);
        // Each fragment takes a sequence number of its own, while the message id stays the same
        // and the index counts from 1. The receiver joins fragments by the last two.
        header.sequence = NextSequence();
        header.fragmentIndex = static_cast<DWORD>(i + 1);
        header.lastFragment = i + 1 == count ? 1 : 0;
        AppendFrameBytes(all, header, bytes + position, n, crc);
    }
    return WriteRaw(all, chunk);
}

// Only shuts the connection down and leaves closing to Run, because the reader may be blocked in
// recv on this descriptor. Calling it again, or after Run has finished, does no harm.
void CServerPeer::Session::End(bool reset) {
    std::lock_guard<std::mutex> guard(m_sendLock);
    if (m_closed) return;
    if (reset) {
        // Linger on with a timeout of zero makes the later close drop the connection with a reset
        // instead of the normal ending.
        linger hard{1, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        // Wakes the reader, which closes the descriptor: with a zero linger that sends the reset.
        shutdown(m_fd, SHUT_RD);
    } else {
        // The reader's recv then returns 0, which ends Run's loop.
        shutdown(m_fd, SHUT_RDWR);
    }
}

bool CServerPeer::Session::TakenByTable(const PACKET_HEADER& first, DWORD appId, const BYTE* data,
                                        DWORD length) {
    SESSION_LINK link;
    link.number = m_number;
    std::weak_ptr<Session> weak = shared_from_this();
    link.notify = [weak](DWORD id, const std::vector<BYTE>& body) {
        auto session = weak.lock();
        return session && session->SendMessage(MSG_KIND_MESSAGE, session->NextMessageId(), id, body);
    };
    link.end = [weak]() {
        if (auto session = weak.lock()) session->End(false);
    };
    DWORD messageId = first.messageId;
    return m_server.m_table->OnRequest(
        link, appId, data, length, first.wantsReply != 0, [this, messageId, appId](DWORD code, const std::vector<BYTE>& body) {
            if (!SendMessage(MSG_KIND_REPLY, messageId, code, body)) return;
            m_server.EmitF("reply %u code=%u", appId, code);
        });
}

void CServerPeer::Session::HandleMessage(const PACKET_HEADER& first, CByteBuffer& fragments) {
    const SERVER_OPTIONS& o = m_server.m_options;
    CScratchBuffer scratch(CScratchBuffer::DECODE_STREAM);
    CByteBuffer& stream = *scratch;
    if (DecomposeBytes(fragments.GetAt(0), fragments.GetLength(), stream, o.maxFragment, nullptr) <= 0) {
        m_server.Emit("bad-frame fragments");
        return;
    }
    CPacketCodec codec(o.key.data(), static_cast<int>(o.key.size()) * 8, o.cipherMode, 0);
    if (!codec.Transform(stream, CODEC_DECODE) || stream.GetLength() < 28) {
        m_server.Emit("bad-frame layers");
        return;
    }
    const BYTE* bytes = stream.GetAt(0);
    DWORD appId = ReadLe32(bytes + 4);
    DWORD length = ReadLe32(bytes + 24);
    if (length > static_cast<DWORD>(stream.GetLength() - 28)) {
        m_server.Emit("bad-frame data-length");
        return;
    }
    const BYTE* requestData = bytes + 28;
    m_lastRequestMessage = first.messageId;
    // Copied only where a rule or a description needs the data as a vector.
    std::vector<BYTE> data;
    bool copied = false;
    auto requestVector = [&]() -> const std::vector<BYTE>& {
        if (!copied) data.assign(requestData, requestData + length);
        copied = true;
        return data;
    };
    // A quiet server (measurements) spends nothing on lines nobody reads.
    if (m_server.m_sink) {
        DWORD crc = length ? Crc().Compute(requestData, static_cast<int>(length)) : 0;
        m_server.EmitF("request id=%u msg=%u wants=%u len=%u crc=%08x", appId, first.messageId,
                       first.wantsReply, length, crc);
        std::string described = DescribeRequest(appId, requestVector());
        if (!described.empty()) m_server.Emit(described);
    }
    if (m_server.m_table && TakenByTable(first, appId, requestData, length)) return;
    if (!first.wantsReply) return;
    Rule rule;
    if (!m_server.FindRule(appId, &rule)) {
        if (appId == 201001) {
            rule.data = Rule::Data::Fixed;
            rule.bytes.assign(28, 0);
            WriteLe32(rule.bytes.data(), static_cast<DWORD>(o.majorVersion));
            WriteLe32(rule.bytes.data() + 4, static_cast<DWORD>(o.minorVersion));
        } else if (DefaultAnswer(appId, requestVector(), &rule.code, &rule.bytes)) {
            rule.data = Rule::Data::Fixed;
        }
    }
    if (rule.data == Rule::Data::Silent) {
        m_pending = first.messageId;
        m_server.EmitF("held msg=%u", first.messageId);
        return;
    }
    if (rule.delayMs > 0) usleep(static_cast<useconds_t>(rule.delayMs) * 1000);
    bool echo = rule.data == Rule::Data::Echo;
    if (!SendMessage(MSG_KIND_REPLY, first.messageId, rule.code, echo ? requestData : rule.bytes.data(),
                     echo ? length : rule.bytes.size()))
        return;
    m_server.EmitF("replied msg=%u code=%u", first.messageId, rule.code);
}

void CServerPeer::Session::Run() {
    const SERVER_OPTIONS& o = m_server.m_options;
    m_server.EmitF("session %d", m_number);
    StreamReader reader(m_fd);
    BYTE word[4];
    bool ok = reader.Read(word, 4);
    DWORD greetingLength = ok ? ReadLe32(word) : 0;
    std::vector<BYTE> greeting(greetingLength <= 4096 ? greetingLength : 0);
    ok = ok && greetingLength <= 4096 && reader.Read(greeting.data(), greeting.size());
    std::string expected = o.greeting;
    expected.push_back('\0');
    ok = ok && greeting.size() == expected.size() &&
         std::memcmp(greeting.data(), expected.data(), expected.size()) == 0;
    m_server.Emit(ok ? "greeting ok" : "greeting bad");
    {
        static const char kDigits[] = "0123456789abcdef";
        std::string hex = "greeting-bytes ";
        auto put = [&](BYTE b) {
            hex.push_back(kDigits[b >> 4]);
            hex.push_back(kDigits[b & 0xF]);
        };
        for (BYTE b : word) put(b);
        for (size_t i = 0; i < greeting.size() && i < 64; ++i) put(greeting[i]);
        m_server.Emit(hex);
    }

    CByteBuffer fragments;
    PACKET_HEADER first{};
    DWORD lastIndex = 0;
    std::vector<BYTE> body;
    while (ok) {
        if (!reader.Read(word, 4)) break;
        int length = static_cast<int>(ReadLe32(word));
        if (length < kPacketHeaderSize + 5 || length > o.maxFragment + kPacketHeaderSize + 4) {
            m_server.EmitF("bad-frame length=%d", length);
            break;
        }
        // The frame is checked where the reader holds it when it can: no copy of it.
        BYTE* frame = nullptr;
        BYTE* rest = reader.Take(static_cast<size_t>(length));
        if (rest && rest - 4 >= reader.Start() && std::memcmp(rest - 4, word, 4) == 0) {
            frame = rest - 4;
        } else {
            body.resize(static_cast<size_t>(length) + 4);
            std::memcpy(body.data(), word, 4);
            if (rest) {
                std::memcpy(body.data() + 4, rest, static_cast<size_t>(length));
            } else if (!reader.Read(body.data() + 4, static_cast<size_t>(length))) {
                break;
            }
            frame = body.data();
        }
        PACKET_HEADER header;
        ReadPacketHeader(frame + 4, &header);
        if (header.crcFlag) {
            WriteLe32(frame + 4 + 8, 0);
            WriteLe32(frame + 4 + 12, 0);
            if (Crc().Compute(frame, length + 4) != header.crc) {
                m_server.Emit("bad-frame crc");
                break;
            }
        }
        int n = static_cast<int>(ReadLe32(frame + 4 + kPacketHeaderSize));
        if (n != length - kPacketHeaderSize - 4) {
            m_server.Emit("bad-frame fraglen");
            break;
        }
        m_server.EmitF("packet kind=%u seq=%u id=%u index=%u last=%u wants=%u crc=%u length=%d", header.kind,
                       header.sequence, header.messageId, header.fragmentIndex, header.lastFragment,
                       header.wantsReply, header.crcFlag, length);
        if (header.fragmentIndex == 1) {
            fragments.Reset();
            first = header;
        } else if (header.messageId != first.messageId || header.fragmentIndex != lastIndex + 1) {
            m_server.Emit("bad-frame order");
            fragments.Reset();
            lastIndex = 0;
            continue;
        }
        lastIndex = header.fragmentIndex;
        // Doubled when it grows: a long message costs linear time.
        if (fragments.GetLength() + n + 4 > fragments.GetCapacity())
            fragments.Reserve(std::max(fragments.GetLength() + n + 4, 2 * fragments.GetCapacity()));
        fragments.Append(frame + 4 + kPacketHeaderSize, n + 4);
        if (header.lastFragment) {
            HandleMessage(first, fragments);
            fragments.Reset();
            lastIndex = 0;
        }
    }
    {
        std::lock_guard<std::mutex> guard(m_sendLock);
        m_closed = true;
        close(m_fd);
    }
    m_server.EmitF("closed %d", m_number);
    if (m_server.m_table) m_server.m_table->OnSessionEnded(m_number);
    m_ended = true;
}

CServerPeer::CServerPeer(SERVER_OPTIONS options, EventSink sink)
    : m_options(std::move(options)), m_sink(std::move(sink)) {}

CServerPeer::~CServerPeer() {
    Stop();
}

// Returns before formatting when there is no sink, which keeps a quiet server's per-packet cost
// low. Lines are cut at 511 characters.
void CServerPeer::EmitF(const char* format, ...) {
    if (!m_sink) return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Emit(text);
}

// The lock is held during the call, so lines from several sessions arrive one at a time. The sink
// must not emit an event itself, or it would wait for its own lock.
void CServerPeer::Emit(const std::string& line) {
    std::lock_guard<std::mutex> guard(m_sinkLock);
    if (m_sink) m_sink(line);
}

// After a failure no descriptor stays open and no thread runs. The accept thread starts last, when
// the port is already known.
bool CServerPeer::Start() {
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0) return false;
    int on = 1;
    setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(m_options.port));
    if (inet_pton(AF_INET, m_options.host.c_str(), &address.sin_addr) != 1 ||
        bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listenFd, 8) != 0) {
        close(m_listenFd);
        m_listenFd = -1;
        return false;
    }
    // With port 0 the system chooses one, and asking the socket is the way to learn which.
    socklen_t size = sizeof address;
    getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    m_acceptThread = std::thread([this] { AcceptLoop(); });
    return true;
}

void CServerPeer::AcceptLoop() {
    for (;;) {
        int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            // An interrupted call, or a client that gave up before it was accepted, is no reason
            // to stop listening. Other errors end the loop, among them the one that Stop causes by
            // shutting the socket down.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        if (m_stopping) {
            close(fd);
            return;
        }
        // Sends small replies at once instead of holding them back to join them with later data.
        int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::lock_guard<std::mutex> guard(m_lock);
        // Sessions that have ended are joined and forgotten, so a long run does not pile them up.
        for (auto it = m_sessions.begin(); it != m_sessions.end();) {
            if ((*it)->Ended()) {
                (*it)->thread.join();
                it = m_sessions.erase(it);
            } else {
                ++it;
            }
        }
        auto session = std::make_shared<Session>(*this, fd, ++m_nextSession);
        m_sessions.push_back(session);
        // The lambda's shared_ptr keeps the session alive for as long as its thread runs. m_lock
        // is still held, so Stop and Newest can't see the session before its thread member is set.
        session->thread = std::thread([session] { session->Run(); });
    }
}

// Only the first call does the work, so the destructor may follow an explicit Stop.
void CServerPeer::Stop() {
    if (m_stopping.exchange(true)) return;
    if (m_listenFd >= 0) shutdown(m_listenFd, SHUT_RDWR);
    // Joined before the descriptor is closed, so the loop can't call accept on a number that has
    // been given to something else. After this no session can be added.
    if (m_acceptThread.joinable()) m_acceptThread.join();
    if (m_listenFd >= 0) close(m_listenFd);
    m_listenFd = -1;
    std::vector<std::shared_ptr<Session>> sessions;
    {
        // The list is taken out under the lock and joined outside it: a session may be waiting for
        // m_lock in FindRule, and joining it with the lock held would never end.
        std::lock_guard<std::mutex> guard(m_lock);
        sessions.swap(m_sessions);
    }
    for (auto& session : sessions) {
        session->End(false);
        if (session->thread.joinable()) session->thread.join();
    }
}

// Null when there is no session. The one returned may already have ended; sending on it then fails
// and the command reports that.
std::shared_ptr<CServerPeer::Session> CServerPeer::Newest() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_sessions.empty() ? nullptr : m_sessions.back();
}

// Copies the rule out, so the caller can sleep or send without the lock and a used-up rule can be
// erased at once.
bool CServerPeer::FindRule(DWORD requestId, Rule* rule) {
    std::lock_guard<std::mutex> guard(m_lock);
    // The newest rule that matches wins; a rule with a count is used up.
    for (auto it = m_rules.rbegin(); it != m_rules.rend(); ++it) {
        if (!it->any && it->requestId != requestId) continue;
        *rule = *it;
        // A count of 1 serves one request and is then erased; 0 or less lasts until "clear". The
        // expression turns the reverse iterator into a forward one to the same element, as erase
        // requires.
        if (it->times > 0 && --it->times == 0) m_rules.erase(std::next(it).base());
        return true;
    }
    *rule = Rule();
    return false;
}

std::string CServerPeer::Command(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (m_table) {
        std::string answer;
        if (m_table->OnCommand(line, &answer)) return answer;
    }
    std::vector<std::string> args;
    for (std::string arg; in >> arg;) args.push_back(arg);
    auto value = [&](const std::string& name, std::string* out) {
        for (const auto& a : args)
            if (a.compare(0, name.size() + 1, name + "=") == 0) {
                *out = a.substr(name.size() + 1);
                return true;
            }
        return false;
    };
    auto has = [&](const std::string& name) {
        for (const auto& a : args)
            if (a == name) return true;
        return false;
    };
    auto payload = [&](std::vector<BYTE>* bytes) {
        std::string text;
        if (value("size", &text)) {
            *bytes = Pattern(std::stoul(text));
            return true;
        }
        if (value("data", &text)) return ParseHex(text, bytes);
        bytes->clear();
        return true;
    };
    try {
        if (word == "rule") {
            if (args.empty()) return "error rule needs a request id";
            Rule rule;
            rule.any = args[0] == "*";
            if (!rule.any) rule.requestId = static_cast<DWORD>(std::stoul(args[0]));
            std::string text;
            if (value("code", &text)) rule.code = static_cast<DWORD>(std::stoul(text));
            if (value("delay", &text)) rule.delayMs = std::stoi(text);
            if (value("times", &text)) rule.times = std::stoi(text);
            if (has("silent")) {
                rule.data = Rule::Data::Silent;
            } else if (!has("echo") && (value("size", &text) || value("data", &text))) {
                rule.data = Rule::Data::Fixed;
                if (!payload(&rule.bytes)) return "error bad data";
            }
            std::lock_guard<std::mutex> guard(m_lock);
            m_rules.push_back(rule);
            return "ok rule";
        }
        if (word == "clear") {
            std::lock_guard<std::mutex> guard(m_lock);
            m_rules.clear();
            return "ok clear";
        }
        auto session = Newest();
        if (!session) return "error no session";
        if (word == "push") {
            if (args.empty()) return "error push needs an id";
            std::vector<BYTE> data;
            if (!payload(&data)) return "error bad data";
            std::string text;
            bool crc = !(value("crc", &text) && text == "0");
            size_t chunk = value("split", &text) ? std::stoul(text) : 0;
            return session->SendMessage(MSG_KIND_MESSAGE, session->NextMessageId(),
                                        static_cast<DWORD>(std::stoul(args[0])), data, crc, chunk)
                       ? "ok push"
                       : "error send";
        }
        if (word == "answer") {
            std::vector<BYTE> data;
            if (!payload(&data)) return "error bad data";
            std::string text;
            DWORD code = value("code", &text) ? static_cast<DWORD>(std::stoul(text)) : 10;
            DWORD pending = session->TakePending();
            if (!pending) return "error nothing waits";
            if (!session->SendMessage(MSG_KIND_REPLY, pending, code, data)) return "error send";
            EmitF("replied msg=%u code=%u", pending, code);
            return "ok answer";
        }
        if (word == "close") {
            session->End(false);
            return "ok close";
        }
        if (word == "hostile") {
            if (args.empty()) return "error hostile needs a kind";
            const std::string& kind = args[0];
            if (kind == "reset") {
                session->End(true);
                return "ok hostile";
            }
            Frame f;
            f.header.kind = MSG_KIND_MESSAGE;
            f.header.sequence = session->NextSequence();
            f.header.messageId = session->NextMessageId();
            f.header.fragmentIndex = 1;
            f.header.lastFragment = 1;
            auto pieces = session->Encode(211000, Pattern(16));
            if (pieces.empty()) return "error codec";
            f.fragment = pieces[0];
            bool sent = false;
            if (kind == "badcrc") {
                f.corruptCrc = true;
                sent = session->SendFrames({f});
            } else if (kind == "badcrc-then-push") {
                // A bad frame and a good one in the same write.
                f.corruptCrc = true;
                Frame good;
                good.header = f.header;
                good.header.sequence = session->NextSequence();
                good.header.messageId = session->NextMessageId();
                good.fragment = session->Encode(211061, Pattern(16))[0];
                sent = session->SendFrames({f, good});
            } else if (kind == "kind") {
                f.header.kind = args.size() > 1 ? static_cast<DWORD>(std::stoul(args[1])) : 3;
                sent = session->SendFrames({f});
            } else if (kind == "fraglen") {
                f.fragmentLengthAdjust = 1;
                sent = session->SendFrames({f});
            } else if (kind == "zeroid") {
                f.header.messageId = 0;
                sent = session->SendFrames({f});
            } else if (kind == "reply-ahead") {
                f.header.kind = MSG_KIND_REPLY;
                f.header.messageId = session->LastRequestMessage() + 100;
                sent = session->SendFrames({f});
            } else if (kind == "length") {
                if (args.size() < 2) return "error length needs a value";
                long long declared = std::stoll(args[1]);
                // The length word, then as much of a plausible body as the word claims (at most 8 KiB;
                // a huge word gets 100 bytes): a reader that waits for the whole body waits forever.
                std::vector<BYTE> frame = BuildFrame(f);
                WriteLe32(frame.data(), static_cast<DWORD>(declared));
                size_t body = declared >= 0 && declared <= 8192 ? static_cast<size_t>(declared) : 100;
                frame.resize(4 + body, 0);
                sent = session->WriteRaw(frame);
            } else if (kind == "oversize") {
                // A valid server message whose joined stream passes the cap.
                std::vector<BYTE> big = Pattern((1u << 20) + 50000);
                sent = session->SendMessage(MSG_KIND_MESSAGE, session->NextMessageId(), 211001, big);
            } else {
                return "error unknown hostile kind";
            }
            return sent ? "ok hostile" : "error send";
        }
    } catch (const std::exception&) {
        return "error bad number";
    }
    return "error unknown command";
}
