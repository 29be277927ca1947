/*
 * Shows the operate pane and its dialogs, each scene standing on a CSceneApp that starts the
 * display, seats a session and loads the skin. The quit and settings dialogs are modal, so
 * RunModalScene works them from a timer. The pane and the details dialog are modeless, and their
 * scenes pump messages themselves until the timer sets a flag or the window goes away. Each scene
 * declares its CSceneApp first, so the skin and the display are released after everything else in
 * it.
 */
#include "tools/demo/operate_scenes.h"

#include <cstdio>
#include <cstring>

#include "app/mavo_app.h"
#include "app/sound_player.h"
#include "panes/operate_view.h"
#include "panes/player_info_dlg.h"
#include "panes/quit_request_dlg.h"
#include "panes/settings_dlg.h"
#include "platform/afx/frame_wnd.h"
#include "platform/base/path.h"
#include "platform/skin/skin.h"
#include "tools/demo/scene_support.h"

namespace {

// The default skin, whatever the program folder's settings file names: a scene neither reads nor
// writes that file.
class CSceneSkins : public CMavoSkinManager {
public:
    bool UseDefaultSkin() {
        m_currentPath = GetModuleFolder() + "skins/skin1/skin.ini";
        // Only a result of 1 counts as loaded.
        return SkinLoad(m_currentPath.c_str(), 1) == 1;
    }
};

class CSceneMavoApp : public CMavoApp {
public:
    // Code that asks the app for its skin manager gets the same object on which Start loads the
    // skin.
    CSkinManager* GetSkinManager() override { return &skins; }
    CSceneSkins skins;
};

// What every scene stands on: the display, a seated session in chair 2 and the default skin.
class CSceneApp {
public:
    bool Start() {
        if (!StartSceneDisplay()) return false;
        SESSION_ARGS args;
        args.userId = 102;
        args.tableNo = 4;
        args.chairNo = 2;
        m_app.GetRoster().SetSession(args);
        // A missing skin is only reported: the scene still runs, and Start still returns true.
        if (!m_app.skins.UseDefaultSkin()) fprintf(stderr, "mavo_demo: the default skin is missing\n");
        m_started = true;
        return true;
    }
    ~CSceneApp() {
        // After a failed Start neither the skin nor the display is up, so there is nothing to
        // undo.
        if (!m_started) return;
        SkinUnload();
        StopSceneDisplay();
    }
    CMavoApp& App() { return m_app; }

private:
    CSceneMavoApp m_app;
    bool m_started = false;
};

// Runs a modal dialog; with a screenshot path, shoots it once it shows and then cancels it.
int RunModalScene(CDialog& dialog, const char* caption, const std::string& screenshot) {
    int status = 0;
    CSceneTimer timer;
    if (!screenshot.empty()) {
        // The timer must be running before DoModal, which returns only when the dialog closes.
        // Each tick looks for a visible window with this caption and tries again if there is none,
        // so `caption` has to match the dialog's title.
        timer.Start(400, [&] {
            HWND window = ::FindWindow(nullptr, caption);
            if (!window || !::IsWindowVisible(window)) return true;
            // A failed picture changes the status but the dialog is still cancelled, so the scene
            // ends either way.
            if (!SaveSceneShot(window, screenshot)) status = 1;
            ::PostMessage(window, WM_COMMAND, IDCANCEL, 0);
            return false;
        });
    }
    // A negative result means the dialog could not be shown; being cancelled is a normal end.
    if (dialog.DoModal() < 0) status = 1;
    timer.Stop();
    return status;
}

}  // namespace

int RunOperateScene(const std::string& screenshot) {
    CSceneApp scene;
    if (!scene.Start()) return 3;
    auto* frame = new CFrameWnd;
    if (!frame->Create(nullptr, "Tarvel - operate", WS_OVERLAPPEDWINDOW,
                       CRect(60, 60, 60 + kOperateSceneWidth, 60 + kOperateSceneHeight)))
        return 1;
    CRect client;
    frame->GetClientRect(&client);
    auto* pane = new COperateView;
    if (!pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, frame, AFX_IDW_PANE_FIRST, nullptr)) {
        frame->DestroyWindow();
        return 1;
    }
    // Leaves a one-pixel margin of the frame on every side: a client area of 290 by 40 gives a
    // pane of 288 by 38.
    pane->MoveWindow(1, 1, client.Width() - 2, client.Height() - 2);
    pane->LoadSkin();
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    HWND window = frame->GetSafeHwnd();
    int status = 0;
    bool done = false;
    CSceneTimer timer;
    if (!screenshot.empty()) {
        timer.Start(400, [&] {
            if (!SaveSceneShot(window, screenshot)) status = 1;
            done = true;
            return false;
        });
    }
    // Ends on the picture, on the closing of the frame, or on a quit message, for which
    // AfxPumpMessage returns false. Without a screenshot path the timer is not started and `done`
    // stays false.
    while (!done && ::IsWindow(window))
        if (!AfxPumpMessage()) break;
    timer.Stop();
    if (::IsWindow(window)) ::DestroyWindow(window);
    return status;
}

int RunQuitScene(const std::string& screenshot) {
    CSceneApp scene;
    if (!scene.Start()) return 3;
    // Index 2 is the chair CSceneApp seats the session in, so the request counts as the own
    // player's.
    scene.App().GetRoundState().Snapshot().quitAskCounts[2] = 1;
    CQuitRequestDlg dialog;
    return RunModalScene(dialog, "请求退出", screenshot);
}

int RunSettingsScene(const std::string& screenshot) {
    CSceneApp scene;
    if (!scene.Start()) return 3;
    GAMESET_BLOCK block{1, kDefaultBankerColor, 0, 1, 0};
    // The dialog is given the block's address, so the block is declared first and outlives it.
    CSettingsDlg dialog(&block, nullptr);
    return RunModalScene(dialog, "设置", screenshot);
}

int RunDetailsScene(const std::string& screenshot) {
    CSceneApp scene;
    if (!scene.Start()) return 3;
    auto* dialog = new CPlayerInfoDlg;
    if (!dialog->CreateDetails(nullptr)) {
        delete dialog;
        return 1;
    }
    USER_RECORD record{};
    record.userId = 101;
    SetFieldText(record.userName, "东方不败");
    SetFieldText(record.nickname, "小明");
    SetFieldText(record.levelTitle, "高手");
    SetFieldText(record.watchedName, "");
    record.silver = 12800;
    record.score = 365;
    record.experienceMinutes = 1200;
    record.netSpeed = 2;
    record.wins = 30;
    record.losses = 8;
    record.draws = 2;
    record.disconnects = 1;
    record.friendFlag = 1;
    dialog->SetUserRecord(record);
    // SWP_NOSIZE makes the two zeros for width and height ignored; only the position changes.
    dialog->SetWindowPos(nullptr, 60, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dialog->ShowWindow(SW_SHOW);
    dialog->UpdateWindow();
    HWND window = dialog->GetSafeHwnd();
    int status = 0;
    bool done = false;
    CSceneTimer timer;
    if (!screenshot.empty()) {
        timer.Start(400, [&] {
            if (!SaveSceneShot(window, screenshot)) status = 1;
            done = true;
            return false;
        });
    }
    // Until the shot, or until the player closes it (it only hides).
    while (!done && ::IsWindow(window) && ::IsWindowVisible(window))
        if (!AfxPumpMessage()) break;
    timer.Stop();
    // A closed dialog is merely hidden and its window still exists, so it is destroyed here in
    // that case too.
    if (::IsWindow(window)) ::DestroyWindow(window);
    return status;
}
