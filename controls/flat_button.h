// An owner-drawn push button with a flat face whose colours follow its state (resting, hovered or
// pressed, focused), an icon left of its caption (a second or a grey copy for the resting state), an
// embossed caption when disabled and a tooltip. It highlights on hover, acts as a check box when made
// with a check-box style, and turns a double click into a second click. A click may also drop down a
// menu, open a URL and play sounds; the button may show its own cursor.
#pragma once

#include <string>

#include "platform/afx/ctrl.h"
#include "platform/afx/tooltip.h"

inline constexpr BYTE BTNCOLOR_BK_IN = 0;
inline constexpr BYTE BTNCOLOR_FG_IN = 1;
inline constexpr BYTE BTNCOLOR_BK_OUT = 2;
inline constexpr BYTE BTNCOLOR_FG_OUT = 3;
inline constexpr BYTE BTNCOLOR_BK_FOCUS = 4;
inline constexpr BYTE BTNCOLOR_FG_FOCUS = 5;

inline constexpr int FBR_OK = 0;
inline constexpr int FBR_BAD_ICON = 1;
inline constexpr int FBR_BAD_INDEX = 3;
inline constexpr int FBR_BAD_SHIFT = 5;
inline constexpr int FBR_BAD_STYLE = 6;

// SetIcons' out icon: a grey copy of the in icon.
inline const HICON FB_GREY_ICON = reinterpret_cast<HICON>(static_cast<INT_PTR>(-2));

class CFlatButton : public CButton {
public:
    static constexpr int kUrlBytes = 260;
    static constexpr int kTipWidth = 400;

    CFlatButton();
    ~CFlatButton() override;

    int LoadIcons(UINT inId, UINT outId);
    // out: null, a handle, or FB_GREY_ICON. The button owns the icons from then on.
    int SetIcons(HICON in, HICON out);
    int SetStateColour(BYTE index, COLORREF colour, BOOL repaint = TRUE);
    int ShiftStateColour(BYTE index, short shift, BOOL repaint = TRUE);
    int ResetColours(BOOL repaint = TRUE);
    void SetTipText(LPCSTR text, BOOL activate = TRUE);
    int SetCheckState(int state, BOOL repaint = TRUE);
    int SetPushOffsetStyle(BYTE style, BOOL repaint = TRUE);
    int SetLinkUrl(LPCSTR url);
    void ReleaseImages(BOOL destroy);

    // The drop-down menu (its first submenu is shown; owned), the window that gets its command, and
    // the message sent just before it opens.
    void SetDropDownMenu(HMENU menu, HWND owner);
    void SetMenuCallback(HWND window, UINT message, LPARAM lParam);
    // Owned; null: the class cursor.
    void SetButtonCursor(HCURSOR cursor);
    // Names of "sound" resources of the module ("#2000" for an id), up to 259 bytes; null: none.
    void SetSounds(LPCSTR hover, LPCSTR click, HMODULE module, DWORD flags);

    COLORREF GetStateColour(BYTE index) const { return index < 6 ? m_colours[index] : CLR_INVALID; }
    BOOL GetCheckState() const { return m_check; }
    BOOL IsCheckBoxMode() const { return m_checkBoxMode; }
    BOOL IsHovered() const { return m_hover; }
    BOOL IsDefaultButton() const { return m_default; }
    POINT GetPushOffset() const { return m_pushOffset; }
    const char* GetLinkUrl() const { return m_url; }
    HICON GetInIcon() const { return m_inIcon.icon; }
    HICON GetOutIcon() const { return m_outIcon.icon; }
    SIZE GetInIconSize() const { return SIZE{m_inIcon.width, m_inIcon.height}; }
    CToolTipCtrl& GetToolTip() { return m_tooltip; }

    // A grey copy of the icon (every non-black pixel as its luminance) with the icon's mask.
    static HICON MakeGreyIcon(HICON icon);

    void DrawItem(LPDRAWITEMSTRUCT draw) override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void PreSubclassWindow() override;
    virtual void FillFace(CDC* dc, const RECT& item);
    virtual void DrawFrame(CDC* dc, const RECT& item);
    virtual void DrawIconImage(CDC* dc, const RECT& item, BOOL hasCaption, RECT* caption, BOOL pressed, BOOL disabled);
    virtual void DrawBitmapImage(CDC* dc, const RECT& item, BOOL hasCaption, RECT* caption, BOOL pressed,
                                 BOOL disabled);
    virtual void DrawCaption(CDC* dc, const RECT& item, LPCSTR text, RECT* caption, BOOL pressed, BOOL disabled);

    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    void OnKillFocus(CWnd* newWindow);
    void OnMouseMove(UINT flags, CPoint point);
    void OnSysColorChange();
    BOOL OnClicked();
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnEnable(BOOL enable);
    void OnCancelMode();
    UINT OnGetDlgCode();
    HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    LRESULT OnBmSetStyle(WPARAM wParam, LPARAM lParam);
    void OnMouseLeave();
    LRESULT OnBmSetCheck(WPARAM wParam, LPARAM lParam);
    LRESULT OnBmGetCheck(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    struct IconImage {
        HICON icon = nullptr;
        int width = 0;
        int height = 0;
    };
    struct BitmapImage {
        HBITMAP bitmap = nullptr;
        int width = 0;
        int height = 0;
        HBITMAP mask = nullptr;
    };
    struct Sound {
        std::string name;
        HMODULE module = nullptr;
        DWORD flags = 0;
    };

    void EndHover();
    void EnsureToolTip();
    // The image's place; narrows the caption rectangle when there is a caption.
    RECT CalcImageRect(const RECT& item, BOOL hasCaption, int width, int height, RECT* caption, BOOL pressed) const;
    void CopyParentBackground(CDC* dc);
    void DropCache();
    BOOL IsIn() const { return m_checkBoxMode ? m_pressed : (m_pressed || m_hover); }
    void Repaint(BOOL repaint) {
        if (repaint && m_hWnd) Invalidate();
    }

    BOOL m_greyDisabledBitmaps = TRUE;
    POINT m_margin{3, 3};
    POINT m_pushOffset{1, 1};
    BOOL m_flat = TRUE;
    BOOL m_hover = FALSE;
    BOOL m_transparent = FALSE;
    BOOL m_pressed = FALSE;
    BOOL m_focused = FALSE;
    BOOL m_disabled = FALSE;
    BOOL m_default = FALSE;
    BOOL m_checkBoxMode = FALSE;
    BYTE m_imageAlignment = 0;
    BOOL m_frameWhenFlat = TRUE;
    BOOL m_focusRectWhenFlat = FALSE;
    COLORREF m_colours[6]{};
    HWND m_menuOwner = nullptr;
    BOOL m_menuShown = FALSE;
    HMENU m_menu = nullptr;
    HCURSOR m_cursor = nullptr;
    CToolTipCtrl m_tooltip;
    HDC m_cacheDC = nullptr;
    HBITMAP m_cacheBitmap = nullptr;
    HGDIOBJ m_cacheOld = nullptr;
    BOOL m_trackInactive = TRUE;
    BOOL m_check = FALSE;
    char m_url[kUrlBytes] = "";
    IconImage m_inIcon, m_outIcon;
    BitmapImage m_inBitmap, m_outBitmap;
    HWND m_callbackWindow = nullptr;
    UINT m_callbackMessage = 0;
    LPARAM m_callbackParam = 0;
    Sound m_hoverSound, m_clickSound;
    // The focus went because this button is being disabled (the system takes it before WM_ENABLE).
    bool m_focusTakenByDisable = false;
};
