// The framework's requests above the transport: each record byte for byte, the wait flag, and what
// each reply does, through a connection whose SendRequest is scripted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "net/game_connection.h"
#include "net/util.h"
#include "tests/support/scripted_sender.h"

namespace {

using Bytes = std::vector<BYTE>;

// A reply with a code and no data; the other fields keep the defaults of Scripted.
Scripted Ok(DWORD code = RC_OK) {
    Scripted s;
    s.code = code;
    return s;
}
// Reply data as consecutive little-endian 32-bit words. Words({900, 200}) is 8 bytes long, with
// 900 at offset 0 and 200 at offset 4.
Bytes Words(std::initializer_list<int> words) {
    Bytes b(4 * words.size());
    size_t i = 0;
    for (int w : words) WriteLe32(b.data() + 4 * i++, static_cast<DWORD>(w));
    return b;
}

// The connection under test, built without a server. Tests put replies into `script` before a call
// and afterwards read the outgoing requests from `sent`.
class CapturingConnection : public ScriptedSender<CGameConnection> {
public:
    CapturingConnection() : ScriptedSender(nullptr, 0, 0, 0) {}
};

// 31 characters, so with the terminator it fills a 32-byte field exactly. In the enter record it
// starts at offset 24 and the next field is at 56.
constexpr char kMachineId[] = "0123456789abcdef0123456789abcde";

// Stands in for the application. The getters return fixed identity values that the expected
// records repeat, the public flags let a test close one gate at a time, and the remaining
// overrides note what a reply made the connection do.
class FakeApp : public CConnectionApp {
public:
    int GetUserId() const override { return 501; }
    int GetRoomId() const override { return 77; }
    int GetTableNo() const override { return 12; }
    int GetChairNo() const override { return 2; }
    int GetGameId() const override { return 9; }
    BOOL IsOnlooker() const override { return onlooker; }
    CString GetGameTitle() const override { return CString("升级"); }
    // 602 is the one seated player. Another id, such as 700 in the call-player row, gives -1, and
    // that value goes into the record as it is.
    int GetUserChairOf(int userId) const override { return userId == 602 ? 3 : -1; }
    // Copies 32 bytes including the terminator, so the caller's buffer must be at least that
    // large.
    void GetMachineIdText(char* id) override { std::memcpy(id, kMachineId, sizeof kMachineId); }
    CString GetOwnUserName() const override { return CString(name.c_str()); }
    BOOL GetOwnUserWords(int* first, int* second) const override {
        // Without an own record the outputs stay unwritten, so the caller has to look at the
        // return value before using them.
        if (!hasOwnRecord) return FALSE;
        *first = 501;
        *second = 0x40;
        return TRUE;
    }
    BOOL FillOwnPlayerEntry(BYTE* entry) const override {
        if (!hasOwnRecord) return FALSE;
        // Counting from 1 gives neighbouring bytes different values, so an entry copied one byte
        // off, or not copied at all, shows up in the comparison.
        for (DWORD i = 0; i < kPlayerEntryBytes; ++i) entry[i] = static_cast<BYTE>(i + 1);
        return TRUE;
    }
    int GetOwnChairSilver() const override { return 4321; }
    int GetEnterGameParam() override { return 0; }
    int GetEnterValue() const override { return 66; }
    BOOL IsRandomSeatRoom() const override { return randomSeat; }
    BOOL IsSystemSeating() const override { return systemSeating; }
    BOOL IsTimedStartRoom() const override { return timedStart; }
    BOOL CanTransferSilver() override { return canTransfer; }
    void SetExitOptionBits(int bits) override { exitBits = bits; }
    void SetRejoined(int flag) override { rejoined = flag; }
    BYTE* GetRoundStateBlock() override { return block.data(); }
    BOOL ApplyTableSnapshot(const BYTE* data, size_t length) override {
        // Copies the bytes, so the test can still compare them once the reply is gone.
        snapshot.assign(data, data + length);
        ++snapshots;
        return TRUE;
    }
    // Keeps the length alone; the tests use replies of different sizes to tell which handler ran.
    void OnTooLittleSilver(const BYTE*, size_t length) override { tooLittle = static_cast<int>(length); }
    void OnTooMuchSilver(const BYTE*, size_t length) override { tooMuch = static_cast<int>(length); }
    int AppendChatText(const char* text) override {
        chat += text;
        return 0;
    }
    void InitStartTimeout() override { ++initStart; }
    void StopStartTimeout() override { ++stopStart; }

