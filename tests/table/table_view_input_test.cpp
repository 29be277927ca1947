// The table view's buttons and mouse: the template's buttons, their places on a normal and a small
// screen, clicks while the call buttons show, slide selection, the right button, and an onlooker who
// never sends a game request.
#include <string>

#include "platform/skin/skin.h"
#include "table/skin_files.h"

#include "tests/table/table_view_fixture.h"

namespace {

constexpr int kSpadeTwo = 78, kNine = 7;

// ---- Buttons and places

struct Place {
    int id;
    CRect rect;
};

class ButtonPlaceTest : public TableViewTest {
protected:
    // SetUp shrinks the window to 1022 by 766 but asserts that GetViewWidth still gives 1024. The
    // expected places follow the full size: the last trick button ends at 1024.
    CSize ViewSize() const override { return CSize(1024, 768); }
    // The button's place in the view's client coordinates. A missing button gives an empty
    // rectangle, so the comparison fails instead of the test crashing.
    CRect PlaceOf(int id) {
        CButton* button = m_view->GetTableButton(id);
        if (!button) return CRect();
        CRect r;
        button->GetWindowRect(&r);
        m_view->ScreenToClient(&r);
        return r;
    }
    // Each wrong place is reported with its button id, and the loop goes on to the rest.
    void ExpectPlaces(const std::vector<Place>& places) {
        for (const Place& p : places) EXPECT_EQ(PlaceOf(p.id), p.rect) << p.id;
    }
};

// The hidden state is read from the style bit, because IsWindowVisible would also depend on the
// parent windows.
TEST_F(ButtonPlaceTest, EveryButtonStartsHiddenWithItsCaptionAndFont) {
    const struct {
        int id;
        const char* caption;
        bool bold;
    } buttons[] = {
        {IDC_START, "开始", true},      {static_cast<int>(IDC_BURY), "扣底", true},
        {IDC_PLAY, "出牌", true},       {IDC_PASS, "不反", true},
        {IDC_NO_CALL, "不叫", false},   {IDC_CALL_AGAIN, "再叫", false},
        {IDC_CALL_MODE_A, "模式一", true}, {IDC_CALL_MODE_B, "模式二", true},
        {IDC_VIEW_BOTTOM, "看底", true}, {IDC_WON_POINTS, "分牌", true},
        {IDC_LAST_TRICK, "上轮", true},  {IDC_ASK_WATCH, "看牌", true},
        {IDC_AUTO_PLAY, "托管", true},   {IDC_SCREENSHOT, "截图", true},
    };
    for (const auto& b : buttons) {
        CButton* button = m_view->GetTableButton(b.id);
        ASSERT_NE(button, nullptr) << b.id;
        EXPECT_FALSE(button->GetStyle() & WS_VISIBLE) << b.id;
        CString text;
        button->GetWindowText(text);
        EXPECT_EQ(std::string(text), b.caption) << b.id;
        const HFONT font = reinterpret_cast<HFONT>(button->SendMessage(WM_GETFONT));
        // The two rows marked false, no call and call again, have their font left unchecked.
        if (b.bold) EXPECT_EQ(font, m_view->GetBoldFont()) << b.id;
    }
    for (UINT id : kCallButtons) {
        // The call buttons are of a class of their own, so the cast also proves the kind. Each
        // needs a picture for both states.
        auto* button = dynamic_cast<CCallCardButton*>(m_view->GetTableButton(static_cast<int>(id)));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_FALSE(button->GetStyle() & WS_VISIBLE) << id;
        EXPECT_NE(button->GetPicture(TRUE), nullptr) << id;
        EXPECT_NE(button->GetPicture(FALSE), nullptr) << id;
    }
    // Fetched as a plain child window, since it is not among the buttons of the table above.
    CWnd* off = m_view->GetDlgItem(IDC_AUTO_PLAY_OFF);
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(off->GetStyle() & WS_VISIBLE);
}

// Several buttons share a place, such as start, bury and pass at (477, 584), so what the player
// sees there depends on which one is shown. The three at the lower right are 51 wide each and meet
// without a gap: 871, 922, 973, 1024.
TEST_F(ButtonPlaceTest, PlacesFor1024x768) {
    ExpectPlaces({
        {IDC_START, CRect(477, 584, 553, 614)},
        {static_cast<int>(IDC_BURY), CRect(477, 584, 541, 614)},
        {IDC_PLAY, CRect(482, 584, 546, 614)},
        {IDC_PASS, CRect(477, 584, 541, 614)},
        {IDC_NO_CALL, CRect(477, 584, 541, 614)},
        {IDC_CALL_AGAIN, CRect(477, 584, 541, 614)},
        {IDC_CALL_MODE_A, CRect(550, 584, 621, 614)},
        {IDC_CALL_MODE_B, CRect(550, 584, 621, 614)},
        {IDC_VIEW_BOTTOM, CRect(871, 741, 922, 765)},
        {IDC_WON_POINTS, CRect(922, 741, 973, 765)},
        {IDC_LAST_TRICK, CRect(973, 741, 1024, 765)},
        {IDC_ASK_WATCH, CRect(66, 738, 130, 765)},
        {IDC_AUTO_PLAY, CRect(66, 738, 130, 765)},
        {IDC_SCREENSHOT, CRect(2, 738, 66, 765)},
        // The calling plate at (w - 345, h - 232).
        {static_cast<int>(IDC_CALL_HEART_FIVE), CRect(692, 536, 721, 573)},
        {static_cast<int>(IDC_CALL_SMALL_JOKER), CRect(782, 536, 811, 573)},
        {static_cast<int>(IDC_CALL_CLUBS), CRect(902, 536, 931, 573)},
    });
    // 1024 - 345 = 679 and 768 - 232 = 536. The call buttons are placed from this point, the five
    // of hearts 13 to the right at 692.
    EXPECT_EQ(m_view->GetPlateOrigin().x, 679);
    EXPECT_EQ(m_view->GetPlateOrigin().y, 536);
}

class SmallScreenPlaceTest : public ButtonPlaceTest {
protected:
    // The screen size switches the layout, while the view size below supplies the numbers for the
    // places.
    ScreenMetrics Screen() const override { return ScreenMetrics{800, 600, 96, 96, 32}; }
    CSize ViewSize() const override { return CSize(640, 560); }
};

// The plate starts at 640 - 283 = 357 and 560 - 210 = 350. The five of hearts keeps its 13 pixel
// offset and lands at 370, and pass moves 30 above start.
TEST_F(SmallScreenPlaceTest, TheSmallScreenMovesStartPassModesAndThePlate) {
    ASSERT_TRUE(m_app->IsSmallScreen());
    ExpectPlaces({
        {IDC_START, CRect(285, 396, 361, 426)},
        {IDC_PASS, CRect(285, 366, 349, 396)},
        {IDC_CALL_MODE_A, CRect(358, 366, 429, 396)},
        {static_cast<int>(IDC_BURY), CRect(285, 376, 349, 406)},
        // The plate at (w - 283, h - 210).
        {static_cast<int>(IDC_CALL_HEART_FIVE), CRect(370, 350, 399, 387)},
    });
}

TEST_F(ButtonPlaceTest, TheButtonsWearTheSkinsFaceAndTextColours) {
    std::string ini = ProgramSkinFolder() + "skin.ini";
    // Loading a skin affects the whole process, so it is unloaded at the end to keep later tests
    // on the plain colours.
    ASSERT_EQ(SkinLoad(ini.c_str(), 0), 1);
    CButton* start = m_view->GetTableButton(IDC_START);
    HDC dc = CreateCompatibleDC(nullptr);
    // Does what a button does before painting: it asks its parent for colours. The answer is the
    // brush for the face, and the text colour is set on the device context.
    auto brush = reinterpret_cast<HBRUSH>(m_view->SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                                                              reinterpret_cast<LPARAM>(start->GetSafeHwnd())));
    LOGBRUSH face{};
    // GetObject gives 0 when the returned handle is no valid object, so the colour is compared
    // only for a real brush.
    ASSERT_NE(GetObject(brush, sizeof face, &face), 0);
    // skin1's Color0 and Color1.
    EXPECT_EQ(face.lbColor, RGB(216, 226, 204));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    DeleteDC(dc);
    SkinUnload();
}

