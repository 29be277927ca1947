// Native input of the top-level windows, turned into the calls of the backend's input sink: pointer,
// wheel, crossing, keys with the input method, moves, close requests and focus.
#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/display/gtk.h"
#include "platform/display/gtk_internal.h"

namespace {

using gtk_detail::Record;

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// GDK fills the state with what held just before the event, so a button's own press does not show
// its bit here yet and its release still does. OnButton corrects for that; the other callers use
// the result as it is.
WPARAM KeyStateOf(guint state) {
    WPARAM keys = 0;
    if (state & GDK_BUTTON1_MASK) keys |= MK_LBUTTON;
    if (state & GDK_BUTTON2_MASK) keys |= MK_MBUTTON;
    if (state & GDK_BUTTON3_MASK) keys |= MK_RBUTTON;
    if (state & GDK_SHIFT_MASK) keys |= MK_SHIFT;
    if (state & GDK_CONTROL_MASK) keys |= MK_CONTROL;
    return keys;
}

// Floor, not a plain cast, because a cast rounds toward zero: a drag just past the left edge at x
// = -0.5 must give -1, outside the area, and not pixel 0.
POINT PointOf(double x, double y) {
    return POINT{static_cast<LONG>(std::floor(x)), static_cast<LONG>(std::floor(y))};
}

// Serves presses and releases alike and takes the event in each case, so the toolkit does nothing
// further with it.
gboolean OnButton(GtkWidget* widget, GdkEventButton* event, gpointer data) {
    auto* rec = static_cast<Record*>(data);
    // Double clicks are the window manager's to find; only single presses pass.
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;
    bool down = event->type == GDK_BUTTON_PRESS;
    UINT message;
    WPARAM bit;
    switch (event->button) {
    case 1: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; bit = MK_LBUTTON; break;
    case 2: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; bit = MK_MBUTTON; break;
    case 3: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; bit = MK_RBUTTON; break;
    // Buttons beyond the first three are swallowed without a message.
    default: return TRUE;
    }
    // Takes the keyboard back from a native child widget. OnKey hands keys to the toolkit as long
    // as another widget than the area has the focus.
    if (down && !gtk_widget_has_focus(widget)) gtk_widget_grab_focus(widget);
    WPARAM keys = KeyStateOf(event->state);
    // A Windows button message carries the state after the change. A left press with Shift held
    // arrives as MK_SHIFT and leaves as MK_SHIFT | MK_LBUTTON; its release arrives with both and
    // leaves with MK_SHIFT alone.
    keys = down ? (keys | bit) : (keys & ~bit);
    rec->sink->MouseEvent(rec->hwnd, message, PointOf(event->x, event->y), keys);
    return TRUE;
}

gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
    auto* rec = static_cast<Record*>(data);
    rec->sink->MouseEvent(rec->hwnd, WM_MOUSEMOVE, PointOf(event->x, event->y),
                                     KeyStateOf(event->state));
    return TRUE;
}

// Wheel steps and touchpad motion both end as one WM_MOUSEWHEEL, where a positive delta means up.
gboolean OnScroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
    auto* rec = static_cast<Record*>(data);
    int delta = 0;
    switch (event->direction) {
    case GDK_SCROLL_UP: delta = WHEEL_DELTA; break;
    case GDK_SCROLL_DOWN: delta = -WHEEL_DELTA; break;
    case GDK_SCROLL_SMOOTH: {
        // GDK counts down as positive and Windows counts up as positive, hence the minus. The cast
        // drops the fraction, which stays for the next event: a delta_y of 0.03125 makes -3.75,
        // sends -3 and keeps -0.75; the same again makes -4.5, sends -4 and keeps -0.5.
        rec->scrollRemainder -= event->delta_y * WHEEL_DELTA;
        delta = static_cast<int>(rec->scrollRemainder);
        rec->scrollRemainder -= delta;
        break;
    }
    default: return TRUE;
    }
    // A motion too small for a whole unit sends nothing now but still counts through the
    // remainder.
    if (delta == 0) return TRUE;
    // The delta goes into the high word as a signed 16-bit value, so -120 is stored as 0xFF88; the
    // key state takes the low word.
    WPARAM wParam = MAKEWPARAM(static_cast<int>(KeyStateOf(event->state)), delta);
    rec->sink->MouseEvent(rec->hwnd, WM_MOUSEWHEEL, PointOf(event->x, event->y), wParam);
    return TRUE;
}

