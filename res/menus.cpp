#include "res/menus.h"

#include <iterator>

namespace {

constexpr uint16_t kPopup = 0x0010;

// The player list's row menu: the user, details, level, score, silver, seeing cards, calling.
constexpr MenuRow kPlayerMenu[] = {
    {0, kPopup, 0, u8"playerlist"},
    {1, 0, 1900, u8"玩家"},
    {1, 0, 0, u8""},
    {1, 0, 1901, u8"详细信息"},
    {1, 0, 0, u8""},
    {1, 0, 1902, u8"级别"},
    {1, 0, 1903, u8"积分"},
    {1, 0, 1904, u8"银子"},
    {1, 0, 0, u8""},
    {1, 0, 32782, u8"允许看牌"},
    {1, 0, 0, u8""},
    {1, 0, 1905, u8"呼叫玩家"},
};

// The skin menu: the skins are put in front of its one item at run time.
constexpr MenuRow kSkinMenu[] = {
    {0, kPopup, 0, u8"skin"},
    {1, 0, 32781, u8"更多皮肤..."},
};

constexpr MenuTable kMenus[] = {
    {IDR_PLAYER_MENU, kPlayerMenu, std::size(kPlayerMenu)},
    {IDR_SKIN_MENU, kSkinMenu, std::size(kSkinMenu)},
};

}  // namespace

const MenuTable* ProgramMenus(size_t* count) {
    *count = std::size(kMenus);
    return kMenus;
}
