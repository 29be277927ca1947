/*
 * Runs message boxes that count down and press one of their own buttons when the time is up. A
 * modal box and a modeless link box share the helpers here, which work on a window and its
 * CountdownBoxFields: the setters fill the fields, OpenBox applies them and starts the timer, and
 * Tick counts until it sends a button command. Closing goes through StopTimer, which may run more
 * than once. The link box opens its link on OK, then deletes itself and asks the main window to
 * close.
 */
#include "app/countdown_box.h"

#include <mutex>
#include <utility>

#include "app/sounds.h"
#include "app/utils.h"
#include "platform/afx/thread.h"

namespace {

// Shared by both kinds of box. The one mutex guards the three values below it; readers copy them
// out and use the copies after unlocking.
struct Settings {
    std::mutex mutex;
    std::string title;
    CountdownUrlBuilder build;
    CountdownUrlOpener open = OpenCountdownAddressInBrowser;
};

Settings& Shared() {
    static Settings settings;
    return settings;
}

// Returns a copy, so no window call is made while the mutex is held.
std::string Title() {
    std::lock_guard<std::mutex> lock(Shared().mutex);
    return Shared().title;
}

// A control's rectangle in the box's client coordinates.
RECT ChildRect(CWnd& box, int id) {
    // A control the template lacks yields an all-zero rectangle; MoveChild skips such a control as
    // well, so a layout pass works without it.
    RECT r{};
    if (CWnd* child = box.GetDlgItem(id)) {
        child->GetWindowRect(&r);
        box.ScreenToClient(&r);
    }
    return r;
}

void MoveChild(CWnd& box, int id, const RECT& r) {
    if (CWnd* child = box.GetDlgItem(id)) child->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

CountdownLayout Capture(CWnd& box) {
    CountdownLayout layout;
    RECT window{}, client{};
    box.GetWindowRect(&window);
    box.GetClientRect(&client);
    // The outer size, frame included, because Apply hands it to SetWindowPos. The controls are
    // measured in client coordinates instead, as MoveWindow needs for children.
    layout.box = {window.right - window.left, window.bottom - window.top};
    layout.clientWidth = client.right - client.left;
    layout.text = ChildRect(box, IDC_COUNTDOWN_TEXT);
    layout.seconds = ChildRect(box, IDC_COUNTDOWN_SECONDS);
    layout.ok = ChildRect(box, IDOK);
    layout.cancel = ChildRect(box, IDCANCEL);
    CWnd* cancel = box.GetDlgItem(IDCANCEL);
    // Its own visible style: while the box opens, the box itself is not visible yet.
    layout.cancelVisible = cancel && (::GetWindowLongPtr(cancel->GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
    return layout;
}

// Moves the box and its controls from one layout to the next. Cancel can be hidden here but is not
// shown again.
void Apply(CWnd& box, const CountdownLayout& before, const CountdownLayout& after) {
    if (after.box.cx != before.box.cx || after.box.cy != before.box.cy)
        box.SetWindowPos(nullptr, 0, 0, after.box.cx, after.box.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    MoveChild(box, IDC_COUNTDOWN_TEXT, after.text);
    MoveChild(box, IDC_COUNTDOWN_SECONDS, after.seconds);
    MoveChild(box, IDOK, after.ok);
    MoveChild(box, IDCANCEL, after.cancel);
    if (before.cancelVisible && !after.cancelVisible)
        if (CWnd* cancel = box.GetDlgItem(IDCANCEL)) cancel->ShowWindow(SW_HIDE);
}

// Greys the Close command as well as the button, since closing a dialog from its title bar counts
// as Cancel. Tick reads the button's enabled state later, so this must come before the first tick.
void Disable(CWnd& box) {
    if (CWnd* cancel = box.GetDlgItem(IDCANCEL)) cancel->EnableWindow(FALSE);
    if (HMENU menu = ::GetSystemMenu(box.GetSafeHwnd(), FALSE)) ::EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
}

void Measure(CWnd& box, CountdownBoxFields& f) {
    // A size given by the caller switches measuring off for both directions: with
    // SetExtraWidth(40) alone, extraHeight stays 0 and the box grows in width only.
    if (f.extraWidth != 0 || f.extraHeight != 0) return;
    RECT field = ChildRect(box, IDC_COUNTDOWN_TEXT);
    HWND self = box.GetSafeHwnd();
    HDC dc = ::GetDC(self);
    if (!dc) return;
    // Measured in the font the static draws with, not the DC's stock font.
    HWND text = ::GetDlgItem(self, IDC_COUNTDOWN_TEXT);
    // WM_GETFONT returns null when the control uses the system font; the DC then keeps the font it
    // has.
    HFONT font = text ? reinterpret_cast<HFONT>(::SendMessage(text, WM_GETFONT, 0, 0)) : nullptr;
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    // DT_CALCRECT draws nothing and sets the bottom of this rectangle to the height the text
    // needs.
    RECT need = {0, 0, field.right - field.left, 0};
    ::DrawText(dc, f.text.c_str(), -1, &need, DT_CALCRECT | DT_LEFT | DT_NOPREFIX);
    // The font belongs to the control, so it is deselected before the DC is released and not
    // deleted.
    if (old) ::SelectObject(dc, old);
    ::ReleaseDC(self, dc);
    f.extraHeight = CountdownExtraHeight(need.bottom - need.top, field);
}

// Height, width and the single button are separate passes. Each captures the box afresh, so it
// builds on the sizes the pass before it left.
void GrowBoxHeight(CWnd& box, const CountdownBoxFields& f) {
    if (f.extraHeight == 0) return;
    CountdownLayout before = Capture(box);
    Apply(box, before, LayoutCountdownBox(before, 0, f.extraHeight, false));
}

void GrowBoxWidth(CWnd& box, const CountdownBoxFields& f) {
    if (f.extraWidth == 0) return;
    CountdownLayout before = Capture(box);
    Apply(box, before, LayoutCountdownBox(before, f.extraWidth, 0, false));
}

void LayOutSingle(CWnd& box, const CountdownBoxFields& f) {
    if (!f.singleButton) return;
    CountdownLayout before = Capture(box);
    Apply(box, before, LayoutCountdownBox(before, 0, 0, true));
}

// Steps 2 to 11 of opening a box; the caller runs the framework's part first and its own last.
template <class Box>
BOOL OpenBox(Box& box, CountdownBoxFields& f) {
    std::string title = Title();
    // An empty title keeps the caption from the template, as empty button captions do below.
    if (!title.empty()) box.SetWindowText(title.c_str());
    CountdownStyle style = CountdownStyleOf(f.style);
    // A style without an icon sends null, which clears the picture. The system icons loaded here
    // are shared and need no freeing.
    if (CWnd* icon = box.GetDlgItem(IDC_COUNTDOWN_ICON))
        icon->SendMessage(STM_SETICON,
                          reinterpret_cast<WPARAM>(style.icon ? ::LoadIcon(nullptr, MAKEINTRESOURCE(style.icon)) : nullptr),
                          0);
    if (!style.cancelEnabled) box.DisableCancel();
    box.SetDlgItemText(IDC_COUNTDOWN_TEXT, f.text.c_str());
    if (!f.okCaption.empty()) box.SetDlgItemText(IDOK, f.okCaption.c_str());
    if (!f.cancelCaption.empty()) box.SetDlgItemText(IDCANCEL, f.cancelCaption.c_str());
    // The first tick comes a full period later, so the starting number is written by hand on the
    // next line. If SetTimer fails the id is 0, Tick ignores all timers and the box waits for the
    // user.
    f.timerId = box.SetTimer(kCountdownTimerId, kCountdownTickMs, nullptr);
    box.SetDlgItemText(IDC_COUNTDOWN_SECONDS, IntToString(f.seconds).c_str());
    // Must come after the text is set and before the growing, because it may fill in extraHeight,
    // which the next line tests.
    box.MeasureText();
    if (f.extraHeight != 0) box.GrowHeight();
    if (f.extraWidth != 0) box.GrowWidth();
    if (f.singleButton) box.LayoutSingleButton();
    // By the dialog rules, WM_INITDIALOG returns FALSE when the handler set the focus itself; with
    // TRUE the system would move it to the first control.
    BOOL focusLeftToFramework = TRUE;
    if (f.defaultOk)
        if (CWnd* ok = box.GetDlgItem(IDOK)) {
            ok->SetFocus();
            focusLeftToFramework = FALSE;
        }
    PlaySoundRes(IDSND_RESULT);
    return focusLeftToFramework;
}

// Clearing the id makes repeated calls harmless: OK or Cancel stops the timer, and OnDestroy then
// finds 0.
void StopTimer(CWnd& box, CountdownBoxFields& f) {
    if (f.timerId != 0 && box.GetSafeHwnd()) box.KillTimer(f.timerId);
    f.timerId = 0;
}

// One second passed. Returns false for another timer, which the caller passes on.
bool Tick(CWnd& box, CountdownBoxFields& f, UINT_PTR id) {
    if (f.timerId == 0 || id != f.timerId) return false;
    CWnd* cancel = box.GetDlgItem(IDCANCEL);
    // A missing Cancel button counts as a disabled one.
    CountdownTickResult tick = CountdownTick(f.seconds, cancel && cancel->IsWindowEnabled());
    f.seconds = tick.seconds;
    if (tick.showSeconds) box.SetDlgItemText(IDC_COUNTDOWN_SECONDS, IntToString(f.seconds).c_str());
    if (tick.action != CountdownAction::None) {
        // Stopped first, so a late tick can never press a second time.
        StopTimer(box, f);
        // Sent, not posted, so the button's handler runs before this returns. For the link box
        // that destroys the window and deletes the object holding f, so neither box nor f may be
        // touched afterwards.
        box.SendMessage(WM_COMMAND, tick.action == CountdownAction::PressCancel ? IDCANCEL : IDOK, 0);
    }
    return true;
}

bool PressesOk(CWnd& box, const MSG* msg) {
    if (!msg || !IsCountdownOkKey(msg->message, msg->wParam)) return false;
    HWND self = box.GetSafeHwnd();
    // Keys aimed at a window outside the box are left alone.
    if (msg->hwnd != self && !::IsChild(self, msg->hwnd)) return false;
    // As in Tick, the link box may be deleted when this returns; the callers return at once.
    box.SendMessage(WM_COMMAND, IDOK, 0);
    return true;
}

void ColorText(CDC* dc, CWnd* wnd, const CountdownBoxFields& f) {
    if (dc && wnd && wnd->GetDlgCtrlID() == IDC_COUNTDOWN_TEXT) dc->SetTextColor(f.textColor);
}

void SetCaptions(CountdownBoxFields& f, LPCSTR ok, LPCSTR cancel) {
    f.okCaption = ok ? ok : "";
    f.cancelCaption = cancel ? cancel : "";
}

}  // namespace

// Read when a box opens, so a box already on show keeps its title.
void SetCountdownBoxTitle(const char* title) {
    std::lock_guard<std::mutex> lock(Shared().mutex);
    Shared().title = title ? title : "";
}

void SetCountdownUrlBuilder(CountdownUrlBuilder builder) {
    std::lock_guard<std::mutex> lock(Shared().mutex);
    Shared().build = std::move(builder);
}

void SetCountdownUrlOpener(CountdownUrlOpener opener) {
    std::lock_guard<std::mutex> lock(Shared().mutex);
    // An empty opener restores the browser default, so the stored one can be called. An empty
    // builder, in contrast, is stored as it is.
    Shared().open = opener ? std::move(opener) : CountdownUrlOpener(OpenCountdownAddressInBrowser);
}

// ---- The modal box

BEGIN_MESSAGE_MAP(CCountdownMsgBox, CDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CCountdownMsgBox::CCountdownMsgBox(CWnd* parent, UINT templateId)
    : CDialog(templateId, parent ? parent : AfxGetMainWnd()) {}

// The setters just store. Texts, icon, sizes and buttons are applied once in OnInitDialog, so they
// must be set before the box opens; the seconds and the colour are read again while it runs.
void CCountdownMsgBox::SetText(LPCSTR text) { m_box.text = text ? text : ""; }
void CCountdownMsgBox::SetButtonTexts(LPCSTR ok, LPCSTR cancel) { SetCaptions(m_box, ok, cancel); }
void CCountdownMsgBox::SetDefaultOk(BOOL defaultOk) { m_box.defaultOk = defaultOk; }
void CCountdownMsgBox::SetSingleButton(BOOL single) { m_box.singleButton = single; }
void CCountdownMsgBox::SetExtraHeight(int pixels) { m_box.extraHeight = pixels; }
void CCountdownMsgBox::SetExtraWidth(int pixels) { m_box.extraWidth = pixels; }
void CCountdownMsgBox::SetCountdown(int seconds) { m_box.seconds = seconds; }
void CCountdownMsgBox::SetTextColor(COLORREF color) { m_box.textColor = color; }
void CCountdownMsgBox::SetIconType(int style) { m_box.style = style; }

// OpenBox calls these through the box, and they pass the fields back to the shared helpers.
void CCountdownMsgBox::DisableCancel() { Disable(*this); }
void CCountdownMsgBox::MeasureText() { Measure(*this, m_box); }
void CCountdownMsgBox::GrowHeight() { GrowBoxHeight(*this, m_box); }
void CCountdownMsgBox::GrowWidth() { GrowBoxWidth(*this, m_box); }
void CCountdownMsgBox::LayoutSingleButton() { LayOutSingle(*this, m_box); }

BOOL CCountdownMsgBox::OnInitDialog() {
    // The framework's part comes first, so the controls are ready when OpenBox fills them.
    CDialog::OnInitDialog();
    return OpenBox(*this, m_box);
}

void CCountdownMsgBox::OnOK() {
    StopTimer(*this, m_box);
    CDialog::OnOK();
}

void CCountdownMsgBox::OnCancel() {
    StopTimer(*this, m_box);
    CDialog::OnCancel();
}

BOOL CCountdownMsgBox::PreTranslateMessage(MSG* msg) {
    if (PressesOk(*this, msg)) return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

void CCountdownMsgBox::OnTimer(UINT_PTR id) {
    if (!Tick(*this, m_box, id)) CDialog::OnTimer(id);
}

// Covers a box destroyed without OK or Cancel.
void CCountdownMsgBox::OnDestroy() {
    StopTimer(*this, m_box);
    CDialog::OnDestroy();
}

HBRUSH CCountdownMsgBox::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    // The base call supplies the brush and may set colours of its own, so the text colour is set
    // after it.
    HBRUSH brush = CDialog::OnCtlColor(dc, wnd, ctlColor);
    ColorText(dc, wnd, m_box);
    return brush;
}

// ---- The modeless link box

BEGIN_MESSAGE_MAP(CCountdownLinkMsgBox, CDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CCountdownLinkMsgBox::CCountdownLinkMsgBox() {}

// The box deletes itself in PostNcDestroy, so it must be allocated with new, and the pointer is
// dead once the box has closed.
BOOL CCountdownLinkMsgBox::CreateAndShow(UINT templateId) {
    if (!Create(templateId, AfxGetMainWnd())) return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

void CCountdownLinkMsgBox::SetText(LPCSTR text) { m_box.text = text ? text : ""; }
void CCountdownLinkMsgBox::SetButtonTexts(LPCSTR ok, LPCSTR cancel) {
    SetCaptions(m_box, ok, cancel);
}
void CCountdownLinkMsgBox::SetDefaultOk(BOOL defaultOk) { m_box.defaultOk = defaultOk; }
void CCountdownLinkMsgBox::SetSingleButton(BOOL single) { m_box.singleButton = single; }
void CCountdownLinkMsgBox::SetExtraHeight(int pixels) { m_box.extraHeight = pixels; }
void CCountdownLinkMsgBox::SetExtraWidth(int pixels) { m_box.extraWidth = pixels; }
void CCountdownLinkMsgBox::SetCountdown(int seconds) {
    // Zero or less keeps the seconds already stored, unlike in the modal box, which takes the
    // value as given.
    if (seconds > 0) m_box.seconds = seconds;
}
void CCountdownLinkMsgBox::SetTextColor(COLORREF color) { m_box.textColor = color; }
void CCountdownLinkMsgBox::SetIconType(int style) { m_box.style = style; }
void CCountdownLinkMsgBox::SetLink(LPCSTR link, BOOL sign) {
    m_box.link = link ? link : "";
    m_box.sign = sign;
}

void CCountdownLinkMsgBox::DisableCancel() { Disable(*this); }
void CCountdownLinkMsgBox::MeasureText() { Measure(*this, m_box); }
void CCountdownLinkMsgBox::GrowHeight() { GrowBoxHeight(*this, m_box); }
void CCountdownLinkMsgBox::GrowWidth() { GrowBoxWidth(*this, m_box); }
void CCountdownLinkMsgBox::LayoutSingleButton() { LayOutSingle(*this, m_box); }

BOOL CCountdownLinkMsgBox::OnInitDialog() {
    CDialog::OnInitDialog();
    BOOL result = OpenBox(*this, m_box);
    // Centred after OpenBox, when the box has its final size. The test skips the case where the
    // box itself is the main window.
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd() != GetSafeHwnd()) CenterWindow(main);
    return result;
}

void CCountdownLinkMsgBox::OnOK() {
    // Stopped before the link opens, so a tick that arrives meanwhile cannot press a button again.
    StopTimer(*this, m_box);
    if (!m_box.link.empty()) {
        CountdownUrlBuilder build;
        CountdownUrlOpener open;
        {
            // Copied under the lock but called outside it: a callback that used one of the setters
            // would otherwise block on the mutex its own thread holds.
            std::lock_guard<std::mutex> lock(Shared().mutex);
            build = Shared().build;
            open = Shared().open;
        }
        OpenCountdownLink(m_box.link, m_box.sign != FALSE, build, open);
    }
    // The base OnOK is not called, as it ends a modal dialog and this one is modeless. The object
    // is gone when this returns, so it has to be the last statement.
    DestroyWindow();
}

void CCountdownLinkMsgBox::OnCancel() {
    StopTimer(*this, m_box);
    DestroyWindow();
}

BOOL CCountdownLinkMsgBox::PreTranslateMessage(MSG* msg) {
    if (PressesOk(*this, msg)) return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

void CCountdownLinkMsgBox::PostNcDestroy() {
    // Every way this box closes ends the session.
    if (CWnd* main = AfxGetMainWnd(); main && main != this && main->GetSafeHwnd())
        ::PostMessage(main->GetSafeHwnd(), WM_CLOSE, 0, 0);
    // WM_CLOSE was posted, not sent, so this object is deleted before the main window handles it.
    delete this;
}

void CCountdownLinkMsgBox::OnTimer(UINT_PTR id) {
    // After a tick that pressed a button the object may no longer exist; Tick then returns true
    // and no member is touched.
    if (!Tick(*this, m_box, id)) CDialog::OnTimer(id);
}

void CCountdownLinkMsgBox::OnDestroy() {
    StopTimer(*this, m_box);
    CDialog::OnDestroy();
}

HBRUSH CCountdownLinkMsgBox::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    HBRUSH brush = CDialog::OnCtlColor(dc, wnd, ctlColor);
    ColorText(dc, wnd, m_box);
    return brush;
}
