/*
 * Paints the outcome of a hand into a shaped 217x334 window and handles its close button, dragging
 * and countdown. The window must be created before ShowAt has an effect; OnInitDialog then
 * prepares the shape, font and pictures, and painting reads m_data directly. SetData and
 * SetCountdown repaint nothing themselves, so their values belong in place before ShowAt. A click
 * on the button and an expired countdown both end in CloseByItself, which arms a timer on the
 * owner and destroys the window through ClosePanel. m_shown ties these together: ShowAt, Tick and
 * ClosePanel test it first.
 */
#include "table/result_dlg.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/draw.h"
#include "app/game_app.h"
#include "app/round_state.h"
#include "app/sounds.h"
#include "platform/skin/skin.h"
#include "res/result_dialog.h"

namespace {

constexpr int kWidth = 217;
constexpr int kHeight = 334;
constexpr int kButtonWidth = 62;
constexpr int kButtonHeight = 28;
// A COLORREF holds blue in its high byte: 0x435933 is red 0x33, green 0x59, blue 0x43, a dark
// green. Likewise kText is red 255, green 255, blue 0x16, a yellow.
constexpr COLORREF kBackground = 0x435933;
constexpr COLORREF kText = 0x16FFFF;
constexpr COLORREF kOwnText = 0x60A4F4;
constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr int kLeft = 35;

// Corners cut, and a small notch on both sides at y 43..45.
constexpr POINT kOutline[14] = {{0, 8},    {8, 0},     {209, 0},   {217, 8},  {217, 43}, {215, 44}, {217, 45},
                                {217, 328}, {211, 334}, {6, 334},   {0, 328}, {0, 45},   {2, 44},   {0, 43}};

// The format attribute lets the compiler check the arguments, which matters for the mix of %d and
// %lld below. A result beyond 255 bytes is cut.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// A chair's name of the block, read within its 32 bytes.
std::string ChairName(const RESULT_PANEL_DATA& data, int chair) {
    // A chair outside 0..3 gives an empty text; DrawContents relies on it and passes -1 for an
    // unknown banker.
    if (chair < 0 || chair > 3) return std::string();
    return std::string(data.names[chair], strnlen(data.names[chair], sizeof data.names[chair]));
}

std::string ChairLevel(const RESULT_PANEL_DATA& data, int chair) {
    if (chair < 0 || chair > 3) return std::string();
    return CRoundState::LevelName(data.levels[chair]);
}

}  // namespace

BEGIN_MESSAGE_MAP(CResultDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CResultDlg::CResultDlg(CWnd* owner) : CDialog(IDD_RESULT_PANEL, owner) {
    // m_data has no initializer of its own, so a panel drawn before SetData would otherwise read
    // indeterminate values.
    ClearData();
}

CResultDlg::~CResultDlg() {
    // A window that ClosePanel has not destroyed, such as one created but never shown, goes here.
    if (m_hWnd) DestroyWindow();
}

BOOL CResultDlg::Create(CWnd* parent) {
    return CDialog::Create(IDD_RESULT_PANEL, parent);
}

void CResultDlg::SetData(const RESULT_PANEL_DATA& data) {
    ClearData();
    memcpy(&m_data, &data, sizeof m_data);
}

void CResultDlg::ClearData() {
    // Zeroes make a valid block: endReason 0 draws as a void hand with no points and zero scores.
    memset(&m_data, 0, sizeof m_data);
}

RECT CResultDlg::GetClientArea() {
    return RECT{0, 0, kWidth, kHeight};
}

const POINT* CResultDlg::GetOutline(int* count) {
    if (count) *count = 14;
    return kOutline;
}

RECT CResultDlg::GetCloseRect() {
    // Right and bottom are exclusive: the button covers x 77..138 and y 296..323, where PtInRect
    // hits it too.
    return RECT{77, 296, 77 + kButtonWidth, 296 + kButtonHeight};
}

RECT CResultDlg::GetCountdownRect() {
    return RECT{177, 301, 197, 321};
}

BOOL CResultDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SkinControlHidden(m_hWnd);
    // The window owns the region from here on.
    SetWindowRgn(m_hWnd, ::CreatePolygonRgn(kOutline, 14, ALTERNATE), TRUE);
    CreateFonts();
    m_background = skinppGetBitmapRes("jieguot");
    m_closeButton = skinppGetBitmapRes("guanbi");
    // The brush is made once per object; DrawPanel repeats the test because it can run on a panel
    // that had no OnInitDialog.
    if (!m_brush.m_hObject) m_brush.CreateSolidBrush(kBackground);
    return TRUE;
}

