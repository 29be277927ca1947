// The game's request sender: each card-game record byte for byte with its wait flag, the play reply and
// the corrected play, short replies, the onlooker gates, and the link that reads the session from a
// real application object.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/game_requester.h"
#include "app/mavo_app.h"
#include "net/util.h"
#include "platform/base/path.h"
#include "rules/game_helpers.h"
#include "rules/mavo_rules.h"
#include "rules/records.h"
#include "tests/app/config_home.h"
#include "tests/app/session_test_util.h"
#include "tests/support/scripted_sender.h"

namespace {

using Bytes = std::vector<BYTE>;

// A reply with a code and no data; the other members keep the defaults of Scripted.
Scripted Code(DWORD code) {
    Scripted s;
    s.code = code;
    return s;
}
Bytes Words(const std::vector<int>& words) {
    Bytes b(4 * words.size());
    // Four bytes for each value, lowest byte first, so {1, -1} becomes 01 00 00 00 FF FF FF FF.
    for (size_t i = 0; i < words.size(); ++i) WriteLe32(b.data() + 4 * i, static_cast<DWORD>(words[i]));
    return b;
}

using CapturingRequester = ScriptedSender<CGameRequester>;

// 31 characters and the ending zero, 32 bytes together, which is what GetMachineIdText copies and
// what the records hold.
constexpr char kMachineId[] = "fedcba9876543210fedcba987654321";

// Stands in for the application object with fixed ids that differ from one another, so a value
// written at the wrong offset shows up in the comparison.
class FakeApp : public CConnectionApp {
public:
    FakeApp() {
        TABLE_SNAPSHOT snapshot{};
        snapshot.trumpSuit = 2;
        snapshot.trumpLevel = 7;
        // The sender takes the trump for a play's type from this block; suit 2 and level 7 are the
        // values PlayType below uses as well.
        std::memcpy(block.data(), &snapshot, sizeof snapshot);
    }
    int GetUserId() const override { return 801; }
    int GetRoomId() const override { return 31; }
    int GetTableNo() const override { return 6; }
    int GetChairNo() const override { return 3; }
    BOOL IsOnlooker() const override { return onlooker; }
    // Only chair 0 is occupied, by user 900. Seen from chair 3 it is the next seat, since the
    // chairs wrap around after the fourth.
    int GetChairUserIdOf(int chair) const override { return chair == 0 ? 900 : 0; }
    void GetMachineIdText(char* id) override { std::memcpy(id, kMachineId, sizeof kMachineId); }
    BYTE* GetRoundStateBlock() override { return block.data(); }
    // Counts the calls and does nothing else, so the tests can tell which replies lead to the
    // check.
    void CheckOwnOffline() override { ++offlineChecks; }

