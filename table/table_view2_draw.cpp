// The score panel's painting: the tab strip, then the page of the current tab.
#include <cstdio>
#include <cstring>

#include "app/draw.h"
#include "platform/skin/skin.h"
#include "table/skin_files.h"
#include "table/table_view.h"
#include "table/table_view2.h"

namespace {

// Paints the score panel from an off-screen bitmap. OnDraw fills the tab strip and copies it to
// the window first, then either places a child window over the page or paints the page itself and
// copies the whole bitmap. The current tab picks the branch, and each branch hides the child
// windows that do not belong to it before it shows its own. The points page draws the background,
// then the cards, then the sum, so each layer covers the one before.
constexpr COLORREF kSumTextColor = 0x00FFFF;
constexpr COLORREF kTabTextColor = RGB(255, 255, 255);

// Measures with the font selected for the call only and puts the old one back, so the DC leaves as
// it came. The height is written only when the caller passes a pointer.
int TextWidth(HDC dc, HFONT font, const char* text, int* height = nullptr) {
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32(dc, text, static_cast<int>(strlen(text)), &size);
    SelectObject(dc, old);
    if (height) *height = size.cy;
    return size.cx;
}

// Moves a child to `rect` (only when it lies elsewhere, so a paint never starts another).
void Place(CWnd& child, const CRect& rect) {
    // GetWindowRect answers in screen coordinates while MoveWindow takes the parent's client
    // coordinates, so the rectangle is converted before the two are compared.
    CRect now;
    child.GetWindowRect(&now);
    if (CWnd* parent = child.GetParent()) parent->ScreenToClient(&now);
    if (now != rect) child.MoveWindow(rect.left, rect.top, rect.Width(), rect.Height());
}

}  // namespace

