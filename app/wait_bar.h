// The wait bar: six coloured stripes side by side whose colours travel along the bar, a brightest
// stripe with fainter ones on both sides, so a busy box shows that the program is alive.
#pragma once

#include "platform/afx/ctrl.h"

inline constexpr int kWaitBarStripes = 6;
// The stripe that gets the foreground colour when the table is built.
inline constexpr int kWaitBarForegroundIndex = 3;
// The bar's own timer (on the bar's window).
inline constexpr UINT_PTR kWaitBarTimerId = 1;

// One signed step per channel: (foreground - background) / 3, rounded to the nearest integer.
struct WaitBarSteps {
    int red = 0;
    int green = 0;
    int blue = 0;
};
WaitBarSteps WaitBarStepsOf(COLORREF foreground, COLORREF background);
// One fade: each channel moves by its step towards the background and stops at the background's value.
COLORREF FadeWaitBarColor(COLORREF color, const WaitBarSteps& steps, COLORREF background);
// The colour table: the foreground at kWaitBarForegroundIndex, fading towards the background on both
// sides.
void BuildWaitBarColors(COLORREF foreground, COLORREF background, COLORREF colors[kWaitBarStripes]);
// One animation step: `forward` moves every entry to the next higher index (the last becomes the
// first), otherwise the other way.
void RotateWaitBarColors(COLORREF colors[kWaitBarStripes], bool forward);
// Stripe `index` of a bar whose client area is `client`: width right / 6, the last one up to the right
// edge, full height.
RECT WaitBarStripeRect(const RECT& client, int index);

class CWaitBar : public CStatic {
    DECLARE_DYNAMIC(CWaitBar)
public:
    CWaitBar();
    ~CWaitBar() override;

    // Keeps both colours, builds the colour table and rebuilds the stripes' brushes.
    void SetColors(COLORREF foreground, COLORREF background);
    // (Re)starts the animation with one step every `periodMs`; Stop ends it.
    void Start(UINT periodMs);
    void Stop();
    // Draws the bar on its window now.
    void Draw();
    // Draws the bar into `dc` over `client` (the bar's client rectangle in the DC's coordinates).
    void Draw(CDC* dc, const RECT& client);

    COLORREF GetForegroundColor() const { return m_foreground; }
    COLORREF GetBackgroundColor() const { return m_background; }
    COLORREF GetStripeColor(int index) const;
    WaitBarSteps GetSteps() const { return m_steps; }
    bool IsAnimating() const { return m_timer != 0; }

protected:
    void OnTimer(UINT_PTR id);
    void OnPaint();
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void RebuildBrushes();

    COLORREF m_colors[kWaitBarStripes] = {};
    COLORREF m_foreground = RGB(0, 0, 0);
    COLORREF m_background = RGB(255, 255, 255);
    CBrush m_brushes[kWaitBarStripes];
    // The stripes lie side by side (the only layout this bar draws).
    int m_sideBySide = 1;
    // Colours move towards the higher stripe index.
    int m_forward = 1;
    int m_foregroundIndex = kWaitBarForegroundIndex;
    WaitBarSteps m_steps;
    UINT_PTR m_timer = 0;
};
