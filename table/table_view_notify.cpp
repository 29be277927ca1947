// The hooks the notification dispatcher calls on the table view. Every body is checked within its
// length before anything is read: a short body, a chair outside 0..3, a count that does not fit or a
// card code outside -1..107 drops the notification with a log line and changes nothing.

#include <cstring>

#include "app/game_requester.h"
#include "app/mavo_app.h"
#include "app/round_state.h"
#include "app/score_panel_hooks.h"
#include "app/main_frame.h"
#include "app/session_records.h"
#include "app/sounds.h"
#include "app/trace.h"
#include "net/log.h"
#include "platform/base/clock.h"
#include "rules/game_helpers.h"
#include "rules/mavo_rules.h"
#include "rules/records.h"
#include "table/result_dlg.h"
#include "table/table_app.h"
#include "table/table_view.h"

namespace {

using table_app::MavoApp;
using table_app::RoundState;
using table_app::Requester;

BOOL IsSystemSeatingRoom() {
    CGameApp* app = GetGameApp();
    return app && app->GetRoster().IsSystemSeating() ? TRUE : FALSE;
}

// Null whenever the main window is missing or is not a CMainFrame, since dynamic_cast gives null
// for both. Callers test the result before they touch the scores.
CScorePanelHooks* ScorePanel() {
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    return frame ? frame->GetScorePanel() : nullptr;
}

void PlayAsync(UINT id) {
    if (CGameApp* app = GetGameApp()) app->PlayGameSound(id, kSoundAsync | kSoundMemory);
}

// A body read only where it was checked to reach.
class CheckedBody {
public:
    // A null body is given length 0, so every later check fails on length and the pointer is never
    // read.
    CheckedBody(const char* what, const BYTE* body, size_t length)
        : m_what(what), m_body(body), m_length(body ? length : 0) {}

    bool Has(size_t end) const { return m_length >= end; }
    // Reads through memcpy because an offset into the body need not be aligned. A read past the
    // end gives 0, which is also a valid chair and a valid count, so callers must check the length
    // separately, as Chair and Count do.
    int Int(size_t offset) const {
        if (!Has(offset + 4)) return 0;
        int32_t v;
        memcpy(&v, m_body + offset, 4);
        return v;
    }
    bool Chair(size_t offset) const {
        const int c = Int(offset);
        return Has(offset + 4) && c >= 0 && c <= 3;
    }
    // A count 0..33 at `offset` whose `count` ints from `list` lie within the body.
    bool Count(size_t offset, size_t list) const {
        // The range of n is tested before it is used as a size, so a negative count cannot turn
        // into a huge one. For a play with its count at 208 and its list at 212, n = 5 needs 212 +
        // 20 = 232 bytes.
        const int n = Int(offset);
        return Has(offset + 4) && n >= 0 && n <= kHandSlots && Has(list + 4 * static_cast<size_t>(n));
    }
    // n card codes -1..107 from `list` into a 33-entry list, -1 after them.
    bool Cards(size_t list, int n, int* out) const {
        // Relies on Count having accepted n, since neither the length nor the 33 entries of the
        // output are checked here. On a bad code it returns with the list partly filled, so a
        // caller must not use the list after false.
        CCardBoard::ClearCardList(out);
        for (int i = 0; i < n; ++i) {
            const int card = Int(list + 4 * static_cast<size_t>(i));
            if (card < -1 || card > 107) return false;
            out[i] = card;
        }
        return true;
    }
    // Logs the reason and returns false. The void hooks cast that result away, which lets them log
    // and leave in a single return statement.
    bool Drop(const char* why) const {
        WriteLog("table: %s dropped (%zu bytes): %s", m_what, m_length, why);
        Trace("table-dropped %s length=%zu %s", m_what, m_length, why);
        return false;
    }

private:
    const char* m_what;
    const BYTE* m_body;
    size_t m_length;
};

}  // namespace

BOOL CTableView::IsOwnOnlooker() const {
    CGameApp* app = GetGameApp();
    return app && app->IsOnlooker() ? TRUE : FALSE;
}

