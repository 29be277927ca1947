/*
 * Turns the server's numbered messages into changes of the round state and calls on the panes.
 * OnNotify is the gate: it checks the body's length, then the ranges of chairs, cards, suits and
 * counts, and only then picks a handler. Handlers that carry round data store it in the shared
 * round state first and tell the panes afterwards, so that these can read the new values. A pane
 * may be absent, so it is looked up when needed and skipped when null.
 */
#include "app/mavo_notify_handler.h"

#include <cstdio>
#include <cstring>

#include "app/body_reader.h"
#include "app/card_board_hooks.h"
#include "app/chat_hooks.h"
#include "app/main_frame.h"
#include "app/game_table_view.h"
#include "app/mavo_app.h"
#include "app/notify_ids.h"
#include "app/player_list_hooks.h"
#include "app/round_state.h"
#include "app/score_panel_hooks.h"
#include "app/seat_panel_hooks.h"
#include "app/sounds.h"
#include "app/trace.h"
#include "app/utils.h"
#include "rules/records.h"

namespace {

constexpr int kQuitLineColor = 2906200;
constexpr size_t kQuitReasonBytes = 64;
constexpr size_t kNoticeUrlBytes = 255;
// The banker message's card list starts here; with its 128 bytes the body needs at least 24 + 128
// = 152.
constexpr size_t kBankerListOffset = 24;
constexpr size_t kBankerListBytes = 128;

bool IsTableChair(int chair) {
    return chair >= 0 && chair <= 3;
}
// -1 stands for no card, so valid values run from -1 to 107.
bool IsCardOrNone(int card) {
    return card >= -1 && card < 108;
}
bool IsSuit(int suit) {
    return suit >= 0 && suit <= 4;
}
bool IsCallCount(int count) {
    return count >= 0 && count <= 3;
}

// Goes through memcpy, so the offset need not be aligned. The caller must know that offset + 4
// lies within the body.
void WriteInt(BYTE* body, size_t offset, int32_t value) {
    memcpy(body + offset, &value, 4);
}

// A web address or scheme-less text; any other scheme is refused.
// What the round state holds after a notification changed it, for the traces.
void TraceRoundState(const char* after, const CRoundState& s) {
    Trace("round-state after=%s round=%d base=%d banker=%d caller=%d card=%d count=%d extra=%d suit=%d level=%d",
          after, s.GetRound(), s.GetBaseScore(), s.GetBanker(), s.GetCaller(), s.GetCallCard(), s.GetCallCount(),
          s.GetCallExtra(), s.GetTrumpSuit(), s.GetLevel());
}

// Lowers A to Z only, so an upper-case prefix counts too. When neither prefix fits, the colon
// decides: host/page passes, while ftp:x and host:80 are refused. An empty text has no colon and
// passes.
bool IsWebAddress(const std::string& address) {
    std::string lower;
    for (char c : address) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0) return true;
    return address.find(':') == std::string::npos;
}

}  // namespace

CMavoNotifyHandler::~CMavoNotifyHandler() = default;

// Null when there is no application or it is not a CMavoApp, so callers test the result before
// use.
CRoundState* CMavoNotifyHandler::RoundState() {
    auto* app = dynamic_cast<CMavoApp*>(GetGameApp());
    return app ? &app->GetRoundState() : nullptr;
}

