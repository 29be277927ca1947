/*
 * Starts and ends the game's application: the settings are read from the ini file before the base
 * start-up, then the document template makes the main window, and the settings are written back on
 * the way out. Start-up counts as done only when the window exists, and that flag decides the exit
 * status. The settings block in memory is shared state, and the sound method consults it at each
 * call.
 */
#include "app/mavo_app.h"

#include <cstdio>

#include "app/game_doc.h"
#include "app/main_frame.h"
#include "app/game_view.h"
#include "app/sounds.h"
#include "app/trace.h"
#include "platform/base/profile.h"
#include "platform/display/gtk.h"
#include "platform/ipc/ipc.h"
#include "platform/skin/skin.h"

namespace {
constexpr char kGameSet[] = "GAMESET";
}

BEGIN_MESSAGE_MAP(CMavoApp, CGameApp)
END_MESSAGE_MAP()

CMavoApp::CMavoApp() : CGameApp("mavo", 21412, 3, 4), m_gameSet{} {}

CMavoApp::~CMavoApp() = default;

// The settings come first so that they are in place while the base class starts. If the base or
// the window fails, m_started stays false for ExitInstance.
BOOL CMavoApp::InitInstance() {
    LoadGameSettings();
    if (!CGameApp::InitInstance()) return FALSE;
    m_started = CreateMainWindow() ? true : false;
    return m_started ? TRUE : FALSE;
}

int CMavoApp::ExitInstance() {
    SaveGameSettings();
    int code = CGameApp::ExitInstance();
    // A start-up that failed ends the program with a failure status.
    return m_started ? code : 1;
}

void CMavoApp::LoadCurrentSkin() {
    m_skinManager.Load();
}

void CMavoApp::UnloadCurrentSkin() {
    m_skinManager.Unload();
}

// A key missing from the section takes the default given here: 16512 for BankerColor, 0 for the
// rest. A new key needs the same spelling in SaveGameSettings to survive a restart.
void CMavoApp::LoadGameSettings() {
    CString ini = GetIniPath();
    m_gameSet.BankerColor = static_cast<int>(GetPrivateProfileInt(kGameSet, "BankerColor", kDefaultBankerColor, ini));
    m_gameSet.Silence = static_cast<int>(GetPrivateProfileInt(kGameSet, "Silence", 0, ini));
    m_gameSet.RejectKanPaiAsk = static_cast<int>(GetPrivateProfileInt(kGameSet, "RejectKanPaiAsk", 0, ini));
    m_gameSet.EnableSelecte = static_cast<int>(GetPrivateProfileInt(kGameSet, "EnableSelecte", 0, ini));
    m_gameSet.EnableChatPlane = static_cast<int>(GetPrivateProfileInt(kGameSet, "EnableChatPlane", 0, ini));
}

void CMavoApp::SaveGameSettings() {
    CString ini = GetIniPath();
    const struct {
        const char* key;
        int value;
    } values[] = {{"BankerColor", m_gameSet.BankerColor},
                  {"Silence", m_gameSet.Silence},
                  {"RejectKanPaiAsk", m_gameSet.RejectKanPaiAsk},
                  {"EnableSelecte", m_gameSet.EnableSelecte},
                  {"EnableChatPlane", m_gameSet.EnableChatPlane}};
    for (const auto& v : values) {
        // The longest int, -2147483648, takes 11 characters and a terminator, so 12 of the 16
        // bytes.
        char text[16];
        snprintf(text, sizeof text, "%d", v.value);
        WritePrivateProfileString(kGameSet, v.key, text, ini);
    }
}

void CMavoApp::PlayGameSound(UINT soundId, DWORD flags) {
    if (m_gameSet.Silence) return;
    PlaySoundResEx(soundId, flags);
}

int CMavoApp::CountdownOkCancel(const char* text, int* seconds, int style) {
    return CountdownMessageBox(text, "确定", "取消", seconds, style, 0, 0, FALSE, FALSE);
}

BOOL CMavoApp::CreateMainWindow() {
    // The game's table pane, which the program names (it lives above this library), else the frame's
    // plain view.
    const CRuntimeClass* view = m_tableViewClass ? m_tableViewClass : RUNTIME_CLASS(CGameView);
    m_template = std::make_unique<CSingleDocTemplate>(IDR_MAINFRAME, RUNTIME_CLASS(CGameDoc),
                                                      RUNTIME_CLASS(CMainFrame), view);
    // The lobby's command line is not a file name: always a new document, shown maximised below.
    CFrameWnd* frame = m_template->OpenNewDocument(FALSE);
    if (!frame) return FALSE;
    // Set before the window is shown, so AfxGetMainWnd already finds the frame while it is first
    // painted.
    m_pMainWnd = frame;
    CView* pane = frame->GetActiveView();
    Trace("view %s", pane ? pane->GetRuntimeClass()->m_lpszClassName : "none");
    // The two SetWindowPos calls after this one lift the frame above the other windows without
    // leaving it pinned there; both keep its place and size.
    AnnounceMainWindow(frame->GetSafeHwnd());
    ::SetWindowPos(frame->GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetWindowPos(frame->GetSafeHwnd(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    frame->UpdateWindow();
    frame->SetForegroundWindow();
    CString title = GetGameTitle();
    frame->SetWindowText(title);
    Trace("main-window %u title=%s", static_cast<unsigned>(GetExposedHandle(frame->GetSafeHwnd())), title.GetString());
    if (GetGtkDisplay()) Trace("native-window %lu", GetGtkNativeWindowId(frame->GetSafeHwnd()));
    return TRUE;
}
