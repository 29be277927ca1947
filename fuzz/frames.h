// Game-server frames built with the network library's own pieces, for the fuzz targets and their
// seeds: [u32 length][packet header][u32 n][n bytes], the CRC over the whole frame.
#pragma once

#include <cstring>
#include <vector>

#include "net/crc32.h"
#include "net/game_defaults.h"
#include "net/msg_socket.h"
#include "net/packet_codec.h"
#include "net/util.h"

namespace fuzz {

inline void AppendFrame(std::vector<BYTE>& out, const PACKET_HEADER& frameHeader, const BYTE* fragment, int n,
                        bool crc) {
    static const CCrc32 crc32;
    size_t start = out.size();
    out.resize(start + static_cast<size_t>(n) + kFrameOverhead);
    BYTE* bytes = out.data() + start;
    WriteLe32(bytes, static_cast<DWORD>(n + kPacketHeaderSize + 4));
    PACKET_HEADER header = frameHeader;
    header.crcFlag = 0;
    header.crc = 0;
    WritePacketHeader(header, bytes + 4);
    WriteLe32(bytes + 4 + kPacketHeaderSize, static_cast<DWORD>(n));
    if (n) std::memcpy(bytes + kFrameOverhead, fragment, static_cast<size_t>(n));
    if (crc) {
        DWORD sum = crc32.Compute(bytes, n + kFrameOverhead);
        WriteLe32(bytes + 4 + 8, 1);
        WriteLe32(bytes + 4 + 12, sum);
    }
}

// The layered stream of one message (its 24-byte head, the data length and the data) as the client's
// codec makes it: AES with the default key, compressed when asked.
inline bool EncodeStream(DWORD appId, const BYTE* data, int size, int compressMode, CByteBuffer& stream) {
    BYTE head[sizeof(MSG_HEADER) + 4] = {};
    WriteLe32(head + 4, appId);
    WriteLe32(head + sizeof(MSG_HEADER), static_cast<DWORD>(size));
    stream.Reset();
    stream.Append(head, sizeof head);
    if (size > 0) stream.Append(data, size);
    CPacketCodec codec(kDefaultPayloadKey, 8 * kPayloadKeyBytes, CODEC_AES, compressMode);
    return codec.Transform(stream, CODEC_ENCODE) != FALSE;
}

// Every frame of one message of `kind` (message or reply) with its wire id.
inline std::vector<BYTE> MessageFrames(DWORD kind, DWORD messageId, DWORD appId, const std::vector<BYTE>& data,
                                       int compressMode = 0, int maxFragment = kGameMaxFragment) {
    CByteBuffer stream;
    if (!EncodeStream(appId, data.data(), static_cast<int>(data.size()), compressMode, stream)) return {};
    std::vector<BYTE> out;
    int index = 0;
    for (int at = 0; at < stream.GetLength(); at += maxFragment) {
        int n = std::min(maxFragment, stream.GetLength() - at);
        PACKET_HEADER header{};
        header.kind = kind;
        header.sequence = static_cast<DWORD>(++index);
        header.messageId = messageId;
        header.fragmentIndex = static_cast<DWORD>(index);
        header.lastFragment = at + n >= stream.GetLength() ? 1 : 0;
        AppendFrame(out, header, stream.GetAt(at), n, true);
    }
    return out;
}

}  // namespace fuzz
