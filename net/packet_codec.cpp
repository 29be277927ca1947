/*
 * Turns a message's plain stream into two nested layers and back, and cuts a finished stream into
 * length-prefixed fragments or joins them again. Sending goes through CPacketCodec::Transform with
 * CODEC_ENCODE and then SplitPacket; receiving joins with DecomposeBytes or DecomposePacket first
 * and then transforms with CODEC_DECODE. Each layer step builds its result beside the input and
 * swaps it into the caller's buffer, or just adds or drops a prefix when the mode is 0. The key is
 * borrowed, and the cipher steps work in a scratch block kept per thread.
 */
#include "net/packet_codec.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "net/aes.h"
#include "net/compress.h"
#include "net/log.h"
#include "platform/base/path.h"

namespace {

// Masking these bits off a flag word leaves the mode alone: 0x101 & ~kDirections is 0x100.
constexpr int kDirections = CODEC_ENCODE | CODEC_DECODE;

// Fills exactly kLayerPrefixSize bytes at `out`. A 1000-byte stream deflated to 300 bytes gets the
// words 0x400, 1000, 0, 0, 300.
void PutLayerPrefix(BYTE* out, DWORD mode, int inputLength, int payloadLength) {
    WriteLe32(out, mode);
    WriteLe32(out + 4, static_cast<DWORD>(inputLength));
    WriteLe32(out + 8, 0);
    WriteLe32(out + 12, 0);
    WriteLe32(out + 16, static_cast<DWORD>(payloadLength));
}

// The lengths are signed, so a wire word of 0x80000000 or more turns negative and fails the range
// checks of the decoding branches.
struct LayerPrefix {
    int mode;
    int inputLength;
    int payloadLength;
};

// Only called once the buffer is known to hold a whole prefix.
LayerPrefix ReadLayerPrefix(const CByteBuffer& buffer) {
    const BYTE* p = buffer.GetAt(0);
    return {static_cast<int>(ReadLe32(p)), static_cast<int>(ReadLe32(p + 4)),
            static_cast<int>(ReadLe32(p + 16))};
}

// Replaces the buffer by a layer prefix and `payload`.
BOOL ReplaceByLayer(CByteBuffer& buffer, DWORD mode, int inputLength, const BYTE* payload,
                    int payloadLength) {
    // Built aside and swapped in last, so a failure leaves the input whole. CompressLayer relies
    // on this when it falls back to sending the stream in mode 0.
    CByteBuffer layer;
    BYTE prefix[kLayerPrefixSize];
    PutLayerPrefix(prefix, mode, inputLength, payloadLength);
    if (!layer.Reserve(kLayerPrefixSize + payloadLength)) return FALSE;
    layer.Append(prefix, kLayerPrefixSize);
    if (payloadLength > 0 && layer.Append(payload, payloadLength) != payloadLength) return FALSE;
    buffer.Swap(layer);
    return TRUE;
}

BOOL ReplaceBy(CByteBuffer& buffer, const BYTE* bytes, int length) {
    CByteBuffer result;
    if (length > 0 && result.Append(bytes, length) != length) return FALSE;
    buffer.Swap(result);
    return TRUE;
}

// Mode 0 on send: the input unchanged behind a prefix.
BOOL WrapPlain(CByteBuffer& buffer) {
    // Both length words carry the same value, taken before the prefix is added. An empty buffer
    // still becomes a 20-byte layer, so the receiver finds a prefix in either case.
    int length = buffer.GetLength();
    BYTE prefix[kLayerPrefixSize];
    PutLayerPrefix(prefix, 0, length, length);
    return buffer.Prepend(prefix, kLayerPrefixSize) == kLayerPrefixSize ? TRUE : FALSE;
}

// The compression worker hands out blocks that must go back through free(), so the default delete
// of unique_ptr would be wrong for them.
struct FreeDeleter {
    void operator()(BYTE* p) const { std::free(p); }
};

}  // namespace

BOOL CCompressCodec::Transform(const BYTE* input, int inputLength, BYTE** output, int* outLength, int flags) {
    if (!(flags & CODEC_ZLIB)) return FALSE;
    if (flags & CODEC_ENCODE) return ZlibCompress(input, inputLength, output, outLength);
    if (flags & CODEC_DECODE) return ZlibDecompress(input, inputLength, output, outLength);
    return FALSE;
}

