// The card board's drawing and its immediate repaints.
#include <algorithm>

#include "app/draw.h"
#include "app/round_state.h"
#include "res/card_ids.h"
#include "table/card_board.h"

namespace {

// A COLORREF stores blue in the high byte and red in the low one, so this RGB value is 0x00FFFF00
// as a number.
constexpr COLORREF kMaskColor = RGB(0, 255, 255);  // 0xFFFF00 as the callers pass it
constexpr COLORREF kMarkerKey = RGB(255, 0, 255);

bool Crosses(const CRect& a, const CRect& b) {
    CRect both;
    // IntersectRect reports FALSE for an empty overlap, so rectangles that only touch, such as 0
    // to 10 and 10 to 20, do not cross, and an empty one crosses nothing.
    return both.IntersectRect(&a, &b) != FALSE;
}

}  // namespace

void CCardBoard::DrawMasked(CDC* dc, HBITMAP picture, HBITMAP mask, int x, int y, int w, int h) {
    // A null picture is an accepted input and draws nothing; callers pass bitmap lookups straight
    // in.
    if (!dc || !dc->GetSafeHdc() || !picture) return;
    HDC dest = dc->GetSafeHdc();
    HDC source = CreateCompatibleDC(dest);
    // The previous object goes back in before the DC is deleted. The picture and mask stay with
    // the caller and are not deleted here.
    HGDIOBJ oldSource = SelectObject(source, picture);
    if (mask) {
        HDC maskDc = CreateCompatibleDC(dest);
        HGDIOBJ oldMask = SelectObject(maskDc, mask);
        DrawTransparentMasked(dest, x, y, w, h, source, maskDc, 0, 0, kMaskColor);
        SelectObject(maskDc, oldMask);
        DeleteDC(maskDc);
    } else {
        BitBlt(dest, x, y, w, h, source, 0, 0, SRCCOPY);
    }
    SelectObject(source, oldSource);
    DeleteDC(source);
}

void CCardBoard::DrawCardFace(CDC* dc, int card, int x, int y) {
    // A code without a face draws nothing.
    DrawMasked(dc, GetFaceBitmap(card), m_faceMask, x, y, kCardWidth, kCardHeight);
}

void CCardBoard::DrawHand(CDC* dc, int pos) {
    if (!dc || pos < 0 || pos > 3) return;
    CRect area = GetHandRect(pos);
    // Slots are drawn in ascending order, so where cards overlap, the later slot lies on top.
    for (int i = 0; i < kHandSlots; ++i) {
        const CARD_SLOT& s = hands[pos][i];
        if (!s.present) continue;
        const int x = area.left + s.x, y = area.top + s.y;
        switch (pos) {
            case kViewPosLeft:
            case kViewPosRight:
                // Face-up cards of the other seats are not drawn.
                if (s.faceUp) break;
                DrawMasked(dc, GetExtraBitmap(pos == kViewPosLeft ? IDB_BACK_LEFT : IDB_BACK_RIGHT), m_backMaskWide,
                           x, y, kLyingBackWidth, kLyingBackHeight);
                break;
            case kViewPosTop:
                if (s.faceUp) break;
                DrawMasked(dc, GetExtraBitmap(IDB_BACK_TOP), m_backMask, x, y, kSmallBackWidth, kSmallBackHeight);
                break;
            case kViewPosOwn:
                if (s.faceUp)
                    DrawCardFace(dc, s.card, x, y);
                else
                    DrawMasked(dc, GetExtraBitmap(IDB_BACK_UPRIGHT), m_faceMask, x, y, kCardWidth, kCardHeight);
                // Drawn after the card so that the 10 by 10 marker stays on top of it, 2 pixels in
                // from the left edge and 84 down. Only the own hand shows it.
                if (s.fromBottom && m_marker) {
                    HDC source = CreateCompatibleDC(dc->GetSafeHdc());
                    HGDIOBJ old = SelectObject(source, m_marker);
                    DrawTransparent(dc->GetSafeHdc(), x + 2, y + 84, 10, 10, source, 0, 0, kMarkerKey);
                    SelectObject(source, old);
                    DeleteDC(source);
                }
                break;
        }
    }
    // The info panel stays above a hand that reaches into it.
    CRoundState* state = State();
    // The panel is drawn again only if the hand's rectangle overlaps it, and last, since the cards
    // have just painted over it.
    if (state && Crosses(area, CRoundState::GetInfoPanelRect())) state->DrawInfoPanel(dc);
}

