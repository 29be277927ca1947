/*
 * Runs dialog windows made from templates and ties each window to its CDialog object. Modal and
 * modeless creation meet in CreateFromTemplate, which leaves the object in a thread-local pointer;
 * AfxDlgProc picks it up at the new window's first message and subclasses the window. From then on
 * the message map handles initialisation, OK and Cancel. DoModal adds the modal loop, whose
 * messages pass through ModalFilter.
 */
#include "platform/afx/dialog.h"

#include "platform/afx/thread.h"

namespace {

// The CDialog whose window is being made on this thread.
thread_local CDialog* t_pDlgInit = nullptr;

// A thread object takes over the filtering entirely; without one, the message walks the window
// tree up to this dialog. Thread messages have no window and go through untouched.
BOOL ModalFilter(MSG* msg, void* context) {
    if (CWinThread* thread = AfxGetThread()) return thread->PreTranslateMessage(msg);
    auto* dialog = static_cast<CDialog*>(context);
    return msg->hwnd ? CWnd::WalkPreTranslateTree(dialog->m_hWnd, msg) : FALSE;
}

bool IsInputMessage(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

}  // namespace

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

INT_PTR AfxDlgProc(HWND dialog, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
    // Once attached, the object gets its messages through the subclassed window, so FALSE leaves
    // them to it.
    if (CWnd::FromHandlePermanent(dialog)) return FALSE;
    CDialog* owner = t_pDlgInit;
    if (!owner || owner->m_hWnd) return FALSE;
    // Cleared before subclassing, so a dialog created from OnInitDialog cannot pick up this
    // object.
    t_pDlgInit = nullptr;
    if (!owner->SubclassWindow(dialog)) return FALSE;
    // The first message the dialog procedure sees may be WM_INITDIALOG itself.
    if (message == WM_INITDIALOG) return owner->OnInitDialog();
    return FALSE;
}

// The cast keeps the low 16 bits of the id: 0x10001 would look up template 1.
CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCE(static_cast<WORD>(templateId))), m_pParentWnd(parent) {}

CDialog::CDialog(LPCSTR templateName, CWnd* parent) : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}

BOOL CDialog::CreateFromTemplate(const DialogTemplate* dialogTemplate, HWND parent) {
    if (!dialogTemplate || m_hWnd) return FALSE;
    // Creations can nest, so the outer pending dialog is put back afterwards.
    CDialog* saved = t_pDlgInit;
    t_pDlgInit = this;
    HWND dialog = ::CreateDialogIndirectParam(AfxGetResourceHandle(), dialogTemplate, parent, AfxDlgProc,
                                              reinterpret_cast<LPARAM>(this));
    t_pDlgInit = saved;
    if (!dialog) {
        // A dialog destroyed during its creation has already been detached (WM_NCDESTROY).
        if (m_hWnd) Detach();
        return FALSE;
    }
    return m_hWnd == dialog ? TRUE : FALSE;
}

INT_PTR CDialog::DoModal() {
    const DialogTemplate* dialogTemplate = FindDialogTemplate(AfxGetResourceHandle(), m_lpszTemplateName);
    if (!dialogTemplate) return -1;
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    HWND owner = AfxSafeHwnd(parent);
    // A stale owner handle is dropped and the dialog runs unowned.
    if (owner && !::IsWindow(owner)) owner = nullptr;
    if (!CreateFromTemplate(dialogTemplate, owner)) return -1;
    m_nFlags |= WF_MODALLOOP;
    // The loop destroys the dialog when it ends, which detaches it from this object.
    INT_PTR result = ::RunModalDialog(m_hWnd, ModalFilter, this);
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    if (m_hWnd) DestroyWindow();
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    return Create(MAKEINTRESOURCE(static_cast<WORD>(templateId)), parent);
}

BOOL CDialog::Create(LPCSTR templateName, CWnd* parent) {
    m_lpszTemplateName = templateName;
    if (parent) m_pParentWnd = parent;
    return CreateIndirect(FindDialogTemplate(AfxGetResourceHandle(), templateName), parent);
}

BOOL CDialog::CreateIndirect(const DialogTemplate* dialogTemplate, CWnd* parent) {
    if (parent) m_pParentWnd = parent;
    // Without a parent the main window becomes the owner, but m_pParentWnd stays as it was.
    return CreateFromTemplate(dialogTemplate, AfxSafeHwnd(parent ? parent : AfxGetMainWnd()));
}

void CDialog::EndDialog(int result) {
    m_nModalResult = result;
    ::EndDialog(m_hWnd, result);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // Failed validation keeps the dialog open.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

// Skips UpdateData, so edits in the controls do not reach the members.
void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (!m_hWnd || !IsInputMessage(msg->message)) return FALSE;
    // Input for windows outside this dialog is left for others to translate.
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
    return ::IsDialogMessage(m_hWnd, msg);
}

void CDialog::MapDialogRect(RECT* rect) const {
    ::MapDialogRect(m_hWnd, rect);
}

void CDialog::NextDlgCtrl() const {
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}

void CDialog::PrevDlgCtrl() const {
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}

// The final 1 marks wParam as a control handle; with 0 it is a direction, as in NextDlgCtrl and
// PrevDlgCtrl.
void CDialog::GotoDlgCtrl(CWnd* control) {
    if (control) ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), 1);
}

void CDialog::SetDefID(UINT id) {
    ::SendMessage(m_hWnd, DM_SETDEFID, id, 0);
}

// The id is in the low word, with DC_HASDEFID in the high word: IDOK gives 0x534B0001. The result
// is 0 without a default button.
DWORD CDialog::GetDefID() const {
    return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0));
}