gboolean OnCrossing(GtkWidget*, GdkEventCrossing* event, gpointer data) {
    auto* rec = static_cast<Record*>(data);
    // Crossings caused by grabs are not the pointer moving.
    if (event->mode != GDK_CROSSING_NORMAL || event->detail == GDK_NOTIFY_INFERIOR) return FALSE;
    // Entering counts as a move, so the sink has the pointer's position before the first motion
    // event. Crossings to or from an inferior window were dropped above, since the pointer is then
    // still inside.
    if (event->type == GDK_ENTER_NOTIFY)
        rec->sink->MouseEvent(rec->hwnd, WM_MOUSEMOVE, PointOf(event->x, event->y),
                                         KeyStateOf(event->state));
    else
        rec->sink->MouseLeave(rec->hwnd);
    return FALSE;
}

// Tells apart keys that share a virtual key: both Enter keys give VK_RETURN, but the keypad's has
// the extended bit. Home has it too, while the keypad's Home (GDK_KEY_KP_Home) is left out on
// purpose of the list. Expects the event's own keyval.
bool IsExtendedKey(guint keyval) {
    switch (keyval) {
    case GDK_KEY_Control_R: case GDK_KEY_Alt_R: case GDK_KEY_ISO_Level3_Shift:
    case GDK_KEY_Insert: case GDK_KEY_Delete: case GDK_KEY_Home: case GDK_KEY_End:
    case GDK_KEY_Page_Up: case GDK_KEY_Page_Down: case GDK_KEY_Left: case GDK_KEY_Right:
    case GDK_KEY_Up: case GDK_KEY_Down: case GDK_KEY_KP_Enter: case GDK_KEY_KP_Divide:
    case GDK_KEY_Super_L: case GDK_KEY_Super_R: case GDK_KEY_Menu: case GDK_KEY_Num_Lock:
        return true;
    default:
        return false;
    }
}

// Finds the virtual key, lets the input method see the event, then sends the key message and after
// it the committed text. Keys are caught on the window, before GTK passes them to the focused
// widget, so FALSE leaves them to that widget.
gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto* rec = static_cast<Record*>(data);
    bool down = event->type == GDK_KEY_PRESS;
    // A native child widget (a web view) that has the keyboard takes its keys the toolkit's way.
    if (GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(rec->window)); focus && focus != rec->area)
        return FALSE;

    // The key's own code, whatever Shift or Caps Lock make of it.
    guint base = event->keyval;
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
    guint translated = 0;
    // Num Lock (normally MOD2) is the one modifier kept. Shift+1 thus gives the key 1 and not an
    // exclamation mark, while keypad 7 still changes between VK_NUMPAD7 and VK_HOME.
    if (gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode,
                                            static_cast<GdkModifierType>(event->state & GDK_MOD2_MASK),
                                            event->group, &translated, nullptr, nullptr, nullptr))
        base = translated;
    UINT vk = GtkKeyvalToVirtualKey(base);
    // If the bare key is not in the table, the symbol the event itself carries gets a try.
    if (!vk) vk = GtkKeyvalToVirtualKey(gdk_keyval_to_lower(event->keyval));
    // A layout without Latin letters (Cyrillic, Greek...): the key's code on the first group.
    if (!vk && event->group != 0 &&
        gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode,
                                            static_cast<GdkModifierType>(event->state & GDK_MOD2_MASK), 0,
                                            &translated, nullptr, nullptr, nullptr))
        vk = GtkKeyvalToVirtualKey(translated);

    // The filter call may emit "commit" before it returns. With this flag set OnCommit stores the
    // text, so that it cannot overtake the key message sent below.
    rec->collecting = true;
    rec->commits.clear();
    bool filtered = rec->im && gtk_im_context_filter_keypress(rec->im, event);
    rec->collecting = false;
    std::vector<std::string> commits;
    commits.swap(rec->commits);

    // A key without a virtual key sends no key message, but its text still goes out below.
    if (vk) {
        bool ctrl = (event->state & GDK_CONTROL_MASK) != 0;
        // The state predates the event, so the press of Alt itself does not show MOD1 yet and is
        // added by hand.
        bool alt = (event->state & GDK_MOD1_MASK) != 0 || (down && vk == VK_MENU);
        // Ctrl together with Alt stays an ordinary key message, and F10 counts as a system key
        // even without Alt.
        bool sys = !ctrl && (alt || vk == VK_F10);
        UINT message = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
        guint16 code = event->hardware_keycode;
        // Auto-repeat shows as another press of a keycode that is already in the set. This must be
        // read before the set is updated.
        bool wasDown = rec->keysDown.count(code) != 0;
        if (down)
            rec->keysDown.insert(code);
        else
            rec->keysDown.erase(code);
        LPARAM keyData = 1;
        // X keycodes start at 8, so 38 becomes 30 (0x1E) in bits 16 to 23, the place of the scan
        // code. The low word stays at a repeat count of 1.
        keyData |= static_cast<LPARAM>((code >= 8 ? code - 8 : code) & 0xFF) << 16;
        if (IsExtendedKey(event->keyval)) keyData |= KF_EXTENDED_BIT;
        if (alt) keyData |= KF_ALTDOWN_BIT;
        // The previous-state bit: set on each release, and on a press just when the key was
        // already down.
        if (down ? wasDown : true) keyData |= KF_REPEAT_BIT;
        if (!down) keyData |= KF_UP_BIT;
        UINT sent = vk;
        // A plain letter that the input method commits at once keeps its own code, marked with the
        // flag, and its text follows through TextInput. A press that commits nothing becomes
        // VK_PROCESSKEY; a release keeps its code.
        if (filtered) {
            keyData |= DISPLAY_KEY_TEXT_SEPARATE;
            // The input method took the key without typing anything yet: it is composing.
            if (down && commits.empty()) sent = VK_PROCESSKEY;
        }
        rec->sink->KeyEvent(rec->hwnd, message, sent, keyData);
    }
    for (const std::string& text : commits) rec->sink->TextInput(rec->hwnd, text.c_str());
    return TRUE;
}

