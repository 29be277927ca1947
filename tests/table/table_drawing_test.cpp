// The table view's drawing: the background's three size cases, the bury tip where the painted
// rectangle meets its box, the borrowed skin cloth, the waiting banner's four clip steps on its own
// timer, the bubble lines' GBK walk, and the bubbles that are and are not shown.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/session_records.h"
#include "platform/base/clock.h"
#include "platform/skin/skin.h"
#include "table/bubble_text.h"
#include "table/skin_files.h"
#include "tests/table/table_fixture.h"

namespace {

// Delivers the waiting window messages and stops when the queue is empty. The limit of 1000 keeps
// a message that comes back each time, such as a paint that is never validated, from looping for
// ever.
void Pump() {
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

// Makes a bitmap of 4 by 2 pixels, columns 0 and 1 in the left colour, 2 and 3 in the right. It is
// made from the screen's DC because a fresh memory DC would give a monochrome one. The caller owns
// the result and must delete it.
HBITMAP TwoColourBitmap(COLORREF left, COLORREF right) {
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 2);
    ::ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) SetPixel(dc, x, y, x < 2 ? left : right);
    // The bitmap has to leave the DC before it is handed out, since a bitmap can be selected into
    // one DC at a time and cannot be deleted while selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 200);
// The plain background of the drawing tests: a pixel of another colour counts as something drawn.
constexpr COLORREF kCloth = RGB(0, 64, 0);

// Runs the table on a hand-driven clock in a shown frame. The clock goes in before the view exists
// and comes out after the view is gone, so no timer of the view meets two clocks.
class TableDrawingTest : public TableTest {
protected:
    void SetUp() override {
        m_previous = SetClock(&m_clock);
        TableTest::SetUp();
        m_frame->ShowWindow(SW_SHOW);
        m_bitmap = TwoColourBitmap(kRed, kBlue);
    }
    void TearDown() override {
        // The view lets go of the bitmap first; it is deleted below, once the window is gone.
        m_view->SetBackground(kCloth, nullptr);
        TableTest::TearDown();
        // Removes messages left over from the closed windows, so the next test starts with an
        // empty queue.
        Pump();
        DeleteObject(m_bitmap);
        SetClock(m_previous);
    }
    // The pane base widens a pane by a pixel on every side.
    void Resize(int w, int h) {
        m_view->MoveWindow(1, 1, w - 2, h - 2);
        // An assertion in a helper ends the helper alone; the calling test goes on, marked as
        // failed.
        ASSERT_EQ(m_view->GetViewWidth(), w);
        ASSERT_EQ(m_view->GetViewHeight(), h);
    }
    // Moving the clock makes timers due, and the pump then delivers them. A test that moves
    // m_clock without pumping would see no timer act.
    void Advance(int ms) {
        m_clock.Advance(ms);
        Pump();
    }
    // Seats users 100 to 103 on chairs 0 to 3 of table 4. The session is user 102 on chair 2, or
    // the onlooker 500, who watches chair 1 and is listed apart from the players.
    void SetRoom(int optionsB, int onlooker = 0) {
        SESSION_ARGS args;
        args.userId = onlooker ? 500 : 102;
        args.tableNo = 4;
        args.chairNo = onlooker ? 1 : 2;
        args.onlooker = onlooker;
        m_app.GetRoster().SetSession(args);
        LOBBY_SNAPSHOT s;
        s.room.optionsB = optionsB;
        s.table.tableNo = 4;
        for (int chair = 0; chair < 4; ++chair) {
            USER_RECORD user{};
            user.userId = 100 + chair;
            user.chair = chair;
            s.players.push_back(user);
        }
        if (onlooker) {
            USER_RECORD looker{};
            looker.userId = 500;
            looker.chair = 1;
            looker.onlooker = 1;
            s.onlookers.push_back(looker);
        }
        // Goes through the byte form, so the roster is filled by its own snapshot reader and not
        // by hand.
        std::vector<BYTE> bytes = WriteLobbySnapshot(s);
        ASSERT_TRUE(m_app.GetRoster().LoadLobbySnapshot(bytes.data(), bytes.size()));
    }

