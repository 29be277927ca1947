// Test binaries that draw text load the font stack (fontconfig, pango, harfbuzz, glib), which is not
// built with the sanitizers.
//
// LeakSanitizer: fontconfig keeps parts of the configuration it loads where LSan cannot see them;
// those blocks are allocated once per process and are not ours to free. (Without frame pointers in
// the library, only its name is there to match.)
//
// ThreadSanitizer: pango loads fonts on a worker thread of its own and hands fontconfig's results
// across with glib's locks, which tsan does not see. Only reports with a frame in these libraries are
// suppressed; races in our own code still stop the run.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" const char* __tsan_default_suppressions() {
    return "race:libfontconfig.so\n"
           "race:libglib-2.0.so\n"
           "race:libpango-1.0.so\n"
           "race:libpangoft2-1.0.so\n"
           "race:libharfbuzz.so\n";
}