void CCardBoard::DrawPlayed(CDC* dc, int pos) {
    if (!dc || pos < 0 || pos > 3) return;
    // Whatever paints them, these cards are on the window now: a later repaint of the area clears them.
    CRect cards = GetPlayedCardsRect(pos);
    // The area grows with each draw and is emptied by PaintPlayed and RepaintPlayed, which use it
    // to find pixels left over from earlier, wider sets of cards.
    m_playedShown[pos].UnionRect(&m_playedShown[pos], &cards);
    // From slot 32 down; played cards always show their faces.
    for (int i = kHandSlots - 1; i >= 0; --i) {
        if (!played[pos][i].present) continue;
        POINT o = GetPlayedCardOrigin(pos, i);
        DrawCardFace(dc, played[pos][i].card, o.x, o.y);
    }
}

void CCardBoard::DrawBottom(CDC* dc) {
    if (!dc) return;
    CRect area = GetBottomRect();
    for (const CARD_SLOT& s : bottom) {
        if (!s.present) continue;
        // Cards rest 14 pixels below the top of the area, so a slot with a negative y can rise
        // into that space.
        const int x = area.left + s.x, y = area.top + 14 + s.y;
        if (s.faceUp && s.fullSize)
            DrawCardFace(dc, s.card, x, y);
        else if (!s.faceUp && s.fullSize)
            DrawMasked(dc, GetExtraBitmap(IDB_BACK_UPRIGHT), m_faceMask, x, y, kCardWidth, kCardHeight);
        else if (!s.faceUp)
            DrawMasked(dc, GetExtraBitmap(IDB_BACK_SMALL), m_backMask, x, y, kSmallBackWidth, kSmallBackHeight);
    }
}

void CCardBoard::DrawDeck(CDC* dc) {
    if (!dc) return;
    CRect area = GetDeckRect();
    HBITMAP back = GetExtraBitmap(IDB_BACK_SMALL);
    // Drawn from the last slot to the first, so slot 0 lies on top. OnDealTimer takes cards in
    // ascending order, which means the one leaving is not covered by others.
    for (int i = kDeckSlots - 1; i >= 0; --i) {
        const CARD_SLOT& s = deck[i];
        if (!s.present || s.faceUp) continue;
        DrawMasked(dc, back, m_backMask, area.left + s.x, area.top + s.y, kSmallBackWidth, kSmallBackHeight);
    }
}

void CCardBoard::DrawTurnedBottom(CDC* dc, const int* list, int n) {
    if (!dc || !list) return;
    // n is the number of cards still face down, counted from the left. With n = 2, positions 0 and
    // 1 show backs and the rest show list[2] onward, so the list needs kBottomSlots entries even
    // though the first n are not read.
    n = std::clamp(n, 0, kBottomSlots);
    const int left = ViewWidth() / 2 - 91, top = ViewHeight() / 2 - 48;
    for (int i = 0; i < kBottomSlots; ++i) {
        const int x = left + 14 * i;
        if (i < n)
            DrawMasked(dc, GetExtraBitmap(IDB_BACK_UPRIGHT), m_faceMask, x, top, kCardWidth, kCardHeight);
        else
            DrawCardFace(dc, list[i], x, top);
    }
}

// ---- Immediate repaints

void CCardBoard::RepaintRect(const CRect& wanted, BOOL invalidate, const std::function<void(CDC*)>& layers) {
    CCardBoardHost* host = GetHost();
    CWnd* window = host->GetBoardWindow();
    if (!window || !window->GetSafeHwnd()) return;
    CRect rect;
    CRect view(0, 0, ViewWidth(), ViewHeight());
    // Clipped to the view, and a rectangle wholly outside ends the call, so the bitmap below never
    // has an empty size.
    if (!rect.IntersectRect(&wanted, &view)) return;
    // Pending paints first, so the paint cycle below takes exactly this rectangle.
    window->UpdateWindow();
    if (invalidate) window->InvalidateRect(&rect, FALSE);
    PAINTSTRUCT ps{};
    // BeginPaint validates the update region, so the area just drawn is not painted again by a
    // later paint message. GetDC leaves that region alone; the two ways also need different
    // release calls at the end.
    CDC* screen = invalidate ? window->BeginPaint(&ps) : window->GetDC();
    if (!screen) return;
    // An off-screen bitmap of the rectangle only, drawn in view coordinates.
    CDC memory;
    memory.CreateCompatibleDC(screen);
    CBitmap bitmap;
    // Made from the screen DC on purpose: a new memory DC holds a monochrome bitmap, and one
    // compatible with it would be monochrome too.
    bitmap.CreateCompatibleBitmap(screen, rect.Width(), rect.Height());
    CBitmap* old = memory.SelectObject(&bitmap);
    // Shifts the origin so that layers can use view coordinates: with rect.left at 200, a card at
    // x = 210 lands in column 10 of the bitmap.
    memory.SetViewportOrg(-rect.left, -rect.top);
    memory.IntersectClipRect(&rect);
    // The background wipes the rectangle, so each layer that reaches into it has to be drawn again
    // by the callback. Overlays come last and stay above the cards.
    host->DrawBoardBackground(&memory, rect);
    layers(&memory);
    host->DrawBoardOverlays(&memory, rect);
    // Back to the plain origin, so that source point 0, 0 of the copy is the bitmap's corner and
    // not a shifted one.
    memory.SetViewportOrg(0, 0);
    screen->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memory, 0, 0, SRCCOPY);
    // The bitmap has to leave the DC before both are destroyed at the end of the scope.
    memory.SelectObject(old);
    if (invalidate)
        window->EndPaint(&ps);
    else
        window->ReleaseDC(screen);
}

