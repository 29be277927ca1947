#include "peers/lobby/lobby_peer.h"

#include <errno.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include "app/advert_domains.h"
#include "app/lobby_messages.h"
#include "app/lobby_records.h"
#include "peers/table/table_players.h"
#include "platform/base/path.h"
#include "platform/base/profile.h"
#include "platform/ipc/ipc.h"

// POSIX leaves the declaration of environ to the program; Launch copies it for the client.
extern char** environ;

namespace {

// Used both as the window's title and as the Name entry of the folder's ini file, so the two stay
// equal.
constexpr char kLobbyTitle[] = "VoruDiru";
// Control lines reach the window's thread as posted heap strings.
constexpr UINT WM_LOBBY_CONTROL = WM_APP + 0x71;
// Posted by the lobby to its own window, so that a snapshot is sent from the message loop and not
// from inside the handler of the client's announcement.
constexpr UINT WM_LOBBY_SEND_SNAPSHOT = WM_APP + 0x72;

// Cleanup callback that Control hands to PostMessageOwned together with the string. A line that
// does reach OnMessage is deleted there instead.
void FreeControlLine(UINT, WPARAM, LPARAM lParam) {
    delete reinterpret_cast<std::string*>(lParam);
}

// High half of the byte first: 0x2f becomes "2f". No bytes give an empty text.
std::string Hex(const BYTE* bytes, size_t n) {
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < n; ++i) {
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 15]);
    }
    return text;
}

// Reads two digits at a time, so "0aff" gives 0x0a and 0xff. An odd length is refused before the
// output is touched; a bad pair is refused midway and leaves the earlier bytes in it. Empty text
// succeeds with no bytes, which the "send" command uses for an empty body.
bool ParseHex(const std::string& text, std::vector<BYTE>* bytes) {
    if (text.size() % 2) return false;
    bytes->clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        char* end = nullptr;
        std::string pair = text.substr(i, 2);
        long value = strtol(pair.c_str(), &end, 16);
        if (*end) return false;
        bytes->push_back(static_cast<BYTE>(value));
    }
    return true;
}

// Takes handles, kinds and WPARAM values as unsigned, so a large one prints without a minus sign.
std::string Number(uint64_t value) {
    return std::to_string(value);
}

// The record starts zeroed, so fields not set here go out as 0. The same text serves as user name
// and nickname.
USER_RECORD MakeUser(int userId, int chair, int onlooker, const std::string& name) {
    USER_RECORD user{};
    user.userId = userId;
    user.chair = chair;
    user.onlooker = onlooker;
    user.silver = 5000;
    user.score = 100;
    user.portrait = 1;
    SetFieldText(user.userName, name.c_str());
    SetFieldText(user.nickname, name.c_str());
    return user;
}

}  // namespace

CLobbyPeer::CLobbyPeer(LOBBY_OPTIONS options, EventSink events)
    : m_options(std::move(options)), m_events(std::move(events)) {}

// The window may already be gone through "quit" or "vanish", hence the IsWindow test. Destroying
// it here still reaches OnMessage through the stored pointer, which works because the members are
// alive until this body ends.
CLobbyPeer::~CLobbyPeer() {
    if (m_window && IsWindow(m_window)) DestroyWindow(m_window);
}

