// The table view's mouse and keys: calling by clicking a card while the call buttons show, selection
// by click and by slide, the double click, the right button and Enter to the chat input.
#include "app/main_frame.h"
#include "app/mavo_app.h"
#include "app/round_state.h"
#include "app/sounds.h"
#include "panes/chat_view.h"
#include "res/table_dialogs.h"
#include "rules/game_helpers.h"
#include "table/table_app.h"
#include "table/table_view.h"

namespace {

using table_app::MavoApp;
using table_app::RoundState;

// A child of the view with this id takes Enter itself while it shows.
constexpr int kEnterOwnerId = 276;

}  // namespace

// Converts a point of the view into the own hand's coordinates, in which HitTestHand and SlotAtX
// are asked here. HitTestBottom gets the view's point unconverted, so the two kinds must not be
// mixed. With the hand's rectangle at left 100 and top 400, the point (130, 420) becomes (30, 20).
CPoint CTableView::OwnHandPoint(CPoint point) {
    CRect area = m_board.GetHandRect(kViewPosOwn);
    return CPoint(point.x - area.left, point.y - area.top);
}

// Flips the mark of one slot and leaves the painting to the caller. Slots out of range or without
// a card are skipped, so the slide loops can run over gaps in the hand without testing each slot.
void CTableView::ToggleSlot(int slot) {
    if (slot < 0 || slot >= kHandSlots || !m_board.hands[kViewPosOwn][slot].present) return;
    m_board.SetSlotSelected(kViewPosOwn, slot, !m_board.IsSlotSelected(kViewPosOwn, slot));
}

// While the own seat holds the clock in the bury phase, only the bury button follows the selection
// and the play button is left alone; at other times it is the reverse.
void CTableView::UpdateSelectionButtons() {
    CRoundState* state = RoundState();
    if (state && state->IsBurying() && m_seats.GetClockPos() == kViewPosOwn) {
        if (m_buryButton.GetSafeHwnd()) m_buryButton.EnableWindow(CanBury());
        return;
    }
    if (m_playButton.GetSafeHwnd()) m_playButton.EnableWindow(CanPlaySelection());
}

// A press either calls or selects, and the heart five's call button being shown decides which. The
// call branch returns before the slide fields are set, so a calling click starts no slide.
void CTableView::OnLButtonDown(UINT flags, CPoint point) {
    CGameTableView::OnLButtonDown(flags, point);
    if (IsOnlookerNow()) return;
    const CPoint own = OwnHandPoint(point);
    const int slot = m_board.HitTestHand(own.x, own.y);
    if (IsButtonShown(IDC_CALL_HEART_FIVE)) {
        // The click only calls; the selection stays as it is.
        if (slot < 0) return;
        CRoundState* state = RoundState();
        const int card = m_board.hands[kViewPosOwn][slot].card;
        UINT id = 0;
        // Either of two codes picks the same button: 55 or 68 the heart five, 3 or 16 the diamond
        // five. Codes from 104 up are jokers and must stay out of the CardFace comparison with the
        // level below.
        if ((card == 55 || card == 68) && IsButtonEnabled(IDC_CALL_HEART_FIVE))
            id = IDC_CALL_HEART_FIVE;
        else if ((card == 3 || card == 16) && IsButtonEnabled(IDC_CALL_DIAMOND_FIVE))
            id = IDC_CALL_DIAMOND_FIVE;
        else if (card == 105 || card == 107)
            id = IDC_CALL_BIG_JOKER;
        else if (card == 104 || card == 106)
            id = IDC_CALL_SMALL_JOKER;
        else if (card >= 0 && card < 104 && state && CardFace(card) == state->GetLevel())
            for (UINT levelId : {IDC_CALL_SPADES, IDC_CALL_HEARTS, IDC_CALL_CLUBS, IDC_CALL_DIAMONDS})
                if (CallButtonSuit(levelId) == CardSuit(card)) id = levelId;
        // The joker and level branches chose an id without asking whether its button is enabled,
        // so visibility and state are tested here for every id. The click then goes through the
        // button's own command handler, which has run by the time SendMessage returns.
        CButton* button = id ? GetTableButton(static_cast<int>(id)) : nullptr;
        if (button && button->IsWindowVisible() && button->IsWindowEnabled())
            SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button->GetSafeHwnd()));
        return;
    }
    // A disabled auto-play button is taken as auto-play being on. This stands before the slot test
    // so that a press beside the cards ends auto-play too.
    if (m_autoPlayButton.GetSafeHwnd() && !m_autoPlayButton.IsWindowEnabled()) OnAutoPlayOff();
    if (slot < 0) return;
    m_slideAnchor = m_slideSlot = slot;
    m_slideLast = own;
    ToggleSlot(slot);
    if (CGameApp* app = GetApp()) app->PlayGameSound(IDSND_CLICK, 5);
    m_board.PaintHand(kViewPosOwn);
    UpdateSelectionButtons();
}