    BOOL onlooker = FALSE;
    int offlineChecks = 0;
    // 16 bytes longer than a snapshot, so a copy that runs past its end changes a byte the tests
    // can look at.
    Bytes block = Bytes(TABLE_SNAPSHOT_SIZE + 16, 0);
};

int Word(const Bytes& b, size_t offset) {
    return static_cast<int>(ReadLe32(b.data() + offset));
}

void ExpectRecord(const Bytes& record, size_t size, const std::vector<std::pair<size_t, int>>& words,
                  const std::vector<std::pair<size_t, std::string>>& texts = {}) {
    ASSERT_EQ(record.size(), size);
    // Everything starts as zero and only the listed values are filled in, so a byte the row does
    // not mention has to be zero in the record too.
    Bytes expected(size, 0);
    for (auto& [offset, value] : words) WriteLe32(expected.data() + offset, static_cast<DWORD>(value));
    for (auto& [offset, text] : texts) std::memcpy(expected.data() + offset, text.data(), text.size());
    // Stops at the first difference. ASSERT leaves this helper only; the test that called it goes
    // on.
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(record[i], expected[i]) << "byte " << i;
}

std::vector<std::pair<size_t, int>> Head(std::vector<std::pair<size_t, int>> more = {}) {
    // The user, room, table and chair of FakeApp, at the start of most records; `more` adds the
    // fields that follow.
    std::vector<std::pair<size_t, int>> words = {{0, 801}, {4, 31}, {8, 6}, {12, 3}};
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

// The engine's play type of `cards` under the fake round's trump.
int PlayType(std::vector<int> cards) {
    // The cards come by value because the engine is handed a pointer to the vector's data. Suit 2
    // and level 7 must match the snapshot in FakeApp, or the expected types would belong to
    // another round.
    CMavoRules rules = MakeStandardMavoRules();
    return rules.GetPlayType(cards.data(), static_cast<int>(cards.size()), 2, 7);
}

class GameRequesterTest : public ::testing::Test {
protected:
    // Links the sender to the fake before each test, as its ids and the trump are read through
    // this pointer.
    void SetUp() override { requester.SetApp(&app); }
    CapturingRequester requester;
    FakeApp app;
    std::string text;
};

struct RecordRow {
    const char* name;
    std::function<void(CapturingRequester&, std::string&)> send;
    DWORD id;
    size_t size;
    BOOL wait;
    // Pairs of a byte offset and the value expected there.
    std::vector<std::pair<size_t, int>> words;
    // The default lets rows without text fields leave this member out.
    std::vector<std::pair<size_t, std::string>> texts = {};
};

TEST_F(GameRequesterTest, EveryRecordByteForByte) {
    const std::string mid(kMachineId);
    BYTE start[32] = {};
    WriteLe32(start, 801);
    WriteLe32(start + 12, 3);
    // In the call rows, offset 20 depends on the choice made: card 55 called alone gives 4, with a
    // club 1, an ordinary card 0 and a pass -1. In the time-out row the head names the next seat,
    // user 900 on chair 0, while the sender's own table, chair and user (6, 3, 801) follow at 20,
    // 24 and 28.
    std::vector<RecordRow> rows = {
        {"start", [&](auto& r, auto& t) { r.SendStart(t, start); }, REQ_START, 32, FALSE, {{0, 801}, {12, 3}}},
        {"counter call, fixed five alone", [](auto& r, auto&) { r.SendCounterCall(55, 1, -1); },
         REQ_COUNTER_CALL, 48, TRUE, Head({{16, 55}, {20, 4}, {24, CardFace(55)}, {28, 1}, {32, -1}})},
        {"trump call, fixed five with a club", [](auto& r, auto&) { r.SendTrumpCall(55, 2, 29); },
         REQ_CALL_TRUMP, 48, TRUE, Head({{16, 55}, {20, 1}, {24, CardFace(55)}, {28, 2}, {32, 29}})},
        {"trump call, ordinary card", [](auto& r, auto&) { r.SendTrumpCall(17, 2, 68); }, REQ_CALL_TRUMP, 48,
         TRUE, Head({{16, 17}, {20, 0}, {24, 5}, {28, 2}, {32, 68}})},
        {"counter-call pass", [](auto& r, auto&) { r.SendCounterCall(-1, 0, -1); }, REQ_COUNTER_CALL, 48, TRUE,
         Head({{16, -1}, {20, -1}, {24, 0}, {28, 0}, {32, -1}})},
        {"bury", [](auto& r, auto& t) { int c[8] = {1, 2, 3, 4, 50, 60, 70, 80}; r.SendBury(t, c); },
         REQ_BURY_BOTTOM, 160, TRUE,
         Head({{16, 1}, {20, 2}, {24, 3}, {28, 4}, {32, 50}, {36, 60}, {40, 70}, {44, 80}})},
        {"next seat time-out", [](auto& r, auto&) { r.SendNextSeatTimeout(); }, REQ_PLAY_CARDS, 104, FALSE,
         {{0, 900}, {4, 31}, {8, 6}, {12, 0}, {20, 6}, {24, 3}, {28, 801}}, {{32, mid}}},
        {"watch ask", [](auto& r, auto&) { r.SendWatchAsk(); }, REQ_ASK_VIEW_CARDS, 32, FALSE, Head()},
        {"watch answer", [](auto& r, auto&) { r.SendWatchAnswer(555, 1); }, REQ_VIEW_CARDS_ANSWER, 40, FALSE,
         Head({{16, 555}, {20, 1}})},
        {"table state", [](auto& r, auto&) { r.SendGetTableState(); }, REQ_GET_TABLE_STATE, 32, TRUE, Head()},
        {"quit ask", [](auto& r, auto&) { r.SendQuitAsk("家里有事"); }, REQ_QUIT_ASK, 80, FALSE, Head(),
         {{16, "家里有事"}}},
        {"quit answer", [](auto& r, auto&) { r.SendQuitAnswer(444, 0); }, REQ_QUIT_ANSWER, 40, FALSE,
         Head({{16, 444}, {20, 0}})},
        {"alive", [](auto& r, auto&) { r.SendAlive(); }, REQ_CONTINUE, 28, FALSE, Head()},
        {"offline time-out", [](auto& r, auto&) { r.SendOfflineTimeout(1); }, REQ_WAIT_EXPIRED, 20, FALSE,
         Head({{16, 1}})},
        {"counter done", [](auto& r, auto&) { r.SendCounterDone(); }, REQ_COUNTER_DONE, 16, FALSE, Head()},
    };
    for (const RecordRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared for each row, so the first record is the one this row has sent.
        requester.sent.clear();
        row.send(requester, text);
        ASSERT_EQ(requester.sent.size(), 1u);
        EXPECT_EQ(requester.sent[0].id, row.id);
        EXPECT_EQ(requester.sent[0].wait, row.wait);
        ExpectRecord(requester.sent[0].record, row.size, row.words, row.texts);
    }
}

TEST_F(GameRequesterTest, PlayRecordSkipsHolesAndKeepsTheOrder) {
    struct Row {
        std::vector<int> list;  // the 33-entry list's leading entries; the rest are -1
        std::vector<int> sent;
    } rows[] = {
        {{40}, {40}},
        {{-1, 12, -1, -1, 12, -1, 7}, {12, 12, 7}},
        {{5, 6, 7, 8}, {5, 6, 7, 8}},
        {{}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sent.size());
        int list[kPlayListEntries];
        // The list always has its full length, with -1 for an empty place; holes may stand before
        // and between the cards.
        for (int i = 0; i < kPlayListEntries; ++i) list[i] = i < static_cast<int>(row.list.size()) ? row.list[i] : -1;
        requester.sent.clear();
        requester.SendPlay(list, nullptr, nullptr, nullptr, nullptr);
        ASSERT_EQ(requester.sent.size(), 1u);
        const Sent& s = requester.sent[0];
        EXPECT_EQ(s.id, REQ_PLAY_CARDS);
        EXPECT_TRUE(s.wait);
        // Behind the head, the table, chair and user are repeated at 20, 24 and 28, and the number
        // of cards stands at 100. Offset 16 is not listed and so must be zero.
        std::vector<std::pair<size_t, int>> words = Head({{20, 6}, {24, 3}, {28, 801}, {100, static_cast<int>(row.sent.size())}});
        // With no cards the type at offset 80 stays zero, and the engine is not asked about an
        // empty play.
        if (!row.sent.empty()) words.push_back({80, PlayType(row.sent)});
        // The cards start at offset 104 without gaps. For {-1, 12, -1, -1, 12, -1, 7} they are 12,
        // 12 and 7 at 104, 108 and 112, which makes a record of 116 bytes.
        for (size_t i = 0; i < row.sent.size(); ++i) words.push_back({104 + 4 * i, row.sent[i]});
        ExpectRecord(s.record, 104 + 4 * row.sent.size(), words, {{32, kMachineId}});
    }
    // Two equal cards under this round's trump are a pair: the type is the engine's, not a constant.
    EXPECT_EQ(PlayType({12, 12}), PT_PAIR);
    EXPECT_EQ(PlayType({40}), PT_SINGLE);
}

TEST_F(GameRequesterTest, PlayReplyFillsTheOutputs) {
    std::vector<int> r(34);
    // Each word is 1000 plus its index, so an output value shows which word it was taken from.
    for (int i = 0; i < 34; ++i) r[i] = 1000 + i;
    requester.script = {WithData(RC_OK, Words(r))};
    int list[kPlayListEntries];
    std::fill(list, list + kPlayListEntries, -1);
    list[0] = 9;
    int out1 = 0, out2 = 0;
    int values[kPlayOutputValues] = {};
    EXPECT_TRUE(requester.SendPlay(list, nullptr, &out1, &out2, values));
    EXPECT_EQ(out1, 1000);
    EXPECT_EQ(out2, 1001);
    // After the two single outputs, the sixteen values are four runs of four words, starting at
    // words 2, 10, 18 and 26; the four words between the runs are skipped.
    const int expected[16] = {1002, 1003, 1004, 1005, 1010, 1011, 1012, 1013,
                              1018, 1019, 1020, 1021, 1026, 1027, 1028, 1029};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(values[i], expected[i]) << i;
    // A play that was accepted as sent does not ask for the offline check, unlike a corrected one.
    EXPECT_EQ(app.offlineChecks, 0);
}

TEST_F(GameRequesterTest, ShortOrOtherRepliesLeaveTheOutputsAlone) {
    int list[kPlayListEntries];
    std::fill(list, list + kPlayListEntries, -1);
    list[0] = 9;
    Scripted failed;
    failed.result = FALSE;
    failed.text = "请求发送失败。";
    // 135 bytes is one short of the 34 words a play reply needs, and 19 is one short of the five
    // words that end with the count of a corrected play. Between them stand a default reply, a
    // refusal and a request that could not be sent.
    Scripted cases[] = {WithData(RC_OK, Bytes(135, 1)), Scripted{}, Code(RC_FAILED), failed,
                        WithData(RC_PLAY_CORRECTED, Bytes(19, 1))};
    for (const Scripted& reply : cases) {
        SCOPED_TRACE(reply.code);
        requester.script = {reply};
        int out1 = -7, out2 = -7;
        int values[kPlayOutputValues];
        // The outputs are filled with -7, which none of these replies contains, so a single write
        // would be seen.
        std::fill(values, values + 16, -7);
        int corrected[kPlayListEntries];
        std::fill(corrected, corrected + kPlayListEntries, -7);
        EXPECT_FALSE(requester.SendPlay(list, corrected, &out1, &out2, values));
        EXPECT_EQ(out1, -7);
        EXPECT_EQ(values[15], -7);
        EXPECT_EQ(corrected[0], -7);
    }
    EXPECT_EQ(app.offlineChecks, 0);
}

TEST_F(GameRequesterTest, CorrectedPlayIsClampedToTheListAndTheReply) {
    // The number copied is the smallest of the count claimed, the codes present and the size of
    // the list, and a negative count is taken as 0: a claim of 5 with 2 codes copies 2, and 40
    // codes are cut to the list's length.
    struct Row {
        int claimed;
        int present;  // codes in the reply
        int copied;
    } rows[] = {{3, 3, 3}, {0, 0, 0}, {5, 2, 2}, {40, 40, kPlayListEntries}, {-4, 3, 0}};
    int list[kPlayListEntries];
    std::fill(list, list + kPlayListEntries, -1);
    list[0] = 9;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.claimed);
        // The count is the fifth word, at offset 16, and the codes follow from offset 20.
        std::vector<int> words = {0, 0, 0, 0, row.claimed};
        for (int i = 0; i < row.present; ++i) words.push_back(20 + i);
        requester.script = {WithData(RC_PLAY_CORRECTED, Words(words))};
        int corrected[kPlayListEntries];
        std::fill(corrected, corrected + kPlayListEntries, -7);
        int checks = app.offlineChecks;
        // FALSE although the reply is valid: the cards the caller sent were not the ones played,
        // so it has to look at the corrected list.
        EXPECT_FALSE(requester.SendPlay(list, corrected, nullptr, nullptr, nullptr));
        EXPECT_EQ(app.offlineChecks, checks + 1);
        // Places beyond the copied codes become -1, so the list can be used as it is. This differs
        // from a reply that is too short, which leaves the list untouched.
        for (int i = 0; i < kPlayListEntries; ++i) EXPECT_EQ(corrected[i], i < row.copied ? 20 + i : -1) << i;
    }
}