// Only kinds 1 and 3 are kept, in columns 0 and 1 of m_lastFives; StoreFives fills them from the
// hearts and the diamonds. Any other kind, or a chair outside 0..3, gives 0.
int CTableView::GetKeptFives(int chair, int kind) const {
    if (chair < 0 || chair > 3) return 0;
    return kind == 1 ? m_lastFives[chair][0] : kind == 3 ? m_lastFives[chair][1] : 0;
}

void CTableView::KillWaitTimer() {
    StopOwnTimer(IDT_SYNC_DELAY, &m_syncDelayTimer);
}

void CTableView::MoveClockTo(int pos, int seconds) {
    m_seats.SetClock(pos, seconds);
    m_seats.SetClockRunning(1);
    m_seats.RedrawClock();
}

// Takes the counts as [chair][kind - 1] and tells whether a chair has gained a five, so that the
// caller can play the sound. StoreFiveCounts does the same for the reply to an own play, which
// comes in another layout.
BOOL CTableView::StoreFives(const int (*counts)[4]) {
    // All sixteen marks are stored before the comparison starts, because the loop after this one
    // returns at the first gain.
    for (int chair = 0; chair < 4; ++chair)
        for (int kind = 1; kind <= 4; ++kind) m_seats.SetMarkCount(chair, kind, counts[chair][kind - 1]);
    for (int chair = 0; chair < 4; ++chair) {
        const int hearts = counts[chair][0], diamonds = counts[chair][2];
        // Compared with the kept values, so counts repeated by the next play give no second gain:
        // kept 1 and received 2 returns TRUE, then received 2 again returns FALSE.
        if ((hearts > 0 && hearts > m_lastFives[chair][0]) || (diamonds > 0 && diamonds > m_lastFives[chair][1])) {
            m_lastFives[chair][0] = hearts;
            m_lastFives[chair][1] = diamonds;
            return TRUE;
        }
    }
    return FALSE;
}

// ---- Seats

void CTableView::OnPlayerStart(const BYTE* body, size_t length) {
    Trace("hook table.OnPlayerStart length=%zu", length);
    CheckedBody b("started", body, length);
    // The chair is the fourth int of the body, at offset 12, hence the 16 bytes. OnStart builds a
    // record with the same layout for the own start.
    if (!b.Has(16)) return (void)b.Drop("short body");
    if (!b.Chair(12)) return (void)b.Drop("chair outside the table");
    m_seats.SetSeatStarted(b.Int(12));
    if (m_seats.CountSeated() < 4 && IsSystemSeatingRoom() && m_seats.Seat(kViewPosOwn).started)
        ShowWaitBanner(TRUE);
}

void CTableView::OnUserSitDown(const USER_RECORD& record) {
    Trace("hook table.OnUserSitDown chair=%d", record.chair);
    if (record.chair < 0 || record.chair > 3) {
        CheckedBody("user record", nullptr, 0).Drop("chair outside the table");
        return;
    }
    // The name in the record may fill its field without a terminator. The buffer is one byte
    // longer and zeroed, so the copy is always a terminated string.
    char name[sizeof record.userName + 1] = {};
    memcpy(name, record.userName, sizeof record.userName);
    m_seats.SetSeatName(m_board.ChairToViewPos(record.chair), name);
    for (int pos = 0; pos < 4; ++pos) m_seats.RedrawPanel(pos);
    if (CRoundState* state = RoundState()) state->Snapshot().boutNumber = 1;
    if (CScorePanelHooks* score = ScorePanel()) score->FillScoreList(1);
}

