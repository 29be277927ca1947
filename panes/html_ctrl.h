// The filtering HTML view as a child control of a dialog or form, put where a static control was. It
// is no frame's view: a click does not activate it, and it lives as a member of its owner, so its
// window going does not delete it.
#pragma once

#include "panes/fix_html_view.h"

class CHtmlCtrl : public CFixHtmlView {
    DECLARE_DYNAMIC(CHtmlCtrl)
public:
    CHtmlCtrl() = default;
    ~CHtmlCtrl() override;

    // Replaces the parent's static control `id` with this view, at its rectangle and with its id, as a
    // visible child (WS_CHILD | WS_VISIBLE). FALSE when the parent has no such control.
    BOOL CreateInPlaceOfStatic(UINT id, CWnd* parent);

protected:
    void PostNcDestroy() override {}
    int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
