/*
 * Lets the player allow or forbid onlookers to see his cards and answers other players' requests
 * to quit. The row menu's command is turned into the same WM_VIEW_CARDS_REPLY message that carries
 * a popup's answer, so one handler sends the permission, records it and writes the chat line. Quit
 * answers arrive as WM_QUIT_REPLY with the asker's id and go out through the requester. The
 * handlers do nothing when there is no app object.
 */
#include "panes/player_view.h"

#include <cstdio>
#include <cstring>

#include "app/chat_hooks.h"
#include "app/game_requester.h"
#include "app/main_frame.h"
#include "app/mavo_app.h"
#include "app/round_state.h"
#include "app/session_roster.h"
#include "app/sounds.h"
#include "controls/owner_draw_menu.h"
#include "panes/player_list_messages.h"
#include "panes/quit_ask_popup.h"
#include "res/popup_dialogs.h"

IMPLEMENT_DYNCREATE(CPlayerView, CGamePlayerView)

BEGIN_MESSAGE_MAP(CPlayerView, CGamePlayerView)
    ON_MESSAGE(WM_VIEW_CARDS_REPLY, OnViewCardsReply)
    ON_MESSAGE(WM_QUIT_REPLY, OnQuitReply)
    ON_COMMAND(ID_PLAYER_SEE_CARDS, OnSeeCardsCommand)
END_MESSAGE_MAP()

namespace {

constexpr int kLastCard = 107;

void WriteInt(BYTE* record, size_t offset, int value) {
    // Copied bytewise because a byte buffer promises no int alignment. The caller must leave room
    // for a whole int after the offset.
    memcpy(record + offset, &value, sizeof value);
}

}  // namespace

CPlayerView::CPlayerView() = default;

CPlayerView::~CPlayerView() = default;

void CPlayerView::OnInitialUpdate() {
    CGamePlayerView::OnInitialUpdate();
    if (m_list.GetSafeHwnd()) {
        m_list.SetBkColor(kListBackground);
        m_list.SetTextBkColor(kListBackground);
    }
}

BOOL CPlayerView::OwnHandHoldsCards() {
    auto* app = dynamic_cast<CMavoApp*>(GetApp());
    if (!app) return FALSE;
    const CRoundState& state = app->GetRoundState();
    if (state.IsIdle()) return FALSE;
    // A value outside 0 to kLastCard counts as an empty place, and one real card is enough.
    for (int card : state.Snapshot().hand)
        if (card >= 0 && card <= kLastCard) return TRUE;
    return FALSE;
}

void CPlayerView::AddMenuItems(int row, COwnerDrawMenu* menu) {
    CGameApp* app = GetApp();
    if (!app || row < 0 || row >= m_list.GetItemCount()) return;
    int userId = static_cast<int>(m_list.GetItemData(row));
    const USER_RECORD* record = app->GetRoster().FindUser(userId);
    bool onlooker = record && record->onlooker != 0;
    // The permission concerns only onlookers at the own chair, so one watching another chair gets
    // a grayed item, as does everyone while the own hand is empty.
    bool enabled = onlooker && !app->IsOnlooker() && OwnHandHoldsCards() && record->chair == app->GetChairNo();
    char text[128];
    // The text offers the opposite of the present state: forbid for an onlooker who is allowed,
    // allow for one who is not. OnSeeCardsCommand must flip the same way.
    snprintf(text, sizeof text, IsAllowedOnlooker(userId) ? "禁止%s看牌" : "允许%s看牌", GetCell(row, "用户名").c_str());
    menu->ModifyItem(text, ID_PLAYER_SEE_CARDS);
    if (CMenu* popup = menu->GetSubMenu(0))
        popup->EnableMenuItem(ID_PLAYER_SEE_CARDS, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void CPlayerView::OnSeeCardsCommand() {
    // The user may have left the list between the menu's opening and the command.
    if (m_selectedUser == 0 || FindRow(m_selectedUser) < 0) return;
    // Sends 0 for an onlooker who is allowed now and 1 for one who is not.
    SendMessage(WM_VIEW_CARDS_REPLY, static_cast<WPARAM>(m_selectedUser), IsAllowedOnlooker(m_selectedUser) ? 0 : 1);
}

LRESULT CPlayerView::OnViewCardsReply(WPARAM wParam, LPARAM lParam) {
    CGameApp* app = GetApp();
    CGameRequester* requester = app ? app->GetRequester() : nullptr;
    if (!requester) return 0;
    int onlooker = static_cast<int>(wParam);
    BOOL allow = lParam != 0 ? TRUE : FALSE;
    // The permission is recorded only after the answer went out, so a failed send leaves the list
    // and the menu text as they were.
    if (!requester->SendWatchAnswer(onlooker, allow)) return 0;
    SetAllowed(onlooker, allow);
    // Six ints at offsets 0 to 20 fill the 24 bytes exactly; the chat view receives them in this
    // order.
    BYTE line[24] = {};
    WriteInt(line, 0, app->GetUserId());
    WriteInt(line, 4, app->GetRoomId());
    WriteInt(line, 8, app->GetTableNo());
    WriteInt(line, 12, app->GetChairNo());
    WriteInt(line, 16, onlooker);
    WriteInt(line, 20, allow);
    // The main window may be null or of another class; the chat line is then left out, though the
    // permission already holds.
    auto* frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    if (CChatHooks* chat = frame ? frame->GetChatView() : nullptr) chat->AddWatchPermissionLine(line, sizeof line);
    return 0;
}

LRESULT CPlayerView::OnQuitReply(WPARAM wParam, LPARAM lParam) {
    CGameApp* app = GetApp();
    if (!app) return 0;
    int asker = static_cast<int>(wParam);
    BOOL agree = lParam != 0 ? TRUE : FALSE;
    CSessionRoster& roster = app->GetRoster();
    char line[256];
    // Names longer than the buffer allows cut the line's end, and the text stays terminated.
    snprintf(line, sizeof line, " <c=%d>%s%s%s的退出请求 \r\n", kPlayerListLineColour,
             roster.GetUserName(app->GetUserId()).c_str(), agree ? "答应" : "拒绝", roster.GetUserName(asker).c_str());
    app->AppendChatText(line);
    if (CGameRequester* requester = app->GetRequester()) requester->SendQuitAnswer(asker, agree);
    return 0;
}

void CPlayerView::ShowQuitAskPopup(int askerUserId, const char* reason) {
    PlaySoundRes(IDSND_POPUP);
    auto* popup = new CQuitAskPopup(this, askerUserId, reason);
    StartPopup(popup, IDD_QUIT_ASK_POPUP, CQuitAskPopup::kWidth, CQuitAskPopup::kHeight);
}
