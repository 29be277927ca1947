// What the notification handlers ask of the seat panels, reached through the table view.
#pragma once

class CSeatPanelHooks {
public:
    virtual ~CSeatPanelHooks() = default;
    // The banker's clock for the burial: the banker's position, the bury time.
    virtual void StartBankerClock() = 0;
};