// While the result panel is shown the leave is only queued, so the seat keeps its name beside the
// results. Otherwise it is applied at once, and in a system seating room without a result panel
// the scores are emptied as well.
void CTableView::OnUserLeave(const USER_RECORD& record) {
    Trace("hook table.OnUserLeave chair=%d", record.chair);
    if (record.chair < 0 || record.chair > 3) {
        CheckedBody("user record", nullptr, 0).Drop("chair outside the table");
        return;
    }
    if (m_resultPanel && m_resultPanel->IsShown()) {
        // Kept for the next round; a fifth has no slot.
        if (m_leaveCount < 4) {
            memcpy(m_leaveQueue[m_leaveCount], &record, sizeof m_leaveQueue[0]);
            ++m_leaveCount;
        }
        Trace("table leave queued count=%d", m_leaveCount);
        return;
    }
    ApplyUserLeave(record);
    if (IsSystemSeatingRoom() && !m_resultPanel) {
        if (CScorePanelHooks* score = ScorePanel()) {
            // The history and the totals are cleared before FillScoreList, which would otherwise
            // fill the list from the old numbers. Either pointer may be null and is then skipped.
            if (int* history = score->GetRoundHistory()) memset(history, 0, sizeof(int) * kScoreHistoryInts);
            if (int* totals = score->GetRoundTotals()) memset(totals, 0, sizeof(int) * kScoreTotalInts);
            score->FillScoreList(1);
        }
    }
}

// Empties the seat's name, refreshes the panels and the score list, and brings the wait banner
// back when a started player in a system seating room is left with fewer than four seated.
void CTableView::ApplyUserLeave(const USER_RECORD& record) {
    if (record.chair < 0 || record.chair > 3) return;
    m_seats.SetSeatName(m_board.ChairToViewPos(record.chair), "");
    for (int pos = 0; pos < 4; ++pos) m_seats.RedrawPanel(pos);
    CRoundState* state = RoundState();
    if (CScorePanelHooks* score = ScorePanel()) score->FillScoreList(state ? state->GetRound() : 1);
    if (m_seats.CountSeated() < 4 && IsSystemSeatingRoom() && m_seats.Seat(kViewPosOwn).started)
        ShowWaitBanner(TRUE);
    Trace("table leave applied chair=%d", record.chair);
    if (GetSafeHwnd()) Invalidate(FALSE);
}

// The body is not read; the notification only signals that the seats, the score list and the pane
// have to be refreshed.
void CTableView::OnTableSnapshot(const BYTE*, size_t length) {
    Trace("hook table.OnTableSnapshot length=%zu", length);
    m_seats.LoadSeats();
    CRoundState* state = RoundState();
    if (CScorePanelHooks* score = ScorePanel()) score->FillScoreList(state ? state->GetRound() : 1);
    ShowWaitBanner(FALSE);
    m_seats.LoadSeats();
    RefreshPane();
}

// ---- The round

void CTableView::OnRoundStart(const BYTE* body, size_t length) {
    Trace("hook table.OnRoundStart length=%zu", length);
    CRoundState* state = RoundState();
    CGameApp* app = GetGameApp();
    ShowTableButton(IDC_SCREENSHOT, TRUE);
    ShowTableButton(IDC_START, FALSE);
    // An onlooker may still have the result panel open when the next round begins, so it is closed
    // here along with the steps that follow a closed result.
    if (app && app->IsOnlooker() && m_resultPanel) {
        DestroyResultPanel();
        OnResultClosed();
        StartClockTimer();
    }
    for (int pos = 0; pos < 4; ++pos) m_seats.ClearReadyMark(pos);
    // Leaves still queued are dropped with the new round.
    memset(m_leaveQueue, 0, sizeof m_leaveQueue);
    m_leaveCount = 0;
    ShowWaitBanner(FALSE);
    m_callMode = 0;
    if (state) state->SetStatus(TS_CALLING);
    m_seats.LoadSeats();
    m_seats.NewRound();
    // A missing or short body is tolerated: the round still starts, and the hand counts stay as
    // NewRound left them.
    if (body && length >= HAND_START_SIZE) {
        // The own hand's count; the others hold as many at the deal.
        HAND_START hand;
        memcpy(&hand, body, sizeof hand);
        int n = 0;
        // Empty entries are negative and code 0 is a card, so the test is >= 0 and not > 0.
        for (int card : hand.hand) n += card >= 0;
        for (int pos = 0; pos < 4; ++pos) m_seats.SetHandCount(pos, n);
    }
    StartClockTimer();
    m_board.NewDeal();
    RefreshPane();
    // In a system seating room, round 1 starts a new score, so the history and totals of the
    // earlier games are wiped before the list is filled.
    if (state && IsSystemSeatingRoom() && state->GetRound() == 1) {
        if (CScorePanelHooks* score = ScorePanel()) {
            if (int* history = score->GetRoundHistory()) memset(history, 0, sizeof(int) * kScoreHistoryInts);
            if (int* totals = score->GetRoundTotals()) memset(totals, 0, sizeof(int) * kScoreTotalInts);
            score->FillScoreList(1);
        }
    }
    Trace("table dealing round=%d banker=%d", state ? state->GetRound() : 0, state ? state->GetBanker() : -1);
}

