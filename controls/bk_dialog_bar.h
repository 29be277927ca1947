// A dialog bar that paints its own background: a colour, or a bitmap in one of 13 placements through
// one off-screen image, always with a 2-pixel button-face strip along its bottom. After its creation
// has returned (the template's controls exist) it calls AfterCreate once.
#pragma once

#include "platform/afx/dialog_bar.h"

// Posted by the bar to itself from WM_CREATE.
inline constexpr UINT WM_BAR_CREATED = WM_USER + 1;

class CBkDialogBar : public CDialogBar {
    DECLARE_DYNAMIC(CBkDialogBar)
public:
    // The placements of the background bitmap.
    enum {
        kTile = 0, kCentre, kStretch, kTileTop, kTileBottom, kTileLeft, kTileRight,
        kTopLeft, kTopRight, kTopCentre, kBottomLeft, kBottomRight, kBottomCentre,
        kModeCount
    };

    CBkDialogBar();
    ~CBkDialogBar() override;

    // Colour button face, no bitmap (forgotten, not deleted), mode 0.
    void Init();
    // 2 for a mode of 13 or above, which changes nothing; else 0. `repaint` 1 invalidates at once.
    int SetMode(BYTE mode, int repaint);
    void SetBkColor(COLORREF color, int repaint);
    // The bar owns `bitmap` from here on; its size is read once.
    void SetBitmap(HBITMAP bitmap, int repaint);
    void ClearBitmap(int deleteIt);

    BYTE GetMode() const { return m_mode; }
    COLORREF GetBkColor() const { return m_bkColor; }
    HBITMAP GetBitmap() const { return m_bitmap; }

protected:
    // Once per window, after the creation call has returned.
    virtual void AfterCreate() {}
    // After every background paint.
    virtual void DrawOverBackground(CDC* dc) { (void)dc; }
    void DoDataExchange(CDataExchange*) override {}

    int OnCreate(LPCREATESTRUCT cs);
    LRESULT OnBarCreated(WPARAM wParam, LPARAM lParam);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    COLORREF m_bkColor;
    HBITMAP m_bitmap = nullptr;
    UINT m_bitmapWidth = 0;
    UINT m_bitmapHeight = 0;
    BYTE m_mode = 0;

private:
    void PlaceBitmap(CDC* target, CDC* source, int width, int height) const;
    bool m_afterCreateRun = false;
};
