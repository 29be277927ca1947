// Control bars: child windows of a frame docked along one edge of its client area. The frame's
// RecalcLayout (CWnd::RepositionBars) asks each with WM_SIZEPARENT; a bar takes its height (or width)
// off the remaining rectangle and moves itself there. Borders (CBRS_BORDER_*) are 2 pixels each, drawn
// inside the bar's window: this platform's child windows have no non-client area.
#pragma once

#include "platform/afx/wnd.h"

// Sent by RepositionBars to each bar; lParam is an AFX_SIZEPARENTPARAMS*.
inline constexpr UINT WM_SIZEPARENT = 0x0361;

struct AFX_SIZEPARENTPARAMS {
    HDWP hDWP;    // null: only measure (reposQuery)
    RECT rect;    // what is left of the parent's client area
    SIZE sizeTotal;
    BOOL bStretch;
};

inline constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
inline constexpr DWORD CBRS_BORDER_TOP = 0x0200;
inline constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
inline constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
inline constexpr DWORD CBRS_BORDER_ANY = 0x0F00;
inline constexpr DWORD CBRS_TOOLTIPS = 0x0010;
inline constexpr DWORD CBRS_FLYBY = 0x0020;
inline constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
inline constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
inline constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
inline constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
inline constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
inline constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
inline constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
inline constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
inline constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
inline constexpr DWORD CBRS_ALL = 0x0040FFFF;
inline constexpr DWORD CBRS_NOALIGN = 0x00000000;

// The pixels one CBRS_BORDER_* side takes.
inline constexpr int AFX_CBRS_BORDER = 2;

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar() = default;

    // The bar's size along (bHorz) or across its edge; with `stretch` the docked length is the
    // largest possible (RepositionBars cuts it to the frame).
    virtual CSize CalcFixedLayout(BOOL stretch, BOOL horizontal);
    // The client rectangle less the borders.
    virtual void CalcInsideRect(CRect& rect, BOOL horizontal) const;
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD style) { m_dwStyle = style; }
    BOOL IsHorizontal() const { return (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0; }

    DWORD m_dwStyle = 0;
    // The size from the bar's template or creation, borders not included.
    CSize m_sizeDefault;

protected:
    // Commands, notifications and owner-draw messages the bar does not take go to its owner (the
    // frame), as its controls were the frame's.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnPaint();
    // The borders in the button-face and shadow colours.
    void DrawBorders(CDC* dc, const CRect& client);
    DECLARE_MESSAGE_MAP()
};