// Gives the bytes a body must have before its handler may run. For fixed fields that is the end of
// the last one: the trump call's last int sits at 24, so 24 + 4 = 28. For the notice address and
// the quit request it is where the text starts, so the text may be empty. With 0, even a null body
// reaches the handler.
int CMavoNotifyHandler::MinimumLength(int id) const {
    switch (id) {
        case NTF_STARTED: return 0;
        case NTF_CHAT: return 16;
        case NTF_ROUND_START: return static_cast<int>(HAND_START_SIZE);
        case NTF_ROUND_RESULT: return 0;
        case NTF_ROUND_SCORES: return 0;
        case NTF_CHAT_LINE: return 4;
        case NTF_SCORE_BOARD_RESET: return 0;
        case NTF_NOTICE_URL: return 32;
        case NTF_ASK_VIEW_CARDS: return 4;
        case NTF_VIEW_CARDS_ANSWER:
        case NTF_CARDS_PLAYED:
        case NTF_THROW_SHOWN:
        case NTF_WATCHED_HAND:
        case NTF_BOTTOM_BURIED: return 0;
        case NTF_TRUMP_CALLED: return 28;
        case NTF_BANKER_FIXED: return static_cast<int>(kBankerListOffset + kBankerListBytes);
        case NTF_PLAY_PHASE: return 0;
        case NTF_COUNTER_CALLED: return 20;
        case NTF_QUIT_ASK: return 16;
        case NTF_QUIT_ANSWER: return 24;
        case NTF_CHAIR_WAIT: return 0;
        // The game's override reads the leaving chair, the flag and both deductions.
        case NTF_TABLE_RESET: return 28;
        default: return CGameNotifyHandler::MinimumLength(id);
    }
}

// Expects the length to have been checked first. The first bad field found gives the reason that
// is logged, and the message is then dropped. Ids without a case pass unexamined.
BOOL CMavoNotifyHandler::CheckValues(int id, BYTE* body, size_t length) {
    CBodyReader r(body, length);
    const char* bad = nullptr;
    switch (id) {
        case NTF_CHAT:
            if (!IsTableChair(r.Int(12))) bad = "chair out of range";
            break;
        // Banker and current chair may be -1 as well as 0 to 3.
        case NTF_ROUND_START: {
            int banker = r.Int(16), current = r.Int(20);
            if (banker < -1 || banker > 3 || current < -1 || current > 3) bad = "chair out of range";
            else if (!IsSuit(r.Int(32))) bad = "suit out of range";
            // The 33 cards start at 72 and the last is at 72 + 4 * 32 = 200, so the reads end at
            // 204. The loop stops at the first bad card or is skipped after an earlier fault.
            for (size_t i = 0; i < 33 && !bad; ++i)
                if (!IsCardOrNone(r.Int(72 + 4 * i))) bad = "card out of range";
            break;
        }
        // A give-up, count 0 with card -1, may carry any suit, because OnTrumpCall returns before
        // it would store one. Other calls need a suit from 0 to 4.
        case NTF_TRUMP_CALLED:
            if (!IsTableChair(r.Int(4))) bad = "chair out of range";
            else if (!IsCardOrNone(r.Int(8)) || !IsCardOrNone(r.Int(24))) bad = "card out of range";
            else if (!IsSuit(r.Int(12)) && !(r.Int(20) == 0 && r.Int(8) == -1)) bad = "suit out of range";
            else if (!IsCallCount(r.Int(20))) bad = "count out of range";
            break;
        // The banker must be a real chair, but the caller at 4 may be -1. The loop covers the same
        // eight cards that OnBankerSet copies into the snapshot.
        case NTF_BANKER_FIXED:
            if (!IsTableChair(r.Int(0)) || r.Int(4) < -1 || r.Int(4) > 3) bad = "chair out of range";
            else if (!IsCardOrNone(r.Int(8))) bad = "card out of range";
            else if (!IsSuit(r.Int(12))) bad = "suit out of range";
            else if (!IsCallCount(r.Int(20))) bad = "count out of range";
            for (size_t i = 0; i < 8 && !bad; ++i)
                if (!IsCardOrNone(r.Int(kBankerListOffset + 4 * i))) bad = "card out of range";
            break;
        // With card -1 nobody countered and OnCounterCalled stores nothing, so chair, suit and
        // count go unchecked. The second card at 8 is checked either way.
        case NTF_COUNTER_CALLED:
            if (!IsCardOrNone(r.Int(4)) || !IsCardOrNone(r.Int(8))) bad = "card out of range";
            else if (r.Int(4) != -1 && !IsTableChair(r.Int(0))) bad = "chair out of range";
            else if (r.Int(4) != -1 && !IsSuit(r.Int(16))) bad = "suit out of range";
            else if (r.Int(4) != -1 && !IsCallCount(r.Int(12))) bad = "count out of range";
            break;
        case NTF_TABLE_RESET:
            if (r.Int(4) < 0 || r.Int(4) >= kChairRecords) bad = "chair out of range";
            break;
        default:
            break;
    }
    if (!bad) return TRUE;
    LogDropped(id, length, bad);
    return FALSE;
}

