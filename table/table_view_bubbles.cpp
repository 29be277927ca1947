// The chat bubbles of the four seats and the waiting banner of system-seating rooms.

#include "app/game_app.h"
#include "app/mavo_app.h"
#include "table/bubble_text.h"
#include "table/table_view.h"

namespace {

// Keeps one timer per seat, and a nonzero timer id is what marks a bubble as shown. Setting a text
// does not show it: ShowSeatBubble starts the timer, and painting then asks IsBubbleShown. The
// waiting banner works alike, with a flag, a timer and a step counter that sets how much of its
// picture is visible. Both stay away when their conditions fail: bubbles when the chat pane
// setting is on, the banner outside system seating.
bool ChatPaneTakesBubbles() {
    auto* app = dynamic_cast<CMavoApp*>(GetGameApp());
    return app && app->GetGameSettings().EnableChatPlane != 0;
}

// Guards the arrays of four that are indexed by view position.
bool IsViewPos(int pos) {
    return pos >= 0 && pos < 4;
}

constexpr COLORREF kBubbleInk = 0xF4FFFF;
// Pixels cut from the banner's right end at each step; the last step cuts nothing.
constexpr int kBannerSteps[4] = {30, 20, 10, 0};

}  // namespace

void CTableView::SetBubbleText(int viewPos, const char* text) {
    if (!IsViewPos(viewPos)) return;
    GetSeatBubbles().Set(viewPos, text, IsBubbleShown(viewPos) != FALSE);
}

std::string CTableView::GetBubbleText(int viewPos) {
    return std::string(GetSeatBubbles().GetText(viewPos));
}

BOOL CTableView::IsBubbleShown(int viewPos) const {
    return IsViewPos(viewPos) && m_bubbleTimer[viewPos] != 0;
}

BOOL CTableView::IsSeatBubbleShown(int viewPos) {
    return IsBubbleShown(viewPos);
}

// The places follow the client size, but each bubble is 187 by 140. In a view 800 by 600, seat 0
// spans 90 to 277 across and 80 to 220 down. A position outside 0 to 3 gives an empty rectangle.
CRect CTableView::GetBubbleRect(int viewPos) const {
    int w = GetViewWidth(), h = GetViewHeight();
    switch (viewPos) {
        case 0: return CRect(90, h / 2 - 220, 277, h / 2 - 80);
        case 1: return CRect(w / 2 + 60, 100, w / 2 + 247, 240);
        case 2: return CRect(w - 260, h / 2 - 220, w - 73, h / 2 - 80);
        case 3: return CRect(w / 2 + 60, h - 290, w / 2 + 247, h - 150);
        default: return CRect(0, 0, 0, 0);
    }
}

void CTableView::ShowSeatBubble(int viewPos) {
    if (!IsViewPos(viewPos) || ChatPaneTakesBubbles() || !GetSafeHwnd()) return;
    // A running timer is stopped first, so a new line gets the full time. If the text is now empty
    // no timer starts, and the bubble disappears.
    if (m_bubbleTimer[viewPos]) {
        KillTimer(m_bubbleTimer[viewPos]);
        m_bubbleTimer[viewPos] = 0;
        InvalidateRect(GetBubbleRect(viewPos), FALSE);
    }
    if (!GetBubbleText(viewPos).empty())
        m_bubbleTimer[viewPos] = SetTimer(IDT_BUBBLE_LEFT + viewPos, kBubbleMs, nullptr);
    InvalidateBubbles();
}

void CTableView::HideAllBubbles() {
    if (!GetSafeHwnd()) return;
    bool shown = false;
    for (int pos = 0; pos < 4; ++pos) {
        if (!m_bubbleTimer[pos]) continue;
        KillTimer(m_bubbleTimer[pos]);
        m_bubbleTimer[pos] = 0;
        InvalidateRect(GetBubbleRect(pos), FALSE);
        shown = true;
    }
    // Paints at once, but only if some bubble was really taken away.
    if (shown) UpdateWindow();
}