CRect CCardBoard::OwnCardRect(int slot) {
    CRect area = GetHandRect(kViewPosOwn);
    // The empty rectangle makes RepaintRect return without painting.
    if (slot < 0 || slot >= kHandSlots) return CRect();
    const CARD_SLOT& s = hands[kViewPosOwn][slot];
    return CRect(area.left + s.x, area.top + s.y, area.left + s.x + kCardWidth, area.top + s.y + kCardHeight);
}

void CCardBoard::PaintHand(int pos) {
    if (pos < 0 || pos > 3) return;
    CRect rect = GetHandRect(pos);
    int a = -1, b = -1;
    GetOpponentPositions(pos, &a, &b);
    // The callback runs before RepaintRect returns, so capturing locals by reference is sound
    // here.
    RepaintRect(rect, TRUE, [&](CDC* dc) {
        // Neighbouring hands that reach into the rectangle were wiped with the background; they
        // are drawn first so that this hand lies over them.
        for (int beside : {a, b})
            if (Crosses(GetHandRect(beside), rect)) DrawHand(dc, beside);
        if (pos == kViewPosOwn) {
            CCardBoardHost* host = GetHost();
            for (int seat : {kViewPosLeft, kViewPosRight})
                if (Crosses(host->GetSeatPanelRect(seat), rect)) host->DrawSeatPanel(dc, seat);
        }
        DrawHand(dc, pos);
        // The own hand lies above the side hands.
        if (pos != kViewPosOwn && (a == kViewPosOwn || b == kViewPosOwn) &&
            Crosses(GetHandRect(kViewPosOwn), rect))
            DrawHand(dc, kViewPosOwn);
    });
}

void CCardBoard::PaintPlayed(int pos) {
    if (pos < 0 || pos > 3) return;
    CRect rect = GetPlayedCardsRect(pos);
    CRect wide;
    // Joins the space the cards need now with what was drawn before. If five cards were shown and
    // two remain, the old, wider area is still cleared.
    wide.UnionRect(&rect, &m_playedShown[pos]);
    // Emptied before the repaint, not after: DrawPlayed records the new area during the paint, and
    // a later reset would lose it.
    m_playedShown[pos].SetRectEmpty();
    if (wide.IsRectEmpty()) return;
    // If nothing old sticks out, this seat's cards are enough. Otherwise the uncovered part may
    // show deck, bottom or other seats, so all the layers are drawn.
    if (wide == rect)
        RepaintRect(rect, TRUE, [&](CDC* dc) { DrawPlayed(dc, pos); });
    else
        RepaintPlayedLayers(wide, -1);
}

void CCardBoard::RepaintPlayed(int pos) {
    if (pos < 0 || pos > 3) return;
    CRect rect;
    CRect cards = GetPlayedCardsRect(pos);
    rect.UnionRect(&cards, &m_playedShown[pos]);
    m_playedShown[pos].SetRectEmpty();
    if (rect.IsRectEmpty()) return;
    // Passing the seat as the one to skip takes its cards off the screen while the slots in played
    // stay unchanged.
    RepaintPlayedLayers(rect, pos);
    GetHost()->ClearBubbles();
}

void CCardBoard::RepaintPlayedLayers(const CRect& rect, int skip) {
    RepaintRect(rect, TRUE, [&](CDC* dc) {
        // The order is the stacking order: deck at the back, the own played cards above the other
        // seats', and the bottom either under or over those others depending on bottomOnTop.
        DrawDeck(dc);
        if (!bottomOnTop) DrawBottom(dc);
        for (int other : {kViewPosLeft, kViewPosTop, kViewPosRight})
            if (other != skip && Crosses(GetPlayedCardsRect(other), rect)) DrawPlayed(dc, other);
        if (bottomOnTop) DrawBottom(dc);
        if (skip != kViewPosOwn && Crosses(GetPlayedCardsRect(kViewPosOwn), rect)) DrawPlayed(dc, kViewPosOwn);
        CCardBoardHost* host = GetHost();
        if (Crosses(host->GetAutoPlayRect(), rect)) host->DrawAutoPlay(dc);
    });
}