void CTableView::OnBankerSet(const BYTE* body, size_t length) {
    Trace("hook table.OnBankerSet length=%zu", length);
    CheckedBody b("banker fixed", body, length);
    // The bottom list is 32 ints from offset 24, so its last entry starts at 148 and the body must
    // reach 152. Every field is checked before the first change, so a dropped notification leaves
    // neither the board nor the clock half updated.
    if (!b.Has(24 + 128)) return (void)b.Drop("short body");
    if (!b.Chair(0)) return (void)b.Drop("banker outside the table");
    const int caller = b.Int(4);
    if (caller < -1 || caller > 3) return (void)b.Drop("caller outside the table");
    int list[32];
    for (int i = 0; i < 32; ++i) {
        list[i] = b.Int(24 + 4 * static_cast<size_t>(i));
        if (list[i] < -1 || list[i] > 107) return (void)b.Drop("card code outside -1..107");
    }
    const int card = b.Int(8);
    if (card < -1 || card > 107) return (void)b.Drop("card code outside -1..107");
    CRoundState* state = RoundState();
    m_seats.StartBankerClock();
    m_board.GiveBottomToBanker(body, length);
    if (state) state->Snapshot().matchWord = 1;
    m_seats.SetBankerKnown(1);
    // A caller of -1 passed the range check above on purpose: it means that no chair called.
    if (caller == -1) {
        // Nobody called: the bottom is turned up from the last card of the level down.
        ShowTurnedBottomFor(list);
        if (state) {
            state->SetCallCard(card);
            state->SetStatus(TS_BURYING);
        }
    }
    m_board.PaintHand(kViewPosOwn);
    Trace("table burying banker=%d caller=%d", b.Int(0), caller);
}

void CTableView::OnBottomBuried(const BYTE* body, size_t length) {
    Trace("hook table.OnBottomBuried length=%zu", length);
    m_board.OnBottomBuried(body, length);
}

// Ends the calling and burying phases and opens the tricks with the banker to play. The call
// controls go first, then the buttons for the tricks appear, and the clock moves to the banker
// last.
void CTableView::OnPlayStart() {
    Trace("hook table.OnPlayStart");
    CRoundState* state = RoundState();
    CGameApp* app = GetGameApp();
    if (!state || !app) return;
    const BOOL onlooker = app->IsOnlooker();
    ShowCallButtons(FALSE);
    ShowPassButton(FALSE);
    ShowCallModeButtonA(FALSE);
    ShowCallModeButtonB(FALSE);
    const int bankerPos = m_board.ChairToViewPos(state->GetBanker());
    if (state->GetBanker() == app->GetChairNo()) {
        WidenTableColumn(FALSE);
        // Asks where the clock stood before this hook moves it. MoveClockTo further down puts it
        // on the banker, so testing after that call would give a different answer.
        if (m_seats.GetClockPos() == kViewPosOwn && !onlooker) ShowPlayButton(TRUE);
    }
    m_board.HideOtherBuryTip();
    if (!onlooker) {
        if (state->GetCounterCallChair() == app->GetChairNo()) ShowViewBottomButton(TRUE);
        ShowReviewButtons(TRUE);
        SetAutoPlayButton(1);
    }
    app->AppendChatText("\r\n");
    MoveClockTo(bankerPos, state->GetFirstPlayTime());
    m_seats.SetClockSound(1);
    // With no trick open, the first play of the round must count as a lead: PlaySelection takes
    // its leading branch when IsTrickComplete is true.
    m_seats.SetTrickComplete(1);
    Invalidate(FALSE);
    state->SetStatus(TS_TRICKS);
    PlayAsync(IDSND_PLAY_START);
    Trace("table tricks banker=%d", state->GetBanker());
}

