/*
 * Drives GbkEditText directly, with no window: each test loads GBK bytes through SetText, moves
 * the caret or edits, then checks the text and the offsets that result. Offsets count bytes, so
 * one step over a double-byte character moves the caret by two. The tests share only the two
 * sample characters and build a fresh editor for each scenario.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/controls.h"

namespace {

// "中" and "文" are two bytes each in GBK; "\xB0\x41" is one character whose second byte is an ASCII
// letter, which a byte-wise editor would split.
const std::string kZhong = "中";
const std::string kTricky = "\xB0\x41";

TEST(GbkEditText, CaretStepsOverWholeCharacters) {
    GbkEditText e;
    e.SetText("a" + kZhong + kTricky + "b");  // a | 中 | B0 41 | b
    std::vector<size_t> right;
    // Five steps for four characters: the last one in each direction shows that the caret stays
    // put at the end (6) and at the start (0).
    for (int i = 0; i < 5; ++i) {
        e.Right(false);
        right.push_back(e.Caret());
    }
    EXPECT_EQ(right, (std::vector<size_t>{1, 3, 5, 6, 6}));
    std::vector<size_t> left;
    for (int i = 0; i < 5; ++i) {
        e.Left(false);
        left.push_back(e.Caret());
    }
    EXPECT_EQ(left, (std::vector<size_t>{5, 3, 1, 0, 0}));
}

TEST(GbkEditText, PositionsInsideACharacterMoveToItsStart) {
    GbkEditText e;
    e.SetText(kZhong + kTricky + kZhong);
    struct Case {
        size_t in, out;
    };
    // Offset 3 is the 0x41 byte of the second character and would pass for a letter on its own, so
    // it must fall back to 2. Offset 99 is clamped to the length, 6.
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{2, 2}, Case{3, 2}, Case{4, 4}, Case{5, 4}, Case{6, 6}, Case{99, 6}}) {
        e.SetSel(c.in, c.in);
        EXPECT_EQ(e.Caret(), c.out) << c.in;
    }
}

TEST(GbkEditText, BackspaceAndDeleteRemoveADoubleByteCharacterWhole) {
    struct Case {
        std::string text;
        size_t caret;
        bool back;
        std::string after;
        size_t caretAfter;
    };
    // A CR LF pair goes as one unit: Backspace at 3 in "x\r\ny" removes bytes 1 and 2 and leaves
    // the caret at 1. The last two cases have nothing to remove on that side.
    const Case cases[] = {
        {"a" + kZhong + "b", 3, true, "ab", 1},
        {"a" + kZhong + "b", 1, false, "ab", 1},
        {kTricky + kTricky, 4, true, kTricky, 2},
        {kTricky + kTricky, 0, false, kTricky, 0},
        {"x\r\ny", 3, true, "xy", 1},
        {"x\r\ny", 1, false, "xy", 1},
        {kZhong, 0, true, kZhong, 0},
        {kZhong, 2, false, kZhong, 2},
    };
    for (const Case& c : cases) {
        GbkEditText e;
        e.SetText(c.text);
        e.SetSel(c.caret, c.caret);
        bool changed = c.back ? e.Backspace() : e.Delete();
        EXPECT_EQ(e.Text(), c.after) << c.text << " at " << c.caret;
        EXPECT_EQ(e.Caret(), c.caretAfter) << c.text << " at " << c.caret;
        EXPECT_EQ(changed, c.after != c.text);
    }
}

TEST(GbkEditText, ExtendingAndCollapsingTheSelection) {
    GbkEditText e;
    e.SetText("ab" + kZhong + "cd");
    e.SetSel(1, 1);
    e.Right(true);
    e.Right(true);
    EXPECT_EQ(e.SelStart(), 1u);
    EXPECT_EQ(e.SelEnd(), 4u);
    e.Left(false);  // collapses to the left end
    EXPECT_EQ(e.Caret(), 1u);
    EXPECT_EQ(e.SelStart(), e.SelEnd());
    // With the ends given in reverse, Right must still land on the larger offset, 5, which
    // Home(true) then keeps as its fixed end.
    e.SetSel(5, 1);
    e.Right(false);  // collapses to the right end
    EXPECT_EQ(e.Caret(), 5u);
    e.Home(true);
    EXPECT_EQ(e.SelStart(), 0u);
    EXPECT_EQ(e.SelEnd(), 5u);
    e.End(false);
    EXPECT_EQ(e.Caret(), 6u);
}

TEST(GbkEditText, ReplaceSelKeepsToTheLimitWithoutSplitting) {
    GbkEditText e;
    // The limit counts bytes. ReplaceSel returns false when it had to cut the text, even if part
    // of it went in.
    e.SetLimit(5);
    e.SetText("ab");
    e.SetSel(2, 2);
    EXPECT_FALSE(e.ReplaceSel(kZhong + kZhong));  // room for 3 bytes: one character
    EXPECT_EQ(e.Text(), "ab" + kZhong);
    EXPECT_EQ(e.Caret(), 4u);
    EXPECT_FALSE(e.ReplaceSel(kZhong));  // one byte left: nothing fits
    EXPECT_EQ(e.Text(), "ab" + kZhong);
    EXPECT_TRUE(e.ReplaceSel("c"));
    EXPECT_EQ(e.Text(), "ab" + kZhong + "c");
    // Replacing a selection frees its room first.
    e.SetSel(2, 4);
    // The text is full at 5 bytes; dropping the two of the selected character leaves 3, so both
    // letters fit.
    EXPECT_TRUE(e.ReplaceSel("xy"));
    EXPECT_EQ(e.Text(), "abxyc");
}

TEST(GbkEditText, WordsAndLines) {
    GbkEditText e;
    e.SetText("one two\r\n" + kZhong + kZhong + " x");
    e.SetSel(0, 0);
    e.WordRight(false);
    EXPECT_EQ(e.Caret(), 4u);
    e.WordRight(false);
    EXPECT_EQ(e.Caret(), 7u);
    e.WordRight(false);  // over the line break
    EXPECT_EQ(e.Caret(), 9u);
    e.WordRight(false);  // a run of wide characters is one word
    EXPECT_EQ(e.Caret(), 14u);
    e.WordLeft(false);
    EXPECT_EQ(e.Caret(), 9u);
    // Line two starts at 9, after the CR LF at 7 and 8. LineEnd stops before the CR, so line one
    // ends at 7.
    EXPECT_EQ(e.LineStart(12), 9u);
    EXPECT_EQ(e.LineEnd(2), 7u);
    e.SetSel(11, 11);
    e.Home(false);
    EXPECT_EQ(e.Caret(), 9u);
}

}  // namespace
