/*
 * Checks the CRC-32 code against zlib and against known values. The Crc32Test cases are
 * parameterised on a bool that SetUp passes to SetCrc32Hardware, so the same assertions cover both
 * code paths. The Crc32TableTest cases work below Compute, on the lookup table, the running update
 * and the bit reversal.
 */
#include "net/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "net_test_util.h"

namespace {

// Runs each test once with the carry-less multiply path (where the processor has it) and once with the
// portable code.
class Crc32Test : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        SetCrc32Hardware(GetParam());
        // Without this skip, the hardware run on a processor lacking the instruction would test
        // the portable code twice and report it as hardware.
        if (GetParam() && !Crc32UsesHardware()) GTEST_SKIP() << "no carry-less multiply on this processor";
    }
    // The switch is not part of the fixture, so it is put back for tests that run later.
    void TearDown() override { SetCrc32Hardware(true); }
    CCrc32 m_crc;
};

TEST_P(Crc32Test, CheckValueOfTheNineDigits) {
    EXPECT_EQ(m_crc.Compute("123456789", 9), 0xCBF43926u);
}

TEST_P(Crc32Test, NothingGivesZero) {
    // A null buffer gives 0 even with a positive length, and a negative length counts as empty.
    EXPECT_EQ(m_crc.Compute(nullptr, 10), 0u);
    EXPECT_EQ(m_crc.Compute("abc", 0), 0u);
    EXPECT_EQ(m_crc.Compute("abc", -4), 0u);
}

// Every length up to a few folding blocks, at every alignment, and the sizes of real packets.
TEST_P(Crc32Test, MatchesZlibOnRandomBuffers) {
    std::vector<uint8_t> data = RandomBytes(70000, 42);
    for (int offset = 0; offset < 16; ++offset) {
        for (int length = 1; length <= 300; ++length) {
            uLong expected = crc32(0, data.data() + offset, static_cast<uInt>(length));
            ASSERT_EQ(m_crc.Compute(data.data() + offset, length), expected) << offset << " " << length;
        }
    }
    // The longest read ends at byte 1 + 69000, inside the 70000 bytes.
    for (int length : {1024, 4000, 4060, 4096, 65535, 65536 + 13, 69000}) {
        uLong expected = crc32(0, data.data() + 1, static_cast<uInt>(length));
        EXPECT_EQ(m_crc.Compute(data.data() + 1, length), expected) << length;
    }
}

TEST_P(Crc32Test, AllZeroAndAllOneBuffers) {
    for (uint8_t fill : {0x00, 0xFF}) {
        std::vector<uint8_t> data(5000, fill);
        EXPECT_EQ(m_crc.Compute(data.data(), 5000), crc32(0, data.data(), 5000)) << int{fill};
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, Crc32Test, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Hardware" : "Portable"; });

TEST(Crc32TableTest, IsTheUsualReflectedTable) {
    CCrc32 crc;
    const z_crc_t* reference = get_crc_table();
    for (int i = 0; i < 256; ++i) ASSERT_EQ(crc.GetTable()[i], reference[i]) << i;
}

TEST(Crc32TableTest, UpdateRunsOverARunningValue) {
    CCrc32 crc;
    std::vector<uint8_t> data = RandomBytes(1000, 7);
    // Update leaves both inversions to the caller: start from all ones, carry the value across the
    // 600 and 400 byte pieces, and invert at the end.
    DWORD value = 0xFFFFFFFF;
    CCrc32::Update(crc.GetTable(), data.data(), 600, &value);
    CCrc32::Update(crc.GetTable(), data.data() + 600, 400, &value);
    EXPECT_EQ(~value, crc32(0, data.data(), 1000));
}

TEST(Crc32TableTest, ReflectReversesTheLowBits) {
    const struct {
        DWORD value;
        int bits;
        DWORD expected;
    } cases[] = {
        {0x1, 8, 0x80},
        {0x80, 8, 0x1},
        {0x3, 4, 0xC},
        {0x1F0, 8, 0x0F},  // bits above are ignored
        {0x04C11DB7, 32, 0xEDB88320},
        {0xFFFFFFFF, 32, 0xFFFFFFFF},
        {0x12345678, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCrc32::Reflect(c.value, c.bits), c.expected) << std::hex << c.value;
}

}  // namespace