    // The defaults leave the gates open: not an onlooker, timed start on and transfers allowed. A
    // test that closes a gate sets one of these.
    BOOL onlooker = FALSE, randomSeat = FALSE, systemSeating = TRUE, timedStart = TRUE, canTransfer = TRUE;
    bool hasOwnRecord = true;
    std::string name = "Alice";
    // -1 means that the handler has not been called, which is distinct from a handler called with
    // 0.
    int exitBits = -1, rejoined = -1, tooLittle = -1, tooMuch = -1, initStart = 0, stopStart = 0, snapshots = 0;
    std::string chat;
    Bytes snapshot;
    // The 64 extra bytes are a guard area. A copy that runs past kRoundStateBlockBytes changes
    // 0xEE bytes here instead of writing outside the vector. The longest reply used is 40 bytes
    // over, so it would stay within the guard.
    Bytes block = Bytes(kRoundStateBlockBytes + 64, 0xEE);
};

int Word(const Bytes& b, size_t offset) {
    return static_cast<int>(ReadLe32(b.data() + offset));
}

// Every byte outside the listed fields is 0.
void ExpectRecord(const Bytes& record, size_t size, std::vector<std::pair<size_t, int>> words,
                  std::vector<std::pair<size_t, std::string>> texts = {}) {
    // The size must match before the byte loop, which indexes both buffers up to `size`. A failed
    // ASSERT returns from this helper, not from the calling test.
    ASSERT_EQ(record.size(), size);
    Bytes expected(size, 0);
    // The expected record starts as zeros, so a listed 0, such as {56, 0} in the enter row, checks
    // the same as leaving it out and merely documents the field.
    for (auto& [offset, value] : words) WriteLe32(expected.data() + offset, static_cast<DWORD>(value));
    // Texts are copied without a terminator. The zero background supplies it, so leftover bytes
    // after a text in the sent record make the comparison fail.
    for (auto& [offset, text] : texts) std::memcpy(expected.data() + offset, text.data(), text.size());
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(record[i], expected[i]) << "byte " << i;
}

// The four words that open many of the records: user 501, room 77, table 12 and chair 2, as
// FakeApp reports them.
const std::vector<std::pair<size_t, int>> kHead = {{0, 501}, {4, 77}, {8, 12}, {12, 2}};

// Extends a copy, so kHead itself stays unchanged for the other rows.
std::vector<std::pair<size_t, int>> Head(std::vector<std::pair<size_t, int>> more) {
    auto words = kHead;
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

// Each test gets a new fixture, so `sent`, the counters of the app and the round-trip figures
// start fresh. SetApp must run before a request is built, because the records are filled from the
// app.
class FrameworkRequestTest : public ::testing::Test {
protected:
    void SetUp() override { connection.SetApp(&app); }
    CapturingConnection connection;
    FakeApp app;
    std::string text;
};

// One request and what it must put on the wire: the id, the record size, whether it waits for a
// reply, and the non-zero fields by offset.
struct RecordRow {
    const char* name;
    std::function<void(CapturingConnection&, std::string&)> send;
    DWORD id;
    size_t size;
    BOOL wait;
    std::vector<std::pair<size_t, int>> words;
    std::vector<std::pair<size_t, std::string>> texts;
};

// The replies play no part here; the rows check what goes out. The local buffers inside the
// lambdas exist because those calls need somewhere to put a result.
TEST_F(FrameworkRequestTest, EveryRecordByteForByte) {
    const std::string mid(kMachineId);
    // Some rows differ in one telling word. Leaving for player 602 has 1 at offset 16, while
    // leaving for oneself has 0; both carry the sender's own table, chair and user id at offsets
    // 20 to 28. The two transfers share a layout, with 1 at offset 84 for game to bank and 2 for
    // bank to game, and the chair's silver, 4321, at offset 80.
    std::vector<RecordRow> rows = {
        {"query exit", [](auto& c, auto&) { c.SendQueryExit(); }, REQ_QUERY_EXIT, 32, TRUE, kHead, {}},
        {"table state", [](auto& c, auto&) { c.SendGetTableState(); }, REQ_GET_TABLE_STATE, 32, TRUE, kHead, {}},
        {"enter", [](auto& c, auto& t) { c.SendEnterGame(t); }, REQ_ENTER_GAME, 108, TRUE,
         {{0, 501}, {4, 0x40}, {8, 9}, {12, 77}, {16, 12}, {20, 2}, {56, 0}, {72, 0}, {88, 66}}, {{24, mid}}},
        {"silver reward", [](auto& c, auto& t) { c.SendClaimSilverReward(t, 250); }, REQ_CLAIM_SILVER_REWARD,
         192, TRUE, {{0, 501}, {4, 9}, {8, 77}, {12, 12}, {16, 2}, {24, 250}}, {{28, mid}}},
        {"start", [](auto& c, auto& t) { c.SendStart(t); }, REQ_START, 32, FALSE, kHead, {}},
        {"leave table (other)", [](auto& c, auto&) { c.SendLeaveTable(602, 3); }, REQ_LEAVE_TABLE, 96, FALSE,
         {{0, 602}, {4, 77}, {8, 12}, {12, 3}, {16, 1}, {20, 12}, {24, 2}, {28, 501}}, {{32, mid}}},
        {"leave game (own)", [](auto& c, auto& t) { c.SendLeaveGame(t, 501, 2); }, REQ_LEAVE_GAME, 96, TRUE,
         {{0, 501}, {4, 77}, {8, 12}, {12, 2}, {16, 0}, {20, 12}, {24, 2}, {28, 501}}, {{32, mid}}},
        {"chat", [](auto& c, auto&) { c.SendChat("hi there"); }, REQ_CHAT, 128, FALSE, kHead,
         {{16, mid}, {48, "hi there"}}},
        {"chat alt", [](auto& c, auto&) { c.SendChatAlt("yo"); }, REQ_CHAT_ALT, 128, FALSE, kHead,
         {{16, mid}, {48, "yo"}}},
        {"call player", [](auto& c, auto&) { c.SendCallPlayer(602); }, REQ_CALL_PLAYER, 40, FALSE,
         Head({{16, 602}, {20, 3}}), {}},
        {"call player not seated", [](auto& c, auto&) { c.SendCallPlayer(700); }, REQ_CALL_PLAYER, 40, FALSE,
         Head({{16, 700}, {20, -1}}), {}},
        {"201180", [](auto& c, auto&) { c.Send201180(-5); }, REQ_201180, 36, FALSE, Head({{16, -5}}), {}},
        {"net stats", [](auto& c, auto&) { c.SendNetStats(); }, REQ_NET_STATS, 16, FALSE, {{0, 501}}, {}},
        {"lottery a", [](auto& c, auto&) { c.SendLotteryA(); }, REQ_LOTTERY_A, 428, FALSE, kHead,
         {{28, "Alice"}, {60, mid}}},
        {"lottery b", [](auto& c, auto&) { c.SendLotteryB(); }, REQ_LOTTERY_B, 428, FALSE, kHead,
         {{28, "Alice"}, {60, mid}}},
        {"check silver", [](auto& c, auto& t) { c.SendCheckSilver(t); }, REQ_CHECK_SILVER, 32, TRUE, kHead, {}},
        {"change table", [](auto& c, auto& t) { c.SendChangeTable(t); }, REQ_CHANGE_TABLE, 32, TRUE, kHead, {}},
        {"change table alt", [](auto& c, auto& t) { c.SendChangeTableAlt(t); }, REQ_CHANGE_TABLE_ALT, 32, TRUE,
         kHead, {}},
        {"bank open", [](auto& c, auto& t) { BYTE r[32]; c.SendBankOpen(t, r); }, REQ_BANK_OPEN, 76, TRUE,
         {{0, 501}, {4, 9}}, {{12, mid}}},
        {"game to bank", [](auto& c, auto& t) { int a = 1000; DWORD code; c.SendGameToBank(t, &a, &code); },
         REQ_GAME_TO_BANK, 112, TRUE,
         {{0, 501}, {4, 9}, {8, 77}, {12, 12}, {16, 2}, {20, 1000}, {80, 4321}, {84, 1}}, {{48, mid}}},
        {"bank to game", [](auto& c, auto& t) { c.SendBankToGame(t, 300, 8888); }, REQ_BANK_TO_GAME, 112, TRUE,
         {{0, 501}, {4, 9}, {8, 77}, {12, 12}, {16, 2}, {20, 300}, {24, 8888}, {80, 4321}, {84, 2}},
         {{48, mid}}},
        {"bank query", [](auto& c, auto& t) { BYTE r[24]; DWORD code; c.SendBankQuery(t, r, &code); },
         REQ_BANK_QUERY, 76, TRUE, {{0, 501}, {4, 9}}, {{12, mid}}},
        {"subsidy config", [](auto& c, auto& t) { BYTE r[124]; c.SendGetSubsidyConfig(t, 3, r); },
         REQ_GET_SUBSIDY_CONFIG, 320, TRUE, Head({{20, 3}}), {}},
        {"claim subsidy", [](auto& c, auto& t) { int a; c.SendClaimSubsidy(t, 4, 1, &a); }, REQ_CLAIM_SUBSIDY,
         104, TRUE, Head({{52, 4}, {56, 1}}), {{16, "Alice"}}},
        {"claim subsidy ex", [](auto& c, auto& t) { int a; c.SendClaimSubsidyEx(t, 4, 0, &a); },
         REQ_CLAIM_SUBSIDY_EX, 136, TRUE, Head({{52, 4}, {56, 0}}), {{16, "Alice"}, {72, mid}}},
    };
    for (const RecordRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Clearing first makes index 0 the request of this row.
        connection.sent.clear();
        row.send(connection, text);
        // An ASSERT, because the next line reads element 0.
        ASSERT_EQ(connection.sent.size(), 1u);
        const Sent& s = connection.sent[0];
        EXPECT_EQ(s.id, row.id);
        EXPECT_EQ(s.wait, row.wait);
        ExpectRecord(s.record, row.size, row.words, row.texts);
    }
}

TEST_F(FrameworkRequestTest, EnterGameInARandomSeatRoomAddsTheOwnPlayerEntry) {
    app.randomSeat = TRUE;
    connection.SendEnterGame(text);
    ASSERT_EQ(connection.sent.size(), 1u);
    const Bytes& r = connection.sent[0].record;
    // The ordinary record is 108 bytes long; in a random seat room the player entry follows it
    // from offset 108 and the size grows to 244.
    ASSERT_EQ(r.size(), 244u);
    EXPECT_EQ(Word(r, 0), 501);
    for (DWORD i = 0; i < kPlayerEntryBytes; ++i) ASSERT_EQ(r[108 + i], static_cast<BYTE>(i + 1));
}

TEST_F(FrameworkRequestTest, EnterGameWithoutTheOwnRecordSendsNothing) {
    app.hasOwnRecord = false;
    BYTE record[kEnterRecordBytes];
    // A marker value, to show that a refused fill leaves the start of the caller's buffer as it
    // was.
    std::memset(record, 0x5A, sizeof record);
    EXPECT_FALSE(connection.FillEnterRecord(record));
    EXPECT_EQ(record[0], 0x5A);
    EXPECT_FALSE(connection.SendEnterGame(text));
    // The caller gets a text although no request went out, so the failure can be shown to the
    // user.
    EXPECT_EQ(text, "对象不存在。");
    EXPECT_TRUE(connection.sent.empty());
}

TEST_F(FrameworkRequestTest, EnterGameReplies) {
    // Entered with the running round: rejoined, the round's bytes stored (never past the block).
    Bytes round(kRoundStateBlockBytes + 40, 0x11);
    connection.script = {WithData(RC_ENTERED, round)};
    EXPECT_TRUE(connection.SendEnterGame(text));
    EXPECT_EQ(app.initStart, 1);
    EXPECT_EQ(app.rejoined, 1);
    EXPECT_EQ(app.block[0], 0x11);
    EXPECT_EQ(app.block[kRoundStateBlockBytes - 1], 0x11);
    EXPECT_EQ(app.block[kRoundStateBlockBytes], 0xEE);

    // An onlooker entering a running round is not rejoined.
    app.onlooker = TRUE;
    connection.script = {WithData(RC_ENTERED, Bytes(8, 1))};
    EXPECT_TRUE(connection.SendEnterGame(text));
    EXPECT_EQ(app.rejoined, 0);
    app.onlooker = FALSE;

    // 7 is a value the connection does not use here, so finding 0 afterwards proves that
    // SetRejoined was called. An entry without round data counts as a new one.
    app.rejoined = 7;
    connection.script = {Ok(RC_ENTERED)};
    EXPECT_TRUE(connection.SendEnterGame(text));
    EXPECT_EQ(app.rejoined, 0);

    // For a watcher the reply data goes to ApplyTableSnapshot, byte for byte.
    connection.script = {WithData(RC_ENTERED_WATCHING, Bytes{1, 2, 3})};
    EXPECT_TRUE(connection.SendEnterGame(text));
    EXPECT_EQ(app.snapshots, 1);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(app.snapshot, (Bytes{1, 2, 3}));

    // Both failure codes below make the call return FALSE and set a text of their own.
    connection.script = {Ok(RC_WAIT_RESULT)};
    EXPECT_FALSE(connection.SendEnterGame(text));
    EXPECT_EQ(text, "进入游戏失败，请等待本局结果提交。");

    connection.script = {Ok(RC_ENTER_FAILED_2)};
    EXPECT_FALSE(connection.SendEnterGame(text));
    EXPECT_EQ(text, "进入游戏失败，请重新开始。");
}

TEST_F(FrameworkRequestTest, QueryExit) {
    // The first word of the reply is handed to SetExitOptionBits.
    connection.script = {WithData(RC_CONFIRM_EXIT, Words({0x1234}))};
    EXPECT_TRUE(connection.SendQueryExit());
    EXPECT_EQ(app.exitBits, 0x1234);
    // A reply too short for the word changes nothing.
    app.exitBits = -1;
    connection.script = {WithData(RC_OK, Bytes{1, 2, 3})};
    EXPECT_FALSE(connection.SendQueryExit());
    EXPECT_EQ(app.exitBits, -1);
    // Here the request itself fails, whatever the reply code says.
    Scripted failed;
    failed.result = FALSE;
    connection.script = {failed};
    EXPECT_FALSE(connection.SendQueryExit());
}

TEST_F(FrameworkRequestTest, TableStateIsCutToTheBlock) {
    // Ten bytes too many: the block is filled to its last byte and the guard after it stays 0xEE.
    connection.script = {WithData(RC_OK, Bytes(kRoundStateBlockBytes + 10, 0x22))};
    EXPECT_TRUE(connection.SendGetTableState());
    EXPECT_EQ(app.block[kRoundStateBlockBytes - 1], 0x22);
    EXPECT_EQ(app.block[kRoundStateBlockBytes], 0xEE);
    // Success without data counts as a failure, since there is no state to store.
    connection.script = {Ok(RC_OK)};
    EXPECT_FALSE(connection.SendGetTableState());
    // Data under a failing code does not make the call succeed.
    connection.script = {WithData(RC_FAILED, Bytes(10, 0))};
    EXPECT_FALSE(connection.SendGetTableState());
}

// The result reads the other way round from requests such as SendCheckSilver: FALSE with an empty
// text when the server agrees, TRUE with a reason when the player has to stay. The random seat row
// puts the word from the reply, 30, into its text as the seconds to wait.
TEST_F(FrameworkRequestTest, LeaveGameReplies) {
    struct Row {
        Scripted reply;
        BOOL result;
        std::string text;
    } rows[] = {
        {Ok(RC_OK), FALSE, ""},
        {Ok(RC_KEEP_PLAYING), TRUE,
         "生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)"},
        {WithData(RC_RANDOM_SEAT_WAIT, Words({30})), TRUE,
         "系统已经为您分配了随机桌位，\r\n\r\n必须再等 30 秒钟才能离开。"},
        {Ok(RC_WAIT_RESULT), TRUE, "离开游戏失败，请等待本局结果提交。"},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.reply.code);
        // Empty beforehand, so the RC_OK row shows that no text is written on success.
        text.clear();
        connection.script = {row.reply};
        EXPECT_EQ(connection.SendLeaveGame(text, 501, 2), row.result);
        EXPECT_EQ(text, row.text);
    }
}

TEST_F(FrameworkRequestTest, ChatTextIsCutWithoutSplittingACharacter) {
    std::string seventy(70, 'x');
    connection.SendChat(seventy.c_str());
    const Bytes& r = connection.sent.back().record;
    // The text starts at offset 48 and holds at most 61 bytes, so 9 of the 70 are dropped.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[48])), std::string(61, 'x'));
    // 60 ASCII bytes then a two-byte character: the character would end past the limit, so it goes.
    std::string gbk = std::string(60, 'a') + "中中";
    connection.SendChatAlt(gbk.c_str());
    const Bytes& r2 = connection.sent.back().record;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r2[48])), std::string(60, 'a'));
    // Offset 108 is 48 + 60, the byte after the last letter. Half of a split character would stand
    // here.
    EXPECT_EQ(r2[108], 0);
}

