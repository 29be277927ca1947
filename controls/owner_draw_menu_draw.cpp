// Measuring and drawing the items of an owner-drawn menu in its two looks, with the glyphs and the
// disabled images.
#include <algorithm>
#include <vector>

#include "controls/buffer_dc.h"
#include "controls/owner_draw_menu.h"
#include "platform/afx/wnd.h"
#include "platform/base/utf16.h"

namespace {

// Answers the system's measure and draw requests, each of which carries a record's address as item
// data. Measuring turns the text, icon size and trailing images into a width and height. Drawing
// picks the classic or flat painter by comparing two system colours; both reduce the item state to
// the same set of positions and flags, then paint background, icon column and text in that order,
// since later steps cover earlier ones. Greyed images are first rendered to a bitmap, reduced to a
// shape and painted in system colours. Text is measured and drawn as GBK.
struct Geometry {
    RECT r{};
    int v = 0;
    int imageTop = 0;
    bool selected = false;
    bool greyed = false;
    bool checked = false;
    bool checkImage = false;
    bool image = false;
    bool selectedImage = false;
    bool disabledImage = false;
};

// Like other GDI rectangles, `r` excludes its right and bottom edges. The brush is passed directly
// and not selected, so it can be deleted at once.
void Fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// The frame is one pixel wide and lies inside `r`.
void Frame(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

// LineTo leaves out the end point, so callers give an end one pixel past the last one they want.
// The pen must be deselected before it is deleted.
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// A one-pixel 3-D frame: `topLeft` along the top and left, `bottomRight` along the other two.
void Frame3d(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
    // The order settles the corners. This line paints the bottom left pixel, and the last line,
    // which runs on to left - 1, paints it again in the other colour; the top right pixel also
    // belongs to `bottomRight`.
    Line(dc, r.left, r.bottom - 1, r.left, r.top, topLeft);
    Line(dc, r.left, r.top, r.right - 1, r.top, topLeft);
    Line(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1, bottomRight);
    Line(dc, r.right - 1, r.bottom - 1, r.left - 1, r.bottom - 1, bottomRight);
}

// Takes two rows, y and y + 1; the dark row over the light one looks like a groove.
void EtchedLine(HDC dc, int left, int right, int y) {
    Line(dc, left, y, right, y, GetSysColor(COLOR_BTNSHADOW));
    Line(dc, left, y + 1, right, y + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
}

// Without a tab, find returns npos and the whole text is kept.
std::u16string BeforeTab(const std::u16string& text) {
    return text.substr(0, text.find(u'\t'));
}

// For a text with two tabs, such as A, B and C, BeforeTab gives A and this gives C, so the middle
// part is not drawn.
std::u16string AfterLastTab(const std::u16string& text) {
    size_t tab = text.rfind(u'\t');
    return tab == std::u16string::npos ? std::u16string() : text.substr(tab + 1);
}

// The stock font cannot be changed, so its description is copied and a new font made from it. The
// caller deletes that font after taking it out of the DC.
HFONT MenuFontCopy(bool bold) {
    LOGFONT lf{};
    GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    if (bold) lf.lfWeight = FW_BOLD;
    return CreateFontIndirect(&lf);
}

// Measures with the font currently selected in `dc`. The length is in GBK bytes, as the narrow
// call expects. An ampersand prefix counts towards the width, although DrawText shows it as an
// underline.
int TextWidth(HDC dc, const std::u16string& text) {
    std::string narrow = Utf16ToGbk(text);
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, narrow.c_str(), static_cast<int>(narrow.size()), &size);
    return size.cx;
}

void DrawTextPart(HDC dc, const std::u16string& text, RECT r, UINT align) {
    std::string narrow = Utf16ToGbk(text);
    // DT_VCENTER works only together with DT_SINGLELINE.
    DrawText(dc, narrow.c_str(), static_cast<int>(narrow.size()), &r, DT_SINGLELINE | DT_VCENTER | align);
}

// Pixels of a bitmap, row by row.
std::vector<COLORREF> PixelsOf(HBITMAP bitmap, int width, int height) {
    // One factor is widened first so that the product is not computed as an int.
    std::vector<COLORREF> pixels(static_cast<size_t>(width) * height);
    HDC dc = CreateCompatibleDC(nullptr);
    // The bitmap must not be selected into another DC at this time; DrawItemIcon releases it for
    // that reason.
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return pixels;
}

// Paints the pixels where `shape` is set at (x, y) in the colour.
void PaintShape(HDC dc, const std::vector<bool>& shape, int width, int height, int x, int y, COLORREF colour) {
    // Reads the shape row by row, the order in which PixelsOf fills its vector. Pixels outside the
    // shape are left alone.
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            if (shape[static_cast<size_t>(j) * width + i]) SetPixel(dc, x + i, y + j, colour);
}

}  // namespace

COLORREF COwnerDrawMenu::LightenColour(COLORREF colour, double f) {
    // Written as a negated range so that a NaN also returns the colour unchanged.
    if (!(f > 0.0 && f <= 1.0)) return colour;
    // The fraction is cut off: with f = 0.7 a channel of 100 becomes 100 + 108.5, stored as 208.
    // With f = 1 every channel becomes 255.
    auto up = [f](int c) { return static_cast<int>(c + f * (255 - c)); };
    return RGB(up(GetRValue(colour)), up(GetGValue(colour)), up(GetBValue(colour)));
}

// ---- Measuring

void COwnerDrawMenu::MeasureItem(LPMEASUREITEMSTRUCT measure) {
    auto* record = reinterpret_cast<MENU_ITEM_DATA*>(measure->itemData);
    if (!record) return;
    // A separator asks for no width, leaving that to the other items, and for half the menu
    // height: 20 gives 10.
    if (record->flags & MF_SEPARATOR) {
        measure->itemWidth = 0;
        measure->itemHeight = static_cast<UINT>(GetSystemMetrics(SM_CYMENU) / 2);
        return;
    }
    // Never bold: the bold item is measured in the normal weight.
    HFONT font = MenuFontCopy(false);
    HWND window = MeasureWindow();
    HDC dc = GetDC(window);
    // On the old shell the DC keeps its own font; the null then also tells the code below that
    // there is nothing to restore.
    HGDIOBJ oldFont = IsNewShell() ? SelectObject(dc, font) : nullptr;
    std::u16string text = record->text;
    // Each tab is measured as one blank. The padding that lines up the accelerators is already
    // part of the text.
    std::replace(text.begin(), text.end(), u'\t', u' ');
    // With icons 16 wide this adds 33 pixels to the text width.
    int width = TextWidth(dc, text) + 2 * m_iconWidth + 1;
    // The icon box is drawn four pixels taller than the icon, so the row must hold that: 15 + 4 =
    // 19 against a menu height of 20 gives 20.
    int height = std::max(m_iconHeight + 4, GetSystemMetrics(SM_CYMENU));
    if (oldFont) SelectObject(dc, oldFont);
    ReleaseDC(window, dc);
    DeleteObject(font);
    if (CImageList* trailing = record->trailingImageList) {
        int count = trailing->GetImageCount();
        int cx = 0, cy = 0;
        ImageList_GetIconSize(trailing->GetSafeHandle(), &cx, &cy);
        // Three images 16 wide with spacing 4 and offset 4 add 48 + 8 + 4 = 60. The test on the
        // count keeps an empty list from adding a negative gap.
        if (count > 0) width += cx * count + (count - 1) * record->trailingSpacing + record->trailingOffset;
    }
    measure->itemWidth = static_cast<UINT>(width);
    measure->itemHeight = static_cast<UINT>(height);
}

// ---- Drawing

void COwnerDrawMenu::DrawItem(LPDRAWITEMSTRUCT draw) {
    if (!draw || draw->CtlType != ODT_MENU || !draw->itemData) return;
    // On the old shell this is the menu colour itself, so the comparison holds and the look is
    // classic. On the new shell the flat look appears when the menu colour differs from the 3-D
    // face colour.
    COLORREF face = GetSysColor(IsNewShell() ? COLOR_3DFACE : COLOR_MENU);
    // There is no palette display: the colours alone choose.
    if (face == GetSysColor(COLOR_MENU))
        DrawItemClassic(draw);
    else
        DrawItemFlat(draw);
}

namespace {

Geometry GeometryOf(const DRAWITEMSTRUCT* draw, const MENU_ITEM_DATA* record, int h, int checkedIndex,
                    int checkedSelectedIndex) {
    Geometry g;
    g.r = draw->rcItem;
    // Centres the icon box of h + 4 in the row: a row of 22 and an icon of 15 give (22 - 19) / 2 =
    // 1. A row that is too low gives 0 instead of moving the box above the item.
    g.v = std::max(0, (g.r.bottom - g.r.top - h - 4) / 2);
    // Two pixels below the top of the box, which leaves the same margin under the image.
    g.imageTop = g.r.top + g.v + 2;
    g.selected = (draw->itemState & ODS_SELECTED) != 0;
    g.greyed = (draw->itemState & ODS_GRAYED) != 0;
    g.checked = (draw->itemState & ODS_CHECKED) != 0;
    // An image from the check list is used when the item has no image of its own and a check index
    // is above 0. With both indices at their default of -1, a checked item gets the drawn tick or
    // dot.
    g.checkImage = g.checked && record->imageId < 0 &&
                   ((g.selected && checkedSelectedIndex > 0) || checkedIndex > 0);
    g.image = record->imageId != -1;
    // Grey wins over selection, so an item with an image is never flagged as both selected and
    // disabled.
    g.selectedImage = g.image && g.selected && !g.greyed;
    g.disabledImage = g.image && g.greyed;
    return g;
}

// The radio dot instead of the tick: a checked-state bitmap on the item, or its radio-check type.
bool WantsRadioDot(const DRAWITEMSTRUCT* draw) {
    MENUITEMINFO info{};
    // The size must be set before the call. In a menu draw request `hwndItem` is really the menu's
    // handle, and the item is looked up by its id; if that fails, the tick is used.
    info.cbSize = sizeof info;
    info.fMask = MIIM_CHECKMARKS | MIIM_FTYPE;
    if (!::GetMenuItemInfo(reinterpret_cast<HMENU>(draw->hwndItem), draw->itemID, FALSE, &info)) return false;
    return info.hbmpChecked != nullptr || (info.fType & MFT_RADIOCHECK) != 0;
}

}  // namespace

// Renders one image on a background of its own and hands the bitmap to the caller, who deletes it.
// The bitmap is made from `dc` and not from the memory DC, because a new memory DC is monochrome.
void COwnerDrawMenu::DrawItemIcon(HDC dc, CImageList* list, int index, HBITMAP* bitmap) const {
    *bitmap = CreateCompatibleBitmap(dc, m_iconWidth, m_iconHeight);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, *bitmap);
    RECT all{0, 0, m_iconWidth, m_iconHeight};
    // Painted first because the transparent draw leaves the background as it is. With a null list
    // the bitmap stays this plain colour.
    Fill(memory, all, GetSysColor(COLOR_MENU));
    if (list) ImageList_Draw(list->GetSafeHandle(), index, memory, 0, 0, ILD_TRANSPARENT);
    // Releases the bitmap so that PixelsOf can select it into a DC of its own.
    SelectObject(memory, old);
    DeleteDC(memory);
}

