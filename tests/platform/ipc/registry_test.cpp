/*
 * Runs the window registry against real folders, files and child processes, so the answers depend
 * on actual modes, owners and process states. Each fixture test gets a new base folder under /tmp;
 * tests that publish entries first let EnsurePrivateDir create the registry folder inside it.
 * Entries go out through PublishEntry, which fills in a handle, and come back through ReadEntry,
 * ReadLiveEntry or ListLiveEntries. The last of these also deletes what ended processes left
 * behind. Umask and environment are process-wide, so the tests that change them put them back.
 */
#include "platform/ipc/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

using namespace ipc_detail;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/mavo-registry-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_base = pattern;
        // Only the name is set here. A test may let EnsurePrivateDir create the folder or put
        // something else, such as a link, in its place.
        m_dir = m_base + "/reg";
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(m_base, ignored);
    }
    std::string m_base, m_dir;
};

TEST_F(RegistryTest, APrivateFolderIsMadeAndKept) {
    mode_t old = umask(0077);
    std::string error;
    EXPECT_TRUE(EnsurePrivateDir(m_dir, &error)) << error;
    // Restored before the first ASSERT, which could leave the test early and pass the strict umask
    // on to later ones.
    umask(old);
    struct stat st;
    ASSERT_EQ(lstat(m_dir.c_str(), &st), 0);
    // The mask 07777 includes setuid, setgid and sticky, so a stray special bit fails as well as a
    // wrong permission.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_TRUE(EnsurePrivateDir(m_dir, &error)) << "again: " << error;
}

TEST_F(RegistryTest, FoldersThatAreNotOursOrNotPrivateAreRefused) {
    std::string error;
    // Wider modes are never repaired.
    for (mode_t mode : {0755, 0770, 0701, 01700}) {
        std::string dir = m_base + "/mode" + std::to_string(mode);
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
        // mkdir filters its mode through the umask and chmod does not, so the wanted bits are set
        // exactly. 01700 gives nobody else access, yet the sticky bit alone is enough for a
        // refusal.
        ASSERT_EQ(chmod(dir.c_str(), mode), 0);
        EXPECT_FALSE(EnsurePrivateDir(dir, &error)) << std::oct << mode;
        struct stat st;
        lstat(dir.c_str(), &st);
        EXPECT_EQ(st.st_mode & 07777, mode) << "left as it was";
    }
    // A link to a private folder is still a link.
    std::string real = m_base + "/real";
    ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
    ASSERT_EQ(symlink(real.c_str(), m_dir.c_str()), 0);
    // The target would pass by itself, being ours with mode 0700, so the refusal is due to the
    // link.
    EXPECT_FALSE(EnsurePrivateDir(m_dir, &error));
    // A file.
    std::string file = m_base + "/file";
    FILE* f = fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_FALSE(EnsurePrivateDir(file, &error));
    EXPECT_FALSE(EnsurePrivateDir("relative/dir", &error));
    EXPECT_FALSE(EnsurePrivateDir("", &error));
    // Another user's folder, where the test may give one away.
    if (geteuid() == 0) {
        std::string theirs = m_base + "/theirs";
        ASSERT_EQ(mkdir(theirs.c_str(), 0700), 0);
        ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(EnsurePrivateDir(theirs, &error));
        // The mode is 0700 here, so the message shows that the owner was what failed.
        EXPECT_NE(error.find("another user"), std::string::npos) << error;
    }
}