    ManualClock m_clock{1000};
    IClock* m_previous = nullptr;
    HBITMAP m_bitmap = nullptr;
};

// Both limits must be passed for stretching, a width above 500 and a height above 455. With
// neither passed the bitmap is tiled, and with just one the picture file is used: 640x400 is wide
// enough but too low.
TEST_F(TableDrawingTest, TheViewsSizeChoosesStretchedTiledOrThePictureFile) {
    enum Source { kStretched, kTiled, kFile };
    const struct {
        int w, h;
        Source source;
    } cases[] = {
        {800, 600, kStretched}, {501, 456, kStretched}, {500, 455, kTiled}, {320, 240, kTiled},
        {500, 456, kFile},      {640, 400, kFile},      {501, 455, kFile},
    };
    CxImage file((ProgramSkinFolder() + "TableCloth.bmp").c_str(), CXIMAGE_FORMAT_BMP);
    ASSERT_TRUE(file.IsValid()) << "the default skin's cloth picture";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Resize(c.w, c.h);
        m_view->SetBackground(kCloth, m_bitmap);
        ViewCanvas canvas(c.w, c.h);
        m_view->DrawBackground(canvas.Dc(), CRect(0, 0, c.w, c.h));
        // Drawn by the same picture class at the same size, so the scaled pixels can be compared
        // exactly.
        ViewCanvas expected(c.w, c.h);
        file.Draw(expected.Dc()->GetSafeHdc(), CRect(0, 0, c.w, c.h));
        const int ys[] = {1, c.h / 3};
        for (int y : ys)
            for (int x : {0, 1, 2, 3, c.w / 2 - 1, c.w / 2, c.w - 1}) {
                // Tiles repeat every 4 pixels: at width 500, x = 249 gives 249 % 4 = 1, red, and x
                // = 250 gives 2, blue. Stretched, columns 0 to 3 are red throughout, which tells
                // the two apart at the left edge.
                COLORREF want = c.source == kStretched ? (x < c.w / 2 ? kRed : kBlue)
                                : c.source == kTiled  ? (x % 4 < 2 ? kRed : kBlue)
                                                      : expected.At(x, y);
                EXPECT_EQ(canvas.At(x, y), want) << "at " << x << "," << y;
            }
    }
}

