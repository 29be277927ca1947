// Moving several windows as one step: the positions are collected and applied together when the
// list ends, in the order they were given.
#pragma once

#include "platform/user/user.h"

struct DeferWindowPosList;
using HDWP = DeferWindowPosList*;

// A list with room for `count` positions (it grows as needed). Null when `count` is negative.
HDWP BeginDeferWindowPos(int count);
// Adds one SetWindowPos to the list and returns it; a later entry for the same window replaces its
// flags and values. A null list or a window that is not a window ends the list: null is returned and
// nothing of it is applied.
HDWP DeferWindowPos(HDWP list, HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
// Applies and frees the list. FALSE when one of the moves failed (the others are still made).
BOOL EndDeferWindowPos(HDWP list);
