// CDialog: a dialog from a template (platform/user/dialog.h) as a CWnd with a message map.
//
// The dialog belongs to its CDialog from its first message to its dialog procedure (WM_SETFONT, else
// WM_INITDIALOG), so OnInitDialog and the message map see WM_INITDIALOG and everything after it. DoModal
// runs the platform's modal loop (owner disabled, posted messages and timers dispatched) with the
// thread's PreTranslateMessage in front, so a dialog's PreTranslateMessage sees its keys first.
#pragma once

#include "platform/afx/wnd.h"
#include "platform/user/dialog.h"

INT_PTR AfxDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog() = default;
    // `parent` null: the thread's main window (for a modal dialog).
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(LPCSTR templateName, CWnd* parent = nullptr);

    // IDOK, IDCANCEL or EndDialog's value; -1 when the template is missing or the dialog cannot be made
    // (or the loop ended by WM_QUIT).
    virtual INT_PTR DoModal();
    // A modeless dialog; shown when the template has WS_VISIBLE.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL Create(LPCSTR templateName, CWnd* parent = nullptr);
    BOOL CreateIndirect(const DialogTemplate* dialogTemplate, CWnd* parent = nullptr);

    // Ends a modal dialog's loop with `result`; a modeless dialog is only hidden.
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    // IDOK and IDCANCEL (Enter, Esc, the Close item): EndDialog with the button's id.
    virtual void OnOK();
    virtual void OnCancel();
    // Dialog keys (Tab, Enter, Esc ...) for the dialog and its controls.
    BOOL PreTranslateMessage(MSG* msg) override;

    void MapDialogRect(RECT* rect) const;
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* control);
    void SetDefID(UINT id);
    DWORD GetDefID() const;

    LPCSTR m_lpszTemplateName = nullptr;
    CWnd* m_pParentWnd = nullptr;

protected:
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    friend INT_PTR AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
    BOOL CreateFromTemplate(const DialogTemplate* dialogTemplate, HWND parent);
};
