/*
 * Checks CByteBuffer, a byte queue whose block grows in multiples of 1024, and CScratchBuffer,
 * which lends such buffers out by slot and thread. Bytes enter at the back through Append and
 * Extend or at the front through Prepend, and leave from the front through Read and Consume.
 * Growing may move the block, so a pointer from GetAt or Extend holds only until the next growth.
 * Refused calls leave the contents as they were.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <climits>
#include <thread>
#include <vector>

#include "net/util.h"
#include "net_test_util.h"

namespace {

TEST(ByteBufferTest, NewBufferHasNoBlock) {
    CByteBuffer buffer;
    EXPECT_EQ(buffer.GetLength(), 0);
    EXPECT_EQ(buffer.GetCapacity(), 0);
    // With no block there is no address to give, not even for the end position that GetAt
    // otherwise accepts.
    EXPECT_EQ(buffer.GetAt(0), nullptr);
}

TEST(ByteBufferTest, GrowsInStepsOf1024) {
    CByteBuffer buffer;
    std::vector<uint8_t> bytes = RandomBytes(3000, 1);
    ASSERT_EQ(buffer.Append(bytes.data(), 1), 1);
    EXPECT_EQ(buffer.GetCapacity(), 1024);
    // 1 + 1024 = 1025 bytes need a second step. The 1023 appended next fill the 2048 exactly and
    // must not cause a third.
    ASSERT_EQ(buffer.Append(bytes.data() + 1, 1024), 1024);
    EXPECT_EQ(buffer.GetCapacity(), 2048);
    EXPECT_EQ(buffer.GetLength(), 1025);
    ASSERT_EQ(buffer.Append(bytes.data() + 1025, 1023), 1023);
    EXPECT_EQ(buffer.GetCapacity(), 2048);
    EXPECT_EQ(Contents(buffer), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 2048));

    // Reserve takes the total capacity, not room beyond the length: 5000 rounds up to 5 * 1024 =
    // 5120, although 2048 bytes are already in use.
    ASSERT_TRUE(buffer.Reserve(5000));
    EXPECT_EQ(buffer.GetCapacity(), 5120);
    EXPECT_EQ(buffer.GetLength(), 2048);
    ASSERT_TRUE(buffer.Reserve(100));  // never shrinks
    EXPECT_EQ(buffer.GetCapacity(), 5120);
}

TEST(ByteBufferTest, ResetEmptiesButKeepsTheBlock) {
    CByteBuffer buffer;
    // Reset on a new buffer allocates the first step, so GetAt(0) is valid afterwards.
    buffer.Reset();
    EXPECT_EQ(buffer.GetCapacity(), 1024);
    EXPECT_NE(buffer.GetAt(0), nullptr);
    std::vector<uint8_t> bytes = RandomBytes(3000, 2);
    buffer.Append(bytes.data(), 3000);
    buffer.Reset();
    EXPECT_EQ(buffer.GetLength(), 0);
    EXPECT_EQ(buffer.GetCapacity(), 3072);
}

TEST(ByteBufferTest, ConsumeDropsFromTheFront) {
    const struct {
        int consume;
        int returned;
        std::vector<uint8_t> left;
    } cases[] = {
        {0, 0, {1, 2, 3, 4}},  {1, 1, {2, 3, 4}},       {3, 3, {4}}, {4, 4, {}},
        {10, 4, {}},                                     // above the length: everything goes
        {1024, 4, {}},         {2000, 0, {1, 2, 3, 4}},  // above the capacity: nothing happens
        {-1, 0, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        CByteBuffer buffer;
        const uint8_t four[] = {1, 2, 3, 4};
        buffer.Append(four, 4);
        // The count is held against the capacity of 1024 first and then cut to the length. 1024
        // therefore still drops all four bytes, while 2000 is refused and returns 0.
        EXPECT_EQ(buffer.Consume(c.consume), c.returned) << c.consume;
        EXPECT_EQ(Contents(buffer), c.left) << c.consume;
        EXPECT_EQ(buffer.GetCapacity(), 1024) << c.consume;
    }
}

TEST(ByteBufferTest, ReadCopiesWhatItDrops) {
    CByteBuffer buffer;
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    buffer.Append(bytes, 6);
    uint8_t out[8] = {};
    EXPECT_EQ(buffer.Read(out, 2), 2);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(Contents(buffer), (std::vector<uint8_t>{3, 4, 5, 6}));
    EXPECT_EQ(buffer.Read(out, 8), 4);  // more than is there: the rest
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{3, 4, 5, 6}));
    EXPECT_EQ(buffer.GetLength(), 0);
    // The buffer is empty by now, so nothing may be written to the eight-byte array despite the
    // large count.
    EXPECT_EQ(buffer.Read(out, 2000), 0);
}

TEST(ByteBufferTest, PrependPutsBytesInFront) {
    CByteBuffer buffer;
    std::vector<uint8_t> body = RandomBytes(100, 3);
    std::vector<uint8_t> word = {0xA1, 0xA2, 0xA3, 0xA4};
    std::vector<uint8_t> header = RandomBytes(16, 4);
    buffer.Append(body.data(), 100);
    // Prepending works from the inside out: the word goes in first, and the header then lands in
    // front of it.
    ASSERT_EQ(buffer.Prepend(word.data(), 4), 4);
    ASSERT_EQ(buffer.Prepend(header.data(), 16), 16);
    std::vector<uint8_t> expected = header;
    expected.insert(expected.end(), word.begin(), word.end());
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(Contents(buffer), expected);
}

TEST(ByteBufferTest, PrependGrowsAcrossTheBlockBoundary) {
    CByteBuffer buffer;
    std::vector<uint8_t> body = RandomBytes(1020, 5);
    std::vector<uint8_t> front = RandomBytes(10, 6);
    buffer.Append(body.data(), 1020);
    // 1020 + 10 = 1030 passes 1024, so the block grows and the old bytes shift within the same
    // call.
    ASSERT_EQ(buffer.Prepend(front.data(), 10), 10);
    EXPECT_EQ(buffer.GetCapacity(), 2048);
    std::vector<uint8_t> expected = front;
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(Contents(buffer), expected);
}

// The block may move while growing; bytes taken from the buffer itself must survive that.
TEST(ByteBufferTest, AppendAndPrependOfItsOwnBytes) {
    CByteBuffer buffer;
    std::vector<uint8_t> bytes = RandomBytes(1000, 7);
    buffer.Append(bytes.data(), 1000);
    // 2000 bytes do not fit in 1024, so the block grows while the source points into it. The
    // source position has to be kept across the move.
    ASSERT_EQ(buffer.Append(buffer.GetAt(0), 1000), 1000);
    std::vector<uint8_t> twice = bytes;
    twice.insert(twice.end(), bytes.begin(), bytes.end());
    EXPECT_EQ(Contents(buffer), twice);

    // 2500 bytes pass 2048, so the block grows again, and the existing bytes also shift by 500.
    // The source at 1500 to 1999 lies in the second copy and equals bytes 500 to 999 of the
    // original.
    ASSERT_EQ(buffer.Prepend(buffer.GetAt(1500), 500), 500);
    std::vector<uint8_t> expected(bytes.begin() + 500, bytes.end());
    expected.insert(expected.end(), twice.begin(), twice.end());
    EXPECT_EQ(Contents(buffer), expected);
}

TEST(ByteBufferTest, RefusesNegativeCountsAndNullSources) {
    CByteBuffer buffer;
    const uint8_t byte = 9;
    EXPECT_EQ(buffer.Append(&byte, -1), 0);
    EXPECT_EQ(buffer.Prepend(&byte, -5), 0);
    EXPECT_EQ(buffer.Append(nullptr, 4), 0);
    EXPECT_EQ(buffer.Prepend(nullptr, 4), 0);
    EXPECT_EQ(buffer.GetLength(), 0);
    // Rounding this up to a multiple of 1024 gives 0x80000000, which an int cannot hold.
    EXPECT_FALSE(buffer.Reserve(0x7FFFFFFF));
    buffer.Append(&byte, 1);
    // The sum 0x7FFFFC01 still fits in an int, but its rounded capacity does not. The refusal must
    // come before any copying, since the source is a single byte.
    EXPECT_EQ(buffer.Append(&byte, 0x7FFFFC00), 0);  // length + n beyond an int's reach
    EXPECT_EQ(buffer.GetLength(), 1);
}

TEST(ByteBufferTest, GetAtStaysInsideTheUsedBytes) {
    CByteBuffer buffer;
    const uint8_t bytes[] = {1, 2, 3};
    buffer.Append(bytes, 3);
    ASSERT_NE(buffer.GetAt(0), nullptr);
    EXPECT_EQ(*buffer.GetAt(2), 3);
    // The position just past the last byte is valid as an address, as in an empty range; anything
    // beyond it gives null.
    EXPECT_EQ(buffer.GetAt(3), buffer.GetAt(0) + 3);  // the end
    EXPECT_EQ(buffer.GetAt(4), nullptr);
    EXPECT_EQ(buffer.GetAt(-1), nullptr);
}

// The request means total capacity. With 100 bytes in use, asking for 1024 leaves the block at
// 1024; if it meant extra room, 2048 would be needed.
TEST(ByteBufferTest, EnsureCapacityGrowsOnlyWhenNeeded) {
    const struct {
        int length;
        int request;
        int capacity;
    } cases[] = {
        {0, 1, 1024}, {0, 1025, 2048}, {100, 50, 1024}, {100, 1024, 1024}, {100, 1500, 2048},
    };
    for (const auto& c : cases) {
        CByteBuffer buffer;
        buffer.Reset();
        std::vector<uint8_t> bytes(static_cast<size_t>(c.length), 1);
        // An empty vector may return a null data pointer, so the append is skipped for length 0.
        if (c.length) buffer.Append(bytes.data(), c.length);
        ASSERT_TRUE(buffer.EnsureCapacity(c.request));
        EXPECT_EQ(buffer.GetCapacity(), c.capacity) << c.length << " " << c.request;
        EXPECT_EQ(buffer.GetLength(), c.length);
    }
}

TEST(ByteBufferTest, SwapExchangesContents) {
    CByteBuffer a;
    CByteBuffer b;
    const uint8_t x[] = {1, 2};
    a.Append(x, 2);
    a.Swap(b);
    EXPECT_EQ(a.GetLength(), 0);
    EXPECT_EQ(Contents(b), (std::vector<uint8_t>{1, 2}));
}

// Extend adds the bytes to the length at once and returns where they start; the caller then fills
// them in.
TEST(ByteBufferTest, ExtendLengthensForTheCallerAndTruncateShortens) {
    CByteBuffer buffer;
    const uint8_t head[] = {7, 8};
    buffer.Append(head, 2);
    BYTE* space = buffer.Extend(3000);
    ASSERT_NE(space, nullptr);
    // The growth to hold 3002 bytes may have moved the block, so the returned pointer must lie in
    // the new one.
    EXPECT_EQ(space, buffer.GetAt(2));
    EXPECT_EQ(buffer.GetLength(), 3002);
    EXPECT_GE(buffer.GetCapacity(), 3002);
    for (int i = 0; i < 3000; ++i) space[i] = static_cast<BYTE>(i);
    buffer.Truncate(4);
    EXPECT_EQ(Contents(buffer), (std::vector<uint8_t>{7, 8, 0, 1}));
    // Out of range: nothing changes.
    EXPECT_EQ(buffer.Extend(-1), nullptr);
    EXPECT_EQ(buffer.Extend(INT_MAX), nullptr);
    // Truncate only shortens: 5 is above the length of 4 and is ignored, as is a negative length.
    buffer.Truncate(5);
    buffer.Truncate(-1);
    EXPECT_EQ(Contents(buffer), (std::vector<uint8_t>{7, 8, 0, 1}));
    EXPECT_EQ(buffer.Extend(0), buffer.GetAt(4));
    buffer.Truncate(0);
    EXPECT_EQ(buffer.GetLength(), 0);
    CByteBuffer fresh;
    // Null stands for failure, so even an Extend by nothing on a new buffer has to return an
    // address.
    EXPECT_NE(fresh.Extend(0), nullptr);
    EXPECT_EQ(fresh.GetLength(), 0);
}

// Leaving the scope gives the buffer back to its slot, emptied but with its block. The next user
// of that slot on this thread avoids a fresh allocation.
TEST(ScratchBufferTest, ASlotKeepsItsBlockBetweenUsesAndStartsEmpty) {
    const BYTE* block = nullptr;
    {
        CScratchBuffer scratch(CScratchBuffer::DECODE_STREAM);
        ASSERT_NE(scratch->Extend(100000), nullptr);
        block = scratch->GetAt(0);
    }
    CScratchBuffer again(CScratchBuffer::DECODE_STREAM);
    EXPECT_EQ(again->GetLength(), 0);
    EXPECT_GE(again->GetCapacity(), 100000);
    // One byte fits in the kept capacity, so the address still shows whether this is the earlier
    // block.
    ASSERT_NE(again->Extend(1), nullptr);
    EXPECT_EQ(again->GetAt(0), block);
}

// While a slot is taken, a second request for it must not share the buffer, or the inner user
// would overwrite the outer one's bytes. Ending the inner use must leave the outer contents alone
// as well.
TEST(ScratchBufferTest, ANestedUseOfTheSameSlotGetsABufferOfItsOwn) {
    CScratchBuffer outer(CScratchBuffer::SEND_STREAM);
    const uint8_t bytes[] = {1, 2, 3};
    outer->Append(bytes, 3);
    {
        CScratchBuffer inner(CScratchBuffer::SEND_STREAM);
        EXPECT_NE(&*inner, &*outer);
        EXPECT_EQ(inner->GetLength(), 0);
        inner->Append(bytes, 2);
    }
    EXPECT_EQ(Contents(*outer), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(ScratchBufferTest, ABlockAboveTheLimitIsReleasedAndThreadsHaveTheirOwn) {
    {
        CScratchBuffer scratch(CScratchBuffer::RECV_MESSAGE);
        // One byte over the limit is enough for the block to be dropped when the scope ends, which
        // bounds the memory a slot holds between uses.
        ASSERT_NE(scratch->Extend(CScratchBuffer::kScratchKeepBytes + 1), nullptr);
    }
    {
        CScratchBuffer scratch(CScratchBuffer::RECV_MESSAGE);
        EXPECT_LE(scratch->GetCapacity(), CScratchBuffer::kScratchKeepBytes);
        // Leaves this thread's slot with at least 5000 bytes of capacity, which the other thread
        // must not see.
        ASSERT_NE(scratch->Extend(5000), nullptr);
    }
    const BYTE* mine = nullptr;
    {
        CScratchBuffer scratch(CScratchBuffer::RECV_MESSAGE);
        ASSERT_NE(scratch->Extend(1), nullptr);
        // The slot goes on holding this block while the other thread runs, so the allocator cannot
        // hand out the same address there.
        mine = scratch->GetAt(0);
    }
    const BYTE* theirs = nullptr;
    int theirCapacity = -1;
    std::thread other([&] {
        CScratchBuffer scratch(CScratchBuffer::RECV_MESSAGE);
        theirCapacity = scratch->GetCapacity();
        ASSERT_NE(scratch->Extend(1), nullptr);
        theirs = scratch->GetAt(0);
    });
    // The results are written by the other thread and may be read only after the join.
    other.join();
    EXPECT_NE(theirs, mine);
    EXPECT_LT(theirCapacity, 5000);
}

}  // namespace
