// The window link between two real processes: this test and ipc_peer.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/clock.h"
#include "platform/ipc/ipc.h"
#include "platform/ipc/registry.h"
#include "platform/ipc/wire.h"
#include "platform/user/kernel.h"
#include "tests/platform/ipc/child_process.h"
#include "tests/platform/ipc/ipc_peer_messages.h"

namespace {

// Registered during static initialisation, before any test runs, so XDG_RUNTIME_DIR names the
// private folder before the first InitWindowIpc, and peers started later inherit it. GoogleTest
// owns and deletes the environment.
const auto* const g_runtime = ::testing::AddGlobalTestEnvironment(new PrivateRuntimeDir);

// One message as HostProc saw it. The data is copied, since lpData is only valid while the message
// is handled; for WM_COPYDATA lParam is kept as 0, the pointer being useless afterwards.
struct Received {
    UINT message;
    UINT_PTR dwData;
    std::string bytes;
    WPARAM wParam;
    LPARAM lParam;
};

// Filled by HostProc on the thread that owns the window, which is also the one that reads it, so
// there is no lock. SetUp empties it.
std::vector<Received> g_received;

// The answers are recognisable: 55 comes back in the peer's "echoed 1 55", and kPeerAsk gives
// wParam + 1 where the peer gives wParam * 3 + lParam, so a result shows which process computed
// it.
LRESULT HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        g_received.push_back({message, data->dwData,
                              std::string(static_cast<const char*>(data->lpData), data->cbData), wParam, 0});
        return 55;
    }
    if (message == kPeerPost || message == kPeerAsk) {
        g_received.push_back({message, 0, {}, wParam, lParam});
        return message == kPeerAsk ? static_cast<LRESULT>(wParam + 1) : 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Handles this thread's messages until `condition` holds (bounded, real time).
bool PumpUntil(const std::function<bool()>& condition, int ms = 5000) {
    // Each round drains the queue, tests the condition and sleeps 1 ms, so ms bounds the rounds
    // and the handlers' own time comes on top. The condition is tested at least once, even with ms
    // = 0.
    for (int waited = 0; waited < ms; ++waited) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        if (condition()) return true;
        usleep(1000);
    }
    return condition();
}

// Starts an ipc_peer process and waits for its "ready" line, which is printed after the window is
// exposed, so handle and pid are usable once the constructor returns. Both stay 0 when the peer
// did not start; the failure is recorded with ADD_FAILURE because ASSERT macros cannot be used in
// a constructor.
class Peer {
public:
    Peer(const char* className = "IpcPeerClass", const char* title = "peer")
        : m_process({IPC_PEER_PATH, className, title}) {
        std::string line;
        if (!m_process.WaitLine("ready ", &line)) {
            ADD_FAILURE() << "the peer did not start";
            return;
        }
        unsigned long handle = 0;
        int pid = 0;
        sscanf(line.c_str(), "ready %lu %d", &handle, &pid);
        m_handle = static_cast<DWORD>(handle);
        m_pid = pid;
    }
    HWND Hwnd() const { return RegistryHandleToHwnd(m_handle); }
    DWORD Handle() const { return m_handle; }
    pid_t Pid() const { return m_pid; }
    ChildProcess& Process() { return m_process; }

private:
    ChildProcess m_process;
    DWORD m_handle = 0;
    pid_t m_pid = 0;
};

// Each test gets a freshly exposed host window in this process, owned by the thread that runs the
// test, and an empty g_received. The link itself is not shut down between tests.
class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(InitWindowIpc()) << GetWindowRegistryError();
        WNDCLASS wc{};
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = "IpcTestHost";
        // Runs again for every test without unregistering, so the result is not checked; creating
        // the window shows whether the class is usable.
        RegisterClass(&wc);
        g_received.clear();
        m_host = CreateWindowEx(0, "IpcTestHost", "host", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
        ASSERT_NE(m_host, nullptr);
        m_hostHandle = ExposeWindow(m_host);
        ASSERT_NE(m_hostHandle, 0u);
    }
    void TearDown() override {
        if (m_host) DestroyWindow(m_host);
        SetClock(nullptr);
    }
    HWND m_host = nullptr;
    DWORD m_hostHandle = 0;
};

