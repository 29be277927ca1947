// The player list on a headless main frame: the seed table's roster (own user 102 on chair 2 of table
// 4), a request sender whose answers a case scripts, a chat pane that records what it is told and a
// lobby window exposed in a temp runtime folder.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/lobby_messages.h"
#include "app/main_frame.h"
#include "app/mavo_app.h"
#include "app/game_requester.h"
#include "controls/slide_popup_dlg.h"
#include "panes/player_list_messages.h"
#include "panes/player_view.h"
#include "platform/base/clock.h"
#include "platform/display/headless.h"
#include "platform/ipc/ipc.h"
#include "tests/app/app_fixture.h"
#include "tests/support/notify_seeds.h"
#include "tests/support/recording_panes.h"
#include "tests/support/scripted_sender.h"

// Builds a player list on a main frame and records what leaves it: requests through the scripted
// sender, text put into the chat input, chat hook calls and refresh messages to a lobby window.
// SetUp seeds the roster, makes the frame, chat pane, view and lobby, and sends WM_TABLE_READY
// last, after which a case can act on the list. The recorders keep copies, so a case can inspect
// them after the call has returned. A menu runs a blocking loop of its own, so the tracked view
// ends it from a timer.
class CPanesTestApp : public CMavoApp {
public:
    ScriptedSender<CGameRequester> requester;
    // The requester and the connection are the same object, so traffic through either accessor
    // ends in one list.
    CGameRequester* GetRequester() override { return &requester; }

protected:
    CGameConnection* GetConnection() override { return &requester; }
};

