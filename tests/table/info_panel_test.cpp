// The round state's info panel, drawn by the table pane: base score, both sides' levels and the best
// call's small cards.

#include <gtest/gtest.h>

#include "app/card_picture.h"
#include "rules/game_helpers.h"
#include "table/skin_files.h"
#include "tests/table/table_fixture.h"

namespace {

// Paints the table pane into an off-screen canvas and compares pixels at fixed places with the
// digit strips and the skin's card files, so the tests judge what is drawn. Each test writes
// fields of the round state first and then paints into a fresh ViewCanvas, which the Glyph and
// Card helpers read. The fixture calls OnTableReady before that and stops the test if the state
// has no panel bitmaps.
constexpr COLORREF kMagenta = RGB(255, 0, 255);

class InfoPanelTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        State().OnTableReady();
        ASSERT_TRUE(State().HasPanelBitmaps());
        m_gold = LoadResourceBitmap(IDB_DIGITS_GOLD);
        m_green = LoadResourceBitmap(IDB_DIGITS_GREEN);
    }
    void TearDown() override {
        DeleteObject(m_gold);
        DeleteObject(m_green);
        TableTest::TearDown();
    }
    // The strip holds its glyphs side by side in cells 13 wide and 20 high, so glyph 10 starts at
    // column 130. Any result below 1.0 counts as "not there".
    bool Glyph(const ViewCanvas& c, HBITMAP strip, int glyph, int x, int y) {
        return PictureMatch(c, x, y, strip, 13 * glyph, 0, 13, 20, kMagenta) == 1.0;
    }
    // Picture indexes count from 0 and the files from 1, so index 0 reads card\1.bmp. The small
    // cards all lie in the row at y 50, which leaves x as the only place to give.
    bool Card(const ViewCanvas& c, int card, int x) {
        std::string path = ProgramSkinFolder() + "card\\" + std::to_string(CardPictureIndex(card) + 1) + ".bmp";
        HBITMAP picture = LoadFileBitmap(path.c_str());
        bool same = PictureMatch(c, x, 50, picture, 0, 0, 19, 29, kMagenta) == 1.0;
        DeleteObject(picture);
        return same;
    }
    HBITMAP m_gold = nullptr;
    HBITMAP m_green = nullptr;
};

TEST_F(InfoPanelTest, TheBaseScoreShowsOnceThereIsOneOrARound) {
    const struct {
        int score, round;
        std::vector<int> digits;
    } cases[] = {{0, 0, {}}, {100, 2, {1, 0, 0}}, {0, 2, {0}}, {100, 0, {1, 0, 0}}, {7, 1, {7}}};
    for (const auto& c : cases) {
        // Score and round are both set for each case because the cases share one state.
        State().Snapshot().baseScore = c.score;
        State().Snapshot().boutNumber = c.round;
        ViewCanvas canvas;
        Paint(canvas);
        for (size_t i = 0; i < c.digits.size(); ++i)
            EXPECT_TRUE(Glyph(canvas, m_gold, c.digits[i], 80 + 13 * static_cast<int>(i), 17)) << c.score << " " << i;
        // Nothing after the last digit (and nothing at all for 0 in round 0).
        int next = 80 + 13 * static_cast<int>(c.digits.size());
        // The cell after the number must match no digit: for 100 the digits lie at 80, 93 and 106,
        // so 119 is tried. With no digits expected it is the first cell, 80.
        for (int g = 0; g < 10; ++g) EXPECT_FALSE(Glyph(canvas, m_gold, g, next, 17)) << c.score << " " << c.round;
    }
}

TEST_F(InfoPanelTest, LevelsOfBothSidesAreDrawnAsFaces) {
    const struct {
        int banker, bankerLevel, otherLevel;
        std::vector<int> bankerGlyphs, otherGlyphs;
    } cases[] = {
        {1, 0, 9, {2}, {1, 0}},     // 0 counts as "2"; 9 is "10"
        {2, 13, 1, {13}, {2}},      // the ace; 1 is "2"
        {0, 10, 8, {10}, {9}},      // "J" and "9"
        {3, 14, 5, {}, {6}},        // above 13: no glyph
        {-1, 9, 9, {2}, {2}},       // no banker: both "2"
    };
    for (const auto& c : cases) {
        State().SetBanker(c.banker);
        // Levels left from the previous case would otherwise still count for chairs this case does
        // not set.
        for (int chair = 0; chair < 4; ++chair) State().Snapshot().callState.chairLevels[chair] = 0;
        // A banker of -1 cannot index the levels, so they all stay 0 and both sides show "2",
        // whatever levels the case lists.
        if (c.banker >= 0) {
            State().Snapshot().callState.chairLevels[c.banker] = c.bankerLevel;
            // The next chair belongs to the other side; for banker 3 the remainder wraps it to
            // chair 0.
            State().Snapshot().callState.chairLevels[(c.banker + 1) % 4] = c.otherLevel;
        }
        ViewCanvas canvas;
        Paint(canvas);
        for (size_t i = 0; i < c.bankerGlyphs.size(); ++i)
            EXPECT_TRUE(Glyph(canvas, m_green, c.bankerGlyphs[i], 40 + 13 * static_cast<int>(i), 93)) << c.banker;
        for (size_t i = 0; i < c.otherGlyphs.size(); ++i)
            EXPECT_TRUE(Glyph(canvas, m_gold, c.otherGlyphs[i], 100 + 13 * static_cast<int>(i), 93)) << c.banker;
        // Level 14 has no face to look for, so each of the 14 glyphs is tried at the first place
        // and none may match.
        if (c.bankerGlyphs.empty())
            for (int g = 0; g < 14; ++g) EXPECT_FALSE(Glyph(canvas, m_green, g, 40, 93)) << g;
    }
}