// Must format exactly as the peer does, "-" for no bytes included, since whole output lines are
// compared.
std::string Hex(const std::string& bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text.push_back(kHex[c >> 4]);
        text.push_back(kHex[c & 15]);
    }
    return text.empty() ? "-" : text;
}

// Sends data to the peer, which reverses it and sends it back before it answers. The wParam names
// our window to the peer, dwData grows by one on the way back, and the sizes run from nothing to
// the largest allowed.
TEST_F(LinkTest, CopyDataCrossesBothWaysByteForByteWhileTheSenderWaits) {
    Peer peer;
    for (size_t size : {size_t{0}, size_t{1}, size_t{4099}, kMaxIpcDataBytes}) {
        std::string bytes(size, '\0');
        // 131 is odd, so in the long transfers the bytes run through all 256 values, zeros
        // included, before repeating; text handling would show.
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + size) & 0xFF);
        g_received.clear();
        COPYDATASTRUCT data{200 + size, static_cast<DWORD>(size), bytes.data()};
        DWORD_PTR result = 0;
        // The peer answers only after it has sent the bytes back to our window, which this thread owns:
        // the send must serve that inbound send while it waits.
        ASSERT_TRUE(SendMessageTimeout(peer.Hwnd(), WM_COPYDATA, m_hostHandle, reinterpret_cast<LPARAM>(&data),
                                       SMTO_NORMAL, 10000, &result))
            << size;
        // The peer starts its sum at 7, so even an empty transfer has an answer that differs from
        // the initial 0.
        LRESULT sum = 7;
        for (unsigned char c : bytes) sum += c;
        EXPECT_EQ(static_cast<LRESULT>(result), sum);
        ASSERT_EQ(g_received.size(), 1u) << "the echo arrived during the send";
        EXPECT_EQ(g_received[0].dwData, 201 + size);
        EXPECT_EQ(g_received[0].bytes, std::string(bytes.rbegin(), bytes.rend()));
        std::string line;
        ASSERT_TRUE(peer.Process().WaitLine("copydata ", &line));
        EXPECT_EQ(line, "copydata " + std::to_string(200 + size) + " " + std::to_string(size) + " " + Hex(bytes));
        ASSERT_TRUE(peer.Process().WaitLine("echoed ", &line));
        EXPECT_EQ(line, "echoed 1 55");
    }
    // Too much for one frame: refused here, nothing sent.
    std::string big(kMaxIpcDataBytes + 1, 'x');
    COPYDATASTRUCT data{1, static_cast<DWORD>(big.size()), big.data()};
    DWORD_PTR result = 0;
    EXPECT_FALSE(SendMessageTimeout(peer.Hwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL,
                                    10000, &result));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    peer.Process().Write("quit");
}

TEST_F(LinkTest, IntegersCrossAndTheResultComesBack) {
    Peer peer;
    EXPECT_EQ(SendMessage(peer.Hwnd(), kPeerAsk, 1000, 23), 3023);
    // wParam needs more than 32 bits and lParam is negative, so the result shows that neither
    // width nor sign is lost.
    EXPECT_EQ(SendMessage(peer.Hwnd(), kPeerAsk, WPARAM{1} << 40, -5), static_cast<LRESULT>((WPARAM{3} << 40) - 5));
    // Our own exposed window, passed as the local handle, arrives as its registry handle.
    EXPECT_EQ(SendMessage(peer.Hwnd(), kPeerAsk, reinterpret_cast<WPARAM>(m_host), 0),
              static_cast<LRESULT>(m_hostHandle) * 3);
    // Our own registry handle reaches our window without leaving the process.
    EXPECT_EQ(SendMessage(RegistryHandleToHwnd(m_hostHandle), kPeerAsk, 9, 0), 10);
    DWORD pid = 0;
    EXPECT_NE(GetWindowThreadProcessId(peer.Hwnd(), &pid), 0u);
    EXPECT_EQ(static_cast<pid_t>(pid), peer.Pid());
    peer.Process().Write("quit");
}

