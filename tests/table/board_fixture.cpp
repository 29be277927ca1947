/*
 * Routes the board host's WM_PAINT and WM_TIMER to OnPaint and OnTimer.
 */
#include "tests/table/board_fixture.h"

BEGIN_MESSAGE_MAP(BoardHost, CWnd)
    ON_WM_PAINT()
    ON_WM_TIMER()
END_MESSAGE_MAP()
