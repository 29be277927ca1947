// The current skin: which skin.ini is in use ([SKIN] Path of the game's settings file), the skins
// installed under the program's skins folder, loading and unloading the current one in the skin
// library, the skin menu, and the layout and colour values that the frame and the panes read from the
// current skin.ini.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "controls/owner_draw_menu.h"
#include "platform/afx/wnd.h"

// Command ids of the skin menu: the skin of map index i is kSkinMenuFirst + i.
inline constexpr UINT kSkinMenuMore = 20000;
inline constexpr UINT kSkinMenuFirst = 20001;
inline constexpr int kSkinMenuMaxSkins = 64;

class CSkinManager {
public:
    // `settingsFile`: the game's settings file name in the program's folder.
    explicit CSkinManager(const char* settingsFile);
    virtual ~CSkinManager();

    // [SKIN] Path, else skins/skin1/skin.ini (written back), then the scan; the library's load result,
    // 0 when there is no skin.
    virtual int Load();
    virtual void Unload();
    // The skin map from the skins folder: sub-folders with a skin.ini, by name, at most 64.
    virtual void ScanSkins();
    virtual void SetSkinPath(const char* path);
    virtual BOOL HasSkin();
    virtual BOOL IsCurrentSkin(const char* path);
    virtual int GetCurrentIndex();
    // The skin menu opened right-aligned at (x, y) for `owner`; the chosen command, 0 for none.
    virtual UINT TrackSkinMenu(int x, int y, CWnd* owner);
    virtual std::string GetSkinPath();
    virtual std::string GetSkinFolder();
    virtual std::string GetJpgPath(const char* key);
    virtual std::string GetBitmapPath(const char* key);
    virtual std::string GetSkinName(const char* skinIniPath);
    // skin.ico beside that skin.ini; null when missing.
    virtual HICON LoadSkinIcon(const char* skinIniPath);
    virtual COLORREF GetColor(const char* section, const char* key, COLORREF defaultColor);
    virtual int GetDlgBarLeftWidth();
    virtual int GetAdvertLeft();
    virtual int GetAdvertTop();
    virtual int GetButtonWidth();
    virtual int GetButtonHeight();
    virtual int GetSplitterWidth();
    virtual int GetSplitterHeight();
    // LeftIn, LeftOut, RightIn, RightOut; returns RightOut.
    virtual COLORREF GetFrameColors(COLORREF* leftIn, COLORREF* leftOut, COLORREF* rightIn, COLORREF* rightOut);

    // Menu 131 with its popup rebuilt as TrackSkinMenu shows it: the skins in index order (the current
    // one checked), a separator after them, then "更多皮肤..." as kSkinMenuMore. Null when the menu
    // resource cannot be loaded.
    std::unique_ptr<COwnerDrawMenu> BuildSkinMenu();
    // The skin.ini of a map index; empty when none.
    std::string GetMappedPath(int index) const;
    int GetSkinCount() const { return static_cast<int>(m_skins.size()); }
    // The skin chosen from the menu and not yet applied.
    void SetChosenPath(const std::string& path) { m_chosenPath = path; }
    const std::string& GetChosenPath() const { return m_chosenPath; }

protected:
    std::string SettingsPath() const;
    std::string SkinsFolder() const;
    int ReadInt(const char* section, const char* key, int defaultValue);
    std::string ReadText(const char* path, const char* section, const char* key, const char* defaultValue);

    std::string m_settingsFile;
    std::string m_currentPath;
    std::string m_chosenPath;
    std::map<int, std::string> m_skins;
};
