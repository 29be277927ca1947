// The seat panels: their texts, colours, clock, marks of fives, tips and the turned side names, read
// from the pixels the table pane draws.

#include "table/seat_panel.h"

#include <gtest/gtest.h>

#include "rules/game_helpers.h"
#include "table/skin_files.h"
#include "tests/table/table_fixture.h"

namespace {

bool IsWhite(COLORREF c) {
    return c == RGB(255, 255, 255);
}
// Text ink, antialiased white.
bool IsBright(COLORREF c) {
    // The three channel limits keep the lighter edge pixels of white text and leave out yellow,
    // whose blue is low. No colour passes both this test and IsYellowish, since one wants blue
    // above 150 and the other below 80, so white and yellow names can be told apart in the same
    // panel.
    return GetRValue(c) > 150 && GetGValue(c) > 150 && GetBValue(c) > 150;
}
bool IsYellowish(COLORREF c) {
    return GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) < 80;
}

class SeatPanelTest : public TableTest {};

// The own player holds chair 2, and the view positions are counted from there: chair 3 falls on
// the left, chair 0 at the top and chair 1 on the right. Later tests rely on this when they
// address the top seat as chair 0 and the right seat as chair 1.
TEST_F(SeatPanelTest, SeatsComeFromTheRosterAroundTheOwnChair) {
    EXPECT_STREQ(Seats().GetSeatName(kViewPosOwn), "玩家102");
    EXPECT_STREQ(Seats().GetSeatName(kViewPosLeft), "玩家103");
    EXPECT_STREQ(Seats().GetSeatName(kViewPosTop), "玩家100");
    EXPECT_STREQ(Seats().GetSeatName(kViewPosRight), "玩家101");
    EXPECT_EQ(Seats().CountSeated(), 4);
    // A 32-byte name without a terminator keeps 31 bytes and never half a character.
    USER_RECORD* record = m_app.GetRoster().GetChairRecord(0);
    memset(record->userName, 0, sizeof record->userName);
    std::string name;
    // Each of these characters takes three bytes in UTF-8, so 32 copied bytes hold ten whole
    // characters and two bytes of the eleventh. Cutting to 31 bytes still leaves one stray byte,
    // and dropping it gives the 30 expected below.
    for (int i = 0; i < 16; ++i) name += "张";
    memcpy(record->userName, name.data(), 32);
    // The seats hold names taken at load time, so a change to the roster record needs a new load
    // before GetSeatName is asked.
    Seats().LoadSeats();
    EXPECT_EQ(strlen(Seats().GetSeatName(kViewPosTop)), 30u);
}

TEST_F(SeatPanelTest, ThePanelTextShowsTheCardCountOnlyWhenThereAreCards) {
    ViewCanvas canvas;
    Seats().SetHandCount(kViewPosRight, 0);
    // The panel text is read after a paint in both halves, with the count set before it. A count
    // of 0 leaves the bare name, while 25 adds the number in brackets.
    Paint(canvas);
    EXPECT_STREQ(Seats().Seat(kViewPosRight).panelText, "玩家101");
    Seats().SetHandCount(kViewPosRight, 25);
    Paint(canvas);
    EXPECT_STREQ(Seats().Seat(kViewPosRight).panelText, "玩家101(25)");
}

