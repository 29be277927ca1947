// The card board's calls, bottom moves and rebuild on a window of the tests' own: a host that records
// the view's buttons, tips, clock and requests (its pass and acknowledgement go out through the
// application's requester, as the view's do), a scripted request sender, a recording score panel and
// a clock whose pauses the test can look into.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/game_requester.h"
#include "app/score_panel_hooks.h"
#include "rules/game_helpers.h"
#include "table/call_button_host.h"
#include "table/seat_panel.h"
#include "tests/support/scripted_sender.h"
#include "tests/table/board_fixture.h"

// Replaces the application's requester with a scripted one, so requests sent through GetRequester
// end up in requester.sent. The fixture must call SetApp on it once the application exists.
class CallsApp : public CMavoApp {
public:
    CGameRequester* GetRequester() override { return &requester; }
    ScriptedSender<CGameRequester> requester;
};

// Keeps the arguments of FillScoreList and offers zeroed arrays for the code under test to write
// into; the remaining hooks do nothing or report failure.
class RecordingScorePanel : public CScorePanelHooks {
public:
    void ClearPointCards() override {}
    int* GetRoundHistory() override { return history; }
    int* GetRoundTotals() override { return totals; }
    void FillScoreList(int n) override { filled.push_back(n); }
    BOOL ClickLinkByText(const char*) override { return FALSE; }
    HWND GetPageWindow() override { return nullptr; }
    int history[kScoreHistoryInts]{};
    int totals[kScoreTotalInts]{};
    std::vector<int> filled;
};

// Time that moves only by hand; each pause is recorded and can be looked into while it lasts.
class PauseClock : public IClock {
public:
    uint64_t NowMs() override { return now; }
    // The callback runs before the time moves. With now at 100000, SleepMs(300) records 300, calls
    // onPause while NowMs still gives 100000, and then leaves now at 100300. The emptiness check
    // is needed because calling an empty std::function throws.
    void SleepMs(DWORD ms) override {
        pauses.push_back(ms);
        if (onPause) onPause(ms);
        now += ms;
    }
    uint64_t now = 100000;
    std::vector<DWORD> pauses;
    std::function<void(DWORD)> onPause;
};

struct BUTTON_STATE {
    bool visible = false;
    bool enabled = false;
};

// Plays two roles for one board: the window it paints on and the holder of its call buttons. The
// board and requester are borrowed pointers. Most requests are both stored as state and appended
// to log, so a test can check the end result or the order.
class CallsHost : public BoardHost, public CCallButtonHost {
public:
    CallsHost(CCardBoard* board, CGameRequester* requester, bool onlooker)
        : BoardHost(board), m_calls(board), m_requester(requester), m_onlooker(onlooker) {}