// ---- Mouse

class MouseTest : public TableViewTest {
protected:
    // The base SetUp must run first, as the app and the board do not exist before it. The hand has
    // no duplicates, so SlotOf finds one definite slot for each card.
    void SetUp() override {
        TableViewTest::SetUp();
        m_app->GetGameSettings().EnableSelecte = 1;
        // Ten diamonds and clubs, then the spade level card.
        SetOwnHand({1, 2, 4, 5, 6, 7, 8, 9, 10, 30, kSpadeTwo});
    }
    // The selected slots in ascending order, whatever order they were selected in, so a test can
    // compare them with a plain list.
    std::vector<int> SelectedSlots() {
        std::vector<int> slots;
        for (int i = 0; i < kHandSlots; ++i)
            if (Board().IsSlotSelected(kViewPosOwn, i)) slots.push_back(i);
        return slots;
    }
    // The tests count slots from the first one in use instead of assuming that the hand starts at
    // slot 0.
    int First() { return Board().FirstPresentSlot(kViewPosOwn); }
};

// The nine has no call button, so clicking it neither selects nor sends. The spade 2 calls as soon
// as the mouse button goes down, without waiting for the release.
TEST_F(MouseTest, WithTheCallButtonsShownAClickOnlyCalls) {
    State().SetStatus(TS_PLAYING | TS_CALLING);
    State().Snapshot().boutNumber = 2;
    State().SetBanker(0);
    State().SetCaller(-1);
    State().SetCounterCallChair(-1);
    m_view->ShowCallButtons(TRUE);
    Board().UpdateCallButtons();
    Mouse(WM_LBUTTONDOWN, SlotPoint(SlotOf(kNine)), MK_LBUTTON);
    Mouse(WM_LBUTTONUP, SlotPoint(SlotOf(kNine)));
    EXPECT_TRUE(SelectedSlots().empty());
    EXPECT_TRUE(SentRequests().empty());
    // The level card presses its suit's button.
    Mouse(WM_LBUTTONDOWN, SlotPoint(SlotOf(kSpadeTwo)), MK_LBUTTON);
    EXPECT_TRUE(SelectedSlots().empty());
    ASSERT_EQ(SentRequests().size(), 1u);
    EXPECT_EQ(SentRequests()[0].id, REQ_CALL_TRUMP);
}

