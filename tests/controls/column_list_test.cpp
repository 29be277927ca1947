// The column list: columns from a column text read back through the list view, finding columns and
// rows, clearing the selection, fixed columns refusing the resize drag, and the sort header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/column_list_ctrl.h"
#include "platform/afx/afx.h"
#include "platform/display/headless.h"

namespace {

// Drives the column list as a real child window on the headless display and checks it from both
// sides: through its own methods and through what the native list view and header hold. A text of
// name|width|format triples is stored first, and a separate build step turns it into columns,
// while lookup by name needs only the text. The columns read back by message become values of this
// type, which compare field by field against the expected tables. Later tests send header
// notifications, real mouse drags and a hand-made draw request.
struct Column {
    std::string text;
    int width;
    int format;
    bool operator==(const Column& o) const { return text == o.text && width == o.width && format == o.format; }
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Column.
// A mismatch then prints as A/50/0 rather than as raw bytes.
void PrintTo(const Column& c, std::ostream* os) {
    *os << c.text << "/" << c.width << "/" << c.format;
}

class ColumnListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 500, 300, nullptr,
                                    nullptr));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 480, 280}, &parent, 10));
    }
    void TearDown() override { parent.DestroyWindow(); }

    // What the list view itself holds, through LVM_GETCOLUMN.
    std::vector<Column> Columns() {
        std::vector<Column> out;
        // The view is asked for one index after another until it refuses, so the count comes from
        // it and not from the column text.
        for (int i = 0;; ++i) {
            char text[64] = "";
            LVCOLUMN c{};
            c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
            c.pszText = text;
            c.cchTextMax = sizeof text;
            if (!SendMessage(list.m_hWnd, LVM_GETCOLUMN, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&c))) break;
            out.push_back(Column{text, c.cx, c.fmt & LVCFMT_JUSTIFYMASK});
        }
        return out;
    }

    // Declared first, so it is made before the windows and destroyed after them.
    ScopedHeadlessDisplay display;
    CWnd parent;
    CColumnListCtrl list;
};

TEST_F(ColumnListTest, ColumnTextTable) {
    // A column needs all three fields: after `B|60|` the format is missing and B is dropped, while
    // a last field without its closing bar, as in the final row, still counts. Widths and formats
    // that are no numbers read as 0, and an empty text gives no columns.
    struct Case {
        const char* spec;
        std::vector<Column> expected;
    } cases[] = {
        {"A|50|0|B|60|1|", {{"A", 50, 0}, {"B", 60, 1}}},
        {"A|50|0|B|60|", {{"A", 50, 0}}},
        {"A|50|0|B|60", {{"A", 50, 0}}},
        {"", {}},
        {"名字|x|y|", {{"名字", 0, 0}}},
        {"用户名|140|0|级别|60|0|积分|80|0|银子|60|0|旁观对象|100|0|",
         {{"用户名", 140, 0}, {"级别", 60, 0}, {"积分", 80, 0}, {"银子", 60, 0}, {"旁观对象", 100, 0}}},
        {"用户名|140|0|银子|80|0|级别|60|0|积分|60|0|旁观对象|100|0",
         {{"用户名", 140, 0}, {"银子", 80, 0}, {"级别", 60, 0}, {"积分", 60, 0}, {"旁观对象", 100, 0}}},
    };
    for (const Case& c : cases) {
        list.SetColumnSpec(c.spec);
        list.BuildColumns();
        EXPECT_EQ(Columns(), c.expected) << c.spec;
        list.BuildColumns();
        EXPECT_EQ(Columns(), c.expected) << c.spec << " built twice";
    }
}

TEST_F(ColumnListTest, AListMadeWithCreateRebuiltThreeTimesHasExactlyItsColumns) {
    ASSERT_NE(list.GetSortHeader().m_hWnd, nullptr) << "the header was taken over at creation";
    EXPECT_EQ(list.GetHeaderCtrl(), &list.GetSortHeader());
    list.SetColumnSpec("用户名|140|0|级别|60|0|");
    for (int i = 0; i < 3; ++i) list.BuildColumns();
    EXPECT_EQ(Columns().size(), 2u);
    EXPECT_EQ(list.GetSortHeader().GetItemCount(), 2);
}

TEST_F(ColumnListTest, FindColumnGoesByTheColumnText) {
    list.SetColumnSpec("Alpha|50|0|Beta|60|1|\x81\x41|10|0|");
    EXPECT_EQ(list.FindColumn("beta"), 1);
    EXPECT_EQ(list.FindColumn("ALPHA"), 0);
    EXPECT_EQ(list.FindColumn("\x81\x41"), 2);
    // The bytes 0x41 and 0x61 alone are A and a, so folding case byte by byte would wrongly match
    // this pair with the third column.
    EXPECT_EQ(list.FindColumn("\x81\x61"), -1) << "a GBK character's second byte is not a letter";
    EXPECT_EQ(list.FindColumn("60"), -1) << "a width is no column";
    EXPECT_EQ(list.FindColumn("Gamma"), -1);
    EXPECT_TRUE(Columns().empty()) << "looked up without building";
}