TEST_F(GameRequesterTest, TableStateNeedsAWholeSnapshot) {
    // Eight bytes longer than needed, to show that a longer reply is accepted and its tail
    // ignored.
    Bytes whole(TABLE_SNAPSHOT_SIZE + 8, 0x5C);
    // One byte short, and with another fill, so that a partial copy would be told apart from the
    // later full one.
    requester.script = {WithData(RC_OK, Bytes(TABLE_SNAPSHOT_SIZE - 1, 0x33))};
    EXPECT_FALSE(requester.SendGetTableState());
    EXPECT_EQ(app.block[100], 0);
    EXPECT_EQ(app.offlineChecks, 0);
    // The size is right this time, so it is the code that keeps the block from being changed.
    requester.script = {WithData(RC_FAILED, whole)};
    EXPECT_FALSE(requester.SendGetTableState());
    EXPECT_EQ(app.block[100], 0);
    requester.script = {WithData(RC_OK, whole)};
    EXPECT_TRUE(requester.SendGetTableState());
    EXPECT_EQ(app.block[0], 0x5C);
    EXPECT_EQ(app.block[TABLE_SNAPSHOT_SIZE - 1], 0x5C);
    // The first byte behind the snapshot still has its old value: no more than TABLE_SNAPSHOT_SIZE
    // bytes were copied from the longer reply.
    EXPECT_EQ(app.block[TABLE_SNAPSHOT_SIZE], 0);
    EXPECT_EQ(app.offlineChecks, 1);
}

