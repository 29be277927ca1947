// CSplitterWnd: a static splitter, a grid of panes (views or nested splitters) separated by bars that
// the user drags. RecalcLayout lays out the panes from each row's and column's ideal and minimum size;
// the last row and column take the rest. Dragging a bar shows an inverted outline where the bar would
// go (OnInvertTracker) and, on release, sets the ideal size of the row or column before it and calls
// RecalcLayout. Esc or a lost capture cancels the drag.
//
// Drawing goes through OnDrawSplitter, one part at a time (box, bar, intersection, border); a null DC
// asks only to invalidate the part. Derived splitters change the layout attributes below in their
// constructor and override RecalcLayout and OnDrawSplitter.
#pragma once

#include "platform/afx/frame_wnd.h"

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    CSplitterWnd();
    ~CSplitterWnd() override;

    // `rows` x `cols` panes (at most 16 each), made afterwards with CreateView. The splitter takes the
    // child id `id` of `parent` (AFX_IDW_PANE_FIRST makes it the frame's client).
    virtual BOOL CreateStatic(CWnd* parent, int rows, int cols, DWORD style = WS_CHILD | WS_VISIBLE,
                              UINT id = AFX_IDW_PANE_FIRST);
    // A pane of class `viewClass` (any CWnd class made by name) at (row, col) with `initialSize` as
    // its column's ideal width and row's ideal height. FALSE when it cannot be made.
    virtual BOOL CreateView(int row, int col, const CRuntimeClass* viewClass, SIZE initialSize,
                            CCreateContext* context);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    void GetRowInfo(int row, int& current, int& minimum) const;
    void SetRowInfo(int row, int ideal, int minimum);
    void GetColumnInfo(int col, int& current, int& minimum) const;
    void SetColumnInfo(int col, int ideal, int minimum);

    CWnd* GetPane(int row, int col) const;
    BOOL IsChildPane(CWnd* window, int* row, int* col) const;
    int IdFromRowCol(int row, int col) const { return static_cast<int>(AFX_IDW_PANE_FIRST) + row * 16 + col; }
    // The frame's active view when it is one of these panes.
    virtual CWnd* GetActivePane(int* row = nullptr, int* col = nullptr);
    virtual void SetActivePane(int row, int col, CWnd* window = nullptr);

    virtual void RecalcLayout();

    enum ESplitType { splitBox = 0, splitBar = 1, splitIntersection = 2, splitBorder = 3 };
    // The hit codes of HitTest: the bar below row n (from 0) is vSplitterBar1 + n (it moves up and
    // down), the bar right of column n hSplitterBar1 + n; where they cross, splitterIntersection1 +
    // row * 15 + col.
    enum HitCode {
        noHit = 0,
        vSplitterBox = 1,
        hSplitterBox = 2,
        bothSplitterBox = 3,
        vSplitterBar1 = 101,
        vSplitterBar15 = 115,
        hSplitterBar1 = 201,
        hSplitterBar15 = 215,
        splitterIntersection1 = 301,
        splitterIntersection225 = 525,
    };
    int HitTest(CPoint point) const;
    BOOL IsTracking() const { return m_bTracking; }

    struct CRowColInfo {
        int nMinSize;
        int nIdealSize;
        int nCurSize;
    };

protected:
    // Draws (or with a null DC invalidates) one part in the framework's look.
    virtual void OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect);
    // Inverts `rect` on the splitter's window: called once to show the outline, again to take it off.
    virtual void OnInvertTracker(const CRect& rect);
    // Every bar and pane border, through OnDrawSplitter; `insideRight`, `insideBottom` end the bars.
    void DrawAllSplitBars(CDC* dc, int insideRight, int insideBottom);
    // The client area less the border and the scroll bars.
    void GetInsideRect(CRect& rect) const;
    // Sizes from the ideal ones: each entry but the last gets its ideal size while the room lasts, an
    // entry below its minimum gets none, the last takes the rest; `gap` pixels between entries.
    static void LayoutRowCol(CRowColInfo* info, int count, int size, int gap);
    // Moves `window` to (x, y, cx, cy) (one pixel larger on each side for a client edge or a nested
    // splitter) unless it is there already.
    static void DeferClientPos(HDWP* list, CWnd* window, int x, int y, int cx, int cy, BOOL scrollBar);

    virtual void StartTracking(int hit);
    virtual void StopTracking(BOOL accept);
    virtual void TrackRowSize(int y, int row);
    virtual void TrackColumnSize(int x, int col);
    // The bar's rectangle for a hit code; the limits the drag keeps to.
    void GetHitRect(int hit, CRect& rect) const;
    void SetSplitCursor(int hit);

    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnCancelMode();
    void OnCaptureChanged(CWnd* window);
    // Commands and notifications the splitter does not take go to its frame.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

    // Layout attributes: bar sizes, border share, gaps between panes, client border.
    int m_cxSplitter, m_cySplitter;
    int m_cxBorderShare, m_cyBorderShare;
    int m_cxSplitterGap, m_cySplitterGap;
    int m_cxBorder, m_cyBorder;

    int m_nMaxRows = 0, m_nMaxCols = 0;
    int m_nRows = 0, m_nCols = 0;
    BOOL m_bHasHScroll = FALSE, m_bHasVScroll = FALSE;
    CRowColInfo* m_pColInfo = nullptr;
    CRowColInfo* m_pRowInfo = nullptr;

    // The drag.
    BOOL m_bTracking = FALSE;
    BOOL m_bTracking2 = FALSE;
    int m_htTrack = noHit;
    CPoint m_ptTrackOffset;
    CRect m_rectLimit;
    CRect m_rectTracker;
    CRect m_rectTracker2;
};