TEST_F(SeatPanelTest, TheBankersTeamIsColouredOnceTheBankerIsKnown) {
    COLORREF banker = static_cast<COLORREF>(m_app.GetGameSettings().BankerColor);
    m_app.GetGameSettings().BankerColor = static_cast<int>(RGB(200, 40, 40));
    banker = RGB(200, 40, 40);
    const COLORREF table = TableColor();
    ASSERT_NE(table, banker);
    // In round 1 the colour needs either the calling status together with a known banker, or a
    // match word of 1. A known banker with status 0 is not enough, as the fourth row shows. In
    // rounds 2 and 3 the rows expect the colour with neither flag set.
    const struct {
        int round, status, known, matchWord;
        bool coloured;
    } cases[] = {
        {1, 0, 0, 0, false},           {1, TS_CALLING, 0, 0, false}, {1, TS_CALLING, 1, 0, true},
        {1, 0, 1, 0, false},           {1, 0, 0, 1, true},           {2, 0, 0, 0, true},
        {3, TS_TRICKS, 0, 0, true},
    };
    for (const auto& c : cases) {
        State().Snapshot().boutNumber = c.round;
        State().SetStatus(c.status);
        State().Snapshot().matchWord = c.matchWord;
        Seats().SetBankerKnown(c.known);
        // The first argument is a chair, not a view position. Chair 0 gets mark 0 in each pass, so
        // the top panel must keep the table colour even in the rows that colour the right one.
        Seats().SetTeamMark(1, 1);  // the right seat
        Seats().SetTeamMark(0, 0);  // the top seat never
        ViewCanvas canvas;
        Paint(canvas);
        CRect right = Seats().GetPanelRect(kViewPosRight);
        CRect top = Seats().GetPanelRect(kViewPosTop);
        // The ring between the two outlines carries the fill.
        EXPECT_EQ(canvas.At(right.left + 1, right.top + 140), c.coloured ? banker : table)
            << c.round << " " << c.status << " " << c.known << " " << c.matchWord;
        EXPECT_EQ(canvas.At(top.left + 1, top.top + 13), table);
        EXPECT_EQ(canvas.At(right.left, right.top + 140), RGB(0, 0, 0)) << "the outline";
    }
}

TEST_F(SeatPanelTest, TheClockShowsTwoDigitsAndNothingWhileHidden) {
    // The strip holds the digits side by side, each 13 pixels wide and 23 high, so digit n starts
    // at x = 13 * n and the 7 at 91. The test compares the panes with this strip and frees its own
    // copy at the end.
    HBITMAP digits = LoadResourceBitmap(IDB_CLOCK_DIGITS);
    ASSERT_NE(digits, nullptr);
    {
        ViewCanvas canvas;
        Paint(canvas);
        for (int pos = 0; pos < 4; ++pos) {
            CRect r = Seats().GetClockRect(pos);
            EXPECT_LT(PictureMatch(canvas, r.left, r.top, digits, 0, 0, 13, 23, RGB(0, 255, 0)), 0.2) << pos;
        }
    }
    for (int pos = 0; pos < 4; ++pos) {
        // A one-digit time is padded: 7 is drawn as 0 and 7, the second digit 14 pixels to the
        // right of the first, which leaves one pixel between them.
        Seats().SetClock(pos, 7);
        ViewCanvas canvas;
        Paint(canvas);
        CRect r = Seats().GetClockRect(pos);
        EXPECT_EQ(PictureMatch(canvas, r.left, r.top, digits, 0, 0, 13, 23, RGB(0, 255, 0)), 1.0) << "0 at " << pos;
        EXPECT_EQ(PictureMatch(canvas, r.left + 14, r.top, digits, 13 * 7, 0, 13, 23, RGB(0, 255, 0)), 1.0)
            << "7 at " << pos;
        // Comparing the same place with the digit 1 must give a poorer match. Without this, a
        // comparison that accepts any digit would go unnoticed.
        EXPECT_LT(PictureMatch(canvas, r.left + 14, r.top, digits, 13 * 1, 0, 13, 23, RGB(0, 255, 0)), 0.9);
    }
    DeleteObject(digits);
}

