// What the board's drawing and immediate repaints show on the window, read back from the headless
// display.
#include <gtest/gtest.h>

#include "res/card_ids.h"
#include "tests/table/board_fixture.h"

namespace {

COLORREF BitmapPixel(HBITMAP bitmap, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

class BoardPixels : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        State().SetTrumpSuit(2);
        State().SetLevel(7);
        State().SetCallCount(1);
        Board().ResetHands();
        Board().ResetPlayedAreas();
        Board().ResetBottom();
        Board().LayoutDeck();
    }
    HBITMAP Face(int card) { return Board().GetFaceBitmap(card); }
    HBITMAP Back() { return Board().GetExtraBitmap(IDB_BACK_UPRIGHT); }
};

TEST_F(BoardPixels, AFacesTransparentCornerShowsTheCloth) {
    std::vector<int> one = CardList({64});
    Board().SetHand(3, 1, one.data());
    PaintAll();
    CRect area = Board().GetHandRect(3);
    const CARD_SLOT& s = Board().hands[3][16];
    const int x = area.left + s.x, y = area.top + s.y;
    EXPECT_EQ(Pixel(x, y), kCloth) << "the rounded corner";
    EXPECT_EQ(Pixel(x + 70, y + 95), kCloth);
    EXPECT_EQ(Pixel(x + 35, y + 48), BitmapPixel(Face(64), 35, 48)) << "the centre is the face";
    EXPECT_NE(Pixel(x + 35, y + 48), kCloth);
    EXPECT_EQ(Pixel(x + 6, y + 20), BitmapPixel(Face(64), 6, 20)) << "the left strip";
    // A code without a face draws nothing; its place stays cloth.
    Board().hands[3][16].card = 500;
    PaintAll();
    EXPECT_EQ(Pixel(x + 35, y + 48), kCloth);
}

TEST_F(BoardPixels, TheBottomLiesAboveThePlayedAreasOnlyWhenOnTop) {
    // A spread bottom and a right-area card over it.
    int eight[8] = {1, 2, 4, 6, 7, 8, 10, 12};
    Board().SetBottomCards(eight);
    Board().SetBottomPresent(TRUE);
    Board().SpreadBottom(TRUE);
    Board().played[2][25].card = 90;
    Board().played[2][25].present = 1;
    CRect bottom = Board().GetBottomRect();
    POINT played = Board().GetPlayedCardOrigin(2, 25);
    const int bx = bottom.left + 14 * 7, by = bottom.top + 14;
    // A point of the overlap where the two faces differ.
    int px = -1, py = -1;
    COLORREF bottomFace = 0, playedFace = 0;
    for (int y = std::max(by, static_cast<int>(played.y)); y < by + 96 && px < 0; ++y)
        for (int x = std::max(bx, static_cast<int>(played.x)); x < std::min(bx + 71, static_cast<int>(played.x) + 71); ++x) {
            bottomFace = BitmapPixel(Face(12), x - bx, y - by);
            playedFace = BitmapPixel(Face(90), x - played.x, y - played.y);
            // Away from the corners, which the masks leave transparent.
            const bool corner = bottomFace == RGB(255, 0, 255) || playedFace == RGB(255, 0, 255);
            if (bottomFace != playedFace && !corner) {
                px = x, py = y;
                break;
            }
        }
    ASSERT_GE(px, 0) << "the two cards overlap with different pixels";
    PaintAll();
    EXPECT_EQ(Pixel(px, py), playedFace);
    Board().bottomOnTop = 1;
    PaintAll();
    EXPECT_EQ(Pixel(px, py), bottomFace);
}

TEST_F(BoardPixels, TheBottomMarkerStandsAtTwoAndEightyFour) {
    std::vector<int> two = CardList({64, 65});
    Board().SetHand(3, 2, two.data());
    const int slot = Board().FirstPresentSlot(3);
    Board().hands[3][slot].fromBottom = 1;
    PaintAll();
    CRect area = Board().GetHandRect(3);
    const int x = area.left + Board().hands[3][slot].x, y = area.top + Board().hands[3][slot].y;
    HBITMAP marker = Board().GetBottomMarker();
    int checked = 0;
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i) {
            COLORREF m = BitmapPixel(marker, i, j);
            if (m == RGB(255, 0, 255)) {
                EXPECT_EQ(Pixel(x + 2 + i, y + 84 + j), BitmapPixel(Face(64), 2 + i, 84 + j)) << "key colour";
                continue;
            }
            EXPECT_EQ(Pixel(x + 2 + i, y + 84 + j), m) << i << "," << j;
            ++checked;
        }
    EXPECT_GT(checked, 20);
    // Not on the other card.
    const int x2 = x + 15;
    EXPECT_EQ(Pixel(x2 + 2 + 5, y + 84 + 5), BitmapPixel(Face(65), 2 + 5, 84 + 5));
}

