#include "table/table_view2.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/game_app.h"
#include "app/main_frame.h"
#include "app/mavo_app.h"
#include "app/notify_ids.h"
#include "app/round_state.h"
#include "rules/mavo_rules.h"
#include "table/table_view.h"

IMPLEMENT_DYNCREATE(CTableView2, CAdvertView)

BEGIN_MESSAGE_MAP(CTableView2, CAdvertView)
ON_MESSAGE(WM_TABLE_READY, OnTableReady)
ON_MESSAGE(WM_NAVIGATE_PAGE, OnNavigate)
ON_MESSAGE(WM_CLICK_RANKING, OnClickRanking)
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_SIZE()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

namespace {

CRoundState* RoundState() {
    auto* app = dynamic_cast<CMavoApp*>(GetGameApp());
    return app ? &app->GetRoundState() : nullptr;
}

}  // namespace

CTableView2::CTableView2() {
    for (POINT_SLOT& slot : m_pointSlots) slot.card = -1;
}

CTableView2::~CTableView2() {
    // The list is a member: its window goes before the object does.
    if (m_scoreList.GetSafeHwnd()) m_scoreList.DestroyWindow();
}

CTableView* CTableView2::TableView() const {
    auto* frame = dynamic_cast<CMainFrame*>(GetTopLevelParent());
    return frame ? dynamic_cast<CTableView*>(frame->GetTableView()) : nullptr;
}

// ---- Set-up

void CTableView2::CreateFonts() {
    LOGFONT base{};
    ::GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof base, &base);
    if (!m_normalFont.GetSafeHandle()) {
        LOGFONT f = base;
        f.lfHeight = -16;
        f.lfWeight = FW_NORMAL;
        m_normalFont.CreateFontIndirect(&f);
    }
    if (!m_boldFont.GetSafeHandle()) {
        LOGFONT f = base;
        f.lfHeight = -20;
        f.lfWeight = FW_BOLD;
        m_boldFont.CreateFontIndirect(&f);
    }
    // The tabs use the form's own font and its bold form.
    LOGFONT dialog = base;
    if (CFont* font = GetFont()) font->GetLogFont(&dialog);
    if (!m_tabFont.GetSafeHandle()) m_tabFont.CreateFontIndirect(&dialog);
    if (!m_tabBoldFont.GetSafeHandle()) {
        dialog.lfWeight = FW_BOLD;
        m_tabBoldFont.CreateFontIndirect(&dialog);
    }
}

void CTableView2::OnInitialUpdate() {
    CAdvertView::OnInitialUpdate();
    CreateFonts();
    m_stripHeight = kTabStripHeight;
    m_tabCaptions.clear();
    m_tabWidths.clear();
    currentTab = -1;
    AddTab("Kavori");
    AddTab("闲家分");
    AddTab("战绩榜");
    if (m_scoreList.GetSafeHwnd()) {
        m_scoreList.SetTextBkColor(kScoreListColor);
        m_scoreList.SetBkColor(kScoreListColor);
    }
}

void CTableView2::AddTab(const char* caption) {
    if (!m_tabFont.GetSafeHandle()) CreateFonts();
    // Measured in the bold form, so the current tab's caption fits as well.
    CClientDC dc(this);
    HDC hdc = dc.GetSafeHdc();
    int width = 0;
    if (hdc) {
        HGDIOBJ old = SelectObject(hdc, m_tabBoldFont.GetSafeHandle());
        SIZE size{};
        GetTextExtentPoint32(hdc, caption, static_cast<int>(strlen(caption)), &size);
        SelectObject(hdc, old);
        width = size.cx;
    }
    m_tabCaptions.emplace_back(caption);
    m_tabWidths.push_back(width + 10);
    if (currentTab < 0) {
        CGameApp* app = GetGameApp();
        currentTab = app && app->GetRoster().IsSystemSeating() ? kTabAdvert : kTabPoints;
    }
}

// ---- Tabs

int CTableView2::GetTabLeft(int i) const {
    const int h = m_stripHeight;
    int x = h / 2;
    for (int k = 0; k < i && k < GetTabCount(); ++k) x += m_tabWidths[k] + h / 2;
    return x;
}

std::vector<POINT> CTableView2::GetTabOutline(int i) const {
    const int h = m_stripHeight, x = GetTabLeft(i), w = GetTabWidth(i);
    return {POINT{x - h / 2, h}, POINT{x, 0}, POINT{x + w, 0}, POINT{x + w + h / 2, h}};
}

int CTableView2::HitTestTab(int x, int y) const {
    const int h = m_stripHeight;
    for (int i = 0; i < GetTabCount(); ++i) {
        if (i == currentTab) continue;
        const int left = GetTabLeft(i), w = m_tabWidths[i];
        // The right edge folds back at half height: the next tab's slope belongs to the next tab.
        const POINT shape[5] = {{left - h / 2, h}, {left, 0}, {left + w, 0}, {left + w + h / 4, h / 2}, {left + w, h}};
        HRGN region = CreatePolygonRgn(shape, 5, ALTERNATE);
        const BOOL hit = region && PtInRegion(region, x, y);
        if (region) DeleteObject(region);
        if (hit) return i;
    }
    return currentTab;
}

