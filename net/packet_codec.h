// The layers of a message on the wire and the fragments it travels in. A message's plain stream goes
// into a compression layer, that into a cipher layer; each layer is a LAYER_HEADER, the payload length
// and the payload. On receive the layers come off in the opposite order. The stream is then cut into
// fragments [u32 n][n bytes] for the packets.
#pragma once

#include "net/util.h"
#include "platform/base/types.h"

// Direction and mode bits of the codec's flag words. A layer's mode is 0 (not applied) or its mode bit;
// a layer's worker is called with the mode and the direction ORed together (0x101 enciphers).
inline constexpr int CODEC_ENCODE = 0x1;
inline constexpr int CODEC_DECODE = 0x2;
inline constexpr int CODEC_AES = 0x100;
inline constexpr int CODEC_ZLIB = 0x400;

// Wire layout, 32-bit little-endian words: mode, input length, 0, 0; then the u32 payload length and the
// payload (the input itself for mode 0, its zlib stream or its AES ciphertext).
struct LAYER_HEADER {
    DWORD mode;
    DWORD inputLength;
    DWORD reserved[2];
};
static_assert(sizeof(LAYER_HEADER) == 16);
// Header and payload length: what a layer holds before its payload.
inline constexpr int kLayerPrefixSize = sizeof(LAYER_HEADER) + 4;

// The compression layer's worker. 0 unless CODEC_ZLIB is in the flags; otherwise deflates (CODEC_ENCODE)
// or inflates (CODEC_DECODE) into a new block that the caller releases with free().
class CCompressCodec {
public:
    virtual ~CCompressCodec() = default;
    BOOL Transform(const BYTE* input, int inputLength, BYTE** output, int* outLength, int flags);
};

// The cipher layer's worker, also used directly with keys of their own by the lobby link and the advert
// list. 0 unless CODEC_AES is in the flags; otherwise builds a CAes with the key (128, 192 or 256 bits,
// else 0) and runs CAes::EncryptEcb (CODEC_ENCODE) or CAes::DecryptEcb (CODEC_DECODE); with a null
// output only *outLength is set. 0 when neither direction is given or the cipher refuses.
class CCipherCodec {
public:
    virtual ~CCipherCodec() = default;
    BOOL Transform(const BYTE* key, int keyBits, const BYTE* input, int inputLength, BYTE* output,
                   int* outLength, int flags);
};

// The layer transform of one message. It points to the key and does not own it.
class CPacketCodec {
public:
    CPacketCodec(const BYTE* key, int keyBits, int cipherMode, int compressMode);
    virtual ~CPacketCodec() = default;

    // CODEC_ENCODE: the compression layer, then the cipher layer, each with the mode set by Init.
    // CODEC_DECODE: the cipher layer, then the compression layer, each with the mode of its own header.
    // The buffer is rewritten in place; after a failure (0) its content is undefined and is discarded.
    virtual BOOL Transform(CByteBuffer& buffer, int flag);
    virtual BOOL Init(const BYTE* key, int keyBits, int cipherMode, int compressMode);
    // One layer with the mode and direction in `flags`. On send the compression layer never fails (a
    // stream that does not compress goes out in mode 0); the cipher layer fails for a mode other than 0
    // and CODEC_AES and for a refused key. On receive every length is checked before it is used.
    virtual BOOL CompressLayer(CByteBuffer& buffer, int flags);
    virtual BOOL CipherLayer(CByteBuffer& buffer, int flags);
    // Runs the cipher layer with `flags` over each block of `blockSize` bytes of the source file and writes
    // the layers one after the other to the destination, which is created.
    virtual BOOL TransformFile(const char* sourcePath, const char* destinationPath, int blockSize, int flags);

private:
    const BYTE* m_key = nullptr;
    int m_keyBits = 0;
    int m_cipherMode = 0;
    int m_compressMode = 0;
    CCompressCodec m_compress;
    CCipherCodec m_cipher;
};

// Empties the destination, then moves the source into it as fragments [u32 n][n bytes] of `maxFragment`
// bytes each, the last one holding the rest. Returns the count (0 for an empty source). A maximum of 0 or
// less splits nothing and leaves the source alone.
int SplitPacket(CByteBuffer& source, CByteBuffer& destination, int maxFragment);

// Empties the destination and, while at least 5 bytes remain, takes a fragment [u32 n][n bytes] from the
// source and appends its bytes. Returns the count joined, or 0 when a length is negative or above
// `maxFragment` (both logged) or claims more bytes than remain, or when the maximum is 0 or less.
int DecomposePacket(CByteBuffer& source, CByteBuffer& destination, int maxFragment);
// DecomposePacket over bytes that stay where they are: *used gets the count of bytes it took.
int DecomposeBytes(const BYTE* bytes, int length, CByteBuffer& destination, int maxFragment, int* used);