// Returns 1 once a handler of this class has run and 0 for an unknown or refused message; for ids
// the switch does not name, the base class's result is passed on.
int CMavoNotifyHandler::OnNotify(int id, BYTE* body, size_t length) {
    // A null body counts as empty: ids with a minimum of 0 still run, the others fail the length
    // test.
    if (!body) length = 0;
    // Whatever the id: the server spoke, so the silence timer stops first.
    if (CGameTableView* view = TableView()) view->KillWaitTimer();
    Trace("notify %d length=%zu", id, length);
    int minimum = MinimumLength(id);
    // A negative minimum marks an id that is not known. It must be caught before the cast below,
    // where -1 would become a huge size and the message would be logged as a short body.
    if (minimum < 0) return 0;
    if (length < static_cast<size_t>(minimum)) {
        LogDropped(id, length, "short body");
        return 0;
    }
    if (!CheckValues(id, body, length)) return 0;
    switch (id) {
        case NTF_STARTED: OnPlayerStart(body, length); break;
        case NTF_CHAT: OnPlayerSay(body, length); break;
        case NTF_ROUND_START: OnHandStart(body, length); break;
        case NTF_ROUND_RESULT: OnRoundResult(body, length); break;
        case NTF_ROUND_SCORES: OnPointsUpdate(body, length); break;
        case NTF_CHAT_LINE: OnChatNotice(body, length); break;
        case NTF_SCORE_BOARD_RESET: OnScoreReset(body, length); break;
        case NTF_NOTICE_URL: OnNoticeUrl(body, length); break;
        case NTF_ASK_VIEW_CARDS: OnWatchAsk(body, length); break;
        case NTF_VIEW_CARDS_ANSWER: OnWatchPermission(body, length); break;
        case NTF_CARDS_PLAYED: OnCardsPlayed(body, length); break;
        case NTF_THROW_SHOWN: OnThrowFailed(body, length); break;
        case NTF_WATCHED_HAND: OnWatchedHand(body, length); break;
        case NTF_BOTTOM_BURIED: OnBottomBuried(body, length); break;
        case NTF_TRUMP_CALLED: OnTrumpCall(body, length); break;
        case NTF_BANKER_FIXED: OnBankerSet(body, length); break;
        case NTF_PLAY_PHASE: OnPlayStart(body, length); break;
        case NTF_COUNTER_CALLED: OnCounterCalled(body, length); break;
        case NTF_QUIT_ASK: OnQuitAsk(body, length); break;
        case NTF_QUIT_ANSWER: OnQuitAnswer(body, length); break;
        case NTF_CHAIR_WAIT: OnOfflineFlags(body, length); break;
        // Ids that passed the checks but are not named here, such as the table reset, are
        // dispatched by the base class.
        default: return CGameNotifyHandler::OnNotify(id, body, length);
    }
    return 1;
}

// ---- Overrides of the framework's handlers

void CMavoNotifyHandler::OnUserInfoList(BYTE* body, size_t length) {
    CGameNotifyHandler::OnUserInfoList(body, length);
}

