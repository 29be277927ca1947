/*
 * Implements run-time creation of the otherwise empty document view through its runtime class.
 */
#include "app/game_view.h"

IMPLEMENT_DYNCREATE(CGameView, CView)