void CTableView::OnCardsPlayed(const BYTE* body, size_t length) {
    Trace("hook table.OnCardsPlayed length=%zu", length);
    CheckedBody b("cards played", body, length);
    // The fixed part ends at 212, where the card list begins. All checks, the fives included, come
    // before the first change to the table.
    if (!b.Has(212)) return (void)b.Drop("short body");
    if (!b.Chair(4) || !b.Chair(8)) return (void)b.Drop("chair outside the table");
    const int left = b.Int(20);
    if (left < 0 || left > kHandSlots) return (void)b.Drop("hand count outside 0..33");
    if (!b.Count(208, 212)) return (void)b.Drop("card count does not fit");
    const int n = b.Int(208);
    int cards[kHandSlots];
    if (!b.Cards(212, n, cards)) return (void)b.Drop("card code outside -1..107");
    int fives[4][4];
    for (int kind = 0; kind < 4; ++kind)
        for (int chair = 0; chair < 4; ++chair) {
            // The counts are grouped by kind, 32 bytes apart, of which the first four ints are
            // read, one for each chair. Kind index 2 for chair 3 is at 80 + 64 + 12 = 156.
            fives[chair][kind] = b.Int(80 + 32 * static_cast<size_t>(kind) + 4 * static_cast<size_t>(chair));
            if (fives[chair][kind] < 0 || fives[chair][kind] > 4) return (void)b.Drop("count of fives outside 0..4");
        }
    CRoundState* state = RoundState();
    CGameApp* app = GetGameApp();
    if (!state || !app) return;
    const int chair = b.Int(4), next = b.Int(8);
    const int pos = m_board.ChairToViewPos(chair), nextPos = m_board.ChairToViewPos(next);
    const BOOL trickComplete = b.Int(12) ? TRUE : FALSE;
    const BOOL leads = b.Int(60) == 1;

    // 1-2: the clock moves on.
    StopOwnTimer(IDT_OFFLINE_WAIT, &m_offlineWaitTimer);
    m_board.KillTimeoutTimer();
    ShowPlayButton(FALSE);
    MoveClockTo(nextPos, state->GetPlayTime());
    m_seats.SetTrickComplete(trickComplete);

    // 3: the trick's lead.
    if (leads) {
        memcpy(m_board.leadPlay, cards, sizeof cards);
        m_board.leadType = b.Int(56);
        m_board.trickPlays = 1;
        m_board.trickLeader = chair;
    } else {
        // Play passes to the next lower chair number, wrapping from 0 to 3. With leader 1, chair 0
        // gives (1 - 0 + 4) % 4 + 1 = 2, the second play; chair 2 gives (1 - 2 + 4) % 4 + 1 = 4,
        // the last.
        m_board.trickPlays = ((m_board.trickLeader - chair + 4) % 4) + 1;
    }

    // 4: the hand without the played cards.
    int rest[kHandSlots];
    // In a visible hand the played cards are first shown selected for a moment. PaintHand must
    // come before the Sleep, or the pause would show the old picture; the Sleep holds up the
    // thread that runs this hook. A hidden hand gets its remaining list from PlaceholderList
    // instead.
    if (m_board.IsHandVisible(pos)) {
        m_board.SelectCards(pos, cards);
        m_board.PaintHand(pos);
        Sleep(kPlayShownMs);
        m_board.HandMinusList(pos, rest, cards);
    } else {
        m_board.PlaceholderList(pos, rest, cards);
    }
    m_board.SetHand(pos, left, rest);
    m_board.SortHand(pos);
    m_board.PaintHand(pos);
    m_seats.SetHandCount(pos, left);
    m_seats.RedrawPanel(pos);
    if (leads) m_board.ClearOtherPlayed(pos);

    // 5: the played area.
    EndReviews();
    m_board.SetPlayed(pos, n, cards);
    m_board.PaintPlayed(pos);
    m_board.PlayTypeSound(cards, 0);

    // 6: the counts of fives.
    const BOOL gained = StoreFives(fives);

    // 7: a complete trick is collected.
    const BOOL ownTurn = nextPos == kViewPosOwn;
    if (trickComplete) {
        // The trick is saved for the last-trick review before CollectTrick runs, and the timer
        // then leaves the cards in view for a while.
        m_board.SaveLastTrick();
        m_board.CollectTrick(nextPos);
        StartOwnTimer(IDT_COLLECT_TRICK, ownTurn ? kCollectOwnMs : kCollectOtherMs, &m_collectTimer);
    }
    if (gained) app->PlayGameSound(IDSND_MARK_GAINED, kSoundMemory);
    Trace("table trick play chair=%d next=%d count=%d complete=%d", chair, next, n, trickComplete ? 1 : 0);

    // 8: the own turn.
    if (!ownTurn || app->IsOnlooker() || m_board.GetHandCount(kViewPosOwn) == 0) return;
    if (trickComplete) {
        StartOwnTimer(IDT_COLLECT_TRICK, kCollectOwnMs, &m_collectTimer);
    } else {
        ShowPlayButton(TRUE);
        if (m_board.GetHandCount(kViewPosLeft) == 0) {
            // The round's last cards: all of them at once.
            m_board.SelectAll(kViewPosOwn, TRUE);
            PlaySelected();
            return;
        }
        PreselectForLead();
    }
    // Under auto-play the own turn gets the short auto-play time instead of the play time that
    // MoveClockTo set above.
    if (m_seats.IsClockAutoPlay()) m_seats.SetClockSeconds(state->GetAutoPlayTime());
}