TEST_F(MouseTest, AClickTogglesACardWithItsSound) {
    const int slot = First() + 2;
    Mouse(WM_LBUTTONDOWN, SlotPoint(slot), MK_LBUTTON);
    EXPECT_EQ(SelectedSlots(), (std::vector<int>{slot}));
    EXPECT_EQ(m_sounds.Count(IDSND_CLICK), 1);
    EXPECT_TRUE(m_sounds.FlagsOf(IDSND_CLICK) & kSoundAsync);
    // The release ends the slide and resets its slot to -1. The next press on the same card then
    // counts as a new click and takes the selection back.
    Mouse(WM_LBUTTONUP, SlotPoint(slot));
    EXPECT_EQ(m_view->GetSlideSlot(), -1);
    Mouse(WM_LBUTTONDOWN, SlotPoint(slot), MK_LBUTTON);
    EXPECT_TRUE(SelectedSlots().empty());
}

// The press selects s and the move adds s + 1 to s + 3. Going back to s + 1 toggles s + 2 and s +
// 1 off, but s + 3, where the cursor came from, stays selected.
TEST_F(MouseTest, SlidingRightSelectsUpToTheCursorAndBackUnselects) {
    const int s = First() + 1;
    Mouse(WM_LBUTTONDOWN, SlotPoint(s), MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, SlotPoint(s + 3), MK_LBUTTON);
    EXPECT_EQ(SelectedSlots(), (std::vector<int>{s, s + 1, s + 2, s + 3}));
    // Back to the left: the slots before the current one down to the cursor's toggle again.
    Mouse(WM_MOUSEMOVE, SlotPoint(s + 1), MK_LBUTTON);
    EXPECT_EQ(SelectedSlots(), (std::vector<int>{s, s + 3}));
    Mouse(WM_LBUTTONUP, SlotPoint(s + 1));
    // No slide without the button held.
    Mouse(WM_MOUSEMOVE, SlotPoint(s + 5), 0);
    EXPECT_EQ(SelectedSlots(), (std::vector<int>{s, s + 3}));
}

// The mirror case: from s to s - 3 the slots passed over and the one under the cursor are
// selected, four in all.
TEST_F(MouseTest, SlidingLeftSelectsDownToTheCursor) {
    const int s = First() + 6;
    Mouse(WM_LBUTTONDOWN, SlotPoint(s), MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, SlotPoint(s - 3), MK_LBUTTON);
    EXPECT_EQ(SelectedSlots(), (std::vector<int>{s - 3, s - 2, s - 1, s}));
}

TEST_F(MouseTest, SlidingNeedsTheSetting) {
    // The press itself still selects its card; only the move is without effect.
    m_app->GetGameSettings().EnableSelecte = 0;
    const int s = First() + 1;
    Mouse(WM_LBUTTONDOWN, SlotPoint(s), MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, SlotPoint(s + 3), MK_LBUTTON);
    EXPECT_EQ(SelectedSlots(), (std::vector<int>{s}));
}

