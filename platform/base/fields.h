// The system's '|'-separated field texts.
#pragma once

// Splits `text` in place at '|' (a GBK character's second byte is never taken for one): each field's
// start goes to the next of `fields` and its '|' becomes a NUL, until the end of the text or `maxCount`
// fields. Returns the count (null text or maxCount <= 0: 0; empty text: one empty field). `rest` (may be
// null) gets what follows the '|' that ended the last field when the maximum stopped the split, else
// nullptr.
int SplitFields(char* text, char** fields, int maxCount, char** rest);
