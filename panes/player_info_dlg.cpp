/*
 * Shows one user's record as texts over a white background with a portrait painted into it.
 * SetUserRecord copies the record, then rebuilds the portrait list and the texts from that copy,
 * so both always describe the same user. Cancel and the close link only hide the window, and the
 * refresh link posts a request to the lobby without changing anything here. After a successful
 * CreateDetails the object deletes itself when its window is gone.
 */
#include "panes/player_info_dlg.h"

#include <cstdint>
#include <cstdio>

#include "app/game_app.h"
#include "app/lobby_messages.h"
#include "app/sounds.h"
#include "app/utils.h"
#include "platform/ipc/ipc.h"
#include "platform/skin/skin.h"
#include "res/operate_dialogs.h"

namespace {

int64_t GamesOf(const USER_RECORD& record) {
    // The cast on the first operand carries through both additions; cast only afterwards, the sum
    // could already have overflowed.
    return static_cast<int64_t>(record.wins) + record.losses + record.draws;
}

std::string Percent(int64_t part, int64_t games) {
    char text[64];
    // Callers must rule out zero games first. 7 of 12 gives 0.58333 * 100 and so "58.33%".
    snprintf(text, sizeof text, "%.2f%%", static_cast<double>(part) / static_cast<double>(games) * 100.0);
    return text;
}

std::string IntText(int value) {
    return IntToString(value);
}

}  // namespace

IMPLEMENT_DYNCREATE(CPlayerInfoDlg, CDialog)

BEGIN_MESSAGE_MAP(CPlayerInfoDlg, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_STN_CLICKED(IDC_INFO_CLOSE, OnCloseLink)
    ON_STN_CLICKED(IDC_INFO_REFRESH, OnRefreshLink)
END_MESSAGE_MAP()

CPlayerInfoDlg::CPlayerInfoDlg() : CDialog(IDD_PLAYER_INFO) {}

CPlayerInfoDlg::~CPlayerInfoDlg() = default;

std::string CPlayerInfoDlg::DisconnectRate(const USER_RECORD& record) {
    const int64_t games = GamesOf(record);
    if (games <= 0) return "0.00%";
    return Percent(record.disconnects, games);
}

std::string CPlayerInfoDlg::WinRate(const USER_RECORD& record) {
    const int64_t games = GamesOf(record);
    if (games <= 0) return "100%";
    return Percent(record.wins, games);
}

BOOL CPlayerInfoDlg::CreateDetails(CWnd* parent) {
    // On failure m_ownsItself stays FALSE, so PostNcDestroy deletes nothing and the object remains
    // the caller's.
    if (!Create(IDD_PLAYER_INFO, parent)) return FALSE;
    // From here on the window's end is the object's end.
    m_ownsItself = TRUE;
    return TRUE;
}

BOOL CPlayerInfoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    skinppSetDialogEraseBkgnd(m_hWnd, TRUE);
    m_portrait.Create(kPortraitSide, kPortraitSide, ILC_COLORDDB | ILC_MASK, 1, 1);
    m_close.SubclassDlgItem(IDC_INFO_CLOSE, this);
    m_refresh.SubclassDlgItem(IDC_INFO_REFRESH, this);
    return TRUE;
}

void CPlayerInfoDlg::SetUserRecord(const USER_RECORD& record) {
    // Must come first: LoadPortrait and FillFields read m_record, not the argument.
    m_record = record;
    LoadPortrait();
    if (GetSafeHwnd()) FillFields();
}

