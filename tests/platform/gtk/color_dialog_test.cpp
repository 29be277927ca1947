// ChooseColor over GTK's colour chooser on the private X server: the dialog opens on the toolkit
// thread as asked, the owner's thread keeps handling its messages while it is up, and the answer comes
// back as Windows gives it.
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/display/gtk.h"
#include "platform/user/colordlg.h"
#include "tests/platform/gtk/fixture.h"

namespace {

// Counted up on the owner's thread and polled from the answering thread, hence atomic. SetUp sets
// it back to zero for each test.
std::atomic<int> g_posted{0};

LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP + 7) {
        ++g_posted;
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Toolkit thread: the open colour dialog, or null.
GtkWidget* OpenDialog() {
    GtkWidget* found = nullptr;
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l; l = l->next)
        if (GTK_IS_COLOR_CHOOSER_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data)))
            found = GTK_WIDGET(l->data);
    // Frees only the list; the windows in it still belong to GTK, so the widget found stays
    // usable.
    g_list_free(all);
    return found;
}

// Filled on the toolkit thread by Answer() and read by the test only after that thread is joined,
// so it needs no lock.
struct Seen {
    bool open = false;
    GdkRGBA initial{};
    gboolean editor = FALSE;
    bool transientForOwner = false;
};

// From another thread: waits for the dialog, reads it, posts to the owner, answers.
void Answer(HWND owner, Seen* seen, bool ok, GdkRGBA colour) {
    for (int i = 0; i < 400 && !seen->open; ++i) {
        // The callback writes through references to locals, and the loop looks at seen->open right
        // afterwards, so this relies on the call returning only once the callback has run.
        RunOnGtkThread(owner, [&](GtkWidget* ownerWindow) {
            GtkWidget* dialog = OpenDialog();
            if (!dialog) return;
            seen->open = true;
            gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(dialog), &seen->initial);
            g_object_get(dialog, "show-editor", &seen->editor, nullptr);
            seen->transientForOwner =
                ownerWindow && gtk_window_get_transient_for(GTK_WINDOW(dialog)) == GTK_WINDOW(ownerWindow);
        });
        if (!seen->open) usleep(10000);
    }
    if (!seen->open) return;
    PostMessage(owner, WM_APP + 7, 0, 0);
    // The answer is held back until the owner has handled the message, for two seconds at most.
    // Answering sooner would close the dialog, and the count would no longer show that messages
    // are handled while it is up.
    for (int i = 0; i < 200 && g_posted.load() == 0; ++i) usleep(10000);
    RunOnGtkThread(nullptr, [&](GtkWidget*) {
        if (GtkWidget* dialog = OpenDialog()) {
            // The colour is set before a cancel as well, so the cancel test shows that a colour
            // picked in the dialog is dropped.
            gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(dialog), &colour);
            gtk_dialog_response(GTK_DIALOG(dialog), ok ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL);
        }
    });
}

class GtkColorDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(TestXServer().DisplayName().empty());
        SetColorDialogHandler({});  // the backend installs its own when none is set
        ASSERT_NE(StartGtkDisplay(), nullptr);
        WNDCLASS wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.lpszClassName = "GtkColorOwner";
        RegisterClass(&wc);
        m_owner = CreateWindowEx(0, "GtkColorOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_owner, nullptr);
        UpdateWindow(m_owner);
        GetGtkDisplay()->Flush();
        g_posted = 0;
    }
    void TearDown() override {
        if (m_owner) DestroyWindow(m_owner);
        StopGtkDisplay();
    }
    HWND m_owner = nullptr;
};

TEST_F(GtkColorDialogTest, FullOpenDialogStartsAtTheColourAndGivesTheChosenOne) {
    COLORREF custom[16];
    // A grey ramp with a different value in each place, so that a shift by one can be seen.
    for (int i = 0; i < 16; ++i) custom[i] = RGB(i * 10, i * 10, i * 10);
    CHOOSECOLOR cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = m_owner;
    cc.rgbResult = RGB(255, 0, 0);
    cc.lpCustColors = custom;
    cc.Flags = CC_FULLOPEN | CC_RGBINIT;
    Seen seen;
    // ChooseColor does not return until the dialog is answered, so the answer has to come from
    // another thread, started beforehand.
    std::thread answer(Answer, m_owner, &seen, true, GdkRGBA{0.2, 0.4, 0.6, 1.0});
    BOOL ok = ChooseColor(&cc);
    answer.join();
    ASSERT_TRUE(seen.open);
    EXPECT_DOUBLE_EQ(seen.initial.red, 1.0);
    EXPECT_DOUBLE_EQ(seen.initial.green, 0.0);
    EXPECT_TRUE(seen.editor);
    EXPECT_TRUE(seen.transientForOwner);
    EXPECT_EQ(g_posted.load(), 1) << "the owner's thread handled its messages under the dialog";
    ASSERT_TRUE(ok);
    // The chooser works with fractions of one: 0.2, 0.4 and 0.6 times 255 give 51, 102 and 153.
    EXPECT_EQ(cc.rgbResult, RGB(51, 102, 153));
    // A new colour joins the custom colours at the front.
    EXPECT_EQ(custom[0], RGB(51, 102, 153));
    EXPECT_EQ(custom[1], RGB(0, 0, 0));
    // Each old colour moved up one place: the last is now the former custom[14], 14 * 10 = 140,
    // and the former custom[15] fell out.
    EXPECT_EQ(custom[15], RGB(140, 140, 140));
    EXPECT_TRUE(IsWindowEnabled(m_owner));
}

TEST_F(GtkColorDialogTest, CancelLeavesColourAndCustomColoursAlone) {
    COLORREF custom[16] = {};
    CHOOSECOLOR cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = m_owner;
    // Differs from the black the dialog starts with and from the colour set in it, so an unchanged
    // value can come from neither.
    cc.rgbResult = RGB(1, 2, 3);
    cc.lpCustColors = custom;
    Seen seen;
    std::thread answer(Answer, m_owner, &seen, false, GdkRGBA{0.2, 0.4, 0.6, 1.0});
    EXPECT_FALSE(ChooseColor(&cc));
    answer.join();
    ASSERT_TRUE(seen.open);
    // Without CC_FULLOPEN the dialog opens on its palette and not on the editor.
    EXPECT_FALSE(seen.editor);
    EXPECT_DOUBLE_EQ(seen.initial.red, 0.0);  // without CC_RGBINIT: black
    EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3));
    EXPECT_EQ(custom[0], 0u);
}

}  // namespace
