// The message socket's receive path: the input is a sequence of packets [u16 n][n bytes], each framed
// with its length and, when its CRC flag is set, a valid CRC, then taken as one read.
#include <cstdint>
#include <vector>

#include "fuzz/frames.h"

namespace {

class FuzzSocket : public CMsgSocket {
public:
    FuzzSocket() : CMsgSocket(kDefaultPayloadKey, 8 * kPayloadKeyBytes, CODEC_AES, 0, TRUE, kGameMaxFragment) {
        AddPeer("", 0);
    }
    void Feed(const std::vector<BYTE>& bytes) {
        PEER_RECORD* peer = GetFirstPeer(nullptr);
        if (!peer) return;
        // A request waits, so a reply to it goes the whole way.
        ExpectReply(1, peer);
        peer->waitingReply = 1;
        peer->receive.Append(bytes.data(), static_cast<int>(bytes.size()));
        ProcessReceived(peer);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CCrc32 crc;
    std::vector<BYTE> frames;
    size_t at = 0;
    while (at + 2 <= size) {
        size_t n = data[at] | (static_cast<size_t>(data[at + 1]) << 8);
        at += 2;
        n = std::min(n, size - at);
        size_t start = frames.size();
        frames.resize(start + 4 + n);
        WriteLe32(frames.data() + start, static_cast<DWORD>(n));
        std::memcpy(frames.data() + start + 4, data + at, n);
        at += n;
        if (n >= 16 && ReadLe32(frames.data() + start + 4 + 8) != 0) {
            BYTE* frame = frames.data() + start;
            DWORD flag = ReadLe32(frame + 4 + 8);
            WriteLe32(frame + 4 + 8, 0);
            WriteLe32(frame + 4 + 12, 0);
            DWORD sum = crc.Compute(frame, static_cast<int>(n + 4));
            WriteLe32(frame + 4 + 8, flag);
            WriteLe32(frame + 4 + 12, sum);
        }
    }
    FuzzSocket socket;
    socket.Feed(frames);
    return 0;
}
