// The game's chat pane: the framework's pane with the game's lines (round start, start pressed,
// banker, see-cards permission), the seat bubbles of what was said, and links to the program's own
// screenshot folder opened on the desktop.
#pragma once

#include "panes/game_chat_view.h"

class CChatView : public CGameChatView {
    DECLARE_DYNCREATE(CChatView)
public:
    static constexpr UINT kFaceIcon = 152;
    // What a bubble text leaves out of the text it is given.
    static constexpr size_t kBubbleSkip = 11;

    CChatView();
    ~CChatView() override;

    void OnInitialUpdate() override;
    void SendInputWithEcho() override;
    void SendFace(int number) override { CGameChatView::SendFace(number); }
    void OnPlayerSay(const BYTE* body, size_t length) override;

    // ---- The game's lines
    void AddRoundStartLine(const BYTE* body, size_t length) override;
    void AddPlayerStartLine(const BYTE* body, size_t length) override;
    void AddBankerLines(const BYTE* body, size_t length) override;
    void AddWatchPermissionLine(const BYTE* body, size_t length) override;
    // The text without its first 11 characters becomes the bubble of a view position (0..3).
    void SetSeatBubbleText(int viewPos, const char* text) override;
    void FocusInput();

    // TRUE when a "file:///" text names the program's screenshot folder or a file inside it (real
    // paths compared); `path` gets the real path.
    static BOOL IsOwnScreenshotPath(const char* text, std::string* path);

protected:
    // Gives a view position's bubble its new text and shows it.
    void PutBubble(int viewPos, const std::string& text, bool show);
    LRESULT OnGameChatLink(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
