/*
 * Shows who wants to quit and why, leaving the two answer buttons and their WM_QUIT_REPLY message
 * to the base popup.
 */
#include "panes/quit_ask_popup.h"

#include <cstring>

#include "panes/player_list_messages.h"
#include "platform/base/gbk.h"
#include "res/popup_dialogs.h"

CQuitAskPopup::CQuitAskPopup(CWnd* owner, int askerUserId, const char* reason)
    : CAskPopupDlg(owner, askerUserId,
                   Layout{IDD_QUIT_ASK_POPUP, IDC_QUIT_PICTURE, IDC_QUIT_NAME, IDC_QUIT_AGREE, IDC_QUIT_REFUSE, WM_QUIT_REPLY}) {
    if (!reason) return;
    // Within the field, cut at a character boundary, terminated.
    size_t length = strnlen(reason, kReasonBytes);
    char copy[kReasonBytes + 1] = {};
    memcpy(copy, reason, length);
    // At most 63 bytes are kept, so the zeroed last byte of m_reason stays as terminator even when
    // all 64 were filled.
    size_t keep = GbkCutLength(copy, kReasonBytes - 1);
    memcpy(m_reason, copy, keep);
}

BOOL CQuitAskPopup::OnInitDialog() {
    CAskPopupDlg::OnInitDialog();
    SetDlgItemText(IDC_QUIT_REASON, m_reason);
    return TRUE;
}
