// ChooseColor over GtkColorChooserDialog. The dialog lives on the toolkit thread; the owner's thread
// waits for its answer in a loop that keeps handling that thread's messages, as a modal dialog does.
#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/display/gtk.h"
#include "platform/user/colordlg.h"
#include "platform/user/kernel.h"

namespace {

struct Pending {
    std::mutex lock;
    bool done = false;
    bool ok = false;
    GdkRGBA chosen{};
    HANDLE event = nullptr;
    GtkWidget* dialog = nullptr;  // toolkit thread only
    // Closed with the last holder, which may be the dialog's signal on the toolkit thread.
    ~Pending() {
        if (event) CloseHandle(event);
    }
};

GdkRGBA ToRgba(COLORREF c) {
    return GdkRGBA{GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0, 1.0};
}

COLORREF FromRgba(const GdkRGBA& c) {
    auto channel = [](double v) { return static_cast<BYTE>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
    return RGB(channel(c.red), channel(c.green), channel(c.blue));
}

// Eight hues in five shades, then eight greys: the basic colours.
std::vector<GdkRGBA> BasicColours() {
    const COLORREF hues[8] = {RGB(255, 0, 0),   RGB(255, 128, 0), RGB(255, 255, 0), RGB(0, 192, 0),
                              RGB(0, 192, 192), RGB(0, 0, 255),   RGB(128, 0, 255), RGB(255, 0, 255)};
    // Mixed toward white by 60 % and 30 %, full, and darkened to 70 % and 45 %.
    const double toWhite[5] = {0.6, 0.3, 0, 0, 0};
    const double scale[5] = {1, 1, 1, 0.7, 0.45};
    std::vector<GdkRGBA> out;
    for (int row = 0; row < 5; ++row)
        for (COLORREF hue : hues) {
            GdkRGBA c = ToRgba(hue);
            double t = toWhite[row], k = scale[row];
            out.push_back({(c.red + (1 - c.red) * t) * k, (c.green + (1 - c.green) * t) * k,
                           (c.blue + (1 - c.blue) * t) * k, 1.0});
        }
    for (int i = 0; i < 8; ++i) {
        double v = i / 7.0;
        out.push_back({v, v, v, 1.0});
    }
    return out;
}

void OnResponse(GtkDialog* dialog, gint response, gpointer data) {
    auto* holder = static_cast<std::shared_ptr<Pending>*>(data);
    std::shared_ptr<Pending> pending = *holder;
    GdkRGBA chosen{};
    gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(dialog), &chosen);
    {
        std::lock_guard<std::mutex> guard(pending->lock);
        pending->done = true;
        pending->ok = response == GTK_RESPONSE_OK;
        pending->chosen = chosen;
        pending->dialog = nullptr;
    }
    SetEvent(pending->event);
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

void FreeHolder(gpointer data, GClosure*) {
    delete static_cast<std::shared_ptr<Pending>*>(data);
}

BOOL GtkColorDialog(const ColorDialogRequest& request, COLORREF* result, COLORREF* custom) {
    auto pending = std::make_shared<Pending>();
    pending->event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::vector<COLORREF> customColours(custom, custom + 16);
    bool started = RunOnGtkThread(request.owner, [&](GtkWidget* owner) {
        // "颜色" in UTF-8: GTK takes UTF-8 and the sources' narrow strings are GBK.
        GtkWidget* dialog = gtk_color_chooser_dialog_new("\xe9\xa2\x9c\xe8\x89\xb2", owner ? GTK_WINDOW(owner) : nullptr);
        GtkColorChooser* chooser = GTK_COLOR_CHOOSER(dialog);
        gtk_color_chooser_set_use_alpha(chooser, FALSE);
        std::vector<GdkRGBA> basic = BasicColours();
        gtk_color_chooser_add_palette(chooser, GTK_ORIENTATION_HORIZONTAL, 8, static_cast<gint>(basic.size()),
                                      basic.data());
        std::vector<GdkRGBA> mine;
        for (COLORREF c : customColours) mine.push_back(ToRgba(c));
        gtk_color_chooser_add_palette(chooser, GTK_ORIENTATION_HORIZONTAL, 8, 16, mine.data());
        GdkRGBA initial = ToRgba(request.initial);
        gtk_color_chooser_set_rgba(chooser, &initial);
        if (request.fullOpen) g_object_set(dialog, "show-editor", TRUE, nullptr);
        gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
        gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
        g_signal_connect_data(dialog, "response", G_CALLBACK(OnResponse), new std::shared_ptr<Pending>(pending),
                              &FreeHolder, GConnectFlags(0));
        pending->dialog = dialog;
        gtk_widget_show(dialog);
    });
    if (!started) return FALSE;
    bool quit = false;
    int quitCode = 0;
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(pending->lock);
            if (pending->done) break;
        }
        MsgWaitForMultipleObjects(1, &pending->event, FALSE, 250, QS_ALLINPUT);
        if (!GetGtkDisplay()) break;  // the toolkit went away with the dialog
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The loop ends the dialog, and the quit goes on to the caller's loop.
                quit = true;
                quitCode = static_cast<int>(msg.wParam);
                RunOnGtkThread(nullptr, [&](GtkWidget*) {
                    if (pending->dialog) gtk_dialog_response(GTK_DIALOG(pending->dialog), GTK_RESPONSE_CANCEL);
                });
                break;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    if (quit) PostQuitMessage(quitCode);
    std::lock_guard<std::mutex> guard(pending->lock);
    if (!pending->done || !pending->ok) return FALSE;
    *result = FromRgba(pending->chosen);
    // A colour from neither palette joins the custom colours at the front.
    bool known = std::find(custom, custom + 16, *result) != custom + 16;
    for (const GdkRGBA& c : BasicColours()) known = known || FromRgba(c) == *result;
    if (!known) {
        std::move_backward(custom, custom + 15, custom + 16);
        custom[0] = *result;
    }
    return TRUE;
}

}  // namespace

void InstallGtkColorDialog() {
    ColorDialogHandler previous = SetColorDialogHandler(&GtkColorDialog);
    if (previous) SetColorDialogHandler(std::move(previous));
}
