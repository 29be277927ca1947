// The score panel beside the table: an advert pane with a strip of three tabs over three pages, the
// advert page, the point cards the attacking side captured this round (four rows of nine by suit:
// spades, hearts, clubs, diamonds) with their sum, and the score list of every round at the table.
#pragma once

#include <string>
#include <vector>

#include "panes/advert_view.h"
#include "platform/user/user.h"
// The hooks header needs the window types first.
#include "app/score_panel_hooks.h"
#include "platform/afx/imagelist.h"
#include "platform/afx/listctrl.h"
#include "platform/gdi/image.h"

class CCardBoard;
class CTableView;

struct POINT_SLOT {
    int card;
    int x;
    int y;
    int present;
};
inline constexpr int kPointSlots = 36;
inline constexpr int kPointSlotsPerRow = 9;

inline constexpr UINT IDC_SCORE_LIST = 1222;
inline constexpr UINT_PTR IDT_TAB_RETURN = 1223;
inline constexpr UINT kTabReturnMs = 5000;
inline constexpr int kTabStripHeight = 20;
inline constexpr COLORREF kTabStripColor = 0x557646;
inline constexpr COLORREF kCurrentTabColor = 0x6EA56E;
inline constexpr COLORREF kOtherTabColor = 0x507850;
inline constexpr COLORREF kScoreListColor = 0xFFFFF0;
inline constexpr int kTabAdvert = 0;
inline constexpr int kTabPoints = 1;
inline constexpr int kTabScores = 2;
// Rounds the history holds (index 0 unused); a round above 99 is never booked or shown.
inline constexpr int kScoreRounds = 100;
inline constexpr int kMaxScoreRound = 99;
// The panel's own: the ranking link is clicked once the paint that asked for it is over.
inline constexpr UINT WM_CLICK_RANKING = 0x85F3;

// The round history and the totals, one block: the snapshot rebuild copies 1600 + 16 bytes into it.
struct SCORE_BOOK {
    int history[4][kScoreRounds];  // chair-major, by round number
    int totals[4];
};
static_assert(sizeof(SCORE_BOOK) == sizeof(int) * (kScoreHistoryInts + kScoreTotalInts));

class CTableView2 : public CAdvertView, public CScorePanelHooks {
    DECLARE_DYNCREATE(CTableView2)
public:
    CTableView2();
    ~CTableView2() override;

    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    int GetTableReadyCount() const { return m_tableReady; }

    // ---- The score panel's hooks
    void ClearPointCards() override;
    int* GetRoundHistory() override { return &scores.history[0][0]; }
    int* GetRoundTotals() override { return scores.totals; }
    // Rebuilds the list for n rounds (n < 1: the round number, one more between hands); nothing above
    // 99 rounds or without a list.
    void FillScoreList(int n) override;
    BOOL ClickLinkByText(const char* text) override;
    HWND GetPageWindow() override { return GetSafeHwnd(); }

    // ---- Point cards
    // Places the rows for a panel width: row k at y = 22 + 32 k, slot i at x = (b mod 8 + 2) / 2 + i (b / 8),
    // b = width - 73.
    void LayoutPointSlots(int width);
    // The present slot holding `card`, or -1.
    int FindPointCardInPanel(int card) const;
    // The first free slot of the card's suit row and its place; -1 when the row is full or the card has
    // no row (jokers, codes outside 0..103).
    int FindFreePointSlot(int card, int* x, int* y) const;
    // Puts the card into the first free slot of its row, shows the points page and repaints; the slot,
    // or -1 (nothing taken, nothing changed).
    int AddPointCard(int card);
    const POINT_SLOT& PointSlot(int i) const { return m_pointSlots[i < 0 || i >= kPointSlots ? 0 : i]; }
    // The suit row (0..3) of a card, -1 for none.
    static int PointRowOf(int card);
    // The points of the present slots.
    int SumPoints() const;

    // ---- Tabs
    void AddTab(const char* caption);
    int GetTabCount() const { return static_cast<int>(m_tabCaptions.size()); }
    // Where tab i's caption box begins (the trapezoid reaches half the strip's height further out).
    int GetTabLeft(int i) const;
    int GetTabWidth(int i) const { return i >= 0 && i < GetTabCount() ? m_tabWidths[i] : 0; }
    // The tab drawn as the trapezoid of tab i.
    std::vector<POINT> GetTabOutline(int i) const;
    // The tab other than the current one under the point, else the current one (-1 without tabs).
    int HitTestTab(int x, int y) const;
    // 0 in a system-seating room while no points are captured, else 1.
    int GetDefaultTab() const;
    int GetCurrentTab() const { return currentTab; }
    BOOL IsTabReturnRunning() const { return m_tabReturnTimer != 0; }
    CListCtrl& GetScoreList() { return m_scoreList; }

    // The round history and totals, and the current tab: the table view and the score reset use them.
    SCORE_BOOK scores{};
    int currentTab = -1;

protected:
    LRESULT OnTableReady(WPARAM wParam, LPARAM lParam);
    LRESULT OnNavigate(WPARAM wParam, LPARAM lParam);
    LRESULT OnClickRanking(WPARAM wParam, LPARAM lParam);
    void OnSize(UINT type, int cx, int cy);
    void OnTimer(UINT_PTR id);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT, CPoint) {}
    DECLARE_MESSAGE_MAP()

private:
    // The main frame's table view and its card board (null when there is none).
    CTableView* TableView() const;
    void CreateFonts();
    void DrawTabs(CDC* dc);
    void DrawTab(CDC* dc, int i, COLORREF colour, HFONT font);
    void DrawPointsPage(CDC* dc, const CRect& page);
    void DrawSumBox(CDC* dc, int sum);
    void SetRowHeight(int height);
    // Inserts or deletes round columns at the end until the list has `count` columns.
    void SetColumnCount(int count, int width);
    int ColumnCount();
    void StartTabReturn();
    void StopTabReturn();

    int m_tableReady = 0;
    POINT_SLOT m_pointSlots[kPointSlots]{};
    CListCtrl m_scoreList;
    CImageList m_rowHeight;
    CFont m_normalFont;
    CFont m_boldFont;
    CFont m_tabFont;
    CFont m_tabBoldFont;
    std::vector<std::string> m_tabCaptions;
    std::vector<int> m_tabWidths;
    int m_stripHeight = kTabStripHeight;
    int m_keptWidth = 0;
    int m_keptHeight = 0;
    UINT_PTR m_tabReturnTimer = 0;
    BOOL m_rankingClickPosted = FALSE;
    CxImage m_cloth;
};
