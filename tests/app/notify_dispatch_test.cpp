// The notification dispatch: every id of both tables reaches its hooks in order after the silence
// timer stops; unknown ids reach nothing; the round state's bytes after the calls, the banker, the
// trump calls, a round in progress, the table reset, the results, the opening hours, the watch asks and
// the notice address.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/game_requester.h"
#include "app/round_state.h"
#include "net/msg_socket.h"
#include "app/utils.h"
#include "platform/display/headless.h"
#include "rules/game_helpers.h"
#include "tests/app/notify_fixture.h"
#include "tests/support/box_answerer.h"

namespace {

using Calls = std::vector<std::string>;

// What each seed reaches, after table.KillWaitTimer (boxes are not shown: the frame has no window).
const std::map<int, Calls>& ExpectedHooks() {
    // The map is built on the first call and shared by later ones. Its strings are bare hook
    // names, so they match m_log.Names() and not m_log.calls, whose entries can carry an argument
    // such as "table.OnCardsPlayed:200". An empty list means the id leaves only the timer stop in
    // the log.
    static const std::map<int, Calls> expected = {
        {NTF_SYSTEM_TEXT, {"table.OnSystemMessage", "players.OnSystemMessage", "chat.OnSystemMessage"}},
        {NTF_CALL_PLAYER, {"chat.OnCallPlayer"}},
        {NTF_CHAT, {"table.ShowSeatBubble", "chat.OnPlayerSay"}},
        {NTF_TABLE_RESET, {"table.ResetTable"}},
        {NTF_PLAYER_LEFT, {"chat.OnPlayerLeaveTable", "players.RemoveUserRow", "table.OnUserLeave"}},
        {NTF_PLAYER_SAT, {"chat.OnPlayerEnterTable", "players.AddUserRow", "table.OnUserSitDown"}},
        {NTF_WATCHER_LEFT, {"chat.OnLookerLeave", "players.RemoveWatcher"}},
        {NTF_LOBBY_FORWARD, {}},
        {NTF_TABLE_PLAYERS,
         {"chat.OnRandomTable", "players.RefillSeats", "table.OnTableSnapshot", "chat.AddRoundStartLine",
          "table.OnRoundStart", "score.ClearPointCards"}},
        {NTF_PLAYER_INFO, {"players.RefreshUserInfoList"}},
        {NTF_END_NO_SILVER, {}},
        {NTF_END_NO_SCORE, {}},
        {NTF_END_SCORE_LIMIT, {}},
        {NTF_END_PLAYER_ROUNDS, {}},
        {NTF_END_TABLE_ROUNDS, {}},
        {NTF_END_TIME_LIMIT, {}},
        {NTF_END_TEXT, {}},
        {NTF_RESULTS, {}},
        {NTF_SILVER_CHANGE, {"players.UpdateSilver", "chat.OnSilverNotice", "table.OnSilverChange"}},
        {NTF_CLOTHES_CHANGE, {"table.OnClothesChange", "players.OnClothesChange", "chat.OnNewClothes"}},
        {NTF_MEMBER_CHANGE, {"table.OnMembershipChange", "players.OnMembershipChange", "chat.OnMembershipChange"}},
        {NTF_MOVED_TABLE, {"chat.OnTableMoved", "table.OnUserMoveTable", "players.RefillSeatsAfterMove"}},
        {NTF_AMULET, {"chat.OnAmuletUsed", "table.OnMemberAmulet"}},
        {NTF_NAMES_UPDATE, {"chat.OnNamesUpdate", "table.OnNamesUpdate"}},
        {NTF_211920, {"table.OnTableNotice"}},
        {NTF_LOTTERY_1, {"table.OnLotteryStart", "players.OnLotteryStart", "chat.OnLotteryStart"}},
        {NTF_LOTTERY_2, {"table.OnLotteryDraw", "players.OnLotteryDraw", "chat.OnLotteryDraw"}},
        {NTF_LOTTERY_WON, {"table.OnLotteryWon", "players.OnLotteryWon", "chat.OnLotteryWon"}},
        {NTF_LOTTERY_BROADCAST,
         {"table.OnLotteryBroadcast", "players.OnLotteryBroadcast", "chat.OnLotteryBroadcast"}},
        {NTF_SILVER_UPDATE, {"players.UpdateAfterResult", "chat.OnGainNotice"}},
        {NTF_230001, {"players.UpdateSilverAndScore"}},
        {NTF_SILVER_ADD, {"players.UpdateScore", "chat.OnOtherGameResult"}},
        {NTF_STARTED, {"chat.AddPlayerStartLine", "table.OnPlayerStart"}},
        {NTF_ROUND_START, {"chat.AddRoundStartLine", "table.OnRoundStart", "score.ClearPointCards"}},
        {NTF_ROUND_RESULT, {"players.UpdateRoundResult", "table.OnRoundResult"}},
        {NTF_ROUND_SCORES, {"table.OnPointsUpdate"}},
        {NTF_CHAT_LINE, {"chat.OnChatNotice", "chat.SetSeatBubbleText", "table.ShowSeatBubble"}},
        {NTF_SCORE_BOARD_RESET, {"table.ShowWaitBanner", "score.FillScoreList"}},
        {NTF_NOTICE_URL, {}},
        {NTF_ASK_VIEW_CARDS, {"players.ShowWatchAskPopup"}},
        {NTF_VIEW_CARDS_ANSWER, {"table.OnWatchPermission", "chat.AddWatchPermissionLine"}},
        {NTF_CARDS_PLAYED, {"table.OnCardsPlayed"}},
        {NTF_THROW_SHOWN, {"table.OnThrowFailed"}},
        {NTF_WATCHED_HAND, {"table.OnWatchedHand"}},
        {NTF_BOTTOM_BURIED, {"table.OnBottomBuried"}},
        {NTF_TRUMP_CALLED, {"board.ShowTrumpCall", "board.UpdateCallButtons"}},
        {NTF_BANKER_FIXED, {"table.OnBankerSet", "chat.AddBankerLines"}},
        {NTF_PLAY_PHASE, {"seats.StartBankerClock", "table.OnPlayStart"}},
        {NTF_COUNTER_CALLED, {"board.OnCounterCall"}},
        {NTF_QUIT_ASK, {"players.ShowQuitAskPopup"}},
        {NTF_QUIT_ANSWER, {}},
        {NTF_CHAIR_WAIT, {"table.OnOfflineFlags"}},
    };
    return expected;
}

// Adds nothing to NotifyTest; its tests run on the frame without a window, so they judge a
// notification by the recorded hooks and the stored state.
class DispatchTest : public NotifyTest {};

TEST_F(DispatchTest, EveryIdReachesItsHooksInOrderAfterTheSilenceTimerStops) {
    std::vector<NotifySeed> seeds = NotificationSeeds();
    // Equal sizes and the at() lookup below pair the two sets as long as no id is seeded twice: a
    // seed without an expectation makes at() throw, and an expectation without a seed makes the
    // sizes differ.
    ASSERT_EQ(seeds.size(), ExpectedHooks().size()) << "one seed per id of both tables";
    for (const NotifySeed& seed : seeds) {
        // Each notification on a fresh seating.
        TearDown();
        // The fixture's own pair is called by hand because gtest runs it once per test, not once
        // per seed. m_log is a member and lives through it, so its calls must be cleared
        // separately.
        SetUp();
        m_log.calls.clear();
        // The handler answers 1 for an id of its tables and 0 for an unknown one, as the next test
        // expects.
        EXPECT_EQ(Notify(seed.id, seed.body), 1) << seed.id;
        Calls expected = {"table.KillWaitTimer"};
        for (const std::string& c : ExpectedHooks().at(seed.id)) expected.push_back(c);
        EXPECT_EQ(m_log.Names(), expected) << seed.id;
    }
}

TEST_F(DispatchTest, UnknownIdsAndTheFourQuietIdsReachNothingButTheTimer) {
    for (int id : {400003, 400004, 400005, 400008, 0, 1, 2, -1, 211041, 999999}) {
        m_log.calls.clear();
        // Whole copies of the round state and of the roster, so that one changed byte fails the
        // test, even in a field without a getter.
        std::vector<BYTE> before = Block(), roster = Roster();
        EXPECT_EQ(Notify(id, Zeros(64)), 0) << id;
        EXPECT_EQ(m_log.Names(), Calls{"table.KillWaitTimer"}) << id;
        EXPECT_EQ(Block(), before) << id;
        EXPECT_EQ(Roster(), roster) << id;
    }
}

TEST_F(DispatchTest, AnAbsentChatPaneIsSkippedAndTheOtherHooksRun) {
    // The expected calls are the row of NTF_SYSTEM_TEXT without its chat entry; the table and the
    // player list keep their order.
    m_frame.DropChat();
    EXPECT_EQ(Notify(NTF_SYSTEM_TEXT, Seed(NTF_SYSTEM_TEXT)), 1);
    EXPECT_EQ(m_log.Names(), (Calls{"table.KillWaitTimer", "table.OnSystemMessage", "players.OnSystemMessage"}));
}

TEST_F(DispatchTest, TheHooksGetTheBodysLength) {
    std::vector<BYTE> body = Seed(NTF_CARDS_PLAYED);
    // The body is resized to 200 so that the number in the log can only be the length passed to
    // Notify, not a fixed size of the notification's layout.
    body.resize(200, 0);
    Notify(NTF_CARDS_PLAYED, body);
    EXPECT_EQ(m_log.calls, (Calls{"table.KillWaitTimer", "table.OnCardsPlayed:200"}));
}

TEST_F(DispatchTest, AHandStartFillsTheRoundStateAndClearsTheStatus) {
    // A status other than zero goes in first; otherwise the 0 expected below would also hold for a
    // block that nobody wrote to.
    State().SetStatus(TS_TRICKS);
    Notify(NTF_ROUND_START, Seed(NTF_ROUND_START));
    EXPECT_EQ(State().GetRound(), 2);
    EXPECT_EQ(State().GetBanker(), 1);
    EXPECT_EQ(State().GetBaseScore(), 100);
    EXPECT_EQ(State().GetStatus(), 0);
    // No caller is -1 and not 0, because chair 0 is a real chair.
    EXPECT_EQ(State().GetCaller(), -1);
}

TEST_F(DispatchTest, TablePlayersWithAGamePartStartTheHandAsARoundStartDoes) {
    Notify(NTF_ROUND_START, Seed(NTF_ROUND_START));
    std::vector<BYTE> byRoundStart = Block();
    // Wiping the block keeps the bytes of the first start from satisfying the comparison, and the
    // status set next must be cleared by this path as well. The two blocks then have to agree byte
    // for byte.
    memset(m_app.GetRoundStateBlock(), 0, TABLE_SNAPSHOT_SIZE);
    State().SetStatus(TS_TRICKS);
    Notify(NTF_TABLE_PLAYERS, SeedTablePlayers(true));
    EXPECT_EQ(Block(), byRoundStart);

    // Without a whole hand start after the players: no game part.
    m_log.calls.clear();
    std::vector<BYTE> partial = SeedTablePlayers(true);
    // One byte less leaves the hand start incomplete while the players before it are still whole.
    // The table snapshot hook therefore runs, but the round start hook does not, and the wiped
    // block stays all zero.
    partial.resize(partial.size() - 1);
    memset(m_app.GetRoundStateBlock(), 0, TABLE_SNAPSHOT_SIZE);
    Notify(NTF_TABLE_PLAYERS, partial);
    EXPECT_FALSE(m_log.Has("table.OnRoundStart"));
    EXPECT_TRUE(m_log.Has("table.OnTableSnapshot"));
    EXPECT_EQ(Block(), std::vector<BYTE>(TABLE_SNAPSHOT_SIZE, 0));
}

TEST_F(DispatchTest, AGiveUpFromTheBankerStartsTheNoCallTimerAndChangesNothing) {
    Notify(NTF_ROUND_START, Seed(NTF_ROUND_START));  // banker chair 1
    std::vector<BYTE> before = Block();
    // In this body the chair is at offset 4, the card at 8, the suit at 12, the count at 20 and
    // the extra value at 24. A give-up carries -1 as card, suit and extra.
    std::vector<BYTE> giveUp = Zeros(28);
    PutInt(giveUp, 8, -1);
    PutInt(giveUp, 12, -1);
    PutInt(giveUp, 24, -1);
    for (int chair : {1, 0, 3}) {
        m_log.calls.clear();
        PutInt(giveUp, 4, chair);
        Notify(NTF_TRUMP_CALLED, giveUp);
        Calls expected = {"table.KillWaitTimer"};
        // The round start made chair 1 the banker, so its give-up alone adds the timer call.
        // Chairs 0 and 3 leave just the stopped silence timer, and for all three the round state
        // stays as it was.
        if (chair == 1) expected.push_back("table.StartViewTimer:13@100");
        EXPECT_EQ(m_log.calls, expected) << chair;
        EXPECT_EQ(Block(), before) << chair;
    }
}

TEST_F(DispatchTest, ACallIsRecordedAndRestartsTheDealOnlyWhileDealing) {
    Notify(NTF_ROUND_START, Seed(NTF_ROUND_START));
    std::vector<BYTE> call = Zeros(28);
    PutInt(call, 4, 3);
    PutInt(call, 8, 42);
    PutInt(call, 12, 1);
    PutInt(call, 20, 2);
    PutInt(call, 24, 68);
    // The same body is sent twice, first with the deal over and then with it running. The recorded
    // values must be the same both times; only the last log entry, the restarted timer, depends on
    // the table view's m_dealing.
    for (BOOL dealing : {FALSE, TRUE}) {
        m_log.calls.clear();
        m_frame.m_table.m_dealing = dealing;
        Notify(NTF_TRUMP_CALLED, call);
        Calls expected = {"table.KillWaitTimer", "board.ShowTrumpCall", "board.UpdateCallButtons"};
        if (dealing) expected.push_back("table.StartViewTimer:123@100");
        EXPECT_EQ(m_log.calls, expected);
        EXPECT_EQ(State().GetCallCard(), 42);
        EXPECT_EQ(State().GetCallCount(), 2);
        EXPECT_EQ(State().GetCaller(), 3);
        EXPECT_EQ(State().GetCallExtra(), 68);
        EXPECT_EQ(State().GetTrumpSuit(), 1);
        // The sum is 28, a value the body does not contain (it holds 3, 42, 1, 2 and 68), so the
        // order is worked out when the call is recorded and not copied from the notification.
        EXPECT_EQ(State().GetTrumpOrder(), 26 + 3 - 1) << "the level card of clubs";
    }
}

TEST_F(DispatchTest, ABankerWithNoCountRecordsOneInTheBlockAndInTheBody) {
    // The seed carries a count of zero, which the handler turns into one. It must write that back
    // to the body before it calls table.OnBankerSet, because the recording table view takes
    // m_bankerCount from the body during that hook.
    Notify(NTF_BANKER_FIXED, Seed(NTF_BANKER_FIXED));
    EXPECT_EQ(State().GetCallCount(), 1);
    EXPECT_EQ(m_frame.m_table.m_bankerCount, 1) << "the table view reads the written-back count";
    EXPECT_EQ(State().GetBanker(), 1);
    EXPECT_EQ(State().GetCaller(), 1);
    EXPECT_EQ(State().GetCallCard(), 29);
    EXPECT_EQ(State().GetTrumpSuit(), 1);
    // The seed's bottom holds the cards 60 to 67 in order, so entry 7 must read 67. The check
    // after the loop looks at the field beyond them, which a copy that ran too long would fill.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(State().Snapshot().bottom[i], 60 + i) << i;
    EXPECT_EQ(State().Snapshot().attackerPointCards[0], 0) << "only the eight bottom entries";
}

// The chair is at offset 0 and the card at offset 4. A card of -1 records nothing, yet the board
// is still told about the answer.
TEST_F(DispatchTest, ACounterCallIsRecordedOnlyWithACard) {
    std::vector<BYTE> body = Seed(NTF_COUNTER_CALLED);
    Notify(NTF_COUNTER_CALLED, body);
    EXPECT_EQ(State().GetCallCard(), 55);
    EXPECT_EQ(State().GetCaller(), 3);
    EXPECT_EQ(State().GetTrumpSuit(), 4);
    std::vector<BYTE> before = Block();
    PutInt(body, 4, -1);
    // The chair changes from 3 to 0 too, so a handler that recorded the caller in spite of the
    // missing card would alter the block and fail the comparison.
    PutInt(body, 0, 0);
    m_log.calls.clear();
    Notify(NTF_COUNTER_CALLED, body);
    EXPECT_EQ(Block(), before);
    EXPECT_EQ(m_log.Names(), (Calls{"table.KillWaitTimer", "board.OnCounterCall"}));
}

TEST_F(DispatchTest, SeatChangesWhileARoundRunsChangeNothing) {
    // TableApp::IsGameRunning returns this field, so the test starts and ends a round by setting
    // it. While it is 1, the three seat notifications must stop after the silence timer, before
    // roster and panes are touched.
    m_app.m_running = 1;
    for (int id : {NTF_PLAYER_SAT, NTF_PLAYER_LEFT, NTF_MOVED_TABLE}) {
        m_log.calls.clear();
        std::vector<BYTE> roster = Roster();
        Notify(id, Seed(id));
        EXPECT_EQ(Roster(), roster) << id;
        EXPECT_EQ(m_log.Names(), Calls{"table.KillWaitTimer"}) << id;
    }
    m_app.m_running = 0;
    // The seed that was dropped a moment ago now seats user 200 at chair 1, which shows that the
    // running round was the reason for the drop and not the body.
    Notify(NTF_PLAYER_SAT, Seed(NTF_PLAYER_SAT));
    EXPECT_EQ(m_app.GetRoster().GetChairRecord(1)->userId, 200);
}

TEST_F(DispatchTest, ALeavingPlayersHooksKeepItsChairAfterTheRecordIsZeroed) {
    Notify(NTF_PLAYER_LEFT, Seed(NTF_PLAYER_LEFT));
    // The number after each name is the chair the hook received. It must still be 1 although the
    // player's record is empty afterwards, so the handler has to note the chair before it zeroes
    // the record.
    EXPECT_EQ(m_log.calls, (Calls{"table.KillWaitTimer", "chat.OnPlayerLeaveTable:1", "players.RemoveUserRow:1",
                                  "table.OnUserLeave:1"}));
    EXPECT_EQ(m_app.GetRoster().GetChairRecord(1)->userId, 0);
    // Another table or chair in the body: not this player's leave.
    for (auto [offset, value] : {std::pair<size_t, int>{28, 5}, {4, 3}}) {
        // The leave above emptied chair 1, so user 200 is seated there again. The body then names
        // 200, and one field contradicts the seating: table 5 at offset 28, while the session is
        // at table 4, or chair 3 at offset 4. Either one alone must keep the player seated.
        Notify(NTF_PLAYER_SAT, Seed(NTF_PLAYER_SAT));
        std::vector<BYTE> body = Seed(NTF_PLAYER_LEFT);
        PutInt(body, 0, 200);
        PutInt(body, offset, value);
        m_log.calls.clear();
        Notify(NTF_PLAYER_LEFT, body);
        EXPECT_EQ(m_log.Names(), Calls{"table.KillWaitTimer"}) << offset;
        EXPECT_EQ(m_app.GetRoster().GetChairRecord(1)->userId, 200) << offset;
    }
}

TEST_F(DispatchTest, PlayerInfoStoresItsValuesAndCutsTheTitleAtACharacter) {
    std::vector<BYTE> body = Seed(NTF_PLAYER_INFO);
    // 15 bytes of title would split the eighth character: seven characters stay.
    PutText(body, 40, "一二三四五六七八九十", false);
    Notify(NTF_PLAYER_INFO, body);
    // The pointer refers to the roster's own record for chair 1, so the last check sees the value
    // of the second notification without another lookup.
    const USER_RECORD* r = m_app.GetRoster().GetChairRecord(1);
    EXPECT_EQ(r->score, 900);
    EXPECT_EQ(r->silver, 5000);
    EXPECT_EQ(r->levelIndex, 6);
    // Seven characters of two bytes make 14; the eighth would need bytes 15 and 16, and with 15
    // available it is left out whole instead of leaving half a character at the end.
    EXPECT_STREQ(r->levelTitle, "一二三四五六七");
    EXPECT_STREQ(m_app.GetRoster().GetChairRecord(3)->levelTitle, "举人");
    // A count beyond the entries the body holds reads only those.
    PutInt(body, 0, 50);
    // Offset 28 is the first entry's score. Reading 901 afterwards shows that a count of 50 does
    // not drop the notification: the entries that are really there are still applied.
    PutInt(body, 28, 901);
    Notify(NTF_PLAYER_INFO, body);
    EXPECT_EQ(r->score, 901);
}

TEST_F(DispatchTest, AWatchAskIsRefusedBySettingAndByTheUnwelcomeMark) {
    // The plain ask comes first and must show the popup, so that the two refusals below mean
    // something.
    Notify(NTF_ASK_VIEW_CARDS, Seed(NTF_ASK_VIEW_CARDS));
    EXPECT_TRUE(m_log.Has("players.ShowWatchAskPopup"));
    m_log.calls.clear();
    m_app.GetGameSettings().RejectKanPaiAsk = 1;
    Notify(NTF_ASK_VIEW_CARDS, Seed(NTF_ASK_VIEW_CARDS));
    EXPECT_FALSE(m_log.Has("players.ShowWatchAskPopup"));
    // The setting is switched off before the mark is set, so the second refusal can only come from
    // the mark on the record of user 500.
    m_app.GetGameSettings().RejectKanPaiAsk = 0;
    m_app.GetRoster().FindUser(500)->unwelcomeFlag = 1;
    Notify(NTF_ASK_VIEW_CARDS, Seed(NTF_ASK_VIEW_CARDS));
    EXPECT_FALSE(m_log.Has("players.ShowWatchAskPopup"));
}

TEST_F(DispatchTest, TheNoticeAddressIsKeptCutAndMakesAResultRefreshTheRanking) {
    // The same result is sent before and after an address is kept. The first must not click the
    // ranking link and the second must, so the kept address is what decides.
    Notify(NTF_ROUND_RESULT, Seed(NTF_ROUND_RESULT));
    EXPECT_FALSE(m_log.Has("score.ClickLinkByText")) << "no address kept";
    Notify(NTF_NOTICE_URL, Seed(NTF_NOTICE_URL));
    EXPECT_EQ(std::string(m_app.GetNoticeUrl().GetString()), "http://example.org/notice");
    Notify(NTF_ROUND_RESULT, Seed(NTF_ROUND_RESULT));
    EXPECT_TRUE(m_log.Has("score.ClickLinkByText"));
    EXPECT_EQ(m_frame.m_score.m_clicked, "刷新排名");

    std::vector<BYTE> longAddress = Zeros(32);
    // The prefix has 19 characters, so with 281 more the address has 300, of which 255 are kept.
    PutText(longAddress, 32, "http://example.org/" + std::string(281, 'a'));
    Notify(NTF_NOTICE_URL, longAddress);
    EXPECT_EQ(m_app.GetNoticeUrl().GetLength(), 255);

    // Another scheme is not kept.
    std::vector<BYTE> file = Zeros(32);
    PutText(file, 32, "file:///etc/passwd");
    Notify(NTF_NOTICE_URL, file);
    // The length is still that of the long address, not 0 and not the 18 of the refused text: a
    // refused address leaves the one kept before in place.
    EXPECT_EQ(m_app.GetNoticeUrl().GetLength(), 255);
}

TEST_F(DispatchTest, TheNoticePageGetsACopyAndAFailedPostFreesIt) {
    // Declared before the page, so it is destroyed after it; the window needs the display for its
    // whole life.
    ScopedHeadlessDisplay display;
    CWnd page;
    ASSERT_TRUE(page.CreateEx(0, "STATIC", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    m_frame.m_score.m_page = page.GetSafeHwnd();
    Notify(NTF_NOTICE_URL, Seed(NTF_NOTICE_URL));
    MSG msg;
    // PM_REMOVE takes the message out of the queue, and with it the duty to free the copied
    // address in wParam. That is why FreeNavigatePageMessage follows once the text has been
    // compared.
    ASSERT_TRUE(PeekMessage(&msg, page.GetSafeHwnd(), WM_NAVIGATE_PAGE, WM_NAVIGATE_PAGE, PM_REMOVE));
    EXPECT_STREQ(reinterpret_cast<const char*>(msg.wParam), "http://example.org/notice");
    FreeNavigatePageMessage(msg.message, msg.wParam, msg.lParam);
    // m_page keeps the old handle after this, which is what makes the next post fail.
    page.DestroyWindow();
    // A window that is gone: the post fails and the copy is freed (the leak checker watches).
    Notify(NTF_NOTICE_URL, Seed(NTF_NOTICE_URL));
}

TEST_F(DispatchTest, ChatLinesBubbleAtTheSpeakersSeat) {
    Notify(NTF_CHAT_LINE, Seed(NTF_CHAT_LINE));  // user 101, chair 1: right of own chair 2
    // 43 is the body's length: 36 bytes before the text, three characters of two bytes and the
    // terminator. The 2 is the seat on the screen, not the chair.
    EXPECT_EQ(m_log.calls, (Calls{"table.KillWaitTimer", "chat.OnChatNotice:43", "chat.SetSeatBubbleText:2",
                                  "table.ShowSeatBubble:2"}));
    EXPECT_EQ(m_frame.m_chat.m_lastBubble, "快出牌");
    // A user the roster does not know has no seat: no bubble.
    std::vector<BYTE> body = Seed(NTF_CHAT_LINE);
    // Only the speaker's id changes. The line must still reach the chat pane, as only the bubble
    // needs a seat.
    PutInt(body, 0, 999);
    m_log.calls.clear();
    Notify(NTF_CHAT_LINE, body);
    EXPECT_EQ(m_log.Names(), (Calls{"table.KillWaitTimer", "chat.OnChatNotice"}));
}

TEST_F(DispatchTest, AScoreBoardResetWaitsForTheRoundAndZeroesTheHistory) {
    m_app.m_running = 1;
    Notify(NTF_SCORE_BOARD_RESET, {});
    EXPECT_EQ(m_log.Names(), Calls{"table.KillWaitTimer"});
    // The recording pane's history does not start at zero, so its 7 shows that the reset was held
    // back during the round, and the zeros below that it was carried out later.
    EXPECT_EQ(m_frame.m_score.m_history[0], 7);
    m_app.m_running = 0;
    // This id needs no body: a length of 0 is enough to clear the score board.
    Notify(NTF_SCORE_BOARD_RESET, {});
    for (int v : m_frame.m_score.m_history) ASSERT_EQ(v, 0);
    for (int v : m_frame.m_score.m_totals) ASSERT_EQ(v, 0);
    EXPECT_TRUE(m_log.Has("score.FillScoreList"));
}

TEST_F(DispatchTest, QuitAsksGoToThePlayerListWithABoundedReason) {
    std::vector<BYTE> body = Seed(NTF_QUIT_ASK);
    // The reason fills bytes 16 to 79 without a terminator, and the body is cut to 80 so that
    // nothing follows it. 63 characters are kept.
    std::string reason(64, 'x');
    PutText(body, 16, reason, false);
    body.resize(80);
    Notify(NTF_QUIT_ASK, body);
    EXPECT_EQ(m_frame.m_players.m_lastReason, std::string(63, 'x'));
}

// ---- With a real main window: the boxes

class WindowedDispatchTest : public NotifyTest {
protected:
    // The base set-up makes the windowless m_frame the main window; this then puts a created frame
    // in its place. Both record into m_log, so the log checks work the same way here, but message
    // boxes now have an owner and do appear.
    void SetUp() override {
        NotifyTest::SetUp();
        // A frame window deletes its object when it goes.
        m_window = new RecordingFrame(&m_log);
        ASSERT_TRUE(m_window->Create(nullptr, "mavo"));
        m_window->ShowWindow(SW_SHOW);
        m_app.m_pMainWnd = m_window;
    }
    void TearDown() override {
        // Destroying the window also deletes the frame object, so m_window must not be used after
        // this. It happens before the base class clears m_pMainWnd.
        if (m_window && ::IsWindow(m_window->GetSafeHwnd())) m_window->DestroyWindow();
        NotifyTest::TearDown();
    }
    // The text of the modeless box now shown, which is then renamed out of the way (closing it would
    // close the main window too).
    std::string TakeBox(int* height = nullptr) {
        HWND box = FindWindow(nullptr, "提示");
        // A marker and not an empty string, because an empty message is a valid result that one of
        // the tests expects.
        if (!box) return "<no box>";
        char text[1024] = {};
        GetDlgItemText(box, IDC_COUNTDOWN_TEXT, text, sizeof text);
        RECT r{};
        GetWindowRect(box, &r);
        if (height) *height = r.bottom - r.top;
        // The next call searches by the same title, so without the new name it could find this box
        // again instead of the one that follows it.
        SetWindowText(box, "seen");
        ShowWindow(box, SW_HIDE);
        return text;
    }

    // As a member it exists before SetUp creates the window and lasts until after TearDown has
    // destroyed it.
    ScopedHeadlessDisplay m_display;
    RecordingFrame* m_window = nullptr;
};

TEST_F(WindowedDispatchTest, ATableResetDisconnectsShowsTheForcedTextAndThenClosesTheFrame) {
    // A play of the connection that the reset ends waits in the queue: the box's loop dispatches it,
    // and the frame drops it, as the connection is gone by then.
    m_app.GetRequester()->SetConnectionId(5);
    auto* context = new MSG_CONTEXT{};
    // The play carries the id that is current when it is queued; only the disconnect inside the
    // reset makes it stale.
    context->connectionId = 5;
    auto* record = new MSG_RECORD{};
    record->header.messageId = NTF_CARDS_PLAYED;
    PostMessageOwned(m_window->GetSafeHwnd(), WM_SOCKET_MESSAGE, reinterpret_cast<WPARAM>(context),
                     reinterpret_cast<LPARAM>(record), FreeSocketMessage);
    std::vector<std::string> texts;
    {
        // The box runs its own loop inside Notify, so the answerer has to exist before the call,
        // or nobody would close the box and Notify would not return.
        BoxAnswerer answerer;
        Notify(NTF_TABLE_RESET, Seed(NTF_TABLE_RESET));
        texts = answerer.Texts();
    }
    EXPECT_EQ(m_app.GetRequester()->GetConnectionId(), 0u) << "disconnected";
    MSG queued;
    EXPECT_FALSE(PeekMessage(&queued, m_window->GetSafeHwnd(), WM_SOCKET_MESSAGE, WM_SOCKET_MESSAGE, PM_NOREMOVE))
        << "the box's loop took the queued play";
    EXPECT_FALSE(m_window->IsCloseOnTimer());
    // There is no table.OnCardsPlayed here: the play left the queue, but its connection 5 no
    // longer matched.
    EXPECT_EQ(m_log.Names(), (Calls{"table.KillWaitTimer", "table.ResetTable"}));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "玩家101 已经强行退出，游戏结束。(扣除-10两,-5分)");
    MSG msg;
    // The close is taken out of the queue, since the loop of the next box would otherwise deliver
    // it to the frame while the second half of the test still needs it.
    EXPECT_TRUE(PeekMessage(&msg, m_window->GetSafeHwnd(), WM_CLOSE, WM_CLOSE, PM_REMOVE)) << "WM_CLOSE after the box";

    std::vector<BYTE> left = Seed(NTF_TABLE_RESET);
    // Zero at offset 8 selects the text for a player who left; the seed's value selects the one
    // for a forced exit with its deductions.
    PutInt(left, 8, 0);
    {
        BoxAnswerer answerer;
        Notify(NTF_TABLE_RESET, left);
        texts = answerer.Texts();
    }
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "玩家101 已经离开，游戏结束。");
}

TEST_F(WindowedDispatchTest, ResultsWithoutABarHaveAnEmptyMessage) {
    // The text has no bar, and the box must still open: TakeBox would return its marker and not an
    // empty string if it had not.
    std::vector<BYTE> body = Zeros(32);
    PutText(body, 32, "example.org/r");
    Notify(NTF_RESULTS, body);
    EXPECT_EQ(TakeBox(), "");
    Notify(NTF_RESULTS, Seed(NTF_RESULTS));
    EXPECT_EQ(TakeBox(), "比赛结束");
}

TEST_F(WindowedDispatchTest, OpeningHoursListTheirPeriodsInATallerBox) {
    // With a count of zero in the 60 bytes before the periods, the box shows just its first
    // sentence; its height is the base for the comparisons below.
    std::vector<BYTE> none = Zeros(60);
    Notify(NTF_END_TIME_LIMIT, none);
    int plain = 0, two = 0, many = 0;
    EXPECT_EQ(TakeBox(&plain), "已超出限定时间，不能继续游戏。");

    Notify(NTF_END_TIME_LIMIT, Seed(NTF_END_TIME_LIMIT));
    EXPECT_EQ(TakeBox(&two), "已超出限定时间，不能继续游戏。下列时间段开放：\r\n\r\n8点00分 ~ 12点00分\r\n"
                             "13点30分 ~ 22点30分\r\n");
    // Each listed period has to add at least ScaleY(12) to the height, which makes twice that for
    // the two of the seed.
    EXPECT_GE(two - plain, 2 * ScaleY(12));

    std::vector<BYTE> fifty = Zeros(60 + 4 * 50);
    // The count is at offset 8 and each period takes 4 bytes, so all 50 are really in the body and
    // the limit of eight is not caused by a short one.
    PutInt(fifty, 8, 50);
    Notify(NTF_END_TIME_LIMIT, fifty);
    std::string text = TakeBox(&many);
    size_t lines = 0;
    // Every line has two times that end in "点00分", but only the first is followed by " ~", so this
    // counts one match per period.
    for (size_t at = text.find("点00分 ~"); at != std::string::npos; at = text.find("点00分 ~", at + 1)) ++lines;
    EXPECT_EQ(lines, 8u) << "at most eight periods";
    EXPECT_GT(many, two);
}

// The frame hands the current connection's notifications, with their lengths, to the handler; those of
// a connection that is gone are freed unseen.
TEST_F(WindowedDispatchTest, TheFrameDispatchesOnlyTheCurrentConnectionsNotifications) {
    m_app.GetRequester()->SetConnectionId(5);
    // Ownership of the context, the record and its data passes to the frame with the message.
    // SendMessage returns after the frame has handled it, so the log can be checked at once
    // without running a loop.
    auto send = [&](DWORD connection, DWORD id, size_t length) {
        auto* context = new MSG_CONTEXT{};
        context->connectionId = connection;
        auto* record = new MSG_RECORD{};
        record->header.messageId = id;
        record->dataLength = static_cast<DWORD>(length);
        record->data = length ? static_cast<BYTE*>(calloc(length, 1)) : nullptr;
        m_window->SendMessage(WM_SOCKET_MESSAGE, reinterpret_cast<WPARAM>(context), reinterpret_cast<LPARAM>(record));
    };
    send(5, NTF_CARDS_PLAYED, 72);
    EXPECT_EQ(m_log.calls, (Calls{"table.KillWaitTimer", "table.OnCardsPlayed:72"}));
    m_log.calls.clear();
    send(4, NTF_CARDS_PLAYED, 72);
    send(0, NTF_CARDS_PLAYED, 72);
    // The late close of an older connection must not reset the table that connection 5 is using.
    send(4, NTF_CONNECTION_CLOSED, 0);
    EXPECT_TRUE(m_log.calls.empty()) << "an old connection's records reach nothing";
    // The socket's own ids are the frame's: the lost connection resets the table, the handler sees none.
    send(5, NTF_CONNECTION_CLOSED, 0);
    // Everything that goes through the handler starts with table.KillWaitTimer; its absence shows
    // that the frame dealt with this id itself.
    EXPECT_EQ(m_log.calls, (Calls{"table.ResetTable"}));
    if (HWND box = FindWindow(nullptr, "提示")) DestroyWindow(box);
    m_app.GetRequester()->SetConnectionId(0);
}

}  // namespace