// Selects the cards the own hand has to follow with, when the hand leaves no choice. A selection
// that could already be played is left as the player made it.
void CTableView::PreselectForLead() {
    CRoundState* state = RoundState();
    if (!state || CanPlaySelection()) return;
    const int lead = CCardBoard::FirstListCard(m_board.leadPlay);
    if (lead < 0) return;
    const int leadCount = CCardBoard::CountCardList(m_board.leadPlay);
    CMavoRules rules = MakeStandardMavoRules();
    const int suit = rules.GetPlaySuit(lead, state->GetTrumpSuit(), state->GetLevel());
    int hand[kHandSlots], picked[kHandSlots];
    m_board.GetHandCards(kViewPosOwn, hand);
    CCardBoard::ClearCardList(picked);
    int n = state->FilterByClass(hand, picked, suit);
    // With no more cards of the led class than the lead has, all of them are picked: two led and
    // one held selects that one, and the player adds the other. With more than that there is a
    // choice, so the picks are dropped, except for a three-card five-ten-king lead in the trump
    // suit, where PickTrumpCards chooses.
    if (n > leadCount) {
        n = 0;
        CCardBoard::ClearCardList(picked);
        int kinds[KIND_VECTOR_SIZE] = {};
        rules.CardsToKinds(m_board.leadPlay, kHandSlots, kinds);
        if (leadCount == 3 && suit == state->GetTrumpSuit() && CMavoRules::IsFiveTenKing(kinds, suit))
            n = state->PickTrumpCards(hand, picked);
    }
    if (n == 0) return;
    m_board.SelectCards(kViewPosOwn, picked);
    // The selection has just changed, so the button is set again from CanPlaySelection; the picked
    // cards alone may be too few to play.
    EnableTableButton(IDC_PLAY, CanPlaySelection());
    m_board.PaintHand(kViewPosOwn);
}

// Shows a throw that was refused, then waits. The hand and its count are not changed here, because
// the cards stay with the player.
void CTableView::OnThrowFailed(const BYTE* body, size_t length) {
    Trace("hook table.OnThrowFailed length=%zu", length);
    CheckedBody b("throw shown", body, length);
    if (!b.Has(84)) return (void)b.Drop("short body");
    if (!b.Chair(4)) return (void)b.Drop("chair outside the table");
    if (!b.Count(80, 84)) return (void)b.Drop("card count does not fit");
    int cards[kHandSlots];
    if (!b.Cards(84, b.Int(80), cards)) return (void)b.Drop("card code outside -1..107");
    const int pos = m_board.ChairToViewPos(b.Int(4));
    m_board.ClearOtherPlayed(pos);
    m_board.SetPlayed(pos, b.Int(80), cards);
    m_board.PaintPlayed(pos);
    PlayAsync(IDSND_THROW_FAILED);
    // The server waits as long before it goes on.
    Sleep(kThrowShownMs);
}

