// What the frame asks of the operate pane beyond the pane base, so that the application reaches it
// without linking the pane libraries: its skin pictures, loaded again after every change of skin.
#pragma once

class COperateViewHooks {
public:
    virtual ~COperateViewHooks() = default;
    virtual void LoadSkin() = 0;
};
