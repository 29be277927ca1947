/*
 * Fills a popup with one button for each usable numbered bitmap of a folder and reports the
 * clicked number to the owner pane. The folder must be set before CreatePicker, because it is read
 * while the window is being created. ShowAbove then sizes the popup to the loaded grid and gives
 * it the focus. Clicks and lost focus hide the window without destroying it, so it can be shown
 * again without loading. The emoticon number doubles as the button's command id, so OnFace needs
 * no table to translate it.
 */
#include "panes/face_picker.h"

#include <cstdio>
#include <cstdlib>

#include "app/chat_messages.h"
#include "platform/afx/file_find.h"
#include "platform/base/profile.h"

IMPLEMENT_DYNAMIC(CFacePicker, CWnd)

BEGIN_MESSAGE_MAP(CFacePicker, CWnd)
    ON_WM_CREATE()
    ON_WM_KILLFOCUS()
    ON_WM_ERASEBKGND()
    ON_COMMAND_RANGE(1, CFacePicker::kMaxFaces, OnFace)
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// The picture at the image list's size: a bitmap of another size is scaled into 20x20, so it adds
// one image and never several. Null when the bitmap cannot be read.
HBITMAP FitToCell(HBITMAP source, int side) {
    BITMAP info{};
    if (!GetObject(source, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return nullptr;
    HDC screen = GetDC(nullptr);
    HDC from = CreateCompatibleDC(screen);
    HDC to = CreateCompatibleDC(screen);
    // Made from the screen DC: a fresh memory DC holds a monochrome bitmap, and a bitmap
    // compatible with it would lose the colours.
    HBITMAP fitted = CreateCompatibleBitmap(screen, side, side);
    ReleaseDC(nullptr, screen);
    if (!fitted) {
        DeleteDC(from);
        DeleteDC(to);
        return nullptr;
    }
    HGDIOBJ oldFrom = SelectObject(from, source);
    HGDIOBJ oldTo = SelectObject(to, fitted);
    if (info.bmWidth == side && info.bmHeight == side)
        BitBlt(to, 0, 0, side, side, from, 0, 0, SRCCOPY);
    else
        StretchBlt(to, 0, 0, side, side, from, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    // The bitmaps must leave their DCs before the caller can use or delete them. The caller owns
    // the returned bitmap and still owns `source`.
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    return fitted;
}

}  // namespace

CFacePicker::~CFacePicker() {
    // Destroyed here while the buttons and the image list still exist; members are gone by the
    // time the base destructor runs.
    if (GetSafeHwnd()) DestroyWindow();
}

BOOL CFacePicker::CreatePicker(CWnd* owner) {
    // A second call keeps the existing window and its owner, and ignores the argument.
    if (GetSafeHwnd()) return TRUE;
    if (owner) m_owner = owner;
    LPCSTR windowClass = AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW));
    // A bordered popup owned by the pane: it never shows in the task bar and goes with its owner.
    return CreateEx(0, windowClass, "", WS_POPUP | WS_BORDER, 0, 0, 0, 0, m_owner ? m_owner->GetSafeHwnd() : nullptr,
                    nullptr);
}

int CFacePicker::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    // Runs inside CreateEx, so the grid size is known when CreatePicker returns.
    LoadFaces();
    return 0;
}

void CFacePicker::LoadFaces() {
    m_images.DeleteImageList();
    m_images.Create(kImage, kImage, ILC_COLOR24 | ILC_MASK, 50, 1);
    m_count = 0;
    // Without a face folder the picker stays empty (never the working directory's files).
    if (m_folder.IsEmpty()) return;
    CString ini = m_folder + "face.ini";
    CFileFind find;
    BOOL more = find.FindFile(m_folder + "*.bmp");
    while (more && m_count < kMaxFaces) {
        // FindFile only starts the search; this call makes a file current and tells whether more
        // follow. The last file is therefore handled with `more` already false.
        more = find.FindNextFile();
        if (find.IsDirectory() || find.IsReadOnly()) continue;
        CString name = find.GetFileName();
        // atoi takes the leading digits: "12.bmp" gives 12, while "abc.bmp" gives 0 and is
        // skipped.
        int number = atoi(name);
        if (number <= 0) continue;
        auto* loaded =
            static_cast<HBITMAP>(LoadImage(nullptr, find.GetFilePath(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
        if (!loaded) continue;
        HBITMAP fitted = FitToCell(loaded, kImage);
        DeleteObject(loaded);
        if (!fitted) continue;
        // White pixels become transparent. The list keeps its own copy, so the bitmap is deleted
        // right after.
        int image = ImageList_AddMasked(m_images.GetSafeHandle(), fitted, kWhite);
        DeleteObject(fitted);
        if (image < 0) continue;
        const int i = m_count;
        // Button 23 sits in column 3, row 2: left 72, top 48, right 96, bottom 72.
        CRect cell((i % kColumns) * kCell, (i / kColumns) * kCell, (i % kColumns + 1) * kCell, (i / kColumns + 1) * kCell);
        CFlatButton& button = m_buttons[i];
        if (!button.Create("", WS_CHILD | WS_VISIBLE, cell, this, static_cast<UINT>(number))) continue;
        button.SetIcons(m_images.ExtractIcon(image), nullptr);
        char key[16];
        snprintf(key, sizeof key, "%d", number);
        char tip[254] = {};
        // The tip is looked up under the emoticon number; a missing entry gives an empty one.
        GetPrivateProfileString("Remark", key, "", tip, sizeof tip, ini);
        button.SetTipText(tip, TRUE);
        button.SetStateColour(0, kWhite, FALSE);
        button.SetStateColour(2, kWhite, FALSE);
        button.ShiftStateColour(0, -255, FALSE);
        // Counted only at the end, so a skipped file leaves no hole in the grid. Image indexes can
        // run ahead of button indexes when a button could not be created.
        ++m_count;
    }
}

CSize CFacePicker::GetGridSize() const {
    // Rounds up to whole rows: 23 faces give (23 + 9) / 10 = 3 rows, and none give 0.
    int rows = (m_count + kColumns - 1) / kColumns;
    return CSize(kColumns * kCell, rows * kCell);
}

void CFacePicker::ShowAbove(const RECT& button) {
    if (!GetSafeHwnd()) return;
    CSize size = GetGridSize();
    // The border comes on top of the grid, so the last row and column show whole.
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    size.cx += window.Width() - client.Width();
    size.cy += window.Height() - client.Height();
    ::SetWindowPos(m_hWnd, HWND_TOP, button.right - size.cx, button.top - size.cy, size.cx, size.cy, SWP_SHOWWINDOW);
    // Without the focus there would be no focus loss to hide the popup later.
    SetFocus();
}

void CFacePicker::OnKillFocus(CWnd* newWindow) {
    CWnd::OnKillFocus(newWindow);
    POINT cursor{};
    GetCursorPos(&cursor);
    CRect rect;
    GetWindowRect(&rect);
    // Pressing one of the popup's own buttons can move the focus as well. The cursor is then still
    // inside, and hiding now could swallow the click.
    if (!rect.PtInRect(cursor)) ShowWindow(SW_HIDE);
}

BOOL CFacePicker::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, kWhite);
    // TRUE tells Windows that the background is done.
    return TRUE;
}

void CFacePicker::OnFace(UINT id) {
    ShowWindow(SW_HIDE);
    if (m_owner && m_owner->GetSafeHwnd()) m_owner->SendMessage(WM_CHAT_SEND_FACE, id, 0);
}
