#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/game_app.h"
#include "net/game_connection.h"

namespace {

// An application whose round block has guard bytes behind it, so an over-long copy shows.
class GuardedBlockApp : public CGameApp {
public:
    GuardedBlockApp() : CGameApp("mavo", 21412, 3, 4) {}
    BYTE* GetRoundStateBlock() override { return m_block.data(); }
    std::vector<BYTE> m_block = std::vector<BYTE>(kRoundStateBlockBytes + 64, 0xEE);
};

// An enter-game reply with no player entries: the 60-byte head, then the round bytes.
std::vector<BYTE> EnterReply(size_t roundBytes) {
    std::vector<BYTE> reply(60, 0);
    reply.resize(60 + roundBytes, 0x5A);
    return reply;
}

}  // namespace

TEST(RoundBlockTest, TheEnterReplyFillsAtMostTheRoundBlock) {
    struct Case {
        size_t roundBytes;
        size_t copied;
    };
    for (Case c : {Case{100, 100}, Case{kRoundStateBlockBytes, kRoundStateBlockBytes},
                   Case{kRoundStateBlockBytes + 40, kRoundStateBlockBytes}}) {
        GuardedBlockApp app;
        std::vector<BYTE> reply = EnterReply(c.roundBytes);
        ASSERT_TRUE(app.ApplyTableSnapshot(reply.data(), reply.size())) << c.roundBytes;
        EXPECT_EQ(static_cast<size_t>(std::count(app.m_block.begin(), app.m_block.end(), 0x5A)), c.copied)
            << c.roundBytes;
        EXPECT_TRUE(std::all_of(app.m_block.begin() + kRoundStateBlockBytes, app.m_block.end(),
                                [](BYTE b) { return b == 0xEE; }))
            << "the copy ran past the block for " << c.roundBytes << " round bytes";
    }
}
