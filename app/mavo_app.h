// The game's application class: the game's settings section, its request sender and the main
// window's document template.
#pragma once

#include <memory>

#include "platform/afx/doc_template.h"
#include "app/game_app.h"
#include "app/game_requester.h"
#include "app/mavo_notify_handler.h"
#include "app/mavo_skin_manager.h"
#include "app/round_state.h"


// [GAMESET] of the game's settings file, as the settings dialog copies it whole.
struct GAMESET_BLOCK {
    int Silence;
    int BankerColor;
    int RejectKanPaiAsk;
    int EnableSelecte;
    int EnableChatPlane;
};
static_assert(sizeof(GAMESET_BLOCK) == 20);

inline constexpr int kDefaultBankerColor = 16512;
inline constexpr UINT IDR_MAINFRAME = 128;

class CMavoApp : public CGameApp {
public:
    CMavoApp();
    ~CMavoApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    CGameRequester* GetRequester() override { return &m_requester; }
    CGameNotifyHandler* GetNotifyHandler() override { return &m_notifyHandler; }
    BYTE* GetRoundStateBlock() override { return m_roundState.GetBlock(); }
    CRoundState& GetRoundState() { return m_roundState; }
    CSkinManager* GetSkinManager() override { return &m_skinManager; }
    void PlayGameSound(UINT soundId, DWORD flags) override;

    BOOL CreateMainWindow();
    // The class of the main window's view: the table pane.
    void SetTableViewClass(const CRuntimeClass* viewClass) { m_tableViewClass = viewClass; }
    void LoadGameSettings();
    void SaveGameSettings();

    GAMESET_BLOCK& GetGameSettings() { return m_gameSet; }
    int CountdownOkCancel(const char* text, int* seconds, int style);

protected:
    CGameConnection* GetConnection() override { return &m_requester; }
    // The skin manager's current skin.
    void LoadCurrentSkin() override;
    void UnloadCurrentSkin() override;
    DECLARE_MESSAGE_MAP()

private:
    // In this order after the base.
    CMavoSkinManager m_skinManager;
    GAMESET_BLOCK m_gameSet;
    CGameRequester m_requester;
    CMavoNotifyHandler m_notifyHandler;
    CRoundState m_roundState;
    std::unique_ptr<CSingleDocTemplate> m_template;
    bool m_started = false;
    const CRuntimeClass* m_tableViewClass = nullptr;
};