// The answers are all different, w * 3 + t = 3001 * t + 3 * i, so a reply handed to the wrong
// thread is noticed: t = 2, i = 5 expects 6017. The threads count mismatches in an atomic and the
// test checks the total after the join.
TEST_F(LinkTest, SendsFromManyThreadsEachGetTheirOwnAnswer) {
    Peer peer;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                WPARAM w = static_cast<WPARAM>(t * 1000 + i);
                if (SendMessage(peer.Hwnd(), kPeerAsk, w, t) != static_cast<LRESULT>(w * 3 + t)) ++wrong;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    peer.Process().Write("quit");
}

// A manual clock makes the time-out testable without waiting three real seconds. The send runs on
// its own thread, because this one has to move the clock while the send blocks.
TEST_F(LinkTest, SendMessageTimeoutGivesUpOnASilentPeerAfterItsTime) {
    Peer peer;
    ManualClock clock(1000);
    SetClock(&clock);
    std::atomic<bool> done{false};
    LRESULT returned = 1;
    DWORD error = 0;
    uint64_t at = 0;
    std::thread caller([&] {
        // Starts as 99 to show that a time-out sets it to 0.
        DWORD_PTR result = 99;
        returned = SendMessageTimeout(peer.Hwnd(), kPeerSilent, 0, 0, SMTO_NORMAL, 3000, &result);
        error = GetLastError();
        at = clock.NowMs();
        EXPECT_EQ(result, 0u);
        done = true;
    });
    // Time stands still until the peer has the message, so the time-out is spent waiting for the
    // answer and not on delivery.
    ASSERT_TRUE(peer.Process().WaitLine("silent"));
    // At most 5000 steps of 100 ms on the manual clock, each about 1 ms real; the 3000 ms are over
    // after some 30 steps.
    for (int i = 0; i < 5000 && !done; ++i) {
        clock.Advance(100);
        usleep(1000);
    }
    // returned, error and at are plain variables: the join makes them readable here.
    caller.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(returned, 0);
    EXPECT_EQ(error, ERROR_TIMEOUT);
    // The clock began at 1000 and the time-out is 3000.
    EXPECT_GE(at, 4000u) << "not before its time-out";
    SetClock(nullptr);
    // The peer handles the message late; the link still works.
    peer.Process().Write("release");
    // The late answer to the silent message is 1; getting 2 * 3 + 1 = 7 shows it was not taken for
    // this one's.
    EXPECT_EQ(SendMessage(peer.Hwnd(), kPeerAsk, 2, 1), 7);
    peer.Process().Write("quit");
}

TEST_F(LinkTest, AWindowIsGoneSoonAfterItsProcessEnds) {
    for (const char* how : {"quit", "crash"}) {
        Peer peer;
        ASSERT_TRUE(IsWindow(peer.Hwnd())) << how;
        std::string entry = GetWindowRegistryDir() + "/" + IpcEntryName(peer.Handle());
        ASSERT_TRUE(std::filesystem::exists(entry));
        peer.Process().Write(how);
        // Not reaped yet: a zombie is no owner.
        ASSERT_TRUE(peer.Process().WaitExitedUnreaped()) << how;
        // The lookup comes before the file check: after a crash the entry stays on disk until
        // somebody looks, so the order of these two lines matters.
        EXPECT_FALSE(IsWindow(peer.Hwnd())) << how;
        EXPECT_FALSE(std::filesystem::exists(entry)) << how << ": the entry is gone (removed or swept)";
        EXPECT_FALSE(PostMessage(peer.Hwnd(), kPeerPost, 1, 2)) << how;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
        // A living peer would answer 1 * 3 + 1 = 4.
        EXPECT_EQ(SendMessage(peer.Hwnd(), kPeerAsk, 1, 1), 0) << how;
        ASSERT_TRUE(peer.Process().Wait());
        int status = peer.Process().Status();
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), std::string(how) == "crash" ? 3 : 0);
    }
}