// Tells the user who left and then closes the game. After a forced leave the text also gives the
// deductions with their sign turned, silver before score: a silverCut of -50 is shown as 50.
void CMavoNotifyHandler::OnPlayerQuit(BYTE* body, size_t length) {
    CBodyReader r(body, length);
    int chair = r.Int(4), forced = r.Int(8), scoreCut = r.Int(20), silverCut = r.Int(24);
    auto* app = dynamic_cast<CMavoApp*>(GetGameApp());
    // The name is fetched before the base handler runs, so the text does not depend on what that
    // handler leaves in the roster.
    std::string name = app ? app->GetRoster().GetChairDisplayName(chair) : std::string();
    CGameNotifyHandler::OnPlayerQuit(body, length);
    if (CWnd* front = AfxGetMainWnd(); front && ::IsWindow(front->GetSafeHwnd())) front->SetForegroundWindow();
    char text[512];
    if (forced)
        // Negated in 64 bits: a hostile body's INT_MIN has no 32-bit negation.
        snprintf(text, sizeof text, "%s 已经强行退出，游戏结束。(扣除%lld两,%lld分)", name.c_str(),
                 -static_cast<long long>(silverCut), -static_cast<long long>(scoreCut));
    else
        snprintf(text, sizeof text, "%s 已经离开，游戏结束。", name.c_str());
    // Boxes only while there is a main window.
    CWnd* main = AfxGetMainWnd();
    if (!app || !main || !::IsWindow(main->GetSafeHwnd())) return;
    // The countdown starts at 10. The box's answer is not used: whichever way it ends, the main
    // window is closed next.
    int seconds = 10;
    app->CountdownMessageBox(text, "确定", "取消", &seconds, 65, 0, 0, FALSE, FALSE);
    // The box may have run further notifications: the main window is looked up again.
    main = AfxGetMainWnd();
    // Posted and not sent, so the close is handled from the message loop and not inside this
    // handler.
    if (main && ::IsWindow(main->GetSafeHwnd())) main->PostMessage(WM_CLOSE);
}

void CMavoNotifyHandler::OnPlayerSay(BYTE* body, size_t length) {
    ShowSpeakerBubble(CBodyReader(body, length).Int(12));
    CGameNotifyHandler::OnPlayerSay(body, length);
}

// Here the speaker is named by user id, at offset 0, with the text from 36 on; OnPlayerSay gets a
// chair at 12 instead.
void CMavoNotifyHandler::OnChatNotice(BYTE* body, size_t length) {
    CGameNotifyHandler::OnChatNotice(body, length);
    CBodyReader r(body, length);
    std::string text = r.Text(36, length);
    SetSpeakerBubble(r.Int(0), text.c_str());
}

// OnNotify has no case leading here, so the length and range checks of a round start are made
// again before the body is loaded like one. A short body is dropped without a log line, a bad
// value with one.
void CMavoNotifyHandler::OnSnapshotGameData(BYTE* body, size_t length) {
    if (length < HAND_START_SIZE) return;
    if (!CheckValues(NTF_ROUND_START, body, length)) return;
    OnHandStart(body, length);
}

// ---- The bubbles

void CMavoNotifyHandler::ShowSpeakerBubble(int chair) {
    CRoundState* state = RoundState();
    int pos = state ? state->ChairToViewPos(chair) : -1;
    if (pos < 0) return;
    if (CGameTableView* view = TableView()) view->ShowSeatBubble(pos);
}

// The roster turns the user id into a chair and the round state turns the chair into a view
// position. A negative position ends it, so neither text nor bubble changes.
void CMavoNotifyHandler::SetSpeakerBubble(int userId, const char* text) {
    CGameApp* app = GetGameApp();
    CRoundState* state = RoundState();
    if (!app || !state) return;
    int pos = state->ChairToViewPos(app->GetRoster().GetUserChair(userId));
    if (pos < 0) return;
    // The text is set before the bubble is shown, so that it does not come up with the seat's
    // previous words. A null text becomes an empty one.
    if (CChatHooks* chat = ChatView()) chat->SetSeatBubbleText(pos, text ? text : "");
    if (CGameTableView* view = TableView()) view->ShowSeatBubble(pos);
}

