// The bounded request-record writer: fields land little-endian at their offsets, and a field that
// would reach past the record is refused whole.
#include <gtest/gtest.h>

#include <vector>

#include "net/record_writer.h"

namespace {

// A record of 12 bytes inside a larger buffer whose guard bytes must never change.
struct Guarded {
    // The constructor zeroes the 12 record bytes and leaves the 8 behind them at 0xEE, so a write
    // that runs past the record changes a guard byte.
    std::vector<BYTE> bytes = std::vector<BYTE>(12 + 8, 0xEE);
    Guarded() { std::fill(bytes.begin(), bytes.begin() + 12, 0); }
    // The writer points into this object's vector and is told 12, not 20, so the Guarded must
    // outlive it.
    CRecordWriter Writer() { return CRecordWriter(bytes.data(), 12); }
    bool GuardIntact() const {
        for (size_t i = 12; i < bytes.size(); ++i)
            if (bytes[i] != 0xEE) return false;
        return true;
    }
};

// Offset 8 fits exactly, since 8 + 4 = 12, and offset 9 would end at 13. For the offset -2, adding
// 4 wraps round to 2, so a plain sum compared with 12 would accept it.
TEST(RecordWriterTest, IntegersAreLittleEndianAndRefusedWhenTheyWouldNotFit) {
    const struct {
        size_t offset;
        int value;
        bool fits;
        std::vector<BYTE> expected;  // the record's 12 bytes afterwards
    } cases[] = {
        {0, 0x04030201, true, {1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}},
        {8, -1, true, {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {9, 7, false, std::vector<BYTE>(12, 0)},
        {12, 7, false, std::vector<BYTE>(12, 0)},
        {static_cast<size_t>(-2), 7, false, std::vector<BYTE>(12, 0)},
    };
    for (const auto& c : cases) {
        Guarded g;
        CRecordWriter w = g.Writer();
        EXPECT_EQ(w.Int(c.offset, c.value), c.fits) << c.offset;
        EXPECT_EQ(std::vector<BYTE>(g.bytes.begin(), g.bytes.begin() + 12), c.expected) << c.offset;
        EXPECT_TRUE(g.GuardIntact()) << c.offset;
    }
}

// The field's width decides the refusal, not the text's length: "xy" would fit at offset 10, but
// 10 + 4 = 14 passes the end. A zero width or a null text counts as success and leaves the record
// as it was.
TEST(RecordWriterTest, TextsAreCutWithinTheirFieldAndNeverSplitAGbkCharacter) {
    const struct {
        size_t offset;
        size_t maxBytes;
        const char* text;
        bool fits;
        std::vector<BYTE> expected;
    } cases[] = {
        {2, 3, "abcdef", true, {0, 0, 'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0}},
        // "中" is two GBK bytes: a three-byte field keeps "a" and "中", a two-byte field only "a".
        {0, 3, "a\xD6\xD0", true, {'a', 0xD6, 0xD0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0, 2, "a\xD6\xD0", true, {'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {4, 0, "x", true, std::vector<BYTE>(12, 0)},
        {4, 4, nullptr, true, std::vector<BYTE>(12, 0)},
        {10, 4, "xy", false, std::vector<BYTE>(12, 0)},
    };
    for (const auto& c : cases) {
        Guarded g;
        CRecordWriter w = g.Writer();
        EXPECT_EQ(w.Text(c.offset, c.maxBytes, c.text), c.fits) << c.offset << " " << c.maxBytes;
        EXPECT_EQ(std::vector<BYTE>(g.bytes.begin(), g.bytes.begin() + 12), c.expected) << c.offset;
        EXPECT_TRUE(g.GuardIntact());
    }
}

// One record serves the whole case, so the order matters: bytes 8 to 11 are written, wiped, then
// written again through the sub-record.
TEST(RecordWriterTest, FieldsBytesWipesAndSubRecordsStayInside) {
    Guarded g;
    CRecordWriter w = g.Writer();
    EXPECT_EQ(w.Field(4, 8), reinterpret_cast<char*>(g.bytes.data() + 4));
    EXPECT_EQ(w.Field(5, 8), nullptr) << "a field the filler would overrun";
    const BYTE four[4] = {9, 8, 7, 6};
    EXPECT_TRUE(w.Bytes(8, four, 4));
    EXPECT_FALSE(w.Bytes(9, four, 4));
    EXPECT_FALSE(w.Bytes(0, nullptr, 4));
    EXPECT_EQ(g.bytes[8], 9);
    EXPECT_EQ(g.bytes[11], 6);
    w.Wipe(8, 4);
    EXPECT_EQ(g.bytes[8] | g.bytes[11], 0);
    // Bytes 10 and 11 are already zero here, so an overrun would show in the guard check at the
    // end.
    w.Wipe(10, 4);  // past the end: nothing
    CRecordWriter tail = w.At(8);
    EXPECT_EQ(tail.Size(), 4u);
    EXPECT_TRUE(tail.Int(0, 0x11));
    EXPECT_FALSE(tail.Int(1, 0x11));
    EXPECT_EQ(g.bytes[8], 0x11);
    // An offset beyond the end gives an empty writer instead of 12 - 13 wrapping to a huge size.
    EXPECT_EQ(w.At(13).Size(), 0u);
    EXPECT_FALSE(w.At(13).Int(0, 1));
    EXPECT_TRUE(g.GuardIntact());
    BYTE fixed[6] = {};
    CRecordWriter sized(fixed);
    EXPECT_EQ(sized.Size(), 6u);
    EXPECT_FALSE(sized.Int(4, 1));
}

}  // namespace
