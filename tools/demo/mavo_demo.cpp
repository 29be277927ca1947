// Small demonstrations of the client's pieces in real windows.
//
//   mavo_demo countdown [--seconds N] [--style S] [--text TEXT] [--single] [--screenshot FILE.png]
//   mavo_demo menu [--look classic|flat] [--screenshot FILE.png]
//   mavo_demo buttons [--screenshot FILE.png]
//   mavo_demo popup [--at-ms N] [--screenshot FILE.png]
//   mavo_demo chat [--screenshot FILE.png]
//   mavo_demo players|popup-quit|popup-watch [--screenshot FILE.png]
//   mavo_demo controls [--screenshot FILE.png]
//   mavo_demo browser URL [--screenshot FILE.png]
//   mavo_demo operate|quit|settings|details [--screenshot FILE.png]
//   mavo_demo advert [--screenshot FILE.png]
//
// "countdown" shows a countdown message box on the screen (GTK on X11) and prints which button ended
// it and the seconds that were left. "menu" opens the player list's row menu, "buttons" shows flat
// buttons in each state and an emoticon row, "popup" lets a slide-in popup rise at the work area's
// bottom right, "controls" shows every standard control of the platform in one window with a tooltip
// and an open popup menu, "chat" the chat pane with its lines, a link, emoticons and the open
// emoticon picker, "browser" shows a web page through the HTML view. A scene given --screenshot
// writes it and exits by itself. Without an X display the demo says so and exits with status 3.
// "advert" shows the advert pane with a page of a loopback server of its own.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/countdown_box.h"
#include "app/sound_player.h"
#include "platform/base/gbk.h"
#include "platform/base/path.h"
#include "platform/display/gtk.h"
#include "platform/skin/skin.h"
#include "tools/demo/advert_scene.h"
#include "tools/demo/browser_demo.h"
#include "tools/demo/buttons_scene.h"
#include "tools/demo/chat_scene.h"
#include "tools/demo/menu_scene.h"
#include "tools/demo/operate_scenes.h"
#include "tools/demo/players_scene.h"
#include "tools/demo/popup_scene.h"
#include "tools/demo/controls_scene.h"

namespace {

struct Options {
    int seconds = kCountdownDefaultSeconds;
    int style = kCountdownStyleInformationCancel;
    std::string text = "对方已离开游戏，本局结束。\n窗口将在倒计时结束后自动关闭。";
    bool single = false;
    std::string screenshot;
};

int Usage() {
    fprintf(stderr,
            "usage: mavo_demo countdown [--seconds N] [--style S] [--text TEXT] [--single] "
            "[--screenshot FILE.png]\n"
            "       mavo_demo menu [--look classic|flat] [--screenshot FILE.png]\n"
            "       mavo_demo buttons [--screenshot FILE.png]\n"
            "       mavo_demo popup [--at-ms N] [--screenshot FILE.png]\n"
            "       mavo_demo chat [--screenshot FILE.png]\n"
            "       mavo_demo players|popup-quit|popup-watch [--screenshot FILE.png]\n"
            "       mavo_demo controls [--screenshot FILE.png]\n"
            "       mavo_demo operate|quit|settings|details [--screenshot FILE.png]\n"
            "       mavo_demo advert [--screenshot FILE.png]\n");
    return 2;
}

// The options of the control scenes.
struct SceneOptions {
    std::string look = "classic";
    int atMs = 250;
    std::string screenshot;
};

bool ParseSceneOptions(int argc, char** argv, SceneOptions* options) {
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc) return false;
        std::string value = argv[++i];
        if (arg == "--look" && (value == "classic" || value == "flat"))
            options->look = value;
        else if (arg == "--at-ms")
            options->atMs = atoi(value.c_str());
        else if (arg == "--screenshot")
            options->screenshot = value;
        else
            return false;
    }
    return true;
}