TEST_F(LinkTest, FindWindowFindsTheLobbyFrameOfAnotherProcess) {
    Peer peer("VoruDiruFrame", "\xD3\xCE\xCF\xB7\xB4\xF3\xCC\xFC");
    EXPECT_EQ(FindWindow("VoruDiruFrame", nullptr), peer.Hwnd());
    // Class names match without regard to case.
    EXPECT_EQ(FindWindow("vorudiruframe", "\xD3\xCE\xCF\xB7\xB4\xF3\xCC\xFC"), peer.Hwnd());
    EXPECT_EQ(FindWindow(nullptr, "\xD3\xCE\xCF\xB7\xB4\xF3\xCC\xFC"), peer.Hwnd());
    EXPECT_EQ(FindWindow("VoruDiruFrame", "other"), nullptr);
    EXPECT_EQ(FindWindow("NoSuchClass", nullptr), nullptr);
    // Local windows come first.
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "VoruDiruFrame";
    RegisterClass(&wc);
    HWND local = CreateWindowEx(0, "VoruDiruFrame", "mine", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(FindWindow("VoruDiruFrame", nullptr), local);
    // The local window has another title, so the search goes on to the peer.
    EXPECT_EQ(FindWindow("VoruDiruFrame", "\xD3\xCE\xCF\xB7\xB4\xF3\xCC\xFC"), peer.Hwnd());
    DestroyWindow(local);
    // Classes are registered for the whole process, so this one is removed before later tests.
    UnregisterClass("VoruDiruFrame", nullptr);
    peer.Process().Write("quit");
    ASSERT_TRUE(peer.Process().Wait());
    EXPECT_EQ(FindWindow("VoruDiruFrame", nullptr), nullptr);
}

TEST_F(LinkTest, PostsArriveInOrderBothWays) {
    Peer peer;
    // lParam starts at -7, so the sign has to survive the crossing too.
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(PostMessage(peer.Hwnd(), kPeerPost, i, i * 1000 - 7)) << i;
    for (int i = 0; i < 200; ++i) {
        std::string line;
        ASSERT_TRUE(peer.Process().WaitLine("post ", &line));
        EXPECT_EQ(line, "post " + std::to_string(i) + " " + std::to_string(i * 1000 - 7));
    }
    // Only sends carry data.
    COPYDATASTRUCT data{1, 0, nullptr};
    EXPECT_FALSE(PostMessage(peer.Hwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)));
    EXPECT_EQ(GetLastError(), 1159u);

    for (int i = 0; i < 3; ++i)
        peer.Process().Write("post " + std::to_string(m_hostHandle) + " " + std::to_string(kPeerPost) + " " +
                             std::to_string(i) + " 6");
    ASSERT_TRUE(PumpUntil([] { return g_received.size() >= 3; }));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g_received[i].message, kPeerPost);
        EXPECT_EQ(g_received[i].wParam, static_cast<WPARAM>(i));
        EXPECT_EQ(g_received[i].lParam, 6);
    }
    peer.Process().Write("quit");
}