// The cursor follows the cards for onlookers as well; selecting by slide is for players only, once
// the deal is over, and needs a press that began on a card.
void CTableView::OnMouseMove(UINT flags, CPoint point) {
    CGameTableView::OnMouseMove(flags, point);
    const CPoint own = OwnHandPoint(point);
    const BOOL overCard = m_board.HitTestHand(own.x, own.y) >= 0 || m_board.HitTestBottom(point.x, point.y) >= 0;
    SetCursorMode(overCard ? kCursorHand : kCursorArrow);
    if (IsOnlookerNow() || m_board.IsDealing()) return;
    CMavoApp* app = MavoApp();
    if ((flags & MK_LBUTTON) && app && app->GetGameSettings().EnableSelecte && m_slideSlot >= 0) {
        const int target = m_board.SlotAtX(own.x);
        const CARD_SLOT* hand = m_board.hands[kViewPosOwn];
        if (target >= 0 && own.x > m_slideLast.x) {
            if (target > m_slideSlot) {
                // The starting slot was already toggled by the press, so the loop begins one
                // further. A move from slot 4 to slot 7 toggles 5, 6 and 7, even when a fast mouse
                // reported no point over 5 and 6.
                for (int i = m_slideSlot + 1; i <= target; ++i) ToggleSlot(i);
                m_slideSlot = target;
            }
            const int first = m_board.FirstPresentSlot(kViewPosOwn);
            if (first >= 0 && m_slideLast.x < hand[first].x && hand[first].x < own.x) ToggleSlot(first);
            m_slideDirection = 1;
        } else if (target >= 0 && own.x < m_slideLast.x) {
            const int before = m_slideSlot;
            if (target < m_slideSlot) {
                for (int i = m_slideSlot - 1; i >= target; --i) ToggleSlot(i);
                m_slideSlot = target;
            }
            const int last = m_board.LastPresentSlot(kViewPosOwn);
            if (before != m_slideAnchor && last >= 0 && own.x < hand[last].x && hand[last].x < m_slideLast.x)
                ToggleSlot(last);
            m_slideDirection = -1;
        }
        m_slideLast = own;
        m_board.PaintHand(kViewPosOwn);
    }
    UpdateSelectionButtons();
}

void CTableView::OnLButtonUp(UINT flags, CPoint point) {
    CGameTableView::OnLButtonUp(flags, point);
    // OnMouseMove slides only while this is 0 or more, so -1 ends the slide.
    m_slideSlot = -1;
}

// Windows sends this message in place of the second button-down, so OnLButtonDown has toggled the
// slot just once before SelectSameCards extends the choice from it.
void CTableView::OnLButtonDblClk(UINT flags, CPoint point) {
    CGameTableView::OnLButtonDblClk(flags, point);
    if (IsOnlookerNow() || m_board.IsDealing()) return;
    const CPoint own = OwnHandPoint(point);
    const int slot = m_board.HitTestHand(own.x, own.y);
    if (slot < 0) return;
    if (CGameApp* app = GetApp()) app->PlayGameSound(IDSND_CLICK, 5);
    m_board.SelectSameCards(kViewPosOwn, slot);
    m_board.PaintHand(kViewPosOwn);
    CRoundState* state = RoundState();
    if (state && state->IsBurying() && m_seats.GetClockPos() == kViewPosOwn)
        ShowBuryButton(TRUE);
    else if (m_playButton.GetSafeHwnd())
        m_playButton.EnableWindow(CanPlaySelection());
}

void CTableView::OnRButtonDown(UINT flags, CPoint point) {
    CGameTableView::OnRButtonDown(flags, point);
    const CPoint own = OwnHandPoint(point);
    const int slot = m_board.HitTestHand(own.x, own.y);
    if (slot < 0) {
        DeselectAll();
        return;
    }
    // A hand with all 33 slots filled still includes the bottom cards, so the right button can
    // only mean the bury here, never a play.
    if (m_board.GetHandCount(kViewPosOwn) == kHandSlots) {
        if (IsButtonShown(static_cast<int>(IDC_BURY)) && IsButtonEnabled(static_cast<int>(IDC_BURY))) OnBury();
        return;
    }
    if (IsButtonShown(IDC_PLAY) && IsButtonEnabled(IDC_PLAY)) PlaySelected();
    m_slideSlot = -1;
}

// Enter moves the focus to the chat input unless the child window that wants the key is visible.
// The message is passed on to the base class in either case.
BOOL CTableView::PreTranslateMessage(MSG* msg) {
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        CWnd* owner = GetSafeHwnd() ? GetDlgItem(kEnterOwnerId) : nullptr;
        if (!owner || !owner->IsWindowVisible()) {
            auto* frame = dynamic_cast<CMainFrame*>(GetTopLevelParent());
            if (auto* chat = frame ? dynamic_cast<CChatView*>(frame->GetChatPane()) : nullptr) chat->FocusInput();
        }
    }
    return CGameTableView::PreTranslateMessage(msg);
}
