#include "res/table_dialogs.h"

#include <iterator>

namespace {

const DialogTemplate kTableView{IDD_TABLE_VIEW, WS_CHILD | DS_SETFONT, 0, 0, 0, 480, 360, "", "宋体", 9,
                                nullptr, 0, nullptr};

struct Registrar {
    Registrar() {
        static const DialogTemplate* const all[] = {&kTableView};
        RegisterDialogTemplates(nullptr, all, std::size(all));
    }
};
Registrar g_registrar;

}  // namespace
