// The score panel's pane beside the table. For now the table colour, and the 36 slots of the point
// cards the attacking side captured (four rows of nine by suit: spades, hearts, clubs, diamonds).
#pragma once

#include "app/game_form_view.h"

struct POINT_SLOT {
    int card;
    int x;
    int y;
    int present;
};
inline constexpr int kPointSlots = 36;
inline constexpr int kPointSlotsPerRow = 9;

class CTableView2 : public CGameFormView {
    DECLARE_DYNCREATE(CTableView2)
public:
    CTableView2();
    ~CTableView2() override;

    void OnDraw(CDC* dc) override;
    int GetTableReadyCount() const { return m_tableReady; }

    // ---- Point cards
    // Places the rows for a panel width: row k at y = 22 + 32 k, slot i at x = (b mod 8 + 2) / 2 + i (b / 8),
    // b = width - 73.
    void LayoutPointSlots(int width);
    // The present slot holding `card`, or -1.
    int FindPointCardInPanel(int card) const;
    // The first free slot of the card's suit row and its place; -1 when the row is full or the card has
    // no row (jokers, codes outside 0..103).
    int FindFreePointSlot(int card, int* x, int* y) const;
    // Puts the card into the first free slot of its row and repaints; the slot, or -1 (nothing taken).
    int AddPointCard(int card);
    void ClearPointCards();
    const POINT_SLOT& PointSlot(int i) const { return m_pointSlots[i < 0 || i >= kPointSlots ? 0 : i]; }
    // The suit row (0..3) of a card, -1 for none.
    static int PointRowOf(int card);

protected:
    LRESULT OnTableReady(WPARAM wParam, LPARAM lParam);
    void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    int m_tableReady = 0;
    POINT_SLOT m_pointSlots[kPointSlots]{};
};
