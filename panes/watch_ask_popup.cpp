#include "panes/watch_ask_popup.h"

#include "panes/player_list_messages.h"
#include "res/popup_dialogs.h"

CWatchAskPopup::CWatchAskPopup(CWnd* owner, int askerUserId)
    : CAskPopupDlg(owner, askerUserId,
                   Layout{IDD_WATCH_ASK_POPUP, IDC_WATCH_PICTURE, IDC_WATCH_NAME, IDC_WATCH_AGREE, IDC_WATCH_REFUSE, WM_VIEW_CARDS_REPLY}) {}
