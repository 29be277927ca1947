/*
 * Shows the roster's records as list rows and keeps them in step as messages arrive. A row carries
 * its user id as item data, and rows and records are matched through that id, not by position. The
 * table-ready message rebuilds columns and rows; later message bodies are checked for size before
 * a cell or record changes. Some updates write the record and then the row, while others only copy
 * the record's values, so the record must be current before they are called. Mouse and menu
 * handling stores a selected user, which the commands then read.
 */
#include "panes/game_player_view.h"

#include <cstdio>
#include <cstring>

#include "app/body_reader.h"
#include "app/chat_hooks.h"
#include "app/game_app.h"
#include "app/lobby_messages.h"
#include "app/main_frame.h"
#include "app/session_roster.h"
#include "app/sounds.h"
#include "app/utils.h"
#include "panes/player_list_messages.h"
#include "panes/watch_ask_popup.h"
#include "platform/base/gbk.h"
#include "platform/base/profile.h"
#include "res/frame_dialogs.h"
#include "res/popup_dialogs.h"

IMPLEMENT_DYNCREATE(CGamePlayerView, CGameFormView)

BEGIN_MESSAGE_MAP(CGamePlayerView, CGameFormView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_CONTEXTMENU()
    ON_MESSAGE(WM_TABLE_READY, OnTableReady)
    ON_NOTIFY(NM_CUSTOMDRAW, CGamePlayerView::kListId, OnListCustomDraw)
    ON_NOTIFY(NM_CLICK, CGamePlayerView::kListId, OnListClick)
    ON_NOTIFY(NM_DBLCLK, CGamePlayerView::kListId, OnListDblClick)
    ON_COMMAND(ID_PLAYER_USER, OnUserCommand)
    ON_COMMAND(ID_PLAYER_DETAILS, OnDetailsCommand)
    ON_COMMAND(ID_PLAYER_CALL, OnCallCommand)
END_MESSAGE_MAP()

namespace {

// These names are the keys by which cells are found, so they must match the header texts in the
// two specs below.
constexpr char kNameColumn[] = "用户名";
constexpr char kLevelColumn[] = "级别";
constexpr char kScoreColumn[] = "积分";
constexpr char kSilverColumn[] = "银子";
constexpr char kWatchColumn[] = "旁观对象";
// Both specs hold the same five columns; silver comes second in a silver room and fourth
// elsewhere. Cells are addressed by header text, so the order can differ without any change to the
// code that fills them.
constexpr char kSilverRoomColumns[] = "用户名|140|0|银子|80|0|级别|60|0|积分|60|0|旁观对象|100|0|";
constexpr char kOtherRoomColumns[] = "用户名|140|0|级别|60|0|积分|80|0|银子|60|0|旁观对象|100|0|";

// HAND_RESULT as the list reads it.
constexpr size_t kResultChairCount = 8;
// The number blocks hold one 4-byte value per chair. Eight chairs take 32 bytes, so the scores
// from 160 end where the silver starts at 192.
constexpr size_t kResultScoresBefore = 160;
constexpr size_t kResultSilverBefore = 192;
constexpr size_t kResultScoreDelta = 288;
constexpr size_t kResultSilverDelta = 320;
constexpr size_t kResultLevels = 384;
// One 16-byte title per chair: chair 2 has its title at 416 + 2 * 16 = 448.
constexpr size_t kResultTitles = 416;
constexpr size_t kTitleBytes = 16;
constexpr int kMaxResultChairs = 8;

// NTF_PLAYER_INFO: a count, then 52-byte entries from +20.
constexpr size_t kInfoEntries = 20;
constexpr size_t kInfoEntryBytes = 52;

// A fixed text field read within its size.
std::string FieldText(const char* field, size_t size) {
    // A field filled to its last byte has no terminator; strnlen then stops at `size` instead of
    // reading on.
    return std::string(field, strnlen(field, size));
}

// A text copied into a fixed field: cut at a character boundary, terminated.
void SetFieldText(char* field, size_t size, const std::string& text) {
    memset(field, 0, size);
    // The last byte is kept out of the copy, so the zero written by memset ends the text. `size`
    // must be at least 1.
    size_t n = GbkCutLength(text.c_str(), size - 1);
    memcpy(field, text.data(), n);
}

std::string Number(long long value) {
    return std::to_string(value);
}

}  // namespace

CGamePlayerView::CGamePlayerView() : CGamePlayerView(IDD_PLAYER_VIEW) {}

CGamePlayerView::CGamePlayerView(UINT templateId) : CGameFormView(templateId) {
    // Sets the number of hash buckets, not a limit on entries, and is done while the map is still
    // empty.
    m_allowed.InitHashTable(17);
}

CGamePlayerView::~CGamePlayerView() {
    m_allowed.RemoveAll();
    m_normalFont.DeleteObject();
    m_boldFont.DeleteObject();
}

CSessionRoster* CGamePlayerView::Roster() {
    CGameApp* app = GetApp();
    return app ? &app->GetRoster() : nullptr;
}

BOOL CGamePlayerView::IsHiddenSeating() {
    CGameApp* app = GetApp();
    return app && app->GetRoster().IsAnonymousRoom() && !app->IsOnlooker() ? TRUE : FALSE;
}

void CGamePlayerView::OnDraw(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
}

// ---- Creation and layout

int CGamePlayerView::OnCreate(LPCREATESTRUCT cs) {
    // The list must exist before CreateFonts, which hands it the normal font. Returning -1 makes
    // the window's creation fail.
    if (CFormView::OnCreate(cs) == -1) return -1;
    if (!CreateList()) return -1;
    CreateFonts();
    return 0;
}

BOOL CGamePlayerView::CreateList() {
    // Created with an empty rectangle; OnSize gives the list the whole client area.
    if (!m_list.Create(kListStyle, CRect(0, 0, 0, 0), this, kListId)) return FALSE;
    m_list.AddExtendedStyle(LVS_EX_FULLROWSELECT);
    // A report list draws its icons from the small image list, so the full-size portraits are set
    // under LVSIL_SMALL as well.
    if (CGameApp* app = GetApp())
        m_list.SetImageList(app->IsSmallScreen() ? &app->GetSmallPortraitList() : &app->GetPortraitList(),
                            LVSIL_SMALL);
    m_list.SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))), FALSE);
    return TRUE;
}

