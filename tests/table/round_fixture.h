// A table view in a main frame, headless, on the manual clock, fed through the real dispatcher
// (CMavoNotifyHandler::OnNotify) with bodies from the builders below; its requests go to a scripted
// sender, its sounds to a recording player, the commands it gets are recorded. The table of
// tests/support/notify_seeds.h: own chair 2 (user 102), users 100..103.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <map>
#include <vector>

#include "app/game_requester.h"
#include "app/main_frame.h"
#include "app/mavo_app.h"
#include "app/mavo_notify_handler.h"
#include "app/notify_ids.h"
#include "app/round_state.h"
#include "app/score_panel_hooks.h"
#include "app/sounds.h"
#include "platform/base/clock.h"
#include "platform/display/headless.h"
#include "rules/game_helpers.h"
#include "rules/records.h"
#include "table/result_dlg.h"
#include "table/table_view.h"
#include "tests/support/notify_seeds.h"
#include "tests/support/scripted_sender.h"

// Answers from `answers` by request id when nothing is scripted: plays are taken (the right neighbour
// next), burials too, unless a test says otherwise.
class RoundRequester : public ScriptedSender<CGameRequester> {
public:
    // The play reply carries 1 in its first int, the chair that plays after own chair 2. A burial
    // is answered with a default Scripted.
    RoundRequester() {
        std::vector<BYTE> play = Zeros(kPlayReplyBytes);
        PutInt(play, 0, 1);
        answers[REQ_PLAY_CARDS] = WithData(RC_OK, play);
        answers[REQ_BURY_BOTTOM] = Scripted{};
    }
    BOOL SendRequest(std::string& text, DWORD requestId, DWORD* length, const BYTE* data, DWORD* replyCode,
                     BYTE** replyData, BOOL wait) override {
        // The default is used just when the script is empty, so answers queued by a test come
        // first. It is copied, so it serves the next request too; an id without a default goes on
        // with the empty script.
        if (script.empty() && answers.count(requestId)) script.push_back(answers[requestId]);
        return ScriptedSender<CGameRequester>::SendRequest(text, requestId, length, data, replyCode, replyData, wait);
    }
    std::map<DWORD, Scripted> answers;
};

class RoundApp : public CMavoApp {
public:
    // The program's code asks the app for its requester, so this override leads its requests to
    // the scripted one.
    CGameRequester* GetRequester() override { return &requester; }
    RoundRequester requester;
};

class RoundSounds : public ISoundPlayer {
public:
    // Records the id and plays nothing.
    void PlayResource(UINT id, DWORD) override { played.push_back(id); }
    int Count(UINT id) const { return static_cast<int>(std::count(played.begin(), played.end(), id)); }
    std::vector<UINT> played;
};

// The view with the commands it receives recorded.
class RoundView : public CTableView {
public:
    // Recorded before the view acts on the command, so commands it triggers in turn come later in
    // the list. Entry i of commandTimes belongs to entry i of commands.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.push_back(LOWORD(wParam));
        commandTimes.push_back(GetTickCount());
        return CTableView::OnCommand(wParam, lParam);
    }
    void OnAutoPlayOn() override {
        ++autoPlayOn;
        CTableView::OnAutoPlayOn();
    }
    std::vector<DWORD> commandTimes;
    int autoPlayOn = 0;
    int CountCommand(UINT id) const { return static_cast<int>(std::count(commands.begin(), commands.end(), id)); }
    std::vector<UINT> commands;
};

// The score panel's history and totals, and what was asked of it.
class RoundScorePanel : public CScorePanelHooks {
public:
    void ClearPointCards() override { ++cleared; }
    // The caller gets the panel's own array, so what the program writes there can be read by the
    // test.
    int* GetRoundHistory() override { return history; }
    int* GetRoundTotals() override { return totals; }
    void FillScoreList(int redraw) override { fills.push_back(redraw); }
    BOOL ClickLinkByText(const char*) override { return FALSE; }
    HWND GetPageWindow() override { return nullptr; }
    int history[kScoreHistoryInts]{};
    int totals[kScoreTotalInts]{};
    std::vector<int> fills;
    int cleared = 0;
};

