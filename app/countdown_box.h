// The countdown message boxes: a small box with a second counter that presses a button by itself when
// it runs out, so an unattended client never waits for ever. CCountdownMsgBox is modal and returns the
// button pressed (IDOK or IDCANCEL) and the seconds left; CCountdownLinkMsgBox is modeless, can open a
// link from its OK button, deletes itself and closes the main window when it goes away.
#pragma once

#include <string>

#include "app/countdown_core.h"
#include "platform/afx/dialog.h"

// The caption of every countdown box (the game's display name) and how the link box builds the
// address it opens (the link with the user's sign joined on when asked). Set by the application.
void SetCountdownBoxTitle(const char* title);
void SetCountdownUrlBuilder(CountdownUrlBuilder builder);
// What opens a built address; the platform's browser launcher unless a test puts its own.
void SetCountdownUrlOpener(CountdownUrlOpener opener);

// The fields both boxes share, as they set them up.
struct CountdownBoxFields {
    std::string okCaption;
    std::string cancelCaption;
    std::string text;
    std::string link;
    BOOL defaultOk = FALSE;
    BOOL singleButton = FALSE;
    BOOL sign = FALSE;
    int extraHeight = 0;
    int extraWidth = 0;
    int seconds = kCountdownDefaultSeconds;
    COLORREF textColor = 0;
    UINT_PTR timerId = 0;
    int style = 0;
};

class CCountdownMsgBox : public CDialog {
public:
    // Parent null: the thread's main window. 149 makes OK the template's default button.
    explicit CCountdownMsgBox(CWnd* parent = nullptr, UINT templateId = IDD_COUNTDOWN);

    void SetText(LPCSTR text);
    void SetButtonTexts(LPCSTR okCaption, LPCSTR cancelCaption);
    void SetDefaultOk(BOOL defaultOk);
    void SetSingleButton(BOOL single);
    void SetExtraHeight(int pixels);
    void SetExtraWidth(int pixels);
    void SetCountdown(int seconds);
    void SetTextColor(COLORREF color);
    void SetIconType(int style);
    // The seconds that were left when the box closed.
    int GetCountdown() const { return m_box.seconds; }

    virtual void DisableCancel();
    virtual void MeasureText();
    virtual void GrowHeight();
    virtual void GrowWidth();
    virtual void LayoutSingleButton();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    void OnTimer(UINT_PTR id);
    void OnDestroy();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    CountdownBoxFields m_box;
};

class CCountdownLinkMsgBox : public CDialog {
public:
    // Allocate with new; CreateAndShow makes the box on template 143 for the main window.
    CCountdownLinkMsgBox();
    BOOL CreateAndShow(UINT templateId = IDD_COUNTDOWN);

    void SetText(LPCSTR text);
    void SetButtonTexts(LPCSTR okCaption, LPCSTR cancelCaption);
    void SetDefaultOk(BOOL defaultOk);
    void SetSingleButton(BOOL single);
    void SetExtraHeight(int pixels);
    void SetExtraWidth(int pixels);
    // Values of 0 or less are ignored.
    void SetCountdown(int seconds);
    void SetTextColor(COLORREF color);
    void SetIconType(int style);
    // The link OK opens, and whether the user's sign goes with it.
    void SetLink(LPCSTR link, BOOL sign);

    virtual void DisableCancel();
    virtual void MeasureText();
    virtual void GrowHeight();
    virtual void GrowWidth();
    virtual void LayoutSingleButton();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void PostNcDestroy() override;

    void OnTimer(UINT_PTR id);
    void OnDestroy();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    CountdownBoxFields m_box;
};
