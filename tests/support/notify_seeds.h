// Well-formed bodies of every notification of both tables, for a table 4 whose chairs 0..3 hold the
// users 100..103 (the own user 102 in chair 2) with the onlooker 500. The dispatch tests, the replay
// test and the fuzz target's seeds start from them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/lobby_records.h"
#include "app/notify_ids.h"
#include "app/session_records.h"
#include "rules/records.h"

// Builds notification bodies as raw bytes, each paired with its id. NotificationSeeds makes them
// one after another: it starts from zeroed bytes and patches ints and text in at fixed offsets, or
// copies whole records such as HAND_START. SeedLobbySnapshot stands beside it and serialises a
// lobby with the same user ids and chairs, so that ids in the bodies can be matched to seated
// players. Body bytes that are not set stay 0.
struct NotifySeed {
    int id;
    std::vector<BYTE> body;
};

// Grows the body with zeros when the value would not fit and never shrinks it: offset 16 on a
// 16-byte body gives 20 bytes. The value is stored in the host's byte order, and memcpy allows
// unaligned offsets.
inline void PutInt(std::vector<BYTE>& body, size_t offset, int32_t value) {
    if (body.size() < offset + 4) body.resize(offset + 4, 0);
    memcpy(body.data() + offset, &value, 4);
}

// Only the text bytes are written. The terminator is the zero left by the resize, so inside a
// longer body it relies on the byte after the text being 0 already. A 25-byte text at offset 32 of
// a 32-byte body makes it 58 bytes long.
inline void PutText(std::vector<BYTE>& body, size_t offset, const std::string& text, bool terminate = true) {
    size_t end = offset + text.size() + (terminate ? 1 : 0);
    if (body.size() < end) body.resize(end, 0);
    memcpy(body.data() + offset, text.data(), text.size());
}

inline std::vector<BYTE> Zeros(size_t n) {
    return std::vector<BYTE>(n, 0);
}

inline PLAYER_ENTRY SeedEntry(int userId, int chair) {
    PLAYER_ENTRY entry{};
    entry.userId = userId;
    entry.chair = chair;
    entry.portrait = 3;
    std::string name = "玩家" + std::to_string(userId);
    // The copy leaves out the terminator, which the zeroed entry supplies as long as the name is
    // shorter than the field.
    memcpy(entry.userName, name.data(), name.size());
    return entry;
}

// The lobby snapshot that seats the seed users.
inline std::vector<BYTE> SeedLobbySnapshot() {
    LOBBY_SNAPSHOT s;
    s.table.tableNo = 4;
    for (int chair = 0; chair < 4; ++chair) {
        USER_RECORD user{};
        user.userId = 100 + chair;
        user.chair = chair;
        std::string name = "玩家" + std::to_string(100 + chair);
        memcpy(user.userName, name.data(), name.size());
        s.players.push_back(user);
    }
    // Shares chair 1 with user 101; the onlooker flag and the separate list keep the two apart.
    USER_RECORD looker{};
    looker.userId = 500;
    looker.chair = 1;
    looker.onlooker = 1;
    memcpy(looker.userName, "看客", 4);
    s.onlookers.push_back(looker);
    return WriteLobbySnapshot(s);
}

inline HAND_START SeedHandStart() {
    HAND_START hand{};
    hand.boutNumber = 2;
    hand.baseScore = 100;
    hand.bankerChair = 1;
    hand.currentChair = 1;
    hand.trumpSuit = 4;
    hand.trumpLevel = 3;
    hand.otherPlaySeconds = 20;
    hand.firstPlaySeconds = 25;
    hand.recallTurnSeconds = 10;
    hand.buryLimitSeconds = 40;
    // 25 cards numbered 0, 4, 8 up to 96, then eight empty slots. Those are -1 because 0 is itself
    // a card.
    for (int i = 0; i < 33; ++i) hand.hand[i] = i < 25 ? i * 4 : -1;
    // Chairs 0 and 2 get level 3, chairs 1 and 3 level 4, so the two sides differ.
    for (int chair = 0; chair < 4; ++chair) hand.callState.chairLevels[chair] = 3 + chair % 2;
    // Set explicitly, since the zeroed record would name chair 0 as the best caller.
    hand.callState.bestCallerChair = -1;
    return hand;
}

// Copies the object as it lies in memory, padding included, so it suits only plain records that
// own nothing through pointers.
inline std::vector<BYTE> Bytes(const void* record, size_t size) {
    const BYTE* p = static_cast<const BYTE*>(record);
    return std::vector<BYTE>(p, p + size);
}

