// The server's notifications through the game's dispatcher, with recording panes on a seated table:
// [which id][body]. The id is one of both tables' ids (the seeds' order), the body any bytes.
#include <cstdint>
#include <vector>

#include "app/mavo_app.h"
#include "app/notify_replay.h"
#include "tests/support/notify_seeds.h"
#include "tests/support/recording_panes.h"

namespace {

struct Table {
    CMavoApp app;
    HookLog log;
    RecordingFrame frame{&log};
    std::vector<int> ids;
    std::vector<BYTE> snapshot = SeedLobbySnapshot();

    Table() {
        for (const NotifySeed& seed : NotificationSeeds()) ids.push_back(seed.id);
        app.m_pMainWnd = &frame;
    }
    void Seat() {
        SESSION_ARGS args;
        args.userId = 102;
        args.tableNo = 4;
        args.chairNo = 2;
        app.GetRoster().SetSession(args);
        app.GetRoster().LoadLobbySnapshot(snapshot.data(), snapshot.size());
        log.calls.clear();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 16)) return 0;
    static Table* table = new Table;
    table->Seat();
    int id = table->ids[data[0] % table->ids.size()];
    ReplayNotification(*table->app.GetNotifyHandler(), id, data + 1, size - 1);
    return 0;
}