TEST_F(GameRequesterTest, WaitedResultsFollowTheReplyCode) {
    int cards[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    requester.script = {Code(RC_OK)};
    EXPECT_TRUE(requester.SendBury(text, cards));
    // A successful bury asks for the offline check once; the refusal below must leave the count as
    // it is.
    EXPECT_EQ(app.offlineChecks, 1);
    requester.script = {Code(RC_FAILED)};
    EXPECT_FALSE(requester.SendBury(text, cards));
    EXPECT_EQ(app.offlineChecks, 1);
    Scripted failed;
    // Here the sending itself fails, which is different from a reply with a failure code: the
    // message of the failed send ends up in the caller's text.
    failed.result = FALSE;
    failed.text = "请求发送失败。";
    requester.script = {failed};
    EXPECT_FALSE(requester.SendBury(text, cards));
    EXPECT_EQ(text, "请求发送失败。");

    requester.script = {Code(RC_OK)};
    EXPECT_TRUE(requester.SendTrumpCall(17, 1, -1));
    requester.script = {Code(RC_FAILED)};
    EXPECT_FALSE(requester.SendCounterCall(17, 1, -1));
    // Requests that do not wait have no reply code to test.
    EXPECT_FALSE(requester.SendAlive());
    EXPECT_FALSE(requester.SendCounterDone());
    // This request does not wait for a reply either, yet it returns TRUE, so its result cannot be
    // read like those of the two calls above.
    EXPECT_TRUE(requester.SendWatchAsk());
}

TEST_F(GameRequesterTest, OnlookersSendNeitherKeepAliveNorWaitExpiry) {
    app.onlooker = TRUE;
    EXPECT_FALSE(requester.SendAlive());
    EXPECT_FALSE(requester.SendOfflineTimeout(2));
    // FALSE is also what a keep-alive that was sent returns, so the empty list is what proves that
    // nothing went out.
    EXPECT_TRUE(requester.sent.empty());
}

TEST_F(GameRequesterTest, QuitReasonIsCutTo63BytesWithoutSplittingACharacter) {
    std::string ascii(80, 'r');
    requester.SendQuitAsk(ascii.c_str());
    const Bytes& a = requester.sent.back().record;
    // The text field is 64 bytes long from offset 16. Of the 80 letters 63 are kept, and the last
    // byte stays zero to end the text.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&a[16]), 64), std::string(63, 'r') + '\0');
    // 62 letters and one two-byte character make 64 bytes. A cut at 63 would leave half a
    // character, so the whole character is dropped and two zero bytes follow the letters.
    std::string gbk = std::string(62, 'r') + "走";
    requester.SendQuitAsk(gbk.c_str());
    const Bytes& g = requester.sent.back().record;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&g[16]), 64), std::string(62, 'r') + std::string(2, '\0'));
}

