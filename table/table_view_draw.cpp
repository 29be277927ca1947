// The table view's painting: one off-screen frame, the overlays on the window, the background's size
// cases, the skin's pictures and the static controls' colours.

#include "app/round_state.h"
#include "app/mavo_app.h"
#include "platform/skin/skin.h"
#include "res/card_ids.h"
#include "table/skin_files.h"
#include "table/table_view.h"

namespace {

// Paints the table in two stages. DrawFrame builds background, info panel, seats, cards and clock
// in a kept off-screen bitmap, which OnDraw copies to the window and hands to the skin library;
// DrawOverlays then paints tips, plate, bubbles and marks straight onto the window. The loaders
// fill the pictures these steps use, and a picture that is not valid is skipped or replaced by a
// plain colour.
CRoundState* RoundState() {
    auto* app = dynamic_cast<CMavoApp*>(GetGameApp());
    return app ? &app->GetRoundState() : nullptr;
}

// The comparisons are strict, so rectangles that only touch do not meet: one ending at x 100 and
// one starting there give false.
bool Meets(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

CRect CTableView::GetTipBox() const {
    int w = GetViewWidth(), h = GetViewHeight();
    // 190 by 34, with the same corner at which the tips are placed; in a view 800 by 600 it spans
    // 310 to 500 and 340 to 374.
    return CRect(w / 2 - 90, h - 260, w / 2 + 100, h - 226);
}

void CTableView::OnDraw(CDC* dc) {
    int w = GetViewWidth(), h = GetViewHeight();
    if (!dc || !dc->GetSafeHdc() || w <= 0 || h <= 0) return;
    // The off-screen frame is kept while the size stays: every layer repaints all of it.
    if (!m_memDC.GetSafeHdc() || m_memSize.cx != w || m_memSize.cy != h) {
        // The DC's first bitmap goes back in before ours is deleted, because a bitmap still
        // selected into a DC cannot be deleted.
        if (m_memDC.GetSafeHdc() && m_memOld) ::SelectObject(m_memDC.GetSafeHdc(), m_memOld);
        m_memOld = nullptr;
        m_memBitmap.DeleteObject();
        m_memDC.DeleteDC();
        m_memSize = SIZE{0, 0};
        if (!m_memDC.CreateCompatibleDC(dc) || !m_memBitmap.CreateCompatibleBitmap(dc, w, h)) {
            // Dropping both halves leaves no DC handle, so the next paint tries to build the frame
            // again.
            m_memDC.DeleteDC();
            m_memBitmap.DeleteObject();
            return;
        }
        m_memOld = ::SelectObject(m_memDC.GetSafeHdc(), m_memBitmap.GetSafeHandle());
        m_memSize = SIZE{w, h};
    }
    DrawFrame(&m_memDC);
    dc->BitBlt(0, 0, w, h, &m_memDC, 0, 0, SRCCOPY);
    if (GetSafeHwnd()) skinppSetBackgroundDC(m_hWnd, m_memDC.GetSafeHdc());
    // Comes after the copy, which would otherwise wipe the overlays; the kept frame does not
    // contain them.
    DrawOverlays(dc);
}

void CTableView::DrawFrame(CDC* dc) {
    CRect all(0, 0, GetViewWidth(), GetViewHeight());
    // The order is the stacking order: each later layer covers the earlier ones, and the
    // background must fill everything first.
    DrawBackground(dc, all);
    if (CRoundState* state = RoundState()) state->DrawInfoPanel(dc);
    for (int pos = 0; pos < 4; ++pos) m_seats.DrawPanel(dc, pos);
    DrawBoard(dc);
    m_seats.DrawClock(dc);
}

void CTableView::DrawOverlays(CDC* dc) {
    m_seats.DrawWaitTip(0, 0, 0, 0, 0, 0, dc);
    m_seats.DrawCallPlate(m_plateOrigin.x, m_plateOrigin.y, 265, 37, 0, dc);
    if (m_turnedBottomTimer) m_board.DrawTurnedBottom(dc, m_turnedBottom, TurnedBottomIndex());
    for (int pos = 0; pos < 4; ++pos) {
        if (!IsBubbleShown(pos)) continue;
        CRect r = GetBubbleRect(pos);
        DrawSeatBubble(pos, r.left, r.top, dc);
    }
    if (ShowsBankerMarks())
        for (int pos = 0; pos < 4; ++pos) m_seats.DrawBankerMark(dc, pos);
}

void CTableView::DrawBoard(CDC* dc) {
    m_board.DrawDeck(dc);
    // The bottom cards are drawn once, either beneath the hands or above them and the first three
    // played areas. The own played cards come last in both cases.
    if (!m_board.bottomOnTop) m_board.DrawBottom(dc);
    for (int pos = 0; pos < 4; ++pos) m_board.DrawHand(dc, pos);
    for (int pos = 0; pos < 3; ++pos) m_board.DrawPlayed(dc, pos);
    if (m_board.bottomOnTop) m_board.DrawBottom(dc);
    m_board.DrawPlayed(dc, kViewPosOwn);
}

CRect CTableView::GetAutoPlayRect() {
    CGameApp* app = GetApp();
    // An empty rectangle means there is nothing to hit or repaint: the own auto-play is off or the
    // user only watches.
    if (!m_seats.GetOwnAutoPlay() || (app && app->IsOnlooker())) return CRect();
    return m_seats.GetAutoPlayRect();
}

BOOL CTableView::ShowsBankerMarks() const {
    CRoundState* state = RoundState();
    if (!state) return FALSE;
    // From the second round on the marks always show. In round 1 they need a nonzero matchWord, or
    // a known banker while the state is idle; before round 1 there are none.
    if (state->GetRound() > 1) return TRUE;
    if (state->GetRound() != 1) return FALSE;
    return state->Snapshot().matchWord != 0 || (m_seats.GetBankerKnown() && state->IsIdle());
}

void CTableView::DrawBackground(CDC* dc, const RECT& rect) {
    if (!dc || !dc->GetSafeHdc()) return;
    int w = GetViewWidth(), h = GetViewHeight();
    // The size decides for the whole view; only the asked rectangle is painted, which gives the same
    // pixels there.
    CRect area;
    if (!area.IntersectRect(&rect, CRect(0, 0, w, h))) return;
    // Both limits must agree for the first two cases. 800 by 600 takes PaintBackground and 500 by
    // 455 is tiled, while 800 by 400 falls through to the cloth picture or, without one, the plain
    // colour.
    if (h > 455 && w > 500) {
        PaintBackground(dc, area);
    } else if (h <= 455 && w <= 500) {
        TileBackground(dc, area);
    } else if (m_clothPicture.IsValid()) {
        // The picture is fitted to the whole view and only clipped to the area, so a partial paint
        // joins the rest without a seam.
        m_clothPicture.Draw(dc->GetSafeHdc(), CRect(0, 0, w, h), &area);
    } else {
        HBRUSH brush = CreateSolidBrush(GetBackgroundColor());
        FillRect(dc->GetSafeHdc(), &area, brush);
        DeleteObject(brush);
    }
    // These lie on the background, so they are painted again only when the area just covered
    // touches them.
    if (Meets(area, m_seats.GetAutoPlayRect())) m_seats.DrawAutoPlay(dc);
    if (Meets(area, GetTipBox())) m_seats.DrawWaitTip(0, 0, 0, 0, 0, 0, dc);
    DrawWaitBanner(dc);
}

BOOL CTableView::DrawSkinPng(CDC* dc, const char* fileName, int x, int y) {
    if (!dc || !dc->GetSafeHdc() || !fileName) return FALSE;
    // Loads the file on every call into one shared image, which replaces the picture loaded
    // before.
    if (!m_skinImage.Load((ProgramSkinFolder() + fileName).c_str(), CXIMAGE_FORMAT_UNKNOWN)) return FALSE;
    return m_skinImage.Draw(dc->GetSafeHdc(), x, y) ? TRUE : FALSE;
}

void CTableView::LoadSkin() {
    // The skin library keeps its bitmaps: the view borrows the cloth and never deletes it.
    SetBackground(TableColor(), skinppGetBitmapRes("TableCloth"));
    m_clothPicture.Load((ProgramSkinFolder() + "TableCloth.bmp").c_str(), CXIMAGE_FORMAT_BMP);
    m_board.LoadSkinBitmaps();
    // Emptied first, so that a missing resource leaves an invalid image, which DrawWaitBanner
    // skips, and not the earlier one.
    m_bannerImage.Destroy();
    if (HRSRC png = FindResource(nullptr, MAKEINTRESOURCE(IDR_PNG_WAIT_BANNER), "PNG"))
        m_bannerImage.LoadResource(png, CXIMAGE_FORMAT_PNG);
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CTableView::LoadPngResources() {
    // Listed by view position, since DrawSeatBubble takes the frame with the seat's index.
    const UINT ids[4] = {IDR_PNG_BUBBLE_LEFT, IDR_PNG_BUBBLE_TOP, IDR_PNG_BUBBLE_RIGHT, IDR_PNG_BUBBLE_OWN};
    for (int pos = 0; pos < 4; ++pos)
        if (HRSRC png = FindResource(nullptr, MAKEINTRESOURCE(ids[pos]), "PNG"))
            m_bubbleFrames[pos].LoadResource(png, CXIMAGE_FORMAT_PNG);
}

HBRUSH CTableView::OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor) {
    if (ctlColor == CTLCOLOR_BTN && dc) return ButtonFace(dc);
    if (ctlColor != CTLCOLOR_STATIC || !dc) return CGameTableView::OnCtlColor(dc, window, ctlColor);
    dc->SetBkColor(RGB(255, 255, 255));
    dc->SetTextColor(RGB(255, 0, 0));
    // The hollow brush leaves the area behind the text unpainted. It is a stock object, so nobody
    // has to delete it.
    return static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
}
