/*
 * Exercises the records exchanged with the lobby: a snapshot of variable length, records of fixed
 * length, and the encoding that enciphers some kinds and sends others plain. A snapshot is
 * written, encoded, decoded and read, and its reader has to accept the zero padding that
 * enciphering adds. Lengths, counts and chairs are checked on reading; a refused snapshot, or a
 * record with a bad chair, leaves the caller's copy as it was and puts a line in the log. Fixed
 * offsets are tested as well as round trips, because a layout change made in both writer and
 * reader would pass a round trip.
 */
#include "app/lobby_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/lobby_cipher.h"
#include "tests/app/session_test_util.h"

namespace {

class LobbyRecordsTest : public LogFolderTest {};

// Ids tell the lists apart: players start at 100, onlookers at 500 and rooms at 10. Chairs wrap at
// 8 and 4, so larger counts still give chairs the reader accepts. The counts in the room and table
// records are left for WriteLobbySnapshot to fill in; only the header's is set here.
LOBBY_SNAPSHOT SampleSnapshot(int players, int onlookers, int rooms) {
    LOBBY_SNAPSHOT snapshot;
    SetFieldText(snapshot.room.roomName, "新手房");
    snapshot.room.levelNameFlag = 1;
    snapshot.table.tableNo = 4;
    for (int i = 0; i < players; ++i) snapshot.players.push_back(MakeUser(100 + i, i % 8));
    for (int i = 0; i < onlookers; ++i) snapshot.onlookers.push_back(MakeUser(500 + i, i % 4, 1));
    SetLevelNames(snapshot, "短工|长工|佃户");
    snapshot.roomHeader.roomCount = rooms;
    snapshot.roomHeader.mode = 1;
    for (int i = 0; i < rooms; ++i) snapshot.rooms.push_back(MakeRoom(10 + i, i, 100 + i, -i, i));
    return snapshot;
}

TEST_F(LobbyRecordsTest, SnapshotLayoutOffsets) {
    // The table record starts at 444 and the users at 620, 320 bytes each. The level names take
    // the 360 bytes after them. A 128-byte header and 64 bytes per room follow only if there are
    // rooms, which is why the base is 980 without rooms and 1108 with them: (2, 3, 4) gives 1108 +
    // 1600 + 256 = 2964.
    EXPECT_EQ(LobbySnapshotLength(0, 0, 0), 980u);
    EXPECT_EQ(LobbySnapshotLength(2, 3, 0), 980u + 5 * 320);
    EXPECT_EQ(LobbySnapshotLength(2, 3, 4), 1108u + 5 * 320 + 4 * 64);

    LOBBY_SNAPSHOT snapshot = SampleSnapshot(2, 1, 2);
    std::vector<BYTE> bytes = WriteLobbySnapshot(snapshot);
    ASSERT_EQ(bytes.size(), LobbySnapshotLength(2, 1, 2));
    // Copies the value out, because a BYTE buffer may not be read through an int pointer at any
    // offset.
    auto at = [&bytes](size_t offset) {
        int32_t value;
        memcpy(&value, bytes.data() + offset, 4);
        return value;
    };
    EXPECT_EQ(at(328), 2);                                          // room count in the room record
    // The sample did not set this count, so the writer took it from the size of the player list.
    EXPECT_EQ(at(444 + 8), 2);                                      // player count in the table record
    EXPECT_EQ(at(444 + 12), 1);                                     // onlooker count
    EXPECT_EQ(at(620), 100);                                        // first player's id
    // The chair lies 144 bytes into a user record; the second player has index 1 and so chair 1.
    EXPECT_EQ(at(620 + 320 + 144), 1);                              // second player's chair
    EXPECT_EQ(at(620 + 640), 500);                                  // the onlooker's id
    // Two players and one onlooker take 3 * 320 = 960 bytes, which moves everything behind them by
    // that much.
    EXPECT_EQ(memcmp(bytes.data() + 620 + 960, "\xb6\xcc", 2), 0);  // the level names begin with "短"
    EXPECT_EQ(at(980 + 960 + 8), 2);                                // header count
    EXPECT_EQ(at(980 + 960 + 12), 1);                               // header mode
    EXPECT_EQ(at(1108 + 960 + 64), 11);                             // second room's id
}

TEST_F(LobbyRecordsTest, SnapshotRoundTrip) {
    // No rooms, the form without a header, then a few, then the most allowed.
    for (int rooms : {0, 3, kMaxRoomEntries}) {
        LOBBY_SNAPSHOT written = SampleSnapshot(kChairRecords, kOnlookerRecords, rooms);
        std::vector<BYTE> bytes = WriteLobbySnapshot(written);
        LOBBY_SNAPSHOT read;
        ASSERT_TRUE(ReadLobbySnapshot(bytes.data(), bytes.size(), &read)) << rooms;
        EXPECT_EQ(read.room.roomCount, rooms);
        EXPECT_EQ(FieldText(read.room.roomName), "新手房");
        EXPECT_EQ(read.table.playerCount, kChairRecords);
        EXPECT_EQ(read.table.onlookerCount, kOnlookerRecords);
        ASSERT_EQ(read.players.size(), written.players.size());
        for (size_t i = 0; i < read.players.size(); ++i)
            EXPECT_TRUE(SameBytes(read.players[i], written.players[i]));
        ASSERT_EQ(read.onlookers.size(), written.onlookers.size());
        for (size_t i = 0; i < read.onlookers.size(); ++i)
            EXPECT_TRUE(SameBytes(read.onlookers[i], written.onlookers[i]));
        EXPECT_EQ(memcmp(read.levelNames, written.levelNames, kLevelNameListBytes), 0);
        ASSERT_EQ(read.rooms.size(), static_cast<size_t>(rooms));
        for (int i = 0; i < rooms; ++i) EXPECT_TRUE(SameBytes(read.rooms[i], written.rooms[i]));
        // Without rooms the header is not sent, so the sample's mode of 1 cannot come back and
        // there is nothing to compare.
        if (rooms > 0) {
            EXPECT_TRUE(SameBytes(read.roomHeader, written.roomHeader));
        }
    }
}

TEST_F(LobbyRecordsTest, SnapshotPaddedToWholeBlocksIsRead) {
    // 980 + 320 = 1300 bytes travel as 1312.
    std::vector<BYTE> bytes = WriteLobbySnapshot(SampleSnapshot(1, 0, 0));
    ASSERT_EQ(bytes.size(), 1300u);
    bytes.resize(LobbyCipherLength(bytes.size()), 0);
    ASSERT_EQ(bytes.size(), 1312u);
    LOBBY_SNAPSHOT read;
    // The reader works out 1300 from the counts inside and lets the 12 bytes up to the block
    // boundary pass.
    EXPECT_TRUE(ReadLobbySnapshot(bytes.data(), bytes.size(), &read));
    EXPECT_EQ(read.players.size(), 1u);
}

TEST_F(LobbyRecordsTest, MalformedSnapshotsAreIgnoredAndLogged) {
    // These offsets hold for the sample spoiled below, with 2 players, 1 onlooker and 1 room.
    const size_t kPlayersAt = 620;
    const size_t kOnlookersAt = 620 + 2 * 320;
    const struct {
        const char* name;
        // Damages a valid snapshot of 1108 + 3 * 320 + 64 = 2132 bytes, which padding brings to
        // 2144. One byte past that is 2145 and a block too many is 2160; both are refused.
        // Claiming a third player makes the expected length 2452, more than is there.
        std::function<void(std::vector<BYTE>&)> spoil;
        const char* logged;
    } cases[] = {
        {"shorter than the fixed records", [](std::vector<BYTE>& b) { b.resize(619); }, "shorter than"},
        {"empty", [](std::vector<BYTE>& b) { b.clear(); }, "shorter than"},
        {"one byte short", [](std::vector<BYTE>& b) { b.pop_back(); }, "bytes, expected"},
        {"the room list missing", [](std::vector<BYTE>& b) { b.resize(b.size() - 64); }, "bytes, expected"},
        {"past its padding", [](std::vector<BYTE>& b) { b.resize(LobbyCipherLength(b.size()) + 1); },
         "bytes, expected"},
        {"a whole block too long", [](std::vector<BYTE>& b) { b.resize(LobbyCipherLength(b.size()) + 16); },
         "bytes, expected"},
        {"a player count the rest does not hold", [](std::vector<BYTE>& b) { PutInt(b, 444 + 8, 3); },
         "bytes, expected"},
        {"nine players", [](std::vector<BYTE>& b) { PutInt(b, 444 + 8, 9); }, "9 players"},
        {"a negative player count", [](std::vector<BYTE>& b) { PutInt(b, 444 + 8, -1); }, "-1 players"},
        {"65 onlookers", [](std::vector<BYTE>& b) { PutInt(b, 444 + 12, 65); }, "65 onlookers"},
        {"a negative onlooker count", [](std::vector<BYTE>& b) { PutInt(b, 444 + 12, -2); }, "-2 onlookers"},
        {"33 rooms", [](std::vector<BYTE>& b) { PutInt(b, 328, 33); }, "33 rooms"},
        {"a negative room count", [](std::vector<BYTE>& b) { PutInt(b, 328, -1); }, "-1 rooms"},
        {"a player in chair 8", [&](std::vector<BYTE>& b) { PutInt(b, kPlayersAt + 320 + 144, 8); },
         "chair 8"},
        {"a player in chair -1", [&](std::vector<BYTE>& b) { PutInt(b, kPlayersAt + 144, -1); }, "chair -1"},
        {"an onlooker watching chair 8", [&](std::vector<BYTE>& b) { PutInt(b, kOnlookersAt + 144, 8); },
         "chair 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> bytes = WriteLobbySnapshot(SampleSnapshot(2, 1, 1));
        c.spoil(bytes);
        LOBBY_SNAPSHOT read;
        // A marker that must survive the refusal, so a snapshot cannot be half taken over.
        read.table.tableNo = 77;
        // Only text logged after this point is searched, since several cases expect the same words
        // and an earlier line would otherwise satisfy a later case.
        const size_t logged = AllLogText().size();
        // An empty vector's data() need not be null, so null is passed explicitly.
        EXPECT_FALSE(ReadLobbySnapshot(bytes.empty() ? nullptr : bytes.data(), bytes.size(), &read));
        EXPECT_EQ(read.table.tableNo, 77);
        EXPECT_TRUE(read.players.empty());
        std::string line = AllLogText().substr(logged);
        EXPECT_NE(line.find("lobby snapshot ignored: "), std::string::npos) << line;
        EXPECT_NE(line.find(c.logged), std::string::npos) << line;
    }
}

TEST_F(LobbyRecordsTest, FixedRecordsLengthsAndChairs) {
    USER_RECORD user = MakeUser(9, 3, 1, "看客");
    LOBBY_USER_LEFT left{0x1234, 9, 4, 2};
    SIGN_REPLY sign{};
    sign.userId = 9;
    sign.reference = 0xfeedbeef;
    strcpy(sign.text, "abc");
    STATUS_REPORT report{};
    report.userId = 9;
    report.dropped = 1000;
    ROOM_SWITCH_REQUEST request{};
    request.targetRoomId = 12;

    const struct {
        const char* name;
        std::vector<BYTE> bytes;
        std::function<BOOL(const BYTE*, size_t)> read;
        // The two are equal in each row, so a single length is accepted. That works with the
        // cipher because 16, 160, 272 and 320 are whole blocks and gain no padding; the 188-byte
        // reports are not, but they are sent plain.
        size_t shortest, longest;
    } cases[] = {
        {"watcher", RecordBytes(user),
         [](const BYTE* b, size_t n) {
             USER_RECORD r;
             return ReadLobbyUserRecord(CD_WATCHER_JOINED, b, n, &r);
         },
         320, 320},
        {"user details", RecordBytes(user),
         [](const BYTE* b, size_t n) {
             USER_RECORD r;
             return ReadLobbyUserRecord(CD_USER_INFO, b, n, &r);
         },
         320, 320},
        {"user left", RecordBytes(left),
         [](const BYTE* b, size_t n) {
             LOBBY_USER_LEFT r;
             return ReadLobbyUserLeft(b, n, &r);
         },
         16, 16},
        {"sign reply", RecordBytes(sign),
         [](const BYTE* b, size_t n) {
             SIGN_REPLY r;
             return ReadSignReply(b, n, &r);
         },
         272, 272},
        {"room switch", RecordBytes(request),
         [](const BYTE* b, size_t n) {
             ROOM_SWITCH_REQUEST r;
             return ReadRoomSwitchRequest(b, n, &r);
         },
         160, 160},
        {"status report", RecordBytes(report),
         [](const BYTE* b, size_t n) {
             STATUS_REPORT r;
             return ReadStatusReport(CD_STATUS_REPORT, b, n, &r);
         },
         188, 188},
        {"dropped report", RecordBytes(report),
         [](const BYTE* b, size_t n) {
             STATUS_REPORT r;
             return ReadStatusReport(CD_DROPPED_REPORT, b, n, &r);
         },
         188, 188},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> bytes = c.bytes;
        // Keeps the overlong reads within the buffer, the largest being longest + 16, so those
        // calls fail on the length alone.
        bytes.resize(c.longest + 32, 0);
        EXPECT_TRUE(c.read(bytes.data(), c.shortest));
        EXPECT_TRUE(c.read(bytes.data(), c.longest));
        EXPECT_FALSE(c.read(bytes.data(), c.shortest - 1));
        EXPECT_FALSE(c.read(bytes.data(), c.longest + 1));
        // Unlike a snapshot, a fixed record may not carry even one whole block more.
        EXPECT_FALSE(c.read(bytes.data(), c.longest + 16));
        EXPECT_FALSE(c.read(nullptr, c.shortest));
        EXPECT_FALSE(c.read(bytes.data(), 0));
    }
    // 319 comes from the shortest - 1 call and the 189 below from longest + 1. The message gives
    // both limits, even where they are equal.
    EXPECT_NE(AllLogText().find("watcher record ignored: 319 bytes, expected 320 to 320"), std::string::npos);
    EXPECT_NE(AllLogText().find("status report ignored: 189 bytes"), std::string::npos);

    STATUS_REPORT r;
    std::vector<BYTE> reportBytes = RecordBytes(report);
    // The bytes are a valid report, so only the kind can be the reason for refusing.
    EXPECT_FALSE(ReadStatusReport(CD_ROOM_SWITCH, reportBytes.data(), reportBytes.size(), &r));
}

TEST_F(LobbyRecordsTest, ChairsOutOfRangeAreIgnored) {
    for (int chair : {-1, 8, 1000}) {
        SCOPED_TRACE(chair);
        USER_RECORD user = MakeUser(9, chair, 1);
        std::vector<BYTE> bytes = RecordBytes(user);
        // Holds user 1 beforehand, so a refused record that was copied anyway would show up as
        // user 9.
        USER_RECORD read = MakeUser(1, 1);
        EXPECT_FALSE(ReadLobbyUserRecord(CD_WATCHER_JOINED, bytes.data(), bytes.size(), &read));
        EXPECT_FALSE(ReadLobbyUserRecord(CD_USER_INFO, bytes.data(), bytes.size(), &read));
        EXPECT_EQ(read.userId, 1);

        // The chair is the last member.
        LOBBY_USER_LEFT left{1, 9, 4, chair};
        bytes = RecordBytes(left);
        LOBBY_USER_LEFT readLeft{};
        EXPECT_FALSE(ReadLobbyUserLeft(bytes.data(), bytes.size(), &readLeft));
        EXPECT_EQ(readLeft.userId, 0);
    }
    EXPECT_NE(AllLogText().find("user-left record ignored: user 9 has chair 1000"), std::string::npos);
    // Both ends of the valid range are accepted, and the record arrives byte for byte.
    for (int chair : {0, 7}) {
        USER_RECORD user = MakeUser(9, chair);
        std::vector<BYTE> bytes = RecordBytes(user);
        USER_RECORD read;
        EXPECT_TRUE(ReadLobbyUserRecord(CD_WATCHER_JOINED, bytes.data(), bytes.size(), &read));
        EXPECT_TRUE(SameBytes(read, user));
    }
}

// At most 255 of the 256 bytes are text, leaving one for the terminator. After 253 bytes a
// double-byte character just fits (255); after 254 it would need 256, so it is dropped whole.
TEST_F(LobbyRecordsTest, SignReplyTextIsBoundedWithoutSplittingACharacter) {
    const struct {
        std::string text;  // the 256-byte field, zero-filled after the text
        std::string expected;
    } cases[] = {
        {"sign-0123", "sign-0123"},
        {std::string(255, 's'), std::string(255, 's')},
        {std::string(256, 's'), std::string(255, 's')},
        {std::string(254, 's') + "中", std::string(254, 's')},
        {std::string(253, 's') + "中", std::string(253, 's') + "中"},
    };
    for (const auto& c : cases) {
        SIGN_REPLY reply{};
        reply.userId = 31;
        reply.reference = 77;
        // Copies no terminator. With 256 characters the field holds no zero at all, and the reader
        // has to make room for one.
        memcpy(reply.text, c.text.data(), c.text.size());
        std::vector<BYTE> bytes = RecordBytes(reply);
        SIGN_REPLY read;
        ASSERT_TRUE(ReadSignReply(bytes.data(), bytes.size(), &read));
        EXPECT_EQ(FieldText(read.text), c.expected);
        // Finds a zero within the field, which strlen could not check without running past an
        // unterminated text.
        EXPECT_LT(strnlen(read.text, sizeof(read.text)), sizeof(read.text));
        EXPECT_EQ(read.userId, 31);
        EXPECT_EQ(read.reference, 77u);
    }
}

TEST_F(LobbyRecordsTest, EncipheredKinds) {
    const struct {
        UINT_PTR kind;
        bool enciphered;
    } kinds[] = {{CD_LOBBY_SNAPSHOT, true},  {CD_STATUS_REPORT, false}, {CD_WATCHER_JOINED, true},
                 {CD_DROPPED_REPORT, false}, {CD_USER_LEFT, true},      {CD_USER_INFO, true},
                 {CD_FRAME_HOOK, true},      {CD_SIGN_REPLY, true},     {CD_ROOM_SWITCH, true}};
    // BOOL is an int, so the comparison turns any nonzero answer into true before it is matched.
    for (const auto& k : kinds) EXPECT_EQ(IsEncipheredLobbyKind(k.kind) != FALSE, k.enciphered) << k.kind;
}

TEST_F(LobbyRecordsTest, EncodeAndDecode) {
    // The fixture installs no key, so the test chooses one itself.
    SetLobbyKey(kDefaultLobbyKey);
    STATUS_REPORT report{};
    report.gameId = 12;
    report.requiredMajor = 3;
    report.requiredMinor = 5;
    std::vector<BYTE> plainReport = RecordBytes(report);
    std::vector<BYTE> sent = EncodeLobbyRecord(CD_STATUS_REPORT, plainReport.data(), plainReport.size());
    EXPECT_EQ(sent, plainReport);  // reports go plain

    std::vector<BYTE> snapshot = WriteLobbySnapshot(SampleSnapshot(3, 2, 2));
    sent = EncodeLobbyRecord(CD_LOBBY_SNAPSHOT, snapshot.data(), snapshot.size());
    // Three players, two onlookers and two rooms make 1108 + 1600 + 128 = 2836 bytes, which go out
    // as 2848.
    ASSERT_EQ(sent.size(), LobbyCipherLength(snapshot.size()));
    EXPECT_NE(memcmp(sent.data(), snapshot.data(), 64), 0);
    std::vector<BYTE> received;
    ASSERT_TRUE(DecodeLobbyRecord(CD_LOBBY_SNAPSHOT, sent.data(), sent.size(), &received));
    // Decoding cannot tell padding from content, so all 2848 bytes come back and the last 12 are
    // zeros.
    ASSERT_EQ(received.size(), sent.size());
    EXPECT_TRUE(std::equal(snapshot.begin(), snapshot.end(), received.begin()));
    EXPECT_TRUE(
        std::all_of(received.begin() + snapshot.size(), received.end(), [](BYTE b) { return b == 0; }));
    LOBBY_SNAPSHOT read;
    // The padded result goes to the reader as it is, with no trimming in between.
    EXPECT_TRUE(ReadLobbySnapshot(received.data(), received.size(), &read));
    EXPECT_EQ(read.onlookers.size(), 2u);

    // A cut enciphered body is not whole blocks.
    EXPECT_FALSE(DecodeLobbyRecord(CD_USER_LEFT, sent.data(), 15, &received));
    // The vector still held the decoded snapshot, so a failed decode empties it and does not leave
    // the previous record behind.
    EXPECT_TRUE(received.empty());
    EXPECT_NE(AllLogText().find("user-left record ignored: 15 bytes are not whole cipher blocks"),
              std::string::npos);
    EXPECT_TRUE(EncodeLobbyRecord(CD_USER_LEFT, nullptr, 16).empty());
    // Zero length gives an empty result for a plain kind too, where no cipher is there to refuse
    // it.
    EXPECT_TRUE(EncodeLobbyRecord(CD_STATUS_REPORT, plainReport.data(), 0).empty());
}

}  // namespace
