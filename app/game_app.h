// The framework's application class, shared by every game of the framework: the session (the
// lobby's command-line fields and the roster), the communication status thread, the connection to the
// game server with its version check, the main window's announcement, the reports to the lobby, the
// shut-down, and small services for the panes (paths, countdown boxes, the browser, status texts).
#pragma once

#include <map>
#include <string>

#include "app/lobby_command_line.h"
#include "app/lobby_records.h"
#include "app/session_roster.h"
#include "net/game_connection.h"
#include "platform/afx/imagelist.h"
#include "platform/afx/thread.h"
#include "platform/base/cstring.h"

class CSkinManager;
class CGameRequester;
class CGameNotifyHandler;
#include <vector>

// The private messages of start-up and the frame that start-up needs.
inline constexpr UINT WM_BROWSER_DONE = 0x8618;
// The one-second clock of the table view; IsGameRunning gives it while a round runs.
inline constexpr UINT_PTR kGameClockTimerId = 1000;
// The maker's web site: the rules page and the further-skins page are built on it.
inline constexpr char kMakerWebBase[] = "https://tarvel.example.org/";

// URL_OPEN_PARAM: what the browser thread needs, handed back to the notified window with
// WM_BROWSER_DONE (wParam), which frees it with delete.
struct URL_OPEN_PARAM {
    HWND notify;
    char address[1024];
};

// What a start-up that failed or a relaunch leaves for main to do once the application object is gone.
struct PENDING_RELAUNCH {
    bool wanted = false;
    std::string program;
    std::string commandLine;
};
PENDING_RELAUNCH& PendingRelaunch();
// Starts the program with the command line as its one argument (never through a shell). TRUE when
// started.
BOOL StartProgram(const std::string& program, const std::string& argument);

class CGameApp : public CWinApp, public CConnectionApp {
public:
    CGameApp(const char* shortName, int defaultPort, int majorVersion, int minorVersion);
    ~CGameApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    // ---- The framework's own operations
    virtual int IsGameRunning();
    virtual CGameNotifyHandler* GetNotifyHandler() { return nullptr; }
    virtual CSkinManager* GetSkinManager() { return nullptr; }
    virtual CGameRequester* GetRequester() { return nullptr; }
    virtual int GetEnterGameParam() { return 0; }
    virtual BYTE* GetRoundStateBlock() { return nullptr; }
    virtual void PlayGameSound(UINT soundId, DWORD flags) { (void)soundId, (void)flags; }
    virtual int ReservedQuery() { return 0; }
    virtual void Relaunch();
    virtual void StartLobby();
    virtual void LeaveGame();
    virtual void RunSelf(const char* arguments);
    virtual void GetSoundFolders(std::vector<CString>* first, std::vector<CString>* second);
    virtual BOOL ApplyTableAssignment(const BYTE* body, size_t length);
    virtual BOOL ApplyTableMove(const BYTE* body, size_t length);
    virtual CString BuildUrl(const char* address, BOOL appendSign);
    virtual int GetMaxChairCount() { return kChairRecords; }
    virtual BOOL CanTransferSilver() { return m_roster.CanTransferSilver(); }
    virtual void OnTooLittleSilver(const BYTE* data, size_t length);
    virtual void OnTooMuchSilver(const BYTE* data, size_t length);
    virtual BOOL ApplyTableSnapshot(const BYTE* data, size_t length);
    virtual BOOL UpdateChairNames(const BYTE* body, size_t length);
    // `config` is the 124-byte result area of the request made with `value`.
    virtual void OnSubsidyConfigResult(BOOL success, const char* message, int value, const BYTE* config);
    virtual void OnSubsidyClaimResult(BOOL success, const char* message, int value1, int value2, int amount);
    virtual BOOL SetChairWealth(const BYTE* body, size_t length);
    virtual BOOL SetChairWealthEx(const BYTE* body, size_t length);
    virtual BOOL AddChairScore(const BYTE* body, size_t length);
    virtual BOOL SetUserClothes(const BYTE* body, size_t length);
    virtual BOOL SetUserMembership(const BYTE* body, size_t length);
    virtual BOOL SwitchToPreviousRoom();
    virtual BOOL SwitchToNextRoom();
    virtual void OnChairWealthSet(const BYTE* body, size_t length) { (void)body, (void)length; }

    // ---- CConnectionApp
    int GetMajorVersion() override { return m_ownMajor; }
    int GetMinorVersion() override { return m_ownMinor; }
    void BeginWaitCursor() override { DoWaitCursor(1); }
    void EndWaitCursor() override { DoWaitCursor(-1); }

    // ---- Start-up steps
    BOOL ParseCommandLine();
    // Reads the command line from a given text (the process's own by default).
    BOOL ParseCommandLineText(const char* commandLine);
    BOOL ConnectServer();
    void DisconnectServer();
    void AnnounceMainWindow(HWND window);
    void ReportToLobby(HWND window);
    BOOL StartCommThread();
    void StopCommThread();
    void ShowStatus(const char* text, BOOL show);
    BOOL ShowStatusFor(const char* text, int seconds);

