#include "res/popup_dialogs.h"

#include <iterator>

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kPopup = WS_POPUP | DS_SETFONT;
constexpr DWORD kPopupEx = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;

// The picture and the question on the left, the name at the top, the links at the bottom right.
constexpr DialogItemTemplate kQuitItems[] = {
    {WC_STATIC, IDC_QUIT_PICTURE, kChild | SS_BITMAP, 0, 5, 5, 22, 22, nullptr},
    {WC_STATIC, -1, kChild | SS_LEFT | SS_NOPREFIX, 0, 5, 32, 24, 20, "请求\r\n退出"},
    {WC_STATIC, IDC_QUIT_NAME, kChild | SS_LEFT | SS_NOPREFIX | SS_NOTIFY, 0, 32, 5, 96, 10, ""},
    // Read-only text that wraps: a static (the platform's edit keeps one line).
    {WC_STATIC, IDC_QUIT_REASON, kChild | SS_LEFT | SS_NOPREFIX, 0, 32, 17, 96, 32, ""},
    {WC_STATIC, IDC_QUIT_AGREE, kChild | SS_LEFT | SS_NOTIFY, 0, 76, 55, 18, 10, "同意"},
    {WC_STATIC, IDC_QUIT_REFUSE, kChild | SS_LEFT | SS_NOTIFY, 0, 104, 55, 18, 10, "拒绝"},
};

constexpr DialogItemTemplate kWatchItems[] = {
    {WC_STATIC, IDC_WATCH_PICTURE, kChild | SS_BITMAP, 0, 5, 5, 22, 22, nullptr},
    {WC_STATIC, -1, kChild | SS_LEFT | SS_NOPREFIX, 0, 5, 30, 24, 20, "请求\r\n看牌"},
    {WC_STATIC, IDC_WATCH_NAME, kChild | SS_LEFT | SS_NOPREFIX | SS_NOTIFY, 0, 32, 8, 70, 10, ""},
    {WC_STATIC, IDC_WATCH_AGREE, kChild | SS_LEFT | SS_NOTIFY, 0, 46, 36, 18, 10, "同意"},
    {WC_STATIC, IDC_WATCH_REFUSE, kChild | SS_LEFT | SS_NOTIFY, 0, 76, 36, 18, 10, "拒绝"},
};

const DialogTemplate kQuitAsk{IDD_QUIT_ASK_POPUP, kPopup, kPopupEx, 0, 0, 133, 70, "", "宋体", 9,
                              kQuitItems, std::size(kQuitItems), nullptr};
const DialogTemplate kWatchAsk{IDD_WATCH_ASK_POPUP, kPopup, kPopupEx, 0, 0, 107, 53, "", "宋体", 9,
                               kWatchItems, std::size(kWatchItems), nullptr};

struct Registrar {
    Registrar() {
        static const DialogTemplate* const all[] = {&kQuitAsk, &kWatchAsk};
        RegisterDialogTemplates(nullptr, all, std::size(all));
    }
};
Registrar g_registrar;

}  // namespace
