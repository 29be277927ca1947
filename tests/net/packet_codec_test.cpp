/*
 * Checks the packet format by building the expected bytes by hand and comparing them with what the
 * codec makes, with OpenSSL and zlib as references. Encoding wraps the plain bytes in a
 * compression layer and that in a cipher layer; decoding takes them off in reverse order. A layer
 * is a 20-byte prefix of five little-endian words followed by its payload. The later tests cover
 * cutting a stream into length-prefixed fragments and joining them again, what a failure logs, and
 * enciphering a file block by block.
 */
#include "net/packet_codec.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "net_test_util.h"

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kKey = FromHex("5ec7e7a1b2c3d4e5f60718293a4b5c6d");

// Lowest byte first on any host: 0x12345 gives 45 23 01 00.
Bytes Word(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A layer written by hand: header {mode, input length, 0, 0}, payload length, payload.
Bytes Layer(uint32_t mode, uint32_t inputLength, uint32_t payloadLength, const Bytes& payload) {
    // Both lengths are taken as given, not derived from the payload, so that a test can state
    // false ones. The payload length sits at offset 16, the payload at 20.
    return Concat({Word(mode), Word(inputLength), Word(0), Word(0), Word(payloadLength), payload});
}

Bytes OpenSslAes128Ecb(const Bytes& key, Bytes data) {
    // Zero-fills the last block: 120 bytes become 128, while 32 stay 32. The extra zero block that
    // a cipher layer carries after whole blocks is not made here; the expectation has to append
    // it.
    data.resize((data.size() + 15) / 16 * 16, 0);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    Bytes out(data.size() + 16);
    int n = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key.data(), nullptr);
    // With padding off and whole blocks as input, the one update call yields all the ciphertext,
    // so no final call is needed.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, out.data(), &n, data.data(), static_cast<int>(data.size()));
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<size_t>(n));
    return out;
}

Bytes Encode(const Bytes& plain, int cipherMode = CODEC_AES, int compressMode = 0, const Bytes& key = kKey) {
    CPacketCodec codec(key.data(), 128, cipherMode, compressMode);
    CByteBuffer buffer;
    Fill(buffer, plain);
    EXPECT_TRUE(codec.Transform(buffer, CODEC_ENCODE));
    return Contents(buffer);
}

bool Decode(const Bytes& stream, Bytes* plain, const Bytes& key = kKey) {
    // The modes given here don't steer decoding: each layer's header names its own mode, which is
    // why this one setting also reads zlib and mode 0 streams.
    CPacketCodec codec(key.data(), 128, CODEC_AES, 0);
    CByteBuffer buffer;
    Fill(buffer, stream);
    BOOL ok = codec.Transform(buffer, CODEC_DECODE);
    if (plain) *plain = Contents(buffer);
    return ok != FALSE;
}

// A cipher layer around a hand-made compression layer.
Bytes Sealed(const Bytes& inner) {
    CPacketCodec codec(kKey.data(), 128, CODEC_AES, 0);
    CByteBuffer buffer;
    Fill(buffer, inner);
    // Runs the cipher step alone, so a malformed inner layer comes out of deciphering unchanged
    // and the compression step has to refuse it.
    EXPECT_TRUE(codec.CipherLayer(buffer, CODEC_AES | CODEC_ENCODE));
    return Contents(buffer);
}

TEST(PacketCodecTest, HundredByteStreamGives148Bytes) {
    Bytes plain = RandomBytes(100, 1);
    Bytes stream = Encode(plain);
    // 100 bytes plus the 20-byte prefix make 120, which pads to 128; the outer prefix brings the
    // stream to 148.
    Bytes compression = Layer(0, 100, 100, plain);
    ASSERT_EQ(compression.size(), 120u);
    Bytes expected = Layer(CODEC_AES, 120, 128, OpenSslAes128Ecb(kKey, compression));
    ASSERT_EQ(stream.size(), 148u);
    EXPECT_EQ(stream, expected);

    Bytes back;
    ASSERT_TRUE(Decode(stream, &back));
    EXPECT_EQ(back, plain);
}

