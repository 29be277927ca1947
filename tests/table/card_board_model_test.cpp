// The card board's model: geometry, slot offsets, hands, selection, hit tests, played areas, bottom,
// deck and lists, and the bounds every operation keeps.
#include <gtest/gtest.h>

#include <cstring>

#include "rules/game_helpers.h"
#include "tests/table/board_fixture.h"

namespace {

using CardBoardModel = BoardTest;

std::vector<int> Cards(int first, int n) {
    std::vector<int> list(kHandSlots, -1);
    for (int i = 0; i < n && i < kHandSlots; ++i) list[i] = first + i;
    return list;
}

TEST_F(CardBoardModel, GeometryAt1024x768) {
    Board().ResetHands();
    struct Case {
        const char* what;
        CRect got, want;
    };
    const Case cases[] = {
        {"own hand", Board().GetHandRect(3), CRect(237, 627, 788, 737)},
        {"left hand, compact", Board().GetHandRect(0), CRect(29, 307, 97, 421)},
        {"top hand, compact", Board().GetHandRect(1), CRect(455, 27, 569, 95)},
        {"right hand, compact", Board().GetHandRect(2), CRect(929, 307, 997, 421)},
        {"played left", Board().GetPlayedRect(0), CRect(105, 316, 624, 412)},
        {"played top", Board().GetPlayedRect(1), CRect(253, 105, 772, 201)},
        {"played right", Board().GetPlayedRect(2), CRect(400, 316, 919, 412)},
        {"played own", Board().GetPlayedRect(3), CRect(253, 523, 772, 619)},
        {"bottom", Board().GetBottomRect(), CRect(428, 302, 597, 412)},
        {"deck", Board().GetDeckRect(), CRect(458, 304, 566, 425)},
        {"turned-up bottom", Board().GetTurnedBottomRect(), CRect(421, 336, 603, 432)},
        {"no position", Board().GetHandRect(4), CRect()},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    Board().SetHandCompact(0, 0);
    Board().SetHandCompact(1, 0);
    EXPECT_EQ(Board().step[0], 12);
    EXPECT_EQ(Board().HandExtent(0), 50 + 32 * 12);
    EXPECT_EQ(Board().GetHandRect(0), CRect(29, 147, 97, 581));
    EXPECT_EQ(Board().GetHandRect(1), CRect(295, 27, 729, 95));
}

class SmallScreenModel : public BoardTest {
protected:
    ScreenMetrics Screen() const override {
        ScreenMetrics s;
        s.width = 800;
        s.height = 600;
        return s;
    }
};

TEST_F(SmallScreenModel, SideHandsStepNineAndSitLower) {
    ASSERT_TRUE(m_app->IsSmallScreen());
    Board().ResetHands();
    EXPECT_EQ(Board().GetHandRect(0), CRect(29, 300 - 57 - 20 + 30, 97, 300 - 57 - 20 + 30 + 114));
    Board().SetHandCompact(2, 0);
    EXPECT_EQ(Board().step[2], 9);
    EXPECT_EQ(Board().GetHandRect(2), CRect(800 - 27 - 68, 141, 800 - 27, 141 + 50 + 32 * 9));
    EXPECT_EQ(Board().GetHandRect(3), CRect(125, 459, 676, 569));
    // A slide between two cards: the slot's 14 pixels on a small screen.
    Board().SetHand(3, 25, Cards(0, 25).data());
    EXPECT_EQ(Board().SlotAtX(15 * 10 + 14), 10);
    EXPECT_EQ(Board().SlotAtX(15 * 10 + 15), 11) << "a normal screen gives slot 10 its 15th pixel";
}

TEST_F(CardBoardModel, HandsFillCentredSlots) {
    Board().ResetHands();
    struct Case {
        int n, first, last;
    };
    for (Case c : {Case{25, 4, 28}, Case{33, 0, 32}, Case{1, 16, 16}, Case{8, 12, 19}}) {
        Board().SetHand(3, c.n, Cards(0, c.n).data());
        EXPECT_EQ(Board().FirstPresentSlot(3), c.first) << c.n;
        EXPECT_EQ(Board().LastPresentSlot(3), c.last) << c.n;
        EXPECT_EQ(Board().GetHandCount(3), c.n);
        EXPECT_EQ(Board().hands[3][c.first].card, 0);
        EXPECT_EQ(Board().hands[3][c.last].card, c.n - 1);
    }
}

TEST_F(CardBoardModel, SlotOffsetsOfEveryArea) {
    Board().ResetHands();
    Board().ResetPlayedAreas();
    Board().LayoutDeck();
    Board().SetHandCompact(0, 0);
    Board().SetHandCompact(1, 0);
    Board().SetHandCompact(2, 0);
    for (int i : {0, 1, 16, 32}) {
        EXPECT_EQ(Board().hands[3][i].x, 15 * i);
        EXPECT_EQ(Board().hands[3][i].y, 14);
        EXPECT_EQ(Board().hands[0][i].x, 0);
        EXPECT_EQ(Board().hands[0][i].y, 12 * i);
        EXPECT_EQ(Board().hands[1][32 - i].x, 12 * i) << "slot 0 at the right end";
        EXPECT_EQ(Board().hands[2][32 - i].y, 12 * i) << "slot 0 at the bottom";
        EXPECT_EQ(Board().played[1][i].x, 448 - 14 * i);
        EXPECT_EQ(Board().played[0][i].x, 14 * i);
        EXPECT_EQ(Board().played[3][i].card, -1);
    }
    // A selected own card stands 14 higher.
    Board().SetSlotSelected(3, 5, TRUE);
    EXPECT_EQ(Board().hands[3][5].y, 0);
    Board().SetSlotSelected(3, 5, FALSE);
    EXPECT_EQ(Board().hands[3][5].y, 14);
    // The deck's two stacks rise by 2 every second card.
    struct Deck {
        int slot, x, y;
    };
    for (Deck d : {Deck{0, 0, 0}, Deck{1, 0, 0}, Deck{3, 0, 2}, Deck{53, 0, 52}, Deck{54, 58, 0}, Deck{107, 58, 52}}) {
        EXPECT_EQ(Board().deck[d.slot].x, d.x) << d.slot;
        EXPECT_EQ(Board().deck[d.slot].y, d.y) << d.slot;
    }
    Board().ShowDeckRest();
    EXPECT_FALSE(Board().deck[99].present);
    EXPECT_TRUE(Board().deck[100].present);
    EXPECT_TRUE(Board().deck[107].present);
    // The bottom spread and stacked.
    Board().ResetBottom();
    EXPECT_EQ(Board().bottom[2].x, 38 + 12);
    EXPECT_EQ(Board().bottom[2].y, 14);
    EXPECT_FALSE(Board().bottom[2].fullSize);
    Board().SpreadBottom(TRUE);
    EXPECT_EQ(Board().bottom[2].x, 28);
    EXPECT_EQ(Board().bottom[2].y, 0);
    EXPECT_TRUE(Board().bottom[2].faceUp);
}

TEST_F(CardBoardModel, HitTestsFindTheTopCard) {
    Board().ResetHands();
    Board().SetHand(3, 25, Cards(0, 25).data());
    struct Case {
        const char* what;
        int x, y, slot;
    };
    // Overlapping cards: the higher slot, drawn last.
    EXPECT_EQ(Board().HitTestHand(15 * 10 + 5, 50), 10);
    Board().SetSlotSelected(3, 11, TRUE);
    const Case cases[] = {
        {"raised card's top strip", 15 * 11 + 3, 5, 11},
        {"below the raised card: the lowered one", 15 * 11 + 3, 105, 10},
        {"left of the hand", 15 * 4 - 1, 50, -1},
        {"right end of the last card", 15 * 28 + 70, 50, 28},
        {"past the last card", 15 * 28 + 71, 50, -1},
        {"above the lowered cards", 15 * 6, 10, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Board().HitTestHand(c.x, c.y), c.slot) << c.what;
    // Cards that cannot be hit.
    Board().hands[3][10].selectable = 0;
    EXPECT_EQ(Board().HitTestHand(15 * 10 + 5, 50), 9);

    // A stacked bottom never hits; spread and face up it does, the top card first.
    Board().ResetBottom();
    int eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Board().SetBottomCards(eight);
    Board().SetBottomPresent(TRUE);
    CRect area = Board().GetBottomRect();
    for (int x = area.left; x < area.right; x += 4)
        for (int y = area.top; y < area.bottom; y += 4) ASSERT_EQ(Board().HitTestBottom(x, y), -1);
    Board().SpreadBottom(TRUE);
    EXPECT_EQ(Board().HitTestBottom(area.left + 14 * 3 + 2, area.top + 20), 3);
    EXPECT_EQ(Board().HitTestBottom(area.left + 14 * 7 + 60, area.top + 20), 7);
    EXPECT_EQ(Board().HitTestBottom(area.left + 14 * 3 + 2, area.top + 5), -1);
    Board().SelectBottomCard(3, TRUE);
    EXPECT_EQ(Board().HitTestBottom(area.left + 14 * 3 + 2, area.top + 5), 3) << "a raised bottom card";
}

TEST_F(CardBoardModel, SlotAtXAtBothEnds) {
    Board().ResetHands();
    EXPECT_EQ(Board().SlotAtX(100), -1) << "empty hand";
    Board().SetHand(3, 25, Cards(0, 25).data());
    struct Case {
        int x, slot;
    };
    for (Case c : {Case{-50, 4}, Case{60, 4}, Case{61, 4}, Case{75, 4}, Case{76, 5}, Case{151, 10}, Case{420, 28},
                   Case{900, 28}}) {
        EXPECT_EQ(Board().SlotAtX(c.x), c.slot) << c.x;
    }
}

TEST_F(CardBoardModel, SortIsTheRoundStatesOrderAtEverySort) {
    Board().ResetHands();
    // Hearts at level "8", called: the heart "8" above the spade ace.
    State().SetTrumpSuit(2);
    State().SetLevel(7);
    State().SetCallCount(1);
    std::vector<int> list = CardList({90, 58, 0, 105});
    Board().SetHand(3, 4, list.data());
    Board().SortHand(3);
    int got[kHandSlots];
    Board().GetHandCards(3, got);
    const int first = Board().FirstPresentSlot(3);
    EXPECT_EQ(std::vector<int>(got + first, got + first + 4), (std::vector<int>{105, 58, 90, 0}));
    // A new deal under spades at level "2", no call yet: the spade "2" first, nothing kept.
    State().SetTrumpSuit(3);
    State().SetLevel(1);
    State().SetCallCount(0);
    Board().SortHand(3);
    Board().GetHandCards(3, got);
    EXPECT_EQ(std::vector<int>(got + first, got + first + 4), (std::vector<int>{105, 0, 90, 58}));
    EXPECT_EQ(Board().CardSortKey(0), 98);
}

TEST_F(CardBoardModel, SelectionAndLists) {
    Board().ResetHands();
    std::vector<int> list = CardList({5, 18, 5 + 13, 40, 70});
    Board().SetHand(3, 5, list.data());
    // 5 and 18 are the two copies of the diamond "7", 18 given twice.
    const int slot5 = Board().FindCardSlot(3, 5);
    EXPECT_EQ(Board().CountInHand(3, 5), 3) << "5, 18 and 18 again share suit and face";
    EXPECT_EQ(Board().SelectSameCards(3, slot5), 3);
    EXPECT_EQ(Board().CountSelected(3), 3);
    int selected[kHandSlots], rest[kHandSlots];
    EXPECT_EQ(Board().GetSelectedCards(3, selected), 3);
    // From slot 32 down.
    EXPECT_EQ(std::vector<int>(selected, selected + 3), (std::vector<int>{18, 18, 5}));
    EXPECT_EQ(Board().GetUnselectedCards(3, rest), 2);
    EXPECT_EQ(std::vector<int>(rest, rest + 3), (std::vector<int>{40, 70, -1}));
    Board().SelectLastCard(3);
    EXPECT_EQ(Board().CountSelected(3), 1);
    EXPECT_TRUE(Board().IsSlotSelected(3, Board().LastPresentSlot(3)));
    std::vector<int> pick = CardList({40, 5});
    Board().SelectCards(3, pick.data());
    EXPECT_EQ(Board().CountSelected(3), 2);
    // The hand minus a play: one copy out per entry.
    int minus[kHandSlots];
    std::vector<int> playedCards = CardList({18, 70});
    EXPECT_EQ(Board().HandMinusList(3, minus, playedCards.data()), 3);
    EXPECT_FALSE(CCardBoard::ListContains(minus, 70));
    EXPECT_TRUE(CCardBoard::ListContains(minus, 18));
    int holders[kHandSlots];
    EXPECT_EQ(Board().PlaceholderList(3, holders, playedCards.data()), 3);
    EXPECT_EQ(CCardBoard::CountCardList(holders), 3);
    EXPECT_EQ(holders[0], 0);
    EXPECT_EQ(holders[3], -1);
    EXPECT_EQ(CCardBoard::FirstListCard(playedCards.data()), 18);
    // Taking eight to the bottom needs exactly eight.
    Board().ResetBottom();
    Board().SelectAll(3, TRUE);
    EXPECT_FALSE(Board().TakeSelectedToBottom());
    EXPECT_EQ(Board().bottom[0].card, 0);
    std::vector<int> ten = Cards(60, 10);
    Board().SetHand(3, 10, ten.data());
    for (int i = 0; i < 8; ++i) Board().SetSlotSelected(3, Board().FirstPresentSlot(3) + i, TRUE);
    EXPECT_TRUE(Board().TakeSelectedToBottom());
    EXPECT_EQ(Board().bottom[0].card, 67);
    EXPECT_EQ(Board().bottom[7].card, 60);
}

TEST_F(CardBoardModel, PlayedAreasAndWonPoints) {
    Board().ResetPlayedAreas();
    std::vector<int> four = CardList({1, 2, 3, 4});
    EXPECT_EQ(Board().SetPlayed(1, 4, four.data()), 14 + 4);
    EXPECT_TRUE(Board().played[1][14].present);
    EXPECT_EQ(Board().SetPlayed(0, 4, four.data()), 4);
    EXPECT_EQ(Board().SetPlayed(2, 4, four.data()), 4);
    EXPECT_FALSE(Board().AllPlayedEqual());
    Board().SetPlayed(3, 4, four.data());
    EXPECT_TRUE(Board().AllPlayedEqual());
    EXPECT_EQ(Board().CountPlayed(3), 4);
    Board().ClearPlayed(3);
    EXPECT_EQ(Board().CountPlayed(3), 0);
    // The won points are sorted in their area.
    State().SetTrumpSuit(2);
    State().SetLevel(7);
    State().SetCallCount(1);
    std::vector<int> won = CardList({9, 55, 64});
    Board().SetWonPoints(3, won.data());
    EXPECT_EQ(Board().wonPoints[3][15].card, 55);
    EXPECT_EQ(Board().wonPoints[3][16].card, 64);
    EXPECT_EQ(Board().wonPoints[3][17].card, 9);
    // An empty list changes nothing.
    std::vector<int> none = CardList({});
    Board().SetWonPoints(3, none.data());
    EXPECT_TRUE(Board().wonPoints[3][15].present);
}

// Counts are clamped to 0..33 and nothing is written past slot 32.
TEST_F(CardBoardModel, CountsAreClampedAndNoSlotPastTheLast) {
    Board().ResetHands();
    Board().ResetPlayedAreas();
    std::vector<int> full = Cards(0, 33);
    const CARD_SLOT guard = Board().played[0][0];
    struct Case {
        int n, first, count;
    };
    for (Case c : {Case{40, 0, 33}, Case{-5, 16, 17}, Case{33, 0, 33}, Case{0, 16, 17}}) {
        Board().SetHand(3, c.n, full.data());
        EXPECT_EQ(Board().FirstPresentSlot(3), c.first) << c.n;
        EXPECT_EQ(Board().GetHandCount(3), c.count) << c.n;
        EXPECT_EQ(memcmp(&Board().played[0][0], &guard, sizeof guard), 0) << "the next area is untouched";
        EXPECT_EQ(Board().SetPlayed(3, c.n, full.data()), kHandSlots) << c.n;
        EXPECT_EQ(memcmp(&Board().lastTrick[0][0], &Board().wonPoints[0][0], sizeof guard), 0);
    }
    Board().SetWonPoints(3, full.data());
    int won = 0;
    for (const CARD_SLOT& slot : Board().wonPoints[3]) won += slot.present;
    EXPECT_EQ(won, 33);
    // A refill from slot 30 takes three cards.
    std::vector<int> three = CardList({70, 71, 72});
    Board().SetHand(2, 3, three.data());
    Board().hands[2][30] = Board().hands[2][Board().FirstPresentSlot(2)];
    for (int i = 0; i < 30; ++i) Board().hands[2][i].present = 0;
    Board().hands[2][30].present = 1;
    Board().hands[3][0].card = 77;
    Board().RefillHandCards(2, full.data());
    EXPECT_EQ(Board().hands[2][30].card, 0);
    EXPECT_EQ(Board().hands[2][32].card, 2);
    EXPECT_EQ(Board().hands[3][0].card, 77) << "the next hand is untouched";
    // Placeholders never go below zero.
    int holders[kHandSlots];
    EXPECT_EQ(Board().PlaceholderList(2, holders, full.data()), 0);
    EXPECT_EQ(CCardBoard::CountCardList(holders), 0);
}

TEST_F(CardBoardModel, EmptyHandsAndBadPositionsAreSafe) {
    Board().ResetHands();
    EXPECT_EQ(Board().FirstPresentSlot(3), -1);
    EXPECT_FALSE(Board().IsHandVisible(3));
    Board().SortHand(3);
    EXPECT_EQ(Board().SelectSameCards(3, 5), 0);
    EXPECT_EQ(Board().SelectSameCards(3, -1), 0);
    EXPECT_EQ(Board().SlotAtX(30), -1);
    EXPECT_EQ(Board().CountSelected(3), 0);
    std::vector<int> list = Cards(0, 5);
    for (int pos : {-1, 4, 100}) {
        Board().SetHand(pos, 5, list.data());
        EXPECT_EQ(Board().GetHandCount(pos), 0);
        EXPECT_EQ(Board().SetPlayed(pos, 5, list.data()), 0);
        EXPECT_EQ(Board().GetHandRect(pos), CRect());
        EXPECT_EQ(Board().GetPlayedRect(pos), CRect());
        EXPECT_FALSE(Board().FlyPointCard(pos, 0, 9));
        EXPECT_FALSE(Board().CollectTrick(pos));
        Board().PaintHand(pos);
        Board().PaintPlayed(pos);
        Board().RepaintPlayed(pos);
        Board().PaintDealtSlot(pos, 0);
    }
    Board().SetSlotSelected(3, 33, TRUE);
    Board().SetSlotSelected(3, -1, TRUE);
    EXPECT_EQ(Board().CountSelected(3), 0);
}

TEST_F(CardBoardModel, CodesWithoutAFaceHaveNoPicture) {
    EXPECT_NE(Board().GetFaceBitmap(0), nullptr);
    EXPECT_NE(Board().GetFaceBitmap(107), nullptr);
    EXPECT_EQ(Board().GetFaceBitmap(108), nullptr);
    EXPECT_EQ(Board().GetFaceBitmap(-2), nullptr);
    EXPECT_EQ(Board().GetFaceBitmap(1000000), nullptr);
}

TEST_F(CardBoardModel, PicturesComeFromTheModuleAndTheProgram) {
    for (int card : {0, 51, 103, 104, 105}) EXPECT_NE(Board().GetFaceBitmap(card), nullptr) << card;
    for (UINT id = 28785; id <= 28792; ++id) EXPECT_NE(Board().GetExtraBitmap(id), nullptr) << id;
    EXPECT_NE(Board().GetFaceMask(), nullptr);
    EXPECT_NE(Board().GetBackMask(), nullptr);
    EXPECT_NE(Board().GetBackMaskWide(), nullptr);
    EXPECT_NE(Board().GetBottomMarker(), nullptr);
    BITMAP info{};
    ASSERT_TRUE(GetObject(Board().GetFaceBitmap(0), sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 71);
    EXPECT_EQ(info.bmHeight, 96);
}

TEST(CardBoardPictures, AMissingModuleLeavesThePicturesEmpty) {
    ScopedHeadlessDisplay display;
    TempFolder config, lobby;
    ScopedEnv home("XDG_CONFIG_HOME", config.Path().c_str());
    WriteText(config.File("qnvt.ini"), "[SYSTEM]\nExePath=" + lobby.File("lobby.exe") + "\n");
    CMavoApp app;
    CCardBoard board;
    board.LoadSkinBitmaps();
    EXPECT_EQ(board.GetFaceBitmap(0), nullptr);
    EXPECT_EQ(board.GetExtraBitmap(28788), nullptr);
    // The program's own masks are there regardless.
    EXPECT_NE(board.GetFaceMask(), nullptr);
    // Nothing is drawn for an empty picture.
    struct SizeOnly : CCardBoardHost {
        CWnd* GetBoardWindow() override { return nullptr; }
        int GetBoardWidth() override { return 1024; }
        int GetBoardHeight() override { return 768; }
        void DrawBoardBackground(CDC*, const RECT&) override {}
    } host;
    board.Attach(&host);
    board.ResetHands();
    std::vector<int> list = Cards(0, 5);
    board.SetHand(3, 5, list.data());
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    CDC screen;
    screen.Attach(::GetDC(nullptr));
    bitmap.CreateCompatibleBitmap(&screen, 1024, 768);
    CBitmap* old = dc.SelectObject(&bitmap);
    CRect all(0, 0, 1024, 768);
    dc.FillSolidRect(&all, RGB(1, 2, 3));
    board.DrawHand(&dc, 3);
    CRect own = board.GetHandRect(3);
    const CARD_SLOT& slot = board.hands[3][board.FirstPresentSlot(3)];
    EXPECT_EQ(dc.GetPixel(own.left + slot.x + 35, own.top + slot.y + 48), RGB(1, 2, 3));
    dc.SelectObject(old);
    ::ReleaseDC(nullptr, screen.Detach());
}

}  // namespace
