/*
 * Turns a RIFF WAVE image in memory into a PcmClip. ParseWave checks the header, then walks the
 * chunks in order, so the format chunk must come before the data chunk; the first data chunk ends
 * the walk. The little-endian readers check no bounds, so lengths are tested before each use. The
 * caller's clip is written only on success.
 */
#include <algorithm>
#include <cstring>

#include "platform/sound/audio_sink.h"

namespace {

uint32_t Le16(const uint8_t* p) {
    return p[0] | (p[1] << 8);
}
uint32_t Le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint32_t kFormatPcm = 1;
constexpr uint32_t kFormatExtensible = 0xFFFE;

}  // namespace

bool ParseWave(const uint8_t* data, size_t size, PcmClip* clip) {
    if (!data || size < 12 || memcmp(data, "RIFF", 4) != 0 || memcmp(data + 8, "WAVE", 4) != 0) return false;
    // The RIFF length counts what follows its own eight bytes; the smaller of it and the given
    // size bounds the walk.
    size = std::min<size_t>(size, 8 + static_cast<size_t>(Le32(data + 4)));
    bool haveFormat = false;
    PcmClip result;
    for (size_t at = 12; at + 8 <= size;) {
        const uint8_t* chunk = data + at;
        size_t length = Le32(chunk + 4);
        size_t available = std::min(length, size - at - 8);
        if (memcmp(chunk, "fmt ", 4) == 0) {
            if (available < 16) return false;
            uint32_t format = Le16(chunk + 8);
            if (format == kFormatExtensible) {
                // The sub-format's first two bytes name the real format.
                if (available < 26) return false;
                format = Le16(chunk + 8 + 24);
            }
            if (format != kFormatPcm) return false;
            result.channels = static_cast<int>(Le16(chunk + 10));
            result.rate = static_cast<int>(Le32(chunk + 12));
            result.bitsPerSample = static_cast<int>(Le16(chunk + 22));
            if (result.channels < 1 || result.channels > 8 || result.rate < 1000 || result.rate > 384000 ||
                (result.bitsPerSample != 8 && result.bitsPerSample != 16 && result.bitsPerSample != 32))
                return false;
            haveFormat = true;
        } else if (memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return false;
            // Example: 16-bit stereo has 4-byte frames, so 10 available bytes give 8.
            size_t frame = static_cast<size_t>(result.channels) * (result.bitsPerSample / 8);
            // A data chunk cut short plays what is there, in whole frames.
            size_t bytes = available / frame * frame;
            result.samples.assign(chunk + 8, chunk + 8 + bytes);
            *clip = std::move(result);
            return true;
        }
        // Chunks are padded to an even length: a 5-byte chunk advances by 14.
        at += 8 + length + (length & 1);
    }
    return false;
}
