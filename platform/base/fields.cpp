#include "platform/base/fields.h"

#include "platform/base/gbk.h"

int SplitFields(char* text, char** fields, int maxCount, char** rest) {
    if (rest) *rest = nullptr;
    if (!text || !fields || maxCount <= 0) return 0;
    int count = 0;
    char* field = text;
    for (;;) {
        fields[count++] = field;
        char* bar = field;
        while (*bar != '\0' && *bar != '|') {
            // A GBK character's second byte is never a separator.
            bar += (IsGbkLeadByte(static_cast<unsigned char>(*bar)) && bar[1] != '\0') ? 2 : 1;
        }
        if (*bar == '\0') return count;
        *bar = '\0';
        field = bar + 1;
        if (count == maxCount) {
            if (rest) *rest = field;
            return count;
        }
    }
}