// A raw connection to a peer's socket, as any program speaking the link would open.
int ConnectRaw(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // A SOCK_SEQPACKET packet must fit the send buffer whole; this asks for room for the oversized
    // frame.
    int size = 1 << 20;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds; the zeroed struct supplies the
    // terminator.
    strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Sends five bad frames and then a good one over the same connection. Packets keep their order, so
// once the good post is printed the bad ones have been dealt with, and the connection has survived
// them.
TEST_F(LinkTest, MalformedAndOversizedFramesAreIgnored) {
    Peer peer;
    IpcEntry entry;
    ASSERT_TRUE(ipc_detail::ReadEntry(GetWindowRegistryDir(), peer.Handle(), &entry));
    int fd = ConnectRaw(entry.socketPath);
    ASSERT_GE(fd, 0);
    auto sendBytes = [&](const std::vector<uint8_t>& bytes) {
        EXPECT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    };
    IpcFrame post;
    post.kind = IpcKind::Post;
    post.target = peer.Handle();
    post.message = kPeerPost;
    post.wParam = 11;
    std::vector<uint8_t> good = EncodeIpcFrame(post);

    sendBytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});  // garbage
    std::vector<uint8_t> bad = good;
    bad[4] = 9;  // unknown version
    sendBytes(bad);
    std::vector<uint8_t> huge(kMaxFrameBytes + 4096, 0);  // over the cap
    memcpy(huge.data(), good.data(), good.size());
    sendBytes(huge);
    IpcFrame copy = post;  // WM_COPYDATA may not be posted
    copy.message = WM_COPYDATA;
    sendBytes(EncodeIpcFrame(copy));
    IpcFrame stranger = post;  // no such window
    stranger.target = peer.Handle() ^ 1;
    sendBytes(EncodeIpcFrame(stranger));
    sendBytes(good);

    std::string line;
    ASSERT_TRUE(peer.Process().WaitLine("post ", &line));
    EXPECT_EQ(line, "post 11 0");
    // The same connection still carries a send and its reply.
    IpcFrame ask;
    ask.kind = IpcKind::Send;
    // Chosen by the sender and echoed in the reply, which ties an answer to its question; the
    // answer itself is 5 * 3 + 1 = 16.
    ask.sequence = 4711;
    ask.target = peer.Handle();
    ask.message = kPeerAsk;
    ask.wParam = 5;
    ask.lParam = 1;
    sendBytes(EncodeIpcFrame(ask));
    pollfd ready{fd, POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 5000), 1);
    uint8_t buffer[256];
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    IpcFrame reply;
    ASSERT_TRUE(DecodeIpcFrame(buffer, static_cast<size_t>(n), &reply));
    EXPECT_EQ(reply.kind, IpcKind::Reply);
    EXPECT_EQ(reply.status, IpcStatus::Handled);
    EXPECT_EQ(reply.sequence, 4711u);
    EXPECT_EQ(reply.lParam, 16u);
    close(fd);

    peer.Process().Write("counters");
    ASSERT_TRUE(peer.Process().WaitLine("counters ", &line));
    // No refused peer, five ignored frames: garbage, version, size, posted WM_COPYDATA and unknown
    // target.
    EXPECT_EQ(line, "counters 0 5");
    EXPECT_EQ(peer.Process().Lines("post ").size(), 1u) << "nothing else was handled";
    peer.Process().Write("quit");
}

// A child under another user id connects to our own socket. It reports by exit code because
// GoogleTest failures recorded there would be lost with it. This thread just waits for it, so the
// refusal cannot depend on messages being pumped here.
TEST_F(LinkTest, APeerOfAnotherUserIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    IpcEntry entry;
    ASSERT_TRUE(ipc_detail::ReadEntry(GetWindowRegistryDir(), m_hostHandle, &entry));
    IpcFrame post;
    post.kind = IpcKind::Post;
    post.target = m_hostHandle;
    post.message = kPeerPost;
    post.wParam = 99;
    std::vector<uint8_t> packet = EncodeIpcFrame(post);
    uint32_t refusedBefore = GetWindowIpcCounters().refusedPeers;
    pid_t child = fork();
    if (child == 0) {
        // Another user that may still reach the private folder: its file-system id stays root, while
        // the credentials a socket records are the effective user's.
        if (setresuid(65534, 65534, 0) != 0) _exit(10);
        // Allowed because the saved user id is still 0. setfsuid reports no errors, so the next
        // line asks for the current value with -1, which changes nothing.
        setfsuid(0);
        if (static_cast<int>(setfsuid(static_cast<uid_t>(-1))) != 0) _exit(11);
        int fd = ConnectRaw(entry.socketPath);
        if (fd < 0) _exit(12);
        send(fd, packet.data(), packet.size(), MSG_NOSIGNAL);
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 5000) != 1) _exit(13);
        char byte;
        // Closed without a word: the end of the stream, or a reset since our frame was never read.
        _exit(recv(fd, &byte, 1, 0) <= 0 ? 0 : 14);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "10-12: could not connect, 13: not disconnected, 14: answered";
    EXPECT_EQ(GetWindowIpcCounters().refusedPeers, refusedBefore + 1);
    // A post of our own, sent after the refused one, is the only one that arrives.
    ASSERT_TRUE(PostMessage(RegistryHandleToHwnd(m_hostHandle), kPeerPost, 1, 0));
    ASSERT_TRUE(PumpUntil([] { return !g_received.empty(); }));
    EXPECT_EQ(g_received.size(), 1u);
    // 99 here would be the refused frame.
    EXPECT_EQ(g_received[0].wParam, 1u);
}

