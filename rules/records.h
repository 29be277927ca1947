// Fixed-layout records shared by the rules engine, the table's host and the client.
//
// These cross the network as they are: 32-bit little-endian ints, zero-filled before any field is set, card
// lists of card codes with -1 for an empty entry, fixed GBK texts that may lack a terminator (read them with
// a bound). Every field is an int32_t or a char array, so natural alignment is the wire layout; the asserts
// below pin every offset.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "records are copied to and from the wire as they are");

#define MAVO_RECORD_AT(Type, field, offset) \
    static_assert(offsetof(Type, field) == (offset), #Type "::" #field " is not at byte " #offset)

// Sizes the engine's size operations report.
inline constexpr size_t HAND_START_SIZE = 336;
inline constexpr size_t TABLE_SNAPSHOT_SIZE = 2868;
inline constexpr size_t TABLE_STATUS_SIZE = 88;
// TABLE_INFO has no struct: it is packed level by level and only its sizes are shared.
inline constexpr size_t TABLE_INFO_TABLE_SIZE = 444;
inline constexpr size_t TABLE_INFO_CARD_SIZE = 5764;
inline constexpr size_t TABLE_INFO_TRUMP_SIZE = 8480;
// HAND_RESULT grows by one part per level of the rules chain; each part starts where the lower one ends.
inline constexpr size_t HAND_RESULT_TABLE_SIZE = 560;
inline constexpr size_t HAND_RESULT_CARD_SIZE = 580;
inline constexpr size_t HAND_RESULT_TRUMP_SIZE = 776;
inline constexpr size_t HAND_RESULT_SIZE = 1332;

// Opens every request payload the client sends to the game server.
struct REQUEST_HEAD {
    int32_t userId;
    int32_t roomId;
    int32_t tableNo;
    int32_t chairNo;
};
static_assert(sizeof(REQUEST_HEAD) == 16);
MAVO_RECORD_AT(REQUEST_HEAD, userId, 0);
MAVO_RECORD_AT(REQUEST_HEAD, roomId, 4);
MAVO_RECORD_AT(REQUEST_HEAD, tableNo, 8);
MAVO_RECORD_AT(REQUEST_HEAD, chairNo, 12);

// A chair's trump call as the engine keeps it, one per chair; filled from the client's call request.
struct CALL_RECORD {
    int32_t card;        // card shown
    int32_t suit;        // suit called; 4 when a red "5" or the jokers are called
    int32_t face;        // face shown; for jokers 1 small, 2 big
    int32_t count;       // cards shown; 0 = the chair gives up
    int32_t secondCard;  // second card shown, -1 none
    int32_t reserved[3];
};
static_assert(sizeof(CALL_RECORD) == 32);
MAVO_RECORD_AT(CALL_RECORD, card, 0);
MAVO_RECORD_AT(CALL_RECORD, suit, 4);
MAVO_RECORD_AT(CALL_RECORD, face, 8);
MAVO_RECORD_AT(CALL_RECORD, count, 12);
MAVO_RECORD_AT(CALL_RECORD, secondCard, 16);
MAVO_RECORD_AT(CALL_RECORD, reserved, 20);

// Trump call or counter-call, sent by the client; a pass is card -1 with count 0.
struct TRUMP_CALL_REQUEST {
    REQUEST_HEAD head;
    int32_t card;
    int32_t suit;
    int32_t face;
    int32_t count;
    int32_t secondCard;
    int32_t reserved[3];
};
static_assert(sizeof(TRUMP_CALL_REQUEST) == 48);
MAVO_RECORD_AT(TRUMP_CALL_REQUEST, head, 0);
MAVO_RECORD_AT(TRUMP_CALL_REQUEST, card, 16);
MAVO_RECORD_AT(TRUMP_CALL_REQUEST, suit, 20);
MAVO_RECORD_AT(TRUMP_CALL_REQUEST, face, 24);
MAVO_RECORD_AT(TRUMP_CALL_REQUEST, count, 28);
MAVO_RECORD_AT(TRUMP_CALL_REQUEST, secondCard, 32);
MAVO_RECORD_AT(TRUMP_CALL_REQUEST, reserved, 36);

// The banker's eight buried cards, sent by the client.
struct BURY_REQUEST {
    REQUEST_HEAD head;
    int32_t buriedCards[8];
    int32_t reserved[28];
};
static_assert(sizeof(BURY_REQUEST) == 160);
MAVO_RECORD_AT(BURY_REQUEST, head, 0);
MAVO_RECORD_AT(BURY_REQUEST, buriedCards, 16);
MAVO_RECORD_AT(BURY_REQUEST, reserved, 48);

inline constexpr size_t PLAY_RECORD_HEADER_SIZE = 104;
inline constexpr int PLAY_RECORD_MAX_CARDS = 64;

// A play: sent by the client, and filled by the engine when it plays for a chair. The record has room for
// a whole hand; only the header and the used cards travel (PlayRecordWireSize).
struct PLAY_RECORD {
    REQUEST_HEAD head;  // the chair that plays (the next chair for a turn time-out)
    int32_t reserved16;
    int32_t senderTableNo;  // the sending client's own table, chair and user
    int32_t senderChairNo;
    int32_t senderUserId;
    char machineId[32];
    int32_t reserved64[4];
    int32_t playType;
    int32_t reserved84[4];
    int32_t cardCount;
    int32_t cards[PLAY_RECORD_MAX_CARDS];
};
static_assert(sizeof(PLAY_RECORD) == PLAY_RECORD_HEADER_SIZE + 4 * PLAY_RECORD_MAX_CARDS);
MAVO_RECORD_AT(PLAY_RECORD, head, 0);
MAVO_RECORD_AT(PLAY_RECORD, head.chairNo, 12);
MAVO_RECORD_AT(PLAY_RECORD, reserved16, 16);
MAVO_RECORD_AT(PLAY_RECORD, senderTableNo, 20);
MAVO_RECORD_AT(PLAY_RECORD, senderChairNo, 24);
MAVO_RECORD_AT(PLAY_RECORD, senderUserId, 28);
MAVO_RECORD_AT(PLAY_RECORD, machineId, 32);
MAVO_RECORD_AT(PLAY_RECORD, reserved64, 64);
MAVO_RECORD_AT(PLAY_RECORD, playType, 80);
MAVO_RECORD_AT(PLAY_RECORD, reserved84, 84);
MAVO_RECORD_AT(PLAY_RECORD, cardCount, 100);
MAVO_RECORD_AT(PLAY_RECORD, cards, PLAY_RECORD_HEADER_SIZE);

// Bytes of a play with count cards on the wire; a count outside 0..64 is clamped so a bad count can never
// make a sender read past the record.
constexpr size_t PlayRecordWireSize(int count) {
    if (count < 0) count = 0;
    if (count > PLAY_RECORD_MAX_CARDS) count = PLAY_RECORD_MAX_CARDS;
    return PLAY_RECORD_HEADER_SIZE + 4 * static_cast<size_t>(count);
}

// The game server's form of a seated player (136 bytes): the enter-game request and reply, the
// player-sat and table-players notifications. Texts are GBK.
struct PLAYER_ENTRY {
    int32_t userId;
    uint32_t flags;
    int32_t status;
    int32_t value12;
    int32_t chair;
    int32_t value20;
    int32_t portrait;
    int32_t netSpeed;
    int32_t clothes;
    char userName[32];
    char nickname[16];
    int32_t silver;
    int32_t levelIndex;
    int32_t score;
    int32_t disconnects;
    int32_t wins;
    int32_t losses;
    int32_t draws;
    int32_t value112;
    int32_t playSeconds;
    uint8_t unused120[16];
};
static_assert(sizeof(PLAYER_ENTRY) == 136);
static_assert(offsetof(PLAYER_ENTRY, value12) == 12 && offsetof(PLAYER_ENTRY, chair) == 16);
static_assert(offsetof(PLAYER_ENTRY, value20) == 20 && offsetof(PLAYER_ENTRY, portrait) == 24);
static_assert(offsetof(PLAYER_ENTRY, netSpeed) == 28 && offsetof(PLAYER_ENTRY, clothes) == 32);
static_assert(offsetof(PLAYER_ENTRY, userName) == 36 && offsetof(PLAYER_ENTRY, nickname) == 68);
static_assert(offsetof(PLAYER_ENTRY, silver) == 84 && offsetof(PLAYER_ENTRY, levelIndex) == 88);
static_assert(offsetof(PLAYER_ENTRY, score) == 92 && offsetof(PLAYER_ENTRY, disconnects) == 96);
static_assert(offsetof(PLAYER_ENTRY, wins) == 100 && offsetof(PLAYER_ENTRY, losses) == 104);
static_assert(offsetof(PLAYER_ENTRY, draws) == 108 && offsetof(PLAYER_ENTRY, value112) == 112);
static_assert(offsetof(PLAYER_ENTRY, playSeconds) == 116 && offsetof(PLAYER_ENTRY, unused120) == 120);

// The engine's calling state, copied as one block of 33 ints into HAND_START and TABLE_SNAPSHOT.
struct CALL_STATE {
    int32_t chairLevels[8];
    int32_t giveUpCount;
    int32_t bestCallerChair;  // -1 none
    // The first 23 ints of the per-chair CALL_RECORDs: chairs 0 and 1 whole, chair 2 without its last int.
    int32_t callRecordInts[23];
};
static_assert(sizeof(CALL_STATE) == 132);
MAVO_RECORD_AT(CALL_STATE, chairLevels, 0);
MAVO_RECORD_AT(CALL_STATE, giveUpCount, 32);
MAVO_RECORD_AT(CALL_STATE, bestCallerChair, 36);
MAVO_RECORD_AT(CALL_STATE, callRecordInts, 40);

// Start of a hand for one chair, sent by the host with the round-start notification and with the table's
// players to a joining client.
struct HAND_START {
    int32_t boutNumber;  // the hand's number within the match
    int32_t leastRank;
    int32_t stake;
    int32_t baseScore;
    int32_t bankerChair;
    int32_t currentChair;
    int32_t firstDealChair;
    int32_t dealBanker;  // banker at the deal
    int32_t trumpSuit;   // 4 = none
    int32_t trumpLevel;  // face of the level played
    int32_t otherPlaySeconds;
    int32_t firstPlaySeconds;
    int32_t recordParamC;
    int32_t recallTurnSeconds;  // one re-call turn of the counter-call window
    int32_t buryLimitSeconds;   // recordParamD
    int32_t recordParamA;
    int32_t autoPlayClockSeconds;  // recordParamB: clock shown for a chair under automatic play
    int32_t forceQuitDisabled;     // some user's flag word has 0x4000
    int32_t hand[33];
    CALL_STATE callState;
};
static_assert(sizeof(HAND_START) == HAND_START_SIZE);
MAVO_RECORD_AT(HAND_START, boutNumber, 0);
MAVO_RECORD_AT(HAND_START, leastRank, 4);
MAVO_RECORD_AT(HAND_START, stake, 8);
MAVO_RECORD_AT(HAND_START, baseScore, 12);
MAVO_RECORD_AT(HAND_START, bankerChair, 16);
MAVO_RECORD_AT(HAND_START, currentChair, 20);
MAVO_RECORD_AT(HAND_START, firstDealChair, 24);
MAVO_RECORD_AT(HAND_START, dealBanker, 28);
MAVO_RECORD_AT(HAND_START, trumpSuit, 32);
MAVO_RECORD_AT(HAND_START, trumpLevel, 36);
MAVO_RECORD_AT(HAND_START, otherPlaySeconds, 40);
MAVO_RECORD_AT(HAND_START, firstPlaySeconds, 44);
MAVO_RECORD_AT(HAND_START, recordParamC, 48);
MAVO_RECORD_AT(HAND_START, recallTurnSeconds, 52);
MAVO_RECORD_AT(HAND_START, buryLimitSeconds, 56);
MAVO_RECORD_AT(HAND_START, recordParamA, 60);
MAVO_RECORD_AT(HAND_START, autoPlayClockSeconds, 64);
MAVO_RECORD_AT(HAND_START, forceQuitDisabled, 68);
MAVO_RECORD_AT(HAND_START, hand, 72);
MAVO_RECORD_AT(HAND_START, callState, 204);

// The whole table state for one chair: the host's reply to a table-state request, and the client's round
// state, which keeps it up to date from the notifications.
struct TABLE_SNAPSHOT {
    int32_t boutNumber;
    int32_t leastRank;
    int32_t stake;
    int32_t baseScore;
    int32_t bankerChair;
    int32_t currentChair;
    int32_t statusWord;
    int32_t firstDealChair;
    int32_t dealBanker;
    int32_t trumpSuit;
    int32_t trumpLevel;
    int32_t firstPlaySeconds;  // first-play before other-play here, unlike HAND_START
    int32_t otherPlaySeconds;
    int32_t recordParamC;
    int32_t recallTurnSeconds;
    int32_t buryLimitSeconds;
    int32_t recordParamA;
    int32_t autoPlayClockSeconds;
    int32_t forceQuitDisabled;
    int32_t buryingChair;     // -1 none; the counter-call window ends when the turn is back here
    int32_t bestCallerChair;  // -1 none
    // The best call; with no caller: the card that decided the trump, -1, and the shown count.
    int32_t callCard;
    int32_t callSecondCard;
    int32_t callCount;
    int32_t trickPosition;  // plays made in the current trick
    int32_t trickPlayChairs[4];
    int32_t trickPlayTypes[4];
    int32_t trickPlayCards[4][33];
    int32_t bottom[8];
    int32_t attackerPointCards[24];  // point cards taken by the side against the banker, in chair order
    int32_t attackerPointCardCount;
    int32_t trickPoints[4];
    int32_t handCardCounts[4];
    int32_t hand[33];  // this chair's own hand
    CALL_STATE callState;
    int32_t matchWord;         // the client sets it once the banker is fixed
    int32_t quitAskCounts[4];  // the host zeroes these at every reset
    int32_t scoreHistory[4][100];
    int32_t scoreHistoryTotals[4];
    int32_t chairWaitFlags[4];  // the host zeroes these at every reset
    int32_t fivesWon[8][2];     // {heart fives, diamond fives}
    int32_t fivesLost[8][2];
};
static_assert(sizeof(TABLE_SNAPSHOT) == TABLE_SNAPSHOT_SIZE);
static_assert(TABLE_SNAPSHOT_SIZE == 4 * 717);
MAVO_RECORD_AT(TABLE_SNAPSHOT, boutNumber, 4 * 0);
MAVO_RECORD_AT(TABLE_SNAPSHOT, leastRank, 4 * 1);
MAVO_RECORD_AT(TABLE_SNAPSHOT, stake, 4 * 2);
MAVO_RECORD_AT(TABLE_SNAPSHOT, baseScore, 4 * 3);
MAVO_RECORD_AT(TABLE_SNAPSHOT, bankerChair, 4 * 4);
MAVO_RECORD_AT(TABLE_SNAPSHOT, currentChair, 4 * 5);
MAVO_RECORD_AT(TABLE_SNAPSHOT, statusWord, 4 * 6);
MAVO_RECORD_AT(TABLE_SNAPSHOT, firstDealChair, 4 * 7);
MAVO_RECORD_AT(TABLE_SNAPSHOT, dealBanker, 4 * 8);
MAVO_RECORD_AT(TABLE_SNAPSHOT, trumpSuit, 4 * 9);
MAVO_RECORD_AT(TABLE_SNAPSHOT, trumpLevel, 4 * 10);
MAVO_RECORD_AT(TABLE_SNAPSHOT, firstPlaySeconds, 4 * 11);
MAVO_RECORD_AT(TABLE_SNAPSHOT, otherPlaySeconds, 4 * 12);
MAVO_RECORD_AT(TABLE_SNAPSHOT, recordParamC, 4 * 13);
MAVO_RECORD_AT(TABLE_SNAPSHOT, recallTurnSeconds, 4 * 14);
MAVO_RECORD_AT(TABLE_SNAPSHOT, buryLimitSeconds, 4 * 15);
MAVO_RECORD_AT(TABLE_SNAPSHOT, recordParamA, 4 * 16);
MAVO_RECORD_AT(TABLE_SNAPSHOT, autoPlayClockSeconds, 4 * 17);
MAVO_RECORD_AT(TABLE_SNAPSHOT, forceQuitDisabled, 4 * 18);
MAVO_RECORD_AT(TABLE_SNAPSHOT, buryingChair, 4 * 19);
MAVO_RECORD_AT(TABLE_SNAPSHOT, bestCallerChair, 4 * 20);
MAVO_RECORD_AT(TABLE_SNAPSHOT, callCard, 4 * 21);
MAVO_RECORD_AT(TABLE_SNAPSHOT, callSecondCard, 4 * 22);
MAVO_RECORD_AT(TABLE_SNAPSHOT, callCount, 4 * 23);
MAVO_RECORD_AT(TABLE_SNAPSHOT, trickPosition, 4 * 24);
MAVO_RECORD_AT(TABLE_SNAPSHOT, trickPlayChairs, 4 * 25);
MAVO_RECORD_AT(TABLE_SNAPSHOT, trickPlayTypes, 4 * 29);
MAVO_RECORD_AT(TABLE_SNAPSHOT, trickPlayCards, 4 * 33);
MAVO_RECORD_AT(TABLE_SNAPSHOT, bottom, 4 * 165);
MAVO_RECORD_AT(TABLE_SNAPSHOT, attackerPointCards, 4 * 173);
MAVO_RECORD_AT(TABLE_SNAPSHOT, attackerPointCardCount, 4 * 197);
MAVO_RECORD_AT(TABLE_SNAPSHOT, trickPoints, 4 * 198);
MAVO_RECORD_AT(TABLE_SNAPSHOT, handCardCounts, 4 * 202);
MAVO_RECORD_AT(TABLE_SNAPSHOT, hand, 4 * 206);
MAVO_RECORD_AT(TABLE_SNAPSHOT, callState, 4 * 239);
MAVO_RECORD_AT(TABLE_SNAPSHOT, matchWord, 4 * 272);
MAVO_RECORD_AT(TABLE_SNAPSHOT, quitAskCounts, 4 * 273);
MAVO_RECORD_AT(TABLE_SNAPSHOT, scoreHistory, 4 * 277);
MAVO_RECORD_AT(TABLE_SNAPSHOT, scoreHistoryTotals, 4 * 677);
MAVO_RECORD_AT(TABLE_SNAPSHOT, chairWaitFlags, 4 * 681);
MAVO_RECORD_AT(TABLE_SNAPSHOT, fivesWon, 4 * 685);
MAVO_RECORD_AT(TABLE_SNAPSHOT, fivesLost, 4 * 701);

// The result of a hand, sent by the host with the round-result notification. Each level of the rules chain
// fills its own part after the lower level's; a lower level's record is the leading HAND_RESULT_*_SIZE
// bytes.
struct HAND_RESULT {
    // Card-table part.
    int32_t endReason;
    int32_t resultFlags;  // 0x1 the match goes on, 0x2 a round of levels was completed
    int32_t chairCount;
    int32_t boutNumber;
    int32_t bankerChair;
    int32_t teams[8];
    int32_t bankerSideWon;
    int32_t scoreDeltas[8];
    int32_t trickPoints[8];
    int32_t chairFactors[8];  // multiplier of base score and stake per chair
    int32_t baseScore;
    int32_t stake;
    int32_t scoresBefore[8];
    int32_t holdingsBefore[8];
    int32_t factoredBaseScores[8];
    int32_t factoredStakes[8];
    int32_t scoreResults[8];
    int32_t holdingResults[8];  // after deficits
    int32_t fees[8];
    int32_t scoreLevels[8];  // after the hand
    char title[8][16];       // GBK name of each chair's score level, may lack a terminator
    int32_t stakeValue;
    int32_t reservedTable[3];
    // Card part.
    int32_t roundsCompleted;  // rounds of levels completed in this hand
    int32_t reservedCard[4];
    // Trump part.
    int32_t attackerPoints;  // with the bottom's points times the multiplier when they took the last trick
    int32_t attackersTookLastTrick;
    int32_t bottomMultiplier;
    int32_t bottomPoints;
    int32_t bottom[32];      // the first 8 used
    int32_t chairLevels[8];  // after the hand
    int32_t nextBanker;
    int32_t reservedTrump[4];
    // Game part.
    int32_t remainingHands[4][33];
    int32_t failedThrowBalance;  // 10 x (banker side's failed throws - attackers' failed throws)
    int32_t bankerLevelsLost;    // taken off the banker's side by the level settlement
    int32_t attackerLevelsLost;  // taken off the attackers by the level settlement
    int32_t reservedGame[4];
};
static_assert(sizeof(HAND_RESULT) == HAND_RESULT_SIZE);
MAVO_RECORD_AT(HAND_RESULT, endReason, 0);
MAVO_RECORD_AT(HAND_RESULT, resultFlags, 4);
MAVO_RECORD_AT(HAND_RESULT, chairCount, 8);
MAVO_RECORD_AT(HAND_RESULT, boutNumber, 12);
MAVO_RECORD_AT(HAND_RESULT, bankerChair, 16);
MAVO_RECORD_AT(HAND_RESULT, teams, 20);
MAVO_RECORD_AT(HAND_RESULT, bankerSideWon, 52);
MAVO_RECORD_AT(HAND_RESULT, scoreDeltas, 56);
MAVO_RECORD_AT(HAND_RESULT, trickPoints, 88);
MAVO_RECORD_AT(HAND_RESULT, chairFactors, 120);
MAVO_RECORD_AT(HAND_RESULT, baseScore, 152);
MAVO_RECORD_AT(HAND_RESULT, stake, 156);
MAVO_RECORD_AT(HAND_RESULT, scoresBefore, 160);
MAVO_RECORD_AT(HAND_RESULT, holdingsBefore, 192);
MAVO_RECORD_AT(HAND_RESULT, factoredBaseScores, 224);
MAVO_RECORD_AT(HAND_RESULT, factoredStakes, 256);
MAVO_RECORD_AT(HAND_RESULT, scoreResults, 288);
MAVO_RECORD_AT(HAND_RESULT, holdingResults, 320);
MAVO_RECORD_AT(HAND_RESULT, fees, 352);
MAVO_RECORD_AT(HAND_RESULT, scoreLevels, 384);
MAVO_RECORD_AT(HAND_RESULT, title, 416);
MAVO_RECORD_AT(HAND_RESULT, stakeValue, 544);
MAVO_RECORD_AT(HAND_RESULT, reservedTable, 548);
MAVO_RECORD_AT(HAND_RESULT, roundsCompleted, HAND_RESULT_TABLE_SIZE);
MAVO_RECORD_AT(HAND_RESULT, reservedCard, 564);
MAVO_RECORD_AT(HAND_RESULT, attackerPoints, HAND_RESULT_CARD_SIZE);
MAVO_RECORD_AT(HAND_RESULT, attackersTookLastTrick, 584);
MAVO_RECORD_AT(HAND_RESULT, bottomMultiplier, 588);
MAVO_RECORD_AT(HAND_RESULT, bottomPoints, 592);
MAVO_RECORD_AT(HAND_RESULT, bottom, 596);
MAVO_RECORD_AT(HAND_RESULT, chairLevels, 724);
MAVO_RECORD_AT(HAND_RESULT, nextBanker, 756);
MAVO_RECORD_AT(HAND_RESULT, reservedTrump, 760);
MAVO_RECORD_AT(HAND_RESULT, remainingHands, HAND_RESULT_TRUMP_SIZE);
MAVO_RECORD_AT(HAND_RESULT, failedThrowBalance, 1304);
MAVO_RECORD_AT(HAND_RESULT, bankerLevelsLost, 1308);
MAVO_RECORD_AT(HAND_RESULT, attackerLevelsLost, 1312);
MAVO_RECORD_AT(HAND_RESULT, reservedGame, 1316);

// The table's status, packed and sent by the table's host.
struct TABLE_STATUS {
    int32_t tableNo;
    int32_t stakeBase;
    int32_t chairCount;
    int32_t baseScore;
    int32_t stake;
    int32_t chairStates[8];
    int32_t boutNumber;
    int32_t statusConstant;  // always 120
    int32_t reserved[7];
};
static_assert(sizeof(TABLE_STATUS) == TABLE_STATUS_SIZE);
MAVO_RECORD_AT(TABLE_STATUS, tableNo, 0);
MAVO_RECORD_AT(TABLE_STATUS, stakeBase, 4);
MAVO_RECORD_AT(TABLE_STATUS, chairCount, 8);
MAVO_RECORD_AT(TABLE_STATUS, baseScore, 12);
MAVO_RECORD_AT(TABLE_STATUS, stake, 16);
MAVO_RECORD_AT(TABLE_STATUS, chairStates, 20);
MAVO_RECORD_AT(TABLE_STATUS, boutNumber, 52);
MAVO_RECORD_AT(TABLE_STATUS, statusConstant, 56);
MAVO_RECORD_AT(TABLE_STATUS, reserved, 60);

#undef MAVO_RECORD_AT
