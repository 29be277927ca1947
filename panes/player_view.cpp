#include "panes/player_view.h"

IMPLEMENT_DYNCREATE(CPlayerView, CGamePlayerView)

CPlayerView::CPlayerView() = default;

CPlayerView::~CPlayerView() = default;
