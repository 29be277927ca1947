// The command line that the lobby starts the client with, and its rebuilding when the client starts
// itself again: one text of '|'-separated fields, optionally in double quotes.
#pragma once

#include <string>

#include "platform/base/types.h"

inline constexpr int kMinCommandLineFields = 9;
inline constexpr int kUsedCommandLineFields = 15;
// The rebuilt command line, quotes included, never exceeds this.
inline constexpr size_t kMaxRelaunchCommandLine = 255;

// The session's fields as held. Missing optional fields keep these values.
struct SESSION_ARGS {
    int gameId = 0;            // 0
    char serverHost[32] = {};  // 1: host name or dotted address, up to 31 bytes
    int roomId = 0;            // 2
    int lobbyWnd = 0;          // 3: the lobby window's handle
    int passBack4 = 0;         // 4: only passed back on a relaunch
    int userId = 0;            // 5
    int tableNo = -1;          // 6: counted from 0
    int chairNo = -1;          // 7
    int onlooker = 0;          // 8
    int relaunched = 0;        // 9
    char title[128] = {};      // 10: the display name, up to 127 bytes
    int port = 0;              // 11: 0 or missing gives the default port
    int roomOptionsA = 0;      // 12: ROOMA_* bits
    int roomOptionsB = 0;      // 13: ROOMB_* bits
    int passBack14 = 0;        // 14: only passed back on a relaunch
};

// Reads the whole process command line. A leading double quote removes the first and the last
// character; the rest is split at '|' and fields 0 to 14 are used. Integers are decimal, as the C
// library reads them (empty or non-numeric gives 0, out-of-range values are clamped); texts are cut to
// their fields without splitting a GBK character. FALSE, with `args` untouched, for fewer than 9 fields
// (or a null text or args).
BOOL ParseLobbyCommandLine(const char* commandLine, int defaultPort, SESSION_ARGS* args);

// The command line for starting the client again, in double quotes: fields 0 to 7 as held, onlooker 0,
// relaunched 1, then the display name, the port and fields 12 to 14. A display name that would take the
// text past kMaxRelaunchCommandLine bytes is cut (never inside a GBK character).
std::string BuildRelaunchCommandLine(const SESSION_ARGS& args);
