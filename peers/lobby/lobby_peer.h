// The local lobby: prepares a lobby folder, shows its "VoruDiruFrame" window to other processes, starts
// the client with the lobby command line and answers the client's window messages and records. What it
// receives and does becomes event lines; control lines steer it (see main.cpp).
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "app/lobby_command_line.h"
#include "platform/user/user.h"

struct LOBBY_OPTIONS {
    std::string clientPath;  // empty: no client is started
    std::string folder;      // the lobby folder to prepare
    std::string configHome;  // where qnvt.ini goes ($XDG_CONFIG_HOME of the client); empty: the current one
    SESSION_ARGS session;    // lobbyWnd is filled in with the window's handle
    int fields = kUsedCommandLineFields;  // how many fields the command line carries (for tests)
    std::string signText = "0123456789abcdef";
    bool answerSigns = true;
    bool autoSnapshot = true;  // send the snapshot when the client announces its window
    // Written to the folder's allowed-domain list (Share/advert/domain.dat) when not empty, under the
    // default domain key or this one (32 hexadecimal digits).
    std::vector<std::string> advertDomains;
    std::string domainKey;
};

class CLobbyPeer {
public:
    using EventSink = std::function<void(const std::string&)>;
    CLobbyPeer(LOBBY_OPTIONS options, EventSink events);
    ~CLobbyPeer();
    CLobbyPeer(const CLobbyPeer&) = delete;
    CLobbyPeer& operator=(const CLobbyPeer&) = delete;

    // Prepares the folder, creates and exposes the window. On the thread that will run the loop.
    bool Start(std::string* error);
    // Handles messages until "quit" or "vanish"; returns the exit code.
    int Run();
    // Thread-safe: hands a control line to the lobby's thread. Answers come as "ok ..." or "error ..."
    // event lines.
    void Control(const std::string& line);

    DWORD Handle() const { return m_handle; }
    // The command-line text the client gets (its argument), quotes included.
    std::string CommandLine() const;

private:
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnControl(const std::string& line);
    void OnCopyData(WPARAM from, const COPYDATASTRUCT* data);
    // relaunched: the command line the client gives itself when it restarts (onlooker 0, relaunched 1).
    bool Launch(std::string* error, bool relaunched = false);
    std::string CommandLine(const SESSION_ARGS& session) const;
    LRESULT SendRecord(HWND to, UINT_PTR kind, const void* plain, size_t length, DWORD_PTR* result);
    bool SendSnapshot(DWORD_PTR* result);
    bool PrepareFolder(std::string* error);
    void Emit(const std::string& line) { m_events(line); }

    LOBBY_OPTIONS m_options;
    EventSink m_events;
    HWND m_window = nullptr;
    DWORD m_handle = 0;
    HWND m_client = nullptr;  // the client's main window, once announced
    pid_t m_clientPid = 0;
    int m_exitCode = 0;
};
