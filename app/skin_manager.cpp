/*
 * Finds the installed skins, remembers which one is current and serves the texts, numbers, colours
 * and file paths of its skin.ini. Load settles the current path from the settings file, then scans
 * the skins folder and hands the path to the skin library. The menu is built from that scan, so it
 * has no skins to list before Load has run. The getters for the current skin go back to its ini
 * file on each call, so they follow a new path at once.
 */
#include "app/skin_manager.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "app/utils.h"
#include "net/util.h"
#include "platform/base/gbk.h"
#include "platform/base/path.h"
#include "platform/base/profile.h"
#include "platform/skin/skin.h"
#include "platform/user/imagelist.h"
#include "platform/user/menu.h"
#include "res/menus.h"

namespace {
constexpr char kSkinSection[] = "SKIN";
constexpr int kTextBytes = 259;
// The one item of menu 131 as the resource holds it.
constexpr UINT kSkinTemplateItem = 32781;
}  // namespace

CSkinManager::CSkinManager(const char* settingsFile) : m_settingsFile(settingsFile ? settingsFile : "") {}

CSkinManager::~CSkinManager() = default;

std::string CSkinManager::SettingsPath() const {
    return GetModuleFolder() + m_settingsFile;
}

std::string CSkinManager::SkinsFolder() const {
    return GetModuleFolder() + "skins/";
}

// The stored path wins while its file exists; otherwise skin1 is taken and stored as the new
// choice. The scan comes before the empty check, so the menu is filled even when no skin is
// current. Returns 0 without calling SkinLoad when neither path is found.
int CSkinManager::Load() {
    char path[260] = {};
    GetPrivateProfileString(kSkinSection, "Path", "", path, sizeof path, SettingsPath().c_str());
    if (path[0] && PathExists(path, FALSE)) {
        m_currentPath = path;
    } else {
        std::string first = SkinsFolder() + "skin1/skin.ini";
        if (PathExists(first.c_str(), FALSE)) SetSkinPath(first.c_str());
    }
    ScanSkins();
    if (m_currentPath.empty()) return 0;
    return SkinLoad(m_currentPath.c_str(), 1);
}

// Clearing the path makes a second call do nothing. Only the member is cleared: the settings file
// keeps its entry for the next Load.
void CSkinManager::Unload() {
    if (m_currentPath.empty()) return;
    SkinUnload();
    m_currentPath.clear();
}

// Numbers only the folders that hold a skin.ini, without gaps: of a, b and c with no skin.ini in
// b, a becomes 0 and c becomes 1. These numbers are the menu's command offsets.
void CSkinManager::ScanSkins() {
    const std::string folder = SkinsFolder();
    DIR* dir = opendir(NativePath(folder.c_str()).c_str());
    if (!dir) return;
    // The file system lists in no particular order: by name, so that the menu is the same every time.
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // Directory names arrive as UTF-8, while the paths built here are GBK and pass through
        // NativePath on their way to the file system.
        names.push_back(Utf8ToGbk(name));
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    int index = 0;
    for (const std::string& name : names) {
        // Keeps index below kSkinMenuMaxSkins, and so bounds the command ids counted up from
        // kSkinMenuFirst.
        if (index >= kSkinMenuMaxSkins) break;
        if (!PathExists((folder + name).c_str(), TRUE)) continue;
        std::string ini = folder + name + "/skin.ini";
        if (!PathExists(ini.c_str(), FALSE)) continue;
        m_skins[index++] = ini;
    }
}

// Records and stores the choice but does not load the skin. Null is stored as an empty path, which
// makes the next Load fall back to skin1.
void CSkinManager::SetSkinPath(const char* path) {
    m_currentPath = path ? path : "";
    WritePrivateProfileString(kSkinSection, "Path", m_currentPath.c_str(), SettingsPath().c_str());
}

BOOL CSkinManager::HasSkin() {
    return m_currentPath.empty() ? FALSE : TRUE;
}

// Compares the spelling without regard to case, so two different spellings of one file's path do
// not match.
BOOL CSkinManager::IsCurrentSkin(const char* path) {
    return path && strcasecmp(path, m_currentPath.c_str()) == 0 ? TRUE : FALSE;
}

// The result is -1 also when the current skin lies outside the scanned folders.
int CSkinManager::GetCurrentIndex() {
    for (const auto& [index, path] : m_skins)
        if (IsCurrentSkin(path.c_str())) return index;
    return -1;
}

std::string CSkinManager::GetMappedPath(int index) const {
    auto it = m_skins.find(index);
    return it == m_skins.end() ? std::string() : it->second;
}

