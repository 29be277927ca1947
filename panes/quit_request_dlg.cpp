/*
 * Offers the player three ways on: ask the others to let him quit, quit by force, or stay. The
 * round state decides what is offered: it holds how often the own chair has asked and whether
 * forced quitting is disabled. OnInitDialog sets up the buttons from it, and OnAsk and OnOK query
 * it again before acting. A request that was sent is counted for the chair and announced in the
 * chat.
 */
#include "panes/quit_request_dlg.h"

#include <cstdio>

#include "app/game_requester.h"
#include "app/mavo_app.h"
#include "app/window_dpi.h"
#include "platform/base/gbk.h"
#include "platform/skin/skin.h"
#include "platform/user/keyboard.h"
#include "res/operate_dialogs.h"

IMPLEMENT_DYNCREATE(CQuitRequestDlg, CDialog)

BEGIN_MESSAGE_MAP(CQuitRequestDlg, CDialog)
    ON_BN_CLICKED(IDC_QUIT_ASK, OnAsk)
END_MESSAGE_MAP()

CQuitRequestDlg::CQuitRequestDlg() : CDialog(IDD_QUIT_REQUEST) {}

CQuitRequestDlg::CQuitRequestDlg(CWnd* parent) : CDialog(IDD_QUIT_REQUEST, parent) {}

CQuitRequestDlg::~CQuitRequestDlg() = default;

std::string CQuitRequestDlg::AskCaption(int asked) {
    // One request made leaves kMaxRequests - 1. A negative count, as GetOwnAskCount gives without
    // an app, shows 0 and not a number above the maximum.
    const int left = asked < 0 || asked >= kMaxRequests ? 0 : kMaxRequests - asked;
    char caption[32];
    snprintf(caption, sizeof caption, "请求退出(%d)", left);
    return caption;
}

std::string CQuitRequestDlg::AskLine(const char* ownName) {
    char line[128];
    snprintf(line, sizeof line, " <c=%d>%s请求退出 \r\n", kAskLineColor, ownName ? ownName : "");
    return line;
}

CMavoApp* CQuitRequestDlg::GetMavoApp() const {
    return dynamic_cast<CMavoApp*>(GetGameApp());
}

BOOL CQuitRequestDlg::IsForceQuitForbidden() const {
    CMavoApp* app = GetMavoApp();
    // Without the game's app there is no round to forbid it, so forced quitting counts as allowed.
    return app && app->GetRoundState().IsForceQuitDisabled();
}

int CQuitRequestDlg::GetOwnAskCount() const {
    CMavoApp* app = GetMavoApp();
    return app ? app->GetRoundState().GetQuitAskCount(app->GetChairNo()) : -1;
}

BOOL CQuitRequestDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const int asked = GetOwnAskCount();
    SetDlgItemText(IDC_QUIT_ASK, AskCaption(asked).c_str());
    // The same range as in AskCaption, so the button is disabled exactly when the caption shows 0.
    if (CWnd* ask = GetDlgItem(IDC_QUIT_ASK)) ask->EnableWindow(asked >= 0 && asked < kMaxRequests);
    HWND ask = ::GetDlgItem(m_hWnd, IDC_QUIT_ASK);
    HWND force = ::GetDlgItem(m_hWnd, IDOK);
    HWND stay = ::GetDlgItem(m_hWnd, IDCANCEL);
    if (IsForceQuitForbidden()) {
        // Two buttons share the row here, further apart than the three in the other branch.
        MoveWindowDpi(ask, 64, 125, 82, 25, TRUE);
        MoveWindowDpi(stay, 189, 125, 80, 25, TRUE);
        if (force) {
            SkinControlHidden(force);
            ::ShowWindow(force, SW_HIDE);
        }
    } else {
        MoveWindowDpi(ask, 24, 125, 82, 25, TRUE);
        MoveWindowDpi(force, 129, 125, 80, 25, TRUE);
        MoveWindowDpi(stay, 229, 125, 80, 25, TRUE);
    }
    SendDlgItemMessage(IDC_QUIT_REASON, EM_LIMITTEXT, kReasonEditLimit, 0);
    return TRUE;
}

BOOL CQuitRequestDlg::PreTranslateMessage(MSG* msg) {
    // Enter is no dialog key here: it must not quit or ask by accident while the reason is typed.
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

void CQuitRequestDlg::OnOK() {
    // Hiding the button does not stop an IDOK command from arriving by another way, and the round
    // state may have changed since the dialog opened.
    if (IsForceQuitForbidden()) return;
    CDialog::OnOK();
}

void CQuitRequestDlg::OnAsk() {
    CMavoApp* app = GetMavoApp();
    if (!app) return;
    const int chair = app->GetChairNo();
    // Read afresh, because the count the button was enabled with may be out of date by now.
    const int asked = app->GetRoundState().GetQuitAskCount(chair);
    // Only a chair of the table counts requests, and only while it has some left.
    if (asked < 0 || asked >= kMaxRequests) return;
    CString text;
    GetDlgItemText(IDC_QUIT_REASON, text);
    std::string reason(text.GetString());
    // The limit is in bytes, and a GBK character can take two; one that straddles the limit is
    // dropped whole.
    reason.resize(GbkCutLength(reason.c_str(), kQuitReasonMaxBytes));
    CGameRequester* requester = app->GetRequester();
    // Only a request that was really sent uses up one of the chair's tries and appears in the
    // chat.
    if (requester && requester->SendQuitAsk(reason.c_str())) {
        app->GetRoundState().AddQuitAsk(chair);
        std::string name = app->GetRoster().GetUserName(app->GetUserId());
        app->AppendChatText(AskLine(name.c_str()).c_str());
    }
    // Closes after a failed send as well. WM_CLOSE ends a dialog as a cancel, so asking is not
    // taken for the forced quit that IDOK stands for.
    PostMessage(WM_CLOSE);
}