void CTableView::InvalidateBubbles() {
    if (!GetSafeHwnd()) return;
    for (int pos = 0; pos < 4; ++pos)
        if (m_bubbleTimer[pos]) InvalidateRect(GetBubbleRect(pos), FALSE);
    // The whole view is marked, so this repaints even when no bubble is shown, and UpdateWindow
    // paints before the call returns.
    Invalidate(FALSE);
    UpdateWindow();
}

void CTableView::DrawSeatBubble(int viewPos, int x, int y, CDC* dc) {
    CGameApp* app = GetApp();
    if (!IsViewPos(viewPos) || !dc || !dc->GetSafeHdc() || (app && app->IsOnlooker())) return;
    HDC hdc = dc->GetSafeHdc();
    if (m_bubbleFrames[viewPos].IsValid()) m_bubbleFrames[viewPos].Draw(hdc, x, y);
    std::string text = GetBubbleText(viewPos);
    // The own line carries two characters more than it shows.
    if (viewPos == kViewPosOwn) text = DropLastCharacters(text, 2);
    // Leaves before any DC state is changed; the frame is already drawn by then.
    if (text.empty()) return;
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(hdc, kBubbleInk);
    HGDIOBJ oldFont = m_normalFont ? SelectObject(hdc, m_normalFont) : nullptr;
    // Seat 1 starts its text lower than the others. With y at 100 its lines stand at 144, 160 and
    // 176, those of other seats at 120, 136 and 152.
    int top = y + (viewPos == 1 ? 44 : 20);
    for (const std::string& line : BubbleLines(text)) {
        TextOut(hdc, x + 30, top, line.c_str(), static_cast<int>(line.size()));
        top += 16;
    }
    if (oldFont) SelectObject(hdc, oldFont);
    SetTextColor(hdc, oldColor);
    SetBkMode(hdc, oldMode);
}

// ---- The waiting banner

CRect CTableView::GetBannerRect() const {
    int w = GetViewWidth(), h = GetViewHeight();
    return CRect(w / 2 - 147, h / 2 - 14, w / 2 + 148, h / 2 + 14);
}

void CTableView::ShowWaitBanner(BOOL show) {
    CGameApp* app = GetApp();
    if (!app || !app->GetRoster().IsSystemSeating() || !GetSafeHwnd()) return;
    m_bannerOn = show ? TRUE : FALSE;
    // Stopping the old timer makes a repeated show start again at step 0 with a single timer
    // running.
    if (m_bannerTimer) {
        KillTimer(m_bannerTimer);
        m_bannerTimer = 0;
    }
    if (m_bannerOn) {
        m_bannerBlink = 0;
        m_bannerTimer = SetTimer(IDT_WAIT_BANNER, kBannerBlinkMs, nullptr);
    }
    InvalidateRect(GetBannerRect(), FALSE);
    // Only turning the banner on goes further: it clears the ready marks still set and repaints
    // just their places.
    if (!m_bannerOn) return;
    for (int pos = 0; pos < 4; ++pos) {
        if (!m_seats.GetReadyMark(pos)) continue;
        m_seats.ClearReadyMark(pos);
        InvalidateRect(m_seats.GetStatusRect(pos), FALSE);
    }
}

void CTableView::DrawWaitBanner(CDC* dc) {
    if (!m_bannerOn || !dc || !dc->GetSafeHdc() || !m_bannerImage.IsValid()) return;
    CRect banner = GetBannerRect();
    // Grows in four steps: the dots at its right end appear one by one.
    CRect clip = banner;
    // Only the clip shrinks, the picture keeps its place. In a view 800 wide the banner spans 253
    // to 548, so step 0 shows it up to 518 and step 3 up to 548.
    clip.right -= kBannerSteps[m_bannerBlink % 4];
    m_bannerImage.Draw(dc->GetSafeHdc(), banner, &clip);
}