// The compression layer is 128 bytes, whole blocks: the payload carries one more block, left zero.
TEST(PacketCodecTest, WholeBlockInputGetsATrailingZeroBlock) {
    Bytes plain = RandomBytes(108, 2);
    Bytes stream = Encode(plain);
    Bytes compression = Layer(0, 108, 108, plain);
    ASSERT_EQ(compression.size(), 128u);
    // The payload length is (128 / 16 + 1) * 16 = 144. The last 16 bytes are raw zeros, not
    // enciphered ones, and the input length of 128 tells the decoder where the data ends.
    Bytes expected = Layer(CODEC_AES, 128, 144, Concat({OpenSslAes128Ecb(kKey, compression), Bytes(16, 0)}));
    EXPECT_EQ(stream, expected);

    Bytes back;
    ASSERT_TRUE(Decode(stream, &back));
    EXPECT_EQ(back, plain);
}

TEST(PacketCodecTest, RoundTripsOfManySizes) {
    // Without compression, 12, 28 and 44 become 32, 48 and 64 bytes with the prefix, which is the
    // whole-block case; 0 leaves a compression layer that is prefix only.
    for (size_t n : {0u, 1u, 12u, 28u, 44u, 4000u, 12345u}) {
        Bytes plain = RandomBytes(n, static_cast<uint32_t>(n) + 3);
        for (int compressMode : {0, CODEC_ZLIB}) {
            Bytes back;
            ASSERT_TRUE(Decode(Encode(plain, CODEC_AES, compressMode), &back)) << n << " " << compressMode;
            EXPECT_EQ(back, plain) << n << " " << compressMode;
        }
    }
}

TEST(PacketCodecTest, ZlibCompressionLayerIsAStreamPlainZlibReads) {
    Bytes plain(5000, 'x');
    Bytes stream = Encode(plain, 0, CODEC_ZLIB);
    // Cipher layer of mode 0, then the compression layer of mode CODEC_ZLIB.
    ASSERT_GE(stream.size(), 40u);
    EXPECT_EQ(Bytes(stream.begin(), stream.begin() + 4), Word(0));
    EXPECT_EQ(Bytes(stream.begin() + 20, stream.begin() + 28), Concat({Word(CODEC_ZLIB), Word(5000)}));
    // Offset 36 is the inner layer's payload length: 20 bytes of outer prefix plus 16.
    uint32_t packedLength = ReadLe32(stream.data() + 36);
    ASSERT_EQ(stream.size(), 40u + packedLength);
    z_stream zs{};
    ASSERT_EQ(inflateInit(&zs), Z_OK);
    Bytes out(6000);
    zs.next_in = stream.data() + 40;
    zs.avail_in = packedLength;
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    // Z_OK and not Z_STREAM_END: the encoder flushes its data but does not finish the stream, so a
    // reader must not insist on an end mark.
    EXPECT_EQ(inflate(&zs, Z_SYNC_FLUSH), Z_OK);
    EXPECT_EQ(zs.total_out, 5000u);
    inflateEnd(&zs);
    out.resize(5000);
    EXPECT_EQ(out, plain);
}

// A compression mode without the zlib bit does not compress: the layer goes out in mode 0.
TEST(PacketCodecTest, UnknownCompressionModeFallsBackToPlain) {
    Bytes plain = RandomBytes(30, 4);
    // The inner layer is 20 + 30 = 50 bytes, which the outer layer states as both its lengths;
    // mode 0 adds no padding.
    EXPECT_EQ(Encode(plain, 0, 0x100), Layer(0, 50, 50, Layer(0, 30, 30, plain)));
}

TEST(PacketCodecTest, EncodeFailsOnlyForABadCipherSetting) {
    Bytes plain = RandomBytes(30, 5);
    CByteBuffer buffer;
    Fill(buffer, plain);
    // The constructor has no way to report a bad setting here; it shows when Transform is called.
    // The buffer is refilled before each try, as its contents after a failure are not relied on.
    CPacketCodec badMode(kKey.data(), 128, CODEC_ZLIB, 0);
    EXPECT_FALSE(badMode.Transform(buffer, CODEC_ENCODE));
    Fill(buffer, plain);
    CPacketCodec badKey(kKey.data(), 100, CODEC_AES, 0);
    EXPECT_FALSE(badKey.Transform(buffer, CODEC_ENCODE));
    Fill(buffer, plain);
    CPacketCodec noKey(nullptr, 128, CODEC_AES, 0);
    EXPECT_FALSE(noKey.Transform(buffer, CODEC_ENCODE));
    Fill(buffer, plain);
    CPacketCodec good(kKey.data(), 128, CODEC_AES, 0);
    EXPECT_FALSE(good.Transform(buffer, 0));
    EXPECT_FALSE(good.Transform(buffer, CODEC_AES));
}