// Text can also come outside a key press, as when an input method answers later; it then goes
// straight to the sink.
void OnCommit(GtkIMContext*, const gchar* text, gpointer data) {
    auto* rec = static_cast<Record*>(data);
    if (!text || !*text) return;
    if (rec->collecting)
        rec->commits.emplace_back(text);
    else
        rec->sink->TextInput(rec->hwnd, text);
}

gboolean OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
    auto* rec = static_cast<Record*>(data);
    // Right and bottom are exclusive: x = 10 with a width of 100 gives right = 110.
    RECT r{event->x, event->y, event->x + event->width, event->y + event->height};
    // Until the deadline, a geometry other than the requested one is taken as stale and dropped,
    // and the request stays pending. A match ends the wait. After the deadline a different
    // geometry counts as a real change.
    if (rec->requestPending) {
        // Our own request coming back, or something older on its way to it.
        if (SameRect(r, rec->requested) || g_get_monotonic_time() < rec->requestUntil) {
            if (SameRect(r, rec->requested)) rec->requestPending = false;
            return FALSE;
        }
        rec->requestPending = false;
    }
    // Configure events also come without a change; the sink hears of a geometry once.
    if (SameRect(r, rec->known)) return FALSE;
    rec->known = r;
    rec->sink->Moved(rec->hwnd, r);
    return FALSE;
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* rec = static_cast<Record*>(data);
    rec->sink->CloseRequested(rec->hwnd);
    return TRUE;  // the window manager decides; the native window stays
}

// Returns FALSE so that GTK goes on to update its own focus state, which the focus check in
// OnButton relies on.
gboolean OnFocus(GtkWidget*, GdkEventFocus* event, gpointer data) {
    auto* rec = static_cast<Record*>(data);
    bool in = event->in != 0;
    if (rec->im) {
        if (in)
            gtk_im_context_focus_in(rec->im);
        else
            gtk_im_context_focus_out(rec->im);
    }
    // A key released while another window had the focus never reported it here. Without the
    // clearing, its next press would look like a repeat.
    if (in) rec->keysDown.clear();
    rec->sink->Activated(rec->hwnd, in);
    return FALSE;
}

}  // namespace

// The handlers keep the record's bare address, so it must neither move nor die while these signals
// can fire, and area, window and im must be set before the call. Pointer signals hang on the area,
// which makes their coordinates relative to it.
void gtk_detail::ConnectInput(Record& rec) {
    Record* self = &rec;
    g_signal_connect(rec.area, "button-press-event", G_CALLBACK(OnButton), self);
    g_signal_connect(rec.area, "button-release-event", G_CALLBACK(OnButton), self);
    g_signal_connect(rec.area, "motion-notify-event", G_CALLBACK(OnMotion), self);
    g_signal_connect(rec.area, "scroll-event", G_CALLBACK(OnScroll), self);
    g_signal_connect(rec.area, "enter-notify-event", G_CALLBACK(OnCrossing), self);
    g_signal_connect(rec.area, "leave-notify-event", G_CALLBACK(OnCrossing), self);
    g_signal_connect(rec.window, "key-press-event", G_CALLBACK(OnKey), self);
    g_signal_connect(rec.window, "key-release-event", G_CALLBACK(OnKey), self);
    g_signal_connect(rec.window, "configure-event", G_CALLBACK(OnConfigure), self);
    g_signal_connect(rec.window, "delete-event", G_CALLBACK(OnDelete), self);
    g_signal_connect(rec.window, "focus-in-event", G_CALLBACK(OnFocus), self);
    g_signal_connect(rec.window, "focus-out-event", G_CALLBACK(OnFocus), self);
    g_signal_connect(rec.im, "commit", G_CALLBACK(OnCommit), self);
}

