/*
 * Checks each navigation against the game's own commands before the base control sees it: a URL
 * that executes as a command is cancelled as a page load, and the rest goes on to the base class.
 * Commands that arrive as a window message are opened and freed by their handler. Links are
 * pressed by a script built around the wanted text.
 */
#include "panes/game_html_ctrl.h"

#include <memory>

#include "panes/url_command.h"
#include "platform/base/gbk.h"
#include "platform/base/js_string.h"

IMPLEMENT_DYNAMIC(CGameHtmlCtrl, CHtmlCtrl)

BEGIN_MESSAGE_MAP(CGameHtmlCtrl, CHtmlCtrl)
ON_MESSAGE(WM_URL_COMMAND, OnUrlCommand)
END_MESSAGE_MAP()

CGameHtmlCtrl::~CGameHtmlCtrl() {
    // Handlers of this class, not a base's, see the window go.
    if (GetSafeHwnd()) DestroyWindow();
}

void CGameHtmlCtrl::OnBeforeNavigate2(LPCSTR url, DWORD flags, LPCSTR targetFrameName, CByteArray& postedData,
                                      LPCSTR headers, BOOL* cancel) {
    // The new-window request is asked for first in the condition below, so that call is made on
    // every navigation, whatever the command turns out to be.
    CUrlCommand command(url, this);
    // A window of its own never opens inside the control, not even through the command that would.
    if (TakeNewWindowRequest() && command.IsOldWindow()) {
        *cancel = TRUE;
        return;
    }
    if (command.Execute()) {
        *cancel = TRUE;
        if (m_notifyParent && command.IsAppCommandNamed("memberclose"))
            if (CWnd* parent = GetParent()) CUrlCommand::PostCopy(parent->GetSafeHwnd(), command);
        return;
    }
    CHtmlCtrl::OnBeforeNavigate2(url, flags, targetFrameName, postedData, headers, cancel);
}

LRESULT CGameHtmlCtrl::OnUrlCommand(WPARAM wParam, LPARAM) {
    // Takes ownership of the pointer in wParam, so a sender must pass a heap object and leave it
    // alone afterwards. A null pointer is ignored.
    std::unique_ptr<CUrlCommand> command(reinterpret_cast<CUrlCommand*>(wParam));
    if (command) command->Open();
    return 0;
}

std::string CGameHtmlCtrl::BuildClickScript(LPCSTR text) {
    // `document.links` is a live collection; Array.from copies it, so a click that changes the
    // page's links does not disturb the loop. The function returns the number of clicks.
    return "(function(t){var n=0;for(const a of Array.from(document.links))"
           "if(a.innerText===t){a.click();++n;}return n;})(" +
           JsStringLiteral(GbkToUtf8(text ? text : "")) + ")";
}

BOOL CGameHtmlCtrl::ClickLinkByText(LPCSTR text) {
    if (!GetBrowserWindow().HasView()) return FALSE;
    return GetBrowserWindow().RunScript(BuildClickScript(text)) != 0 ? TRUE : FALSE;
}