TEST(GameRequesterTimeout, PlaysWaitTenSecondsOthersAsTheConnection) {
    CGameRequester requester;
    CGameConnection& base = requester;
    EXPECT_EQ(base.GetRequestTimeout(REQ_PLAY_CARDS), 10);
    EXPECT_EQ(base.GetRequestTimeout(REQ_ENTER_GAME), 30);
    EXPECT_EQ(base.GetRequestTimeout(REQ_QUERY_EXIT), 5);
    EXPECT_EQ(base.GetRequestTimeout(REQ_CALL_TRUMP), 10);
    // Starts with some text, so the check shows that the message for the code replaces it and is
    // not added to it.
    std::string text = "kept";
    base.GetErrorText(text, RC_NO_WATCH_SEAT);
    EXPECT_EQ(text, "没有空余的旁观位置。");
}

// A real application object: the link reads the ids, the own record and the room from its session.
class GameRequesterLinkTest : public ConfigHomeTest {
protected:
    // Set before a test makes its CMavoApp, so the object finds the temp folder as its program
    // folder.
    void SetUp() override { SetModuleFolderOverride(m_folder.Path().c_str()); }
    void TearDown() override { SetModuleFolderOverride(nullptr); }
    // Has to be declared before m_runtime, whose initial value is the path of this folder; members
    // are initialised in the order of their declaration.
    TempFolder m_folder;
    ScopedEnv m_runtime{"XDG_RUNTIME_DIR", m_folder.Path().c_str()};
};