TEST_F(SeatPanelTest, MarksOfFivesInKindOrderShiftTheName) {
    HBITMAP redHeart = LoadResourceBitmap(IDB_MARK_RED_HEART);
    HBITMAP blackDiamond = LoadResourceBitmap(IDB_MARK_BLACK_DIAMOND);
    ViewCanvas plain;
    Paint(plain);
    // The name's position is read after a paint without marks and copied, because the later paints
    // move it and the shifts below are measured from this value.
    POINT before = Seats().Seat(kViewPosTop).namePos;
    // Chair 0 sits at the top: two hearts captured, one diamond lost.
    Seats().SetMarkCount(0, kMarkHeartWon, 2);
    Seats().SetMarkCount(0, kMarkDiamondLost, 1);
    ViewCanvas canvas;
    Paint(canvas);
    // Marks are numbered across the kinds: the two hearts take places 0 and 1 and the diamond
    // follows at 2. Neighbouring marks are 16 pixels apart, while the name moves only 2 pixels for
    // each mark, so three marks shift it by 6.
    const POINT expected[3] = {Seats().MarkPlace(kViewPosTop, 0), Seats().MarkPlace(kViewPosTop, 1),
                               Seats().MarkPlace(kViewPosTop, 2)};
    EXPECT_EQ(PictureMatch(canvas, expected[0].x, expected[0].y, redHeart, 0, 0, 16, 16, RGB(255, 255, 255)), 1.0);
    EXPECT_EQ(PictureMatch(canvas, expected[1].x, expected[1].y, redHeart, 0, 0, 16, 16, RGB(255, 255, 255)), 1.0);
    EXPECT_EQ(PictureMatch(canvas, expected[2].x, expected[2].y, blackDiamond, 0, 0, 16, 16, RGB(255, 255, 255)),
              1.0);
    EXPECT_EQ(expected[1].x - expected[0].x, 16);
    EXPECT_EQ(Seats().Seat(kViewPosTop).namePos.x - before.x, 6);
    EXPECT_EQ(Seats().Seat(kViewPosTop).namePos.y, before.y);

    // Forty marks: 32 drawn, and the name moves by the 32.
    Seats().SetMarkCount(0, kMarkHeartWon, 40);
    // With the diamond gone the hearts alone make up the total of 40. The last drawn mark has
    // index 31, and the name moves by 32 * 2 = 64 pixels; counting all 40 would give 80.
    Seats().SetMarkCount(0, kMarkDiamondLost, 0);
    ViewCanvas many;
    Paint(many);
    POINT last = Seats().MarkPlace(kViewPosTop, 31), beyond = Seats().MarkPlace(kViewPosTop, 32);
    EXPECT_EQ(PictureMatch(many, last.x, last.y, redHeart, 0, 0, 16, 16, RGB(255, 255, 255)), 1.0);
    EXPECT_LT(PictureMatch(many, beyond.x, beyond.y, redHeart, 0, 0, 16, 16, RGB(255, 255, 255)), 0.5);
    EXPECT_EQ(Seats().Seat(kViewPosTop).namePos.x - before.x, 64);
    DeleteObject(redHeart);
    DeleteObject(blackDiamond);
}

TEST_F(SeatPanelTest, TheFirstShownTipWinsAndClearsTheOthers) {
    const int x = kViewWidth / 2 - 90, y = kViewHeight - 260;
    Seats().DrawWaitTip(IDT_TIP_WAIT_BANKER, 0, 0, 0, 0, 2, nullptr);
    EXPECT_EQ(Seats().GetTipState(IDT_TIP_WAIT_BANKER), 2) << "no DC: stored, nothing drawn";
    ViewCanvas waiting;
    Seats().DrawWaitTip(IDT_TIP_WAIT_BANKER, x, y, 190, 34, 2, waiting.Dc());
    EXPECT_EQ(waiting.At(x + 20, y + 4), RGB(0x20, 0x40, 0x6A)) << "koudiwait.png's fill";

    // The banker tip was stored earlier, yet the bury tip is the one painted. The order in which
    // the paint looks at the tips decides, not the order of the calls, and the paint also resets
    // the state of the tip that lost.
    Seats().DrawWaitTip(IDT_TIP_BURY, 0, 0, 0, 0, 2, nullptr);
    ViewCanvas canvas;
    Paint(canvas);
    EXPECT_EQ(canvas.At(x + 20, y + 4), RGB(0x7A, 0x2A, 0x10)) << "wait.png's fill";
    EXPECT_EQ(Seats().GetTipState(IDT_TIP_WAIT_BANKER), 0);
    EXPECT_EQ(Seats().GetTipState(IDT_TIP_BURY), 2);
}

