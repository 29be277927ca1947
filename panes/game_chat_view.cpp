/*
 * Builds the pane's display, input box and face button, and moves text in both directions. Typed
 * text is cut, held to a minimum interval and given to the app's requester; faces share that
 * interval through m_lastSend. Lines for the display arrive as WM_CHAT_APPEND, whether they come
 * from an echo, a room event or a link line, so OnChatAppend is where they are written. A click on
 * a link runs from OnNotify through WM_CHAT_LINK to OpenLinkTarget. OnInitialUpdate has to create
 * the controls before text can be typed or the pane laid out, and the input box stays hidden until
 * WM_TABLE_READY.
 */
#include "panes/game_chat_view.h"

#include <cstdio>
#include <cstring>

#include "app/game_app.h"
#include "app/game_frame.h"
#include "app/game_requester.h"
#include "app/lobby_paths.h"
#include "app/trace.h"
#include "platform/afx/ddx.h"
#include "platform/base/clock.h"
#include "platform/base/path.h"
#include "platform/base/url.h"
#include "res/frame_dialogs.h"

IMPLEMENT_DYNCREATE(CGameChatView, CGameFormView)

BEGIN_MESSAGE_MAP(CGameChatView, CGameFormView)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_COMMAND(CGameChatView::kInputId, OnInputEnter)
    ON_COMMAND(CGameChatView::kFaceButtonId, OnFaceButton)
    ON_MESSAGE(WM_TABLE_READY, OnTableReady)
    ON_MESSAGE(WM_CHAT_APPEND, OnChatAppend)
    ON_MESSAGE(WM_CHAT_CLEAR, OnChatClear)
    ON_MESSAGE(WM_CHAT_SET_INPUT, OnChatSetInput)
    ON_MESSAGE(WM_CHAT_SEND_FACE, OnChatSendFace)
    ON_MESSAGE(WM_CHAT_LINK, OnChatLink)
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kPaneColour = 0xFFFFF0;
constexpr int kChatGrey = 8421440;
constexpr int kWelcomeColour = 10715996;

std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Longer results are cut to 2047 bytes, because vsnprintf reports the length needed and not the
// length written.
std::string Line(const char* format, ...) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return std::string();
    return std::string(buffer, static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1);
}

// Text made of blanks alone gives an empty string. For " ab " the first kept index is 1 and the
// last 2, so two characters are copied.
std::string TrimBlanks(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// True when the text begins with a URL scheme ("name:").
bool HasScheme(const std::string& text) {
    size_t i = 0;
    if (text.empty() || !isalpha(static_cast<unsigned char>(text[0]))) return false;
    while (i < text.size() && (isalnum(static_cast<unsigned char>(text[i])) || text[i] == '+' || text[i] == '-' ||
                               text[i] == '.'))
        ++i;
    return i < text.size() && text[i] == ':';
}

}  // namespace

CGameChatView::CGameChatView() : CGameChatView(IDD_CHAT_VIEW) {}

// Lets a derived pane bring its own dialog template.
CGameChatView::CGameChatView(UINT templateId) : CGameFormView(templateId) {}

CGameChatView::~CGameChatView() = default;

void CGameChatView::DoDataExchange(CDataExchange* dx) {
    CGameFormView::DoDataExchange(dx);
    // The id comes from a field, so a derived pane whose template numbers the display differently
    // can set it before this runs. OnNotify compares with the same field.
    DDX_Control(dx, m_displayId, m_display);
}

int CGameChatView::OnCreate(LPCREATESTRUCT cs) {
    return CGameFormView::OnCreate(cs);
}

