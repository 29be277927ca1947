// A menu whose items are all owner-drawn from records the menu owns: an icon column (image, tick or
// radio dot), the text with a right-aligned accelerator part, one optional bold command, in a classic
// 3-D look or a flat look with a tinted icon column. The look follows the system colours per drawn item.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "controls/menu_item_data.h"
#include "platform/afx/dc.h"
#include "platform/afx/imagelist.h"
#include "platform/afx/menu.h"

class COwnerDrawMenu : public CMenu {
    DECLARE_DYNAMIC(COwnerDrawMenu)
public:
    COwnerDrawMenu();
    ~COwnerDrawMenu() override;

    // The process's shell kind (0..3) from a packed system version word, and the one computed at start.
    static int ShellKindOf(DWORD versionWord);
    static int CheckShellVersion();
    static BOOL IsNewShell();

    BOOL LoadMenu(UINT resourceId);
    BOOL LoadMenu(LPCSTR name) { return LoadMenuTemplate(name); }
    virtual BOOL LoadMenuTemplate(LPCSTR name);
    BOOL DestroyMenu();

    void AppendMenu(UINT flags, UINT_PTR id, LPCSTR text, int imageId = -1);
    void AppendMenuW(UINT flags, UINT_PTR id, const char16_t* text, int imageId = -1);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id, LPCSTR text, int imageId = -1);
    BOOL InsertMenuW(UINT position, UINT flags, UINT_PTR id, const char16_t* text, int imageId = -1);
    BOOL ModifyItem(LPCSTR text, UINT id, CImageList* images = nullptr, int imageIndex = -1);
    BOOL ModifyItemW(const char16_t* text, UINT id, CImageList* images = nullptr, int imageIndex = -1);
    BOOL SetMenuText(UINT position, LPCSTR text, UINT flags);
    BOOL RemoveMenu(UINT position, UINT flags);
    // The submenu's object: the owner-drawn one for submenus this class built.
    CMenu* GetSubMenu(int position) const;
    void SetBoldItem(UINT id) { m_boldId = id; }
    UINT GetBoldItem() const { return m_boldId; }

    COwnerDrawMenu* FindItem(UINT id, int* position);
    COwnerDrawMenu* FindNextItem(UINT id, int* position, std::vector<COwnerDrawMenu*>& menus,
                                 std::vector<int>& positions);
    // Pads every item's part before the tab with blanks so the accelerator parts line up.
    void CalcItemWidths();
    // The padding step: blanks are added to `before` until `width` of it reaches `widest`; a blank
    // that adds no width ends it.
    static std::u16string PadToWidth(std::u16string before, int widest,
                                     const std::function<int(const std::u16string&)>& width);

    void MeasureItem(LPMEASUREITEMSTRUCT measure) override;
    void DrawItem(LPDRAWITEMSTRUCT draw) override;

    // c + f x (255 - c) per channel for 0 < f <= 1; the colour itself otherwise.
    static COLORREF LightenColour(COLORREF colour, double f);
    // The records, in item order (for the owner and for inspection).
    int GetRecordCount() const { return static_cast<int>(m_items.size()); }
    MENU_ITEM_DATA* GetRecord(int index) const;

    void SetIconSize(int width, int height) { m_iconWidth = width; m_iconHeight = height; }
    void SetMaskColour(COLORREF colour, BOOL use) { m_maskColour = colour; m_useMaskColour = use; }
    void SetCheckImages(CImageList* list, int checked, int checkedSelected, BOOL borrowed);
    void SetImagesAreIcons(BOOL icons) { m_imagesAreIcons = icons; }

protected:
    void AppendItemW(const char16_t* text, UINT flags, UINT_PTR id, int imageId);
    BOOL InsertItemW(UINT position, UINT flags, UINT_PTR id, const char16_t* text, int imageId);
    // Fills a new record's image from a bitmap resource (or an icon handle) or a toolbar resource.
    void SetRecordImage(MENU_ITEM_DATA* record, UINT_PTR id, int imageId);
    BOOL FindToolbarImage(UINT_PTR command, int toolbarId, MENU_ITEM_DATA* record);
    BOOL AddImage(CImageList* list, int imageId);
    static BOOL CopyImage(CImageList* source, int index, CImageList*& itemList);
    void DrawItemIcon(HDC dc, CImageList* list, int index, HBITMAP* bitmap) const;
    static HBITMAP LoadSysColorBitmap(int id);

    void DrawItemClassic(LPDRAWITEMSTRUCT draw);
    void DrawItemFlat(LPDRAWITEMSTRUCT draw);
    void DrawCheckClassic(HDC dc, RECT box, bool selected, bool radio) const;
    void DrawCheckFlat(HDC dc, RECT box, bool radio) const;
    static void DrawRadioDot(HDC dc, int x, int y, COLORREF colour);
    static void DrawCheckMark(HDC dc, int x, int y, COLORREF colour);
    void DrawMaskedImage(HDC dc, HBITMAP image, int x, int y, int width, int height, COLORREF back) const;
    void DrawDisabledImage(HDC dc, HBITMAP image, int x, int y, int width, int height,
                           COLORREF back) const;

private:
    void RemoveRecordAt(size_t index);
    // The DC measuring uses: the main window's, or the screen's without one.
    HWND MeasureWindow() const;

    std::vector<MENU_ITEM_DATA*> m_items;
    std::vector<HMENU> m_subMenus;
    // Submenu objects this menu made (loading); only these are deleted with it.
    std::vector<COwnerDrawMenu*> m_created;
    int m_iconWidth = 16;
    int m_iconHeight = 15;
    COLORREF m_maskColour = RGB(192, 192, 192);
    BOOL m_useMaskColour = FALSE;
    BOOL m_embossedDib = FALSE;
    CImageList* m_checkImages = nullptr;
    BOOL m_checkImagesBorrowed = FALSE;
    int m_checkedSelectedIndex = -1;
    int m_checkedIndex = -1;
    BOOL m_imagesAreIcons = FALSE;
    UINT m_boldId = 0;
    COLORREF m_disabledText = RGB(128, 128, 128);
};