TEST_F(SeatPanelTest, TheSideNamesRunAlongTheirPanelsCentred) {
    ViewCanvas canvas;
    Paint(canvas);
    for (int pos : {kViewPosLeft, kViewPosRight}) {
        CRect panel = Seats().GetPanelRect(pos);
        // The seats have not started here, so their names are white and IsBright finds them. The
        // first check makes sure that some ink exists before its shape and centre are measured.
        RECT ink = canvas.Ink(panel, IsBright);
        ASSERT_LT(ink.left, ink.right) << pos;
        EXPECT_GT(ink.bottom - ink.top, 3 * (ink.right - ink.left)) << "turned: taller than wide, " << pos;
        EXPECT_NEAR((ink.left + ink.right) / 2.0, (panel.left + panel.right) / 2.0, 1.5) << pos;
        // Along the side panels the names are centred 20 pixels above the middle of the view. The
        // tolerance of 1.5 allows for glyphs that do not fill their cells evenly.
        EXPECT_NEAR((ink.top + ink.bottom) / 2.0, kViewHeight / 2 - 20, 1.5) << pos;
    }
    // The own and top names run across.
    CRect own = Seats().GetPanelRect(kViewPosOwn);
    RECT ink = canvas.Ink(own, IsBright);
    EXPECT_GT(ink.right - ink.left, 2 * (ink.bottom - ink.top));
    EXPECT_NEAR((ink.left + ink.right) / 2.0, kViewWidth / 2.0, 1.5);
}

TEST_F(SeatPanelTest, StartedSeatsAndPointsAreYellow) {
    Seats().SetAllStarted(1);
    Seats().SetPoints(0, 35);
    ViewCanvas canvas;
    Paint(canvas);
    CRect top = Seats().GetPanelRect(kViewPosTop);
    // The two search areas do not overlap: the name is looked for up to 60 pixels from the right
    // edge and the points within the last 40. Yellow points can therefore not pass for a yellow
    // name.
    RECT names = canvas.Ink(CRect(top.left + 60, top.top, top.right - 60, top.bottom), IsYellowish);
    EXPECT_LT(names.left, names.right) << "the started name";
    RECT points = canvas.Ink(CRect(top.right - 40, top.top, top.right, top.bottom), IsYellowish);
    EXPECT_LT(points.left, points.right) << "the points";
    // When no pixel matches, Ink gives a left edge equal to the right edge of the searched
    // rectangle, so this equality means that nothing was found.
    EXPECT_EQ(canvas.Ink(top, IsBright).left, top.right) << "nothing white is left";
}

TEST_F(SeatPanelTest, TheBankerMarkSitsBesideTheBankersPanelTurnedOnTheSides) {
    State().Snapshot().boutNumber = 2;
    for (int banker = 0; banker < 4; ++banker) {
        State().SetBanker(banker);
        ViewCanvas canvas;
        Paint(canvas);
        int pos = Seats().ChairToViewPos(banker);
        CRect panel = Seats().GetPanelRect(pos);
        // The mark has a 25 by 25 box outside the panel: above it for the own seat, below it for
        // the top seat, and to the left of it for both side seats.
        CRect box = pos == 0   ? CRect(panel.left + 1, panel.top - 25, panel.left + 26, panel.top)
                    : pos == 2 ? CRect(panel.left + 1, panel.bottom, panel.left + 26, panel.bottom + 25)
                               : CRect(panel.left - 25, panel.top + 1, panel.left, panel.top + 26);
        auto gold = [](COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) > 150 && GetBValue(c) < 80; };
        RECT ink = canvas.Ink(box, gold);
        // This is the area of the rectangle around the gold pixels, not their number. It must pass
        // 200 of the box's 625, so a few stray gold pixels close together are not enough.
        EXPECT_GT((ink.right - ink.left) * (ink.bottom - ink.top), 200) << "the mark at " << pos;
        EXPECT_EQ(canvas.Ink(box, [](COLORREF c) { return c == RGB(255, 0, 255); }).left, box.right)
            << "no key colour at " << pos;
    }
}

}  // namespace
