/*
 * Fills fixed GBK text fields, clearing them first so no old bytes remain.
 */
#include "app/session_records.h"

#include "platform/base/gbk.h"

void SetFieldText(char* field, size_t size, const char* text) {
    if (!field || size == 0) return;
    memset(field, 0, size);
    GbkCopyTruncated(field, size, text);
}
