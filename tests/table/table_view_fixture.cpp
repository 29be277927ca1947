/*
 * Routes WM_TIMER to TimedTableView's recording handler, with CTableView's map behind it.
 */
#include "tests/table/table_view_fixture.h"

BEGIN_MESSAGE_MAP(TimedTableView, CTableView)
    ON_WM_TIMER()
END_MESSAGE_MAP()
