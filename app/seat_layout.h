// The seat geometry shared by everything drawn per seat: the size of a seat's name panel, the map
// from chairs to screen positions and back, and the table view's size. The round state, the seat
// panels and the card board derive from it.
#pragma once

class CGameTableView;

// Screen positions of the four seats.
inline constexpr int kViewPosLeft = 0;
inline constexpr int kViewPosTop = 1;
inline constexpr int kViewPosRight = 2;
inline constexpr int kViewPosOwn = 3;

class CSeatLayout {
public:
    CSeatLayout() = default;
    virtual ~CSeatLayout();

    static constexpr int PanelWidth() { return 280; }
    // Also the margin of the side hands.
    static constexpr int PanelHeight() { return 27; }
    static constexpr int MarkStep() { return 16; }

    // The table view's cached client size; 0 while there is no table view.
    int TableWidth() const;
    int TableHeight() const;

    // Own chair -> 3, the next chairs -> 0, 1, 2; -1 for a chair outside 0..3 or while the own chair
    // is not one of 0..3.
    int ChairToViewPos(int chair) const;
    // The inverse; -1 for a position outside 0..3.
    int ViewPosToChair(int pos) const;
    // The seat that plays after `pos`: own -> right -> top -> left; -1 outside 0..3.
    static int NextViewPos(int pos);
    // The two positions of the other team, which sit beside `pos`. FALSE (both -1) outside 0..3.
    static bool GetOpponentPositions(int pos, int* a, int* b);

    // The main frame's table view, or null.
    static CGameTableView* GetTableView();

protected:
    static int OwnChair();
};