// ---- The game's ids

void CMavoNotifyHandler::OnPlayerStart(BYTE* body, size_t length) {
    if (CChatHooks* chat = ChatView()) chat->AddPlayerStartLine(body, length);
    if (CGameTableView* view = TableView()) view->OnPlayerStart(body, length);
}

// Loads the round state before the chat and the table are told, so that both find the new round in
// it. The status goes to 0 last, after the panes have run.
void CMavoNotifyHandler::OnHandStart(BYTE* body, size_t length) {
    CRoundState* state = RoundState();
    if (!state || length < HAND_START_SIZE) return;
    HAND_START record;
    // Copied into a local record, so its fields are properly aligned whatever the body's address.
    memcpy(&record, body, sizeof record);
    state->LoadHandStart(record);
    if (CChatHooks* chat = ChatView()) chat->AddRoundStartLine(body, length);
    if (CGameTableView* view = TableView()) view->OnRoundStart(body, length);
    if (CScorePanelHooks* score = ScorePanel()) score->ClearPointCards();
    // Looked up again: the round state lives as long as the application, but the hooks ran.
    if (CRoundState* again = RoundState()) {
        again->SetStatus(0);
        TraceRoundState("hand-start", *again);
    }
}

void CMavoNotifyHandler::OnRoundResult(BYTE* body, size_t length) {
    if (CPlayerListHooks* list = PlayerView()) list->UpdateRoundResult(body, length);
    if (CGameTableView* view = TableView()) view->OnRoundResult(body, length);
    CGameApp* app = GetGameApp();
    // The link is found by its text, which must therefore match the one on the score panel.
    // Without a stored notice address no click is made.
    if (app && !app->GetNoticeUrl().IsEmpty())
        if (CScorePanelHooks* score = ScorePanel()) score->ClickLinkByText("刷新排名");
}

void CMavoNotifyHandler::OnPointsUpdate(BYTE* body, size_t length) {
    if (CGameTableView* view = TableView()) view->OnPointsUpdate(body, length);
}

void CMavoNotifyHandler::OnScoreReset(BYTE*, size_t) {
    CGameApp* app = GetGameApp();
    // During a running game the reset is ignored, so the scores stay on the board.
    if (!app || app->IsGameRunning()) return;
    if (CGameTableView* view = TableView()) view->ShowWaitBanner(TRUE);
    if (CScorePanelHooks* score = ScorePanel()) {
        // The panel lends its own arrays, which must hold at least kScoreHistoryInts and
        // kScoreTotalInts ints; a null one is skipped. The list is filled after both are cleared,
        // so that it shows the zeros.
        if (int* history = score->GetRoundHistory()) memset(history, 0, sizeof(int) * kScoreHistoryInts);
        if (int* totals = score->GetRoundTotals()) memset(totals, 0, sizeof(int) * kScoreTotalInts);
        score->FillScoreList(1);
    }
}

void CMavoNotifyHandler::OnNoticeUrl(BYTE* body, size_t length) {
    CGameApp* app = GetGameApp();
    if (!app) return;
    // The address starts at offset 32, and at most 255 bytes of it are taken.
    std::string address = CBodyReader(body, length).Text(32, kNoticeUrlBytes);
    if (!IsWebAddress(address)) {
        LogDropped(NTF_NOTICE_URL, length, "not a web address");
        return;
    }
    // Stored before the page is looked for, so the address is kept even when there is no page
    // window yet; OnRoundResult tests it later.
    app->SetNoticeUrl(address.c_str());
    CScorePanelHooks* score = ScorePanel();
    HWND page = score ? score->GetPageWindow() : nullptr;
    if (!page) return;
    // The panel frees the copy; a failed post frees it here.
    PostMessageOwned(page, WM_NAVIGATE_PAGE, reinterpret_cast<WPARAM>(NewNavigateCopy(address.c_str())), 0,
                     FreeNavigatePageMessage);
}

