/*
 * Shows top-level windows as GTK windows on X11, with the GTK work done on one toolkit thread.
 * Calls from other threads record what is wanted under a lock and queue a command; the toolkit
 * thread drains the queue, keeps a native record for each window and paints from a private copy of
 * the presented pixels. Present raises a sequence number and painting catches up with it, which is
 * what Flush waits for. The free functions at the end find a backend only between StartGtkDisplay
 * and StopGtkDisplay, and a stopped backend stays allocated for late callers.
 */
#include "platform/display/gtk.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/display/gtk_internal.h"
#include "platform/gdi/damage.h"
#include "platform/gdi/surface.h"

namespace {

// What a GDK window shows now, as an RGB24 surface (null when it cannot be read).
cairo_surface_t* ReadWindowPixels(GdkWindow* gw, int width, int height) {
    // The caller owns the surface returned. The pixbuf may have another size than asked, so only
    // the part common to both is copied; the rest keeps the zeroes cairo starts an image with.
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gw, 0, 0, width, height);
    if (!pixbuf) return nullptr;
    cairo_surface_t* result = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // Cairo wants a flush before its image memory is written directly and a dirty mark afterwards,
    // or it may go on using stale content.
    cairo_surface_flush(result);
    unsigned char* dst = cairo_image_surface_get_data(result);
    int dstStride = cairo_image_surface_get_stride(result);
    const guchar* src = gdk_pixbuf_read_pixels(pixbuf);
    int srcStride = gdk_pixbuf_get_rowstride(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf);
    int pw = std::min(width, gdk_pixbuf_get_width(pixbuf));
    int ph = std::min(height, gdk_pixbuf_get_height(pixbuf));
    for (int y = 0; y < ph; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(dst + y * dstStride);
        const guchar* p = src + y * srcStride;
        // RGB24 keeps a pixel in one native 32-bit word with red in bits 16 to 23: bytes 12 34 56
        // become 0x00123456. Stepping by channels passes over an alpha byte when there is one.
        for (int x = 0; x < pw; ++x, p += channels) row[x] = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
    cairo_surface_mark_dirty(result);
    g_object_unref(pixbuf);
    return result;
}

// Colour of window parts the window manager has not drawn yet (the classic button face).
constexpr double kUndrawnR = 0xF0 / 255.0, kUndrawnG = 0xF0 / 255.0, kUndrawnB = 0xF0 / 255.0;
// A flush waits at most this long for a window that never draws (unmapped by the user, say).
constexpr gint64 kFlushLimitUs = 3 * G_USEC_PER_SEC;
// A geometry we asked for counts as outstanding this long; configures seen meanwhile are echoes.
constexpr gint64 kGeometryEchoUs = G_USEC_PER_SEC;

// The sink used when StartGtkDisplay is given none: each event goes straight on to the matching
// free function, on the thread that delivered it.
class ForwardingSink : public DisplayInputSink {
public:
    void MouseEvent(HWND w, UINT m, POINT p, WPARAM k) override { DisplayMouseEvent(w, m, p, k); }
    void MouseLeave(HWND w) override { DisplayMouseLeave(w); }
    void KeyEvent(HWND w, UINT m, UINT vk, LPARAM d) override { DisplayKeyEvent(w, m, vk, d); }
    void TextInput(HWND w, const char* utf8) override { DisplayTextInput(w, utf8); }
    void Moved(HWND w, const RECT& r) override { DisplayMoved(w, r); }
    void CloseRequested(HWND w) override { DisplayCloseRequested(w); }
    void Activated(HWND w, bool a) override { DisplayActivated(w, a); }
};

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// At least 1, because GTK does not accept an empty window size: left 40 and right 40 give 1, not
// 0.
int Width(const RECT& r) {
    return std::max<LONG>(1, r.right - r.left);
}
int Height(const RECT& r) {
    return std::max<LONG>(1, r.bottom - r.top);
}

class GtkBackend;
// The backend whose toolkit thread is running (for the other files of the backend); a stopped one
// stays allocated, so a late reader finds one that ignores it.
std::atomic<GtkBackend*> g_live{nullptr};
// The toolkit thread's own backend.
thread_local GtkBackend* g_toolkit = nullptr;

using gtk_detail::Record;

// One pending Flush: each window known at the time with the presentSeq it had then. Holding the
// records keeps them readable after their windows are destroyed. The deadline is in microseconds
// of the monotonic clock and is set on the toolkit thread.
struct FlushWaiter {
    std::vector<std::pair<std::shared_ptr<Record>, uint64_t>> targets;
    gint64 deadline = 0;
    std::shared_ptr<std::promise<void>> done;
};

// Public calls copy their data under a lock and queue a command; GTK itself is called on the
// toolkit thread. m_mutex guards the queue, the window table and each Record's info and
// changeQueued, while Record::lock guards its pixels, damage, presentSeq and redrawQueued. When
// both are needed, m_mutex is taken first, as in Flush; taking them the other way round could
// deadlock.
class GtkBackend : public DisplayBackend {
public:
    explicit GtkBackend(DisplayInputSink* sink) : m_sink(sink) {}

    // ---- DisplayBackend (any thread)

