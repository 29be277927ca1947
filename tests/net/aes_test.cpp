/*
 * Checks CAes against known vectors and against OpenSSL, on both its hardware and its portable
 * path. The AesTest cases run once for each path, chosen through SetAesHardware; that switch
 * outlives a single CAes object, so tests that change it turn hardware back on when they finish.
 * OpenSslEcb supplies the expected bytes for longer data, so a mistake that encryption and
 * decryption share cannot cancel itself out. The remaining tests cover accepted key sizes, the
 * state after a refused key, and first key setups racing on many threads.
 */
#include "net/aes.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "net_test_util.h"

namespace {

// OpenSSL's ECB without padding: the reference for whole blocks.
std::vector<uint8_t> OpenSslEcb(const std::vector<uint8_t>& key, const std::vector<uint8_t>& data,
                                bool encrypt) {
    // Any size other than 16 or 24 bytes is treated as AES-256, for which OpenSSL reads 32 key
    // bytes, so callers must pass one of the three sizes.
    const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_ecb()
                               : key.size() == 24 ? EVP_aes_192_ecb()
                                                  : EVP_aes_256_ecb();
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // One spare block, since an EVP update may need more room than its input; the resize at the
    // end cuts the result to what was written.
    std::vector<uint8_t> out(data.size() + 16);
    int n = 0;
    int tail = 0;
    EXPECT_EQ(EVP_CipherInit_ex(ctx, cipher, nullptr, key.data(), nullptr, encrypt ? 1 : 0), 1);
    // With padding on, OpenSSL would add a whole block to whole-block input, turning 16 bytes into
    // 32. With it off, the final call adds nothing and fails unless the data is a multiple of 16.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EXPECT_EQ(EVP_CipherUpdate(ctx, out.data(), &n, data.data(), static_cast<int>(data.size())), 1);
    EXPECT_EQ(EVP_CipherFinal_ex(ctx, out.data() + n, &tail), 1);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<size_t>(n + tail));
    return out;
}

class AesTest : public ::testing::TestWithParam<bool> {
protected:
    // If hardware was asked for but is not in use, the test is skipped, so that a pass named
    // Hardware cannot come from the portable code. TearDown runs after a skip too.
    void SetUp() override {
        SetAesHardware(GetParam());
        if (GetParam() && !AesUsesHardware()) GTEST_SKIP() << "no AES instructions on this processor";
    }
    void TearDown() override { SetAesHardware(true); }
};

// FIPS-197 appendix C (C.1, C.2, C.3) and the example of appendix B.
TEST_P(AesTest, Fips197Vectors) {
    const struct {
        const char* key;
        const char* plain;
        const char* cipher;
        int rounds;
    } cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a", 10},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
         "dda97ca4864cdfe06eaf70a0ec0d7191", 12},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089", 14},
        {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
         "3925841d02dc09fbdc118597196a0b32", 10},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> key = FromHex(c.key);
        std::vector<uint8_t> plain = FromHex(c.plain);
        CAes aes;
        ASSERT_TRUE(aes.SetKey(key.data(), static_cast<int>(key.size() * 8))) << c.key;
        // AES uses one round for each 32-bit key word plus six: 128 bits give 4 + 6 = 10, 192 give
        // 12 and 256 give 14.
        EXPECT_EQ(aes.GetRounds(), c.rounds);
        BYTE out[16];
        ASSERT_TRUE(aes.EncryptBlock(plain.data(), out));
        EXPECT_EQ(ToHex(out, 16), c.cipher) << c.key;
        BYTE back[16];
        ASSERT_TRUE(aes.DecryptBlock(out, back));
        EXPECT_EQ(ToHex(back, 16), c.plain) << c.key;
        // In place.
        ASSERT_TRUE(aes.EncryptBlock(back, back));
        EXPECT_EQ(ToHex(back, 16), c.cipher) << c.key;
    }
}

