// What the countdown message boxes decide, apart from their windows: the icon and Cancel state of a
// style, one tick of the second counter, the layout that makes room for a long text, the keys that
// press OK, and the address the link box opens. The boxes (countdown_box.h) apply these answers on the
// templates of res/dialogs.h.
#pragma once

#include <functional>
#include <string>

#include "platform/base/types.h"
#include "platform/gdi/geometry.h"
#include "res/dialogs.h"

inline constexpr UINT_PTR kCountdownTimerId = 1;
inline constexpr UINT kCountdownTickMs = 1000;
inline constexpr int kCountdownDefaultSeconds = 10;

// The message-box flags a style imitates.
inline constexpr int kCountdownStyleInformation = 0;
inline constexpr int kCountdownStyleError = 16;
inline constexpr int kCountdownStyleQuestion = 33;
inline constexpr int kCountdownStyleWarning = 48;
inline constexpr int kCountdownStyleInformationCancel = 65;

// The system icon ids of the styles: hand (error), question, exclamation, asterisk (information).
inline constexpr UINT kCountdownIconError = 32513;
inline constexpr UINT kCountdownIconQuestion = 32514;
inline constexpr UINT kCountdownIconWarning = 32515;
inline constexpr UINT kCountdownIconInformation = 32516;

struct CountdownStyle {
    UINT icon;           // a system icon id, 0 for none
    bool cancelEnabled;  // false: Cancel and the Close item are disabled, so the countdown presses OK
};
CountdownStyle CountdownStyleOf(int style);

enum class CountdownAction { None, PressOk, PressCancel };

struct CountdownTickResult {
    int seconds;          // the seconds left after this tick (never below 0)
    bool showSeconds;     // show `seconds` in the counter
    CountdownAction action;
};

// One tick of the counter with `seconds` left: the display runs from the start value down to 1 and the
// box acts on the tick that takes it to 0, pressing Cancel when it is enabled, else OK. A counter that
// starts at 0 or below acts on its first tick.
CountdownTickResult CountdownTick(int seconds, bool cancelEnabled);

// Where the box and its controls are, in the box's client coordinates (the box itself by its size).
struct CountdownLayout {
    SIZE box{};        // the whole box
    int clientWidth = 0;
    RECT text{};       // static 1010
    RECT seconds{};    // static 1011
    RECT ok{};
    RECT cancel{};
    bool cancelVisible = true;
};

// The extra height a text needs: what DT_CALCRECT measured beyond the text static's height, else 0.
int CountdownExtraHeight(int measuredTextHeight, const RECT& textStatic);

// Grows the box by the extra height (the text grows with it; buttons and counter move down), then by
// the extra width (the text grows; counter and buttons move right); a single-button box hides Cancel
// and centres OK across the client width, keeping its top and size.
CountdownLayout LayoutCountdownBox(const CountdownLayout& layout, int extraWidth, int extraHeight,
                                   bool singleButton);

// A key-down of Enter or Space anywhere in the box presses OK.
bool IsCountdownOkKey(UINT message, WPARAM key);

// The link box's OK: builds the address from the link and the sign flag and opens it in the browser.
// Nothing is opened for an empty link or an address that is not http or https. The address may carry the
// user's sign: it is handed to the opener only, never logged. True when a browser was started.
using CountdownUrlBuilder = std::function<std::string(const std::string& link, bool sign)>;
using CountdownUrlOpener = std::function<bool(const std::string& address)>;
bool OpenCountdownLink(const std::string& link, bool sign, const CountdownUrlBuilder& build,
                       const CountdownUrlOpener& open);
// The real opener: the platform's http/https browser launcher (an argument vector, never a shell).
bool OpenCountdownAddressInBrowser(const std::string& address);