void CGamePlayerView::CreateFonts() {
    LOGFONT font{};
    ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    // Deleting the old fonts first lets this method run more than once, since a CFont that still
    // holds a handle cannot take another. The bold font is the same LOGFONT with only its weight
    // changed.
    m_normalFont.DeleteObject();
    m_boldFont.DeleteObject();
    m_normalFont.CreateFontIndirect(&font);
    font.lfWeight = FW_BOLD;
    m_boldFont.CreateFontIndirect(&font);
    if (m_list.GetSafeHwnd()) m_list.SetFont(&m_normalFont, FALSE);
}

void CGamePlayerView::OnInitialUpdate() {
    CGameFormView::OnInitialUpdate();
    CGameApp* app = GetApp();
    if (!app) return;
    CString file = app->GetUserDataPath();
    // The values are decimal COLORREFs, with red in the low byte: the default 8421440 is 0x808040,
    // so red 64, green 128, blue 128. A key missing from the file gives the default.
    m_friendColour = GetPrivateProfileInt("PLAYER", "FriendColor", 8421440, file);
    m_knowColour = GetPrivateProfileInt("PLAYER", "KnowColor", 10715996, file);
    m_unwelcomeColour = GetPrivateProfileInt("PLAYER", "UnwelcomeColor", 3158064, file);
}

void CGamePlayerView::OnSize(UINT type, int cx, int cy) {
    CGameFormView::OnSize(type, cx, cy);
    // A size message can arrive before the list has its window.
    if (m_list.GetSafeHwnd()) m_list.MoveWindow(0, 0, cx, cy);
}

