// The round-result panel: a small skinned child of the table view that shows the hand's outcome, with
// a close button and, for a player, a countdown after which it closes by itself. Closing hides it, asks
// the owner view (timer IDT_CLOSE_RESULT) to delete it and go on, and destroys the window.
#pragma once

#include "platform/afx/dc.h"
#include "platform/afx/dialog.h"
#include "table/result_panel_data.h"

// Set on the owner view at 10 ms when the panel closes.
inline constexpr UINT_PTR IDT_CLOSE_RESULT = 17;

class CResultDlg : public CDialog {
public:
    explicit CResultDlg(CWnd* owner = nullptr);
    ~CResultDlg() override;

    using CDialog::Create;
    // The modeless panel on its template, a child of `parent`; hidden until ShowAt.
    BOOL Create(CWnd* parent);

    void SetData(const RESULT_PANEL_DATA& data);
    void ClearData();
    const RESULT_PANEL_DATA& GetData() const { return m_data; }

    // Only when not shown yet: the owner is kept, the button reset, the panel moved to (x, y) at its
    // own size, shown and repainted.
    void ShowAt(int x, int y, CWnd* owner);
    // One second of the countdown; at 0 the panel closes. Does nothing without a countdown or once closed.
    void Tick();
    // Destroys the window when it was shown.
    void ClosePanel();

    // Seconds left, negative for none.
    int GetCountdown() const { return m_countdown; }
    void SetCountdown(int seconds) { m_countdown = seconds; }
    BOOL IsShown() const { return m_shown; }
    // 0 normal, 1 pressed, 3 under the mouse: the frame of the button picture drawn.
    int GetButtonState() const { return m_buttonState; }

    // Panel coordinates.
    static RECT GetClientArea();
    // The 14 corners of the window's shape.
    static const POINT* GetOutline(int* count);
    static RECT GetCloseRect();
    static RECT GetCountdownRect();

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Enter and Escape reach these through the dialog keys: the panel closes only by its button, its
    // countdown or the view.
    void OnOK() override {}
    void OnCancel() override {}

    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);

    // The whole panel into `dc`, at (0, 0).
    void DrawPanel(CDC* dc);
    void DrawContents(CDC* dc);
    // One line of the panel, without a line break of its own at the end.
    void DrawLine(CDC* dc, int x, int y, const char* text, COLORREF color);
    // Every text of the panel reaches the DC here.
    virtual void PutText(CDC* dc, int x, int y, const char* text, int length, COLORREF color);
    void CreateFonts();
    DECLARE_MESSAGE_MAP()

private:
    // Hidden, the owner told, the window destroyed.
    void CloseByItself();

    RESULT_PANEL_DATA m_data;
    CBrush m_brush;
    CFont m_font;
    HBITMAP m_background = nullptr;   // the skin's, never deleted here
    HBITMAP m_closeButton = nullptr;  // four 62x28 frames side by side
    int m_buttonState = 0;
    BOOL m_pressed = FALSE;
    BOOL m_shown = FALSE;
    HWND m_owner = nullptr;
    int m_countdown = -1;
};
