// The pane base: every pane of the main window is a form view derived from it. It widens the panes
// by a pixel on every side so their borders overlap the splitter's, leaves the erasing to the panes,
// keeps the last client size and has an off-screen DC for panes that draw off screen.
#pragma once

#include "app/interface_holder.h"
#include "platform/afx/dc.h"
#include "platform/afx/form_view.h"

class CGameApp;

// Sent by the frame to every pane once the game has been entered.
inline constexpr UINT WM_TABLE_READY = 0x85B1;

class CGameFormView : public CFormView {
    DECLARE_DYNAMIC(CGameFormView)
public:
    ~CGameFormView() override;

    // Shows or hides a child window; the skin library hears of a window before it is hidden.
    virtual void ShowControl(CWnd* window, int showCommand);
    // Invalidates the whole pane (erasing) and updates it at once.
    virtual void RefreshPane();
    virtual CGameApp* GetApp();

    int GetViewWidth() const { return m_viewWidth; }
    int GetViewHeight() const { return m_viewHeight; }
    CInterfaceHolder& GetInterfaceHolder() { return m_holder; }

protected:
    explicit CGameFormView(UINT templateId);

    // TRUE when both are non-zero and differ from the kept size, which they then become. Derived
    // panes call it from their own size handling to learn whether to lay out again.
    BOOL UpdateViewSize(int width, int height);

    void OnWindowPosChanging(WINDOWPOS* pos);
    BOOL OnEraseBkgnd(CDC* dc);
    // The form's own handling, then UpdateViewSize's answer.
    BOOL OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    int m_viewWidth = 0;
    int m_viewHeight = 0;
    CDC m_memDC;
    CBitmap m_memBitmap;
    CInterfaceHolder m_holder;
};
