// The session's picture of the room and the table: who the own user is (the command line's fields),
// the room and table records, one user record per chair and per onlooker, the level titles and the list
// of neighbouring rooms. The application owns one; the lobby snapshot fills it, server notifications
// keep it current, and every pane looks users up in it. Not thread-safe: the user-interface thread
// owns it.
#pragma once

#include <cstddef>
#include <string>

#include "app/lobby_command_line.h"
#include "app/lobby_records.h"
#include "app/session_records.h"
#include "platform/base/collections.h"
#include "platform/base/types.h"

class CSessionRoster {
public:
    CSessionRoster();

    // The command line's fields. Fields 12 to 14 live in the room record, so a snapshot replaces them;
    // GetSession gives their current values.
    void SetSession(const SESSION_ARGS& args);
    SESSION_ARGS GetSession() const;
    int GetGameId() const { return m_session.gameId; }
    int GetRoomId() const { return m_session.roomId; }
    int GetUserId() const { return m_session.userId; }
    int GetTableNo() const { return m_session.tableNo; }
    int GetChairNo() const { return m_session.chairNo; }
    BOOL IsOnlooker() const { return m_session.onlooker != 0 ? TRUE : FALSE; }
    void SetTableNo(int tableNo) { m_session.tableNo = tableNo; }
    void SetChairNo(int chairNo) { m_session.chairNo = chairNo; }
    int GetRoomOptionsA() const { return m_state.room.optionsA; }
    int GetRoomOptionsB() const { return m_state.room.optionsB; }
    // The answer to the exit query replaces option word A.
    void SetRoomOptionsA(int options) { m_state.room.optionsA = options; }

    const LOBBY_ROOM_INFO& GetRoomInfo() const { return m_state.room; }
    const LOBBY_TABLE_INFO& GetTableInfo() const { return m_state.table; }
    // nullptr outside 0..7 and 0..63.
    USER_RECORD* GetChairRecord(int chair);
    const USER_RECORD* GetChairRecord(int chair) const;
    USER_RECORD* GetOnlookerRecord(int index);
    const USER_RECORD* GetOnlookerRecord(int index) const;
    int GetMaxChairCount() const { return kChairRecords; }

    // Lookups by user id search the chair records, then the onlooker records; the first match counts.
    // Id 0 marks a free record and finds nothing.
    USER_RECORD* FindUser(int userId);
    const USER_RECORD* FindUser(int userId) const;
    int GetChairUserId(int chair) const;
    int GetUserFaceId(int userId) const;  // 0 when absent
    int GetUserChair(int userId) const;   // -1 when absent
    std::string GetChairUserName(int chair) const;
    // "name[nickname]", or the name alone when the nickname is empty.
    std::string GetChairDisplayName(int chair) const;
    std::string GetUserName(int userId) const;
    std::string GetUserDisplayName(int userId) const;
    BOOL IsFriendUser(int userId) const;
    BOOL IsUnwelcomeUser(int userId) const;
    BOOL IsKnownUser(int userId) const;
    // In an onlooker record and in no chair record.
    BOOL IsOnlookerUser(int userId) const;
    BOOL IsMemberUser(int userId) const;
    // Empty when the index has no title.
    std::string GetLevelName(int levelIndex) const;
    std::string GetAreaName() const;
    std::string GetRoomName() const;
    std::string GetNoticeHost() const;
    int GetNoticeFileNo() const { return m_state.room.noticeFileNo; }
    int GetEnterValue() const { return m_state.room.enterValue; }
    // [ADVERT] WWW3 of the game's settings file, trimmed; when empty, the advert page of the room
    // record's advert web root for the game.
    std::string GetAdvertWindowUrl(const char* gameIniPath) const;
    // The lobby's portrait folder; empty when the lobby folder is unknown.
    static std::string GetPortraitDir();

    BOOL IsSilverRoom() const { return (GetRoomOptionsA() & ROOMA_SILVER) ? TRUE : FALSE; }
    BOOL IsQuitLocked() const { return (GetRoomOptionsA() & ROOMA_NO_QUIT) ? TRUE : FALSE; }
    BOOL IsSystemSeating() const { return (GetRoomOptionsB() & ROOMB_SYSTEM_SEATING) ? TRUE : FALSE; }
    BOOL IsAnonymousRoom() const { return (GetRoomOptionsB() & ROOMB_ANONYMOUS) ? TRUE : FALSE; }
    BOOL IsRandomSeatRoom() const { return (GetRoomOptionsB() & ROOMB_RANDOM_SEAT) ? TRUE : FALSE; }
    BOOL IsTimedStartRoom() const { return (GetRoomOptionsB() & ROOMB_TIMED_START) ? TRUE : FALSE; }
    // A seated user in a silver room that offers the safe-box transfer.
    BOOL CanTransferSilver() const;