BOOL CCipherCodec::Transform(const BYTE* key, int keyBits, const BYTE* input, int inputLength, BYTE* output,
                             int* outLength, int flags) {
    if (!(flags & CODEC_AES) || !outLength) return FALSE;
    if (!(flags & kDirections)) return FALSE;
    // The key is set up anew on every call, including the sizing call with a null output, so no
    // key state stays in the worker between messages.
    CAes aes;
    if (!aes.SetKey(key, keyBits)) return FALSE;
    if (flags & CODEC_ENCODE) return aes.EncryptEcb(input, inputLength, output, outLength);
    return aes.DecryptEcb(input, inputLength, output, outLength);
}

CPacketCodec::CPacketCodec(const BYTE* key, int keyBits, int cipherMode, int compressMode) {
    Init(key, keyBits, cipherMode, compressMode);
}

BOOL CPacketCodec::Init(const BYTE* key, int keyBits, int cipherMode, int compressMode) {
    // Only the pointer is stored: the caller's key bytes must stay valid and unchanged until the
    // last cipher step. Modes are not checked here; an unknown cipher mode fails in CipherLayer.
    m_key = key;
    m_keyBits = keyBits;
    m_cipherMode = cipherMode;
    m_compressMode = compressMode;
    return TRUE;
}

BOOL CPacketCodec::Transform(CByteBuffer& buffer, int flag) {
    // Compression has to come first, since ciphertext hardly shrinks. With both layers in mode 0,
    // a 10-byte stream leaves as 50 bytes, 20 more per layer. If both direction bits are given,
    // encoding wins.
    if (flag & CODEC_ENCODE) {
        return CompressLayer(buffer, m_compressMode | CODEC_ENCODE) &&
                       CipherLayer(buffer, m_cipherMode | CODEC_ENCODE)
                   ? TRUE
                   : FALSE;
    }
    // No modes are passed in: each layer is undone as its own prefix says, so a peer may send a
    // mode other than the one set here.
    if (flag & CODEC_DECODE) {
        return CipherLayer(buffer, CODEC_DECODE) && CompressLayer(buffer, CODEC_DECODE) ? TRUE : FALSE;
    }
    return FALSE;
}

BOOL CPacketCodec::CompressLayer(CByteBuffer& buffer, int flags) {
    if (flags & CODEC_ENCODE) {
        int mode = flags & ~kDirections;
        int length = buffer.GetLength();
        // An empty stream skips the worker and goes out in mode 0.
        if (mode != 0 && length > 0) {
            BYTE* packed = nullptr;
            int packedLength = 0;
            if (m_compress.Transform(buffer.GetAt(0), length, &packed, &packedLength, mode | CODEC_ENCODE)) {
                std::unique_ptr<BYTE, FreeDeleter> owned(packed);
                // The prefix gets plain CODEC_ZLIB rather than `mode`, because the worker accepts
                // any mode containing that bit while the receiver insists on exactly 0x400.
                if (ReplaceByLayer(buffer, CODEC_ZLIB, length, packed, packedLength)) return TRUE;
            }
        }
        return WrapPlain(buffer);
    }
    if (flags & CODEC_DECODE) {
        if (buffer.GetLength() < kLayerPrefixSize) return FALSE;
        LayerPrefix layer = ReadLayerPrefix(buffer);
        // Mode 0 needs no second block: dropping the prefix leaves everything behind it as the
        // stream.
        if (layer.mode == 0) return buffer.Consume(kLayerPrefixSize) == kLayerPrefixSize;
        if (layer.mode != CODEC_ZLIB) return FALSE;
        // The payload must fill the rest of the buffer exactly; this also rejects a negative
        // length before it reaches the inflater.
        if (layer.payloadLength != buffer.GetLength() - kLayerPrefixSize) return FALSE;
        BYTE* inflated = nullptr;
        int inflatedLength = 0;
        if (!m_compress.Transform(buffer.GetAt(kLayerPrefixSize), layer.payloadLength, &inflated,
                                  &inflatedLength, layer.mode | CODEC_DECODE))
            return FALSE;
        std::unique_ptr<BYTE, FreeDeleter> owned(inflated);
        // What inflation produced counts, not the header's input length.
        return ReplaceBy(buffer, inflated, inflatedLength);
    }
    return FALSE;
}

