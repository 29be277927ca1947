// Pango resolves fonts on a glib thread of its own and hands fontconfig's results over with glib's
// synchronisation, which ThreadSanitizer does not see (the libraries are not instrumented). Races
// reported inside them are not the framework's.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libfontconfig.so\n"
           "race:libglib-2.0.so\n"
           "race:libpango-1.0.so\n"
           "race:libpangoft2-1.0.so\n";
}