TEST_F(RegistryTest, TheFolderFollowsTheRuntimeDirectory) {
    const char* saved = getenv("XDG_RUNTIME_DIR");
    // Copied before setenv runs, since that may invalidate the text getenv points to. The pointer
    // is later only tested for null, which tells an unset variable from an empty one.
    std::string keep = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", "/run/user/77", 1);
    EXPECT_EQ(DefaultRegistryDir(), "/run/user/77/mavo-windows");
    setenv("XDG_RUNTIME_DIR", "relative", 1);
    std::string fallback = DefaultRegistryDir();
    // A relative value is passed over. The fallback name carries the effective uid, such as
    // mavo-windows-1000, which keeps users apart under a common parent.
    EXPECT_NE(fallback.find("/mavo-windows-" + std::to_string(geteuid())), std::string::npos) << fallback;
    EXPECT_EQ(fallback[0], '/');
    if (saved)
        setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(RegistryTest, EntriesGetDistinctHandlesAndReadBack) {
    ASSERT_TRUE(EnsurePrivateDir(m_dir, nullptr));
    // A set drops duplicates, so its size reaches 50 only if the handles all differ.
    std::set<uint32_t> handles;
    for (int i = 0; i < 50; ++i) {
        IpcEntry entry;
        entry.pid = getpid();
        // No such socket is ever created: an entry counts as live by its process, not by its
        // socket.
        entry.socketPath = m_dir + "/s-x";
        entry.className = "Class" + std::to_string(i);
        ASSERT_TRUE(PublishEntry(m_dir, &entry));
        EXPECT_GE(entry.handle, kIpcHandleMin);
        EXPECT_LE(entry.handle, kIpcHandleMax);
        handles.insert(entry.handle);
        IpcEntry back;
        ASSERT_TRUE(ReadLiveEntry(m_dir, entry.handle, &back));
        EXPECT_EQ(back.className, entry.className);
    }
    EXPECT_EQ(handles.size(), 50u);
    EXPECT_EQ(ListLiveEntries(m_dir).size(), 50u);
    // No temporary file is left behind.
    int files = 0;
    for (auto& item : std::filesystem::directory_iterator(m_dir)) {
        (void)item;
        ++files;
    }
    EXPECT_EQ(files, 50);
    // Publishing a known handle again replaces its text.
    IpcEntry entry;
    // A handle that is already set is kept, so this overwrites an existing entry instead of adding
    // one.
    entry.handle = *handles.begin();
    entry.pid = getpid();
    entry.socketPath = m_dir + "/s-x";
    entry.title = "new title";
    ASSERT_TRUE(PublishEntry(m_dir, &entry));
    IpcEntry back;
    ASSERT_TRUE(ReadEntry(m_dir, entry.handle, &back));
    EXPECT_EQ(back.title, "new title");
    RemoveEntry(m_dir, entry.handle);
    EXPECT_FALSE(ReadEntry(m_dir, entry.handle, &back));
}

TEST_F(RegistryTest, EntriesOfEndedProcessesAreDeadAndSwept) {
    ASSERT_TRUE(EnsurePrivateDir(m_dir, nullptr));
    pid_t child = fork();
    // _exit leaves at once, without flushing stdio buffers or running exit handlers copied from
    // the test process.
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    int status;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::string socket = m_dir + "/s-dead";
    FILE* f = fopen(socket.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    IpcEntry dead;
    dead.pid = child;
    dead.socketPath = socket;
    ASSERT_TRUE(PublishEntry(m_dir, &dead));
    IpcEntry reused;  // our own pid, but another start time: a reused pid
    reused.pid = getpid();
    // One more than the true start time is enough: the pid exists, but pid and start time together
    // match no process.
    reused.startTime = ProcessStartTime(getpid(), nullptr) + 1;
    reused.socketPath = "/elsewhere/s";
    ASSERT_TRUE(PublishEntry(m_dir, &reused));
    IpcEntry live;
    live.pid = getpid();
    live.startTime = ProcessStartTime(getpid(), nullptr);
    live.socketPath = m_dir + "/s-live";
    ASSERT_TRUE(PublishEntry(m_dir, &live));
    EXPECT_NE(live.startTime, 0u);

    // This call both filters and sweeps, so the ReadEntry checks below depend on it having run.
    std::vector<IpcEntry> entries = ListLiveEntries(m_dir);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].handle, live.handle);
    IpcEntry ignored;
    EXPECT_FALSE(ReadEntry(m_dir, dead.handle, &ignored)) << "swept";
    EXPECT_FALSE(ReadEntry(m_dir, reused.handle, &ignored)) << "swept";
    EXPECT_FALSE(std::filesystem::exists(socket)) << "the dead process's socket goes too";
}

TEST(ProcessLiveness, ZombiesAndGoneProcessesAreNotRunning) {
    bool running = false;
    EXPECT_NE(ProcessStartTime(getpid(), &running), 0u);
    EXPECT_TRUE(running);
    pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    siginfo_t info{};
    // WNOWAIT reports the exit without reaping, so the child stays a zombie for the next check
    // until waitpid collects it. A zombie still answers a plain existence probe such as kill with
    // signal 0.
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
    EXPECT_FALSE(IsProcessLive(child, 0)) << "a zombie";
    int status;
    waitpid(child, &status, 0);
    EXPECT_FALSE(IsProcessLive(child, 0)) << "reaped";
    // Pid 0 names no single process; kill would take it as the caller's own group.
    EXPECT_FALSE(IsProcessLive(0, 0));
}

}  // namespace
