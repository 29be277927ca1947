// Freeing and copying cursors. The program's cursors are the system's (LoadCursor with a null
// instance): they are shared, so destroying one leaves it usable and a copy is the same cursor.
#pragma once

#include "platform/user/user.h"

// TRUE for a cursor LoadCursor gave; shared cursors stay valid.
BOOL DestroyCursor(HCURSOR cursor);
// The same shared cursor, or null for a bad handle.
HCURSOR CopyCursor(HCURSOR cursor);