TEST_F(FrameworkRequestTest, NetStatsReportsAndResets) {
    // Nothing timed yet: zeros.
    connection.SendNetStats();
    ExpectRecord(connection.sent.back().record, 16, {{0, 501}});
    // Three trips sum to 1200 ms, so the average sent at offset 4 is 400 and the longest, at
    // offset 8, is 900.
    for (DWORD ms : {100u, 200u, 900u}) connection.RecordRoundTrip(ms);
    connection.SendNetStats();
    ExpectRecord(connection.sent.back().record, 16, {{0, 501}, {4, 400}, {8, 900}});
    // Sending starts a new measuring period, so the next report covers just the trips after this
    // one.
    EXPECT_EQ(connection.GetRoundTripStats().count, 0u);
    // Long trips are reported as the cap; the reset holds even when the send fails.
    connection.RecordRoundTrip(70000);
    connection.RecordRoundTrip(90000);
    Scripted failed;
    failed.result = FALSE;
    connection.script = {failed};
    EXPECT_FALSE(connection.SendNetStats());
    ExpectRecord(connection.sent.back().record, 16, {{0, 501}, {4, 60000}, {8, 60000}});
    EXPECT_EQ(connection.GetRoundTripStats().totalMs, 0u);
    EXPECT_EQ(connection.GetRoundTripStats().maxMs, 0u);
}

