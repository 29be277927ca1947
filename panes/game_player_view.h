// The framework's player list pane: one row per player at the table (in chair order) and per onlooker
// after them, kept in step with the roster through the notification hooks; a click mentions the user in
// the chat input, a double click asks the lobby for his details, and a right click opens the row menu.
#pragma once

#include <string>

#include "app/game_form_view.h"
#include "app/player_list_hooks.h"
#include "controls/column_list_ctrl.h"
#include "platform/afx/dc.h"
#include "platform/base/collections.h"

class COwnerDrawMenu;
class CSlidePopupDlg;
class CSessionRoster;
struct USER_RECORD;

class CGamePlayerView : public CGameFormView, public CPlayerListHooks {
    DECLARE_DYNCREATE(CGamePlayerView)
public:
    static constexpr UINT kListId = 1;
    // The list's style: a report list with single selection that shows it always.
    static constexpr DWORD kListStyle = 0x50000009 | LVS_SINGLESEL;
    static constexpr COLORREF kPopupColour = RGB(0, 128, 128);
    static constexpr int kPopupStaySeconds = 30;
    static constexpr int kPopupMargin = 10;

    CGamePlayerView();
    ~CGamePlayerView() override;

    void OnDraw(CDC* dc) override;
    void OnInitialUpdate() override;
    int GetTableReadyCount() const { return m_tableReady; }

    // ---- The notifications' hooks
    void AddWatcher(const USER_RECORD& record) override;
    void RemoveWatcher(const USER_RECORD& record) override;
    void UpdateRoundResult(const BYTE* body, size_t length) override;
    void AddUserRow(const USER_RECORD& record) override;
    void RemoveUserRow(const USER_RECORD& record) override;
    void RefreshUserInfoList(const BYTE* body, size_t length) override;
    void RefillSeats() override;
    void RefillSeatsAfterMove() override;
    void UpdateSilver(const BYTE* body, size_t length) override;
    void UpdateAfterResult(const BYTE* body, size_t length) override;
    void UpdateScore(const BYTE* body, size_t length) override;
    void UpdateSilverAndScore(const BYTE* body, size_t length) override;
    void OnClothesChange(const BYTE* /*body*/, size_t /*length*/) override {}
    void OnMembershipChange(const BYTE* /*body*/, size_t /*length*/) override {}
    void OnLotteryStart(const BYTE* /*body*/, size_t /*length*/) override {}
    void OnLotteryDraw(const BYTE* /*body*/, size_t /*length*/) override {}
    void OnLotteryWon(const BYTE* /*body*/, size_t /*length*/) override {}
    void OnLotteryBroadcast(const BYTE* /*body*/, size_t /*length*/) override {}
    void OnSystemMessage(const BYTE* /*body*/, size_t /*length*/) override {}
    void ShowWatchAskPopup(int askerUserId) override;
    void ShowQuitAskPopup(int /*askerUserId*/, const char* /*reason*/) override {}

    virtual void CreateFonts();
    // WM_CHAT_SET_INPUT with "name," of the row's name cell.
    virtual void MentionUser(int row);
    // WM_LOBBY_REFRESH_USER for the selected user to the lobby's window.
    virtual void RequestUserDetails();
    virtual void ShowUserMenu(int row, CPoint screenPoint);
    // The game's items of the row menu; nothing here.
    virtual void AddMenuItems(int row, COwnerDrawMenu* menu) { (void)row, (void)menu; }
    virtual BOOL CreateList();
    virtual void SetupColumns();

    // Builds the row menu (popup 0 of `menu`, loaded from the resource) for a row, as ShowUserMenu
    // tracks it. FALSE for a row that does not exist or a menu that cannot be loaded.
    BOOL BuildUserMenu(int row, COwnerDrawMenu* menu);

    CColumnListCtrl& GetList() { return m_list; }
    int FindRow(int userId) const { return m_list.FindItemByData(userId); }
    // The cell of a row under a column's header text; empty when either is missing.
    std::string GetCell(int row, LPCSTR column) const;
    BOOL IsAllowedOnlooker(int userId) const;
    int GetAllowedCount() const { return static_cast<int>(m_allowed.GetCount()); }
    int GetSelectedRow() const { return m_selectedRow; }
    int GetSelectedUser() const { return m_selectedUser; }
    void SetSelectedRow(int row);
    COLORREF GetFriendColour() const { return m_friendColour; }
    COLORREF GetKnowColour() const { return m_knowColour; }
    COLORREF GetUnwelcomeColour() const { return m_unwelcomeColour; }
    CFont& GetNormalFont() { return m_normalFont; }
    CFont& GetBoldFont() { return m_boldFont; }

    // A hidden-seating room while the own user plays: only the own row is listed.
    BOOL IsHiddenSeating();

protected:
    explicit CGamePlayerView(UINT templateId);

    // Places a popup from the main window (values at 96 dpi), sets its look and stay and creates it
    // with the owner in front. FALSE (the popup deleted) when it could not be made.
    BOOL StartPopup(CSlidePopupDlg* popup, UINT templateId, int width, int height);
    // Sets the name, level, score and silver cells of a row from a record.
    void FillRowCells(int row, const USER_RECORD& record);
    void SetCell(int row, LPCSTR column, const std::string& text);
    void SetAllowed(int userId, BOOL allowed);
    // The chat pane's window, for WM_CHAT_SET_INPUT; null without a frame or a chat pane.
    CWnd* GetChatWindow();
    void SetChatInput(const std::string& name);
    CSessionRoster* Roster();

    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnTableReady(WPARAM wParam, LPARAM lParam);
    void OnListCustomDraw(NMHDR* header, LRESULT* result);
    void OnListClick(NMHDR* header, LRESULT* result);
    void OnListDblClick(NMHDR* header, LRESULT* result);
    void OnContextMenu(CWnd* window, CPoint point);
    void OnUserCommand();
    void OnDetailsCommand();
    void OnCallCommand();
    DECLARE_MESSAGE_MAP()

    COLORREF m_knowColour = 10715996;
    COLORREF m_friendColour = 8421440;
    COLORREF m_unwelcomeColour = 3158064;
    // Nothing sets it: the relation colours are read but not shown.
    BOOL m_relationColours = FALSE;
    CFont m_normalFont;
    CFont m_boldFont;
    int m_selectedRow = -1;
    int m_selectedUser = 0;
    CColumnListCtrl m_list;
    // The onlookers the own player allowed to see his cards (user id to user id).
    CMap<int, int, int, int> m_allowed;
    int m_tableReady = 0;
};