// Cards 4 and 17 are taken as the same card and are selected together. The other three stay down,
// which gives the count of 2.
TEST_F(MouseTest, ADoubleClickSelectsTheSameCards) {
    SetOwnHand({4, 17, 5, 30, 43});
    Mouse(WM_LBUTTONDBLCLK, SlotPoint(SlotOf(4)), MK_LBUTTON);
    EXPECT_EQ(Board().CountSelected(kViewPosOwn), 2);
    EXPECT_TRUE(Board().IsSlotSelected(kViewPosOwn, SlotOf(17)));
}

// The point (10, 10) is off the hand. Two cards go down with a single sound, and with nothing left
// to play the play button is disabled.
TEST_F(MouseTest, TheRightButtonDeselectsOffTheHand) {
    Board().SetSlotSelected(kViewPosOwn, First(), TRUE);
    Board().SetSlotSelected(kViewPosOwn, First() + 1, TRUE);
    Mouse(WM_RBUTTONDOWN, CPoint(10, 10));
    EXPECT_TRUE(SelectedSlots().empty());
    EXPECT_EQ(m_sounds.Count(IDSND_CLICK), 1);
    EXPECT_FALSE(m_view->IsButtonEnabled(IDC_PLAY));
    // Nothing selected: no sound.
    Mouse(WM_RBUTTONDOWN, CPoint(10, 10));
    EXPECT_EQ(m_sounds.Count(IDSND_CLICK), 1);
}

// The click lands on card 4, which is not selected, yet the nine is played: the click triggers the
// play and the selection decides the cards.
TEST_F(MouseTest, TheRightButtonOnAnOwnCardPlays) {
    OwnTurnInTricks(true);
    Board().SetSlotSelected(kViewPosOwn, SlotOf(kNine), TRUE);
    m_view->ShowPlayButton(TRUE);
    ASSERT_TRUE(m_view->IsButtonEnabled(IDC_PLAY));
    // The reply has to be queued before the click, because the request is sent while the click is
    // handled. It names chair 1 as next and the trick as not complete.
    Script().push_back(WithData(RC_OK, PlayReply(1, 0)));
    Mouse(WM_RBUTTONDOWN, SlotPoint(SlotOf(4)));
    ASSERT_EQ(SentRequests().size(), 1u);
    EXPECT_EQ(SentRequests()[0].id, REQ_PLAY_CARDS);
    EXPECT_EQ(PlayedCards(SentRequests()[0]), (std::vector<int>{kNine}));
}

// Fills the whole hand with codes 1 to kHandSlots and selects the first eight. Slot 20 is not
// among them, so here too the click only triggers the action for the selected cards.
TEST_F(MouseTest, TheRightButtonWith33CardsBuries) {
    std::vector<int> hand(kHandSlots);
    for (int i = 0; i < kHandSlots; ++i) hand[i] = 1 + i;
    Board().SetHand(kViewPosOwn, kHandSlots, hand.data());
    State().SetStatus(TS_PLAYING | TS_BURYING);
    for (int i = 0; i < 8; ++i) Board().SetSlotSelected(kViewPosOwn, i, TRUE);
    m_view->ShowBuryButton(TRUE);
    // Checked first, so that a missing request below cannot be put down to a disabled button.
    ASSERT_TRUE(m_view->IsButtonEnabled(static_cast<int>(IDC_BURY)));
    Mouse(WM_RBUTTONDOWN, SlotPoint(20));
    ASSERT_EQ(SentRequests().size(), 1u);
    EXPECT_EQ(SentRequests()[0].id, REQ_BURY_BOTTOM);
}

// The click is off the hand, so no card is needed to stop auto play. The clock, the button and the
// own seat's mark must all return together.
TEST_F(MouseTest, AClickWhileAutoPlayIsOnTurnsItOff) {
    m_view->SetAutoPlayButton(1);
    m_view->OnAutoPlayOn();
    ASSERT_FALSE(m_view->IsButtonEnabled(IDC_AUTO_PLAY));
    EXPECT_TRUE(Seats().IsClockAutoPlay());
    Mouse(WM_LBUTTONDOWN, CPoint(10, 10), MK_LBUTTON);
    EXPECT_FALSE(Seats().IsClockAutoPlay());
    EXPECT_TRUE(m_view->IsButtonEnabled(IDC_AUTO_PLAY));
    EXPECT_EQ(Seats().GetOwnAutoPlay(), 0);
}

// ---- An onlooker

class OnlookerTest : public MouseTest {
protected:
    // The base SetUp then starts the session as user 500, watching chair 1.
    bool Onlooker() const override { return true; }
};

