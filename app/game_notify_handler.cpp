/*
 * Takes server notifications by number, checks that the body is long enough, and turns each into
 * changes to the application's roster and calls to the table, chat, player list and other panes.
 * OnNotify is the way in: it asks MinimumLength for the smallest acceptable body, then hands the
 * raw bytes to one handler. Handlers that change the roster do so before they tell the panes, so a
 * pane that looks a player up finds the new data. Application and panes are looked up afresh for
 * each use and may be absent, in which case that step is skipped. The handlers keep nothing in
 * their own object between notifications. The last two functions make and free the text that a
 * page navigation message carries.
 */
#include "app/game_notify_handler.h"

#include <cstdio>
#include <cstring>

#include "app/body_reader.h"
#include "app/chat_hooks.h"
#include "app/game_app.h"
#include "app/main_frame.h"
#include "app/game_requester.h"
#include "app/game_table_view.h"
#include "app/lobby_messages.h"
#include "app/notify_ids.h"
#include "app/player_list_hooks.h"
#include "app/score_panel_hooks.h"
#include "app/sounds.h"
#include "app/trace.h"
#include "app/utils.h"
#include "net/game_connection.h"
#include "net/log.h"
#include "platform/base/gbk.h"
#include "platform/ipc/ipc.h"

namespace {

// Bytes in front of the first player entry of a table snapshot, and so also the shortest body
// accepted for it. The entries follow without gaps, and whatever is left after them is game data.
constexpr size_t kTablePlayersHead = 64;
constexpr int kMaxTablePlayers = 8;
// A player info body is a 20-byte head, with the count in its first four bytes, followed by
// entries of 52 bytes each.
constexpr size_t kPlayerInfoHead = 20;
// Within an entry the user id lies at +0, score at +8, silver at +12, level index at +16, and the
// title fills the 32 bytes from +20 to the end.
constexpr size_t kPlayerInfoEntry = 52;
// Eight is what the layout allows: begin times start at +28 and end times at +60, which leaves
// room for (60 - 28) / 4 = 8 values. A ninth begin time would be read from the first end time.
constexpr int kMaxOpenPeriods = 8;

// Chair numbers come straight from the message, so handlers test them here before using them to
// reach a chair's record. The upper bound is exclusive.
bool IsRosterChair(int chair) {
    return chair >= 0 && chair < kChairRecords;
}

// The attribute makes the compiler check the arguments against the format string: the format is
// parameter 1 and the values start at parameter 2.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Longer results are cut to 1023 bytes plus the terminator, so text of growing length has to be
// built from several calls, as the list of opening periods is.
std::string Format(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

}  // namespace

CGameNotifyHandler::~CGameNotifyHandler() = default;

// ---- Reaching the application and the panes

CMainFrame* CGameNotifyHandler::Frame() {
    // The cast gives null both when there is no main window and when the main window is of another
    // class. The pane lookups below pass that null on, which is why handlers test each pane before
    // calling it.
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

CGameTableView* CGameNotifyHandler::TableView() {
    CMainFrame* frame = Frame();
    return frame ? frame->GetTableView() : nullptr;
}

CChatHooks* CGameNotifyHandler::ChatView() {
    CMainFrame* frame = Frame();
    return frame ? frame->GetChatView() : nullptr;
}

CPlayerListHooks* CGameNotifyHandler::PlayerView() {
    CMainFrame* frame = Frame();
    return frame ? frame->GetPlayerView() : nullptr;
}

CScorePanelHooks* CGameNotifyHandler::ScorePanel() {
    CMainFrame* frame = Frame();
    return frame ? frame->GetScorePanel() : nullptr;
}

CGameApp* CGameNotifyHandler::App() {
    return GetGameApp();
}

// Records a refused notification in both the log and the trace. It does not affect OnNotify's
// result: a body refused inside a handler still counts as handled there.
void CGameNotifyHandler::LogDropped(int id, size_t length, const char* why) {
    WriteLog("notification %d dropped (%zu bytes): %s", id, length, why);
    Trace("notify-dropped %d length=%zu %s", id, length, why);
}

// Common way out for the messages that end a table. Nothing is shown when the application is
// missing or the main window's handle no longer names an existing window, so callers need not
// check for that themselves.
void CGameNotifyHandler::ShowEndBox(const std::string& text, int seconds, int extraHeight) {
    CWnd* main = AfxGetMainWnd();
    CGameApp* app = App();
    if (!app || !main || !::IsWindow(main->GetSafeHwnd())) return;
    app->ShowCountdownMessage(text.c_str(), "确定", "取消", seconds, 65, extraHeight, 0, FALSE, FALSE);
}

// ---- Dispatch

int CGameNotifyHandler::MinimumLength(int id) const {
    switch (id) {
        case NTF_SYSTEM_TEXT: return 16;
        case NTF_CALL_PLAYER: return 20;
        case NTF_CHAT: return 0;
        case NTF_TABLE_RESET: return 0;
        case NTF_PLAYER_LEFT: return 32;
        // OnUserSitDown copies a whole PLAYER_ENTRY out of the body without checking again, so
        // this minimum must not be smaller than that structure.
        case NTF_PLAYER_SAT: return static_cast<int>(kPlayerEntryBytes);
        case NTF_WATCHER_LEFT: return 4;
        case NTF_LOBBY_FORWARD: return 4;
        case NTF_TABLE_PLAYERS: return static_cast<int>(kTablePlayersHead);
        // Only the count is required. A body that ends before the first entry is still accepted
        // and updates no records.
        case NTF_PLAYER_INFO: return 4;
        case NTF_END_NO_SILVER:
        case NTF_END_NO_SCORE:
        case NTF_END_SCORE_LIMIT: return 4;
        case NTF_END_PLAYER_ROUNDS: return 16;
        case NTF_END_TABLE_ROUNDS: return 12;
        case NTF_END_TIME_LIMIT: return 12;
        case NTF_END_TEXT: return 8;
        case NTF_RESULTS: return 32;
        case NTF_SILVER_CHANGE: return 12;
        case NTF_CLOTHES_CHANGE:
        case NTF_MEMBER_CHANGE:
        case NTF_MOVED_TABLE:
        case NTF_AMULET:
        case NTF_NAMES_UPDATE:
        case NTF_211920:
        case NTF_LOTTERY_1:
        case NTF_LOTTERY_2:
        case NTF_LOTTERY_WON:
        case NTF_LOTTERY_BROADCAST:
        case NTF_SILVER_UPDATE:
        case NTF_230001:
        case NTF_SILVER_ADD: return 0;
        default: return -1;
    }
}

// Returns 1 when a handler was called and 0 when the number is unknown or the body too short. A 1
// does not say that anything changed, since handlers may still ignore the content.
int CGameNotifyHandler::OnNotify(int id, BYTE* body, size_t length) {
    // With a null body the length is forced to zero, so every notification with a nonzero minimum
    // is refused before its handler can read through the pointer.
    if (!body) length = 0;
    int minimum = MinimumLength(id);
    // This test has to come before the conversion below: -1 as a size_t is the largest possible
    // value, and every unknown number would then be logged as a short body.
    if (minimum < 0) return 0;
    if (length < static_cast<size_t>(minimum)) {
        LogDropped(id, length, "short body");
        return 0;
    }
    switch (id) {
        case NTF_SYSTEM_TEXT: OnSystemMessage(body, length); break;
        case NTF_CALL_PLAYER: OnCallPlayer(body, length); break;
        case NTF_CHAT: OnPlayerSay(body, length); break;
        case NTF_TABLE_RESET: OnPlayerQuit(body, length); break;
        case NTF_PLAYER_LEFT: OnUserLeave(body, length); break;
        case NTF_PLAYER_SAT: OnUserSitDown(body, length); break;
        case NTF_WATCHER_LEFT: OnLookerLeave(body, length); break;
        case NTF_LOBBY_FORWARD: OnLobbyForward(body, length); break;
        case NTF_TABLE_PLAYERS: OnTableSnapshot(body, length); break;
        case NTF_PLAYER_INFO: OnUserInfoList(body, length); break;
        case NTF_END_NO_SILVER: OnSilverShort(body, length); break;
        case NTF_END_NO_SCORE: OnScoreShort(body, length); break;
        case NTF_END_SCORE_LIMIT: OnScoreTooHigh(body, length); break;
        case NTF_END_PLAYER_ROUNDS: OnUserRoundLimit(body, length); break;
        case NTF_END_TABLE_ROUNDS: OnTableRoundLimit(body, length); break;
        case NTF_END_TIME_LIMIT: OnOutsideOpenHours(body, length); break;
        case NTF_END_TEXT: OnEndNotice(body, length); break;
        case NTF_RESULTS: OnResultsLink(body, length); break;
        case NTF_SILVER_CHANGE: OnSilverChange(body, length); break;
        case NTF_CLOTHES_CHANGE: OnClothesChange(body, length); break;
        case NTF_MEMBER_CHANGE: OnMembershipChange(body, length); break;
        case NTF_MOVED_TABLE: OnUserMoveTable(body, length); break;
        case NTF_AMULET: OnMemberAmulet(body, length); break;
        case NTF_NAMES_UPDATE: OnNamesUpdate(body, length); break;
        case NTF_211920: OnTableNotice(body, length); break;
        case NTF_LOTTERY_1: OnLotteryStart(body, length); break;
        case NTF_LOTTERY_2: OnLotteryDraw(body, length); break;
        case NTF_LOTTERY_WON: OnLotteryWon(body, length); break;
        case NTF_LOTTERY_BROADCAST: OnLotteryBroadcast(body, length); break;
        case NTF_SILVER_UPDATE: OnGainNotice(body, length); break;
        case NTF_230001: OnSilverScoreUpdate(body, length); break;
        case NTF_SILVER_ADD: OnOtherGameResult(body, length); break;
        default: return 0;
    }
    return 1;
}

// ---- The handlers

void CGameNotifyHandler::OnSystemMessage(BYTE* body, size_t length) {
    if (CGameTableView* view = TableView()) view->OnSystemMessage(body, length);
    if (CPlayerListHooks* list = PlayerView()) list->OnSystemMessage(body, length);
    if (CChatHooks* chat = ChatView()) chat->OnSystemMessage(body, length);
}

void CGameNotifyHandler::OnCallPlayer(BYTE* body, size_t length) {
    CBodyReader r(body, length);
    if (CChatHooks* chat = ChatView()) chat->OnCallPlayer(body, length);
    CGameApp* app = App();
    // The chat pane is told of every call, but the sound plays only when the called user's id, at
    // +16, is the local user's.
    if (app && r.Int(16) == app->GetUserId()) PlaySoundRes(IDSND_CALLED);
}

void CGameNotifyHandler::OnPlayerSay(BYTE* body, size_t length) {
    if (CChatHooks* chat = ChatView()) chat->OnPlayerSay(body, length);
}

void CGameNotifyHandler::OnChatNotice(BYTE* body, size_t length) {
    if (CChatHooks* chat = ChatView()) chat->OnChatNotice(body, length);
}

void CGameNotifyHandler::OnPlayerQuit(BYTE*, size_t) {
    // The flag is cleared before the table is reset and the connection dropped, so a close timer
    // or user-left message that arrives afterwards already finds it FALSE.
    if (CMainFrame* frame = Frame()) frame->SetCloseOnTimer(FALSE);
    if (CGameTableView* view = TableView()) view->ResetTable();
    if (CGameApp* app = App()) {
        app->ShowStatus(nullptr, FALSE);
        app->DisconnectServer();
    }
}

void CGameNotifyHandler::OnUserLeave(BYTE* body, size_t length) {
    CBodyReader r(body, length);
    CGameApp* app = App();
    // Departures are ignored while a game is running, and the roster then keeps the player's
    // record.
    if (!app || app->IsGameRunning()) return;
    int userId = r.Int(0), chair = r.Int(4), table = r.Int(28);
    if (!IsRosterChair(chair)) {
        LogDropped(NTF_PLAYER_LEFT, length, "chair out of range");
        return;
    }
    USER_RECORD* record = app->GetRoster().FindUser(userId);
    // The message must agree with the roster on user, chair and table. If it names chair 2 while
    // the roster now has that user in chair 4, it is out of date and must not clear the newer
    // seat.
    if (!record || record->chair != chair || table != app->GetTableNo()) return;
    // The hooks get a copy: a queued leave keeps its chair after the roster record is zeroed.
    USER_RECORD copy = *record;
    // The name is fetched while the record is still filled, because the box that uses it is shown
    // after the hooks have run and may have changed the roster.
    std::string name = app->GetRoster().GetChairDisplayName(chair);
    if (CChatHooks* chat = ChatView()) chat->OnPlayerLeaveTable(copy);
    if (CPlayerListHooks* list = PlayerView()) list->RemoveUserRow(copy);
    if (CGameTableView* view = TableView()) view->OnUserLeave(copy);
    // A watcher's session ends with the player being watched, which is the case when the watcher's
    // own chair number equals the chair just left.
    if (app->IsOnlooker() && app->GetChairNo() == chair)
        ShowEndBox(Format("%s 已经离开，旁观结束。", name.c_str()), 30);
    // Looked up again: a hook may have changed the roster.
    if (USER_RECORD* again = app->GetRoster().FindUser(userId); again && again->chair == chair)
        memset(again, 0, sizeof *again);
}

void CGameNotifyHandler::OnUserSitDown(BYTE* body, size_t length) {
    CGameApp* app = App();
    if (!app || app->IsGameRunning()) return;
    PLAYER_ENTRY entry;
    // Copying the entry out means the body need not be aligned for the structure. The length was
    // already checked through MinimumLength.
    memcpy(&entry, body, sizeof entry);
    (void)length;
    if (!IsRosterChair(entry.chair)) {
        LogDropped(NTF_PLAYER_SAT, length, "chair out of range");
        return;
    }
    USER_RECORD* record = app->GetRoster().GetChairRecord(entry.chair);
    if (!record) return;
    // The record may still hold the chair's previous occupant. Zeroing it first keeps old values
    // out of any field that filling it leaves untouched.
    memset(record, 0, sizeof *record);
    app->GetRoster().FillUserRecord(record, entry);
    app->LoadPortrait(record->portrait);
    // All three hooks get the same snapshot of the new player, even if one of them changes the
    // roster on the way.
    USER_RECORD copy = *record;
    if (CChatHooks* chat = ChatView()) chat->OnPlayerEnterTable(copy);
    if (CPlayerListHooks* list = PlayerView()) list->AddUserRow(copy);
    if (CGameTableView* view = TableView()) view->OnUserSitDown(copy);
}

// Unlike a player's departure, this leaves the roster record as it is and does not involve the
// table view. An id missing from the roster is ignored.
void CGameNotifyHandler::OnLookerLeave(BYTE* body, size_t length) {
    CBodyReader r(body, length);
    CGameApp* app = App();
    const USER_RECORD* record = app ? app->GetRoster().FindUser(r.Int(0)) : nullptr;
    if (!record) return;
    USER_RECORD copy = *record;
    if (CChatHooks* chat = ChatView()) chat->OnLookerLeave(copy);
    if (CPlayerListHooks* list = PlayerView()) list->RemoveWatcher(copy);
}

void CGameNotifyHandler::OnLobbyForward(BYTE* body, size_t length) {
    CBodyReader r(body, length);
    CGameApp* app = App();
    if (!app) return;
    CWnd* main = AfxGetMainWnd();
    // The lobby gets the window in its exposed form, not the raw handle. Without a main window the
    // message is still posted, with 0 in its place.
    WPARAM window = main ? static_cast<WPARAM>(GetExposedHandle(main->GetSafeHwnd())) : 0;
    app->PostToLobbyFrame(WM_LOBBY_FORWARD, window, static_cast<LPARAM>(r.Int(0)));
}

void CGameNotifyHandler::OnTableSnapshot(BYTE* body, size_t length) {
    CBodyReader r(body, length);
    CGameApp* app = App();
    if (!app) return;
    int n = r.Int(8);
    // The order of the tests matters: the count is known to lie between 0 and 8 before it is
    // converted and multiplied, so a negative count cannot turn into a huge size. Zero players is
    // valid.
    if (n < 0 || n > kMaxTablePlayers || !r.Has(kTablePlayersHead, kPlayerEntryBytes * static_cast<size_t>(n))) {
        LogDropped(NTF_TABLE_PLAYERS, length, "player count out of range");
        return;
    }
    // The roster must take the new table first. RefillSeats below is given no body and so depends
    // on what has been stored by then. When the assignment is refused, no pane is touched.
    if (!app->ApplyTableAssignment(body, length)) {
        LogDropped(NTF_TABLE_PLAYERS, length, "players refused");
        return;
    }
    app->LoadChairPortraits();
    if (CChatHooks* chat = ChatView()) chat->OnRandomTable(body, length);
    if (CPlayerListHooks* list = PlayerView()) list->RefillSeats();
    if (CGameTableView* view = TableView()) view->OnTableSnapshot(body, length);
    // Game data starts right after the last entry: with 4 players, at 64 + 4 * kPlayerEntryBytes.
    // The hook is called only if at least one byte remains.
    size_t game = kTablePlayersHead + kPlayerEntryBytes * static_cast<size_t>(n);
    if (length > game) OnSnapshotGameData(body + game, length - game);
}

// Called last in a snapshot, when the roster and the panes have already been given the new table.
// The pointer leads into the notification's body, not to a copy.
void CGameNotifyHandler::OnSnapshotGameData(BYTE*, size_t) {}

void CGameNotifyHandler::OnUserInfoList(BYTE* body, size_t length) {
    CBodyReader r(body, length);
    CGameApp* app = App();
    if (!app) return;
    int count = r.Int(0);
    // The length is compared first because the subtraction is unsigned and would wrap for a body
    // shorter than the head. A body of 130 bytes has room for (130 - 20) / 52 = 2 entries, and the
    // 6 bytes left over are ignored.
    size_t room = length >= kPlayerInfoHead ? (length - kPlayerInfoHead) / kPlayerInfoEntry : 0;
    // Negative counts are zeroed before the conversion below, where -1 would look like a huge
    // count and be cut to the full room instead of to none. A count that is too large is reduced,
    // not refused: 5 with room for 2 reads 2.
    if (count < 0) count = 0;
    if (static_cast<size_t>(count) > room) count = static_cast<int>(room);
    for (int i = 0; i < count; ++i) {
        size_t at = kPlayerInfoHead + kPlayerInfoEntry * static_cast<size_t>(i);
        USER_RECORD* record = app->GetRoster().FindUser(r.Int(at));
        // An entry for a user who is not in the roster is skipped, and the ones after it are still
        // applied.
        if (!record) continue;
        record->score = r.Int(at + 8);
        record->silver = r.Int(at + 12);
        record->levelIndex = r.Int(at + 16);
        std::string title = r.Text(at + 20, kPlayerInfoEntry - 20);
        GbkCopyTruncated(record->levelTitle, sizeof record->levelTitle, title.c_str());
    }
    // The list is refreshed after the loop, when the roster already holds the new scores, silver
    // and titles.
    if (CPlayerListHooks* list = PlayerView()) list->RefreshUserInfoList(body, length);
}

void CGameNotifyHandler::OnSilverShort(BYTE* body, size_t length) {
    CGameApp* app = App();
    if (!app) return;
    std::string name = app->GetRoster().GetUserName(CBodyReader(body, length).Int(0));
    ShowEndBox(Format("%s的银子不够了，这一桌游戏结束。", name.c_str()), 30);
}

void CGameNotifyHandler::OnScoreShort(BYTE* body, size_t length) {
    CGameApp* app = App();
    if (!app) return;
    std::string name = app->GetRoster().GetUserName(CBodyReader(body, length).Int(0));
    ShowEndBox(Format("%s的积分不够了，这一桌游戏结束。", name.c_str()), 30);
}

void CGameNotifyHandler::OnScoreTooHigh(BYTE* body, size_t length) {
    CGameApp* app = App();
    if (!app) return;
    std::string name = app->GetRoster().GetUserName(CBodyReader(body, length).Int(0));
    ShowEndBox(Format("%s的积分超出限制，这一桌游戏结束。", name.c_str()), 30);
}

void CGameNotifyHandler::OnUserRoundLimit(BYTE* body, size_t length) {
    CGameApp* app = App();
    if (!app) return;
    CBodyReader r(body, length);
    std::string name = app->GetRoster().GetUserName(r.Int(0));
    // The user id is at +0 and the limit shown in the text at +12, the last four bytes of the 16
    // required.
    ShowEndBox(Format("%s的总局数超出限制(%d局)，这一桌游戏结束。", name.c_str(), r.Int(12)), 30);
}

void CGameNotifyHandler::OnTableRoundLimit(BYTE* body, size_t length) {
    // No name is needed, so the roster is not consulted. The limit is the number at +8.
    ShowEndBox(Format("这一桌的局数超出限制(%d局)，游戏结束。", CBodyReader(body, length).Int(8)), 30);
}

void CGameNotifyHandler::OnOutsideOpenHours(BYTE* body, size_t length) {
    CBodyReader r(body, length);
    int n = r.Int(8);
    if (n < 0) n = 0;
    // Both limits are applied before the count is used to compute offsets, and the loop below then
    // lowers it further for a body that ends early.
    if (n > kMaxOpenPeriods) n = kMaxOpenPeriods;
    // Each period's end lies at +60 + 4i: no more periods than the body holds.
    while (n > 0 && !r.Has(60 + 4 * static_cast<size_t>(n - 1), 4)) --n;
    std::string text = "已超出限定时间，不能继续游戏。";
    // If no complete period is left, the box shows only the first sentence, without the heading
    // for the list.
    if (n > 0) {
        text += "下列时间段开放：\r\n\r\n";
        for (int i = 0; i < n; ++i) {
            // Times are packed as hour * 100 + minute: 930 is split by / 100 and % 100 into 9 and
            // 30, and 1405 into 14 and 05.
            int begin = r.Int(28 + 4 * static_cast<size_t>(i)), end = r.Int(60 + 4 * static_cast<size_t>(i));
            text += Format("%d点%02d分 ~ %d点%02d分\r\n", begin / 100, begin % 100, end / 100, end % 100);
        }
    }
    // The box grows by one scaled step of 12 for each period listed, so with no periods it keeps
    // its normal height.
    ShowEndBox(text, 60, static_cast<int>(n * ScaleY(12)));
}

void CGameNotifyHandler::OnEndNotice(BYTE* body, size_t length) {
    ShowEndBox(CBodyReader(body, length).Text(8, length), 60);
}

void CGameNotifyHandler::OnResultsLink(BYTE* body, size_t length) {
    CGameApp* app = App();
    if (!app) return;
    // The connection is closed before the text is read, so this happens even when no box can be
    // shown afterwards. The static cast is unchecked and relies on the requester being a
    // CGameConnection.
    if (CGameRequester* requester = app->GetRequester())
        static_cast<CGameConnection*>(requester)->Disconnect();
    std::string text = CBodyReader(body, length).Text(32, length);
    std::string message, link;
    // Only the first bar separates message from link: "a|b|c" gives the message "a" and the link
    // "b|c". Without a bar the whole text is the link and the message stays empty.
    size_t bar = text.find('|');
    if (bar == std::string::npos) {
        link = text;
    } else {
        message = text.substr(0, bar);
        link = text.substr(bar + 1);
    }
    TrimSpaces(link);
    // Only web pages open: a scheme-less address becomes one, any other scheme opens nothing.
    if (!link.empty() && link.find(':') != std::string::npos) {
        std::string lower;
        for (char c : link.substr(0, 8)) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0) link.clear();
    } else if (!link.empty()) {
        EnsureHttpPrefix(link);
    }
    CWnd* main = AfxGetMainWnd();
    if (!main || !::IsWindow(main->GetSafeHwnd())) return;
    // The box appears even if the link was cleared above; it is then given an empty address.
    app->ShowCountdownLinkMessage(message.c_str(), "查看成绩", "退出", link.c_str(), TRUE, 60, 65, 0, 0, FALSE,
                                  FALSE);
}

void CGameNotifyHandler::OnSilverChange(BYTE* body, size_t length) {
    CBodyReader r(body, length);
    CGameApp* app = App();
    if (!app) return;
    int chair = r.Int(4);
    if (!IsRosterChair(chair)) {
        LogDropped(NTF_SILVER_CHANGE, length, "chair out of range");
        return;
    }
    const USER_RECORD* record = app->GetRoster().GetChairRecord(chair);
    // Nothing is announced for a change of zero or for a chair whose record has no user. This
    // handler does not write to the roster itself; the panes work from the body.
    if (r.Int(8) == 0 || !record || record->userId == 0) return;
    if (CPlayerListHooks* list = PlayerView()) list->UpdateSilver(body, length);
    if (CChatHooks* chat = ChatView()) chat->OnSilverNotice(body, length);
    if (CGameTableView* view = TableView()) view->OnSilverChange(body, length);
}

void CGameNotifyHandler::OnClothesChange(BYTE* body, size_t length) {
    CGameApp* app = App();
    // The panes are told only after the application has accepted the change, so a refused one
    // leaves every view as it was.
    if (!app || !app->SetUserClothes(body, length)) return;
    if (CGameTableView* view = TableView()) view->OnClothesChange(body, length);
    if (CPlayerListHooks* list = PlayerView()) list->OnClothesChange(body, length);
    if (CChatHooks* chat = ChatView()) chat->OnNewClothes(body, length);
}

void CGameNotifyHandler::OnMembershipChange(BYTE* body, size_t length) {
    CGameApp* app = App();
    if (!app || !app->SetUserMembership(body, length)) return;
    if (CGameTableView* view = TableView()) view->OnMembershipChange(body, length);
    if (CPlayerListHooks* list = PlayerView()) list->OnMembershipChange(body, length);
    if (CChatHooks* chat = ChatView()) chat->OnMembershipChange(body, length);
}

void CGameNotifyHandler::OnUserMoveTable(BYTE* body, size_t length) {
    CGameApp* app = App();
    if (!app || app->IsGameRunning()) return;
    // The application applies the move before portraits are loaded and panes refreshed, because
    // both follow the new seating. RefillSeatsAfterMove is given no body and so relies on it too.
    // Like players sitting down or leaving, moves are ignored during a game.
    if (!app->ApplyTableMove(body, length)) {
        LogDropped(NTF_MOVED_TABLE, length, "move refused");
        return;
    }
    app->LoadChairPortraits();
    if (CChatHooks* chat = ChatView()) chat->OnTableMoved(body, length);
    if (CGameTableView* view = TableView()) view->OnUserMoveTable(body, length);
    if (CPlayerListHooks* list = PlayerView()) list->RefillSeatsAfterMove();
}

void CGameNotifyHandler::OnMemberAmulet(BYTE* body, size_t length) {
    if (CChatHooks* chat = ChatView()) chat->OnAmuletUsed(body, length);
    if (CGameTableView* view = TableView()) view->OnMemberAmulet(body, length);
}

void CGameNotifyHandler::OnNamesUpdate(BYTE* body, size_t length) {
    // The names have to be stored first: the two pane hooks get no body, so they can only learn
    // the new names from elsewhere.
    if (CGameApp* app = App()) app->UpdateChairNames(body, length);
    if (CChatHooks* chat = ChatView()) chat->OnNamesUpdate();
    if (CGameTableView* view = TableView()) view->OnNamesUpdate();
}

void CGameNotifyHandler::OnTableNotice(BYTE* body, size_t length) {
    if (CGameTableView* view = TableView()) view->OnTableNotice(body, length);
}

void CGameNotifyHandler::OnLotteryStart(BYTE* body, size_t length) {
    if (CGameTableView* view = TableView()) view->OnLotteryStart(body, length);
    if (CPlayerListHooks* list = PlayerView()) list->OnLotteryStart(body, length);
    if (CChatHooks* chat = ChatView()) chat->OnLotteryStart(body, length);
}

void CGameNotifyHandler::OnLotteryDraw(BYTE* body, size_t length) {
    if (CGameTableView* view = TableView()) view->OnLotteryDraw(body, length);
    if (CPlayerListHooks* list = PlayerView()) list->OnLotteryDraw(body, length);
    if (CChatHooks* chat = ChatView()) chat->OnLotteryDraw(body, length);
}

void CGameNotifyHandler::OnLotteryWon(BYTE* body, size_t length) {
    if (CGameTableView* view = TableView()) view->OnLotteryWon(body, length);
    if (CPlayerListHooks* list = PlayerView()) list->OnLotteryWon(body, length);
    if (CChatHooks* chat = ChatView()) chat->OnLotteryWon(body, length);
}

void CGameNotifyHandler::OnLotteryBroadcast(BYTE* body, size_t length) {
    if (CGameTableView* view = TableView()) view->OnLotteryBroadcast(body, length);
    if (CPlayerListHooks* list = PlayerView()) list->OnLotteryBroadcast(body, length);
    if (CChatHooks* chat = ChatView()) chat->OnLotteryBroadcast(body, length);
}

void CGameNotifyHandler::OnGainNotice(BYTE* body, size_t length) {
    if (CGameApp* app = App()) app->SetChairWealth(body, length);
    if (CPlayerListHooks* list = PlayerView()) list->UpdateAfterResult(body, length);
    if (CChatHooks* chat = ChatView()) chat->OnGainNotice(body, length);
}

void CGameNotifyHandler::OnSilverScoreUpdate(BYTE* body, size_t length) {
    CGameApp* app = App();
    // The application is called twice on purpose of order: the values are set before the player
    // list updates, and OnChairWealthSet runs only once the list has been told.
    if (app) app->SetChairWealthEx(body, length);
    if (CPlayerListHooks* list = PlayerView()) list->UpdateSilverAndScore(body, length);
    if (app) app->OnChairWealthSet(body, length);
}

void CGameNotifyHandler::OnOtherGameResult(BYTE* body, size_t length) {
    if (CGameApp* app = App()) app->AddChairScore(body, length);
    if (CPlayerListHooks* list = PlayerView()) list->UpdateScore(body, length);
    if (CChatHooks* chat = ChatView()) chat->OnOtherGameResult(body, length);
}

// ---- WM_NAVIGATE_PAGE's payload

char* NewNavigateCopy(const char* address) {
    size_t n = address ? strlen(address) : 0;
    char* copy = new char[n + 1];
    // Passing a null source to memcpy is not allowed even for zero bytes, so the copy is skipped
    // when there is nothing to copy.
    if (n) memcpy(copy, address, n);
    copy[n] = '\0';
    return copy;
}

// Counterpart of NewNavigateCopy: wParam must hold a pointer made there, and it must be released
// exactly once. Zero is harmless, as delete[] ignores a null pointer.
void FreeNavigatePageMessage(unsigned, WPARAM wParam, LPARAM) {
    delete[] reinterpret_cast<char*>(wParam);
}
