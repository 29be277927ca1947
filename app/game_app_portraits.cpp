// The players' portraits: one image per portrait number in the 32x32 list and, copied as an icon, in
// the 16x16 list, so both share the index.
#include <cstdio>

#include "app/game_app.h"
#include "app/lobby_paths.h"
#include "platform/base/path.h"

namespace {

constexpr int kPortraitSide = 32;
constexpr int kSmallPortraitSide = 16;
constexpr WORD kDefaultPortraitIcon = 151;
// The portrait files' transparent colour: red 0, green 0x80, blue 0x80.
constexpr COLORREF kPortraitKey = RGB(0, 0x80, 0x80);

// The file's picture cut to one portrait, so a wider file never adds more than one image.
HBITMAP LoadPortraitBitmap(const char* fileName) {
    HBITMAP file = static_cast<HBITMAP>(LoadImage(nullptr, fileName, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (!file) return nullptr;
    BITMAP info{};
    if (GetObject(file, sizeof info, &info) != sizeof info || info.bmWidth < kPortraitSide ||
        info.bmHeight < kPortraitSide) {
        DeleteObject(file);
        return nullptr;
    }
    if (info.bmWidth == kPortraitSide) return file;
    HBITMAP cut = CreateBitmap(kPortraitSide, kPortraitSide, 1, 32, nullptr);
    if (!cut) {
        DeleteObject(file);
        return nullptr;
    }
    HDC from = CreateCompatibleDC(nullptr);
    HDC to = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = SelectObject(from, file);
    HGDIOBJ oldTo = SelectObject(to, cut);
    BitBlt(to, 0, 0, kPortraitSide, kPortraitSide, from, 0, 0, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    DeleteObject(file);
    return cut;
}

}  // namespace

void CGameApp::CreatePortraitLists() {
    m_portraits.Create(kPortraitSide, kPortraitSide, ILC_COLORDDB | ILC_MASK, 4, 1);
    m_smallPortraits.Create(kSmallPortraitSide, kSmallPortraitSide, ILC_COLORDDB | ILC_MASK, 4, 1);
}

CString CGameApp::GetPortraitDir() const {
    std::string folder = GetLobbyFolder();
    if (folder.empty()) return CString();
    return CString(NativePath((folder + "Share\\Image\\portrait\\").c_str()).c_str());
}

int CGameApp::GetPortraitIndex(int portraitNo) const {
    auto it = m_portraitIndex.find(portraitNo);
    return it == m_portraitIndex.end() ? -1 : it->second;
}

void CGameApp::LoadPortrait(int portraitNo) {
    if (m_portraitIndex.count(portraitNo)) return;
    int index = -1;
    CString folder = GetPortraitDir();
    if (!folder.IsEmpty()) {
        char fileName[1024];
        int n = snprintf(fileName, sizeof fileName, "%s%d_0.bmp", folder.GetString(), portraitNo);
        if (n > 0 && static_cast<size_t>(n) < sizeof fileName) {
            if (HBITMAP bitmap = LoadPortraitBitmap(fileName)) {
                index = ImageList_AddMasked(m_portraits, bitmap, kPortraitKey);
                DeleteObject(bitmap);
            }
        }
    }
    if (index < 0) {
        HICON icon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(kDefaultPortraitIcon));
        if (icon) index = m_portraits.Add(icon);
    }
    // Without even the default picture the number stays unmapped, to be tried again.
    if (index < 0) return;
    HICON copy = m_portraits.ExtractIcon(index);
    if (copy) {
        m_smallPortraits.Add(copy);
        DestroyIcon(copy);
    }
    m_portraitIndex[portraitNo] = index;
}

void CGameApp::LoadChairPortraits() {
    for (int chair = 0; chair < m_roster.GetMaxChairCount(); ++chair) {
        const USER_RECORD* record = m_roster.GetChairRecord(chair);
        if (record && record->userId != 0) LoadPortrait(record->portrait);
    }
}
