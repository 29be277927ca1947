// Only in sanitizer builds. The font stack and the toolkit are not built with the sanitizers, so only
// their library names are there to match.
//
// LeakSanitizer: they keep per-process state (fontconfig's configuration, types, caches, the display
// connection) that is never freed by design.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:libgdk-3.so\n"
           "leak:libgtk-3.so\n"
           "leak:libX11.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libharfbuzz.so\n"
           "leak:libcairo.so\n"
           "leak:libatk-bridge-2.0.so\n"
           "leak:libdbus-1.so\n"
           // The web engine's process-wide state (its web process launcher, JavaScriptCore, soup).
           "leak:libwebkit2gtk-4.1.so\n"
           "leak:libjavascriptcoregtk-4.1.so\n"
           "leak:libsoup-3.0.so\n";
}

// ThreadSanitizer cannot see the locking inside them (pango's font thread hands its results over
// through GLib's futex locks; GLib's slice allocator reuses blocks across threads), so races reported
// from their calls into the C library are left out. Races in our own code stay checked.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libglib-2.0.so\n"
           "race:libgobject-2.0.so\n"
           "race:libgio-2.0.so\n"
           "race:libgdk-3.so\n"
           "race:libgtk-3.so\n"
           "race:libgdk_pixbuf-2.0.so\n"
           "race:libpango-1.0.so\n"
           "race:libpangocairo-1.0.so\n"
           "race:libpangoft2-1.0.so\n"
           "race:libharfbuzz.so\n"
           "race:libcairo.so\n"
           "race:libpixman-1.so\n"
           "race:libfontconfig.so\n"
           "race:libfreetype.so\n"
           "race:libX11.so\n"
           "race:libxcb.so\n"
           "race:libwebkit2gtk-4.1.so\n"
           "race:libjavascriptcoregtk-4.1.so\n"
           "race:libsoup-3.0.so\n";
}