// The number in a reply is worked into the message: the word 5000 becomes the limit shown to the
// player. When the data is too short for that word, the result is still FALSE but the text is
// empty, so no made-up number appears.
TEST_F(FrameworkRequestTest, ClaimSilverRewardTexts) {
    struct Row {
        Scripted reply;
        BOOL result;
        std::string text;
    } rows[] = {
        {Ok(RC_OK), TRUE, ""},
        {Ok(RC_REQUEST_FAILED), FALSE, "请求处理失败。"},
        {WithData(RC_ABOVE_ROOM_MAX, Words({5000})), FALSE, "高于房间最高银子限制【5000两】。"},
        {WithData(RC_ABOVE_ROOM_MAX, Bytes{1}), FALSE, ""},
        {Ok(RC_SILVER_FORBIDDEN), FALSE, "系统禁止在【升级】里存放银子。"},
        {Ok(RC_WRONG_PASSWORD), FALSE, "密码错误。"},
        {Ok(RC_MAINTENANCE), FALSE, "非常抱歉，系统正在维护中，请稍候再操作。"},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.reply.code);
        // The old content makes the expected empty texts meaningful: the call has to clear the
        // string, not just leave it alone.
        text = "old";
        connection.script = {row.reply};
        EXPECT_EQ(connection.SendClaimSilverReward(text, 10), row.result);
        EXPECT_EQ(text, row.text);
    }
    connection.sent.clear();
    // A negative amount is refused before a record is sent.
    EXPECT_FALSE(connection.SendClaimSilverReward(text, -1));
    EXPECT_TRUE(connection.sent.empty());
}

