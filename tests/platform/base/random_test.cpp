#include "platform/base/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A large request may be answered in several reads; every byte of it must still be filled. A zeroed
// buffer of 1 MiB keeps about 4096 zeros once filled, so an unfilled tail shows as a run of zeros.
TEST(FillSystemRandomTest, FillsLargeRequestsToTheLastByte) {
    std::vector<unsigned char> buffer(size_t{1} << 20, 0);
    ASSERT_TRUE(FillSystemRandom(buffer.data(), buffer.size()));
    size_t tailZeros = std::count(buffer.end() - 4096, buffer.end(), 0);
    EXPECT_LT(tailZeros, 64u);
    size_t zeros = std::count(buffer.begin(), buffer.end(), 0);
    EXPECT_GT(zeros, 3000u);
    EXPECT_LT(zeros, 5300u);
}

TEST(FillSystemRandomTest, SuccessiveCallsDiffer) {
    unsigned char a[32] = {};
    unsigned char b[32] = {};
    ASSERT_TRUE(FillSystemRandom(a, sizeof(a)));
    ASSERT_TRUE(FillSystemRandom(b, sizeof(b)));
    EXPECT_FALSE(std::equal(a, a + sizeof(a), b));
}

TEST(FillSystemRandomTest, EmptyRequestSucceedsAndNullBufferFails) {
    EXPECT_TRUE(FillSystemRandom(nullptr, 0));
    EXPECT_FALSE(FillSystemRandom(nullptr, 16));
}

}  // namespace