    void TopLevelCreated(const DisplayWindowInfo& info) override {
        auto record = std::make_shared<Record>();
        record->hwnd = info.window;
        record->backend = this;
        record->sink = m_sink;
        record->info = info;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_running) return;
            auto it = m_records.find(info.window);
            if (it != m_records.end()) {
                // Announced again (a new backend install): treat as a change.
                it->second->info = info;
                QueueChangeLocked(it->second);
                return;
            }
            // The record is complete before it enters the table, since another thread may use it
            // as soon as the lock is released.
            m_records[info.window] = record;
        }
        Post([this, record] { CreateNative(record); });
    }

    void TopLevelChanged(const DisplayWindowInfo& info) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_records.find(info.window);
        // A window that was not announced, or is already destroyed, is ignored. The native window
        // is only touched later, by ApplyInfo.
        if (it == m_records.end()) return;
        it->second->info = info;
        QueueChangeLocked(it->second);
    }

    void TopLevelDestroyed(HWND window) override {
        std::shared_ptr<Record> record;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_records.find(window);
            if (it == m_records.end()) return;
            record = it->second;
            // Out of the table at once, so a later Present finds nothing, while the queued command
            // keeps the record alive. Commands run in order, so the window's CreateNative comes
            // before its DestroyNative.
            m_records.erase(it);
        }
        Post([this, record] { DestroyNative(record); });
    }

    void Present(HWND window, cairo_surface_t* surface, const std::vector<RECT>& rects) override {
        // Only 32-bit image surfaces are taken, because the pixels are copied row by row from
        // memory. The copy is finished when this returns, so the caller may draw on its surface
        // again at once.
        if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return;
        cairo_format_t format = cairo_image_surface_get_format(surface);
        if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return;
        cairo_surface_flush(surface);
        int width = cairo_image_surface_get_width(surface);
        int height = cairo_image_surface_get_height(surface);
        std::vector<RECT> clipped;
        for (const RECT& rect : rects) {
            // The memcpy below relies on this clipping: with a 100x50 surface, {-5, 10, 120, 60}
            // becomes {0, 10, 100, 50}. Rectangles left empty are dropped.
            RECT r{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0), std::min<LONG>(rect.right, width),
                   std::min<LONG>(rect.bottom, height)};
            if (r.left < r.right && r.top < r.bottom) clipped.push_back(r);
        }
        if (clipped.empty()) return;

        std::shared_ptr<Record> record;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_records.find(window);
            if (it == m_records.end()) return;
            record = it->second;
        }
        bool post = false;
        {
            Record& rec = *record;
            std::lock_guard<std::mutex> lock(rec.lock);
            EnsurePixelsLocked(rec, width, height);
            // EnsurePixelsLocked keeps the old buffer when a new one cannot be made; copying into
            // a buffer of another size would run past its rows.
            if (!rec.pixels || cairo_image_surface_get_width(rec.pixels) != width ||
                cairo_image_surface_get_height(rec.pixels) != height)
                return;
            const unsigned char* src = cairo_image_surface_get_data(surface);
            int srcStride = cairo_image_surface_get_stride(surface);
            cairo_surface_flush(rec.pixels);
            unsigned char* dst = cairo_image_surface_get_data(rec.pixels);
            int dstStride = cairo_image_surface_get_stride(rec.pixels);
            for (const RECT& r : clipped) {
                // Four bytes a pixel in both accepted formats. They share one layout, and RGB24
                // ignores the top byte where ARGB32 has its alpha.
                size_t bytes = static_cast<size_t>(r.right - r.left) * 4;
                for (LONG y = r.top; y < r.bottom; ++y)
                    std::memcpy(dst + y * dstStride + r.left * 4, src + y * srcStride + r.left * 4, bytes);
                cairo_surface_mark_dirty_rectangle(rec.pixels, r.left, r.top, r.right - r.left, r.bottom - r.top);
                rec.damage.Add(r);
            }
            // One step for each call, however many rectangles it brought. While a redraw is queued
            // no second one is posted, because Redraw takes all the damage gathered until it runs.
            ++rec.presentSeq;
            if (!rec.redrawQueued) rec.redrawQueued = post = true;
        }
        // Posted after rec.lock is released: Post takes m_mutex, which must not be taken inside a
        // record's lock.
        if (post) Post([this, record] { Redraw(record); });
    }

    void SetCursorShape(HCURSOR cursor) override {
        UINT id = cursor ? GetStockCursorId(cursor) : 0;
        std::lock_guard<std::mutex> lock(m_mutex);
        // Programs tend to set the same cursor on each mouse move, so a repeat costs no command. A
        // null cursor counts as id 0.
        if (id == m_cursorWanted) return;
        m_cursorWanted = id;
        PostLocked([this] { ApplyCursor(); });
    }

    void SetPointerGrab(HWND topLevel) override {
        // Queued like the window commands, so a grab asked for right after a window was announced
        // finds its native record.
        Post([this, topLevel] { ApplyGrab(topLevel); });
    }

    void NativeChildChanged(const NativeChildInfo& info) override {
        Post([info] { gtk_detail::ApplyNativeChild(info); });
    }

    void NativeChildDestroyed(HWND child) override {
        Post([child] { gtk_detail::RemoveNativeChild(child); });
    }

    cairo_surface_t* CaptureScreen() override {
        cairo_surface_t* result = nullptr;
        // RunSync returns only when the closure is done, so capturing locals by reference is
        // sound. The result stays null when the toolkit is not running or nothing could be read;
        // otherwise the caller owns the surface.
        RunSync([&] {
            GdkWindow* root = gdk_get_default_root_window();
            if (!root) return;
            // Lets the X server finish the drawing already sent, so that it shows in the picture.
            gdk_display_sync(gdk_display_get_default());
            result = ReadWindowPixels(root, gdk_window_get_width(root), gdk_window_get_height(root));
        });
        return result;
    }

    void Flush() override {
        auto waiter = std::make_shared<FlushWaiter>();
        waiter->done = std::make_shared<std::promise<void>>();
        std::future<void> done = waiter->done->get_future();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_running) return;
            // Only what was presented before this point is waited for: a window at presentSeq 5 is
            // settled once drawnSeq reaches 5, even if a later Present has made it 6.
            for (auto& [hwnd, record] : m_records) {
                std::lock_guard<std::mutex> recordLock(record->lock);
                waiter->targets.emplace_back(record, record->presentSeq);
            }
            // Queued behind the redraws of those presents, so they have run by the time the waiter
            // is first checked. The time limit starts here and not when Flush was called.
            PostLocked([this, waiter] {
                waiter->deadline = g_get_monotonic_time() + kFlushLimitUs;
                m_waiters.push_back(waiter);
                CheckWaiters();
            });
        }
        if (std::this_thread::get_id() == m_threadId) return;  // cannot wait on ourselves
        done.wait();
    }

    // ---- The system clipboard (GDK_SELECTION_CLIPBOARD)

    bool SetClipboardText(const std::string& utf8) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_running) return false;
        PostLocked([utf8] {
            gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), utf8.data(),
                                   static_cast<gint>(utf8.size()));
        });
        // True means the text was queued, not that the selection has changed hands yet.
        return true;
    }

    // Asks the toolkit thread without blocking it (the owner may be another program), and waits a
    // bounded time for the answer.
    bool GetClipboardText(std::string* utf8, bool* present) override {
        // The answer arrives through this thread's own main loop, so waiting for it here would
        // hold up the very callback that brings it.
        if (std::this_thread::get_id() == m_threadId) return false;
        auto answer = std::make_shared<std::promise<std::pair<bool, std::string>>>();
        std::future<std::pair<bool, std::string>> result = answer->get_future();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_running) return false;
            PostLocked([answer] {
                // The callback gets its own heap copy of the shared pointer and deletes it. After
                // a timeout the promise therefore still exists, and a late answer is set on it
                // unread.
                gtk_clipboard_request_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), &GtkBackend::OnClipboardText,
                                           new std::shared_ptr<std::promise<std::pair<bool, std::string>>>(answer));
            });
        }
        // An owner that never answers leaves the clipboard empty for this read.
        if (result.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
            *present = false;
            utf8->clear();
            return true;
        }
        auto [has, text] = result.get();
        *present = has;
        *utf8 = text;
        // True even without text: the clipboard was asked, and *present tells whether it held any.
        // False is for a call that could not ask at all.
        return true;
    }

    static void OnClipboardText(GtkClipboard*, const gchar* text, gpointer data) {
        auto* answer = static_cast<std::shared_ptr<std::promise<std::pair<bool, std::string>>>*>(data);
        (*answer)->set_value({text != nullptr, text ? std::string(text) : std::string()});
        delete answer;
    }

    // ---- Lifetime

    bool Start() {
        auto ready = std::make_shared<std::promise<bool>>();
        std::future<bool> up = ready->get_future();
        m_thread = std::thread([this, ready] { ThreadMain(ready); });
        // ThreadMain answers once, either when its queue accepts commands or when it gives up; in
        // the second case the thread is already on its way out and only needs joining.
        if (up.get()) return true;
        m_thread.join();
        return false;
    }

    void Stop() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // GTK objects have to go on their own thread, so the teardown is itself a command.
            // Native children leave before the windows that hold them, threads blocked in Flush
            // are released, and then the loop is told to end.
            if (m_running) PostLocked([this] {
                gtk_detail::RemoveAllNativeChildren();
                for (auto& [hwnd, record] : m_natives) DestroyWidgets(*record);
                m_natives.clear();
                for (auto& waiter : m_waiters) waiter->done->set_value();
                m_waiters.clear();
                g_main_loop_quit(m_loop);
            });
        }
        if (m_thread.joinable()) m_thread.join();
        std::lock_guard<std::mutex> lock(m_mutex);
        // Cleared after the join, when no toolkit code is left that could be using the records.
        m_records.clear();
    }

    // Runs `fn` on the toolkit thread and waits for it; false when the toolkit is not running.
    bool RunSync(const std::function<void()>& fn) {
        // Queueing and waiting on the toolkit thread would block the only thread able to run the
        // command, so it is run in place.
        if (std::this_thread::get_id() == m_threadId) {
            fn();
            return true;
        }
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> finished = done->get_future();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // fn has not run when this returns false. The caller must not hold m_mutex or a lock
            // that fn or an earlier command needs.
            if (!m_running) return false;
            PostLocked([fn, done] {
                fn();
                done->set_value();
            });
        }
        finished.wait();
        return true;
    }

    // The state is read under the same lock that queues the command, so true means it really went
    // into the queue. It does not wait for the command to run.
    bool Post(std::function<void()> fn, bool* posted) {
        std::lock_guard<std::mutex> lock(m_mutex);
        *posted = m_running;
        PostLocked(std::move(fn));
        return *posted;
    }
    bool OnThread() const { return std::this_thread::get_id() == m_threadId; }

    // Toolkit thread: the native record of a window.
    std::shared_ptr<Record> Native(HWND window) {
        auto it = m_natives.find(window);
        return it == m_natives.end() ? nullptr : it->second;
    }