void CTableView2::DrawTab(CDC* dc, int i, COLORREF colour, HFONT font) {
    HDC hdc = dc->GetSafeHdc();
    std::vector<POINT> outline = GetTabOutline(i);
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ oldBrush = SelectObject(hdc, brush);
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    Polygon(hdc, outline.data(), static_cast<int>(outline.size()));
    // Pen and brush go back before DeleteObject, because a brush still selected into a DC cannot
    // be deleted. The stock pen needs no deletion.
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    DeleteObject(brush);
    const int x = GetTabLeft(i);
    // The caption is centred in the tab's plain box over the full strip height, not in the
    // polygon. DT_NOPREFIX keeps an ampersand in a caption as a character.
    RECT box{x, 0, x + GetTabWidth(i), m_stripHeight};
    HGDIOBJ oldFont = SelectObject(hdc, font);
    const int oldMode = SetBkMode(hdc, TRANSPARENT);
    const COLORREF oldColour = ::SetTextColor(hdc, kTabTextColor);
    DrawText(hdc, m_tabCaptions[i].c_str(), -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::SetTextColor(hdc, oldColour);
    SetBkMode(hdc, oldMode);
    SelectObject(hdc, oldFont);
}

void CTableView2::DrawTabs(CDC* dc) {
    const int n = GetTabCount();
    // The others first, away from the current one's side; the current one last, over its neighbours.
    for (int k = 0; k < n; ++k) {
        // Tabs overlap, so the drawing order decides which edge stays visible. With three tabs the
        // order is 2, 1, 0 when the advert tab is current and 0, 1, 2 otherwise, each time leaving
        // out the current one.
        const int i = currentTab == kTabAdvert ? n - 1 - k : k;
        if (i != currentTab) DrawTab(dc, i, kOtherTabColor, m_tabFont);
    }
    // The range test matters because DrawTab indexes the captions with this value. With no valid
    // current tab, all tabs stay in the other colour.
    if (currentTab >= 0 && currentTab < n) DrawTab(dc, currentTab, kCurrentTabColor, m_tabBoldFont);
}

// Draws the number in bold between two smaller characters, in a box fitted to the bottom right
// corner of the client area.
void CTableView2::DrawSumBox(CDC* dc, int sum) {
    HDC hdc = dc->GetSafeHdc();
    char number[16];
    snprintf(number, sizeof number, "%d", sum);
    int numberHeight = 0, normalHeight = 0;
    const int numberWidth = TextWidth(hdc, m_boldFont, number, &numberHeight);
    const int first = TextWidth(hdc, m_normalFont, "共", &normalHeight);
    const int both = TextWidth(hdc, m_normalFont, "共分");
    // The 4 is a margin of two pixels on each side. With small characters 16 wide each and a
    // number 24 wide, the box is 60 wide: the texts start at 2, 18 and 42 and end at 58.
    const int w = both + numberWidth + 4, h = numberHeight;
    CRect client;
    GetClientRect(&client);
    CRect box(client.right - w, client.bottom - h, client.right, client.bottom);
    CTableView* view = TableView();
    dc->FillSolidRect(&box, view ? view->GetBackgroundColor() : TableColor());
    const int oldMode = SetBkMode(hdc, TRANSPARENT);
    const COLORREF oldColour = ::SetTextColor(hdc, kSumTextColor);
    // The two characters sit on the number's baseline area, at the bottom of the box.
    const int smallY = box.bottom - normalHeight;
    int x = box.left + 2;
    // Only this first SelectObject result is kept, since it is the font the DC came with; the
    // later ones would return this function's own fonts.
    HGDIOBJ oldFont = SelectObject(hdc, m_normalFont.GetSafeHandle());
    TextOut(hdc, x, smallY, "共", static_cast<int>(strlen("共")));
    x += first;
    SelectObject(hdc, m_boldFont.GetSafeHandle());
    TextOut(hdc, x, box.top, number, static_cast<int>(strlen(number)));
    x += numberWidth;
    SelectObject(hdc, m_normalFont.GetSafeHandle());
    TextOut(hdc, x, smallY, "分", static_cast<int>(strlen("分")));
    SelectObject(hdc, oldFont);
    ::SetTextColor(hdc, oldColour);
    SetBkMode(hdc, oldMode);
}

void CTableView2::DrawPointsPage(CDC* dc, const CRect& page) {
    CTableView* view = TableView();
    HDC hdc = dc->GetSafeHdc();
    if (page.Height() > 399) {
        // The cloth is loaded on the first tall page and kept in the member. While loading fails,
        // each paint tries again and falls back to the plain table colour.
        if (!m_cloth.IsValid()) m_cloth.Load((ProgramSkinFolder() + "TableCloth.bmp").c_str(), CXIMAGE_FORMAT_BMP);
        if (!m_cloth.IsValid() || !m_cloth.Draw(hdc, page)) dc->FillSolidRect(&page, TableColor());
    } else if (view) {
        view->TileBackground(dc, page);
    } else {
        dc->FillSolidRect(&page, TableColor());
    }
    if (view) {
        CCardBoard& board = view->GetBoard();
        HDC source = CreateCompatibleDC(hdc);
        HDC mask = CreateCompatibleDC(hdc);
        HGDIOBJ oldMask = SelectObject(mask, board.GetFaceMask());
        // Row by row, each overlapping the one above.
        for (const POINT_SLOT& slot : m_pointSlots) {
            if (!slot.present) continue;
            // The faces belong to the card board and are only borrowed here, so nothing deletes
            // them. A slot without a face is skipped.
            HBITMAP face = board.GetFaceBitmap(slot.card);
            if (!face) continue;
            HGDIOBJ oldSource = SelectObject(source, face);
            if (board.GetFaceMask())
                DrawTransparentMasked(hdc, slot.x, slot.y, kCardWidth, kCardHeight, source, mask, 0, 0, 0xFFFF00);
            else
                BitBlt(hdc, slot.x, slot.y, kCardWidth, kCardHeight, source, 0, 0, SRCCOPY);
            // The face leaves the source DC before the next slot, because a bitmap can be selected
            // into only one DC at a time and the DC is deleted below.
            SelectObject(source, oldSource);
        }
        SelectObject(mask, oldMask);
        DeleteDC(mask);
        DeleteDC(source);
    }
    // A sum of zero draws no box. The box comes last so that it lies over any card reaching into
    // the corner.
    if (int sum = SumPoints()) DrawSumBox(dc, sum);
}

void CTableView2::OnDraw(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    if (!dc || w <= 0 || h <= 0) return;
    // The fonts are made on the first paint, before DrawTabs or DrawSumBox can select them.
    if (!m_tabFont.GetSafeHandle()) CreateFonts();
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(dc, w, h);
    CBitmap* old = mem.SelectObject(&bitmap);

    CRect strip(0, 0, w, m_stripHeight);
    mem.FillSolidRect(&strip, kTabStripColor);
    DrawTabs(&mem);
    // The strip is copied by itself because the two branches with child windows never copy the
    // rest of the bitmap.
    dc->BitBlt(0, 0, w, m_stripHeight, &mem, 0, 0, SRCCOPY);

    const CRect page(0, m_stripHeight, w, h);
    switch (currentTab) {
        case kTabAdvert:
            // The child's own WS_VISIBLE bit is tested so that ShowControl runs only on a real
            // change, not on every paint.
            if (m_scoreList.GetSafeHwnd() && (m_scoreList.GetStyle() & WS_VISIBLE)) ShowControl(&m_scoreList, SW_HIDE);
            if (m_html.GetSafeHwnd()) {
                Place(m_html, page);
                if (!(m_html.GetStyle() & WS_VISIBLE)) ShowControl(&m_html, SW_SHOW);
            }
            break;
        case kTabScores:
            if (m_html.GetSafeHwnd() && (m_html.GetStyle() & WS_VISIBLE)) ShowControl(&m_html, SW_HIDE);
            if (m_scoreList.GetSafeHwnd()) {
                Place(m_scoreList, page);
                if (!(m_scoreList.GetStyle() & WS_VISIBLE)) ShowControl(&m_scoreList, SW_SHOW);
            }
            break;
        default:
            if (m_scoreList.GetSafeHwnd() && (m_scoreList.GetStyle() & WS_VISIBLE)) ShowControl(&m_scoreList, SW_HIDE);
            if (m_html.GetSafeHwnd() && (m_html.GetStyle() & WS_VISIBLE)) ShowControl(&m_html, SW_HIDE);
            if (currentTab == kTabPoints)
                DrawPointsPage(&mem, page);
            else
                mem.FillSolidRect(&page, TableColor());
            dc->BitBlt(0, 0, w, h, &mem, 0, 0, SRCCOPY);
            // The skin library gets the DC while the finished bitmap is still selected into it, so
            // this must stay ahead of the SelectObject that puts the old one back.
            skinppSetBackgroundDC(GetSafeHwnd(), mem.GetSafeHdc());
            break;
    }
    mem.SelectObject(old);

    // The page's ranking refresh runs after this paint, never inside it.
    if (currentTab == kTabAdvert && !m_rankingClickPosted && GetSafeHwnd()) {
        // The flag is set before posting, so further paints queue no second message while it stays
        // set.
        m_rankingClickPosted = TRUE;
        PostMessage(WM_CLICK_RANKING, 0, 0);
    }
}
