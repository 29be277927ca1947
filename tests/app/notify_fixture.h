// An application on a seated table (tests/support/notify_seeds.h) whose main frame answers recording
// panes, for the notification dispatch tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/mavo_app.h"
#include "app/notify_replay.h"
#include "tests/app/app_fixture.h"
#include "tests/support/notify_seeds.h"
#include "tests/support/recording_panes.h"

// The game's application with a round that runs when the test says so.
class TableApp : public CMavoApp {
public:
    // Replaces the application's own answer, so a test needs no real round to try the rules that
    // hold during one.
    int IsGameRunning() override { return m_running; }
    int m_running = 0;
};

class NotifyTest : public AppFolderTest {
protected:
    void SetUp() override {
        AppFolderTest::SetUp();
        SESSION_ARGS args;
        args.userId = 102;
        args.tableNo = 4;
        args.chairNo = 2;
        // The own seat is chair 2 at table 4. Tests rely on these numbers, for example when chair
        // 1 is expected at seat 2.
        m_app.GetRoster().SetSession(args);
        std::vector<BYTE> snapshot = SeedLobbySnapshot();
        ASSERT_TRUE(m_app.GetRoster().LoadLobbySnapshot(snapshot.data(), snapshot.size()));
        m_app.m_pMainWnd = &m_frame;
    }
    void TearDown() override {
        // m_frame is declared after m_app and so is destroyed first; the application must not keep
        // a pointer to it.
        m_app.m_pMainWnd = nullptr;
        AppFolderTest::TearDown();
    }

    int Notify(int id, const std::vector<BYTE>& body) {
        return ReplayNotification(*m_app.GetNotifyHandler(), id, body.data(), body.size());
    }
    // Passes only the first length bytes of a whole body, so length must not exceed body.size().
    int Notify(int id, const std::vector<BYTE>& body, size_t length) {
        return ReplayNotification(*m_app.GetNotifyHandler(), id, body.data(), length);
    }
    std::vector<BYTE> Seed(int id) {
        for (const NotifySeed& s : NotificationSeeds())
            if (s.id == id) return s.body;
        ADD_FAILURE() << "no seed for " << id;
        return {};
    }
    std::vector<BYTE> Block() {
        BYTE* b = m_app.GetRoundStateBlock();
        return std::vector<BYTE>(b, b + TABLE_SNAPSHOT_SIZE);
    }
    // The raw bytes of the 8 chair records followed by those of the 64 onlookers, for comparing
    // the roster before and after a notification.
    std::vector<BYTE> Roster() {
        std::vector<BYTE> bytes;
        for (int chair = 0; chair < 8; ++chair) {
            const BYTE* r = reinterpret_cast<const BYTE*>(m_app.GetRoster().GetChairRecord(chair));
            bytes.insert(bytes.end(), r, r + sizeof(USER_RECORD));
        }
        for (int i = 0; i < 64; ++i) {
            const BYTE* r = reinterpret_cast<const BYTE*>(m_app.GetRoster().GetOnlookerRecord(i));
            bytes.insert(bytes.end(), r, r + sizeof(USER_RECORD));
        }
        return bytes;
    }
    CRoundState& State() { return m_app.GetRoundState(); }

    TableApp m_app;
    HookLog m_log;
    // Takes the address of m_log, which is therefore declared before it and outlives it.
    RecordingFrame m_frame{&m_log};
};