int CTableView2::GetDefaultTab() const {
    CGameApp* app = GetGameApp();
    const BOOL system = app && app->GetRoster().IsSystemSeating();
    return system && SumPoints() == 0 ? kTabAdvert : kTabPoints;
}

void CTableView2::StartTabReturn() {
    m_tabReturnTimer = SetTimer(IDT_TAB_RETURN, kTabReturnMs, nullptr);
}

void CTableView2::StopTabReturn() {
    if (m_tabReturnTimer) KillTimer(IDT_TAB_RETURN);
    m_tabReturnTimer = 0;
}

void CTableView2::OnLButtonDown(UINT, CPoint point) {
    const int tab = HitTestTab(point.x, point.y);
    if (tab == currentTab) return;
    currentTab = tab;
    if (tab != GetDefaultTab()) StartTabReturn();
    Invalidate(FALSE);
}

void CTableView2::OnTimer(UINT_PTR id) {
    if (id != IDT_TAB_RETURN) {
        CAdvertView::OnTimer(id);
        return;
    }
    CRect window;
    GetWindowRect(&window);
    POINT cursor{};
    GetCursorPos(&cursor);
    const int target = GetDefaultTab();
    if (window.PtInRect(cursor) && currentTab != target) {
        // Still being looked at.
        StartTabReturn();
        return;
    }
    StopTabReturn();
    if (currentTab != target) {
        currentTab = target;
        Invalidate(FALSE);
    }
}

// ---- Point cards

void CTableView2::LayoutPointSlots(int width) {
    int b = width - 73;
    // A panel narrower than a card still gets its slots, stacked at the left.
    if (b < 0) b = 0;
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i < kPointSlotsPerRow; ++i) {
            POINT_SLOT& slot = m_pointSlots[row * kPointSlotsPerRow + i];
            slot.x = (b % 8 + 2) / 2 + i * (b / 8);
            slot.y = kTabStripHeight + 2 + 32 * row;
        }
}

int CTableView2::PointRowOf(int card) {
    if (card < 0 || card >= 104) return -1;
    // Spades first, diamonds last.
    return 3 - card / 26;
}

int CTableView2::FindPointCardInPanel(int card) const {
    for (int i = 0; i < kPointSlots; ++i)
        if (m_pointSlots[i].present && m_pointSlots[i].card == card) return i;
    return -1;
}

int CTableView2::FindFreePointSlot(int card, int* x, int* y) const {
    int row = PointRowOf(card);
    if (row < 0) return -1;
    for (int i = row * kPointSlotsPerRow; i < (row + 1) * kPointSlotsPerRow; ++i) {
        if (m_pointSlots[i].present) continue;
        if (x) *x = m_pointSlots[i].x;
        if (y) *y = m_pointSlots[i].y;
        return i;
    }
    return -1;
}

int CTableView2::AddPointCard(int card) {
    int slot = FindFreePointSlot(card, nullptr, nullptr);
    if (slot < 0) return -1;
    m_pointSlots[slot].card = card;
    m_pointSlots[slot].present = 1;
    currentTab = kTabPoints;
    if (GetSafeHwnd()) Invalidate(FALSE);
    return slot;
}

void CTableView2::ClearPointCards() {
    for (POINT_SLOT& slot : m_pointSlots) slot.present = 0;
    if (GetSafeHwnd()) Invalidate(FALSE);
}

int CTableView2::SumPoints() const {
    CMavoRules rules = MakeStandardMavoRules();
    int sum = 0;
    for (const POINT_SLOT& slot : m_pointSlots)
        if (slot.present) sum += rules.GetCardPoints(slot.card);
    return sum;
}

// ---- The score list

int CTableView2::ColumnCount() {
    int n = 0;
    LVCOLUMN column{};
    column.mask = LVCF_WIDTH;
    while (m_scoreList.GetColumn(n, &column)) ++n;
    return n;
}

void CTableView2::SetColumnCount(int count, int width) {
    for (int n = ColumnCount(); n > count; --n) m_scoreList.DeleteColumn(n - 1);
    for (int n = ColumnCount(); n < count; ++n) m_scoreList.InsertColumn(n, "", LVCFMT_CENTER, width);
}

void CTableView2::SetRowHeight(int height) {
    // The list's rows are as high as its small images.
    height = std::max(height, 1);
    m_scoreList.SetImageList(nullptr, LVSIL_SMALL);
    m_rowHeight.DeleteImageList();
    m_rowHeight.Create(1, height, ILC_COLOR24, 1, 1);
    m_scoreList.SetImageList(&m_rowHeight, LVSIL_SMALL);
}