    // CD_LOBBY_SNAPSHOT's plain body. TRUE when accepted: the own user's record is in it with the held
    // chair and onlooker flag. A refused or malformed snapshot (logged) leaves the roster as it was.
    BOOL LoadLobbySnapshot(const BYTE* body, size_t length);
    // A user record's fields from a server entry; the level title from the held titles, the experience
    // from the play time. Bytes the entry has no field for are left as they were.
    void FillUserRecord(USER_RECORD* record, const PLAYER_ENTRY& entry) const;
    // CD_WATCHER_JOINED: the record goes into the first free onlooker record. Its index, or -1 (nothing
    // changed) when all 64 are taken.
    int AddWatcher(const USER_RECORD& record);

    // Server bodies. Each returns FALSE and changes nothing when the body is too short for what it
    // claims, a count is out of range, a chair is outside 0..7 or its user does not match.
    BOOL ApplyTableAssignment(const BYTE* body, size_t length);  // NTF_TABLE_PLAYERS
    BOOL ApplyTableMove(const BYTE* body, size_t length);        // NTF_MOVED_TABLE
    // The enter-game reply's data: the entries fill the chair records (the own one stays as the lobby
    // sent it). The bytes after the entries, the round's table snapshot when there are any, are handed
    // back for the round state (roundLength 0 when there are none).
    BOOL ApplyTableSnapshot(const BYTE* data, size_t length, const BYTE** roundBytes, size_t* roundLength);
    BOOL UpdateChairNames(const BYTE* body, size_t length);  // NTF_NAMES_UPDATE
    BOOL SetChairWealth(const BYTE* body, size_t length);    // NTF_SILVER_UPDATE
    BOOL SetChairWealthEx(const BYTE* body, size_t length);  // NTF_230001
    BOOL AddChairScore(const BYTE* body, size_t length);     // NTF_SILVER_ADD
    // TRUE only when the value changed.
    BOOL SetUserClothes(const BYTE* body, size_t length);     // NTF_CLOTHES_CHANGE
    BOOL SetUserMembership(const BYTE* body, size_t length);  // NTF_MEMBER_CHANGE

    void ResetRoomList(int mode);
    // At most 32 rooms; FALSE when the list is full.
    BOOL AddRoomEntry(const ROOM_ENTRY& entry);
    int GetRoomListMode() const { return m_state.roomMode; }
    int GetRoomCount() const { return static_cast<int>(m_state.rooms.GetSize()); }
    const ROOM_ENTRY* GetRoomEntry(int index) const;
    // The room before (previous) or after the own room whose bounds the own chair record meets, or -1
    // (also while a round runs or when the own room is not listed).
    int FindNeighbourRoom(BOOL previous, BOOL gameRunning) const;
    // The plain CD_ROOM_SWITCH request; FALSE while a round runs, when the own room is not listed or for
    // a negative target.
    BOOL BuildRoomSwitchRequest(int targetRoomId, BOOL gameRunning, ROOM_SWITCH_REQUEST* request) const;

private:
    struct State {
        LOBBY_ROOM_INFO room{};
        LOBBY_TABLE_INFO table{};
        USER_RECORD chairs[kChairRecords]{};
        USER_RECORD onlookers[kOnlookerRecords]{};
        CMap<int, int, std::string, const std::string&> levelNames;
        int roomMode = 0;
        CArray<ROOM_ENTRY> rooms;
    };

    static const USER_RECORD* FindUserIn(const State& state, int userId);
    static std::string DisplayName(const USER_RECORD& record);
    int FindOwnRoom() const;
    // The chair record a wealth body names, when its user is the body's.
    USER_RECORD* MatchingChair(int chair, int userId);

    SESSION_ARGS m_session;
    State m_state;
};

// The reverse of FillUserRecord, for the enter-game request: the level title and the experience stay
// out, and the entry's bytes from +120 are left as they were.
void UserRecordToEntry(PLAYER_ENTRY* entry, const USER_RECORD& record);