void CTableView::OnPointsUpdate(const BYTE* body, size_t length) {
    Trace("hook table.OnPointsUpdate length=%zu", length);
    CheckedBody b("round scores", body, length);
    if (!b.Has(20)) return (void)b.Drop("short body");
    if (!b.Chair(0)) return (void)b.Drop("chair outside the table");
    // The points of the four chairs follow the leading chair number, from offset 4 to 19, so 20
    // bytes are enough. The panels are redrawn after all four are stored.
    for (int chair = 0; chair < 4; ++chair) m_seats.SetPoints(chair, b.Int(4 + 4 * static_cast<size_t>(chair)));
    if (CGameApp* app = GetGameApp()) app->PlayGameSound(IDSND_POINTS, kSoundMemory);
    for (int pos = 0; pos < 4; ++pos) m_seats.RedrawPanel(pos);
    m_board.AddWonPoints(b.Int(0));
}

void CTableView::OnWatchedHand(const BYTE* body, size_t length) {
    Trace("hook table.OnWatchedHand length=%zu", length);
    CheckedBody b("watched hand", body, length);
    if (!b.Has(12)) return (void)b.Drop("short body");
    if (!b.Chair(4)) return (void)b.Drop("chair outside the table");
    if (!b.Count(8, 12)) return (void)b.Drop("card count does not fit");
    int cards[kHandSlots];
    if (!b.Cards(12, b.Int(8), cards)) return (void)b.Drop("card code outside -1..107");
    CGameApp* app = GetGameApp();
    // The cards are taken only by an onlooker, and only for the chair being watched; everyone else
    // ignores the body. Since this comes after the checks, a malformed body is logged for players
    // too.
    if (!app || !app->IsOnlooker() || b.Int(4) != app->GetChairNo()) return;
    m_board.RefillHandCards(kViewPosOwn, cards);
    m_board.SetHandFaceDown(kViewPosOwn, FALSE);
    m_board.SortHand(kViewPosOwn);
    m_board.PaintHand(kViewPosOwn);
    PlayAsync(IDSND_HAND_UPDATE);
}

void CTableView::OnWatchPermission(const BYTE* body, size_t length) {
    Trace("hook table.OnWatchPermission length=%zu", length);
    CheckedBody b("watch answer", body, length);
    if (!b.Has(24)) return (void)b.Drop("short body");
    CGameApp* app = GetGameApp();
    // The answer carries the id of the user who asked at offset 16, so other onlookers at the
    // table ignore it. The int at offset 20 is the decision, nonzero for yes.
    if (!app || !app->IsOnlooker() || b.Int(16) != app->GetUserId()) return;
    if (b.Int(20)) {
        m_board.watchAllowed = 1;
        m_board.SortHand(kViewPosOwn);
        m_board.PaintHand(kViewPosOwn);
        return;
    }
    // After a no there is something to do only if the cards are face up; otherwise this returns
    // without a repaint or a sound.
    if (!m_board.IsHandVisible(kViewPosOwn)) return;
    m_board.SetHandFaceDown(kViewPosOwn, TRUE);
    m_board.SortHand(kViewPosOwn);
    m_board.PaintHand(kViewPosOwn);
    PlayAsync(IDSND_HAND_UPDATE);
}

