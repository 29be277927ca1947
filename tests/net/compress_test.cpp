/*
 * Checks ZlibCompress and ZlibDecompress against plain zlib, so that an error shared by both
 * cannot hide in a round trip. The compressor ends its stream at a sync flush without finishing
 * it; the decompressor takes such streams as well as finished ones, up to kInflateLimit bytes of
 * output. Both allocate their result and hand it to the caller, here a Block that frees it. Failed
 * calls leave the pointer null.
 */
#include "net/compress.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "net_test_util.h"

namespace {

// Plain zlib as the independent reader: inflate whatever is there, finished or not.
bool ZlibInflate(const std::vector<uint8_t>& stream, std::vector<uint8_t>* out, bool* finished) {
    // Zeroed fields select zlib's default allocators; inflateInit reads them, so they must be set
    // beforehand.
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(stream.data());
    zs.avail_in = static_cast<uInt>(stream.size());
    std::vector<uint8_t> block(65536);
    int result = Z_OK;
    do {
        zs.next_out = block.data();
        zs.avail_out = static_cast<uInt>(block.size());
        // Each round fills at most one 65536-byte block. The loop goes on while input is left or
        // the block came back full, since a full block may mean more output is waiting.
        result = inflate(&zs, Z_SYNC_FLUSH);
        out->insert(out->end(), block.data(), block.data() + (block.size() - zs.avail_out));
    } while (result == Z_OK && (zs.avail_in > 0 || zs.avail_out == 0));
    inflateEnd(&zs);
    *finished = result == Z_STREAM_END;
    // Z_BUF_ERROR only means that no progress was possible, which is how an unfinished stream can
    // run out, so it counts as readable.
    return result == Z_OK || result == Z_STREAM_END || result == Z_BUF_ERROR;
}

// Repeats a 21-character phrase with the lowest bit flipped at random, so the data compresses well
// without being one plain repetition.
std::vector<uint8_t> Compressible(size_t n, uint32_t seed) {
    std::vector<uint8_t> noise = RandomBytes(n, seed);
    std::vector<uint8_t> data(n);
    for (size_t i = 0; i < n; ++i)
        data[i] = static_cast<uint8_t>("upgrade trump bottom "[i % 21] ^ (noise[i] & 1));
    return data;
}

// Owns a result from the functions under test. It must not be copied, because both copies would
// free the same bytes.
struct Block {
    BYTE* bytes = nullptr;
    int length = 0;
    ~Block() { std::free(bytes); }
    std::vector<uint8_t> Vector() const { return std::vector<uint8_t>(bytes, bytes + length); }
};

TEST(ZlibCompressTest, OurStreamInflatesWithPlainZlibAndIsNotFinished) {
    // The sizes include 32768 and 32769, on either side of deflate's 32 KB window.
    for (size_t n : {1u, 100u, 4000u, 32768u, 32769u, 200000u}) {
        std::vector<uint8_t> data = Compressible(n, static_cast<uint32_t>(n));
        Block packed;
        ASSERT_TRUE(ZlibCompress(data.data(), static_cast<int>(n), &packed.bytes, &packed.length)) << n;
        std::vector<uint8_t> stream = packed.Vector();
        // Two header bytes and the four bytes of the flush marker are the least a stream can have.
        ASSERT_GE(stream.size(), 6u);
        EXPECT_EQ(stream[0], 0x78);  // zlib header, default level
        EXPECT_EQ(stream[1], 0x9C);
        // Ends at a sync-flush point: an empty stored block.
        EXPECT_EQ(std::vector<uint8_t>(stream.end() - 4, stream.end()),
                  (std::vector<uint8_t>{0, 0, 0xFF, 0xFF}));
        std::vector<uint8_t> inflated;
        bool finished = true;
        ASSERT_TRUE(ZlibInflate(stream, &inflated, &finished)) << n;
        EXPECT_FALSE(finished) << n;
        EXPECT_EQ(inflated, data) << n;
    }
}

TEST(ZlibDecompressTest, FinishedStandardStreamInflates) {
    std::vector<uint8_t> data = Compressible(100000, 5);
    uLongf packedLength = compressBound(data.size());
    std::vector<uint8_t> packed(packedLength);
    // compress2 takes the room available in packedLength and writes back the bytes used, hence the
    // resize afterwards.
    ASSERT_EQ(compress2(packed.data(), &packedLength, data.data(), data.size(), 9), Z_OK);
    packed.resize(packedLength);
    // Trailing bytes after the end of the stream are not read.
    packed.push_back(0x55);
    Block out;
    ASSERT_TRUE(ZlibDecompress(packed.data(), static_cast<int>(packed.size()), &out.bytes, &out.length));
    EXPECT_EQ(out.Vector(), data);
}

TEST(ZlibDecompressTest, RoundTripOfOurOwnStream) {
    std::vector<uint8_t> data = RandomBytes(50000, 6);  // incompressible: stored blocks
    Block packed;
    ASSERT_TRUE(ZlibCompress(data.data(), 50000, &packed.bytes, &packed.length));
    Block out;
    ASSERT_TRUE(ZlibDecompress(packed.bytes, packed.length, &out.bytes, &out.length));
    EXPECT_EQ(out.Vector(), data);
}

// Zeros shrink about a thousandfold, so a small input can stand for a very large output.
std::vector<uint8_t> FinishedZeros(size_t n) {
    std::vector<uint8_t> zeros(n, 0);
    uLongf packedLength = compressBound(n);
    std::vector<uint8_t> packed(packedLength);
    EXPECT_EQ(compress2(packed.data(), &packedLength, zeros.data(), n, 9), Z_OK);
    packed.resize(packedLength);
    return packed;
}

TEST(ZlibDecompressTest, OutputIsCappedAtOneMebibyte) {
    std::vector<uint8_t> atLimit = FinishedZeros(static_cast<size_t>(kInflateLimit));
    Block out;
    ASSERT_TRUE(ZlibDecompress(atLimit.data(), static_cast<int>(atLimit.size()), &out.bytes, &out.length));
    EXPECT_EQ(out.length, kInflateLimit);

    // One byte over the limit tests the exact boundary, and 16 MiB an output far beyond it. No
    // partial result may be handed out in either case.
    for (size_t n : {static_cast<size_t>(kInflateLimit) + 1, size_t{16} << 20}) {
        std::vector<uint8_t> bomb = FinishedZeros(n);
        Block refused;
        EXPECT_FALSE(
            ZlibDecompress(bomb.data(), static_cast<int>(bomb.size()), &refused.bytes, &refused.length))
            << n;
        EXPECT_EQ(refused.bytes, nullptr);
        EXPECT_EQ(refused.length, 0);
    }
}

TEST(ZlibDecompressTest, RefusesWhatIsNoStream) {
    std::vector<uint8_t> valid = FinishedZeros(1000);
    std::vector<uint8_t> corrupt = valid;
    corrupt[2] ^= 0xFF;  // first block header
    std::vector<uint8_t> badHeader = valid;
    // The two header bytes, read as one big-endian number, must be a multiple of 31. 0x78DA is 31
    // * 998, for example, and flipping its lowest bit breaks that.
    badHeader[1] ^= 0x01;  // header check bits
    std::vector<uint8_t> noise = RandomBytes(500, 8);
    for (const auto& input : {corrupt, badHeader, noise}) {
        Block out;
        EXPECT_FALSE(ZlibDecompress(input.data(), static_cast<int>(input.size()), &out.bytes, &out.length));
        EXPECT_EQ(out.bytes, nullptr);
    }
    Block out;
    // The stream itself is valid here, so the length alone must cause the refusal.
    EXPECT_FALSE(ZlibDecompress(valid.data(), 0, &out.bytes, &out.length));
    EXPECT_FALSE(ZlibDecompress(valid.data(), -1, &out.bytes, &out.length));
    EXPECT_FALSE(ZlibDecompress(nullptr, 10, &out.bytes, &out.length));
    // A stream of nothing inflates to nothing, which does not count as success.
    std::vector<uint8_t> empty = FinishedZeros(0);
    EXPECT_FALSE(ZlibDecompress(empty.data(), static_cast<int>(empty.size()), &out.bytes, &out.length));
}

// Zero length fails even with a usable pointer, and a null pointer fails even with a positive
// length.
TEST(ZlibCompressTest, EmptyInputFails) {
    Block out;
    BYTE byte = 0;
    EXPECT_FALSE(ZlibCompress(&byte, 0, &out.bytes, &out.length));
    EXPECT_FALSE(ZlibCompress(nullptr, 5, &out.bytes, &out.length));
    EXPECT_EQ(out.bytes, nullptr);
}

}  // namespace