TEST_F(TableDrawingTest, TheBuryTipIsPutBackWhereThePaintedRectangleMeetsItsBox) {
    int w = kViewWidth, h = kViewHeight;
    m_view->SetBackground(kCloth, nullptr);
    Seats().DrawWaitTip(IDT_TIP_BURY_BANKER, w / 2 - 90, h - 260, 190, 34, 2, nullptr);
    // The same box as in the call above, with 190 and 34 turned into edges: -90 + 190 = 100 and
    // -260 + 34 = -226.
    CRect tip(w / 2 - 90, h - 260, w / 2 + 100, h - 226);
    auto tipInk = [&](ViewCanvas& canvas) {
        // Black is left out beside the cloth, so pixels that stay black outside the painted
        // rectangle do not pass for the tip.
        RECT box = canvas.Ink(tip, [](COLORREF c) { return c != kCloth && c != RGB(0, 0, 0); });
        return box.right > box.left;
    };
    const struct {
        const char* name;
        CRect painted;
        bool drawn;
    } cases[] = {
        {"the tip's box only", CRect(tip.left + 20, tip.top + 5, tip.left + 60, tip.top + 20), true},
        // Above the tip's box; the auto-play area reaches higher.
        {"the auto-play area only", CRect(m_view->GetSeats().GetAutoPlayRect().TopLeft(), CPoint(475, tip.top)), false},
        {"elsewhere", CRect(0, 0, 50, 50), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh canvas for each case, or the tip drawn in the first would still be found in the
        // next.
        ViewCanvas canvas;
        m_view->DrawBackground(canvas.Dc(), c.painted);
        EXPECT_EQ(tipInk(canvas), c.drawn);
    }
}

TEST_F(TableDrawingTest, LoadingTheSkinBorrowsTheSkinsClothAndNeverDeletesIt) {
    std::string ini = ProgramSkinFolder() + "skin.ini";
    ASSERT_EQ(SkinLoad(ini.c_str(), 0), 1);
    // The handle belongs to the skin library. The view may draw from it and drop it, but not
    // delete it.
    HBITMAP cloth = skinppGetBitmapRes("TableCloth");
    ASSERT_NE(cloth, nullptr);
    m_view->LoadSkin();
    EXPECT_EQ(m_view->GetBackgroundBitmap(), cloth);
    ASSERT_NE(m_view->GetStretchedBackground(), nullptr);
    // A second load and then a plain background are two moments at which the view gives up its old
    // bitmap and could wrongly delete it.
    m_view->LoadSkin();
    m_view->SetBackground(kCloth, nullptr);
    BITMAP info{};
    // GetObject returns 0 for a deleted handle, so a result other than 0 shows that the bitmap
    // still exists.
    EXPECT_NE(GetObject(cloth, sizeof info, &info), 0) << "still the library's, alive";
    EXPECT_EQ(skinppGetBitmapRes("TableCloth"), cloth);
    // Comes after the view has dropped the cloth; unloading earlier could leave it with a dead
    // handle.
    SkinUnload();
}

// ---- The waiting banner

TEST_F(TableDrawingTest, TheBannerGrowsInFourStepsOnItsOwnTimer) {
    SetRoom(ROOMB_SYSTEM_SEATING);
    m_view->SetBackground(kCloth, nullptr);
    m_view->ShowWaitBanner(TRUE);
    ASSERT_TRUE(m_view->IsWaitBannerOn());
    CRect banner = m_view->GetBannerRect();
    // 295 by 28 pixels around the middle: 147 to the left and 148 to the right, 14 up and 14 down.
    EXPECT_EQ(banner, CRect(kViewWidth / 2 - 147, kViewHeight / 2 - 14, kViewWidth / 2 + 148, kViewHeight / 2 + 14));
    auto right = [&] {
        ViewCanvas canvas;
        Paint(canvas);
        // Looks 5 pixels beyond the banner on both sides, so drawing past its edge is noticed.
        // With no ink found the right edge comes back as the area's left, banner.left - 5.
        RECT ink = canvas.Ink(CRect(banner.left - 5, banner.top, banner.right + 5, banner.bottom),
                              [](COLORREF c) { return c != kCloth; });
        return ink.right;
    };
    // The clip at the right edge is 30 - 10 * (blink % 4): 30, 20, 10, 0, then 30 again at blink
    // 4.
    const int steps[] = {30, 20, 10, 0, 30, 20};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_view->GetBannerBlink(), i);
        EXPECT_EQ(right(), banner.right - steps[i]);
        Advance(kBannerBlinkMs);
    }
    // A left bubble's expiry leaves the banner blinking.
    m_view->SetBubbleText(0, "hello");
    m_view->ShowSeatBubble(0);
    Advance(kBubbleMs);
    EXPECT_FALSE(m_view->IsBubbleShown(0));
    // Read afresh, because the banner went on blinking during the bubble's time.
    int blink = m_view->GetBannerBlink();
    Advance(kBannerBlinkMs);
    EXPECT_EQ(m_view->GetBannerBlink(), blink + 1);
    m_view->ShowWaitBanner(FALSE);
    EXPECT_EQ(right(), banner.left - 5) << "nothing drawn";
    Advance(kBannerBlinkMs * 4);
    // Hiding stops the counting but does not set the counter back.
    EXPECT_EQ(m_view->GetBannerBlink(), blink + 1);
}

// Asking for the banner in a room with another option is ignored; it is not remembered as on.
TEST_F(TableDrawingTest, TheBannerIsOnlyForSystemSeatingRooms) {
    SetRoom(ROOMB_RANDOM_SEAT);
    m_view->ShowWaitBanner(TRUE);
    EXPECT_FALSE(m_view->IsWaitBannerOn());
}

// ---- Bubbles