Bytes Patched(Bytes stream, size_t offset, uint32_t value) {
    Bytes word = Word(value);
    std::copy(word.begin(), word.end(), stream.begin() + static_cast<long>(offset));
    return stream;
}

TEST(PacketCodecTest, MalformedLayersAreRefused) {
    Bytes plain = RandomBytes(100, 6);
    Bytes good = Encode(plain);  // 148 bytes: payload length 128 at offset 16
    // Two MiB of zeros pack into very little. The layer made from them states an input length of
    // only 100, and decoding has to refuse it.
    Bytes bomb(static_cast<size_t>(2) << 20, 0);
    uLongf bombLength = compressBound(bomb.size());
    Bytes packedBomb(bombLength);
    ASSERT_EQ(compress2(packedBomb.data(), &bombLength, bomb.data(), bomb.size(), 9), Z_OK);
    packedBomb.resize(bombLength);
    Bytes garbage = RandomBytes(64, 7);

    // The cases up to "partial block" damage the outer layer by cutting, extending or patching it:
    // mode at offset 0, input length at 4, payload length at 16. "partial block" drops a byte and
    // states 127 to match, so only the block size is wrong. With the wrong key the outer layer is
    // well formed, but the deciphered inner header makes no sense. The "inner" cases reach the
    // compression step through Sealed.
    const struct {
        const char* what;
        Bytes stream;
    } cases[] = {
        {"empty", {}},
        {"one byte", Bytes(good.begin(), good.begin() + 1)},
        {"header without payload length", Bytes(good.begin(), good.begin() + 16)},
        {"prefix cut by one", Bytes(good.begin(), good.begin() + 19)},
        {"payload cut", Bytes(good.begin(), good.end() - 16)},
        {"extra byte", Concat({good, Bytes{0}})},
        {"payload length one more", Patched(good, 16, 129)},
        {"payload length one less", Patched(good, 16, 127)},
        {"payload length negative", Patched(good, 16, 0xFFFFFFFF)},
        {"payload length huge", Patched(good, 16, 0x7FFFFFFF)},
        {"input length above payload", Patched(good, 4, 129)},
        {"input length negative", Patched(good, 4, 0x80000000)},
        {"cipher mode zlib", Patched(good, 0, CODEC_ZLIB)},
        {"cipher mode with direction", Patched(good, 0, CODEC_AES | CODEC_DECODE)},
        {"cipher mode unknown", Patched(good, 0, 1)},
        {"partial block", Patched(Bytes(good.begin(), good.end() - 1), 16, 127)},
        {"wrong key", Encode(plain, CODEC_AES, 0, FromHex("00000000000000000000000000000001"))},
        {"inner empty", Sealed({})},
        {"inner prefix cut", Sealed(Bytes(19, 0))},
        {"inner mode aes", Sealed(Layer(CODEC_AES, 16, 16, Bytes(16, 1)))},
        {"inner mode unknown", Sealed(Layer(0x12345, 16, 16, Bytes(16, 1)))},
        {"inner zlib length one more", Sealed(Layer(CODEC_ZLIB, 100, 65, garbage))},
        {"inner zlib length negative", Sealed(Layer(CODEC_ZLIB, 100, 0xFFFFFFF0, garbage))},
        {"inner zlib garbage", Sealed(Layer(CODEC_ZLIB, 100, 64, garbage))},
        {"inner zlib bomb",
         Sealed(Layer(CODEC_ZLIB, 100, static_cast<uint32_t>(packedBomb.size()), packedBomb))},
    };
    for (const auto& c : cases) EXPECT_FALSE(Decode(c.stream, nullptr)) << c.what;
}