bool CLobbyPeer::PrepareFolder(std::string* error) {
    namespace fs = std::filesystem;
    std::error_code failed;
    const std::string& folder = m_options.folder;
    if (folder.empty() || folder[0] != '/') {
        *error = "the lobby folder must be an absolute path";
        return false;
    }
    // The shared folders the client reads from.
    for (const char* sub : {"", "/Share/Image/portrait", "/Share/Image/face", "/Share/advert", "/users"}) {
        fs::create_directories(folder + sub, failed);
        if (failed) {
            *error = "cannot create " + folder + sub;
            return false;
        }
    }
    // The chat's emoticons, from the build's share folder beside the programs' folder.
    fs::path faces = fs::path(GetModuleFolder()) / ".." / "share" / "face";
    if (fs::is_directory(faces, failed))
        fs::copy(faces, folder + "/Share/Image/face", fs::copy_options::update_existing | fs::copy_options::recursive, failed);
    // The card-image module the client's card board loads from the lobby folder, built beside the
    // programs. Renamed into place: a client may have the old file mapped.
    fs::path cards = fs::path(GetModuleFolder()) / "zqcardres.dll";
    if (fs::is_regular_file(cards, failed)) {
        std::string copy = folder + "/zqcardres.dll.new";
        if (fs::copy_file(cards, copy, fs::copy_options::overwrite_existing, failed))
            fs::rename(copy, folder + "/zqcardres.dll", failed);
    }
    std::string ini = folder + "/VoruDiru.ini";
    if (!WritePrivateProfileString("LOBBY", "Name", kLobbyTitle, ini.c_str())) {
        *error = "cannot write " + ini;
        return false;
    }
    // A lobby started from its folder without arguments (the client's "start the lobby") finds its
    // client here.
    if (!m_options.clientPath.empty())
        WritePrivateProfileString("LOBBY", "ClientPath", m_options.clientPath.c_str(), ini.c_str());
    // The lobby's program in its folder, as the client finds it through qnvt.ini.
    std::string exe = folder + "/VoruDiru";
    fs::remove(exe, failed);
    fs::create_symlink(fs::read_symlink("/proc/self/exe", failed), exe, failed);
    std::string configHome = m_options.configHome;
    if (configHome.empty()) {
        const char* current = getenv("XDG_CONFIG_HOME");
        const char* home = getenv("HOME");
        configHome = current && current[0] == '/' ? current : std::string(home ? home : "") + "/.config";
    }
    fs::create_directories(configHome, failed);
    std::string qnvt = configHome + "/qnvt.ini";
    if (!WritePrivateProfileString("SYSTEM", "ExePath", exe.c_str(), qnvt.c_str())) {
        *error = "cannot write " + qnvt;
        return false;
    }
    m_options.configHome = configHome;
    if (!m_options.advertDomains.empty()) {
        BYTE key[kDomainKeyBytes];
        memcpy(key, kDefaultDomainKey, sizeof key);
        if (!m_options.domainKey.empty() && !ParseDomainKey(m_options.domainKey.c_str(), key)) {
            *error = "the domain key is not 32 hexadecimal digits";
            return false;
        }
        std::string list = folder + "/Share/advert/domain.dat";
        BOOL written = WriteDomainFile(list.c_str(), m_options.advertDomains, key);
        memset(key, 0, sizeof key);
        if (!written) {
            *error = "cannot write " + list;
            return false;
        }
    }
    Emit("folder " + folder);
    return true;
}