TEST(BubbleTextTest, LinesWalkWholeCharacters) {
    const std::string han = "\xC4\xE3";   // a double-byte character
    const std::string low = "\x81\x40";   // one whose trail byte is below 0x81
    std::string eight = "";
    for (int i = 0; i < 8; ++i) eight += han;
    std::string sevenLow;
    for (int i = 0; i < 7; ++i) sevenLow += low;
    // A line closes at the first character end at or past 16 bytes, so it holds 16 or 17. With "a"
    // in front, seven pairs reach 15 and the eighth makes 17. Were the trail byte 0x40 taken for a
    // character of its own, that line would break elsewhere. A lead byte without a trail counts as
    // one byte.
    const struct {
        const char* name;
        std::string text;
        std::vector<size_t> lengths;
    } cases[] = {
        {"16 double-byte bytes break after 16", eight + han + "b", {16, 3}},
        {"a single-byte character among them takes 17", "a" + eight + "c", {17, 1}},
        {"a trail byte below 0x81 is no character of its own", "a" + sevenLow + low + "xyz", {17, 3}},
        {"exactly 16 bytes are one line", eight, {16}},
        {"short text", "abc", {3}},
        {"empty text has no line", "", {}},
        {"a lead byte at the very end stands alone", std::string(15, 'x') + "\xC4", {16}},
        {"single bytes break at 16", std::string(40, 'q'), {16, 16, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = BubbleLines(c.text);
        std::vector<size_t> lengths;
        std::string joined;
        for (const std::string& line : lines) lengths.push_back(line.size()), joined += line;
        EXPECT_EQ(lengths, c.lengths);
        EXPECT_EQ(joined, c.text) << "nothing lost, nothing past the end";
    }
}

// Counts whole characters, not bytes: from "a", a double-byte one and "z" the last two take three
// bytes away and leave "a". Text with two characters or fewer becomes empty.
TEST(BubbleTextTest, DroppingTheLastCharactersCountsCharacters) {
    const struct {
        std::string text, expected;
    } cases[] = {
        {"abcd", "ab"}, {"\xC4\xE3\xBA\xC3\xC2\xF0", "\xC4\xE3"}, {"a\xC4\xE3z", "a"}, {"ab", ""}, {"a", ""}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DropLastCharacters(c.text, 2), c.expected) << c.text;
}

// Matches the text colour exactly, red 255, green 255, blue 244 in COLORREF order, so blended edge
// pixels do not count.
bool IsBubbleInk(COLORREF c) {
    return c == 0xF4FFFF;
}

TEST_F(TableDrawingTest, ABubbleShowsItsFrameAndTextForThreeSeconds) {
    m_view->SetBackground(kCloth, nullptr);
    for (int pos = 0; pos < 4; ++pos) {
        SCOPED_TRACE(pos);
        // The own bubble shows two characters fewer: with two only, there is no text at all.
        m_view->SetBubbleText(pos, "hello world, friends!");
        // The text has to be set first: a bubble without text is not shown.
        m_view->ShowSeatBubble(pos);
        EXPECT_TRUE(m_view->IsBubbleShown(pos));
        CRect r = m_view->GetBubbleRect(pos);
        EXPECT_EQ(r.Width(), 187);
        EXPECT_EQ(r.Height(), 140);
        ViewCanvas canvas;
        Paint(canvas);
        RECT frame = canvas.Ink(r, [](COLORREF c) { return c != kCloth; });
        EXPECT_LE(frame.right - frame.left, 187);
        EXPECT_GT(frame.right - frame.left, 150) << "the frame";
        RECT text = canvas.Ink(r, IsBubbleInk);
        EXPECT_GE(text.left, r.left + 30);
        // Position 1 has its text 24 pixels lower than the others, at 44 instead of 20.
        EXPECT_GE(text.top, r.top + (pos == 1 ? 44 : 20));
        EXPECT_LT(text.top, r.top + (pos == 1 ? 44 : 20) + 16);
        // The 21 bytes break into 16 and 5. At position 3, the own one, 19 are left and break into
        // 16 and 3, so two lines of 16 pixels hold for each position.
        EXPECT_LT(text.bottom, r.top + (pos == 1 ? 44 : 20) + 32) << "two lines";
        // One millisecond short of the limit and then exactly on it, so the duration is pinned
        // from both sides.
        Advance(kBubbleMs - 1);
        EXPECT_TRUE(m_view->IsBubbleShown(pos));
        Advance(1);
        EXPECT_FALSE(m_view->IsBubbleShown(pos));
    }
    m_view->SetBubbleText(3, "ok");
    m_view->ShowSeatBubble(3);
    ViewCanvas canvas;
    Paint(canvas);
    RECT text = canvas.Ink(m_view->GetBubbleRect(3), IsBubbleInk);
    EXPECT_GE(text.left, text.right) << "no text left to show";
}

TEST_F(TableDrawingTest, NoBubbleWithTheChatPaneSettingOrForAnOnlookerOrABadPosition) {
    m_view->SetBackground(kCloth, nullptr);
    m_view->SetBubbleText(1, "hello");
    m_app.GetGameSettings().EnableChatPlane = 1;
    m_view->ShowSeatBubble(1);
    EXPECT_FALSE(m_view->IsBubbleShown(1)) << "the chat pane shows it";
    // Set back, or the refusals below would pass because of this setting and not for their own
    // reasons.
    m_app.GetGameSettings().EnableChatPlane = 0;

    // One below and one above the range of 0 to 3. Neither call may reach a neighbouring bubble,
    // so the four real ones are checked.
    for (int bad : {-1, 4}) {
        m_view->SetBubbleText(bad, "x");
        m_view->ShowSeatBubble(bad);
        for (int pos = 0; pos < 4; ++pos) EXPECT_FALSE(m_view->IsBubbleShown(pos)) << bad;
    }
    m_view->SetBubbleText(1, "");
    m_view->ShowSeatBubble(1);
    EXPECT_FALSE(m_view->IsBubbleShown(1)) << "no text, no bubble";

    SetRoom(0, 1);
    ASSERT_TRUE(m_app.IsOnlooker());
    m_view->SetBubbleText(1, "hello");
    m_view->ShowSeatBubble(1);
    ViewCanvas canvas;
    Paint(canvas);
    CRect r = m_view->GetBubbleRect(1);
    // For an onlooker the painted result counts: no pixel in the bubble's place may differ from
    // the cloth.
    RECT ink = canvas.Ink(r, [](COLORREF c) { return c != kCloth; });
    EXPECT_GE(ink.left, ink.right) << "an onlooker sees no bubble";
}

TEST_F(TableDrawingTest, HidingAllBubblesStopsEveryTimer) {
    for (int pos = 0; pos < 4; ++pos) {
        m_view->SetBubbleText(pos, "hi there");
        m_view->ShowSeatBubble(pos);
    }
    m_view->HideAllBubbles();
    for (int pos = 0; pos < 4; ++pos) EXPECT_FALSE(m_view->IsBubbleShown(pos));
}

}  // namespace

namespace {

// ---- The view's timers for the board

TEST_F(TableDrawingTest, TheDealTimerReachesTheBoard) {
    CCardBoard& board = m_view->GetBoard();
    board.NewDeal();
    ASSERT_TRUE(m_view->IsDealing());
    // Nothing may be dealt before a full period has passed, not even at the start of the deal.
    Advance(kDealPeriodMs - 1);
    EXPECT_EQ(board.GetDealState().dealt, 0);
    Advance(1);
    int dealt = board.GetDealState().dealt;
    // At least one and not exactly one, so the test does not fix how many cards a tick deals.
    EXPECT_GE(dealt, 1);
    Advance(kDealPeriodMs * 3);
    EXPECT_GT(board.GetDealState().dealt, dealt);
}

TEST_F(TableDrawingTest, TheTurnedBottomShowsForThreeSecondsFromTheLastLevelCard) {
    // A card's rank is its number modulo 13, and level n is rank n - 1. In the first case 2 and 28
    // both have rank 2 and the later one wins, index 3. Joker 104 gives 104 % 13 = 0, the rank of
    // level 1, and must still be passed over, which leaves card 0 at index 1. With no match the
    // index is 0.
    const struct {
        const char* name;
        int level;
        std::vector<int> bottom;
        int index;
    } cases[] = {
        // Level index 3 is "4": rank 2 within a suit.
        {"the last level card", 3, {0, 2, 5, 28, 7, 9, 11, 12}, 3},
        {"a joker is no level card", 1, {13, 0, 104, 105, 106, 107, 1, 1}, 1},
        {"none of the level", 9, {0, 1, 2, 3, 4, 5, 6, 9}, 0},
        {"the very last", 1, {0, 1, 2, 3, 4, 5, 6, 13}, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the bottom is shown, as the index is chosen by this level.
        State().SetLevel(c.level);
        std::vector<int> list = c.bottom;
        // Fills the list up to 32 entries with -1, which must not be taken for cards.
        list.resize(32, -1);
        m_view->ShowTurnedBottomFor(list.data());
        EXPECT_TRUE(m_view->IsTurnedBottomShown());
        EXPECT_EQ(m_view->TurnedBottomIndex(), c.index);
        Advance(kTurnedBottomMs - 1);
        EXPECT_TRUE(m_view->IsTurnedBottomShown());
        Advance(1);
        EXPECT_FALSE(m_view->IsTurnedBottomShown());
    }
}

}  // namespace

namespace {

// The view's colour handler, reached through a derived class's public name.
class ColouringView : public CTableView {
public:
    static HBRUSH CtlColor(CTableView* view, CDC* dc, UINT type) {
        // A protected member can be named through the derived class alone, yet the pointer has the
        // base's type. So the handler can be called on a plain CTableView, and no cast to
        // ColouringView is needed.
        HBRUSH (CTableView::*handler)(CDC*, CWnd*, UINT) = &ColouringView::OnCtlColor;
        // No control is passed, so the colours have to follow from the type alone.
        return (view->*handler)(dc, nullptr, type);
    }
};

TEST_F(TableDrawingTest, StaticControlsGetRedTextOnAHollowBrush) {
    ViewCanvas canvas(4, 4);
    CDC* dc = canvas.Dc();
    HBRUSH brush = ColouringView::CtlColor(m_view, dc, CTLCOLOR_STATIC);
    EXPECT_EQ(brush, static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH)));
    EXPECT_EQ(dc->GetTextColor(), RGB(255, 0, 0));
    EXPECT_EQ(dc->GetBkColor(), RGB(255, 255, 255));
    // A colour that the handler does not use, so a change by the second call would show.
    dc->SetTextColor(RGB(1, 2, 3));
    HBRUSH other = ColouringView::CtlColor(m_view, dc, CTLCOLOR_EDIT);
    EXPECT_NE(other, static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH)));
    EXPECT_EQ(dc->GetTextColor(), RGB(1, 2, 3)) << "other controls keep the form's colours";
}

TEST_F(TableDrawingTest, TheChatPanesTextIsTheBubbleTheViewShows) {
    m_view->SetBackground(kCloth, nullptr);
    // The chat pane writes the base's seat bubbles, and asks the view whether the bubble shows.
    m_view->GetSeatBubbles().Set(2, "from the chat pane", m_view->IsSeatBubbleShown(2) != FALSE);
    // Both ways in lead to one store: the text written through the base's bubbles is read back
    // through the view.
    EXPECT_EQ(m_view->GetBubbleText(2), "from the chat pane");
    m_view->ShowSeatBubble(2);
    ASSERT_TRUE(m_view->IsSeatBubbleShown(2));
    ViewCanvas canvas;
    Paint(canvas);
    RECT text = canvas.Ink(m_view->GetBubbleRect(2), IsBubbleInk);
    EXPECT_LT(text.left, text.right) << "the text is drawn";
    // Written while it shows, the old text follows the new one.
    m_view->SetBubbleText(2, "again");
    // With a bubble up, the old text has to follow at once, or the window would go on showing the
    // former words.
    EXPECT_EQ(std::string(m_view->GetSeatBubbles().GetOldText(2)), "again");
}

}  // namespace
