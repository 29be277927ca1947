// Recording doubles of every pane hook the notification handlers call, and a main frame that answers
// them. Each call appends "<pane>.<hook>" (with ":<length>" for bodies) to one shared log, so a test
// sees which hooks ran and in which order.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "app/card_board_hooks.h"
#include "app/chat_hooks.h"
#include "app/main_frame.h"
#include "app/game_table_view.h"
#include "app/player_list_hooks.h"
#include "app/score_panel_hooks.h"
#include "app/seat_panel_hooks.h"
#include "app/session_records.h"

// The log that a set of doubles shares. They keep a plain pointer to it, so it must outlive them.
// Entries stay in call order across panes, which is what lets a test compare the order of a chat
// hook and a table hook.
struct HookLog {
    std::vector<std::string> calls;
    void Add(const std::string& call) { calls.push_back(call); }
    void Add(const char* pane, const char* hook, size_t length) {
        calls.push_back(std::string(pane) + "." + hook + ":" + std::to_string(length));
    }
    // The calls without the length suffix.
    std::vector<std::string> Names() const {
        // Cuts each entry at its first colon, whatever follows it: "table.StartViewTimer:5@1000"
        // becomes "table.StartViewTimer". An entry without a colon is kept whole, because find
        // returns npos and substr then takes the rest of the string.
        std::vector<std::string> names;
        for (const std::string& c : calls) names.push_back(c.substr(0, c.find(':')));
        return names;
    }
    // Compares with the shortened names, so a name passed with a suffix, such as
    // "table.OnUserLeave:2", finds nothing. To check the chair, length or id as well, search calls
    // directly.
    bool Has(const std::string& name) const {
        for (const std::string& n : Names())
            if (n == name) return true;
        return false;
    }
};