// Each step needs the one before: folder, window registry, window, its handle, and last the
// client, whose arguments contain that handle. A null error pointer is redirected to a local
// string so the steps can write to it freely.
bool CLobbyPeer::Start(std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    if (!PrepareFolder(error)) return false;
    if (!InitWindowIpc()) {
        *error = "no window registry: " + GetWindowRegistryError();
        return false;
    }
    WNDCLASS wc{};
    wc.lpfnWndProc = WindowProc;
    wc.lpszClassName = LOBBY_FRAME_CLASS;
    RegisterClass(&wc);
    m_window = CreateWindowEx(0, LOBBY_FRAME_CLASS, kLobbyTitle, WS_OVERLAPPED, 0, 0, 640, 480, nullptr, nullptr,
                              nullptr, nullptr);
    if (!m_window) {
        *error = "cannot create the lobby window";
        return false;
    }
    // Messages that arrive during creation find no object yet and go to DefWindowProc; from here
    // on they reach OnMessage.
    SetWindowLongPtr(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_handle = ExposeWindow(m_window);
    if (!m_handle) {
        *error = "cannot expose the lobby window";
        return false;
    }
    // Must be set before Launch, since CommandLine writes it as the fourth field and the client
    // has no other way here to learn the lobby's window.
    m_options.session.lobbyWnd = static_cast<int>(m_handle);
    Emit("lobby " + Number(m_handle));
    if (!m_options.clientPath.empty() && !Launch(error)) return false;
    return true;
}

std::string CLobbyPeer::CommandLine() const {
    return CommandLine(m_options.session);
}

std::string CLobbyPeer::CommandLine(const SESSION_ARGS& s) const {
    std::vector<std::string> fields = {
        std::to_string(s.gameId),     FieldText(s.serverHost),     std::to_string(s.roomId),
        std::to_string(s.lobbyWnd),   std::to_string(s.passBack4), std::to_string(s.userId),
        std::to_string(s.tableNo),    std::to_string(s.chairNo),   std::to_string(s.onlooker),
        std::to_string(s.relaunched), FieldText(s.title),          std::to_string(s.port),
        std::to_string(s.roomOptionsA), std::to_string(s.roomOptionsB), std::to_string(s.passBack14)};
    int count = std::max(0, std::min(m_options.fields, static_cast<int>(fields.size())));
    std::string text = "\"";
    for (int i = 0; i < count; ++i) {
        if (i) text += "|";
        text += fields[i];
    }
    return text + "\"";
}

bool CLobbyPeer::Launch(std::string* error, bool relaunched) {
    // The client takes the program path and the field text alone, as one argument: never a shell.
    std::string program = m_options.clientPath;
    SESSION_ARGS session = m_options.session;
    if (relaunched) {
        // As the client restarts itself: seated, marked as relaunched.
        session.onlooker = 0;
        session.relaunched = 1;
    }
    std::string commandLine = CommandLine(session);
    std::vector<char*> argv = {program.data(), commandLine.data(), nullptr};
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0) environment.push_back(*e);
    environment.push_back("XDG_CONFIG_HOME=" + m_options.configHome);
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    int failed = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data());
    if (failed) {
        *error = "cannot start " + program + ": " + strerror(failed);
        return false;
    }
    m_clientPid = pid;
    Emit("launched " + std::to_string(pid) + " " + commandLine);
    // The client's end is an event too.
    auto events = m_events;
    std::thread([pid, events] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status))
            events("client-exited " + std::to_string(WEXITSTATUS(status)));
        else
            events("client-killed " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0));
    }).detach();
    return true;
}

// The loop ends when GetMessage returns 0 for the quit message posted at WM_DESTROY, or -1 on an
// error.
int CLobbyPeer::Run() {
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    return m_exitCode;
}

// Copies the line and posts it, so OnControl runs later from Run's loop and the caller gets the
// outcome as an event, not as a return value. Once posted, the string belongs to the message.
void CLobbyPeer::Control(const std::string& line) {
    auto* text = new std::string(line);
    if (!m_window || !PostMessageOwned(m_window, WM_LOBBY_CONTROL, 0, reinterpret_cast<LPARAM>(text),
                                       FreeControlLine))
        Emit("error lobby gone");
}

LRESULT CLobbyPeer::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CLobbyPeer*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProc(hwnd, message, wParam, lParam);
    return self->OnMessage(message, wParam, lParam);
}

// Encodes the body for its kind and sends it with a time limit, so a hung client cannot block the
// lobby for good. The return value is non-zero when the message was delivered; the receiver's own
// answer goes to `result`. The lobby's handle travels as wParam, where WM_COPYDATA carries the
// sender.
LRESULT CLobbyPeer::SendRecord(HWND to, UINT_PTR kind, const void* plain, size_t length, DWORD_PTR* result) {
    std::vector<BYTE> body = EncodeLobbyRecord(kind, plain, length);
    COPYDATASTRUCT data{kind, static_cast<DWORD>(body.size()), body.empty() ? nullptr : body.data()};
    DWORD_PTR ignored = 0;
    return SendMessageTimeout(to, WM_COPYDATA, m_handle, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL,
                              kLobbySendTimeoutMs, result ? result : &ignored);
}

