// The game's skin manager: the operate bar's button metrics.
#pragma once

#include "app/skin_manager.h"

class CMavoSkinManager : public CSkinManager {
public:
    CMavoSkinManager() : CSkinManager("mavo.ini") {}
    ~CMavoSkinManager() override;

    int GetButtonTopOffset();
    int GetButtonInterval();
};
