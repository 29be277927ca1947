/*
 * Lays out a fixed grid of child windows and lets the user resize it with the mouse. CreateStatic
 * allocates the row and column size tables, CreateView fills grid cells, and RecalcLayout turns
 * ideal sizes into current ones and moves the panes. Drawing, hit testing and dragging all read
 * the current sizes, so they follow the last layout. A drag runs from StartTracking through
 * OnMouseMove to StopTracking, touching only inverted outlines until it is accepted; then an ideal
 * size changes and the layout runs again. Panes are found by child id, not through stored
 * pointers.
 */
#include "platform/afx/splitter_wnd.h"

#include <algorithm>
#include <climits>

#include "platform/afx/view.h"

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_KEYDOWN()
    ON_WM_CANCELMODE()
    ON_WM_CAPTURECHANGED()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

namespace {

// IdFromRowCol gives each row 16 ids, so a 17th column would share its id with the first column of
// the next row. Sixteen panes also mean at most 15 bars each way, which is the span of the hit
// codes.
constexpr int kMaxPanes = 16;

bool IsRowBar(int hit) {
    return hit >= CSplitterWnd::vSplitterBar1 && hit <= CSplitterWnd::vSplitterBar15;
}

bool IsColumnBar(int hit) {
    return hit >= CSplitterWnd::hSplitterBar1 && hit <= CSplitterWnd::hSplitterBar15;
}

bool IsIntersection(int hit) {
    return hit >= CSplitterWnd::splitterIntersection1 && hit <= CSplitterWnd::splitterIntersection225;
}

}  // namespace

// Layout steps from pane to pane by the gap, while drawing steps by share + bar + share. The two
// agree only while gap = bar + 2 * share, here 7 = 7 + 2 * 0, so a derived constructor has to
// change these values together.
CSplitterWnd::CSplitterWnd()
    : m_cxSplitter(7),
      m_cySplitter(7),
      m_cxBorderShare(0),
      m_cyBorderShare(0),
      m_cxSplitterGap(7),
      m_cySplitterGap(7),
      m_cxBorder(2),
      m_cyBorder(2) {}

CSplitterWnd::~CSplitterWnd() {
    // The panes go with the window, before the size tables they are laid out from.
    if (m_hWnd) DestroyWindow();
    delete[] m_pColInfo;
    delete[] m_pRowInfo;
}

// Fails without touching anything if the window already exists or a count is outside 1 to 16. If
// the window creation itself fails, the tables stay allocated; the next call or the destructor
// frees them.
BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int cols, DWORD style, UINT id) {
    if (m_hWnd || !parent || rows < 1 || cols < 1 || rows > kMaxPanes || cols > kMaxPanes) return FALSE;
    m_nRows = m_nMaxRows = rows;
    m_nCols = m_nMaxCols = cols;
    delete[] m_pColInfo;
    delete[] m_pRowInfo;
    m_pColInfo = new CRowColInfo[static_cast<size_t>(cols)];
    m_pRowInfo = new CRowColInfo[static_cast<size_t>(rows)];
    // Minimum 0, ideal 0, current -1 for "not laid out yet". An ideal of 0 keeps every entry but
    // the last hidden until CreateView, SetColumnInfo or a drag gives it a size.
    for (int i = 0; i < cols; ++i) m_pColInfo[i] = CRowColInfo{0, 0, -1};
    for (int i = 0; i < rows; ++i) m_pRowInfo[i] = CRowColInfo{0, 0, -1};
    // Static splitters have no scroll bars; the border is drawn by the splitter itself.
    DWORD createStyle = (style | WS_CHILD) & ~(WS_HSCROLL | WS_VSCROLL | WS_BORDER | WS_CLIPCHILDREN);
    // Made empty: the parent's layout gives it its size, and the panes are laid out then.
    CRect rect(0, 0, 0, 0);
    LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
    return CreateEx(0, cls, "", createStyle, rect, parent, id);
}

