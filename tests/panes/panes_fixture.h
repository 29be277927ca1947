// The operate pane's tests: a seated session (tests/support/notify_seeds.h: own user 102 in chair 2 of
// table 4) in a game application whose request sender is scripted, on the headless display, with the
// program and configuration folders in temp folders and the generated skins installed there; and a
// second thread that drives a modal dialog as a player would.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/game_requester.h"
#include "app/mavo_app.h"
#include "platform/base/path.h"
#include "platform/display/headless.h"
#include "platform/ipc/ipc.h"
#include "platform/skin/skin.h"
#include "tests/app/config_home.h"
#include "tests/support/notify_seeds.h"
#include "tests/support/scripted_sender.h"

class CPanesTestApp : public CMavoApp {
public:
    ScriptedSender<CGameRequester> requester;
    CGameRequester* GetRequester() override { return &requester; }
    void SetMainWindow(CWnd* window) { m_pMainWnd = window; }
    // The REQ_QUIT_ASK records sent so far.
    std::vector<Sent> QuitAsks() const {
        std::vector<Sent> asks;
        for (const Sent& s : requester.sent)
            if (s.id == REQ_QUIT_ASK) asks.push_back(s);
        return asks;
    }

protected:
    CGameConnection* GetConnection() override { return &requester; }
};

class PanesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetModuleFolderOverride(m_folder.Path().c_str());
        m_runtime.Set(m_folder.Path().c_str());
        SESSION_ARGS args;
        args.userId = 102;
        args.tableNo = 4;
        args.chairNo = 2;
        m_app.GetRoster().SetSession(args);
        std::vector<BYTE> snapshot = SeedLobbySnapshot();
        ASSERT_TRUE(m_app.GetRoster().LoadLobbySnapshot(snapshot.data(), snapshot.size()));
    }
    void TearDown() override {
        Pump();
        SkinUnload();
        ShutdownWindowIpc();
        SetModuleFolderOverride(nullptr);
    }
    // Installs the generated skins in the program folder and loads the first one.
    void LoadSkins() {
        std::filesystem::copy(RES_GENERATED "/skin", m_folder.Path() + "/skins",
                              std::filesystem::copy_options::recursive);
        ASSERT_EQ(m_app.GetSkinManager()->Load(), 1);
    }
    static void Pump() {
        MSG msg;
        for (int guard = 0; guard < 10000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
            if (msg.hwnd && CWnd::WalkPreTranslateTree(::GetAncestor(msg.hwnd, GA_ROOT), &msg)) continue;
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    CRoundState& State() { return m_app.GetRoundState(); }

    ScopedHeadlessDisplay m_display;
    TempFolder m_folder;
    ScopedEnv m_runtime{"XDG_RUNTIME_DIR", nullptr};
    TempFolder m_config;
    ScopedEnv m_configHome{"XDG_CONFIG_HOME", m_config.Path().c_str()};
    CPanesTestApp m_app;
};

// Waits on a second thread for a visible top-level window with `caption`, then runs `player` with it
// there (which talks to the dialog through posted and sent messages only). Joined when destroyed.
class ModalPlayer {
public:
    ModalPlayer(const char* caption, std::function<void(HWND)> player)
        : m_caption(caption), m_player(std::move(player)), m_thread([this] { Run(); }) {}
    ~ModalPlayer() {
        m_stop = true;
        m_thread.join();
    }
    bool Found() const { return m_found; }

    // Posts a button click as the dialog manager sends it.
    static void Click(HWND dialog, int id) {
        ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
    }
    static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

private:
    void Run() {
        for (int i = 0; i < 2500 && !m_stop; ++i) {
            HWND window = ::FindWindow(nullptr, m_caption.c_str());
            if (window && ::IsWindowVisible(window)) {
                m_found = true;
                m_player(window);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::string m_caption;
    std::function<void(HWND)> m_player;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_found{false};
    std::thread m_thread;
};
