// The game's chat pane in a main frame on a headless display: a seated table (own user 102 on chair
// 2 of table 4, users 100..103, onlooker 500), a request sender that records the chat requests, a
// table pane that records its bubbles, a recording opener and the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstring>
#include <mutex>
#include <string>

#include <vector>

#include "app/game_requester.h"
#include "app/game_table_view.h"
#include "app/main_frame.h"
#include "app/main_frame_panes.h"
#include "app/mavo_app.h"
#include "panes/chat_view.h"
#include "panes/chat_view2.h"
#include "platform/base/clock.h"
#include "platform/base/url.h"
#include "platform/display/headless.h"
#include "res/table_dialogs.h"
#include "tests/app/app_fixture.h"
#include "tests/support/notify_seeds.h"

class CChatRequester : public CGameRequester {
public:
    std::vector<std::pair<DWORD, std::string>> sent;
    BOOL SendChat(const char* text) override {
        sent.emplace_back(REQ_CHAT, text ? text : "");
        return TRUE;
    }
    BOOL SendChatAlt(const char* text) override {
        sent.emplace_back(REQ_CHAT_ALT, text ? text : "");
        return TRUE;
    }
};

class CChatTestApp : public CMavoApp {
public:
    CChatRequester requester;
    CGameRequester* GetRequester() override { return &requester; }
    void SetMainWindow(CWnd* window) { m_pMainWnd = window; }

protected:
    CGameConnection* GetConnection() override { return &requester; }
};

// The table pane: which bubbles it was asked to show, and which it says are showing.
class CBubbleTable : public CGameTableView {
    DECLARE_DYNCREATE(CBubbleTable)
public:
    CBubbleTable() : CGameTableView(IDD_TABLE_VIEW) {}
    void ShowSeatBubble(int viewPos) override { shown.push_back(viewPos); }
    BOOL IsSeatBubbleShown(int viewPos) override { return viewPos >= 0 && viewPos < 4 && showing[viewPos]; }
    std::vector<int> shown;
    bool showing[4] = {};
};

// What the opener was asked to start, from any thread.
class RecordingSpawner {
public:
    RecordingSpawner() {
        m_previous = SetUrlSpawner([this](const std::vector<std::string>& argv) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_calls.push_back(argv);
            return true;
        });
    }
    ~RecordingSpawner() { SetUrlSpawner(m_previous); }
    std::vector<std::vector<std::string>> Calls() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_calls;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.clear();
    }
    // Waits (really) until `count` calls came, at most two seconds.
    bool WaitFor(size_t count) {
        for (int i = 0; i < 400; ++i) {
            if (Calls().size() >= count) return true;
            usleep(5000);
        }
        return false;
    }

private:
    std::mutex m_lock;
    std::vector<std::vector<std::string>> m_calls;
    UrlSpawner m_previous;
};

class ChatPaneTest : public AppFolderTest {
protected:
    void SetUp() override {
        AppFolderTest::SetUp();
        m_previousClock = SetClock(&m_clock);
        Seat(false, 0);
        MAIN_FRAME_PANES panes;
        panes.tableView = RUNTIME_CLASS(CBubbleTable);
        panes.operateView = RUNTIME_CLASS(CChatView2);
        panes.scorePanel = RUNTIME_CLASS(CChatView2);
        panes.playerView = RUNTIME_CLASS(CChatView2);
        panes.chatView = RUNTIME_CLASS(CChatView);
        panes.chatFallback = RUNTIME_CLASS(CChatView2);
        SetMainFramePanes(panes);
        m_frame = new CMainFrame;
        CCreateContext context;
        ASSERT_TRUE(m_frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW, nullptr, &context));
        m_frame->MoveWindow(0, 0, 1024, 768);
        m_frame->ShowWindow(SW_SHOW);
        m_app.SetMainWindow(m_frame);
        m_frame->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        Pump();
        m_chat = dynamic_cast<CChatView*>(m_frame->GetChatPane());
        ASSERT_NE(m_chat, nullptr);
        m_table = dynamic_cast<CBubbleTable*>(m_frame->GetTableView());
        ASSERT_NE(m_table, nullptr);
        ASSERT_NE(m_chat->GetDisplay().GetSafeHwnd(), nullptr);
        ASSERT_NE(m_chat->GetInputBox().GetSafeHwnd(), nullptr);
        // The build's emoticons (a lobby would have them in its face folder).
        m_chat->SetFaceFolder(CHAT_SHARE_FACES "/");
    }
    void TearDown() override {
        m_app.SetMainWindow(nullptr);
        if (m_frame) m_frame->DestroyWindow();
        Pump();
        AfxDeleteTempMaps();
        SetMainFramePanes(MAIN_FRAME_PANES{});
        SetClock(m_previousClock);
        AppFolderTest::TearDown();
    }
    // The seed table; `anonymous` makes the room hide its seating; `onlooker` seats the own user as one.
    void Seat(bool anonymous, int onlooker) {
        SESSION_ARGS args;
        args.userId = onlooker ? 500 : 102;
        args.tableNo = 4;
        args.chairNo = onlooker ? 1 : 2;
        args.gameId = 7;
        args.onlooker = onlooker;
        m_app.GetRoster().SetSession(args);
        std::vector<BYTE> snapshot = SeedLobbySnapshot();
        LOBBY_ROOM_INFO* room = reinterpret_cast<LOBBY_ROOM_INFO*>(snapshot.data());
        strcpy(room->areaName, "江南");
        strcpy(room->roomName, "新手房");
        room->optionsB = anonymous ? ROOMB_ANONYMOUS : 0;
        ASSERT_TRUE(m_app.GetRoster().LoadLobbySnapshot(snapshot.data(), snapshot.size()));
    }
    static void Pump() {
        MSG msg;
        for (int guard = 0; guard < 10000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
            if (msg.hwnd && CWnd::WalkPreTranslateTree(::GetAncestor(msg.hwnd, GA_ROOT), &msg)) continue;
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    // The display's text with its line ends as '\n' (a picture reads as a blank).
    std::string Text() {
        CString text;
        m_chat->GetDisplay().GetWindowText(text);
        std::string out;
        for (const char* p = text; *p; ++p) {
            if (*p == '\r') {
                out += '\n';
                if (p[1] == '\n') ++p;
            } else {
                out += *p;
            }
        }
        return out;
    }
    // What was appended since the last call.
    std::string Added() {
        std::string all = Text();
        std::string added = all.size() >= m_seen ? all.substr(m_seen) : all;
        m_seen = all.size();
        return added;
    }
    void Type(const std::string& text) {
        m_chat->SendMessage(WM_CHAT_SET_INPUT, reinterpret_cast<WPARAM>(text.c_str()), 0);
    }
    std::string Input() {
        CString text;
        m_chat->GetInputBox().GetWindowText(text);
        return static_cast<LPCSTR>(text);
    }
    // Enter in the input box, as the player gives it.
    void PressKey(UINT key) {
        m_chat->GetInputBox().SetFocus();
        m_display->Key(m_frame->GetSafeHwnd(), key);
        Pump();
    }

    ScopedHeadlessDisplay m_display;
    ManualClock m_clock{100000};
    IClock* m_previousClock = nullptr;
    CChatTestApp m_app;
    CMainFrame* m_frame = nullptr;
    CChatView* m_chat = nullptr;
    CBubbleTable* m_table = nullptr;
    size_t m_seen = 0;
};
