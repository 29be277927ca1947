/*
 * Gives the bar its colour and mode in the AfterCreate hook; size messages go on to the base bar
 * unchanged.
 */
#include "app/mavo_dialog_bar.h"

IMPLEMENT_DYNAMIC(CMavoDialogBar, CBkDialogBar)

BEGIN_MESSAGE_MAP(CMavoDialogBar, CBkDialogBar)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMavoDialogBar::CMavoDialogBar() = default;

CMavoDialogBar::~CMavoDialogBar() = default;

void CMavoDialogBar::AfterCreate() {
    SetBkColor(kMainBarColor, 1);
    SetMode(0, 0);
}

void CMavoDialogBar::OnSize(UINT type, int cx, int cy) {
    CBkDialogBar::OnSize(type, cx, cy);
}
