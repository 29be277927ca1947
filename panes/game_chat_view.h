// The framework's chat pane: the chat display above an input box with the emoticon button at its
// right. It sends what the player types, sends emoticons from the picker, and writes one line of chat
// markup for every room event the notification dispatch reports to it.
#pragma once

#include <string>

#include "app/chat_hooks.h"
#include "app/chat_link_hooks.h"
#include "app/chat_messages.h"
#include "app/game_form_view.h"
#include "controls/flat_button.h"
#include "panes/chat_rich_edit.h"
#include "panes/face_picker.h"
#include "platform/afx/combobox.h"

class CGameChatView : public CGameFormView, public CChatHooks, public CChatLinkHooks {
    DECLARE_DYNCREATE(CGameChatView)
public:
    static constexpr UINT kDisplayId = 1005;
    static constexpr UINT kInputId = 1;  // IDOK: Enter in the input box
    static constexpr UINT kFaceButtonId = 2;
    // What one chat request carries at most.
    static constexpr size_t kInputMaxBytes = 61;
    // The shortest time between two sends, chat or emoticon.
    static constexpr DWORD kSendIntervalMs = 2000;
    static constexpr int kNormalMaxSize = 300;
    static constexpr int kLinkMaxSize = 3000;

    CGameChatView();
    ~CGameChatView() override;

    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // ---- Sending
    // The input as REQ_CHAT with a local echo line.
    virtual void SendInputWithEcho();
    // The input as REQ_CHAT_ALT without echo: the line comes back from the server.
    virtual void SendInput();
    virtual void SendFace(int number);
    // A line with links allowed (notices, the screenshot line).
    void AddLinkLine(const char* text) override;

    // ---- The notification lines
    void OnLookerEnter(const USER_RECORD& record) override;
    void OnLookerLeave(const USER_RECORD& record) override;
    void OnPlayerSay(const BYTE* body, size_t length) override;
    void OnChatNotice(const BYTE* body, size_t length) override;
    void OnSilverNotice(const BYTE* body, size_t length) override;
    void OnGainNotice(const BYTE* body, size_t length) override;
    void OnOtherGameResult(const BYTE* body, size_t length) override;
    void OnTableMoved(const BYTE* body, size_t length) override;
    void OnCallPlayer(const BYTE* body, size_t length) override;
    void OnPlayerEnterTable(const USER_RECORD& record) override;
    void OnPlayerLeaveTable(const USER_RECORD& record) override;
    void OnRandomTable(const BYTE* body, size_t length) override;
    void OnAmuletUsed(const BYTE* body, size_t length) override;
    void OnNamesUpdate() override {}
    void OnNewClothes(const BYTE* body, size_t length) override;
    void OnMembershipChange(const BYTE* body, size_t length) override;
    void OnLotteryStart(const BYTE* body, size_t length) override;
    void OnLotteryDraw(const BYTE* body, size_t length) override;
    void OnLotteryWon(const BYTE* body, size_t length) override;
    void OnLotteryBroadcast(const BYTE* body, size_t length) override;
    void OnSystemMessage(const BYTE* body, size_t length) override;

    // ---- Set-up
    virtual void SetMaxFontSize(int twips);
    virtual void SetFaceButtonIcon(UINT iconId);
    virtual void SetFaceFolder(LPCSTR folder);
    virtual void LoadPhrases(LPCSTR file);
    virtual void EnableLinks(BOOL enable);
    virtual void ShowFaceButton(BOOL show);
    virtual void CreateInputFont();
    virtual BOOL CreateInputBox();
    virtual BOOL CreateFaceButton();

    // The game's lines; the framework's pane writes none of them.
    void AddPlayerStartLine(const BYTE* /*body*/, size_t /*length*/) override {}
    void AddRoundStartLine(const BYTE* /*body*/, size_t /*length*/) override {}
    void AddWatchPermissionLine(const BYTE* /*body*/, size_t /*length*/) override {}
    void AddBankerLines(const BYTE* /*body*/, size_t /*length*/) override {}
    void SetSeatBubbleText(int /*viewPos*/, const char* /*text*/) override {}

    // Appends a line of markup as every line of the program is appended.
    void AppendLine(const std::string& markup);
    CChatRichEdit& GetDisplay() { return m_display; }
    CComboBox& GetInputBox() { return m_input; }
    CFlatButton& GetFaceButton() { return m_faceButton; }
    CFacePicker& GetFacePicker() { return m_picker; }
    int GetTableReadyCount() const { return m_tableReady; }
    DWORD GetLastSendTime() const { return m_lastSend; }

protected:
    explicit CGameChatView(UINT templateId);

    void DoDataExchange(CDataExchange* dx) override;
    // TRUE when a send is allowed now (the 2000 ms since the last one have passed).
    BOOL SendAllowed() const;
    // The input's text, cut to what one request carries on a character boundary.
    std::string ReadInput();
    // Empties the input, keeps the text in its list and notes the send time.
    void AfterSend(const std::string& text);
    // Hands a link target to the browser opener, refusing anything that is not then a web address.
    void OpenLinkTarget(const std::string& target, BOOL sign);
    // The name of a user (empty when not in the roster) and whether the room hides the seating.
    static std::string UserName(int userId);
    static bool HiddenSeating();
    void LayOut(int width, int height);

    int OnCreate(LPCREATESTRUCT cs);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSize(UINT type, int cx, int cy);
    void OnInputEnter();
    void OnFaceButton();
    LRESULT OnTableReady(WPARAM wParam, LPARAM lParam);
    LRESULT OnChatAppend(WPARAM wParam, LPARAM lParam);
    LRESULT OnChatClear(WPARAM wParam, LPARAM lParam);
    LRESULT OnChatSetInput(WPARAM wParam, LPARAM lParam);
    LRESULT OnChatSendFace(WPARAM wParam, LPARAM lParam);
    LRESULT OnChatLink(WPARAM wParam, LPARAM lParam);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    DECLARE_MESSAGE_MAP()

    DWORD m_lastSend = 0;
    int m_faceButtonShown = TRUE;
    CChatRichEdit m_display;
    int m_displayId = kDisplayId;
    CComboBox m_input;
    CFlatButton m_faceButton;
    CFacePicker m_picker;
    CFont m_inputFont;
    int m_tableReady = 0;
    bool m_initialised = false;
};
