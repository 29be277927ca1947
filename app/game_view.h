// The document template's view: the frame's client until the main frame makes its own panes.
#pragma once

#include "platform/afx/view.h"

class CGameView : public CView {
    DECLARE_DYNCREATE(CGameView)
public:
    CGameView() = default;
    void OnDraw(CDC*) override {}
};