TEST_F(FrameworkRequestTest, SilverChecksAndTableChanges) {
    // The two silver codes are passed on to the app with the reply's data, not turned into a text
    // here. The different lengths, 12 and 5, show which handler received which reply.
    connection.script = {WithData(RC_SILVER_TOO_LOW, Bytes(12, 0))};
    EXPECT_FALSE(connection.SendCheckSilver(text));
    EXPECT_EQ(app.tooLittle, 12);
    connection.script = {WithData(RC_SILVER_TOO_HIGH, Bytes(5, 0))};
    EXPECT_FALSE(connection.SendChangeTableAlt(text));
    EXPECT_EQ(app.tooMuch, 5);
    connection.script = {Ok(RC_OK)};
    EXPECT_TRUE(connection.SendCheckSilver(text));
    // The count is exactly 1, so the refused check above did not stop the start timeout; an
    // accepted one does.
    EXPECT_EQ(app.stopStart, 1);

    connection.script = {Ok(RC_TOO_FREQUENT)};
    EXPECT_FALSE(connection.SendChangeTable(text));
    EXPECT_EQ(text, " <z=kv系统通知> <c=255>您的换桌操作过于频繁，请稍等片刻!\r\n");
    // The same line goes to the caller and into the chat. The chat was empty until now, so this
    // also shows that the earlier replies wrote nothing there.
    EXPECT_EQ(app.chat, text);
    connection.script = {Ok(RC_OK)};
    EXPECT_TRUE(connection.SendChangeTable(text));

    // Gates that keep requests from going out.
    connection.sent.clear();
    app.timedStart = FALSE;
    EXPECT_FALSE(connection.SendChangeTableAlt(text));
    // Opened again, so that the refusals that follow come from the onlooker flag alone.
    app.timedStart = TRUE;
    app.onlooker = TRUE;
    int amount = 5;
    BYTE result[32];
    EXPECT_FALSE(connection.SendChangeTable(text));
    EXPECT_FALSE(connection.SendChangeTableAlt(text));
    EXPECT_FALSE(connection.SendBankOpen(text, result));
    EXPECT_FALSE(connection.SendClaimSubsidy(text, 1, 0, &amount));
    app.onlooker = FALSE;
    // With the onlooker flag off again, it is the third argument that stops this call: 2 is
    // refused, while 0 and 1 are accepted in the other tests.
    EXPECT_FALSE(connection.SendClaimSubsidy(text, 1, 2, &amount));
    app.canTransfer = FALSE;
    EXPECT_FALSE(connection.SendGameToBank(text, &amount, nullptr));
    EXPECT_FALSE(connection.SendBankToGame(text, 1, 1));
    // One check covers each refused call since the list was cleared.
    EXPECT_TRUE(connection.sent.empty());
}

