// The game's player list. Empty for now: its base's look.
#pragma once

#include "panes/game_player_view.h"

class CPlayerView : public CGamePlayerView {
    DECLARE_DYNCREATE(CPlayerView)
public:
    CPlayerView();
    ~CPlayerView() override;
};