// Skins go in by position ahead of the template's item, which is removed afterwards by its id. Two
// skins end up at positions 0 and 1, the separator at 2 and the last command at 3. The popup
// belongs to the returned menu, so it is usable only while that menu lives.
std::unique_ptr<COwnerDrawMenu> CSkinManager::BuildSkinMenu() {
    auto menu = std::make_unique<COwnerDrawMenu>();
    if (!menu->LoadMenu(IDR_SKIN_MENU)) return nullptr;
    auto* popup = dynamic_cast<COwnerDrawMenu*>(menu->GetSubMenu(0));
    if (!popup) return nullptr;
    UINT position = 0;
    for (const auto& [index, path] : m_skins) {
        UINT flags = MF_BYPOSITION | MF_STRING | (IsCurrentSkin(path.c_str()) ? MF_CHECKED : MF_UNCHECKED);
        popup->InsertMenu(position++, flags, kSkinMenuFirst + static_cast<UINT>(index), GetSkinName(path.c_str()).c_str());
    }
    if (!m_skins.empty()) popup->InsertMenu(position, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    // The template's own item gives way to the program's command.
    popup->RemoveMenu(kSkinTemplateItem, MF_BYCOMMAND);
    popup->AppendMenu(MF_STRING, kSkinMenuMore, "更多皮肤...");
    return menu;
}

// TPM_RETURNCMD makes the call return the chosen id instead of posting a command, so the caller
// has to act on it; 0 means nothing was chosen. With TPM_RIGHTALIGN, x is the menu's right edge.
UINT CSkinManager::TrackSkinMenu(int x, int y, CWnd* owner) {
    std::unique_ptr<COwnerDrawMenu> menu = BuildSkinMenu();
    if (!menu) return 0;
    CMenu* popup = menu->GetSubMenu(0);
    BOOL chosen = popup->TrackPopupMenu(TPM_RIGHTALIGN | TPM_RETURNCMD | TPM_LEFTBUTTON, x, y, owner);
    menu->DestroyMenu();
    return chosen > 0 ? static_cast<UINT>(chosen) : 0;
}

std::string CSkinManager::GetSkinPath() {
    return m_currentPath;
}

// File names are appended to the result directly, so it has to keep its trailing separator.
std::string CSkinManager::GetSkinFolder() {
    char folder[MAX_PATH] = {};
    ExtractPathParts(m_currentPath.c_str(), PATH_PART_DRIVE | PATH_PART_DIR, folder);
    return folder;
}

// The buffer cuts a value to 258 bytes plus the terminator, before the spaces are trimmed.
std::string CSkinManager::ReadText(const char* path, const char* section, const char* key,
                                   const char* defaultValue) {
    char text[kTextBytes] = {};
    GetPrivateProfileString(section, key, defaultValue, text, sizeof text, path);
    std::string value = text;
    return TrimSpaces(value);
}

int CSkinManager::ReadInt(const char* section, const char* key, int defaultValue) {
    return static_cast<int>(GetPrivateProfileInt(section, key, defaultValue, m_currentPath.c_str()));
}

// A missing key yields the bare folder, not an empty string, so testing for empty does not tell
// whether the skin names a picture.
std::string CSkinManager::GetJpgPath(const char* key) {
    return GetSkinFolder() + ReadText(m_currentPath.c_str(), "JPGResource", key, "");
}

std::string CSkinManager::GetBitmapPath(const char* key) {
    return GetSkinFolder() + ReadText(m_currentPath.c_str(), "BitmapResource", key, "");
}

std::string CSkinManager::GetSkinName(const char* skinIniPath) {
    return ReadText(skinIniPath ? skinIniPath : "", kSkinSection, "Name", "方案");
}

// Takes any skin's ini path, not just the current one, and looks for skin.ico beside it. The sizes
// of 0 without LR_DEFAULTSIZE keep the icon's own size.
HICON CSkinManager::LoadSkinIcon(const char* skinIniPath) {
    char folder[MAX_PATH] = {};
    ExtractPathParts(skinIniPath ? skinIniPath : "", PATH_PART_DRIVE | PATH_PART_DIR, folder);
    std::string icon = std::string(folder) + "skin.ico";
    if (!PathExists(icon.c_str(), FALSE)) return nullptr;
    return static_cast<HICON>(::LoadImage(nullptr, icon.c_str(), IMAGE_ICON, 0, 0,
                                          LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

// A missing key reaches ParseRgb as empty text, together with the default colour.
COLORREF CSkinManager::GetColor(const char* section, const char* key, COLORREF defaultColor) {
    std::string text = ReadText(m_currentPath.c_str(), section, key, "");
    return ParseRgb(text.c_str(), defaultColor);
}

int CSkinManager::GetDlgBarLeftWidth() {
    return ReadInt("BitmapResource", "DlgBarBKLeftWidth", 0);
}
int CSkinManager::GetAdvertLeft() {
    return ReadInt("DLGBAR", "AdvertLeft", 3);
}
int CSkinManager::GetAdvertTop() {
    return ReadInt("DLGBAR", "AdvertTop", 3);
}
int CSkinManager::GetButtonWidth() {
    return ReadInt("DLGBAR", "BTNWidth", 0);
}
int CSkinManager::GetButtonHeight() {
    return ReadInt("DLGBAR", "BTNHeight", 0);
}
int CSkinManager::GetSplitterWidth() {
    return ReadInt("SPLITTER", "VerWidth", 8);
}
int CSkinManager::GetSplitterHeight() {
    return ReadInt("SPLITTER", "HorHeight", 6);
}

// Null pointers are skipped, so a caller can ask for some of the colours. The result is the
// RightOut colour, whether or not rightOut is given.
COLORREF CSkinManager::GetFrameColors(COLORREF* leftIn, COLORREF* leftOut, COLORREF* rightIn, COLORREF* rightOut) {
    const COLORREF values[4] = {GetColor("FRAMECOLOR", "LeftIn", RGB(0, 0, 0)),
                                GetColor("FRAMECOLOR", "LeftOut", RGB(128, 128, 128)),
                                GetColor("FRAMECOLOR", "RightIn", RGB(212, 208, 200)),
                                GetColor("FRAMECOLOR", "RightOut", RGB(255, 255, 255))};
    COLORREF* out[4] = {leftIn, leftOut, rightIn, rightOut};
    for (int i = 0; i < 4; ++i)
        if (out[i]) *out[i] = values[i];
    return values[3];
}
