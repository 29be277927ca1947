// The player list on a headless frame: rows in chair order, the hooks, hidden seating, round results
// and user information read within their bodies, the row menu on its model and tracked, the commands
// and the see-cards and quit answers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "controls/owner_draw_menu.h"
#include "tests/panes/player_fixture.h"

namespace {

using ::testing::ElementsAre;

// The own user, in chair 2. The fixture seats user 100 + chair, so chairs 0 to 3 start with 100 to
// 103.
constexpr int kOwn = 102;

// Chairs 0 and 3 seated (100, 103), chairs 1 and 2 free; onlookers 500 (of chair 1) and 501 (of chair 3).
class ChairOrderTest : public PlayerListTest {
protected:
    void SetUp() override {
        PlayerListTest::SetUp();
        // A zeroed record is what an empty chair looks like in the roster.
        memset(Roster().GetChairRecord(1), 0, sizeof(USER_RECORD));
        // Copied before the next line wipes the chair, since the pointer leads into the roster
        // itself. A test can seat the user again from this copy.
        m_own = *Roster().GetChairRecord(2);
        memset(Roster().GetChairRecord(2), 0, sizeof(USER_RECORD));
        *Roster().GetOnlookerRecord(1) = MakeUser(501, 3, true, "看客二");
        // The roster was changed directly, without the view's hooks; this message makes the view
        // list it afresh.
        m_view->SendMessage(WM_TABLE_READY);
    }
    USER_RECORD m_own{};
};

TEST_F(ChairOrderTest, PlayersInChairOrderThenOnlookers) {
    EXPECT_THAT(Rows(), ElementsAre(100, 103, 500, 501));
    *Roster().GetChairRecord(2) = m_own;
    // The row is added last but has to land by its chair: chair 2 goes between the rows of chairs
    // 0 and 3, ahead of the onlookers.
    m_view->AddUserRow(m_own);
    EXPECT_THAT(Rows(), ElementsAre(100, 102, 103, 500, 501));
    // An onlooker's cell names whoever sits in the chair he watches, here user 103 in chair 3.
    EXPECT_EQ(Cell(501, "旁观对象"), "玩家103");
    EXPECT_EQ(Cell(500, "旁观对象"), "");  // chair 1 is free
}

TEST_F(ChairOrderTest, ReAddingKeepsOneRowAndEmptyUsersAddNothing) {
    // A copy, so the roster keeps the old score and 777 can reach the row just through the record
    // handed over.
    USER_RECORD again = *Roster().GetChairRecord(3);
    again.score = 777;
    m_view->AddUserRow(again);
    m_view->AddUserRow(again);
    EXPECT_THAT(Rows(), ElementsAre(100, 103, 500, 501));
    EXPECT_EQ(Cell(103, "积分"), "777");
    // A zero id and an empty name each rule a record out by themselves, so each of these two lacks
    // just one of them.
    USER_RECORD noId = MakeUser(0, 1, false, "无名");
    USER_RECORD noName = MakeUser(600, 1, false, "");
    m_view->AddUserRow(noId);
    m_view->AddUserRow(noName);
    EXPECT_EQ(List().GetItemCount(), 4);
}

TEST_F(ChairOrderTest, ATableSnapshotListsOnlyTheChairs) {
    // The onlookers were listed by SetUp, so the refill has to drop their rows and not merely
    // leave the chairs in place.
    m_view->RefillSeats();
    EXPECT_THAT(Rows(), ElementsAre(100, 103));
}

TEST_F(PlayerListTest, ColumnsFollowTheRoomType) {
    EXPECT_EQ(List().GetColumnSpec(), "用户名|140|0|级别|60|0|积分|80|0|银子|60|0|旁观对象|100|0|");
    // Columns count from 0: silver is the fourth here, and in a silver room it moves up to stand
    // right after the user name.
    EXPECT_EQ(List().FindColumn("银子"), 3);
    // The session is read, changed and set back as a whole, so its other settings stay as the
    // fixture made them.
    SESSION_ARGS args = Roster().GetSession();
    args.roomOptionsA = ROOMA_SILVER;
    Roster().SetSession(args);
    m_view->SendMessage(WM_TABLE_READY);
    EXPECT_EQ(List().FindColumn("银子"), 1);
    // The fixture's figures follow the user id: silver is 100 times it (10100 for 101) and score
    // 10 times it (1030 for 103).
    EXPECT_EQ(Cell(101, "银子"), "10100");
    EXPECT_EQ(List().GetStyle() & (LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS),
              static_cast<DWORD>(LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS));
}

class HiddenSeatingTest : public PlayerListTest {
protected:
    void SetUp() override {
        // Set before the base SetUp, so that the table is already an anonymous one when the view
        // first fills.
        m_anonymous = true;
        PlayerListTest::SetUp();
    }
};

TEST_F(HiddenSeatingTest, OnlyTheOwnRowAndOnlyItsResult) {
    EXPECT_THAT(Rows(), ElementsAre(kOwn));
    std::vector<BYTE> body = Zeros(sizeof(HAND_RESULT));
    // The number of chairs sits at offset 8 of a result and the scores at 160, four bytes per
    // chair. Chair 2 is the own one and gets 1000 + 2.
    PutInt(body, 8, 4);
    for (int chair = 0; chair < 4; ++chair) PutInt(body, 160 + 4 * chair, 1000 + chair);
    m_view->UpdateRoundResult(body.data(), body.size());
    EXPECT_EQ(Cell(kOwn, "积分"), "1002");
    EXPECT_EQ(Roster().GetChairRecord(2)->score, 1002);
    EXPECT_EQ(Roster().GetChairRecord(0)->score, 1000) << "the others' records are not touched";
}

TEST_F(PlayerListTest, RemoveWatcherForgetsRowAllowanceAndRecord) {
    // Makes sure that there is a row to lose; otherwise the check after the removal would hold
    // without it.
    ASSERT_GE(m_view->FindRow(500), 0);
    m_view->SendMessage(WM_VIEW_CARDS_REPLY, 500, 1);
    ASSERT_TRUE(m_view->IsAllowedOnlooker(500));
    // A copy is passed because FindUser points into the roster, and the removal clears that very
    // record.
    USER_RECORD copy = *Roster().FindUser(500);
    m_view->RemoveWatcher(copy);
    EXPECT_LT(m_view->FindRow(500), 0);
    EXPECT_FALSE(m_view->IsAllowedOnlooker(500));
    EXPECT_EQ(Roster().FindUser(500), nullptr);
    // Looks at the raw bytes of the slot: the whole record must be zero, not just the user id that
    // a lookup goes by.
    const BYTE* bytes = reinterpret_cast<const BYTE*>(Roster().GetOnlookerRecord(0));
    EXPECT_EQ(std::count(bytes, bytes + sizeof(USER_RECORD), 0), static_cast<long>(sizeof(USER_RECORD)));
}

// Builds a result body in which no two chairs share a figure, so a value that lands in the wrong
// row shows. Chairs are filled as long as their 16 title bytes still fit: 416 + 16 * 3 bytes hold
// chairs 0 to 2, and 100 bytes hold none.
std::vector<BYTE> ResultBody(int count, size_t size) {
    std::vector<BYTE> body = Zeros(size);
    PutInt(body, 8, count);
    for (int chair = 0; chair < 8 && 416 + 16 * static_cast<size_t>(chair) + 16 <= size; ++chair) {
        // The score shown is this total plus the change at 288, so chair 2 comes to 300 + 3 = 303.
        // Silver goes the same way from 192 and 320: chair 3 has 4000 - 4 = 3996.
        PutInt(body, 160 + 4 * chair, 100 * (chair + 1));
        PutInt(body, 288 + 4 * chair, chair + 1);
        PutInt(body, 192 + 4 * chair, 1000 * (chair + 1));
        PutInt(body, 320 + 4 * chair, -(chair + 1));
        PutInt(body, 384 + 4 * chair, 5 + chair);
        // Sixteen bytes without a terminator.
        std::string title = "称号" + std::to_string(chair) + "ABCDEFGHIJKL";
        // At two bytes for a Chinese character the title has 4 + 1 + 12 = 17 bytes, so the copy
        // stays inside it and ends on the letter K.
        memcpy(body.data() + 416 + 16 * chair, title.data(), 16);
    }
    return body;
}

TEST_F(PlayerListTest, ARoundResultLandsInEachChairsOwnRow) {
    // With chair 1 empty, row and chair numbers part: row 1 is user 102 of chair 2. A result
    // stored by row would give him 202 instead of 303.
    memset(Roster().GetChairRecord(1), 0, sizeof(USER_RECORD));
    m_view->SendMessage(WM_TABLE_READY);
    ASSERT_THAT(Rows(), ElementsAre(100, 102, 103, 500));
    std::vector<BYTE> body = ResultBody(4, sizeof(HAND_RESULT));
    m_view->UpdateRoundResult(body.data(), body.size());
    EXPECT_EQ(Cell(100, "积分"), "101");
    EXPECT_EQ(Cell(102, "积分"), "303");
    EXPECT_EQ(Cell(103, "积分"), "404");
    EXPECT_EQ(Cell(103, "银子"), "3996");
    const USER_RECORD* chair2 = Roster().GetChairRecord(2);
    // The level index is taken as it comes, 5 + 2 for chair 2.
    EXPECT_EQ(chair2->levelIndex, 7);
    // The title is kept within its field, cut and terminated.
    EXPECT_EQ(std::string(chair2->levelTitle), std::string("称号2ABCDEFGHIJ"));
    EXPECT_EQ(Cell(102, "级别"), "称号2ABCDEFGHIJ");
    // The body does hold figures for chair 1, and they must not bring a user into being there.
    EXPECT_EQ(Roster().GetChairRecord(1)->userId, 0) << "the empty chair stays empty";
}

TEST_F(PlayerListTest, ResultsWithAnImpossibleCountOrCutShortAreIgnored) {
    // The body has room for 8 chairs, so 200, -1 and 9 are impossible counts. The last two are cut
    // short: 464 bytes lack the fourth chair's title, and 100 bytes end before the scores at 160.
    const struct {
        int count;
        size_t size;
    } cases[] = {{200, sizeof(HAND_RESULT)}, {-1, sizeof(HAND_RESULT)}, {9, sizeof(HAND_RESULT)},
                 {4, 416 + 16 * 3}, {1, 100}};
    for (const auto& c : cases) {
        std::vector<BYTE> body = ResultBody(c.count, c.size);
        m_view->UpdateRoundResult(body.data(), body.size());
        // Chair 0 would show 101 had a full-sized body been accepted, so 1000 means that nothing
        // was taken from it.
        EXPECT_EQ(Cell(100, "积分"), "1000") << c.count << " " << c.size;
        EXPECT_EQ(Roster().GetChairRecord(0)->score, 1000) << c.count << " " << c.size;
    }
}

TEST_F(PlayerListTest, UserInfoCountIsCheckedAgainstTheLength) {
    // Changes the roster but not the row. The cell then tells whether a refresh ran: 1030 is the
    // old text and 4242 the new one.
    Roster().GetChairRecord(3)->score = 4242;
    // A header of 20 bytes and two entries of 52, each of which begins with its user id, at 20 and
    // at 72.
    std::vector<BYTE> body = Zeros(20 + 52 * 2);
    PutInt(body, 20, 103);
    PutInt(body, 72, 100);
    // Three entries would need 20 + 3 * 52 = 176 bytes and the body has 124. It is refused as a
    // whole, so even user 103's complete entry has no effect.
    PutInt(body, 0, 3);  // claims a third entry the body lacks
    m_view->RefreshUserInfoList(body.data(), body.size());
    EXPECT_EQ(Cell(103, "积分"), "1030");
    // The same bytes with an honest count go through. The entry holds nothing but the id, so the
    // score shown is the roster's.
    PutInt(body, 0, 2);
    m_view->RefreshUserInfoList(body.data(), body.size());
    EXPECT_EQ(Cell(103, "积分"), "4242");
}

TEST_F(PlayerListTest, SilverHooksNeedTheChairsOwnUser) {
    std::vector<BYTE> body = Zeros(20);
    // The user id is at 0, the chair at 4 and the new silver at 16. User and chair must agree
    // before the amount is used.
    PutInt(body, 0, 101);
    PutInt(body, 4, 1);
    PutInt(body, 16, 55);
    m_view->UpdateSilver(body.data(), body.size());
    EXPECT_EQ(Cell(101, "银子"), "55");
    PutInt(body, 4, 3);  // chair 3 is not user 101's
    PutInt(body, 16, 66);
    m_view->UpdateSilver(body.data(), body.size());
    EXPECT_EQ(Cell(101, "银子"), "55");
    // The chair named in the body must not take the amount either: user 103 keeps his own silver.
    EXPECT_EQ(Roster().GetChairRecord(3)->silver, 10300);
    // A chair number past the table must be turned down before a record is looked up with it.
    PutInt(body, 4, 9);
    m_view->UpdateSilver(body.data(), body.size());
    EXPECT_EQ(Cell(101, "银子"), "55");
}

// ---- Mouse and commands

TEST_F(PlayerListTest, AClickMentionsTheUserAndADoubleClickAsksTheLobby) {
    int row = m_view->FindRow(101);
    // The notification below is made by hand and does not move the list's selection, so the row is
    // selected first, as a real click would do.
    List().SetItemState(row, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    NMITEMACTIVATE click{};
    click.hdr.hwndFrom = List().GetSafeHwnd();
    click.hdr.idFrom = CGamePlayerView::kListId;
    click.hdr.code = NM_CLICK;
    click.iItem = row;
    m_view->SendMessage(WM_NOTIFY, CGamePlayerView::kListId, reinterpret_cast<LPARAM>(&click));
    EXPECT_THAT(m_chatPane.inputs, ElementsAre("玩家101,"));
    click.hdr.code = NM_DBLCLK;
    m_view->SendMessage(WM_NOTIFY, CGamePlayerView::kListId, reinterpret_cast<LPARAM>(&click));
    // The request to the lobby arrives through the message queue, so it shows up after pumping. A
    // count of one also proves that the single click before asked for nothing.
    Pump();
    ASSERT_EQ(m_lobby.refreshes.size(), 1u);
    EXPECT_EQ(m_lobby.refreshes[0].second, 101);
    EXPECT_EQ(m_view->GetSelectedUser(), 101);
}

TEST_F(PlayerListTest, CallSendsTheRequestAndWritesTheCallLine) {
    // The command carries no user; it acts on the selected row.
    m_view->SetSelectedRow(m_view->FindRow(103));
    m_view->SendMessage(WM_COMMAND, ID_PLAYER_CALL);
    ASSERT_EQ(m_app.requester.sent.size(), 1u);
    EXPECT_EQ(m_app.requester.sent[0].id, 201200u);
    ASSERT_EQ(m_chat.calls.size(), 1u);
    const std::vector<BYTE>& line = m_chat.calls[0];
    // The line names the caller and then the called: own id at 0 and own chair at 12, the other's
    // id at 16 and his chair at 20.
    EXPECT_EQ(Word(line, 0), kOwn);
    EXPECT_EQ(Word(line, 8), 4);
    EXPECT_EQ(Word(line, 12), 2);
    EXPECT_EQ(Word(line, 16), 103);
    EXPECT_EQ(Word(line, 20), 3);
}

TEST_F(PlayerListTest, ASeeCardsAnswerThatCannotBeSentChangesNothing) {
    Scripted failing;
    failing.result = FALSE;
    // One scripted failure is queued, so the first answer fails and the second, with nothing
    // scripted, goes through.
    m_app.requester.script.push_back(failing);
    m_view->SendMessage(WM_VIEW_CARDS_REPLY, 500, 1);
    // The allowance may change after a successful send at the earliest; otherwise this client
    // would show a permission that the server never heard of.
    EXPECT_FALSE(m_view->IsAllowedOnlooker(500));
    EXPECT_TRUE(m_chat.permissions.empty());
    // The requester logs the failed attempt too, which is why the second answer is found at index
    // 1 below.
    ASSERT_EQ(m_app.requester.sent.size(), 1u);
    EXPECT_EQ(m_app.requester.sent[0].id, REQ_VIEW_CARDS_ANSWER);
    // Sent: allowed, with the permission line.
    m_view->SendMessage(WM_VIEW_CARDS_REPLY, 500, 1);
    EXPECT_TRUE(m_view->IsAllowedOnlooker(500));
    ASSERT_EQ(m_chat.permissions.size(), 1u);
    EXPECT_EQ(Word(m_chat.permissions[0], 16), 500);
    EXPECT_EQ(Word(m_chat.permissions[0], 20), 1);
    EXPECT_EQ(Word(m_app.requester.sent[1].record, 16), 500);
    EXPECT_EQ(Word(m_app.requester.sent[1].record, 20), 1);
}

TEST_F(PlayerListTest, AQuitAnswerSendsTheAnswer) {
    // The user who asked travels in wParam and the answer in lParam.
    m_view->SendMessage(WM_QUIT_REPLY, 101, 1);
    ASSERT_EQ(m_app.requester.sent.size(), 1u);
    EXPECT_EQ(m_app.requester.sent[0].id, REQ_QUIT_ANSWER);
}

// ---- The row menu

struct MenuItemState {
    bool present = false;
    bool grayed = false;
    std::string text;
};

MenuItemState ItemOf(COwnerDrawMenu& menu, UINT id) {
    MenuItemState state;
    int position = -1;
    // The item may sit in a submenu, so the search returns the menu that holds it along with its
    // position there. The grayed state is then asked of Windows and the text of the menu's own
    // record.
    COwnerDrawMenu* holder = menu.FindItem(id, &position);
    if (!holder) return state;
    state.present = true;
    state.grayed = (::GetMenuState(holder->m_hMenu, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    if (MENU_ITEM_DATA* record = holder->GetRecord(position)) state.text = record->GetTextA();
    return state;
}

std::vector<UINT> ItemIds(COwnerDrawMenu& menu) {
    std::vector<UINT> ids;
    // The rows' popup is the first submenu of the menu that BuildUserMenu fills. Separators are
    // listed too, with id 0.
    HMENU popup = ::GetSubMenu(menu.m_hMenu, 0);
    for (int i = 0; i < ::GetMenuItemCount(popup); ++i) ids.push_back(::GetMenuItemID(popup, i));
    return ids;
}

class RowMenuTest : public PlayerListTest {
protected:
    // A round with cards in the own hand, or none.
    void SetHand(bool cards) {
        CRoundState& state = m_app.GetRoundState();
        state.SetStatus(cards ? 1 : 0);
        // -1 marks a place without a card. The whole hand is cleared first, so a call without
        // cards also undoes an earlier one with them.
        for (int& card : state.Snapshot().hand) card = -1;
        if (cards) state.Snapshot().hand[0] = 12;
    }
};

// Seeing cards can be granted just to an onlooker of the own chair, and none of these rows is one.
// Calling works for another seated player, so of the four rows it is open for 101 alone.
TEST_F(RowMenuTest, TheSeeCardsItemAndTheCallFollowTheRowAndTheOwnSeat) {
    *Roster().GetOnlookerRecord(1) = MakeUser(501, 1, true, "看客二");
    m_view->SendMessage(WM_TABLE_READY);
    const struct {
        int user;
        bool cards;
        bool allowed;
        bool seeEnabled;
        const char* seeText;
        bool callGrayed;
        const char* name;
    } cases[] = {
        {500, true, false, false, "允许看客看牌", true, "看客"},          // watches chair 1, not the own
        {501, true, false, false, "允许看客二看牌", true, "看客二"},      // likewise
        {101, true, false, false, "允许玩家101看牌", false, "玩家101"},  // a player
        {kOwn, true, false, false, "允许玩家102看牌", true, "玩家102"},  // the own row
    };
    for (const auto& c : cases) {
        // The hand holds cards in all four cases, so a grayed item is due to the row and not to an
        // empty hand.
        SetHand(c.cards);
        COwnerDrawMenu menu;
        ASSERT_TRUE(m_view->BuildUserMenu(m_view->FindRow(c.user), &menu));
        MenuItemState see = ItemOf(menu, ID_PLAYER_SEE_CARDS);
        EXPECT_EQ(!see.grayed, c.seeEnabled) << c.user;
        EXPECT_EQ(see.text, c.seeText) << c.user;
        EXPECT_EQ(ItemOf(menu, ID_PLAYER_CALL).grayed, c.callGrayed) << c.user;
        EXPECT_EQ(ItemOf(menu, ID_PLAYER_USER).text, c.name) << c.user;
    }
}

TEST_F(RowMenuTest, AnOnlookerOfTheOwnChairWhileTheHandHoldsCards) {
    USER_RECORD* looker = Roster().FindUser(500);
    // FindUser points into the roster, so this moves the onlooker to the own chair there; adding
    // him again below brings the row up to date.
    looker->chair = 2;
    looker->silver = 50000;
    snprintf(looker->levelTitle, sizeof looker->levelTitle, "%s", "新手");
    m_view->AddUserRow(*looker);
    // The same onlooker with an empty hand and with one card: the item opens just when there is
    // something to show.
    for (bool cards : {false, true}) {
        SetHand(cards);
        COwnerDrawMenu menu;
        ASSERT_TRUE(m_view->BuildUserMenu(m_view->FindRow(500), &menu));
        EXPECT_EQ(ItemOf(menu, ID_PLAYER_SEE_CARDS).grayed, !cards);
        EXPECT_EQ(ItemOf(menu, ID_PLAYER_SEE_CARDS).text, "允许看客看牌");
    }
    m_view->SendMessage(WM_VIEW_CARDS_REPLY, 500, 1);
    COwnerDrawMenu menu;
    ASSERT_TRUE(m_view->BuildUserMenu(m_view->FindRow(500), &menu));
    // Once he is allowed, the same item offers to take the permission back, and it stays enabled.
    EXPECT_EQ(ItemOf(menu, ID_PLAYER_SEE_CARDS).text, "禁止看客看牌");
    EXPECT_FALSE(ItemOf(menu, ID_PLAYER_SEE_CARDS).grayed);
    EXPECT_EQ(ItemOf(menu, ID_PLAYER_LEVEL).text, "级别：新手");
    EXPECT_EQ(ItemOf(menu, ID_PLAYER_SILVER).text, "银子：50000两");
    EXPECT_EQ(menu.GetBoldItem(), ID_PLAYER_DETAILS);
}

TEST_F(RowMenuTest, AnOnlookerSelfCallsNobody) {
    SESSION_ARGS args = Roster().GetSession();
    // The own user now watches instead of playing. Row 101, which a seated player could call, gets
    // both items grayed.
    args.onlooker = 1;
    Roster().SetSession(args);
    COwnerDrawMenu menu;
    ASSERT_TRUE(m_view->BuildUserMenu(m_view->FindRow(101), &menu));
    EXPECT_TRUE(ItemOf(menu, ID_PLAYER_CALL).grayed);
    EXPECT_TRUE(ItemOf(menu, ID_PLAYER_SEE_CARDS).grayed);
}

TEST_F(RowMenuTest, SilverComesFirstInSilverRooms) {
    COwnerDrawMenu plain;
    ASSERT_TRUE(m_view->BuildUserMenu(m_view->FindRow(101), &plain));
    // The zeros are separators. In the silver room below, 1904 moves ahead of 1902 and 1903 while
    // the rest keeps its order.
    EXPECT_THAT(ItemIds(plain), ElementsAre(1900, 0, 1901, 0, 1902, 1903, 1904, 0, 32782, 0, 1905));
    SESSION_ARGS args = Roster().GetSession();
    args.roomOptionsA = ROOMA_SILVER;
    // No message follows this change: the menu reads the session when it is built.
    Roster().SetSession(args);
    COwnerDrawMenu silver;
    ASSERT_TRUE(m_view->BuildUserMenu(m_view->FindRow(101), &silver));
    EXPECT_THAT(ItemIds(silver), ElementsAre(1900, 0, 1901, 0, 1904, 1902, 1903, 0, 32782, 0, 1905));
    EXPECT_EQ(ItemOf(silver, ID_PLAYER_SILVER).text, "银子：10100两");
    EXPECT_TRUE(ItemOf(silver, ID_PLAYER_SILVER).present);
}

TEST_F(RowMenuTest, ARightClickOpensTheMenuAndAScriptedClickCommandsDetails) {
    m_frame->ShowWindow(SW_SHOW);
    int row = m_view->FindRow(103);
    CRect item;
    ASSERT_TRUE(List().GetItemRect(row, &item, LVIR_BOUNDS));
    CPoint at = item.CenterPoint();
    // WM_CONTEXTMENU carries screen coordinates, while GetItemRect gives them relative to the
    // list.
    List().ClientToScreen(&at);
    // Separators count as positions: the popup starts 1900, 0, 1901, so 2 is its third entry.
    m_view->clickPosition = 2;  // "详细信息"
    m_view->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(List().GetSafeHwnd()), MAKELPARAM(at.x, at.y));
    Pump();
    EXPECT_EQ(m_view->menusOpened, 1);
    // The right click itself selects the row, and the command then acts on that selection.
    EXPECT_EQ(m_view->GetSelectedUser(), 103);
    EXPECT_EQ(List().GetNextItem(-1, LVNI_SELECTED), row);
    ASSERT_EQ(m_lobby.refreshes.size(), 1u);
    EXPECT_EQ(m_lobby.refreshes[0].second, 103);
    // A menu closed without a choice commands nothing.
    m_view->clickPosition = -1;
    m_view->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(List().GetSafeHwnd()), MAKELPARAM(at.x, at.y));
    Pump();
    EXPECT_EQ(m_view->menusOpened, 2);
    EXPECT_EQ(m_lobby.refreshes.size(), 1u);
    EXPECT_TRUE(m_chatPane.inputs.empty());
    // The user item mentions him by his roster name.
    m_view->SendMessage(WM_COMMAND, ID_PLAYER_USER);
    EXPECT_THAT(m_chatPane.inputs, ElementsAre("玩家103,"));
    // Outside the list: the selection goes, no menu.
    m_view->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(2000, 2000));
    EXPECT_EQ(List().GetNextItem(-1, LVNI_SELECTED), -1);
    // The keyboard without a selection: nothing.
    m_view->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1));
    EXPECT_EQ(m_view->menusOpened, 2);
}

}  // namespace

