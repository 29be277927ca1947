// The operate pane at the top of the right-hand column: four buttons (rules, settings, one without a
// function, close) spread evenly across the pane on the skin's background picture, with the skin's
// corner picture at the top right. The buttons' commands go to the frame.
#pragma once

#include "app/game_form_view.h"
#include "app/operate_view_hooks.h"
#include "platform/afx/ctrl.h"
#include "platform/afx/dc.h"

class COperateView : public CGameFormView, public COperateViewHooks {
    DECLARE_DYNCREATE(COperateView)
public:
    static constexpr int kButtons = 4;
    // Button sizes used when the skin gives none (or no skin is loaded).
    static constexpr int kDefaultButtonWidth = 56;
    static constexpr int kDefaultButtonHeight = 24;

    COperateView();
    ~COperateView() override;

    // The buttons' places in a pane of w x h for buttons of bw x bh: gap = (w - 4 bw) / 5 and
    // top = (h - bh) / 2 (integer division, so a pane narrower than four buttons has a negative gap and
    // the buttons overlap); button k at x = gap (k + 1) + bw k.
    static void LayoutButtons(int w, int h, int bw, int bh, RECT out[kButtons]);

    // The skin's pictures and button metrics; lays the buttons out again when the pane has a size.
    void LoadSkin() override;
    void OnDraw(CDC* dc) override;

    int GetButtonWidth() const { return m_buttonWidth; }
    int GetButtonHeight() const { return m_buttonHeight; }
    int GetButtonTopOffset() const { return m_buttonTopOffset; }
    int GetButtonInterval() const { return m_buttonInterval; }
    CButton& GetButton(int index) { return m_buttons[index]; }
    HBITMAP GetBackgroundBitmap() const { return m_background; }
    HBITMAP GetCornerBitmap() const { return m_corner; }
    // What the background shows: the tiled picture, or this colour without one.
    COLORREF GetFillColor();
    // Draws the background and the corner, as WM_ERASEBKGND does.
    void PaintBackground(CDC* dc);

protected:
    explicit COperateView(UINT templateId);
    LRESULT OnInitForm(WPARAM wParam, LPARAM lParam);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnTableReady(WPARAM wParam, LPARAM lParam);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    void Layout(int w, int h);
    bool HasButtons() const;

    // In this order, after the pane base.
    CFont m_boldFont;
    HBITMAP m_background = nullptr;  // the skin library's: never deleted here
    HBITMAP m_corner = nullptr;
    int m_buttonWidth = kDefaultButtonWidth;
    int m_buttonHeight = kDefaultButtonHeight;
    int m_buttonTopOffset = 0;
    int m_buttonInterval = 4;
    CButton m_buttons[kButtons];
};
