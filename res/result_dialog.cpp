#include "res/result_dialog.h"

#include <iterator>

namespace {

// 217x334 pixels in the 9-point dialog font's units; no controls.
const DialogTemplate kResultPanel{IDD_RESULT_PANEL, WS_CHILD | DS_SETFONT, 0, 0, 0, 145, 223, "", "宋体", 9,
                                  nullptr, 0, nullptr};

struct Registrar {
    Registrar() {
        static const DialogTemplate* const all[] = {&kResultPanel};
        RegisterDialogTemplates(nullptr, all, std::size(all));
    }
};
Registrar g_registrar;

}  // namespace
