/*
 * Fills in the popup's picture, name and links on initialisation, then turns a click into one
 * posted answer. Control ids and the reply message come from the layout, so one class serves
 * different templates. OnCommand picks out the link clicks for Answer, which latches the result,
 * starts the slide down and posts the asker's id with 1 for agree or 0 for refuse.
 */
#include "panes/ask_popup_dlg.h"

#include <cstdio>

#include "app/game_app.h"
#include "app/resource_bitmap.h"
#include "app/session_roster.h"
#include "app/sounds.h"
#include "app/trace.h"
#include "res/popup_dialogs.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

}  // namespace

CAskPopupDlg::CAskPopupDlg(CWnd* owner, int askerUserId, const Layout& layout)
    : m_owner(owner), m_askerUserId(askerUserId), m_layout(layout) {
    m_defaultPicture = LoadResourceBitmap(IDB_ASK_POPUP_PICTURE);
}

CAskPopupDlg::~CAskPopupDlg() {
    // m_picture only aliases one of these two handles, so it is not deleted itself.
    if (m_portrait) DeleteObject(m_portrait);
    if (m_defaultPicture) DeleteObject(m_defaultPicture);
}

BOOL CAskPopupDlg::OnInitDialog() {
    CSlidePopupDlg::OnInitDialog();
    LoadPicture();
    m_agreeLink.SubclassDlgItem(m_layout.agreeId, this);
    m_refuseLink.SubclassDlgItem(m_layout.refuseId, this);
    m_nameLink.SubclassDlgItem(m_layout.nameId, this);
    m_agreeLink.SetLinkColours(kBlack, kBlack, kWhite);
    m_refuseLink.SetLinkColours(kBlack, kBlack, kWhite);
    m_nameLink.SetLinkColours(kWhite, kWhite, kWhite);
    // OnCommand answers no click on the name, so it keeps the plain arrow and a single colour.
    m_nameLink.SetCursorHandle(::LoadCursor(nullptr, IDC_ARROW));
    CGameApp* app = GetGameApp();
    std::string name = app ? app->GetRoster().GetUserName(m_askerUserId) : std::string();
    m_nameLink.SetWindowText(name.c_str());
    return TRUE;
}

void CAskPopupDlg::LoadPicture() {
    CGameApp* app = GetGameApp();
    if (app) {
        int face = app->GetRoster().GetUserFaceId(m_askerUserId);
        CString folder = app->GetPortraitDir();
        if (!folder.IsEmpty()) {
            char path[1024];
            int n = snprintf(path, sizeof path, "%s%d_0.bmp", folder.GetString(), face);
            // snprintf returns the length the whole path needs, so 1024 or more means it was cut
            // short; nothing is loaded then and the default picture stands in. The folder must
            // bring its own separator: face 12 just adds "12_0.bmp".
            if (n > 0 && static_cast<size_t>(n) < sizeof path)
                m_portrait = static_cast<HBITMAP>(::LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
        }
    }
    m_picture = m_portrait ? m_portrait : m_defaultPicture;
    if (CWnd* picture = GetDlgItem(m_layout.pictureId); picture && m_picture)
        picture->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_picture));
}

BOOL CAskPopupDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    int id = LOWORD(wParam);
    if (HIWORD(wParam) == STN_CLICKED && (id == m_layout.agreeId || id == m_layout.refuseId)) {
        Answer(id == m_layout.agreeId);
        return TRUE;
    }
    return CSlidePopupDlg::OnCommand(wParam, lParam);
}

void CAskPopupDlg::OnSlideUpDone() {
    // The rectangles serve the trace line alone.
    if (!IsTraceOn()) return;
    CRect agree, refuse;
    m_agreeLink.GetWindowRect(&agree);
    m_refuseLink.GetWindowRect(&refuse);
    Trace("popup-risen %u asker=%d agree=%d,%d refuse=%d,%d", m_layout.templateId, m_askerUserId,
          static_cast<int>(agree.CenterPoint().x), static_cast<int>(agree.CenterPoint().y),
          static_cast<int>(refuse.CenterPoint().x), static_cast<int>(refuse.CenterPoint().y));
}

void CAskPopupDlg::Answer(BOOL agree) {
    // One answer per question: a click while sinking answers nothing more.
    if (m_answered) return;
    // Set before the steps below, so that a click arriving during them finds the question
    // answered.
    m_answered = TRUE;
    ::ReleaseCapture();
    PlaySoundRes(IDSND_CLICK);
    StartSlideDown();
    Trace("popup-answer %u asker=%d agree=%d", m_layout.templateId, m_askerUserId, agree ? 1 : 0);
    // Posted, not sent: the owner handles the reply from its message queue, outside this click.
    if (m_owner && ::IsWindow(m_owner->GetSafeHwnd()))
        m_owner->PostMessage(m_layout.replyMessage, static_cast<WPARAM>(m_askerUserId), agree ? 1 : 0);
}
