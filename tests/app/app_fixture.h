// Pieces the app tests share: a fixture whose program and runtime folders are a temp folder's, and a
// pump for the calling thread's queue.
#pragma once

#include <gtest/gtest.h>

#include "platform/base/path.h"
#include "platform/ipc/ipc.h"
#include "platform/user/user.h"
#include "tests/app/config_home.h"

// The program folder (and so the game's settings file) and the runtime folder are a temp folder's.
class AppFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetModuleFolderOverride(m_folder.Path().c_str());
        m_runtime.Set(m_folder.Path().c_str());
    }
    void TearDown() override {
        // A window the communication thread exposed ties the link to this test's runtime folder.
        ShutdownWindowIpc();
        SetModuleFolderOverride(nullptr);
    }

    TempFolder m_folder;
    ScopedEnv m_runtime{"XDG_RUNTIME_DIR", nullptr};
};

// Handles what the calling thread's queue holds; bounded, so a window that keeps posting cannot hang.
inline void PumpMessages() {
    MSG msg;
    for (int i = 0; i < 1000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}