private:
    // ---- Command queue to the toolkit thread

    void Post(std::function<void()> fn) {
        std::lock_guard<std::mutex> lock(m_mutex);
        PostLocked(std::move(fn));
    }

    // The caller holds m_mutex. Commands are dropped when the loop is not running, and one drain
    // source serves all commands posted before it fires.
    void PostLocked(std::function<void()> fn) {
        if (!m_running) return;
        m_commands.push_back(std::move(fn));
        if (!m_drainQueued) {
            m_drainQueued = true;
            // Always through a source: a post from the toolkit thread itself must not drain under the lock.
            GSource* source = g_idle_source_new();
            // Idle sources start at a lower priority, behind GTK's redraws; commands should not
            // have to wait for those.
            g_source_set_priority(source, G_PRIORITY_DEFAULT);
            g_source_set_callback(source, &GtkBackend::DrainThunk, this, nullptr);
            g_source_attach(source, m_context);
            g_source_unref(source);
        }
    }

    static gboolean DrainThunk(gpointer self) {
        static_cast<GtkBackend*>(self)->Drain();
        return G_SOURCE_REMOVE;
    }

    void Drain() {
        std::deque<std::function<void()>> commands;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The batch is run without m_mutex because commands take it themselves. Clearing
            // m_drainQueued together with the swap lets a command that posts another one start a
            // fresh drain.
            commands.swap(m_commands);
            m_drainQueued = false;
        }
        for (auto& fn : commands) fn();
    }

    void QueueChangeLocked(const std::shared_ptr<Record>& record) {
        // Several changes in a row need one command: three moves before ApplyInfo runs leave only
        // the last position in record->info, and that one is applied. The caller holds m_mutex.
        if (record->changeQueued) return;
        record->changeQueued = true;
        PostLocked([this, record] { ApplyInfo(record); });
    }

    static void EnsurePixelsLocked(Record& rec, int width, int height) {
        // The caller holds rec.lock. On a size change the old picture is carried over at the top
        // left corner, so what was presented stays visible until the program presents again.
        if (rec.pixels && cairo_image_surface_get_width(rec.pixels) == width &&
            cairo_image_surface_get_height(rec.pixels) == height)
            return;
        cairo_surface_t* fresh = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        if (cairo_surface_status(fresh) != CAIRO_STATUS_SUCCESS) {
            // Too big to copy: keep what there is.
            cairo_surface_destroy(fresh);
            // Present compares the sizes afterwards and leaves when they differ.
            return;
        }
        cairo_t* cr = cairo_create(fresh);
        cairo_set_source_rgb(cr, kUndrawnR, kUndrawnG, kUndrawnB);
        cairo_paint(cr);
        if (rec.pixels) {
            cairo_set_source_surface(cr, rec.pixels, 0, 0);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_paint(cr);
            // Released only after it has been painted into the new buffer.
            cairo_surface_destroy(rec.pixels);
        }
        cairo_destroy(cr);
        rec.pixels = fresh;
    }

    // ---- The toolkit thread

    void ThreadMain(std::shared_ptr<std::promise<bool>> ready) {
        m_threadId = std::this_thread::get_id();
        g_toolkit = this;
        // Must come before gtk_init_check, which picks the backend. Window ids and pointer grabs
        // here rely on X11, so another session type counts as a failed start.
        gdk_set_allowed_backends("x11");
        if (!gtk_init_check(nullptr, nullptr) || !gdk_display_get_default()) {
            ready->set_value(false);
            return;
        }
        m_context = g_main_context_default();
        // Fails when another thread already runs the default main context; GTK cannot be driven
        // from two threads.
        if (!g_main_context_acquire(m_context)) {
            ready->set_value(false);
            return;
        }
        m_loop = g_main_loop_new(m_context, FALSE);
        ReadScreenMetrics();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Set before the promise is answered, so the first command posted after Start is not
            // dropped.
            m_running = true;
        }
        ready->set_value(true);
        g_main_loop_run(m_loop);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Set and cleared under one lock, so no command can slip into the queue after it has
            // been emptied.
            m_running = false;
            m_commands.clear();
        }
        // Nothing of ours may stay attached to the default context once this object is gone.
        if (m_waiterTimer) g_source_remove(m_waiterTimer);
        if (m_afterDrawSource) g_source_remove(m_afterDrawSource);
        m_waiterTimer = m_afterDrawSource = 0;
        // Lets sources that are already due run out, among them a drain that holds a raw pointer
        // to this object. The limit of 100 keeps a source that is always ready from holding up the
        // shutdown.
        for (int i = 0; i < 100 && g_main_context_iteration(m_context, FALSE); ++i) {
        }
        for (auto& [id, cursor] : m_cursors) g_object_unref(cursor);
        m_cursors.clear();
        gdk_display_flush(gdk_display_get_default());
        g_main_loop_unref(m_loop);
        m_loop = nullptr;
        g_main_context_release(m_context);
    }

    void ReadScreenMetrics() {
        // Starts from the current values, so whatever is not found out below keeps its old
        // setting.
        ScreenMetrics metrics = GetScreenMetrics();
        GdkScreen* screen = gdk_screen_get_default();
        if (!screen) return;
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        metrics.width = gdk_screen_get_width(screen);
        metrics.height = gdk_screen_get_height(screen);
        G_GNUC_END_IGNORE_DEPRECATIONS
        // The resolution the desktop set for its fonts, else what the monitor's size in millimetres gives.
        double dpi = gdk_screen_get_resolution(screen);
        if (dpi > 0) {
            // Rounded to the nearest whole number: 95.6 becomes 96. GDK gives a negative value
            // when no resolution is set.
            metrics.dpiX = metrics.dpiY = static_cast<int>(dpi + 0.5);
        } else if (GdkMonitor* monitor = gdk_display_get_primary_monitor(gdk_display_get_default())) {
            GdkRectangle area;
            gdk_monitor_get_geometry(monitor, &area);
            int mmW = gdk_monitor_get_width_mm(monitor), mmH = gdk_monitor_get_height_mm(monitor);
            if (mmW > 0 && mmH > 0) {
                // 25.4 mm make an inch: 1920 pixels over 508 mm give 96. A monitor that reports no
                // physical size leaves the dpi alone.
                metrics.dpiX = static_cast<int>(area.width * 25.4 / mmW + 0.5);
                metrics.dpiY = static_cast<int>(area.height * 25.4 / mmH + 0.5);
            }
        }
        // Written before Start returns and not changed later, so StartGtkDisplay can read it
        // without a lock.
        m_metrics = metrics;
        m_haveMetrics = true;
    }