// The amount is both input and output. For RC_TRANSFER_CAP the reply holds two words, 900 and 200;
// the transferable part is 900 - 200 = 700, which appears in the text and replaces the caller's
// 1000. With one word the difference can't be formed, so the text is empty and the amount stays
// 1000. A code without a text of its own gives the general failure message.
TEST_F(FrameworkRequestTest, GameToBankTexts) {
    struct Row {
        Scripted reply;
        BOOL result;
        std::string text;
        int amountOut;
    } rows[] = {
        {Ok(RC_OK), TRUE, "", 1000},
        {Ok(RC_BANK_SHORT), FALSE, "您的划帐数额超过现在拥有的金额。", 1000},
        {Ok(RC_SILVER_FORBIDDEN), FALSE, "系统禁止在【升级】里存放银子。", 1000},
        {WithData(RC_MIN_ROUNDS, Words({20})), FALSE,
         "很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 20 局才能转出。", 1000},
        {WithData(RC_MIN_MINUTES, Words({45})), FALSE,
         "很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 45 分钟才能转出。", 1000},
        {WithData(RC_TRANSFER_CAP, Words({900, 200})), FALSE,
         "很抱歉，由于您在初次进入游戏房间时获赠了银两,系统只允许你转出700两。(至少保留200两)", 700},
        {WithData(RC_TRANSFER_CAP, Words({900})), FALSE, "", 1000},
        {Ok(RC_GAME_READY), FALSE, "已经准备的游戏不能划帐。", 1000},
        {Ok(RC_GAME_RUNNING), FALSE, "正在玩的游戏不能划帐。", 1000},
        {WithData(RC_BELOW_ROOM_MIN, Words({100})), FALSE, "低于房间最低银子限制【100两】。", 1000},
        {Ok(RC_ROOM_CLOSED), FALSE, "对不起，此房间已关闭，请到别的房间。", 1000},
        {Ok(123456), FALSE, "操作失败！", 1000},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.reply.code);
        text = "old";
        // Set again for each row, because a capped reply overwrites it.
        int amount = 1000;
        DWORD code = 0;
        connection.script = {row.reply};
        EXPECT_EQ(connection.SendGameToBank(text, &amount, &code), row.result);
        EXPECT_EQ(text, row.text);
        EXPECT_EQ(amount, row.amountOut);
        // The reply code is handed out on success and failure alike.
        EXPECT_EQ(code, row.reply.code);
    }
}