// Makes the pane but does not lay it out: it sits at the splitter's origin with its initial size
// until the next RecalcLayout. An occupied cell is refused.
BOOL CSplitterWnd::CreateView(int row, int col, const CRuntimeClass* viewClass, SIZE initialSize,
                              CCreateContext* context) {
    if (!m_hWnd || row < 0 || col < 0 || row >= m_nRows || col >= m_nCols || !viewClass) return FALSE;
    if (GetPane(row, col)) return FALSE;
    // Sizes belong to the whole column and row, so the pane created last in a column decides its
    // ideal width, and the one created last in a row decides its ideal height.
    m_pColInfo[col].nIdealSize = initialSize.cx;
    m_pRowInfo[row].nIdealSize = initialSize.cy;
    CCreateContext own;
    bool later = context == nullptr;
    if (!context) {
        // A pane made after the frame's first update takes its document from the active view.
        if (CFrameWnd* frame = GetParentFrame()) {
            if (CView* view = frame->GetActiveView()) {
                own.m_pLastView = view;
                own.m_pCurrentDoc = view->GetDocument();
            }
            own.m_pCurrentFrame = frame;
        }
        context = &own;
    }
    // The class is known only at run time, so the object is checked to be a window before the cast
    // below; anything else is deleted here.
    CObject* made = viewClass->CreateObject();
    if (!made) return FALSE;
    if (!made->IsKindOf(RUNTIME_CLASS(CWnd))) {
        delete made;
        return FALSE;
    }
    auto* pane = static_cast<CWnd*>(made);
    CRect rect(0, 0, initialSize.cx, initialSize.cy);
    // Views delete themselves when their creation fails; other classes are the caller's to lose.
    if (!pane->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW & ~WS_BORDER, rect, this, IdFromRowCol(row, col),
                      context))
        return FALSE;
    // Only a pane made without a caller's context gets its initial update here. With a context
    // passed in, sending that message is left to the caller.
    if (later) pane->SendMessage(WM_INITIALUPDATE);
    return TRUE;
}

// An index out of range leaves both outputs as they were, so callers should initialise them.
// Before the first layout the current size reads -1.
void CSplitterWnd::GetRowInfo(int row, int& current, int& minimum) const {
    if (row < 0 || row >= m_nRows) return;
    current = m_pRowInfo[row].nCurSize;
    minimum = m_pRowInfo[row].nMinSize;
}

// Only records the wishes; nothing moves until RecalcLayout runs. A negative size or a bad index
// is ignored as a whole, so the two values never change separately.
void CSplitterWnd::SetRowInfo(int row, int ideal, int minimum) {
    if (row < 0 || row >= m_nRows || ideal < 0 || minimum < 0) return;
    m_pRowInfo[row].nIdealSize = ideal;
    m_pRowInfo[row].nMinSize = minimum;
}

