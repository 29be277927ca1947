/*
 * Shows a slide-in popup built from a dialog template that is registered before main runs. The
 * scene creates the popup on the heap and pumps messages until the timer has taken the picture or
 * the popup has been destroyed. The popup reports its own end through a flag, since its pointer
 * cannot be used after that.
 */
#include "tools/demo/popup_scene.h"

#include <iterator>

#include "controls/hyperlink.h"
#include "controls/slide_popup_dlg.h"
#include "tools/demo/scene_support.h"

namespace {

constexpr WORD kDemoPopupTemplate = 9201;
constexpr int kDetailsLink = 1001;
constexpr int kCloseLink = 1002;
constexpr COLORREF kTeal = RGB(0, 128, 128);

constexpr DWORD kLinkStyle = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
constexpr DialogItemTemplate kItems[] = {
    {WC_STATIC, kDetailsLink, kLinkStyle, 0, 8, 8, 100, 10, "李四请求看你的牌"},
    {WC_STATIC, kCloseLink, kLinkStyle, 0, 8, 24, 40, 10, "知道了"},
};
const DialogTemplate kDemoPopup{kDemoPopupTemplate, WS_POPUP | DS_SETFONT, WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
                                0, 0, 160, 80, "", "宋体", 9, kItems, std::size(kItems), nullptr};

// The constructor of the global object below does the registering, so the template can be found by
// its id when RunPopupScene calls CreatePopup.
struct Registrar {
    Registrar() {
        static const DialogTemplate* const all[] = {&kDemoPopup};
        RegisterDialogTemplates(nullptr, all, std::size(all));
    }
} g_registrar;

class CDemoPopup : public CSlidePopupDlg {
public:
    // `gone` must outlive the popup, because the destructor writes through it.
    explicit CDemoPopup(bool* gone) : m_gone(gone) {}
    ~CDemoPopup() override { *m_gone = true; }

protected:
    BOOL OnInitDialog() override {
        CSlidePopupDlg::OnInitDialog();
        m_details.SetLinkColours(RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255));
        m_close.SetLinkColours(RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255));
        m_details.SubclassDlgItem(kDetailsLink, this);
        m_close.SubclassDlgItem(kCloseLink, this);
        // Places the links in pixels, replacing the template's positions, which are in dialog
        // units. The width of 216 leaves 12 pixels on each side of the 240-pixel popup.
        m_details.MoveWindow(12, 12, 216, 18);
        m_close.MoveWindow(12, 40, 80, 18);
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // The low word of wParam is the control's id and the high word its notification, so only a
        // click on the closing link starts the slide down; everything else goes to the base class.
        if (LOWORD(wParam) == kCloseLink && HIWORD(wParam) == STN_CLICKED) {
            StartSlideDown();
            return TRUE;
        }
        return CSlidePopupDlg::OnCommand(wParam, lParam);
    }

private:
    CHyperLink m_details;
    CHyperLink m_close;
    bool* m_gone;
};

}  // namespace

int RunPopupScene(int atMs, const std::string& screenshot, PopupSceneShot* shot) {
    if (!StartSceneDisplay()) return 3;
    bool gone = false;
    auto* popup = new CDemoPopup(&gone);
    popup->SetTopColour(kTeal);
    popup->SetBottomColour(RGB(255, 255, 255));
    popup->SetSize(240, 120);
    int status = 0;
    if (!popup->CreatePopup(kDemoPopupTemplate, nullptr, nullptr)) {
        // Without a window nothing else will delete the popup. Its destructor still writes to
        // `gone`, which is in scope here.
        delete popup;
        StopSceneDisplay();
        return 1;
    }
    HWND window = popup->GetSafeHwnd();
    CSceneTimer timer;
    bool done = false;
    if (!screenshot.empty()) {
        // Zero or a negative time becomes 1 ms; a negative value cast to UINT would turn into a
        // very long wait. The step returns false, so it runs once.
        timer.Start(static_cast<UINT>(atMs > 0 ? atMs : 1), [&] {
            if (shot) {
                ::GetWindowRect(window, &shot->window);
                SystemParametersInfo(SPI_GETWORKAREA, 0, &shot->workArea, 0);
            }
            if (!SaveSceneShot(window, screenshot)) status = 1;
            done = true;
            return false;
        });
    }
    MSG msg;
    // `gone` turns true inside DispatchMessage when the popup is deleted, and is checked before
    // GetMessage can block again.
    while (!done && !gone && GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    timer.Stop();
    if (!gone) ::DestroyWindow(window);  // deletes the popup
    StopSceneDisplay();
    return status;
}
