// The look of the communication wait box: the dialog on its template with the skin's background
// picture (the platform's button face without one), the status text lying on it, and the animated wait
// bar in the skin's colours. The wait box (CCommWaitDlg) builds on this class; everything here runs on
// the thread that owns the box.
#pragma once

#include <string>

#include "app/wait_bar.h"
#include "platform/afx/dialog.h"

// wParam: a heap path of kSkinPathBytes bytes (a skin.ini) that the receiver frees. Sent to the wait
// box when it starts and whenever the player picks another skin.
inline constexpr UINT WM_APPLY_SKIN = 0x85B4;
inline constexpr size_t kSkinPathBytes = 260;
// The bar's animation period while the box is shown.
inline constexpr UINT kWaitBarPeriodMs = 200;

// The colours of the bar when the skin gives none (or no skin is loaded).
inline constexpr COLORREF kWaitBarDefaultForeground = 0x1A462E;
inline constexpr COLORREF kWaitBarDefaultBackground = 0x429473;

// Sends `path` (cut to the size of the message's buffer without splitting a character) to the wait box
// with WM_APPLY_SKIN and waits until the box has taken it; from any thread. The heap copy is freed
// exactly once: by the box, or here when the box is gone. FALSE when the box did not take it.
BOOL SendSkinPath(HWND waitBox, const char* path);
// Heap paths handed out by SendSkinPath and not yet freed (for the leak checks of tests).
size_t PendingSkinPathCount();

// The folder of a system path with its last separator ('\\' or '/'), or empty when it has none. GBK
// aware: the second byte of a double-byte character is never taken for a separator.
std::string SkinFolderOf(const std::string& path);

class CCommWaitLook : public CDialog {
    DECLARE_DYNAMIC(CCommWaitLook)
public:
    CCommWaitLook() = default;
    ~CCommWaitLook() override;

    // The box on its template, hidden, owned by `owner`.
    BOOL CreateLook(CWnd* owner);

    // Reads the background picture and the bar's colours from the current skin.ini.
    void LoadSkin();
    // The background picture stretched over `rect`, or the button face without one.
    void PaintBackground(CDC* dc, const RECT& rect);

    CWaitBar& GetWaitBar() { return m_waitBar; }
    // The skin.ini in use (empty: none).
    std::string GetSkinIniPath() const { return m_skinPath; }
    bool HasBackground() const { return m_background.GetSafeHandle() != nullptr; }

protected:
    BOOL OnInitDialog() override;
    // The skin.ini the box starts with: the game settings'.
    virtual std::string InitialSkinPath();

    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor);
    void OnShowWindow(BOOL show, UINT status);
    LRESULT OnSkinPath(WPARAM wParam, LPARAM lParam);
    // Frees the background; a class that handles WM_DESTROY calls this.
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CWaitBar m_waitBar;
    CBitmap m_background;
    std::string m_skinPath;
};