TEST_F(BoardPixels, ATurnedUpBottomShowsItsFirstNAsBacks) {
    const int list[8] = {1, 2, 4, 6, 7, 8, 10, 12};
    Board().ShowTurnedBottom(3, list);
    // Immediately on the screen: no paint of the view in between.
    CRect rect = Board().GetTurnedBottomRect();
    for (int i = 0; i < 8; ++i) {
        const int x = rect.left + 14 * i + 6, y = rect.top + 40;
        const COLORREF want = i < 3 ? BitmapPixel(Back(), 6, 40) : BitmapPixel(Face(list[i]), 6, 40);
        EXPECT_EQ(Pixel(x, y), want) << i;
    }
    EXPECT_EQ(Pixel(rect.left + 14 * 7 + 35, rect.top + 48), BitmapPixel(Face(12), 35, 48));
    // Hiding it lets the view repaint the place.
    Board().HideTurnedBottom();
    m_host->UpdateWindow();
    EXPECT_EQ(Pixel(rect.left + 14 * 7 + 35, rect.top + 48), kCloth);
}

TEST_F(BoardPixels, ImmediateRepaintsCoverOnlyTheirRectangles) {
    Board().ShowWholeDeck();
    PaintAll();
    m_display->TakePresented(Window());
    // The card that left the deck: only its column, 50 pixels wide.
    Board().deck[0].present = 0;
    Board().RepaintDeckTop(1);
    std::vector<RECT> presented = m_display->TakePresented(Window());
    ASSERT_FALSE(presented.empty());
    CRect deck = Board().GetDeckRect();
    for (const RECT& r : presented) {
        EXPECT_GE(r.left, deck.left);
        EXPECT_LE(r.right, deck.left + 50);
        EXPECT_GE(r.top, deck.top);
    }
    // A played area repainted with its cards, and wiped again.
    std::vector<int> four = CardList({64, 65, 66, 67});
    Board().SetPlayed(1, 4, four.data());
    Board().PaintPlayed(1);
    POINT o = Board().GetPlayedCardOrigin(1, 14);
    EXPECT_EQ(Pixel(o.x + 35, o.y + 48), BitmapPixel(Face(64), 35, 48));
    const int cleared = Host().bubblesCleared;
    Board().RepaintPlayed(1);
    EXPECT_EQ(Pixel(o.x + 35, o.y + 48), kCloth);
    EXPECT_EQ(Host().bubblesCleared, cleared + 1);
    // A hand repainted at once.
    std::vector<int> hand = CardList({64, 65, 66});
    Board().SetHand(3, 3, hand.data());
    Board().PaintHand(3);
    CRect area = Board().GetHandRect(3);
    const CARD_SLOT& s = Board().hands[3][17];
    EXPECT_EQ(Pixel(area.left + s.x + 35, area.top + s.y + 48), BitmapPixel(Face(66), 35, 48));
}

TEST_F(BoardPixels, AFewerCardSetClearsWhatTheWiderOneCovered) {
    PaintAll();
    std::vector<int> four = CardList({64, 65, 66, 67});
    Board().SetPlayed(1, 4, four.data());
    Board().PaintPlayed(1);
    CRect wide = Board().GetPlayedCardsRect(1);
    // One card in its place: the outer parts of the four are cloth again, the one card is drawn.
    std::vector<int> one = CardList({20});
    Board().SetPlayed(1, 1, one.data());
    Board().PaintPlayed(1);
    CRect narrow = Board().GetPlayedCardsRect(1);
    ASSERT_LT(narrow.Width(), wide.Width());
    EXPECT_EQ(Pixel(wide.left + 3, wide.top + 48), kCloth);
    EXPECT_EQ(Pixel(wide.right - 3, wide.top + 48), kCloth);
    EXPECT_EQ(Pixel(narrow.left + 35, narrow.top + 48), BitmapPixel(Face(20), 35, 48));
    // A wide set drawn by the view's own paint, then a narrow one painted at once: no edges stay.
    Board().SetPlayed(1, 4, four.data());
    PaintAll();
    Board().SetPlayed(1, 1, one.data());
    Board().PaintPlayed(1);
    EXPECT_EQ(Pixel(wide.left + 3, wide.top + 48), kCloth);
    EXPECT_EQ(Pixel(wide.right - 3, wide.top + 48), kCloth);
    // Wiped, nothing of either stays.
    Board().RepaintPlayed(1);
    EXPECT_EQ(Pixel(narrow.left + 35, narrow.top + 48), kCloth);
    EXPECT_EQ(Pixel(wide.left + 3, wide.top + 48), kCloth);
}