public:
    bool HaveMetrics() const { return m_haveMetrics; }
    ScreenMetrics Metrics() const { return m_metrics; }

private:
    static bool IsMenuLike(const DisplayWindowInfo& info) {
        // WS_CAPTION is made of two bits, so the whole mask is compared; a popup with a plain
        // border has just one of them and still passes. Being a tool window or topmost is required
        // too, so ordinary captionless popups remain normal windows.
        return (info.style & WS_POPUP) && (info.style & WS_CAPTION) != WS_CAPTION &&
               (info.exStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
    }

    void CreateNative(const std::shared_ptr<Record>& record) {
        DisplayWindowInfo info;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The newest info and not the one announced: changes made while this command was
            // waiting are already included.
            info = record->info;
            record->changeQueued = false;
        }
        Record& rec = *record;
        // Decided once, since GTK fixes the window type at creation. A GTK_WINDOW_POPUP is not
        // managed by the window manager, which is why ApplyNative leaves out decoration, stacking,
        // owner and iconic state for it.
        rec.popup = IsMenuLike(info);
        rec.window = gtk_window_new(rec.popup ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
        // The record's own reference keeps the pointer valid until DestroyWidgets drops it, even
        // if GTK lets go of the window earlier.
        g_object_ref_sink(rec.window);
        GtkWindow* window = GTK_WINDOW(rec.window);
        // Positions are of the client area, as the window manager gives them.
        gtk_window_set_gravity(window, GDK_GRAVITY_STATIC);
        gtk_window_set_decorated(window, (info.style & WS_CAPTION) == WS_CAPTION);
        gtk_window_set_resizable(window, (info.style & WS_THICKFRAME) != 0);
        if (info.exStyle & WS_EX_TOOLWINDOW) {
            gtk_window_set_skip_taskbar_hint(window, TRUE);
            gtk_window_set_skip_pager_hint(window, TRUE);
        }
        if (info.exStyle & WS_EX_NOACTIVATE) gtk_window_set_accept_focus(window, FALSE);
        if (!rec.popup && info.owner && (info.style & WS_CAPTION) == WS_CAPTION)
            gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);

        // The drawing area fills the overlay as its main child, and native child widgets lie above
        // it where PlaceNativeChild puts them.
        rec.overlay = gtk_overlay_new();
        g_signal_connect(rec.overlay, "get-child-position", G_CALLBACK(gtk_detail::PlaceNativeChild), nullptr);
        gtk_container_add(GTK_CONTAINER(rec.window), rec.overlay);
        gtk_widget_show(rec.overlay);
        rec.area = gtk_drawing_area_new();
        gtk_widget_set_can_focus(rec.area, TRUE);
        // A drawing area gets none of these events by itself, and the mask has to be set before
        // the widget is realized.
        gtk_widget_add_events(rec.area, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                            GDK_BUTTON_RELEASE_MASK | GDK_SCROLL_MASK | GDK_ENTER_NOTIFY_MASK |
                                            GDK_LEAVE_NOTIFY_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK);
        gtk_container_add(GTK_CONTAINER(rec.overlay), rec.area);

        // The handlers get a raw pointer. It is good as long as m_natives holds the record, and
        // DestroyWidgets disconnects the handlers before that ends.
        Record* self = &rec;
        g_signal_connect(rec.area, "draw", G_CALLBACK(OnDraw), self);
        g_signal_connect(rec.area, "realize", G_CALLBACK(OnAreaRealize), self);
        // Has to exist before the area is realized, because OnAreaRealize gives it the window.
        rec.im = gtk_im_multicontext_new();
        gtk_detail::ConnectInput(rec);

        // Entered before the window is shown, so code reached through showing it can already look
        // it up.
        m_natives[rec.hwnd] = record;
        gtk_widget_show(rec.area);
        ApplyNative(rec, info, true);
    }

    void ApplyInfo(const std::shared_ptr<Record>& record) {
        DisplayWindowInfo info;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            info = record->info;
            record->changeQueued = false;
        }
        // The change may have been queued for a window whose widgets are gone by now.
        if (record->gone || !record->window) return;
        ApplyNative(*record, info, false);
    }

    void ApplyNative(Record& rec, const DisplayWindowInfo& info, bool first) {
        GtkWindow* window = GTK_WINDOW(rec.window);
        std::string title = info.titleUtf8;
        // GTK accepts only valid UTF-8 in titles; bad bytes are replaced so that the rest can
        // still be read.
        if (!g_utf8_validate(title.data(), static_cast<gssize>(title.size()), nullptr)) {
            gchar* valid = g_utf8_make_valid(title.data(), static_cast<gssize>(title.size()));
            title = valid;
            g_free(valid);
        }
        if (first || g_strcmp0(gtk_window_get_title(window), title.c_str()) != 0)
            gtk_window_set_title(window, title.c_str());
        if (!rec.popup) {
            gtk_window_set_decorated(window, (info.style & WS_CAPTION) == WS_CAPTION);
            gtk_window_set_resizable(window, (info.style & WS_THICKFRAME) != 0);
            gtk_window_set_keep_above(window, (info.exStyle & WS_EX_TOPMOST) != 0);
            // The owner is looked up among the native windows, so one that is not created yet, or
            // is already destroyed, gives no parent.
            GtkWindow* owner = nullptr;
            if (info.owner)
                if (auto native = Native(info.owner); native && native->window) owner = GTK_WINDOW(native->window);
            if (gtk_window_get_transient_for(window) != owner) gtk_window_set_transient_for(window, owner);
        }

        const RECT& r = info.screenRect;
        // Skipped when the rectangle is already known, so a change of title or style alone does
        // not send the window a new position.
        if (first || !SameRect(r, rec.known)) {
            int w = Width(r), h = Height(r);
            // A fixed-size window takes its size from its content; a resizable one keeps the user's say.
            if (info.style & WS_THICKFRAME)
                gtk_widget_set_size_request(rec.area, -1, -1);
            else
                gtk_widget_set_size_request(rec.area, w, h);
            gtk_window_set_default_size(window, w, h);
            gtk_window_resize(window, w, h);
            gtk_window_move(window, r.left, r.top);
            // Remembered as both known and asked for. requestUntil is one second ahead: asked at
            // 5,000,000 us, the geometry counts as outstanding until 6,000,000 us.
            rec.known = r;
            rec.requested = r;
            rec.requestPending = true;
            rec.requestUntil = g_get_monotonic_time() + kGeometryEchoUs;
        }

        // rec.shown holds the last state sent to GTK, so showing and hiding happen only when the
        // wish differs from it.
        if (info.visible && !rec.shown) {
            rec.shown = true;
            gtk_widget_show(rec.window);
            // Presenting raises the window and asks for the focus, which menus and
            // WS_EX_NOACTIVATE windows must not take from the active one.
            if (!rec.popup && !(info.exStyle & WS_EX_NOACTIVATE)) gtk_window_present(window);
        } else if (!info.visible && rec.shown) {
            rec.shown = false;
            gtk_widget_hide(rec.window);
            // A hidden window no longer draws, so a Flush waiting for it may be finished now.
            CheckWaiters();
        }
        bool iconic = (info.style & WS_MINIMIZE) != 0;
        // Only a difference from the last state sent reaches the window manager; other changes to
        // the window do not repeat the request.
        if (!rec.popup && iconic != rec.iconic) {
            rec.iconic = iconic;
            if (iconic)
                gtk_window_iconify(window);
            else
                gtk_window_deiconify(window);
        }
    }

    void DestroyNative(const std::shared_ptr<Record>& record) {
        // Taken out first, as destroying a GTK window destroys the widgets still inside it.
        gtk_detail::DetachNativeChildrenOf(record->hwnd);
        m_natives.erase(record->hwnd);
        // The pointer must not stay grabbed by a window that is going away, or the other programs
        // would get no clicks.
        if (m_grabbed == record->hwnd) {
            if (GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default())) gdk_seat_ungrab(seat);
            m_grabbed = nullptr;
        }
        DestroyWidgets(*record);
        CheckWaiters();
    }

    static void DestroyWidgets(Record& rec) {
        // Set before anything is torn down, so code reached in the meantime leaves the record
        // alone. The null checks make a second call harmless.
        rec.gone = true;
        if (rec.im) {
            gtk_im_context_set_client_window(rec.im, nullptr);
            g_signal_handlers_disconnect_by_data(rec.im, &rec);
            g_object_unref(rec.im);
            rec.im = nullptr;
        }
        if (rec.window) {
            // Disconnected before the destroy, which sends signals of its own that would otherwise
            // reach handlers with a half-dismantled record.
            g_signal_handlers_disconnect_by_data(rec.window, &rec);
            if (rec.area) g_signal_handlers_disconnect_by_data(rec.area, &rec);
            gtk_widget_destroy(rec.window);
            g_object_unref(rec.window);
            rec.window = nullptr;
            // The overlay and the area are destroyed along with the window and the record holds no
            // reference to them, so the pointers are only cleared.
            rec.overlay = nullptr;
            rec.area = nullptr;
        }
    }

    void Redraw(const std::shared_ptr<Record>& record) {
        std::vector<RECT> damage;
        uint64_t seq;
        {
            std::lock_guard<std::mutex> lock(record->lock);
            // Cleared together with taking the damage: a Present that comes after this lock is
            // released queues a redraw of its own.
            record->redrawQueued = false;
            if (record->damage.Empty()) return;
            damage = record->damage.Take();
            seq = record->presentSeq;
        }
        Record& rec = *record;
        if (rec.gone || !rec.area) return;
        GtkAllocation alloc;
        gtk_widget_get_allocation(rec.area, &alloc);
        // An unmapped area cannot draw. The damage can be forgotten, because GTK draws the whole
        // area when it is mapped and the pixels are kept in the record.
        if (!gtk_widget_get_mapped(rec.area)) return;
        bool queued = false;
        for (const RECT& r : damage) {
            if (r.left >= alloc.width || r.top >= alloc.height) continue;
            gtk_widget_queue_draw_area(rec.area, r.left, r.top, r.right - r.left, r.bottom - r.top);
            queued = true;
        }
        // With no area queued no draw signal would follow, so drawnSeq is moved on here. This
        // happens when a program presents at x 120 while the area is only 100 wide.
        if (!queued) {
            // Nothing of it is on the screen.
            rec.drawnSeq = std::max(rec.drawnSeq, seq);
            CheckWaiters();
        }
    }

    // A window a flush need not wait for: gone, hidden, or showing everything asked of it.
    bool Settled(const Record& rec, uint64_t target) const {
        // Checked first because such windows may never catch up with their target, and a Flush
        // would then run into its time limit.
        if (rec.gone || !rec.window || !rec.shown) return true;
        return rec.drawnSeq >= target;
    }

    void CheckWaiters() {
        // Called wherever a window may have become settled: after drawing, hiding, destroying, and
        // a redraw with nothing to show.
        if (m_waiters.empty()) return;
        gint64 now = g_get_monotonic_time();
        bool synced = false;
        for (auto it = m_waiters.begin(); it != m_waiters.end();) {
            auto& waiter = *it;
            // Past the deadline the waiter is released whatever its windows have drawn.
            bool settled = now >= waiter->deadline;
            if (!settled) {
                settled = true;
                for (auto& [record, target] : waiter->targets)
                    if (!Settled(*record, target)) {
                        settled = false;
                        break;
                    }
            }
            if (settled) {
                if (!synced) {
                    // Everything drawn so far has reached the X server.
                    gdk_display_sync(gdk_display_get_default());
                    // One round trip to the server is enough for all waiters released in this
                    // pass.
                    synced = true;
                }
                waiter->done->set_value();
                it = m_waiters.erase(it);
            } else {
                ++it;
            }
        }
        // A window that never draws triggers no check, so a timer looks again after 20 ms. One
        // timer serves all waiters, and it is set again as long as one remains.
        if (!m_waiters.empty() && !m_waiterTimer)
            m_waiterTimer = g_timeout_add(20, &GtkBackend::WaiterTimerThunk, this);
    }

    static gboolean WaiterTimerThunk(gpointer self) {
        auto* backend = static_cast<GtkBackend*>(self);
        // The source ends with this call, so its id is cleared first; otherwise CheckWaiters would
        // believe a timer is still running and not set the next.
        backend->m_waiterTimer = 0;
        backend->CheckWaiters();
        return G_SOURCE_REMOVE;
    }

    // Runs from an idle source with a lower priority than GDK's repaint, so the frame has been
    // handed over when the waiters are checked.
    static gboolean AfterDrawThunk(gpointer self) {
        auto* backend = static_cast<GtkBackend*>(self);
        backend->m_afterDrawSource = 0;
        backend->CheckWaiters();
        return G_SOURCE_REMOVE;
    }

    GdkCursor* CursorFor(UINT id) {
        // Each id is looked up in the theme once and the cursor is kept until ThreadMain ends, so
        // callers do not release it. Ids without a case, 0 among them, get "default".
        auto it = m_cursors.find(id);
        if (it != m_cursors.end()) return it->second;
        const char* name = "default";
        switch (id) {
        case 32513: name = "text"; break;
        case 32514: name = "wait"; break;
        case 32515: name = "crosshair"; break;
        case 32516: name = "up-arrow"; break;
        case 32642: name = "nwse-resize"; break;
        case 32643: name = "nesw-resize"; break;
        case 32644: name = "ew-resize"; break;
        case 32645: name = "ns-resize"; break;
        case 32646: name = "move"; break;
        case 32648: name = "not-allowed"; break;
        case 32649: name = "pointer"; break;
        case 32650: name = "progress"; break;
        case 32651: name = "help"; break;
        default: break;
        }
        GdkDisplay* display = gdk_display_get_default();
        GdkCursor* cursor = gdk_cursor_new_from_name(display, name);
        // A theme may lack a name, or even "default"; the last resort is the X server's own arrow,
        // which needs no theme.
        if (!cursor) cursor = gdk_cursor_new_from_name(display, "default");
        if (!cursor) cursor = gdk_cursor_new_for_display(display, GDK_LEFT_PTR);
        m_cursors[id] = cursor;
        return cursor;
    }

    void ApplyCursor() {
        UINT id;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Reads the latest wish and not the one that queued this command, so when several are
            // queued the first already applies the final cursor.
            id = m_cursorWanted;
        }
        // Kept for windows realized later, which take it in OnAreaRealize. Areas without a GDK
        // window are skipped in the loop below.
        m_cursorShown = id;
        GdkCursor* cursor = CursorFor(id);
        for (auto& [hwnd, record] : m_natives)
            if (record->area)
                if (GdkWindow* gw = gtk_widget_get_window(record->area)) gdk_window_set_cursor(gw, cursor);
    }

    void ApplyGrab(HWND topLevel) {
        GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
        if (!seat) return;
        if (!topLevel) {
            // The seat is released only if a grab of ours succeeded, so a grab made by GTK itself,
            // for a menu say, is left in place.
            if (m_grabbed) gdk_seat_ungrab(seat);
            m_grabbed = nullptr;
            return;
        }
        auto native = Native(topLevel);
        if (!native || !native->area) return;
        GdkWindow* gw = gtk_widget_get_window(native->area);
        // X refuses a grab on a window that is not viewable. In that case, and when the grab
        // fails, m_grabbed stays as it was.
        if (!gw || !gdk_window_is_viewable(gw)) return;
        // Owner events: our other windows still see the pointer; the window manager routes to the capture.
        if (gdk_seat_grab(seat, gw, GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, nullptr, nullptr, nullptr, nullptr) ==
            GDK_GRAB_SUCCESS)
            m_grabbed = topLevel;
    }

    // ---- Native events (drawing; the input handlers are in gtk_input.cpp)

    static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
        auto* rec = static_cast<Record*>(data);
        auto* self = static_cast<GtkBackend*>(rec->backend);
        int width = gtk_widget_get_allocated_width(widget);
        int height = gtk_widget_get_allocated_height(widget);
        uint64_t seq;
        {
            std::lock_guard<std::mutex> lock(rec->lock);
            // Read under the same lock as the pixels, so the number is never newer than the
            // picture painted here.
            seq = rec->presentSeq;
            // Copies the pixels as they are instead of blending them over what is there.
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            int pw = 0, ph = 0;
            if (rec->pixels) {
                pw = cairo_image_surface_get_width(rec->pixels);
                ph = cairo_image_surface_get_height(rec->pixels);
                cairo_set_source_surface(cr, rec->pixels, 0, 0);
                cairo_rectangle(cr, 0, 0, pw, ph);
                cairo_fill(cr);
            }
            cairo_set_source_rgb(cr, kUndrawnR, kUndrawnG, kUndrawnB);
            // When the window has grown past the presented picture, the rest is filled in two
            // strips that do not overlap. With pixels of 100x50 in an area of 120x80 they are
            // 20x80 on the right and 100x30 below.
            if (pw < width) {
                cairo_rectangle(cr, pw, 0, width - pw, height);
                cairo_fill(cr);
            }
            if (ph < height) {
                cairo_rectangle(cr, 0, ph, std::min(pw, width), height - ph);
                cairo_fill(cr);
            }
        }
        // The maximum keeps the number from going back when Redraw has already moved it on.
        rec->drawnSeq = std::max(rec->drawnSeq, seq);
        // The frame reaches the X window when the paint ends; look at the waiters after that.
        if (!self->m_waiters.empty() && !self->m_afterDrawSource)
            self->m_afterDrawSource = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, &GtkBackend::AfterDrawThunk, self, nullptr);
        // Tells GTK the drawing is done, so no default handler paints over it.
        return TRUE;
    }

    static void OnAreaRealize(GtkWidget* widget, gpointer data) {
        auto* rec = static_cast<Record*>(data);
        // The GDK window exists only from here on; the input method needs it, and the cursor
        // chosen earlier could not be set before.
        gtk_im_context_set_client_window(rec->im, gtk_widget_get_window(widget));
        GdkWindow* gw = gtk_widget_get_window(widget);
        auto* self = static_cast<GtkBackend*>(rec->backend);
        if (gw) gdk_window_set_cursor(gw, self->CursorFor(self->m_cursorShown));
    }

    DisplayInputSink* m_sink;
    std::thread m_thread;
    // Set by the toolkit thread before Start returns, so later calls can compare against it to see
    // which thread they are on.
    std::thread::id m_threadId;

    std::mutex m_mutex;  // guards the members up to the next comment and Records' shared parts
    bool m_running = false;
    // The windows as the program sees them, changed as soon as a call comes in. m_natives follows
    // when the commands run, so the two may differ for a while.
    std::unordered_map<HWND, std::shared_ptr<Record>> m_records;
    std::deque<std::function<void()>> m_commands;
    bool m_drainQueued = false;
    UINT m_cursorWanted = 0;

    // Toolkit thread only.
    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    std::unordered_map<HWND, std::shared_ptr<Record>> m_natives;
    std::vector<std::shared_ptr<FlushWaiter>> m_waiters;
    guint m_waiterTimer = 0;
    guint m_afterDrawSource = 0;
    std::map<UINT, GdkCursor*> m_cursors;
    UINT m_cursorShown = 0;
    HWND m_grabbed = nullptr;
    ScreenMetrics m_metrics;
    bool m_haveMetrics = false;
};

