// The table pane's screenshot command: the screen saved as a JPEG file in the program's temp folder,
// and the chat told where it went.
#include <unistd.h>

#include <ctime>
#include <string>

#include "app/chat_hooks.h"
#include "app/chat_link_hooks.h"
#include "app/chat_messages.h"
#include "app/game_app.h"
#include "app/main_frame.h"
#include "table/screenshot.h"
#include "table/table_view.h"

namespace {

constexpr int kJpegQuality = 75;

// The folder as a link target: absolute, ending in '/', behind "file://".
std::string FolderLink(const CString& folder) {
    std::string path = folder.GetString();
    if (path.empty() || path[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) path = std::string(cwd) + "/" + path;
    }
    if (path.empty() || path.back() != '/') path += '/';
    return "file://" + path;
}

void Append(CWnd* pane, const std::string& text) {
    if (pane && pane->GetSafeHwnd())
        pane->SendMessage(WM_CHAT_APPEND, reinterpret_cast<WPARAM>(text.c_str()), 0);
}

}  // namespace

void CTableView::OnScreenshot() {
    CGameApp* app = GetGameApp();
    if (!app) return;
    time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    // The temp folder is made when missing.
    CString folder = app->GetTempDir();
    CString name = ScreenshotFileName(app->GetGameName(), app->GetUserId(), local);
    CString path = folder + name + ".jpg";
    BOOL saved = SaveScreenAsJpeg(path, kJpegQuality);

    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    CChatHooks* chat = frame ? frame->GetChatView() : nullptr;
    CWnd* pane = dynamic_cast<CWnd*>(chat);
    char line[512];
    if (!saved) {
        snprintf(line, sizeof line, "<c=255>[系统]：<c=%d>游戏截图保存失败\r\n", 0xFF0000);
        Append(pane, line);
        return;
    }
    snprintf(line, sizeof line, "<c=255>[系统]：<c=%d>游戏截图已保存到", 0xFF0000);
    Append(pane, line);
    if (auto* links = dynamic_cast<CChatLinkHooks*>(chat)) links->AddLinkLine(("<e=l>" + FolderLink(folder)).c_str());
    snprintf(line, sizeof line, "<c=%d>%s.jpg\r\n", 0x800000, name.GetString());
    Append(pane, line);
}