// The chat pane's window: the texts WM_CHAT_SET_INPUT brought.
class CChatInputPane : public CWnd {
public:
    std::vector<std::string> inputs;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // wParam carries a pointer to a terminated string, which is copied at once. The message
        // stops here and does not reach the base class.
        if (message == WM_CHAT_SET_INPUT) {
            inputs.push_back(reinterpret_cast<const char*>(wParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The chat hooks the list calls, with their records kept.
class CChatRecorder : public RecordingChat {
public:
    explicit CChatRecorder(HookLog* log) : RecordingChat(log) {}
    std::vector<std::vector<BYTE>> calls, permissions;
    // Replaces the base recorder's handling and keeps the whole body, so a case can check it byte
    // by byte.
    void OnCallPlayer(const BYTE* body, size_t length) override { calls.emplace_back(body, body + length); }
    void AddWatchPermissionLine(const BYTE* body, size_t length) override {
        permissions.emplace_back(body, body + length);
    }
};

// The game's list, with the menus it opens seen from outside: the popup handle of WM_INITMENUPOPUP and,
// when a case asks, a click on one of its items from a timer of the menu's own loop.
class CTrackedPlayerView : public CPlayerView {
public:
    HMENU lastPopup = nullptr;
    int clickPosition = -1;  // the item a scripted click chooses; -1 none (the menu is cancelled)
    int menusOpened = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Arrives just before a popup is shown, while the code that opened it is about to block. A
        // timer without a window is still dispatched by the menu's loop, which lets the script run
        // there.
        if (message == WM_INITMENUPOPUP) {
            lastPopup = reinterpret_cast<HMENU>(wParam);
            ++menusOpened;
            // A timer callback has no argument for an object, so the view is handed over through
            // this static.
            s_active = this;
            ::SetTimer(nullptr, 0, 30, &CTrackedPlayerView::Script);
        }
        return CPlayerView::WindowProc(message, wParam, lParam);
    }

private:
    // Fires once, as the timer is removed first. If no click is wanted, or the position has no
    // item, the menu is ended; otherwise its loop would keep the test waiting.
    static void Script(HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        CTrackedPlayerView* view = s_active;
        if (!view) return;
        RECT item{};
        HWND root = ::GetAncestor(view->GetSafeHwnd(), GA_ROOT);
        POINT origin{0, 0};
        ::ClientToScreen(root, &origin);
        if (view->clickPosition < 0 || !::GetMenuItemRect(nullptr, view->lastPopup, view->clickPosition, &item)) {
            ::EndMenu();
            return;
        }
        // The item's rectangle is in screen coordinates and the mouse events go to the root
        // window, so its client origin is subtracted. An item from 100 to 180 with the origin at
        // 20 is clicked at 140 - 20 = 120.
        POINT p{(item.left + item.right) / 2 - origin.x, (item.top + item.bottom) / 2 - origin.y};
        ::DisplayMouseEvent(root, WM_MOUSEMOVE, p, 0);
        ::DisplayMouseEvent(root, WM_LBUTTONDOWN, p, MK_LBUTTON);
        ::DisplayMouseEvent(root, WM_LBUTTONUP, p, 0);
    }
    static inline CTrackedPlayerView* s_active = nullptr;
};

class CPanesFrame : public CMainFrame {
public:
    // Sets the frame's inherited pointers without its usual pane creation. The view is stored
    // twice, once as a pane and once as the player list.
    void Wire(CWnd* chatPane, CChatHooks* chat, CPlayerView* view) {
        m_chatPane = chatPane;
        m_chatView = chat;
        m_playerPane = view;
        m_playerView = view;
    }
};

// The lobby: the messages posted to it.
class CLobbyWindow : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> refreshes;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_LOBBY_REFRESH_USER) refreshes.emplace_back(wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Reads four bytes in the machine's own order. A record too short for them gives 0, the same as a
// stored zero.
inline int Word(const std::vector<BYTE>& record, size_t offset) {
    int value = 0;
    if (offset + 4 <= record.size()) memcpy(&value, record.data() + offset, 4);
    return value;
}

// Unset fields are zero. A name as long as its field fills it without a terminator, while the
// title is cut and terminated. User 500 gets score 5000 and silver 50000.
inline USER_RECORD MakeUser(int userId, int chair, bool onlooker, const std::string& name) {
    USER_RECORD user{};
    user.userId = userId;
    user.chair = chair;
    user.onlooker = onlooker ? 1 : 0;
    memcpy(user.userName, name.data(), std::min(name.size(), sizeof user.userName));
    snprintf(user.levelTitle, sizeof user.levelTitle, "%s", "新手");
    user.score = userId * 10;
    user.silver = userId * 100;
    return user;
}

class PlayerListTest : public AppFolderTest {
protected:
    void SetUp() override {
        AppFolderTest::SetUp();
        CSlidePopupDlg::ResetStatics();
        SESSION_ARGS args;
        args.userId = 102;
        args.tableNo = 4;
        args.chairNo = 2;
        // The two room flags are read here, so a derived fixture must set them before this SetUp
        // runs.
        args.roomOptionsA = m_silverRoom ? ROOMA_SILVER : 0;
        args.roomOptionsB = m_anonymous ? ROOMB_ANONYMOUS : 0;
        Roster().SetSession(args);
        std::vector<BYTE> snapshot = SeedLobbySnapshot();
        ASSERT_TRUE(Roster().LoadLobbySnapshot(snapshot.data(), snapshot.size()));
        // The seed users with values of their own: score id x 10, silver id x 100.
        for (int chair = 0; chair < 4; ++chair) {
            // The seed must fill chairs 0 to 3, because each record is used without a null check.
            // User 102 ends with score 1020 and silver 10200.
            USER_RECORD* user = Roster().GetChairRecord(chair);
            user->score = user->userId * 10;
            user->silver = user->userId * 100;
            user->portrait = 3;
            snprintf(user->levelTitle, sizeof user->levelTitle, "%s", "新手");
        }
        m_frame = new CPanesFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "mavo", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700)));
        m_app.m_pMainWnd = m_frame;
        ASSERT_TRUE(m_chatPane.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD, 0, 0, 10, 10, m_frame->GetSafeHwnd(),
                                        nullptr));
        m_view = new CTrackedPlayerView;
        ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 300), m_frame,
                                   AFX_IDW_PANE_FIRST + 2, nullptr));
        // Called by hand because the view is created directly and no frame does the initial update
        // for it.
        m_view->OnInitialUpdate();
        m_frame->Wire(&m_chatPane, &m_chat, m_view);
        ASSERT_TRUE(m_lobby.CreateEx(0, AfxRegisterWndClass(0), "lobby", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        // The handle exists only once the lobby window does, so the session is set a second time
        // with it, carrying the same room flags.
        DWORD handle = ExposeWindow(m_lobby.GetSafeHwnd());
        SESSION_ARGS withLobby = Roster().GetSession();
        withLobby.lobbyWnd = static_cast<int>(handle);
        withLobby.roomOptionsA = args.roomOptionsA;
        withLobby.roomOptionsB = args.roomOptionsB;
        Roster().SetSession(withLobby);
        m_view->SendMessage(WM_TABLE_READY);
    }
    void TearDown() override {
        // Delivers what is still posted while the windows it is meant for exist.
        Pump();
        m_app.m_pMainWnd = nullptr;
        if (m_frame) m_frame->DestroyWindow();
        // The lobby has no parent, so destroying the frame does not take it along.
        if (m_lobby.GetSafeHwnd()) m_lobby.DestroyWindow();
        CSlidePopupDlg::ResetStatics();
        AppFolderTest::TearDown();
    }
    static void Pump() { PumpMessages(); }
    CSessionRoster& Roster() { return m_app.GetRoster(); }
    CColumnListCtrl& List() { return m_view->GetList(); }
    // The rows' user ids, in order.
    std::vector<int> Rows() {
        std::vector<int> ids;
        for (int i = 0; i < List().GetItemCount(); ++i) ids.push_back(static_cast<int>(List().GetItemData(i)));
        return ids;
    }
    // The row is looked up at each call, so the result stays right after the list has been sorted
    // or refilled.
    std::string Cell(int userId, const char* column) { return m_view->GetCell(m_view->FindRow(userId), column); }

    bool m_silverRoom = false;
    bool m_anonymous = false;
    // Declared before the application and the windows, so it is set up before them and torn down
    // after them.
    ScopedHeadlessDisplay m_display;
    CPanesTestApp m_app;
    CPanesFrame* m_frame = nullptr;
    CTrackedPlayerView* m_view = nullptr;
    CChatInputPane m_chatPane;
    HookLog m_log;
    // Keeps the address of m_log, which therefore has to be declared first.
    CChatRecorder m_chat{&m_log};
    CLobbyWindow m_lobby;
};
