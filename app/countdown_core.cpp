/*
 * Turns plain values into answers and keeps no state, so a caller holds the seconds and rectangles
 * itself and passes them in again each time. The cancelEnabled that CountdownStyleOf returns is
 * the kind of flag CountdownTick takes to choose its button, and the result of
 * CountdownExtraHeight fits the extraHeight of LayoutCountdownBox. The link functions alone reach
 * outside, through the builder and opener they are given or the browser launcher.
 */
#include "app/countdown_core.h"

#include "platform/base/url.h"

namespace {

constexpr UINT kKeyDown = 0x0100;
constexpr WPARAM kKeyReturn = 0x0D;
constexpr WPARAM kKeySpace = 0x20;

// Moves both edges of each axis by the same amount, so the rectangle keeps its size.
void Offset(RECT& r, int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

}  // namespace

// Matches the whole number, not its flag bits: 33 is a question, while 32 falls to the default,
// which has no icon and leaves Cancel enabled, so running out presses Cancel.
CountdownStyle CountdownStyleOf(int style) {
    switch (style) {
        case kCountdownStyleInformation: return {kCountdownIconInformation, false};
        case kCountdownStyleError: return {kCountdownIconError, false};
        case kCountdownStyleQuestion: return {kCountdownIconQuestion, true};
        case kCountdownStyleWarning: return {kCountdownIconWarning, false};
        case kCountdownStyleInformationCancel: return {kCountdownIconInformation, true};
        default: return {0, true};
    }
}

// From 3 the ticks give 2, then 1, then 0 with the press, so a start of n acts on tick n.
CountdownTickResult CountdownTick(int seconds, bool cancelEnabled) {
    // A start of 0 or less would otherwise count down through the negatives for ever.
    if (seconds <= 1)
        return {0, false, cancelEnabled ? CountdownAction::PressCancel : CountdownAction::PressOk};
    return {seconds - 1, true, CountdownAction::None};
}

// A text measured at 50 in a static 36 high gives 14. A shorter text gives 0, so the box is never
// shrunk to fit.
int CountdownExtraHeight(int measuredTextHeight, const RECT& textStatic) {
    int have = textStatic.bottom - textStatic.top;
    return measuredTextHeight > have ? measuredTextHeight - have : 0;
}

CountdownLayout LayoutCountdownBox(const CountdownLayout& layout, int extraWidth, int extraHeight,
                                   bool singleButton) {
    CountdownLayout out = layout;
    if (extraHeight != 0) {
        out.box.cy += extraHeight;
        out.text.bottom += extraHeight;
        Offset(out.ok, 0, extraHeight);
        Offset(out.cancel, 0, extraHeight);
        Offset(out.seconds, 0, extraHeight);
    }
    if (extraWidth != 0) {
        out.box.cx += extraWidth;
        out.clientWidth += extraWidth;
        out.text.right += extraWidth;
        Offset(out.seconds, extraWidth, 0);
        Offset(out.ok, extraWidth, 0);
        Offset(out.cancel, extraWidth, 0);
    }
    // Has to follow the widening, as it centres on the grown client width: 300 plus 40 extra with
    // an OK 80 wide gives left 130 and right 210.
    if (singleButton) {
        out.cancelVisible = false;
        int width = out.ok.right - out.ok.left;
        out.ok.left = (out.clientWidth - width) / 2;
        out.ok.right = out.ok.left + width;
    }
    return out;
}

bool IsCountdownOkKey(UINT message, WPARAM key) {
    return message == kKeyDown && (key == kKeyReturn || key == kKeySpace);
}

bool OpenCountdownLink(const std::string& link, bool sign, const CountdownUrlBuilder& build,
                       const CountdownUrlOpener& open) {
    if (link.empty() || !open) return false;
    std::string address = build ? build(link, sign) : link;
    // Tests the built address rather than the link, so whatever the builder returns must pass too.
    // Without a builder the link is used as it is and the sign flag has no effect.
    if (!IsWebUrl(address.c_str())) return false;
    return open(address);
}

bool OpenCountdownAddressInBrowser(const std::string& address) {
    return OpenUrlInBrowser(address.c_str()) != FALSE;
}
