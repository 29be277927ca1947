/*
 * Feeds hand-built lobby snapshots, table messages and update bodies to a CSessionRoster and
 * checks which records change and which stay. The session is set first, because a snapshot is
 * accepted only if the own user's record agrees with the session's chair and onlooker flag. Load
 * then turns a LOBBY_SNAPSHOT into bytes and hands them to the roster, and the later messages act
 * on the chair, onlooker and room records it left. Refusal tests take a byte image of the roster
 * with Picture before the bad calls and compare it afterwards, so a half-applied change shows up.
 * The small body builders write integers at fixed offsets, so they have to move together with the
 * message layouts.
 */
#include "app/session_roster.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "tests/app/session_test_util.h"

namespace {

// The log texts expected in the refusal test spell this id out as "user 777", so both must change
// together.
constexpr int kOwnId = 777;
// Serves both as a chair number and as an index into snapshot.players, which works because
// TableSnapshot lists its players in chair order. The expected log texts also contain it, as
// "expected 2 and 0".
constexpr int kOwnChair = 2;
// The advert test expects this number inside the URL path, as in "/advert/window/12/zq.htm".
constexpr int kGameId = 12;
// Sits between the rooms 2 and 4 that the room list tests put around it, so it can have a previous
// and a next neighbour.
constexpr int kRoomId = 3;

// The option words 0x4 and 0x40 and the pass-back value 9 differ from those in TableSnapshot, so a
// test can tell whether a value came from the session or from a loaded room record.
SESSION_ARGS OwnSession(int onlooker = 0) {
    SESSION_ARGS args;
    args.gameId = kGameId;
    args.roomId = kRoomId;
    args.userId = kOwnId;
    args.tableNo = 4;
    args.chairNo = kOwnChair;
    args.onlooker = onlooker;
    args.roomOptionsA = 0x4;
    args.roomOptionsB = 0x40;
    args.passBack14 = 9;
    return args;
}

// Four seated players (the own user at chair 2) and two onlookers.
LOBBY_SNAPSHOT TableSnapshot() {
    LOBBY_SNAPSHOT snapshot;
    SetFieldText(snapshot.room.areaName, "华东区");
    SetFieldText(snapshot.room.roomName, "新手房");
    SetFieldText(snapshot.room.noticeRoot, "http://notice.example");
    snapshot.room.optionsA = ROOMA_SILVER;
    snapshot.room.optionsB = ROOMB_SAFE_TRANSFER;
    // Differs from the 9 in OwnSession, so GetSession().passBack14 shows that the room record has
    // replaced the session's value.
    snapshot.room.passBack14 = 21;
    snapshot.room.noticeFileNo = 8;
    snapshot.room.enterValue = 55;
    snapshot.table.tableNo = 4;
    // The position in this list equals the chair number. Tests rely on it when they write
    // players[kOwnChair] or players[c.skippedChair], so a new player has to keep the order.
    snapshot.players = {MakeUser(100, 0, 0, "东"), MakeUser(101, 1, 0, "南", "小南"),
                        MakeUser(kOwnId, kOwnChair), MakeUser(103, 3, 0, "北")};
    snapshot.onlookers = {MakeUser(500, 1, 1, "看客甲"), MakeUser(501, 3, 1, "看客乙")};
    return snapshot;
}

// The byte buffer is destroyed on return, so whatever a test reads from the roster afterwards must
// have been copied out of it.
BOOL Load(CSessionRoster& roster, const LOBBY_SNAPSHOT& snapshot) {
    std::vector<BYTE> bytes = WriteLobbySnapshot(snapshot);
    return roster.LoadLobbySnapshot(bytes.data(), bytes.size());
}

// Gives every test its own roster with the session already set and no snapshot loaded. Tests that
// need other session arguments per case create a local roster instead.
class SessionRosterTest : public LogFolderTest {
protected:
    void SetUp() override {
        LogFolderTest::SetUp();
        // Has to come before any Load: the snapshot check compares the own record with the chair
        // and onlooker flag stored here.
        m_roster.SetSession(OwnSession());
    }
    // Everything the roster holds, to show that a refused change left it alone.
    std::vector<BYTE> Picture() const {
        std::vector<BYTE> bytes = RecordBytes(m_roster.GetRoomInfo());
        auto add = [&bytes](const std::vector<BYTE>& more) {
            bytes.insert(bytes.end(), more.begin(), more.end());
        };
        add(RecordBytes(m_roster.GetTableInfo()));
        for (int i = 0; i < kChairRecords; ++i) add(RecordBytes(*m_roster.GetChairRecord(i)));
        for (int i = 0; i < kOnlookerRecords; ++i) add(RecordBytes(*m_roster.GetOnlookerRecord(i)));
        for (int i = 0; i < kMaxLevelNames; ++i) {
            // The separator keeps neighbouring titles apart. Without it "ab", "c" and "a", "bc"
            // would give the same bytes and a shifted title would go unnoticed.
            std::string name = m_roster.GetLevelName(i) + "|";
            bytes.insert(bytes.end(), name.begin(), name.end());
        }
        // Only the low byte of the mode goes into the image, which is enough to tell the small
        // mode numbers used here apart.
        bytes.push_back(static_cast<BYTE>(m_roster.GetRoomListMode()));
        for (int i = 0; i < m_roster.GetRoomCount(); ++i) add(RecordBytes(*m_roster.GetRoomEntry(i)));
        // Including the session makes a changed own chair, table number or option word visible as
        // well, not only changed records.
        SESSION_ARGS session = m_roster.GetSession();
        add(RecordBytes(session));
        return bytes;
    }