// Two 64-bit values for the monthly limit, whose amounts do not fit in 32 bits: 6000000000 is
// above 4294967295. They are copied in the byte order of the machine.
Bytes Longs(long long a, long long b) {
    Bytes bytes(16);
    std::memcpy(bytes.data(), &a, 8);
    std::memcpy(bytes.data() + 8, &b, 8);
    return bytes;
}

// The limit replies carry the amount already moved, then the limit. For the day, 1200 of 5000
// leaves 3800, and 5000 of 5000 leaves nothing and selects the other text. The monthly rows work
// the same way with 64-bit values: 6000000000 - 1000000000 = 5000000000. Twelve bytes are too few
// for two such values, so that row ends with an empty text.
TEST_F(FrameworkRequestTest, BankToGameTexts) {
    struct Row {
        Scripted reply;
        BOOL result;
        std::string text;
    } rows[] = {
        {Ok(RC_OK), TRUE, "银子已经成功划入您指定的游戏。"},
        {Ok(RC_BAD_PARAMETER), FALSE, "保护密码计算结果错误。"},
        {Ok(RC_BANK_SHORT), FALSE, "您的保险箱里的银子不够。"},
        {Ok(RC_BANK_LOCKED), FALSE, "由于您连续的保护密码计算结果错误,系统禁止您在这段时间内取银子。"},
        {Ok(RC_SILVER_FORBIDDEN), FALSE, "系统禁止在【升级】里存放银子。"},
        {WithData(RC_DAILY_LIMIT, Words({5000, 5000})), FALSE,
         "系统限定每日划入【升级】不能超过5000两，\r\n今天您已经超限，到明天才能划银。"},
        {WithData(RC_DAILY_LIMIT, Words({1200, 5000})), FALSE,
         "系统限定每日划入【升级】不能超过5000两，\r\n今天您最多还可以划入3800两。"},
        {WithData(RC_MONTHLY_LIMIT, Longs(6000000000LL, 6000000000LL)), FALSE,
         "系统限定每月划入游戏不能超过6000000000两，\r\n本月您已经超限，到下个月才能划银。"},
        {WithData(RC_MONTHLY_LIMIT, Longs(1000000000LL, 6000000000LL)), FALSE,
         "系统限定每月划入游戏总额不能超过6000000000两，\r\n本月您最多还可以划入5000000000两。"},
        {WithData(RC_MONTHLY_LIMIT, Bytes(12, 1)), FALSE, ""},
        {Ok(RC_GAME_READY), FALSE, "已经准备的游戏不能划帐。"},
        {Ok(RC_GAME_RUNNING), FALSE, "正在玩的游戏不能划帐。"},
        {WithData(RC_ABOVE_ROOM_MAX, Words({80000})), FALSE, "高于房间最高银子限制【80000两】。"},
        {Ok(999), FALSE, "操作失败！"},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.reply.code);
        text = "old";
        connection.script = {row.reply};
        EXPECT_EQ(connection.SendBankToGame(text, 10, 1), row.result);
        EXPECT_EQ(text, row.text);
    }
}

