// One item of an owner-drawn menu: its address is the item data the menu hands back in the draw and
// measure requests.
#pragma once

#include <string>

#include "platform/afx/imagelist.h"
#include "platform/base/types.h"
#include "platform/base/version.h"

struct MENU_ITEM_DATA {
    std::u16string text;  // a tab starts the accelerator part
    int imageOffset = -1;  // index in the own image list; -1 none
    int imageId = -1;      // the image asked for when the item was built; -1 none
    UINT flags = 0;        // the item's menu flags as last given to the system
    // A command id, or a popup's submenu handle: pointer-sized.
    UINT_PTR commandId = 0;
    CImageList* imageList = nullptr;          // owned
    CImageList* trailingImageList = nullptr;  // borrowed; small images after the text
    int trailingOffset = 4;
    int trailingRise = 0;
    int trailingSpacing = 4;

    MENU_ITEM_DATA() = default;
    ~MENU_ITEM_DATA() { Free(); }
    MENU_ITEM_DATA(const MENU_ITEM_DATA&) = delete;
    MENU_ITEM_DATA& operator=(const MENU_ITEM_DATA&) = delete;

    void SetTextW(const char16_t* wide);
    // Narrow text is GBK, the system code page.
    void SetTextA(LPCSTR narrow);
    std::string GetTextA() const;
    // Deletes the own image list and the text.
    void Free();
};
