// The program's menu resources as text tables: one row per item, its depth in the tree, its options
// (MF_POPUP, MF_GRAYED ...; the level ends are worked out from the depths), command id and text.
// res_menus turns them into RT_MENU templates at build time.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int IDR_PLAYER_MENU = 130;
inline constexpr int IDR_SKIN_MENU = 131;

struct MenuRow {
    int depth;
    uint16_t options;
    uint16_t id;
    const char8_t* text;
};

struct MenuTable {
    int resourceId;
    const MenuRow* rows;
    size_t count;
};

// Every menu of the program.
const MenuTable* ProgramMenus(size_t* count);
