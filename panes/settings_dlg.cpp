#include "panes/settings_dlg.h"

#include "platform/afx/dc.h"
#include "platform/skin/skin.h"
#include "platform/user/colordlg.h"
#include "res/operate_dialogs.h"

namespace {

// The colour dialog's custom colours, kept for the run.
COLORREF g_customColors[16] = {};

struct Check {
    int id;
    int GAMESET_BLOCK::*field;
};
constexpr Check kChecks[] = {
    {IDC_SET_SILENCE, &GAMESET_BLOCK::Silence},
    {IDC_SET_REJECT_WATCH, &GAMESET_BLOCK::RejectKanPaiAsk},
    {IDC_SET_SLIDE_SELECT, &GAMESET_BLOCK::EnableSelecte},
    {IDC_SET_NO_BUBBLES, &GAMESET_BLOCK::EnableChatPlane},
};

}  // namespace

IMPLEMENT_DYNCREATE(CSettingsDlg, CDialog)

BEGIN_MESSAGE_MAP(CSettingsDlg, CDialog)
    ON_WM_DRAWITEM()
    ON_BN_CLICKED(IDC_SET_BANKER_COLOR, OnChooseColor)
    ON_BN_CLICKED(IDC_SET_DEFAULT_COLOR, OnDefaultColor)
END_MESSAGE_MAP()

CSettingsDlg::CSettingsDlg() : CDialog(IDD_SETTINGS) {}

CSettingsDlg::CSettingsDlg(GAMESET_BLOCK* block, CWnd* parent) : CDialog(IDD_SETTINGS, parent) {
    SetSettingsBlock(block);
}

CSettingsDlg::~CSettingsDlg() = default;

void CSettingsDlg::SetSettingsBlock(GAMESET_BLOCK* block) {
    m_block = block;
    m_copy = block ? *block : GAMESET_BLOCK{};
}

BOOL CSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (const Check& c : kChecks) ::CheckDlgButton(m_hWnd, c.id, m_copy.*c.field ? BST_CHECKED : BST_UNCHECKED);
    if (CWnd* swatch = GetDlgItem(IDC_SET_BANKER_COLOR)) {
        SkinLeaveControl(swatch->GetSafeHwnd(), 0);
        swatch->ModifyStyle(0x0F, BS_OWNERDRAW);
        swatch->Invalidate(TRUE);
    }
    return TRUE;
}

void CSettingsDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT drawItem) {
    if (id != IDC_SET_BANKER_COLOR || !drawItem) return;
    CDC* dc = CDC::FromHandle(drawItem->hDC);
    CBrush brush;
    brush.CreateSolidBrush(static_cast<COLORREF>(m_copy.BankerColor));
    CBrush* old = dc->SelectObject(&brush);
    dc->Rectangle(&drawItem->rcItem);
    dc->SelectObject(old);
}

void CSettingsDlg::RepaintSwatch() {
    if (CWnd* swatch = GetDlgItem(IDC_SET_BANKER_COLOR)) {
        swatch->Invalidate(TRUE);
        swatch->UpdateWindow();
    }
}

void CSettingsDlg::OnChooseColor() {
    CHOOSECOLOR choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = m_hWnd;
    choose.rgbResult = static_cast<COLORREF>(m_copy.BankerColor);
    choose.lpCustColors = g_customColors;
    choose.Flags = CC_FULLOPEN | CC_RGBINIT;
    if (!ChooseColor(&choose)) return;
    m_copy.BankerColor = static_cast<int>(choose.rgbResult);
    RepaintSwatch();
}

void CSettingsDlg::OnDefaultColor() {
    m_copy.BankerColor = kDefaultBankerColor;
    RepaintSwatch();
}

void CSettingsDlg::OnOK() {
    for (const Check& c : kChecks) m_copy.*c.field = ::IsDlgButtonChecked(m_hWnd, c.id) == BST_CHECKED ? 1 : 0;
    if (m_block) *m_block = m_copy;
    CDialog::OnOK();
}
