// The score panel's hooks: its point cards, its round history and its page control.
#pragma once

#include "platform/base/types.h"

// The round history the score panel keeps: 4 chairs x 100 hands, and the four totals.
inline constexpr int kScoreHistoryInts = 400;
inline constexpr int kScoreTotalInts = 4;

class CScorePanelHooks {
public:
    virtual ~CScorePanelHooks() = default;

    virtual void ClearPointCards() = 0;
    // kScoreHistoryInts and kScoreTotalInts ints, owned by the panel.
    virtual int* GetRoundHistory() = 0;
    virtual int* GetRoundTotals() = 0;
    virtual void FillScoreList(int redraw) = 0;
    // The page control clicks its links of that text; FALSE without a page control.
    virtual BOOL ClickLinkByText(const char* text) = 0;
    // The window that takes WM_NAVIGATE_PAGE (it frees the posted copy); null when none.
    virtual HWND GetPageWindow() = 0;
};

// WM_NAVIGATE_PAGE's payload: a heap copy of a page address (wParam), freed by the receiver or, when
// the post fails, by the sender.
char* NewNavigateCopy(const char* address);
void FreeNavigatePageMessage(unsigned message, WPARAM wParam, LPARAM lParam);