void COwnerDrawMenu::DrawRadioDot(HDC dc, int x, int y, COLORREF colour) {
    // Brush and pen have the same colour, so the outline merges with the filling into one dot.
    HBRUSH brush = CreateSolidBrush(colour);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Ellipse(dc, x, y, x + 6, y + 6);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

void COwnerDrawMenu::DrawCheckMark(HDC dc, int x, int y, COLORREF colour) {
    // The top of each of the seven columns, every column being three pixels tall. The third is the
    // lowest, covering y + 4 to y + 6, and the last reaches up to y; together they form the tick.
    static const int kTops[] = {2, 3, 4, 3, 2, 1, 0};
    for (int i = 0; i < 7; ++i) Line(dc, x + i, y + kTops[i], x + i, y + kTops[i] + 3, colour);
}

void COwnerDrawMenu::DrawMaskedImage(HDC dc, HBITMAP image, int x, int y, int width, int height,
                                     COLORREF back) const {
    std::vector<COLORREF> pixels = PixelsOf(image, width, height);
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    // The mask's black part: every pixel that is neither the face nor the highlight colour.
    std::vector<bool> dark(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) dark[i] = pixels[i] != face && pixels[i] != light;
    HDC work = CreateCompatibleDC(dc);
    // One pixel larger each way, because the highlight copy is painted at an offset of (1, 1).
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width + 1, height + 1);
    HGDIOBJ old = SelectObject(work, bitmap);
    RECT all{0, 0, width + 1, height + 1};
    Fill(work, all, back);
    PaintShape(work, dark, width, height, 0, 0, light);
    // The second blit covers all of this copy except its last column and row. With width 16 this
    // one fills x + 1 to x + 16 and the later one x to x + 15, so the highlight at the right edge
    // comes from here.
    BitBlt(dc, x + 1, y + 1, width, height, work, 0, 0, SRCCOPY);
    PaintShape(work, dark, width, height, 1, 1, light);
    // Covers the same pixels that were painted in the highlight colour for the first blit, so the
    // light shape shows only where the shifted copy sticks out.
    PaintShape(work, dark, width, height, 0, 0, GetSysColor(COLOR_BTNSHADOW));
    BitBlt(dc, x, y, width, height, work, 0, 0, SRCCOPY);
    // The bitmap has to leave the DC before either of them is deleted.
    SelectObject(work, old);
    DeleteObject(bitmap);
    DeleteDC(work);
}