// A main frame whose score panel is the recording one.
class RoundFrame : public CMainFrame {
public:
    CScorePanelHooks* GetScorePanel() override { return &score; }
    RoundScorePanel score;
};

// Hands are lists of 33 slots with -1 for an empty one: {5, 9} gives 5, 9 and 31 times -1. At most
// 33 cards may be given.
inline std::vector<int> Cards33(std::initializer_list<int> cards) {
    std::vector<int> list(33, -1);
    int i = 0;
    for (int c : cards) list[i++] = c;
    return list;
}

// NTF_CARDS_PLAYED: `fives[kind][chair]` kind-major as the server sends them.
struct PlayedBody {
    int chair = 0;
    int next = 0;
    int complete = 0;
    int left = 0;
    int leadType = 1;
    int first = 0;
    int fives[4][4]{};
    std::vector<int> cards;
    // A head of 212 bytes is followed by 4 bytes for each card, so three cards make 224 bytes.
    // Fields not written here stay 0.
    std::vector<BYTE> Build() const {
        std::vector<BYTE> b = Zeros(212 + 4 * cards.size());
        PutInt(b, 4, chair);
        PutInt(b, 8, next);
        PutInt(b, 12, complete);
        PutInt(b, 20, left);
        PutInt(b, 56, leadType);
        PutInt(b, 60, first);
        // Each kind takes 32 bytes though its four chairs fill only 16. Kind 1 of chair 2 is at 80
        // + 32 + 8 = 120.
        for (int kind = 0; kind < 4; ++kind)
            for (int c = 0; c < 4; ++c) PutInt(b, 80 + 32 * kind + 4 * c, fives[kind][c]);
        // The count sits right before the cards and is taken from the list, so the two cannot
        // disagree.
        PutInt(b, 208, static_cast<int>(cards.size()));
        for (size_t i = 0; i < cards.size(); ++i) PutInt(b, 212 + 4 * i, cards[i]);
        return b;
    }
};

class RoundTest : public ::testing::Test {
protected:
    // Derived fixtures override this and RoomOptionsB to change the seat or the room; SetUp reads
    // both.
    virtual bool Onlooker() const { return false; }
    virtual int RoomOptionsB() const { return 0; }
    // The seed table's lobby snapshot in a room with those options.
    std::vector<BYTE> LobbySnapshot() const {
        LOBBY_SNAPSHOT s;
        s.room.optionsB = RoomOptionsB();
        s.table.tableNo = 4;
        for (int chair = 0; chair < 4; ++chair) {
            USER_RECORD user{};
            user.userId = 100 + chair;
            user.chair = chair;
            std::string name = "玩家" + std::to_string(100 + chair);
            // Copies no terminator; the record was zeroed, so the rest of the field ends the name.
            memcpy(user.userName, name.data(), name.size());
            s.players.push_back(user);
        }
        USER_RECORD looker{};
        looker.userId = 500;
        // The onlooker sits at chair 2 as well, so a test sees the table from the same side as
        // player or as onlooker.
        looker.chair = 2;
        looker.onlooker = 1;
        memcpy(looker.userName, "看客", 4);
        s.onlookers.push_back(looker);
        return WriteLobbySnapshot(s);
    }