    CSessionRoster m_roster;
};

TEST_F(SessionRosterTest, StartsEmptyWithTheCommandLineInTheRoomRecord) {
    // A roster without SetSession shows the defaults, while m_roster further down shows what
    // SetSession alone adds.
    CSessionRoster fresh;
    EXPECT_EQ(fresh.GetTableNo(), -1);
    EXPECT_EQ(fresh.GetChairNo(), -1);
    for (int i = 0; i < kChairRecords; ++i) EXPECT_EQ(fresh.GetChairUserId(i), 0);
    for (int i = 0; i < kOnlookerRecords; ++i) EXPECT_EQ(fresh.GetOnlookerRecord(i)->userId, 0);
    // Chairs run from 0 to 7 and onlooker records from 0 to 63, so 8 and 64 are the first indexes
    // past the end. Both lookups answer with null there, and callers have to check for it.
    EXPECT_EQ(fresh.GetChairRecord(8), nullptr);
    EXPECT_EQ(fresh.GetChairRecord(-1), nullptr);
    EXPECT_EQ(fresh.GetOnlookerRecord(64), nullptr);
    EXPECT_EQ(fresh.GetMaxChairCount(), 8);

    // No snapshot has been loaded yet, so these three values can only have come from OwnSession.
    EXPECT_EQ(m_roster.GetRoomInfo().optionsA, 0x4);
    EXPECT_EQ(m_roster.GetRoomInfo().optionsB, 0x40);
    EXPECT_EQ(m_roster.GetRoomInfo().passBack14, 9);
    EXPECT_EQ(m_roster.GetSession().passBack14, 9);
}

TEST_F(SessionRosterTest, AcceptedSnapshotFillsTheRoster) {
    ASSERT_TRUE(Load(m_roster, TableSnapshot()));
    // The counts follow the two lists in TableSnapshot: four players including the own user, and
    // two onlookers.
    EXPECT_EQ(m_roster.GetTableInfo().playerCount, 4);
    EXPECT_EQ(m_roster.GetTableInfo().onlookerCount, 2);
    EXPECT_EQ(m_roster.GetChairUserId(0), 100);
    EXPECT_EQ(m_roster.GetChairUserId(kOwnChair), kOwnId);
    EXPECT_EQ(m_roster.GetOnlookerRecord(1)->userId, 501);
    EXPECT_EQ(m_roster.GetAreaName(), "华东区");
    EXPECT_EQ(m_roster.GetRoomName(), "新手房");
    EXPECT_EQ(m_roster.GetNoticeHost(), "http://notice.example");
    EXPECT_EQ(m_roster.GetNoticeFileNo(), 8);
    EXPECT_EQ(m_roster.GetEnterValue(), 55);
    // The room record replaces command-line fields 12 to 14.
    EXPECT_EQ(m_roster.GetRoomOptionsA(), ROOMA_SILVER);
    EXPECT_EQ(m_roster.GetRoomOptionsB(), ROOMB_SAFE_TRANSFER);
    EXPECT_EQ(m_roster.GetSession().roomOptionsA, ROOMA_SILVER);
    EXPECT_EQ(m_roster.GetSession().passBack14, 21);
}

TEST_F(SessionRosterTest, RefusedSnapshotLeavesTheRosterAsItWas) {
    LOBBY_SNAPSHOT first = TableSnapshot();
    // The first snapshot also carries level titles and a room list, so that Picture has something
    // in those parts which a refused snapshot could wrongly overwrite.
    SetLevelNames(first, "短工|长工");
    first.room.levelNameFlag = 1;
    // Must equal the number of rooms, otherwise the list would be ignored and the image would hold
    // no rooms.
    first.roomHeader.roomCount = 2;
    first.rooms = {MakeRoom(kRoomId), MakeRoom(4)};
    ASSERT_TRUE(Load(m_roster, first));
    const std::vector<BYTE> before = Picture();

    const struct {
        const char* name;
        int chair, onlooker;  // the own record's, or chair -1 for no own record
        bool amongOnlookers;
        const char* logged;
    } cases[] = {
        // The own record left in chair 2 by the first snapshot does not count for the new one.
        {"another chair", 3, 0, false, "user 777 is in chair 3 with onlooker flag 0, expected 2 and 0"},
        {"seated record marked onlooker", kOwnChair, 1, false, "onlooker flag 1, expected 2 and 0"},
        {"listed among the onlookers at the own chair", kOwnChair, 1, true, "onlooker flag 1"},
        {"missing", -1, 0, false, "user 777 is not in it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Room name, options, titles, table number, players, onlookers and room list all differ
        // from the first snapshot. If the roster stored any of them before checking the own
        // record, the image would change.
        LOBBY_SNAPSHOT snapshot;
        SetFieldText(snapshot.room.roomName, "别的房间");
        snapshot.room.levelNameFlag = 1;
        snapshot.room.optionsB = ROOMB_ANONYMOUS;
        SetLevelNames(snapshot, "甲|乙|丙");
        snapshot.table.tableNo = 9;
        snapshot.players = {MakeUser(200, 0), MakeUser(201, 3)};
        snapshot.onlookers = {MakeUser(600, 0, 1)};
        // A chair of -1 leaves the own user out of both lists, which is the "missing" case.
        if (c.chair >= 0) {
            USER_RECORD own = MakeUser(kOwnId, c.chair, c.onlooker);
            (c.amongOnlookers ? snapshot.onlookers : snapshot.players).push_back(own);
        }
        snapshot.roomHeader.roomCount = 1;
        snapshot.roomHeader.mode = 5;
        snapshot.rooms = {MakeRoom(kRoomId)};
        // The length of the log so far limits the search to text written by this case. Otherwise
        // the line from the second case, which contains "onlooker flag 1", would also satisfy the
        // third.
        const size_t logged = AllLogText().size();
        EXPECT_FALSE(Load(m_roster, snapshot));
        EXPECT_EQ(Picture(), before);
        std::string line = AllLogText().substr(logged);
        EXPECT_NE(line.find("lobby snapshot refused: "), std::string::npos) << line;
        EXPECT_NE(line.find(c.logged), std::string::npos) << line;
    }
    // A malformed one changes nothing either.
    std::vector<BYTE> bytes = WriteLobbySnapshot(TableSnapshot());
    // The same snapshot loads without trouble in other tests, so the refusal comes from this
    // single overwritten integer.
    PutInt(bytes, 620 + 144, 9);
    EXPECT_FALSE(m_roster.LoadLobbySnapshot(bytes.data(), bytes.size()));
    EXPECT_EQ(Picture(), before);
}

TEST_F(SessionRosterTest, OnlookerIsAcceptedAmongTheOnlookers) {
    // The session now expects onlooker flag 1, so the own user has to appear in the onlooker list
    // with that flag and chair 2.
    m_roster.SetSession(OwnSession(1));
    LOBBY_SNAPSHOT snapshot = TableSnapshot();
    // Removes the own user's seated record. The next load fails because the user is then in
    // neither list, and succeeds once the matching onlooker record has been added.
    snapshot.players.erase(snapshot.players.begin() + kOwnChair);
    EXPECT_FALSE(Load(m_roster, snapshot));
    snapshot.onlookers.push_back(MakeUser(kOwnId, kOwnChair, 1));
    EXPECT_TRUE(Load(m_roster, snapshot));
    EXPECT_TRUE(m_roster.IsOnlookerUser(kOwnId));
}

TEST_F(SessionRosterTest, RandomSeatingSkipsOtherChairsWithStatus12) {
    // A record with status 12 is passed over only if the random seat bit is set, the system
    // seating bit is clear and the record is not the own user's. One skipped record out of four
    // gives a count of 3, otherwise the count stays 4.
    const struct {
        const char* name;
        int optionsB;
        int skippedChair;  // the chair whose record has status 12
        int taken;
    } cases[] = {
        {"random seats", ROOMB_RANDOM_SEAT, 1, 3},
        {"random seats with system seating", ROOMB_RANDOM_SEAT | ROOMB_SYSTEM_SEATING, 1, 4},
        {"fixed seats", 0, 1, 4},
        {"the own record is never skipped", ROOMB_RANDOM_SEAT, kOwnChair, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSessionRoster roster;
        roster.SetSession(OwnSession());
        // Seats user 42 in the chair before loading. A skipped record then shows as 42 still
        // sitting there, whereas an applied one replaces him.
        USER_RECORD* previous = roster.GetChairRecord(c.skippedChair);
        *previous = MakeUser(42, c.skippedChair, 0, "原来的");

        LOBBY_SNAPSHOT snapshot = TableSnapshot();
        snapshot.room.optionsB = c.optionsB;
        snapshot.players[c.skippedChair].status = USER_STATUS_SKIPPED_IN_RANDOM_SEATING;
        ASSERT_TRUE(Load(roster, snapshot));
        EXPECT_EQ(roster.GetTableInfo().playerCount, c.taken);
        // With a count of 3 the incoming record was skipped and user 42 remains. With 4 the
        // snapshot's own user id for that chair is expected, for example 101 in chair 1.
        int expectedId = c.taken == 3 ? 42 : snapshot.players[c.skippedChair].userId;
        EXPECT_EQ(roster.GetChairUserId(c.skippedChair), expectedId);
    }
}

TEST_F(SessionRosterTest, SnapshotOverwritesWithoutClearing) {
    LOBBY_SNAPSHOT first = TableSnapshot();
    // Three onlookers now and one in the second snapshot: record 0 is overwritten with 600, while
    // records 1 and 2 keep 501 and 502.
    first.onlookers = {MakeUser(500, 1, 1), MakeUser(501, 1, 1), MakeUser(502, 1, 1)};
    ASSERT_TRUE(Load(m_roster, first));
    LOBBY_SNAPSHOT second = TableSnapshot();
    // User 300 is second in the list but has chair 0, and he lands in chair 0. The chair field
    // picks the record, not the position in the list.
    second.players = {MakeUser(kOwnId, kOwnChair), MakeUser(300, 0)};
    second.onlookers = {MakeUser(600, 0, 1)};
    ASSERT_TRUE(Load(m_roster, second));
    EXPECT_EQ(m_roster.GetChairUserId(0), 300);
    EXPECT_EQ(m_roster.GetChairUserId(1), 101);  // not in the second snapshot: kept
    EXPECT_EQ(m_roster.GetChairUserId(3), 103);
    EXPECT_EQ(m_roster.GetOnlookerRecord(0)->userId, 600);
    EXPECT_EQ(m_roster.GetOnlookerRecord(1)->userId, 501);
    EXPECT_EQ(m_roster.GetOnlookerRecord(2)->userId, 502);
    // The count comes from the second snapshot alone. It says 2 although chairs 1 and 3 still hold
    // users 101 and 103, so it must not be read as the number of occupied records.
    EXPECT_EQ(m_roster.GetTableInfo().playerCount, 2);
}

TEST_F(SessionRosterTest, LevelNames) {
    // Titles are read only if the room's flag is set, and reading ends at the first empty text. In
    // "短工|长工||地主|财主" the two names after the gap are therefore never stored.
    const struct {
        const char* name;
        int flag;
        const char* list;
        std::vector<std::string> expected;  // levels 0, 1, ...; then none
    } cases[] = {
        {"read up to the first empty text", 1, "短工|长工||地主|财主", {"短工", "长工"}},
        {"flag clear", 0, "短工|长工", {}},
        {"a first empty text", 1, "|短工", {}},
        {"a whole list", 1, "a|b|c|d", {"a", "b", "c", "d"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSessionRoster roster;
        roster.SetSession(OwnSession());
        LOBBY_SNAPSHOT snapshot = TableSnapshot();
        snapshot.room.levelNameFlag = c.flag;
        SetLevelNames(snapshot, c.list);
        ASSERT_TRUE(Load(roster, snapshot));
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(roster.GetLevelName(static_cast<int>(i)), c.expected[i]);
        // Runs two indexes past kMaxLevelNames, so an index out of range has to give an empty text
        // just like a level without a title.
        for (int i = static_cast<int>(c.expected.size()); i < kMaxLevelNames + 2; ++i)
            EXPECT_EQ(roster.GetLevelName(i), "");
    }

    // Sixty texts at most; a later list replaces titles but removes none.
    LOBBY_SNAPSHOT snapshot = TableSnapshot();
    snapshot.room.levelNameFlag = 1;
    std::string list;
    // Seventy numbers with separators take 10 * 2 + 60 * 3 = 200 bytes. That fits the 360-byte
    // field, so what stops the reading after "59" is the limit on titles and not the end of the
    // field.
    for (int i = 0; i < 70; ++i) list += std::to_string(i) + "|";
    SetLevelNames(snapshot, list.c_str());
    ASSERT_TRUE(Load(m_roster, snapshot));
    EXPECT_EQ(m_roster.GetLevelName(59), "59");
    EXPECT_EQ(m_roster.GetLevelName(60), "");
    // Two titles replace levels 0 and 1 only. Level 2 keeps "2" from the long list, because a load
    // does not clear the titles first.
    SetLevelNames(snapshot, "新|新");
    ASSERT_TRUE(Load(m_roster, snapshot));
    EXPECT_EQ(m_roster.GetLevelName(1), "新");
    EXPECT_EQ(m_roster.GetLevelName(2), "2");

    // A list that fills all 360 bytes without a terminator is read within them.
    SetLevelNames(snapshot, std::string(kLevelNameListBytes, 'x').c_str());
    ASSERT_TRUE(Load(m_roster, snapshot));
    EXPECT_EQ(m_roster.GetLevelName(0), std::string(kLevelNameListBytes, 'x'));
}

TEST_F(SessionRosterTest, RoomListNeedsTheHeaderToAgree) {
    LOBBY_SNAPSHOT snapshot = TableSnapshot();
    // The list is taken over only if this count equals the number of rooms that come with the
    // snapshot, here 3 and 3.
    snapshot.roomHeader.roomCount = 3;
    snapshot.roomHeader.mode = ROOM_LIST_MODE_SILVER;
    snapshot.rooms = {MakeRoom(2), MakeRoom(kRoomId), MakeRoom(4)};
    ASSERT_TRUE(Load(m_roster, snapshot));
    ASSERT_EQ(m_roster.GetRoomCount(), 3);
    EXPECT_EQ(m_roster.GetRoomListMode(), ROOM_LIST_MODE_SILVER);
    EXPECT_EQ(m_roster.GetRoomEntry(2)->roomId, 4);
    EXPECT_EQ(m_roster.GetRoomEntry(3), nullptr);

    snapshot.roomHeader.roomCount = 2;  // disagrees with the room record's 3
    snapshot.roomHeader.mode = ROOM_LIST_MODE_SCORE;
    snapshot.rooms = {MakeRoom(7), MakeRoom(8), MakeRoom(9)};
    // A count that disagrees does not refuse the snapshot. Only the list and its mode are ignored,
    // so the old rooms keep the mode that belongs to them.
    ASSERT_TRUE(Load(m_roster, snapshot));
    EXPECT_EQ(m_roster.GetRoomEntry(0)->roomId, 2);
    EXPECT_EQ(m_roster.GetRoomListMode(), ROOM_LIST_MODE_SILVER);

    snapshot.rooms.clear();  // no list at all: the last one stays
    ASSERT_TRUE(Load(m_roster, snapshot));
    EXPECT_EQ(m_roster.GetRoomCount(), 3);
}

TEST_F(SessionRosterTest, Lookups) {
    // The flags and names below are spread over seated users and onlookers, so that the lookups by
    // user id have to search both kinds of record.
    LOBBY_SNAPSHOT snapshot = TableSnapshot();
    snapshot.players[1].friendFlag = 1;
    snapshot.players[1].portrait = 17;
    snapshot.players[3].unwelcomeFlag = 1;
    snapshot.onlookers[0].acquaintanceFlag = 1;
    snapshot.onlookers[0].flags = USER_FLAG_MEMBER;
    // The same user both seated and watching: the chair record counts.
    snapshot.onlookers[1] = MakeUser(103, 3, 1, "重复");
    // A name that fills its field has no terminator.
    memset(snapshot.players[0].userName, 'n', sizeof(snapshot.players[0].userName));
    ASSERT_TRUE(Load(m_roster, snapshot));

    // These compare addresses: FindUser returns the roster's own record and not a copy, so a write
    // through the pointer changes the roster.
    EXPECT_EQ(m_roster.FindUser(101), m_roster.GetChairRecord(1));
    EXPECT_EQ(m_roster.FindUser(500), m_roster.GetOnlookerRecord(0));
    EXPECT_EQ(m_roster.FindUser(103), m_roster.GetChairRecord(3));
    EXPECT_EQ(m_roster.FindUser(999), nullptr);
    EXPECT_EQ(m_roster.FindUser(0), nullptr);  // free records are nobody
    // User 501 was replaced by the second record of user 103 above, so he is unknown here and gets
    // -1.
    EXPECT_EQ(m_roster.GetUserChair(501), -1);
    EXPECT_EQ(m_roster.GetUserChair(500), 1);
    EXPECT_EQ(m_roster.GetUserChair(999), -1);
    EXPECT_EQ(m_roster.GetUserFaceId(101), 17);
    // An unknown user gives 0, so a result of 0 does not prove that the user is present.
    EXPECT_EQ(m_roster.GetUserFaceId(999), 0);

    // The name fills its field to the last byte. The getter has to stop at 32 characters by
    // itself, since there is no terminator to find.
    EXPECT_EQ(m_roster.GetChairUserName(0), std::string(32, 'n'));
    EXPECT_EQ(m_roster.GetChairUserName(1), "南");
    // The nickname is appended in brackets only where there is one, so chair 3 below shows the
    // bare name.
    EXPECT_EQ(m_roster.GetChairDisplayName(1), "南[小南]");
    EXPECT_EQ(m_roster.GetChairDisplayName(3), "北");
    EXPECT_EQ(m_roster.GetChairDisplayName(8), "");
    EXPECT_EQ(m_roster.GetChairUserName(-1), "");
    EXPECT_EQ(m_roster.GetUserName(500), "看客甲");
    EXPECT_EQ(m_roster.GetUserDisplayName(101), "南[小南]");
    EXPECT_EQ(m_roster.GetUserDisplayName(999), "");
    EXPECT_EQ(m_roster.GetUserName(999), "");

    EXPECT_TRUE(m_roster.IsFriendUser(101));
    EXPECT_FALSE(m_roster.IsFriendUser(100));
    EXPECT_TRUE(m_roster.IsUnwelcomeUser(103));
    // The acquaintance and member flags of user 500 were set on an onlooker record, so these two
    // checks must not stop at the chairs.
    EXPECT_TRUE(m_roster.IsKnownUser(500));
    EXPECT_FALSE(m_roster.IsKnownUser(999));
    EXPECT_TRUE(m_roster.IsMemberUser(500));
    EXPECT_FALSE(m_roster.IsMemberUser(101));
    EXPECT_FALSE(m_roster.IsMemberUser(999));
    EXPECT_TRUE(m_roster.IsOnlookerUser(500));
    EXPECT_FALSE(m_roster.IsOnlookerUser(103));  // also seated
    EXPECT_FALSE(m_roster.IsOnlookerUser(101));
    EXPECT_FALSE(m_roster.IsOnlookerUser(999));
    // Free onlooker records carry user id 0, and a plain comparison of ids would take id 0 for an
    // onlooker.
    EXPECT_FALSE(m_roster.IsOnlookerUser(0));
}

TEST_F(SessionRosterTest, RoomOptionTests) {
    // Transfer needs the silver bit, the safe transfer bit and a seated user together. The second
    // row has all three, and the three rows after it each lack one. The last row sets every bit of
    // word A except the silver one, to show that other bits do not make a silver room.
    const struct {
        int optionsA, optionsB, onlooker;
        bool silver, quitLocked, systemSeating, anonymous, randomSeat, timedStart, transfer;
    } cases[] = {
        {0, 0, 0, false, false, false, false, false, false, false},
        {ROOMA_SILVER, ROOMB_SAFE_TRANSFER, 0, true, false, false, false, false, false, true},
        {ROOMA_SILVER, ROOMB_SAFE_TRANSFER, 1, true, false, false, false, false, false, false},
        {ROOMA_SILVER, 0, 0, true, false, false, false, false, false, false},
        {0, ROOMB_SAFE_TRANSFER, 0, false, false, false, false, false, false, false},
        {ROOMA_NO_QUIT, ROOMB_SYSTEM_SEATING | ROOMB_TIMED_START, 0, false, true, true, false, false, true,
         false},
        {~ROOMA_SILVER, ROOMB_ANONYMOUS | ROOMB_RANDOM_SEAT, 0, false, true, false, true, true, false, false},
    };
    for (const auto& c : cases) {
        // No snapshot is loaded in this loop, so the option words reach the roster through the
        // session arguments alone.
        SESSION_ARGS args = OwnSession(c.onlooker);
        args.roomOptionsA = c.optionsA;
        args.roomOptionsB = c.optionsB;
        CSessionRoster roster;
        roster.SetSession(args);
        SCOPED_TRACE(testing::Message() << std::hex << c.optionsA << " " << c.optionsB << " " << c.onlooker);
        // BOOL is an integer type and any nonzero value counts as true, hence the comparison with
        // FALSE before comparing with a bool.
        EXPECT_EQ(roster.IsSilverRoom() != FALSE, c.silver);
        EXPECT_EQ(roster.IsQuitLocked() != FALSE, c.quitLocked);
        EXPECT_EQ(roster.IsSystemSeating() != FALSE, c.systemSeating);
        EXPECT_EQ(roster.IsAnonymousRoom() != FALSE, c.anonymous);
        EXPECT_EQ(roster.IsRandomSeatRoom() != FALSE, c.randomSeat);
        EXPECT_EQ(roster.IsTimedStartRoom() != FALSE, c.timedStart);
        EXPECT_EQ(roster.CanTransferSilver() != FALSE, c.transfer);
    }
    // The exit query's answer replaces option word A.
    m_roster.SetRoomOptionsA(ROOMA_NO_QUIT);
    EXPECT_TRUE(m_roster.IsQuitLocked());
    EXPECT_FALSE(m_roster.IsSilverRoom());
}

TEST_F(SessionRosterTest, AdvertWindowUrl) {
    LOBBY_SNAPSHOT snapshot = TableSnapshot();
    SetFieldText(snapshot.room.advertRoot, "http://ad.example");
    ASSERT_TRUE(Load(m_roster, snapshot));
    const std::string ini = m_folder.File("mavo.ini");
    // Nothing has been written to the ini file yet, so the address is built from the advert root
    // and the game id 12.
    EXPECT_EQ(m_roster.GetAdvertWindowUrl(ini.c_str()), "http://ad.example/advert/window/12/zq.htm");
    // A value made only of blanks counts as no value, and the built address is used again.
    WriteText(ini, "[ADVERT]\nWWW3=   \n");
    EXPECT_EQ(m_roster.GetAdvertWindowUrl(ini.c_str()), "http://ad.example/advert/window/12/zq.htm");
    // A real value replaces the whole address, not just its root, and the blanks around it are
    // removed.
    WriteText(ini, "[ADVERT]\nWWW3=  http://own.example/w.htm  \n");
    EXPECT_EQ(m_roster.GetAdvertWindowUrl(ini.c_str()), "http://own.example/w.htm");
}

TEST_F(SessionRosterTest, AddWatcherTakesTheFirstFreeRecord) {
    ASSERT_TRUE(Load(m_roster, TableSnapshot()));
    // A user id of 0 marks the record as free. Record 1 still holds 501, so the next two watchers
    // go to records 0 and 2.
    m_roster.GetOnlookerRecord(0)->userId = 0;  // left
    EXPECT_EQ(m_roster.AddWatcher(MakeUser(900, 2, 1, "新来的")), 0);
    EXPECT_EQ(m_roster.GetUserName(900), "新来的");
    EXPECT_EQ(m_roster.AddWatcher(MakeUser(901, 2, 1)), 2);

    // Gives every onlooker record a nonzero id so that none is free. AddWatcher then has to return
    // -1 and must not overwrite anybody.
    for (int i = 0; i < kOnlookerRecords; ++i) m_roster.GetOnlookerRecord(i)->userId = 1000 + i;
    const std::vector<BYTE> before = Picture();
    EXPECT_EQ(m_roster.AddWatcher(MakeUser(902, 2, 1)), -1);
    EXPECT_EQ(Picture(), before);
}

PLAYER_ENTRY DistinctEntry() {
    PLAYER_ENTRY entry;
    // A known filler makes bytes that no assignment below sets, such as the unused tail,
    // recognizable in a comparison.
    memset(&entry, 0xCD, sizeof(entry));
    // The values differ from field to field, so that a copy into the wrong field fails a check
    // instead of passing by coincidence.
    entry.userId = 1001;
    entry.flags = 1002;
    entry.status = 1003;
    entry.value12 = 1004;
    entry.chair = 5;
    entry.value20 = 1006;
    entry.portrait = 1007;
    entry.netSpeed = 1008;
    entry.clothes = 1009;
    memset(entry.userName, 'u', sizeof(entry.userName));  // full field, no terminator
    SetFieldText(entry.nickname, "昵称");
    entry.silver = 1010;
    entry.levelIndex = 2;
    entry.score = 1011;
    entry.disconnects = 1012;
    entry.wins = 1013;
    entry.losses = 1014;
    entry.draws = 1015;
    entry.value112 = 1016;
    // One second short of 120 minutes: 7199 / 60 gives 119, which tells cutting off from rounding.
    entry.playSeconds = 7199;
    return entry;
}

TEST_F(SessionRosterTest, FillUserRecordFieldByField) {
    LOBBY_SNAPSHOT snapshot = TableSnapshot();
    snapshot.room.levelNameFlag = 1;
    SetLevelNames(snapshot, "短工|长工|一个很长很长的等级名字");
    ASSERT_TRUE(Load(m_roster, snapshot));

    const PLAYER_ENTRY entry = DistinctEntry();
    USER_RECORD record;
    // The filler shows which bytes FillUserRecord leaves alone. On a zeroed record an unwanted
    // write of zero would go unnoticed.
    memset(&record, 0xAB, sizeof(record));
    m_roster.FillUserRecord(&record, entry);
    EXPECT_EQ(record.userId, 1001);
    EXPECT_EQ(record.flags, 1002u);
    EXPECT_EQ(record.status, 1003);
    EXPECT_EQ(record.entryValue12, 1004);
    EXPECT_EQ(record.chair, 5);
    EXPECT_EQ(record.entryValue20, 1006);
    EXPECT_EQ(record.portrait, 1007);
    EXPECT_EQ(record.netSpeed, 1008);
    EXPECT_EQ(record.clothes, 1009);
    // Compares all 32 bytes, because the full name is carried over as it is and no terminator is
    // forced into the last byte.
    EXPECT_EQ(memcmp(record.userName, entry.userName, 32), 0);
    EXPECT_EQ(memcmp(record.nickname, entry.nickname, 16), 0);
    EXPECT_EQ(record.silver, 1010);
    EXPECT_EQ(record.levelIndex, 2);
    // The title of level 2 cut to its 16-byte field: 7 characters and the terminator.
    EXPECT_EQ(FieldText(record.levelTitle), "一个很长很长的");
    EXPECT_EQ(record.score, 1011);
    EXPECT_EQ(record.experienceMinutes, 119);
    EXPECT_EQ(record.disconnects, 1012);
    EXPECT_EQ(record.wins, 1013);
    EXPECT_EQ(record.losses, 1014);
    EXPECT_EQ(record.draws, 1015);
    EXPECT_EQ(record.entryValue112, 1016);
    EXPECT_EQ(record.playSeconds, 7199);
    // Nothing else is touched.
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&record);
    // Samples of offsets that FillUserRecord must not write. They are tied to the layout of
    // USER_RECORD, so a moved or added field means choosing them anew.
    for (size_t offset : {12u, 19u, 148u, 151u, 152u, 160u, 168u, 171u, 172u, 192u, 223u, 224u, 319u})
        EXPECT_EQ(bytes[offset], 0xAB) << offset;

    PLAYER_ENTRY noTitle = entry;
    // Level 40 has no title. The record still holds the title from the first call, so the empty
    // result shows that the field is rewritten and not skipped.
    noTitle.levelIndex = 40;
    // -61 / 60 is -1 in C++ integer division, where rounding down would give -2.
    noTitle.playSeconds = -61;
    m_roster.FillUserRecord(&record, noTitle);
    EXPECT_EQ(FieldText(record.levelTitle), "");
    EXPECT_EQ(record.experienceMinutes, -1);  // toward zero
}

TEST_F(SessionRosterTest, UserRecordToEntryAndBack) {
    const PLAYER_ENTRY original = DistinctEntry();
    USER_RECORD record{};
    m_roster.FillUserRecord(&record, original);
    // Minutes and title are derived from the entry and have no field of their own in it. Changing
    // them here shows that the way back takes neither: playSeconds stays 7199 although the minutes
    // say 5.
    record.experienceMinutes = 5;
    SetFieldText(record.levelTitle, "ignored");

    PLAYER_ENTRY entry;
    // Uses another filler than the 0xCD in the original, so a byte in front of unused120 that is
    // not copied makes the comparison fail, while the tail has to keep its 0x5A.
    memset(&entry, 0x5A, sizeof(entry));
    UserRecordToEntry(&entry, record);
    EXPECT_EQ(memcmp(&entry, &original, offsetof(PLAYER_ENTRY, unused120)), 0);
    for (size_t i = 0; i < sizeof(entry.unused120); ++i) EXPECT_EQ(entry.unused120[i], 0x5A) << i;

    // Each field lands in its own place.
    USER_RECORD one{};
    // If both conversions swapped the same two fields, the round trip above would still pass.
    // Small distinct values sent one way only expose such a swap.
    one.entryValue12 = 1;
    one.entryValue20 = 2;
    one.entryValue112 = 3;
    one.netSpeed = 4;
    one.playSeconds = 5;
    one.chair = 6;
    PLAYER_ENTRY e{};
    UserRecordToEntry(&e, one);
    EXPECT_EQ(e.value12, 1);
    EXPECT_EQ(e.value20, 2);
    EXPECT_EQ(e.value112, 3);
    EXPECT_EQ(e.netSpeed, 4);
    EXPECT_EQ(e.playSeconds, 5);
    EXPECT_EQ(e.chair, 6);
}

// NTF_TABLE_PLAYERS: +4 table, +8 count, +12 ids, +64 entries.
std::vector<BYTE> AssignmentBody(int tableNo, const std::vector<int>& ids) {
    // The ids have (64 - 12) / 4 = 13 places before the first entry, so a longer list would have
    // its later ids overwritten by entries.
    std::vector<BYTE> body(64 + sizeof(PLAYER_ENTRY) * ids.size(), 0);
    PutInt(body, 4, tableNo);
    PutInt(body, 8, static_cast<int>(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i) {
        PutInt(body, 12 + 4 * i, ids[i]);
        PLAYER_ENTRY entry{};
        entry.userId = ids[i];
        // The chair is the position in the list, so the place of the own id decides which chair
        // the own user gets.
        entry.chair = static_cast<int>(i);
        // Ties the silver to the id, so that user 302 must show 3020 and an entry stored under the
        // wrong user stands out.
        entry.silver = 10 * ids[i];
        memcpy(body.data() + 64 + sizeof(PLAYER_ENTRY) * i, &entry, sizeof(entry));
    }
    return body;
}

TEST_F(SessionRosterTest, TableAssignment) {
    ASSERT_TRUE(Load(m_roster, TableSnapshot()));
    // The own id is second in the list, which moves the own user from chair 2 to chair 1.
    std::vector<BYTE> body = AssignmentBody(6, {300, kOwnId, 302});
    ASSERT_TRUE(m_roster.ApplyTableAssignment(body.data(), body.size()));
    EXPECT_EQ(m_roster.GetChairNo(), 1);
    // The table number is kept in the session and in the table record. Both have to follow the
    // message, or later requests and lookups would disagree.
    EXPECT_EQ(m_roster.GetTableNo(), 6);
    EXPECT_EQ(m_roster.GetTableInfo().tableNo, 6);
    EXPECT_EQ(m_roster.GetTableInfo().playerCount, 3);
    EXPECT_EQ(m_roster.GetChairUserId(0), 300);
    EXPECT_EQ(m_roster.GetChairRecord(2)->silver, 3020);
    EXPECT_EQ(m_roster.GetChairUserId(3), 0);  // cleared
    // An assignment rewrites the chairs only, so the onlookers from the snapshot are still there.
    EXPECT_EQ(m_roster.GetOnlookerRecord(0)->userId, 500);

    body = AssignmentBody(7, {400, 401});  // the own id is not listed: the own chair stays
    ASSERT_TRUE(m_roster.ApplyTableAssignment(body.data(), body.size()));
    EXPECT_EQ(m_roster.GetChairNo(), 1);
    EXPECT_EQ(m_roster.GetTableNo(), 7);

    const std::vector<BYTE> before = Picture();
    std::vector<BYTE> nine = AssignmentBody(8, {1, 2, 3, 4, 5, 6, 7, 8});
    // Claims nine entries, and the next line lengthens the body to hold nine. The length therefore
    // fits, and only the limit of eight chairs can refuse it.
    PutInt(nine, 8, 9);
    nine.resize(64 + 9 * sizeof(PLAYER_ENTRY));
    std::vector<BYTE> shortBody = AssignmentBody(8, {1, 2});
    std::vector<BYTE> negative = AssignmentBody(8, {});
    // The body is exactly the 64-byte header, long enough for no entries at all, so the refusal
    // has to come from the negative count.
    PutInt(negative, 8, -1);
    EXPECT_FALSE(m_roster.ApplyTableAssignment(nine.data(), nine.size()));
    EXPECT_FALSE(m_roster.ApplyTableAssignment(shortBody.data(), shortBody.size() - 1));
    EXPECT_FALSE(m_roster.ApplyTableAssignment(negative.data(), negative.size()));
    // One byte less than the header: the count must not be trusted before the length has been
    // checked against 64.
    EXPECT_FALSE(m_roster.ApplyTableAssignment(shortBody.data(), 63));
    EXPECT_FALSE(m_roster.ApplyTableAssignment(nullptr, 1000));
    EXPECT_EQ(Picture(), before);
    EXPECT_EQ(m_roster.GetChairNo(), 1);
}

// NTF_MOVED_TABLE: +8 table, +12 own chair, +16 count, +68 entries.
std::vector<BYTE> MoveBody(int tableNo, int ownChair, const std::vector<std::pair<int, int>>& users) {
    std::vector<BYTE> body(68 + sizeof(PLAYER_ENTRY) * users.size(), 0);
    PutInt(body, 8, tableNo);
    PutInt(body, 12, ownChair);
    PutInt(body, 16, static_cast<int>(users.size()));
    for (size_t i = 0; i < users.size(); ++i) {
        PLAYER_ENTRY entry{};
        // The pairs are user id and chair. Unlike in the assignment body the chair is given
        // freely, so tests can use gaps and chairs out of range.
        entry.userId = users[i].first;
        entry.chair = users[i].second;
        memcpy(body.data() + 68 + sizeof(PLAYER_ENTRY) * i, &entry, sizeof(entry));
    }
    return body;
}

TEST_F(SessionRosterTest, TableMove) {
    ASSERT_TRUE(Load(m_roster, TableSnapshot()));
    std::vector<BYTE> body = MoveBody(11, 3, {{kOwnId, 3}, {301, 0}});
    ASSERT_TRUE(m_roster.ApplyTableMove(body.data(), body.size()));
    // The own chair comes from its own field at +12, and chair 1 below is empty because the move
    // clears chairs that it does not list.
    EXPECT_EQ(m_roster.GetChairNo(), 3);
    EXPECT_EQ(m_roster.GetTableNo(), 11);
    EXPECT_EQ(m_roster.GetTableInfo().tableNo, 11);
    EXPECT_EQ(m_roster.GetTableInfo().playerCount, 2);
    EXPECT_EQ(m_roster.GetChairUserId(3), kOwnId);
    EXPECT_EQ(m_roster.GetChairUserId(0), 301);
    EXPECT_EQ(m_roster.GetChairUserId(1), 0);

    const std::vector<BYTE> before = Picture();
    // The first body has a valid entry ahead of the one with chair 8. The chairs must all be
    // checked before the first is written, or the image would show the new table half applied. The
    // other two have a bad own chair and a negative chair.
    for (const auto& bad : {MoveBody(12, 3, {{kOwnId, 3}, {301, 8}}), MoveBody(12, 8, {{kOwnId, 1}}),
                            MoveBody(12, 1, {{kOwnId, -1}})}) {
        EXPECT_FALSE(m_roster.ApplyTableMove(bad.data(), bad.size()));
    }
    std::vector<BYTE> cut = MoveBody(12, 1, {{kOwnId, 1}});
    EXPECT_FALSE(m_roster.ApplyTableMove(cut.data(), cut.size() - 1));
    EXPECT_EQ(Picture(), before);
    EXPECT_NE(AllLogText().find("moved table ignored: a chair outside 0..7"), std::string::npos);
}

TEST_F(SessionRosterTest, TableSnapshotFromTheEnterReply) {
    LOBBY_SNAPSHOT snapshot = TableSnapshot();
    // The value 7 is unlike the 1 used for the others, so the own record can be recognized as the
    // one the lobby delivered.
    snapshot.players[kOwnChair].friendFlag = 7;
    snapshot.players[0].friendFlag = 1;  // chair 0 gets another user
    snapshot.players[1].friendFlag = 1;  // chair 1 keeps its user
    ASSERT_TRUE(Load(m_roster, snapshot));

    // +8 count, +60 entries in chair order, then the round's bytes.
    std::vector<BYTE> data(60 + 3 * sizeof(PLAYER_ENTRY), 0);
    PutInt(data, 8, 3);
    const int ids[] = {400, 101, kOwnId};
    for (int i = 0; i < 3; ++i) {
        PLAYER_ENTRY entry{};
        entry.userId = ids[i];
        entry.chair = i;
        // Scores 50, 51 and 52 show which entries were applied: chair 1 takes its 51, while the
        // own chair keeps score 0.
        entry.score = 50 + i;
        memcpy(data.data() + 60 + sizeof(PLAYER_ENTRY) * i, &entry, sizeof(entry));
    }
    // Both outputs start with junk that is never dereferenced. A call that succeeds without round
    // data has to overwrite them with null and 0 instead of leaving them.
    const BYTE* round = reinterpret_cast<const BYTE*>(1);
    size_t roundLength = 99;
    ASSERT_TRUE(m_roster.ApplyTableSnapshot(data.data(), data.size(), &round, &roundLength));
    EXPECT_EQ(round, nullptr);
    EXPECT_EQ(roundLength, 0u);
    EXPECT_EQ(m_roster.GetChairUserId(0), 400);
    // User 400 must not inherit the friend flag of user 100, who sat here before. Chair 1 keeps
    // its user and therefore its flag, though its score is updated.
    EXPECT_EQ(m_roster.GetChairRecord(0)->friendFlag, 0);
    EXPECT_EQ(m_roster.GetChairRecord(1)->friendFlag, 1);
    EXPECT_EQ(m_roster.GetChairRecord(1)->score, 51);
    EXPECT_EQ(m_roster.GetChairRecord(kOwnChair)->friendFlag, 7);  // the lobby's own record stays
    EXPECT_EQ(m_roster.GetChairRecord(kOwnChair)->score, 0);

    data.insert(data.end(), {1, 2, 3, 4, 5});
    ASSERT_TRUE(m_roster.ApplyTableSnapshot(data.data(), data.size(), &round, &roundLength));
    ASSERT_EQ(roundLength, 5u);
    // The result points into the caller's buffer right behind the third entry. It is valid only as
    // long as that buffer is neither freed nor reallocated.
    EXPECT_EQ(round, data.data() + 60 + 3 * sizeof(PLAYER_ENTRY));

    const std::vector<BYTE> before = Picture();
    EXPECT_FALSE(m_roster.ApplyTableSnapshot(data.data(), 0, &round, &roundLength));
    EXPECT_FALSE(m_roster.ApplyTableSnapshot(nullptr, 100, &round, &roundLength));
    EXPECT_FALSE(
        m_roster.ApplyTableSnapshot(data.data(), 60 + 3 * sizeof(PLAYER_ENTRY) - 1, &round, &roundLength));
    PutInt(data, 8, 9);
    EXPECT_FALSE(m_roster.ApplyTableSnapshot(data.data(), data.size(), &round, &roundLength));
    // The last accepted call left 5 here, so the 0 shows that a refused call resets the length and
    // does not leave an old one behind.
    EXPECT_EQ(roundLength, 0u);
    EXPECT_EQ(Picture(), before);
}

TEST_F(SessionRosterTest, ChairNamesUpdate) {
    ASSERT_TRUE(Load(m_roster, TableSnapshot()));
    // Eight chairs with 52 bytes each: 4 for the user id and 48 for the name.
    std::vector<BYTE> body(8 * 52, 0);
    auto setName = [&body](int chair, int userId, const std::string& name) {
        PutInt(body, 52 * chair, userId);
        // At most 48 bytes are copied, so a long name cannot run into the next chair's id.
        memcpy(body.data() + 52 * chair + 4, name.data(), std::min<size_t>(name.size(), 48));
    };
    setName(0, 100, "新名字");
    setName(1, 999, "不是他");                       // another user: ignored
    setName(3, 103, std::string(30, 'x') + "中文");  // cut to 31 bytes, not inside "中"
    setName(4, 0, "空位");                           // an empty chair matches nobody
    // The result is true although two of the four names are ignored. It reports that the body was
    // long enough, not that every name was applied.
    ASSERT_TRUE(m_roster.UpdateChairNames(body.data(), body.size()));
    EXPECT_EQ(m_roster.GetChairUserName(0), "新名字");
    EXPECT_EQ(m_roster.GetChairUserName(1), "南");
    // Cutting at 31 bytes leaves the 30 letters and the first half of a two-byte character. That
    // half is dropped as well, so the stored name ends after the letters.
    EXPECT_EQ(m_roster.GetChairUserName(3), std::string(30, 'x'));
    EXPECT_EQ(m_roster.GetChairUserName(4), "");
    EXPECT_FALSE(m_roster.UpdateChairNames(body.data(), body.size() - 1));
}

// NTF_SILVER_UPDATE: +0 user, +4 marker, +8 kind, +12 game, +24 value, +112 chair (+152 for the other form).
std::vector<BYTE> WealthBody(int userId, int marker, int kind, int gameId, int value, int chair,
                             size_t chairAt) {
    // The body ends right behind the chair, at 116 or 156 bytes. That is the shortest accepted
    // length, so the tests get a refused body by taking one byte away.
    std::vector<BYTE> body(chairAt + 4, 0);
    PutInt(body, 0, userId);
    PutInt(body, 4, marker);
    PutInt(body, 8, kind);
    PutInt(body, 12, gameId);
    PutInt(body, 24, value);
    PutInt(body, chairAt, chair);
    return body;
}

TEST_F(SessionRosterTest, ChairWealth) {
    // Each refused row differs from the applied "silver" row in a single field. A value is stored
    // only if marker, kind, game, chair range and the user in that chair all fit; kind 0 goes to
    // the silver and kind 1 to the score.
    const struct {
        const char* name;
        int userId, marker, kind, gameId, chair;
        bool applied;
        int silver, score;
    } cases[] = {
        {"silver", 101, 2, 0, kGameId, 1, true, 5000, 0},
        {"score", 101, 2, 1, kGameId, 1, true, 0, 5000},
        {"another kind", 101, 2, 2, kGameId, 1, false, 0, 0},
        {"another marker", 101, 1, 0, kGameId, 1, false, 0, 0},
        {"another game", 101, 2, 0, kGameId + 1, 1, false, 0, 0},
        {"another user", 100, 2, 0, kGameId, 1, false, 0, 0},
        {"chair 8", 101, 2, 0, kGameId, 8, false, 0, 0},
        {"chair -1", 101, 2, 0, kGameId, -1, false, 0, 0},
    };
    for (bool extended : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (extended ? ", extended" : ""));
            // A new roster for each case starts chair 1 with silver 0 and score 0, so nothing from
            // an earlier case can pass for a result of this one.
            CSessionRoster roster;
            roster.SetSession(OwnSession());
            ASSERT_TRUE(Load(roster, TableSnapshot()));
            std::vector<BYTE> body =
                WealthBody(c.userId, c.marker, c.kind, c.gameId, 5000, c.chair, extended ? 152 : 112);
            BOOL applied = extended ? roster.SetChairWealthEx(body.data(), body.size())
                                    : roster.SetChairWealth(body.data(), body.size());
            EXPECT_EQ(applied != FALSE, c.applied);
            EXPECT_EQ(roster.GetChairRecord(1)->silver, c.silver);
            EXPECT_EQ(roster.GetChairRecord(1)->score, c.score);
            EXPECT_FALSE(extended ? roster.SetChairWealthEx(body.data(), body.size() - 1)
                                  : roster.SetChairWealth(body.data(), body.size() - 1));
        }
    }
}

TEST_F(SessionRosterTest, AddChairScore) {
    ASSERT_TRUE(Load(m_roster, TableSnapshot()));
    // User id at +0, chair at +8 and amount at +12, which makes 16 bytes the shortest accepted
    // body.
    auto body = [](int userId, int chair, int amount) {
        std::vector<BYTE> b(16, 0);
        PutInt(b, 0, userId);
        PutInt(b, 8, chair);
        PutInt(b, 12, amount);
        return b;
    };
    std::vector<BYTE> add = body(101, 1, 30);
    EXPECT_TRUE(m_roster.AddChairScore(add.data(), add.size()));
    add = body(101, 1, -50);
    EXPECT_TRUE(m_roster.AddChairScore(add.data(), add.size()));
    // The amounts are added and not stored: 0 + 30 - 50 = -20. A score may go below zero.
    EXPECT_EQ(m_roster.GetChairRecord(1)->score, -20);
    // Another user in the chair, a chair out of range, and id 0 for the empty chair 5. In the last
    // case the ids are equal, so id 0 has to be ruled out separately.
    for (const auto& bad : {body(100, 1, 5), body(101, 8, 5), body(0, 5, 5)})
        EXPECT_FALSE(m_roster.AddChairScore(bad.data(), bad.size()));
    EXPECT_FALSE(m_roster.AddChairScore(add.data(), 15));
    EXPECT_EQ(m_roster.GetChairRecord(1)->score, -20);
    // Adding 10 to INT_MAX - 1 would overflow an int, which is undefined for signed values. The
    // sum has to stop at INT_MAX, and the call still reports success.
    m_roster.GetChairRecord(1)->score = INT_MAX - 1;
    add = body(101, 1, 10);
    EXPECT_TRUE(m_roster.AddChairScore(add.data(), add.size()));
    EXPECT_EQ(m_roster.GetChairRecord(1)->score, INT_MAX);
}

// User id at +0, chair at +4 and value at +8. Clothes and membership messages are both read from
// this form.
std::vector<BYTE> UserValueBody(int userId, int chair, int value) {
    std::vector<BYTE> body(12, 0);
    PutInt(body, 0, userId);
    PutInt(body, 4, chair);
    PutInt(body, 8, value);
    return body;
}

TEST_F(SessionRosterTest, ClothesAndMembership) {
    LOBBY_SNAPSHOT snapshot = TableSnapshot();
    snapshot.players[1].clothes = 3;
    snapshot.players[3].flags = USER_FLAG_MEMBER | 0x10;
    ASSERT_TRUE(Load(m_roster, snapshot));

    // The rows run in order on the same roster, and clothes1 and flags3 are the state after each
    // row. Clothes stay 9 once the sixth row has set them, so moving a row means recalculating the
    // expectations after it.
    const struct {
        const char* name;
        bool membership;
        int userId, chair, value;
        bool changed;
        int clothes1;
        uint32_t flags3;
    } cases[] = {
        {"same clothes", false, 101, 1, 3, false, 3, USER_FLAG_MEMBER | 0x10},
        {"negative clothes", false, 101, 1, -1, false, 3, USER_FLAG_MEMBER | 0x10},
        {"another chair", false, 101, 2, 9, false, 3, USER_FLAG_MEMBER | 0x10},
        {"unknown user", false, 999, 1, 9, false, 3, USER_FLAG_MEMBER | 0x10},
        {"chair out of range", false, 101, 8, 9, false, 3, USER_FLAG_MEMBER | 0x10},
        {"new clothes", false, 101, 1, 9, true, 9, USER_FLAG_MEMBER | 0x10},
        {"already a member", true, 103, 3, 5, false, 9, USER_FLAG_MEMBER | 0x10},
        {"membership ends", true, 103, 3, 0, true, 9, 0x10},
        {"not a member yet", true, 103, 3, 0, false, 9, 0x10},
        {"membership wrong chair", true, 103, 1, 1, false, 9, 0x10},
        {"membership begins", true, 103, 3, -4, true, 9, USER_FLAG_MEMBER | 0x10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> body = UserValueBody(c.userId, c.chair, c.value);
        BOOL changed = c.membership ? m_roster.SetUserMembership(body.data(), body.size())
                                    : m_roster.SetUserClothes(body.data(), body.size());
        // The result tells whether something changed, not whether the message was valid, so a
        // repeated value gives false. For membership any nonzero value, even -4, sets the flag and
        // 0 clears it, and the 0x10 bit survives both.
        EXPECT_EQ(changed != FALSE, c.changed);
        EXPECT_EQ(m_roster.GetChairRecord(1)->clothes, c.clothes1);
        EXPECT_EQ(m_roster.GetChairRecord(3)->flags, c.flags3);
    }
    std::vector<BYTE> body = UserValueBody(101, 1, 12);
    EXPECT_FALSE(m_roster.SetUserClothes(body.data(), 11));
    EXPECT_FALSE(m_roster.SetUserMembership(body.data(), 11));
}

TEST_F(SessionRosterTest, NeighbourRooms) {
    LOBBY_SNAPSHOT snapshot = TableSnapshot();
    // The neighbour search compares these two values of the own user with the limits of the other
    // rooms.
    snapshot.players[kOwnChair].score = 100;
    snapshot.players[kOwnChair].silver = 5000;
    ASSERT_TRUE(Load(m_roster, snapshot));

    // A room fits if its lower limit is below the value and its upper limit is not. With silver
    // 5000 the room from 4999 to 5000 is offered, while the room from 5000 to 9000 is not. Where
    // ranges meet at a limit, only the lower room fits.
    const struct {
        const char* name;
        int mode;
        ROOM_ENTRY previous, next;
        bool running;
        int expectedPrevious, expectedNext;
    } cases[] = {
        {"score at the next room's lower bound", ROOM_LIST_MODE_SCORE, MakeRoom(2, 0, 0, 0, 100),
         MakeRoom(4, 0, 0, 100, 200), false, 2, -1},
        {"score at the upper bound", ROOM_LIST_MODE_SCORE, MakeRoom(2, 0, 0, 0, 99),
         MakeRoom(4, 0, 0, 99, 100), false, -1, 4},
        {"silver for both bounds", ROOM_LIST_MODE_SILVER, MakeRoom(2, 4999, 5000, 0, 0),
         MakeRoom(4, 5000, 9000, 0, 0), false, 2, -1},
        {"silver mode ignores the score", ROOM_LIST_MODE_SILVER, MakeRoom(2, 0, 9000, 500, 600),
         MakeRoom(4, 0, 100, 0, 1000), false, 2, -1},
        {"other modes need nothing", 7, MakeRoom(2), MakeRoom(4), false, 2, 4},
        {"a round runs", 7, MakeRoom(2), MakeRoom(4), true, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Also empties the list, so each case has exactly the three rooms added next. Their order
        // matters, because previous and next mean the positions beside the own room.
        m_roster.ResetRoomList(c.mode);
        ASSERT_TRUE(m_roster.AddRoomEntry(c.previous));
        ASSERT_TRUE(m_roster.AddRoomEntry(MakeRoom(kRoomId)));
        ASSERT_TRUE(m_roster.AddRoomEntry(c.next));
        EXPECT_EQ(m_roster.FindNeighbourRoom(TRUE, c.running), c.expectedPrevious);
        EXPECT_EQ(m_roster.FindNeighbourRoom(FALSE, c.running), c.expectedNext);
    }

    m_roster.ResetRoomList(7);
    EXPECT_EQ(m_roster.GetRoomCount(), 0);
    m_roster.AddRoomEntry(MakeRoom(kRoomId));
    m_roster.AddRoomEntry(MakeRoom(4));
    EXPECT_EQ(m_roster.FindNeighbourRoom(TRUE, FALSE), -1);  // nothing before the own room
    EXPECT_EQ(m_roster.FindNeighbourRoom(FALSE, FALSE), 4);
    // Without the own room there is no position to start from, so neither direction gives a result
    // even though room 4 is listed.
    m_roster.ResetRoomList(7);
    m_roster.AddRoomEntry(MakeRoom(4));
    EXPECT_EQ(m_roster.FindNeighbourRoom(TRUE, FALSE), -1);  // the own room is not listed
    EXPECT_EQ(m_roster.FindNeighbourRoom(FALSE, FALSE), -1);
    // Starts at 1 because room 4 is already in the list. The last turn fills the final place, and
    // the room after that has to be refused without changing the count.
    for (int i = 1; i < kMaxRoomEntries; ++i) EXPECT_TRUE(m_roster.AddRoomEntry(MakeRoom(100 + i)));
    EXPECT_FALSE(m_roster.AddRoomEntry(MakeRoom(99)));
    EXPECT_EQ(m_roster.GetRoomCount(), kMaxRoomEntries);
}

TEST_F(SessionRosterTest, RoomSwitchRequest) {
    ASSERT_TRUE(Load(m_roster, TableSnapshot()));
    m_roster.ResetRoomList(ROOM_LIST_MODE_SILVER);
    m_roster.AddRoomEntry(MakeRoom(kRoomId));
    m_roster.AddRoomEntry(MakeRoom(4));

    ROOM_SWITCH_REQUEST request;
    // With the filler in place the zeros28 check below passes only if the call really writes those
    // bytes.
    memset(&request, 0xee, sizeof(request));
    ASSERT_TRUE(m_roster.BuildRoomSwitchRequest(4, FALSE, &request));
    EXPECT_EQ(request.mode, ROOM_LIST_MODE_SILVER);
    EXPECT_EQ(request.userId, kOwnId);
    EXPECT_EQ(request.gameId, kGameId);
    EXPECT_EQ(request.roomId, kRoomId);
    // Table, chair and current room describe where the user is now; only targetRoomId names the
    // room wanted.
    EXPECT_EQ(request.tableNo, 4);
    EXPECT_EQ(request.chair, kOwnChair);
    EXPECT_EQ(request.targetRoomId, 4);
    for (BYTE b : request.zeros28) EXPECT_EQ(b, 0);

    // A running round blocks the request, just as it makes FindNeighbourRoom return -1.
    EXPECT_FALSE(m_roster.BuildRoomSwitchRequest(4, TRUE, &request));
    // -1 is what FindNeighbourRoom returns when there is no room, so a caller may pass its result
    // on without checking it first.
    EXPECT_FALSE(m_roster.BuildRoomSwitchRequest(-1, FALSE, &request));
    // The target is listed again here, but the list has mode 0 and lacks the own room, and no
    // request is built.
    m_roster.ResetRoomList(0);
    m_roster.AddRoomEntry(MakeRoom(4));
    EXPECT_FALSE(m_roster.BuildRoomSwitchRequest(4, FALSE, &request));
}

}  // namespace