// Defines one body hook that logs its own name and the length and ignores the bytes. #hook turns
// the method name into text, so a renamed hook changes its log entry too, and override makes the
// build fail if the base has no such virtual. The class using it must have a member m_log.
#define MAVO_RECORD_BODY(pane, hook) \
    void hook(const BYTE* body, size_t length) override { (void)body, m_log->Add(pane, #hook, length); }

class RecordingCardBoard : public CCardBoardHooks {
public:
    explicit RecordingCardBoard(HookLog* log) : m_log(log) {}
    void ShowTrumpCall() override { m_log->Add("board.ShowTrumpCall"); }
    void UpdateCallButtons() override { m_log->Add("board.UpdateCallButtons"); }
    MAVO_RECORD_BODY("board", OnCounterCall)
    HookLog* m_log;
};

class RecordingSeatPanel : public CSeatPanelHooks {
public:
    explicit RecordingSeatPanel(HookLog* log) : m_log(log) {}
    void StartBankerClock() override { m_log->Add("seats.StartBankerClock"); }
    HookLog* m_log;
};

class RecordingTableView : public CGameTableView {
public:
    // The nested board and seat doubles get the same log as the table, so their entries interleave
    // with the table's in true call order.
    explicit RecordingTableView(HookLog* log) : CGameTableView(0), m_log(log), m_board(log), m_seats(log) {}
    ~RecordingTableView() override = default;

    MAVO_RECORD_BODY("table", OnSystemMessage)
    void ResetTable() override { m_log->Add("table.ResetTable"); }
    void OnUserLeave(const USER_RECORD& r) override { m_log->Add("table.OnUserLeave:" + std::to_string(r.chair)); }
    // The suffix here is the chair, not a body length; Names() removes it just the same.
    void OnUserSitDown(const USER_RECORD& r) override {
        m_log->Add("table.OnUserSitDown:" + std::to_string(r.chair));
    }
    MAVO_RECORD_BODY("table", OnTableSnapshot)
    MAVO_RECORD_BODY("table", OnSilverChange)
    MAVO_RECORD_BODY("table", OnClothesChange)
    MAVO_RECORD_BODY("table", OnMembershipChange)
    MAVO_RECORD_BODY("table", OnUserMoveTable)
    MAVO_RECORD_BODY("table", OnMemberAmulet)
    void OnNamesUpdate() override { m_log->Add("table.OnNamesUpdate"); }
    MAVO_RECORD_BODY("table", OnTableNotice)
    MAVO_RECORD_BODY("table", OnLotteryStart)
    MAVO_RECORD_BODY("table", OnLotteryDraw)
    MAVO_RECORD_BODY("table", OnLotteryWon)
    MAVO_RECORD_BODY("table", OnLotteryBroadcast)
    MAVO_RECORD_BODY("table", OnPlayerStart)
    MAVO_RECORD_BODY("table", OnRoundStart)
    MAVO_RECORD_BODY("table", OnRoundResult)
    MAVO_RECORD_BODY("table", OnPointsUpdate)
    MAVO_RECORD_BODY("table", OnWatchPermission)
    MAVO_RECORD_BODY("table", OnCardsPlayed)
    MAVO_RECORD_BODY("table", OnThrowFailed)
    MAVO_RECORD_BODY("table", OnWatchedHand)
    MAVO_RECORD_BODY("table", OnBottomBuried)
    void OnBankerSet(const BYTE* body, size_t length) override {
        m_log->Add("table", "OnBankerSet", length);
        // The int at offset 20 is kept so that a test can see the body's contents arrived, which
        // the logged length can't show. It ends at byte 24, hence the length check; a shorter body
        // is logged but leaves m_bankerCount as it was.
        if (length >= 24) memcpy(&m_bankerCount, body + 20, 4);
    }
    void OnPlayStart() override { m_log->Add("table.OnPlayStart"); }
    MAVO_RECORD_BODY("table", OnOfflineFlags)
    void ShowSeatBubble(int pos) override { m_log->Add("table.ShowSeatBubble:" + std::to_string(pos)); }
    // BOOL is an int, so TRUE is logged as ":1" and FALSE as ":0".
    void ShowWaitBanner(BOOL show) override { m_log->Add("table.ShowWaitBanner:" + std::to_string(show)); }
    void OnAutoPlayOn() override { m_log->Add("table.OnAutoPlayOn"); }
    void KillWaitTimer() override { m_log->Add("table.KillWaitTimer"); }
    // Records the request without starting a timer. Id 5 with 1000 ms is logged as
    // "table.StartViewTimer:5@1000".
    void StartViewTimer(UINT_PTR id, UINT ms) override {
        m_log->Add("table.StartViewTimer:" + std::to_string(id) + "@" + std::to_string(ms));
    }
    // Answers from m_dealing, which a test sets beforehand, and leaves no log entry. The two pane
    // getters below are silent as well, so merely looking up a pane doesn't disturb an expected
    // call list.
    BOOL IsDealing() override { return m_dealing; }
    void RefreshPane() override { m_log->Add("table.RefreshPane"); }
    CCardBoardHooks* GetCardBoard() override { return &m_board; }
    CSeatPanelHooks* GetSeatPanel() override { return &m_seats; }

    HookLog* m_log;
    RecordingCardBoard m_board;
    RecordingSeatPanel m_seats;
    BOOL m_dealing = FALSE;
    // Holds -99 until OnBankerSet gets a body of at least 24 bytes, so an untouched field differs
    // from a count of 0.
    int m_bankerCount = -99;
};

class RecordingChat : public CChatHooks {
public:
    explicit RecordingChat(HookLog* log) : m_log(log) {}
    MAVO_RECORD_BODY("chat", OnSystemMessage)
    MAVO_RECORD_BODY("chat", OnCallPlayer)
    MAVO_RECORD_BODY("chat", OnPlayerSay)
    MAVO_RECORD_BODY("chat", OnChatNotice)
    void OnPlayerLeaveTable(const USER_RECORD& r) override {
        m_log->Add("chat.OnPlayerLeaveTable:" + std::to_string(r.chair));
    }
    void OnPlayerEnterTable(const USER_RECORD& r) override {
        m_log->Add("chat.OnPlayerEnterTable:" + std::to_string(r.chair));
    }
    // Lookers are logged by user id, whereas the table enter and leave hooks above log the chair.
    void OnLookerLeave(const USER_RECORD& r) override { m_log->Add("chat.OnLookerLeave:" + std::to_string(r.userId)); }
    MAVO_RECORD_BODY("chat", OnRandomTable)
    MAVO_RECORD_BODY("chat", OnSilverNotice)
    MAVO_RECORD_BODY("chat", OnNewClothes)
    MAVO_RECORD_BODY("chat", OnMembershipChange)
    MAVO_RECORD_BODY("chat", OnTableMoved)
    MAVO_RECORD_BODY("chat", OnAmuletUsed)
    void OnNamesUpdate() override { m_log->Add("chat.OnNamesUpdate"); }
    MAVO_RECORD_BODY("chat", OnLotteryStart)
    MAVO_RECORD_BODY("chat", OnLotteryDraw)
    MAVO_RECORD_BODY("chat", OnLotteryWon)
    MAVO_RECORD_BODY("chat", OnLotteryBroadcast)
    MAVO_RECORD_BODY("chat", OnGainNotice)
    MAVO_RECORD_BODY("chat", OnOtherGameResult)
    MAVO_RECORD_BODY("chat", AddPlayerStartLine)
    MAVO_RECORD_BODY("chat", AddRoundStartLine)
    MAVO_RECORD_BODY("chat", AddWatchPermissionLine)
    MAVO_RECORD_BODY("chat", AddBankerLines)
    void SetSeatBubbleText(int pos, const char* text) override {
        m_log->Add("chat.SetSeatBubbleText:" + std::to_string(pos));
        // Assigning to a std::string copies the text, so it can be checked after the caller's
        // buffer is gone. The pointer must not be null. The log entry holds just the position.
        m_lastBubble = text;
    }
    HookLog* m_log;
    std::string m_lastBubble;
};

class RecordingPlayerList : public CPlayerListHooks {
public:
    explicit RecordingPlayerList(HookLog* log) : m_log(log) {}
    MAVO_RECORD_BODY("players", OnSystemMessage)
    void RemoveUserRow(const USER_RECORD& r) override { m_log->Add("players.RemoveUserRow:" + std::to_string(r.chair)); }
    void AddUserRow(const USER_RECORD& r) override { m_log->Add("players.AddUserRow:" + std::to_string(r.chair)); }
    // Like the chat's OnLookerLeave, this logs the user id, while the row hooks above log the
    // chair.
    void RemoveWatcher(const USER_RECORD& r) override {
        m_log->Add("players.RemoveWatcher:" + std::to_string(r.userId));
    }
    void RefillSeats() override { m_log->Add("players.RefillSeats"); }
    MAVO_RECORD_BODY("players", RefreshUserInfoList)
    MAVO_RECORD_BODY("players", UpdateSilver)
    MAVO_RECORD_BODY("players", OnClothesChange)
    MAVO_RECORD_BODY("players", OnMembershipChange)
    void RefillSeatsAfterMove() override { m_log->Add("players.RefillSeatsAfterMove"); }
    MAVO_RECORD_BODY("players", OnLotteryStart)
    MAVO_RECORD_BODY("players", OnLotteryDraw)
    MAVO_RECORD_BODY("players", OnLotteryWon)
    MAVO_RECORD_BODY("players", OnLotteryBroadcast)
    MAVO_RECORD_BODY("players", UpdateAfterResult)
    MAVO_RECORD_BODY("players", UpdateSilverAndScore)
    MAVO_RECORD_BODY("players", UpdateScore)
    MAVO_RECORD_BODY("players", UpdateRoundResult)
    void ShowWatchAskPopup(int asker) override { m_log->Add("players.ShowWatchAskPopup:" + std::to_string(asker)); }
    void ShowQuitAskPopup(int asker, const char* reason) override {
        m_log->Add("players.ShowQuitAskPopup:" + std::to_string(asker));
        // The reason is copied here and kept out of the log; a later popup overwrites it.
        m_lastReason = reason;
    }
    HookLog* m_log;
    std::string m_lastReason;
};

class RecordingScorePanel : public CScorePanelHooks {
public:
    explicit RecordingScorePanel(HookLog* log) : m_log(log) {
        // Both arrays start at 7 rather than 0, so a test can tell entries that were cleared from
        // entries nobody wrote to.
        for (int& v : m_history) v = 7;
        for (int& v : m_totals) v = 7;
    }
    void ClearPointCards() override { m_log->Add("score.ClearPointCards"); }
    // Hands out the array itself, so writes through the pointer show up in m_history. It has
    // kScoreHistoryInts entries and GetRoundTotals' array has kScoreTotalInts; callers must stay
    // within those sizes.
    int* GetRoundHistory() override { return m_history; }
    int* GetRoundTotals() override { return m_totals; }
    void FillScoreList(int redraw) override { m_log->Add("score.FillScoreList:" + std::to_string(redraw)); }
    // Reports success for whatever text is asked for, so callers take their link-found path. The
    // text is kept in m_clicked.
    BOOL ClickLinkByText(const char* text) override {
        m_log->Add("score.ClickLinkByText");
        m_clicked = text;
        return TRUE;
    }
    // Null until a test assigns m_page, so by default callers see a panel without a page window.
    HWND GetPageWindow() override { return m_page; }
    HookLog* m_log;
    int m_history[kScoreHistoryInts];
    int m_totals[kScoreTotalInts];
    std::string m_clicked;
    HWND m_page = nullptr;
};

#undef MAVO_RECORD_BODY

// A main frame whose panes are the recording doubles (any of them may be left out).
class RecordingFrame : public CMainFrame {
public:
    // The base's pane pointers are aimed at this object's own members, so code that reaches the
    // panes through the main frame lands in the doubles. All four share one log.
    explicit RecordingFrame(HookLog* log)
        : m_table(log), m_chat(log), m_players(log), m_score(log) {
        m_tableView = &m_table;
        m_chatView = &m_chat;
        m_playerView = &m_players;
        m_scorePanel = &m_score;
    }
    // Clears the frame's pointer but leaves m_chat alive, so a test can run handlers without a
    // chat pane and then confirm that no "chat." entry was logged.
    void DropChat() { m_chatView = nullptr; }

    RecordingTableView m_table;
    RecordingChat m_chat;
    RecordingPlayerList m_players;
    RecordingScorePanel m_score;
};
