// The main frame's dialog bar: a bar of no height along the top, dark green.
#pragma once

#include "controls/bk_dialog_bar.h"

inline constexpr COLORREF kMainBarColor = 16384;  // RGB(0, 64, 0)

class CMavoDialogBar : public CBkDialogBar {
    DECLARE_DYNAMIC(CMavoDialogBar)
public:
    CMavoDialogBar();
    ~CMavoDialogBar() override;

protected:
    void AfterCreate() override;
    void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