// Mode 0 layers are taken as they are, whatever their payload length says.
TEST(PacketCodecTest, PlainLayersIgnoreTheirPayloadLength) {
    Bytes plain = RandomBytes(40, 8);
    // In mode 0 everything after the prefix is the payload, so neither the input lengths 999 and 7
    // nor the payload lengths affect the result.
    Bytes stream = Layer(0, 999, 0xFFFFFFFF, Layer(0, 7, 12345, plain));
    Bytes back;
    ASSERT_TRUE(Decode(stream, &back));
    EXPECT_EQ(back, plain);

    // A plain cipher layer around a hand-made zlib layer from a standard finished stream.
    uLongf packedLength = compressBound(plain.size());
    Bytes packed(packedLength);
    ASSERT_EQ(compress2(packed.data(), &packedLength, plain.data(), plain.size(), 6), Z_OK);
    packed.resize(packedLength);
    // compress2 writes a finished stream, unlike the encoder, so the decoder has to accept both
    // endings. A zlib layer's payload length must be right, though the plain layer around it may
    // say 0.
    Bytes zlibStream = Layer(0, 0, 0, Layer(CODEC_ZLIB, 40, static_cast<uint32_t>(packedLength), packed));
    ASSERT_TRUE(Decode(zlibStream, &back));
    EXPECT_EQ(back, plain);
}

TEST(CipherCodecTest, TransformTable) {
    CCipherCodec cipher;
    Bytes record = RandomBytes(32, 9);
    Bytes out(32, 0);
    int outLength = 0;
    // A null output only gives the length.
    ASSERT_TRUE(
        cipher.Transform(kKey.data(), 128, record.data(), 32, nullptr, &outLength, CODEC_AES | CODEC_ENCODE));
    // The length includes the extra block, as in a layer's payload: (32 / 16 + 1) * 16 = 48.
    EXPECT_EQ(outLength, 48);
    // A record of whole blocks enciphers into a buffer of its own size.
    ASSERT_TRUE(cipher.Transform(kKey.data(), 128, record.data(), 32, out.data(), &outLength,
                                 CODEC_AES | CODEC_ENCODE));
    EXPECT_EQ(out, OpenSslAes128Ecb(kKey, record));
    Bytes back(48, 0);
    ASSERT_TRUE(cipher.Transform(kKey.data(), 128, out.data(), 32, back.data(), &outLength,
                                 CODEC_AES | CODEC_DECODE));
    EXPECT_EQ(Bytes(back.begin(), back.begin() + 32), record);

    // The refusals in turn: no direction, a mode that is not a cipher, a key size of 120 bits, a
    // null key. Each call differs from the working one in that single point.
    EXPECT_FALSE(cipher.Transform(kKey.data(), 128, record.data(), 32, out.data(), &outLength, CODEC_AES));
    EXPECT_FALSE(cipher.Transform(kKey.data(), 128, record.data(), 32, out.data(), &outLength,
                                  CODEC_ZLIB | CODEC_ENCODE));
    EXPECT_FALSE(cipher.Transform(kKey.data(), 120, record.data(), 32, out.data(), &outLength,
                                  CODEC_AES | CODEC_ENCODE));
    EXPECT_FALSE(
        cipher.Transform(nullptr, 128, record.data(), 32, out.data(), &outLength, CODEC_AES | CODEC_ENCODE));
}

TEST(CompressCodecTest, OnlyTheZlibModeWorks) {
    CCompressCodec compress;
    Bytes data(3000, 'a');
    BYTE* packed = nullptr;
    int packedLength = 0;
    // Without the zlib bit this class refuses, while the packet codec falls back to a mode 0
    // layer.
    EXPECT_FALSE(compress.Transform(data.data(), 3000, &packed, &packedLength, CODEC_ENCODE));
    EXPECT_FALSE(compress.Transform(data.data(), 3000, &packed, &packedLength, CODEC_AES | CODEC_ENCODE));
    ASSERT_TRUE(compress.Transform(data.data(), 3000, &packed, &packedLength, CODEC_ZLIB | CODEC_ENCODE));
    BYTE* inflated = nullptr;
    int inflatedLength = 0;
    ASSERT_TRUE(
        compress.Transform(packed, packedLength, &inflated, &inflatedLength, CODEC_ZLIB | CODEC_DECODE));
    EXPECT_EQ(Bytes(inflated, inflated + inflatedLength), data);
    // Transform allocates the output and the caller owns it; it is released with free, not delete.
    std::free(packed);
    std::free(inflated);
}