void CGamePlayerView::SetupColumns() {
    m_relationColours = FALSE;
    CSessionRoster* roster = Roster();
    m_list.SetColumnSpec(roster && roster->IsSilverRoom() ? kSilverRoomColumns : kOtherRoomColumns);
    m_list.BuildColumns();
}

// The columns are built before the rows, because SetCell drops a value whose column does not
// exist. Empty records need no test here, as AddUserRow skips them, but the roster must return a
// record for each index in these loops.
LRESULT CGamePlayerView::OnTableReady(WPARAM, LPARAM) {
    ++m_tableReady;
    SetupColumns();
    m_list.DeleteAllItems();
    if (CSessionRoster* roster = Roster()) {
        for (int chair = 0; chair < kChairRecords; ++chair) AddUserRow(*roster->GetChairRecord(chair));
        for (int i = 0; i < kOnlookerRecords; ++i) AddUserRow(*roster->GetOnlookerRecord(i));
    }
    return 0;
}

// ---- Rows

std::string CGamePlayerView::GetCell(int row, LPCSTR column) const {
    int index = m_list.FindColumn(column);
    if (row < 0 || row >= m_list.GetItemCount() || index < 0) return std::string();
    return m_list.GetItemText(row, index).GetString();
}

void CGamePlayerView::SetCell(int row, LPCSTR column, const std::string& text) {
    // A missing column is skipped silently, so a derived SetupColumns may leave one out. The row
    // number is not checked here.
    int index = m_list.FindColumn(column);
    if (index >= 0) m_list.SetItemText(row, index, text.c_str());
}

// Writes level, score and silver only; the name is put in by InsertItem when AddUserRow makes the
// row.
void CGamePlayerView::FillRowCells(int row, const USER_RECORD& record) {
    SetCell(row, kLevelColumn, FieldText(record.levelTitle, sizeof record.levelTitle));
    SetCell(row, kScoreColumn, Number(record.score));
    SetCell(row, kSilverColumn, Number(record.silver));
}

void CGamePlayerView::AddUserRow(const USER_RECORD& record) {
    CGameApp* app = GetApp();
    if (!app || !m_list.GetSafeHwnd()) return;
    // With hidden seating the other players must not appear, whichever hook brings them in.
    if (IsHiddenSeating() && record.userId != app->GetUserId()) return;
    std::string name = FieldText(record.userName, sizeof record.userName);
    // User id 0 marks an empty record, so callers can pass every chair without looking.
    if (record.userId == 0 || name.empty()) return;
    // Adding a listed user replaces his row. The old one goes before the position is worked out,
    // since its removal shifts the rows below.
    if (int old = FindRow(record.userId); old >= 0) m_list.DeleteItem(old);

    CSessionRoster& roster = app->GetRoster();
    const bool onlooker = record.onlooker != 0;
    // An onlooker is appended. A player goes before the first row that is an onlooker or has a
    // higher chair: with rows for chairs 0 and 2 and an onlooker, chair 1 stops at row 1 and lands
    // between the two players. Rows whose user has no record are passed over.
    int position = m_list.GetItemCount();
    if (!onlooker) {
        for (int row = 0; row < m_list.GetItemCount(); ++row) {
            const USER_RECORD* other = roster.FindUser(static_cast<int>(m_list.GetItemData(row)));
            if (!other) continue;
            if (other->onlooker || other->chair > record.chair) {
                position = row;
                break;
            }
        }
    }
    // Onlookers are listed without an icon. For players the portrait is loaded before its index is
    // asked for.
    int image = I_IMAGENONE;
    if (!onlooker) {
        app->LoadPortrait(record.portrait);
        image = app->GetPortraitIndex(record.portrait);
    }
    // The user id stored as item data is what FindRow, the drawing and the selection rely on. The
    // row returned by the list is used from here on, not the requested position.
    int row = m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, position, name.c_str(), 0, 0, image,
                                static_cast<LPARAM>(record.userId));
    if (row < 0) return;
    FillRowCells(row, record);
    // An onlooker's `chair` is the one he watches, so this cell names the player sitting there.
    if (onlooker) SetCell(row, kWatchColumn, roster.GetChairUserName(record.chair));
}

