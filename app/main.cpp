// mavo: the game client. The lobby starts it with the session's field text as its one argument. It
// shows real windows when an X display is there (and MAVO_HEADLESS is not set), else it runs headless.
#include <cstdlib>
#include <memory>

#include "app/game_app.h"
#include "app/mavo_app.h"
#include "app/sound_player.h"
#include "app/window_dpi.h"
#include "platform/display/gtk.h"
#include "platform/display/headless.h"
#include "platform/ipc/ipc.h"
#include "platform/user/web_engine.h"
#include "rules/mavo_rules.h"
#include "table/table_view.h"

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
    InstallResourceSoundPlayer();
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
    if (gtk) StopGtkDisplay();
    if (screenless) SetDisplayBackend(nullptr);
    return code;
}
