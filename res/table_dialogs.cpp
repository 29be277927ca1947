/*
 * Describes the table view as a child window with its text and picture buttons, and registers that
 * template during static initialization. The buttons are created hidden from one item table, and
 * the view then works with them by id. No function hands the template out, so it is reached
 * through the registration under IDD_TABLE_VIEW.
 */
#include "res/table_dialogs.h"

#include <iterator>

#include "table/call_button_host.h"

namespace {

// These are stops for the Tab key; the picture buttons lack WS_TABSTOP and are skipped.
constexpr DWORD kText = BS_PUSHBUTTON | WS_TABSTOP;
// The call buttons draw their pictures themselves.
constexpr DWORD kPicture = BS_OWNERDRAW;

// Places in dialog units (the view moves every button to its pixel place); none is visible.
const DialogItemTemplate kTableItems[] = {
    {"Button", IDC_START, kText, 0, 210, 240, 38, 15, "开始"},
    {"Button", static_cast<int>(IDC_BURY), kText, 0, 210, 240, 32, 15, "扣底"},
    {"Button", IDC_PLAY, kText, 0, 210, 240, 32, 15, "出牌"},
    {"Button", IDC_PASS, kText, 0, 210, 240, 32, 15, "不反"},
    {"Button", IDC_NO_CALL, kText, 0, 210, 240, 32, 15, "不叫"},
    {"Button", IDC_CALL_AGAIN, kText, 0, 210, 240, 32, 15, "再叫"},
    {"Button", IDC_CALL_MODE_A, kText, 0, 250, 240, 35, 15, "模式一"},
    {"Button", IDC_CALL_MODE_B, kText, 0, 250, 240, 35, 15, "模式二"},
    {"Button", IDC_VIEW_BOTTOM, kText, 0, 400, 340, 25, 12, "看底"},
    {"Button", IDC_WON_POINTS, kText, 0, 425, 340, 25, 12, "分牌"},
    {"Button", IDC_LAST_TRICK, kText, 0, 450, 340, 25, 12, "上轮"},
    {"Button", IDC_ASK_WATCH, kText, 0, 33, 340, 32, 13, "看牌"},
    {"Button", IDC_AUTO_PLAY, kText, 0, 33, 340, 32, 13, "托管"},
    {"Button", IDC_AUTO_PLAY_OFF, kText, 0, 0, 0, 32, 13, "取消托管"},
    {"Button", IDC_SCREENSHOT, kText, 0, 1, 340, 32, 13, "截图"},
    {"Button", static_cast<int>(IDC_CALL_HEART_FIVE), kPicture, 0, 260, 200, 14, 18, ""},
    {"Button", static_cast<int>(IDC_CALL_DIAMOND_FIVE), kPicture, 0, 275, 200, 14, 18, ""},
    {"Button", static_cast<int>(IDC_CALL_BIG_JOKER), kPicture, 0, 290, 200, 14, 18, ""},
    {"Button", static_cast<int>(IDC_CALL_SMALL_JOKER), kPicture, 0, 305, 200, 14, 18, ""},
    {"Button", static_cast<int>(IDC_CALL_SPADES), kPicture, 0, 320, 200, 14, 18, ""},
    {"Button", static_cast<int>(IDC_CALL_HEARTS), kPicture, 0, 335, 200, 14, 18, ""},
    {"Button", static_cast<int>(IDC_CALL_DIAMONDS), kPicture, 0, 350, 200, 14, 18, ""},
    {"Button", static_cast<int>(IDC_CALL_CLUBS), kPicture, 0, 365, 200, 14, 18, ""},
};

// Several buttons share the place 210, 240 and would cover each other if shown without being
// moved. The view itself also lacks WS_VISIBLE and must be shown.
const DialogTemplate kTableView{IDD_TABLE_VIEW, WS_CHILD | DS_SETFONT, 0, 0, 0, 480, 360, "", "宋体", 9,
                                kTableItems, std::size(kTableItems), nullptr};

struct Registrar {
    Registrar() {
        static const DialogTemplate* const all[] = {&kTableView};
        RegisterDialogTemplates(nullptr, all, std::size(all));
    }
};
// Its constructor does the registration, so it has to follow kTableView, which must be initialized
// first.
Registrar g_registrar;

}  // namespace
