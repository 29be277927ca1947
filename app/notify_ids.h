// The ids of the game server's notifications.
#pragma once

// ---- The framework's, shared by every game
inline constexpr int NTF_SYSTEM_TEXT = 60031;
inline constexpr int NTF_CALL_PLAYER = 201200;
inline constexpr int NTF_CHAT = 201210;
inline constexpr int NTF_TABLE_RESET = 211000;
inline constexpr int NTF_PLAYER_LEFT = 211010;
inline constexpr int NTF_PLAYER_SAT = 211011;
inline constexpr int NTF_WATCHER_LEFT = 211020;
inline constexpr int NTF_LOBBY_FORWARD = 211025;
inline constexpr int NTF_TABLE_PLAYERS = 211028;
inline constexpr int NTF_PLAYER_INFO = 211030;
inline constexpr int NTF_END_NO_SILVER = 211110;
inline constexpr int NTF_END_NO_SCORE = 211130;
inline constexpr int NTF_END_SCORE_LIMIT = 211132;
inline constexpr int NTF_END_PLAYER_ROUNDS = 211134;
inline constexpr int NTF_END_TABLE_ROUNDS = 211136;
inline constexpr int NTF_END_TIME_LIMIT = 211137;
inline constexpr int NTF_END_TEXT = 211138;
inline constexpr int NTF_RESULTS = 211410;
inline constexpr int NTF_SILVER_CHANGE = 211420;
inline constexpr int NTF_CLOTHES_CHANGE = 211430;
inline constexpr int NTF_MEMBER_CHANGE = 211440;
inline constexpr int NTF_MOVED_TABLE = 211700;
inline constexpr int NTF_AMULET = 211900;
inline constexpr int NTF_NAMES_UPDATE = 211910;
inline constexpr int NTF_211920 = 211920;
inline constexpr int NTF_LOTTERY_1 = 214100;
inline constexpr int NTF_LOTTERY_2 = 214101;
inline constexpr int NTF_LOTTERY_WON = 214102;
inline constexpr int NTF_LOTTERY_BROADCAST = 214103;
inline constexpr int NTF_SILVER_UPDATE = 230000;
inline constexpr int NTF_230001 = 230001;
inline constexpr int NTF_SILVER_ADD = 230002;

// ---- The card game's
inline constexpr int NTF_STARTED = 201160;
inline constexpr int NTF_ROUND_START = 211040;
inline constexpr int NTF_ROUND_RESULT = 211080;
inline constexpr int NTF_ROUND_SCORES = 211090;
inline constexpr int NTF_CHAT_LINE = 211200;
inline constexpr int NTF_SCORE_BOARD_RESET = 211300;
inline constexpr int NTF_NOTICE_URL = 211400;
inline constexpr int NTF_ASK_VIEW_CARDS = 221050;
inline constexpr int NTF_VIEW_CARDS_ANSWER = 221160;
inline constexpr int NTF_CARDS_PLAYED = 221170;
inline constexpr int NTF_THROW_SHOWN = 221175;
inline constexpr int NTF_WATCHED_HAND = 221200;
inline constexpr int NTF_BOTTOM_BURIED = 225005;
inline constexpr int NTF_TRUMP_CALLED = 225100;
inline constexpr int NTF_BANKER_FIXED = 225105;
inline constexpr int NTF_PLAY_PHASE = 225110;
inline constexpr int NTF_COUNTER_CALLED = 400002;
inline constexpr int NTF_QUIT_ASK = 400006;
inline constexpr int NTF_QUIT_ANSWER = 400007;
inline constexpr int NTF_CHAIR_WAIT = 400009;

// A heap text (wParam) with a page address for the score panel's page, which frees it.
inline constexpr unsigned WM_NAVIGATE_PAGE = 0x85BA;