// Order matters here: the font must exist before it is given to the controls, and the controls
// before LayOut, which does nothing until all three have windows.
void CGameChatView::OnInitialUpdate() {
    CGameFormView::OnInitialUpdate();
    // A further call runs the base part alone, so the controls are not set up twice.
    if (m_initialised) return;
    m_initialised = true;
    SetScrollSizes(MM_TEXT, CSize(0, 0));
    CreateInputFont();
    CreateFaceButton();
    CreateInputBox();
    m_picker.SetOwnerPane(this);
    if (m_display.GetSafeHwnd()) {
        m_display.SetReadOnly(TRUE);
        m_display.SetMaxSize(kNormalMaxSize);
        m_display.SetDefaultFont();
    }
    EnableLinks(FALSE);
    // A window does not own the font it is given, so the font is a member that lives as long as
    // the pane.
    if (m_input.GetSafeHwnd()) m_input.SetFont(&m_inputFont);
    if (m_faceButton.GetSafeHwnd()) m_faceButton.SetFont(&m_inputFont);
    if (m_input.GetSafeHwnd()) m_input.SetFocus();
    // Without a lobby folder there is no face folder: nothing is read from the working directory.
    SetFaceFolder(GetLobbyPath("Share\\Image\\face\\").c_str());
    // Size messages that came before the controls existed were ignored by LayOut, so the first
    // real layout is made here.
    CRect client;
    GetClientRect(&client);
    LayOut(client.Width(), client.Height());
}

void CGameChatView::OnDraw(CDC*) {}

BOOL CGameChatView::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, kPaneColour);
    // TRUE tells Windows the background is done, so it is not painted again with the class brush.
    return TRUE;
}

void CGameChatView::OnSize(UINT type, int cx, int cy) {
    CGameFormView::OnSize(type, cx, cy);
    LayOut(cx, cy);
}

// The input box's height is also the side of the square button. In a 300 by 200 client with a
// height of 20, the display gets 300 by 180, the input 280 by 20 below it and the button the last
// 20 pixels; with the button hidden the input takes all 300.
void CGameChatView::LayOut(int w, int h) {
    if (w <= 0 || h <= 0) return;
    if (!m_display.GetSafeHwnd() || !m_input.GetSafeHwnd() || !m_faceButton.GetSafeHwnd()) return;
    CRect box;
    m_input.GetWindowRect(&box);
    // The rectangle is in screen coordinates, which does not matter as just its height is used.
    int e = box.Height();
    if (e <= 0) e = 20;
    m_display.MoveWindow(0, 0, w, h - e);
    if (m_faceButtonShown) {
        m_input.MoveWindow(0, h - e, w - e, e);
        m_faceButton.MoveWindow(w - e, h - e, e, e);
    } else {
        m_input.MoveWindow(0, h - e, w, e);
        m_faceButton.MoveWindow(w, h, 0, 0);
    }
}

// A drop-down combo box has an edit control as a child, and that is where the key arrives, hence
// the IsChild test. While the list is open Esc is passed on, so it can close the list.
BOOL CGameChatView::PreTranslateMessage(MSG* msg) {
    // Esc would come to the form as IDCANCEL, which is the face button's id: it does nothing here.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && m_input.GetSafeHwnd() &&
        (msg->hwnd == m_input.GetSafeHwnd() || ::IsChild(m_input.GetSafeHwnd(), msg->hwnd)) &&
        !m_input.GetDroppedState())
        return TRUE;
    return CGameFormView::PreTranslateMessage(msg);
}

// ---- Set-up

void CGameChatView::CreateInputFont() {
    // The old font is released first, so the method can be called again. The controls then need
    // SetFont once more.
    m_inputFont.DeleteObject();
    LOGFONT font{};
    if (::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font)) m_inputFont.CreateFontIndirect(&font);
}

BOOL CGameChatView::CreateInputBox() {
    if (m_input.GetSafeHwnd()) return TRUE;
    // Hidden until the table is ready; the list part is 200 high.
    return m_input.Create(WS_CHILD | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_NOINTEGRALHEIGHT,
                          CRect(0, 0, 100, 200), this, kInputId);
}

BOOL CGameChatView::CreateFaceButton() {
    if (m_faceButton.GetSafeHwnd()) return TRUE;
    return m_faceButton.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), this, kFaceButtonId);
}

void CGameChatView::SetMaxFontSize(int twips) {
    m_display.SetMaxSize(twips);
}

void CGameChatView::SetFaceButtonIcon(UINT iconId) {
    if (m_faceButton.GetSafeHwnd()) m_faceButton.LoadIcons(iconId, 0);
}

// The picker and the display get the same folder, so a face chosen in one is looked up in the same
// place by the other.
void CGameChatView::SetFaceFolder(LPCSTR folder) {
    m_picker.SetFaceFolder(folder);
    m_display.SetFaceFolder(folder);
}