// A 64-byte header with the four user ids at offsets 12 to 24, then the four entries in the same
// chair order, then the hand. Without the game part the body ends after the fourth entry.
inline std::vector<BYTE> SeedTablePlayers(bool withGamePart) {
    std::vector<BYTE> body = Zeros(64);
    PutInt(body, 4, 4);
    PutInt(body, 8, 4);
    for (int chair = 0; chair < 4; ++chair) PutInt(body, 12 + 4 * chair, 100 + chair);
    for (int chair = 0; chair < 4; ++chair) {
        PLAYER_ENTRY entry = SeedEntry(100 + chair, chair);
        std::vector<BYTE> e = Bytes(&entry, sizeof entry);
        body.insert(body.end(), e.begin(), e.end());
    }
    if (withGamePart) {
        HAND_START hand = SeedHandStart();
        std::vector<BYTE> h = Bytes(&hand, sizeof hand);
        body.insert(body.end(), h.begin(), h.end());
    }
    return body;
}

inline std::vector<NotifySeed> NotificationSeeds() {
    std::vector<NotifySeed> seeds;
    // Takes the body by value, so passing b copies it and b can be refilled for the next id.
    auto add = [&](int id, std::vector<BYTE> body) { seeds.push_back({id, std::move(body)}); };
    std::vector<BYTE> b;

    // ---- The framework's ids
    b = Zeros(16);
    PutText(b, 16, "系统消息");
    add(NTF_SYSTEM_TEXT, b);
    b = Zeros(20);
    PutInt(b, 16, 102);
    add(NTF_CALL_PLAYER, b);
    b = Zeros(16);
    PutInt(b, 12, 1);
    PutText(b, 16, "你好");
    add(NTF_CHAT, b);
    b = Zeros(28);
    PutInt(b, 4, 1);
    PutInt(b, 8, 1);
    PutInt(b, 20, 5);
    PutInt(b, 24, 10);
    add(NTF_TABLE_RESET, b);
    b = Zeros(32);
    PutInt(b, 0, 101);
    PutInt(b, 4, 1);
    PutInt(b, 28, 4);
    add(NTF_PLAYER_LEFT, b);
    {
        // User 200 is not in the lobby snapshot: a newcomer for chair 1, the chair given with user
        // 101 in the NTF_PLAYER_LEFT body.
        PLAYER_ENTRY entry = SeedEntry(200, 1);
        add(NTF_PLAYER_SAT, Bytes(&entry, sizeof entry));
    }
    b = Zeros(4);
    PutInt(b, 0, 500);
    add(NTF_WATCHER_LEFT, b);
    b = Zeros(4);
    PutInt(b, 0, 77);
    add(NTF_LOBBY_FORWARD, b);
    add(NTF_TABLE_PLAYERS, SeedTablePlayers(true));
    // A 20-byte header and two 52-byte records, starting at 20 and 72. The texts at 40 and 92 both
    // lie 20 bytes into their record; the second record sets nothing else but its user id.
    b = Zeros(20 + 52 * 2);
    PutInt(b, 0, 2);
    PutInt(b, 20, 101);
    PutInt(b, 28, 900);
    PutInt(b, 32, 5000);
    PutInt(b, 36, 6);
    PutText(b, 40, "秀才");
    PutInt(b, 72, 103);
    PutText(b, 92, "举人");
    add(NTF_PLAYER_INFO, b);
    for (int id : {NTF_END_NO_SILVER, NTF_END_NO_SCORE, NTF_END_SCORE_LIMIT}) {
        b = Zeros(4);
        PutInt(b, 0, 101);
        add(id, b);
    }
    b = Zeros(16);
    PutInt(b, 0, 101);
    PutInt(b, 12, 50);
    add(NTF_END_PLAYER_ROUNDS, b);
    b = Zeros(12);
    PutInt(b, 8, 80);
    add(NTF_END_TABLE_ROUNDS, b);
    b = Zeros(68);
    PutInt(b, 8, 2);
    PutInt(b, 28, 800);
    PutInt(b, 32, 1330);
    PutInt(b, 60, 1200);
    PutInt(b, 64, 2230);
    add(NTF_END_TIME_LIMIT, b);
    b = Zeros(8);
    PutText(b, 8, "本桌游戏结束。");
    add(NTF_END_TEXT, b);
    b = Zeros(32);
    PutText(b, 32, "比赛结束|http://example.org/results");
    add(NTF_RESULTS, b);
    b = Zeros(12);
    PutInt(b, 4, 1);
    PutInt(b, 8, 1);
    add(NTF_SILVER_CHANGE, b);
    b = Zeros(12);
    PutInt(b, 0, 101);
    PutInt(b, 4, 1);
    PutInt(b, 8, 9);
    add(NTF_CLOTHES_CHANGE, b);
    // Reuses the body of the clothes change unchanged.
    add(NTF_MEMBER_CHANGE, b);
    {
        std::vector<BYTE> move = Zeros(68);
        PutInt(move, 8, 4);
        PutInt(move, 12, 2);
        PutInt(move, 16, 2);
        // Two entries follow the 68-byte header, for users 101 and 102, so the own user is among
        // them.
        for (int chair : {1, 2}) {
            PLAYER_ENTRY entry = SeedEntry(100 + chair, chair);
            std::vector<BYTE> e = Bytes(&entry, sizeof entry);
            move.insert(move.end(), e.begin(), e.end());
        }
        add(NTF_MOVED_TABLE, move);
    }
    for (int id : {NTF_AMULET, NTF_211920, NTF_LOTTERY_1, NTF_LOTTERY_2, NTF_LOTTERY_WON, NTF_LOTTERY_BROADCAST})
        add(id, Zeros(16));
    add(NTF_NAMES_UPDATE, Zeros(8 * 36));
    for (int id : {NTF_SILVER_UPDATE, NTF_230001, NTF_SILVER_ADD}) add(id, Zeros(32));

    // ---- The game's ids
    add(NTF_STARTED, Zeros(32));
    {
        HAND_START hand = SeedHandStart();
        add(NTF_ROUND_START, Bytes(&hand, sizeof hand));
    }
    add(NTF_ROUND_RESULT, Zeros(HAND_RESULT_SIZE));
    add(NTF_ROUND_SCORES, Zeros(64));
    b = Zeros(36);
    PutInt(b, 0, 101);
    PutText(b, 36, "快出牌");
    add(NTF_CHAT_LINE, b);
    // An empty body is the whole notification here, so a reader has no bytes to look at.
    add(NTF_SCORE_BOARD_RESET, {});
    b = Zeros(32);
    PutText(b, 32, "http://example.org/notice");
    add(NTF_NOTICE_URL, b);
    b = Zeros(4);
    PutInt(b, 0, 500);
    add(NTF_ASK_VIEW_CARDS, b);
    for (int id : {NTF_VIEW_CARDS_ANSWER, NTF_CARDS_PLAYED, NTF_THROW_SHOWN, NTF_WATCHED_HAND, NTF_BOTTOM_BURIED})
        add(id, Zeros(64));
    b = Zeros(28);
    PutInt(b, 4, 1);
    PutInt(b, 8, 29);
    PutInt(b, 12, 1);
    PutInt(b, 20, 1);
    PutInt(b, 24, -1);
    add(NTF_TRUMP_CALLED, b);
    // The header is followed by 32 ints, 128 bytes, at offset 24. The first eight are cards 60 to
    // 67 and the other 24 are -1 for empty slots.
    b = Zeros(24 + 128);
    PutInt(b, 0, 1);
    PutInt(b, 4, 1);
    PutInt(b, 8, 29);
    PutInt(b, 12, 1);
    PutInt(b, 20, 0);
    for (int i = 0; i < 32; ++i) PutInt(b, 24 + 4 * i, i < 8 ? 60 + i : -1);
    add(NTF_BANKER_FIXED, b);
    add(NTF_PLAY_PHASE, {});
    // The body ends at offset 20, where a bottom list would begin, so this seed carries no bottom
    // cards.
    b = Zeros(20);
    PutInt(b, 0, 3);
    PutInt(b, 4, 55);
    PutInt(b, 8, -1);
    PutInt(b, 12, 1);
    PutInt(b, 16, 4);
    add(NTF_COUNTER_CALLED, b);
    // The text lies inside the 80 bytes, so the length stays fixed and zeros fill the rest.
    b = Zeros(80);
    PutInt(b, 0, 101);
    PutText(b, 16, "有事先走");
    add(NTF_QUIT_ASK, b);
    b = Zeros(24);
    PutInt(b, 0, 103);
    // Names the same user as the quit request above, while offset 0 holds the other user, 103.
    PutInt(b, 16, 101);
    PutInt(b, 20, 1);
    add(NTF_QUIT_ANSWER, b);
    add(NTF_CHAIR_WAIT, Zeros(16));
    return seeds;
}