// Many blocks (more than one pass of the eight-block loop and a remainder) against OpenSSL.
TEST_P(AesTest, ManyBlockEcbMatchesOpenSsl) {
    // Each call takes the next seed, 101 for the first key and 102 for its data, so no two cases
    // share one and every run uses the same seeds.
    uint32_t seed = 100;
    for (size_t keyBytes : {16u, 24u, 32u}) {
        // The counts surround the eight-block loop: 1 and 7 stay below it, 8 fills it once, 9
        // leaves one over, and 250 and 251 are 31 passes with 2 and 3 blocks left.
        for (size_t blocks : {1u, 7u, 8u, 9u, 250u, 251u}) {
            std::vector<uint8_t> key = RandomBytes(keyBytes, ++seed);
            std::vector<uint8_t> plain = RandomBytes(blocks * 16, ++seed);
            CAes aes;
            ASSERT_TRUE(aes.SetKey(key.data(), static_cast<int>(keyBytes * 8)));
            int outLength = 0;
            // The spare block is filled with 0xEE so that a write past the data shows up below.
            std::vector<uint8_t> sealed(blocks * 16 + 16, 0xEE);
            ASSERT_TRUE(
                aes.EncryptEcb(plain.data(), static_cast<int>(plain.size()), sealed.data(), &outLength));
            // For whole-block input the reported length is a block more than the data: 8 blocks
            // are 128 bytes and report 144. Callers must not take it for the number of bytes
            // written.
            ASSERT_EQ(outLength, static_cast<int>(plain.size() + 16));
            std::vector<uint8_t> expected = OpenSslEcb(key, plain, true);
            EXPECT_EQ(std::vector<uint8_t>(sealed.begin(), sealed.begin() + plain.size()), expected)
                << keyBytes << " " << blocks;
            // The block past the data is not written.
            EXPECT_EQ(std::vector<uint8_t>(sealed.end() - 16, sealed.end()), std::vector<uint8_t>(16, 0xEE));

            std::vector<uint8_t> opened(blocks * 16 + 16, 0);
            // Opens OpenSSL's output and not our own, so decryption is checked independently of
            // EncryptEcb.
            ASSERT_TRUE(aes.DecryptEcb(expected.data(), static_cast<int>(expected.size()), opened.data(),
                                       &outLength));
            EXPECT_EQ(outLength, static_cast<int>(expected.size() + 16));
            EXPECT_EQ(std::vector<uint8_t>(opened.begin(), opened.begin() + plain.size()), plain);
            // Checks the reference itself in the other direction.
            EXPECT_EQ(OpenSslEcb(key, expected, false), plain);
        }
    }
}

// A partial last block is padded with zeros: the same as enciphering the zero-padded input.
TEST_P(AesTest, PartialBlockIsZeroPadded) {
    std::vector<uint8_t> key = RandomBytes(16, 1);
    CAes aes;
    ASSERT_TRUE(aes.SetKey(key.data(), 128));
    for (int length : {1, 15, 17, 100, 4001}) {
        std::vector<uint8_t> plain = RandomBytes(static_cast<size_t>(length), static_cast<uint32_t>(length));
        std::vector<uint8_t> padded = plain;
        // Rounds up to whole blocks: 17 becomes 32, 100 becomes 112 and 4001 becomes 4016.
        padded.resize((plain.size() + 15) / 16 * 16, 0);
        int outLength = 0;
        // With a null output the call only reports the length, which then sizes the buffer for the
        // real call. No length here is a multiple of 16, so no extra block is counted.
        ASSERT_TRUE(aes.EncryptEcb(plain.data(), length, nullptr, &outLength));
        ASSERT_EQ(outLength, static_cast<int>(padded.size()));
        std::vector<uint8_t> sealed(static_cast<size_t>(outLength));
        ASSERT_TRUE(aes.EncryptEcb(plain.data(), length, sealed.data(), &outLength));
        EXPECT_EQ(sealed, OpenSslEcb(key, padded, true)) << length;
    }
}

// Encryption reports length / 16 * 16 + 16, so 15 gives 16, 16 gives 32 and 120 gives 128.
// Decryption reports the same for whole blocks and refuses the rest; a negative length is refused
// by both.
TEST_P(AesTest, OutLengthTable) {
    const struct {
        int length;
        int encrypt;  // out length of EncryptEcb
        int decrypt;  // of DecryptEcb; 0 = refused
    } cases[] = {
        {0, 16, 16}, {1, 16, 0},    {15, 16, 0},     {16, 32, 32},
        {17, 32, 0}, {120, 128, 0}, {128, 144, 144}, {-1, 0, 0},
    };
    std::vector<uint8_t> key(16, 7);
    CAes aes;
    ASSERT_TRUE(aes.SetKey(key.data(), 128));
    for (const auto& c : cases) {
        // A value that neither call may report, so a refusal must be seen to store 0 and not
        // merely leave the variable alone.
        int outLength = -5;
        BOOL ok = aes.EncryptEcb(nullptr, c.length, nullptr, &outLength);
        EXPECT_EQ(outLength, c.encrypt) << c.length;
        EXPECT_EQ(ok != FALSE, c.encrypt != 0) << c.length;
        outLength = -5;
        ok = aes.DecryptEcb(nullptr, c.length, nullptr, &outLength);
        EXPECT_EQ(outLength, c.decrypt) << c.length;
        EXPECT_EQ(ok != FALSE, c.decrypt != 0) << c.length;
    }
}