BOOL CPacketCodec::CipherLayer(CByteBuffer& buffer, int flags) {
    if (flags & CODEC_ENCODE) {
        int mode = flags & ~kDirections;
        if (mode == 0) return WrapPlain(buffer);
        if (mode != CODEC_AES) return FALSE;
        int length = buffer.GetLength();
        int outLength = 0;
        // A sizing call: the null output yields only the ciphertext length, needed to reserve the
        // block before anything is enciphered.
        if (!m_cipher.Transform(m_key, m_keyBits, buffer.GetAt(0), length, nullptr, &outLength,
                                mode | CODEC_ENCODE))
            return FALSE;
        // Enciphered straight behind the new prefix, in a block of this thread that is kept between
        // messages; the input's block takes its place there.
        CScratchBuffer layer(CScratchBuffer::CODEC_LAYER);
        BYTE* out = layer->Extend(kLayerPrefixSize + outLength);
        if (!out) return FALSE;
        // The prefix keeps the unpadded length, the receiver's only means of finding where the
        // padding starts. An input of 30 bytes is recorded as 30 with a payload of 32.
        PutLayerPrefix(out, CODEC_AES, length, outLength);
        BYTE* sealed = out + kLayerPrefixSize;
        // For an input of whole blocks the cipher leaves the last block as it is: zeros.
        std::memset(sealed + outLength - 16, 0, 16);
        if (!m_cipher.Transform(m_key, m_keyBits, buffer.GetAt(0), length, sealed, &outLength,
                                mode | CODEC_ENCODE))
            return FALSE;
        // The input is read from `buffer` until this point, so the swap must follow the
        // enciphering.
        buffer.Swap(*layer);
        return TRUE;
    }
    if (flags & CODEC_DECODE) {
        if (buffer.GetLength() < kLayerPrefixSize) return FALSE;
        LayerPrefix layer = ReadLayerPrefix(buffer);
        if (layer.mode == 0) return buffer.Consume(kLayerPrefixSize) == kLayerPrefixSize;
        if (layer.mode != CODEC_AES) return FALSE;
        int left = buffer.GetLength() - kLayerPrefixSize;
        // inputLength later decides where the plaintext is cut, so it must lie between 0 and the
        // bytes present.
        if (layer.payloadLength != left || layer.inputLength < 0 || layer.inputLength > left) return FALSE;
        const BYTE* payload = buffer.GetAt(kLayerPrefixSize);
        int outLength = 0;
        // Sizing first lets a payload that the cipher refuses, or that would give no output, end
        // here before the scratch block is taken.
        if (!m_cipher.Transform(m_key, m_keyBits, payload, left, nullptr, &outLength,
                                layer.mode | CODEC_DECODE) ||
            outLength == 0)
            return FALSE;
        // Deciphered into a block of this thread that is kept between messages (the cipher writes
        // `left` bytes); the padding (and the trailing block of a whole-block input) is then cut off.
        CScratchBuffer plain(CScratchBuffer::CODEC_LAYER);
        BYTE* opened = plain->Extend(left);
        if (!opened || !m_cipher.Transform(m_key, m_keyBits, payload, left, opened, &outLength,
                                           layer.mode | CODEC_DECODE))
            return FALSE;
        // Cuts to the length in the prefix, not to outLength: a 32-byte payload with an input
        // length of 30 loses its last 2 bytes.
        plain->Truncate(layer.inputLength);
        buffer.Swap(*plain);
        return TRUE;
    }
    return FALSE;
}

