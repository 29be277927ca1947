// The player details dialog: one user record's name, wealth, level, scores and rates with the
// portrait, made once by the frame and then only hidden and shown again. It keeps its own copy of the
// record. Its links close it and ask the lobby for the record again.
#pragma once

#include <string>

#include "app/session_records.h"
#include "app/user_details_hooks.h"
#include "controls/hyperlink.h"
#include "platform/afx/dialog.h"
#include "platform/afx/imagelist.h"

class CPlayerInfoDlg : public CDialog, public CUserDetailsHooks {
    DECLARE_DYNCREATE(CPlayerInfoDlg)
public:
    static constexpr int kPortraitSide = 32;
    static constexpr int kPortraitX = 10;
    static constexpr int kPortraitY = 4;
    static constexpr WORD kDefaultPortraitIcon = 151;
    // The portrait files' transparent colour.
    static constexpr COLORREF kPortraitKey = 0x808000;

    CPlayerInfoDlg();
    ~CPlayerInfoDlg() override;

    // "%.2f%%" of disconnects per game, "0.00%" without games; the games are counted in 64 bits, and
    // counters that add up to no game or fewer count as none.
    static std::string DisconnectRate(const USER_RECORD& record);
    // "%.2f%%" of wins per game, "100%" without games.
    static std::string WinRate(const USER_RECORD& record);

    BOOL CreateDetails(CWnd* parent) override;
    CWnd* GetDetailsWindow() override { return this; }
    void SetUserRecord(const USER_RECORD& record) override;
    const USER_RECORD& GetUserRecord() const { return m_record; }
    // TRUE while the portrait is the user's own file, FALSE for the default icon.
    BOOL HasOwnPortrait() const { return m_ownPortrait; }
    CImageList& GetPortraitList() { return m_portrait; }

    BOOL OnInitDialog() override;

protected:
    void OnOK() override {}
    void OnCancel() override;
    void PostNcDestroy() override;
    BOOL OnEraseBkgnd(CDC* dc);
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor);
    void OnCloseLink();
    void OnRefreshLink();
    DECLARE_MESSAGE_MAP()

private:
    void LoadPortrait();
    void FillFields();

    USER_RECORD m_record{};
    CImageList m_portrait;
    CHyperLink m_close;
    CHyperLink m_refresh;
    BOOL m_ownPortrait = FALSE;
    BOOL m_ownsItself = FALSE;
};
