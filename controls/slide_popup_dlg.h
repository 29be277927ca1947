// A modeless, unowned, topmost popup that rises out of the bottom of the work area near its right
// side, stays a while and sinks back, painting a vertical gradient; it deletes itself when it is gone.
#pragma once

#include "controls/gradient.h"
#include "platform/afx/dialog.h"

class CSlidePopupDlg : public CDialog {
public:
    enum { kSlideTimer = 10, kStayTimer = 100 };
    static constexpr UINT kSlideMs = 20;
    static constexpr int kStepPixels = 5;

    CSlidePopupDlg();
    ~CSlidePopupDlg() override;

    void SetSize(int width, int height) {
        m_width = width;
        m_height = height;
    }
    void SetLeft(int x) { m_left = x; }
    // Moves the baseline up by dy pixels.
    void OffsetBottom(int dy) { m_workArea.bottom -= dy; }
    void SetStayTime(int seconds) { m_stayMs = seconds * 1000; }
    void SetTopColour(COLORREF colour) { m_topColour = colour; }
    void SetBottomColour(COLORREF colour) { m_bottomColour = colour; }
    // Creates and starts the popup; `front` (a window) gets the foreground back. FALSE when the
    // window could not be made: the object has not deleted itself then, the caller deletes it.
    BOOL CreatePopup(UINT templateId, HWND front, CWnd* parent);
    // Ends the stay at once and sinks.
    void StartSlideDown();

    int GetLeft() const { return m_left; }
    int GetTop() const { return m_top; }
    int GetBaseline() const { return m_workArea.bottom; }
    int GetVisibleHeight() const { return m_workArea.bottom - m_top; }
    BOOL IsRising() const { return m_rising; }

    static int s_nOpenCount;
    static BOOL s_bFirstUpHalf;
    static BOOL s_bFirstDownTwoThirds;
    static BOOL s_bFirstDownHalf;
    // Back to the process's starting values (for tests that make popups one after another).
    static void ResetStatics();

protected:
    void PostNcDestroy() override;
    BOOL OnInitDialog() override;
    virtual void OnSlideDownTwoThirds() {}
    virtual void OnSlideUpHalf() {}
    virtual void OnSlideUpDone() {}
    virtual void OnSlideDownHalf() {}

    void OnPaint();
    void OnTimer(UINT_PTR id);
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor);
    BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    void PaintGradient(CDC* dc);
    void Place();

    COLORREF m_bottomColour = RGB(255, 255, 255);
    COLORREF m_topColour = RGB(0, 0, 0);
    int m_top = 0;
    RECT m_workArea{};
    int m_left = 0;
    int m_width = 240;
    int m_height = 120;
    int m_stayMs = 3000;
    BOOL m_rising = TRUE;
    CGradient m_gradient;
    // Counted in the open count (only then uncounted), and fully created (only then self-deleting).
    bool m_counted = false;
    bool m_live = false;
};
