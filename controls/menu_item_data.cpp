#include "controls/menu_item_data.h"

#include "platform/base/utf16.h"

void MENU_ITEM_DATA::SetTextW(const char16_t* wide) {
    text = wide ? std::u16string(wide) : std::u16string();
}

void MENU_ITEM_DATA::SetTextA(LPCSTR narrow) {
    text = narrow ? GbkToUtf16(narrow) : std::u16string();
}

std::string MENU_ITEM_DATA::GetTextA() const {
    return Utf16ToGbk(text);
}

void MENU_ITEM_DATA::Free() {
    delete imageList;
    imageList = nullptr;
    text.clear();
}
