/*
 * Translates between the lobby's start command line, one quoted string of fields, and
 * SESSION_ARGS. ParseLobbyCommandLine reads the fields by position and BuildRelaunchCommandLine
 * writes them in the same order, so a change to one must be made in the other.
 */
#include "app/lobby_command_line.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "net/util.h"
#include "platform/base/gbk.h"

namespace {

// SplitFields stops here; only the first kUsedCommandLineFields matter.
constexpr int kSplitFields = 30;

// atoi's reading without its undefined overflow.
int FieldInt(const char* text) {
    // Text without a number gives 0, and "12abc" gives 12. Out-of-range values stop at the int
    // limits: 4294967296 becomes INT_MAX.
    long value = strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

BOOL ParseLobbyCommandLine(const char* commandLine, int defaultPort, SESSION_ARGS* args) {
    if (!commandLine || !args) return FALSE;
    std::string text(commandLine);
    // After an opening quote the last character is taken for the closing one and dropped with it.
    // A lone quote leaves an empty text.
    if (!text.empty() && text.front() == '"') text = text.size() >= 2 ? text.substr(1, text.size() - 2) : "";

    char* fields[kSplitFields];
    int count = SplitFields(text.data(), fields, kSplitFields, nullptr);
    if (count < kMinCommandLineFields) return FALSE;

    // Working on a copy leaves the caller's arguments untouched on failure and keeps their values
    // for optional fields that are absent, except `relaunched`, which becomes 0.
    SESSION_ARGS parsed = *args;
    parsed.gameId = FieldInt(fields[0]);
    GbkCopyTruncated(parsed.serverHost, sizeof(parsed.serverHost), fields[1]);
    parsed.roomId = FieldInt(fields[2]);
    parsed.lobbyWnd = FieldInt(fields[3]);
    parsed.passBack4 = FieldInt(fields[4]);
    parsed.userId = FieldInt(fields[5]);
    parsed.tableNo = FieldInt(fields[6]);
    parsed.chairNo = FieldInt(fields[7]);
    parsed.onlooker = FieldInt(fields[8]);
    parsed.relaunched = count > 9 ? FieldInt(fields[9]) : 0;
    if (count > 10) GbkCopyTruncated(parsed.title, sizeof(parsed.title), fields[10]);
    if (count > 11) parsed.port = FieldInt(fields[11]);
    // Covers both a missing port and an explicit 0; a nonzero port already in the arguments stays.
    if (parsed.port == 0) parsed.port = defaultPort;
    if (count > 12) parsed.roomOptionsA = FieldInt(fields[12]);
    if (count > 13) parsed.roomOptionsB = FieldInt(fields[13]);
    if (count > 14) parsed.passBack14 = FieldInt(fields[14]);
    *args = parsed;
    return TRUE;
}

std::string BuildRelaunchCommandLine(const SESSION_ARGS& args) {
    // The length is bounded by the field, which may be full and have no terminator.
    std::string host(args.serverHost, strnlen(args.serverHost, sizeof(args.serverHost)));
    std::string title(args.title, strnlen(args.title, sizeof(args.title)));
    auto format = [&](const std::string& name) {
        char line[512];
        // The fixed 0 and 1 are the onlooker and relaunched fields: the new process starts as a
        // player and knows that it was relaunched.
        snprintf(line, sizeof(line), "\"%d|%s|%d|%d|%d|%d|%d|%d|%d|%d|%s|%d|%d|%d|%d\"", args.gameId,
                 host.c_str(), args.roomId, args.lobbyWnd, args.passBack4, args.userId, args.tableNo,
                 args.chairNo, 0, 1, name.c_str(), args.port, args.roomOptionsA, args.roomOptionsB,
                 args.passBack14);
        return std::string(line);
    };
    std::string line = format(title);
    if (line.size() > kMaxRelaunchCommandLine) {
        // Everything but the name is bounded well below the limit: the host by its field, the rest are
        // integers.
        size_t room = kMaxRelaunchCommandLine - (line.size() - title.size());
        std::string cut(title, 0, GbkCutLength(title.c_str(), room));
        line = format(cut);
    }
    return line;
}
