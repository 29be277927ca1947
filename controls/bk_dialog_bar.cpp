/*
 * Paints the bar's background during WM_ERASEBKGND from state that the setters only store.
 * SetBitmap records a bitmap with its size, SetMode a placement and SetBkColor the fallback
 * colour; nothing is drawn until the next erase reads them. OnEraseBkgnd then picks colour or
 * bitmap and leaves the placement arithmetic to PlaceBitmap. Separately, OnCreate posts a message
 * that brings control back to OnBarCreated, where derived classes get their start-up hook.
 */
#include "controls/bk_dialog_bar.h"

#include "platform/afx/dc.h"

IMPLEMENT_DYNAMIC(CBkDialogBar, CDialogBar)

BEGIN_MESSAGE_MAP(CBkDialogBar, CDialogBar)
    ON_MESSAGE(WM_BAR_CREATED, OnBarCreated)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {
constexpr int kFaceRows = 2;
}

CBkDialogBar::CBkDialogBar() : m_bkColor(::GetSysColor(COLOR_BTNFACE)) {
    Init();
}

CBkDialogBar::~CBkDialogBar() {
    ClearBitmap(1);
}

void CBkDialogBar::Init() {
    m_bkColor = ::GetSysColor(COLOR_BTNFACE);
    m_bitmap = nullptr;
    m_bitmapWidth = m_bitmapHeight = 0;
    m_mode = 0;
}

int CBkDialogBar::SetMode(BYTE mode, int repaint) {
    if (mode >= kModeCount) return 2;
    m_mode = mode;
    // The setters also work before the window exists: the value is kept and the first erase uses
    // it.
    if (repaint == 1 && GetSafeHwnd()) Invalidate(TRUE);
    return 0;
}

void CBkDialogBar::SetBkColor(COLORREF color, int repaint) {
    m_bkColor = color;
    if (repaint == 1 && GetSafeHwnd()) Invalidate(TRUE);
}

void CBkDialogBar::SetBitmap(HBITMAP bitmap, int repaint) {
    // Setting the handle already held must not delete it, since it is stored again on the next
    // line.
    if (bitmap != m_bitmap) ClearBitmap(1);
    m_bitmap = bitmap;
    BITMAP info{};
    // An unreadable or empty bitmap gets size 0 x 0, which makes OnEraseBkgnd fall back to the
    // colour. The handle is still held and deleted later.
    if (bitmap && ::GetObject(bitmap, sizeof(info), &info) != 0 && info.bmWidth > 0 && info.bmHeight > 0) {
        m_bitmapWidth = static_cast<UINT>(info.bmWidth);
        m_bitmapHeight = static_cast<UINT>(info.bmHeight);
    } else {
        m_bitmapWidth = m_bitmapHeight = 0;
    }
    if (repaint == 1 && GetSafeHwnd()) Invalidate(TRUE);
}

void CBkDialogBar::ClearBitmap(int deleteIt) {
    // With any value but 1 the handle is dropped undeleted, so it is then the caller's to delete.
    if (deleteIt == 1 && m_bitmap) ::DeleteObject(m_bitmap);
    m_bitmap = nullptr;
    m_bitmapWidth = m_bitmapHeight = 0;
}

int CBkDialogBar::OnCreate(LPCREATESTRUCT cs) {
    if (CDialogBar::OnCreate(cs) == -1) return -1;
    // The hook runs once the creation call has returned and the template's controls exist.
    PostMessage(WM_BAR_CREATED, 0, 0);
    return 0;
}

LRESULT CBkDialogBar::OnBarCreated(WPARAM, LPARAM) {
    if (m_afterCreateRun) return 0;
    m_afterCreateRun = true;
    // Control values go out through DoDataExchange first, so AfterCreate finds them filled.
    UpdateData(FALSE);
    AfterCreate();
    return 0;
}

void CBkDialogBar::OnSize(UINT type, int cx, int cy) {
    CDialogBar::OnSize(type, cx, cy);
}

void CBkDialogBar::PlaceBitmap(CDC* target, CDC* source, int W, int H) const {
    // Signed: a bitmap larger than the bar is cut, not wrapped around.
    const int w = static_cast<int>(m_bitmapWidth), h = static_cast<int>(m_bitmapHeight);
    // A zero step would keep the tiling loops below from ending.
    if (w <= 0 || h <= 0) return;
    auto put = [&](int x, int y) { target->BitBlt(x, y, w, h, source, 0, 0, SRCCOPY); };
    auto row = [&](int y) {
        for (int x = 0; x < W; x += w) put(x, y);
    };
    auto column = [&](int x) {
        for (int y = 0; y < H; y += h) put(x, y);
    };
    switch (m_mode) {
        case kTile:
            for (int y = 0; y < H; y += h) row(y);
            break;
        // A bitmap 300 wide in a bar 200 wide goes to x = -50, so its middle 200 columns show.
        case kCentre: put((W - w) / 2, (H - h) / 2); break;
        case kStretch: target->StretchBlt(0, 0, W, H, source, 0, 0, w, h, SRCCOPY); break;
        case kTileTop: row(0); break;
        case kTileBottom: row(H - h); break;
        case kTileLeft: column(0); break;
        case kTileRight: column(W - w); break;
        case kTopLeft: put(0, 0); break;
        case kTopRight: put(W - w, 0); break;
        case kTopCentre: put((W - w) / 2, 0); break;
        case kBottomLeft: put(0, H - h); break;
        case kBottomRight: put(W - w, H - h); break;
        case kBottomCentre: put((W - w) / 2, H - h); break;
        default: break;
    }
}

BOOL CBkDialogBar::OnEraseBkgnd(CDC* dc) {
    if (!dc) return TRUE;
    CRect client;
    GetClientRect(&client);
    const int W = client.Width(), H = client.Height();
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    if (!m_bitmap || m_bitmapWidth == 0 || m_bitmapHeight == 0) {
        dc->FillSolidRect(0, 0, W, H - kFaceRows, m_bkColor);
    } else if (W > 0 && H > 0) {
        CDC image, source;
        CBitmap offscreen;
        // Tiles are put together off-screen and reach the bar in one copy, so the single steps are
        // not seen.
        if (image.CreateCompatibleDC(dc) && source.CreateCompatibleDC(dc) &&
            offscreen.CreateCompatibleBitmap(dc, W, H)) {
            CBitmap* oldImage = image.SelectObject(&offscreen);
            HGDIOBJ oldSource = source.SelectObject(static_cast<HGDIOBJ>(m_bitmap));
            image.FillSolidRect(0, 0, W, H, dc->GetBkColor());
            PlaceBitmap(&image, &source, W, H);
            dc->BitBlt(0, 0, W, H, &image, 0, 0, SRCCOPY);
            // A bitmap can be selected into one DC at a time; m_bitmap has to be free again for
            // the next erase.
            source.SelectObject(oldSource);
            image.SelectObject(oldImage);
        }
    }
    // Drawn last, so it covers the bitmap's lowest rows: at H = 40 these are rows 38 and 39.
    dc->FillSolidRect(0, H - kFaceRows, W, kFaceRows, face);
    DrawOverBackground(dc);
    return TRUE;
}
