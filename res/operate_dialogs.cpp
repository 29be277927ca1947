/*
 * Holds the layouts of four windows as constant tables and makes them known to the dialog code.
 * Each template points to its item array and takes the item count from it, so adding a row needs
 * no other change. A static object registers the templates before main runs, and the accessors at
 * the end return references to those same objects.
 */
#include "res/operate_dialogs.h"

#include <iterator>

#include "res/frame_dialogs.h"

namespace {

constexpr DWORD kPush = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
// SS_NOPREFIX shows an ampersand as it is; without it, one in a player's name would vanish and
// underline the next letter.
constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
// DS_CENTER places the dialog, so the zero position in the templates does not matter. DS_SETFONT
// makes the font name and size count.
constexpr DWORD kModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;

// The pane lays its buttons out whenever it is sized; these places only hold them until then.
constexpr DialogItemTemplate kOperateItems[] = {
    {WC_BUTTON, IDC_OPERATE_RULES, kPush, 0, 4, 4, 26, 14, "规则"},
    {WC_BUTTON, IDC_OPERATE_SETTINGS, kPush, 0, 34, 4, 26, 14, "设置"},
    {WC_BUTTON, IDC_OPERATE_RESERVED, kPush | WS_DISABLED, 0, 64, 4, 26, 14, ""},
    {WC_BUTTON, IDC_OPERATE_CLOSE, kPush, 0, 94, 4, 26, 14, "关闭"},
};
// A child without WS_VISIBLE stays hidden until it is shown. DS_CONTROL lets the Tab key move
// between its buttons and those of the parent dialog.
const DialogTemplate kOperate{IDD_OPERATE_VIEW, WS_CHILD | DS_SETFONT | DS_CONTROL, 0, 0, 0, 120, 25, nullptr,
                              "宋体", 9, kOperateItems, std::size(kOperateItems), nullptr};

// The dialog moves its three buttons to their pixel places when it starts.
constexpr DialogItemTemplate kQuitItems[] = {
    {WC_STATIC, IDC_QUIT_TEXT, kLabel, 0, 12, 8, 198, 24,
     "游戏还没有结束，强行退出要扣分，还要扣银子。\r\n您也可以请求其他玩家同意您退出，请写下原因："},
    {WC_EDIT, IDC_QUIT_REASON, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 12, 36, 198, 14,
     ""},
    {WC_BUTTON, IDC_QUIT_ASK, kPush, 0, 16, 83, 55, 17, "请求退出"},
    {WC_BUTTON, IDOK, kPush, 0, 86, 83, 53, 17, "强行退出"},
    {WC_BUTTON, IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 153, 83, 53, 17, "继续游戏"},
};
// The default button is IDCANCEL, so Enter continues the game instead of forcing the quit. The
// buttons' template places end at 83 + 17 = 100, past the height of 86, so they are cut off until
// the dialog moves them.
const DialogTemplate kQuit{IDD_QUIT_REQUEST, kModal, 0, 0, 0, 222, 86, "请求退出", "宋体", 9, kQuitItems,
                           std::size(kQuitItems), nullptr};

// The portrait is drawn at (10, 4) pixels, above the first row.
constexpr short kRow0 = 32, kRowStep = 13;
// Gives the top of line n in dialog units: Row(0) is 32 and Row(9) is 149. Labels 10 high leave a
// gap of 3.
constexpr short Row(int n) { return static_cast<short>(kRow0 + kRowStep * n); }
// Two columns of a label and a value, the values starting at 48 and 156 and ending at 112 and 220.
// Labels share the id -1 as nothing looks them up; values start empty and are reached by id. The
// two links need SS_NOTIFY, without which a static reports no clicks.
constexpr DialogItemTemplate kInfoItems[] = {
    {WC_STATIC, -1, kLabel, 0, 8, Row(0), 40, 10, "用户名："},
    {WC_STATIC, IDC_INFO_NAME, kLabel, 0, 48, Row(0), 64, 10, ""},
    {WC_STATIC, -1, kLabel, 0, 116, Row(0), 40, 10, "昵称："},
    {WC_STATIC, IDC_INFO_NICKNAME, kLabel, 0, 156, Row(0), 64, 10, ""},
    {WC_STATIC, -1, kLabel, 0, 8, Row(1), 40, 10, "财富："},
    {WC_STATIC, IDC_INFO_WEALTH, kLabel, 0, 48, Row(1), 64, 10, ""},
    {WC_STATIC, -1, kLabel, 0, 116, Row(1), 40, 10, "银子："},
    {WC_STATIC, IDC_INFO_SILVER, kLabel, 0, 156, Row(1), 64, 10, ""},
    {WC_STATIC, -1, kLabel, 0, 8, Row(2), 40, 10, "等级："},
    {WC_STATIC, IDC_INFO_LEVEL, kLabel, 0, 48, Row(2), 64, 10, ""},
    {WC_STATIC, -1, kLabel, 0, 116, Row(2), 40, 10, "积分："},
    {WC_STATIC, IDC_INFO_SCORE, kLabel, 0, 156, Row(2), 64, 10, ""},
    {WC_STATIC, -1, kLabel, 0, 8, Row(3), 40, 10, "经验："},
    {WC_STATIC, IDC_INFO_EXPERIENCE, kLabel, 0, 48, Row(3), 64, 10, ""},
    {WC_STATIC, -1, kLabel, 0, 116, Row(3), 40, 10, "网速："},
    {WC_STATIC, IDC_INFO_NET_SPEED, kLabel, 0, 156, Row(3), 64, 10, ""},
    {WC_STATIC, -1, kLabel, 0, 8, Row(4), 40, 10, "胜局："},
    {WC_STATIC, IDC_INFO_WINS, kLabel, 0, 48, Row(4), 64, 10, ""},
    {WC_STATIC, -1, kLabel, 0, 116, Row(4), 40, 10, "负局："},
    {WC_STATIC, IDC_INFO_LOSSES, kLabel, 0, 156, Row(4), 64, 10, ""},
    {WC_STATIC, -1, kLabel, 0, 8, Row(5), 40, 10, "和局："},
    {WC_STATIC, IDC_INFO_DRAWS, kLabel, 0, 48, Row(5), 64, 10, ""},
    {WC_STATIC, -1, kLabel, 0, 116, Row(5), 40, 10, "胜率："},
    {WC_STATIC, IDC_INFO_WIN_RATE, kLabel, 0, 156, Row(5), 64, 10, ""},
    {WC_STATIC, -1, kLabel, 0, 8, Row(6), 40, 10, "断线率："},
    {WC_STATIC, IDC_INFO_DISCONNECTS, kLabel, 0, 48, Row(6), 64, 10, ""},
    {WC_STATIC, -1, kLabel, 0, 116, Row(6), 40, 10, "好友："},
    {WC_STATIC, IDC_INFO_FRIEND, kLabel, 0, 156, Row(6), 64, 10, ""},
    {WC_STATIC, -1, kLabel, 0, 8, Row(7), 40, 10, "不欢迎："},
    {WC_STATIC, IDC_INFO_UNWELCOME, kLabel, 0, 48, Row(7), 64, 10, ""},
    {WC_STATIC, -1, kLabel, 0, 8, Row(8), 40, 10, "正在观看："},
    {WC_STATIC, IDC_INFO_WATCHING, kLabel, 0, 48, Row(8), 172, 10, ""},
    {WC_STATIC, IDC_INFO_REFRESH, kLabel | SS_NOTIFY, 0, 156, Row(9) + 4, 24, 10, "刷新"},
    {WC_STATIC, IDC_INFO_CLOSE, kLabel | SS_NOTIFY, 0, 188, Row(9) + 4, 24, 10, "关闭"},
};
// The height follows the rows: Row(10) + 8 is 170, below the links that end at 163.
const DialogTemplate kInfo{IDD_PLAYER_INFO, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT, 0, 0, 0, 226,
                           static_cast<short>(Row(10) + 8), "详细信息", "宋体", 9, kInfoItems,
                           std::size(kInfoItems), nullptr};

constexpr DWORD kCheck = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
// Ids are unique only within one dialog: IDC_SET_NO_BUBBLES equals IDC_INFO_CLOSE (1034) and
// IDC_SET_BANKER_COLOR equals IDC_INFO_NET_SPEED (1046), so look them up in the right window.
constexpr DialogItemTemplate kSettingsItems[] = {
    {WC_BUTTON, IDC_SET_SILENCE, kCheck, 0, 14, 10, 140, 12, "打牌时保持安静"},
    {WC_BUTTON, IDC_SET_REJECT_WATCH, kCheck, 0, 14, 26, 140, 12, "不接受看牌请求"},
    {WC_BUTTON, IDC_SET_SLIDE_SELECT, kCheck, 0, 14, 42, 140, 12, "需要滑动选牌"},
    {WC_BUTTON, IDC_SET_NO_BUBBLES, kCheck, 0, 14, 58, 140, 12, "关闭聊天泡泡"},
    {WC_STATIC, -1, kLabel, 0, 14, 79, 64, 10, "庄家标记颜色："},
    {WC_BUTTON, IDC_SET_BANKER_COLOR, kPush, 0, 80, 76, 30, 14, ""},
    {WC_BUTTON, IDC_SET_DEFAULT_COLOR, kPush, 0, 116, 76, 36, 14, "默认"},
    {WC_BUTTON, IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 30, 102, 50, 15, "确定"},
    {WC_BUTTON, IDCANCEL, kPush, 0, 96, 102, 50, 15, "取消"},
};
const DialogTemplate kSettings{IDD_SETTINGS, kModal, 0, 0, 0, 176, 128, "设置", "宋体", 9, kSettingsItems,
                               std::size(kSettingsItems), nullptr};

struct Registrar {
    Registrar() {
        // A new template must be listed here to be registered. The array is static, so its address
        // stays valid after the constructor returns.
        static const DialogTemplate* const all[] = {&kOperate, &kQuit, &kInfo, &kSettings};
        RegisterDialogTemplates(nullptr, all, std::size(all));
    }
};
// Must stay below the templates: objects in one source file are initialized in order of
// definition.
Registrar g_registrar;

}  // namespace

const DialogTemplate& OperateViewTemplate() {
    return kOperate;
}
const DialogTemplate& QuitRequestTemplate() {
    return kQuit;
}
const DialogTemplate& PlayerInfoTemplate() {
    return kInfo;
}
const DialogTemplate& SettingsTemplate() {
    return kSettings;
}
