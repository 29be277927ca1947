// A report list whose columns come from one text of '|'-separated triples (header text, width,
// format), so a view switches its whole column set with one string; columns are found by header text
// and rows by item data, and single columns can be locked against resizing.
#pragma once

#include <string>

#include "controls/sort_header_ctrl.h"
#include "platform/afx/listctrl.h"

class CColumnListCtrl : public CListCtrl {
public:
    static constexpr int kMaxFields = 1024;
    static constexpr int kMaxFixedColumns = 256;

    CColumnListCtrl() = default;

    void SetColumnSpec(LPCSTR spec) { m_spec = spec ? spec : ""; }
    const std::string& GetColumnSpec() const { return m_spec; }
    // Deletes every column and inserts those of the column text.
    void BuildColumns();
    // Column i from fields 3i (text), 3i + 1 (width) and 3i + 2 (format).
    void InsertColumns(int count, char** fields);
    // The column text's first column with that header text, ignoring case; -1 when none.
    int FindColumn(LPCSTR text) const;
    int FindItemByData(int data) const;
    // Clears every item's selected state (the others stay); the item count.
    int DeselectAll();
    void AddExtendedStyle(DWORD bits) { SetExtendedStyle(GetExtendedStyle() | bits); }
    void DeleteAllColumns();
    BOOL IsColumnFixed(int column) const;
    // 0, or 3 for a column outside 0..255.
    int SetColumnFixed(int column, BOOL fixed);
    void SetSortColumn(int column, BOOL ascending) { m_header.SetSortColumn(column, ascending); }
    CSortHeaderCtrl& GetSortHeader() { return m_header; }

protected:
    void PreSubclassWindow() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    int OnCreate(LPCREATESTRUCT cs);
    DECLARE_MESSAGE_MAP()

private:
    // The header member takes over the list's header once there is one.
    void AttachHeader();
    // The fields of the column text (one trailing empty field dropped), split in `copy`.
    int SplitSpec(std::string& copy, char** fields) const;

    CSortHeaderCtrl m_header;
    std::string m_spec;
    int m_fixed[kMaxFixedColumns] = {};
};