    // Indexing the map adds a missing id with default state, so a button nobody has touched counts
    // as hidden and disabled.
    BOOL IsCallButtonVisible(UINT id) override { return buttons[id].visible; }
    BOOL IsCallButtonEnabled(UINT id) override { return buttons[id].enabled; }
    void EnableCallButton(UINT id, BOOL enable) override { buttons[id].enabled = enable != FALSE; }
    BOOL IsCallPlateShown() override { return plateShown; }
    void ShowCallButtons(BOOL show) override {
        // Done first, so that for an onlooker the buttons, plateShown and the log line all agree
        // on hidden.
        if (m_onlooker) show = FALSE;
        // Changes visibility and leaves enabled alone; a button shown for the first time is still
        // disabled until EnableCallButton is called.
        for (UINT id : kCallButtons) buttons[id].visible = show != FALSE;
        plateShown = show;
        Log(show ? "call buttons shown" : "call buttons hidden");
    }
    void DisableCallButtons() override {
        for (UINT id : kCallButtons) buttons[id].enabled = false;
    }
    void ShowPassButton(BOOL show) override { pass = Shown(show, "pass"); }
    void ShowCallModeButtonA(BOOL show) override { modeA = Shown(show, "mode A"); }
    void ShowCallModeButtonB(BOOL show) override { modeB = Shown(show, "mode B"); }
    void ShowBuryButton(BOOL show) override {
        bury = Shown(show, "bury");
        // Computed at the moment the button is shown. Selecting or dropping cards afterwards
        // doesn't change buryEnabled until ShowBuryButton runs again.
        buryEnabled = bury && CanBury();
    }
    void ShowPlayButton(BOOL show) override { play = Shown(show, "play"); }
    void ShowReviewButtons(BOOL show) override { reviews = Shown(show, "reviews"); }
    void SetAutoPlayButton(int state) override {
        autoPlay = state;
        Log("auto-play " + std::to_string(state));
    }
    void ShowViewBottomButton(BOOL show) override { viewBottom = Shown(show, "view bottom"); }
    void ShowScreenshotButton() override { Log("screenshot"); }
    BOOL IsAskWatchVisible() override { return askWatch; }
    // The number must match exactly: one selected card too many blocks the bury just as one too
    // few does.
    BOOL CanBury() override { return m_calls->CountSelected(kViewPosOwn) == kBottomSlots; }
    void WidenTableColumn(BOOL wide) override {
        widened = wide ? 1 : 0;
        Log(wide ? "widen" : "narrow");
    }
    void PassCall() override {
        Log("pass call");
        // The line is logged before the request goes out, so log has the pass even if the scripted
        // sender refuses it. The request itself can be found in the requester's sent list.
        m_requester->SendCounterCall(-1, 0, -1);
    }
    void AckCounterCall() override {
        Log("ack");
        m_requester->SendCounterDone();
    }
    void ReloadTable() override { Log("reload"); }
    void ShowBuryTip(int id, BOOL show) override {
        tips[id] = show != FALSE;
        Log("tip " + std::to_string(id) + (show ? " shown" : " hidden"));
    }
    void MoveSeatClock(int pos, int seconds, int sound) override {
        clockPos = pos, clockSeconds = seconds, clockSound = sound;
        // The numbers are separated by blanks: position 2, 10 seconds and sound 0 give "clock 2 10
        // 0".
        Log("clock " + std::to_string(pos) + " " + std::to_string(seconds) + " " + std::to_string(sound));
    }
    void RedrawSeatPanel(int pos) override { Log("panel " + std::to_string(pos)); }
    const char* GetSeatName(int pos) override { return pos == kViewPosTop ? "partner" : "seat"; }
    void StartClockTimer() override { Log("clock timer"); }
    void StopResultCountdown() override { Log("result countdown off"); }
    CScorePanelHooks* GetScorePanelHooks() override { return &scores; }
    void ShowInfoMessage(const char* text) override { Log(std::string("message ") + text); }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // Recorded before the command is acted on, so the entry's tick count is taken ahead of
        // anything BuryBottom does. The low word of wParam is the control id.
        commands.emplace_back(LOWORD(wParam), GetTickCount());
        // Runs the bury without looking at buryEnabled, so a test that sends IDC_BURY directly
        // reaches BuryBottom even when the button would be disabled.
        if (LOWORD(wParam) == IDC_BURY) m_calls->BuryBottom();
        return BoardHost::OnCommand(wParam, lParam);
    }

    // Matches whole lines, so "pass" doesn't find "pass shown".
    bool Logged(const std::string& line) const {
        for (const std::string& l : log)
            if (l == line) return true;
        return false;
    }

    std::map<UINT, BUTTON_STATE> buttons;
    BOOL plateShown = FALSE;
    bool pass = false, modeA = false, modeB = false, bury = false, buryEnabled = false, play = false;
    bool reviews = false, viewBottom = false;
    BOOL askWatch = FALSE;
    // These starting values mean that no request has come yet; widened becomes 1 or 0 with the
    // first call of WidenTableColumn.
    int autoPlay = -2, widened = -1;
    int clockPos = -9, clockSeconds = -9, clockSound = -9;
    std::map<int, bool> tips;
    RecordingScorePanel scores;
    std::vector<std::pair<UINT, DWORD>> commands;
    std::vector<std::string> log;

private:
    // Applies the onlooker rule for the single buttons: whatever is asked for, an onlooker's
    // button stays hidden and is logged so. The result is what the caller stores as the button's
    // state.
    bool Shown(BOOL show, const char* what) {
        const bool on = show && !m_onlooker;
        Log(std::string(what) + (on ? " shown" : " hidden"));
        return on;
    }
    void Log(const std::string& line) { log.push_back(line); }

    CCardBoard* m_calls;
    CGameRequester* m_requester;
    bool m_onlooker;
};

class CallsTest : public ::testing::Test {
protected:
    // Called from SetUp and not from a constructor, where a derived fixture's override would not
    // yet take effect.
    virtual bool Onlooker() const { return false; }