void CGamePlayerView::AddWatcher(const USER_RECORD& record) {
    AddUserRow(record);
}

void CGamePlayerView::RemoveUserRow(const USER_RECORD& record) {
    if (int row = FindRow(record.userId); row >= 0) m_list.DeleteItem(row);
}

void CGamePlayerView::RemoveWatcher(const USER_RECORD& record) {
    if (record.userId == 0) return;
    RemoveUserRow(record);
    // The permission ends when the onlooker leaves; if he comes back he has to be allowed again.
    SetAllowed(record.userId, FALSE);
    if (CSessionRoster* roster = Roster()) {
        // Only an onlooker record goes: a seated player of the same id keeps his chair.
        for (int i = 0; i < kOnlookerRecords; ++i) {
            // If `record` is itself one of these entries, this clears it, so the row and the
            // permission, which need its id, are dealt with first.
            USER_RECORD* entry = roster->GetOnlookerRecord(i);
            if (entry->userId == record.userId) memset(entry, 0, sizeof *entry);
        }
    }
}

void CGamePlayerView::RefillSeats() {
    // Drops the onlookers' rows too, and only the seats are put back. Onlookers return through
    // AddWatcher or the next table-ready message.
    m_list.DeleteAllItems();
    if (CSessionRoster* roster = Roster())
        for (int chair = 0; chair < kChairRecords; ++chair) AddUserRow(*roster->GetChairRecord(chair));
}

void CGamePlayerView::RefillSeatsAfterMove() {
    RefillSeats();
}

void CGamePlayerView::UpdateRoundResult(const BYTE* body, size_t length) {
    CGameApp* app = GetApp();
    if (!app) return;
    CBodyReader r(body, length);
    // The titles are the last block read, so a body that reaches their end also holds the blocks
    // before it: four chairs need 416 + 4 * 16 = 480 bytes.
    int count = r.Int(kResultChairCount);
    // A count the record has no room for, or a body too short for the chairs it claims, is no result.
    if (count < 0 || count > kMaxResultChairs || !r.Has(0, kResultTitles + kTitleBytes * count)) return;
    const bool hidden = IsHiddenSeating();
    CSessionRoster& roster = app->GetRoster();
    for (int chair = 0; chair < count; ++chair) {
        if (hidden && chair != app->GetChairNo()) continue;
        USER_RECORD* record = roster.GetChairRecord(chair);
        if (!record || record->userId == 0) continue;
        size_t i = static_cast<size_t>(chair);
        record->levelIndex = r.Int(kResultLevels + 4 * i);
        SetFieldText(record->levelTitle, sizeof record->levelTitle, r.Text(kResultTitles + kTitleBytes * i, kTitleBytes));
        // The new value is the score before the round plus the change, for example 1000 and -300
        // give 700. It does not build on the record's old score, so the same body applied twice
        // gives the same result. Adding as unsigned makes an overflow wrap, where signed addition
        // would be undefined.
        record->score = static_cast<int32_t>(static_cast<uint32_t>(r.Int(kResultScoresBefore + 4 * i)) +
                                             static_cast<uint32_t>(r.Int(kResultScoreDelta + 4 * i)));
        record->silver = static_cast<int32_t>(static_cast<uint32_t>(r.Int(kResultSilverBefore + 4 * i)) +
                                              static_cast<uint32_t>(r.Int(kResultSilverDelta + 4 * i)));
        // The row of the chair's user: rows hold only seated chairs, so the chair number is no row.
        if (int row = FindRow(record->userId); row >= 0) FillRowCells(row, *record);
    }
}