void CSplitterWnd::GetColumnInfo(int col, int& current, int& minimum) const {
    if (col < 0 || col >= m_nCols) return;
    current = m_pColInfo[col].nCurSize;
    minimum = m_pColInfo[col].nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int ideal, int minimum) {
    if (col < 0 || col >= m_nCols || ideal < 0 || minimum < 0) return;
    m_pColInfo[col].nIdealSize = ideal;
    m_pColInfo[col].nMinSize = minimum;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const {
    if (!m_hWnd || row < 0 || col < 0 || row >= m_nRows || col >= m_nCols) return nullptr;
    return GetDlgItem(IdFromRowCol(row, col));
}

// Accepts direct children only: a view inside a nested splitter belongs to that inner splitter and
// gives FALSE here. The id offset is unpacked as row * 16 + column, so 35 means row 2, column 3.
// On FALSE the outputs are not written.
BOOL CSplitterWnd::IsChildPane(CWnd* window, int* row, int* col) const {
    if (!window || !window->m_hWnd || ::GetParent(window->m_hWnd) != m_hWnd) return FALSE;
    int id = ::GetDlgCtrlID(window->m_hWnd) - static_cast<int>(AFX_IDW_PANE_FIRST);
    if (id < 0 || id / 16 >= m_nRows || id % 16 >= m_nCols) return FALSE;
    if (row) *row = id / 16;
    if (col) *col = id % 16;
    return TRUE;
}

// Falls back to the focus window when the frame has no active view, which lets a pane that is not
// a view be found. The result is null if the window found is not a direct pane.
CWnd* CSplitterWnd::GetActivePane(int* row, int* col) {
    CFrameWnd* frame = GetParentFrame();
    CWnd* view = frame ? frame->GetActiveView() : nullptr;
    if (!view) view = CWnd::GetFocus();
    return view && IsChildPane(view, row, col) ? view : nullptr;
}

// A given window takes precedence over row and column. Views are activated through the frame so
// that its active view stays in step; other panes just get the focus.
void CSplitterWnd::SetActivePane(int row, int col, CWnd* window) {
    CWnd* pane = window ? window : GetPane(row, col);
    if (!pane) return;
    CFrameWnd* frame = GetParentFrame();
    if (frame && pane->IsKindOf(RUNTIME_CLASS(CView)))
        frame->SetActiveView(static_cast<CView*>(pane));
    else
        pane->SetFocus();
}

// ---- Layout

void CSplitterWnd::GetInsideRect(CRect& rect) const {
    GetClientRect(&rect);
    rect.InflateRect(-m_cxBorder, -m_cyBorder);
    if (m_bHasVScroll) rect.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    if (m_bHasHScroll) rect.bottom -= ::GetSystemMetrics(SM_CYHSCROLL);
}

// Hands out the size from first to last. With size 200, gap 7 and a first ideal of 80, the first
// entry gets 80, the gap leaves 113, and the last entry takes 113: 80 + 7 + 113 = 200.
void CSplitterWnd::LayoutRowCol(CRowColInfo* info, int count, int size, int gap) {
    if (!info || count <= 0) return;
    if (size < 0) size = 0;
    for (int i = 0; i < count - 1; ++i) {
        // An ideal below the minimum is reset to 0 in the table itself, so the entry stays hidden
        // in later layouts too, until it is given a new ideal size.
        if (info[i].nIdealSize < info[i].nMinSize) info[i].nIdealSize = 0;
        info[i].nCurSize = info[i].nIdealSize;
    }
    // Larger than any real room, so the last entry always ends up in the branch that takes
    // whatever is left.
    info[count - 1].nCurSize = INT_MAX;
    for (int i = 0; i < count; ++i) {
        if (size == 0) {
            info[i].nCurSize = 0;
            continue;
        }
        if (i > 0 && size < info[i].nMinSize) {
            // Too small to show: the room goes to the entry before.
            info[i].nCurSize = 0;
            // The gap was already subtracted, and all but 2 pixels of it stay reserved so the bar
            // remains reachable. With size 100, gap 7, a first ideal of 80 and a last minimum of
            // 20, 13 pixels remain; the first entry becomes 80 + 13 + 2 = 95.
            info[i - 1].nCurSize += size + 2;
            size = 0;
        } else if (info[i].nCurSize == 0) {
            // stays hidden
        } else if (size < info[i].nCurSize) {
            info[i].nCurSize = size;
            size = 0;
        } else {
            size -= info[i].nCurSize;
        }
        if (i != count - 1) {
            if (size > gap) {
                size -= gap;
            } else {
                // No room for a full gap: the entry takes the remainder and then gives back gap -
                // 2 pixels for the bar. With size 100, gap 7 and an ideal of 98, it becomes 98 + 2
                // - 5 = 95, and the entries after it get 0.
                info[i].nCurSize += size;
                if (info[i].nCurSize > gap - 2) info[i].nCurSize -= gap - 2;
                size = 0;
            }
        }
    }
}

void CSplitterWnd::DeferClientPos(HDWP* list, CWnd* window, int x, int y, int cx, int cy, BOOL) {
    if (!window || !window->m_hWnd) return;
    CRect rect(x, y, x + cx, y + cy);
    if ((window->GetExStyle() & WS_EX_CLIENTEDGE) || window->IsKindOf(RUNTIME_CLASS(CSplitterWnd)))
        rect.InflateRect(1, 1);
    CRect now;
    window->GetWindowRect(&now);
    // The window rectangle comes in screen coordinates, while the target is relative to the
    // parent; they must be in the same coordinates before they are compared.
    if (CWnd* parent = window->GetParent()) parent->ScreenToClient(&now);
    if (now.EqualRect(&rect)) return;
    // DeferWindowPos may return a different handle, so it is stored back for the next pane. Once
    // it is null, panes are moved directly instead.
    if (list && *list)
        *list = ::DeferWindowPos(*list, window->m_hWnd, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                                 SWP_NOACTIVATE | SWP_NOZORDER);
    else
        window->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                             SWP_NOACTIVATE | SWP_NOZORDER);
}