// Adds one list entry per line of the file, so the input box must exist first. A missing file is
// passed over silently. fgets takes at most 1023 bytes at a time, so a longer line becomes several
// entries.
void CGameChatView::LoadPhrases(LPCSTR file) {
    if (!file || !*file || !m_input.GetSafeHwnd()) return;
    FILE* f = fopen(NativePath(file).c_str(), "r");
    if (!f) return;
    char line[1024];
    while (fgets(line, sizeof line, f)) {
        std::string phrase = TrimBlanks(line);
        m_input.AddString(phrase.c_str());
    }
    fclose(f);
}

void CGameChatView::EnableLinks(BOOL enable) {
    m_display.EnableLinks(enable);
    if (!m_display.GetSafeHwnd()) return;
    // A rich edit control sends EN_LINK only with this bit in its mask. The bit is added even when
    // links are being disabled and is not taken out again, so links written earlier can still be
    // clicked.
    m_display.SetEventMask(m_display.GetEventMask() | ENM_LINK);
    m_display.EnableAutoUrlDetect(enable);
}

// The layout is redone because the input box gains or loses the button's width.
void CGameChatView::ShowFaceButton(BOOL show) {
    m_faceButtonShown = show ? TRUE : FALSE;
    if (m_faceButton.GetSafeHwnd()) m_faceButton.ShowWindow(show ? SW_SHOW : SW_HIDE);
    CRect client;
    GetClientRect(&client);
    LayOut(client.Width(), client.Height());
}

// ---- Sending

BOOL CGameChatView::SendAllowed() const {
    if (m_lastSend == 0) return TRUE;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x700 it
    // is 0x800, or 2048 ms, and the send is allowed.
    return static_cast<DWORD>(GetTickCount() - m_lastSend) >= kSendIntervalMs;
}

std::string CGameChatView::ReadInput() {
    if (!m_input.GetSafeHwnd()) return std::string();
    CString text;
    m_input.GetWindowText(text);
    const char* bytes = text;
    size_t length = strlen(bytes);
    // The cut can fall below the limit to keep a character whole: 21 characters of three bytes
    // make 63 bytes and come back as 20 characters, 60 bytes.
    return std::string(bytes, ChatCutLength(bytes, length, kInputMaxBytes));
}

// Gets the text as it was sent, already cut, so the list entry can be longer neither than the
// request nor than the echo's source.
void CGameChatView::AfterSend(const std::string& text) {
    m_input.SetWindowText("");
    m_input.AddString(text.c_str());
    m_lastSend = GetTickCount();
    // A tick count of 0 would read as "never".
    if (m_lastSend == 0) m_lastSend = 1;
}

void CGameChatView::SendInput() {
    std::string text = ReadInput();
    // A refused send leaves the input untouched, so the same text can be sent again once the
    // interval has passed.
    if (text.empty() || !SendAllowed()) return;
    CGameApp* app = GetGameApp();
    if (CGameRequester* requester = app ? app->GetRequester() : nullptr) requester->SendChatAlt(text.c_str());
    Trace("chat-sent bytes=%zu", text.size());
    AfterSend(text);
}

void CGameChatView::SendInputWithEcho() {
    std::string text = ReadInput();
    if (text.empty() || !SendAllowed()) return;
    CGameApp* app = GetGameApp();
    // The request carries the text as typed; flattening applies to the local echo alone.
    if (CGameRequester* requester = app ? app->GetRequester() : nullptr) requester->SendChat(text.c_str());
    // The echo is a player's text like any other: it starts no line of its own.
    std::string shown = FlattenPlayerText(text.data(), text.size());
    AppendLine(Line(" 我说：<c=%d>%s<>\r\n", kChatGrey, shown.c_str()));
    AfterSend(text);
}