namespace {

TEST_F(PlayerListTest, AnOnlookerWhoJoinsGetsARowAtTheEnd) {
    // Comes in through the frame, which has to reach both the roster and the list; the checks
    // cover the two separately.
    m_frame->OnLookerEnter(MakeUser(510, 3, true, "新看客"));
    EXPECT_THAT(Rows(), ::testing::ElementsAre(100, 101, 102, 103, 500, 510));
    EXPECT_EQ(Cell(510, "旁观对象"), "玩家103");
    EXPECT_NE(Roster().FindUser(510), nullptr);
}

}  // namespace

namespace {

// The custom draw: each sub-item of the own row in the bold font, the others in the normal one.
TEST_F(PlayerListTest, TheOwnRowIsDrawnBold) {
    // A memory context is enough, since the checks look at the font selected into it and not at
    // pixels.
    HDC dc = ::CreateCompatibleDC(nullptr);
    NMLVCUSTOMDRAW draw{};
    draw.nmcd.hdr.hwndFrom = List().GetSafeHwnd();
    draw.nmcd.hdr.idFrom = CGamePlayerView::kListId;
    draw.nmcd.hdr.code = NM_CUSTOMDRAW;
    draw.nmcd.hdc = dc;
    // Sends one stage of the custom draw, the user id standing in the item's data, and returns the
    // view's answer. The struct is shared, so what the view writes into it can be read afterwards.
    auto send = [&](DWORD stage, int userId) {
        draw.nmcd.dwDrawStage = stage;
        draw.nmcd.lItemlParam = userId;
        return m_view->SendMessage(WM_NOTIFY, CGamePlayerView::kListId, reinterpret_cast<LPARAM>(&draw));
    };
    // The first two answers ask for the next finer stage; without them a list would not send the
    // sub-item stage in which the font is chosen.
    EXPECT_EQ(send(CDDS_PREPAINT, 0), CDRF_NOTIFYITEMDRAW);
    EXPECT_EQ(send(CDDS_ITEMPREPAINT, 102), CDRF_NOTIFYSUBITEMDRAW);
    EXPECT_EQ(send(CDDS_ITEMPREPAINT | CDDS_SUBITEM, 102), CDRF_NEWFONT);
    EXPECT_EQ(::GetCurrentObject(dc, OBJ_FONT), m_view->GetBoldFont().m_hObject);
    EXPECT_EQ(send(CDDS_ITEMPREPAINT | CDDS_SUBITEM, 101), CDRF_NEWFONT);
    // The context still holds the bold font from the own row, so the view must select the normal
    // one again and not merely leave the font alone.
    EXPECT_EQ(::GetCurrentObject(dc, OBJ_FONT), m_view->GetNormalFont().m_hObject);
    LOGFONT bold{};
    m_view->GetBoldFont().GetLogFont(&bold);
    EXPECT_EQ(bold.lfWeight, FW_BOLD);
    // The relation colours are read but not shown: the text background stays the list's.
    draw.clrTextBk = CPlayerView::kListBackground;
    // A friend would be the case for a relation colour; the draw must still leave the background
    // as it was set.
    Roster().GetChairRecord(1)->friendFlag = 1;
    send(CDDS_ITEMPREPAINT | CDDS_SUBITEM, 101);
    EXPECT_EQ(draw.clrTextBk, CPlayerView::kListBackground);
    EXPECT_EQ(List().GetTextBkColor(), CPlayerView::kListBackground);
    ::DeleteDC(dc);
}

}  // namespace

