/*
 * Turns the stored column text into list columns and answers lookups against that same text.
 * BuildColumns and FindColumn both go through SplitSpec, so they agree on where a column starts.
 * The list's header is subclassed on whichever creation path provides it first, and header
 * notifications pass through OnNotify, which holds locked columns at their width.
 */
#include "controls/column_list_ctrl.h"

#include <cstdlib>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/fields.h"

BEGIN_MESSAGE_MAP(CColumnListCtrl, CListCtrl)
    ON_WM_CREATE()
END_MESSAGE_MAP()

void CColumnListCtrl::AttachHeader() {
    // Both creation paths call this, so a header already attached is left alone.
    if (m_header.m_hWnd) return;
    if (HWND header = ::GetDlgItem(m_hWnd, 0)) m_header.SubclassWindow(header);
}

void CColumnListCtrl::PreSubclassWindow() {
    AttachHeader();
    CListCtrl::PreSubclassWindow();
}

int CColumnListCtrl::OnCreate(LPCREATESTRUCT cs) {
    if (CListCtrl::OnCreate(cs) == -1) return -1;
    // Made with Create: the header exists only now.
    AttachHeader();
    return 0;
}

int CColumnListCtrl::SplitSpec(std::string& copy, char** fields) const {
    copy = m_spec;
    // The split cuts `copy` in place and the pointers refer into it, so `copy` must outlive
    // `fields`. "Name|120|0|Size|60|1|" gives seven fields, the last one empty, and six are
    // returned.
    int count = SplitFields(copy.data(), fields, kMaxFields, nullptr);
    // A final '|' leaves one empty field behind it.
    if (count > 0 && fields[count - 1][0] == '\0') --count;
    return count;
}

void CColumnListCtrl::BuildColumns() {
    DeleteAllColumns();
    std::string copy;
    std::vector<char*> fields(kMaxFields);
    int count = SplitSpec(copy, fields.data());
    // Whole triples only: with seven or eight fields the division gives 2 and the rest is ignored.
    InsertColumns(count / 3, fields.data());
}

void CColumnListCtrl::InsertColumns(int count, char** fields) {
    for (int i = 0; i < count; ++i) {
        LVCOLUMN column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        column.pszText = fields[3 * i];
        column.cx = atoi(fields[3 * i + 1]);
        column.fmt = atoi(fields[3 * i + 2]);
        column.iSubItem = i;
        InsertColumn(i, &column);
    }
}

// The index is a position in the column text; it matches the list once BuildColumns has run on
// that text.
int CColumnListCtrl::FindColumn(LPCSTR text) const {
    std::string copy;
    std::vector<char*> fields(kMaxFields);
    int count = SplitSpec(copy, fields.data());
    CString wanted(text ? text : "");
    for (int i = 0; 3 * i + 2 < count; ++i)
        if (wanted.CompareNoCase(fields[3 * i]) == 0) return i;
    return -1;
}

int CColumnListCtrl::FindItemByData(int data) const {
    int count = GetItemCount();
    // Item data is compared as an int, and the first match in list order wins.
    for (int i = 0; i < count; ++i)
        if (static_cast<int>(GetItemData(i)) == data) return i;
    return -1;
}

int CColumnListCtrl::DeselectAll() {
    int count = GetItemCount();
    for (int i = 0; i < count; ++i) SetItemState(i, 0, LVIS_SELECTED);
    return count;
}

void CColumnListCtrl::DeleteAllColumns() {
    CHeaderCtrl* header = GetHeaderCtrl();
    int count = header ? header->GetItemCount() : 0;
    // The remaining columns move down after each deletion, so the next one is again at index 0.
    for (int i = 0; i < count; ++i) DeleteColumn(0);
}

BOOL CColumnListCtrl::IsColumnFixed(int column) const {
    if (column < 0 || column >= kMaxFixedColumns) return FALSE;
    return m_fixed[column] == 1;
}

int CColumnListCtrl::SetColumnFixed(int column, BOOL fixed) {
    if (column < 0 || column >= kMaxFixedColumns) return 3;
    m_fixed[column] = fixed ? 1 : 0;
    return 0;
}

BOOL CColumnListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHEADER*>(lParam);
    // The header sends the ANSI or the Unicode code depending on its format, so both are tested.
    // The code is checked before iItem, which has a meaning only in header notifications.
    if (header && (header->hdr.code == HDN_BEGINTRACKA || header->hdr.code == HDN_BEGINTRACKW) &&
        IsColumnFixed(header->iItem)) {
        // Refused and consumed: the drag does not start.
        *result = TRUE;
        return TRUE;
    }
    return CListCtrl::OnNotify(wParam, lParam, result);
}
