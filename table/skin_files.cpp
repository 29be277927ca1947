/*
 * Works out where the current skin lies and reads its table colour. Each call asks the application
 * afresh and keeps nothing.
 */
#include "table/skin_files.h"

#include "app/game_app.h"
#include "app/utils.h"
#include "platform/base/profile.h"

namespace {
constexpr COLORREF kDefaultTableColor = RGB(0, 64, 0);

std::string SkinIni() {
    CGameApp* app = GetGameApp();
    std::string path = app ? std::string(app->GetSkinPath().GetString()) : std::string();
    if (path.empty()) path = ProgramSkinFolder() + "skin.ini";
    return path;
}
}  // namespace

std::string ProgramSkinFolder() {
    CGameApp* app = GetGameApp();
    return (app ? std::string(app->GetExeDir().GetString()) : std::string()) + "skins\\skin1\\";
}

// The cut keeps the last separator, so a file name can be appended directly: "skins\a\skin.ini"
// gives "skins\a\". Without a separator the result is empty.
std::string SkinFolder() {
    std::string ini = SkinIni();
    size_t slash = ini.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : ini.substr(0, slash + 1);
}

COLORREF TableColor() {
    char text[64] = {};
    GetPrivateProfileString("CommColors", "TableColor", "", text, sizeof text, SkinIni().c_str());
    return ParseRgb(text, kDefaultTableColor);
}