// Does nothing before the window and both tables exist. The current sizes are settled first,
// because positions here and the bars invalidated at the end are sums over them.
void CSplitterWnd::RecalcLayout() {
    if (!m_hWnd || !m_pColInfo || !m_pRowInfo) return;
    CRect client;
    GetClientRect(&client);
    client.InflateRect(-m_cxBorder, -m_cyBorder);
    CRect inside;
    GetInsideRect(inside);
    LayoutRowCol(m_pColInfo, m_nCols, inside.Width(), m_cxSplitterGap);
    LayoutRowCol(m_pRowInfo, m_nRows, inside.Height(), m_cySplitterGap);
    // The count is only a starting capacity; the system enlarges the list when it needs to.
    // Batching moves the panes together rather than one by one.
    HDWP list = ::BeginDeferWindowPos((m_nCols + 1) * (m_nRows + 1) + 1);
    int x = client.left;
    for (int col = 0; col < m_nCols; ++col) {
        int cx = m_pColInfo[col].nCurSize;
        int y = client.top;
        for (int row = 0; row < m_nRows; ++row) {
            int cy = m_pRowInfo[row].nCurSize;
            DeferClientPos(&list, GetPane(row, col), x, y, cx, cy, FALSE);
            y += cy + m_cySplitterGap;
        }
        x += cx + m_cxSplitterGap;
    }
    if (list) ::EndDeferWindowPos(list);
    // Without a DC this only invalidates the bars and borders, so they are repainted at their new
    // places by the next OnPaint.
    DrawAllSplitBars(nullptr, inside.right, inside.bottom);
}

void CSplitterWnd::OnSize(UINT type, int cx, int cy) {
    // A minimised or empty window is skipped, so the current sizes survive until there is room to
    // lay out again.
    if (type != SIZE_MINIMIZED && cx > 0 && cy > 0) RecalcLayout();
    CWnd::OnSize(type, cx, cy);
}

// ---- Drawing

void CSplitterWnd::DrawAllSplitBars(CDC* dc, int insideRight, int insideBottom) {
    CRect rect;
    GetClientRect(&rect);
    rect.left += m_cxBorder;
    for (int col = 0; col < m_nCols - 1; ++col) {
        rect.left += m_pColInfo[col].nCurSize + m_cxBorderShare;
        rect.right = rect.left + m_cxSplitter;
        // When an earlier pane has taken all the room, the remaining bars start past the inner
        // edge and are not drawn.
        if (rect.left > insideRight) break;
        OnDrawSplitter(dc, splitBar, rect);
        rect.left = rect.right + m_cxBorderShare;
    }
    GetClientRect(&rect);
    rect.top += m_cyBorder;
    for (int row = 0; row < m_nRows - 1; ++row) {
        rect.top += m_pRowInfo[row].nCurSize + m_cyBorderShare;
        rect.bottom = rect.top + m_cySplitter;
        if (rect.top > insideBottom) break;
        OnDrawSplitter(dc, splitBar, rect);
        rect.top = rect.bottom + m_cyBorderShare;
    }
    // A border around each pane.
    GetClientRect(&rect);
    int x = rect.left;
    for (int col = 0; col < m_nCols; ++col) {
        int cx = m_pColInfo[col].nCurSize + 2 * m_cxBorder;
        int y = rect.top;
        for (int row = 0; row < m_nRows; ++row) {
            int cy = m_pRowInfo[row].nCurSize + 2 * m_cyBorder;
            OnDrawSplitter(dc, splitBorder, CRect(x, y, x + cx, y + cy));
            y += cy + m_cySplitterGap - 2 * m_cyBorder;
        }
        // The border boxes are wider than the panes by the border on both sides, so that is taken
        // off again: the step is current size + gap, the same as in RecalcLayout.
        x += cx + m_cxSplitterGap - 2 * m_cxBorder;
    }
}

void CSplitterWnd::OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rectArg) {
    if (!dc) {
        InvalidateRect(&rectArg, TRUE);
        return;
    }
    CRect rect = rectArg;
    switch (type) {
        case splitBorder:
            dc->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
            rect.InflateRect(-1, -1);
            dc->Draw3dRect(&rect, ::GetSysColor(COLOR_WINDOWFRAME), ::GetSysColor(COLOR_BTNFACE));
            // Returns before the fill below: a border is two one-pixel frames, and filling it
            // would paint over the pane area inside.
            return;
        case splitBox:
            dc->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_WINDOWFRAME));
            rect.InflateRect(-1, -1);
            dc->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
            rect.InflateRect(-1, -1);
            break;
        case splitBar:
        case splitIntersection:
            break;
    }
    dc->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
}

