// The game's own address schemes met in its web pages: "kvoold:" opens the address over http in the
// same control, "kvonew:" in the external browser, "kvoapp:" drives the lobby. Each command has one
// owner: the control that met it, then a message carrying it, then that message's handler.
#pragma once

#include "platform/base/cstring.h"
#include "platform/user/user.h"

class CGameHtmlCtrl;

// wParam: a CUrlCommand the receiver deletes (a post that fails deletes it too).
inline constexpr UINT WM_URL_COMMAND = 0x85B9;

inline constexpr char kOldWindowScheme[] = "kvoold:";
inline constexpr char kNewWindowScheme[] = "kvonew:";
inline constexpr char kAppScheme[] = "kvoapp:";

class CUrlCommand {
public:
    CUrlCommand(LPCSTR url, CGameHtmlCtrl* owner);
    CUrlCommand(const CUrlCommand&) = default;
    CUrlCommand& operator=(const CUrlCommand&) = delete;
    virtual ~CUrlCommand();

    // Prefix tests without case.
    virtual BOOL IsOldWindow();
    virtual BOOL IsNewWindow();
    virtual BOOL IsBlank();
    virtual BOOL IsHttp();
    virtual BOOL IsAppCommand();
    // TRUE when the address is one of the commands, which it then carries out: an old- or new-window
    // address posts a copy of this command to the owner control (WM_URL_COMMAND), an app command posts
    // to the lobby's window. FALSE for any other address.
    virtual BOOL Execute();
    // Opens the http form of an old- or new-window address, signed only when its host is listed.
    virtual BOOL Open();
    // "http" followed by the address from its first ':' on ("http" alone without one).
    virtual CString GetHttpUrl();

    const CString& GetUrl() const { return m_url; }
    CGameHtmlCtrl* GetOwner() const { return m_owner; }
    // One of the three app commands exactly (without case): "kvoapp://<name>/".
    BOOL IsAppCommandNamed(LPCSTR name) const;

    // Posts a heap copy of the command; the copy is the message's (deleted when the post fails).
    static BOOL PostCopy(HWND window, const CUrlCommand& command);
    static void FreeMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    CString m_url;
    CGameHtmlCtrl* m_owner;
};
