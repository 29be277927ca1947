#include "panes/url_command.h"

#include <strings.h>

#include <cstring>

#include "app/game_app.h"
#include "app/lobby_messages.h"
#include "panes/game_html_ctrl.h"

namespace {

bool HasPrefix(LPCSTR text, LPCSTR prefix) {
    return text && strncasecmp(text, prefix, strlen(prefix)) == 0;
}

}  // namespace

CUrlCommand::CUrlCommand(LPCSTR url, CGameHtmlCtrl* owner) : m_url(url ? url : ""), m_owner(owner) {}

CUrlCommand::~CUrlCommand() = default;

BOOL CUrlCommand::IsOldWindow() {
    return HasPrefix(m_url, kOldWindowScheme) ? TRUE : FALSE;
}

BOOL CUrlCommand::IsNewWindow() {
    return HasPrefix(m_url, kNewWindowScheme) ? TRUE : FALSE;
}

BOOL CUrlCommand::IsAppCommand() {
    return HasPrefix(m_url, kAppScheme) ? TRUE : FALSE;
}

BOOL CUrlCommand::IsHttp() {
    return HasPrefix(m_url, "http:") ? TRUE : FALSE;
}

BOOL CUrlCommand::IsBlank() {
    return strcasecmp(m_url, "about:blank") == 0 ? TRUE : FALSE;
}

BOOL CUrlCommand::IsAppCommandNamed(LPCSTR name) const {
    CString command;
    command.Format("%s//%s/", kAppScheme, name);
    return strcasecmp(m_url, command) == 0 ? TRUE : FALSE;
}

CString CUrlCommand::GetHttpUrl() {
    const char* colon = strchr(m_url, ':');
    CString http("http");
    if (colon) http += colon;
    return http;
}

void CUrlCommand::FreeMessage(UINT, WPARAM wParam, LPARAM) {
    delete reinterpret_cast<CUrlCommand*>(wParam);
}

BOOL CUrlCommand::PostCopy(HWND window, const CUrlCommand& command) {
    auto* copy = new CUrlCommand(command);
    return PostMessageOwned(window, WM_URL_COMMAND, reinterpret_cast<WPARAM>(copy), 0, &CUrlCommand::FreeMessage);
}

BOOL CUrlCommand::Execute() {
    if (IsOldWindow() || IsNewWindow()) {
        if (m_owner && m_owner->GetSafeHwnd()) PostCopy(m_owner->GetSafeHwnd(), *this);
        return TRUE;
    }
    UINT message = 0;
    if (IsAppCommandNamed("changeclothing"))
        message = WM_LOBBY_CHANGE_CLOTHING;
    else if (IsAppCommandNamed("becomemember"))
        message = WM_LOBBY_BECOME_MEMBER;
    else if (!IsAppCommandNamed("memberclose"))
        return FALSE;
    if (message) {
        CGameApp* app = GetGameApp();
        WPARAM user = app ? static_cast<WPARAM>(app->GetUserId()) : 0;
        if (app)
            app->PostToLobbyFrame(message, user, 0);
        else if (HWND lobby = ::FindWindow(LOBBY_FRAME_CLASS, nullptr))
            ::PostMessage(lobby, message, user, 0);
    }
    return TRUE;
}

BOOL CUrlCommand::Open() {
    CString http = GetHttpUrl();
    // The user's sign goes only to a listed host, whether or not the control filters.
    BOOL sign = m_owner && m_owner->IsUrlAllowed(http) ? TRUE : FALSE;
    CGameApp* app = GetGameApp();
    if (IsNewWindow()) {
        if (app) app->OpenUrl(http, sign);
        return TRUE;
    }
    if (!IsOldWindow()) return FALSE;  // only the two window schemes open anything
    if (!m_owner) return TRUE;
    if (sign && app)
        m_owner->Navigate(app->BuildUrl(http, TRUE));
    else
        m_owner->Navigate(http);
    return TRUE;
}
