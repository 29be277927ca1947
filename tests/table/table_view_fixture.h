// A seated table (own chair 2, users 100..103; an onlooker watches chair 1) in a main frame whose
// view is the table pane, headless, on the manual clock, with the game's requests going to a
// scripted sender, a recording sound player and the pane's timers recorded as they fire.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "app/game_requester.h"
#include "app/main_frame.h"
#include "app/mavo_app.h"
#include "app/round_state.h"
#include "app/sounds.h"
#include "net/util.h"
#include "platform/base/clock.h"
#include "platform/display/headless.h"
#include "platform/gdi/surface.h"
#include "res/table_dialogs.h"
#include "rules/game_helpers.h"
#include "table/table_view.h"
#include "tests/support/notify_seeds.h"
#include "tests/support/scripted_sender.h"

class SoundLog : public ISoundPlayer {
public:
    void PlayResource(UINT id, DWORD flags) override { played.emplace_back(id, flags); }
    int Count(UINT id) const {
        int n = 0;
        for (auto& p : played) n += p.first == id;
        return n;
    }
    // The flags of the last time `id` played; ~0 when it never did.
    DWORD FlagsOf(UINT id) const {
        for (auto it = played.rbegin(); it != played.rend(); ++it)
            if (it->first == id) return it->second;
        return ~0u;
    }
    std::vector<std::pair<UINT, DWORD>> played;
};

class ViewApp : public CMavoApp {
public:
    CGameRequester* GetRequester() override { return &requester; }
    ScriptedSender<CGameRequester> requester;
};

// The table pane, with the timers that fire kept in order.
class TimedTableView : public CTableView {
public:
    std::vector<UINT_PTR> fired;
    // The bodies the start hook saw.
    std::vector<std::vector<BYTE>> starts;
    void OnPlayerStart(const BYTE* body, size_t length) override {
        starts.emplace_back(body, body + length);
        CTableView::OnPlayerStart(body, length);
    }

protected:
    void OnTimer(UINT_PTR id) {
        fired.push_back(id);
        CTableView::OnTimer(id);
    }
    DECLARE_MESSAGE_MAP()
};


// Four 32-bit words after another, little-endian.
inline std::vector<BYTE> Words(std::initializer_list<int> words) {
    std::vector<BYTE> bytes;
    for (int w : words) PutInt(bytes, bytes.size(), w);
    return bytes;
}

// The play reply: next chair, trick complete, then four blocks of eight words, the first four of
// each block the chairs' counts of one kind of five (kinds 1..4).
inline std::vector<BYTE> PlayReply(int next, int trickComplete, const int (&counts)[4][4] = {}) {
    std::vector<BYTE> reply(kPlayReplyBytes, 0);
    PutInt(reply, 0, next);
    PutInt(reply, 4, trickComplete);
    for (int kind = 0; kind < 4; ++kind)
        for (int chair = 0; chair < 4; ++chair) PutInt(reply, 4 * (2 + 8 * kind + chair), counts[chair][kind]);
    return reply;
}

// RC_PLAY_CORRECTED with the play the server accepts.
inline Scripted CorrectedReply(std::initializer_list<int> cards) {
    std::vector<BYTE> data(20, 0);
    PutInt(data, 16, static_cast<int>(cards.size()));
    for (int c : cards) PutInt(data, data.size(), c);
    return WithData(RC_PLAY_CORRECTED, data);
}

inline Scripted Refused() {
    Scripted s;
    s.code = RC_FAILED;
    return s;
}

class TableViewTest : public ::testing::Test {
protected:
    virtual ScreenMetrics Screen() const { return ScreenMetrics{}; }
    virtual bool Onlooker() const { return false; }
    virtual CSize ViewSize() const { return CSize(800, 600); }