void CMavoNotifyHandler::OnWatchAsk(BYTE* body, size_t length) {
    auto* app = dynamic_cast<CMavoApp*>(GetGameApp());
    if (!app) return;
    int asker = CBodyReader(body, length).Int(0);
    // With the setting on, or for an unwelcome asker, the request ends here: no popup is shown and
    // this method sends no reply.
    if (app->GetGameSettings().RejectKanPaiAsk || app->GetRoster().IsUnwelcomeUser(asker)) return;
    if (CPlayerListHooks* list = PlayerView()) list->ShowWatchAskPopup(asker);
}

void CMavoNotifyHandler::OnWatchPermission(BYTE* body, size_t length) {
    if (CGameTableView* view = TableView()) view->OnWatchPermission(body, length);
    if (CChatHooks* chat = ChatView()) chat->AddWatchPermissionLine(body, length);
}

void CMavoNotifyHandler::OnCardsPlayed(BYTE* body, size_t length) {
    if (CGameTableView* view = TableView()) view->OnCardsPlayed(body, length);
}

void CMavoNotifyHandler::OnThrowFailed(BYTE* body, size_t length) {
    if (CGameTableView* view = TableView()) view->OnThrowFailed(body, length);
}

void CMavoNotifyHandler::OnWatchedHand(BYTE* body, size_t length) {
    if (CGameTableView* view = TableView()) view->OnWatchedHand(body, length);
}

void CMavoNotifyHandler::OnBottomBuried(BYTE* body, size_t length) {
    if (CGameTableView* view = TableView()) view->OnBottomBuried(body, length);
}

void CMavoNotifyHandler::OnOfflineFlags(BYTE* body, size_t length) {
    if (CGameTableView* view = TableView()) view->OnOfflineFlags(body, length);
}

// Reads the chair at 4, the card at 8, the suit at 12, the count at 20 and the second card at 24.
// OnCounterCalled has the same fields in another layout, so the offsets cannot be shared.
void CMavoNotifyHandler::OnTrumpCall(BYTE* body, size_t length) {
    CBodyReader r(body, length);
    CRoundState* state = RoundState();
    if (!state) return;
    int chair = r.Int(4), card = r.Int(8), suit = r.Int(12), count = r.Int(20), second = r.Int(24);
    CGameTableView* view = TableView();
    // Returning here keeps the earlier call in the round state, since a give-up must not overwrite
    // it with card -1 and count 0.
    if (count == 0 && card == -1) {
        // A give-up: only the banker's starts the no-call timer.
        if (chair == state->GetBanker() && view) view->StartViewTimer(IDT_NO_CALL, 100);
        return;
    }
    state->SetCallCard(card);
    state->SetCallCount(count);
    state->SetCaller(chair);
    state->SetCallExtra(second);
    state->SetTrumpSuit(suit);
    TraceRoundState("trump-call", *state);
    state->RedrawInfoPanel();
    // The board is told after the state is filled in, because ShowTrumpCall and UpdateCallButtons
    // are not handed the call.
    if (CCardBoardHooks* board = view ? view->GetCardBoard() : nullptr) {
        board->ShowTrumpCall();
        board->UpdateCallButtons();
    }
    // A call that arrives during the deal starts the deal timer; at other times no timer is
    // touched.
    if (view && view->IsDealing()) view->StartViewTimer(IDT_DEAL, 100);
}

