// The control classes over the common controls: a list whose header is subclassed by an owner-drawing
// header object, a list that refuses tracking of a fixed column in OnNotify, and the thin wrappers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/afx.h"
#include "tests/platform/controls/control_test_support.h"

namespace {

// A colour that marks the header's own drawing, so that counting its pixels shows which items
// DrawItem painted.
constexpr COLORREF kRed = RGB(255, 0, 0);

// Records the index of each item it is asked to draw and fills that item's rectangle. The list
// shows how often it was called, the pixels show where.
class DrawingHeader : public CHeaderCtrl {
public:
    std::vector<int> drawn;
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        drawn.push_back(static_cast<int>(dis->itemID));
        HBRUSH red = CreateSolidBrush(kRed);
        FillRect(dis->hDC, &dis->rcItem, red);
        DeleteObject(red);
    }
};

// Owns the header object that takes over the list's header window. The column in fixed cannot be
// resized by dragging; the others can.
class FixedColumnList : public CListCtrl {
public:
    DrawingHeader header;
    int fixed = 0;

protected:
    // The list control's header is its child with ID 0. Subclassing it here attaches the member
    // object permanently, so GetHeaderCtrl returns &header and the header's DrawItem override is
    // reached.
    void PreSubclassWindow() override {
        CWnd* child = GetDlgItem(0);
        if (child) header.SubclassWindow(child->m_hWnd);
        CListCtrl::PreSubclassWindow();
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        auto* nm = reinterpret_cast<NMHEADER*>(lParam);
        // The code is tested before iItem is read, because other notifications pass a structure
        // that may not have that field. Both the ANSI and the Unicode form are accepted, since a
        // header may send either.
        if ((nm->hdr.code == HDN_BEGINTRACKA || nm->hdr.code == HDN_BEGINTRACKW) && nm->iItem == fixed) {
            *result = TRUE;
            // Two separate answers: *result goes back to the header, where TRUE refuses the
            // tracking, and the return value says that the notification has been handled.
            return TRUE;
        }
        return CListCtrl::OnNotify(wParam, lParam, result);
    }
};

struct AfxControlsTest : ::testing::Test {
    CaptureBackend display;
    HostWindow host;
    // CWnd::FromHandle creates temporary objects for windows that have none of their own, such as
    // the host. They are dropped here so that none carries over to the next test.
    void TearDown() override { AfxDeleteTempMaps(); }
};

TEST_F(AfxControlsTest, AnOwnerDrawnHeaderItemIsDrawnByTheSubclassingHeader) {
    FixedColumnList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(10, 10, 250, 150), CWnd::FromHandle(host.hwnd), 5));
    EXPECT_EQ(list.GetHeaderCtrl(), &list.header);
    list.InsertColumn(0, "用户名", LVCFMT_LEFT, 100, 0);
    list.InsertColumn(1, "级别", LVCFMT_LEFT, 60, 1);
    HDITEM hi{};
    hi.mask = HDI_FORMAT;
    // With HDI_FORMAT the whole format is replaced, so column 1 is now owner-drawn while column 0
    // keeps its normal text drawing.
    hi.fmt = HDF_OWNERDRAW;
    list.header.SetItem(1, &hi);
    Paint(host.hwnd);
    // A single entry proves both that item 1 was drawn once and that item 0 did not go through
    // DrawItem.
    EXPECT_EQ(list.header.drawn, std::vector<int>{1});
    CRect item;
    list.header.GetItemRect(1, &item);
    RECT inTop = ToTop(list.header.m_hWnd, item);
    // The header's coordinates are first converted to those of the top window, where the pixels
    // are. The count must equal the item's full area, so nothing painted later may cover part of
    // it.
    EXPECT_EQ(display.Count(host.hwnd, inTop, kRed), item.Width() * item.Height());
    CRect plain;
    list.header.GetItemRect(0, &plain);
    EXPECT_EQ(display.Count(host.hwnd, ToTop(list.header.m_hWnd, plain), kRed), 0);
}

