// The HTML control of the game's panes: it also answers the game's own address schemes (CUrlCommand)
// and presses links by their text.
#pragma once

#include "panes/html_ctrl.h"

class CGameHtmlCtrl : public CHtmlCtrl {
    DECLARE_DYNAMIC(CGameHtmlCtrl)
public:
    CGameHtmlCtrl() = default;
    ~CGameHtmlCtrl() override;

    // Clicks every link of the page whose text is exactly `text` (GBK). FALSE without a page view.
    virtual BOOL ClickLinkByText(LPCSTR text);
    // The script ClickLinkByText runs: the text goes in as an escaped string literal.
    static std::string BuildClickScript(LPCSTR text);

    // When set, the "memberclose" command is also posted to the parent window.
    void SetParentNotify(BOOL notify) { m_notifyParent = notify; }

    void OnBeforeNavigate2(LPCSTR url, DWORD flags, LPCSTR targetFrameName, CByteArray& postedData,
                           LPCSTR headers, BOOL* cancel) override;

protected:
    LRESULT OnUrlCommand(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    BOOL m_notifyParent = FALSE;
};
