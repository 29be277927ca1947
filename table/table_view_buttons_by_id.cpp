// Buttons of the table by id for the timers and hooks.

#include "table/table_view.h"

void CTableView::ShowTableButton(UINT id, BOOL show) {
    if (CButton* button = GetTableButton(static_cast<int>(id))) ShowButton(button, show);
}

void CTableView::EnableTableButton(UINT id, BOOL enable) {
    CButton* button = GetTableButton(static_cast<int>(id));
    if (button && button->GetSafeHwnd()) button->EnableWindow(enable);
}