// Guards g_backend, g_installed and g_retired, and is held during all of a start or stop so the
// two cannot overlap. StopGtkDisplay even holds it while joining the toolkit thread, which is why
// code called on that thread goes through g_live or g_toolkit.
std::mutex g_startMutex;
GtkBackend* g_backend = nullptr;
// Stopped backends stay allocated: a window-manager call that read the backend just before it was
// uninstalled may still arrive, and finds a backend that ignores it.
std::vector<std::unique_ptr<GtkBackend>> g_retired;
bool g_installed = false;
ForwardingSink g_forwarding;

}  // namespace

DisplayBackend* StartGtkDisplay(const GtkDisplayOptions& options) {
    std::lock_guard<std::mutex> lock(g_startMutex);
    // A second start returns the running backend, and the new options have no effect.
    if (g_backend) return g_backend;
    auto* backend = new GtkBackend(options.input ? options.input : &g_forwarding);
    if (!backend->Start()) {
        delete backend;
        return nullptr;
    }
    g_backend = backend;
    g_live.store(backend);
    g_installed = options.install;
    if (options.install) {
        // The screen size and dpi are in place before the backend is installed, so windows
        // announced through it are laid out with the real values.
        if (backend->HaveMetrics()) SetScreenMetrics(backend->Metrics());
        SetDisplayBackend(backend);
        InstallGtkColorDialog();
    }
    return backend;
}