// Each value gives one run of every AesTest case, and the generated name tells which path failed.
INSTANTIATE_TEST_SUITE_P(Paths, AesTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Hardware" : "Portable"; });

TEST(AesKeyTest, OnlyThreeKeySizesAreAccepted) {
    // Long enough for the largest accepted key only. 512 bits would need 64 bytes, so a wrong size
    // has to be refused before the key is read.
    std::vector<uint8_t> key = RandomBytes(32, 9);
    // The refused sizes include neighbours of the valid ones, sizes that are not whole bytes such
    // as 97 and 100, and 160, which is whole 32-bit words but no AES size.
    const struct {
        int bits;
        bool accepted;
    } cases[] = {
        {128, true},  {192, true},  {256, true},  {0, false},   {-128, false}, {64, false},  {97, false},
        {100, false}, {127, false}, {129, false}, {160, false}, {255, false},  {257, false}, {512, false},
    };
    for (const auto& c : cases) {
        CAes aes;
        EXPECT_EQ(aes.SetKey(key.data(), c.bits) != FALSE, c.accepted) << c.bits;
    }
    CAes aes;
    EXPECT_FALSE(aes.SetKey(nullptr, 128));
}

// A refused key leaves no usable key behind, even after a good one.
TEST(AesKeyTest, RefusedKeyLeavesNoKey) {
    std::vector<uint8_t> key(16, 1);
    CAes aes;
    BYTE block[16] = {};
    int outLength = 0;
    // A new object refuses to encipher as well, so the later refusals return it to this same
    // keyless state.
    EXPECT_FALSE(aes.EncryptBlock(block, block));
    ASSERT_TRUE(aes.SetKey(key.data(), 128));
    ASSERT_FALSE(aes.SetKey(key.data(), 100));
    EXPECT_FALSE(aes.EncryptBlock(block, block));
    EXPECT_FALSE(aes.DecryptBlock(block, block));
    EXPECT_FALSE(aes.EncryptEcb(block, 16, block, &outLength));
    EXPECT_FALSE(aes.DecryptEcb(block, 16, block, &outLength));
}

// Under ctest each test runs in a process of its own, so here the first key setups of the process race
// for the shared tables. Every thread must still see complete tables and encipher correctly.
TEST(AesTablesTest, FirstKeySetupsFromManyThreadsAgree) {
    // The portable pass comes first, while nothing in the process has set up a key yet. The switch
    // is changed only between passes, when no worker thread is running.
    for (bool hardware : {false, true}) {
        SetAesHardware(hardware);
        constexpr int kThreads = 16;
        // Sized before the threads start, and each thread writes only its own element, so no lock
        // is needed. A thread whose calls fail leaves its element empty, which the comparison
        // reports.
        std::vector<std::string> results(kThreads);
        std::atomic<int> waiting{kThreads};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                std::vector<uint8_t> key = FromHex("000102030405060708090a0b0c0d0e0f");
                std::vector<uint8_t> plain = FromHex("00112233445566778899aabbccddeeff");
                waiting.fetch_sub(1);
                // A spinning barrier: each thread prepares its data, counts itself off and waits
                // for zero, so that all 16 enter SetKey as close together as possible.
                while (waiting.load() > 0) {
                }
                CAes aes;
                BYTE out[16] = {};
                if (aes.SetKey(key.data(), 128) && aes.EncryptBlock(plain.data(), out))
                    results[t] = ToHex(out, 16);
            });
        }
        for (auto& thread : threads) thread.join();
        for (const auto& result : results) EXPECT_EQ(result, "69c4e0d86a7b0430d8cdb78070b4c55a");
    }
    SetAesHardware(true);
}

}  // namespace
