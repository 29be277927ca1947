/*
 * Draws a row of coloured stripes that fade from a foreground colour toward the background and
 * shift by one place on each timer tick. The free functions compute the colours and stripe
 * rectangles; the control holds the current colours and one brush per stripe. Whenever the colours
 * change, the brushes must be rebuilt before drawing, since drawing uses the brushes. Ticks and
 * paint messages both end in the same drawing routine.
 */
#include "app/wait_bar.h"

#include <algorithm>

namespace {

// Rounded to the nearest integer; a third never ends in one half, so the sign alone decides.
int StepOf(int foreground, int background) {
    // Adding 1 before the division rounds a third to nearest: 5 gives 6 / 3 = 2, 4 gives 5 / 3 =
    // 1, and -5 gives -2.
    int d = foreground - background;
    return d >= 0 ? (d + 1) / 3 : -((-d + 1) / 3);
}

int FadeChannel(int channel, int step, int background) {
    int moved = channel - step;
    // The step's sign tells which side the background is on, so the clamp stops the fade there.
    // From 5 to 0 with step 2 the channel runs 5, 3, 1, 0 rather than reaching -1.
    return step >= 0 ? std::max(moved, background) : std::min(moved, background);
}

}  // namespace

WaitBarSteps WaitBarStepsOf(COLORREF foreground, COLORREF background) {
    WaitBarSteps steps;
    steps.red = StepOf(GetRValue(foreground), GetRValue(background));
    steps.green = StepOf(GetGValue(foreground), GetGValue(background));
    steps.blue = StepOf(GetBValue(foreground), GetBValue(background));
    return steps;
}

COLORREF FadeWaitBarColor(COLORREF color, const WaitBarSteps& steps, COLORREF background) {
    // The result lies between the colour and the background, so it stays a byte.
    return RGB(static_cast<BYTE>(FadeChannel(GetRValue(color), steps.red, GetRValue(background))),
               static_cast<BYTE>(FadeChannel(GetGValue(color), steps.green, GetGValue(background))),
               static_cast<BYTE>(FadeChannel(GetBValue(color), steps.blue, GetBValue(background))));
}

void BuildWaitBarColors(COLORREF foreground, COLORREF background, COLORREF colors[kWaitBarStripes]) {
    WaitBarSteps steps = WaitBarStepsOf(foreground, background);
    colors[kWaitBarForegroundIndex] = foreground;
    // Each colour is made from its neighbour nearer the foreground stripe, so both loops must run
    // outward from that stripe.
    for (int i = kWaitBarForegroundIndex - 1; i >= 0; --i)
        colors[i] = FadeWaitBarColor(colors[i + 1], steps, background);
    for (int i = kWaitBarForegroundIndex + 1; i < kWaitBarStripes; ++i)
        colors[i] = FadeWaitBarColor(colors[i - 1], steps, background);
}

void RotateWaitBarColors(COLORREF colors[kWaitBarStripes], bool forward) {
    if (forward)
        std::rotate(colors, colors + kWaitBarStripes - 1, colors + kWaitBarStripes);
    else
        std::rotate(colors, colors + 1, colors + kWaitBarStripes);
}

RECT WaitBarStripeRect(const RECT& client, int index) {
    // The width comes from client.right, so the rectangle must start at left 0, as GetClientRect
    // returns it.
    int w = client.right / kWaitBarStripes;
    RECT r{client.left + index * w, client.top, client.left + (index + 1) * w, client.bottom};
    // The last stripe also takes the pixels left over by the integer division.
    if (index == kWaitBarStripes - 1) r.right = client.right;
    return r;
}

// ---- The control

IMPLEMENT_DYNAMIC(CWaitBar, CStatic)

BEGIN_MESSAGE_MAP(CWaitBar, CStatic)
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CWaitBar::CWaitBar() {
    BuildWaitBarColors(m_foreground, m_background, m_colors);
    m_steps = WaitBarStepsOf(m_foreground, m_background);
    RebuildBrushes();
}

CWaitBar::~CWaitBar() = default;

// Puts the foreground back at its starting stripe, undoing earlier rotation. It does not draw; the
// new colours appear with the next tick or paint.
void CWaitBar::SetColors(COLORREF foreground, COLORREF background) {
    m_foreground = foreground;
    m_background = background;
    m_steps = WaitBarStepsOf(foreground, background);
    BuildWaitBarColors(foreground, background, m_colors);
    RebuildBrushes();
}

void CWaitBar::RebuildBrushes() {
    for (int i = 0; i < kWaitBarStripes; ++i) {
        // A brush object holds one handle, so the old brush is released before a new one is
        // created.
        m_brushes[i].DeleteObject();
        m_brushes[i].CreateSolidBrush(m_colors[i]);
    }
}

COLORREF CWaitBar::GetStripeColor(int index) const {
    if (index < 0 || index >= kWaitBarStripes) return CLR_INVALID;
    return m_colors[index];
}

void CWaitBar::Start(UINT periodMs) {
    if (!m_hWnd) return;
    // Calling this while the bar runs restarts the timer with the new period. Without a window
    // nothing happens, so create the control first.
    if (m_timer) KillTimer(kWaitBarTimerId);
    m_timer = SetTimer(kWaitBarTimerId, periodMs);
}

void CWaitBar::Stop() {
    if (m_timer && m_hWnd) KillTimer(kWaitBarTimerId);
    m_timer = 0;
}

void CWaitBar::Draw() {
    if (!m_hWnd) return;
    CClientDC dc(this);
    RECT client{};
    GetClientRect(&client);
    Draw(&dc, client);
}

void CWaitBar::Draw(CDC* dc, const RECT& client) {
    if (!dc || !dc->GetSafeHdc()) return;
    // Erases the whole area first; the stripes are then painted over it.
    dc->FillSolidRect(&client, m_background);
    for (int i = 0; i < kWaitBarStripes; ++i) {
        RECT stripe = WaitBarStripeRect(client, i);
        dc->FillRect(&stripe, &m_brushes[i]);
    }
}

void CWaitBar::OnTimer(UINT_PTR id) {
    if (id != kWaitBarTimerId) {
        CStatic::OnTimer(id);
        return;
    }
    RotateWaitBarColors(m_colors, m_forward != 0);
    // Must come between the rotation and the drawing, or this tick would show the previous
    // colours.
    RebuildBrushes();
    Draw();
}

void CWaitBar::OnPaint() {
    // Drawing goes through a client device context, which does not clear the update region;
    // without this call Windows would keep sending paint messages.
    ValidateRect(nullptr);
    Draw();
}

void CWaitBar::OnDestroy() {
    // Stopped while the window handle still exists, because KillTimer needs it.
    Stop();
    CStatic::OnDestroy();
}