BOOL CSplitterWnd::OnEraseBkgnd(CDC*) {
    // The bars and borders are painted; the panes cover the rest.
    return TRUE;
}

void CSplitterWnd::OnPaint() {
    CPaintDC dc(this);
    CRect inside;
    GetInsideRect(inside);
    DrawAllSplitBars(&dc, inside.right, inside.bottom);
}

// ---- Hit tests and the drag

int CSplitterWnd::HitTest(CPoint point) const {
    if (!m_hWnd || !m_pColInfo) return noHit;
    CRect client;
    GetClientRect(&client);
    client.InflateRect(-m_cxBorder, -m_cyBorder);
    CRect rect = client;
    int col = 0;
    for (; col < m_nCols - 1; ++col) {
        rect.left += m_pColInfo[col].nCurSize;
        rect.right = rect.left + m_cxSplitterGap;
        if (rect.PtInRect(point)) break;
        rect.left = rect.right;
    }
    rect = client;
    int row = 0;
    for (; row < m_nRows - 1; ++row) {
        rect.top += m_pRowInfo[row].nCurSize;
        rect.bottom = rect.top + m_cySplitterGap;
        if (rect.PtInRect(point)) break;
        rect.top = rect.bottom;
    }
    if (col != m_nCols - 1) {
        if (row != m_nRows - 1) return splitterIntersection1 + row * 15 + col;
        return hSplitterBar1 + col;
    }
    if (row != m_nRows - 1) return vSplitterBar1 + row;
    return noHit;
}

// Gives the bar its full length across the client area, less the border. Only single bar codes
// narrow the rectangle, so StartTracking splits an intersection into its two bars before asking.
void CSplitterWnd::GetHitRect(int hit, CRect& rect) const {
    CRect client;
    GetClientRect(&client);
    client.InflateRect(-m_cxBorder, -m_cyBorder);
    int x = client.left, y = client.top;
    int cx = client.Width(), cy = client.Height();
    if (IsRowBar(hit)) {
        int row = hit - vSplitterBar1;
        for (int i = 0; i < row; ++i) y += m_pRowInfo[i].nCurSize + m_cySplitterGap;
        y += m_pRowInfo[row].nCurSize + m_cyBorderShare;
        cy = m_cySplitter;
    } else if (IsColumnBar(hit)) {
        int col = hit - hSplitterBar1;
        for (int i = 0; i < col; ++i) x += m_pColInfo[i].nCurSize + m_cxSplitterGap;
        x += m_pColInfo[col].nCurSize + m_cxBorderShare;
        cx = m_cxSplitter;
    }
    rect.SetRect(x, y, x + cx, y + cy);
}