// The face travels as markup in an ordinary chat request: number 12 is sent as "<><z=12>" and
// echoed the same way. The input box is not cleared, so just the time is noted here instead of
// calling AfterSend.
void CGameChatView::SendFace(int number) {
    if (!SendAllowed()) return;
    std::string text = Line("<><z=%d>", number);
    CGameApp* app = GetGameApp();
    if (CGameRequester* requester = app ? app->GetRequester() : nullptr) requester->SendChat(text.c_str());
    AppendLine(Line(" 我说：%s\r\n", text.c_str()));
    m_lastSend = GetTickCount();
    if (m_lastSend == 0) m_lastSend = 1;
}

void CGameChatView::OnInputEnter() {
    // SendInput is virtual, so a derived pane can change what Enter does by overriding it.
    SendInput();
}

void CGameChatView::OnFaceButton() {
    // The picker is created at the first click and reused afterwards. The second test covers a
    // creation that failed.
    if (!m_picker.GetSafeHwnd()) {
        CWaitCursor wait;
        m_picker.CreatePicker(this);
    }
    if (!m_picker.GetSafeHwnd()) return;
    CRect button;
    m_faceButton.GetWindowRect(&button);
    m_picker.ShowAbove(button);
}

// ---- Lines

void CGameChatView::AppendLine(const std::string& markup) {
    // SendMessage returns after the line has been handled, so the pointer into the string stays
    // valid; a posted message would outlive it. Without a window the line is dropped.
    if (GetSafeHwnd()) SendMessage(WM_CHAT_APPEND, reinterpret_cast<WPARAM>(markup.c_str()), 0);
}

// The larger size limit and the links apply just while this line is appended, which works because
// SendMessage waits. Afterwards the fixed normal values are set, not whatever was in force before.
void CGameChatView::AddLinkLine(const char* text) {
    if (!text) return;
    SetMaxFontSize(kLinkMaxSize);
    EnableLinks(TRUE);
    if (GetSafeHwnd()) SendMessage(WM_CHAT_APPEND, reinterpret_cast<WPARAM>(text), 0);
    EnableLinks(FALSE);
    SetMaxFontSize(kNormalMaxSize);
}

LRESULT CGameChatView::OnChatAppend(WPARAM wParam, LPARAM) {
    const char* text = reinterpret_cast<const char*>(wParam);
    if (!text) return 0;
    // The display keeps a running count, so this line's pictures are the difference: 5 before and
    // 7 after make 2.
    int pictures = m_display.PicturesInserted();
    m_display.AppendMarkup(text);
    // What was said stays out of the trace: its size and pictures only.
    Trace("chat-line bytes=%zu pictures=%d", strlen(text), m_display.PicturesInserted() - pictures);
    return 0;
}

LRESULT CGameChatView::OnChatClear(WPARAM, LPARAM) {
    if (!m_display.GetSafeHwnd()) return 0;
    // WM_CLEAR deletes the selection, so everything is selected first, and read-only is lifted for
    // the deletion and restored after it.
    m_display.SetReadOnly(FALSE);
    m_display.SetSel(0, -1);
    m_display.SendMessage(WM_CLEAR);
    m_display.SetReadOnly(TRUE);
    return 0;
}

LRESULT CGameChatView::OnChatSetInput(WPARAM wParam, LPARAM) {
    const char* text = reinterpret_cast<const char*>(wParam);
    if (m_input.GetSafeHwnd()) m_input.SetWindowText(text ? text : "");
    return 0;
}

LRESULT CGameChatView::OnChatSendFace(WPARAM wParam, LPARAM) {
    int number = static_cast<int>(wParam);
    SendFace(number);
    // The number is returned even if the send interval held the face back.
    return number;
}

