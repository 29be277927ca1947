// The application's parts that the table view's files reach: the game's application, its round
// state and the request sender (null outside a running game).
#pragma once

#include "app/game_app.h"
#include "app/game_requester.h"
#include "app/mavo_app.h"

namespace table_app {

inline CMavoApp* MavoApp() {
    return dynamic_cast<CMavoApp*>(GetGameApp());
}

inline CRoundState* RoundState() {
    CMavoApp* app = MavoApp();
    return app ? &app->GetRoundState() : nullptr;
}

inline CGameRequester* Requester() {
    CGameApp* app = GetGameApp();
    return app ? app->GetRequester() : nullptr;
}

}  // namespace table_app