// Stores the wait flag of each chair and lets the clock show the wait. With several chairs
// flagged, the highest chair number gets the clock: flags 1, 0, 1, 0 leave flagged at 2.
void CTableView::OnOfflineFlags(const BYTE* body, size_t length) {
    Trace("hook table.OnOfflineFlags length=%zu", length);
    CheckedBody b("chair wait", body, length);
    if (!b.Has(16)) return (void)b.Drop("short body");
    CRoundState* state = RoundState();
    if (!state) return;
    int flagged = -1;
    for (int chair = 0; chair < 4; ++chair) {
        const int flag = b.Int(4 * static_cast<size_t>(chair));
        state->Snapshot().chairWaitFlags[chair] = flag;
        if (flag) flagged = chair;
    }
    const BOOL tricks = state->IsPlayingTricks();
    if (flagged >= 0 && !tricks) {
        m_seats.StartShortClock();
        if (state->IsIdle()) m_seats.StartBankerClock();
        MoveClockTo(m_board.ChairToViewPos(flagged), kOfflineSeconds);
        // The timer is started only when it is not running, so repeated notifications do not keep
        // pushing its end away.
        if (!m_offlineWaitTimer) StartOwnTimer(IDT_OFFLINE_WAIT, kOfflineWaitMs, &m_offlineWaitTimer);
    } else if (tricks) {
        if (!m_offlineWaitTimer) StartOwnTimer(IDT_OFFLINE_WAIT, kOfflineWaitMs, &m_offlineWaitTimer);
    } else if (m_offlineWaitTimer) {
        StopOwnTimer(IDT_OFFLINE_WAIT, &m_offlineWaitTimer);
    }
    if (GetSafeHwnd()) Invalidate(tricks);
}

// Takes the table back to a state without buttons, marks or running waits. ReloadTable calls it
// before it asks the server for the table, so that nothing old is mixed with the new state.
void CTableView::ResetTable() {
    if (CRoundState* state = RoundState()) state->ResetAutoPlayCount();
    // Without this, counts kept from before the reset would hide later gains, since only a count
    // above the kept one is reported.
    memset(m_lastFives, 0, sizeof m_lastFives);
    m_board.KillTimeoutTimer();
    ShowPlayButton(FALSE);
    ShowBuryButton(FALSE);
    ShowPassButton(FALSE);
    ShowViewBottomButton(FALSE);
    ShowReviewButtons(FALSE);
    SetAutoPlayButton(-1);
    m_seats.SetOwnAutoPlay(0);
    StopOwnTimer(IDT_SYNC_DELAY, &m_syncDelayTimer);
    StopOwnTimer(IDT_OFFLINE_WAIT, &m_offlineWaitTimer);
    for (int pos = 0; pos < 4; ++pos) m_seats.ClearReadyMark(pos);
    m_seats.SetAllStarted(0);
}

// Sets the table up in one of three ways: rebuilt from the snapshot for a rejoined player or an
// onlooker, waiting for others in a system seating room, or the whole deck with the start button.
// A relaunched program in a system seating room gets the start button as well.
void CTableView::OnTableReady() {
    CGameApp* app = GetGameApp();
    CRoundState* state = RoundState();
    if (!app || !state) return;
    m_seats.LoadSeats();
    state->ResetAutoPlayCount();
    const BOOL rejoined = app->IsRejoined(), onlooker = app->IsOnlooker();
    if (rejoined || onlooker) {
        // The board is rebuilt first and the seats are synchronised after it, the same order as in
        // ReloadTable.
        m_board.RebuildFromSnapshot();
        m_seats.SyncFromState();
        ShowTableButton(IDC_SCREENSHOT, TRUE);
    } else if (IsSystemSeatingRoom() && !app->IsRelaunched()) {
        ShowWaitBanner(TRUE);
    } else {
        ShowWaitBanner(FALSE);
        m_board.ShowWholeDeck();
        ShowTableButton(IDC_START, TRUE);
    }
    if (onlooker) ShowTableButton(IDC_ASK_WATCH, TRUE);
    if (rejoined && !onlooker) {
        if (state->IsPlayingTricks()) SetAutoPlayButton(1);
        // Comes after SyncFromState, because it asks the seats whether the own chair is marked
        // offline.
        CheckOwnOffline();
    }
    ClearPendingCall();
    // Emptied with -1 and not with 0, because 0 is the code of a card.
    for (int& card : m_turnedBottom) card = -1;
    StopOwnTimer(IDT_TURNED_BOTTOM, &m_turnedBottomTimer);
    state->RedrawInfoPanel();
    if (GetSafeHwnd()) Invalidate(FALSE);
    Trace("table ready rejoined=%d onlooker=%d", rejoined ? 1 : 0, onlooker ? 1 : 0);
}

LRESULT CTableView::OnTableReadyMessage(WPARAM, LPARAM) {
    OnTableReady();
    return 0;
}
