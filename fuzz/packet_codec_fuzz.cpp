// The packet codec's decode: the input as a received stream, and wrapped in a valid cipher layer so
// that the compression layer and the lengths behind it are reached.
#include <cstdint>

#include "net/game_defaults.h"
#include "net/msg_socket.h"
#include "net/packet_codec.h"
#include "net/util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    CPacketCodec codec(kDefaultPayloadKey, 8 * kPayloadKeyBytes, CODEC_AES, 0);
    CByteBuffer raw;
    raw.Append(data, static_cast<int>(size));
    codec.Transform(raw, CODEC_DECODE);

    CByteBuffer wrapped;
    wrapped.Append(data, static_cast<int>(size));
    if (codec.CipherLayer(wrapped, CODEC_ENCODE | CODEC_AES)) codec.Transform(wrapped, CODEC_DECODE);

    // Fragments as they are joined on receive.
    CByteBuffer source, joined;
    source.Append(data, static_cast<int>(size));
    DecomposePacket(source, joined, kGameMaxFragment);
    return 0;
}