void StopGtkDisplay() {
    std::lock_guard<std::mutex> lock(g_startMutex);
    if (!g_backend) return;
    // Uninstalled before it is stopped, so that new calls no longer reach it. If another backend
    // has been installed in the meantime, that one stays.
    if (g_installed && GetDisplayBackend() == g_backend) SetDisplayBackend(nullptr);
    g_live.store(nullptr);
    g_backend->Stop();
    g_retired.emplace_back(g_backend);
    g_backend = nullptr;
    g_installed = false;
}

DisplayBackend* GetGtkDisplay() {
    std::lock_guard<std::mutex> lock(g_startMutex);
    return g_backend;
}

namespace {

// The lock is released on return, so a stop may come right after. The pointer stays valid because
// stopped backends are kept, and its calls then do nothing or return false.
GtkBackend* Running() {
    std::lock_guard<std::mutex> lock(g_startMutex);
    return g_backend;
}

}  // namespace

bool RunOnGtkThread(HWND owner, const std::function<void(GtkWidget* ownerWindow)>& fn) {
    GtkBackend* backend = Running();
    if (!backend) return false;
    return backend->RunSync([&] {
        // fn gets null both without an owner and for an owner that has no native window. When this
        // function returns false, fn was not called.
        auto native = owner ? backend->Native(owner) : nullptr;
        fn(native ? native->window : nullptr);
    });
}

