// What the frame asks of the player details dialog: made once as the frame's modeless dialog, then
// filled with a user record whenever it is shown. The object deletes itself with its window.
#pragma once

#include "platform/base/types.h"

class CWnd;
struct USER_RECORD;

class CUserDetailsHooks {
public:
    virtual ~CUserDetailsHooks() = default;
    // Makes the (hidden) window; FALSE when it cannot be made, and the object is then to be deleted.
    virtual BOOL CreateDetails(CWnd* parent) = 0;
    virtual CWnd* GetDetailsWindow() = 0;
    virtual void SetUserRecord(const USER_RECORD& record) = 0;
};
