/*
 * Runs a strip of four skinned buttons whose clicks are passed on to the frame. The buttons are
 * subclassed when the form is initialised, and until that has worked for all of them no layout
 * takes place. LoadSkin fetches pictures and button sizes, and both it and WM_SIZE end in Layout,
 * which moves the buttons to the places LayoutButtons computes. Painting happens entirely in the
 * background erase, from the bitmaps LoadSkin stored.
 */
#include "panes/operate_view.h"

#include "app/draw.h"
#include "app/game_app.h"
#include "app/mavo_skin_manager.h"
#include "platform/afx/frame_wnd.h"
#include "platform/skin/skin.h"
#include "res/frame_dialogs.h"
#include "res/operate_dialogs.h"

namespace {

// Index order is the order from left to right, since LayoutButtons places button k by its index.
constexpr int kButtonIds[COperateView::kButtons] = {IDC_OPERATE_RULES, IDC_OPERATE_SETTINGS, IDC_OPERATE_RESERVED,
                                                    IDC_OPERATE_CLOSE};
constexpr COLORREF kDefaultTableColor = RGB(0, 64, 0);
constexpr COLORREF kCornerKey = RGB(255, 0, 255);

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    // GetObject returns the bytes it wrote, so a null or non-bitmap handle ends as 0 x 0, which
    // PaintBackground takes as no corner picture.
    if (!bitmap || GetObject(bitmap, sizeof info, &info) != sizeof info) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

}  // namespace

IMPLEMENT_DYNCREATE(COperateView, CGameFormView)

BEGIN_MESSAGE_MAP(COperateView, CGameFormView)
    ON_MESSAGE(WM_INITDIALOG, OnInitForm)
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_MESSAGE(WM_TABLE_READY, OnTableReady)
END_MESSAGE_MAP()

COperateView::COperateView() : COperateView(IDD_OPERATE_VIEW) {}

COperateView::COperateView(UINT templateId) : CGameFormView(templateId) {
    LOGFONT font{};
    // Negative asks for a character height of 16 units; a positive value would mean the cell
    // height.
    font.lfHeight = -16;
    font.lfWeight = FW_BOLD;
    font.lfCharSet = GB2312_CHARSET;
    strncpy(font.lfFaceName, "楷体_GB2312", sizeof font.lfFaceName - 1);
    m_boldFont.CreateFontIndirect(&font);
}

COperateView::~COperateView() = default;

void COperateView::LayoutButtons(int w, int h, int bw, int bh, RECT out[kButtons]) {
    // With w = 300 and bw = 56 the gap is 76 / 5 = 15, so the buttons start at 15, 86, 157 and
    // 228. The last ends at 284, and the division's remainder widens the right margin to 16.
    const int gap = (w - kButtons * bw) / (kButtons + 1);
    const int top = (h - bh) / 2;
    for (int k = 0; k < kButtons; ++k) {
        const int x = gap * (k + 1) + bw * k;
        out[k] = RECT{x, top, x + bw, top + bh};
    }
}

LRESULT COperateView::OnInitForm(WPARAM wParam, LPARAM lParam) {
    for (int k = 0; k < kButtons; ++k) {
        // A control missing from the template is skipped, which leaves its CButton without a
        // window and makes HasButtons false.
        if (!m_buttons[k].SubclassDlgItem(kButtonIds[k], this)) continue;
        if (m_boldFont.GetSafeHandle()) m_buttons[k].SetFont(&m_boldFont, FALSE);
    }
    return CGameFormView::HandleInitDialog(wParam, lParam);
}

bool COperateView::HasButtons() const {
    for (const CButton& button : m_buttons)
        if (!button.GetSafeHwnd()) return false;
    return true;
}