bool CLobbyPeer::SendSnapshot(DWORD_PTR* result) {
    if (!m_client) return false;
    const SESSION_ARGS& s = m_options.session;
    LOBBY_SNAPSHOT snapshot;
    snapshot.room.optionsA = s.roomOptionsA;
    snapshot.room.optionsB = s.roomOptionsB;
    snapshot.room.passBack14 = s.passBack14;
    SetFieldText(snapshot.room.roomName, "\xB2\xE2\xCA\xD4\xB7\xBF\xBC\xE4");  // a test room
    snapshot.table.tableNo = s.tableNo;
    for (int chair = 0; chair < 4; ++chair) {
        if (!s.onlooker && chair == s.chairNo)
            snapshot.players.push_back(MakeUser(s.userId, chair, 0, FieldText(s.title)));
        else if (int index = AutomaticPlayerIndex(s.onlooker ? -1 : s.chairNo, chair);
                 index >= 0 && index < kAutomaticPlayers)
            snapshot.players.push_back(MakeUser(AutomaticPlayerUserId(index), chair, 0, AutomaticPlayerName(index)));
        else
            snapshot.players.push_back(MakeUser(90000 + chair, chair, 0, "player" + std::to_string(chair)));
    }
    if (s.onlooker) snapshot.onlookers.push_back(MakeUser(s.userId, s.chairNo, 1, FieldText(s.title)));
    std::vector<BYTE> plain = WriteLobbySnapshot(snapshot);
    LRESULT sent = SendRecord(m_client, CD_LOBBY_SNAPSHOT, plain.data(), plain.size(), result);
    Emit("snapshot-sent " + std::to_string(sent) + " " + std::to_string(plain.size()));
    return sent != 0;
}

// Decodes by kind first, then parses the known layouts. A failure in either step becomes a
// "bad-record" event with the length as received, before decoding.
void CLobbyPeer::OnCopyData(WPARAM from, const COPYDATASTRUCT* data) {
    const BYTE* bytes = static_cast<const BYTE*>(data->lpData);
    size_t length = data->cbData;
    UINT_PTR kind = data->dwData;
    std::vector<BYTE> plain;
    if (!DecodeLobbyRecord(kind, bytes, length, &plain)) {
        Emit("bad-record " + Number(kind) + " " + Number(length));
        return;
    }
    // Both kinds share one structure; the reader gets the kind to tell them apart.
    if (kind == CD_STATUS_REPORT || kind == CD_DROPPED_REPORT) {
        STATUS_REPORT r;
        if (!ReadStatusReport(kind, plain.data(), plain.size(), &r)) {
            Emit("bad-record " + Number(kind) + " " + Number(length));
            return;
        }
        Emit("report " + Number(kind) + " from=" + Number(from) + " window=" + Number(r.window) +
             " user=" + std::to_string(r.userId) + " table=" + std::to_string(r.tableNo) +
             " chair=" + std::to_string(r.chair) + " major=" + std::to_string(r.requiredMajor) +
             " minor=" + std::to_string(r.requiredMinor) + " onlooker=" + std::to_string(r.onlooker) +
             " dropped=" + std::to_string(r.dropped) + " game=" + std::to_string(r.gameId) +
             " room=" + std::to_string(r.roomId));
        return;
    }
    if (kind == CD_ROOM_SWITCH) {
        ROOM_SWITCH_REQUEST r;
        if (!ReadRoomSwitchRequest(plain.data(), plain.size(), &r)) {
            Emit("bad-record " + Number(kind) + " " + Number(length));
            return;
        }
        Emit("room-switch mode=" + std::to_string(r.mode) + " user=" + std::to_string(r.userId) +
             " game=" + std::to_string(r.gameId) + " room=" + std::to_string(r.roomId) +
             " table=" + std::to_string(r.tableNo) + " chair=" + std::to_string(r.chair) +
             " target=" + std::to_string(r.targetRoomId));
        return;
    }
    // Kinds without a reader are shown as decoded bytes, so nothing that decodes is dropped
    // silently.
    Emit("copydata " + Number(kind) + " " + Number(length) + " " + Hex(plain.data(), plain.size()));
}