// Fragments: [u32 n][n bytes], n at most the maximum.
Bytes Fragments(const Bytes& stream, size_t maximum) {
    Bytes all;
    // The maximum must be above zero, or the loop never advances. 8001 bytes with a maximum of
    // 4000 give fragments of 4000, 4000 and 1; an empty stream gives none.
    for (size_t position = 0; position < stream.size(); position += maximum) {
        size_t n = std::min(maximum, stream.size() - position);
        all = Concat({all, Word(static_cast<uint32_t>(n)),
                      Bytes(stream.begin() + static_cast<long>(position),
                            stream.begin() + static_cast<long>(position + n))});
    }
    return all;
}

TEST(SplitPacketTest, SplitAndJoinTable) {
    const struct {
        int length;
        int maximum;
        int fragments;
    } cases[] = {
        {0, 4000, 0},    {1, 4000, 1},    {4000, 4000, 1}, {4001, 4000, 2},
        {8000, 4000, 2}, {8001, 4000, 3}, {3, 1, 3},       {20000, 8192, 3},  // no fixed 4000-byte buffer
    };
    for (const auto& c : cases) {
        Bytes stream = RandomBytes(static_cast<size_t>(c.length), static_cast<uint32_t>(c.length));
        CByteBuffer source;
        CByteBuffer fragments;
        Fill(source, stream);
        // The count rounds up: 20000 bytes at 8192 give 8192, 8192 and 3616. Splitting also
        // consumes the source, as the next check shows.
        EXPECT_EQ(SplitPacket(source, fragments, c.maximum), c.fragments) << c.length;
        EXPECT_EQ(source.GetLength(), 0) << c.length;
        EXPECT_EQ(Contents(fragments), Fragments(stream, static_cast<size_t>(c.maximum))) << c.length;

        CByteBuffer joined;
        EXPECT_EQ(DecomposePacket(fragments, joined, c.maximum), c.fragments) << c.length;
        EXPECT_EQ(Contents(joined), stream) << c.length;
    }
}

TEST(SplitPacketTest, MaximumOfZeroOrLessSplitsNothing) {
    for (int maximum : {0, -1, -4000}) {
        Bytes stream = RandomBytes(100, 10);
        CByteBuffer source;
        CByteBuffer destination;
        Fill(source, stream);
        // The destination starts filled to show that a refused split still clears it, while the
        // source stays as it was.
        Fill(destination, stream);
        EXPECT_EQ(SplitPacket(source, destination, maximum), 0);
        EXPECT_EQ(Contents(source), stream);
        EXPECT_EQ(destination.GetLength(), 0);

        Fill(source, Fragments(stream, 10));
        EXPECT_EQ(DecomposePacket(source, destination, maximum), 0);
        EXPECT_EQ(destination.GetLength(), 0);
    }
}

using DecomposePacketTest = LogFolderTest;

// One bad fragment voids the whole join: the second and third cases begin with a good fragment,
// yet the result is 0. Lengths are reported as signed, so 0xFFFFFFFF appears as -1. "huge" also
// claims more than is left, but the maximum is checked first, so it gets a log line where the
// third case gets none.
TEST_F(DecomposePacketTest, RejectionTable) {
    Bytes ten = RandomBytes(10, 11);
    const struct {
        const char* what;
        Bytes source;
        const char* logLine;  // nullptr: no line
    } cases[] = {
        {"above the maximum", Concat({Word(4001), Bytes(4001, 1)}), "packet length error! len = 4001"},
        {"negative", Concat({Word(5), Bytes(5, 1), Word(0xFFFFFFFF), Bytes(8, 1)}),
         "packet decompose error! len = -1"},
        {"claims more than is left", Concat({Word(10), ten, Word(6), Bytes(5, 1)}), nullptr},
        {"huge", Concat({Word(0x7FFFFFFF), Bytes(5, 1)}), "packet length error! len = 2147483647"},
    };
    for (const auto& c : cases) {
        std::string before = AllLogText();
        CByteBuffer source;
        CByteBuffer destination;
        Fill(source, c.source);
        EXPECT_EQ(DecomposePacket(source, destination, 4000), 0) << c.what;
        // The log grows over the cases, so only the text past the earlier length belongs to this
        // one.
        std::string added = AllLogText().substr(before.size());
        if (c.logLine) {
            EXPECT_NE(added.find(std::string(c.logLine) + "\r\n"), std::string::npos)
                << c.what << ": " << added;
        } else {
            EXPECT_EQ(added, "") << c.what;
        }
    }
}