namespace gtk_detail {

bool PostToToolkit(std::function<void()> fn) {
    // Reads the atomic instead of taking g_startMutex, so it does not block while a stop is
    // waiting for the toolkit thread.
    GtkBackend* backend = g_live.load();
    bool posted = false;
    return backend && backend->Post(std::move(fn), &posted);
}

bool OnToolkitThread() {
    GtkBackend* backend = g_live.load();
    return backend && backend->OnThread();
}

GtkOverlay* OverlayOf(HWND topLevel) {
    // g_toolkit is set only on the toolkit thread, so a call from elsewhere gets null and does not
    // touch m_natives.
    GtkBackend* backend = g_toolkit;
    if (!backend) return nullptr;
    auto native = backend->Native(topLevel);
    return native && native->overlay ? GTK_OVERLAY(native->overlay) : nullptr;
}

}  // namespace gtk_detail

unsigned long GetGtkNativeWindowId(HWND window) {
    GtkBackend* backend = Running();
    if (!backend) return 0;
    // Stays 0 when the backend is not running, the window has no native counterpart, or GTK has
    // not realized it yet.
    unsigned long id = 0;
    backend->RunSync([&] {
        auto native = backend->Native(window);
        if (!native || !native->window) return;
        GdkWindow* gw = gtk_widget_get_window(native->window);
        if (gw && GDK_IS_X11_WINDOW(gw)) id = gdk_x11_window_get_xid(gw);
    });
    return id;
}

cairo_surface_t* CaptureGtkWindow(HWND window) {
    GtkBackend* backend = Running();
    if (!backend) return nullptr;
    cairo_surface_t* result = nullptr;
    backend->RunSync([&] {
        auto native = backend->Native(window);
        // Null for a window that is hidden or not viewable. The picture covers the client area
        // without the window manager's frame, and the caller destroys the surface.
        if (!native || !native->area || !native->shown) return;
        GdkWindow* gw = gtk_widget_get_window(native->area);
        if (!gw || !gdk_window_is_viewable(gw)) return;
        gdk_display_sync(gdk_display_get_default());
        int width = gdk_window_get_width(gw), height = gdk_window_get_height(gw);
        result = ReadWindowPixels(gw, width, height);
    });
    return result;
}

bool SaveGtkWindowPng(HWND window, const std::string& path) {
    cairo_surface_t* shot = CaptureGtkWindow(window);
    if (!shot) return false;
    // True only when the file was written completely; the surface is released either way.
    bool ok = cairo_surface_write_to_png(shot, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(shot);
    return ok;
}