// Goes through the commands that would send for a player, with the status and flags set to suit
// them, and checks once at the end that nothing went out.
TEST_F(OnlookerTest, SendsNoGameRequest) {
    OwnTurnInTricks(true);
    Board().SetSlotSelected(kViewPosOwn, SlotOf(kNine), TRUE);
    m_view->ShowPlayButton(TRUE);
    EXPECT_FALSE(m_view->IsButtonShown(IDC_PLAY));
    m_view->PlaySelected();
    Mouse(WM_RBUTTONDOWN, SlotPoint(SlotOf(kNine)));
    m_view->OnStart();
    State().SetStatus(TS_PLAYING | TS_COUNTER_CALL);
    State().SetCaller(-1);
    m_view->CallTrump(107);
    m_view->OnCallHeartFive();
    m_view->PassCall();
    m_view->AckCounterCall();
    m_view->OnNoCall();
    m_view->OnBury();
    // Index 1 because the watched chair is 1; for the player in the other tests the flag is at 2.
    State().Snapshot().chairWaitFlags[1] = 1;
    m_view->CheckOwnOffline();
    // Lets waiting messages and due timers run, so that a delayed request would be caught as well.
    Advance(100);
    EXPECT_TRUE(SentRequests().empty());
    m_view->ShowCallButtons(TRUE);
    EXPECT_FALSE(m_view->IsButtonShown(static_cast<int>(IDC_CALL_HEART_FIVE)));
}

TEST_F(OnlookerTest, AsksToSeeAFaceDownHandAndWaitsBeforeAskingAgain) {
    m_view->GetTableButton(IDC_ASK_WATCH)->ShowWindow(SW_SHOW);
    Board().SetHandFaceDown(kViewPosOwn, TRUE);
    m_view->OnAskWatch();
    ASSERT_EQ(SentRequests().size(), 1u);
    EXPECT_EQ(SentRequests()[0].id, REQ_ASK_VIEW_CARDS);
    EXPECT_FALSE(m_view->IsButtonEnabled(IDC_ASK_WATCH));
    EXPECT_EQ(m_sounds.Count(IDSND_CLICK), 1);
    EXPECT_NE(m_view->GetAskWatchTimer(), 0u);
    // The timer is due after 15000 ms: not yet at 14999, and exactly once one millisecond later.
    Advance(14999);
    EXPECT_EQ(std::count(m_view->fired.begin(), m_view->fired.end(), IDT_ASK_WATCH), 0);
    Advance(1);
    EXPECT_EQ(std::count(m_view->fired.begin(), m_view->fired.end(), IDT_ASK_WATCH), 1);
    // A hand already shown is not asked for.
    Board().SetHandFaceDown(kViewPosOwn, FALSE);
    m_view->OnAskWatch();
    EXPECT_EQ(SentRequests().size(), 1u);
}

// SetUp sets the auto play clock to 3 seconds, so the own clock drops from 15 to 3. The left
// seat's clock keeps its 15 when the same command runs again.
TEST_F(TableViewTest, AutoPlayCutsALongerOwnClockAtOnce) {
    m_view->SetAutoPlayButton(1);
    Seats().SetClock(kViewPosOwn, 15);
    m_view->OnAutoPlayOn();
    EXPECT_EQ(Seats().GetClockSeconds(), 3);
    EXPECT_EQ(Seats().GetOwnAutoPlay(), 1);
    EXPECT_TRUE(m_view->IsButtonShown(IDC_AUTO_PLAY));
    EXPECT_FALSE(m_view->IsButtonEnabled(IDC_AUTO_PLAY));
    // Another seat's clock is left alone.
    Seats().SetClock(kViewPosLeft, 15);
    m_view->OnAutoPlayOn();
    EXPECT_EQ(Seats().GetClockSeconds(), 15);
    m_view->OnAutoPlayOff();
    EXPECT_FALSE(Seats().IsClockAutoPlay());
    EXPECT_TRUE(m_view->IsButtonEnabled(IDC_AUTO_PLAY));
}

// The first check runs without the mark and must send nothing, which shows that the flag of chair
// 2 causes the request.
TEST_F(TableViewTest, TheOwnOfflineMarkSendsTheKeepAlive) {
    m_view->CheckOwnOffline();
    EXPECT_TRUE(SentRequests().empty());
    State().Snapshot().chairWaitFlags[2] = 1;
    m_view->CheckOwnOffline();
    ASSERT_EQ(SentRequests().size(), 1u);
    EXPECT_EQ(SentRequests()[0].id, REQ_CONTINUE);
}

}  // namespace
