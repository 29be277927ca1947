// What the card board needs of the window it lives on: the table view in the program, any window of
// a test's own. The board draws on the host's window with the host's client coordinates and starts
// its timers there; the host routes IDT_DEAL to CCardBoard::OnDealTimer and owns the expiry of the
// other timers.
#pragma once

#include "platform/afx/dc.h"
#include "platform/afx/wnd.h"
#include "platform/gdi/geometry.h"

class CTableView2;

class CCardBoardHost {
public:
    virtual ~CCardBoardHost() = default;

    // The window the board draws on; null while there is none (the board then draws nothing).
    virtual CWnd* GetBoardWindow() = 0;
    // The table's size (the table view's cached client size).
    virtual int GetBoardWidth() = 0;
    virtual int GetBoardHeight() = 0;
    // The table's background into `rect` of `dc` (view coordinates).
    virtual void DrawBoardBackground(CDC* dc, const RECT& rect) = 0;

    // ---- Layers of other owners that the board's immediate repaints put back where they cross
    // The seat panel of a position (0..3), and where it lies.
    virtual CRect GetSeatPanelRect(int pos) { (void)pos; return CRect(); }
    virtual void DrawSeatPanel(CDC* dc, int pos) { (void)dc, (void)pos; }
    // The auto-play picture, while it is up (empty rectangle otherwise).
    virtual CRect GetAutoPlayRect() { return CRect(); }
    virtual void DrawAutoPlay(CDC* dc) { (void)dc; }
    // The chat bubbles, after played cards were wiped from the screen.
    virtual void ClearBubbles() {}
    // What the host draws on the window above the board (tips, the calling plate, the turned-up bottom,
    // bubbles, marks), put back over an immediate repaint of `rect` so it does not cut holes in them.
    virtual void DrawBoardOverlays(CDC* dc, const CRect& rect) { (void)dc, (void)rect; }

    // ---- The round
    // The deal began: the call buttons are shown, disabled.
    virtual void OnDealStarted() {}
    // A card just dealt to the own hand: TRUE when it enabled a call button.
    virtual BOOL CanCallWithCard(int card) { (void)card; return FALSE; }
    // The score panel that takes the flying point cards, standing directly right of the table.
    virtual CTableView2* GetPointPanel() { return nullptr; }

    // ---- Timers of the board's window (the view keeps the ids of those it tracks)
    virtual void StartBoardTimer(UINT_PTR id, UINT milliseconds) {
        if (CWnd* w = GetBoardWindow()) w->SetTimer(id, milliseconds, nullptr);
    }
    virtual void StopBoardTimer(UINT_PTR id) {
        if (CWnd* w = GetBoardWindow()) w->KillTimer(id);
    }
};
