// The dialog in which a seated player leaves a running game: force the quit (IDOK, when the round
// allows it), ask the other players to let the player go (at most two requests a game, counted per
// chair in the round state), or stay (IDCANCEL).
#pragma once

#include <string>

#include "platform/afx/dialog.h"

class CMavoApp;

class CQuitRequestDlg : public CDialog {
    DECLARE_DYNCREATE(CQuitRequestDlg)
public:
    static constexpr int kMaxRequests = 2;
    static constexpr int kReasonEditLimit = 60;
    // The colour of the chat line that announces the request.
    static constexpr int kAskLineColor = 2906200;

    CQuitRequestDlg();
    explicit CQuitRequestDlg(CWnd* parent);
    ~CQuitRequestDlg() override;

    // "请求退出(n)" with the requests left after `asked` of them (0 once none are left; a chair outside
    // the table has none).
    static std::string AskCaption(int asked);
    // The chat line of the own request.
    static std::string AskLine(const char* ownName);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void OnOK() override;
    void OnAsk();
    DECLARE_MESSAGE_MAP()

private:
    CMavoApp* GetMavoApp() const;
    BOOL IsForceQuitForbidden() const;
    // The own chair's request count; -1 for a chair outside 0..3.
    int GetOwnAskCount() const;
};
