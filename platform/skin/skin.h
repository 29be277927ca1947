// The skin library: the look of the program's windows, read from a skin folder that holds a skin.ini
// and the pictures it names. The program calls the operations below from its user-interface thread.
// With no skin loaded every operation does nothing harmful and answers "nothing": no bitmaps, the
// built-in colours, FALSE. The program then runs unskinned, with the platform's own look.
//
// skin.ini, as this library reads it (other sections are the program's own business):
//   [SKIN]            must be present; a file without it is not a skin
//   [BitmapResource]  <name>=<file>: the picture handed out for <name>, relative to the skin folder
//   [SkinColors]      Color<index>=<r> <g> <b>: the colours answered by SkinColor
// A name that [BitmapResource] does not list is looked for as <name>.bmp, <name>.png or <name>.jpg in
// the skin folder (case ignored). Bitmaps are kept by the library from their first request until the
// program ends, across unloads and changes of skin: callers draw them and never delete them.
//
// The export ordinals of the operations are kept beside them, for callers that number them.
#pragma once

#include <string>

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

// Ordinal 3. Loads the skin of `skinIniPath` (GBK system path) in place of any loaded one. Returns 1
// when it is loaded, 0 when the file is missing, not a regular file or not a skin (the previous skin is
// then unloaded too, and the program runs unskinned). `flags` is accepted for the callers' sake.
int SkinLoad(LPCSTR skinIniPath, int flags);
// Ordinal 2. Unloads the skin; windows keep working unskinned. Bitmaps already handed out stay valid.
void SkinUnload();
// Ordinal 5. Switches to another skin: 1 when it is loaded; 0 and the current skin kept when the new
// one cannot be loaded.
int SkinChange(LPCSTR skinIniPath, int flags);
// Ordinal 12. Marks the program's main frame as skinned. FALSE without a skin or for a bad window.
BOOL SkinFrame(HWND frame, int flags);
// Ordinal 9. A colour of the skin: [SkinColors] Color<index>, else the built-in colour of that index
// (0 face, 1 text, 2 separator line, 3 highlight; others black). The built-in one without a skin.
COLORREF SkinColor(int index);
// Ordinal 37. The library no longer handles this control (its owner draws it). FALSE for a bad window.
BOOL SkinLeaveControl(HWND control, int flags);
// Ordinal 39. The control is about to be hidden: what the library drew for it is dropped.
BOOL SkinControlHidden(HWND control);

// The skin's bitmap for `name` (see above), or nullptr: no skin, no such picture, a picture that cannot
// be read, or a name that is not a plain file name.
HBITMAP skinppGetBitmapRes(LPCSTR name);
// The window has just been painted through `dc` (double-buffered): the library draws the window's
// skinned children over that background. FALSE without a skin or for a bad window or DC.
BOOL skinppSetBackgroundDC(HWND window, HDC dc);
// The library erases the dialog's background with the skin's face colour (TRUE) or leaves it (FALSE).
BOOL skinppSetDialogEraseBkgnd(HWND dialog, BOOL erase);

// ---- What the library holds, for the program's own checks and for tests.

struct SkinState {
    bool loaded = false;
    std::string iniPath;  // as given to SkinLoad / SkinChange
    std::string folder;   // the skin's folder (GBK, ending in '/')
};
SkinState GetSkinState();
// Windows the library handles now (live windows only).
bool SkinIsFrameSkinned(HWND window);
bool SkinIsControlLeft(HWND control);
bool SkinHasBackground(HWND window);
bool SkinErasesDialog(HWND dialog);
