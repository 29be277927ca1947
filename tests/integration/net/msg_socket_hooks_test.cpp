// The receive hooks of a CMsgSocket subclass against the local game server: its read block size and
// OnRawData, which may take the bytes before the socket buffers them.

#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "net/game_defaults.h"
#include "net/msg_socket.h"
#include "net/packet_codec.h"
#include "tests/integration/net/msg_socket_fixture.h"

namespace {

class HookSocket : public CMsgSocket {
public:
    HookSocket() : CMsgSocket(kDefaultPayloadKey, 128, CODEC_AES, 0, TRUE, kGameMaxFragment) {}

    int blockSize = kRecvBlockSize;
    std::atomic<bool> take{false};

    int GetRecvBlockSize() override { return blockSize; }
    BOOL OnRawData(PEER_RECORD* /*peer*/, const BYTE* bytes, int count) override {
        std::lock_guard<std::mutex> guard(m_lock);
        m_largest = std::max(m_largest, count);
        if (!take) return FALSE;
        m_taken.insert(m_taken.end(), bytes, bytes + count);
        return TRUE;
    }
    std::vector<BYTE> Taken() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_taken;
    }
    int Largest() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_largest;
    }

private:
    std::mutex m_lock;
    std::vector<BYTE> m_taken;
    int m_largest = 0;
};

class MsgSocketHooksTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(RegisterSocketWindowClass()); }
    void TearDown() override { m_socket.Close(); }

    bool Connect() {
        return m_socket.Connect("127.0.0.1", m_server.Port(), 10, nullptr, m_notify.Id(), CONNECT_GREETING,
                                reinterpret_cast<const BYTE*>(GREETING_TEXT), sizeof GREETING_TEXT, 10000) &&
               m_server.WaitLine("greeting ok");
    }
    // Waits until OnRawData has taken at least `count` bytes; what it took by then.
    std::vector<BYTE> WaitTaken(size_t count) {
        for (int i = 0; i < 500; ++i) {
            std::vector<BYTE> taken = m_socket.Taken();
            if (taken.size() >= count) return taken;
            timespec pause{0, 10000000};
            nanosleep(&pause, nullptr);
        }
        return m_socket.Taken();
    }

    ServerProcess m_server;
    NotifySink m_notify;
    HookSocket m_socket;
};

TEST_F(MsgSocketHooksTest, AnOddSmallBlockSizeStillCarriesLargeMessagesBothWays) {
    m_socket.blockSize = 97;
    ASSERT_TRUE(Connect());
    std::vector<BYTE> data = Pattern(100000);
    MSG_RECORD reply{};
    BOOL timedOut = FALSE;
    ASSERT_TRUE(SendRequest(m_socket, 200200, data, 10000, &reply, &timedOut));
    ASSERT_EQ(reply.dataLength, data.size());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), reply.data));
    FreeMsgRecordData(&reply);

    ASSERT_EQ(m_server.Command("push 211050 size=100000"), "ok push");
    NotifyRecord pushed;
    ASSERT_TRUE(m_notify.WaitFor(211050, &pushed));
    EXPECT_EQ(pushed.data, data);
    // One read takes a few blocks at most, never the whole message.
    EXPECT_GT(m_socket.Largest(), 0);
    EXPECT_LE(m_socket.Largest(), kRecvBlocksPerRead * 97);
}

TEST_F(MsgSocketHooksTest, BytesTheHookTakesAreCountedButNeverBufferedOrDelivered) {
    ASSERT_TRUE(Connect());
    m_socket.take = true;
    LONG before = m_socket.GetBytesReceived();
    ASSERT_EQ(m_server.Command("push 211040 size=300"), "ok push");
    std::vector<BYTE> taken = WaitTaken(4);
    ASSERT_GE(taken.size(), 4u);
    // The whole frame as the server wrote it: its length word, then that many bytes.
    size_t frame = 4 + ReadLe32(taken.data());
    EXPECT_GT(frame, 300u);
    taken = WaitTaken(frame);
    EXPECT_EQ(taken.size(), frame);
    EXPECT_FALSE(m_notify.WaitFor(211040, nullptr, 200));
    // The read is counted once it has gone through the hook.
    for (int i = 0; i < 500 && m_socket.GetBytesReceived() - before < static_cast<LONG>(frame); ++i) {
        timespec pause{0, 10000000};
        nanosleep(&pause, nullptr);
    }
    EXPECT_EQ(m_socket.GetBytesReceived() - before, static_cast<LONG>(frame));

    // Nothing of the taken frame was left in the receive buffer: the next one arrives whole.
    m_socket.take = false;
    ASSERT_EQ(m_server.Command("push 211041 size=20"), "ok push");
    NotifyRecord next;
    ASSERT_TRUE(m_notify.WaitFor(211041, &next));
    EXPECT_EQ(next.data, Pattern(20));
    EXPECT_EQ(m_notify.Ids(), std::vector<DWORD>{211041});
}

}  // namespace