LRESULT CLobbyPeer::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LOBBY_CONTROL:
            // The handler only borrows the string; this case owns it and deletes it afterwards,
            // even when the command destroyed the window.
            OnControl(*reinterpret_cast<std::string*>(lParam));
            delete reinterpret_cast<std::string*>(lParam);
            return 0;
        case WM_COPYDATA:
            if (lParam) OnCopyData(wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
            // The sender gets TRUE whatever the record held; a bad one shows only in the events.
            return TRUE;
        case WM_LOBBY_GAME_WINDOW:
            Emit("game-window " + Number(wParam) + " " + std::to_string(lParam));
            // The latest announcement wins: a client that is started again replaces the window of
            // the earlier one.
            m_client = reinterpret_cast<HWND>(wParam);
            // Answer first; the snapshot follows from the loop.
            if (m_options.autoSnapshot) PostMessage(m_window, WM_LOBBY_SEND_SNAPSHOT, 0, 0);
            return 1;
        case WM_LOBBY_SEND_SNAPSHOT:
            SendSnapshot(nullptr);
            return 0;
        case WM_LOBBY_FORWARD:
            Emit("forward " + Number(wParam) + " " + std::to_string(lParam));
            return 0;
        case WM_LOBBY_REFRESH_USER: {
            Emit("refresh-user " + Number(wParam) + " " + std::to_string(lParam));
            // lParam carries the user asked about and wParam the window that asks; the record goes
            // to that window, not to m_client.
            USER_RECORD user = MakeUser(static_cast<int>(lParam), 0, 0, "user" + std::to_string(lParam));
            LRESULT sent = SendRecord(reinterpret_cast<HWND>(wParam), CD_USER_INFO, &user, sizeof user, nullptr);
            Emit("user-info-sent " + std::to_string(sent));
            return 0;
        }
        case WM_LOBBY_SIGN_REQUEST: {
            Emit("sign-request " + Number(wParam) + " " + Number(static_cast<uint64_t>(lParam)));
            // When muted, the request is still reported but no reply is sent, which shows how the
            // client copes with silence.
            if (!m_options.answerSigns) return 0;
            SIGN_REPLY reply{};
            reply.userId = m_options.session.userId;
            SetFieldText(reply.text, m_options.signText.c_str());
            // Returns the request's lParam, cut to 32 bits, so the asker can match the reply to
            // its request.
            reply.reference = static_cast<uint32_t>(lParam);
            LRESULT sent = SendRecord(reinterpret_cast<HWND>(wParam), CD_SIGN_REPLY, &reply, sizeof reply, nullptr);
            Emit("sign-sent " + std::to_string(sent));
            return 0;
        }
        case WM_LOBBY_CHANGE_CLOTHING:
            Emit("change-clothing " + Number(wParam) + " " + std::to_string(lParam));
            return 0;
        case WM_LOBBY_BECOME_MEMBER:
            Emit("become-member " + Number(wParam) + " " + std::to_string(lParam));
            return 0;
        case WM_DESTROY:
            PostQuitMessage(m_exitCode);
            return 0;
    }
    // Application messages without a case of their own are reported before the default handling;
    // system messages below WM_USER pass unreported.
    if (message >= WM_USER) Emit("message " + Number(message) + " " + Number(wParam) + " " + std::to_string(lParam));
    return DefWindowProc(m_window, message, wParam, lParam);
}