    void SetUp() override {
        // Clock and sound player are exchanged before any window exists, so that everything
        // started later uses them. TearDown puts them back last, after the frame is gone.
        m_oldClock = SetClock(&m_clock);
        m_oldSounds = SetSoundPlayer(&m_sounds);
        SESSION_ARGS args;
        args.userId = Onlooker() ? 500 : 102;
        args.tableNo = 4;
        args.chairNo = 2;
        args.onlooker = Onlooker() ? 1 : 0;
        m_app.GetRoster().SetSession(args);
        std::vector<BYTE> snapshot = LobbySnapshot();
        ASSERT_TRUE(m_app.GetRoster().LoadLobbySnapshot(snapshot.data(), snapshot.size()));
        m_app.requester.SetApp(&m_app);
        m_frame = new RoundFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "mavo", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1100, 800)));
        m_view = new RoundView;
        ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1024, 768), m_frame,
                                   AFX_IDW_PANE_FIRST, nullptr));
        m_frame->SetActiveView(m_view);
        m_app.m_pMainWnd = m_frame;
        ASSERT_EQ(m_frame->GetTableView(), m_view);
        m_app.requester.SetTableHooks(m_view);
        // Comes after the lobby snapshot and the view, since the seats are filled from the one and
        // belong to the other.
        m_view->GetSeats().LoadSeats();
    }
    void TearDown() override {
        // Cleared first, so that the app holds no pointer to a window being destroyed.
        m_app.m_pMainWnd = nullptr;
        // The frame is null if SetUp stopped early. It is not deleted here, because an MFC frame
        // deletes itself once its window is destroyed.
        if (m_frame) m_frame->DestroyWindow();
        SetSoundPlayer(m_oldSounds);
        SetClock(m_oldClock);
    }

    CRoundState& State() { return m_app.GetRoundState(); }
    CSeatPanel& Seats() { return m_view->GetSeats(); }
    CCardBoard& Board() { return m_view->GetBoard(); }
    std::vector<Sent>& SentRequests() { return m_app.requester.sent; }
    int CountSent(DWORD id) const {
        int n = 0;
        for (const Sent& s : m_app.requester.sent) n += s.id == id;
        return n;
    }
    // Searches from the newest request back and gives null if there is none. The pointer leads
    // into the list of sent requests, so it may dangle once another request is added.
    const Sent* LastSent(DWORD id) const {
        for (auto it = m_app.requester.sent.rbegin(); it != m_app.requester.sent.rend(); ++it)
            if (it->id == id) return &*it;
        return nullptr;
    }
    int Dispatch(int id, std::vector<BYTE> body) {
        CMavoNotifyHandler handler;
        // An empty body is passed as a null pointer with size 0, as for a notification without
        // data.
        return handler.OnNotify(id, body.empty() ? nullptr : body.data(), body.size());
    }
    void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
    // `ms` on the manual clock in steps of at most 100 ms, the messages run after each.
    void Run(uint64_t ms) {
        // Run(250) advances by 100, 100 and 50. Pending WM_TIMER messages for one timer are
        // merged, so a single large step could run a repeating timer only once. Run(0) does not
        // even pump.
        while (ms > 0) {
            uint64_t step = std::min<uint64_t>(ms, 100);
            m_clock.Advance(step);
            Pump();
            ms -= step;
        }
    }
    // A round in the play phase: the own hand, the others' counts, the clock at `pos` with `seconds`.
    void PlayPhase(const std::vector<int>& own, int others, int pos, int seconds) {
        State().SetStatus(TS_CALLING | TS_BURYING | TS_TRICKS);
        State().ResetAutoPlayCount();
        State().Snapshot().boutNumber = 2;
        State().SetBanker(2);
        State().SetLevel(2);
        State().SetTrumpSuit(1);
        State().Snapshot().otherPlaySeconds = 20;
        State().Snapshot().autoPlayClockSeconds = 1;
        Board().ResetHands();
        Board().ResetPlayedAreas();
        // The count is taken from the slots that hold a card, so a list padded with -1 can be
        // passed as it is.
        Board().SetHand(kViewPosOwn, static_cast<int>(std::count_if(own.begin(), own.end(), [](int c) { return c >= 0; })),
                        own.data());
        std::vector<int> backs(33, -1);
        // 0 only marks the slot as filled; the hand is turned face down below. `others` can be at
        // most 33.
        for (int i = 0; i < others; ++i) backs[i] = 0;
        for (int pos2 = 0; pos2 < 3; ++pos2) {
            Board().SetHand(pos2, others, backs.data());
            Board().SetHandFaceDown(pos2, TRUE);
        }
        // Place, seconds and sound are set before the timer starts, so its first tick finds a
        // complete clock.
        Seats().SetClock(pos, seconds);
        Seats().SetClockRunning(1);
        Seats().SetClockSound(1);
        m_view->StartClockTimer();
    }

    // Declared first and so destroyed last, after the app and everything else that may still use
    // the display.
    ScopedHeadlessDisplay m_display;
    ManualClock m_clock{10000};
    IClock* m_oldClock = nullptr;
    RoundSounds m_sounds;
    ISoundPlayer* m_oldSounds = nullptr;
    RoundApp m_app;
    RoundFrame* m_frame = nullptr;
    RoundView* m_view = nullptr;
};
