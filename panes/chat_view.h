// The game's chat pane. Empty for now: its base's look.
#pragma once

#include "panes/game_chat_view.h"

class CChatView : public CGameChatView {
    DECLARE_DYNCREATE(CChatView)
public:
    CChatView();
    ~CChatView() override;
};