// Settles the outlines and limits before taking the capture, and sets the tracking flag last. An
// intersection drags two outlines: m_rectTracker for the column bar and m_rectTracker2 for the row
// bar.
void CSplitterWnd::StartTracking(int hit) {
    if (hit == noHit || m_bTracking) return;
    GetInsideRect(m_rectLimit);
    if (IsIntersection(hit)) {
        int row = (hit - splitterIntersection1) / 15;
        int col = (hit - splitterIntersection1) % 15;
        GetHitRect(hSplitterBar1 + col, m_rectTracker);
        GetHitRect(vSplitterBar1 + row, m_rectTracker2);
        m_bTracking2 = TRUE;
    } else if (IsRowBar(hit) || IsColumnBar(hit)) {
        GetHitRect(hit, m_rectTracker);
    } else {
        return;
    }
    // The drag may shrink the pane before the bar to nothing and the pane after it to the bar's size.
    int before = 0;
    if (IsRowBar(hit) || m_bTracking2) {
        int row = IsRowBar(hit) ? hit - vSplitterBar1 : (hit - splitterIntersection1) / 15;
        for (int i = 0; i < row; ++i) before += m_pRowInfo[i].nCurSize + m_cySplitterGap;
        // The limits apply to the bar's top edge, hence the bar's height is taken off the bottom.
        // With an inside area from 2 to 202 and the first row's 7-pixel bar, the top edge can move
        // from 2 to 195.
        m_rectLimit.top += before;
        m_rectLimit.bottom -= m_cySplitter;
    }
    before = 0;
    if (IsColumnBar(hit) || m_bTracking2) {
        int col = IsColumnBar(hit) ? hit - hSplitterBar1 : (hit - splitterIntersection1) % 15;
        for (int i = 0; i < col; ++i) before += m_pColInfo[i].nCurSize + m_cxSplitterGap;
        m_rectLimit.left += before;
        m_rectLimit.right -= m_cxSplitter;
    }
    SetCapture();
    // The focus brings key presses to this window; without it OnKeyDown would not see Esc during
    // the drag.
    SetFocus();
    // What the panes still have to paint must not land on the outline later.
    RedrawWindow(nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
    m_bTracking = TRUE;
    m_htTrack = hit;
    OnInvertTracker(m_rectTracker);
    if (m_bTracking2) OnInvertTracker(m_rectTracker2);
    SetSplitCursor(hit);
}

void CSplitterWnd::StopTracking(BOOL accept) {
    if (!m_bTracking) return;
    // Cleared first: releasing the capture reports back here.
    m_bTracking = FALSE;
    // Kept in a local because the flag is cleared before the outlines are taken off, and the
    // second one still has to be inverted back.
    BOOL second = m_bTracking2;
    m_bTracking2 = FALSE;
    if (CWnd::GetCapture() == this) ::ReleaseCapture();
    OnInvertTracker(m_rectTracker);
    if (second) OnInvertTracker(m_rectTracker2);
    int hit = m_htTrack;
    m_htTrack = noHit;
    // A cancelled drag ends here with the ideal sizes unchanged; only the outlines had moved.
    if (!accept) return;
    if (IsRowBar(hit)) {
        TrackRowSize(m_rectTracker.top, hit - vSplitterBar1);
    } else if (IsColumnBar(hit)) {
        TrackColumnSize(m_rectTracker.left, hit - hSplitterBar1);
    } else if (IsIntersection(hit)) {
        TrackColumnSize(m_rectTracker.left, (hit - splitterIntersection1) % 15);
        TrackRowSize(m_rectTracker2.top, (hit - splitterIntersection1) / 15);
    } else {
        return;
    }
    RecalcLayout();
}

// Turns the bar's top edge back into a height by subtracting where the row starts. With a border
// of 2, dropping the first bar at 195 gives 193. Below the row's minimum the ideal becomes 0,
// which hides the row instead of holding it at the minimum.
void CSplitterWnd::TrackRowSize(int y, int row) {
    CRect client;
    GetClientRect(&client);
    int top = client.top + m_cyBorder;
    for (int i = 0; i < row; ++i) top += m_pRowInfo[i].nCurSize + m_cySplitterGap;
    int size = y - m_cyBorderShare - top;
    m_pRowInfo[row].nIdealSize = size < m_pRowInfo[row].nMinSize ? 0 : size;
}

void CSplitterWnd::TrackColumnSize(int x, int col) {
    CRect client;
    GetClientRect(&client);
    int left = client.left + m_cxBorder;
    for (int i = 0; i < col; ++i) left += m_pColInfo[i].nCurSize + m_cxSplitterGap;
    int size = x - m_cxBorderShare - left;
    m_pColInfo[col].nIdealSize = size < m_pColInfo[col].nMinSize ? 0 : size;
}

void CSplitterWnd::OnInvertTracker(const CRect& rect) {
    if (!m_hWnd || rect.IsRectEmpty()) return;
    // The outline crosses the panes: draw without clipping them away.
    DWORD style = GetStyle();
    if (style & WS_CLIPCHILDREN) ModifyStyle(WS_CLIPCHILDREN, 0);
    CDC* dc = GetDC();
    if (dc) {
        // Inverting the same pixels twice restores them, so one call both shows and removes an
        // outline. This holds only if nothing repaints them in between.
        dc->PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), DSTINVERT);
        ReleaseDC(dc);
    }
    if (style & WS_CLIPCHILDREN) ModifyStyle(0, WS_CLIPCHILDREN);
}