void CGamePlayerView::RefreshUserInfoList(const BYTE* body, size_t length) {
    CGameApp* app = GetApp();
    if (!app) return;
    CBodyReader r(body, length);
    int count = r.Int(0);
    // Compares the count with the whole entries the body can hold: 124 bytes give (124 - 20) / 52
    // = 2. A body under 20 bytes counts as 0, because the unsigned subtraction would otherwise
    // wrap to a huge number.
    if (count < 0 || static_cast<size_t>(count) > (length < kInfoEntries ? 0 : (length - kInfoEntries) / kInfoEntryBytes))
        return;
    const bool hidden = IsHiddenSeating();
    for (int i = 0; i < count; ++i) {
        int userId = r.Int(kInfoEntries + kInfoEntryBytes * static_cast<size_t>(i));
        // With hidden seating the entry's index is taken as the chair, and both chair and user id
        // must be the own ones.
        if (hidden && (i != app->GetChairNo() || userId != app->GetUserId())) continue;
        const USER_RECORD* record = app->GetRoster().FindUser(userId);
        int row = FindRow(userId);
        // Only the id comes from the body. The cells show the roster's values, so the roster has
        // to be updated before this is called.
        if (record && row >= 0) FillRowCells(row, *record);
    }
}

void CGamePlayerView::UpdateSilver(const BYTE* body, size_t length) {
    CBodyReader r(body, length);
    CSessionRoster* roster = Roster();
    // The last field read is the silver at 16, which ends at byte 20.
    if (!roster || !r.Has(0, 20)) return;
    int userId = r.Int(0), chair = r.Int(4);
    USER_RECORD* record = roster->GetChairRecord(chair);
    // The message must name the user who sits in that chair now; one that comes after he left, or
    // after someone took his place, changes nothing. Unlike the three updates below, this one
    // writes the record itself.
    if (!record || record->userId != userId || userId == 0) return;
    record->silver = r.Int(16);
    if (int row = FindRow(userId); row >= 0) SetCell(row, kSilverColumn, Number(record->silver));
}

void CGamePlayerView::UpdateAfterResult(const BYTE* body, size_t length) {
    CGameApp* app = GetApp();
    CBodyReader r(body, length);
    // The chair number at 112 is the last field read and ends at byte 116.
    if (!app || !r.Has(0, 116)) return;
    int userId = r.Int(0), destination = r.Int(4), kind = r.Int(8), game = r.Int(12), chair = r.Int(112);
    const USER_RECORD* record = app->GetRoster().GetChairRecord(chair);
    int row = FindRow(userId);
    if (!record || record->userId != userId || row < 0) return;
    if (destination != 2 || game != app->GetGameId()) return;
    // Kind 1 refreshes the score and kind 0 the silver, both from the record; another kind leaves
    // the row as it is.
    if (kind == 1)
        SetCell(row, kScoreColumn, Number(record->score));
    else if (kind == 0)
        SetCell(row, kSilverColumn, Number(record->silver));
}

void CGamePlayerView::UpdateScore(const BYTE* body, size_t length) {
    CSessionRoster* roster = Roster();
    CBodyReader r(body, length);
    // The chair at 8 ends at byte 12. The body only identifies the user, and the score shown is
    // the record's.
    if (!roster || !r.Has(0, 12)) return;
    int userId = r.Int(0);
    const USER_RECORD* record = roster->GetChairRecord(r.Int(8));
    if (!record || record->userId != userId) return;
    if (int row = FindRow(userId); row >= 0) SetCell(row, kScoreColumn, Number(record->score));
}

void CGamePlayerView::UpdateSilverAndScore(const BYTE* body, size_t length) {
    CSessionRoster* roster = Roster();
    CBodyReader r(body, length);
    // The chair at 152 ends at byte 156. Both cells are refreshed from the record, so it must
    // already hold the new amounts.
    if (!roster || !r.Has(0, 156)) return;
    int userId = r.Int(0);
    const USER_RECORD* record = roster->GetChairRecord(r.Int(152));
    int row = FindRow(userId);
    if (!record || record->userId != userId || row < 0) return;
    SetCell(row, kSilverColumn, Number(record->silver));
    SetCell(row, kScoreColumn, Number(record->score));
}

// ---- The allowed onlookers