TEST_F(AfxControlsTest, OnNotifyRefusesTrackingAFixedColumn) {
    struct Case {
        int fixed;
        int width0;
    };
    // The drag is the same both times, 30 pixels to the right on the divider after column 0. With
    // column 0 fixed its width stays 50; with column 1 fixed column 0 is free and grows to 50 + 30
    // = 80.
    for (Case c : {Case{0, 50}, Case{1, 80}}) {
        FixedColumnList list;
        list.fixed = c.fixed;
        // The second list is placed 60 pixels lower, at 70 to 120 instead of 10 to 60.
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(10, 10 + 60 * c.fixed, 250, 60 + 60 * c.fixed),
                                CWnd::FromHandle(host.hwnd), 5));
        list.InsertColumn(0, "A", LVCFMT_LEFT, 50, 0);
        list.InsertColumn(1, "B", LVCFMT_RIGHT, 60, 1);
        HWND header = list.header.m_hWnd;
        // x = 50 is the right edge of column 0, where its divider can be grabbed. The button goes
        // down there and is released at x = 80.
        MouseAt(header, WM_MOUSEMOVE, POINT{50, 4}, 0);
        MouseAt(header, WM_LBUTTONDOWN, POINT{50, 4}, MK_LBUTTON);
        MouseAt(header, WM_MOUSEMOVE, POINT{80, 4}, MK_LBUTTON);
        MouseAt(header, WM_LBUTTONUP, POINT{80, 4}, 0);
        EXPECT_EQ(list.GetColumnWidth(0), c.width0) << "fixed column " << c.fixed;
    }
}

TEST_F(AfxControlsTest, TheWrappersReachTheirControls) {
    CWnd* parent = CWnd::FromHandle(host.hwnd);
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 200, 100), parent, 1));
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    EXPECT_EQ(list.GetExtendedStyle(), LVS_EX_FULLROWSELECT);
    list.InsertColumn(0, "名", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "分", LVCFMT_LEFT, 40, 1);
    EXPECT_EQ(list.InsertItem(0, "甲"), 0);
    EXPECT_EQ(list.InsertItem(1, "乙"), 1);
    list.SetItemText(1, 1, "99");
    list.SetItemData(1, 4242);
    EXPECT_EQ(list.GetItemText(1, 1), CString("99"));
    EXPECT_EQ(list.GetItemData(1), 4242u);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    std::vector<int> selected;
    // GetNextSelectedItem returns the item at pos and moves pos on to the next selected one. It
    // becomes null after the last, which ends the loop.
    for (POSITION pos = list.GetFirstSelectedItemPosition(); pos;) selected.push_back(list.GetNextSelectedItem(pos));
    EXPECT_EQ(selected, (std::vector<int>{0, 1}));
    LVFINDINFO find{};
    // Searches by the item data set above rather than by text, so 4242 leads back to index 1.
    find.flags = LVFI_PARAM;
    find.lParam = 4242;
    EXPECT_EQ(list.FindItem(&find), 1);
    CImageList images;
    // The image height of 20 is chosen to be visible in the layout: once the list is attached, the
    // row height checked below must be 20.
    ASSERT_TRUE(images.Create(16, 20, ILC_COLOR24, 1, 1));
    EXPECT_EQ(list.SetImageList(&images, LVSIL_SMALL), nullptr);
    EXPECT_EQ(list.GetImageList(LVSIL_SMALL), &images);
    CRect row;
    ASSERT_TRUE(list.GetItemRect(0, &row, LVIR_BOUNDS));
    EXPECT_EQ(row.Height(), 20);
    // x = 120 lies in the second column, which begins at 100. The hit counts because the full-row
    // style extends the item over all columns.
    EXPECT_EQ(list.HitTest(CPoint(120, row.CenterPoint().y)), 0);
    // images was declared after list and is destroyed first, so it is detached while both still
    // exist.
    list.SetImageList(nullptr, LVSIL_SMALL);

    CComboBox combo;
    // The rectangle's height of 190 includes the drop-down list, not just the closed box.
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 110, 100, 300), parent, 2));
    EXPECT_EQ(combo.AddString("一"), 0);
    EXPECT_EQ(combo.AddString("二"), 1);
    combo.SetItemData(1, 7);
    EXPECT_EQ(combo.SetCurSel(1), 1);
    CString text;
    combo.GetLBText(combo.GetCurSel(), text);
    EXPECT_EQ(text, CString("二"));
    EXPECT_EQ(combo.GetItemData(1), 7u);

    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(110, 110, 300, 200), parent, 3));
    EXPECT_EQ(tabs.InsertItem(0, "一"), 0);
    EXPECT_EQ(tabs.InsertItem(1, "二"), 1);
    // SetCurSel returns the previous selection: the first tab inserted had become current, hence
    // 0.
    EXPECT_EQ(tabs.SetCurSel(1), 0);
    EXPECT_EQ(tabs.GetCurSel(), 1);

    CProgressCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 210, 100, 225), parent, 4));
    bar.SetRange32(0, 100);
    bar.SetStep(30);
    bar.StepIt();
    // Two steps of 30 from 0 give the 60 checked below.
    bar.StepIt();
    // Started at -1, outside the range, so a GetRange that wrote nothing would be noticed.
    int low = -1, high = -1;
    bar.GetRange(low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 100);
    EXPECT_EQ(bar.GetPos(), 60);
}

}  // namespace
