// The player list's row menu and its commands.
#include <cstdio>
#include <cstring>

#include "app/game_app.h"
#include "app/game_requester.h"
#include "app/main_frame.h"
#include "app/chat_hooks.h"
#include "app/session_roster.h"
#include "app/sounds.h"
#include "controls/owner_draw_menu.h"
#include "panes/game_player_view.h"
#include "panes/player_list_messages.h"
#include "res/menus.h"

namespace {

// Must equal a header text in the list's column spec: GetCell looks the column up by it and
// returns an empty text when no header matches.
constexpr char kNameColumn[] = "用户名";

// Copies raw bytes, so the offset needs no alignment. The caller must leave room for four bytes
// from `offset`.
void WriteInt(BYTE* record, size_t offset, int value) {
    memcpy(record + offset, &value, sizeof value);
}

}  // namespace

BOOL CGamePlayerView::BuildUserMenu(int row, COwnerDrawMenu* menu) {
    CGameApp* app = GetApp();
    if (!app || row < 0 || row >= m_list.GetItemCount()) return FALSE;
    if (!menu->LoadMenu(IDR_PLAYER_MENU)) return FALSE;
    // Items are reached by command id through `menu`, while `popup` is the submenu that is shown;
    // without it there is nothing to track.
    auto* popup = dynamic_cast<COwnerDrawMenu*>(menu->GetSubMenu(0));
    if (!popup) return FALSE;
    CSessionRoster& roster = app->GetRoster();
    int userId = static_cast<int>(m_list.GetItemData(row));
    const USER_RECORD* record = roster.FindUser(userId);

    // The roster's display name comes first; a user it has no name for is shown as the list's name
    // cell has him.
    std::string display = roster.GetUserDisplayName(userId);
    if (display.empty()) display = GetCell(row, kNameColumn);
    // Stays -1 for an onlooker or a user without a record, and the item then gets text only.
    int portrait = -1;
    if (record && !record->onlooker) portrait = app->GetPortraitIndex(record->portrait);
    if (portrait >= 0)
        menu->ModifyItem(display.c_str(), ID_PLAYER_USER, &app->GetSmallPortraitList(), portrait);
    else
        menu->ModifyItem(display.c_str(), ID_PLAYER_USER);
    menu->SetBoldItem(ID_PLAYER_DETAILS);
    popup->SetBoldItem(ID_PLAYER_DETAILS);

    // snprintf cuts a longer line to 127 bytes and terminates it.
    char text[128];
    snprintf(text, sizeof text, "级别：%s", GetCell(row, "级别").c_str());
    menu->ModifyItem(text, ID_PLAYER_LEVEL);
    snprintf(text, sizeof text, "积分：%s分", GetCell(row, "积分").c_str());
    menu->ModifyItem(text, ID_PLAYER_SCORE);
    snprintf(text, sizeof text, "银子：%s两", GetCell(row, "银子").c_str());
    menu->ModifyItem(text, ID_PLAYER_SILVER);
    // In a silver room the silver line moves to the level line's place. The level is searched for
    // after the removal, because removing an item shifts those below it: with level at 1 and
    // silver at 3, silver goes in at 1 and level becomes 2. `text` must still hold the silver line
    // here, so this follows its formatting directly.
    if (roster.IsSilverRoom()) {
        int silverAt = -1, levelAt = -1;
        COwnerDrawMenu* holder = menu->FindItem(ID_PLAYER_SILVER, &silverAt);
        if (holder && holder->RemoveMenu(static_cast<UINT>(silverAt), MF_BYPOSITION) &&
            holder->FindItem(ID_PLAYER_LEVEL, &levelAt) == holder)
            holder->InsertMenu(static_cast<UINT>(levelAt), MF_BYPOSITION | MF_STRING, ID_PLAYER_SILVER, text);
    }

    // Runs after the standard items have their texts, so an override finds them filled in.
    AddMenuItems(row, menu);

    // No call for the own user, for an onlooker, or from an onlooker.
    bool rowOnlooker = !record || record->onlooker != 0 || roster.IsOnlookerUser(userId);
    // The item is greyed, not removed, so the positions of the others stay the same. A user
    // without a record counts as an onlooker here.
    if (userId == app->GetUserId() || rowOnlooker || app->IsOnlooker())
        popup->EnableMenuItem(ID_PLAYER_CALL, MF_BYCOMMAND | MF_GRAYED);
    return TRUE;
}

void CGamePlayerView::ShowUserMenu(int row, CPoint screenPoint) {
    COwnerDrawMenu menu;
    // The menu commands act on m_selectedUser, not on `row`, so SetSelectedRow must have been
    // called for this row beforehand.
    if (!BuildUserMenu(row, &menu)) return;
    CMenu* popup = menu.GetSubMenu(0);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, this);
}

void CGamePlayerView::OnUserCommand() {
    CGameApp* app = GetApp();
    // The user may have left while the menu was open, so his row is looked up again by id; a
    // stored row number could by now belong to someone else.
    if (!app || m_selectedUser == 0 || FindRow(m_selectedUser) < 0) return;
    SetChatInput(app->GetRoster().GetUserName(m_selectedUser));
}

void CGamePlayerView::OnDetailsCommand() {
    if (m_selectedUser == 0 || FindRow(m_selectedUser) < 0) return;
    RequestUserDetails();
}

void CGamePlayerView::OnCallCommand() {
    CGameApp* app = GetApp();
    if (!app || app->GetRoster().IsAnonymousRoom()) return;
    const USER_RECORD* record = app->GetRoster().FindUser(m_selectedUser);
    if (!record || m_selectedUser == 0) return;
    int called = record->userId, calledChair = record->chair;
    if (CGameRequester* requester = app->GetRequester()) requester->SendCallPlayer(called);
    PlaySoundRes(IDSND_CALL_SENT);
    // Six 4-byte integers, 24 bytes: the caller's id, room, table and chair at 0 to 12, then the
    // called user's id at 16 and chair at 20.
    BYTE line[24] = {};
    WriteInt(line, 0, app->GetUserId());
    WriteInt(line, 4, app->GetRoomId());
    WriteInt(line, 8, app->GetTableNo());
    WriteInt(line, 12, app->GetChairNo());
    WriteInt(line, 16, called);
    WriteInt(line, 20, calledChair);
    // The chat is optional: with another kind of main window, or no chat view, the call is still
    // sent and only the line is left out.
    auto* frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    if (CChatHooks* chat = frame ? frame->GetChatView() : nullptr) chat->OnCallPlayer(line, sizeof line);
}
