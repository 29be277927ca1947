#include "platform/user/cursor.h"

BOOL DestroyCursor(HCURSOR cursor) {
    return GetStockCursorId(cursor) != 0 ? TRUE : FALSE;
}

HCURSOR CopyCursor(HCURSOR cursor) {
    return GetStockCursorId(cursor) != 0 ? cursor : nullptr;
}
