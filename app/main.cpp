// mavo: the game client. The lobby starts it with the session's field text as its one argument. It
// shows real windows when an X display is there (and MAVO_HEADLESS is not set), else it runs headless.
#include <cstdlib>
#include <memory>

#include "app/game_app.h"
#include "app/main_frame_dialogs.h"
#include "app/main_frame_panes.h"
#include "app/mavo_app.h"
#include "app/sound_player.h"
#include "app/window_dpi.h"
#include "platform/display/gtk.h"
#include "platform/display/gtk_web_engine.h"
#include "platform/display/headless.h"
#include "platform/ipc/ipc.h"
#include "panes/chat_view.h"
#include "panes/chat_view2.h"
#include "panes/operate_view.h"
#include "panes/player_info_dlg.h"
#include "panes/quit_request_dlg.h"
#include "panes/settings_dlg.h"
#include "panes/player_view.h"
#include "platform/user/web_engine.h"
#include "rules/mavo_rules.h"
#include "table/table_view.h"
#include "table/table_view2.h"

CMavoRules* g_pMavoRules = nullptr;

int main(int argc, char** argv) {
    SetProcessArguments(argc, argv);
    const char* headless = getenv("MAVO_HEADLESS");
    bool gtk = !(headless && *headless && *headless != '0') && StartGtkDisplay() != nullptr;
    std::unique_ptr<HeadlessDisplay> screenless;
    if (!gtk) {
        screenless = std::make_unique<HeadlessDisplay>();
        SetDisplayBackend(screenless.get());
    }
    SetInteractive(gtk ? TRUE : FALSE);
    ConnectScreenDpiToDisplay();
    // The browser views' own command schemes are answered by whatever web engine shows their pages, so
    // a command a view missed never goes to the network.
    for (const char* scheme : {"kvoold", "kvonew", "kvoapp"}) RegisterLocalUrlScheme(scheme);
    // Real windows show the panes' pages; headless ones leave them empty.
    if (gtk) InstallGtkWebEngine();
    InstallResourceSoundPlayer();
    MAIN_FRAME_PANES panes;
    panes.tableView = RUNTIME_CLASS(CTableView);
    panes.operateView = RUNTIME_CLASS(COperateView);
    panes.scorePanel = RUNTIME_CLASS(CTableView2);
    panes.playerView = RUNTIME_CLASS(CPlayerView);
    panes.chatView = RUNTIME_CLASS(CChatView);
    panes.chatFallback = RUNTIME_CLASS(CChatView2);
    SetMainFramePanes(panes);
    MAIN_FRAME_DIALOGS dialogs;
    dialogs.quitRequest = RUNTIME_CLASS(CQuitRequestDlg);
    dialogs.settings = RUNTIME_CLASS(CSettingsDlg);
    dialogs.details = RUNTIME_CLASS(CPlayerInfoDlg);
    SetMainFrameDialogs(dialogs);
    int code = 0;
    {
        // The program-wide objects, in this order; gone before anything below runs.
        CMavoRules rules = MakeStandardMavoRules();
        g_pMavoRules = &rules;
        CMavoApp app;
        app.SetTableViewClass(RUNTIME_CLASS(CTableView));
        code = AfxWinMain(argc, argv);
        g_pMavoRules = nullptr;
    }
    // A restart is started only once the application object has gone, never from a static destructor.
    PENDING_RELAUNCH& relaunch = PendingRelaunch();
    if (relaunch.wanted) StartProgram(relaunch.program, relaunch.commandLine);
    ShutdownWindowIpc();
    if (gtk) UninstallGtkWebEngine();
    if (gtk) StopGtkDisplay();
    if (screenless) SetDisplayBackend(nullptr);
    return code;
}
