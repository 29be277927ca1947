#include "res/frame_dialogs.h"

#include <iterator>

#include "platform/user/controls.h"

namespace {

constexpr DWORD kForm = WS_CHILD | DS_SETFONT | DS_CONTROL;

// Panes: sized by the frame's splitters, so the template's size is only the form's logical size.
// The advert pane's page takes the place of its hidden static control.
constexpr DialogItemTemplate kScoreItems[] = {
    {WC_STATIC, IDC_ADVERT_PAGE, WS_CHILD | SS_LEFT, 0, 0, 0, 120, 80, ""},
};
const DialogTemplate kScore{IDD_SCORE_VIEW, kForm, 0, 0, 0, 120, 80, nullptr, "宋体", 9, kScoreItems,
                            std::size(kScoreItems), nullptr};
const DialogTemplate kPlayer{IDD_PLAYER_VIEW, kForm, 0, 0, 0, 120, 80, nullptr, "宋体", 9, nullptr, 0, nullptr};
// The chat display: visible child, vertical scroll bar, tab stop, multi-line; the pane lays it out.
constexpr DialogItemTemplate kChatItems[] = {
    {"RICHEDIT", 1005, 0x50210004, 0, 0, 0, 120, 66, ""},
};
const DialogTemplate kChat{IDD_CHAT_VIEW, kForm, 0, 0, 0, 120, 80, nullptr, "宋体", 9, kChatItems,
                           std::size(kChatItems), nullptr};
const DialogTemplate kChat2{IDD_CHAT_VIEW2, kForm, 0, 0, 0, 120, 80, nullptr, "宋体", 9, nullptr, 0, nullptr};
// A bar of no height: only its after-creation colour shows, in its bottom rows.
const DialogTemplate kBar{IDD_MAIN_DIALOG_BAR, WS_CHILD | DS_SETFONT, 0, 0, 0, 300, 0, nullptr, "宋体", 9, nullptr,
                          0, nullptr};

struct Registrar {
    Registrar() {
        static const DialogTemplate* const all[] = {&kScore, &kPlayer, &kChat, &kChat2, &kBar};
        RegisterDialogTemplates(nullptr, all, std::size(all));
    }
};
Registrar g_registrar;

}  // namespace