void CPlayerInfoDlg::LoadPortrait() {
    // The list is made anew so that the portrait is image 0, the one OnEraseBkgnd draws. Adding to
    // the old list would keep showing the previous user.
    m_portrait.DeleteImageList();
    m_portrait.Create(kPortraitSide, kPortraitSide, ILC_COLORDDB | ILC_MASK, 1, 1);
    m_ownPortrait = FALSE;
    CGameApp* app = GetGameApp();
    CString folder = app ? app->GetPortraitDir() : CString();
    if (!folder.IsEmpty()) {
        char fileName[1024];
        // The format adds no separator, so the folder must end in one: "faces\" and portrait 7
        // give "faces\7_0.bmp".
        int n = snprintf(fileName, sizeof fileName, "%s%d_0.bmp", folder.GetString(), m_record.portrait);
        // snprintf returns the length it needed, so a path that did not fit is rejected here
        // instead of being opened cut short.
        if (n > 0 && static_cast<size_t>(n) < sizeof fileName) {
            auto* bitmap = static_cast<HBITMAP>(LoadImage(nullptr, fileName, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
            if (bitmap) {
                // The image list copies the pixels, so the bitmap is deleted below whether or not
                // adding it worked. A result of -1 leads to the default icon.
                m_ownPortrait = ImageList_AddMasked(m_portrait, bitmap, kPortraitKey) >= 0 ? TRUE : FALSE;
                DeleteObject(bitmap);
            }
        }
    }
    // Reached without an app, a folder, a readable file or a successful add.
    if (!m_ownPortrait) {
        HICON icon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(kDefaultPortraitIcon));
        // An icon from LoadIcon is shared and must not be destroyed here.
        if (icon) m_portrait.Add(icon);
    }
}

void CPlayerInfoDlg::FillFields() {
    const USER_RECORD& r = m_record;
    char silver[32];
    snprintf(silver, sizeof silver, "%d两", r.silver);
    struct Field {
        int id;
        std::string text;
    };
    const Field fields[] = {
        {IDC_INFO_NAME, FieldText(r.userName)},
        {IDC_INFO_NICKNAME, FieldText(r.nickname)},
        {IDC_INFO_WEALTH, GetSilverTitle(r.silver)},
        {IDC_INFO_SILVER, silver},
        {IDC_INFO_LEVEL, FieldText(r.levelTitle)},
        {IDC_INFO_SCORE, IntText(r.score)},
        {IDC_INFO_EXPERIENCE, IntText(r.experienceMinutes)},
        {IDC_INFO_DISCONNECTS, DisconnectRate(r)},
        {IDC_INFO_NET_SPEED, IntText(r.netSpeed)},
        {IDC_INFO_WINS, IntText(r.wins)},
        {IDC_INFO_LOSSES, IntText(r.losses)},
        {IDC_INFO_DRAWS, IntText(r.draws)},
        {IDC_INFO_WIN_RATE, WinRate(r)},
        {IDC_INFO_FRIEND, r.friendFlag ? "是" : ""},
        {IDC_INFO_UNWELCOME, r.unwelcomeFlag ? "是" : ""},
        {IDC_INFO_WATCHING, FieldText(r.watchedName)},
    };
    // Empty texts are written too, which clears what the previous user left in a field.
    for (const Field& f : fields) SetDlgItemText(f.id, f.text.c_str());
}

BOOL CPlayerInfoDlg::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(255, 255, 255));
    // Part of the background, so the portrait comes back with each erase. It has to follow the
    // white fill, which would cover it.
    if (m_portrait.GetSafeHandle() && m_portrait.GetImageCount() > 0)
        m_portrait.Draw(dc, 0, CPoint(kPortraitX, kPortraitY), ILD_TRANSPARENT);
    return TRUE;
}

HBRUSH CPlayerInfoDlg::OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor) {
    // The links keep their own colours.
    const bool link = window && (window->GetSafeHwnd() == m_close.GetSafeHwnd() ||
                                 window->GetSafeHwnd() == m_refresh.GetSafeHwnd());
    if (ctlColor == CTLCOLOR_STATIC && !link) {
        dc->SetBkMode(TRANSPARENT);
        // With no brush and a transparent text background, the white fill and the portrait show
        // through the static controls.
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    }
    return CDialog::OnCtlColor(dc, window, ctlColor);
}

void CPlayerInfoDlg::OnCancel() {
    // The base class would call EndDialog, which is meant for modal dialogs; hiding keeps the
    // window and its record for the next showing.
    ShowWindow(SW_HIDE);
}

void CPlayerInfoDlg::OnCloseLink() {
    // Capture is given up before the window is hidden, so that later mouse input does not go to an
    // invisible window.
    ReleaseCapture();
    PlaySoundRes(IDSND_CLICK);
    ShowWindow(SW_HIDE);
}

void CPlayerInfoDlg::OnRefreshLink() {
    ReleaseCapture();
    PlaySoundRes(IDSND_CLICK);
    CGameApp* app = GetGameApp();
    if (!app) return;
    CWnd* main = AfxGetMainWnd();
    // The lobby gets the main window's handle along with the user id, or 0 when there is no main
    // window.
    const WPARAM window = main ? static_cast<WPARAM>(GetExposedHandle(main->GetSafeHwnd())) : 0;
    app->PostToLobbyFrame(WM_LOBBY_REFRESH_USER, window, static_cast<LPARAM>(m_record.userId));
}

void CPlayerInfoDlg::PostNcDestroy() {
    // FALSE for a dialog not made through CreateDetails, whose creator still owns the object.
    if (m_ownsItself) delete this;
}