TEST_F(ColumnListTest, FindItemByDataAndDeselectAllKeepsTheFocus) {
    list.SetColumnSpec("A|50|0|");
    list.BuildColumns();
    for (int i = 0; i < 4; ++i) {
        list.InsertItem(i, "row");
        list.SetItemData(i, static_cast<DWORD_PTR>(1000 + i));
    }
    EXPECT_EQ(list.FindItemByData(1002), 2);
    EXPECT_EQ(list.FindItemByData(7), -1);
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    // Two rows were selected and the answer is 4, the number of rows in the list.
    EXPECT_EQ(list.DeselectAll(), 4);
    EXPECT_EQ(list.GetSelectedCount(), 0u);
    EXPECT_EQ(list.GetItemState(1, LVIS_FOCUSED), LVIS_FOCUSED);
    list.AddExtendedStyle(LVS_EX_FULLROWSELECT);
    EXPECT_TRUE(list.GetExtendedStyle() & LVS_EX_FULLROWSELECT);
}

TEST_F(ColumnListTest, AFixedColumnRefusesTheResizeDrag) {
    list.SetColumnSpec("A|50|0|B|60|0|");
    list.BuildColumns();
    EXPECT_EQ(list.SetColumnFixed(1, TRUE), 0);
    EXPECT_EQ(list.SetColumnFixed(300, TRUE), 3);
    EXPECT_FALSE(list.IsColumnFixed(-1));
    EXPECT_FALSE(list.IsColumnFixed(300));
    EXPECT_FALSE(list.IsColumnFixed(0));
    EXPECT_TRUE(list.IsColumnFixed(1));
    // A nonzero answer to the begin-track notification stops the header from resizing. Both the
    // ANSI and the wide code must be handled, and the columns -1 and 300, which name no column,
    // must be answered with 0.
    for (UINT code : {HDN_BEGINTRACKA, HDN_BEGINTRACKW}) {
        for (int column : {1, 0, -1, 300}) {
            NMHEADER n{};
            n.hdr.hwndFrom = list.GetSortHeader().m_hWnd;
            n.hdr.idFrom = 0;
            n.hdr.code = code;
            n.iItem = column;
            LRESULT r = SendMessage(list.m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
            EXPECT_EQ(r != 0, column == 1) << code << " " << column;
        }
    }
    // A real drag on the fixed column's edge leaves its width alone; the other one moves.
    RECT edge{};
    list.GetSortHeader().GetItemRect(1, &edge);
    POINT at{edge.right - 1, (edge.top + edge.bottom) / 2};
    // The point comes in header coordinates, but the display takes it relative to the parent.
    // Moving 30 pixels right makes the free column 50 + 30 = 80 wide.
    auto drag = [&](POINT from) {
        ::MapWindowPoints(list.GetSortHeader().m_hWnd, parent.m_hWnd, &from, 1);
        display->MouseButton(parent.m_hWnd, WM_LBUTTONDOWN, from.x, from.y);
        display->MouseMove(parent.m_hWnd, from.x + 30, from.y, MK_LBUTTON);
        display->MouseButton(parent.m_hWnd, WM_LBUTTONUP, from.x + 30, from.y);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    };
    drag(at);
    EXPECT_EQ(list.GetColumnWidth(1), 60);
    list.GetSortHeader().GetItemRect(0, &edge);
    drag(POINT{edge.right - 1, (edge.top + edge.bottom) / 2});
    EXPECT_NEAR(list.GetColumnWidth(0), 80, 2) << "the other column follows the drag";
}

TEST_F(ColumnListTest, TheSortHeaderDrawsItsOwnerDrawnItemsWithATriangle) {
    list.SetColumnSpec("Name|120|0|Score|100|1|");
    list.BuildColumns();
    HDITEM item{};
    item.mask = HDI_FORMAT;
    item.fmt = HDF_OWNERDRAW | HDF_RIGHT;
    list.GetSortHeader().SetItem(1, &item);
    RECT r{};
    list.GetSortHeader().GetItemRect(1, &r);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would give
    // one without colours. It reaches to the item's right and bottom edges, so the item is drawn
    // at its own header coordinates.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right, r.bottom);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    auto drawn = [&](int sortColumn) {
        list.SetSortColumn(sortColumn, TRUE);
        DRAWITEMSTRUCT d{ODT_HEADER, 0, 1, ODA_DRAWENTIRE, 0, list.GetSortHeader().m_hWnd, dc, r, 0};
        list.GetSortHeader().DrawItem(&d);
        int shadow = 0;
        // Only the last 40 pixels of the item are searched, where the triangle is expected.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.right - 40; x < r.right; ++x) shadow += GetPixel(dc, x, y) == GetSysColor(COLOR_BTNSHADOW);
        return shadow;
    };
    EXPECT_EQ(drawn(-1), 0) << "no triangle when not sorted";
    // A text longer than the 255 bytes read back is cut, not overrun.
    std::string longText(300, 'w');
    HDITEM text{};
    text.mask = HDI_TEXT;
    text.pszText = longText.data();
    list.GetSortHeader().SetItem(1, &text);
    EXPECT_EQ(drawn(-1), 0);
    EXPECT_GT(drawn(1), 3) << "the triangle's shadow edge";
    EXPECT_EQ(GetPixel(dc, r.left + 2, r.top + 2), GetSysColor(COLOR_BTNFACE));
    // A bitmap still selected into a DC cannot be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

}  // namespace