TEST_F(GameRequesterLinkTest, EnterRecordComesFromTheRoster) {
    CMavoApp app;
    // User 777 at table 4 on chair 2, not as an onlooker; the roster below has to fit these
    // values.
    ASSERT_TRUE(app.ParseCommandLineText("\"12|127.0.0.1|3|0|5|777|4|2|0|0|title|0|4|64|9\""));
    LOBBY_SNAPSHOT snapshot;
    snapshot.room.enterValue = 55;
    snapshot.table.tableNo = app.GetTableNo();
    USER_RECORD own = MakeUser(777, app.GetChairNo(), 0, "自己");
    // A value unlike the defaults, so that finding it at offset 4 proves the record was built from
    // the roster's entry for the own user.
    own.flags = 0x40;
    own.silver = 999;
    // Each user sits on a chair of their own, and the own entry stands third, so taking simply the
    // first player would fail the checks.
    snapshot.players = {MakeUser(100, 0), MakeUser(101, 1), own, MakeUser(103, 3)};
    // The snapshot is turned into bytes and read back by the roster, so the test takes the same
    // way in as a snapshot from the lobby.
    std::vector<BYTE> bytes = WriteLobbySnapshot(snapshot);
    ASSERT_TRUE(app.GetRoster().LoadLobbySnapshot(bytes.data(), bytes.size()));

    CapturingRequester requester;
    requester.SetApp(&app);
    std::string text;
    requester.SendEnterGame(text);
    ASSERT_EQ(requester.sent.size(), 1u);
    const Bytes& r = requester.sent[0].record;
    ASSERT_EQ(r.size(), kEnterRecordBytes);
    EXPECT_EQ(Word(r, 0), 777);
    EXPECT_EQ(Word(r, 4), 0x40);
    EXPECT_EQ(Word(r, 8), app.GetGameId());
    EXPECT_EQ(Word(r, 12), app.GetRoomId());
    EXPECT_EQ(Word(r, 16), app.GetTableNo());
    EXPECT_EQ(Word(r, 20), 2);
    EXPECT_NE(r[24], 0);  // the machine id
    // The machine id fills the 32 bytes from offset 24, and the last of them has to be the zero
    // that ends it.
    EXPECT_EQ(r[24 + 31], 0);
    EXPECT_EQ(Word(r, 56), 0);
    // The room's enterValue, which reaches the record through the snapshot and not through the
    // command line.
    EXPECT_EQ(Word(r, 88), 55);

    // The own user's name and silver, and a seated user's chair.
    requester.sent.clear();
    int amount = 0;
    requester.SendClaimSubsidy(text, 1, 0, &amount);
    EXPECT_STREQ(reinterpret_cast<const char*>(&requester.sent[0].record[16]), "自己");
    requester.sent.clear();
    requester.SendCallPlayer(101);
    // User 101 was seated on chair 1, and the sender finds that chair by looking the user up in
    // the roster.
    EXPECT_EQ(Word(requester.sent[0].record, 20), 1);
}

}  // namespace