TEST_F(LinkTest, DestroyingAnExposedWindowWithdrawsIt) {
    std::string entry = GetWindowRegistryDir() + "/" + IpcEntryName(m_hostHandle);
    ASSERT_TRUE(std::filesystem::exists(entry));
    EXPECT_EQ(GetExposedHandle(m_host), m_hostHandle);
    EXPECT_EQ(ExposeWindow(m_host), m_hostHandle) << "exposing again keeps the handle";
    DestroyWindow(m_host);
    // Keeps TearDown from destroying it a second time.
    m_host = nullptr;
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_FALSE(IsWindow(RegistryHandleToHwnd(m_hostHandle)));
    // Child windows and bad handles are not exposed.
    EXPECT_EQ(ExposeWindow(nullptr), 0u);
    EXPECT_EQ(ExposeWindow(RegistryHandleToHwnd(0x123456)), 0u);
}

}  // namespace

namespace {

// The iterator's own descriptor is counted too, equally in each call, so comparisons hold.
int OpenDescriptors() {
    int count = 0;
    for (const auto& item : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)item;
        ++count;
    }
    return count;
}

}  // namespace

// Each peer we post to gets a link; a peer that ends, normally or killed, takes it with it.
TEST_F(LinkTest, LinksToPeersThatEndAreClosed) {
    // One cycle first: whatever the link machinery keeps for good is in the baseline.
    auto cycle = [](const char* how) {
        Peer peer;
        ASSERT_TRUE(PostMessage(peer.Hwnd(), kPeerPost, 4, 5));
        // Waiting for the printed post proves that a link was really opened before the peer is
        // told to end.
        ASSERT_TRUE(peer.Process().WaitLine("post 4 5"));
        peer.Process().Write(how);
        ASSERT_TRUE(peer.Process().Wait());
    };
    cycle("quit");
    int before = 0;
    // The condition holds at once; PumpUntil is used to handle pending messages before the
    // baseline is taken.
    PumpUntil([&] { return (before = OpenDescriptors()) > 0; });
    for (int i = 0; i < 20; ++i) cycle(i % 2 ? "crash" : "quit");
    int after = 0;
    // A link may be closed a little after its peer ended, so the count gets time to come down.
    EXPECT_TRUE(PumpUntil([&] { return (after = OpenDescriptors()) <= before; }))
        << after << " descriptors open after 20 peers, " << before << " before";
}

// Entries and sockets of a killed process stay until somebody looks; the next process that registers
// a window clears them.
TEST_F(LinkTest, RegisteringSweepsWhatAKilledProcessLeft) {
    std::string dir = GetWindowRegistryDir();
    std::string entry, socketPrefix;
    {
        Peer peer;
        entry = dir + "/" + IpcEntryName(peer.Handle());
        // The trailing dash keeps pid 12 from matching sockets of pid 123.
        socketPrefix = "s-" + std::to_string(peer.Pid()) + "-";
        peer.Process().Write("crash");
        ASSERT_TRUE(peer.Process().Wait());
    }
    auto socketLeft = [&] {
        for (const auto& item : std::filesystem::directory_iterator(dir))
            if (item.path().filename().string().rfind(socketPrefix, 0) == 0) return true;
        return false;
    };
    // Only the file system is asked here: a call such as IsWindow would itself make the entry
    // disappear.
    ASSERT_TRUE(std::filesystem::exists(entry)) << "a killed peer leaves its entry";
    ASSERT_TRUE(socketLeft()) << "and its socket";
    // Constructing it is the trigger: once it reports ready, its window is registered and the
    // sweep is done.
    Peer next;
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_FALSE(socketLeft());
}