// Both cases of a letter give one code: c and C both become 'A' + 2, which is 'C'. Zero means that
// there is no virtual key, and OnKey then tries its next way of finding one.
UINT GtkKeyvalToVirtualKey(unsigned int keyval) {
    if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return 'A' + (keyval - GDK_KEY_a);
    if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return 'A' + (keyval - GDK_KEY_A);
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return '0' + (keyval - GDK_KEY_0);
    if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) return VK_NUMPAD0 + (keyval - GDK_KEY_KP_0);
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return VK_F1 + (keyval - GDK_KEY_F1);
    switch (keyval) {
    case GDK_KEY_BackSpace: return VK_BACK;
    case GDK_KEY_Tab: case GDK_KEY_ISO_Left_Tab: return VK_TAB;
    case GDK_KEY_Clear: return VK_CLEAR;
    case GDK_KEY_Return: case GDK_KEY_KP_Enter: return VK_RETURN;
    case GDK_KEY_Shift_L: case GDK_KEY_Shift_R: return VK_SHIFT;
    case GDK_KEY_Control_L: case GDK_KEY_Control_R: return VK_CONTROL;
    case GDK_KEY_Alt_L: case GDK_KEY_Alt_R: case GDK_KEY_Meta_L: case GDK_KEY_Meta_R:
    case GDK_KEY_ISO_Level3_Shift: return VK_MENU;
    case GDK_KEY_Pause: return VK_PAUSE;
    case GDK_KEY_Caps_Lock: return VK_CAPITAL;
    case GDK_KEY_Escape: return VK_ESCAPE;
    case GDK_KEY_space: case GDK_KEY_KP_Space: return VK_SPACE;
    // With Num Lock off the keypad sends these KP names; they share the code of the main key and
    // differ in the extended bit.
    case GDK_KEY_Page_Up: case GDK_KEY_KP_Page_Up: return VK_PRIOR;
    case GDK_KEY_Page_Down: case GDK_KEY_KP_Page_Down: return VK_NEXT;
    case GDK_KEY_End: case GDK_KEY_KP_End: return VK_END;
    case GDK_KEY_Home: case GDK_KEY_KP_Home: return VK_HOME;
    case GDK_KEY_Left: case GDK_KEY_KP_Left: return VK_LEFT;
    case GDK_KEY_Up: case GDK_KEY_KP_Up: return VK_UP;
    case GDK_KEY_Right: case GDK_KEY_KP_Right: return VK_RIGHT;
    case GDK_KEY_Down: case GDK_KEY_KP_Down: return VK_DOWN;
    case GDK_KEY_Select: return VK_SELECT;
    case GDK_KEY_Print: return VK_SNAPSHOT;
    case GDK_KEY_Execute: return VK_EXECUTE;
    case GDK_KEY_Insert: case GDK_KEY_KP_Insert: return VK_INSERT;
    case GDK_KEY_Delete: case GDK_KEY_KP_Delete: return VK_DELETE;
    case GDK_KEY_Help: return VK_HELP;
    case GDK_KEY_Super_L: return VK_LWIN;
    case GDK_KEY_Super_R: return VK_RWIN;
    case GDK_KEY_Menu: return VK_APPS;
    case GDK_KEY_KP_Multiply: return VK_MULTIPLY;
    case GDK_KEY_KP_Add: return VK_ADD;
    case GDK_KEY_KP_Separator: return VK_SEPARATOR;
    case GDK_KEY_KP_Subtract: return VK_SUBTRACT;
    case GDK_KEY_KP_Decimal: return VK_DECIMAL;
    case GDK_KEY_KP_Divide: return VK_DIVIDE;
    case GDK_KEY_Num_Lock: return VK_NUMLOCK;
    case GDK_KEY_Scroll_Lock: return VK_SCROLL;
    // Just the unshifted symbols are listed: a colon would give 0, which is one reason why OnKey
    // translates the key without Shift.
    case GDK_KEY_semicolon: return VK_OEM_1;
    case GDK_KEY_equal: return VK_OEM_PLUS;
    case GDK_KEY_comma: return VK_OEM_COMMA;
    case GDK_KEY_minus: return VK_OEM_MINUS;
    case GDK_KEY_period: return VK_OEM_PERIOD;
    case GDK_KEY_slash: return VK_OEM_2;
    case GDK_KEY_grave: return VK_OEM_3;
    case GDK_KEY_bracketleft: return VK_OEM_4;
    case GDK_KEY_backslash: return VK_OEM_5;
    case GDK_KEY_bracketright: return VK_OEM_6;
    case GDK_KEY_apostrophe: return VK_OEM_7;
    default: return 0;
    }
}
