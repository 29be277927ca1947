#include "res/popup_dialogs.h"

#include <iterator>

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kPopup = WS_POPUP | DS_SETFONT;
constexpr DWORD kPopupEx = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;

// The picture and the question on the left, the name at the top, the links at the bottom right (a
// dialog unit is 1.5 pixels across and 2 down in the popups' font).
constexpr DialogItemTemplate kQuitItems[] = {
    {WC_STATIC, IDC_QUIT_PICTURE, kChild | SS_BITMAP, 0, 5, 4, 22, 16, nullptr},
    {WC_STATIC, -1, kChild | SS_LEFT | SS_NOPREFIX, 0, 5, 24, 27, 16, "请求\r\n退出"},
    {WC_STATIC, IDC_QUIT_NAME, kChild | SS_LEFT | SS_NOPREFIX | SS_NOTIFY, 0, 33, 3, 93, 8, ""},
    // Read-only text that wraps: a static (the platform's edit keeps one line).
    {WC_STATIC, IDC_QUIT_REASON, kChild | SS_LEFT | SS_NOPREFIX, 0, 33, 12, 96, 27, ""},
    {WC_STATIC, IDC_QUIT_AGREE, kChild | SS_LEFT | SS_NOTIFY, 0, 73, 41, 20, 8, "同意"},
    {WC_STATIC, IDC_QUIT_REFUSE, kChild | SS_LEFT | SS_NOTIFY, 0, 103, 41, 20, 8, "拒绝"},
};

constexpr DialogItemTemplate kWatchItems[] = {
    {WC_STATIC, IDC_WATCH_PICTURE, kChild | SS_BITMAP, 0, 5, 4, 22, 16, nullptr},
    {WC_STATIC, -1, kChild | SS_LEFT | SS_NOPREFIX, 0, 5, 22, 27, 16, "请求\r\n看牌"},
    {WC_STATIC, IDC_WATCH_NAME, kChild | SS_LEFT | SS_NOPREFIX | SS_NOTIFY, 0, 33, 6, 70, 8, ""},
    {WC_STATIC, IDC_WATCH_AGREE, kChild | SS_LEFT | SS_NOTIFY, 0, 43, 27, 20, 8, "同意"},
    {WC_STATIC, IDC_WATCH_REFUSE, kChild | SS_LEFT | SS_NOTIFY, 0, 73, 27, 20, 8, "拒绝"},
};

const DialogTemplate kQuitAsk{IDD_QUIT_ASK_POPUP, kPopup, kPopupEx, 0, 0, 133, 52, "", "宋体", 9,
                              kQuitItems, std::size(kQuitItems), nullptr};
const DialogTemplate kWatchAsk{IDD_WATCH_ASK_POPUP, kPopup, kPopupEx, 0, 0, 107, 40, "", "宋体", 9,
                               kWatchItems, std::size(kWatchItems), nullptr};

struct Registrar {
    Registrar() {
        static const DialogTemplate* const all[] = {&kQuitAsk, &kWatchAsk};
        RegisterDialogTemplates(nullptr, all, std::size(all));
    }
};
Registrar g_registrar;

}  // namespace
