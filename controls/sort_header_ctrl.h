// A header that draws its owner-drawn items itself, with a sort triangle on the sorted column.
#pragma once

#include "platform/afx/headerctrl.h"

class CSortHeaderCtrl : public CHeaderCtrl {
public:
    CSortHeaderCtrl() = default;

    // -1: no sorted column.
    void SetSortColumn(int column, BOOL ascending);
    int GetSortColumn() const { return m_sortColumn; }
    BOOL IsAscending() const { return m_ascending; }

    void DrawItem(LPDRAWITEMSTRUCT draw) override;

private:
    int m_sortColumn = -1;
    BOOL m_ascending = TRUE;
};
