// The list view's state and geometry, shared by its message handling and its drawing.
#pragma once

#include <string>
#include <vector>

#include "platform/user/controls_internal.h"
#include "platform/user/listview.h"

namespace platform_detail::lv {

struct Item {
    std::vector<std::string> texts;  // by sub-item
    int image = 0;                   // shown from the small image list (an index below 0: none)
    LPARAM param = 0;
    UINT state = 0;
    int indent = 0;
};

struct Column {
    std::string text;
    int fmt = LVCFMT_LEFT;
    int cx = 0;
    int subItem = 0;
};

struct State {
    HWND header = nullptr;
    std::vector<Item> items;
    std::vector<Column> columns;
    HFONT font = nullptr;
    HIMAGELIST normalImages = nullptr, smallImages = nullptr, stateImages = nullptr;
    COLORREF bk = 0, text = 0, textBk = 0;
    DWORD exStyle = 0;
    int rowHeight = 1;   // from the font and the small images
    int top = 0;         // the first visible row
    int scrollX = 0;     // pixels of the columns scrolled off at the left
    int mark = -1;       // the selection mark (anchor of shift selection)
    bool focused = false;  // the control has the keyboard focus
    bool leftDown = false, rightDown = false;
    int pressItem = -1, pressSubItem = -1;
    POINT pressPoint{};
};

State* StateOfList(HWND hwnd);
int HeaderHeight(HWND hwnd, const State& s);
int RowHeight(const State& s);
void UpdateRowHeight(State& s);
int RowsPerPage(HWND hwnd, const State& s);
// Column edges before horizontal scrolling; the rectangles below are in client coordinates.
int ColumnLeft(const State& s, int column);
int TotalWidth(const State& s);
// The column showing a sub-item, -1 when none does.
int ColumnOfSubItem(const State& s, int subItem);
// LVIR_* rectangles of a row (client coordinates); the sub-item form follows LVM_GETSUBITEMRECT.
RECT ItemRect(HWND hwnd, const State& s, int item, int code);
RECT SubItemRect(HWND hwnd, const State& s, int item, int subItem, int code);
// LVM_HITTEST (subItems false) and LVM_SUBITEMHITTEST.
void HitTest(HWND hwnd, const State& s, LVHITTESTINFO* info, bool subItems);
bool SelectionShown(HWND hwnd, const State& s);
// Keeps the horizontal scroll position within the columns.
void ClampScrollX(HWND hwnd, State& s);
void Draw(HWND hwnd, State& s, HDC dc);

}  // namespace platform_detail::lv
