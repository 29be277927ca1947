// The popup that asks the own player whether an onlooker may see his cards.
#pragma once

#include "panes/ask_popup_dlg.h"

class CWatchAskPopup : public CAskPopupDlg {
public:
    // The popup's size at 96 dpi.
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 80;

    CWatchAskPopup(CWnd* owner, int askerUserId);
};
