#include "app/draw.h"

#include <cstring>

#include "app/utils.h"
#include "platform/afx/dc.h"

namespace {

// A memory DC holding its own bitmap, compatible with `like`, freed on every way out.
class ScratchDC {
public:
    ScratchDC(HDC like, int width, int height, bool monochrome) {
        m_dc = CreateCompatibleDC(like);
        m_bitmap = monochrome ? CreateBitmap(width, height, 1, 1, nullptr)
                              : CreateCompatibleBitmap(like, width, height);
        if (m_dc && m_bitmap) m_old = SelectObject(m_dc, m_bitmap);
    }
    ~ScratchDC() {
        if (m_old) SelectObject(m_dc, m_old);
        if (m_bitmap) DeleteObject(m_bitmap);
        if (m_dc) DeleteDC(m_dc);
    }
    ScratchDC(const ScratchDC&) = delete;
    ScratchDC& operator=(const ScratchDC&) = delete;

    bool Ok() const { return m_old != nullptr; }
    HDC Dc() const { return m_dc; }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

// Sets a DC's text and background colours for a monochrome-to-colour blit and puts them back.
class MonoColors {
public:
    MonoColors(HDC dc, COLORREF text, COLORREF back)
        : m_dc(dc), m_text(SetTextColor(dc, text)), m_back(SetBkColor(dc, back)) {}
    ~MonoColors() {
        SetTextColor(m_dc, m_text);
        SetBkColor(m_dc, m_back);
    }
    MonoColors(const MonoColors&) = delete;
    MonoColors& operator=(const MonoColors&) = delete;

private:
    HDC m_dc;
    COLORREF m_text;
    COLORREF m_back;
};

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The common end of both transparent copies: `copy` holds the source, `mask` is white where the
// destination shows through.
BOOL CombineThroughMask(HDC dest, int x, int y, int width, int height, HDC copy, HDC mask) {
    BOOL ok = TRUE;
    {
        // White mask bits become black in the copy (AND), black ones keep it.
        MonoColors colors(copy, kWhite, kBlack);
        ok &= BitBlt(copy, 0, 0, width, height, mask, 0, 0, SRCAND);
    }
    {
        // White mask bits keep the destination, black ones clear it for the copy.
        MonoColors colors(dest, kBlack, kWhite);
        ok &= BitBlt(dest, x, y, width, height, mask, 0, 0, SRCAND);
    }
    ok &= BitBlt(dest, x, y, width, height, copy, 0, 0, SRCPAINT);
    return ok;
}

}  // namespace

void DrawHLine(HDC dc, COLORREF color, int x1, int x2, int y) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    if (!pen) return;
    HGDIOBJ oldPen = SelectObject(dc, pen);
    POINT previous{};
    MoveToEx(dc, x1, y, &previous);
    LineTo(dc, x2, y);
    MoveToEx(dc, previous.x, previous.y, nullptr);
    if (oldPen) SelectObject(dc, oldPen);
    DeleteObject(pen);
}

BOOL DrawTransparent(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                     COLORREF keyColor) {
    if (!dest || !source || width <= 0 || height <= 0) return FALSE;
    ScratchDC copy(dest, width, height, false);
    ScratchDC mask(dest, width, height, true);
    if (!copy.Ok() || !mask.Ok()) return FALSE;
    if (!BitBlt(copy.Dc(), 0, 0, width, height, source, sourceX, sourceY, SRCCOPY)) return FALSE;
    // Colour to monochrome: pixels equal to the copy's background colour become white.
    COLORREF oldBack = SetBkColor(copy.Dc(), keyColor);
    BOOL ok = BitBlt(mask.Dc(), 0, 0, width, height, copy.Dc(), 0, 0, SRCCOPY);
    SetBkColor(copy.Dc(), oldBack);
    if (!ok) return FALSE;
    return CombineThroughMask(dest, x, y, width, height, copy.Dc(), mask.Dc());
}

BOOL DrawTransparentMasked(HDC dest, int x, int y, int width, int height, HDC source, HDC mask, int sourceX,
                           int sourceY, COLORREF /*color*/) {
    if (!dest || !source || !mask || width <= 0 || height <= 0) return FALSE;
    // In one pass where the mask is a plain bitmap: white keeps the destination, black takes the source.
    HBITMAP maskBitmap = static_cast<HBITMAP>(GetCurrentObject(mask, OBJ_BITMAP));
    if (maskBitmap && MaskBlt(dest, x, y, width, height, source, sourceX, sourceY, maskBitmap, sourceX, sourceY,
                              MAKEROP4(DSTCOPY, SRCCOPY)))
        return TRUE;
    ScratchDC copy(dest, width, height, false);
    ScratchDC maskCopy(dest, width, height, true);
    if (!copy.Ok() || !maskCopy.Ok()) return FALSE;
    if (!BitBlt(copy.Dc(), 0, 0, width, height, source, sourceX, sourceY, SRCCOPY)) return FALSE;
    // The mask is copied too, so both blits read it at (0, 0) and a caller's mask is never changed.
    if (!BitBlt(maskCopy.Dc(), 0, 0, width, height, mask, sourceX, sourceY, SRCCOPY)) return FALSE;
    return CombineThroughMask(dest, x, y, width, height, copy.Dc(), maskCopy.Dc());
}

void TileBitmap(HDC dc, const RECT& rect, HBITMAP bitmap, COLORREF color) {
    if (!dc || rect.right <= rect.left || rect.bottom <= rect.top) return;
    BITMAP info{};
    if (!bitmap || GetObject(bitmap, sizeof(info), &info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0) {
        HBRUSH brush = CreateSolidBrush(color);
        if (!brush) return;
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
        return;
    }
    HDC memory = CreateCompatibleDC(dc);
    if (!memory) return;
    HGDIOBJ old = SelectObject(memory, bitmap);
    if (old) {
        for (const TilePiece& tile : PlanTiles(rect.left, rect.top, rect.right, rect.bottom, info.bmWidth,
                                               info.bmHeight))
            BitBlt(dc, tile.x, tile.y, tile.width, tile.height, memory, tile.sourceX, tile.sourceY, SRCCOPY);
        SelectObject(memory, old);
    }
    DeleteDC(memory);
}

SIZE GetTextExtent(HDC dc, HFONT font, LPCSTR text, int count) {
    SIZE size{0, 0};
    if (!dc || !text) return size;
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    if (count < 0) count = static_cast<int>(strlen(text));
    if (!GetTextExtentPoint32(dc, text, count, &size)) size = {0, 0};
    if (old) SelectObject(dc, old);
    return size;
}

void TileBitmap(CDC* dc, const RECT& rect, CBitmap* bitmap, COLORREF color) {
    if (!dc) return;
    TileBitmap(dc->GetSafeHdc(), rect, bitmap ? static_cast<HBITMAP>(*bitmap) : nullptr, color);
}

SIZE GetTextExtent(CDC* dc, CFont* font, LPCSTR text, int count) {
    if (!dc) return {0, 0};
    return GetTextExtent(dc->GetSafeHdc(), font ? static_cast<HFONT>(*font) : nullptr, text, count);
}