void CTableView2::FillScoreList(int n) {
    if (n < 1) {
        CRoundState* state = RoundState();
        n = state ? state->GetRound() : 0;
        if (n > 1 && state && state->IsIdle()) ++n;
    }
    if (n > kMaxScoreRound || !m_scoreList.GetSafeHwnd()) return;
    // One column per round shown, never fewer than the first list had.
    SetColumnCount(std::max(n, 4) + 1, 75);
    const int height = m_keptHeight;
    SetRowHeight(n < 5 ? (height - kTabStripHeight - 15) / 5 : (height - kTabStripHeight) / 6);
    m_scoreList.MoveWindow(0, kTabStripHeight, m_keptWidth, std::max(height - kTabStripHeight, 0));
    m_scoreList.DeleteAllItems();

    char text[32];
    m_scoreList.InsertItem(0, "用户名");
    m_scoreList.SetItemText(0, 1, "累计积分");
    // Newest first: column 2 holds round n - 1.
    for (int col = 2; col <= n; ++col) {
        snprintf(text, sizeof text, "第%d局", n - col + 1);
        m_scoreList.SetItemText(0, col, text);
    }
    CTableView* view = TableView();
    int row = 1;
    for (int chair = 0; chair < 4 && view; ++chair) {
        CSeatPanel& seats = view->GetSeats();
        const char* name = seats.GetSeatName(seats.ChairToViewPos(chair));
        if (!name || !name[0]) continue;
        m_scoreList.InsertItem(row, name);
        snprintf(text, sizeof text, "%d", scores.totals[chair]);
        m_scoreList.SetItemText(row, 1, text);
        for (int col = 2; col <= n; ++col) {
            snprintf(text, sizeof text, "%d", scores.history[chair][n - col + 1]);
            m_scoreList.SetItemText(row, col, text);
        }
        ++row;
    }
    m_scoreList.Invalidate();
}

LRESULT CTableView2::OnTableReady(WPARAM wParam, LPARAM lParam) {
    ++m_tableReady;
    CAdvertView::OnTableReady(wParam, lParam);
    CGameApp* app = GetGameApp();
    if (app && m_html.GetSafeHwnd())
        m_html.Navigate(app->GetRoster().GetAdvertWindowUrl(app->GetIniPath()).c_str());
    CRect client;
    GetClientRect(&client);
    if (!m_scoreList.GetSafeHwnd())
        m_scoreList.Create(LVS_REPORT | LVS_NOCOLUMNHEADER | WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP,
                           CRect(0, 0, client.Width(), client.Height()), this, IDC_SCORE_LIST);
    if (!m_scoreList.GetSafeHwnd()) return 0;
    m_scoreList.MoveWindow(0, 0, client.Width(), client.Height());
    m_scoreList.SetExtendedStyle(m_scoreList.GetExtendedStyle() | LVS_EX_GRIDLINES);
    SetRowHeight(18);
    m_scoreList.SetTextBkColor(kScoreListColor);
    m_scoreList.SetBkColor(kScoreListColor);

    // The columns anew: names, totals, then the rounds.
    SetColumnCount(0, 0);
    size_t longest = 0;
    for (int chair = 0; chair < 4 && app; ++chair) longest = std::max(longest, app->GetRoster().GetChairUserName(chair).size());
    m_scoreList.InsertColumn(0, "", LVCFMT_CENTER, std::max(static_cast<int>(longest) * 7, 75));
    m_scoreList.InsertColumn(1, "", LVCFMT_CENTER, 75);
    CRoundState* state = RoundState();
    int r = state ? state->GetRound() : 0;
    if (r > 1 && !(app && app->IsGameRunning())) ++r;
    for (int i = 0; i < std::max(r, 4) - 1; ++i) m_scoreList.InsertColumn(2 + i, "", LVCFMT_CENTER, 60);

    CRect window;
    GetWindowRect(&window);
    m_keptHeight = window.Height();
    Invalidate();
    FillScoreList(0);
    return 0;
}

LRESULT CTableView2::OnNavigate(WPARAM wParam, LPARAM) {
    std::unique_ptr<char[]> address(reinterpret_cast<char*>(wParam));
    const std::string copy = address ? address.get() : "";
    address.reset();
    if (m_html.GetSafeHwnd()) m_html.Navigate(copy.c_str());
    return 0;
}

void CTableView2::OnSize(UINT type, int cx, int cy) {
    CAdvertView::OnSize(type, cx, cy);
    if (cx <= 0 || cy <= 0) return;
    m_keptWidth = cx;
    m_keptHeight = cy;
    LayoutPointSlots(cx);
    Invalidate(FALSE);
}

BOOL CTableView2::ClickLinkByText(const char* text) {
    return m_html.GetSafeHwnd() ? m_html.ClickLinkByText(text) : FALSE;
}

LRESULT CTableView2::OnClickRanking(WPARAM, LPARAM) {
    m_rankingClickPosted = FALSE;
    if (currentTab == kTabAdvert) ClickLinkByText("刷新排名");
    return 0;
}