// Each block becomes a layer of its own, so deciphering needs the block size of a whole layer, not
// the one used to encipher. Blocks of 1000 bytes become 1028 (20 of prefix, 1008 of ciphertext),
// and the way back must read 1028 at a time. A shorter last block works both ways. After a failure
// the destination stays behind, partly written.
BOOL CPacketCodec::TransformFile(const char* sourcePath, const char* destinationPath, int blockSize,
                                 int flags) {
    if (!sourcePath || !destinationPath || blockSize <= 0) return FALSE;
    FILE* source = std::fopen(NativePath(sourcePath).c_str(), "rb");
    if (!source) return FALSE;
    FILE* destination = std::fopen(NativePath(destinationPath).c_str(), "wb");
    if (!destination) {
        std::fclose(source);
        return FALSE;
    }
    std::vector<BYTE> block(static_cast<size_t>(blockSize));
    CByteBuffer layer;
    BOOL ok = TRUE;
    for (;;) {
        size_t n = std::fread(block.data(), 1, block.size(), source);
        // Zero bytes mean either the end of the file or a read error; only ferror tells them
        // apart.
        if (n == 0) {
            if (std::ferror(source)) ok = FALSE;
            break;
        }
        // CipherLayer left the previous block's output in `layer`, so it must be emptied before
        // the next one.
        layer.Reset();
        layer.Append(block.data(), static_cast<int>(n));
        if (!CipherLayer(layer, flags) ||
            std::fwrite(layer.GetAt(0), 1, static_cast<size_t>(layer.GetLength()), destination) !=
                static_cast<size_t>(layer.GetLength())) {
            ok = FALSE;
            break;
        }
    }
    std::fclose(source);
    // Buffered bytes may reach the disk only at this close, so its failure counts as a failed
    // write.
    if (std::fclose(destination) != 0) ok = FALSE;
    return ok;
}

int SplitPacket(CByteBuffer& source, CByteBuffer& destination, int maxFragment) {
    destination.Reset();
    if (maxFragment <= 0) return 0;
    int length = source.GetLength();
    if (length == 0) return 0;
    // Rounds up without adding to `length`, which could overflow. 9000 bytes at a maximum of 4000
    // give 2 + 1 = 3 fragments of 4000, 4000 and 1000, 9012 bytes with their length words.
    int fragments = length / maxFragment + (length % maxFragment != 0 ? 1 : 0);
    // The division keeps length + 4 * fragments within an int. The room reserved here covers all
    // the appends below.
    if (fragments > (INT_MAX - length) / 4 || !destination.Reserve(length + 4 * fragments)) return 0;

    const BYTE* bytes = source.GetAt(0);
    for (int position = 0; position < length;) {
        int n = length - position < maxFragment ? length - position : maxFragment;
        BYTE word[4];
        WriteLe32(word, static_cast<DWORD>(n));
        destination.Append(word, 4);
        destination.Append(bytes + position, n);
        position += n;
    }
    // The source is emptied only after everything is copied, so a return of 0 leaves it untouched.
    source.Consume(length);
    return fragments;
}

int DecomposeBytes(const BYTE* bytes, int length, CByteBuffer& destination, int maxFragment, int* used) {
    destination.Reset();
    if (used) *used = 0;
    if (maxFragment <= 0) return 0;
    // The joined bytes never exceed the source: one block for all of them.
    if (length > 0 && !destination.Reserve(length)) return 0;
    int position = 0;
    int fragments = 0;
    bool failed = false;
    // Five bytes are the smallest fragment with content. A tail of 1 to 4 bytes ends the loop
    // without an error and is not counted in *used.
    while (length - position >= 5) {
        int n = static_cast<int>(ReadLe32(bytes + position));
        if (n > maxFragment) {
            WriteLog("packet length error! len = %ld", static_cast<long>(n));
            failed = true;
            break;
        }
        if (n < 0) {
            WriteLog("packet decompose error! len = %ld", static_cast<long>(n));
            failed = true;
            break;
        }
        // Compared by subtraction, as position + 4 + n could overflow. The loop condition
        // guarantees that the right side is at least 1.
        if (n > length - position - 4) {
            failed = true;
            break;
        }
        if (n > 0 && destination.Append(bytes + position + 4, n) != n) {
            failed = true;
            break;
        }
        // A fragment of length 0 adds no bytes but still counts and moves on by its 4-byte length
        // word.
        position += 4 + n;
        ++fragments;
    }
    // Set on failure too: it then covers the good fragments before the bad one, whose bytes are
    // still in `destination`. Callers must go by the return value.
    if (used) *used = position;
    return failed ? 0 : fragments;
}

int DecomposePacket(CByteBuffer& source, CByteBuffer& destination, int maxFragment) {
    if (maxFragment <= 0) {
        destination.Reset();
        return 0;
    }
    int used = 0;
    int fragments = DecomposeBytes(source.GetAt(0), source.GetLength(), destination, maxFragment, &used);
    // Removes what was joined even when 0 is returned, so after an error the source starts at the
    // bad fragment.
    source.Consume(used);
    return fragments;
}
