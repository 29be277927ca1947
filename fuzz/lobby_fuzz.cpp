// What the lobby hands the client: its command line, and its WM_COPYDATA records of every kind, as
// they come (enciphered kinds are deciphered first) and as plain bodies behind a valid cipher.
#include <cstdint>
#include <string>
#include <vector>

#include "app/lobby_command_line.h"
#include "app/lobby_messages.h"
#include "app/lobby_records.h"

namespace {

// Each input is tried up to three ways: the whole text as a command line, the bytes after the
// first as a received record, and, for enciphered kinds, those same bytes sealed first. Both
// record paths end in ReadPlain, which hands the decoded body to the reader for its kind. The
// parsed results are dropped, so a run shows only whether the readers survive the bytes.
// CD_FRAME_HOOK has no case here and ends after decoding.
void ReadPlain(UINT_PTR kind, const std::vector<BYTE>& plain) {
    const BYTE* body = plain.data();
    size_t length = plain.size();
    switch (kind) {
        case CD_LOBBY_SNAPSHOT: {
            LOBBY_SNAPSHOT snapshot;
            if (ReadLobbySnapshot(body, length, &snapshot)) WriteLobbySnapshot(snapshot);
            break;
        }
        case CD_WATCHER_JOINED:
        case CD_USER_INFO: {
            USER_RECORD record;
            ReadLobbyUserRecord(kind, body, length, &record);
            break;
        }
        case CD_USER_LEFT: {
            LOBBY_USER_LEFT record;
            ReadLobbyUserLeft(body, length, &record);
            break;
        }
        case CD_SIGN_REPLY: {
            SIGN_REPLY reply;
            ReadSignReply(body, length, &reply);
            break;
        }
        case CD_STATUS_REPORT:
        case CD_DROPPED_REPORT: {
            STATUS_REPORT report;
            ReadStatusReport(kind, body, length, &report);
            break;
        }
        case CD_ROOM_SWITCH: {
            ROOM_SWITCH_REQUEST request;
            ReadRoomSwitchRequest(body, length, &request);
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input has no byte to pick the kind with.
    if (size == 0 || size > (1u << 18)) return 0;
    // The copy adds the NUL that c_str() needs; a NUL inside the input ends the command line
    // early.
    std::string text(reinterpret_cast<const char*>(data), size);
    SESSION_ARGS args;
    if (ParseLobbyCommandLine(text.c_str(), 6000, &args)) BuildRelaunchCommandLine(args);

    static const UINT_PTR kKinds[] = {CD_LOBBY_SNAPSHOT, CD_STATUS_REPORT, CD_WATCHER_JOINED, CD_DROPPED_REPORT,
                                      CD_USER_LEFT,      CD_USER_INFO,     CD_FRAME_HOOK,     CD_SIGN_REPLY,
                                      CD_ROOM_SWITCH};
    // The first byte wraps over the nine kinds: 10 % 9 = 1 picks CD_STATUS_REPORT. Reordering the
    // table changes what existing inputs test.
    UINT_PTR kind = kKinds[data[0] % (sizeof kKinds / sizeof kKinds[0])];
    std::vector<BYTE> plain;
    if (DecodeLobbyRecord(kind, data + 1, size - 1, &plain)) ReadPlain(kind, plain);
    if (IsEncipheredLobbyKind(kind)) {
        // Sealing the bytes here gets them past the cipher, so the readers see them unchanged as a
        // body.
        std::vector<BYTE> sealed = EncodeLobbyRecord(kind, data + 1, size - 1);
        if (DecodeLobbyRecord(kind, sealed.data(), sealed.size(), &plain)) ReadPlain(kind, plain);
    }
    return 0;
}