void COwnerDrawMenu::DrawDisabledImage(HDC dc, HBITMAP image, int x, int y, int width, int height,
                                       COLORREF back) const {
    std::vector<COLORREF> pixels = PixelsOf(image, width, height);
    // Two colours: dark pixels make the shape.
    std::vector<bool> shape(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        COLORREF c = pixels[i];
        // Weighted brightness on a scale from 0 to 255: pure red gives 76 and joins the shape, mid
        // grey 128,128,128 gives 128 and does not.
        shape[i] = (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114) / 1000 < 128;
    }
    RECT target{x, y, x + width, y + height};
    Fill(dc, target, back);
    // The highlight goes first so that the shadow shape covers it where they overlap. It reaches
    // one pixel beyond the filled area at the right and bottom.
    PaintShape(dc, shape, width, height, x + 1, y + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    PaintShape(dc, shape, width, height, x, y, GetSysColor(COLOR_BTNSHADOW));
}

void COwnerDrawMenu::DrawCheckClassic(HDC dc, RECT box, bool selected, bool radio) const {
    Fill(dc, box, GetSysColor(selected || !IsNewShell() ? COLOR_MENU : COLOR_3DLIGHT));
    if (IsNewShell()) {
        // Grown by one pixel on each side so that the sunken edge surrounds the filled box without
        // covering part of it.
        RECT outer{box.left - 1, box.top - 1, box.right + 1, box.bottom + 1};
        DrawEdge(dc, &outer, BDR_SUNKENOUTER, BF_RECT);
    }
    COLORREF ink = GetSysColor(COLOR_MENUTEXT);
    // In a box 16 wide the six-pixel dot at offset 5 has five pixels free on each side; the tick
    // is seven wide and starts at 4.
    if (radio)
        DrawRadioDot(dc, box.left + 5, box.top + 4, ink);
    else
        DrawCheckMark(dc, box.left + 4, box.top + 4, ink);
}

void COwnerDrawMenu::DrawCheckFlat(HDC dc, RECT box, bool radio) const {
    COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // A pale tint of the selection colour, in which a channel of 0 becomes 216, inside a frame of
    // the full colour.
    Fill(dc, box, LightenColour(highlight, 0.85));
    Frame(dc, box, highlight);
    COLORREF ink = GetSysColor(COLOR_MENUTEXT);
    if (radio)
        DrawRadioDot(dc, box.left + 5, box.top + 4, ink);
    else
        DrawCheckMark(dc, box.left + 5, box.top + 4, ink);
}

void COwnerDrawMenu::DrawItemClassic(LPDRAWITEMSTRUCT draw) {
    auto* record = reinterpret_cast<MENU_ITEM_DATA*>(draw->itemData);
    HDC dc = draw->hDC;
    const int w = m_iconWidth, h = m_iconHeight;
    Geometry g = GeometryOf(draw, record, h, m_checkedIndex, m_checkedSelectedIndex);
    const RECT& r = g.r;
    COLORREF face = GetSysColor(IsNewShell() ? COLOR_3DFACE : COLOR_MENU);
    if (record->flags & MF_SEPARATOR) {
        Fill(dc, r, face);
        // The groove is placed at half the row's height.
        EtchedLine(dc, r.left, r.right, r.top + (r.bottom - r.top) / 2);
        return;
    }
    bool anyIcon = g.checkImage || g.image;
    COLORREF textColour = GetSysColor(COLOR_MENUTEXT);
    if (!g.selected) {
        Fill(dc, r, face);
        Frame(dc, r, face);
    } else {
        RECT bar = r;
        // With an icon or a check the bar starts right of the icon box, so that column keeps its
        // own background: for icons 16 wide the box ends at 20 and the bar starts at 21.
        if (anyIcon || g.checked) bar.left = r.left + w + 5;
        Fill(dc, bar, GetSysColor(COLOR_HIGHLIGHT));
        textColour = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    // Two pixels larger than the image on every side, which is why images are drawn at left + 2
    // and `imageTop`.
    RECT box{r.left, r.top + g.v, r.left + w + 4, r.top + g.v + h + 4};
    // Stays null for a record without an image list, and the draws below are then skipped.
    HIMAGELIST images = record->imageList ? record->imageList->GetSafeHandle() : nullptr;
    if (anyIcon) {
        RECT inner{r.left + 1, r.top + g.v + 1, r.left + w + 3, r.top + g.v + h + 3};
        Frame(dc, inner, face);
        if (g.checkImage) {
            Fill(dc, box, face);
            Frame(dc, box, face);
            if (m_checkImages)
                ImageList_Draw(m_checkImages->GetSafeHandle(), g.selected ? 1 : 0, dc, r.left + 2, g.imageTop,
                               ILD_TRANSPARENT);
        } else if (g.disabledImage) {
            // DrawItemIcon creates this bitmap, so it is deleted after the disabled image is
            // painted.
            HBITMAP rendered = nullptr;
            DrawItemIcon(dc, record->imageList, record->imageOffset, &rendered);
            Frame(dc, box, face);
            if (m_embossedDib)
                DrawDisabledImage(dc, rendered, r.left + 2, g.imageTop, w, h, face);
            else
                DrawMaskedImage(dc, rendered, r.left + 2, g.imageTop, w, h, face);
            DeleteObject(rendered);
        } else if (g.selectedImage) {
            Fill(dc, box, face);
            if (IsNewShell()) {
                COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
                // Light at the top left looks raised; swapping the two colours makes a checked
                // item look pressed in.
                if (g.checked)
                    Frame3d(dc, box, shadow, light);
                else
                    Frame3d(dc, box, light, shadow);
            }
            if (images) ImageList_Draw(images, record->imageOffset, dc, r.left + 2, g.imageTop, ILD_TRANSPARENT);
        } else {
            if (g.checked) {
                Fill(dc, box, GetSysColor(COLOR_3DLIGHT));
                if (IsNewShell()) Frame3d(dc, box, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
            } else {
                Fill(dc, box, face);
                Frame(dc, box, face);
            }
            if (images) ImageList_Draw(images, record->imageOffset, dc, r.left + 2, g.imageTop, ILD_TRANSPARENT);
        }
    } else if (g.checked) {
        RECT check{r.left + 1, g.imageTop, r.left + w + 1, r.top + g.v + h + 2};
        DrawCheckClassic(dc, check, g.selected, WantsRadioDot(draw));
    }

    // The test for 0 keeps items with id 0 from turning bold when no bold item is set.
    HFONT font = MenuFontCopy(m_boldId != 0 && draw->itemID == m_boldId);
    HGDIOBJ oldFont = SelectObject(dc, font);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT text{r.left + w + 9, r.top + 1, r.right, r.bottom - 1};
    bool hasTab = record->text.find(u'\t') != std::u16string::npos;
    // Both parts share one rectangle, one aligned left and one right; narrowing it by the icon
    // width keeps the accelerator away from the menu's edge.
    if (hasTab) text.right -= w;
    std::u16string left = BeforeTab(record->text), right = AfterLastTab(record->text);
    auto both = [&](RECT at) {
        DrawTextPart(dc, left, at, DT_LEFT);
        if (hasTab) DrawTextPart(dc, right, at, DT_RIGHT);
    };
    // Grey text is drawn twice: a highlight copy one pixel down and right, then the grey text over
    // it. On the selection bar this is left out and the text takes the face colour.
    if (g.greyed && !g.selected) {
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        both(RECT{text.left + 1, text.top + 1, text.right + 1, text.bottom + 1});
        SetTextColor(dc, m_disabledText);
        both(text);
    } else {
        SetTextColor(dc, g.greyed ? face : textColour);
        both(text);
    }
    if (CImageList* trailing = record->trailingImageList) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(trailing->GetSafeHandle(), &cx, &cy);
        // Measured with the font in use, bold included, so the images follow the text as it is
        // drawn. The tab and accelerator count as well.
        int x = text.left + TextWidth(dc, record->text) + record->trailingOffset;
        int y = r.top + g.v + record->trailingRise + 2;
        for (int i = 0; i < trailing->GetImageCount(); ++i, x += cx + record->trailingSpacing) {
            if (g.greyed) {
                HBITMAP rendered = nullptr;
                DrawItemIcon(dc, trailing, i, &rendered);
                // The rendered bitmap has the menu's icon size, so no more than that can be read
                // from it: an image 24 wide is cut to 16. The step to the next image still uses
                // the full width.
                DrawMaskedImage(dc, rendered, x, y, std::min(cx, w), std::min(cy, h), face);
                DeleteObject(rendered);
            } else {
                ImageList_Draw(trailing->GetSafeHandle(), i, dc, x, y, ILD_TRANSPARENT);
            }
        }
    }
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

void COwnerDrawMenu::DrawItemFlat(LPDRAWITEMSTRUCT draw) {
    auto* record = reinterpret_cast<MENU_ITEM_DATA*>(draw->itemData);
    const int w = m_iconWidth, h = m_iconHeight;
    Geometry g = GeometryOf(draw, record, h, m_checkedIndex, m_checkedSelectedIndex);
    // A greyed item is never drawn selected; it goes through an off-screen buffer.
    if (g.greyed) {
        // Cleared before anything is painted, so that the background, image and text steps below
        // all take their unselected branch.
        g.selected = false;
        g.selectedImage = false;
    }
    CBufferDC* buffer = g.greyed ? new CBufferDC(CDC::FromHandle(draw->hDC), g.r) : nullptr;
    HDC dc = buffer ? buffer->m_hDC : draw->hDC;
    const RECT& r = g.r;
    COLORREF face = GetSysColor(IsNewShell() ? COLOR_3DFACE : COLOR_MENU);
    COLORREF menu = GetSysColor(COLOR_MENU);
    COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    COLORREF selection = LightenColour(highlight, 0.7);
    RECT column{r.left, r.top, r.left + w + 5, r.bottom};
    // Called on both ways out, after the last use of `dc`, which belongs to the buffer for a
    // greyed item. For other items the pointer is null and the delete does nothing.
    auto finish = [&] { delete buffer; };
    if (record->flags & MF_SEPARATOR) {
        Fill(dc, r, menu);
        Fill(dc, column, face);
        Frame(dc, column, face);
        // Starts at left + w + 9, where the text starts as well, and leaves the icon column
        // unbroken.
        EtchedLine(dc, column.right + 4, r.right, r.top + (r.bottom - r.top) / 2);
        finish();
        return;
    }
    if (!g.selected) {
        Fill(dc, r, menu);
        Fill(dc, column, face);
        // The row's frame also runs over the outer edge of the icon column, so the column's frame
        // has to come after it.
        Frame(dc, r, menu);
        Frame(dc, column, face);
    } else {
        // Unlike in the classic look, the selection covers the whole row including the icon
        // column.
        Fill(dc, r, selection);
        Frame(dc, r, highlight);
    }
    RECT box{r.left, r.top + g.v, r.left + w + 4, r.top + g.v + h + 4};
    RECT inner{r.left + 1, r.top + g.v + 1, r.left + w + 3, r.top + g.v + h + 3};
    HIMAGELIST images = record->imageList ? record->imageList->GetSafeHandle() : nullptr;
    if (g.checkImage || g.image) {
        Frame(dc, inner, face);
        if (g.checkImage) {
            Fill(dc, inner, face);
            Frame(dc, inner, face);
            if (m_checkImages)
                ImageList_Draw(m_checkImages->GetSafeHandle(), g.selected ? 1 : 0, dc, r.left + 3, g.imageTop,
                               ILD_TRANSPARENT);
        } else if (g.disabledImage) {
            HBITMAP rendered = nullptr;
            DrawItemIcon(dc, record->imageList, record->imageOffset, &rendered);
            Frame(dc, box, face);
            DrawMaskedImage(dc, rendered, r.left + 2, g.imageTop, w, h, face);
            DeleteObject(rendered);
        } else if (g.selectedImage) {
            Fill(dc, box, selection);
            // The frame takes the full height of the row, not just that of the icon box.
            if (IsNewShell() && g.checked) Frame(dc, RECT{r.left, r.top, r.left + w + 4, r.bottom}, highlight);
            if (images) ImageList_Draw(images, record->imageOffset, dc, r.left + 3, g.imageTop, ILD_TRANSPARENT);
        } else if (g.checked) {
            RECT checkedBox{r.left + 1, r.top, r.left + w + 4, r.bottom - 1};
            Fill(dc, checkedBox, LightenColour(highlight, 0.85));
            Frame(dc, checkedBox, highlight);
            if (images) ImageList_Draw(images, record->imageOffset, dc, r.left + 3, g.imageTop, ILD_TRANSPARENT);
        } else {
            Fill(dc, box, face);
            Frame(dc, box, face);
            if (images) ImageList_Draw(images, record->imageOffset, dc, r.left + 3, g.imageTop, ILD_TRANSPARENT);
        }
    } else if (g.checked) {
        RECT check{r.left + 2, g.imageTop, r.left + w + 2, r.top + g.v + h + 3};
        DrawCheckFlat(dc, check, WantsRadioDot(draw));
    }

    HFONT font = MenuFontCopy(m_boldId != 0 && draw->itemID == m_boldId);
    HGDIOBJ oldFont = SelectObject(dc, font);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    // A selected item keeps the normal text colour, because its background is a lightened tint and
    // not the full highlight colour.
    SetTextColor(dc, g.greyed ? m_disabledText : GetSysColor(COLOR_MENUTEXT));
    RECT text{r.left + w + 9, r.top + 1, r.right, r.bottom - 1};
    bool hasTab = record->text.find(u'\t') != std::u16string::npos;
    if (hasTab) text.right -= w;
    DrawTextPart(dc, BeforeTab(record->text), text, DT_LEFT);
    if (hasTab) DrawTextPart(dc, AfterLastTab(record->text), text, DT_RIGHT);
    SetBkMode(dc, oldMode);
    // The font can be deleted only after the old one is back in the DC, and this must happen
    // before finish removes the buffer.
    SelectObject(dc, oldFont);
    DeleteObject(font);
    finish();
}
