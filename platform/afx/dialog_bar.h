// A control bar on a dialog template: its controls are the template's, its size the template's (in
// pixels of the template's font) plus its borders, and it docks on the edge its CBRS_ALIGN_* style
// names, stretched along it.
#pragma once

#include "platform/afx/control_bar.h"

class CDialogBar : public CControlBar {
    DECLARE_DYNAMIC(CDialogBar)
public:
    CDialogBar() = default;

    // `style`: CBRS_ALIGN_* with CBRS_BORDER_* and CBRS_* flags; the window is made visible. FALSE
    // when the template is missing or the window cannot be made.
    virtual BOOL Create(CWnd* parent, UINT templateId, UINT style, UINT id);
    virtual BOOL Create(CWnd* parent, LPCSTR templateName, UINT style, UINT id);

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The template's creation leaves the focus alone.
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