LRESULT CGameChatView::OnTableReady(WPARAM, LPARAM) {
    ++m_tableReady;
    if (m_input.GetSafeHwnd()) ShowControl(&m_input, SW_SHOW);
    CGameApp* app = GetGameApp();
    if (app) {
        CSessionRoster& roster = app->GetRoster();
        std::string area = roster.GetAreaName(), room = roster.GetRoomName();
        // With hidden seating the welcome names the area and room but no table.
        if (HiddenSeating())
            AppendLine(Line(" 欢迎来到<s=180,c=%d,e=b>%s\r\n<> 您的位置：%s \r\n", kWelcomeColour, area.c_str(),
                            room.c_str()));
        else
            AppendLine(Line(" 欢迎来到<s=180,c=%d,e=b>%s\r\n<> 您的位置：%s 第%d桌\r\n", kWelcomeColour, area.c_str(),
                            room.c_str(), app->GetTableNo() + 1));
    }
    // With a main window of another type there is neither a position in the trace nor a notice
    // download.
    if (auto* frame = dynamic_cast<CGameFrameWnd*>(AfxGetMainWnd())) {
        // Where the input box is in the main window, for whoever drives the client from outside.
        if (m_input.GetSafeHwnd()) {
            CRect box, main;
            m_input.GetWindowRect(&box);
            frame->GetWindowRect(&main);
            // Both rectangles are in screen coordinates, so the difference is relative to the
            // window's corner: a centre at 500, 700 in a window at 100, 200 gives 400, 500.
            Trace("chat-input x=%d y=%d", box.CenterPoint().x - main.left, box.CenterPoint().y - main.top);
        }
        frame->StartNoticeDownload();
    }
    return 0;
}

// ---- Links

BOOL CGameChatView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header || header->idFrom != static_cast<UINT_PTR>(m_displayId) || header->code != EN_LINK)
        return CGameFormView::OnNotify(wParam, lParam, result);
    const auto* link = reinterpret_cast<const ENLINK*>(lParam);
    if (result) *result = 0;
    if (link->msg == WM_LBUTTONDOWN) {
        long start = 0, end = 0;
        // The selection is remembered and put back around the reading of the link's text, so the
        // user's marking is kept.
        m_display.GetSel(start, end);
        CString text;
        m_display.GetTextRange(link->chrg.cpMin, link->chrg.cpMax, text);
        m_display.SetSel(start, end);
        m_display.HideSelection(TRUE, FALSE);
        // The text is a local CString, which is enough because SendMessage returns before it is
        // destroyed.
        SendMessage(WM_CHAT_LINK, reinterpret_cast<WPARAM>(static_cast<LPCSTR>(text)), link->chrg.cpMin);
        // For EN_LINK a nonzero result keeps the control from handling the mouse message itself.
        if (result) *result = 1;
        return TRUE;
    }
    if (link->msg == WM_LBUTTONUP) {
        if (result) *result = 1;
        CGameFormView::OnNotify(wParam, lParam, result);
        // Set again because the base class may have overwritten it.
        if (result) *result = 1;
        return TRUE;
    }
    return CGameFormView::OnNotify(wParam, lParam, result);
}

void CGameChatView::OpenLinkTarget(const std::string& target, BOOL sign) {
    std::string address = TrimBlanks(target);
    if (address.empty()) return;
    // A bare path is no web address; a target without a scheme is a host's.
    if (address[0] == '/' || address[0] == '\\' || address[0] == '.' || address[0] == '~') {
        Trace("a link to a path was not opened");
        return;
    }
    if (!HasScheme(address)) address = "http://" + address;
    if (!IsWebUrl(address.c_str())) {
        Trace("a link that is not a web address was not opened");
        return;
    }
    CGameApp* app = GetGameApp();
    if (!app) return;
    CWaitCursor wait;
    app->OpenUrl(address.c_str(), sign);
}

LRESULT CGameChatView::OnChatLink(WPARAM wParam, LPARAM) {
    // A mouse capture left from the press would hold back clicks meant for other windows once the
    // address opens.
    ReleaseCapture();
    const char* text = reinterpret_cast<const char*>(wParam);
    if (!text) return 0;
    int sign = 0;
    std::string target = static_cast<LPCSTR>(m_display.GetLinkTarget(text, &sign));
    // A link without a stored target is its own address, as with one detected in plain text.
    if (target.empty()) target = text;
    OpenLinkTarget(target, sign);
    return 0;
}

// ---- Names

std::string CGameChatView::UserName(int userId) {
    CGameApp* app = GetGameApp();
    return app ? app->GetRoster().GetUserName(userId) : std::string();
}

bool CGameChatView::HiddenSeating() {
    CGameApp* app = GetGameApp();
    // An onlooker sees the seating even in an anonymous room, and without an app nothing counts as
    // hidden.
    return app && app->GetRoster().IsAnonymousRoom() && !app->IsOnlooker();
}