void COperateView::Layout(int w, int h) {
    // WM_SIZE can arrive before the form is initialised, when there are no button windows to move
    // yet.
    if (!HasButtons() || w == 0) return;
    RECT places[kButtons];
    LayoutButtons(w, h, m_buttonWidth, m_buttonHeight, places);
    for (int k = 0; k < kButtons; ++k)
        m_buttons[k].MoveWindow(places[k].left, places[k].top, places[k].right - places[k].left,
                                places[k].bottom - places[k].top, TRUE);
}

void COperateView::LoadSkin() {
    m_background = skinppGetBitmapRes("OperateBK");
    m_corner = skinppGetBitmapRes("CornerRightTop");
    CGameApp* app = GetApp();
    CSkinManager* skins = app ? app->GetSkinManager() : nullptr;
    if (skins) {
        const int width = skins->GetButtonWidth(), height = skins->GetButtonHeight();
        // A skin without button sizes keeps the buttons usable.
        m_buttonWidth = width > 0 ? width : kDefaultButtonWidth;
        m_buttonHeight = height > 0 ? height : kDefaultButtonHeight;
        // Another kind of skin manager has no such metrics, and the two members keep their present
        // values.
        if (auto* game = dynamic_cast<CMavoSkinManager*>(skins)) {
            m_buttonTopOffset = game->GetButtonTopOffset();
            m_buttonInterval = game->GetButtonInterval();
        }
    }
    // Without a window the sizes are only stored, and the first WM_SIZE uses them.
    if (!GetSafeHwnd()) return;
    // A pane that already has its size gets the new button size now, not at the next WM_SIZE.
    CRect client;
    GetClientRect(&client);
    Layout(client.Width(), client.Height());
    Invalidate(TRUE);
}

COLORREF COperateView::GetFillColor() {
    CGameApp* app = GetApp();
    CSkinManager* skins = app ? app->GetSkinManager() : nullptr;
    return skins ? skins->GetColor("CommColors", "TableColor", kDefaultTableColor) : kDefaultTableColor;
}

void COperateView::PaintBackground(CDC* dc) {
    if (!dc) return;
    CRect client;
    GetClientRect(&client);
    TileBitmap(dc->GetSafeHdc(), client, m_background, GetFillColor());
    const SIZE corner = BitmapSize(m_corner);
    if (corner.cx <= 0 || corner.cy <= 0) return;
    HDC source = CreateCompatibleDC(dc->GetSafeHdc());
    HGDIOBJ old = SelectObject(source, m_corner);
    DrawTransparent(dc->GetSafeHdc(), client.right - 5, 0, corner.cx, corner.cy, source, 0, 0, kCornerKey);
    // The skin's bitmap must leave the DC before the DC goes, because a bitmap can be selected
    // into only one DC at a time.
    SelectObject(source, old);
    DeleteDC(source);
}

BOOL COperateView::OnEraseBkgnd(CDC* dc) {
    PaintBackground(dc);
    // Tells Windows the background is done, so it does not erase again when painting begins.
    return TRUE;
}

void COperateView::OnDraw(CDC*) {}

void COperateView::OnSize(UINT type, int cx, int cy) {
    CGameFormView::OnSize(type, cx, cy);
    // The corner hangs on the right edge, so a resize has to repaint the whole pane and not just
    // the newly uncovered strip.
    if (GetSafeHwnd()) Invalidate(TRUE);
    Layout(cx, cy);
}

LRESULT COperateView::OnTableReady(WPARAM, LPARAM) {
    return 0;
}

BOOL COperateView::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    // The range test needs the button ids to be numbered without foreign ids between the rules and
    // the close button.
    if (HIWORD(wParam) == BN_CLICKED && id >= IDC_OPERATE_RULES && id <= IDC_OPERATE_CLOSE) {
        // Posted: the close command may end the frame, and this pane with it.
        CWnd* frame = GetParentFrame();
        if (!frame) frame = AfxGetMainWnd();
        if (frame && frame->GetSafeHwnd()) frame->PostMessage(WM_COMMAND, static_cast<WPARAM>(id), 0);
        return TRUE;
    }
    return CGameFormView::OnCommand(wParam, lParam);
}
