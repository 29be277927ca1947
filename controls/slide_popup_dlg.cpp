/*
 * Runs a popup window through three phases on two timers: a slide up in small steps, a stay, and a
 * slide down that ends in its destruction. CreatePopup makes the window and starts the slide
 * timer; OnTimer then moves the top edge, and Place stretches the window from there to the
 * baseline. The open count and the flags for the halfway and two-thirds hooks are static, so all
 * popups share them.
 */
#include "controls/slide_popup_dlg.h"

int CSlidePopupDlg::s_nOpenCount = 0;
BOOL CSlidePopupDlg::s_bFirstUpHalf = TRUE;
BOOL CSlidePopupDlg::s_bFirstDownTwoThirds = TRUE;
BOOL CSlidePopupDlg::s_bFirstDownHalf = TRUE;

BEGIN_MESSAGE_MAP(CSlidePopupDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CSlidePopupDlg::CSlidePopupDlg() {
    SystemParametersInfo(SPI_GETWORKAREA, 0, &m_workArea, 0);
    // With a right edge of 1920 and two popups already counted, this one starts at 1920 - 250 - 20
    // = 1650.
    m_left = m_workArea.right - 250 - 10 * s_nOpenCount;
    m_top = m_workArea.bottom;
}

CSlidePopupDlg::~CSlidePopupDlg() = default;

void CSlidePopupDlg::ResetStatics() {
    s_nOpenCount = 0;
    s_bFirstUpHalf = TRUE;
    s_bFirstDownTwoThirds = TRUE;
    s_bFirstDownHalf = TRUE;
}

BOOL CSlidePopupDlg::CreatePopup(UINT templateId, HWND front, CWnd*) {
    // Set again, because OffsetBottom may have moved the baseline since the constructor ran.
    m_top = m_workArea.bottom;
    m_rising = TRUE;
    m_gradient.SetDirection(CGradient::kTopToBottom);
    // The upper half solid, the lower half blending into the bottom colour.
    m_gradient.SetColours(3, m_topColour, m_topColour, m_bottomColour);
    if (!Create(templateId, CWnd::FromHandle(::GetDesktopWindow()))) return FALSE;
    m_live = true;
    if (front && ::IsWindow(front)) ::SetForegroundWindow(front);
    SetTimer(kSlideTimer, kSlideMs, nullptr);
    ++s_nOpenCount;
    m_counted = true;
    return TRUE;
}

void CSlidePopupDlg::StartSlideDown() {
    KillTimer(kStayTimer);
    SetTimer(kSlideTimer, kSlideMs, nullptr);
    m_rising = FALSE;
}

BOOL CSlidePopupDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    return TRUE;
}

void CSlidePopupDlg::PostNcDestroy() {
    if (m_counted) {
        --s_nOpenCount;
        m_counted = false;
    }
    // A window that went during its creation leaves the object to the caller.
    if (m_live) delete this;
}

// The bottom edge stays on the baseline while the height changes, and showing without activation
// leaves the focus where it is.
void CSlidePopupDlg::Place() {
    ::MoveWindow(m_hWnd, m_left, m_top, m_width, m_workArea.bottom - m_top, TRUE);
    ShowWindow(SW_SHOWNOACTIVATE);
}

// At height 120 the rise takes 24 steps of 5 pixels, about half a second at 20 ms each.
void CSlidePopupDlg::OnTimer(UINT_PTR id) {
    const int baseline = m_workArea.bottom;
    if (id == kSlideTimer) {
        if (m_rising) {
            m_top -= kStepPixels;
            if (m_top <= baseline - m_height) {
                m_top = baseline - m_height;
                Place();
                KillTimer(kSlideTimer);
                SetTimer(kStayTimer, static_cast<UINT>(m_stayMs), nullptr);
                OnSlideUpDone();
                return;
            }
            // The flag is shared, so after one popup has run the hook no other does until
            // ResetStatics.
            if (s_bFirstUpHalf && baseline - m_top >= m_height / 2) {
                s_bFirstUpHalf = FALSE;
                OnSlideUpHalf();
            }
        } else {
            m_top += kStepPixels;
            if (m_top >= baseline) {
                KillTimer(kSlideTimer);
                // PostNcDestroy deletes this object during the call, so no member may be touched
                // afterwards.
                DestroyWindow();
                return;
            }
            int visible = baseline - m_top;
            if (s_bFirstDownTwoThirds && visible <= 2 * m_height / 3) {
                s_bFirstDownTwoThirds = FALSE;
                OnSlideDownTwoThirds();
            }
            if (s_bFirstDownHalf && visible <= m_height / 2) {
                s_bFirstDownHalf = FALSE;
                OnSlideDownHalf();
            }
        }
        Place();
    } else if (id == kStayTimer) {
        KillTimer(kStayTimer);
        SetTimer(kSlideTimer, kSlideMs, nullptr);
        m_rising = FALSE;
    }
    CDialog::OnTimer(id);
}

void CSlidePopupDlg::PaintGradient(CDC* dc) {
    m_gradient.Draw(dc, 0, 0, m_width, m_workArea.bottom - m_top, 0, -1, 0);
}

void CSlidePopupDlg::OnPaint() {
    CPaintDC dc(this);
    PaintGradient(&dc);
}

BOOL CSlidePopupDlg::OnEraseBkgnd(CDC* dc) {
    PaintGradient(dc);
    // Nonzero tells Windows that the background is done, so it erases nothing itself.
    return TRUE;
}

HBRUSH CSlidePopupDlg::OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor) {
    // The base reflects to the control first (a hyperlink sets its text colour there).
    HBRUSH brush = CDialog::OnCtlColor(dc, window, ctlColor);
    if (ctlColor == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        // A null brush paints nothing, which keeps the gradient visible behind static controls.
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    }
    return brush;
}
