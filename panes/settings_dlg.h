// The game settings dialog: four switches and the colour of the banker's mark, edited on a copy of the
// settings block and written back only by OK.
#pragma once

#include "app/mavo_app.h"
#include "app/settings_dialog_hooks.h"
#include "platform/afx/dialog.h"

class CSettingsDlg : public CDialog, public CSettingsDialogHooks {
    DECLARE_DYNCREATE(CSettingsDlg)
public:
    CSettingsDlg();
    CSettingsDlg(GAMESET_BLOCK* block, CWnd* parent);
    ~CSettingsDlg() override;

    void SetSettingsBlock(GAMESET_BLOCK* block) override;
    // The dialog's copy, as it stands.
    const GAMESET_BLOCK& GetCopy() const { return m_copy; }

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;
    void OnDrawItem(int id, LPDRAWITEMSTRUCT drawItem);
    void OnChooseColor();
    void OnDefaultColor();
    DECLARE_MESSAGE_MAP()

private:
    void RepaintSwatch();

    GAMESET_BLOCK* m_block = nullptr;
    GAMESET_BLOCK m_copy{};
};