    // ---- Session
    int GetGameId() const { return m_roster.GetGameId(); }
    CString GetServerHost() const { return CString(m_roster.GetSession().serverHost); }
    int GetRoomId() const { return m_roster.GetRoomId(); }
    int GetLobbyWnd() const { return m_roster.GetSession().lobbyWnd; }
    HWND GetLobbyWindow() const;
    int GetUserId() const { return m_roster.GetUserId(); }
    int GetTableNo() const { return m_roster.GetTableNo(); }
    int GetChairNo() const { return m_roster.GetChairNo(); }
    BOOL IsOnlooker() const { return m_roster.IsOnlooker(); }
    BOOL IsRelaunched() const { return m_roster.GetSession().relaunched ? TRUE : FALSE; }
    int GetServerPort() const { return m_roster.GetSession().port; }
    CString GetGameTitle() const { return CString(m_roster.GetSession().title); }
    int GetRoomOptionsA() const { return m_roster.GetRoomOptionsA(); }
    int GetRoomOptionsB() const { return m_roster.GetRoomOptionsB(); }
    CSessionRoster& GetRoster() { return m_roster; }
    std::string GetRelaunchCommandLine() const;

    void SetRelaunchFlag(int flag) { m_relaunch = flag; }
    int GetRelaunchFlag() const { return m_relaunch; }
    void SetDroppedFlag(int flag) { m_dropped = flag; }
    int GetDroppedFlag() const { return m_dropped; }
    void SetRejoined(int flag) { m_rejoined = flag; }
    BOOL IsRejoined() const { return m_rejoined ? TRUE : FALSE; }
    int GetRequiredMajor() const { return m_requiredMajor; }
    int GetRequiredMinor() const { return m_requiredMinor; }

    // ---- Lobby link
    CString RequestSign();
    void PostToLobbyFrame(UINT message, WPARAM wParam, LPARAM lParam);
    // CD_ROOM_SWITCH to the lobby; the main window closes when the lobby took it.
    BOOL RequestRoomSwitch(int targetRoomId);

    // ---- Services
    void OpenUrl(const char* address, BOOL appendSign);
    int AppendChatText(const char* text);
    int CountdownMessageBox(const char* text, const char* okCaption, const char* cancelCaption, int* seconds,
                            int style, int extraHeight, int extraWidth, BOOL singleButton, BOOL defaultOk);
    BOOL ShowCountdownMessage(const char* text, const char* okCaption, const char* cancelCaption, int seconds,
                              int style, int extraHeight, int extraWidth, BOOL singleButton, BOOL defaultOk);
    BOOL ShowCountdownLinkMessage(const char* text, const char* okCaption, const char* cancelCaption,
                                  const char* link, BOOL sign, int seconds, int style, int extraHeight,
                                  int extraWidth, BOOL singleButton, BOOL defaultOk);
    // A message box with the game's title; without a display it is written to the standard error and
    // answered No (or OK).
    int AskUser(const char* text, UINT type);

    // ---- Portraits: the 32x32 and 16x16 lists, filled in step, and the number's index in both
    void LoadPortrait(int portraitNo);
    void LoadChairPortraits();
    int GetPortraitIndex(int portraitNo) const;  // -1 when not loaded
    CString GetPortraitDir() const;
    CImageList& GetPortraitList() { return m_portraits; }
    CImageList& GetSmallPortraitList() { return m_smallPortraits; }

    CString GetExeDir() const;
    CString GetTempDir() const;
    CString GetGameName() const { return m_shortName; }
    CString GetIniPath() const;
    CString GetSkinPath() const;
    CString GetUserDataPath() const;
    CString GetLobbyIniPath() const;
    CString GetSkinWebUrl() const;
    BOOL IsSmallScreen() const { return m_smallScreen ? TRUE : FALSE; }
    void SetNoticeUrl(const char* address);
    CString GetNoticeUrl() const { return CString(m_noticeUrl); }

protected:
    // The connection the application drives; the game's class gives its request sender.
    virtual CGameConnection* GetConnection() { return nullptr; }
    // The game's skin: loaded once the log is open, unloaded first at the end.
    virtual void LoadCurrentSkin() {}
    virtual void UnloadCurrentSkin() {}

private:
    // The box a silver answer shows: the plain text when silver cannot be moved, else the offer to move it.
    void ShowSilverAdvice(const char* plainText, const std::string& transferText);
    void CreatePortraitLists();

    // In this order, as the framework declares them.
    int m_smallScreen = 0;
    int m_relaunch = 0;
    int m_requiredMajor = 0;
    int m_requiredMinor = 0;
    int m_ownMajor;
    int m_ownMinor;
    int m_defaultPort;
    CString m_shortName;
    int m_dropped = 0;
    int m_rejoined = 0;
    // The command-line fields, the room and table records, the chair and onlooker records, the level
    // names and the room list.
    CSessionRoster m_roster;
    char m_noticeUrl[256] = {};
    CImageList m_portraits;
    CImageList m_smallPortraits;
    std::map<int, int> m_portraitIndex;
};

CGameApp* GetGameApp();

// The process's arguments after the program path, as main got them; the lobby gives the field text as
// the one argument.
void SetProcessArguments(int argc, char** argv);
// FALSE when nobody can answer a message box (no display): questions then go to the standard error
// and take their negative answer instead of waiting for ever.
void SetInteractive(BOOL interactive);
std::string GetProcessCommandLine();
