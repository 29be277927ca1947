// Native child widgets over panes: each child window with one gets a slot in its top-level window's
// overlay, a clipping container the size of the visible part of the child, with the widget inside it
// at the child's own place, so the widget is cut where the pane's ancestors cut the pane.
#include <gtk/gtk.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/display/gtk_internal.h"

namespace {

constexpr const char* kSlotKey = "mavo-native-child";

struct Slot {
    NativeChildInfo info;
    bool haveInfo = false;
    GtkWidget* clip = nullptr;      // a GtkLayout: it has a window of its own, which clips
    GtkWidget* content = nullptr;   // referenced
    GtkOverlay* overlay = nullptr;  // where the clip is now
};

std::unordered_map<HWND, Slot>& Slots() {
    static auto* slots = new std::unordered_map<HWND, Slot>;
    return *slots;
}

bool Empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

Slot& SlotOf(HWND child) {
    Slot& slot = Slots()[child];
    if (!slot.clip) {
        slot.clip = gtk_layout_new(nullptr, nullptr);
        g_object_ref_sink(slot.clip);
        g_object_set_data(G_OBJECT(slot.clip), kSlotKey, child);
    }
    return slot;
}

void Detach(Slot& slot) {
    if (!slot.overlay) return;
    gtk_container_remove(GTK_CONTAINER(slot.overlay), slot.clip);
    slot.overlay = nullptr;
}

// Puts the slot where its report says, in the overlay of its top-level window.
void Arrange(Slot& slot) {
    if (!slot.haveInfo) return;
    const NativeChildInfo& info = slot.info;
    GtkOverlay* overlay = gtk_detail::OverlayOf(info.topLevel);
    if (overlay != slot.overlay) {
        Detach(slot);
        if (overlay) {
            gtk_overlay_add_overlay(overlay, slot.clip);
            slot.overlay = overlay;
        }
    }
    if (slot.content) {
        int x = info.rect.left - info.clip.left, y = info.rect.top - info.clip.top;
        int w = std::max<LONG>(1, info.rect.right - info.rect.left);
        int h = std::max<LONG>(1, info.rect.bottom - info.rect.top);
        if (gtk_widget_get_parent(slot.content) != slot.clip)
            gtk_layout_put(GTK_LAYOUT(slot.clip), slot.content, x, y);
        else
            gtk_layout_move(GTK_LAYOUT(slot.clip), slot.content, x, y);
        gtk_widget_set_size_request(slot.content, w, h);
        gtk_layout_set_size(GTK_LAYOUT(slot.clip), static_cast<guint>(x + w), static_cast<guint>(y + h));
        gtk_widget_show(slot.content);
    }
    bool show = info.visible && !Empty(info.clip) && slot.content;
    if (show)
        gtk_widget_show(slot.clip);
    else
        gtk_widget_hide(slot.clip);
    if (slot.overlay) gtk_widget_queue_resize(GTK_WIDGET(slot.overlay));
}

}  // namespace

namespace gtk_detail {

gboolean PlaceNativeChild(GtkOverlay*, GtkWidget* widget, GdkRectangle* allocation, gpointer) {
    auto child = static_cast<HWND>(g_object_get_data(G_OBJECT(widget), kSlotKey));
    auto it = Slots().find(child);
    if (!child || it == Slots().end()) return FALSE;
    const RECT& clip = it->second.info.clip;
    allocation->x = clip.left;
    allocation->y = clip.top;
    allocation->width = std::max<LONG>(1, clip.right - clip.left);
    allocation->height = std::max<LONG>(1, clip.bottom - clip.top);
    return TRUE;
}

void ApplyNativeChild(const NativeChildInfo& info) {
    Slot& slot = SlotOf(info.window);
    slot.info = info;
    slot.haveInfo = true;
    Arrange(slot);
}

void RemoveNativeChild(HWND child) {
    auto it = Slots().find(child);
    if (it == Slots().end()) return;
    Slot& slot = it->second;
    Detach(slot);
    if (slot.content) {
        if (gtk_widget_get_parent(slot.content)) gtk_container_remove(GTK_CONTAINER(slot.clip), slot.content);
        g_object_unref(slot.content);
    }
    gtk_widget_destroy(slot.clip);
    g_object_unref(slot.clip);
    Slots().erase(it);
}

void DetachNativeChildrenOf(HWND topLevel) {
    for (auto& [child, slot] : Slots())
        if (slot.overlay && slot.overlay == OverlayOf(topLevel)) Detach(slot);
}

void SetNativeChildWidget(HWND child, GtkWidget* widget) {
    if (!widget && Slots().count(child) == 0) return;
    Slot& slot = SlotOf(child);
    if (slot.content == widget) return;
    if (slot.content) {
        if (gtk_widget_get_parent(slot.content)) gtk_container_remove(GTK_CONTAINER(slot.clip), slot.content);
        g_object_unref(slot.content);
        slot.content = nullptr;
    }
    if (widget) slot.content = GTK_WIDGET(g_object_ref(widget));
    Arrange(slot);
}

void RemoveAllNativeChildren() {
    std::vector<HWND> children;
    for (auto& [child, slot] : Slots()) children.push_back(child);
    for (HWND child : children) RemoveNativeChild(child);
}

}  // namespace gtk_detail
