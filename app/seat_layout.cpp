/*
 * Maps server chairs to screen positions relative to the own chair, and reads the table size
 * through the main frame. Without an application, frame or view the lookups fall back to -1, null
 * or 0.
 */
#include "app/seat_layout.h"

#include "app/game_app.h"
#include "app/main_frame.h"
#include "app/game_table_view.h"

CSeatLayout::~CSeatLayout() = default;

int CSeatLayout::OwnChair() {
    CGameApp* app = GetGameApp();
    return app ? app->GetChairNo() : -1;
}

CGameTableView* CSeatLayout::GetTableView() {
    CMainFrame* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    return frame ? frame->GetTableView() : nullptr;
}

int CSeatLayout::TableWidth() const {
    CGameTableView* view = GetTableView();
    return view ? view->GetViewWidth() : 0;
}

int CSeatLayout::TableHeight() const {
    CGameTableView* view = GetTableView();
    return view ? view->GetViewHeight() : 0;
}

int CSeatLayout::ChairToViewPos(int chair) const {
    int own = OwnChair();
    if (chair < 0 || chair > 3 || own < 0 || own > 3) return -1;
    // Counts seats on from the own chair, then turns the result so that the own seat lands on 3.
    // With own chair 2, chair 0 gives (2 + 3) % 4 = 1, and ViewPosToChair(1) gives (2 + 1 + 1) % 4
    // = 0 back.
    return ((chair - own + 4) % 4 + 3) % 4;
}

int CSeatLayout::ViewPosToChair(int pos) const {
    int own = OwnChair();
    if (pos < 0 || pos > 3 || own < 0 || own > 3) return -1;
    return (own + pos + 1) % 4;
}

int CSeatLayout::NextViewPos(int pos) {
    if (pos < 0 || pos > 3) return -1;
    return (pos + 3) % 4;
}

bool CSeatLayout::GetOpponentPositions(int pos, int* a, int* b) {
    int first = -1, second = -1;
    if (pos == 0 || pos == 2) first = 1, second = 3;
    if (pos == 1 || pos == 3) first = 0, second = 2;
    if (a) *a = first;
    if (b) *b = second;
    return first >= 0;
}