void CResultDlg::CreateFonts() {
    // The font belongs to the object, not the window, so a second window of the same panel reuses
    // it.
    if (m_font.m_hObject) return;
    m_font.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "宋体");
}

BOOL CResultDlg::PreTranslateMessage(MSG* msg) {
    // Enter goes to the window as a plain key, never through the dialog keys.
    bool key = msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR;
    // FALSE means not consumed: the message loop still translates and dispatches the key.
    if (key && msg->wParam == VK_RETURN) return FALSE;
    return CDialog::PreTranslateMessage(msg);
}

void CResultDlg::ShowAt(int x, int y, CWnd* owner) {
    if (m_shown || !m_hWnd) return;
    // The handle is kept, not the CWnd, so that CloseByItself can ask IsWindow whether the owner
    // still exists.
    m_owner = owner ? owner->GetSafeHwnd() : nullptr;
    m_buttonState = 0;
    m_pressed = FALSE;
    m_shown = TRUE;
    MoveWindow(x, y, kWidth, kHeight);
    ShowWindow(SW_SHOW);
    Invalidate(FALSE);
    // Paints at once instead of waiting for the queue to run empty.
    UpdateWindow();
}

// Zero is shown for one tick of its own: from 2, the calls lower it to 1, then to 0, and the third
// closes the panel.
void CResultDlg::Tick() {
    if (!m_shown || !m_hWnd || m_countdown < 0) return;
    if (m_countdown != 0) {
        --m_countdown;
        RECT r = GetCountdownRect();
        InvalidateRect(&r, FALSE);
        return;
    }
    CloseByItself();
}

void CResultDlg::ClosePanel() {
    if (!m_shown) return;
    // Cleared before the window goes, so a nested call during DestroyWindow returns at once; the
    // -1 stops Tick as well.
    m_shown = FALSE;
    m_countdown = -1;
    if (m_hWnd) DestroyWindow();
}

void CResultDlg::CloseByItself() {
    ShowWindow(SW_HIDE);
    // The timer is handled only after control is back in the message loop, so the owner can delete
    // the panel without pulling it from under a running mouse handler. It must be set before
    // ClosePanel, and the owner may already be gone.
    if (m_owner && ::IsWindow(m_owner)) ::SetTimer(m_owner, IDT_CLOSE_RESULT, 10, nullptr);
    ClosePanel();
}

// ---- Painting

BOOL CResultDlg::OnEraseBkgnd(CDC*) {
    // Claims the erasing as done: DrawPanel covers every pixel, and a separate erase would
    // flicker.
    return TRUE;
}

void CResultDlg::OnPaint() {
    CPaintDC dc(this);
    DrawPanel(&dc);
}

// Composes fill, background, button and texts in a memory bitmap and copies the result in one
// blit, so no half-drawn state shows. A missing picture is skipped and leaves the fill visible.
void CResultDlg::DrawPanel(CDC* dc) {
    RECT client = GetClientArea();
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(dc, kWidth, kHeight);
    CBitmap* oldCanvas = memory.SelectObject(&canvas);
    if (!m_brush.m_hObject) m_brush.CreateSolidBrush(kBackground);
    memory.FillRect(&client, &m_brush);

    CDC pictures;
    pictures.CreateCompatibleDC(dc);
    if (m_background) {
        HGDIOBJ old = ::SelectObject(pictures.GetSafeHdc(), m_background);
        DrawTransparent(memory.GetSafeHdc(), 0, 0, kWidth, kHeight, pictures.GetSafeHdc(), 0, 0, kKey);
        ::SelectObject(pictures.GetSafeHdc(), old);
    }
    if (m_closeButton) {
        RECT button = GetCloseRect();
        HGDIOBJ old = ::SelectObject(pictures.GetSafeHdc(), m_closeButton);
        // The state selects the frame: 3, under the mouse, starts at 3 x 62 = 186 in the picture.
        DrawTransparent(memory.GetSafeHdc(), button.left, button.top, kButtonWidth, kButtonHeight,
                        pictures.GetSafeHdc(), m_buttonState * kButtonWidth, 0, kKey);
        ::SelectObject(pictures.GetSafeHdc(), old);
    }
    DrawContents(&memory);
    dc->BitBlt(0, 0, kWidth, kHeight, &memory, 0, 0, SRCCOPY);
    // canvas is destroyed before memory, in reverse order of declaration, and GDI does not delete
    // a bitmap still selected into a DC.
    memory.SelectObject(oldCanvas);
}

