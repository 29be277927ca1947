// What the frame asks of the side panes beyond the pane base, so that the application reaches them
// without linking the pane libraries.
#pragma once

// The operate pane's skin pictures, loaded again after every change of skin.
class COperateViewHooks {
public:
    virtual ~COperateViewHooks() = default;
    virtual void LoadSkin() = 0;
};

// The chat pane's line with links: the notices the frame downloads.
class CChatLinkHooks {
public:
    virtual ~CChatLinkHooks() = default;
    virtual void AddLinkLine(const char* text) = 0;
};