// Each of these calls fills a fixed-size buffer: 32, 24 or 124 bytes. A reply one byte short must
// fail even under RC_OK and leave the buffer's marker in place; a longer reply is accepted and cut
// to the buffer.
TEST_F(FrameworkRequestTest, BankResultsNeedWholeReplies) {
    BYTE result[32];
    std::memset(result, 0x77, sizeof result);
    connection.script = {WithData(RC_OK, Bytes(31, 1))};
    EXPECT_FALSE(connection.SendBankOpen(text, result));
    EXPECT_EQ(result[0], 0x77);
    EXPECT_EQ(text, "操作失败！");
    Bytes whole(40);
    // Rising values, so a copy from the wrong offset would not compare equal.
    for (size_t i = 0; i < whole.size(); ++i) whole[i] = static_cast<BYTE>(i);
    connection.script = {WithData(RC_OK, whole)};
    EXPECT_TRUE(connection.SendBankOpen(text, result));
    EXPECT_EQ(0, std::memcmp(result, whole.data(), 32));

    BYTE query[24];
    std::memset(query, 0x77, sizeof query);
    DWORD code = 0;
    connection.script = {WithData(RC_OK, Bytes(23, 1))};
    EXPECT_FALSE(connection.SendBankQuery(text, query, &code));
    EXPECT_EQ(query[0], 0x77);
    connection.script = {WithData(RC_OK, whole)};
    EXPECT_TRUE(connection.SendBankQuery(text, query, &code));
    EXPECT_EQ(0, std::memcmp(query, whole.data(), 24));
    connection.script = {Ok(RC_SERVER_BUSY)};
    EXPECT_FALSE(connection.SendBankQuery(text, query, &code));
    // The caller still gets the server's code when the query fails.
    EXPECT_EQ(code, RC_SERVER_BUSY);
    EXPECT_EQ(text, "服务器繁忙！");

    BYTE config[124];
    std::memset(config, 0x77, sizeof config);
    connection.script = {WithData(RC_OK, Bytes(123, 1))};
    EXPECT_FALSE(connection.SendGetSubsidyConfig(text, 1, config));
    EXPECT_EQ(config[0], 0x77);
    Bytes cfg(130, 0x33);
    connection.script = {WithData(RC_OK, cfg)};
    EXPECT_TRUE(connection.SendGetSubsidyConfig(text, 1, config));
    // The last byte of the buffer, to show that the copy reaches its end.
    EXPECT_EQ(config[123], 0x33);
}

TEST_F(FrameworkRequestTest, ClaimSubsidyAmount) {
    int amount = -1;
    connection.script = {WithData(RC_OK, Words({150}))};
    EXPECT_TRUE(connection.SendClaimSubsidy(text, 1, 0, &amount));
    EXPECT_EQ(amount, 150);
    // One byte is too short for the amount. The claim itself has succeeded, so the call returns
    // TRUE and reports 0.
    connection.script = {WithData(RC_OK, Bytes{9})};
    EXPECT_TRUE(connection.SendClaimSubsidyEx(text, 1, 1, &amount));
    EXPECT_EQ(amount, 0);
    // Back to -1, so the 0 below must have been written by the failing call, which ignores the 150
    // in its reply.
    amount = -1;
    connection.script = {WithData(RC_FAILED, Words({150}))};
    EXPECT_FALSE(connection.SendClaimSubsidy(text, 1, 0, &amount));
    EXPECT_EQ(amount, 0);
}

TEST_F(FrameworkRequestTest, UserNameIsCutWithoutSplittingACharacter) {
    // 34 letters and a two-byte character make 36 bytes, one more than the subsidy record's name
    // field can hold before its terminator.
    app.name = std::string(34, 'n') + "中";
    int amount = 0;
    connection.SendClaimSubsidy(text, 1, 0, &amount);
    const Bytes& r = connection.sent.back().record;
    // The name field runs from 16 to 51. The whole character is dropped, so a zero byte follows
    // the 34 letters; the expected string includes that byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[16]), 35), std::string(34, 'n') + '\0');
    connection.SendLotteryA();
    const Bytes& l = connection.sent.back().record;
    // This record has a shorter field, 28 to 59, so 31 letters fit and the terminator is at offset
    // 59.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&l[28])), std::string(31, 'n'));
    EXPECT_EQ(l[59], 0);
}

// SetApp is not called here, so there is neither a block to store into nor an identity to send.
// Both calls must return normally, and no request goes out.
TEST(FrameworkRequestNoApp, StoreGameStateWithoutABlockIsHarmless) {
    CapturingConnection connection;
    BYTE data[4] = {1, 2, 3, 4};
    connection.StoreGameState(data, sizeof data);
    std::string text;
    EXPECT_FALSE(connection.SendEnterGame(text));
    EXPECT_TRUE(connection.sent.empty());
}

}  // namespace