BOOL CGamePlayerView::IsAllowedOnlooker(int userId) const {
    // Only the key's presence counts; the stored value merely repeats the id.
    int value = 0;
    return m_allowed.Lookup(userId, value);
}

void CGamePlayerView::SetAllowed(int userId, BOOL allowed) {
    if (allowed)
        m_allowed.SetAt(userId, userId);
    else
        m_allowed.RemoveKey(userId);
}

// ---- Drawing and the mouse

void CGamePlayerView::OnListCustomDraw(NMHDR* header, LRESULT* result) {
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
    switch (draw->nmcd.dwDrawStage) {
        // The control sends the next finer drawing stage only when asked. Without this answer, and
        // the one for the item stage, the cell case below would not be reached.
        case CDDS_PREPAINT:
            *result = CDRF_NOTIFYITEMDRAW;
            return;
        case CDDS_ITEMPREPAINT:
            *result = CDRF_NOTIFYSUBITEMDRAW;
            return;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
            CGameApp* app = GetApp();
            int userId = static_cast<int>(draw->nmcd.lItemlParam);
            // The own row is drawn bold. The normal font is selected for the others too, and
            // CDRF_NEWFONT tells the control that the font in the device context was changed.
            bool own = app && userId == app->GetUserId();
            ::SelectObject(draw->nmcd.hdc, own ? m_boldFont.m_hObject : m_normalFont.m_hObject);
            if (m_relationColours && app) {
                // The first match decides: a friend who is also a known user gets the friend
                // colour.
                CSessionRoster& roster = app->GetRoster();
                if (roster.IsFriendUser(userId))
                    draw->clrTextBk = m_friendColour;
                else if (roster.IsKnownUser(userId))
                    draw->clrTextBk = m_knowColour;
                else if (roster.IsUnwelcomeUser(userId))
                    draw->clrTextBk = m_unwelcomeColour;
            }
            *result = CDRF_NEWFONT;
            return;
        }
        default:
            *result = CDRF_DODEFAULT;
    }
}

void CGamePlayerView::OnListClick(NMHDR*, LRESULT* result) {
    *result = 0;
    int row = m_list.GetNextItem(-1, LVNI_FOCUSED);
    if (row >= 0) MentionUser(row);
}

// A double click is preceded by an ordinary click notification, so the user is also mentioned in
// the chat input before his details are requested.
void CGamePlayerView::OnListDblClick(NMHDR*, LRESULT* result) {
    *result = 0;
    int row = m_list.GetNextItem(-1, LVNI_FOCUSED);
    if (row < 0) return;
    SetSelectedRow(row);
    RequestUserDetails();
}

// The id is kept beside the row because rows move when users come and go. A row outside the list
// gives 0, which the commands take as nobody selected.
void CGamePlayerView::SetSelectedRow(int row) {
    m_selectedRow = row;
    m_selectedUser = row >= 0 && row < m_list.GetItemCount() ? static_cast<int>(m_list.GetItemData(row)) : 0;
}

CWnd* CGamePlayerView::GetChatWindow() {
    CGameApp* app = GetApp();
    auto* frame = app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
    return frame ? frame->GetChatPane() : nullptr;
}

void CGamePlayerView::SetChatInput(const std::string& name) {
    CWnd* chat = GetChatWindow();
    if (!chat || !chat->GetSafeHwnd()) return;
    std::string text = name + ",";
    // Sent, not posted, because `text` lives only until this method returns; the receiver has to
    // be done with the pointer by then.
    chat->SendMessage(WM_CHAT_SET_INPUT, reinterpret_cast<WPARAM>(text.c_str()), 0);
}

void CGamePlayerView::MentionUser(int row) {
    if (row < 0 || row >= m_list.GetItemCount()) return;
    SetChatInput(GetCell(row, kNameColumn));
}

void CGamePlayerView::RequestUserDetails() {
    CGameApp* app = GetApp();
    if (!app || m_selectedUser == 0) return;
    HWND lobby = app->GetLobbyWindow();
    // Both parameters are plain values, a window handle and a user id, so the message can be
    // posted without keeping anything alive.
    HWND main = app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : nullptr;
    if (::IsWindow(lobby))
        ::PostMessage(lobby, WM_LOBBY_REFRESH_USER, reinterpret_cast<WPARAM>(main), static_cast<LPARAM>(m_selectedUser));
}

