// What the quit-request and see-cards popups share: the asking user's portrait (or the default
// picture), his name and the agree and refuse links. The first click on either link answers: the popup
// sinks and posts the answer to its owner once; later clicks do nothing.
#pragma once

#include "controls/hyperlink.h"
#include "controls/slide_popup_dlg.h"

class CAskPopupDlg : public CSlidePopupDlg {
public:
    // The ids of the controls and the answer message of one popup.
    struct Layout {
        UINT templateId;
        int pictureId;
        int nameId;
        int agreeId;
        int refuseId;
        UINT replyMessage;
    };

    CAskPopupDlg(CWnd* owner, int askerUserId, const Layout& layout);
    ~CAskPopupDlg() override;

    int GetAskerUserId() const { return m_askerUserId; }
    BOOL IsAnswered() const { return m_answered; }
    // The bitmap the picture static shows (the portrait or the default picture).
    HBITMAP GetPicture() const { return m_picture; }
    BOOL ShowsDefaultPicture() const { return m_picture && m_picture == m_defaultPicture; }
    CHyperLink& GetNameLink() { return m_nameLink; }
    CHyperLink& GetAgreeLink() { return m_agreeLink; }
    CHyperLink& GetRefuseLink() { return m_refuseLink; }
    // What a click on agree (TRUE) or refuse does: the first one answers.
    void Answer(BOOL agree);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Risen: a trace line tells where its links are on the screen.
    void OnSlideUpDone() override;

private:
    void LoadPicture();

    CWnd* m_owner;
    HBITMAP m_defaultPicture = nullptr;
    HBITMAP m_portrait = nullptr;
    HBITMAP m_picture = nullptr;
    int m_askerUserId;
    Layout m_layout;
    CHyperLink m_nameLink;
    CHyperLink m_refuseLink;
    CHyperLink m_agreeLink;
    BOOL m_answered = FALSE;
};