TEST_F(DecomposePacketTest, FewerThanFiveBytesLeftAreNotAFragment) {
    CByteBuffer source;
    CByteBuffer destination;
    // Of the 14 bytes the first fragment takes 6 and the empty one 4. The last word would claim a
    // byte that isn't there, but with only four bytes left it is not read as a length, so nothing
    // is refused or logged.
    Fill(source, Concat({Word(2), Bytes{7, 8}, Word(0), Word(1)}));
    EXPECT_EQ(DecomposePacket(source, destination, 4000), 2);  // [2][7 8] and an empty one; 4 bytes left
    EXPECT_EQ(Contents(destination), (Bytes{7, 8}));
    EXPECT_EQ(AllLogText(), "");
}

// Whatever a failing decode logs, the key does not appear in it, raw or in hex.
TEST_F(DecomposePacketTest, FailuresNeverLogTheKey) {
    Bytes stream = Encode(RandomBytes(9000, 12));
    CByteBuffer source;
    CByteBuffer fragments;
    Fill(source, stream);
    SplitPacket(source, fragments, 4000);
    Bytes split = Contents(fragments);
    for (uint32_t bad : {4001u, 0xFFFFFFFFu, 0x80000000u}) {
        CByteBuffer broken;
        CByteBuffer joined;
        // Offset 4004 is the second fragment's length word: 4 bytes for the first length plus 4000
        // of data.
        Fill(broken, Patched(split, 4004, bad));
        EXPECT_EQ(DecomposePacket(broken, joined, 4000), 0);
        Bytes plain;
        EXPECT_FALSE(Decode(Patched(stream, 16, bad), &plain));
    }
    std::string log = AllLogText();
    // Without this the searches below would pass on an empty log.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.find(std::string(kKey.begin(), kKey.end())), std::string::npos);
    EXPECT_EQ(log.find(ToHex(kKey.data(), kKey.size())), std::string::npos);
    // The first four bytes alone, eight hex digits, also catch a log line that shows just the
    // start of the key.
    EXPECT_EQ(log.find(ToHex(kKey.data(), 4)), std::string::npos);
}

using TransformFileTest = LogFolderTest;

TEST_F(TransformFileTest, WritesOneLayerPerBlock) {
    Bytes data = RandomBytes(10000, 13);
    std::string source = m_folder.File("plain.bin");
    std::string destination = m_folder.File("sealed.bin");
    WriteText(source, std::string(data.begin(), data.end()));
    CPacketCodec codec(kKey.data(), 128, CODEC_AES, 0);
    ASSERT_TRUE(codec.TransformFile(source.c_str(), destination.c_str(), 4096, CODEC_AES | CODEC_ENCODE));
    std::string sealed = ReadText(destination);

    Bytes joined;
    size_t position = 0;
    int layers = 0;
    while (position + 20 <= sealed.size()) {
        size_t length = 20 + ReadLe32(reinterpret_cast<const BYTE*>(sealed.data() + position + 16));
        CByteBuffer layer;
        layer.Append(sealed.data() + position, static_cast<int>(length));
        // Only the direction is passed, as the header supplies the mode. This step alone restores
        // the data, so the file holds cipher layers with no compression layer inside.
        ASSERT_TRUE(codec.CipherLayer(layer, CODEC_DECODE));
        joined = Concat({joined, Contents(layer)});
        position += length;
        ++layers;
    }
    EXPECT_EQ(position, sealed.size());
    // 10000 bytes in blocks of 4096 give 4096, 4096 and 1808.
    EXPECT_EQ(layers, 3);
    EXPECT_EQ(joined, data);
    EXPECT_FALSE(codec.TransformFile(m_folder.File("missing").c_str(), destination.c_str(), 4096,
                                     CODEC_AES | CODEC_ENCODE));
    EXPECT_FALSE(codec.TransformFile(source.c_str(), destination.c_str(), 0, CODEC_AES | CODEC_ENCODE));
}

}  // namespace