    void SetUp() override {
        // Installed before the application and board are created, so that their code already runs
        // on manual time. The previous clock is kept for TearDown.
        m_previousClock = SetClock(&m_clock);
        std::filesystem::copy_file(MAVO_CARD_MODULE, m_lobby.File("zqcardres.dll"),
                                   std::filesystem::copy_options::overwrite_existing);
        // The ini must exist, and name the lobby folder that holds the card module, before the
        // application and the skin bitmaps are set up.
        WriteText(m_config.File("qnvt.ini"), "[SYSTEM]\nExePath=" + m_lobby.File("lobby.exe") + "\n");
        m_app = std::make_unique<CallsApp>();
        SESSION_ARGS args;
        args.userId = 102;
        args.tableNo = 4;
        args.chairNo = 2;
        args.onlooker = Onlooker() ? 1 : 0;
        m_app->GetRoster().SetSession(args);
        m_app->requester.SetApp(m_app.get());
        m_oldSounds = SetSoundPlayer(&m_sounds);
        m_board = std::make_unique<CCardBoard>();
        m_board->LoadSkinBitmaps();
        m_host = std::make_unique<CallsHost>(m_board.get(), &m_app->requester, Onlooker());
        // A failed assertion returns from SetUp at once, leaving the board unattached. TearDown
        // still runs, which is why it checks for a window first.
        ASSERT_TRUE(m_host->CreateEx(0, AfxRegisterWndClass(0), "board", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768,
                                     nullptr, nullptr));
        m_board->Attach(m_host.get());
        // The same host object is attached twice, once for each of its two interfaces.
        m_board->AttachCalls(m_host.get());
        m_board->ResetHands();
        m_board->ResetPlayedAreas();
        m_board->ResetBottom();
        m_board->LayoutDeck();
        // Taken by reference, so these assignments change the round state itself. They describe a
        // second bout at face 7 with chair 0 as banker, own chair 2, and no card called so far.
        TABLE_SNAPSHOT& s = State().Snapshot();
        s.boutNumber = 2;
        s.trumpLevel = kLevel;
        s.trumpSuit = 4;
        s.bankerChair = 0;
        s.bestCallerChair = -1;
        s.buryingChair = -1;
        s.callCard = -1;
        s.callSecondCard = -1;
        s.callCount = 0;
        s.recallTurnSeconds = 10;
        s.buryLimitSeconds = 40;
        s.firstPlaySeconds = 30;
        s.otherPlaySeconds = 20;
    }
    void TearDown() override {
        // The window goes first, while the board is still alive, because painting and timers reach
        // the board through the host's plain pointer. The application follows after both, and the
        // clock is restored last.
        if (m_host && m_host->GetSafeHwnd()) m_host->DestroyWindow();
        m_board.reset();
        m_host.reset();
        SetSoundPlayer(m_oldSounds);
        m_app.reset();
        SetClock(m_previousClock);
    }

    // The level of these tests: face 7, so suit s's level cards are s * 26 + 6 and s * 26 + 19.
    static constexpr int kLevel = 7;
    // Each suit takes 26 numbers, 13 for each copy, and face 7 is at index 6. Suit 1, copy 1 gives
    // 26 + 6 + 13 = 45.
    static int LevelCard(int suit, int copy = 0) { return suit * 26 + 6 + 13 * copy; }

    CRoundState& State() { return m_app->GetRoundState(); }
    CCardBoard& Board() { return *m_board; }
    CallsHost& Host() { return *m_host; }
    std::vector<Sent>& Requests() { return m_app->requester.sent; }
    int Pos(int chair) { return m_board->ChairToViewPos(chair); }
    COLORREF Pixel(int x, int y) { return m_display->Pixel(m_host->GetSafeHwnd(), x, y); }

