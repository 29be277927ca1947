#include "app/mavo_skin_manager.h"

CMavoSkinManager::~CMavoSkinManager() = default;

int CMavoSkinManager::GetButtonTopOffset() {
    return ReadInt("DLGBAR", "BTNTopOffset", 0);
}

int CMavoSkinManager::GetButtonInterval() {
    return ReadInt("DLGBAR", "BTNInterval", 4);
}