void CLobbyPeer::OnControl(const std::string& line) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    if (verb == "quit" || verb == "vanish") {
        // Vanishing is leaving without a word: the window and its entry go, the client is not told.
        DestroyWindow(m_window);
        Emit("ok " + verb);
        return;
    }
    if (verb == "snapshot") {
        DWORD_PTR result = 0;
        if (!m_client) {
            Emit("error no client window");
            return;
        }
        bool sent = SendSnapshot(&result);
        Emit(std::string(sent ? "ok" : "error") + " snapshot " + Number(result));
        return;
    }
    if (verb == "send") {
        UINT_PTR kind = 0;
        std::string hex;
        in >> kind >> hex;
        std::vector<BYTE> bytes;
        if (!m_client || !ParseHex(hex == "-" ? std::string() : hex, &bytes)) {
            Emit("error send needs a client window and hex bytes");
            return;
        }
        DWORD_PTR result = 0;
        LRESULT sent = SendRecord(m_client, kind, bytes.data(), bytes.size(), &result);
        Emit("ok send " + std::to_string(sent) + " " + Number(result));
        return;
    }
    if (verb == "user-left" || verb == "watcher" || verb == "user-info") {
        int userId = 0, chair = 0;
        in >> userId >> chair;
        if (!m_client) {
            Emit("error no client window");
            return;
        }
        LRESULT sent;
        if (verb == "user-left") {
            LOBBY_USER_LEFT left{m_handle, userId, m_options.session.tableNo, chair};
            sent = SendRecord(m_client, CD_USER_LEFT, &left, sizeof left, nullptr);
        } else if (verb == "user-info") {
            // As the lobby answers a details request, for any chair.
            USER_RECORD user = MakeUser(userId, chair, 0, "user" + std::to_string(userId));
            sent = SendRecord(m_client, CD_USER_INFO, &user, sizeof user, nullptr);
        } else {
            USER_RECORD user = MakeUser(userId, chair, 1, "watcher" + std::to_string(userId));
            sent = SendRecord(m_client, CD_WATCHER_JOINED, &user, sizeof user, nullptr);
        }
        Emit("ok " + verb + " " + std::to_string(sent));
        return;
    }
    if (verb == "sign") {
        std::string text;
        in >> text;
        m_options.signText = text;
        m_options.answerSigns = true;
        Emit("ok sign");
        return;
    }
    if (verb == "sign-mute") {
        m_options.answerSigns = false;
        Emit("ok sign-mute");
        return;
    }
    if (verb == "launch") {
        std::string how, error;
        in >> how;
        if (!how.empty() && how != "relaunched")
            Emit("error launch takes nothing or \"relaunched\"");
        else if (m_options.clientPath.empty())
            Emit("error no client program");
        else if (Launch(&error, how == "relaunched"))
            Emit("ok launch");
        else
            Emit("error " + error);
        return;
    }
    if (verb == "withdraw") {
        // Gone for the client, but the lobby lives on to see how the client ends.
        Emit(std::string(UnexposeWindow(m_window) ? "ok" : "error") + " withdraw");
        return;
    }
    if (verb == "post") {
        // A window message to the client's main window, as another program of the session would.
        unsigned long message = 0, wParam = 0;
        in >> message >> wParam;
        if (!m_client || message == 0) {
            Emit("error post needs a client window and a message");
            return;
        }
        BOOL posted = PostMessage(m_client, static_cast<UINT>(message), static_cast<WPARAM>(wParam), 0);
        Emit(std::string(posted ? "ok" : "error") + " post");
        return;
    }
    if (verb == "close") {
        // As the player closing the game window.
        if (!m_client) {
            Emit("error no client window");
            return;
        }
        Emit(std::string(PostMessage(m_client, WM_CLOSE, 0, 0) ? "ok" : "error") + " close");
        return;
    }
    if (verb == "command-line") {
        Emit("ok command-line " + CommandLine());
        return;
    }
    Emit("error unknown command " + verb);
}