void CGamePlayerView::OnContextMenu(CWnd*, CPoint point) {
    if (!m_list.GetSafeHwnd()) return;
    if (point.x == -1 && point.y == -1) {
        // The keyboard: the selected row's icon centre.
        int row = m_list.GetNextItem(-1, LVNI_SELECTED);
        if (row < 0) return;
        CRect icon;
        if (!m_list.GetItemRect(row, &icon, LVIR_ICON)) return;
        CPoint centre = icon.CenterPoint();
        // The item rectangle is in the list's client coordinates, while the menu is tracked in
        // screen coordinates.
        m_list.ClientToScreen(&centre);
        SetSelectedRow(row);
        ShowUserMenu(row, centre);
        return;
    }
    CRect listRect;
    m_list.GetWindowRect(&listRect);
    // A right click in the pane but outside the list clears the selection and opens no menu.
    if (!listRect.PtInRect(point)) {
        m_list.DeselectAll();
        return;
    }
    CPoint client = point;
    m_list.ScreenToClient(&client);
    // The header is a child window inside the list's rectangle, so a click on it passes the test
    // above and has to be turned away here.
    if (CHeaderCtrl* header = m_list.GetHeaderCtrl(); header && header->GetSafeHwnd()) {
        CRect headerRect;
        header->GetWindowRect(&headerRect);
        if (point.y < headerRect.bottom) return;
    }
    int row = m_list.HitTest(client);
    if (row < 0) return;
    // Highlights the row the menu is for. SetSelectedRow must come before ShowUserMenu, since the
    // menu's commands work on the stored user.
    m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetSelectedRow(row);
    ShowUserMenu(row, point);
}

// ---- Popups

BOOL CGamePlayerView::StartPopup(CSlidePopupDlg* popup, UINT templateId, int width, int height) {
    CGameApp* app = GetApp();
    CWnd* main = app ? app->m_pMainWnd : nullptr;
    int w = static_cast<int>(ScaleX(width)), h = static_cast<int>(ScaleY(height));
    // Colours, size, place and stay time are all set before CreatePopup makes the window.
    popup->SetTopColour(kPopupColour);
    popup->SetBottomColour(kPopupColour);
    popup->SetSize(w, h);
    // Inside the main window's bottom right corner; without one, the work area's default place.
    if (main && main->GetSafeHwnd()) {
        CRect frame;
        main->GetWindowRect(&frame);
        // At a scale of 1, a frame with its right edge at 1000 and a popup 200 wide give a left
        // edge of 1000 - 200 - 10 = 790.
        popup->SetLeft(frame.right - w - static_cast<int>(ScaleX(kPopupMargin)));
        // The offset is the distance from the popup's baseline to the margin above the frame's
        // bottom: a baseline of 1040 and a bottom of 900 give 1040 - 890 = 150.
        popup->OffsetBottom(popup->GetBaseline() - (frame.bottom - static_cast<int>(ScaleY(kPopupMargin))));
    }
    popup->SetStayTime(kPopupStaySeconds);
    HWND front = main ? main->GetSafeHwnd() : nullptr;
    if (!popup->CreatePopup(templateId, front, this)) {
        // The popup is deleted here on failure, so a caller must not touch its pointer after
        // FALSE.
        delete popup;
        return FALSE;
    }
    return TRUE;
}

void CGamePlayerView::ShowWatchAskPopup(int askerUserId) {
    PlaySoundRes(IDSND_POPUP);
    // The result of StartPopup can be ignored, because `popup` is not used again and a failed one
    // is already deleted.
    auto* popup = new CWatchAskPopup(this, askerUserId);
    StartPopup(popup, IDD_WATCH_ASK_POPUP, CWatchAskPopup::kWidth, CWatchAskPopup::kHeight);
}