namespace {

// The relation colours come from [PLAYER] of the own user's file in the lobby's folder.
TEST_F(PlayerListTest, RelationColoursFromTheUsersFile) {
    EXPECT_EQ(m_view->GetFriendColour(), 8421440u) << "no lobby folder: the defaults";
    EXPECT_EQ(m_view->GetKnowColour(), 10715996u);
    EXPECT_EQ(m_view->GetUnwelcomeColour(), 3158064u);
    TempFolder config;
    // Declared after the folder it points to, so it is destroyed before that folder is.
    ScopedEnv home("XDG_CONFIG_HOME", config.Path().c_str());
    std::filesystem::create_directories(m_folder.File("lobby/users"));
    WriteText(config.File("qnvt.ini"), "[SYSTEM]\nExePath=" + m_folder.File("lobby/VoruDiru.exe") + "\n");
    // The file is named after the own user's id. It sets two of the three colours, so the
    // unwelcome one must keep its default.
    WriteText(m_folder.File("lobby/users/102.dat"), "[PLAYER]\nFriendColor=255\nKnowColor=65280\n");
    // The colours are read during the initial update, so it is run again now that the files exist.
    m_view->OnInitialUpdate();
    EXPECT_EQ(m_view->GetFriendColour(), 255u);
    EXPECT_EQ(m_view->GetKnowColour(), 65280u);
    EXPECT_EQ(m_view->GetUnwelcomeColour(), 3158064u);
}

}  // namespace