// Fixes the banker and the final call in the round state, then hands the body to the table and the
// chat. The second card of an earlier call, kept as CallExtra, is not changed here.
void CMavoNotifyHandler::OnBankerSet(BYTE* body, size_t length) {
    CBodyReader r(body, length);
    auto* app = dynamic_cast<CMavoApp*>(GetGameApp());
    CRoundState* state = RoundState();
    if (!app || !state) return;
    app->PlayGameSound(IDSND_PLAY_START, 5);
    state->SetBanker(r.Int(0));
    int count = r.Int(20);
    // A count of 0 is raised to 1, and in the body too: the table and the chat are handed the body
    // and would otherwise see another count than the round state holds. The minimum length of 152
    // makes the write at 20 fit.
    if (count == 0) {
        count = 1;
        WriteInt(body, 20, 1);
    }
    state->SetCallCount(count);
    state->SetTrumpSuit(r.Int(12));
    state->SetCallCard(r.Int(8));
    state->SetCaller(r.Int(4));
    TraceRoundState("banker", *state);
    state->RedrawInfoPanel();
    // The eight cards lie at 24, 28 and so on up to 24 + 4 * 7 = 52. They are in the snapshot
    // before the table hears of the banker.
    for (int i = 0; i < 8; ++i) state->Snapshot().bottom[i] = r.Int(kBankerListOffset + 4 * static_cast<size_t>(i));
    if (CGameTableView* view = TableView()) view->OnBankerSet(body, length);
    if (CChatHooks* chat = ChatView()) chat->AddBankerLines(body, length);
}

void CMavoNotifyHandler::OnPlayStart(BYTE*, size_t) {
    CGameTableView* view = TableView();
    if (!view) return;
    // The banker's clock is started before the table's own step; a table without a seat panel
    // still takes that step.
    if (CSeatPanelHooks* seats = view->GetSeatPanel()) seats->StartBankerClock();
    view->OnPlayStart();
}

void CMavoNotifyHandler::OnCounterCalled(BYTE* body, size_t length) {
    CBodyReader r(body, length);
    CRoundState* state = RoundState();
    if (!state) return;
    int card = r.Int(4);
    // With card -1 the standing call is kept and the panel is not redrawn.
    if (card != -1) {
        state->SetCallCard(card);
        state->SetCallCount(r.Int(12));
        state->SetCaller(r.Int(0));
        state->SetTrumpSuit(r.Int(16));
        state->SetCallExtra(r.Int(8));
        TraceRoundState("counter-call", *state);
        state->RedrawInfoPanel();
    }
    CGameTableView* view = TableView();
    // The board is told in both cases, so it must itself tell a counter call from card -1 in the
    // body.
    if (CCardBoardHooks* board = view ? view->GetCardBoard() : nullptr) board->OnCounterCall(body, length);
}

void CMavoNotifyHandler::OnQuitAsk(BYTE* body, size_t length) {
    CBodyReader r(body, length);
    CGameApp* app = GetGameApp();
    if (!app) return;
    int asker = r.Int(0);
    // Takes at most 63 bytes from offset 16 on; a body of just 16 bytes gives no reason. The
    // reason goes to the popup only, not into the chat line.
    std::string reason = r.Text(16, kQuitReasonBytes - 1);
    if (CPlayerListHooks* list = PlayerView()) list->ShowQuitAskPopup(asker, reason.c_str());
    std::string name = app->GetRoster().GetUserName(asker);
    char line[256];
    // The tag in front carries the line's colour as a decimal number, and the line brings its own
    // line break.
    snprintf(line, sizeof line, " <c=%d>%s请求退出 \r\n", kQuitLineColor, name.c_str());
    app->AppendChatText(line);
}

void CMavoNotifyHandler::OnQuitAnswer(BYTE* body, size_t length) {
    CBodyReader r(body, length);
    CGameApp* app = GetGameApp();
    if (!app) return;
    // The answering user's id is at 0 and the asker's at 16.
    std::string answering = app->GetRoster().GetUserName(r.Int(0));
    std::string asker = app->GetRoster().GetUserName(r.Int(16));
    char line[256];
    // Any value but 0 at offset 20 means that the request was granted. The line only reports the
    // answer; nothing is closed here.
    snprintf(line, sizeof line, " <c=%d>%s%s%s的退出请求 \r\n", kQuitLineColor, answering.c_str(),
             r.Int(20) ? "答应" : "拒绝", asker.c_str());
    app->AppendChatText(line);
}