void CResultDlg::DrawLine(CDC* dc, int x, int y, const char* text, COLORREF color) {
    size_t length = strlen(text);
    // A line's own line break is not drawn.
    if (length >= 2 && text[length - 2] == '\r' && text[length - 1] == '\n') length -= 2;
    PutText(dc, x, y, text, static_cast<int>(length), color);
}

void CResultDlg::PutText(CDC* dc, int x, int y, const char* text, int length, COLORREF color) {
    dc->SetTextColor(color);
    dc->TextOut(x, y, text, length);
}

// Stacks the lines from the top, 17 pixels apart within a block, so optional lines push the rest
// down. Example, a played hand with bottom points and no failed throw: card points at 60, bottom
// at 77, total at 94, next hand at 119, 136 and 153, hence next = 170. Without level drops or
// bonus line, the scores' heading stands at 178 and the chairs at 195, 212, 229 and 246.
void CResultDlg::DrawContents(CDC* dc) {
    const RESULT_PANEL_DATA& d = m_data;
    CFont* oldFont = m_font.m_hObject ? dc->SelectObject(&m_font) : nullptr;
    int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF oldColor = dc->GetTextColor();
    const bool played = d.endReason != 0;
    const bool roundsDone = d.completedRounds >= 1;
    // Products in 64 bits: the block's ints come from the server.
    const long long bottom = static_cast<long long>(d.bottomPoints) * d.bottomMultiplier;

    int y = 60;
    if (played) {
        // attackerPoints includes the bottom and the throws, so the card points are what remains:
        // 95 with a bottom of 10 x 2 and a balance of 5 leaves 70. The 64-bit bottom widens the
        // subtraction to fit %lld.
        DrawLine(dc, kLeft, y, Printf("闲家牌面得分：%lld", d.attackerPoints - bottom - d.throwBalance).c_str(), kText);
        y = 77;
    }
    if (d.bottomPoints != 0 && played && !roundsDone) {
        DrawLine(dc, kLeft, y,
                 Printf("闲家扣底得分：%d×%d=%lld\r\n", d.bottomPoints, d.bottomMultiplier, bottom).c_str(), kText);
        y += 17;
    }
    if (d.throwBalance != 0) {
        DrawLine(dc, kLeft, y, Printf("甩牌失败得分：%d\r\n", d.throwBalance).c_str(), kText);
        y += 17;
    }
    if (played)
        DrawLine(dc, kLeft, y, Printf("闲家总得分：%d", d.attackerPoints).c_str(), kText);
    else
        DrawLine(dc, kLeft, y, "无人叫主：流局", kText);

    int base;
    if (played && !roundsDone) {
        // An unknown next banker leaves the name and both levels blank.
        int banker = d.nextBanker >= 0 && d.nextBanker <= 3 ? d.nextBanker : -1;
        // The next chair round the table is on the other side, since partners sit opposite: banker
        // 3 gives chair 0.
        int other = banker >= 0 ? (banker + 1) % 4 : -1;
        DrawLine(dc, kLeft, y + 25, "下一局：", kText);
        DrawLine(dc, kLeft, y + 42, ("庄：" + ChairName(d, banker)).c_str(), kText);
        DrawLine(dc, kLeft, y + 59, ("庄打：" + ChairLevel(d, banker)).c_str(), kText);
        // Shares its row with the banker's level, so base does not move for it.
        DrawLine(dc, 111, y + 59, ("闲打：" + ChairLevel(d, other)).c_str(), kText);
        base = y + 59;
    } else {
        DrawLine(dc, kLeft, y + 25, "下一局：重新抢庄", kText);
        // With no banker settled, a single level is shown, read from chair 0.
        DrawLine(dc, kLeft, y + 42, ("打：" + ChairLevel(d, 0)).c_str(), kText);
        base = y + 42;
    }

    // base is the last row used by either branch; what follows needs no knowledge of which one
    // ran.
    int next = base + 17;
    if (played) {
        if (d.bankerLevelDrop != 0) {
            DrawLine(dc, kLeft, next, Printf("庄家退%d 级", d.bankerLevelDrop).c_str(), kText);
            next = base + 34;
        }
        if (d.attackerLevelDrop != 0) {
            DrawLine(dc, kLeft, next, Printf("闲家退%d 级", d.attackerLevelDrop).c_str(), kText);
            next += 17;
        }
    }
    bool anyScore = d.scores[0] || d.scores[1] || d.scores[2] || d.scores[3];
    if ((!played || roundsDone) && (d.attackerPoints != 0 || anyScore)) {
        DrawLine(dc, kLeft, next, "庄家打过A奖励5分", kText);
        next += 17;
    }

    DrawLine(dc, kLeft, next + 8, "总输赢积分：", kText);
    CGameApp* app = GetGameApp();
    // Without an application the chair is -1, which matches no row, and the names stay empty.
    int ownChair = app ? app->GetRoster().GetChairNo() : -1;
    for (int chair = 0; chair < 4; ++chair) {
        std::string name = app ? app->GetRoster().GetChairUserName(chair) : std::string();
        DrawLine(dc, kLeft, next + 25 + 17 * chair, Printf("%s：%d分", name.c_str(), d.scores[chair]).c_str(),
                 chair == ownChair ? kOwnText : kText);
    }
    if (m_countdown >= 0) {
        RECT r = GetCountdownRect();
        DrawLine(dc, r.left, r.top, Printf("%d", m_countdown).c_str(), kText);
    }

    // The caller's DC gets its colour, mode and font back; the font above all, since m_font must
    // not stay selected when it is deleted.
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
    if (oldFont) dc->SelectObject(oldFont);
}