TEST_F(BoardPixels, AnImmediateRepaintPutsTheHostsOverlaysBack) {
    Board().ShowWholeDeck();
    PaintAll();
    // An overlay of the view's (the turned-up bottom, say) lying over the deck's last column.
    CRect deck = Board().GetDeckRect();
    const CARD_SLOT& s = Board().deck[1];
    Host().overlay = CRect(deck.left + s.x + 5, deck.top + s.y + 5, deck.left + s.x + 25, deck.top + s.y + 25);
    Board().deck[0].present = 0;
    Board().RepaintDeckTop(1);
    EXPECT_EQ(Pixel(Host().overlay.left + 5, Host().overlay.top + 5), BoardHost::kOverlay)
        << "the repaint cut a hole in what lies above the board";
}

TEST_F(BoardPixels, OtherSeatsShowBacksAndTheDeckItsSmallBacks) {
    std::vector<int> five = CardList({1, 2, 3, 4, 5});
    for (int pos = 0; pos < 3; ++pos) {
        Board().SetHand(pos, 5, five.data());
        Board().SetHandFaceDown(pos, TRUE);
    }
    Board().ShowWholeDeck();
    PaintAll();
    struct Case {
        int pos;
        UINT back;
    };
    for (Case c : {Case{0, IDB_BACK_LEFT}, Case{1, IDB_BACK_TOP}, Case{2, IDB_BACK_RIGHT}}) {
        CRect area = Board().GetHandRect(c.pos);
        const int last = Board().LastPresentSlot(c.pos);
        // The last slot is drawn last, on top.
        const CARD_SLOT& s = Board().hands[c.pos][last];
        EXPECT_EQ(Pixel(area.left + s.x + 25, area.top + s.y + 25), BitmapPixel(Board().GetExtraBitmap(c.back), 25, 25))
            << c.pos;
    }
    CRect deck = Board().GetDeckRect();
    EXPECT_EQ(Pixel(deck.left + 25, deck.top + 30), BitmapPixel(Board().GetExtraBitmap(IDB_BACK_SMALL), 25, 30));
    // Face-up cards of the other seats are not drawn.
    Board().SetHandFaceDown(1, FALSE);
    PaintAll();
    CRect top = Board().GetHandRect(1);
    const CARD_SLOT& s = Board().hands[1][Board().LastPresentSlot(1)];
    EXPECT_EQ(Pixel(top.left + s.x + 25, top.top + s.y + 25), kCloth);
}

}  // namespace

namespace {

// A full board, kept as a picture to look at: 25 own cards with two from the bottom, three hands of
// backs, four played sets and the stacked bottom.
TEST_F(BoardPixels, AFullBoardIsSavedAsAPicture) {
    std::vector<int> own(kHandSlots, -1);
    for (int i = 0; i < 25; ++i) own[i] = (i * 37) % 108;
    Board().SetHand(3, 25, own.data());
    Board().SortHand(3);
    Board().hands[3][6].fromBottom = 1;
    Board().SetSlotSelected(3, 10, TRUE);
    std::vector<int> backs(kHandSlots, -1);
    for (int i = 0; i < 25; ++i) backs[i] = 0;
    for (int pos = 0; pos < 3; ++pos) {
        Board().SetHand(pos, 25, backs.data());
        Board().SetHandFaceDown(pos, TRUE);
        Board().SetHandCompact(pos, 0);
    }
    const int sets[4][4] = {{55, 56, 57, 58}, {104, 105, 0, 13}, {26, 39, 52, 65}, {78, 91, 11, 24}};
    for (int pos = 0; pos < 4; ++pos) {
        std::vector<int> list(sets[pos], sets[pos] + 4);
        list.resize(kHandSlots, -1);
        Board().SetPlayed(pos, 4, list.data());
    }
    int eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Board().SetBottomCards(eight);
    Board().SetBottomPresent(TRUE);
    PaintAll();
    cairo_surface_t* shot = m_display->Snapshot(Window());
    ASSERT_NE(shot, nullptr);
    std::filesystem::create_directories(MAVO_SHOTS_DIR);
    EXPECT_EQ(cairo_surface_write_to_png(shot, MAVO_SHOTS_DIR "/board-headless.png"), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(shot);
    // The stacked bottom's small backs and the raised own card.
    CRect bottom = Board().GetBottomRect();
    EXPECT_EQ(Pixel(bottom.left + 38 + 6 * 7 + 25, bottom.top + 28 + 30),
              BitmapPixel(Board().GetExtraBitmap(IDB_BACK_SMALL), 25, 30));
}

}  // namespace