bool ParseOptions(int argc, char** argv, Options* options) {
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char** out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (arg == "--seconds" && value(&v)) {
            options->seconds = atoi(v);
        } else if (arg == "--style" && value(&v)) {
            options->style = atoi(v);
        } else if (arg == "--text" && value(&v)) {
            options->text = Utf8ToGbk(v);  // the system's texts are GBK
        } else if (arg == "--single") {
            options->single = true;
        } else if (arg == "--screenshot" && value(&v)) {
            options->screenshot = v;
        } else {
            return false;
        }
    }
    return true;
}

// The screenshot is taken from a timer of the box's thread once the box has been on the screen a
// moment, so the demo needs no second thread.
CCountdownMsgBox* g_box = nullptr;
std::string g_screenshot;
UINT_PTR g_shotTimer = 0;

void TakeScreenshot(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_box || !g_box->GetSafeHwnd() || !g_box->IsWindowVisible()) return;
    KillTimer(nullptr, g_shotTimer);
    if (DisplayBackend* display = GetGtkDisplay()) display->Flush();
    if (SaveGtkWindowPng(g_box->GetSafeHwnd(), g_screenshot))
        printf("screenshot %s\n", g_screenshot.c_str());
    else
        fprintf(stderr, "mavo_demo: the screenshot could not be taken\n");
    fflush(stdout);
}

int RunCountdown(const Options& options) {
    if (!StartGtkDisplay()) {
        fprintf(stderr,
                "mavo_demo: no X display to show the box on (set DISPLAY, or run it under "
                "xvfb-run -a)\n");
        return 3;
    }
    InstallResourceSoundPlayer();
    std::string skin = GetModuleFolder() + "skins/skin1/skin.ini";
    SkinLoad(skin.c_str(), 1);
    SetCountdownBoxTitle("Tarvel");

    CCountdownMsgBox box(nullptr);
    box.SetText(options.text.c_str());
    box.SetCountdown(options.seconds);
    box.SetIconType(options.style);
    box.SetSingleButton(options.single ? TRUE : FALSE);
    box.SetDefaultOk(TRUE);
    if (!options.screenshot.empty()) {
        g_box = &box;
        g_screenshot = options.screenshot;
        g_shotTimer = SetTimer(nullptr, 0, 500, TakeScreenshot);
    }
    INT_PTR result = box.DoModal();
    g_box = nullptr;
    printf("result=%s seconds_left=%d\n", result == IDOK ? "OK" : result == IDCANCEL ? "Cancel" : "none",
           box.GetCountdown());
    fflush(stdout);
    SkinUnload();
    StopGtkDisplay();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    if (strcmp(argv[1], "countdown") == 0) {
        Options options;
        if (!ParseOptions(argc, argv, &options)) return Usage();
        return RunCountdown(options);
    }
    if (strcmp(argv[1], "controls") == 0) return RunControlsScene(argc, argv);
    if (strcmp(argv[1], "browser") == 0) return RunBrowserDemo(argc, argv);
    SceneOptions scene;
    if (!ParseSceneOptions(argc, argv, &scene)) return Usage();
    if (strcmp(argv[1], "menu") == 0) return RunMenuScene(scene.look == "flat", scene.screenshot);
    if (strcmp(argv[1], "buttons") == 0) return RunButtonsScene(scene.screenshot);
    if (strcmp(argv[1], "popup") == 0) return RunPopupScene(scene.atMs, scene.screenshot);
    if (strcmp(argv[1], "chat") == 0) return RunChatScene(scene.screenshot);
    if (strcmp(argv[1], "operate") == 0) return RunOperateScene(scene.screenshot);
    if (strcmp(argv[1], "quit") == 0) return RunQuitScene(scene.screenshot);
    if (strcmp(argv[1], "settings") == 0) return RunSettingsScene(scene.screenshot);
    if (strcmp(argv[1], "details") == 0) return RunDetailsScene(scene.screenshot);
    if (strcmp(argv[1], "players") == 0) return RunPlayersScene(scene.screenshot);
    if (strcmp(argv[1], "popup-quit") == 0) return RunAskPopupScene(true, scene.screenshot);
    if (strcmp(argv[1], "popup-watch") == 0) return RunAskPopupScene(false, scene.screenshot);
    if (strcmp(argv[1], "advert") == 0) return RunAdvertScene(scene.screenshot);
    return Usage();
}