// ---- Mouse

void CResultDlg::OnMouseMove(UINT, CPoint point) {
    RECT button = GetCloseRect();
    bool over = CRect(button).PtInRect(point);
    // Only state 0 turns into 3, so moving within a pressed button keeps the pressed frame and the
    // sound plays once per entry. Leaving resets the frame but not m_pressed: coming back and
    // releasing still closes.
    if (over && m_buttonState == 0) {
        m_buttonState = 3;
        InvalidateRect(&button, FALSE);
        PlaySoundRes(IDSND_CLICK);
    } else if (!over && m_buttonState != 0) {
        m_buttonState = 0;
        InvalidateRect(&button, FALSE);
    }
}

void CResultDlg::OnLButtonDown(UINT, CPoint point) {
    RECT button = GetCloseRect();
    if (CRect(button).PtInRect(point)) {
        m_pressed = TRUE;
        m_buttonState = 1;
        InvalidateRect(&button, FALSE);
        PlaySoundRes(IDSND_CLICK);
        return;
    }
    // Anywhere else the panel is dragged, as by a caption.
    POINT screen = point;
    ClientToScreen(&screen);
    // A caption press makes the default window procedure start its move loop; that message carries
    // screen coordinates, hence the conversion.
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
}

void CResultDlg::OnLButtonUp(UINT, CPoint point) {
    RECT button = GetCloseRect();
    // Both press and release must fall on the button; a release elsewhere cancels the press.
    if (CRect(button).PtInRect(point) && m_pressed) {
        m_pressed = FALSE;
        PlaySoundRes(IDSND_CLICK);
        // The window no longer exists after this call, so nothing may follow that uses it.
        CloseByItself();
        return;
    }
    m_pressed = FALSE;
}
