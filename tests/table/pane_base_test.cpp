// The pane base: the size it keeps, the pixel it adds on every side, and no erasing.

#include <gtest/gtest.h>

#include "tests/table/table_fixture.h"

namespace {

// The table pane with the base's size question in reach.
class SizedPane : public CTableView {
public:
    using CGameFormView::UpdateViewSize;
};

TEST(PaneBaseTest, TheSizeIsKeptOnlyWhenItIsWholeAndNew) {
    ScopedHeadlessDisplay display;
    CMavoApp app;
    SizedPane pane;
    EXPECT_EQ(pane.GetViewWidth(), 0);
    EXPECT_EQ(pane.GetViewHeight(), 0);
    EXPECT_TRUE(pane.UpdateViewSize(300, 200));
    EXPECT_FALSE(pane.UpdateViewSize(300, 200)) << "the same size twice";
    EXPECT_FALSE(pane.UpdateViewSize(0, 250));
    EXPECT_FALSE(pane.UpdateViewSize(310, 0));
    EXPECT_EQ(pane.GetViewWidth(), 300);
    EXPECT_EQ(pane.GetViewHeight(), 200);
    EXPECT_TRUE(pane.UpdateViewSize(310, 200));
    EXPECT_EQ(pane.GetViewWidth(), 310);
}

class PaneWindowTest : public TableTest {};

TEST_F(PaneWindowTest, APaneGrowsByAPixelOnEverySideAndErasesNothing) {
    m_view->MoveWindow(10, 20, 300, 200);
    CRect r;
    m_view->GetWindowRect(&r);
    m_frame->ScreenToClient(&r);
    EXPECT_EQ(r, CRect(9, 19, 311, 221));
    EXPECT_EQ(m_view->GetViewWidth(), 302);
    EXPECT_EQ(m_view->GetViewHeight(), 202);
    EXPECT_EQ(m_view->SendMessage(WM_ERASEBKGND, 0, 0), TRUE);
}

}  // namespace