    void SetUp() override {
        m_oldClock = SetClock(&m_clock);
        m_oldScreen = GetScreenMetrics();
        SetScreenMetrics(Screen());
        m_app = std::make_unique<ViewApp>();
        m_app->GetGameSettings().Silence = 0;
        SESSION_ARGS args;
        // The seed's onlooker 500 watches chair 1.
        args.userId = Onlooker() ? 500 : 102;
        args.tableNo = 4;
        args.chairNo = Onlooker() ? 1 : 2;
        args.onlooker = Onlooker() ? 1 : 0;
        m_app->GetRoster().SetSession(args);
        std::vector<BYTE> snapshot = SeedLobbySnapshot();
        ASSERT_TRUE(m_app->GetRoster().LoadLobbySnapshot(snapshot.data(), snapshot.size()));
        m_app->requester.SetApp(m_app.get());
        m_oldSounds = SetSoundPlayer(&m_sounds);
        m_frame = new CMainFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "mavo", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1200, 900)));
        m_view = new TimedTableView;
        const CSize size = ViewSize();
        ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, size.cx, size.cy), m_frame,
                                   AFX_IDW_PANE_FIRST, nullptr));
        m_view->MoveWindow(1, 1, size.cx - 2, size.cy - 2);
        ASSERT_EQ(m_view->GetViewWidth(), size.cx);
        m_frame->SetActiveView(m_view);
        m_frame->ShowWindow(SW_SHOW);
        m_app->m_pMainWnd = m_frame;
        m_view->OnInitialUpdate();
        m_view->GetSeats().LoadSeats();
        State().SetTrumpSuit(3);
        State().SetLevel(1);
        State().Snapshot().otherPlaySeconds = 20;
        State().Snapshot().autoPlayClockSeconds = 3;
    }
    void TearDown() override {
        if (m_app) m_app->m_pMainWnd = nullptr;
        if (m_frame) m_frame->DestroyWindow();
        SetSoundPlayer(m_oldSounds);
        m_app.reset();
        SetScreenMetrics(m_oldScreen);
        SetClock(m_oldClock);
    }

    CRoundState& State() { return m_app->GetRoundState(); }
    CCardBoard& Board() { return m_view->GetBoard(); }
    CSeatPanel& Seats() { return m_view->GetSeats(); }
    std::vector<Sent>& SentRequests() { return m_app->requester.sent; }
    std::deque<Scripted>& Script() { return m_app->requester.script; }

    // The own hand, face up, in the board's order.
    void SetOwnHand(std::initializer_list<int> cards) {
        std::vector<int> list(kHandSlots, -1);
        int i = 0;
        for (int c : cards) list[i++] = c;
        Board().SetHand(kViewPosOwn, static_cast<int>(cards.size()), list.data());
        Seats().SetHandCount(kViewPosOwn, static_cast<int>(cards.size()));
    }
    int SlotOf(int card) { return Board().FindCardSlot(kViewPosOwn, card); }
    void Select(std::initializer_list<int> cards) {
        for (int c : cards) Board().SetSlotSelected(kViewPosOwn, SlotOf(c), TRUE);
    }
    // The tricks are on; the own seat leads (or follows) with its clock running.
    void OwnTurnInTricks(bool leading) {
        State().SetStatus(TS_PLAYING | TS_TRICKS);
        Seats().SetClock(kViewPosOwn, 20);
        Seats().SetTrickComplete(leading ? 1 : 0);
    }
    // A view point on an own slot's visible strip.
    CPoint SlotPoint(int slot) {
        CRect area = Board().GetHandRect(kViewPosOwn);
        const CARD_SLOT& s = Board().hands[kViewPosOwn][slot];
        return CPoint(area.left + s.x + 5, area.top + s.y + 40);
    }
    void Mouse(UINT message, CPoint at, UINT keys = 0) {
        m_view->SendMessage(message, keys, MAKELPARAM(at.x, at.y));
    }
    // The card codes of a REQ_PLAY_CARDS record.
    static std::vector<int> PlayedCards(const Sent& s) {
        std::vector<int> cards;
        const size_t count = offsetof(PLAY_RECORD, cardCount), first = offsetof(PLAY_RECORD, cards);
        if (s.record.size() < first) return cards;
        const int n = static_cast<int>(ReadLe32(s.record.data() + count));
        for (int i = 0; i < n && first + 4 * i + 4 <= s.record.size(); ++i)
            cards.push_back(static_cast<int>(ReadLe32(s.record.data() + first + 4 * i)));
        return cards;
    }
    // Moves the clock on and lets the due timers fire.
    void Advance(DWORD ms) {
        m_clock.Advance(ms);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_CLOSE) {
                ++m_closes;
                continue;
            }
            DispatchMessage(&msg);
        }
    }

    ManualClock m_clock{1000000};
    IClock* m_oldClock = nullptr;
    ScreenMetrics m_oldScreen;
    ScopedHeadlessDisplay m_display;
    std::unique_ptr<ViewApp> m_app;
    SoundLog m_sounds;
    ISoundPlayer* m_oldSounds = nullptr;
    CMainFrame* m_frame = nullptr;
    TimedTableView* m_view = nullptr;
    int m_closes = 0;
};