    // The own hand from the given cards, face up, centred as a deal leaves it.
    void OwnHand(std::initializer_list<int> cards) {
        // CardList pads with -1 up to kHandSlots entries, so the hand may hold at most that many
        // cards. SetHand gets the real count separately.
        std::vector<int> list = CardList(cards);
        m_board->SetHand(kViewPosOwn, static_cast<int>(cards.size()), list.data());
        m_board->SetHandFaceDown(kViewPosOwn, FALSE);
    }
    // Another seat's n face-down placeholders.
    void Placeholders(int pos, int n) {
        std::vector<int> list(kHandSlots, -1);
        // Card number 0 fills the n used slots and -1 marks the rest; n must not exceed
        // kHandSlots.
        for (int i = 0; i < n; ++i) list[i] = 0;
        m_board->SetHand(pos, n, list.data());
        m_board->SetHandFaceDown(pos, TRUE);
    }
    void ShowAllCallButtons() {
        // Makes the buttons visible but disabled, directly and without a log line. Any true value
        // that Enabled() reports later therefore comes from the code under test.
        for (UINT id : kCallButtons) Host().buttons[id] = BUTTON_STATE{true, false};
        Host().plateShown = TRUE;
    }
    std::map<UINT, bool> Enabled() {
        std::map<UINT, bool> out;
        for (UINT id : kCallButtons) out[id] = Host().buttons[id].enabled;
        return out;
    }

    ScopedHeadlessDisplay m_display;
    TempFolder m_config;
    // Must be declared after m_config, whose path it reads: members are initialised in declaration
    // order and destroyed in reverse.
    ScopedEnv m_configHome{"XDG_CONFIG_HOME", m_config.Path().c_str()};
    TempFolder m_lobby;
    PauseClock m_clock;
    IClock* m_previousClock = nullptr;
    std::unique_ptr<CallsApp> m_app;
    RecordingSounds m_sounds;
    ISoundPlayer* m_oldSounds = nullptr;
    std::unique_ptr<CCardBoard> m_board;
    std::unique_ptr<CallsHost> m_host;
};

class OnlookerCallsTest : public CallsTest {
protected:
    bool Onlooker() const override { return true; }
};

// Notification bodies, little-endian ints.
inline void PutInt(std::vector<BYTE>& body, size_t offset, int value) {
    // Grows the body with zero bytes when the int wouldn't fit: writing at offset 20 into an empty
    // body makes it 24 bytes long. A body that is already long enough keeps its size.
    if (body.size() < offset + 4) body.resize(offset + 4, 0);
    memcpy(body.data() + offset, &value, 4);
}

// NTF_COUNTER_CALLED: chair, card, extra, count, suit, eight bottom cards.
inline std::vector<BYTE> CounterBody(int chair, int card, int extra, int count, int suit,
                                     std::vector<int> eight = std::vector<int>(8, -1)) {
    // Five ints take 20 bytes and eight cards 32, which makes 52. The vector passed must have at
    // least eight entries; the default fills them with -1.
    std::vector<BYTE> body(52, 0);
    PutInt(body, 0, chair);
    PutInt(body, 4, card);
    PutInt(body, 8, extra);
    PutInt(body, 12, count);
    PutInt(body, 16, suit);
    for (size_t i = 0; i < 8; ++i) PutInt(body, 20 + 4 * i, eight[i]);
    return body;
}

// NTF_BANKER_FIXED: banker, caller, card, suit, level, count, 32 cards from +24.
inline std::vector<BYTE> BankerBody(int banker, int caller, int card, int suit, int level, int count,
                                    std::vector<int> eight) {
    // Six ints take 24 bytes and 32 card slots 128, which makes 152.
    std::vector<BYTE> body(152, 0);
    PutInt(body, 0, banker);
    PutInt(body, 4, caller);
    PutInt(body, 8, card);
    PutInt(body, 12, suit);
    PutInt(body, 16, level);
    PutInt(body, 20, count);
    // The given cards fill the first eight slots and -1 the other 24, so the vector must hold at
    // least eight.
    for (size_t i = 0; i < 32; ++i) PutInt(body, 24 + 4 * i, i < 8 ? eight[i] : -1);
    return body;
}

// NTF_BOTTOM_BURIED: the burying chair, its eight cards.
inline std::vector<BYTE> BuriedBody(int chair, std::vector<int> eight) {
    // One int for the chair and eight for the cards: 4 + 32 = 36 bytes.
    std::vector<BYTE> body(36, 0);
    PutInt(body, 0, chair);
    for (size_t i = 0; i < 8; ++i) PutInt(body, 4 + 4 * i, eight[i]);
    return body;
}

// Reads back an int of a sent request. A record too short for the offset gives 0, the same as a
// stored 0, so check the record's size where that difference matters.
inline int SentInt(const Sent& s, size_t offset) {
    int value = 0;
    if (s.record.size() >= offset + 4) memcpy(&value, s.record.data() + offset, 4);
    return value;
}