TEST_F(InfoPanelTest, TheBestCallsCardsAreShown) {
    // The level stays 4 for all cases, so an extra card of 4 is the one the level's rule concerns.
    State().SetLevel(4);
    const struct {
        int count, card, extra;
        std::vector<std::pair<int, int>> cards;  // (card, x)
    } cases[] = {
        {2, 42, -1, {{42, 50}, {42, 69}}},
        {1, 104, -1, {{104, 50}}},
        {3, 42, -1, {}},                          // three without an extra card: nothing
        {3, 55, 68, {{55, 50}, {55, 69}, {68, 88}}},
        {2, 55, 4, {}},                           // 55 with the level as extra: only the three-card rule
        {3, 55, 4, {{55, 50}, {55, 69}, {4, 88}}},
        {0, 42, -1, {}},
    };
    for (const auto& c : cases) {
        State().SetCallCount(c.count);
        State().SetCallCard(c.card);
        State().SetCallExtra(c.extra);
        ViewCanvas canvas;
        Paint(canvas);
        for (auto [card, x] : c.cards) EXPECT_TRUE(Card(canvas, card, x)) << c.count << " " << c.card << " at " << x;
        if (c.cards.empty()) {
            EXPECT_FALSE(Card(canvas, c.card, 50)) << c.count << " " << c.card;
            // (59, 60) lies inside the first card's place and (49, 49) just outside its corner;
            // equal colours mean that nothing was painted between.
            EXPECT_EQ(canvas.At(59, 60), canvas.At(49, 49)) << "the panel's own ground, " << c.count;
        }
    }
}

TEST_F(InfoPanelTest, JoiningDuringTheBurialWithoutACallDrawsNoChairNumberAsACard) {
    State().SetStatus(TS_CALLING | TS_BURYING);
    State().SetBanker(2);
    State().SetCallCount(0);
    State().SetCallCard(-1);
    // Called again after the state is set up: the call count set to 0 above is expected to read 1
    // afterwards, while the call card was -1.
    State().OnTableReady();
    ViewCanvas canvas;
    Paint(canvas);
    EXPECT_EQ(State().GetCallCount(), 1);
    EXPECT_FALSE(Card(canvas, 2, 50)) << "the banker's chair number is not a card here";
    EXPECT_EQ(canvas.At(59, 60), canvas.At(49, 49));
}

TEST_F(InfoPanelTest, ThePanelIsRedrawnThroughThePaint) {
    // A call recorded after the first paint reaches the screen through the view's paint.
    m_frame->ShowWindow(SW_SHOW);
    // Forces the first paint now, so that the call below is recorded after it.
    m_view->UpdateWindow();
    RECT frame{}, view{};
    m_frame->GetWindowRect(&frame);
    m_view->GetWindowRect(&view);
    // The display is read by the top window's coordinates, so the view's offset within the frame
    // is added.
    auto shown = [&](int x, int y) {
        return m_display->Pixel(m_frame->GetSafeHwnd(), view.left - frame.left + x, view.top - frame.top + y);
    };
    ViewCanvas before;
    Paint(before);
    EXPECT_EQ(shown(59, 60), before.At(59, 60));
    State().SetCallCount(1);
    State().SetCallCard(42);
    State().RedrawInfoPanel();
    ViewCanvas after;
    Paint(after);
    // Without this check a screen and a canvas that both lack the card would agree and pass.
    ASSERT_TRUE(Card(after, 42, 50));
    int same = 0;
    for (int y = 50; y < 79; ++y)
        for (int x = 50; x < 69; ++x) same += shown(x, y) == after.At(x, y);
    EXPECT_EQ(same, 19 * 29) << "the screen shows the call";
}

}  // namespace