void CSplitterWnd::SetSplitCursor(int hit) {
    LPCSTR shape = IDC_ARROW;
    if (IsRowBar(hit))
        shape = IDC_SIZENS;
    else if (IsColumnBar(hit))
        shape = IDC_SIZEWE;
    else if (IsIntersection(hit))
        shape = IDC_SIZEALL;
    ::SetCursor(::LoadCursor(nullptr, shape));
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point) {
    if (m_bTracking) return;
    int hit = HitTest(point);
    StartTracking(hit);
    // StartTracking declines when no bar was hit, so the flag tells whether a drag began.
    if (!m_bTracking) return;
    // Where in the bar it was grabbed: the bar keeps that place under the pointer.
    const CRect& rowBar = m_bTracking2 ? m_rectTracker2 : m_rectTracker;
    // For an intersection, x is measured from the column bar and y from the row bar. If a bar at
    // 82 is pressed at 85 the offset is -3, and a pointer at 120 later puts the bar at 117.
    m_ptTrackOffset = CPoint(m_rectTracker.left - point.x, rowBar.top - point.y);
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point) {
    if (!m_bTracking) {
        return;
    }
    CPoint pt(point.x + m_ptTrackOffset.x, point.y + m_ptTrackOffset.y);
    // Both coordinates are clamped, though a single bar uses only the one it moves along.
    pt.x = std::max<LONG>(m_rectLimit.left, std::min<LONG>(pt.x, m_rectLimit.right));
    pt.y = std::max<LONG>(m_rectLimit.top, std::min<LONG>(pt.y, m_rectLimit.bottom));
    if (IsRowBar(m_htTrack)) {
        // The old outline must be inverted back before the rectangle moves, or it would stay on
        // the screen. An unchanged position is skipped to avoid needless flicker.
        if (m_rectTracker.top != pt.y) {
            OnInvertTracker(m_rectTracker);
            m_rectTracker.OffsetRect(0, pt.y - m_rectTracker.top);
            OnInvertTracker(m_rectTracker);
        }
    } else if (IsColumnBar(m_htTrack)) {
        if (m_rectTracker.left != pt.x) {
            OnInvertTracker(m_rectTracker);
            m_rectTracker.OffsetRect(pt.x - m_rectTracker.left, 0);
            OnInvertTracker(m_rectTracker);
        }
    } else if (IsIntersection(m_htTrack)) {
        // The two outlines cross, but inversions can be undone in any order, so each one is moved
        // on its own without disturbing the other.
        if (m_rectTracker.left != pt.x) {
            OnInvertTracker(m_rectTracker);
            m_rectTracker.OffsetRect(pt.x - m_rectTracker.left, 0);
            OnInvertTracker(m_rectTracker);
        }
        if (m_rectTracker2.top != pt.y) {
            OnInvertTracker(m_rectTracker2);
            m_rectTracker2.OffsetRect(0, pt.y - m_rectTracker2.top);
            OnInvertTracker(m_rectTracker2);
        }
    }
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint) {
    StopTracking(TRUE);
}

void CSplitterWnd::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
    if (m_bTracking && ch == VK_ESCAPE) {
        StopTracking(FALSE);
        return;
    }
    CWnd::OnKeyDown(ch, repeat, flags);
}

void CSplitterWnd::OnCancelMode() {
    StopTracking(FALSE);
    CWnd::OnCancelMode();
}

void CSplitterWnd::OnCaptureChanged(CWnd* window) {
    // Reacts only when the capture goes to another window or to none during a drag. On a normal
    // release StopTracking has already cleared the flag, so an accepted drag is not cancelled from
    // here.
    if (m_bTracking && (!window || window->m_hWnd != m_hWnd)) StopTracking(FALSE);
    CWnd::OnCaptureChanged(window);
}

BOOL CSplitterWnd::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    // Limited to the splitter's own client area, since this message also arrives for child
    // windows; the panes keep their own cursors.
    if (window && window->m_hWnd == m_hWnd && hitTest == HTCLIENT && !m_bTracking) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        int hit = HitTest(point);
        if (hit != noHit) {
            SetSplitCursor(hit);
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(window, hitTest, message);
}

BOOL CSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    CFrameWnd* frame = GetParentFrame();
    // The frame's answer is returned as it is, so a command that the frame does not take is
    // reported as not handled.
    return frame ? static_cast<BOOL>(frame->SendMessage(WM_COMMAND, wParam, lParam)) : FALSE;
}

BOOL CSplitterWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (CWnd::OnNotify(wParam, lParam, result)) return TRUE;
    CFrameWnd* frame = GetParentFrame();
    if (!frame) return FALSE;
    *result = frame->SendMessage(WM_NOTIFY, wParam, lParam);
    // Once relayed, a notification counts as handled whatever the frame answered; the answer
    // itself goes back through result.
    return TRUE;
}
