// Point cards flying from the played areas to the score panel, frame by frame on the user-interface
// thread.
#include <algorithm>
#include <cstring>

#include "app/round_state.h"
#include "app/sounds.h"
#include "platform/base/clock.h"
#include "rules/mavo_rules.h"
#include "table/card_board.h"
#include "table/table_view2.h"

namespace {

// Frames of a flight from each source position: left, top, right, own.
constexpr int kFlightSteps[4] = {30, 15, 10, 20};
// Sleep is asked for this pause before every frame, so the flight from the left takes at least
// about 30 * 10 = 300 ms and blocks the calling thread for that time.
constexpr DWORD kFrameMs = 10;

// IntersectRect fails when there is no common area, so rectangles that only touch at an edge do
// not cross, and an empty rectangle crosses nothing.
bool Crosses(const CRect& a, const CRect& b) {
    CRect both;
    return both.IntersectRect(&a, &b) != FALSE;
}

}  // namespace

BOOL CCardBoard::CollectTrick(int winnerPos) {
    if (winnerPos < 0 || winnerPos > 3) return FALSE;
    CRoundState* state = State();
    // Stays -1 without a round state, and then no side is excluded. Otherwise partners sit two
    // positions apart: with the banker at 1, a winner at 3 gives (3 + 2) % 4 = 1 and nothing
    // flies.
    const int bankerPos = state ? ChairToViewPos(state->GetBanker()) : -1;
    // The banker's side keeps its points off the panel.
    if (bankerPos >= 0 && (winnerPos == bankerPos || (winnerPos + 2) % 4 == bankerPos)) return FALSE;
    CMavoRules rules = MakeStandardMavoRules();
    BOOL flew = FALSE;
    for (int pos = 0; pos < 4; ++pos)
        for (int i = 0; i < kHandSlots; ++i) {
            const CARD_SLOT& s = played[pos][i];
            if (!s.present || s.card < 0 || s.card > 107 || rules.GetCardPoints(s.card) == 0) continue;
            if (FlyPointCard(pos, i, s.card)) flew = TRUE;
        }
    if (flew) PlayBoardSound(IDSND_NONE, 0);
    return flew;
}

BOOL CCardBoard::FlyPointCard(int pos, int slot, int card) {
    if (pos < 0 || pos > 3 || slot < 0 || slot >= kHandSlots) return FALSE;
    CTableView2* panel = GetHost()->GetPointPanel();
    if (!panel) return FALSE;
    // A card the panel already shows does not fly a second time.
    if (panel->FindPointCardInPanel(card) >= 0) return FALSE;
    int slotX = 0, slotY = 0;
    const int target = panel->FindFreePointSlot(card, &slotX, &slotY);
    if (target < 0) return FALSE;
    // Clearing also puts step back to 0; left at the end of the previous flight, DrawFlightStep
    // would return without drawing.
    memset(&m_flight, 0, sizeof m_flight);
    m_flight.sourcePos = pos;
    m_flight.panelSlot = target;
    m_flight.card = card;
    m_flight.sourceSlot = slot;
    m_flight.steps = kFlightSteps[pos];
    // The panel stands directly right of the table.
    m_flight.targetX = ViewWidth() + slotX;
    m_flight.targetY = slotY;
    // Where the card is drawn, the mirrored left area too.
    POINT source = GetPlayedCardOrigin(pos, slot);
    m_flight.sourceX = source.x;
    m_flight.sourceY = source.y;
    // Needs steps, source and target, so it comes after they are all set.
    BuildFlightPath();
    PlayBoardSound(IDSND_POINT_FLY);
    // DrawFlightStep advances m_flight.step itself; i only counts the calls. Of 10 calls, nine
    // move the card and the tenth hands it to the panel.
    for (int i = 0; i < m_flight.steps; ++i) {
        Sleep(kFrameMs);
        DrawFlightStep();
    }
    return TRUE;
}

void CCardBoard::BuildFlightPath() {
    const int n = std::min(m_flight.steps, kMaxFlightFrames);
    if (n < 2) return;
    // There are n - 1 gaps between n frames, hence the return above for n below 2. From x 100 to
    // 400 in 10 frames, dx is 33.33 and frame 1 lies at 133.
    const float dx = static_cast<float>(m_flight.targetX - m_flight.sourceX) / static_cast<float>(n - 1);
    const float dy = static_cast<float>(m_flight.targetY - m_flight.sourceY) / static_cast<float>(n - 1);
    for (int i = 0; i < n; ++i) {
        const int x = static_cast<int>(static_cast<float>(m_flight.sourceX) + static_cast<float>(i) * dx);
        const int y = static_cast<int>(static_cast<float>(m_flight.sourceY) + static_cast<float>(i) * dy);
        m_flight.frames[i] = RECT{x, y, x + kCardWidth, y + kCardHeight};
    }
    // Written exactly, because the truncated float sum may end a pixel short of the slot.
    m_flight.frames[n - 1] = RECT{m_flight.targetX, m_flight.targetY, m_flight.targetX + kCardWidth,
                                  m_flight.targetY + kCardHeight};
}

void CCardBoard::AddPointCardToPanel() {
    if (CTableView2* panel = GetHost()->GetPointPanel()) panel->AddPointCard(m_flight.card);
}

void CCardBoard::DrawFlightStep() {
    const int n = std::min(m_flight.steps, kMaxFlightFrames);
    if (n < 2 || m_flight.step + 1 > n) return;
    if (m_flight.step + 1 == n) {
        AddPointCardToPanel();
        ++m_flight.step;
        return;
    }
    if (wonPointsShown)
        PaintPlayedAreas(wonPoints);
    else if (lastTrickShown)
        PaintPlayedAreas(lastTrick);
    // Old and new place are repainted as one rectangle, which wipes the previous image and shows
    // the next together. The card is drawn after the layers it crosses, so it stays on top.
    CRect from(m_flight.frames[m_flight.step]), to(m_flight.frames[m_flight.step + 1]);
    CRect rect;
    rect.UnionRect(&from, &to);
    const int card = m_flight.card;
    RepaintRect(rect, TRUE, [&](CDC* dc) {
        CCardBoardHost* host = GetHost();
        if (Crosses(GetBottomRect(), rect)) DrawBottom(dc);
        if (Crosses(host->GetSeatPanelRect(kViewPosRight), rect)) host->DrawSeatPanel(dc, kViewPosRight);
        if (Crosses(host->GetAutoPlayRect(), rect)) host->DrawAutoPlay(dc);
        for (int pos = 0; pos < 4; ++pos)
            if (Crosses(GetHandCardsRect(pos), rect)) DrawHand(dc, pos);
        for (int pos = 0; pos < 4; ++pos)
            if (Crosses(GetPlayedCardsRect(pos), rect)) DrawPlayed(dc, pos);
        DrawCardFace(dc, card, to.left, to.top);
    });
    ++m_flight.step;
}
