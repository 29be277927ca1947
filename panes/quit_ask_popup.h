// The popup that asks the own player to agree to another player's quit request, with his reason.
#pragma once

#include "panes/ask_popup_dlg.h"

class CQuitAskPopup : public CAskPopupDlg {
public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 105;
    static constexpr size_t kReasonBytes = 64;

    // `reason` is a field of up to 64 bytes that may lack a terminator; it is kept cut within it.
    CQuitAskPopup(CWnd* owner, int askerUserId, const char* reason);
    const char* GetReason() const { return m_reason; }

protected:
    BOOL OnInitDialog() override;

private:
    char m_reason[kReasonBytes] = {};
};
