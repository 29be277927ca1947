// The game's table pane: one off-screen frame of background, info panel, seat panels and seat clock,
// the overlays drawn on the window after it (bury tip, calling plate, bubbles, banker marks), the chat
// bubbles of the four seats and the blinking banner of system-seating rooms.
#pragma once

#include <string>

#include "app/game_table_view.h"
#include "platform/gdi/image.h"
#include "table/card_board.h"
#include "table/seat_panel.h"

// Bubble timers, one per view position (21 + position); the banner blinks on a timer of its own.
inline constexpr UINT_PTR IDT_BUBBLE_LEFT = 21;
inline constexpr UINT_PTR IDT_BUBBLE_TOP = 22;
inline constexpr UINT_PTR IDT_BUBBLE_RIGHT = 23;
inline constexpr UINT_PTR IDT_BUBBLE_SELF = 24;
inline constexpr UINT_PTR IDT_WAIT_BANNER = 25;
inline constexpr UINT_PTR IDT_TURNED_BOTTOM = 16;
inline constexpr UINT kTurnedBottomMs = 3000;
inline constexpr UINT kBubbleMs = 3000;
inline constexpr UINT kBannerBlinkMs = 500;

class CTableView : public CGameTableView, public CCardBoardHost {
    DECLARE_DYNCREATE(CTableView)
public:
    CTableView();
    ~CTableView() override;

    CSeatPanel& GetSeats() { return m_seats; }
    CSeatPanelHooks* GetSeatPanel() override { return &m_seats; }
    CCardBoard& GetBoard() { return m_board; }
    BOOL IsDealing() override { return m_board.IsDealing(); }

    // ---- The card board's host
    CWnd* GetBoardWindow() override { return GetSafeHwnd() ? this : nullptr; }
    int GetBoardWidth() override { return GetViewWidth(); }
    int GetBoardHeight() override { return GetViewHeight(); }
    void DrawBoardBackground(CDC* dc, const RECT& rect) override { DrawBackground(dc, rect); }
    CRect GetSeatPanelRect(int pos) override { return m_seats.GetPanelRect(pos); }
    void DrawSeatPanel(CDC* dc, int pos) override { m_seats.DrawPanel(dc, pos); }
    CRect GetAutoPlayRect() override;
    void DrawAutoPlay(CDC* dc) override { m_seats.DrawAutoPlay(dc); }
    void ClearBubbles() override { HideAllBubbles(); }
    // The panel given, else the main frame's score pane.
    CTableView2* GetPointPanel() override;
    void SetPointPanel(CTableView2* panel) { m_pointPanel = panel; }
    void OnInitialUpdate() override;

    // ---- Drawing (table_view_draw.cpp)
    void OnDraw(CDC* dc) override;
    // The client rectangle's background, then over `rect`: the auto-play picture and the bury tip
    // where they meet it, and the waiting banner.
    void DrawBackground(CDC* dc, const RECT& rect) override;
    // A picture file of the program's skin folder at its own size; FALSE when it does not load.
    BOOL DrawSkinPng(CDC* dc, const char* fileName, int x, int y);
    // Colour, cloth bitmap (the skin's: borrowed) and the banner picture again.
    void LoadSkin() override;
    POINT GetPlateOrigin() const { return m_plateOrigin; }
    // The bottom of the banker-fixed notification (its first eight cards), shown turned up on the
    // window for IDT_TURNED_BOTTOM's 3 seconds.
    void ShowTurnedBottomFor(const int* list);
    BOOL IsTurnedBottomShown() const { return m_turnedBottomTimer != 0; }
    // The turned-up bottom's index: from the last kept card back, the first of the level that is not
    // a joker, else 0.
    int TurnedBottomIndex() const;

    // ---- Bubbles and the waiting banner (table_view_bubbles.cpp)
    // The texts are the base's seat bubbles, which the chat pane writes too.
    void SetBubbleText(int viewPos, const char* text);
    std::string GetBubbleText(int viewPos);
    BOOL IsSeatBubbleShown(int viewPos) override;
    void ShowSeatBubble(int viewPos) override;
    void HideAllBubbles();
    void InvalidateBubbles();
    BOOL IsBubbleShown(int viewPos) const;
    CRect GetBubbleRect(int viewPos) const;
    void DrawSeatBubble(int viewPos, int x, int y, CDC* dc);
    void ShowWaitBanner(BOOL show) override;
    BOOL IsWaitBannerOn() const { return m_bannerOn; }
    int GetBannerBlink() const { return m_bannerBlink; }
    CRect GetBannerRect() const;
    void DrawWaitBanner(CDC* dc);

    // ---- The round's hooks, traced for the end-to-end tests (table_view.cpp)
    void OnRoundStart(const BYTE* body, size_t length) override;
    void OnBankerSet(const BYTE* body, size_t length) override;
    void OnPlayStart() override;
    void OnRoundResult(const BYTE* body, size_t length) override;
    void OnCardsPlayed(const BYTE* body, size_t length) override;
    void OnPointsUpdate(const BYTE* body, size_t length) override;
    void OnTableSnapshot(const BYTE* body, size_t length) override;
    void OnPlayerStart(const BYTE* body, size_t length) override;
    virtual void OnScreenshot();

protected:
    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor);
    // ---- Timers (table_view_timers.cpp)
    void OnTimer(UINT_PTR id);
    void OnBubbleTimer(int viewPos);
    void OnBannerTimer();
    void OnTurnedBottomTimer();
    DECLARE_MESSAGE_MAP()

private:
    // The layers of one frame into the off-screen DC, then what goes straight onto the window.
    void DrawFrame(CDC* dc);
    void DrawOverlays(CDC* dc);
    // The board's layers: deck, bottom, hands, played areas, the bottom again when it lies on top.
    void DrawBoard(CDC* dc);
    BOOL ShowsBankerMarks() const;
    // The bury tip's 190x34 box.
    CRect GetTipBox() const;
    void LoadPngResources();

    CSeatPanel m_seats;
    CCardBoard m_board;
    CTableView2* m_pointPanel = nullptr;
    // The size of the base's off-screen frame, and what it held before the frame's bitmap.
    SIZE m_memSize{0, 0};
    HGDIOBJ m_memOld = nullptr;
    CxImage m_skinImage;
    // The program folder's cloth picture, for the sizes that stretch it.
    CxImage m_clothPicture;
    CxImage m_bubbleFrames[4];
    HFONT m_normalFont = nullptr;
    POINT m_plateOrigin{0, 0};

    UINT_PTR m_bubbleTimer[4]{};

    CxImage m_bannerImage;
    BOOL m_bannerOn = FALSE;
    UINT_PTR m_bannerTimer = 0;
    int m_bannerBlink = 0;

    int m_turnedBottom[32]{};
    UINT_PTR m_turnedBottomTimer = 0;
};
