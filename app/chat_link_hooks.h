// The chat pane's line with links, as the frame reaches it without linking the pane libraries: the
// notices the frame downloads.
#pragma once

class CChatLinkHooks {
public:
    virtual ~CChatLinkHooks() = default;
    virtual void AddLinkLine(const char* text) = 0;
};
