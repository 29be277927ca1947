// What the frame asks of the settings dialog beyond CDialog: the block it edits. The dialog works on a
// copy of it and writes the copy back only when it ends with OK.
#pragma once

struct GAMESET_BLOCK;

class CSettingsDialogHooks {
public:
    virtual ~CSettingsDialogHooks() = default;
    virtual void SetSettingsBlock(GAMESET_BLOCK* block) = 0;
};