void CCardBoard::PaintBottom() {
    CRect rect = GetBottomRect();
    RepaintRect(rect, FALSE, [&](CDC* dc) { DrawBottom(dc); });
    // The view's own paint shows the bottom with everything above it, the raised cards' strip too.
    CWnd* window = GetHost()->GetBoardWindow();
    if (!window || !window->GetSafeHwnd()) return;
    // Reaches 14 pixels above the area, which the direct paint before it did not cover.
    CRect strip(rect.left, rect.top - 14, rect.right, rect.bottom);
    window->InvalidateRect(&strip, FALSE);
}

void CCardBoard::RepaintDeckTop(int k) {
    // k is the number of cards dealt so far, which is also the index of the next card on the deck.
    if (k < 1 || k > kDeckSlots) return;
    // The column of the card that left: slot k, or slot k - 1 when that emptied its stack.
    const bool columnEmptied = k == 54 || k == kDeckSlots;
    // After 54 cards slot 54 belongs to the next column, so slot 53 locates the one just emptied.
    // At kDeckSlots, index k would lie past the end of the array.
    const int slot = columnEmptied ? k - 1 : k;
    CRect area = GetDeckRect();
    const CARD_SLOT& s = deck[slot];
    // Runs from the top of the deck area down to the lower edge of the slot's card, so it also
    // clears where the removed card stood higher in the column.
    CRect rect(area.left + s.x, area.top, area.left + s.x + kSmallBackWidth, area.top + s.y + kSmallBackHeight);
    RepaintRect(rect, TRUE, [&](CDC* dc) {
        if (!columnEmptied && s.present && !s.faceUp)
            DrawMasked(dc, GetExtraBitmap(IDB_BACK_SMALL), m_backMask, area.left + s.x, area.top + s.y,
                       kSmallBackWidth, kSmallBackHeight);
        // Played cards overlapping the column were wiped with the background and go back over the
        // deck.
        for (int pos = 0; pos < 4; ++pos)
            if (Crosses(GetPlayedCardsRect(pos), rect)) DrawPlayed(dc, pos);
    });
}

void CCardBoard::PaintDealtSlot(int pos, int slot) {
    if (pos < 0 || pos > 3 || slot < 0 || slot >= kHandSlots) return;
    if (pos == kViewPosOwn) {
        // A sorted hand moves every card after the new one: the whole run of cards is painted.
        CRect rect = IsHandVisible(kViewPosOwn) ? GetHandCardsRect(kViewPosOwn) : OwnCardRect(slot);
        RepaintRect(rect, TRUE, [&](CDC* dc) { DrawHand(dc, kViewPosOwn); });
        return;
    }
    const CARD_SLOT& s = hands[pos][slot];
    // For the other seats a single back is drawn straight onto the window. Nothing beneath has to
    // be restored, since the card is only added on top.
    if (s.faceUp || !s.present) return;
    CWnd* window = GetHost()->GetBoardWindow();
    if (!window || !window->GetSafeHwnd()) return;
    CDC* screen = window->GetDC();
    if (!screen) return;
    CRect area = GetHandRect(pos);
    if (pos == kViewPosTop)
        DrawMasked(screen, GetExtraBitmap(IDB_BACK_TOP), m_backMask, area.left + s.x, area.top + s.y, kSmallBackWidth,
                   kSmallBackHeight);
    else
        DrawMasked(screen, GetExtraBitmap(pos == kViewPosLeft ? IDB_BACK_LEFT : IDB_BACK_RIGHT), m_backMaskWide,
                   area.left + s.x, area.top + s.y, kLyingBackWidth, kLyingBackHeight);
    window->ReleaseDC(screen);
}

void CCardBoard::ShowTurnedBottom(int n, const int* list) {
    if (!list) return;
    // Runs through the paint cycle, so the turned cards are on the screen when the call returns.
    RepaintRect(GetTurnedBottomRect(), TRUE, [&](CDC* dc) { DrawTurnedBottom(dc, list, n); });
}

void CCardBoard::HideTurnedBottom() {
    CWnd* window = GetHost()->GetBoardWindow();
    if (!window || !window->GetSafeHwnd()) return;
    CRect rect = GetTurnedBottomRect();
    // Only marks the area, with the background to be erased. The cards disappear at the window's
    // next paint, not within this call.
    window->InvalidateRect(&rect, TRUE);
}

void CCardBoard::RepaintWholeView() {
    CWnd* window = GetHost()->GetBoardWindow();
    if (!window || !window->GetSafeHwnd()) return;
    window->Invalidate(FALSE);
    // Forces the paint now instead of leaving it in the queue; EndReview depends on the screen
    // being current when this returns.
    window->UpdateWindow();
}
