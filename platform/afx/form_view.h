// CFormView: a view on a dialog template. The template's controls are made as children of the view
// (the template made as a child window), which keeps the dialog manager's look and keys: Tab moves
// among the controls, Enter sends WM_COMMAND IDOK (or the default button's id) and Esc IDCANCEL to
// the view, where the message map, the document and nothing else see them: a form view never closes.
// The template's size is the view's logical size.
#pragma once

#include "platform/afx/scroll_view.h"

class CFormView : public CScrollView {
    DECLARE_DYNAMIC(CFormView)
public:
    BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                void* context = nullptr) override;
    // The controls take their values (UpdateData(FALSE)), then the view's own first update.
    void OnInitialUpdate() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnDraw(CDC* dc) override;

    LPCSTR m_lpszTemplateName = nullptr;

protected:
    explicit CFormView(UINT templateId);
    explicit CFormView(LPCSTR templateName);

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(LPCREATESTRUCT cs);
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CCreateContext* m_pCreateContext = nullptr;
};
