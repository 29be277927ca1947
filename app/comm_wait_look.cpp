#include "app/comm_wait_look.h"

#include <cstring>
#include <mutex>
#include <set>

#include "app/game_app.h"
#include "app/utils.h"
#include "platform/base/gbk.h"
#include "platform/base/profile.h"
#include "platform/gdi/image.h"
#include "res/dialogs.h"

namespace {

// The heap paths SendSkinPath handed out and nobody has freed yet. Whoever takes a path out of this set
// frees it, so it is freed exactly once, and a WM_APPLY_SKIN that another process (or a stray caller)
// sends with a made-up wParam is never freed or read.
struct SkinPathRegistry {
    std::mutex lock;
    std::set<const char*> live;
};
SkinPathRegistry& Registry() {
    static auto* registry = new SkinPathRegistry;  // outlives threads still ending at exit
    return *registry;
}

bool TakeSkinPath(const char* path) {
    if (!path) return false;
    SkinPathRegistry& r = Registry();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.live.erase(path) == 1;
}

}  // namespace

BOOL SendSkinPath(HWND waitBox, const char* path) {
    char* copy = new char[kSkinPathBytes]();
    GbkCopyTruncated(copy, kSkinPathBytes, path);
    {
        SkinPathRegistry& r = Registry();
        std::lock_guard<std::mutex> guard(r.lock);
        r.live.insert(copy);
    }
    if (waitBox) ::SendMessage(waitBox, WM_APPLY_SKIN, reinterpret_cast<WPARAM>(copy), 0);
    // Still listed: the box is gone (or never was) and did not take it.
    if (!TakeSkinPath(copy)) return TRUE;
    delete[] copy;
    return FALSE;
}

size_t PendingSkinPathCount() {
    SkinPathRegistry& r = Registry();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.live.size();
}

std::string SkinFolderOf(const std::string& path) {
    size_t end = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        if (IsGbkLeadByte(c) && i + 1 < path.size()) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '/') end = i + 1;
    }
    return path.substr(0, end);
}

// ---- The box

IMPLEMENT_DYNAMIC(CCommWaitLook, CDialog)

BEGIN_MESSAGE_MAP(CCommWaitLook, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_SHOWWINDOW()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_APPLY_SKIN, OnSkinPath)
END_MESSAGE_MAP()

CCommWaitLook::~CCommWaitLook() = default;

BOOL CCommWaitLook::CreateLook(CWnd* owner) {
    return Create(IDD_COMM_WAIT, owner);
}

BOOL CCommWaitLook::OnInitDialog() {
    CDialog::OnInitDialog();
    m_waitBar.SubclassDlgItem(IDC_WAIT_BAR, this);
    // The bar animates only while the box is seen; WM_SHOWWINDOW starts it when the box shows.
    if (IsWindowVisible()) m_waitBar.Start(kWaitBarPeriodMs);
    SendSkinPath(m_hWnd, InitialSkinPath().c_str());
    return TRUE;
}

std::string CCommWaitLook::InitialSkinPath() {
    CGameApp* app = GetGameApp();
    return app ? std::string(app->GetSkinPath().GetString()) : std::string();
}

LRESULT CCommWaitLook::OnSkinPath(WPARAM wParam, LPARAM) {
    char* path = reinterpret_cast<char*>(wParam);
    if (!TakeSkinPath(path)) return 0;  // not a path of ours: nothing to read or free
    m_skinPath.assign(path, strnlen(path, kSkinPathBytes));
    delete[] path;
    LoadSkin();
    Invalidate();
    return 0;
}

void CCommWaitLook::LoadSkin() {
    m_background.DeleteObject();
    COLORREF foreground = kWaitBarDefaultForeground;
    COLORREF background = kWaitBarDefaultBackground;
    if (!m_skinPath.empty()) {
        const char* ini = m_skinPath.c_str();
        char name[259] = {};
        GetPrivateProfileString("BitmapResource", "CommDlgBK", "", name, sizeof name, ini);
        if (name[0]) {
            std::string file = SkinFolderOf(m_skinPath) + name;
            CxImage picture;
            if (picture.Load(file.c_str())) {
                if (HBITMAP bitmap = picture.MakeBitmap()) m_background.Attach(bitmap);
            }
        }
        char text[64] = {};
        GetPrivateProfileString("CommColors", "WaitBarfg", "", text, sizeof text, ini);
        foreground = ParseRgb(text, kWaitBarDefaultForeground);
        GetPrivateProfileString("CommColors", "WaitBarbg", "", text, sizeof text, ini);
        background = ParseRgb(text, kWaitBarDefaultBackground);
    }
    m_waitBar.SetColors(foreground, background);
}

void CCommWaitLook::PaintBackground(CDC* dc, const RECT& rect) {
    CSize size = m_background.GetSize();
    if (m_background.GetSafeHandle() && size.cx > 0) {
        CDC memory;
        if (memory.CreateCompatibleDC(dc)) {
            CBitmap* old = memory.SelectObject(&m_background);
            dc->StretchBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, &memory, 0, 0,
                           size.cx, size.cy, SRCCOPY);
            memory.SelectObject(old);
            return;
        }
    }
    dc->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
}

BOOL CCommWaitLook::OnEraseBkgnd(CDC* dc) {
    if (!HasBackground()) return CDialog::OnEraseBkgnd(dc);
    RECT client{};
    GetClientRect(&client);
    PaintBackground(dc, client);
    return TRUE;
}

void CCommWaitLook::OnPaint() {
    CPaintDC dc(this);
    RECT client{};
    GetClientRect(&client);
    PaintBackground(&dc, client);
    m_waitBar.Draw();
}

HBRUSH CCommWaitLook::OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor) {
    if (ctlColor != CTLCOLOR_STATIC) return CDialog::OnCtlColor(dc, window, ctlColor);
    // The texts lie on the background picture.
    dc->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));
}

void CCommWaitLook::OnShowWindow(BOOL show, UINT status) {
    CDialog::OnShowWindow(show, status);
    if (show)
        m_waitBar.Start(kWaitBarPeriodMs);
    else
        m_waitBar.Stop();
}

void CCommWaitLook::OnDestroy() {
    m_waitBar.Stop();
    m_background.DeleteObject();
    CDialog::OnDestroy();
}
